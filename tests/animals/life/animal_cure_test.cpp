// Being cured, driven by a curer standing in for the staff: the treatment by the curer's kind and skill, the
// treatment box by width and facing (or none), the cure applied once, a curer who leaves; being tranquilized
// into the widest crate that fits, or kept in place when no crate fits or none can be placed.
#include "animals/animal.h"

#include "animals/animal_staff_side.h"
#include "data/living/disease_res.h"
#include "data/living/order_res.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/regions/cage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The first three are task ids, the other two item types. Records have to carry these types for
// the animal to find its crate or treatment box among them.
constexpr uint32_t cured = 27, tranquilized = 28, walk_around = 7;
constexpr uint16_t crate_type = 87, box_type = 172;

// A koala with its perch and the riding links of a mother and her young.
class CureKoala : public UAnimal {
public:
    CureKoala() : UAnimal(species_class(20)) {}
    UAnimal* as_UKoala() override { return this; }
    KoalaPerch* koala_perch() override { return &koala; }
    Unit* carried_child() const override { return child; }
    Unit* carrying_mother() const override { return mother; }
    // Both ends of the link are cleared, so neither koala is left pointing at the other.
    void leave_mother() override {
        if (mother) mother->child = nullptr;
        mother = nullptr;
    }
    KoalaPerch koala;
    // Plain links that own nothing; a test that removes a linked koala has to clear them first.
    CureKoala* child = nullptr;
    CureKoala* mother = nullptr;
};

// Installed as the maker for species class 20, so that world.add creates this class. Without it
// the dynamic_cast to a CureKoala reference in the koala tests would throw.
Unit* make_cure_koala() { return new CureKoala(); }

// The cure skill every keeper has.
class CureSkill : public AnimalStaffSide {
public:
    float cure_skill(const Unit&) override { return skill; }
    float skill = 0;
};

