// Zoo keepers and marine specialists: their save records, skills and training, conditions, work areas, the
// main tasks' chains, the keeper's feeding and its droppings.
#include "people/staff/marine_spec.h"
#include "people/staff/zoo_keeper.h"

#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "people/staff/manager.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_table.h"
#include "units/script/unit_variable.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/economy_side.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/items/small_items.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Human types, given to add_person to choose the class of person it makes. The last three are the
// managers used by the training rows.
constexpr int keeper_type = 2, specialist_type = 3, curator_type = 7, vet_type = 8, educ_type = 11;

// Catalogue records (of a class with no placement rules of its own).
constexpr uint16_t item_class_plain = 2;
// Indexes of catalogue records, a different number space from the item types below. Placing an
// item, dropping food and a keeper's food choices go by these indexes, while a subspecies' food
// list goes by type. Hay is record 2 but type 70.
constexpr int16_t sign_info = 1, hay_info = 2, meat_info = 3, station_info = 4, dropping_info = 5, shovel_info = 6,
                  car_info = 7, gun_info = 8, office_info = 9, huge_food_info = 10, mud_food_info = 11;
// Item types as the animals' food lists name them. The feeding task has to turn such a type into a
// catalogue record: a zebra that eats type 70 makes the keeper carry record 2.
constexpr uint16_t hay_type = 70, meat_type = 71, huge_food_type = 72, mud_food_type = 158;
// Subspecies: 1 eats hay, 2 eats meat, 3 eats nothing.
constexpr uint16_t zebra = 1, lion = 2, fasting = 3;

// Accounts that add up what is booked on them by category 5.
struct CarerLedger : ZooAccounts {
    void move_asset(int, int, float) override {}
    // Other categories are dropped, so a nonzero sum can come from training alone.
    void add_expense(int category, float amount) override {
        if (category == UStaff::expense_training) training += amount;
    }
    void add_income(int, float) override {}
    float training = 0;
};
// A firm with its own ledger and a separate one for its group. Clearing has_group makes group()
// return null, which is how a row sets up a firm with no group behind it.
struct CarerFirm : ZooFirm {
    void move_asset(int, int, float) override {}
    void add_expense(int category, float amount) override { ledger.add_expense(category, amount); }
    void add_income(int, float) override {}
    ZooAccounts* group() override { return has_group ? &group_ledger : nullptr; }
    CarerLedger ledger, group_ledger;
    bool has_group = true;
};
// Knows firm 1 alone, the id SetUp gives the zoo; another id yields null. The group's cash is a
// plain field, so a test decides what can be paid, whichever zoo asks.
struct CarerEconomy : EconomySide {
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &the_firm : nullptr; }
    float group_cash(const Zoo&) override { return cash; }
    CarerFirm the_firm;
    float cash = 0;
};

// A 24 x 24 park (roads over rows 4..7) with two cages: A over x 2..9 and B over x 12..19, both over z 10..17.
class Carers : public testing::Test {
protected:
    // Builds the world that the tests share: human types, three subspecies, the catalogue, two
    // cages and the worker constants. Expected numbers further down, such as thresholds, strokes
    // and skill gains, follow from the constants set at its end.
    void SetUp() override {
        // A fixed seed makes the random picks, such as feeding spots and idle tasks, the same from
        // one run to the next.
        misc.set_seed(5);
        // Placing items lets the cages look for what stands near them.
        cage_view_settings = CageViewSettings{true, 2, 64, 64, 32, 32};
        human_res.types.reset(13);
        species_res.subspecies.reset(3);
        set_food(zebra, {hay_type});
        set_food(lion, {meat_type});
        catalogue.item(sign_info, "SIGN", item_class_plain, item_type_exhibit_marker, 1, 1);
        // Food is eaten at a point beside it.
        test::set_interact_groups(catalogue.item(hay_info, "HAY", item_class_plain, hay_type, 1, 1),
                                  {{{"USE_EAT", -1, 0, 1, 0}}});
        test::set_interact_groups(catalogue.item(meat_info, "MEAT", item_class_plain, meat_type, 1, 1),
                                  {{{"USE_EAT", -1, 0, 1, 0}}});
        // The last number of a point is the octant faced there. Octant 2 looks toward +z and 6
        // toward -z, so a point one row above the 2 x 2 station and a point two rows below its
        // origin both look at it.
        ItemInfo& station =
            catalogue.item(station_info, "STATION", item_class_feeding_station, item_type_feeding_station, 2, 2);
        // Slot k's group holds one point to add food from; slot 0's lies 13 rows above the station (off the
        // map for a station at row 12 or less: blocked).
        test::set_interact_groups(station, {{{"USE_ADD_FOOD", 0, -13, 1, 2}},
                                            {{"USE_ADD_FOOD", 1, 2, 1, 6}},
                                            {{"USE_ADD_FOOD", 0, -1, 1, 2}},
                                            {{"USE_ADD_FOOD", 1, -1, 1, 2}}});
        catalogue.item(dropping_info, "DROPPING", item_class_plain, item_type_droppings, 1, 1);
        catalogue.item(shovel_info, "SHOVEL", item_class_plain, UZooKeeper::item_type_shovel, 1, 1);
        catalogue.item(car_info, "CAR", item_class_plain, UZooKeeper::item_type_car_prop, 1, 1);
        catalogue.item(gun_info, "GUN", item_class_plain, 81, 1, 1);
        // The managers' lessons need an office, so the training rows that have a manager place
        // this one.
        ItemInfo& office = catalogue.item(office_info, "OFFICE", item_class_plain, UManager::item_type_office, 2, 2);
        office.max_inside_count = 4;
        // At 30 x 30 this food is larger than the whole 24 x 24 park, so no spot can take it.
        catalogue.item(huge_food_info, "HUGE", item_class_plain, huge_food_type, 30, 30);
        catalogue.item(mud_food_info, "MUD_FOOD", item_class_plain, mud_food_type, 1, 1);
        // Both cages are 8 x 8 cells. Columns 10 and 11 between them belong to neither, and many
        // keepers start there so that no cage is their own.
        cage_a = park.small.cage(2, 10, 9, 17);
        cage_b = park.small.cage(12, 10, 19, 17);
        park.small.zoo.firm_id = 1;
        // The portions a freshly put down food or a refilled slot starts with.
        item_constants.food_servings = 3;
        // Hunger thresholds at full and at no feeding skill. Between them the threshold runs in a
        // line, so skill 50 gives 80 - 0.5 * 60 = 50, the value that the feeding rows sit on.
        uworker_zkfminhl = 20;
        uworker_zkfmaxhl = 80;
        // Gain in feeding skill for one job: dropping food takes 10 to 12, and refilling takes 99
        // to the cap of 100 and not to 101.
        uworker_wsupazfd = 2;
        // Fewest and most shovel strokes, for full and for no animal care.
        uworker_zkcminlc = 2;
        uworker_zkcmaxlc = 9;
        // These orders do nothing here and return 0, so a test can look at what the keeper's task
        // has queued without an animation or its effect. The round in the park puts working
        // versions in place of 20 and 26.
        for (uint32_t id : {19u, 20u, 26u}) unit_order_table.get(id)->process = [](Unit&) { return 0; };
    }
    // The tables are globals that outlive the fixture, so what SetUp filled is emptied here. The
    // fixture's members, the park among them, are still alive at this point, since they are
    // destroyed after TearDown.
    void TearDown() override {
        unit_order_table.reset();
        clear_unit_constants();
        cage_view_settings = CageViewSettings{};
        item_array.clear();
        item_res.deinit();
        species_res.subspecies.clear();
        terrain_res.terrains.clear();
        human_res.deinit();
    }

