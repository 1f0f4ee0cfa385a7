// The demo's managers in Harbour Park: a curator and a facility manager hired from the firm's applicants,
// with the demo's models, task lists and orders; the curator researches from the office and the facility
// manager inspects the paddock's fence and jots a note.
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "people/people_install.h"
#include "people/staff/manager.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/units_install.h"
#include "world/items/item.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test {
namespace {

// Builds the whole game world on the demo map's data for each test, hires one manager through the
// park's firm and drives that manager by hand. The research test sets the game clock and calls
// hourly() itself. The two task tests stand in for whatever carries out orders: process_task() may
// leave an order at the head of the queue, the loop applies or records it, empties the queue and
// reports a result, and the task moves on. The zoo and firm pointers are shared state that SetUp
// fills, so a test checks firm before using either.
constexpr int facility_manager = 6, curator = 7;

class DemoManagers : public ::testing::Test {
protected:
    // The species, human and model tables load while the STD set is selected, so they sit between
    // select() and close_set(). The world comes last, once the modules, tasks and orders are in
    // place.
    void SetUp() override {
        resource_set_list.init();
        load_demo_map_data(false);
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        human_res.init();
        model_human_res.init();
        resource_set_list.close_set();
        load_unit_constants();
        read_info_constants();
        install_units();
        install_people();
        install_economy();
        install_game_shell();
        task_res.init();
        order_res.init();
        // Seeding before the world is created makes draws from misc repeat from run to run.
        misc.set_seed(4321);
        game.create_world();
        game.help_create_groups(100000, 100000);
        zoo = game.help_create_zoo("HARBOUR", 0, 0, false, nullptr);
        // A park that failed to load leaves firm null too, so a test's one check of firm covers
        // both pointers.
        firm = zoo ? firm_array.get(zoo->firm_id) : nullptr;
    }
    // Runs in the reverse order of SetUp: the world goes first, while the modules and tables it
    // was built on still exist.
    void TearDown() override {
        game.clear_world();
        order_res.deinit();
        task_res.clear();
        uninstall_game_shell();
        uninstall_economy();
        uninstall_people();
        uninstall_units();
        clear_unit_constants();
        model_human_res.deinit();
        human_res.deinit();
        species_res.deinit();
        free_demo_map_data();
        resource_set_list.deinit();
    }

    // Positions in the item list run from 1 to the count inclusive. The first match wins, and null
    // means the park has no such item.
    Item* office() const {
        for (int32_t k = 1; k <= zoo->item_count(1); ++k)
            if (Item* it = zoo->item(k, 1); it && it->info() && std::strcmp(it->info()->name, "OFFICE") == 0) return it;
        return nullptr;
    }
    UManager* hire(int human_type, int x, int z) { return as_UManager(firm->hire_staff(human_type, x, z, 1)); }

    GameDataRoot root;
    Zoo* zoo = nullptr;
    Firm* firm = nullptr;
};

TEST_F(DemoManagers, ACuratorHiredIntoHarbourParkResearchesFromTheOffice) {
    ASSERT_NE(firm, nullptr);
    Item* desk = office();
    ASSERT_NE(desk, nullptr) << "the demo park has its office";
    UManager* m = hire(curator, 38, 34);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->as_UCurator(), nullptr);
    const HumanModelInfo* look = model_human_res.get(m->appearance.model);
    ASSERT_NE(look, nullptr) << "a model of its own";
    // rfind with position 0 can match only at the start, so this is a prefix test: 0 on a match,
    // npos otherwise.
    EXPECT_EQ(std::string(look->model_name).rfind("Mgr", 0), 0u) << look->model_name;
    EXPECT_EQ(m->get_office(), desk);

