// Using the park's facilities. At a point: the visitor reserves a free interaction point of the item,
// plays the facility's order there and counts the visit; with every point taken it waits a random while
// and tries again, three times in all. Inside: it walks to a free entrance point, goes in when there is
// room, stays a random number of game minutes, comes out and counts (and pays for) the visit.
#include "people/visitors/visitor.h"

#include "data/game_side.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int visitor_point_tries = 3;
constexpr int visitor_inside_tries = 100;
constexpr int32_t visitor_retry_draw = 5000;
constexpr int visitor_fee_category = 0; // facility use

// What a completed use does besides counting the visit; the gear shops (swimwear, scuba) also sell their
// goods and are used from the point's own cell.
enum class PointExtra : uint8_t { none, clear_litter, pay_fee, used_information, used_lost_and_found, swimwear, scuba };

// A facility used at a point: its task, its first step (start, use, wait, done follow), the point's name,
// the order played there, the retry threshold out of 0..5000 and what a completed use does besides.
struct VisitorPointRow {
    uint32_t task;
    uint32_t first_step;
    const char* point;
    const char* order;
    int32_t retry_threshold;
    PointExtra extra;
};

constexpr VisitorPointRow visitor_point_rows[] = {
    {472, 1501, "USE_ATM", "ORDER_USE_ATM", 400, PointExtra::none},
    {473, 1505, "USE_RUBBISH_BIN", "ORDER_USE_RUBBISH_BIN", 400, PointExtra::clear_litter},
    {483, 1543, "USE_ZOOMAP", "ORDER_USE_ZOO_MAP", 1400, PointExtra::none},
    {484, 1547, "USE_EXHIBIT_SIGN", "ORDER_USE_EXHIBIT_SIGN", 1400, PointExtra::none},
    {485, 1551, "USE_CAMERAPOST", "ORDER_VISITOR_STDSVR_CAMPOST", 1400, PointExtra::pay_fee},
    {486, 1555, "USE_INFOCENT", "ORDER_VISITOR_STDSVR_INFOCENT", 1400, PointExtra::used_information},
    {487, 1559, "USE_LOSTFOUN", "ORDER_VISITOR_STDSVR_LOSTFOUN", 1400, PointExtra::used_lost_and_found},
    {492, 1578, "USE_SWIMWARE", "ORDER_VISITOR_STDSVR_SWIMWEAR", 400, PointExtra::swimwear},
    {493, 1582, "USE_SCUBA", "ORDER_VISITOR_STDSVR_SCUBA", 400, PointExtra::scuba},
};

bool visitor_gear_row(const VisitorPointRow& row) {
    return row.extra == PointExtra::swimwear || row.extra == PointExtra::scuba;
}

enum class InsideTest : uint8_t { none, item_class, item_type, item_type_with_animals, restaurant, gift_shop };
// What a completed stay does besides counting the visit: nothing, a meal (hunger and thirst gone), a rest
// room (the call of nature gone, the complaint about missing rest rooms withdrawn), shopping (gifts bought,
// the opinion of the shop recorded), a change of clothes (prepared on entering, put on on coming out).
enum class InsideEnd : uint8_t { visit, meal, rest_room, shopping, changing };

// A facility the visitor goes into: its task, first step (start, approach, enter, inside, then a walk away
// where the row has one, and done), the item test, the entrance point's name (null: the rest room's point
// of the visitor's gender), the stay's bounds in game minutes, whether it charges its fee, whether the
// stay counts from the task's start rather than from entering, and what the stay's end does.
struct VisitorInsideRow {
    uint32_t task;
    uint32_t first_step;
    InsideTest test;
    uint16_t test_value;
    const char* point;
    int32_t min_stay, max_stay;
    bool paid;
    bool from_task_start;
    InsideEnd end;
    bool walk_away;
};

