// The maintenance worker: its record, which items it repairs and in what order, where it stands to repair
// them, the work sign, the repair's length and its waits, and its training.
#include "people/staff/maintenance_worker.h"

#include "data/living/human_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "people/staff/manager.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Person type handed to add_person; the cast in worker() checks that it really yields a
// UMaintWorker.
constexpr int maint_type = 5;
constexpr uint16_t plain_class = 2, fence_class = 5;
// Item types: a drinks stand (repaired at its points), a bench (never repaired), a fence.
constexpr uint16_t stand_type = 58, bench_type = 61, fence_type = 30;
// Catalogue indices, not item types: place() takes one of these, and the same numbers come back
// from prop_info and in the saved record. The stand and the kiosk have different indices but share
// stand_type.
constexpr int16_t stand_info = 1, bench_info = 2, fence_info = 3, toolbox_info = 4, tool_info = 5, sign_info = 6,
                  pointless_info = 7;

// The order's id, item and first parameter, and its cell and heading: "<id> <item> <para1> @x,z h".
std::string first_order(const Unit& u) {
    // Both the count and the entry's kind are checked before unit_order is read, because only a
    // built-in order is described here.
    if (u.order_count == 0 || u.orders[0].kind != OrderQueueEntry::built_in_order) return "";
    const UnitOrder& o = u.orders[0].unit_order;
    return std::to_string(o.id) + " " + std::to_string(o.item) + " " + std::to_string(o.para1) + " @" +
           std::to_string(o.x) + "," + std::to_string(o.z) + " " + std::to_string(o.para2);
}