    static void set_food(uint16_t subspecies, std::initializer_list<uint16_t> types) {
        // The count goes back to 0 first, so the new list replaces the old one. Tests rely on this
        // to switch the zebra from hay to another food.
        SubspeciesInfo& s = *species_res.subspecies.get(subspecies);
        s.food_count = 0;
        for (uint16_t t : types) s.foods[s.food_count++] = FoodEntry{t, 1};
    }
    // The number is a catalogue index, not an item type. A failed placement marks the test as
    // failed but does not stop it.
    Item* place(int16_t info, int x, int z, int orientation = 0) {
        Item* it = park.small.zoo.add_item(info, static_cast<uint8_t>(orientation), x, z, false, false);
        EXPECT_NE(it, nullptr);
        return it;
    }
    UZooKeeper& keeper(int x, int z) { return *as_UZooKeeper(&park.add_person(keeper_type, x, z)); }
    UMarineSpec& specialist(int x, int z) { return *as_UMarineSpec(&park.add_person(specialist_type, x, z)); }
    // A land animal of the subspecies in the cage at the cell, with that hunger.
    test::FixtureUnit& animal(uint16_t cage, uint16_t subspecies, int x, int z, float hunger) {
        // Being on a cell of the cage is not enough: the unit's id also has to be in that cage's
        // animal list. The caller must pass a cell that lies inside the cage it names.
        test::FixtureUnit& a = park.small.add_unit(UnitClass::animal, x, z);
        a.subspecies_index = subspecies;
        a.adult = true;
        a.fields[TaskField::hunger] = hunger;
        // The list's add takes the address of an id, so the narrowed value needs a variable of its
        // own.
        const uint16_t unit_id = static_cast<uint16_t>(a.id);
        park.small.zoo.cages.get(cage)->animals.add(&unit_id);
        return a;
    }
    // The first queued order's id, item and first parameter as "<id> <item> <para1>"; "" for none.
    static std::string queued(const Unit& u) {
        // An order of another kind gives the same empty text as an empty queue, because the
        // unit_order part is read for built-in orders alone.
        if (u.order_count == 0 || u.orders[0].kind != OrderQueueEntry::built_in_order) return "";
        const UnitOrder& o = u.orders[0].unit_order;
        return std::to_string(o.id) + " " + std::to_string(o.item) + " " + std::to_string(o.para1);
    }
    // Runs a task's steps until it queues an order or ends.
    static void run_until_order(Unit& u) {
        // Only the task is stepped here, not its orders, so a queued walk stays where it can be
        // read. The limit of 10 steps keeps a task that neither orders nor ends from hanging the
        // test.
        for (int k = 0; k < 10 && u.task.task != 0 && u.order_count == 0; ++k) u.process_task();
    }
    // The columns of the cells the keeper, sent to feed `runs` times, faces to put the food down (the feeding
    // stopped after each walk order); -1 for a run that gave no walk.
    static std::vector<int> feeding_columns(UZooKeeper& k, int runs) {
        std::vector<int> columns;
        for (int run = 1; run <= runs; ++run) {
            // The random generator is not seeded again between runs, so the runs can draw
            // different spots and the list samples the choice of place.
            k.set_task(UZooKeeper::task_feed, 0);
            run_until_order(k);
            int16_t dx = 0, dz = 0;
            // The order's second parameter is the octant to face on arrival. Stepping once that
            // way from the standing cell gives the food's cell: standing at x = 7 and facing +x
            // gives column 8.
            if (k.order_count == 1) Unit::octant_step(k.orders[0].unit_order.para2, dx, dz);
            columns.push_back(k.order_count == 1 ? k.orders[0].unit_order.x + dx : -1);
            // Ends the task, so that the next run chooses its cage and spot afresh.
            k.stop_task(0);
        }
        return columns;
    }

    test::PeoplePark park;
    test::ItemCatalogueBuilder catalogue{320, 11, 1};
    CarerEconomy economy;
    // Declared after the economy it installs, so it is destroyed first and the global never refers
    // to a dead object.
    test::Installed<EconomySide> economy_scope{economy};
    uint16_t cage_a = 0, cage_b = 0;
};

// ---- records -----------------------------------------------------------------------------------------------

std::string write_unit(Unit& u, test::TempGameDir& dir) {
    {
        // The inner block ends the File's life before the bytes are read back, so the write is
        // complete by then.
        File f;
        f.create("unit.sav", 1, 1);
        EXPECT_EQ(u.write(f), 1);
    }
    return dir.read("unit.sav");
}

// Writes a keeper with distinct values in its fields, loads it into a second keeper, then writes
// and loads once more. The work areas are stored as signs, so both signs must still stand in the
// park when the list is read.
TEST_F(Carers, AKeepersRecordAndWorkAreasRoundTripByteForByte) {
    test::TempGameDir dir;
    Item* sign1 = place(sign_info, 3, 11);
    Item* sign2 = place(sign_info, 13, 11);
    UZooKeeper& k = keeper(1, 1);
    k.skills = {11.5f, 22.5f, 33.5f, 44.5f};
    k.feed_cage = 2;
    k.stop_cage = 1;
    // A negative value shows that the count is read back as signed.
    k.stop_count = -3;
    // Entry 3 lies beyond the count of 2 set on the next line. It must survive as well, since the
    // record holds the whole array and not just the choices in use.
    k.food_choices[0] = 9, k.food_choices[3] = 4;
    k.food_choice_count = 2;
    // More than 65535, so a field cut to 16 bits would come back changed.
    k.car_part_item = 70000;
    k.car_item = 70001;
    k.shots = 4;
    k.add_work_area(*sign1);
    k.add_work_area(*sign2);
    const std::string bytes = write_unit(k, dir);

    // The fixed record is the sum of the four classes' parts. Two work areas are listed at this
    // moment and the size does not grow, so the list is written outside this block.
    std::vector<uint8_t> block;
    ByteWriter w(block);
    k.write_record(w);
    ASSERT_EQ(block.size(),
              UHuman::record_size + UStaff::record_size + UWorker::worker_record_size + UZooKeeper::keeper_record_size);

    UZooKeeper& copy = keeper(20, 20);
    File f;
    f.open("unit.sav", 1, 1);
    ASSERT_EQ(copy.read(f), 1);
    f.close();
    EXPECT_EQ(copy.skills.cure, 44.5f);
    EXPECT_EQ(copy.stop_count, -3);
    EXPECT_EQ(copy.food_choices[3], 4);
    EXPECT_EQ(copy.car_item, 70001u);
    ASSERT_EQ(copy.work_areas.count(), 2);
    // The entry resolves to the very item in the park. Positions in the list count from 1.
    EXPECT_EQ(copy.get_work_area(2), sign2);
    // A list read back stands on its first entry (the live list on its last): the loaded unit writes what
    // it read, byte for byte.
    const std::string loaded = write_unit(copy, dir);
    // Against the first file only the size can be compared, because the saved position in the list
    // differs. From the first load on, the bytes have to be equal.
    EXPECT_EQ(loaded.size(), bytes.size());
    UZooKeeper& again = keeper(20, 21);
    File g;
    g.open("unit.sav", 1, 1);
    ASSERT_EQ(again.read(g), 1);
    g.close();
    EXPECT_EQ(write_unit(again, dir), loaded);
    dir.write("unit.sav", bytes);

    // A file cut inside the work-area list is refused.
    dir.write("cut.sav", bytes.substr(0, bytes.size() - 3));
    File cut;
    cut.open("cut.sav", 1, 1);
    EXPECT_EQ(keeper(21, 21).read(cut), 0);
}

// Gives the fields different small numbers, so that a value found at a wrong offset shows up at
// once, then checks some offsets directly before the round trip.
TEST_F(Carers, ASpecialistsRecordKeepsItsFieldsAtTheirPlacesAndRoundTrips) {
    test::TempGameDir dir;
    UMarineSpec& m = specialist(1, 1);
    m.skills = {1, 2, 3, 4};
    m.feed_tank = 5;
    m.stop_cage = 6;
    m.stop_count = 7;
    m.car_part_item = 8;
    m.car_item = 9;
    m.shots = 10;
    m.stop_tank = 11;
    m.stop_tank_count = 12;
    m.carried_food = 13;
    m.bucket_item = 14;
    m.bottle_item = 15;
    m.climbing = 1;
    m.stair_item = 0xFFFFFFFFu;
    Item* sign = place(sign_info, 3, 11);
    m.add_work_area(*sign);

    std::vector<uint8_t> block;
    ByteWriter w(block);
    m.write_record(w);
    // The specialist's own part begins after the parts of its three base classes; the offsets
    // below count from there.
    const size_t base = UHuman::record_size + UStaff::record_size + UWorker::worker_record_size;
    ASSERT_EQ(block.size(), base + UMarineSpec::marine_record_size);
    ByteReader r(block.data() + base, UMarineSpec::marine_record_size);
    // The four skills are floats and fill bytes 0 to 15, so the tank to feed comes at 16.
    r.seek(16);
    EXPECT_EQ(r.u16(), 5);
    r.seek(30);
    EXPECT_EQ(r.i16(), 10);
    r.seek(38);
    EXPECT_EQ(r.i16(), 14);
    r.seek(44);
    EXPECT_EQ(r.i16(), 15);
    r.seek(52);
    // The stair item is read straight after this single byte, at offset 53: the record is packed,
    // with no padding to align the 32-bit value.
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.u32(), 0xFFFFFFFFu);

    const std::string bytes = write_unit(m, dir);
    UMarineSpec& copy = specialist(20, 20);
    File f;
    f.open("unit.sav", 1, 1);
    ASSERT_EQ(copy.read(f), 1);
    EXPECT_EQ(copy.bottle_item, 15);
    EXPECT_EQ(copy.stair_item, 0xFFFFFFFFu);
    EXPECT_EQ(copy.find_work_area(*sign), 1);
    // One listed sign is both the first and the last entry, so here the loaded unit writes the
    // same bytes as the original. The keeper with two signs cannot promise that.
    EXPECT_EQ(write_unit(copy, dir), bytes);
}