class AnimalCure : public ::testing::Test {
protected:
    AnimalCure() {
        zebras = world.subspecies("Zebra", 5);
        // Boxes and crates placed in the cage look for the cage's nearby items with these.
        cage_view_settings = CageViewSettings{true, 2, 64.0f, 64.0f, 32.0f, 32.0f};
        // The play time is far longer than a test runs, so an order ends when the test calls
        // finish_order and not by itself.
        for (const char* name : {"ORDER_BEING_CURED", "ORDER_BEING_CURED_FAST"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    // The tables and view settings are global, so they are emptied or put back to their defaults
    // for the next test. Items go before the records they refer to.
    ~AnimalCure() override {
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
        disease_res.deinit();
        cage_view_settings = CageViewSettings();
    }
    // Records of item types, one per width, placeable on the park's flat ground.
    static void records(std::initializer_list<std::pair<uint16_t, int16_t>> rows) {
        std::vector<std::pair<uint16_t, int16_t>> list(rows);
        records(list);
    }
    static void records(const std::vector<std::pair<uint16_t, int16_t>>& rows) {
        // The catalogue gets exactly as many records as there are rows, numbered from 1 in row
        // order; tests that change a record by number rely on that.
        test::ItemCatalogueBuilder catalogue(320, static_cast<int>(rows.size()), item_type_ground);
        int k = 0;
        for (auto [type, width] : rows) {
            // The defaults go in first, since applying them after the catalogue has filled in this
            // same record would wipe its type and width.
            item_res.items.get(k + 1)->set_defaults();
            ItemInfo& it = catalogue.item(++k, "BOX", 9, type, width, width);
            // Room for one animal in each box or crate.
            it.max_inside_count = 1;
        }
    }
    // Keeps the widths in the given order, because several cases list them unsorted to show that
    // the choice goes by width and not by record order.
    static std::vector<std::pair<uint16_t, int16_t>> of_type(uint16_t type, const std::vector<int16_t>& widths) {
        std::vector<std::pair<uint16_t, int16_t>> rows;
        for (int16_t w : widths) rows.push_back({type, w});
        return rows;
    }
    UAnimal& zebra(int x, int z, int16_t size = 1) {
        return world.add(world.record(world.model(zebras, 'F', 'A', {size, size, 1})), x, z);
    }
    // Sets up both sides of a cure: the animal gets the task, and the two become each other's
    // partner. The curer has no task of its own, so the tests play its part by calling notify_task
    // on the animal. Its heading matters as well, since the box's facing is derived from it.
    Unit& curer(UAnimal& a, UnitClass cls, int octant) {
        Unit& c = world.park.add_unit(cls, 8, 9);
        c.heading.set_octant(octant);
        a.set_task(cured, 0);
        a.set_partner(&c);
        c.set_partner(&a);
        return c;
    }
    // An empty name stands both for no order and for an order without a definition, so the marine
    // specialist's case can be compared like the others.
    static std::string order_name(const UAnimal& a) {
        return a.order_count > 0 && a.orders[0].order.definition ? a.orders[0].order.definition->name : "";
    }
    // From the start to the treatment: the curer sees the animal waiting and treats it.
    static void to_treatment(UAnimal& a) {
        // State 87 is the wait, and processing alone does not leave it; the curer's report moves
        // the task to 88, and the next processing starts the treatment. A failed ASSERT returns
        // from this helper but not from the test that called it.
        a.process_task();
        ASSERT_EQ(a.task.state, 87u);
        a.process_task(); // waits for the curer
        ASSERT_EQ(a.task.state, 87u);
        a.notify_task(1);
        ASSERT_EQ(a.task.state, 88u);
        a.process_task();
    }

    // Members are built in this order and destroyed in reverse, so skill and view exist before the
    // scopes that install them and outlast them.
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    CureSkill skill;
    test::Installed<AnimalStaffSide> skill_scope{skill};
    struct ProbeView : ParkViewSide {
        // Collects the message ids instead of showing them, so a test can tell that none was
        // raised.
        void show_message(int32_t id) override { shown.push_back(id); }
        std::vector<int32_t> shown;
    } view;
    test::Installed<ParkViewSide> view_scope{view};
    uint16_t zebras = 0;
};

struct TreatmentCase {
    const char* name;
    UnitClass curer;
    float skill;
    const char* order;
};

class CureTreatment : public AnimalCure, public ::testing::WithParamInterface<TreatmentCase> {};

// The fast treatment starts at a skill of exactly 100; 99.9 still gets the ordinary one. A
// player's keeper is treated like any keeper, while a marine specialist brings no order to play at
// all.
const TreatmentCase treatment_cases[] = {
    {"keeper_at_100", UnitClass::zoo_keeper, 100.0f, "ORDER_BEING_CURED_FAST"},
    {"keeper_at_99_9", UnitClass::zoo_keeper, 99.9f, "ORDER_BEING_CURED"},
    {"player_keeper_at_100", UnitClass::player_zoo_keeper, 100.0f, "ORDER_BEING_CURED_FAST"},
    {"marine_specialist", UnitClass::marine_specialist, 100.0f, ""},
};

TEST_P(CureTreatment, TheCurersKindAndSkillPickTheTreatment) {
    records({{box_type, 1}});
    skill.skill = GetParam().skill;
    UAnimal& a = zebra(3, 3);
    curer(a, GetParam().curer, 0);
    to_treatment(a);
    EXPECT_EQ(order_name(a), GetParam().order);
    // Without an order the animal has already reached state 89 inside to_treatment, so there is
    // nothing to finish.
    if (a.order_count > 0) test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, 89u);
    EXPECT_TRUE(view.shown.empty()); // no refusal on the way
    EXPECT_NE(a.inside_item, 0u);    // in its treatment box either way
}

INSTANTIATE_TEST_SUITE_P(Table, CureTreatment, ::testing::ValuesIn(treatment_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoxCase {
    const char* name;
    std::vector<int16_t> widths;
    int16_t size;
    int curer_octant;
    int width; // 0: no box
    int dx, dz;
    uint8_t facing;
};

class CureBox : public AnimalCure, public ::testing::WithParamInterface<BoxCase> {};

// The narrowest box at least as wide as the animal wins. It faces against the curer, four octants
// on: octant 6 gives (6 + 4) % 8 = 2. The offsets are from the animal's cell (3, 3), so the width
// 3 box with facing 2 stands at (2, 1). Turning the box moves its corner, which is why one width
// has several offsets.
const BoxCase box_cases[] = {
    {"exact_width_no_shift", {3, 1, 2}, 1, 4, 1, 0, 0, 0}, {"narrowest_wide_enough", {3, 2}, 1, 4, 2, -1, 0, 0},
    {"width_3_facing_2", {3}, 1, 6, 3, -1, -2, 2},         {"width_3_facing_4", {3}, 1, 0, 3, 0, -1, 4},
    {"width_3_facing_6", {3}, 1, 2, 3, -1, 0, 6},          {"size_2_in_width_3", {1, 3}, 2, 4, 3, -1, 0, 0},
    {"none_wide_enough", {1}, 2, 4, 0, 0, 0, 0},
};

TEST_P(CureBox, TheNarrowestBoxThatFitsStandsAroundTheAnimal) {
    const BoxCase& c = GetParam();
    records(of_type(box_type, c.widths));
    UAnimal& a = zebra(3, 3, c.size);
    curer(a, UnitClass::zoo_keeper, c.curer_octant);
    to_treatment(a);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, 89u);
    // Having no box wide enough does not stop the cure: the animal still reaches state 89, just
    // without an item around it.
    if (c.width == 0) {
        EXPECT_EQ(a.inside_item, 0u);
        // Checks the array as well, so a box that was placed but not entered would be noticed.
        EXPECT_EQ(item_array.slot_count(), 0);
        return;
    }
    const Item* box = item_array.item(a.inside_item);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->info()->width, c.width);
    EXPECT_EQ(box->x, 3 + c.dx);
    EXPECT_EQ(box->y, 3 + c.dz);
    EXPECT_EQ(box->orientation, c.facing);
}

INSTANTIATE_TEST_SUITE_P(Table, CureBox, ::testing::ValuesIn(box_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// State 90 is reached in two ways, by the animal noticing that its curer is treating or by the
// curer setting it directly. In both, the cure itself waits for the report that follows.
TEST_F(AnimalCure, TheCurersTreatmentStateCuresOnceAndTheAnimalWalksOff) {
    constexpr uint32_t marine_cure_task = 551;
    records({{box_type, 1}});
    disease_res.table.reset(1);
    // The table hands out const records, hence the cast; the animal's disease 1 needs an entry to
    // refer to.
    const_cast<Disease*>(disease_res.get(1))->cause = 1;
    const struct {
        const char* name;
        float hunger;
        bool curer_sets_90;
    } rows[] = {{"watched", 95.0f, false}, {"set_by_the_curer", 60.0f, true}};
    // The second animal starts two cells further on, because the first one stays in the park.
    int x = 1;
    for (const auto& row : rows) {
        UAnimal& a = zebra(x, 2);
        x += 2;
        a.block.health = 4;
        a.block.disease = 1;
        a.block.injured_level = 40;
        a.block.hungry_level = row.hunger;
        // With a marine specialist there is no treatment order to finish, so state 89 follows
        // straight from to_treatment.
        Unit& c = curer(a, UnitClass::marine_specialist, 0);
        to_treatment(a);
        ASSERT_EQ(a.task.state, 89u) << row.name;
        a.process_task(); // the curer is not treating yet
        EXPECT_EQ(a.task.state, 89u);
        if (row.curer_sets_90) {
            a.task.state = 90;
            a.notify_task(1);
        } else {
            // The animal moves on to the cure and hands the turn to its treating curer, whose report then
            // cures it.
            test::RecordingTasks tasks({marine_cure_task});
            // The curer needs both this task and this state to count as treating. The log is
            // cleared afterwards so that it holds just what the animal's next step causes.
            c.set_task(marine_cure_task, 0);
            c.task.state = 1794;
            tasks.log.clear();
            a.process_task();
            EXPECT_EQ(a.task.state, 90u);
            // Moving to state 90 does not heal yet: health stays at 4 until the report arrives.
            EXPECT_EQ(a.block.health, 4);
            EXPECT_EQ(tasks.log, std::vector<std::string>{std::to_string(c.id) + ": finished 551 1"});
            a.notify_task(1);
            // The curer's task is ended while the recording tasks of this block still exist.
            c.end_all_tasks();
        }
        EXPECT_EQ(a.task.state, 92u) << row.name;
        EXPECT_EQ(a.block.health, 6);
        EXPECT_EQ(a.block.injured_level, 0.0f);
        // A hunger level above 85 is brought down into the range from 75 to 85, so 95 must land
        // there; 60 is already below it and stays untouched. The check takes a range because the
        // exact value is not fixed.
        if (row.hunger > 85.0f) {
            EXPECT_GE(a.block.hungry_level, 75.0f);
            EXPECT_LE(a.block.hungry_level, 85.0f);
        } else {
            EXPECT_EQ(a.block.hungry_level, row.hunger);
        }
        a.process_task();
        EXPECT_EQ(a.task.task, 0u);
    }
}

// The young riding on a koala mother is cured with her; one that only stands beside her is not.
TEST_F(AnimalCure, AKoalaMotherCuredCuresTheYoungSheCarries) {
    records({{box_type, 1}});
    const uint16_t koalas = world.subspecies("Koala", 20);
    // Must be set before the koalas are added, as it decides which class they are created as.
    unit_makers.species[20] = make_cure_koala;
    for (const bool carried : {true, false}) {
        auto& mother =
            dynamic_cast<CureKoala&>(world.add(world.record(world.model(koalas, 'F', 'A', {1, 1, 1})), 3, 3));
        // Both koalas share a cell in either round, so the link between them is the one difference
        // and standing close cannot pass for being carried.
        auto& young = dynamic_cast<CureKoala&>(world.add(world.record(world.model(koalas, 'M', 'B', {1, 1, 1})), 3, 3));
        if (carried) {
            mother.child = &young;
            young.mother = &mother;
        }
        for (CureKoala* k : {&mother, &young}) {
            k->block.health = 4;
            k->block.injured_level = 40;
        }
        curer(mother, UnitClass::zoo_keeper, 0);
        to_treatment(mother);
        // Jumps over the curer's own steps to the state in which the next report applies the cure.
        mother.task.state = 90;
        mother.notify_task(1);
        EXPECT_EQ(mother.block.health, 6);
        EXPECT_EQ(young.block.health, carried ? 6 : 4) << (carried ? "carried" : "beside her");
        EXPECT_EQ(young.block.injured_level, carried ? 0.0f : 40.0f);
        // The links go before the units do, so neither koala points at a removed one. Removing
        // both also clears the cell for the second round.
        mother.child = nullptr;
        young.mother = nullptr;
        mother.end_all_tasks();
        unit_array.remove(young.id);
        unit_array.remove(mother.id);
    }
}

// The loss of the partner is noticed during the wait in state 87. The task then goes to 91 instead
// of ending, which makes the animal walk off first, and its health is never touched.
TEST_F(AnimalCure, ACurerWhoLeavesSendsTheAnimalWalkingOffUntreated) {
    records({{box_type, 1}});
    UAnimal& a = zebra(3, 3);
    a.block.health = 4;
    Unit& c = curer(a, UnitClass::zoo_keeper, 0);
    a.process_task();
    c.set_partner(nullptr);
    a.process_task();
    EXPECT_EQ(a.task.state, 91u);
    a.process_task();
    // The walk is laid over the cure task, which is still there underneath.
    EXPECT_EQ(a.task.task, walk_around);
    EXPECT_EQ(a.task.parameter, 3);
    // Ending the walk brings the cure task back to the top, now in state 92.
    a.end_task(1);
    EXPECT_EQ(a.task.state, 92u);
    EXPECT_EQ(a.block.health, 4);
}

// Unlike the case with no box wide enough, a fitting record exists here but cannot be placed. The
// treatment is then given up: the task goes to 91, the walking off, and not to 89.
TEST_F(AnimalCure, ABoxThatCannotStandThereSendsTheAnimalOffOnItsOwnCell) {
    records({{box_type, 1}});
    item_res.get_item_info(1)->min_ground_height = 500.0f; // never on this ground
    UAnimal& a = zebra(3, 3);
    curer(a, UnitClass::zoo_keeper, 0);
    to_treatment(a);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, 91u);
    EXPECT_EQ(a.inside_item, 0u);
    // The animal must still mark its own cells after the failed attempt, or they would look free
    // while it stands on them.
    EXPECT_NE(a.flags & Unit::flag_footprint_marked, 0);
}

struct CrateCase {
    const char* name;
    std::vector<int16_t> widths;
    int16_t size;
    bool ground_refuses;
    int width; // 0: no crate
};

class Tranquilized : public AnimalCure, public ::testing::WithParamInterface<CrateCase> {};

// The rule is the reverse of the treatment box: the widest crate no wider than the animal. Size 3
// with just a width 1 record still gets that crate, while size 1 with widths 2 and 3 gets none.
// The unsorted widths in the second row show that record order does not matter.
const CrateCase crate_cases[] = {
    {"size_1", {1, 2, 3}, 1, false, 1},      {"size_2", {1, 3, 2}, 2, false, 2},
    {"size_3", {1, 2, 3}, 3, false, 3},      {"widest_below_size", {1}, 3, false, 1},
    {"no_record_fits", {2, 3}, 1, false, 0}, {"placement_refused", {1}, 1, true, 0},
};

TEST_P(Tranquilized, TheAnimalCollapsesIntoTheWidestCrateThatFits) {
    const CrateCase& c = GetParam();
    records(of_type(crate_type, c.widths));
    if (c.ground_refuses) item_res.get_item_info(1)->min_ground_height = 500.0f; // never on this ground
    UAnimal& a = zebra(2, 2, c.size);
    a.set_name("Dozy");
    a.heading.set_octant(3);
    a.set_task(tranquilized, 0);
    EXPECT_EQ(a.task.task, tranquilized);
    EXPECT_EQ(a.task.state, 93u);
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    // The crate comes at the end of the collapse order, when it finishes with 1, and the task ends
    // in the same step.
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.task, 0u);
    if (c.width == 0) {
        EXPECT_EQ(a.inside_item, 0u);
        EXPECT_NE(a.flags & Unit::flag_footprint_marked, 0); // it keeps its cells
        // The message belongs to the crate: an animal left in place raises none.
        EXPECT_TRUE(world.clock.messages.empty());
        return;
    }
    const Item* crate = item_array.item(a.inside_item);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->info()->width, c.width);
    // Crates stand at even facings, so an odd octant drops to the even one below it.
    EXPECT_EQ(crate->orientation, 2); // octant 3 rounded down
    ASSERT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.clock.messages[0].type, 5);
    EXPECT_EQ(world.clock.messages[0].unit, a.id);
    EXPECT_EQ(world.clock.messages[0].text, "Dozy");
}