class Maintenance : public testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random draws repeat from run to run.
        misc.set_seed(3);
        human_res.types.reset(13);
        // Bits from 3 upwards hold the breakage kind, so 1 | (1 << 3) = 9 gives stands and fences
        // kind 1. The Priority test rewrites the same field with other kinds.
        for (int t : {stand_type, fence_type}) test::ItemCatalogueBuilder::type(t).flags = 1 | (1u << 3);
        // The stand's first repair point lies west of it facing east, its second east of it facing west.
        test::set_interact_groups(
            catalogue.item(stand_info, "STAND", plain_class, stand_type, 2, 2),
            {{{"USE_BUY", 0, 2, 1, 4}, {"USE_REPAIR1", -1, 0, 1, 2}}, {{"USE_REPAIR2", 2, 1, 1, 6}}});
        catalogue.item(bench_info, "BENCH", plain_class, bench_type, 1, 1);
        catalogue.item(fence_info, "FENCE", fence_class, fence_type, 3, 1);
        // The three props are recognised by their item types. They must be in the catalogue before
        // a worker is added, since a worker chooses its toolbox at init.
        catalogue.item(toolbox_info, "TOOLBOX", plain_class, UMaintWorker::item_type_toolbox, 1, 1);
        catalogue.item(tool_info, "SPANNER", plain_class, UMaintWorker::item_type_repair_tool, 1, 1);
        catalogue.item(sign_info, "WORK_SIGN", plain_class, UMaintWorker::item_type_work_sign, 1, 1);
        // Of the stand's type, so it counts as a repairable machine, but it is given no interact
        // groups and so no place to stand for a repair.
        catalogue.item(pointless_info, "KIOSK", plain_class, stand_type, 1, 1);
        // The lowest damage at which an item is repaired: 20 qualifies, 19.99 does not.
        uworker_mttminbl = 20;
        // Shortest and longest repair in loops. The expected lengths below rest on these: a base
        // of 2 and a spread of 12 - 2 = 10.
        uworker_mtrminlc = 2;
        uworker_mtrmaxlc = 12;
    }
    void TearDown() override {
        // These are globals that outlive the fixture, so whatever SetUp and the test put in them
        // must be cleared before the next test.
        clear_unit_constants();
        item_array.clear();
        item_res.deinit();
        human_res.deinit();
    }
    Item* place(int16_t info, int x, int z, float damage) {
        Item* it = park.small.zoo.add_item(info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        // EXPECT_NE records a failure but does not stop, so a null item still reaches this line
        // and needs the guard.
        if (it) it->damage = damage;
        return it;
    }
    UMaintWorker& worker(int x, int z) {
        UMaintWorker* w = dynamic_cast<UMaintWorker*>(&park.add_person(maint_type, x, z));
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Runs the repair task from its start until it queues an order or leaves the step.
    static void run_to(UMaintWorker& w, uint32_t step) {
        // At most ten calls, so a task that misses the wanted step cannot hang the test. Reaching
        // the cap is not reported; a caller that depends on the step must check task.state itself.
        for (int k = 0; k < 10 && w.task.state != step; ++k) w.process_task();
    }
    // Parameter 0 means that no item is chosen yet, and the task picks one on its way to the
    // approach step. On return the parameter holds the chosen id but no order is queued; the next
    // process_task call queues it.
    static void start_task(UMaintWorker& w) {
        w.set_task(UMaintWorker::task_repair, 0);
        run_to(w, UMaintWorker::step_approach);
    }

    test::PeoplePark park;
    test::ItemCatalogueBuilder catalogue{320, 7, 1};
};

TEST_F(Maintenance, TheRecordIsSeventeenBytesAfterTheWorkersAndRoundTrips) {
    test::TempGameDir dir;
    UMaintWorker& w = worker(1, 1);
    w.technical_skill = 61.5f;
    // Too large for 16 bits, so a sign id written too narrowly would show. The four different
    // bytes of the target id below likewise reveal a wrong byte order.
    w.work_sign_id = 70000;
    w.last_target_id = 0x01020304;
    w.same_target_visits = 3;
    std::vector<uint8_t> block;
    ByteWriter out(block);
    w.write_record(out);
    // The records of the three base classes come first, so the worker's own part starts after
    // them: 4 + 2 + 2 + 4 + 4 + 1 = 17 bytes.
    const size_t base = UHuman::record_size + UStaff::record_size + UWorker::worker_record_size;
    ASSERT_EQ(block.size(), base + UMaintWorker::maint_record_size);
    ByteReader r(block.data() + base, UMaintWorker::maint_record_size);
    EXPECT_EQ(r.f32(), 61.5f);
    EXPECT_EQ(r.u16(), toolbox_info) << "the toolbox chosen at init";
    EXPECT_EQ(r.u16(), tool_info);
    EXPECT_EQ(r.u32(), 70000u);
    EXPECT_EQ(r.u32(), 0x01020304u);
    EXPECT_EQ(r.u8(), 3);

    {
        File f;
        f.create("unit.sav", 1, 1);
        ASSERT_EQ(w.write(f), 1);
    }
    const std::string bytes = dir.read("unit.sav");
    UMaintWorker& copy = worker(5, 5);
    {
        File f;
        f.open("unit.sav", 1, 1);
        ASSERT_EQ(copy.read(f), 1);
    }
    EXPECT_EQ(copy.last_target_id, 0x01020304u);
    EXPECT_EQ(copy.same_target_visits, 3);
    {
        File f;
        f.create("copy.sav", 1, 1);
        ASSERT_EQ(copy.write(f), 1);
    }
    // Comparing the whole file also covers the inherited fields, which the two checks on the copy
    // leave out.
    EXPECT_EQ(dir.read("copy.sav"), bytes);
}

TEST_F(Maintenance, ANewWorkerCarriesItsToolbox) {
    UMaintWorker& w = worker(1, 1);
    ASSERT_EQ(w.prop_count, 1);
    EXPECT_EQ(w.prop_info(0), toolbox_info);
    // Anything else in hand is put away; the toolbox stays.
    w.attach_prop(tool_info, 2, 0);
    w.equip_tool(false);
    ASSERT_EQ(w.prop_count, 1);
    EXPECT_EQ(w.prop_info(0), toolbox_info);
}

// One row of the table. An expected priority of 0 means leave it alone, 1 an ordinary repair and 2
// an urgent one.
struct PriorityCase {
    const char* name;
    int16_t info;
    uint8_t breakage;
    float damage;
    bool taken; // another worker already repairs it
    int16_t expected;
};

class Priority : public Maintenance, public testing::WithParamInterface<PriorityCase> {};

TEST_P(Priority, ByTypeBreakageDamageAndWhetherAColleagueHasIt) {
    const PriorityCase& c = GetParam();
    Item* it = place(c.info, 10, 10, c.damage);
    // The flags belong to the type, not to this item, so they are set before the priority is asked
    // for. Kind 2, for example, gives 1 | 16 = 17.
    test::ItemCatalogueBuilder::type(it->info()->item_type).flags = static_cast<uint8_t>(1 | c.breakage << 3);
    UMaintWorker& w = worker(1, 1);
    if (c.taken) {
        UMaintWorker& other = worker(3, 1);
        // A colleague's claim is simply its repair task with the item's id as parameter; it need
        // not have reached the item or reserved a point.
        other.set_task(UMaintWorker::task_repair, static_cast<int32_t>(it->id));
    }
    EXPECT_EQ(w.repair_priority(*it), c.expected);
    // A worker that has chosen already does not look at its colleagues.
    w.task.parameter = 99;
    if (c.taken) {
        EXPECT_EQ(w.repair_priority(*it), 1);
    }
}

// Neighbouring rows differ in little, to show what decides. Kind 2 with damage 100 gives 1 for a
// stand but 2 for a fence, while kinds 0 and 3 give 0 even at full damage.
const PriorityCase priority_cases[] = {
    {"AWornStand", stand_info, 1, 50, false, 1},
    {"ABrokenStandIsNotUrgent", stand_info, 2, 100, false, 1},
    {"JustBelowTheThreshold", stand_info, 1, 19.99f, false, 0},
    {"AtTheThreshold", stand_info, 1, 20, false, 1},
    {"ATypeThatDoesNotBreak", stand_info, 0, 100, false, 0},
    {"ABreakageKindOfThree", stand_info, 3, 100, false, 0},
    {"ABenchIsNoMachine", bench_info, 1, 100, false, 0},
    {"AWornFence", fence_info, 1, 99, false, 1},
    {"ABrokenFenceIsUrgent", fence_info, 2, 100, false, 2},
    {"AColleaguesChoice", stand_info, 1, 50, true, 0},
    {"AMachineWithoutRepairPoints", pointless_info, 1, 60, false, 0},
};
// The names become part of the test names, so googletest requires them to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, Priority, testing::ValuesIn(priority_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Maintenance, TheNearestItemIsChosenUnlessABrokenFenceWaits) {
    UMaintWorker& w = worker(2, 2);
    // The farther stand is added first, so a worker that merely took the first item in the list
    // would fail.
    Item* far = place(stand_info, 8, 2, 50);  // gap 5
    Item* near = place(stand_info, 6, 2, 50); // gap 3
    start_task(w);
    EXPECT_EQ(w.task.parameter, static_cast<int32_t>(near->id));
    w.stop_task(0);

    // The fence type still has breakage kind 1 from SetUp, so the damage of 100 is what makes it
    // urgent; at 99 the priority table gives only 1.
    Item* fence = place(fence_info, 18, 18, 100);
    start_task(w);
    EXPECT_EQ(w.task.parameter, static_cast<int32_t>(fence->id)) << "urgent wins regardless of distance";
    w.stop_task(0);

    fence->damage = 0;
    near->damage = 0;
    far->damage = 0;
    // start_task does not fit here: it runs on towards the approach step and would not stop at the
    // rest step.
    w.set_task(UMaintWorker::task_repair, 0);
    run_to(w, UMaintWorker::step_rest);
    EXPECT_EQ(w.task.state, UMaintWorker::step_rest) << "nothing to repair: the worker rests";
}

