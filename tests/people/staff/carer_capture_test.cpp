// Capturing escaped animals and curing sick ones: the zoo keeper's and the marine specialist's shared
// capture (quarry, arming with the gun or the car, approach, putting away) and the keeper's cure.
#include "people/staff/carer_capture.h"
#include "people/staff/carer_cure.h"
#include "people/staff/marine_spec.h"
#include "people/staff/zoo_keeper.h"

#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/items/tank/tank_stair.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int capture_keeper_type = 2, capture_specialist_type = 3;
constexpr uint16_t fish_type = 279;
constexpr uint16_t capture_item_class = 2;
// These are positions in the item records, 1 to 14, not the item types such as 171 that follow
// them in the catalogue. The three fish variants take 11, 12 and 13, which is why the bucket comes
// at 14.
constexpr int16_t car_record = 1, car_part_record = 2, gun_record = 3, car_prop_record = 4, box_record = 5,
                  sign_record = 6, care_tank_record = 7, stair_record = 8, bottle_record = 9, plain_tank_record = 10,
                  fish_record = 11, bucket_record = 14;

// Research of diseases by index; none listed counts as done.
struct CaptureEconomy : EconomySide {
    // Just kind 1 looks at the listed progress. Another kind, or an index that is not listed,
    // answers 100, so a test has to enter only the disease it wants unfinished.
    float research_progress(const Zoo&, int kind, int index) override {
        const auto it = progress.find(index);
        return kind == 1 && it != progress.end() ? it->second : 100.0f;
    }
    std::map<int, float> progress;
};

// A 24 x 24 park (roads over rows 4..7) with a cage over x 12..19, z 10..17.
class CarerWork : public testing::Test {
public:
    void SetUp() override {
        // Wander targets and the choice of a group to feed are random; a fixed seed makes each run
        // of a test take the same path.
        misc.set_seed(11);
        // Placing items lets the cages look for what stands near them.
        cage_view_settings = CageViewSettings{true, 2, 64, 64, 32, 32};
        human_res.types.reset(13);
        human_res.types.get(capture_keeper_type)->unit_size = 1;
        human_res.types.get(capture_specialist_type)->unit_size = 1;
        // All 14 records get their defaults first, because the catalogue entries below set only
        // some of the fields.
        for (int k = 1; k <= 14; ++k) item_res.items.get(k)->set_defaults();
        // The car is 2 wide and 3 deep at orientation 0.
        catalogue.item(car_record, "CAR", capture_item_class, 171, 2, 3);
        catalogue.item(car_part_record, "CAR_PART", capture_item_class, 170, 2, 3);
        catalogue.item(gun_record, "GUN", capture_item_class, 80, 1, 1);
        catalogue.item(car_prop_record, "CAR_PROP", capture_item_class, UZooKeeper::item_type_car_prop, 1, 1);
        // Room for two: during a treatment the carer enters the box while the animal is still
        // inside.
        catalogue.item(box_record, "BOX", capture_item_class, carer_cure::item_type_treatment_box, 1, 1)
            .max_inside_count = 2;
        catalogue.item(sign_record, "SIGN", capture_item_class, item_type_exhibit_marker, 1, 1);
        catalogue.item(care_tank_record, "CARE_TANK", capture_item_class, 294, 1, 1);
        catalogue.item(plain_tank_record, "PLAIN_TANK", capture_item_class, 290, 1, 1);
        // A specialist climbs the stair from the cell west of it.
        test::set_interact_groups(catalogue.item(stair_record, "STAIR", capture_item_class, item_type_tank_stair, 1, 1),
                                  {{{"USE_STAIR_OUTSIDE", -1, 0, 1, 0}}});
        catalogue.item(bottle_record, "BOTTLE", capture_item_class, UMarineSpec::item_type_bottle, 1, 1);
        // Fish in three variants, and the bucket they are carried in.
        for (int v = 1; v <= 3; ++v)
            catalogue
                .item(static_cast<int16_t>(fish_record + v - 1), ("FISH_" + std::to_string(v) + "_L").c_str(),
                      capture_item_class, fish_type, 1, 1)
                .more_flags |= item_add_in_water;
        catalogue.item(bucket_record, "BUCKET", capture_item_class, UMarineSpec::item_type_bucket, 1, 1);
        cage = park.small.cage(12, 10, 19, 17);
        // The car is parked on ground the player could edit.
        for (int x = 0; x <= park.small.zoo.width; ++x)
            for (int z = 0; z <= park.small.zoo.depth; ++z) park.small.zoo.corner(x, z)->flags |= ZooCorner::editable;
        // The tranquilizer range runs from 4 cells at subdue 0 to 12 at subdue 100, the same for
        // both carers.
        uworker_zkcmintd = 4, uworker_zkcmaxtd = 12;
        uworker_mscmintd = 4, uworker_mscmaxtd = 12;
        // The skill needed for the car differs between the carers, 50 for the keeper and 60 for
        // the specialist, so a test can tell which of the two constants was read.
        uworker_zkcmincs = 50, uworker_mscmincs = 60;
        // The amount a carer's cure skill grows by after one treatment.
        uworker_wsupazcu = 3;
    }
    void TearDown() override {
        clear_unit_constants();
        order_res.deinit();
        // The items go before item_res, whose records they refer to through info().
        item_array.clear();
        item_res.deinit();
        human_res.deinit();
        // The treatment tests set the frame's length to 1000 ms; left standing, it would change
        // the timing of later tests.
        world_frame_game_ms = 0;
        model_species_res.deinit();
        cage_view_settings = CageViewSettings{};
    }

    void zoo_remove(Unit& u) { zoo_remove_unit(park.small.zoo, u, false, false); }
    UZooKeeper& keeper(int x, int z) { return *as_UZooKeeper(&park.add_person(capture_keeper_type, x, z)); }
    UMarineSpec& specialist(int x, int z) { return *as_UMarineSpec(&park.add_person(capture_specialist_type, x, z)); }
    // An animal created inside a cage is also entered in that cage's own list, so the cage knows
    // its animals. Outside a cage cage_id() is 0 and there is no list to join.
    test::FixtureUnit& animal(int x, int z, int size = 1) {
        test::FixtureUnit& a = park.small.add_unit(UnitClass::animal, x, z, size);
        if (const uint16_t c = park.small.zoo.cell(x, z)->cage_id()) {
            // The list's add() is given the address of a 16-bit id, so the unit's id is first
            // copied into one.
            const uint16_t id = static_cast<uint16_t>(a.id);
            park.small.zoo.cages.get(c)->animals.add(&id);
        }
        return a;
    }
    Item* place(int16_t record, int x, int z, int orientation = 0) {
        return park.small.zoo.add_item(record, static_cast<uint8_t>(orientation), x, z, false, false);
    }
    // The items of a record standing in the park.
    static std::vector<Item*> items_of(int16_t record) {
        std::vector<Item*> out;
        // Only ids 1 to 63 are scanned, enough for the few items a capture test places. An item
        // with a higher id would be passed over silently.
        for (uint32_t id = 1; id < 64; ++id)
            if (Item* it = item_array.item(id); it && it->info_index == record) out.push_back(it);
        return out;
    }
    // The first queued built-in order's name; "" for none.
    static std::string order_of(const Unit& u) {
        if (u.order_count == 0) return "";
        // Orders that come from order data, such as ORDER_CURE_ANIMAL_IN, have no built-in name
        // and all read as "data". A test must know from the task's state which of them is queued.
        if (u.orders[0].kind != OrderQueueEntry::built_in_order) return "data";
        return unit_order_name(u.orders[0].unit_order.id);
    }
    // Runs the task's steps until it queues an order or ends.
    static void run_until_order(Unit& u) {
        // The limit of 20 steps keeps a task that neither queues an order nor ends from hanging
        // the test; the caller's check of the order then fails instead.
        for (int k = 0; k < 20 && u.task.task != 0 && u.order_count == 0; ++k) u.process_task();
    }
    // The running order ends with the result.
    static void finish_order(Unit& u, int result) {
        // The queue is emptied before the result is reported, so that an order queued in answer to
        // the result is not wiped. Orders are never played here: a test ends them with 1 for done
        // or 0 for failed, and does by hand what the order would have moved.
        u.clear_orders();
        u.report_order_result(result);
    }

    test::PeoplePark park;
    test::ItemCatalogueBuilder catalogue{320, 14, 1};
    CaptureEconomy economy;
    // Declared after economy, which it refers to, so that it is destroyed first.
    test::Installed<EconomySide> economy_scope{economy};
    uint16_t cage = 0;
};

// ---- choosing the quarry -----------------------------------------------------------------------------------

struct QuarryCase {
    const char* name;
    // Makes the nearer animal (at 4, 2) no quarry, or leaves it one.
    void (*spoil)(CarerWork&, test::FixtureUnit& near, Unit& keeper);
    bool near_chosen;
};

class Quarry : public CarerWork, public testing::WithParamInterface<QuarryCase> {};

