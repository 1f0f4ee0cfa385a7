// Stands and small attractions used from outside: the visitor walks to a free point of the item, plays
// the stand's order there and pays. One body serves the shark catch, the wishing fountain, the balloon,
// souvenir and animal-display stands, the littoral and the donation box; the binocular stand and the
// petting pool have their own steps.
#include "people/visitors/visitor.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <algorithm>
#include <cmath>

namespace {

// Walks the visitor to a reserved point, gives an order there and books the visit when the order
// reports back. Process methods act on task.state and report 1 or 0, and finished methods turn
// that result into the next step. The helpers claim_use_point, approach_use_point and
// give_task_order are shared by these activities and pass the target along in use_point_x,
// use_point_y and use_point_dir, so a claim must succeed before an order is given. A missed claim
// also reports 1, and reservation_count tells it from an arrival.
constexpr int stand_point_tries = 100;
constexpr int stand_use_tries = 100;
constexpr int binocular_point_tries = 3;
constexpr int stand_donation_category = 2;
constexpr int32_t littoral_least_watch = 10, littoral_most_watch = 20;
constexpr int32_t petting_least_feeds = 2, petting_most_feeds = 4;

// Every effect counts a visit. Fee and balloon also charge the item's fee, wish only adds to the
// money spent, and donation books a sum worked out from the visitor instead of the item's fee.
enum class StandEffect : uint8_t { fee, wish, balloon, donation };

// A stand: its task, first step (start, approach, use and done follow), its point, the order played there
// (null: the littoral's look at the water) and what a completed use does.
struct StandRow {
    uint32_t task;
    // A row owns four step numbers in sequence: 1652 is the start, 1653 the approach, 1654 the use
    // and 1655 done, and the next row begins at 1656. A new row must not overlap the range of
    // another.
    uint32_t first_step;
    const char* point;
    const char* order;
    StandEffect effect;
};

constexpr StandRow stand_rows[] = {
    {505, 1652, "USE_SHARKCATCH", "ORDER_VISITOR_STDSVR_SHKCATCH", StandEffect::fee},
    {506, 1656, "MAKE_WISH", "ORDER_VISITOR_MAKE_WISH", StandEffect::wish},
    {509, 1675, "USE_BALLOON", "ORDER_VISITOR_STDSVR_BALLOON", StandEffect::balloon},
    {510, 1679, "USE_SOUVENIR", "ORDER_VISITOR_STDSVR_SOUVENIR", StandEffect::fee},
    {511, 1683, "USE_DISPLAY", "ORDER_VISITOR_USE_ANIMAL_DISPLAY", StandEffect::fee},
    {513, 1692, "USE_LITTORAL", nullptr, StandEffect::fee},
    {497, 1603, "USE_DONATION", "ORDER_VISITOR_MAKE_DONATIONS", StandEffect::donation},
};

const StandRow* stand_row(uint32_t task) {
    for (const StandRow& r : stand_rows)
        if (r.task == task) return &r;
    // Callers treat null as a task that is not a stand and return without touching it.
    return nullptr;
}

// The binocular stand's steps and the petting pool's.
constexpr uint32_t bino_start = 1607, bino_approach = 1608, bino_look_up = 1609, bino_look_about = 1610,
                   bino_done = 1611;
constexpr uint32_t pet_start = 1667, pet_to_machine = 1668, pet_buy = 1669, pet_to_pool = 1670, pet_feed = 1672,
                   pet_turn = 1673, pet_done = 1674;

} // namespace

std::vector<uint32_t> UVisitor::stand_tasks() {
    std::vector<uint32_t> out;
    for (const StandRow& r : stand_rows) out.push_back(r.task);
    return out;
}

