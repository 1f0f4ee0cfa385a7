// Watching animals from the road: the visitor moves to a free cell of its road tile, watches one animal of
// the exhibit or tank at a time until half an hour has passed, then logs the last animal with the enjoyment
// it gave, and its wish to stay falls once.
#include "people/visitors/visitor.h"

#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/unit_records.h"
#include "world/animal_profile_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/visitor_side.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t see_task = 470;
constexpr uint32_t animal_task = 300; // what the watched animals do, worth 10 to watch
constexpr uint32_t see_animal_order = 32;

// Ratings and happiness of the watched animals, and the reputation they gain.
struct SeenAnimals : AnimalProfileSide, WatchedAnimalSide {
    std::vector<float> reputation;
    float animal_rating(const UAnimal&) override { return 80; }
    float happiness(const UnitBody*) override { return 50; }
    void add_reputation(Unit&, float amount) override { reputation.push_back(amount); }
};

enum class Enclosure { cage, tank };

class VisitorSee : public testing::TestWithParam<Enclosure> {
protected:
    void SetUp() override {
        misc.set_seed(11);
        uvisitor_seeanvsd = 30;
        uvisitor_tguidsaf = 0.5f;
        visitor_tuning.favourite_factor = 2;
        visitor_tuning.other_factor = 1;
        visitor_tuning.full_happiness = 50;
        visitor_tuning.loaded = true;
        for (uint16_t sub : {uint16_t(6), uint16_t(7)}) {
            AnimalTaskList list;
            list.owner = sub;
            list.entries.emplace_back();
            list.entries.back().task = animal_task;
            task_res.animal_lists.push_back(std::move(list));
        }
        task_desc_res.records.resize(animal_task + 1);
        task_desc_res.records[animal_task].viewing_value = 10;
        // The enclosure at cells 10..14, 10..14, seen from road tile A (cells 0..3, rows 4..7).
        Zoo& zoo = park.people.small.zoo;
        const uint16_t road = park.people.road_a;
        if (GetParam() == Enclosure::cage) {
            cage = zoo.cages.get(park.people.small.cage(10, 10, 14, 14));
            cage->roads_v.add(&road);
        } else {
            tank = zoo.tanks.get(park.people.small.tank(10, 10, 14, 14));
            tank->lists[Tank::list_roads_v].add(&road);
        }
    }
    void TearDown() override {
        task_desc_res.clear();
        item_array.clear();
        item_res.deinit();
        uvisitor_seeanvsd = uvisitor_tguidsaf = 0;
        visitor_tuning = VisitorTuning();
    }

    test::FixtureUnit& add_animal(uint16_t subspecies, int x, int z) {
        test::FixtureUnit& a = park.people.small.add_unit(species_class(3), x, z);
        a.subspecies_index = subspecies;
        a.task.task = animal_task;
        const uint16_t id = static_cast<uint16_t>(a.id);
        if (cage) cage->animals.add(&id);
        else tank->lists[Tank::list_animals].add(&id);
        return a;
    }
    DynArray& animal_ids() { return cage ? cage->animals : tank->lists[Tank::list_animals]; }

    // Runs the task until it gives an order or ends; the order's record, or null when the task ended.
    const UnitOrder* next_order(UVisitor& v) {
        for (int k = 0; k < 20 && v.task.task == see_task; ++k) {
            v.process_task();
            if (v.order_count > 0) return &v.orders[0].unit_order;
        }
        return nullptr;
    }
    // The running order ends with that result.
    static void finish(UVisitor& v, int result) {
        v.clear_orders();
        v.report_order_result(result);
    }
    // Runs the task to its end, each order done at once.
    void run_out(UVisitor& v) {
        while (next_order(v)) finish(v, 1);
    }

    test::VisitorPark park;
    SeenAnimals animals;
    test::Installed<AnimalProfileSide> profile_scope{animals};
    test::Installed<WatchedAnimalSide> watched_scope{animals};
    Cage* cage = nullptr;
    Tank* tank = nullptr;
};