TEST_F(Maintenance, TheApproachTakesTheSecondPointAfterFourVisitsOrWhenTheFirstIsBlocked) {
    Item* stand = place(stand_info, 10, 10, 60);
    UMaintWorker& w = worker(2, 2);
    // The cells are the stand's corner plus each point's offset: 10 - 1, 10 + 0 with heading 2,
    // and 10 + 2, 10 + 1 with heading 6.
    const std::string first = "3 0 0 @9,10 2", second = "3 0 0 @12,11 6";
    for (int visit = 1; visit <= 5; ++visit) {
        start_task(w);
        w.process_task();
        EXPECT_EQ(first_order(w), visit == 5 ? second : first) << "visit " << visit;
        // Stopping the task keeps the last target and its visit count, which is how the count
        // grows from one task to the next.
        w.stop_task(0);
    }
    EXPECT_EQ(w.same_target_visits, 0) << "the count starts again after the second point";

    // A unit on the first point sends the worker to the second.
    park.add_person(maint_type, 9, 10);
    // The count has just gone back to 0, so the first point would be due again; only the unit
    // standing there can explain the second.
    start_task(w);
    w.process_task();
    EXPECT_EQ(first_order(w), second);
    EXPECT_EQ(w.last_target_id, stand->id);
}

TEST_F(Maintenance, AnItemWithoutRepairPointsIsPassedOverForOneThatHasThem) {
    place(pointless_info, 4, 2, 60);            // gap 1, nowhere to stand
    Item* stand = place(stand_info, 12, 2, 40); // gap 9
    UMaintWorker& w = worker(2, 2);
    // Three rounds stay within the four visits that use the first point, so the expected cell
    // remains 12 - 1, 2 + 0 throughout.
    for (int round = 1; round <= 3; ++round) {
        start_task(w);
        EXPECT_EQ(w.task.parameter, static_cast<int32_t>(stand->id)) << "round " << round;
        w.process_task();
        EXPECT_EQ(first_order(w), "3 0 0 @11,2 2") << "round " << round;
        w.stop_task(0);
    }
    stand->damage = 0;
    w.set_task(UMaintWorker::task_repair, 0);
    run_to(w, UMaintWorker::step_rest);
    EXPECT_EQ(w.task.state, UMaintWorker::step_rest) << "the pointless machine alone is nothing to repair";
}