// ---- skills and training -----------------------------------------------------------------------------------

struct TrainingCase {
    // One row of the training test. The budget belongs to the worker and the cash to the group, so
    // that wanting training and being able to pay for it vary apart.
    const char* name;
    int manager; // human type of the one manager with an office, 0 none
    float budget, cash;
    bool group;
    // Which of subdue, animal care, feed, cure and diligence moved, and whether training was booked.
    bool moved[5];
    bool booked;
};

class Training : public Carers, public testing::WithParamInterface<TrainingCase> {};

// Each row is run for a keeper and for a specialist through hourly(), which covers both ways to
// learn: lessons from a manager and training bought with the budget. All skills start at 10, so a
// value above 10 means it was raised.
TEST_P(Training, ManagersTeachTheirSkillsAndTheBudgetBuysTrainingOnlyWhenPaidInFull) {
    const TrainingCase& c = GetParam();
    ustaff_trainmax = 100;
    ustaff_traincon = 10;
    ustaff_traidcon = 10;
    umanager_traincna = 0.1f;
    // All ten rates are nonzero, so a skill that stays at 10 does so because nobody taught it and
    // not because its rate is 0.
    uworker_zktransd = uworker_zktranac = uworker_zktranfd = uworker_zktrancr = uworker_zktrandl = 1;
    uworker_mstransd = uworker_mstranac = uworker_mstranfd = uworker_mstrancr = uworker_mstrandl = 1;
    economy.cash = c.cash;
    economy.the_firm.has_group = c.group;
    if (c.manager) {
        place(office_info, 20, 20);
        UManager& m = *as_UManager(&park.add_person(c.manager, 20, 19));
        // Well above the worker's 10, so the manager has something to teach.
        m.diligence = 50;
    }
    for (int type : {keeper_type, specialist_type}) {
        UWorker& w = *as_UWorker(&park.add_person(type, 1, 1));
        w.training_budget = c.budget;
        w.diligence = 10;
        for (StaffSkill s : {StaffSkill::subdue, StaffSkill::animal_care, StaffSkill::feed, StaffSkill::cure})
            *w.skill_field(s) = 10;
        // Cleared for each type, otherwise the keeper's booked training would count for the
        // specialist too.
        economy.the_firm.ledger.training = economy.the_firm.group_ledger.training = 0;
        w.hourly();
        // The order must match the moved array of the row: subdue, animal care, feed, cure,
        // diligence.
        const float after[5] = {*w.skill_field(StaffSkill::subdue), *w.skill_field(StaffSkill::animal_care),
                                *w.skill_field(StaffSkill::feed), *w.skill_field(StaffSkill::cure), w.diligence};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(after[k] > 10, c.moved[k]) << "type " << type << " skill " << k;
        EXPECT_EQ(economy.the_firm.ledger.training > 0, c.booked) << "type " << type;
        // The same amount goes to the firm and to its group. In rows where nothing is booked both
        // sides are 0.
        EXPECT_EQ(economy.the_firm.group_ledger.training, economy.the_firm.ledger.training);
    }
}

