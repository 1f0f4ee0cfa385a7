// Buying food or drink: the visitor takes a free sale point of a stand or machine that offers the goods,
// plays the stand's order, pays through the purchase and carries what it bought to a seat nearby (where it
// rests and eats) or walks off with it.
#include "people/visitors/visitor.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"

#include <cmath>

namespace {

constexpr int buy_tries = 3;
constexpr int32_t buy_retry_threshold = 400, buy_retry_draw = 5000;
constexpr uint16_t buy_item_type_bench = 66, buy_item_type_table = 117;
constexpr int buy_near_cells = 5;

// EAT and DRINK: first step (start, buy, wait, carry away, done follow), goods category, the opinions a
// purchase records and withdraws.
struct BuyTaskRow {
    uint32_t task;
    uint32_t first_step;
    int category;
    int opinion_recorded;
    int opinion_withdrawn;
};

constexpr BuyTaskRow buy_task_rows[] = {
    {465, 1465, 1, 3, 1},
    {466, 1470, 2, 4, 2},
};

// A stand: its item type, the task it serves, the order played there, what the visitor carries away and
// how many bites or sips that holds.
struct StandRow {
    uint16_t stand_type;
    uint32_t task;
    const char* order;
    uint16_t carried_type;
    const float* amount;
};

const StandRow stand_rows[] = {
    {58, 465, "ORDER_USE_SNACK_MACHINE", 212, &uvisitor_snackd},
    {95, 465, "ORDER_VISITOR_STDSVR_SNACKSTA", 212, &uvisitor_snackd},
    {97, 465, "ORDER_VISITOR_STDSVR_BURGERST", 218, &uvisitor_burgerd},
    {99, 465, "ORDER_VISITOR_STDSVR_ICREAMST", 214, &uvisitor_i_creamd},
    {100, 465, "ORDER_VISITOR_STDSVR_PCORNSTA", 222, &uvisitor_popcornd},
    {101, 465, "ORDER_VISITOR_STDSVR_PIZZASTA", 216, &uvisitor_pizzad},
    {102, 465, "ORDER_VISITOR_STDSVR_HOTDOGST", 220, &uvisitor_hotdogd},
    {59, 466, "ORDER_USE_VENDING_MACHINE", 228, &uvisitor_sdrinkd},
    {96, 466, "ORDER_VISITOR_STDSVR_DRINKSTA", 228, &uvisitor_sdrinkd},
    {98, 466, "ORDER_VISITOR_STDSVR_FJUICEST", 226, &uvisitor_juiced},
    {103, 466, "ORDER_VISITOR_STDSVR_CAFE", 224, &uvisitor_coffeed},
};

const BuyTaskRow* buy_row_of(uint32_t task) {
    for (const BuyTaskRow& r : buy_task_rows)
        if (r.task == task) return &r;
    return nullptr;
}

const StandRow* stand_row_of(const Item* it, uint32_t task) {
    const ItemInfo* info = it ? it->info() : nullptr;
    if (!info) return nullptr;
    for (const StandRow& r : stand_rows)
        if (r.stand_type == info->item_type && r.task == task) return &r;
    return nullptr;
}

} // namespace

void UVisitor::begin_buy_meal() {
    if (const BuyTaskRow* row = buy_row_of(task.task)) task.state = task.result_state = row->first_step;
}

void UVisitor::process_buy_meal() {
    const BuyTaskRow* row = buy_row_of(task.task);
    if (!row) return;
    const uint32_t first = row->first_step;
    switch (task.state - first) {
    case 0:
    case 4: notify_task(1); break;
    case 1: {
        Item* it = usable_item(task.parameter);
        Shop* shop = it ? it->as_shop() : nullptr;
        const StandRow* stand = stand_row_of(it, task.task);
        // Only the stands of the table sell what the task buys, and only goods on offer.
        if (!shop || shop->id_count() < 1 || !stand || !visitor_shop_side().offers(*shop, row->category)) {
            notify_task(0);
            return;
        }
        int16_t group = 0, point = 0;
        if (!find_interact_point(*it, &group, &point, "USE_ITEMSALE") || !reserve_interact_point(*it, group, point)) {
            notify_task(1); // a failed try
            return;
        }
        const uint32_t running = task.task, step = task.state;
        if (!set_order(stand->order, static_cast<uint16_t>(it->x), static_cast<uint16_t>(it->y), it->id, 0, -1, 0, 0,
                       order_no_height) &&
            task.task == running && task.state == step)
            notify_task(0);
        break;
    }
    case 2:
        if (!item_array.item(static_cast<uint32_t>(task.parameter))) {
            task.state = first + 4; // the stand is gone
            notify_task(1);
        } else if (misc.random_range(0, buy_retry_draw) <= buy_retry_threshold) {
            notify_task(1);
        }
        break;
    case 3: {
        const StandRow* stand = stand_row_of(item_array.item(static_cast<uint32_t>(task.parameter)), task.task);
        if (stand) {
            const auto amount = static_cast<int32_t>(std::trunc(*stand->amount));
            if (row->category == 1) {
                food_type = stand->carried_type;
                food_left = amount;
            } else {
                drink_type = stand->carried_type;
                drink_left = amount;
            }
        }
        if (Item* seat = nearby_item(buy_item_type_bench, buy_item_type_table, task_rest)) {
            set_task(task_rest, static_cast<int32_t>(seat->id));
            return;
        }
        if (!walk_nearby(buy_near_cells)) notify_task(0);
        break;
    }
    default: break;
    }
}

void UVisitor::buy_meal_finished(int16_t result) {
    const BuyTaskRow* row = buy_row_of(task.task);
    if (!row) return;
    const uint32_t first = row->first_step, done = first + 4;
    const uint32_t step = task.state - first;
    if (result != 1) {
        if (step == 1) release_interact_points();
        if (step == 1 || step == 3) task.state = done;
        return;
    }
    switch (step) {
    case 0:
    case 2: task.state = first + 1; break;
    case 1: {
        Item* it = reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr;
        Shop* shop = it ? it->as_shop() : nullptr;
        if (reservation_count == 0) {
            task.state = ++task.counter >= buy_tries ? done : first + 2;
            break;
        }
        if (!shop) {
            // The stand went while the order played: nothing bought.
            release_interact_points();
            task.state = done;
            break;
        }
        ++shop->use_count;
        const int16_t position = log_activity(task, static_cast<uint16_t>(shop->id), shop->display_name(), nullptr);
        const float enjoyed = enjoy(shop, 0) + visitor_shop_side().buy_goods(*shop, row->category, this);
        set_log_value(position, enjoyed);
        record_opinion(row->opinion_recorded);
        forget_opinion(row->opinion_withdrawn);
        release_interact_points();
        task.state = first + 3;
        break;
    }
    case 3: task.state = done; break;
    case 4: end_task(1); break;
    default: break;
    }
}