TEST_F(Maintenance, AFenceIsApproachedFromASideFacingIt) {
    Item* fence = place(fence_info, 10, 10, 100); // cells 10..12 x 10
    UMaintWorker& w = worker(2, 2);
    start_task(w);
    w.process_task();
    // An assertion that stops the test, because the entry is read right after it.
    ASSERT_EQ(w.order_count, 1);
    const UnitOrder& o = w.orders[0].unit_order;
    // The worker goes to the cell and heading the order names, and then faces the fence.
    w.set_cell_position(o.x, o.z);
    w.heading.set_octant(o.para2);
    EXPECT_TRUE(w.faces_item(*fence)) << first_order(w);
    // Even octants are the straight headings and odd ones the diagonals.
    EXPECT_EQ(o.para2 % 2, 0) << "a side is free, so no corner";
}

struct SignCase {
    int octant;
    int x, z, orientation; // -1: no sign
};

TEST_F(Maintenance, TheWorkSignStandsOnTheFacedCellForStraightHeadingsOnly) {
    const SignCase cases[] = {{0, 10, 11, 6},  {2, 9, 10, 0},   {4, 10, 9, 2},   {6, 11, 10, 4},
                              {1, -1, -1, -1}, {3, -1, -1, -1}, {5, -1, -1, -1}, {7, -1, -1, -1}};
    UMaintWorker& w = worker(10, 10);
    for (const SignCase& c : cases) {
        w.heading.set_octant(c.octant);
        Item* sign = w.place_work_sign();
        if (c.x < 0) {
            EXPECT_EQ(sign, nullptr) << "octant " << c.octant;
            // Each straight heading before this ended with its sign taken away, so a non-zero id
            // here could only come from this call.
            EXPECT_EQ(w.work_sign_id, 0u);
            continue;
        }
        ASSERT_NE(sign, nullptr) << "octant " << c.octant;
        EXPECT_EQ(sign->x, c.x) << "octant " << c.octant;
        EXPECT_EQ(sign->y, c.z) << "octant " << c.octant;
        EXPECT_EQ(sign->orientation, c.orientation) << "octant " << c.octant;
        EXPECT_EQ(w.work_sign_id, sign->id);
        // Copied first, because equip_tool removes the item and resets the worker's own id,
        // leaving nothing to look up.
        const uint32_t sign_id = sign->id;
        w.equip_tool(false);
        EXPECT_EQ(item_array.item(sign_id), nullptr) << "taking the tool back removes the sign";
        EXPECT_EQ(w.work_sign_id, 0u);
    }
}