// The first row is the control, then come the managers one by one with no budget, then the budget
// alone. Half a unit of cash buys nothing at all rather than a share of the training, and a firm
// without a group trains nothing even though the cash field says 1000.
const TrainingCase training_cases[] = {
    {"NothingWithoutManagersOrBudget", 0, 0, 1000, true, {false, false, false, false, false}, false},
    {"ACuratorTeachesSubdueAndAnimalCare", curator_type, 0, 1000, true, {true, true, false, false, false}, false},
    {"AVetTeachesFeedingAndCuring", vet_type, 0, 1000, true, {false, false, true, true, false}, false},
    {"AnEducationDirectorTeachesDiligence", educ_type, 0, 1000, true, {false, false, false, false, true}, false},
    {"ABudgetThatCanBePaidTrainsEverything", 0, 48, 1000, true, {true, true, true, true, true}, true},
    {"CashShortOfTheCostTrainsNothing", 0, 48, 0.5f, true, {false, false, false, false, false}, false},
    {"AFirmWithoutAGroupHasNoMoney", 0, 48, 1000, false, {false, false, false, false, false}, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, Training, testing::ValuesIn(training_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Carers, TheSkillWeighsTheFourSkillsAndThePlayersOwnKeeperNeverTrains) {
    // Four equal weights add up to 1, so four skills of 100 give 100. The specialist's weights
    // leave the first skill alone to count, which gives 40 although the other three are at 100.
    uworker_zkskilca = uworker_zkskilcb = uworker_zkskilcc = uworker_zkskilcd = 0.25f;
    uworker_msskilca = 1, uworker_msskilcb = uworker_msskilcc = uworker_msskilcd = 0;
    UZooKeeper& k = keeper(1, 1);
    k.skills = {100, 100, 100, 100};
    EXPECT_EQ(k.get_skill(), 100.0f);
    UMarineSpec& m = specialist(2, 1);
    m.skills = {40, 100, 100, 100};
    EXPECT_EQ(m.get_skill(), 40.0f);

    ustaff_trainmax = 100;
    ustaff_traincon = 10;
    economy.cash = 1000;
    // Type 12 is a keeper by class as well, so the cast succeeds. With the same budget and cash an
    // ordinary keeper would be trained; here neither the skill nor the ledger moves.
    UZooKeeper& player = *as_UZooKeeper(&park.add_person(12, 3, 1));
    player.training_budget = 48;
    player.hourly();
    EXPECT_EQ(player.skills.feed, 0.0f);
    EXPECT_EQ(economy.the_firm.ledger.training, 0.0f);
}

// ---- condition and cells -----------------------------------------------------------------------------------

TEST_F(Carers, TheConditionShowsTheCarThenAnyPropThenTheWater) {
    // Checks the order of precedence: a car prop first, then any other prop, then the water, and 0
    // when there is none of them.
    UZooKeeper& k = keeper(1, 1);
    UMarineSpec& m = specialist(3, 1);
    EXPECT_EQ(k.get_condition(), 0);
    m.in_water = 1;
    EXPECT_EQ(m.get_condition(), UMarineSpec::cond_swim);
    // The specialist is still in the water during this loop, so the results also show that a prop
    // outranks swimming.
    for (Unit* u : {static_cast<Unit*>(&k), static_cast<Unit*>(&m)}) {
        // A shovel gives the gun-carrying condition, since that one stands for any prop other than
        // the car.
        u->attach_prop(shovel_info, 1, 1);
        EXPECT_EQ(u->get_condition(), UZooKeeper::cond_carry_gun);
        // The car is attached second while the shovel stays in place, so it wins by its type and
        // not by its position.
        u->attach_prop(car_info, 2, 1);
        EXPECT_EQ(u->get_condition(), UZooKeeper::cond_carry_car);
        // Prop positions count from 1, which leaves 0 free to mean that there is no such prop.
        EXPECT_EQ(find_prop_of_type(*u, UZooKeeper::item_type_car_prop), 2);
        EXPECT_EQ(find_prop_of_type(*u, 99), 0);
        u->detach_props(false);
    }
}

TEST_F(Carers, CellsNeedTheAnimalPassableBitAndNoPoolWater) {
    // A cell with all fields zero lacks the passable bit and is closed.
    ZooCell c{};
    EXPECT_FALSE(carer_can_enter(c));
    c.set_flag(cell_animal_passable, true);
    EXPECT_TRUE(carer_can_enter(c));
    c.set_water_kind(water_pond);
    EXPECT_TRUE(carer_can_enter(c));
    // The passable bit is still set, so the pool alone closes the cell; a pond a moment earlier
    // did not.
    c.set_water_kind(water_pool);
    EXPECT_FALSE(carer_can_enter(c));
}

TEST_F(Carers, TheCageStopTestCountsTheCellsMetInTheWatchedCage) {
    UMarineSpec& m = specialist(1, 1);
    // Cage 0 stands for the ground outside every cage. With a count of 2 the first matching cell
    // goes on and the second stops.
    m.stop_cage = 0;
    m.stop_count = 2;
    EXPECT_EQ(m.enter_cell(UMarineSpec::stop_code_in_cage, 1, 1), 0) << "first cell outside every cage";
    EXPECT_EQ(m.enter_cell(UMarineSpec::stop_code_in_cage, 1, 1), 1);
    // The specialist is really moved into cage A, so its own position and the cell passed in
    // agree.
    m.set_cell_position(3, 11);
    m.stop_cage = cage_a;
    m.stop_count = 0;
    EXPECT_EQ(m.enter_cell(UMarineSpec::stop_code_in_cage, 3, 11), 1) << "count 0 stops at the first cell";
    // The unit stands in A while B is watched. The cell does not match, so even a count of 0 does
    // not stop it.
    m.stop_cage = cage_b;
    EXPECT_EQ(m.enter_cell(UMarineSpec::stop_code_in_cage, 3, 11), 0) << "another cage";
    UZooKeeper& k = keeper(4, 11);
    k.stop_cage = cage_a;
    // A count of 1 stops at the first cell just as 0 does.
    k.stop_count = 1;
    EXPECT_EQ(k.enter_cell(UZooKeeper::stop_code_in_cage, 4, 11), 1);
}

TEST_F(Carers, AClimbingSpecialistIsNeverFreeAndKeepsItsHeight) {
    UMarineSpec& m = specialist(3, 3);
    EXPECT_TRUE(m.is_free());
    m.climbing = 1;
    EXPECT_FALSE(m.is_free());
    // A height the ground would not give: it must stay while climbing and be replaced once
    // climbing ends.
    m.height = 55.0f;
    m.update_height();
    EXPECT_EQ(m.height, 55.0f) << "the climbing orders set it";
    m.climbing = 0;
    m.update_height();
    EXPECT_NE(m.height, 55.0f) << "back on the ground";
}

// ---- work areas --------------------------------------------------------------------------------------------

TEST_F(Carers, WorkAreasListSignsRemoveTheOneNearestTheEndAndSkipGoneSigns) {
    Item* a = place(sign_info, 3, 11);
    Item* b = place(sign_info, 13, 11);
    UZooKeeper& k = keeper(1, 1);
    k.add_work_area(*a);
    k.add_work_area(*b);
    // The same sign may be listed twice. The list is now a, b, a; the search runs from the end and
    // finds position 3, and removal takes that entry, leaving a, b.
    k.add_work_area(*a);
    EXPECT_EQ(k.find_work_area(*a), 3);
    k.remove_work_area(*a);
    EXPECT_EQ(k.work_areas.count(), 2);
    EXPECT_EQ(k.find_work_area(*a), 1);
    EXPECT_EQ(k.get_work_area(2), b);
    // A position past the end gives null.
    EXPECT_EQ(k.get_work_area(3), nullptr);

    // A sign the zoo removes leaves every keeper's and specialist's list.
    UMarineSpec& m = specialist(2, 1);
    // The sign is put on a second person's list, so the removal from the zoo has to reach both of
    // them.
    m.add_work_area(*b);
    park.small.zoo.remove_item(b, false, false, false);
    EXPECT_EQ(k.work_areas.count(), 1);
    EXPECT_EQ(m.work_areas.count(), 0);
    // A stale id is skipped without being read.
    ExhibitMarker fake;
    // No item in the park has this id. The entry is stored all the same, and looking it up at
    // position 2 must give null instead of an item.
    fake.id = 999;
    k.add_work_area(fake);
    EXPECT_EQ(k.get_work_area(2), nullptr);
    // The list holds a sign in cage A and the stale id, so the search passes over both and finds
    // nothing for cage B.
    EXPECT_EQ(k.sign_in_cage(park.small.zoo.cages.get(cage_b)), nullptr);
}

TEST_F(Carers, ASignInACageOpensThatCageOnlyAndNoSignOpensEvery) {
    Cage* a = park.small.zoo.cages.get(cage_a);
    Cage* b = park.small.zoo.cages.get(cage_b);
    UZooKeeper& k = keeper(1, 1);
    // An empty list means no restriction: both cages are open until the first sign is added.
    EXPECT_TRUE(k.works_in(a));
    EXPECT_TRUE(k.works_in(b));
    Item* sign = place(sign_info, 3, 11);
    k.add_work_area(*sign);
    EXPECT_EQ(k.sign_in_cage(a), sign);
    EXPECT_TRUE(k.works_in(a));
    EXPECT_FALSE(k.works_in(b));
    // No cage is a valid question and gives no sign; the tank version answers in the same way.
    EXPECT_EQ(k.sign_in_cage(nullptr), nullptr);
    UMarineSpec& m = specialist(2, 1);
    m.add_work_area(*sign);
    EXPECT_FALSE(m.works_in(b));
    EXPECT_EQ(m.sign_in_tank(nullptr), nullptr);

    // A specialist's sign beside a tank opens that tank only.
    Tank* pool = park.small.zoo.tanks.get(park.small.tank(20, 18, 22, 20));
    Tank* other = park.small.zoo.tanks.get(park.small.tank(20, 21, 22, 23));
    UMarineSpec& n = specialist(3, 1);
    // Without work areas the specialist's tanks are all open too, like the cages.
    EXPECT_TRUE(n.works_in(pool));
    // The sign's cell is the corner of the first pool's area, so it counts for that pool and not
    // for the one below it.
    Item* tank_sign = place(sign_info, 20, 18);
    n.add_work_area(*tank_sign);
    EXPECT_EQ(n.sign_in_tank(pool), tank_sign);
    EXPECT_TRUE(n.works_in(pool));
    EXPECT_FALSE(n.works_in(other));
    EXPECT_FALSE(n.works_in(a)) << "nor any exhibit";
}

// ---- the main tasks ----------------------------------------------------------------------------------------

// The tasks the unit runs, in turn, until the main task ends or a sub-task waits on an order.
std::vector<uint32_t> run_chain(Unit& u, uint32_t main_task, int32_t first_step) {
    // Starts the main task at a given step, so a test can enter the chain at the job it cares
    // about.
    u.set_task(main_task, first_step);
    std::vector<uint32_t> seen;
    for (int k = 0; k < 40 && u.task.task != 0 && u.order_count == 0; ++k) {
        // A task is noted only when it differs from the one before, so several steps of one task
        // make a single entry. The main task shows up again between jobs because it resumes to
        // pick the next.
        if (seen.empty() || seen.back() != u.task.task) seen.push_back(u.task.task);
        u.process_task();
    }
    // When the loop stops on an order or at its limit, the task still running may not have been
    // noted yet. A chain that has ended adds nothing here.
    if (u.task.task && (seen.empty() || seen.back() != u.task.task)) seen.push_back(u.task.task);
    return seen;
}

TEST_F(Carers, TheKeepersChainTriesEachJobInTurnAndIdlesWhenNoneHasWork) {
    UZooKeeper& k = keeper(1, 1);
    const std::vector<uint32_t> all = run_chain(k, UZooKeeper::task_main, 0);
    ASSERT_GE(all.size(), 6u);
    // With nothing to capture or cure, both jobs end at once and hand back to the main task, which
    // goes on to its next step.
    EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.begin() + 5),
              (std::vector<uint32_t>{UZooKeeper::task_main, UZooKeeper::task_capture, UZooKeeper::task_main,
                                     UZooKeeper::task_cure, UZooKeeper::task_main}));
    // Step 3 is the droppings. The entries are main, pick-up, main and then an idle task, so the
    // idle one is at index 3.
    const std::vector<uint32_t> from_droppings = run_chain(k, UZooKeeper::task_main, 3);
    ASSERT_GE(from_droppings.size(), 4u);
    EXPECT_EQ(from_droppings[1], UZooKeeper::task_pick_up);
    const uint32_t idle = from_droppings[3];
    // The idle task is picked at random from three, so any of them is right.
    EXPECT_TRUE(idle == base_task::idle || idle == UHuman::task_walk_around || idle == UHuman::task_idle_special)
        << idle;
    EXPECT_EQ(run_chain(k, UZooKeeper::task_main, 5), std::vector<uint32_t>{UZooKeeper::task_main})
        << "a step past the idle ends the chain";
    EXPECT_EQ(k.task.task, 0u);
}