TEST_P(VisitorSee, WatchesFromFreeCellsOfItsTileUntilHalfAnHourHasPassedThenLogsTheLastAnimal) {
    test::FixtureUnit& zebra = add_animal(6, 11, 11);
    test::FixtureUnit& foal = add_animal(7, 12, 12);
    const std::string long_name(40, 'Z');
    foal.shown_name = long_name;
    zebra.shown_name = long_name;
    UVisitor& v = park.add_visitor(1, 5);
    v.visiting_desire = 50;
    v.tour_guide_bonus = 4;
    park.clock.minute = 600;
    v.set_task(see_task, static_cast<int32_t>(zebra.id));

    std::set<std::pair<int, int>> cells;
    std::set<uint16_t> watched;
    for (int watch = 0; watch < 4; ++watch) {
        const UnitOrder* move = next_order(v);
        ASSERT_NE(move, nullptr);
        ASSERT_EQ(move->id, unit_order_id::move);
        EXPECT_EQ(v.view_road_tile, park.people.road_a);
        EXPECT_TRUE(move->x <= 3 && move->z >= 4 && move->z <= 7) << move->x << "," << move->z;
        cells.insert({move->x, move->z});
        finish(v, 1);
        const UnitOrder* see = next_order(v);
        ASSERT_NE(see, nullptr);
        ASSERT_EQ(see->id, see_animal_order);
        EXPECT_TRUE(see->para1 == zebra.id || see->para1 == foal.id);
        EXPECT_GE(see->extra, 10);
        EXPECT_LE(see->extra, 20);
        EXPECT_EQ(v.watched_animal_id(), see->para1);
        EXPECT_EQ(visitor_side().watched_animal(&v), see->para1) << "the world reads the watched animal";
        // The animals of an exhibit read the exhibit it watches; a tank's watcher watches no exhibit.
        EXPECT_EQ(v.watched_cage(), v.view_cage);
        EXPECT_NE(v.view_cage + v.view_tank, 0);
        watched.insert(see->para1);
        // The fourth watch ends 31 minutes after the start; the ones before, within the half hour.
        park.clock.minute = watch < 3 ? 600.0f + 9.0f * static_cast<float>(watch + 1) : 631.0f;
        finish(v, 1);
    }
    run_out(v);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_GE(cells.size(), 2u) << "each watch from another cell of the tile";
    EXPECT_EQ(watched.size(), 2u) << "both animals watched in turn";

    // One entry: the last animal, its subspecies and name (cut to the log's room), the enjoyment.
    ASSERT_EQ(v.activity_log_count(), 1);
    const ActivityLogRecord& entry = v.activity_log[0];
    EXPECT_EQ(entry.task, see_task);
    EXPECT_TRUE(entry.item == 6 || entry.item == 7);
    EXPECT_EQ(std::string(entry.name), long_name.substr(0, ActivityLogRecord::name_size - 1));
    EXPECT_EQ(entry.extra, static_cast<int32_t>(animal_task));
    EXPECT_FLOAT_EQ(entry.value, 8); // 80 × 0.01 × 1 × 1 × 10
    EXPECT_FLOAT_EQ(v.exp_point, 8 + 0.5f * 4);
    EXPECT_EQ(v.tour_guide_bonus, 0);
    ASSERT_EQ(animals.reputation.size(), 1u);
    EXPECT_EQ(v.count_species_seen(entry.item), 1);
    // Both kinds seen once each; the wish to stay falls once; the record is cleared.
    EXPECT_EQ(v.seen_subspecies.size(), 2u);
    EXPECT_FLOAT_EQ(v.visiting_desire, 20);
    EXPECT_EQ(v.view_road_tile, 0);
    EXPECT_EQ(v.view_cage, 0);
    EXPECT_EQ(v.view_tank, 0);
    EXPECT_EQ(visitor_side().watched_animal(&v), 0);
    EXPECT_EQ(v.watched_cage(), 0);
}

// What ends a watch early, and what the visitor takes from it.
struct SeeEnding {
    const char* name;
    int watches_before; // completed watches before the change
    enum Change {
        animal_gone_before,
        enclosure_empty,
        watched_animal_gone,
        watched_animal_left,
        only_performers
    } change;
    int log_entries;
    float desire_after;
};

const SeeEnding see_endings[] = {
    // The chosen animal is gone: the task ends at once, nothing logged, the wish to stay kept.
    {"AnimalGoneBeforeTheStart", 0, SeeEnding::animal_gone_before, 0, 50},
    // The enclosure lost its animals while the visitor walked to its cell.
    {"EnclosureEmptied", 1, SeeEnding::enclosure_empty, 0, 50},
    // The watched animal went away during the last watch: a plain entry, and the wish still falls.
    {"WatchedAnimalGone", 1, SeeEnding::watched_animal_gone, 1, 20},
    // The watched animal left the enclosure (out of the exhibit, out of the tank): no longer in view.
    {"WatchedAnimalLeft", 1, SeeEnding::watched_animal_left, 1, 20},
    // Only animals performing on a show stage are left: nothing to watch.
    {"OnlyPerformersLeft", 0, SeeEnding::only_performers, 0, 50},
};