// Sorts the appearance models into four viewer sizes for the stand's figure; a model not listed
// gives 0.
int UVisitor::binocular_viewer_size(int model) {
    switch (model) {
    case 1:
    case 2:
    case 8: return 3;
    case 3:
    case 11: return 2;
    case 4:
    case 5:
    case 6:
    case 9:
    case 10: return 1;
    case 7:
    case 12: return 4;
    default: return 0;
    }
}

float UVisitor::donation_amount() const {
    // With a base of 10 and a bonus of 0.5 the sum is 15, cut to the maximum if that is lower. A
    // bonus below -1 would make it negative with a positive base, and the clamp turns that into 0.
    return Misc::clamp_float((donation_bonus + 1.0f) * donation_base, 0.0f, uvisitor_da_max);
}

bool UVisitor::claim_use_point(Item& item, const char* point) {
    const ItemInfo* info = item.info();
    int16_t group = 0, index = 0;
    InteractPoint at{};
    // The reservation comes last in the chain, so a point that cannot be found or placed leaves
    // nothing reserved. The use point fields change only after all three have succeeded.
    if (!info || !find_interact_point(item, &group, &index, point) ||
        !info->get_interact_point(&at, group, index, item.x, item.y, item.orientation) ||
        !reserve_interact_point(item, group, index))
        return false;
    use_point_x = static_cast<int16_t>(at.x);
    use_point_y = static_cast<int16_t>(at.z);
    use_point_dir = static_cast<int8_t>(at.direction);
    return true;
}

void UVisitor::approach_use_point(const char* point) {
    Item* it = usable_item(task.parameter);
    if (!it) {
        notify_task(0);
        return;
    }
    if (!claim_use_point(*it, point)) {
        notify_task(1); // a failed try
        return;
    }
    // The move order may itself change the task or its step before it returns. A refusal is
    // reported only if both are still the same, since otherwise it would count against the step
    // that followed.
    const uint32_t running = task.task, step = task.state;
    if (!order_move(use_point_x, use_point_y, use_point_dir, 0, order_no_height) && task.task == running &&
        task.state == step)
        notify_task(0);
}

bool UVisitor::give_task_order(const char* order, uint32_t item, uint16_t para1, uint16_t extra) {
    const uint32_t running = task.task, step = task.state;
    const int queued = set_order(order, static_cast<uint16_t>(use_point_x), static_cast<uint16_t>(use_point_y), item,
                                 para1, use_point_dir, 0, extra, order_no_height);
    // An order that was not queued still counts as given when the call has moved the task on, so
    // the caller does not report a failure to the new step.
    return queued != 0 || task.task != running || task.state != step;
}

// ---- the stands ------------------------------------------------------------------------------------------

void UVisitor::begin_stand() {
    const StandRow* row = stand_row(task.task);
    if (!row) return;
    task.state = task.result_state = row->first_step;
}

void UVisitor::process_stand() {
    const StandRow* row = stand_row(task.task);
    if (!row) return;
    const uint32_t first = row->first_step;
    // Steps are compared relative to the row's first, so state 1654 in the row starting at 1652 is
    // step 2. The subtraction is unsigned: a state below the first step wraps to a huge number and
    // falls to the default.
    switch (task.state - first) {
    case 0:
    case 3: notify_task(1); break;
    case 1: approach_use_point(row->point); break;
    case 2: {
        // The stand is tested before every try: one removed or broken after the approach ends the use.
        const uint32_t id = reservation_count > 0 ? reservations[0].item : static_cast<uint32_t>(task.parameter);
        Item* it = usable_item(static_cast<int32_t>(id));
        if (!it) {
            // The step is moved to done before reporting 1, so the result ends the task instead of
            // counting as a failed or completed use.
            task.state = first + 3;
            notify_task(1);
            return;
        }
        const bool given =
            row->order
                ? give_task_order(row->order, it->id, 0, 0)
                : give_task_order("UNIT_ORDER_SEE_ANIMAL", it->id, 0,
                                  static_cast<uint16_t>(misc.random_range(littoral_least_watch, littoral_most_watch)));
        if (!given) notify_task(0);
        else if (row->effect == StandEffect::donation) notify_task(1); // booked as the order starts
        break;
    }
    default: break;
    }
}

