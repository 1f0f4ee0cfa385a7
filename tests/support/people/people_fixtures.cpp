/*
 * Builds the park, replaces task lists, places persons and ends orders without running the game's
 * ticks. Lists and units go into the globals task_res and unit_array, so the park's destructor
 * empties both.
 */
#include "tests/support/people/people_fixtures.h"

#include "people/people_install.h"
#include "tests/support/engine/pack_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

namespace test {

// The zoo and the catalogue are members, so they exist before this body runs.
PeoplePark::PeoplePark() {
    install_people();
    road_a = small.road(0, road_z1);
    road_b = small.road(4, road_z1);
}

// The body runs before the members are destroyed, so units and lists go while the zoo and the
// catalogue still stand, and the installation is undone last.
PeoplePark::~PeoplePark() {
    unit_array.clear();
    task_res.clear();
    uninstall_people();
}

// A later call for the same human type erases this list, so the returned reference must not be
// used after it.
HumanTaskList& PeoplePark::task_list(uint16_t human_type, const std::string& text) {
    std::erase_if(task_res.human_lists, [&](const HumanTaskList& l) { return l.owner == human_type; });
    HumanTaskList list;
    list.index = static_cast<uint16_t>(task_res.human_lists.size() + 1);
    list.owner = human_type;
    const std::string bytes = crlf(text);
    TaskRes::parse_human_list(list, reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<uint32_t>(bytes.size()));
    task_res.human_lists.push_back(std::move(list));
    return task_res.human_lists.back();
}

UHuman& PeoplePark::add_person(int human_type, int x, int z, char gender) {
    Unit* u = unit_array.add_staff(small.index, x, z, human_type, gender, nullptr);
    EXPECT_NE(u, nullptr) << "human type " << human_type;
    small.list_unit(*u);
    return *u->as_UHuman();
}

bool finish_order_at_once(Unit& u, const char* data_order) {
    if (u.order_count == 0) return false;
    const OrderQueueEntry& e = u.orders[0];
    // Read before clear_orders, because e refers into the queue.
    const bool played = e.kind == OrderQueueEntry::data_order && u.is_data_order_queued(data_order, 1);
    if (e.kind == OrderQueueEntry::built_in_order) {
        const UnitOrder& o = e.unit_order;
        if (o.id == static_cast<uint32_t>(find_unit_order("UNIT_ORDER_MOVE"))) {
            u.set_cell(o.x, o.z);
            // A negative octant leaves the heading as it was.
            if (o.para2 >= 0) u.heading.set_octant(o.para2);
        } else if (o.id == static_cast<uint32_t>(find_unit_order("UNIT_ORDER_TURN"))) {
            u.heading.set_octant(o.para1);
        }
    }
    // The whole queue goes, not just the first order, and before the report, so an order queued in
    // answer to the result is not wiped.
    u.clear_orders();
    u.report_order_result(1);
    return played;
}

} // namespace test