INSTANTIATE_TEST_SUITE_P(Table, Tranquilized, ::testing::ValuesIn(crate_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Everything checked here happens inside set_task, before any processing: the perch is reset, the
// link is cut on both sides, and the young gets the same task.
TEST_F(AnimalCure, ATranquilizedKoalaLetsGoOfHerTreeAndHerYoungWhoCollapsesToo) {
    records({{crate_type, 1}});
    const uint16_t koalas = world.subspecies("Koala", 20);
    unit_makers.species[20] = make_cure_koala;
    auto& mother = dynamic_cast<CureKoala&>(world.add(world.record(world.model(koalas, 'F', 'A', {1, 1, 1})), 3, 3));
    auto& young = dynamic_cast<CureKoala&>(world.add(world.record(world.model(koalas, 'M', 'B', {1, 1, 1})), 3, 3));
    mother.child = &young;
    young.mother = &mother;
    mother.koala.tree_id = 4;
    mother.koala.aloft = 1;
    mother.set_task(tranquilized, 0);
    EXPECT_EQ(mother.koala.tree_id, 0);
    EXPECT_EQ(mother.koala.aloft, 0);
    EXPECT_EQ(mother.child, nullptr);
    EXPECT_EQ(young.mother, nullptr);
    EXPECT_EQ(young.task.task, tranquilized);
    // A difference in one coordinate is enough; the test does not fix which neighbouring cell is
    // taken.
    EXPECT_FALSE(young.cell_x == mother.cell_x && young.cell_z == mother.cell_z); // set down beside her
}

// Finishing the order with 0 means it was broken off. The task still ends, but no crate is placed,
// although the one record would fit this animal.
TEST_F(AnimalCure, ACutShortCollapseEndsWithoutACrate) {
    records({{crate_type, 1}});
    UAnimal& a = zebra(2, 2);
    a.set_task(tranquilized, 0);
    a.process_task();
    test::AnimalWorld::finish_order(a, 0);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.inside_item, 0u);
}

} // namespace