// In the test the keeper stands at (2, 2) with one animal 2 cells away and another 7 away. A row
// that disqualifies the near one must make the keeper turn to the far one, not give up.
const QuarryCase quarry_cases[] = {
    {"nearest_loose", [](CarerWork&, test::FixtureUnit&, Unit&) {}, true},
    {"in_a_cage", [](CarerWork&, test::FixtureUnit& a, Unit&) { a.set_cell_position(13, 11); }, false},
    {"on_shallow_water",
     [](CarerWork& w, test::FixtureUnit& a, Unit&) { w.park.small.zoo.cell(a.cell_x, a.cell_z)->set_water_kind(1); },
     false},
    {"on_deep_water",
     [](CarerWork& w, test::FixtureUnit& a, Unit&) { w.park.small.zoo.cell(a.cell_x, a.cell_z)->set_water_kind(2); },
     false},
    {"inside_an_item", [](CarerWork&, test::FixtureUnit& a, Unit&) { a.inside_item = 60000; }, false},
    {"being_cured", [](CarerWork&, test::FixtureUnit& a, Unit&) { a.task.task = 27; }, false},
    {"tranquilized_in_a_saved_task",
     [](CarerWork&, test::FixtureUnit& a, Unit&) {
         // The animal's current task stays 0 and only the saved one is 28, so the choice has to
         // look through the saved tasks as well.
         a.saved_tasks[0].task = 28;
         a.saved_task_count = 1;
     },
     false},
    {"a_young_on_its_mother", [](CarerWork& w, test::FixtureUnit& a, Unit&) { a.mother = &w.animal(1, 20); }, false},
    {"a_koala_climbing", [](CarerWork&, test::FixtureUnit& a, Unit&) { a.task.task = 176; }, false},
    {"chased_by_another_keeper",
     [](CarerWork& w, test::FixtureUnit& a, Unit&) {
         // The other keeper needs both the capture task and the animal as its partner to count as
         // chasing it; it is placed far off so as not to be in the way.
         UZooKeeper& other = w.keeper(1, 22);
         other.task.task = UZooKeeper::task_capture;
         other.set_partner(&a);
     },
     false},
    {"chased_by_a_specialist",
     [](CarerWork& w, test::FixtureUnit& a, Unit&) {
         // Set up like the row before but with a specialist, and here the near animal stays the
         // quarry: a keeper yields to other keepers, not to specialists.
         UMarineSpec& other = w.specialist(1, 22);
         other.task.task = UMarineSpec::task_capture;
         other.set_partner(&a);
     },
     true},
};

TEST_P(Quarry, TheNearestLooseAnimalIsTheQuarry) {
    const QuarryCase& c = GetParam();
    test::FixtureUnit& far = animal(9, 2);
    test::FixtureUnit& near = animal(4, 2);
    UZooKeeper& k = keeper(2, 2);
    c.spoil(*this, near, k);
    // The task starts after the scene is complete, because the quarry is picked during the steps
    // that follow.
    k.set_task(UZooKeeper::task_capture, 0);
    run_until_order(k);
    EXPECT_EQ(k.partner(), c.near_chosen ? &near : &far);
    EXPECT_EQ(order_of(k), "UNIT_ORDER_CARRY_GUN") << "no skill for the car";
    EXPECT_EQ(k.shots, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Quarry, testing::ValuesIn(quarry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarerWork, AtEqualDistanceTheAnimalMetFirstFromTheListsEndIsChosen) {
    // Both animals are 2 cells from the keeper, one along x and one along z, so distance cannot
    // decide. The one added later must win, which fixes the direction of the search through the
    // list.
    test::FixtureUnit& first = animal(4, 2);
    test::FixtureUnit& last = animal(2, 4);
    UZooKeeper& k = keeper(2, 2);
    k.set_task(UZooKeeper::task_capture, 0);
    run_until_order(k);
    EXPECT_EQ(k.partner(), &last);
    EXPECT_NE(k.partner(), &first);
}

TEST_F(CarerWork, AKeeperInACageWalksOutTowardTheQuarryAndStopsAtTheFifthCellOutside) {
    test::FixtureUnit& a = animal(4, 2);
    UZooKeeper& k = keeper(14, 12);
    k.set_task(UZooKeeper::task_capture, 0);
    run_until_order(k);
    EXPECT_EQ(k.partner(), &a);
    ASSERT_EQ(order_of(k), "UNIT_ORDER_MOVE");
    EXPECT_EQ(k.cell_callback, UZooKeeper::stop_code_in_cage);
    // Cage id 0 means no cage: the walk is to end outside. The cure uses the same callback with a
    // real cage to walk in.
    EXPECT_EQ(k.stop_cage, 0);
    // Cells of the cage do not count; the fifth outside stops the walk.
    std::vector<int> answers;
    // Cell (15, 12) lies in the cage, over x 12 to 19, and gives the first 0 without being
    // counted.
    k.set_cell(15, 12);
    answers.push_back(k.enter_cell(k.cell_callback, 15, 12));
    k.set_cell(11, 12);
    // The same cell just outside is reported five times: the count goes by calls, not by different
    // cells, so the answers are 0, 0, 0, 0 and then 1.
    for (int n = 0; n < 5; ++n) answers.push_back(k.enter_cell(k.cell_callback, 11, 12));
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 0, 0, 1}));
    // The walk out ends as done: the keeper chooses again, now outside, and arms.
    finish_order(k, 1);
    run_until_order(k);
    EXPECT_EQ(order_of(k), "UNIT_ORDER_CARRY_GUN");
}

TEST_F(CarerWork, AnArmedKeeperInACageGivesUp) {
    animal(4, 2);
    UZooKeeper& k = keeper(14, 12);
    // Holding the gun is what separates this keeper from the one above, which stands in the same
    // cell unarmed and walks out to its quarry.
    k.attach_prop(gun_record, 2, 0);
    k.set_task(UZooKeeper::task_capture, 0);
    run_until_order(k);
    EXPECT_EQ(k.partner_id, 0);
    EXPECT_EQ(order_of(k), "UNIT_ORDER_UNCARRY_GUN") << "no quarry: it puts the gun away";
}

// ---- arming ------------------------------------------------------------------------------------------------

struct CarCase {
    const char* name;
    int facing, kx, kz;
    // The only place on the map (the other lies off it).
    int car_x, car_z, orientation;
};

class CarParking : public CarerWork, public testing::WithParamInterface<CarCase> {};

// Lying at orientation 2 the car takes 3 cells along x. Facing 0 at (5, 0) it covers x 6 to 8,
// facing 4 at (8, 0) it covers x 5 to 7; both touch the keeper. At orientation 0 the 3 cells run
// along z: from (0, 9) they are z 10 to 12 for facing 2 and z 6 to 8 for facing 6.
const CarCase car_cases[] = {
    {"facing_0", 0, 5, 0, 6, 0, 2},
    {"facing_2", 2, 0, 9, 0, 10, 0},
    {"facing_4", 4, 8, 0, 5, 0, 2},
    {"facing_6", 6, 0, 9, 0, 6, 0},
};