constexpr VisitorInsideRow visitor_inside_rows[] = {
    {464, 1460, InsideTest::restaurant, 0, "USE_RESTAURA", 22, 37, true, true, InsideEnd::meal, false},
    {471, 1496, InsideTest::gift_shop, 0, "USE_ITEMSALE", 20, 40, false, true, InsideEnd::shopping, false},
    {468, 1482, InsideTest::none, 0, nullptr, 11, 25, false, true, InsideEnd::rest_room, true},
    {476, 1523, InsideTest::item_class, 28, "USE_ANIMHOUS", 10, 25, true, false, InsideEnd::visit, false},
    {477, 1523, InsideTest::item_class, 28, "USE_ANIMHOUS", 10, 25, true, false, InsideEnd::visit, false},
    {478, 1523, InsideTest::item_class, 28, "USE_ANIMHOUS", 10, 25, true, false, InsideEnd::visit, false},
    {479, 1523, InsideTest::item_class, 28, "USE_ANIMHOUS", 10, 25, true, false, InsideEnd::visit, false},
    {480, 1528, InsideTest::item_type, 114, "USE_PHONE", 5, 12, false, false, InsideEnd::visit, false},
    {481, 1533, InsideTest::item_type, 124, "USE_PHOTO_BOOTH", 8, 15, true, false, InsideEnd::visit, false},
    {482, 1538, InsideTest::item_type_with_animals, 259, "USE_BINOTOWE", 15, 35, true, false, InsideEnd::visit, false},
    {495, 1591, InsideTest::none, 0, "USE_LOCKERRM", 20, 40, false, true, InsideEnd::changing, false},
};

// A woman's or girl's rest room stay is longer.
constexpr int32_t visitor_rest_room_min_stay_f = 18, visitor_rest_room_max_stay_f = 37;
constexpr int visitor_opinion_no_rest_room = 7;
constexpr int visitor_walk_away_cells = 5;
constexpr int visitor_gift_category = 3;
constexpr int visitor_opinion_shopping = 5;
constexpr int visitor_gear_category = 1; // the goods the gear shops sell

template <class Row, size_t N>
const Row* visitor_row_of(const Row (&rows)[N], uint32_t task) {
    for (const Row& r : rows)
        if (r.task == task) return &r;
    return nullptr;
}

bool visitor_inside_test(const VisitorInsideRow& row, Item& item, const Zoo* zoo) {
    const ItemInfo* info = item.info();
    if (!info) return false;
    switch (row.test) {
    case InsideTest::none: return true;
    case InsideTest::restaurant: return info->item_type == 108 || info->item_type == 271;
    case InsideTest::gift_shop: {
        Shop* shop = item.as_shop();
        return shop && shop->id_count() > 0 && visitor_shop_side().offers(item, visitor_gift_category);
    }
    case InsideTest::item_class: return info->item_class == row.test_value;
    case InsideTest::item_type: return info->item_type == row.test_value;
    case InsideTest::item_type_with_animals:
        return info->item_type == row.test_value && zoo && grid_of(zoo)->list(list_animals).count > 0;
    }
    return false;
}

// The game minute the visitor went inside, kept in the task's free word.
void visitor_store_minute(TaskRecord& record, float minute) { std::memcpy(&record.value, &minute, sizeof minute); }
float visitor_stored_minute(const TaskRecord& record) {
    float minute;
    std::memcpy(&minute, &record.value, sizeof minute);
    return minute;
}

} // namespace

// ---- shared pieces ---------------------------------------------------------------------------------------

Item* UVisitor::usable_item(int32_t item_id) const {
    Item* it = item_id > 0 ? item_array.item(static_cast<uint32_t>(item_id)) : nullptr;
    if (!it || it->zoo_id != zoo_index) return nullptr;
    const Zoo* z = zoo();
    const ZooCell* cell = z ? grid_of(z)->cell(it->x, it->y) : nullptr;
    if (!cell || cell->cage_id() != 0) return nullptr;
    return it->damage < 100.0f ? it : nullptr;
}

int16_t UVisitor::count_visit(Item& item, float extra) {
    ++item.use_count;
    const int16_t position = log_activity(task, static_cast<uint16_t>(item.id), item.display_name(), nullptr);
    set_log_value(position, enjoy(&item, 0) + extra);
    return position;
}

void UVisitor::pay_fee(const Item& item) {
    const ItemInfo* info = item.info();
    if (!info) return;
    const float fee = info->use_fee;
    // Without a firm nothing is booked; the visit still counts.
    if (Zoo* z = zoo())
        if (ZooFirm* firm = grid_of(z)->firm()) {
            firm->add_income(visitor_fee_category, fee);
            if (ZooAccounts* group = firm->group()) group->add_income(visitor_fee_category, fee);
        }
    money_spent += fee;
}

// ---- at a point ------------------------------------------------------------------------------------------

void UVisitor::begin_point_use() {
    const VisitorPointRow* row = visitor_row_of(visitor_point_rows, task.task);
    if (!row) return;
    task.state = task.result_state = row->first_step;
}