void UVisitor::stand_finished(int16_t result) {
    const StandRow* row = stand_row(task.task);
    if (!row) return;
    const uint32_t first = row->first_step;
    const uint32_t step = task.state - first;
    if (result != 1) {
        // A failed approach ends the use at once. A point that was merely taken does not come
        // through here, as it is reported with 1.
        if (step == 1) task.state = first + 3;
        // A failed use is given again on the next tick, up to a limit.
        if (step == 2 && ++task.counter >= stand_use_tries) task.state = first + 3;
        return;
    }
    switch (step) {
    case 0: task.state = first + 1; break;
    case 1:
        if (reservation_count > 0) {
            // Cleared so that failed uses get their own hundred tries, whatever the approach has
            // used up.
            task.counter = 0;
            task.state = first + 2;
        } else if (++task.counter >= stand_point_tries) {
            task.state = first + 3;
        }
        break;
    case 2: {
        // Done is set first, so each early break below still ends the use, even when the item has
        // gone and nothing is booked.
        task.state = first + 3;
        Item* it = reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr;
        if (!it) break;
        if (row->effect == StandEffect::donation) {
            count_visit(*it, 0);
            make_donation();
            break;
        }
        count_visit(*it, 0);
        if (row->effect == StandEffect::wish) {
            // A coin in the fountain: spent, but nobody's income.
            if (const ItemInfo* info = it->info()) money_spent += info->use_fee;
            break;
        }
        pay_fee(*it);
        if (row->effect == StandEffect::balloon) has_balloon = 1;
        break;
    }
    case 3: end_task(1); break;
    default: break;
    }
}

void UVisitor::make_donation() {
    const float d = donation_amount();
    money_spent += d;
    // The wish to donate is cleared and the money counted as spent before the park is looked up,
    // so both happen even without a park.
    donation_desire = 0;
    Zoo* park = zoo();
    if (!park) return;
    // The park's total is a whole number, so the fraction is dropped at each donation: 100 plus
    // 2.75 becomes 102. The firm's books below receive the full 2.75. The sum is made in double
    // because a float cannot hold every large 32-bit total exactly.
    park->donation_total = static_cast<int32_t>(std::trunc(static_cast<double>(park->donation_total) + d));
    if (ZooFirm* firm = park->firm()) {
        firm->add_income(stand_donation_category, d);
        // The same sum is booked twice on purpose, once for the firm and once for its group when
        // it has one.
        if (ZooAccounts* group = firm->group()) group->add_income(stand_donation_category, d);
    }
}

// ---- the binocular stand ---------------------------------------------------------------------------------

void UVisitor::begin_binocular_stand() { task.state = task.result_state = bino_start; }

void UVisitor::process_binocular_stand() {
    switch (task.state) {
    case bino_start:
    case bino_done: notify_task(1); break;
    case bino_approach: approach_use_point("USE_BINOSTAN"); break;
    case bino_look_up:
    case bino_look_about: {
        Item* it = usable_item(task.parameter);
        if (!it) {
            notify_task(0);
            return;
        }
        // Both looks share this code. The first sets the figure to the viewer's size before the
        // stand's order starts and passes 0; the second keeps that figure and passes 5. The stand
        // and the visitor get the same number.
        const bool up = task.state == bino_look_up;
        if (up) it->figure_variant = static_cast<uint16_t>(binocular_viewer_size(appearance.model));
        it->start_order(up ? "ORDER_BSTAND_START" : "ORDER_BSTAND_MOVE", up ? 0 : 5, -1, 0);
        if (!give_task_order(up ? "ORDER_VISITOR_USE_BSTAND_START" : "ORDER_VISITOR_USE_BSTAND_MOVE", it->id,
                             up ? 0 : 5, 0))
            notify_task(0);
        break;
    }
    default: break;
    }
}