TEST_P(CarParking, ASkilledKeeperParksTheCarBesideItAndGetsOn) {
    const CarCase& c = GetParam();
    test::FixtureUnit& a = animal(20, 20);
    UZooKeeper& k = keeper(c.kx, c.kz);
    k.heading.set_octant(c.facing);
    // Equality must be enough: the gun is for a skill strictly below the constant, as the 49.9 row
    // of a later test shows.
    k.skills.subdue = uworker_zkcmincs; // exactly the car's skill
    k.set_task(UZooKeeper::task_capture, 0);
    run_until_order(k);
    EXPECT_EQ(k.partner(), &a);
    ASSERT_EQ(order_of(k), "UNIT_ORDER_CARRY_CAR");
    Item* car = item_array.item(k.car_item);
    Item* part = item_array.item(k.car_part_item);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(car->info_index, car_record);
    EXPECT_EQ(part->info_index, car_part_record);
    for (const Item* it : {car, part}) {
        EXPECT_EQ(it->x, c.car_x);
        // An item's y is the map's z.
        EXPECT_EQ(it->y, c.car_z);
        EXPECT_EQ(it->orientation, c.orientation);
    }
    const UnitOrder& o = k.orders[0].unit_order;
    EXPECT_EQ(o.item, k.car_item);
    // The order has no field for a second item, so the part's 32-bit id is split: high half in
    // para1, low half in para2. An id of 70000 travels as 1 and 4464. Without the uint16_t cast a
    // low half of 32768 or more would come back negative and overwrite the high half with ones.
    EXPECT_EQ((static_cast<uint32_t>(o.para1) << 16) | static_cast<uint16_t>(o.para2), k.car_part_item);

    // Stopping the hunt takes the parked car and its part away.
    k.stop_task(0);
    EXPECT_TRUE(items_of(car_record).empty());
    EXPECT_TRUE(items_of(car_part_record).empty());
    // The ids are cleared along with the items; kept, they would name items that no longer stand
    // in the park.
    EXPECT_EQ(k.car_item, 0u);
    EXPECT_EQ(k.car_part_item, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, CarParking, testing::ValuesIn(car_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarerWork, BelowTheCarsSkillOrWithoutRoomForItTheKeeperTakesTheGun) {
    animal(20, 20);
    const struct {
        // The first row has room but misses the skill of 50 by 0.1. The second has skill to spare,
        // but at x 1 the car's 3 cells towards lower x would begin at -2.
        const char* name;
        float subdue;
        int kx, kz;
    } rows[] = {{"below_the_skill", 49.9f, 5, 9}, {"no_room", 100.0f, 1, 0}};
    for (const auto& row : rows) {
        UZooKeeper& k = keeper(row.kx, row.kz);
        k.heading.set_octant(4); // both places lie off the map's left edge for the no-room row
        k.skills.subdue = row.subdue;
        k.set_task(UZooKeeper::task_capture, 0);
        run_until_order(k);
        EXPECT_EQ(order_of(k), "UNIT_ORDER_CARRY_GUN") << row.name;
        EXPECT_TRUE(items_of(car_record).empty()) << row.name;
        // Ending the capture frees the animal. While this keeper still chased it, the keeper of
        // the next row would pass it over as already hunted and find no quarry.
        k.stop_task(0);
    }
}

TEST_F(CarerWork, TheSpecialistTakesTheCarFromItsOwnSkill) {
    animal(20, 20);
    UMarineSpec& m = specialist(5, 0);
    // A subdue of 50 would give a keeper the car; the specialist needs 60, so it must still take
    // the gun.
    m.skills.subdue = uworker_zkcmincs; // the keeper's car skill is below the specialist's
    m.set_task(UMarineSpec::task_capture, 0);
    run_until_order(m);
    EXPECT_EQ(order_of(m), "UNIT_ORDER_CARRY_GUN");
    // The first hunt is stopped so that the second starts over and arms afresh with the raised
    // skill.
    m.stop_task(0);
    m.skills.subdue = uworker_mscmincs;
    m.set_task(UMarineSpec::task_capture, 0);
    run_until_order(m);
    EXPECT_EQ(order_of(m), "UNIT_ORDER_CARRY_CAR");
}

// ---- shooting ----------------------------------------------------------------------------------------------

TEST_F(CarerWork, TheRangeGrowsWithSubdueAndTheFifthShotAlwaysHits) {
    UZooKeeper& k = keeper(2, 2);
    // The range follows subdue in a straight line, 4 + (12 - 4) * subdue / 100, which gives 8 at
    // subdue 50.
    for (auto [subdue, range] : {std::pair{0.0f, 4.0f}, {50.0f, 8.0f}, {100.0f, 12.0f}}) {
        k.skills.subdue = subdue;
        // A range that is not available becomes -1, which no row expects, so the check fails
        // instead of reading an empty optional.
        EXPECT_FLOAT_EQ(k.tranquilizer_range().value_or(-1), range) << subdue;
    }
    // No chance at all: four misses, then the fifth shot hits.
    uworker_zkcmintc = uworker_zkcmaxtc = -1;
    std::vector<bool> hits;
    for (int n = 0; n < 5; ++n) hits.push_back(k.tranquilizer_hit());
    EXPECT_EQ(hits, (std::vector<bool>{false, false, false, false, true}));
    // The counter goes up with misses and hits alike; it is what makes the fifth shot hit even
    // when the chance is nil.
    EXPECT_EQ(k.shots, 5);
}

struct ApproachCase {
    const char* name;
    int ax, az, size;
    bool keeper_in_cage;
    const char* order;
};

class Approach : public CarerWork, public testing::WithParamInterface<ApproachCase> {};

// The keeper stands at (5, 1) with range 4 (subdue 0): the centres are (5.5, 1.5) and the animal's.
const ApproachCase approach_cases[] = {
    {"within_range", 8, 2, 1, false, "UNIT_ORDER_TRANQUILIZE_ANIMAL"},
    {"out_of_range", 10, 1, 1, false, "UNIT_ORDER_MOVE"},
    {"on_the_keepers_footprint", 4, 0, 3, false, "UNIT_ORDER_MOVE"},
};

// The distance runs between centres. From (5.5, 1.5) to (8.5, 2.5) it is about 3.2, within 4, so
// the keeper shoots; to (10.5, 1.5) it is 5, so it walks. The 3-cell animal at (4, 0) has its
// centre on the keeper's own, distance 0, yet the keeper must first get off its footprint.
TEST_P(Approach, WithinRangeAndOffItsFootprintTheKeeperShootsElseClosesIn) {
    const ApproachCase& c = GetParam();
    test::FixtureUnit& a = animal(c.ax, c.az, c.size);
    UZooKeeper& k = keeper(5, 1);
    k.attach_prop(gun_record, 2, 0);
    k.set_task(UZooKeeper::task_capture, 0);
    run_until_order(k);
    ASSERT_EQ(k.partner(), &a);
    ASSERT_EQ(k.task.state, UZooKeeper::step_capture + 3);
    EXPECT_EQ(order_of(k), c.order);
    const UnitOrder& o = k.orders[0].unit_order;
    if (std::string(c.order) == "UNIT_ORDER_MOVE") {
        // The walk carries a callback that can end it early, cell by cell, once the animal is near
        // enough; the next test goes through its answers.
        EXPECT_EQ(k.cell_callback, UZooKeeper::stop_code_in_range);
        EXPECT_EQ(o.para3, 7);
    } else {
        EXPECT_EQ(o.para1, a.id);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Approach, testing::ValuesIn(approach_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// 1 stops the walk, 0 lets it go on. The keeper closes in to 2 cells less than its range: with
// range 4 it stops at distance 2, from (2, 1) to (4, 1). The same distance does not stop it while
// it stands in a cage. An animal that is no longer a quarry, or a keeper that has turned to
// another task, ends the walk at any distance.
TEST_F(CarerWork, TheApproachStopsInRangeOrWhenTheQuarryIsNoLongerWorthChasing) {
    const struct {
        const char* name;
        int ax, az;
        int keeper_x, keeper_z;
        uint32_t animal_task;
        uint32_t keeper_task;
        int expected;
    } rows[] = {
        {"far", 12, 1, 2, 1, 0, UZooKeeper::task_capture, 0},
        {"within_range_less_two", 4, 1, 2, 1, 0, UZooKeeper::task_capture, 1},
        {"on_the_footprint", 2, 1, 2, 1, 0, UZooKeeper::task_capture, 0},
        {"quarry_tranquilized", 12, 1, 2, 1, 28, UZooKeeper::task_capture, 1},
        {"quarry_in_its_cage", 13, 11, 2, 1, 0, UZooKeeper::task_capture, 1},
        {"keeper_in_a_cage", 11, 12, 13, 12, 0, UZooKeeper::task_capture, 0},
        {"no_longer_capturing", 12, 1, 2, 1, 0, UZooKeeper::task_feed, 1},
    };
    for (const auto& row : rows) {
        test::FixtureUnit& a = animal(row.ax, row.az);
        a.task.task = row.animal_task;
        UZooKeeper& k = keeper(row.keeper_x, row.keeper_z);
        // The task is written in directly instead of through set_task, so that just the callback
        // is exercised and no capture step runs.
        k.task.task = row.keeper_task;
        k.set_partner(&a);
        EXPECT_EQ(k.enter_cell(UZooKeeper::stop_code_in_range, k.cell_x, k.cell_z), row.expected) << row.name;
        // The task is cleared and both units are taken out, so the next row starts without a
        // keeper or an animal from this one.
        k.task.task = 0;
        zoo_remove(k);
        zoo_remove(a);
    }
}

// ---- putting away ------------------------------------------------------------------------------------------

struct StepOffCase {
    const char* name;
    int facing, kx, kz;
    // The keeper leaves by the side away from the map's edge. On a car over x 5 to 7 and z 0 to 2
    // it lands in row z 3, at x 5 for facing 0 and x 7 for facing 4, looking towards higher z. On
    // a car over x 0 to 2 and z 9 to 11 it lands in column x 3 and looks towards higher x. Either
    // way it turns its back to the car.
    int to_x, to_z, to_facing;
};

class StepOff : public CarerWork, public testing::WithParamInterface<StepOffCase> {};

// A car 3 cells wide; the other place lies off the map.
const StepOffCase step_off_cases[] = {
    {"facing_0", 0, 5, 0, 5, 3, 2},
    {"facing_2", 2, 0, 9, 3, 9, 0},
    {"facing_4", 4, 5, 0, 7, 3, 2},
    {"facing_6", 6, 0, 9, 3, 11, 0},
};

TEST_P(StepOff, WithNoQuarryLeftTheKeeperStepsOffTheCarAndParksIt) {
    const StepOffCase& c = GetParam();
    UZooKeeper& k = keeper(c.kx, c.kz);
    // The one-cell footprint is given up before size changes, and the position is set again
    // afterwards so that the keeper occupies all 9 cells of the car it rides.
    k.clear_occupancy();
    k.size = 3;
    k.set_cell_position(c.kx, c.kz);
    k.heading.set_octant(c.facing);
    // The car prop is what marks the keeper as riding; after stepping off, it must be gone and
    // size back at 1.
    k.attach_prop(car_prop_record, 8, 0);
    k.set_task(UZooKeeper::task_capture, 0);
    run_until_order(k);
    ASSERT_EQ(order_of(k), "UNIT_ORDER_UNCARRY_CAR");
    EXPECT_EQ(k.size, 1);
    EXPECT_EQ(k.cell_x, c.to_x);
    EXPECT_EQ(k.cell_z, c.to_z);
    EXPECT_EQ(k.heading.get_octant(), c.to_facing);
    EXPECT_EQ(find_prop_of_type(k, UZooKeeper::item_type_car_prop), 0);
    Item* car = item_array.item(k.car_item);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->info_index, car_record);
    EXPECT_EQ(car->x, c.kx);
    EXPECT_EQ(car->y, c.kz);
    // The parked item takes over the place and the facing that the ridden car had, so the car does
    // not jump when the prop turns into an item.
    EXPECT_EQ(car->orientation, c.facing);
    // The item is flagged as carried while the keeper still has to play the order that puts it
    // away.
    EXPECT_TRUE(car->item_flags & Item::flag_carried);
    EXPECT_EQ(k.orders[0].unit_order.item, k.car_item);
}

INSTANTIATE_TEST_SUITE_P(Table, StepOff, testing::ValuesIn(step_off_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarerWork, AQuarryThatReachesItsCageByItselfEndsTheHuntWithTheGunPutAway) {
    test::FixtureUnit& a = animal(8, 2);
    UZooKeeper& k = keeper(5, 1);
    k.attach_prop(gun_record, 2, 0);
    // Starting from the main task, not from the capture itself, lets the test see where the keeper
    // goes once the hunt ends.
    k.set_task(UZooKeeper::task_main, 0);
    run_until_order(k);
    ASSERT_EQ(k.task.task, UZooKeeper::task_capture);
    ASSERT_EQ(order_of(k), "UNIT_ORDER_TRANQUILIZE_ANIMAL");
    // The animal walks home before it is hit: the keeper finds no quarry and puts the gun away.
    a.set_cell_position(13, 11);
    finish_order(k, 1);
    run_until_order(k);
    EXPECT_EQ(k.partner_id, 0);
    ASSERT_EQ(order_of(k), "UNIT_ORDER_UNCARRY_GUN");
    // Playing the order would have taken the gun out of the keeper's hands; since it is not
    // played, the prop is removed by hand.
    k.detach_props(false);
    finish_order(k, 1);
    // The capture ends with 0: the main task goes on to curing.
    for (int n = 0; n < 3 && k.task.task == UZooKeeper::task_capture; ++n) k.process_task();
    EXPECT_EQ(k.task.task, UZooKeeper::task_main);
    // Parameter 1 is the step from which the keeper's main task starts the cure. A capture ending
    // with 0 moves the round on to it.
    EXPECT_EQ(k.task.parameter, 1);
}

TEST_F(CarerWork, AFailedApproachLetsTheKeeperWanderButTheSpecialistGivesUpAfterAFailedWander) {
    animal(20, 20);
    UZooKeeper& k = keeper(5, 1);
    UMarineSpec& m = specialist(5, 3);
    // Both carers go through the same steps, so the different outcome below comes from their own
    // handling of a failed wander.
    for (Unit* u : {static_cast<Unit*>(&k), static_cast<Unit*>(&m)}) {
        u->attach_prop(gun_record, 2, 0);
        u->set_task(u == &k ? UZooKeeper::task_capture : UMarineSpec::task_capture, 0);
        run_until_order(*u);
        ASSERT_EQ(order_of(*u), "UNIT_ORDER_MOVE");
        finish_order(*u, 0);
        u->process_task(); // the wander starts as a sub-task
        EXPECT_EQ(u->task.task, UHuman::task_walk_around);
        // Ending the sub-task with 0 reports the wander as failed to the capture beneath it. The
        // keeper goes back to step_capture and chooses again; the specialist drops the hunt.
        u->end_task(0);
    }
    EXPECT_EQ(k.task.task, UZooKeeper::task_capture);
    EXPECT_EQ(k.task.state, UZooKeeper::step_capture);
    EXPECT_EQ(m.task.task, 0u);
}

// ---- walking around ----------------------------------------------------------------------------------------

TEST_F(CarerWork, TheWalkAroundKeepsToTheCageOnlyWhenItIsAWorkArea) {
    // All cells are made passable to people and animals, so no target is refused for its ground
    // and the cage alone decides where the walk may lead.
    for (int x = 0; x < park.small.zoo.width; ++x)
        for (int z = 0; z < park.small.zoo.depth; ++z) {
            park.small.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
            park.small.zoo.cell(x, z)->set_human_passable(true);
        }
    const struct {
        const char* name;
        int sign_x, sign_z; // -1: no sign
        // With no sign the keeper has no work area and stays in the cage it is in. A sign in that
        // cage gives the same answer, while one elsewhere sends the target out of the cage.
        bool in_cage;
    } rows[] = {
        {"no_work_area", -1, -1, true}, {"a_sign_in_its_cage", 18, 16, true}, {"a_sign_elsewhere", 3, 20, false}};
    for (const auto& row : rows) {
        // The target is drawn at random, and a single draw could fall on the right side by chance;
        // five draws make that unlikely.
        for (int run = 0; run < 5; ++run) {
            UZooKeeper& k = keeper(14, 12);
            if (row.sign_x >= 0) k.add_work_area(*place(sign_record, row.sign_x, row.sign_z));
            k.set_task(UHuman::task_walk_around, 0);
            run_until_order(k);
            ASSERT_EQ(order_of(k), "UNIT_ORDER_MOVE") << row.name;
            const UnitOrder& o = k.orders[0].unit_order;
            EXPECT_EQ(park.small.zoo.cell(o.x, o.z)->cage_id() == cage, row.in_cage)
                << row.name << " " << o.x << "," << o.z;
            // The keeper of this run is stopped and removed, since the next one is created in the
            // same cell.
            k.stop_task(0);
            zoo_remove(k);
        }
    }
}

// ---- the keeper's cure -------------------------------------------------------------------------------------

struct CureChoiceCase {
    const char* name;
    // Sets the scene; returns the animal expected to be chosen (null: none).
    Unit* (*scene)(CarerWork&, UZooKeeper& keeper);
};

class CureChoice : public CarerWork, public testing::WithParamInterface<CureChoiceCase> {
public:
    test::FixtureUnit& sick(int x, int z, int16_t condition = carer_cure::cond_sick) {
        test::FixtureUnit& a = animal(x, z);
        a.condition = condition;
        return a;
    }
};

const CureChoiceCase cure_choice_cases[] = {
    {"the_one_in_the_keepers_cage",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         // The scene is handed a CarerWork, but the test that runs this table is a CureChoice, so
         // the cast down to it holds. It is needed to reach sick().
         auto& self = static_cast<CureChoice&>(w);
         // The animal outside is added first, so list order alone would choose it. The one sharing
         // the keeper's cage must win all the same.
         self.sick(3, 20);
         return &self.sick(14, 14);
     }},
    {"else_the_lowest_in_the_list",
     [](CarerWork& w, UZooKeeper& k) -> Unit* {
         auto& self = static_cast<CureChoice&>(w);
         // Moving the keeper out of the cage takes away that preference, and then the first in the
         // list is chosen although it stands in the cage.
         k.set_cell_position(2, 2);
         Unit& first = self.sick(14, 14);
         self.sick(3, 20);
         return &first;
     }},
    {"a_koala_sick_on_its_tree",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         return &static_cast<CureChoice&>(w).sick(14, 14, carer_cure::cond_koala_on_tree_sick);
     }},
    {"healthy",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         static_cast<CureChoice&>(w).sick(14, 14, 0);
         return nullptr;
     }},
    {"disease_still_researched",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         test::FixtureUnit& a = static_cast<CureChoice&>(w).sick(14, 14);
         a.variables[UnitVariable::disease] = 3;
         // Research must be complete: 99.5 still rules the animal out, and the next scene shows
         // that 100 lets it in.
         w.economy.progress[3] = 99.5f;
         return nullptr;
     }},
    {"disease_researched",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         test::FixtureUnit& a = static_cast<CureChoice&>(w).sick(14, 14);
         a.variables[UnitVariable::disease] = 3;
         w.economy.progress[3] = 100.0f;
         return &a;
     }},
    {"dying",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         static_cast<CureChoice&>(w).sick(14, 14).dying = true;
         return nullptr;
     }},
    {"a_water_animal",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         test::FixtureUnit& a = static_cast<CureChoice&>(w).sick(14, 14);
         model_species_res.init_records(1);
         // An amphibious model makes this a water animal. It is left to the specialist, whose own
         // table takes such an animal on land.
         model_species_res.get(1)->amphibious = 1;
         a.species_model_row = 1;
         return nullptr;
     }},
    {"cured_by_another_keeper",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         test::FixtureUnit& a = static_cast<CureChoice&>(w).sick(14, 14);
         UZooKeeper& other = w.keeper(1, 22);
         other.task.task = UZooKeeper::task_cure;
         other.set_partner(&a);
         return nullptr;
     }},
    {"in_a_cage_of_no_work_area",
     [](CarerWork& w, UZooKeeper& k) -> Unit* {
         static_cast<CureChoice&>(w).sick(14, 14);
         // A single sign elsewhere gives the keeper a work area, and the sick animal's cage is
         // then outside it.
         k.add_work_area(*w.place(sign_record, 3, 20));
         return nullptr;
     }},
    {"a_young_riding_its_mother_brings_her",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         test::FixtureUnit& mother = w.animal(15, 15);
         test::FixtureUnit& young = static_cast<CureChoice&>(w).sick(16, 16, carer_cure::cond_koala_riding_adult_sick);
         young.mother = &mother;
         // The sick young rides on its mother, so she is the one called to the box and expected as
         // the partner.
         return &mother;
     }},
    {"a_young_whose_mother_is_climbing",
     [](CarerWork& w, UZooKeeper&) -> Unit* {
         test::FixtureUnit& mother = w.animal(15, 15);
         // The mother cannot be called while she climbs, and the young is not taken without her,
         // so nothing is chosen.
         mother.task.task = 177;
         static_cast<CureChoice&>(w).sick(16, 16, carer_cure::cond_koala_riding_adult_sick).mother = &mother;
         return nullptr;
     }},
};

