// A new group's way into the park: its leader walks in from outside the park to the entrance and, once in,
// pays the admission for every member. A walk the crowd at the gate stops waits its turn; after three failed
// walks it waits a while, then gives up and leaves without having paid.
#include "data/living/opinion_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor.h"
#include "units/park_tally.h"
#include "units/unit_array.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/world_object.h"

#include <cstdlib>

namespace {

constexpr uint32_t enter_start = 1438;
constexpr uint32_t enter_pay = 1439;
constexpr uint32_t enter_walk = 1440;
constexpr uint32_t enter_wait = 1441;
constexpr uint32_t enter_give_up = 1442;
constexpr uint32_t enter_done = 1443;
constexpr uint32_t task_visitor_leave_zoo = 462;
constexpr int income_admissions = 1;
constexpr int opinion_admission = 10;
constexpr int entrance_reach = 5;
constexpr int failed_walks_before_wait = 2;
// A walk in that the crowd at the gate stopped waits its turn (1 to 3 s) and goes again, up to this many
// times before a stop counts as a failed walk.
constexpr uint32_t crowd_waits = 12;
constexpr int crowd_reach = 2;

// Someone of another group, or a staff member, stands within two cells of the visitor.
bool crowded(const UVisitor& v) {
    const ZooGrid* park = grid_of(v.zoo());
    if (!park) return false;
    for (ZooIdList which : {list_visitors, list_staff}) {
        const DynArray& list = park->list(which);
        for (int64_t k = 1; k <= list.count; ++k) {
            const Unit* u = unit_array.get(static_cast<int32_t>(list.id_at(k)));
            if (!u || u == &v || std::abs(u->cell_x - v.cell_x) > crowd_reach ||
                std::abs(u->cell_z - v.cell_z) > crowd_reach)
                continue;
            const UVisitor* other = ::as_UVisitor(const_cast<Unit*>(u));
            if (!other || !v.group || other->group != v.group) return true;
        }
    }
    return false;
}

} // namespace

void UVisitor::begin_enter_zoo() { task.state = task.result_state = enter_start; }

void UVisitor::process_enter_zoo() {
    ZooGrid* park = grid_of(zoo());
    switch (task.state) {
    case enter_start:
    case enter_done: notify_task(1); return;
    case enter_pay: {
        ZooFirm* firm = park ? park->firm() : nullptr;
        if (firm) {
            const float fee = firm->admission_fee();
            const int members = group ? group->count : 1;
            const float paid = static_cast<float>(members) * fee;
            firm->count_admissions(fee, members);
            firm->add_income(income_admissions, paid);
            if (ZooAccounts* g = firm->group()) {
                g->count_admissions(fee, members);
                g->add_income(income_admissions, paid);
            }
            admission_paid = paid;
            park_tally.add("visitors paid", static_cast<double>(members));
            money_spent += paid;
        }
        opinion_list.record_opinion(opinion_admission, opinion_side, nullptr);
        notify_task(1);
        return;
    }
    case enter_walk: {
        if (task.parameter > 0) { // waiting its turn in the crowd
            task.parameter -= static_cast<int32_t>(world_frame_game_ms);
            return;
        }
        const ZooCell* here = park ? park->cell(cell_x, cell_z) : nullptr;
        if (!here || !here->has_flag(cell_outside_area)) {
            notify_task(1);
            return;
        }
        const Item* entrance = park->entrance_item();
        if (!entrance) {
            task.counter = failed_walks_before_wait + 1;
            notify_task(0);
            return;
        }
        MoveArea area(*this);
        area.centre_x = static_cast<int16_t>(misc.random_range(entrance->x, entrance->x2));
        area.centre_y = static_cast<int16_t>(misc.random_range(entrance->y, entrance->y2));
        area.cage = 0;
        area.roads_only = 1;
        area.radius = entrance_reach;
        area.flag11_rule = 0; // not a cell another visitor is heading for
        int16_t x = 0, z = 0;
        bool found = pick_wander_destination(x, z, &area, false, false);
        if (!found) {
            area.roads_only = 0;
            found = pick_wander_destination(x, z, &area, false, false);
        }
        if (!found) {
            notify_task(0);
            return;
        }
        reserve_cell(x, z);
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1, 0, 0, -999);
        return;
    }
    case enter_wait:
        task.parameter -= static_cast<int32_t>(world_frame_game_ms);
        if (task.parameter <= 0) notify_task(1);
        return;
    case enter_give_up:
        push_task();
        set_task(task_visitor_leave_zoo, 0);
        return;
    default: return;
    }
}

void UVisitor::enter_zoo_finished(int16_t result) {
    if (result == 1) {
        switch (task.state) {
        // Paid at the gate once in: a group the crowd turns back has paid nothing.
        case enter_start: task.state = enter_walk; break;
        case enter_walk: task.state = enter_pay; break;
        case enter_pay: task.state = enter_done; break;
        case enter_wait:
            task.state = enter_give_up;
            park_tally.add("groups gave up");
            break;
        case enter_done: end_task(1); break;
        default: break;
        }
        return;
    }
    if (result == 0 && task.state == enter_walk && task.counter <= failed_walks_before_wait &&
        task.value < crowd_waits && crowded(*this)) {
        ++task.value;
        task.parameter = misc.random_range(1000, 3000);
        return;
    }
    if (result == 0 && task.state == enter_walk && ++task.counter > failed_walks_before_wait) {
        task.parameter = misc.random_range(5, 15) * 1000;
        task.state = enter_wait;
    }
}

// The whole group is in once its leader is: the members follow and enjoy the park as the leader does.
void UVisitor::end_enter_zoo() {
    in_park = 1;
    if (!group) return;
    for (int k = 0; k < group->count; ++k)
        if (UVisitor* member = ::as_UVisitor(unit_array.get(group->members[k]))) member->in_park = 1;
}