TEST_F(Carers, AJobWithWorkEndsTheKeepersChain) {
    // The dropping lies in cage B, which this keeper may enter as it has no work areas. The chain
    // therefore halts inside the pick-up, waiting on its walk.
    UZooKeeper& k = keeper(14, 9);
    Item* d = place(dropping_info, 14, 12);
    const std::vector<uint32_t> seen = run_chain(k, UZooKeeper::task_main, 3);
    EXPECT_EQ(seen.back(), UZooKeeper::task_pick_up);
    EXPECT_EQ(k.task.parameter, static_cast<int32_t>(d->id));
    // The pick-up ends with 1: the main task ends too.
    k.clear_orders();
    // The walk is not made: the order is thrown away and a result of 0 is reported by hand, which
    // lets the pick-up run on to its end.
    k.report_order_result(0);
    for (int n = 0; n < 5 && k.task.task; ++n) k.process_task();
    EXPECT_EQ(k.task.task, 0u);
    // No main task is left waiting beneath the finished job.
    EXPECT_EQ(k.saved_task_count, 0);
}

TEST_F(Carers, TheSpecialistsChainFromCaptureEndsAndFromFeedingReachesCuring) {
    UMarineSpec& m = specialist(1, 1);
    // Step 3 is the specialist's last: capture finds nothing, the main task resumes once and ends,
    // without the idle step a keeper has.
    EXPECT_EQ(run_chain(m, UMarineSpec::task_main, 3),
              (std::vector<uint32_t>{UMarineSpec::task_main, UMarineSpec::task_capture, UMarineSpec::task_main}));
    EXPECT_EQ(m.task.task, 0u);
    // Curing ends with 1 even with nothing to cure: the round ends there.
    EXPECT_EQ(run_chain(m, UMarineSpec::task_main, 1),
              (std::vector<uint32_t>{UMarineSpec::task_main, UMarineSpec::task_feed, UMarineSpec::task_main,
                                     UMarineSpec::task_cure}));
    EXPECT_EQ(m.task.task, 0u);
    EXPECT_EQ(m.last_task.task, UMarineSpec::task_main);
}

// ---- feeding -----------------------------------------------------------------------------------------------

TEST_F(Carers, TheHungerThresholdFallsWithTheFeedingSkill) {
    // The two ends of the line are tested: full skill notices an animal at hunger 20, no skill
    // only at 80.
    UZooKeeper& k = keeper(1, 1);
    k.skills.feed = 100;
    EXPECT_EQ(k.hunger_threshold(), 20.0f);
    k.skills.feed = 0;
    EXPECT_EQ(k.hunger_threshold(), 80.0f);
}

struct FeedCase {
    const char* name;
    // Hungry animals per cage (zebras) and their hunger; food left in cage A; a sign in cage A only.
    int zebras_a, zebras_b;
    // Given to the zebras of both cages alike, so the cages differ by number, food and reach.
    float hunger;
    int hay_portions_a;
    bool sign_in_a;
    uint16_t chosen;          // 0 none: the task ends with 0; 1 cage A, 2 cage B
    bool food_out_of_reach_a; // cage A's zebras can get at none of its food
};

class Feeding : public Carers, public testing::WithParamInterface<FeedCase> {};

// Runs the feeding task up to its first order and checks the cage chosen, the food chosen and the
// place to stand. Rows that choose no cage must end the task and leave no cage marked.
TEST_P(Feeding, ChoosesTheHungriestOpenCageAndPutsFoodOnTheGround) {
    const FeedCase& c = GetParam();
    for (int n = 0; n < c.zebras_a; ++n)
        animal(cage_a, zebra, 3 + n, 15, c.hunger).variables[UnitVariable::food_out_of_reach] =
            c.food_out_of_reach_a ? 1.0f : 0.0f;
    for (int n = 0; n < c.zebras_b; ++n) animal(cage_b, zebra, 13 + n, 15, c.hunger);
    if (c.hay_portions_a) place(hay_info, 8, 16)->portions = static_cast<uint8_t>(c.hay_portions_a);
    UZooKeeper& k = keeper(10, 2);
    // With no sign the list stays empty and both cages are open; the sign, when there is one,
    // stands in cage A's corner and closes B.
    k.skills.feed = 50; // threshold 50
    if (c.sign_in_a) k.add_work_area(*place(sign_info, 2, 10));
    k.set_task(UZooKeeper::task_feed, 0);
    run_until_order(k);
    if (!c.chosen) {
        EXPECT_EQ(k.task.task, 0u) << "ended with nothing to feed";
        EXPECT_EQ(k.feed_cage, 0);
        return;
    }
    EXPECT_EQ(k.feed_cage, c.chosen == 1 ? cage_a : cage_b);
    ASSERT_EQ(k.order_count, 1);
    EXPECT_EQ(k.orders[0].unit_order.id, unit_order_id::move);
    // The task carries the catalogue record of the food, found from the type that the zebra eats.
    EXPECT_EQ(k.task.parameter, hay_info);
    // The standing place faces a cell of the chosen cage.
    int16_t dx = 0, dz = 0;
    // The keeper stands on one cell and puts the food on the next, so it is the faced cell that
    // has to be in the cage; the standing cell may be outside.
    Unit::octant_step(k.orders[0].unit_order.para2, dx, dz);
    const ZooCell* front = park.small.zoo.cell(k.orders[0].unit_order.x + dx, k.orders[0].unit_order.z + dz);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->cage_id(), k.feed_cage);
}