TEST_P(CureChoice, TheKeeperCuresASickLandAnimalItMayTreat) {
    UZooKeeper& k = keeper(13, 11);
    Unit* expected = GetParam().scene(*this, k);
    // Parameter 1 makes the main task start the cure at once, skipping the capture.
    k.set_task(UZooKeeper::task_main, 1);
    k.process_task();
    ASSERT_EQ(k.task.task, UZooKeeper::task_cure);
    // At most three steps are needed from the start of the cure to the choice. The loop leaves the
    // task at 1763, where the keeper waits for its animal; further steps would go past the state
    // to be checked.
    for (int n = 0; n < 3 && k.task.task == UZooKeeper::task_cure && k.task.state < 1763 && k.order_count == 0; ++n)
        k.process_task();
    if (!expected) {
        EXPECT_EQ(k.task.task, UZooKeeper::task_main) << "nothing to cure ends with 0";
        // A cure that ends with 0 counts as nothing done, so the main task stays and moves on to
        // its next parameter.
        EXPECT_EQ(k.task.parameter, 2);
        return;
    }
    EXPECT_EQ(k.partner(), expected);
    // The link has to hold both ways: the keeper finds its animal through it, and the animal sees
    // through it whether its curer is still there.
    EXPECT_EQ(expected->partner(), &k);
    EXPECT_EQ(expected->task.task, carer_cure::animal_task_cured);
}