TEST_P(VisitorSee, EndsEarlyWhenThereIsNothingLeftToWatch) {
    test::ItemCatalogueBuilder catalogue{320, 1, item_type_ground};
    catalogue.item(1, "STAGE", 5, 92, 2, 2);
    for (const SeeEnding& c : see_endings) {
        SCOPED_TRACE(c.name);
        animal_ids().clear(0);
        test::FixtureUnit& a = add_animal(6, 11, 11);
        UVisitor& v = park.add_visitor(1, 5);
        v.visiting_desire = 50;
        park.clock.minute = 600;
        if (c.change == SeeEnding::only_performers) {
            a.inside_item = item_array.add(park.people.small.index, 1, 0, 12, 12);
            ASSERT_NE(item_array.item(a.inside_item), nullptr);
        }
        v.set_task(see_task, c.change == SeeEnding::animal_gone_before ? 999 : static_cast<int32_t>(a.id));
        if (c.watches_before > 0) {
            ASSERT_NE(next_order(v), nullptr);
            finish(v, 1);
            ASSERT_NE(next_order(v), nullptr);
            if (c.change == SeeEnding::watched_animal_gone || c.change == SeeEnding::watched_animal_left) {
                park.clock.minute = 640;
                if (c.change == SeeEnding::watched_animal_gone) unit_array.remove(static_cast<int32_t>(a.id));
                else a.set_cell_position(20, 20);
            }
            finish(v, 1);
            if (c.change == SeeEnding::enclosure_empty) {
                ASSERT_NE(next_order(v), nullptr); // the walk to the next cell
                animal_ids().clear(0);
                finish(v, 1);
            }
        }
        run_out(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.activity_log_count(), c.log_entries);
        if (c.log_entries > 0) {
            EXPECT_FLOAT_EQ(v.activity_log[0].value, 0);
        }
        EXPECT_FLOAT_EQ(v.visiting_desire, c.desire_after);
        EXPECT_EQ(v.view_cage + v.view_tank, 0);
        item_array.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Enclosures, VisitorSee, testing::Values(Enclosure::cage, Enclosure::tank),
                         [](const testing::TestParamInfo<Enclosure>& p) {
                             return p.param == Enclosure::cage ? "Exhibit" : "Tank";
                         });

// The viewing cell on road tile A (cells 0..3, rows 4..7) for visitors of every size.
class ViewingCell : public testing::TestWithParam<int> {};

TEST_P(ViewingCell, KeepsTheWholeFootprintOnTheTileAndReachesItsLastCells) {
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(1, 5);
    v.size = static_cast<int16_t>(GetParam());
    v.view_road_tile = park.people.road_a;
    const int last = 4 - GetParam();
    std::set<std::pair<int, int>> picked;
    misc.set_seed(3);
    for (int k = 0; k < 400; ++k) {
        int x = -1, z = -1;
        ASSERT_TRUE(v.pick_viewing_cell(x, z));
        ASSERT_TRUE(x >= 0 && x <= last && z >= 4 && z <= 4 + last) << x << "," << z;
        picked.insert({x, z});
    }
    EXPECT_EQ(picked.size(), static_cast<size_t>((last + 1) * (last + 1))) << "every place on the tile is used";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewingCell, testing::Values(1, 2, 3, 4));

TEST(ViewingCells, CellsMarkedByOthersAreSkippedAndAFullTileKeepsTheVisitorWhereItIs) {
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(1, 5);
    v.size = 1;
    v.view_road_tile = park.people.road_a;
    Zoo& zoo = park.people.small.zoo;
    v.reserve_cell(10, 10); // its own mark off the tile
    // Others have marked every cell but (2, 6).
    for (int x = 0; x <= 3; ++x)
        for (int z = 4; z <= 7; ++z) zoo.cell(x, z)->set_flag(cell_visitor_reserved, !(x == 2 && z == 6));
    misc.set_seed(1);
    int found = 0;
    for (int k = 0; k < 200; ++k) {
        int x = -1, z = -1;
        if (!v.pick_viewing_cell(x, z)) continue;
        ++found;
        EXPECT_EQ(x, 2);
        EXPECT_EQ(z, 6);
    }
    EXPECT_GT(found, 20) << "five picks find the one free cell now and then";
    // The visitor's own mark does not keep it off its cell; with every other cell marked it finds none.
    v.reserve_cell(2, 6);
    v.reserve_cell(3, 7);
    zoo.cell(2, 6)->set_flag(cell_visitor_reserved, true);
    int own = 0;
    for (int k = 0; k < 200; ++k) {
        int x = -1, z = -1;
        if (v.pick_viewing_cell(x, z)) own += x == 3 && z == 7 ? 1 : 100;
    }
    EXPECT_GT(own, 0);
    EXPECT_LT(own, 100) << "only its own cell is taken";
}

} // namespace