// What counts is the number of hungry animals less the portions in reach. Two zebras and 2
// portions leave A with 0, so B wins with 1; three zebras leave 1 and A is chosen. If the food is
// out of reach nothing is taken off, and A wins by 2 to 1. A hunger of exactly 50 meets the
// threshold, 49 does not.
const FeedCase feed_cases[] = {
    {"TheCageWithMoreHungryAnimalsWins", 1, 2, 60, 0, false, 2, false},
    {"AnAnimalExactlyAtTheThresholdIsHungry", 2, 0, 50, 0, false, 1, false},
    {"AnimalsBelowTheThresholdAreNotFed", 2, 2, 49, 0, false, 0, false},
    {"FoodInTheCageSatisfiesAPortionPerAnimal", 2, 1, 60, 2, false, 2, false},
    {"OneHungryAnimalBeyondThePortionsKeepsTheCage", 3, 0, 60, 2, false, 1, false},
    {"ASignInTheOtherCageClosesThisOne", 1, 3, 60, 0, true, 1, false},
    {"FoodOutOfTheAnimalsReachSatisfiesNone", 2, 1, 60, 2, false, 1, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, Feeding, testing::ValuesIn(feed_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Carers, ACageTakenByAnotherKeeperIsLeftToIt) {
    animal(cage_a, zebra, 3, 15, 90);
    animal(cage_b, zebra, 13, 15, 90);
    animal(cage_b, zebra, 14, 15, 90);
    // Cage B has two hungry zebras against one, so the first keeper takes it.
    UZooKeeper& first = keeper(10, 2);
    first.set_task(UZooKeeper::task_feed, 0);
    run_until_order(first);
    EXPECT_EQ(first.feed_cage, cage_b);
    UZooKeeper& second = keeper(11, 2);
    second.set_task(UZooKeeper::task_feed, 0);
    // The first keeper's task is still running, so B stays taken and the second gets A although
    // fewer animals are hungry there.
    run_until_order(second);
    EXPECT_EQ(second.feed_cage, cage_a);
}

TEST_F(Carers, FoodThatFitsNowhereInTheCageEndsTheTaskAfterItsTries) {
    // Replaces the zebra's hay, leaving as its only food one that cannot fit.
    set_food(zebra, {huge_food_type});
    animal(cage_a, zebra, 3, 15, 90);
    UZooKeeper& k = keeper(10, 2);
    k.set_task(UZooKeeper::task_feed, 0);
    run_until_order(k);
    // Running out of spots must not leave the keeper with a walk to nowhere.
    EXPECT_EQ(k.order_count, 0);
    EXPECT_EQ(k.task.task, 0u) << "no spot: done, the task ends with 1";
    EXPECT_EQ(k.feed_cage, 0) << "the end callback clears the cage";
}

TEST_F(Carers, FoodIsPutDownOnlyWhereTheHungryAnimalCanEatIt) {
    // The zebra reaches food only in the cage's two eastern columns (as if the rest lay by water or trees).
    animal(cage_a, zebra, 3, 15, 90).eats_at = [](int x, int) { return x >= 8; };
    UZooKeeper& k = keeper(10, 2);
    // The spot is random, so a dozen runs are sampled rather than one.
    const std::vector<int> columns = feeding_columns(k, 12);
    // A run that gave no walk reports -1 and fails this check as well.
    for (size_t run = 0; run < columns.size(); ++run)
        EXPECT_GE(columns[run], 8) << "run " << run + 1 << ": the food's cell is the one the keeper faces";
}

TEST_F(Carers, FoodNoAnimalCanEatAnywhereInTheCageIsNotPutDown) {
    // There is plenty of free ground and the food would fit, so the only thing missing is a cell
    // where the zebra can eat.
    animal(cage_a, zebra, 3, 15, 90).eats_at = [](int, int) { return false; };
    UZooKeeper& k = keeper(10, 2);
    k.set_task(UZooKeeper::task_feed, 0);
    run_until_order(k);
    EXPECT_EQ(k.order_count, 0);
    EXPECT_EQ(k.task.task, 0u) << "no spot within reach: the task ends";
}

TEST_F(Carers, AStationWithABlockedAnEmptyAndAFullSlotIsRefilledWithTheFoodsTheAnimalsEat) {
    animal(cage_b, zebra, 13, 15, 90);
    animal(cage_b, lion, 14, 15, 90);
    animal(cage_b, lion, 15, 15, 90);
    // At row 12 the add-food point of slot 0 falls on row 12 - 13 = -1, off the map, which blocks
    // that slot.
    auto* station = place(station_info, 16, 12)->as_feeding_station();
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(station->is_slot_blocked(0));
    // Slot 1 is filled in advance with a full load of 3 portions. Slots 2 and 3 are what is left
    // to fill, hence at most two food choices.
    station->set_food(1, hay_info);
    station->food_item(1)->portions = 3;
    UZooKeeper& k = keeper(10, 2);
    k.set_task(UZooKeeper::task_feed, 0);
    run_until_order(k);
    ASSERT_EQ(k.order_count, 1) << "the station order";
    EXPECT_EQ(k.orders[0].unit_order.item, station->id);
    EXPECT_EQ(k.feed_cage, cage_b);
    // The keeper holds one reservation while on its way to the station.
    EXPECT_EQ(k.reservation_count, 1);
    // Lions outnumber zebras in most draws; at most the station's usable slots.
    EXPECT_GE(k.food_choice_count, 1);
    EXPECT_LE(k.food_choice_count, 2);

    // The order's callback fills the empty slots.
    k.food_choices[0] = meat_info;
    // The random draw is replaced by fixed choices, so that the result of the refill can be
    // foretold.
    k.food_choices[1] = hay_info;
    k.food_choice_count = 2;
    // The refill is called directly, without the walk, so the keeper is first put into cage B,
    // just below the station.
    k.set_cell_position(16, 15);
    const uint8_t before = park.small.zoo.cages.get(cage_b)->feeder_count;
    // One point below the cap; the gain of 2 would otherwise give 101.
    k.skills.feed = 99;
    EXPECT_TRUE(k.refill_station(station->id));
    EXPECT_EQ(station->food_item(0), nullptr) << "a blocked slot stays empty";
    // The first choice was meat, so hay here proves that the slot was left alone.
    EXPECT_EQ(station->food_item(1)->info_index, hay_info) << "a full slot keeps its food";
    EXPECT_EQ(station->food_item(1)->portions, 3);
    EXPECT_NE(station->food_item(2), nullptr);
    EXPECT_NE(station->food_item(3), nullptr);
    EXPECT_EQ(station->food_item(3)->portions, item_constants.food_servings);
    EXPECT_GT(park.small.zoo.cages.get(cage_b)->feeder_count, before);
    EXPECT_EQ(k.skills.feed, 100.0f) << "capped";
}

TEST_F(Carers, RefillingUsesTheChoicesInTurnThenTheFirstAgain) {
    // No animal is placed here: refilling goes by the keeper's stored choices and does not ask who
    // will eat.
    auto* station = place(station_info, 16, 12)->as_feeding_station();
    UZooKeeper& k = keeper(16, 15);
    k.food_choices[0] = meat_info;
    k.food_choices[1] = hay_info;
    k.food_choice_count = 2;
    std::vector<int16_t> filled;
    k.refill_station(station->id);
    for (int s = 0; s < FeedingStation::slot_count; ++s)
        filled.push_back(station->food_item(s) ? station->food_item(s)->info_index : 0);
    // Slot 0 is blocked and shows 0. Slots 1 and 2 take meat and hay, and slot 3 starts again with
    // meat. The blocked slot does not use up a choice.
    EXPECT_EQ(filled, (std::vector<int16_t>{0, meat_info, hay_info, meat_info}));
    EXPECT_FALSE(k.refill_station(9999)) << "a station that is gone";
}

TEST_F(Carers, DroppedFoodStandsInFrontOfTheKeeperWithItsPortionsAndRaisesTheCount) {
    UZooKeeper& k = keeper(5, 12);
    // Octant 2 looks toward +z, so from (5, 12) the food lands on (5, 13), still inside cage A.
    k.heading.set_octant(2);
    k.skills.feed = 10;
    EXPECT_TRUE(k.drop_food(hay_info));
    Item* food = nullptr;
    // Item positions count from 1, and the search runs from the end of the list.
    for (int32_t n = park.small.zoo.item_count(1); n >= 1 && !food; --n)
        if (Item* it = park.small.zoo.item(n, 1); it && it->info_index == hay_info) food = it;
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->x, 5);
    // The item's y is the map's z.
    EXPECT_EQ(food->y, 13);
    EXPECT_EQ(food->portions, item_constants.food_servings);
    EXPECT_EQ(park.small.zoo.cages.get(cage_a)->feeder_count, 1);
    EXPECT_EQ(k.skills.feed, 12.0f);
    k.heading.set_octant(1);
    EXPECT_FALSE(k.drop_food(hay_info)) << "a diagonal places nothing";
    // The failed drop must not raise the count, or the cage would seem to have food that is not
    // there.
    EXPECT_EQ(park.small.zoo.cages.get(cage_a)->feeder_count, 1);
}

// Outside every cage, food put down in a tank's water raises that tank's feeding count instead.
TEST_F(Carers, FoodPutDownInATankOutsideTheCagesRaisesTheTanksCount) {
    Tank* pool = park.small.zoo.tanks.get(park.small.tank(20, 18, 22, 22));
    UZooKeeper& k = keeper(21, 18);
    // From (21, 18) the food lands on (21, 19), which is in the tank and outside both cages.
    k.heading.set_octant(2);
    ASSERT_TRUE(k.drop_food(hay_info));
    EXPECT_EQ(pool->feeding_count, 1);
    EXPECT_EQ(park.small.zoo.cages.get(cage_a)->feeder_count, 0);
    EXPECT_EQ(park.small.zoo.cages.get(cage_b)->feeder_count, 0);
}

// The built-in work orders reach the keeper through the unit: its skills, the food put down and the first
// food choice, the shots counted, the car's items.
TEST_F(Carers, TheWorkOrdersReachTheKeepersOwnFields) {
    UZooKeeper& k = keeper(5, 12);
    k.heading.set_octant(2);
    // The calls go through the base class, as the orders make them, so the keeper's own overrides
    // have to answer.
    Unit& u = k;
    u.set_staff_skill(StaffSkill::feed, 30);
    EXPECT_EQ(k.skills.feed, 30.0f);
    k.skills.subdue = 45;
    EXPECT_EQ(u.staff_skill(StaffSkill::subdue), 45.0f);
    EXPECT_EQ(u.staff_skill(StaffSkill::technical), 0.0f) << "a skill the keeper does not keep";
    u.set_staff_skill(StaffSkill::technical, 80); // changes nothing

    // Without choices the answer is -1 and not an item index.
    EXPECT_EQ(u.first_food_info(), -1);
    k.food_choices[0] = static_cast<uint16_t>(hay_info);
    k.food_choice_count = 1;
    EXPECT_EQ(u.first_food_info(), hay_info);
    u.put_food_down(hay_info);
    EXPECT_EQ(park.small.zoo.cages.get(cage_a)->feeder_count, 1);

    // The call counts the shot and returns the new total, so the first one gives 1.
    EXPECT_EQ(u.count_shot(), 1);
    EXPECT_EQ(u.count_shot(), 2);
    u.set_car_placeholder(17);
    u.set_parked_car(23);
    EXPECT_EQ(k.car_part_item, 17u);
    EXPECT_EQ(k.car_item, 23u);
    UMarineSpec& m = specialist(2, 1);
    Unit& mu = m;
    m.skills.cure = 12;
    EXPECT_EQ(mu.staff_skill(StaffSkill::cure), 12.0f);
    EXPECT_EQ(mu.count_shot(), 1);
}

// A marine specialist leaving the park takes its bucket and bottle out of it; the keeper holds none.
TEST_F(Carers, ASpecialistLeavingThePark_RemovesTheItemsItHolds) {
    UMarineSpec& m = specialist(2, 1);
    Item* bucket = place(hay_info, 8, 8);
    Item* bottle = place(meat_info, 9, 8);
    Item* other = place(hay_info, 10, 8);
    ASSERT_TRUE(bucket && bottle && other);
    // The ids are copied out beforehand, because the items are gone after the removal and may not
    // be read through their pointers.
    const uint32_t bucket_id = bucket->id, bottle_id = bottle->id, other_id = other->id;
    m.bucket_item = static_cast<int16_t>(bucket_id);
    m.bottle_item = static_cast<int16_t>(bottle_id);
    zoo_remove_unit(park.small.zoo, m, false, false);
    EXPECT_EQ(item_array.item(bucket_id), nullptr);
    EXPECT_EQ(item_array.item(bottle_id), nullptr);
    EXPECT_NE(item_array.item(other_id), nullptr) << "only what it held";
}

// Terrain 1 is grass, terrain 2 the first of the mud kind; the corners of the cells x1..x2, z1..z2 are mud.
void mud_terrains() {
    // Terrain numbers count from 1 while this array counts from 0, so entry 1 is terrain 2. Entry
    // 2 has the same class, which makes it matter that the first terrain of the kind is used.
    terrain_res.terrains.resize(3);
    terrain_res.terrains[0].terrain_class = 5;
    terrain_res.terrains[1].terrain_class = 10;
    terrain_res.terrains[2].terrain_class = 10;
}
void paint_mud(Zoo& zoo, int x1, int z1, int x2, int z2) {
    // Cells have one corner more than their own number in each direction: cells 2 to 3 need
    // corners 2 to 4.
    for (int x = x1; x <= x2 + 1; ++x)
        for (int z = z1; z <= z2 + 1; ++z)
            if (ZooCorner* c = zoo.corner(x, z))
                c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | 2);
}