    ASSERT_FALSE(m->research_slots.empty()) << "a curator applicant brings the subspecies to research";
    ResearchSlot& slot = m->research_slots.front();
    const float middle = (slot.topic.get_min_price() + slot.topic.get_max_price()) / 2;
    const float minutes = slot.estimate_minutes(*m, middle);
    // The upper bound alone would also accept an estimate of zero.
    EXPECT_GT(minutes, 0.0f);
    EXPECT_LE(minutes, 3 * 1440.0f) << "the first topic is done within a few game days at the middle budget";
    slot.start(slot.topic.get_min_price());
    // Read after start(), so the drop checked below comes from the hourly calls and not from
    // starting the topic.
    const float cash = firm->group()->cash();
    for (int hour = 1; hour <= 6; ++hour) {
        game_clock.minutes = static_cast<float>(hour * 60);
        m->hourly();
    }
    EXPECT_GT(slot.progress, 0.0f);
    EXPECT_LT(firm->group()->cash(), cash) << "research is paid for";
}

TEST_F(DemoManagers, ACuratorWalksIntoTheOfficeStaysAndWalksOff) {
    ASSERT_NE(firm, nullptr);
    Item* desk = office();
    ASSERT_NE(desk, nullptr);
    UManager* m = hire(curator, 38, 36);
    ASSERT_NE(m, nullptr);
    app_game_time_ms = 1000;
    m->set_task(UManager::task_office_stay, 500);
    bool was_inside = false;
    int walks = 0;
    // The cap of 40 passes, 4000 ms of game time, keeps a task that never finishes from hanging
    // the test; the check of task.task below then fails.
    for (int k = 0; k < 40 && m->task.task != 0; ++k) {
        app_game_time_ms += 100;
        m->process_task();
        // Sampled before the continue, because a pass spent inside may queue no order, and
        // latched, because inside_item must be 0 again by the end.
        was_inside = was_inside || m->inside_item == desk->id;
        if (m->order_count == 0) continue;
        const OrderQueueEntry& e = m->orders[0];
        ASSERT_EQ(e.kind, OrderQueueEntry::built_in_order);
        ASSERT_EQ(e.unit_order.id, unit_order_id::move);
        ++walks;
        // The walk is replaced by a jump to its target. The entry refers into the queue, so its
        // fields are read before clear_orders(). A negative para2 leaves the heading as it was.
        m->set_cell_position(e.unit_order.x, e.unit_order.z);
        if (e.unit_order.para2 >= 0) m->heading.set_octant(e.unit_order.para2);
        m->clear_orders();
        m->report_order_result(1);
    }
    EXPECT_TRUE(was_inside) << "it entered by one of the office's places";
    EXPECT_EQ(walks, 2) << "to the office and away from it";
    EXPECT_EQ(m->task.task, 0u);
    EXPECT_EQ(m->inside_item, 0u);
    EXPECT_EQ(desk->inside_count, 0);
}

TEST_F(DemoManagers, AFacilityManagerInspectsThePaddockFenceAndJotsANote) {
    ASSERT_NE(firm, nullptr);
    UManager* m = hire(facility_manager, 38, 34);
    ASSERT_NE(m, nullptr);
    m->set_task(UFaciMan::task_inspect_fence, 0);
    std::vector<std::string> orders;
    for (int k = 0; k < 20 && m->task.task != 0; ++k) {
        m->process_task();
        if (m->order_count == 0) continue;
        const OrderQueueEntry& e = m->orders[0];
        // The kind decides which part of the entry is read: unit_order for a built-in order, the
        // definition's name for the others, which are recorded and reported as done without being
        // played out.
        if (e.kind == OrderQueueEntry::built_in_order) {
            ASSERT_EQ(e.unit_order.id, unit_order_id::move);
            orders.push_back("move");
            m->set_cell_position(e.unit_order.x, e.unit_order.z);
            m->heading.set_octant(e.unit_order.para2);
            const ZooCell* cell = zoo->cell(m->cell_x, m->cell_z);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->cage_id(), 0) << "the fence is seen from outside the paddock";
        } else {
            orders.push_back(e.order.definition->name);
        }
        m->clear_orders();
        m->report_order_result(1);
    }
    // Compares the whole sequence, so an extra walk, a repeated inspection or a different order
    // fails as well as a missing step.
    EXPECT_EQ(orders, (std::vector<std::string>{"move", "ORDER_INSPECT_FENCE", "ORDER_MANAGER_JOT_NOTE"}));
    EXPECT_EQ(m->task.task, 0u);
}

} // namespace
} // namespace test