struct LengthCase {
    float damage, skill;
    int loops;
};

// Damage 50 with skill 50, and damage 100 with skill 75, both give 2 + 2.5 = 4.5 and must become
// 5; rounding half to even would give 4.
TEST_F(Maintenance, TheRepairLengthFollowsDamageAndSkill) {
    // Loops: 2 + 10 x damage% x (100 - skill)%, rounded half away from zero.
    const LengthCase cases[] = {{100, 0, 12}, {100, 100, 2}, {20, 100, 2}, {50, 50, 5}, {100, 75, 5}, {30, 50, 4}};
    for (const LengthCase& c : cases) {
        Item* stand = place(stand_info, 10, 10, c.damage);
        // This cell and heading 2 are exactly the stand's first repair point, so the task can be
        // put straight into the repair step without an approach.
        UMaintWorker& w = worker(9, 10);
        w.technical_skill = c.skill;
        w.heading.set_octant(2);
        w.set_task(UMaintWorker::task_repair, static_cast<int32_t>(stand->id));
        w.task.state = UMaintWorker::step_repair;
        w.process_task();
        EXPECT_EQ(first_order(w), "27 " + std::to_string(stand->id) + " " + std::to_string(c.loops) + " @0,0 -1")
            << "damage " << c.damage << " skill " << c.skill;
        EXPECT_EQ(w.task.counter, UMaintWorker::repair_given);
        // Index 1 is USE_REPAIR1, since USE_BUY comes before it as 0.
        EXPECT_EQ(stand->occupant(1), static_cast<uint16_t>(w.id)) << "the point is reserved";
        // The repair order's end clears the target and the reservation.
        w.last_target_id = stand->id;
        w.clear_orders();
        // The order is not played out: the queue is emptied and the task is told of the end, which
        // moves it to its last step.
        w.notify_task(1);
        EXPECT_EQ(w.task.state, UMaintWorker::step_done);
        EXPECT_EQ(w.last_target_id, 0u);
        EXPECT_EQ(stand->occupant(1), 0);
        w.stop_task(0);
        // The next case places its stand on the same cells, so this one has to go first.
        park.small.zoo.remove_item(stand, false, false, false);
    }
}

TEST_F(Maintenance, AnOccupiedPointIsWaitedAtAHundredTimes) {
    Item* stand = place(stand_info, 10, 10, 60);
    UMaintWorker& w = worker(9, 10);
    w.heading.set_octant(2);
    UMaintWorker& other = worker(20, 20);
    // The colleague stands far away at 20,20, so it is the reservation that blocks the point and
    // not a unit in the way.
    ASSERT_TRUE(other.reserve_interact_point(*stand, 1, 2));
    w.set_task(UMaintWorker::task_repair, static_cast<int32_t>(stand->id));
    w.task.state = UMaintWorker::step_repair;
    int tries = 0;
    // The limit of 200 is twice the expected number of tries, so a worker that waited forever
    // would fail the count below instead of hanging.
    while (w.task.state == UMaintWorker::step_repair && tries < 200) {
        w.process_task();
        ++tries;
    }
    EXPECT_EQ(tries, 100);
    EXPECT_EQ(w.order_count, 0) << "no repair was started";
    EXPECT_EQ(w.task.state, UMaintWorker::step_done);
    EXPECT_EQ(w.last_target_id, 0u) << "no approach ran";
}

} // namespace