TEST_F(Carers, MudFoodPaintsTheGroundUnderItAndOneCornerAround) {
    mud_terrains();
    Zoo& z = park.small.zoo;
    const uint8_t before = z.corner(4, 12)->terrain_id();
    // The ground must not be mud at the start, or the comparison below would prove nothing.
    ASSERT_NE(before, 2);
    UZooKeeper& k = keeper(5, 12);
    k.heading.set_octant(2);
    k.drop_food(mud_food_info);
    // The food stands at (5, 13): corners 5..6 x 13..14 become the first mud terrain, those around keep theirs.
    for (int x = 4; x <= 7; ++x)
        for (int cz = 12; cz <= 15; ++cz) {
            // The grid checked is one corner wider on each side than the food's cell, so paint
            // spilling over would be seen.
            const bool under = x >= 5 && x <= 6 && cz >= 13 && cz <= 14;
            EXPECT_EQ(z.corner(x, cz)->terrain_id(), under ? 2 : before) << x << "," << cz;
        }
}

TEST_F(Carers, MudFoodGoesOnMudWhereThereIsSomeAndElsewhereOnlyAfterTheMudTries) {
    mud_terrains();
    // Mud food becomes the zebra's only food, so each run has to carry it.
    set_food(zebra, {mud_food_type});
    animal(cage_a, zebra, 3, 15, 90);
    // Mud over the cage's two western columns only.
    paint_mud(park.small.zoo, 2, 10, 3, 17);
    UZooKeeper& k = keeper(10, 2);
    // The food's cell is the one the keeper faces; with mud near, it lies on the mud.
    const std::vector<int> columns = feeding_columns(k, 12);
    EXPECT_EQ(std::count(columns.begin(), columns.end(), -1), 0) << "every run walks to put food down";
    // Mud cells are columns 2 and 3, but the painted corners reach x = 4, so column 4 touches mud
    // on its near side and is counted too.
    const auto on_mud = std::count_if(columns.begin(), columns.end(), [](int x) { return x >= 0 && x <= 4; });
    // One run of the twelve may miss, because after the mud tries other ground is accepted. The
    // mud covers 2 of the cage's 8 columns.
    EXPECT_GE(on_mud, 11) << "the first 51 tries ask for mud, which a quarter of the cage has";
}

// ---- droppings ---------------------------------------------------------------------------------------------

TEST_F(Carers, TheDroppingInTheKeepersOwnCageBeatsANearerOneElsewhere) {
    UZooKeeper& k = keeper(3, 11);
    // Measured from (3, 11) this one is 5 columns and 6 rows away, the other just 7 columns. Being
    // in the keeper's own cage outweighs that.
    Item* far_own = place(dropping_info, 8, 17);
    place(dropping_info, 10, 11); // next to the keeper, outside every cage
    k.set_task(UZooKeeper::task_pick_up, 0);
    run_until_order(k);
    EXPECT_EQ(k.task.parameter, static_cast<int32_t>(far_own->id));
    ASSERT_EQ(k.order_count, 1);
    const UnitOrder& o = k.orders[0].unit_order;
    EXPECT_EQ(o.id, unit_order_id::move);
    // The keeper stands beside the dropping facing it.
    int16_t dx = 0, dz = 0;
    Unit::octant_step(o.para2, dx, dz);
    // Testing the dropping's footprint with the faced cell keeps the check independent of which
    // side was chosen.
    EXPECT_TRUE(far_own->footprint().contains(o.x + dx, o.z + dz)) << o.x << "," << o.z << " facing " << o.para2;
}

TEST_F(Carers, WithWorkAreasDroppingsInOtherCagesAreLeftAndThoseOutsideTaken) {
    UZooKeeper& k = keeper(3, 11);
    // The sign limits the keeper to cage A among the cages.
    k.add_work_area(*place(sign_info, 2, 10));
    place(dropping_info, 14, 14); // cage B
    Item* outside = place(dropping_info, 20, 2);
    k.set_task(UZooKeeper::task_pick_up, 0);
    run_until_order(k);
    // The dropping in B is nearer than this one at (20, 2), so distance cannot be the reason it
    // was passed over.
    EXPECT_EQ(k.task.parameter, static_cast<int32_t>(outside->id));
}

TEST_F(Carers, TwoKeepersNeverChooseTheSameDropping) {
    Item* a = place(dropping_info, 5, 14);
    Item* b = place(dropping_info, 16, 14);
    UZooKeeper& first = keeper(4, 12);
    UZooKeeper& second = keeper(5, 11);
    first.set_task(UZooKeeper::task_pick_up, 0);
    run_until_order(first);
    // The first keeper's task stays active, and with it the hold on its dropping. For the second,
    // the dropping at (5, 14) is nearer and in its own cage, yet it must take the one in the other
    // cage.
    second.set_task(UZooKeeper::task_pick_up, 0);
    run_until_order(second);
    EXPECT_EQ(first.task.parameter, static_cast<int32_t>(a->id));
    EXPECT_EQ(second.task.parameter, static_cast<int32_t>(b->id));
    UZooKeeper& third = keeper(6, 11);
    third.set_task(UZooKeeper::task_pick_up, 0);
    run_until_order(third);
    EXPECT_EQ(third.task.task, 0u) << "nothing left: the task ends with 0";
}

struct StrokeCase {
    float animal_care;
    int strokes;
};

class Shovelling : public Carers, public testing::WithParamInterface<StrokeCase> {};