void UVisitor::process_point_use() {
    const VisitorPointRow* row = visitor_row_of(visitor_point_rows, task.task);
    if (!row) return;
    const uint32_t first = row->first_step;
    switch (task.state - first) {
    case 0:
    case 3: notify_task(1); break;
    case 1: {
        Item* it = usable_item(task.parameter);
        if (!it) {
            notify_task(0);
            return;
        }
        if (visitor_gear_row(*row)) {
            // The gear shops' orders aim at the point, not at the item.
            if (!claim_use_point(*it, row->point)) notify_task(1);
            else if (!give_task_order(row->order, it->id, 0, 0)) notify_task(0);
            return;
        }
        int16_t group = 0, point = 0;
        if (!find_interact_point(*it, &group, &point, row->point) || !reserve_interact_point(*it, group, point)) {
            notify_task(1); // a failed try
            return;
        }
        const uint32_t running = task.task, step = task.state;
        if (!set_order(row->order, static_cast<uint16_t>(it->x), static_cast<uint16_t>(it->y), it->id, 0, -1, 0, 0,
                       order_no_height) &&
            task.task == running && task.state == step)
            notify_task(0); // an order the data lacks would be asked for every tick
        break;
    }
    case 2:
        // A facility gone while the visitor waits ends the task.
        if (!item_array.item(static_cast<uint32_t>(task.parameter))) {
            task.state = first + 3;
            notify_task(1);
        } else if (misc.random_range(0, visitor_retry_draw) <= row->retry_threshold) {
            notify_task(1);
        }
        break;
    default: break;
    }
}

void UVisitor::point_use_finished(int16_t result) {
    const VisitorPointRow* row = visitor_row_of(visitor_point_rows, task.task);
    if (!row) return;
    const uint32_t first = row->first_step;
    const uint32_t step = task.state - first;
    if (result != 1) {
        if (step == 1) {
            release_interact_points();
            task.state = first + 3;
        }
        return;
    }
    switch (step) {
    case 0: task.state = first + 1; break;
    case 1:
        if (reservation_count > 0) {
            if (Item* it = item_array.item(reservations[0].item)) {
                Shop* shop = visitor_gear_row(*row) ? it->as_shop() : nullptr;
                count_visit(*it, shop ? visitor_shop_side().buy_goods(*shop, visitor_gear_category, this) : 0.0f);
                switch (row->extra) {
                case PointExtra::none: break;
                case PointExtra::clear_litter: visitor_flags &= static_cast<uint8_t>(~flag_has_litter); break;
                case PointExtra::pay_fee: pay_fee(*it); break;
                case PointExtra::used_information: visitor_flags |= flag_used_information; break;
                case PointExtra::used_lost_and_found: visitor_flags |= flag_used_lost_and_found; break;
                case PointExtra::swimwear:
                    pay_fee(*it);
                    has_swimwear = 1;
                    break;
                case PointExtra::scuba:
                    pay_fee(*it);
                    has_scuba_gear = 1;
                    break;
                }
            }
            release_interact_points();
            task.state = first + 3;
        } else {
            ++task.counter;
            task.state = task.counter >= visitor_point_tries ? first + 3 : first + 2;
        }
        break;
    case 2: task.state = first + 1; break;
    case 3: end_task(1); break;
    default: break;
    }
}

void UVisitor::end_release_points() { release_interact_points(); }

// ---- inside ----------------------------------------------------------------------------------------------

void UVisitor::begin_inside_use() {
    const VisitorInsideRow* row = visitor_row_of(visitor_inside_rows, task.task);
    if (!row) return;
    task.state = task.result_state = row->first_step;
}

