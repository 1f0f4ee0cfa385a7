// The managers' tasks: the office stay with its messages, walking about, the note and its props, inspecting
// the nearest animal, and the inspections of shops, education centres, fence pieces and roads.
#include "people/staff/manager.h"

#include "data/living/human_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "people/staff/staff_game_side.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The numbers are human type ids: SetUp fetches a type's record by them, and manager() hands them
// to the park to make a person. The highest one used here, 11, sets how far SetUp has to reset the
// type table.
constexpr int facility_manager = 6, curator = 7, visitor_service = 10, education_director = 11;

// Catalogue records.
constexpr int16_t office_info = 1, shop_info = 2, centre_info = 3, fence_info = 4, small_office_info = 5, pad_info = 6,
                  pen_info = 7, cup_info = 8, bare_centre_info = 9;

// What the managers post: "<type> <human type name>/<name>".
struct PostedStaffMessages : StaffGameSide {
    // Keeps the title and the name exactly as they arrive, joined by a slash, so a test compares
    // one string for each message, such as "34 Facility manager/Ann %s".
    void post_staff_message(int type, const Zoo&, const char* human_type, const char* name) override {
        posted.push_back(std::to_string(type) + " " + human_type + "/" + name);
    }
    std::vector<std::string> posted;
};

// A 24 x 24 park with its road strip over rows 4..7 (cells 0..7), its items' records, the managers' orders
// and the office messages recorded. An office is 2 x 2 with two single places, each at the cell below its
// corner column facing up (octant 6); an education centre is 2 x 2 with its inspection point below it.
class ManagerTasks : public testing::Test {
protected:
    // Runs after the fixture's members are built, so the park and the catalogue builder exist
    // before the records are filled. The game clock starts at 5000, and the office tests count
    // their stays from that value.
    void SetUp() override {
        // Several tasks pick their target or destination at random. A fixed seed makes each run
        // draw the same sequence, so a failure can be repeated.
        misc.set_seed(77);
        app_game_time_ms = 5000;
        human_res.types.reset(11);
        std::strcpy(human_res.get_human_type(facility_manager)->title, "Facility manager");
        ItemInfo& office = catalogue.item(office_info, "OFFICE", 5, UManager::item_type_office, 2, 2);
        office.max_inside_count = 2;
        // Each group gives an offset from the item's corner and the octant to face. An office at
        // (10, 10) is therefore entered from (10, 12) or (11, 12), facing octant 6. The two names
        // differ only in case.
        test::set_interact_groups(office, {{{"USE_OFFICE", 0, 2, 1, 6}}, {{"use_office", 1, 2, 1, 6}}});
        catalogue.item(shop_info, "SHOP", item_class_shop, 20, 2, 2);
        ItemInfo& centre = catalogue.item(centre_info, "CENTRE", 5, item_type_education_center, 2, 2);
        // The offset is (0, -1), so a centre placed at (14, 12) is inspected from (14, 11), facing
        // octant 2.
        test::set_interact_groups(centre, {{{"USE_INSPECT_EDU", 0, -1, 1, 2}}});
        catalogue.item(fence_info, "FENCE", 5, item_type_fence, 1, 1);
        // This office has room for one but no interact group, so a manager can find it free and
        // still have nowhere to stand.
        catalogue.item(small_office_info, "SMALL_OFFICE", 5, UManager::item_type_office, 1, 1).max_inside_count = 1;
        catalogue.item(pad_info, "PAD", 5, UManager::item_type_note_pad, 1, 1);
        catalogue.item(pen_info, "PEN", 5, UManager::item_type_note_pen, 1, 1);
        catalogue.item(cup_info, "CUP", 5, 5, 1, 1);
        // It has the item type of a real education centre but no interact group. An inspection
        // that chooses it finds no point to walk to and gives no order.
        catalogue.item(bare_centre_info, "BARE_CENTRE", 5, item_type_education_center, 2, 2);
        // The tasks find these orders by name in the order table, so a name that is missing here
        // makes its step fail instead of queueing anything. Every one is a single timed sub-order.
        for (const char* name : {"ORDER_MANAGER_JOT_NOTE", "ORDER_INSPECT_ITEM", "ORDER_INSPECT_EDUCATION_CENTER",
                                 "ORDER_INSPECT_FENCE", "ORDER_INSPECT_ROAD"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    }
    // These tables and the clock are globals that outlive the fixture. Emptying them keeps one
    // test's items, orders and time out of the next.
    void TearDown() override {
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
        human_res.deinit();
        app_game_time_ms = 0;
    }

    // The check is EXPECT and not ASSERT because ASSERT returns without a value and cannot be used
    // in a function that returns a pointer. After a failed placement the caller still receives
    // null.
    Item* place(int16_t info, int x, int z) {
        Item* it = park.small.zoo.add_item(info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return it;
    }
    // The result of the cast is dereferenced at once, so the type must be one of the manager
    // types. For any other person as_UManager gives null.
    UManager& manager(int human_type, int x, int z) { return *as_UManager(&park.add_person(human_type, x, z)); }

    // The first queued order as "<name> <x> <z> <para1> <para2>" ("" for none).
    static std::string queued(const Unit& u) {
        if (u.order_count == 0) return "";
        const OrderQueueEntry& e = u.orders[0];
        // Built-in orders carry their cell and parameters in the entry itself, while the others
        // refer to a definition from the order table and are reported by its name alone. A move
        // keeps the octant to face on arrival in para2, and a turn keeps its octant in para1.
        if (e.kind == OrderQueueEntry::built_in_order) {
            const UnitOrder& o = e.unit_order;
            const char* name = o.id == unit_order_id::move ? "move" : "turn";
            return std::string(name) + " " + std::to_string(o.x) + " " + std::to_string(o.z) + " " +
                   std::to_string(o.para1) + " " + std::to_string(o.para2);
        }
        return e.order.definition ? std::string(e.order.definition->name) : "?";
    }
    // Ends the running order with a result, as a finished order tells its task.
    static void finish_order(Unit& u, int result) {
        // The queue is emptied before the result is reported, so an order that the task might
        // queue in answer to the result is not wiped out.
        u.clear_orders();
        u.report_order_result(result);
    }
    // Runs the manager's task until it ends, doing what each order asks at once (walking to its cell and
    // facing its octant, turning); returns the order names in turn.
    static std::vector<std::string> run_task(UManager& m, const std::function<void()>& after_first_order = {}) {
        std::vector<std::string> names;
        // The limit of 30 rounds stops a task that never ends from hanging the test. Such a task
        // leaves m.task.task set, which callers check afterwards.
        for (int k = 0; k < 30 && m.task.task != 0; ++k) {
            m.process_task();
            // Some steps only choose a target or change the state and queue nothing. They add no
            // name, and the loop goes straight on to the next step.
            if (m.order_count == 0) continue;
            const OrderQueueEntry& e = m.orders[0];
            if (e.kind == OrderQueueEntry::built_in_order) {
                const UnitOrder o = e.unit_order;
                if (o.id == unit_order_id::move) {
                    names.push_back("move");
                    m.set_cell_position(o.x, o.z);
                    // A negative para2 means that the move asks for no facing, so the heading
                    // stays as it was.
                    if (o.para2 >= 0) m.heading.set_octant(o.para2);
                } else {
                    names.push_back("turn");
                    m.heading.set_octant(o.para1);
                }
            } else {
                names.push_back(e.order.definition->name);
            }
            // Result 1 reports success, so the task goes on to its next step. The order's name has
            // to be read before this call, because the call empties the queue.
            finish_order(m, 1);
            // The hook runs once, between the end of the first order and the next step. Rounds
            // without an order skip this line through the continue above, and the next order
            // raises the count to 2.
            if (names.size() == 1 && after_first_order) after_first_order();
        }
        return names;
    }

    test::PeoplePark park;
    test::ItemCatalogueBuilder catalogue{320, 9, 1};
    // Declared before the scope that installs it. Members are destroyed in reverse order, so the
    // recorder is uninstalled while it still exists.
    PostedStaffMessages messages;
    test::Installed<StaffGameSide> messages_scope{messages};
};

using Orders = std::vector<std::string>;

// ---- the office --------------------------------------------------------------------------------------------

TEST_F(ManagerTasks, AManagerWalksToItsOfficeStaysItsTimeAndWalksOff) {
    Item* office = place(office_info, 10, 10);
    UManager& m = manager(curator, 3, 3);
    // The parameter is the length of the stay in game milliseconds, counted from the moment of
    // entering.
    m.set_task(UManager::task_office_stay, 1000);
    // The first step only settles on an office and moves the state on. The walk is queued by the
    // second step.
    m.process_task();
    EXPECT_EQ(m.task.state, UManager::step_office_walk);
    m.process_task();
    const std::string walk = queued(m);
    // Either of the office's two places is a right answer: (10 + 0, 10 + 2) or (10 + 1, 10 + 2),
    // both to be reached facing octant 6.
    EXPECT_TRUE(walk == "move 10 12 0 6" || walk == "move 11 12 0 6") << walk;
    // No order is carried out in this test, so the manager is put on the cell and turned by hand
    // before success is reported. Entering depends on both position and facing.
    m.set_cell_position(walk == "move 10 12 0 6" ? 10 : 11, 12);
    m.heading.set_octant(6);
    finish_order(m, 1);

    m.process_task();
    EXPECT_EQ(m.inside_item, office->id);
    EXPECT_EQ(office->inside_count, 1);
    // office_time holds the moment of entry during the stay, and the elapsed time is measured from
    // it. Leaving overwrites it with the moment of exit.
    EXPECT_EQ(m.office_time, 5000u);
    EXPECT_EQ(m.task.state, UManager::step_office_stay);

    app_game_time_ms = 6000; // exactly the stay: not yet past it
    m.process_task();
    EXPECT_EQ(m.inside_item, office->id);
    // 6001 - 5000 = 1001 is the first value greater than the stay of 1000. The comparison is
    // strict, so at 6000 the manager was still inside.
    app_game_time_ms = 6001;
    m.process_task();
    EXPECT_EQ(m.inside_item, 0u);
    EXPECT_EQ(office->inside_count, 0);
    EXPECT_EQ(m.office_time, 6001u) << "the exit is kept too";
    EXPECT_EQ(m.task.state, UManager::step_office_leave);

    m.process_task();
    // The destination is not fixed by the task, so only the kind of order is compared and not its
    // cell.
    EXPECT_EQ(queued(m).rfind("move", 0), 0u) << "a walk off near the office";
    finish_order(m, 1);
    m.process_task();
    EXPECT_EQ(m.task.task, 0u);
    EXPECT_TRUE(messages.posted.empty());
}

struct OfficeFailure {
    const char* name;
    std::vector<int16_t> offices; // records placed along row 12
    int filled;                   // places taken in each office
    std::vector<std::string> posted;
};

class OfficeFailures : public ManagerTasks, public testing::WithParamInterface<OfficeFailure> {};

// Each row must fail before any walk is queued, so the list of orders is empty and office_id is
// back at 0, whether or not a message is due.
TEST_P(OfficeFailures, EndTheStayWithTheMessageThatSaysWhy) {
    const OfficeFailure& c = GetParam();
    int x = 2;
    for (int16_t info : c.offices) {
        Item* it = place(info, x, 12);
        // The same number of places is asked for in every office. Two fill the 2 x 2 office, and
        // one is already enough for the small one, so the row with filled = 2 leaves no office
        // free.
        for (int k = 0; k < c.filled; ++k) it->add_inside(static_cast<uint16_t>(200 + k));
        x += 4;
    }
    UManager& m = manager(facility_manager, 3, 18);
    m.first_name = 0;
    // The percent sign has to come out of the message unchanged, which shows that the name is
    // passed on as plain text and is not expanded as a format.
    m.set_name("Ann %s");
    m.set_task(UManager::task_office_stay, 1000);
    EXPECT_EQ(run_task(m), Orders{});
    EXPECT_EQ(m.task.task, 0u);
    EXPECT_EQ(m.office_id, 0u);
    EXPECT_EQ(messages.posted, c.posted);
}

// Type 34 says that the zoo has no office and type 35 that all of them are full. In the last row a
// free office is found, so neither message fits and the task ends silently.
const OfficeFailure office_failures[] = {
    {"NoOfficeInTheZoo", {}, 0, {"34 Facility manager/Ann %s"}},
    {"EveryOfficeFull", {office_info, small_office_info}, 2, {"35 Facility manager/Ann %s"}},
    {"AFreeOfficeWithoutAPlaceToStand", {small_office_info}, 0, {}},
};

// The lambda names each generated test after its row. GoogleTest requires these names to be unique
// and made of letters, digits and underscores, which is why the rows are named in one word.
INSTANTIATE_TEST_SUITE_P(Rows, OfficeFailures, testing::ValuesIn(office_failures),
                         [](const auto& info) { return std::string(info.param.name); });

// The walk is reported as successful, but the manager stands at (9, 12), one column left of the
// nearer place at (10, 12). Entering therefore checks the real position and does not rely on the
// order's result.
TEST_F(ManagerTasks, StandingBesideThePlaceEntersNothing) {
    place(office_info, 10, 10);
    UManager& m = manager(curator, 3, 3);
    m.set_task(UManager::task_office_stay, 1000);
    m.process_task();
    m.process_task();
    m.set_cell_position(9, 12);
    m.heading.set_octant(6);
    finish_order(m, 1);
    m.process_task();
    EXPECT_EQ(m.inside_item, 0u);
    EXPECT_EQ(m.office_id, 0u);
    // The task is not over yet at this point. The failed step only moves to the closing state, and
    // a later step would end the task.
    EXPECT_EQ(m.task.state, UManager::step_office_done);
}

// The manager is put on the office's first place and the state is set straight to entering, which
// leaves out the search and the walk. The stay is so long that only stop_task can end it at 7000.
TEST_F(ManagerTasks, AManagerStoppedInsideItsOfficeLeavesIt) {
    Item* office = place(office_info, 10, 10);
    UManager& m = manager(curator, 10, 12);
    m.heading.set_octant(6);
    m.set_task(UManager::task_office_stay, 100000);
    m.task.state = UManager::step_office_enter;
    m.process_task();
    ASSERT_EQ(m.inside_item, office->id);
    app_game_time_ms = 7000;
    m.stop_task(0);
    EXPECT_EQ(m.task.task, 0u);
    EXPECT_EQ(m.inside_item, 0u);
    // Stopping has to give the place back as well as clear the manager's side. Otherwise the
    // office would go on counting someone who has left and would fill up in time.
    EXPECT_EQ(office->inside_count, 0);
    EXPECT_EQ(m.office_time, 7000u);
}

// ---- walking about and the note ----------------------------------------------------------------------------

struct WalkCase {
    const char* name;
    // A percentage, handed over as the task's parameter. The rows use only 0 and 100, so the
    // random draw cannot change the outcome.
    int chance;
    bool cage;
    bool into_cage; // else onto a road outside the cages
};

class WalkAbout : public ManagerTasks, public testing::WithParamInterface<WalkCase> {};

TEST_P(WalkAbout, HeadsForAnExhibitByChanceElseForARoad) {
    const WalkCase& c = GetParam();
    // The cage covers cells 14 to 20 both ways and lies clear of the road strip on rows 4 to 7. No
    // destination can therefore satisfy both branches of the check below.
    const uint16_t cage = c.cage ? park.small.cage(14, 14, 20, 20) : 0;
    UManager& m = manager(curator, 10, 10);
    m.set_task(UManager::task_walk_about, c.chance);
    m.process_task();
    ASSERT_EQ(m.order_count, 1);
    const UnitOrder& o = m.orders[0].unit_order;
    const ZooCell* cell = park.small.zoo.cell(o.x, o.z);
    ASSERT_NE(cell, nullptr);
    if (c.into_cage) {
        EXPECT_EQ(cell->cage_id(), cage);
    } else {
        EXPECT_EQ(cell->cage_id(), 0);
        EXPECT_NE(cell->road_tile_id(), 0);
    }
    // Result 0 is a failed walk. It ends the task just as an arrival would, so a blocked manager
    // does not keep trying.
    finish_order(m, 0);
    EXPECT_EQ(m.task.task, 0u) << "the walk's result ends the task";
}

const WalkCase walk_cases[] = {
    {"NeverToAnExhibit", 0, true, false},
    {"AlwaysToTheExhibit", 100, true, true},
    {"NoExhibitToHeadFor", 100, false, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, WalkAbout, testing::ValuesIn(walk_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The props go in as pad, cup, pen, pad. The second pad shows that every matching prop is removed
// and not just the first, and the cup between them must survive while its neighbours are taken out
// and the list closes up.
TEST_F(ManagerTasks, TheNoteTakesOffItsPadAndPenButNothingElse) {
    UManager& m = manager(curator, 10, 10);
    for (int16_t info : {pad_info, cup_info, pen_info, pad_info})
        m.props[m.prop_count++] = {1, item_array.add(park.small.index, info, 0, 10, 10)};
    const uint32_t cup = m.props[1].item;
    m.set_task(UManager::task_jot_note, 0);
    EXPECT_EQ(run_task(m), Orders{"ORDER_MANAGER_JOT_NOTE"});
    ASSERT_EQ(m.prop_count, 1);
    EXPECT_EQ(m.props[0].item, cup);
    EXPECT_EQ(item_array.item(cup)->info()->item_type, 5);
}

// With the order table emptied, the lookup by name finds nothing. The task must end in that same
// step, or the manager would wait for an order that never comes.
TEST_F(ManagerTasks, ANoteWhoseOrderTheDataLacksEndsAtOnce) {
    order_res.deinit();
    UManager& m = manager(curator, 10, 10);
    m.set_task(UManager::task_jot_note, 0);
    m.process_task();
    EXPECT_EQ(m.task.task, 0u);
}

// The note runs as a task of its own, with the inspection saved underneath it until it is
// finished. When the stack of saved tasks is full, starting the note would lose the inspection, so
// the step goes straight to its end instead.
TEST_F(ManagerTasks, WithNoRoomToSaveTheInspectionTheNoteIsSkipped) {
    UManager& m = manager(curator, 10, 10);
    m.set_task(UManager::task_inspect_animal, 0);
    m.saved_task_count = Unit::max_saved_tasks; // tasks waiting underneath
    m.task.state = UManager::step_animal_note;
    m.process_task();
    EXPECT_EQ(m.task.task, UManager::task_inspect_animal) << "the inspection is not pushed away";
    EXPECT_EQ(m.task.state, UManager::step_animal_done);
    EXPECT_EQ(m.saved_task_count, Unit::max_saved_tasks);
    // The count was raised without any task being saved behind it, so it is put back before the
    // unit goes away.
    m.saved_task_count = 0;
}

// ---- inspecting an animal ----------------------------------------------------------------------------------

struct AnimalSpot {
    int x, z;
    bool inside_item = false;
};
struct AnimalCase {
    const char* name;
    bool manager_in_cage;
    std::vector<AnimalSpot> animals; // in the cage's list order
    int faced;                       // index of the animal turned to, -1 none
    // Octant 0 points towards larger x, 1 diagonally towards larger x and z, and 6 towards smaller
    // z. From (2, 12), an animal at (9, 19) is 7 cells off both ways and gives 1, and one at (2,
    // 8) gives 6.
    int octant;
};

class InspectAnimal : public ManagerTasks, public testing::WithParamInterface<AnimalCase> {};

// The cage covers rows 8 to 23, so a manager on row 12 is inside it and one on row 2 is outside.
// An outside manager has no exhibit to search, even with an animal only one column away.
TEST_P(InspectAnimal, FacesTheNearestFreeAnimalOfItsExhibitAndJotsANote) {
    const AnimalCase& c = GetParam();
    Cage* cage = park.small.zoo.cages.get(park.small.cage(0, 8, 23, 23));
    for (const AnimalSpot& a : c.animals) {
        test::FixtureUnit& u = park.small.add_unit(UnitClass::none, a.x, a.z);
        if (a.inside_item) u.inside_item = 1;
        const auto id = static_cast<uint16_t>(u.id);
        // The order of adding matters because it decides ties. Animals at (2, 16) and (2, 8) are
        // both 4 cells from the manager, and the one added later is chosen.
        cage->animals.add(&id);
    }
    UManager& m = manager(curator, 2, c.manager_in_cage ? 12 : 2);
    m.set_task(UManager::task_inspect_animal, 0);
    m.process_task();
    // The first step looks for the animal and the second queues the turn. After a failed search
    // the second step queues nothing, and a third one ends the task.
    m.process_task();
    if (c.faced < 0) {
        EXPECT_EQ(m.order_count, 0);
        m.process_task();
        EXPECT_EQ(m.task.task, 0u) << "a failed search ends the task";
        return;
    }
    EXPECT_EQ(queued(m), "turn 0 0 " + std::to_string(c.octant) + " -1");
    // The turn is still queued when run_task starts, so it is the first name returned. The note
    // follows as a nested task, and the inspection then resumes and closes with a walk.
    EXPECT_EQ(run_task(m), (Orders{"turn", "ORDER_MANAGER_JOT_NOTE", "move"}));
}

// The manager stands at (2, 12).
const AnimalCase animal_cases[] = {
    {"TwentyCellsAwayIsInspected", true, {{22, 12}}, 0, 0},
    {"TwentyOneCellsAwayIsNot", true, {{23, 12}}, -1, 0},
    {"TheNearerOfTwo", true, {{2, 20}, {6, 12}}, 1, 0},
    {"ATieGoesToTheLaterInTheList", true, {{2, 16}, {2, 8}}, 1, 6},
    {"AnAnimalInsideAnItemIsPassedOver", true, {{2, 14, true}, {9, 19}}, 1, 1},
    {"NoAnimal", true, {}, -1, 0},
    {"AManagerOutsideEveryExhibit", false, {{3, 12}}, -1, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, InspectAnimal, testing::ValuesIn(animal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the inspections of the kinds -----------------------------------------------------------------------

// A kind's inspection on a small park: its set-up, the orders it gives and, for some, a change after the
// first order (the walk to the target).
struct InspectionCase {
    const char* name;
    int human_type;
    uint32_t task;
    std::function<void(ManagerTasks&, test::PeoplePark&)> setup;
    Orders orders;
    std::function<void(test::PeoplePark&)> during_walk = {};
};

// GoogleTest finds this overload through the type's namespace. Without it, a failing row would be
// printed as the raw bytes of a struct full of function objects.
void PrintTo(const InspectionCase& c, std::ostream* os) { *os << c.name; }

class Inspections : public ManagerTasks, public testing::WithParamInterface<InspectionCase> {
public:
    // place() is protected, and the set-up lambdas in the table are not members of the fixture.
    // This public wrapper lets them reach it after casting to Inspections, which is valid because
    // the test passes itself in.
    Item* placed(int16_t info, int x, int z) { return place(info, x, z); }
};

TEST_P(Inspections, RunTheirStepsOrEndAtTheFirstThatFails) {
    const InspectionCase& c = GetParam();
    c.setup(*this, park);
    UManager& m = manager(c.human_type, 12, 2);
    m.set_task(c.task, 0);
    std::function<void()> hook;
    // The hook is filled only for rows that have a change to make, because run_task tests whether
    // it is empty. Capturing by reference is enough, since c and park both outlive the call.
    if (c.during_walk) hook = [&] { c.during_walk(park); };
    EXPECT_EQ(run_task(m, hook), c.orders);
    EXPECT_EQ(m.task.task, 0u);
    // The note pushed the inspection onto the saved tasks. Zero here shows that it was taken off
    // again and nothing was left behind.
    EXPECT_EQ(m.saved_task_count, 0);
}

Item* first_item(test::PeoplePark& park) { return park.small.zoo.item(1, 1); }

const Orders shop_done{"move", "ORDER_INSPECT_ITEM", "ORDER_MANAGER_JOT_NOTE"};
const Orders centre_done{"move", "ORDER_INSPECT_EDUCATION_CENTER", "ORDER_MANAGER_JOT_NOTE"};
const Orders fence_done{"move", "ORDER_INSPECT_FENCE", "ORDER_MANAGER_JOT_NOTE"};
const Orders road_done{"move", "turn", "ORDER_INSPECT_ROAD", "ORDER_MANAGER_JOT_NOTE"};

// An empty list means that the target was refused before any walk, and a lone "move" that it was
// checked again on arrival and no longer fitted. The fence rows test the range from (12, 2): row
// 22 is 20 cells away and accepted, row 23 is 21 away and refused.
const InspectionCase inspection_cases[] = {
    {"NoShop", visitor_service, UVisServ::task_inspect_shop, [](ManagerTasks&, test::PeoplePark&) {}, {}},
    {"AShopInspected", visitor_service, UVisServ::task_inspect_shop,
     [](ManagerTasks& t, test::PeoplePark&) { static_cast<Inspections&>(t).placed(shop_info, 14, 12); }, shop_done},
    {"AShopSoldDuringTheWalk",
     visitor_service,
     UVisServ::task_inspect_shop,
     [](ManagerTasks& t, test::PeoplePark&) { static_cast<Inspections&>(t).placed(shop_info, 14, 12); },
     {"move"},
     [](test::PeoplePark& p) { p.small.zoo.remove_item(first_item(p), false, false, false); }},
    {"AShopAColleagueInspects",
     visitor_service,
     UVisServ::task_inspect_shop,
     [](ManagerTasks& t, test::PeoplePark& p) {
         Item* shop = static_cast<Inspections&>(t).placed(shop_info, 14, 12);
         UHuman& other = p.add_person(visitor_service, 20, 20);
         // A manager claims a target by having the same task with the target's id as its
         // parameter. Setting both by hand is enough to make the only shop taken, although this
         // colleague never runs a step.
         other.task.task = UVisServ::task_inspect_shop;
         other.task.parameter = static_cast<int32_t>(shop->id);
     },
     {}},
    {"ACentreInspected", education_director, UEducDir::task_inspect_centre,
     [](ManagerTasks& t, test::PeoplePark&) { static_cast<Inspections&>(t).placed(centre_info, 14, 12); }, centre_done},
    {"ABrokenCentre",
     education_director,
     UEducDir::task_inspect_centre,
     [](ManagerTasks& t, test::PeoplePark&) { static_cast<Inspections&>(t).placed(centre_info, 14, 12)->damage = 100; },
     {}},
    {"ACentreBreakingDuringTheWalk",
     education_director,
     UEducDir::task_inspect_centre,
     [](ManagerTasks& t, test::PeoplePark&) { static_cast<Inspections&>(t).placed(centre_info, 14, 12); },
     {"move"},
     [](test::PeoplePark& p) { first_item(p)->damage = 100; }},
    {"ACentreWithoutAPlaceToInspectFrom",
     education_director,
     UEducDir::task_inspect_centre,
     [](ManagerTasks& t, test::PeoplePark&) { static_cast<Inspections&>(t).placed(bare_centre_info, 14, 12); },
     {}},
    {"AFenceTwentyCellsAway", facility_manager, UFaciMan::task_inspect_fence,
     [](ManagerTasks& t, test::PeoplePark&) { static_cast<Inspections&>(t).placed(fence_info, 12, 22); }, fence_done},
    {"AFenceTwentyOneCellsAway",
     facility_manager,
     UFaciMan::task_inspect_fence,
     [](ManagerTasks& t, test::PeoplePark&) { static_cast<Inspections&>(t).placed(fence_info, 12, 23); },
     {}},
    {"AFenceWithEverySideInAnExhibit",
     facility_manager,
     UFaciMan::task_inspect_fence,
     [](ManagerTasks& t, test::PeoplePark& p) {
         static_cast<Inspections&>(t).placed(fence_info, 14, 14);
         // The cage spans cells 8 to 23, so all four neighbours of the fence at (14, 14) lie
         // inside it. That leaves no cell outside an exhibit to inspect it from.
         p.small.cage(8, 8, 23, 23);
     },
     {}},
    {"ARoadInspected", facility_manager, UFaciMan::task_inspect_road,
     [](ManagerTasks&, test::PeoplePark& p) {
         // Lays a road tile on each 4 x 4 square of the park, except the two at cells 0 to 7 of
         // the strip, where the park already has its own. Of 6 x 6 = 36 squares, 34 are added.
         for (int z = 0; z < 24; z += 4)
             for (int x = 0; x < 24; x += 4)
                 if (z != test::PeoplePark::road_z1 || x >= 8) p.small.road(x, z);
     },
     road_done},
};

INSTANTIATE_TEST_SUITE_P(Rows, Inspections, testing::ValuesIn(inspection_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerTasks, AParkWithoutRoadsHasNoRoadToInspect) {
    park.small.zoo.road_tiles.remove(park.road_a);
    park.small.zoo.road_tiles.remove(park.road_b);
    UManager& m = manager(facility_manager, 12, 2);
    m.set_task(UFaciMan::task_inspect_road, 0);
    EXPECT_EQ(run_task(m), Orders{});
}

TEST_F(ManagerTasks, TheSecondOfTwoServiceManagersNeverDrawsTheShopTheFirstInspects) {
    Item* a = place(shop_info, 14, 12);
    Item* b = place(shop_info, 18, 12);
    UManager& first = manager(visitor_service, 12, 2);
    UManager& second = manager(visitor_service, 16, 2);
    // The shop is drawn at random, so one round could pass by luck. Eight rounds with two shops
    // make it very likely that a missing exclusion would show.
    for (int k = 0; k < 8; ++k) {
        first.set_task(UVisServ::task_inspect_shop, 0);
        first.process_task();
        first.process_task();
        ASSERT_TRUE(first.task.parameter == static_cast<int32_t>(a->id) ||
                    first.task.parameter == static_cast<int32_t>(b->id));
        second.set_task(UVisServ::task_inspect_shop, 0);
        second.process_task();
        second.process_task();
        EXPECT_NE(second.task.parameter, first.task.parameter);
        // Stopping both tasks releases their claims, so the next round again starts with two free
        // shops.
        first.stop_task(0);
        second.stop_task(0);
    }
}

struct RoadTurnCase {
    const char* name;
    int size;
    int x, z; // on road tile A (cells 0..3, rows 4..7)
    int heading;
    std::vector<int> octants; // any of them; none: the step fails
};

class RoadTurn : public ManagerTasks, public testing::WithParamInterface<RoadTurnCase> {};

TEST_P(RoadTurn, LooksAlongTheTileOrFailsWhenNoStepFitsIt) {
    const RoadTurnCase& c = GetParam();
    // The size has to be set on the type before the manager is made, because the unit takes its
    // size from there. The ASSERT below confirms that it did.
    human_res.get_human_type(facility_manager)->unit_size = static_cast<int16_t>(c.size);
    UManager& m = manager(facility_manager, c.x, c.z);
    ASSERT_EQ(m.size, c.size);
    m.heading.set_octant(c.heading);
    m.set_task(UFaciMan::task_inspect_road, 0);
    // Jumps to the turning step with road tile A as the target, so neither the random choice of a
    // tile nor the walk affects the result.
    m.task.state = UFaciMan::road_steps.turn;
    m.task.parameter = park.road_a;
    m.process_task();
    if (c.octants.empty()) {
        EXPECT_EQ(m.order_count, 0);
        EXPECT_EQ(m.task.state, UFaciMan::road_steps.done);
        return;
    }
    ASSERT_EQ(m.order_count, 1);
    const int turned = m.orders[0].unit_order.para1;
    EXPECT_NE(std::find(c.octants.begin(), c.octants.end(), turned), c.octants.end()) << turned;
}

// Tile A covers x 0 to 3 and z 4 to 7. From its corner (3, 7) a step towards larger x or z leaves
// it, which leaves only octants 4, 5 and 6. A 4 x 4 footprint at (0, 4) covers the whole tile, so
// every step leaves it.
const RoadTurnCase road_turns[] = {
    {"AlreadyLookingAlongTheRoad", 1, 1, 5, 2, {2}},
    {"AtTheEdgeTurnsInward", 1, 3, 7, 0, {4, 5, 6}},
    {"AFootprintFillingTheTileHasNoWayToLook", 4, 0, 4, 0, {}},
    {"AFootprintOffTheTileFails", 1, 10, 10, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, RoadTurn, testing::ValuesIn(road_turns),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