void UVisitor::binocular_stand_finished(int16_t result) {
    // A failed approach or look frees the point and ends the use without a fee. At the start and
    // done steps a failure changes nothing.
    if (result != 1) {
        if (task.state == bino_approach || task.state == bino_look_up || task.state == bino_look_about) {
            release_interact_points();
            task.state = bino_done;
        }
        return;
    }
    switch (task.state) {
    case bino_start: task.state = bino_approach; break;
    case bino_approach:
        if (reservation_count > 0) task.state = bino_look_up;
        else if (++task.counter >= binocular_point_tries) task.state = bino_done;
        break;
    case bino_look_up: task.state = bino_look_about; break;
    case bino_look_about:
        // Only the second look books the visit and the fee, so a visitor stopped after the first
        // pays nothing.
        if (Item* it = reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr) {
            count_visit(*it, 0);
            pay_fee(*it);
        }
        task.state = bino_done;
        break;
    case bino_done: end_task(1); break;
    default: break;
    }
}

// ---- the petting pool ------------------------------------------------------------------------------------

void UVisitor::begin_petting_pool() { task.state = task.result_state = pet_start; }

void UVisitor::process_petting_pool() {
    switch (task.state) {
    case pet_start:
    case pet_done: notify_task(1); break;
    case pet_to_machine: approach_use_point("USE_PPVM"); break;
    case pet_buy:
        if (!give_task_order("ORDER_VISITOR_BUY_PETTING_FOOD", 0, 0, 0)) notify_task(0);
        else release_interact_points(); // the machine is free again once the food is bought
        break;
    case pet_to_pool: approach_use_point("USE_PPFEED"); break;
    case pet_feed:
        if (!give_task_order("ORDER_VISITOR_FEED_PETTING_FOOD", 0,
                             static_cast<uint16_t>(misc.random_range(petting_least_feeds, petting_most_feeds)), 0))
            notify_task(0);
        break;
    case pet_turn: {
        const uint32_t running = task.task, step = task.state;
        // Facings run from 0 to 7, so adding 4 turns the visitor right round: 6 becomes 10, and
        // the mask brings it to 2. The target is the cell it already stands on.
        if (!order_move(use_point_x, use_point_y, (use_point_dir + 4) & 7, 0, order_no_height) &&
            task.task == running && task.state == step)
            notify_task(0);
        break;
    }
    default: break;
    }
}

void UVisitor::petting_pool_finished(int16_t result) {
    if (result != 1) {
        // A failed walk or turn ends the visit. A failed purchase or feeding keeps its step
        // instead, so the order is given again.
        if (task.state == pet_to_machine || task.state == pet_to_pool || task.state == pet_turn) task.state = pet_done;
        return;
    }
    switch (task.state) {
    case pet_start: task.state = pet_to_machine; break;
    case pet_to_machine:
    case pet_to_pool:
        if (reservation_count > 0) {
            task.counter = 0;
            // The machine and the pool share this case, and the old state decides which step
            // follows. Clearing the counter first gives the pool its own hundred tries.
            task.state = task.state == pet_to_machine ? pet_buy : pet_feed;
        } else if (++task.counter >= stand_point_tries) {
            task.state = pet_done;
        }
        break;
    case pet_buy: task.state = pet_to_pool; break;
    case pet_feed:
        // The parameter still names the pool here, as this task never reuses it. If the item has
        // gone the fee is skipped, but the food is still put away and the visitor still turns.
        if (Item* it = item_array.item(static_cast<uint32_t>(task.parameter))) {
            count_visit(*it, 0);
            pay_fee(*it);
        }
        detach_props(true); // the food, and whatever else was in hand
        task.state = pet_turn;
        break;
    case pet_turn: task.state = pet_done; break;
    case pet_done: end_task(1); break;
    default: break;
    }
}