void UVisitor::process_inside_use() {
    const VisitorInsideRow* row = visitor_row_of(visitor_inside_rows, task.task);
    if (!row) return;
    const uint32_t first = row->first_step, last = first + (row->walk_away ? 5 : 4);
    if (task.state == last) {
        notify_task(1);
        return;
    }
    switch (task.state - first) {
    case 0: notify_task(1); break;
    case 1: {
        Item* it = usable_item(task.parameter);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (!info || !visitor_inside_test(*row, *it, zoo())) {
            notify_task(0);
            return;
        }
        char rest_room_point[] = "USE_RESTROOM_?";
        const char* name = row->point;
        if (!name) {
            const char g = static_cast<char>(std::toupper(static_cast<unsigned char>(get_gender())));
            rest_room_point[sizeof rest_room_point - 2] = std::isalpha(static_cast<unsigned char>(g)) ? g : 'M';
            name = rest_room_point;
        }
        int16_t group = 0, point = 0;
        InteractPoint at{};
        if (!find_interact_point(*it, &group, &point, name) ||
            !info->get_interact_point(&at, group, point, it->x, it->y, it->orientation) ||
            !reserve_interact_point(*it, group, point)) {
            notify_task(1); // a failed try
            return;
        }
        const uint32_t running = task.task, step = task.state;
        if (!order_move(at.x, at.z, at.direction, 0, order_no_height) && task.task == running && task.state == step)
            notify_task(0);
        break;
    }
    case 2: {
        const uint32_t id = reservation_count > 0 ? reservations[0].item : static_cast<uint32_t>(task.parameter);
        Item* it = item_array.item(id);
        if (!it) {
            // Gone while the visitor walked there: no waiting on it.
            release_interact_points();
            task.state = last;
            notify_task(1);
        } else if (it->inside_count < it->max_inside_count()) {
            if (row->end == InsideEnd::changing) prepare_change_of_clothes();
            release_interact_points();
            enter_item(*it);
            visitor_store_minute(task, game_side().minute_of_day());
            notify_task(1);
        } else {
            notify_task(0);
        }
        break;
    }
    case 3: {
        const float since = row->from_task_start ? task.start_minute : visitor_stored_minute(task);
        if (minutes_since(game_side().minute_of_day(), since) <= static_cast<float>(task.parameter)) return;
        const uint32_t item = inside_item;
        if (leave_item(-1, -1)) {
            if (row->end == InsideEnd::changing) put_on_prepared_clothes();
            task.parameter = static_cast<int32_t>(item);
            notify_task(1);
        }
        break;
    }
    case 4:
        if (!walk_nearby(visitor_walk_away_cells)) notify_task(0);
        break;
    default: break;
    }
}

void UVisitor::inside_use_finished(int16_t result) {
    const VisitorInsideRow* row = visitor_row_of(visitor_inside_rows, task.task);
    if (!row) return;
    const uint32_t first = row->first_step, last = first + (row->walk_away ? 5 : 4);
    if (task.state == last) {
        if (result == 1) end_task(1);
        return;
    }
    const uint32_t step = task.state - first;
    if (result != 1) {
        if (step == 1 || step == 3 || step == 4) task.state = last;
        if (step == 2) task.state = ++task.counter >= visitor_inside_tries ? last : task.state;
        return;
    }
    switch (step) {
    case 0: task.state = first + 1; break;
    case 1:
        if (reservation_count > 0) {
            task.counter = 0;
            task.state = first + 2;
        } else if (++task.counter >= visitor_inside_tries) {
            task.state = last;
        }
        break;
    case 2: {
        const bool other = row->end == InsideEnd::rest_room && get_gender() != 'M' && get_gender() != 'm';
        task.parameter = other ? misc.random_range(visitor_rest_room_min_stay_f, visitor_rest_room_max_stay_f)
                               : misc.random_range(row->min_stay, row->max_stay);
        task.state = first + 3;
        break;
    }
    case 3:
        task.state = row->walk_away ? first + 4 : last;
        if (Item* it = item_array.item(static_cast<uint32_t>(task.parameter))) {
            if (row->paid && row->end != InsideEnd::meal) pay_fee(*it);
            Shop* shop = row->end == InsideEnd::shopping ? it->as_shop() : nullptr;
            count_visit(*it, shop ? visitor_shop_side().buy_goods(*shop, visitor_gift_category, this) : 0.0f);
            switch (row->end) {
            case InsideEnd::visit: break;
            case InsideEnd::meal:
                hungry_level = thirsty_level = 0;
                pay_fee(*it);
                break;
            case InsideEnd::rest_room:
                natural_call_level = 0;
                forget_opinion(visitor_opinion_no_rest_room);
                break;
            case InsideEnd::shopping: record_opinion(visitor_opinion_shopping); break;
            case InsideEnd::changing: break;
            }
        }
        break;
    case 4: task.state = last; break;
    default: break;
    }
}

void UVisitor::end_inside_task() {
    release_interact_points();
    leave_item(-1, -1);
}

// ---- shared by the tasks that walk on afterwards ----------------------------------------------------------

bool UVisitor::walk_nearby(int cells) {
    MoveArea area(*this);
    area.radius = static_cast<int16_t>(cells);
    area.cage = -1;
    for (uint8_t roads_only : {uint8_t{1}, uint8_t{0}}) {
        area.roads_only = roads_only;
        int16_t x = 0, z = 0;
        if (!pick_wander_destination(x, z, &area, false, false)) continue;
        reserve_cell(x, z);
        return order_move(x, z, -1, 0, order_no_height) != 0;
    }
    return false;
}

void UVisitor::forget_opinion(int kind) {
    for (int list : {0, 1}) opinion_list.remove_kind(kind, opinion_side, list);
}