// Starts the pick-up at its shovel step and reads the number of strokes from the queued order 26.
TEST_P(Shovelling, StrokesFallFromTheMostAtNoCareToTheFewestAtFullCare) {
    Item* d = place(dropping_info, 5, 14);
    UZooKeeper& k = keeper(5, 13);
    k.skills.animal_care = GetParam().animal_care;
    k.set_task(UZooKeeper::task_pick_up, 0);
    // Setting the state by hand skips the choice and the walk, so the keeper must already stand
    // beside the dropping and face it.
    k.task.state = UZooKeeper::step_pick_up_shovel;
    k.task.parameter = static_cast<int32_t>(d->id);
    k.heading.set_octant(2);
    k.process_task();
    EXPECT_EQ(queued(k), "26 " + std::to_string(d->id) + " " + std::to_string(GetParam().strokes));
    EXPECT_EQ(find_prop_of_type(k, UZooKeeper::item_type_shovel), 1);
}

// Strokes are 9 - 7 * care / 100, rounded to the nearest whole number. Care 50 gives 5.5 and so 6;
// care 64.3 gives 4.499 and so 4, just under the half.
const StrokeCase stroke_cases[] = {{0, 9}, {100, 2}, {50, 6}, {64.3f, 4}};
INSTANTIATE_TEST_SUITE_P(Rows, Shovelling, testing::ValuesIn(stroke_cases));

TEST_F(Carers, ShovellingAGoneDroppingOrOneNotInFrontEndsTheTask) {
    Item* d = place(dropping_info, 5, 14);
    UZooKeeper& k = keeper(5, 13);
    // The dropping lies toward +z, octant 2. Octant 4 faces a wrong cell and octant 3 is a
    // diagonal.
    for (int facing : {4, 3}) {
        k.set_task(UZooKeeper::task_pick_up, 0);
        k.task.state = UZooKeeper::step_pick_up_shovel;
        k.task.parameter = static_cast<int32_t>(d->id);
        k.heading.set_octant(facing);
        k.process_task();
        EXPECT_EQ(k.order_count, 0);
        EXPECT_EQ(k.task.state, UZooKeeper::step_pick_up_done) << "facing " << facing;
    }
    k.set_task(UZooKeeper::task_pick_up, 0);
    k.task.state = UZooKeeper::step_pick_up_shovel;
    // No item has this id, as if the dropping had been cleared while the keeper was on its way.
    k.task.parameter = 9999;
    k.process_task();
    EXPECT_EQ(k.task.state, UZooKeeper::step_pick_up_done);
}

} // namespace

// ---- a round in the park ------------------------------------------------------------------------------------

namespace {

// The feeding station's order fills the station the keeper stands at; the shovelling order removes the
// dropping (both as the built-in orders do once their animations have played).
int fill_station_at_once(Unit& u) {
    // The order's item is the station's id. Returning 1 ends the order, so the keeper's task can
    // go on.
    if (UZooKeeper* k = as_UZooKeeper(&u)) k->refill_station(u.orders[0].unit_order.item);
    return 1;
}
int shovel_at_once(Unit& u) {
    // The item is looked up again and its type checked, since it may be gone by the time the order
    // runs.
    Item* it = item_array.item(u.orders[0].unit_order.item);
    if (it && it->info() && it->info()->item_type == item_type_droppings) u.zoo()->remove_item(it, false, false, false);
    return 1;
}

} // namespace

// Runs whole ticks with real walking, to show that the choice, the walk, the order and the result
// join up. The first round must feed and leave the dropping; the second, with the zebra full, must
// clear it.
TEST_F(Carers, ARoundInThePark_TheKeeperFillsTheZebrasFeederWithHayThenClearsTheDroppings) {
    // Walking at 10 world units a tick over animal-passable ground.
    app_game_time_ms = 100000;
    world_frame_game_ms = 100;
    unit_walkmult = 100.0f;
    unit_turnspee = 640.0f;
    unit_pfindmax = 8000;
    path_finder.init();
    // Every cell is opened for both kinds of walker, as a carer may enter only cells with the
    // animal-passable bit.
    for (int x = 0; x < park.small.zoo.width; ++x)
        for (int z = 0; z < park.small.zoo.depth; ++z) {
            park.small.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
            park.small.zoo.cell(x, z)->set_human_passable(true);
        }
    // Restores the path finder and the clock in a destructor, so they are reset however the test
    // is left. TearDown does not touch them.
    struct WalkScope {
        ~WalkScope() {
            path_finder.deinit();
            app_game_time_ms = 0;
            world_frame_game_ms = 0;
        }
    } walk_scope;
    // Takes the place of the idle orders from SetUp; TearDown resets the table, so later tests do
    // not see these.
    unit_order_table.get(20)->process = fill_station_at_once;
    unit_order_table.get(26)->process = shovel_at_once;
    test::FixtureUnit& zebra_unit = animal(cage_b, zebra, 18, 16, 90);
    auto* station = place(station_info, 16, 12)->as_feeding_station();
    Item* dropping = place(dropping_info, 13, 16);
    // Kept apart from the pointer, which may not be used once the dropping has been removed.
    const uint32_t dropping_id = dropping->id;
    // The keeper starts in the paddock: without a fence door no walk leads into it.
    UZooKeeper& k = keeper(13, 11);
    k.skills.feed = 50;

    k.set_task(UZooKeeper::task_main, 2); // from feeding on
    // Ends as soon as the round does; the limit stops the test if the keeper gets stuck.
    for (int tick = 0; tick < 4000 && k.task.task != 0; ++tick) park.small.tick();
    EXPECT_EQ(k.task.task, 0u) << "the round ended";
    int hay = 0;
    for (int s = 0; s < FeedingStation::slot_count; ++s)
        if (Item* f = station->food_item(s); f && f->info_index == hay_info) ++hay;
    // Slot 0 is blocked at this row, which leaves three of the four slots.
    EXPECT_EQ(hay, 3) << "every usable slot holds hay";
    EXPECT_GT(k.skills.feed, 50.0f);
    // The cage is released when feeding ends, so that it can be chosen again.
    EXPECT_EQ(k.feed_cage, 0);
    EXPECT_EQ(item_array.item(dropping_id), dropping) << "one job a round";

    // The zebra is fed: the next round has no feeding to do and shovels.
    zebra_unit.fields[TaskField::hunger] = 0;
    k.set_task(UZooKeeper::task_main, 2);
    // Waits for the dropping to go and not for the task to end.
    for (int tick = 0; tick < 4000 && item_array.item(dropping_id); ++tick) park.small.tick();
    EXPECT_EQ(item_array.item(dropping_id), nullptr) << "the droppings are gone";
    EXPECT_EQ(k.prop_count, 0) << "the shovel is put away";
}

TEST_F(Carers, TheKeeperStandsOnlyOnAFreeSideOfTheDroppingAndGivesUpWithoutOne) {
    // At the map's corner only the sides toward +x and +z lie on the map.
    Item* d = place(dropping_info, 0, 0);
    // Starts away from the corner, so a walk is needed whichever side is drawn.
    UZooKeeper& k = keeper(3, 1);
    // The side is drawn at random, so several runs are made and each must give a side on the map.
    for (int run = 0; run < 8; ++run) {
        k.set_task(UZooKeeper::task_pick_up, 0);
        run_until_order(k);
        ASSERT_EQ(k.order_count, 1);
        const UnitOrder& o = k.orders[0].unit_order;
        // Octant 4 looks toward -x and 6 toward -z, so from (1, 0) and from (0, 1) the keeper
        // faces the dropping at (0, 0).
        EXPECT_TRUE((o.para2 == 4 && o.x == 1 && o.z == 0) || (o.para2 == 6 && o.x == 0 && o.z == 1))
            << o.x << "," << o.z << " facing " << o.para2;
        k.stop_task(0);
    }
    // A footprint too big for any side: the choice ends the task with 1 (no other job is tried).
    k.size = 30;
    // Entered at the droppings step of the main task. As the pick-up ends with 1, the main task
    // ends with it, and it is the last task recorded.
    k.set_task(UZooKeeper::task_main, 3);
    k.process_task();
    for (int n = 0; n < 6 && k.task.task; ++n) k.process_task();
    EXPECT_EQ(k.task.task, 0u);
    EXPECT_EQ(k.last_task.task, UZooKeeper::task_main);
    EXPECT_NE(item_array.item(d->id), nullptr);
    k.size = 1;
}