INSTANTIATE_TEST_SUITE_P(Table, CureChoice, testing::ValuesIn(cure_choice_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarerWork, AKeeperOutsideTheCageWalksInAndStopsAtItsFirstCell) {
    test::FixtureUnit& a = animal(14, 14);
    a.condition = carer_cure::cond_sick;
    UZooKeeper& k = keeper(2, 2);
    k.set_task(UZooKeeper::task_cure, 0);
    run_until_order(k);
    ASSERT_EQ(order_of(k), "UNIT_ORDER_MOVE");
    EXPECT_EQ(k.cell_callback, UZooKeeper::stop_code_in_cage);
    // On the way in a cell outside the cage gives 0 and the first one inside gives 1, with no
    // count of five as on the way out.
    EXPECT_EQ(k.enter_cell(k.cell_callback, 11, 12), 0);
    k.set_cell(12, 12);
    EXPECT_EQ(k.enter_cell(k.cell_callback, 12, 12), 1);
}

// The keeper beside the animal, the animal boxed in, and the keeper's treatment until it leaves the box.
class KeeperTreatment : public CarerWork {
protected:
    void SetUp() override {
        CarerWork::SetUp();
        // The play time of 100000 is far longer than a test runs, so these orders end only when
        // the test ends them.
        for (const char* name : {"ORDER_CURE_ANIMAL_IN", "ORDER_CURE_ANIMAL_OUT"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    // From the choice to the keeper waiting for the box.
    void to_box(UZooKeeper& k, test::FixtureUnit& a) {
        // Leads the cure through its states: 1763 waiting for the animal, the walk beside it, 1765
        // once it has been called, and 1767 with the keeper in the box. The keeper must start in
        // the animal's cage; otherwise the first order is the walk in and the state check fails.
        k.set_task(UZooKeeper::task_cure, 0);
        run_until_order(k);
        ASSERT_EQ(k.task.state, 1763u);
        k.process_task();
        EXPECT_EQ(k.order_count, 0) << "waits while the animal takes its place";
        // The animal's side of the cure is played by the test: writing this state tells the keeper
        // that the animal is in place.
        a.task.state = carer_cure::animal_waits;
        k.process_task();
        ASSERT_EQ(order_of(k), "UNIT_ORDER_MOVE");
        const UnitOrder& o = k.orders[0].unit_order;
        // Beside the animal at (15, 14), facing it.
        const std::vector<std::vector<int>> sides{{14, 14, 0}, {15, 13, 2}, {16, 14, 4}, {15, 15, 6}};
        // Any of the four sides will do, but the facing must match it: 0 looks towards higher x, 2
        // towards higher z, 4 and 6 the opposite ways.
        EXPECT_NE(std::find(sides.begin(), sides.end(), std::vector<int>{o.x, o.z, o.para2}), sides.end());
        finish_order(k, 1);
        k.process_task(); // the keeper calls the animal
        ASSERT_EQ(k.task.state, 1765u);
        // The animal boxes itself in and reports the keeper on.
        box = place(box_record, a.cell_x, a.cell_z);
        ASSERT_NE(box, nullptr);
        a.enter_item(*box);
        a.task.state = 89;
        // The keeper stays in 1765 until it is notified; the step after the notice queues its
        // climb into the box.
        k.notify_task(1);
        k.process_task();
        ASSERT_EQ(order_of(k), "data");
        finish_order(k, 1);
        ASSERT_EQ(k.task.state, 1767u);
        // Just the end of the order puts the keeper inside, so a failed climb would leave it out.
        EXPECT_EQ(k.inside_item, box->id);
    }
    Item* box = nullptr;
};

TEST_F(KeeperTreatment, TheTreatmentLastsFourteenSecondsWithoutSkillAndTwoAtFullSkill) {
    // With a frame of 1000 ms one call of process_task stands for one second, so the number of
    // calls is the length of the treatment.
    world_frame_game_ms = 1000;
    // The time falls in a straight line, 14 - 12 * cure / 100 seconds, which makes 8 at cure 50.
    for (auto [cure, seconds] : {std::pair{0.0f, 14}, {50.0f, 8}, {100.0f, 2}}) {
        test::FixtureUnit& a = animal(15, 14);
        a.condition = carer_cure::cond_sick;
        UZooKeeper& k = keeper(13, 11);
        k.skills.cure = cure;
        to_box(k, a);
        int ticks = 0;
        while (k.inside_item && ticks < 100) {
            k.process_task();
            ++ticks;
        }
        EXPECT_EQ(ticks, seconds) << cure;
        EXPECT_EQ(order_of(k), "data") << "the keeper plays its way out";
        // The keeper and the animal let go of the cure and of the box before the units and the box
        // itself are removed. The next row then places a new box in the same cell.
        k.stop_task(0);
        a.task.task = 0;
        a.leave_item(-1, -1);
        zoo_remove(k);
        zoo_remove(a);
        park.small.zoo.remove_item(box, false, false, false);
    }
}

TEST_F(KeeperTreatment, AfterTheTreatmentTheKeeperCuresTheAnimalAndLearns) {
    test::RecordingTasks animal_tasks({carer_cure::animal_task_cured});
    world_frame_game_ms = 1000;
    test::FixtureUnit& a = animal(15, 14);
    a.condition = carer_cure::cond_sick;
    UZooKeeper& k = keeper(13, 11);
    // At 100 there is no room for the gain after a cure, so the check below sees the cap at work.
    k.skills.cure = 100;
    to_box(k, a);
    for (int n = 0; n < 5 && k.inside_item; ++n) k.process_task();
    finish_order(k, 1);
    ASSERT_EQ(k.task.state, 1768u);
    a.task.state = carer_cure::animal_cure;
    // What was logged while the animal got into the box is dropped; only the report from the next
    // step is to be compared.
    animal_tasks.log.clear();
    k.process_task();
    // A log entry reads as the unit, the task and its result: the animal's task 27, being cured,
    // finished with 1.
    EXPECT_EQ(animal_tasks.log, std::vector<std::string>{std::to_string(a.id) + ": finished 27 1"})
        << "the keeper's report cures the animal";
    EXPECT_FLOAT_EQ(k.skills.cure, 100.0f) << "capped";
    k.process_task();
    EXPECT_EQ(k.task.task, 0u);
    EXPECT_EQ(k.partner_id, 0) << "the animal sees its curer gone";
}

TEST_F(KeeperTreatment, AnAnimalThatDiesOrTurnsAwayMeanwhileEndsTheCureWithTheKeeperOutOfTheBox) {
    world_frame_game_ms = 1000;
    const char* rows[] = {"gone", "unlinked"};
    for (const char* row : rows) {
        test::FixtureUnit& a = animal(15, 14);
        a.condition = carer_cure::cond_sick;
        UZooKeeper& k = keeper(13, 11);
        k.set_task(UZooKeeper::task_main, 1);
        k.process_task();
        to_box(k, a);
        // The animal is taken out of the box and out of its task in both rows. They differ in what
        // remains: no unit at all, or a unit no longer linked to the keeper.
        a.leave_item(-1, -1);
        a.task.task = 0;
        if (std::string(row) == "gone") zoo_remove(a);
        else a.set_partner(nullptr);
        for (int n = 0; n < 4 && k.task.task == UZooKeeper::task_cure; ++n) k.process_task();
        // The result is 1, not the 0 of a cure that found nothing: the keeper was at work, so the
        // round ends here instead of moving on to parameter 2.
        EXPECT_EQ(k.task.task, 0u) << row << ": the cure ends with 1, and so does the main task";
        EXPECT_EQ(k.inside_item, 0u) << row;
        park.small.zoo.remove_item(box, false, false, false);
        zoo_remove(k);
    }
}

// ---- the specialist's cure ---------------------------------------------------------------------------------

// Water animals by model row: 1 marine, 2 amphibious.
class MarineCure : public CarerWork {
public:
    void SetUp() override {
        CarerWork::SetUp();
        // Rows 1 and 2 carry one mark each. Row 0 stands for no water model, which is how the
        // table makes a land animal.
        model_species_res.init_records(2);
        model_species_res.get(1)->marine = 1;
        model_species_res.get(2)->amphibious = 1;
        for (const char* name : {"ORDER_CURE_ANIMAL_IN", "ORDER_CURE_ANIMAL_OUT", "ORDER_MARINE_CLIMB_UP",
                                 "ORDER_MARINE_CLIMB_DOWN", "ORDER_MARINE_CURE_WITH_POUR"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    test::FixtureUnit& sick(int x, int z, uint16_t model) {
        test::FixtureUnit& a = animal(x, z);
        a.condition = carer_cure::cond_sick;
        a.species_model_row = model;
        return a;
    }
    // A walled tank over x 4..9, z 14..19 of the look's record, with water and a stair on its west rim.
    Tank& tank(int16_t look, uint8_t kind = tank_walled) {
        // The tank's look is an item record, and it decides between a care tank and a plain one.
        // Its kind separates a walled tank, reached by the stair, from open water that can be
        // reached from the edge.
        Tank& t = *park.small.zoo.tanks.get(park.small.tank(4, 14, 9, 19));
        park.small.water(4, 14, 9, 19, 0.0f);
        t.look = static_cast<uint16_t>(look);
        t.kind = kind;
        Item* s = place(stair_record, 3, 16);
        EXPECT_NE(s, nullptr);
        // The stair is entered as a part of the tank at (3, 16), directly west of the water that
        // begins at x 4.
        TankPart part;
        part.item_id = s->id;
        part.x = 3, part.z = 16;
        t.add_part(part);
        stair = s;
        return t;
    }
    // Runs the cure from its start through the choice.
    static void choose(UMarineSpec& m) {
        // The first step starts the cure and the second makes the choice. Afterwards the state
        // names the way taken, and a task of 0 means that nothing was chosen.
        m.set_task(UMarineSpec::task_cure, 0);
        m.process_task();
        m.process_task();
    }
    Item* stair = nullptr;
};

struct MarineChoiceCase {
    const char* name;
    Unit* (*scene)(MarineCure&, UMarineSpec&);
    // 1798 begins the way by the stair and the water, 1791 the way by land with the treatment box.
    uint32_t next_step; // 0: nothing chosen, the cure ends
};

class MarineChoice : public MarineCure, public testing::WithParamInterface<MarineChoiceCase> {};

const MarineChoiceCase marine_choice_cases[] = {
    {"marine_in_a_care_tank",
     [](MarineCure& w, UMarineSpec&) -> Unit* {
         w.tank(care_tank_record);
         return &w.sick(6, 16, 1);
     },
     1798},
    {"marine_in_a_plain_walled_tank",
     [](MarineCure& w, UMarineSpec&) -> Unit* {
         w.tank(plain_tank_record);
         // The same marine animal as in the row before; the tank's look alone makes the difference
         // between being treated and being passed over.
         w.sick(6, 16, 1);
         return nullptr;
     },
     0},
    {"amphibious_on_land", [](MarineCure& w, UMarineSpec&) -> Unit* { return &w.sick(14, 14, 2); }, 1791},
    {"amphibious_in_open_water",
     [](MarineCure& w, UMarineSpec&) -> Unit* {
         // The low terrain kind makes the water open, so an animal in it is treated by the land
         // way.
         w.tank(plain_tank_record, tank_terrain_low);
         return &w.sick(6, 16, 2);
     },
     1791},
    {"a_land_animal",
     [](MarineCure& w, UMarineSpec&) -> Unit* {
         w.sick(14, 14, 0);
         return nullptr;
     },
     0},
    {"disease_still_researched",
     [](MarineCure& w, UMarineSpec&) -> Unit* {
         w.sick(14, 14, 2).variables[UnitVariable::disease] = 4;
         w.economy.progress[4] = 10.0f;
         return nullptr;
     },
     0},
    {"cured_by_another_specialist",
     [](MarineCure& w, UMarineSpec&) -> Unit* {
         test::FixtureUnit& a = w.sick(14, 14, 2);
         UMarineSpec& other = w.specialist(1, 22);
         other.task.task = UMarineSpec::task_cure;
         other.set_partner(&a);
         return nullptr;
     },
     0},
    {"already_under_its_cure_with_this_specialist",
     [](MarineCure& w, UMarineSpec& m) -> Unit* {
         test::FixtureUnit& a = w.sick(14, 14, 2);
         // An animal already in its cure task is normally taken, but here its partner is this very
         // specialist, which may pick its own patient again.
         a.task.task = carer_cure::animal_task_cured;
         a.set_partner(&m);
         return &a;
     },
     1791},
    {"under_its_cure_with_someone_else",
     [](MarineCure& w, UMarineSpec&) -> Unit* {
         test::FixtureUnit& a = w.sick(14, 14, 2);
         a.task.task = carer_cure::animal_task_cured;
         a.set_partner(&w.keeper(1, 22));
         return nullptr;
     },
     0},
};

TEST_P(MarineChoice, TheSpecialistCuresASickWaterAnimalItsWayByTheWater) {
    UMarineSpec& m = specialist(13, 11);
    Unit* expected = GetParam().scene(*this, m);
    // For the specialist the cure hangs on parameter 2 of the main task; parameter 1 is the
    // feeding.
    m.set_task(UMarineSpec::task_main, 2);
    m.process_task();
    ASSERT_EQ(m.task.task, UMarineSpec::task_cure);
    m.process_task();
    m.process_task();
    if (!expected) {
        // The specialist's cure is the end of its round: even with nothing to cure it returns 1,
        // where the keeper's returns 0 and lets the main task go on.
        EXPECT_EQ(m.task.task, 0u) << "nothing to cure ends with 1, and so does the round";
        return;
    }
    EXPECT_EQ(m.partner(), expected);
    EXPECT_EQ(m.task.state, GetParam().next_step);
}

INSTANTIATE_TEST_SUITE_P(Table, MarineChoice, testing::ValuesIn(marine_choice_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarineCure, TheWaterWayClimbsTheStairPoursTheBottleCuresAndClimbsDown) {
    test::RecordingTasks animal_tasks({carer_cure::animal_task_cured});
    Tank& t = tank(care_tank_record);
    test::FixtureUnit& a = sick(6, 16, 1);
    UMarineSpec& m = specialist(1, 10);
    // Well below the cap of 100, so that the gain of 3 shows in full.
    m.skills.cure = 10;
    choose(m);
    ASSERT_EQ(m.task.state, 1798u);
    m.process_task();
    ASSERT_EQ(order_of(m), "UNIT_ORDER_MOVE");
    EXPECT_EQ(m.orders[0].unit_order.x, 2);
    EXPECT_EQ(m.orders[0].unit_order.z, 16);
    EXPECT_EQ(m.stair_item, stair->id);
    EXPECT_EQ(a.task.task, carer_cure::animal_task_cured);
    EXPECT_EQ(a.partner(), &m);
    // The stair is reserved as soon as the walk to it begins, so it has to be given back on each
    // way out of the cure.
    ASSERT_EQ(m.reservation_count, 1);

    // Up the stair, a step forward over the water and the bottle beside the specialist.
    finish_order(m, 1);
    m.process_task();
    // Set while the climb is still being played, before the specialist has arrived at the top.
    EXPECT_EQ(m.climbing, 1);
    ASSERT_EQ(order_of(m), "data");
    finish_order(m, 1);
    m.process_task();
    ASSERT_EQ(order_of(m), "UNIT_ORDER_MS_FORWARD");
    finish_order(m, 1);
    Item* bottle = item_array.item(static_cast<uint32_t>(m.bottle_item));
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ(bottle->info_index, bottle_record);
    // The id is kept because the pour removes the bottle, after which the pointer may no longer be
    // used.
    const uint32_t bottle_id = bottle->id;

    // The pour: the bottle goes, the skill grows, the animal's cure takes effect as the specialist steps back.
    m.process_task();
    ASSERT_EQ(order_of(m), "data");
    a.task.state = 89;
    animal_tasks.log.clear();
    // The end of the pour removes the bottle and raises the skill. The animal gets its result one
    // step later, together with the order to step back.
    finish_order(m, 1);
    EXPECT_EQ(item_array.item(bottle_id), nullptr);
    EXPECT_EQ(m.bottle_item, 0);
    EXPECT_FLOAT_EQ(m.skills.cure, 10.0f + uworker_wsupazcu);
    m.process_task();
    EXPECT_EQ(animal_tasks.log, std::vector<std::string>{std::to_string(a.id) + ": finished 27 1"});
    ASSERT_EQ(order_of(m), "UNIT_ORDER_MS_FORWARD");
    // The heading is rounded down to one of the four straight directions, and ^ 4 turns it round:
    // 0 becomes 4 and 2 becomes 6, while a heading of 5 is first taken as 4 and becomes 0.
    EXPECT_EQ(m.orders[0].unit_order.para2, (m.heading.get_octant() & ~1) ^ 4) << "back the other way";

    // Down the stair, which is let go of, and away.
    finish_order(m, 1);
    m.process_task();
    ASSERT_EQ(order_of(m), "data");
    finish_order(m, 1);
    // The stair is let go of when the climb down has ended, not when it begins, so nobody else can
    // take it while the specialist is on it.
    EXPECT_EQ(m.climbing, 0);
    EXPECT_EQ(m.stair_item, UMarineSpec::no_stair);
    EXPECT_EQ(m.reservation_count, 0);
    m.process_task();
    ASSERT_EQ(order_of(m), "UNIT_ORDER_MOVE");
    finish_order(m, 1);
    m.process_task();
    EXPECT_EQ(m.task.task, 0u);
    EXPECT_EQ(a.task.state, carer_cure::animal_finished);
    EXPECT_EQ(m.partner_id, 0);
    (void)t;
}

TEST_F(MarineCure, AClimbThatFailsClosesTheCureWithTheStairLetGoAndClimbingCleared) {
    tank(care_tank_record);
    sick(6, 16, 1);
    UMarineSpec& m = specialist(1, 10);
    choose(m);
    m.process_task();
    finish_order(m, 1);
    m.process_task();
    ASSERT_EQ(m.climbing, 1);
    // The climb breaks off after climbing was set and the stair reserved. State 1805 is the
    // closing step, which has to undo both; otherwise the stair would stay taken for good.
    finish_order(m, 0);
    EXPECT_EQ(m.task.state, 1805u);
    m.process_task();
    EXPECT_EQ(m.task.task, 0u);
    EXPECT_EQ(m.climbing, 0);
    EXPECT_EQ(m.reservation_count, 0);
    EXPECT_EQ(m.stair_item, UMarineSpec::no_stair);
}

TEST_F(MarineCure, TheLandWayTreatsInTheBoxForTheSkillsTimeAndCures) {
    test::RecordingTasks animal_tasks({carer_cure::animal_task_cured});
    world_frame_game_ms = 1000;
    test::FixtureUnit& a = sick(15, 14, 2);
    UMarineSpec& m = specialist(13, 11);
    // Halfway up the skill, so the treatment takes 14 - 12 * 0.5 = 8 seconds, by the same rule as
    // the keeper's.
    m.skills.cure = 50;
    choose(m);
    ASSERT_EQ(m.task.state, 1791u);
    m.process_task(); // same cage: the animal's cure starts at once
    EXPECT_EQ(a.task.task, carer_cure::animal_task_cured);
    ASSERT_EQ(m.task.state, 1792u);
    a.task.state = carer_cure::animal_waits;
    m.process_task();
    ASSERT_EQ(order_of(m), "UNIT_ORDER_MOVE");
    finish_order(m, 1);
    m.process_task(); // calls the animal
    ASSERT_EQ(m.task.state, 1794u);
    Item* box = place(box_record, a.cell_x, a.cell_z);
    a.enter_item(*box);
    // The notice that the animal is boxed in moves the specialist on from state 1794.
    m.notify_task(1); // the animal boxed in
    m.process_task();
    ASSERT_EQ(order_of(m), "data");
    finish_order(m, 1);
    ASSERT_EQ(m.inside_item, box->id);
    int ticks = 0;
    while (m.inside_item && ticks < 100) m.process_task(), ++ticks;
    EXPECT_EQ(ticks, 8) << "8 s at cure 50";
    finish_order(m, 1);
    animal_tasks.log.clear();
    m.process_task();
    EXPECT_EQ(animal_tasks.log, std::vector<std::string>{std::to_string(a.id) + ": finished 27 1"});
    // Nothing in this test writes that state: the specialist's step puts the animal into it as it
    // reports the result.
    EXPECT_EQ(a.task.state, carer_cure::animal_cure);
    EXPECT_FLOAT_EQ(m.skills.cure, 50.0f + uworker_wsupazcu);
    m.process_task();
    EXPECT_EQ(m.task.task, 0u);
}

// ---- the specialist's feeding ------------------------------------------------------------------------------

// Dolphins (subspecies 1, marine) that eat fish, in a tank over x 4..9, z 14..19.
class MarineFeed : public MarineCure {
public:
    void SetUp() override {
        MarineCure::SetUp();
        species_res.subspecies.reset(1);
        SubspeciesInfo& dolphin = *species_res.subspecies.get(1);
        dolphin.food_count = 1;
        dolphin.foods[0] = FoodEntry{fish_type, 1};
        // Hunger 90 lies above both limits, so an animal with it is hungry at any skill. 50 lies
        // between them and is not enough for the unskilled specialist created here.
        uworker_msfminhl = 20, uworker_msfmaxhl = 80;
        for (int x = 0; x < park.small.zoo.width; ++x)
            for (int z = 0; z < park.small.zoo.depth; ++z)
                park.small.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
        test::add_order("ORDER_MARINE_FEED_WITH_BUCKET",
                        {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    void TearDown() override {
        // The subspecies are this fixture's own addition, so they are cleared here before the
        // inherited teardown runs.
        species_res.subspecies.clear();
        MarineCure::TearDown();
    }
    test::FixtureUnit& dolphin(Tank& t, int x, int z, float hunger) {
        test::FixtureUnit& a = animal(x, z);
        a.subspecies_index = 1;
        a.species_model_row = 1;
        a.fields[TaskField::hunger] = hunger;
        const uint16_t id = static_cast<uint16_t>(a.id);
        // animal() enters a unit in a cage's list only, so the dolphin is added to the tank's list
        // here.
        t.lists[Tank::list_animals].add(&id);
        return a;
    }
    // Starts the feeding until it finds a group: each group is taken one time in two.
    static void start_feeding(UMarineSpec& m) {
        // Missing a group 20 times in a row has a chance of about one in a million, so an empty
        // queue afterwards means that there was nothing to feed. The task is set anew for each try
        // because a failed one has ended.
        for (int k = 0; k < 20 && m.order_count == 0; ++k) {
            m.set_task(UMarineSpec::task_feed, 0);
            run_until_order(m);
        }
    }
    // The fish standing in the tank (those with that many servings when one is given).
    int fish_in_tank(int servings = -1) const {
        int n = 0;
        // A wider range of ids than in items_of, since five fish are poured at a time. The bounds
        // are the water's cells, with the item's y compared against z.
        for (uint32_t id = 1; id < 200; ++id)
            if (const Item* it = item_array.item(id); it && it->info() && it->info()->item_type == fish_type &&
                                                      it->x >= 4 && it->x <= 9 && it->y >= 14 && it->y <= 19 &&
                                                      (servings < 0 || it->portions == servings))
                ++n;
        return n;
    }
};

class OpenWaterFeed : public MarineFeed, public testing::WithParamInterface<int16_t> {};

TEST_P(OpenWaterFeed, TheSpecialistPoursFiveFishFromABucketAtTheEdge) {
    const int16_t count_before = GetParam();
    {
        Tank& t = tank(plain_tank_record, tank_terrain_low);
        dolphin(t, 6, 16, 90);
        UMarineSpec& m = specialist(1, 10);
        // The tank is chosen while its count is still as created. A count of 2 set beforehand
        // would keep the specialist away, as the next test shows.
        start_feeding(m);
        ASSERT_EQ(order_of(m), "UNIT_ORDER_MOVE") << count_before;
        // The count the fish find when they arrive.
        t.food_count = count_before;
        const UnitOrder& o = m.orders[0].unit_order;
        // A cell beside the water, facing it.
        int16_t dx = 0, dz = 0;
        // Turns the facing into an offset of one cell: the cell looked at must belong to the tank,
        // the one stood on must not.
        Unit::octant_step(o.para2, dx, dz);
        EXPECT_EQ(park.small.zoo.cell(o.x + dx, o.z + dz)->tank_id(), t.id) << o.x << "," << o.z << " " << o.para2;
        EXPECT_EQ(park.small.zoo.cell(o.x, o.z)->tank_id(), 0);
        EXPECT_EQ(m.feed_tank, t.id);
        EXPECT_EQ(item_res.get_item_info(m.carried_food)->item_type, fish_type);

        // There: the bucket goes down on the left, the fish go in, the bucket goes away.
        m.set_cell_position(o.x, o.z);
        m.heading.set_octant(o.para2);
        finish_order(m, 1);
        Item* bucket = item_array.item(static_cast<uint32_t>(m.bucket_item));
        ASSERT_NE(bucket, nullptr);
        EXPECT_EQ(bucket->info_index, bucket_record);
        m.process_task();
        ASSERT_EQ(order_of(m), "data");
        // The setting is shared by all food, so it is changed just for the pour and put back. With
        // 3 servings the fish poured here can be told from any that got none.
        const uint8_t servings = item_constants.food_servings;
        item_constants.food_servings = 3;
        finish_order(m, 1);
        item_constants.food_servings = servings;
        // Each fish is a meal like food put down: a swimmer passes food without servings by.
        EXPECT_EQ(fish_in_tank(3), 5);
        // The count rises by 2, not up to 2: 0 becomes 2, 1 becomes 3, and 2 stays.
        EXPECT_EQ(t.food_count, count_before < 2 ? count_before + 2 : count_before) << count_before;
        EXPECT_EQ(m.bucket_item, 0);
        EXPECT_EQ(m.carried_food, 0);
    }
}

// A food count below 2 rises by 2; one of 2 or more stays as it is.
INSTANTIATE_TEST_SUITE_P(FoodCountBefore, OpenWaterFeed, testing::Values<int16_t>(0, 1, 2));

TEST_F(MarineFeed, AnAnimalWithFoodInItsWaterOrNoHungerIsNotFed) {
    const struct {
        const char* name;
        float hunger;
        int16_t tank_food;
        // Each row removes one condition for feeding. The first animal is not hungry enough, the
        // second is hungry but its tank counts 2, and the third has a tank count of 0 but a fish
        // with servings within reach.
        bool fish_lying;
    } rows[] = {{"not_hungry", 50, 0, false}, {"food_count_two", 90, 2, false}, {"fish_in_its_tank", 90, 0, true}};
    for (const auto& row : rows) {
        Tank& t = tank(plain_tank_record, tank_terrain_low);
        t.food_count = row.tank_food;
        dolphin(t, 6, 16, row.hunger);
        if (row.fish_lying) {
            Item* fish = place(fish_record, 8, 18);
            fish->portions = 3;
            // Placing the fish is not enough for this setup: it is also entered in the list of
            // items that animals use.
            park.small.zoo.list(list_animal_use_items).add(&fish->id);
        }
        UMarineSpec& m = specialist(1, 10);
        // However often it looks (each group is taken one time in two), nothing is fed.
        start_feeding(m);
        EXPECT_EQ(m.order_count, 0) << row.name;
        // The main task is run as well, because the result matters: a feeding that ends with 0
        // lets the round go on to the cure at parameter 2.
        m.set_task(UMarineSpec::task_main, 1);
        m.process_task();
        ASSERT_EQ(m.task.task, UMarineSpec::task_feed) << row.name;
        m.process_task();
        m.process_task();
        EXPECT_EQ(m.task.task, UMarineSpec::task_main) << row.name << ": nothing to feed ends with 0";
        EXPECT_EQ(m.task.parameter, 2) << row.name;
        m.stop_task(0);
        // Items, units and tanks are dropped in bulk, so the park's lists are emptied by hand. Ids
        // left in them would name things that are gone when the next row looks through them.
        item_array.clear();
        unit_array.clear();
        park.small.zoo.tanks.clear();
        park.small.zoo.list(list_animals).count = 0;
        park.small.zoo.list(list_staff).count = 0;
        park.small.zoo.list(list_units).count = 0;
        park.small.zoo.list(list_animal_use_items).count = 0;
    }
}

TEST_F(MarineFeed, FishLyingBeyondTheAnimalsReachDoNotFeedIt) {
    Tank& t = tank(plain_tank_record, tank_terrain_low);
    // The dolphin cannot get at the fish (it lies by the glass, say): it is as hungry as with none.
    dolphin(t, 6, 16, 90).eats_at = [](int x, int z) { return !(x == 8 && z == 18); };
    // The same fish as in the fish_in_its_tank row above, with the same servings. Only the
    // animal's reach differs, so the feeding now has to go ahead.
    Item* fish = place(fish_record, 8, 18);
    fish->portions = 3;
    park.small.zoo.list(list_animal_use_items).add(&fish->id);
    UMarineSpec& m = specialist(1, 10);
    start_feeding(m);
    EXPECT_EQ(order_of(m), "UNIT_ORDER_MOVE");
    EXPECT_EQ(m.feed_tank, t.id);
}

TEST_F(MarineFeed, AWalledTankIsFedFromItsStairAndACareTankNotAtAll) {
    Tank& t = tank(plain_tank_record);
    dolphin(t, 6, 16, 90);
    UMarineSpec& m = specialist(1, 10);
    start_feeding(m);
    ASSERT_EQ(order_of(m), "UNIT_ORDER_MOVE");
    EXPECT_EQ(m.orders[0].unit_order.x, 2);
    EXPECT_EQ(m.orders[0].unit_order.z, 16);
    EXPECT_EQ(m.stair_item, stair->id);
    // One place on the stair is taken from the start of the walk, and users must be back at 0
    // after the climb down.
    EXPECT_EQ(stair->as_tank_stair()->users, 1);

    // Up the stair; the bucket goes down beside the specialist, which pours from above the water.
    finish_order(m, 1);
    m.process_task();
    EXPECT_EQ(m.climbing, 1);
    finish_order(m, 1);
    // From a stair the bucket appears when the climb ends; at open water it appeared when the walk
    // to the edge ended.
    EXPECT_NE(m.bucket_item, 0);
    m.process_task();
    finish_order(m, 1);
    EXPECT_EQ(fish_in_tank(), 5);
    EXPECT_EQ(t.food_count, 2);
    // Down again, the stair's place given back.
    m.set_cell_position(6, 16);
    m.process_task();
    ASSERT_EQ(order_of(m), "data");
    finish_order(m, 1);
    EXPECT_EQ(m.climbing, 0);
    EXPECT_EQ(stair->as_tank_stair()->users, 0);
    EXPECT_EQ(m.reservation_count, 0);

    // A care tank is not fed: when its group is taken the round ends at once with 1, else feeding finds
    // nothing (0) and curing follows.
    t.look = care_tank_record;
    // The pour left the count at 2, which would stop the feeding by itself. Back at 0, the tank's
    // look is the only thing that can keep it from being fed.
    t.food_count = 0;
    m.stop_task(0);
    int ended = 0;
    for (int k = 0; k < 20; ++k) {
        m.set_task(UMarineSpec::task_main, 1);
        for (int n = 0; n < 3 && m.task.task; ++n) m.process_task();
        EXPECT_EQ(m.order_count, 0);
        // A round that took the care tank's group has no task left. One that did not has gone on
        // to the next part of the main task, and end_all_tasks clears it before the next try.
        ended += m.task.task == 0 ? 1 : 0;
        m.end_all_tasks();
    }
    EXPECT_GT(ended, 0);
}

TEST_F(MarineFeed, AStairThatIsBlockedWhileTheSpecialistWaitsIsGivenBackAndTheRoundEnds) {
    Tank& t = tank(plain_tank_record);
    dolphin(t, 6, 16, 90);
    UMarineSpec& m = specialist(1, 10);
    start_feeding(m);
    ASSERT_EQ(m.stair_item, stair->id);
    // The stair is blocked after the specialist has taken its place on it, while it is still
    // walking there, so the place has to be handed back and not just left unused.
    stair->as_tank_stair()->blocked = 1;
    finish_order(m, 1);
    // It holds a stair, so the choice finds none to take and fails: the stair is let go of.
    for (int n = 0; n < 4 && m.task.task; ++n) m.process_task();
    EXPECT_EQ(m.task.task, 0u);
    EXPECT_EQ(stair->as_tank_stair()->users, 0);
    EXPECT_EQ(m.stair_item, UMarineSpec::no_stair);
    EXPECT_EQ(m.climbing, 0);
}

TEST_F(MarineFeed, FishThatFitNowhereAreGivenUpAndTheTanksCountStays) {
    Tank& t = tank(plain_tank_record, tank_terrain_low);
    // Fish that may not go into water find no spot in the tank. A count raised for them would keep every
    // specialist away from a tank with nothing in it to eat.
    for (int v = 0; v < 3; ++v) item_res.get_item_info(fish_record + v)->more_flags &= ~item_add_in_water;
    // Both counts are below 2, where a pour that succeeds would add 2, so an unchanged count shows
    // that nothing was credited.
    for (const int before : {0, 1}) {
        t.food_count = static_cast<int16_t>(before);
        park.small.zoo.scatter_food("FISH_1_L", {t.x1, t.z1, t.x2, t.z2}, -64.0f, 0.0f, 5, &t);
        EXPECT_EQ(fish_in_tank(), 0);
        EXPECT_EQ(t.food_count, before);
    }
    // One fish that fits is enough for the count to rise as for a full pour.
    item_res.get_item_info(fish_record)->more_flags |= item_add_in_water;
    t.food_count = 0;
    park.small.zoo.scatter_food("FISH_1_L", {t.x1, t.z1, t.x2, t.z2}, -64.0f, 0.0f, 5, &t);
    EXPECT_GT(fish_in_tank(), 0);
    // The rise is a flat 2, however many of the five fish found a spot.
    EXPECT_EQ(t.food_count, 2);
}

} // namespace
