// Item order queues, the data-order runtime they run and the callbacks that make rides, show performers
// and service figures act on their sub-orders.
#include "world/items/item_orders.h"

#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/mesh/anim_template.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

bool same(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
// a begins with prefix (any case).
bool begins(const char* a, const char* prefix) { return strncasecmp(a, prefix, std::strlen(prefix)) == 0; }

// The unsigned difference stays right when the millisecond clock wraps: from 4294967290 to 10 it
// gives 16.
uint32_t since(uint32_t start) { return app_game_time_ms - start; }

} // namespace

// Runtime

void item_order_set(ItemOrder& order, Item& owner, const OrderDef* def, uint16_t para1, uint16_t para2,
                    uint16_t para3) {
    // The whole entry is reset first, because queue slots are reused and must not keep an old
    // sub-order, mapping or callback.
    order = ItemOrder{};
    order.owner = &owner;
    order.def = def;
    order.value = -999;
    order.para1 = para1;
    order.para2 = para2;
    order.para3 = para3;
    // Runs last, since the reset above would wipe the callbacks.
    owner.install_order_callbacks(order);
}

const SubOrderDef* item_order_sub(const ItemOrder& order) {
    // sub_order counts from 1, so 0 (not started) and a number past the last sub-order both give
    // null.
    if (!order.def || order.sub_order < 1 || order.sub_order > order.def->sub_order_count()) return nullptr;
    return &order.def->sub_orders[static_cast<size_t>(order.sub_order - 1)];
}

int item_order_start(ItemOrder& order) {
    if (!order.def) return 0;
    if (order.def->flags & order_is_moving) return 0; // no start check to walk there first
    if (order.def->sub_order_count() == 0) return 0;
    order.sub_order = 1;
    item_order_start_sub_order(order, 1);
    return 1;
}

void item_order_start_sub_order(ItemOrder& order, int n) {
    // The number is stored before the lookup, because item_order_sub reads it from the order.
    order.sub_order = static_cast<int16_t>(n);
    order.sub_order_start = app_game_time_ms;
    const SubOrderDef* sub = item_order_sub(order);
    if (!sub || !order.owner) return;
    Item& owner = *order.owner;
    // Group 0 means the owner has no mapped animations. The mapping is then null, and the
    // animation end conditions count as met at once.
    int16_t group = owner.anim_group();
    order.mapping =
        group ? animation_res.find_mapping(group, sub->action, owner.anim_condition(), owner.anim_variant()) : nullptr;
    // Called after the mapping and start time are set, because Item::on_sub_order_start copies
    // both into the item.
    if (order.on_start) order.on_start(order, *sub);
    // Items have no heading of their own to turn.
}

// Length of the template action whose name matches the mapping, ignoring case. A missing mapping,
// template or action gives 0, which callers treat as an animation already finished, so absent data
// cannot hold up a queue.
int32_t mapping_length(const AnimationMapping* mapping) {
    if (!mapping) return 0;
    const AnimTemplate* t = mapping->get_animation();
    if (!t) return 0;
    for (const AnimAction& a : t->actions)
        if (strcasecmp(a.name, mapping->anim_name) == 0) return static_cast<int32_t>(a.end - a.start);
    return 0;
}

// Decides from its arguments alone and changes nothing, so the caller runs the callbacks.
SubOrderAdvance sub_order_advance(const SubOrderDef& sub, const AnimationMapping* mapping, uint16_t para1,
                                  int64_t elapsed) {
    auto anim_done = [&] {
        if (!mapping) return true;
        int64_t length = mapping_length(mapping);
        // A repeat of 0 or 1 plays the animation once. With para1 = 3 and an action of length 800,
        // the sub-order ends at 2400.
        if (sub.end_condition == sub_order_para1_loop_count && para1 > 1) length *= para1;
        return length <= elapsed;
    };
    // A negative play_to counts as 0 and is over at once.
    auto time_done = [&] { return std::max<int64_t>(sub.play_to, 0) <= elapsed; };
    bool done = false;
    switch (sub.end_condition) {
    case sub_order_anim_end:
    case sub_order_para1_loop_count: done = anim_done(); break;
    case sub_order_play_time_end: done = time_done(); break;
    case sub_order_anim_and_play_time_end: done = anim_done() && time_done(); break;
    // The end cannot be told from time or animation here; the order's done callback decides it.
    case sub_order_program: return SubOrderAdvance::program;
    default: return SubOrderAdvance::unknown;
    }
    return done ? SubOrderAdvance::done : SubOrderAdvance::not_yet;
}

// True once the current sub-order is over, with on_end already called where it applies. A missing
// sub-order also counts as over, so item_order_process can move on.
bool item_order_process_sub_order(ItemOrder& order) {
    const SubOrderDef* sub = item_order_sub(order);
    if (!sub) return true;
    bool done = false;
    switch (sub_order_advance(*sub, order.mapping, order.para1, since(order.sub_order_start))) {
    case SubOrderAdvance::not_yet: break;
    case SubOrderAdvance::done: done = true; break;
    // Without a done callback a program sub-order ends on its first check.
    case SubOrderAdvance::program: done = order.done ? order.done(order, *sub) : true; break;
    case SubOrderAdvance::unknown: return true; // done at once, without the end callback
    }
    if (done && order.on_end) order.on_end(order, *sub);
    return done;
}

// Returns 1 when the order is finished and may leave the queue, 0 while it still runs. A call ends
// at most one sub-order: an order of three needs at least three calls, even when each has length
// 0.
int item_order_process(ItemOrder& order) {
    if (!order.def || order.def->sub_order_count() == 0) return 1;
    // Still 0 for an entry that was queued but never started, such as one placed by insert_order
    // alone.
    if (order.sub_order == 0) item_order_start_sub_order(order, 1);
    if (!item_order_process_sub_order(order)) return 0;
    if (order.sub_order >= order.def->sub_order_count()) return 1;
    item_order_start_sub_order(order, order.sub_order + 1);
    return 0;
}

// Queue

bool Item::can_interrupt() const {
    // One queued order without the flag blocks the interruption, even behind others that allow it.
    // An empty queue and entries without a definition do not block.
    for (int k = 0; k < order_count; ++k) {
        const OrderDef* d = orders[k].def;
        if (d && !(d->flags & order_can_interrupt)) return false;
    }
    return true;
}

ItemOrder* Item::order(int k) { return orders && k >= 1 && k <= order_count ? &orders[k - 1] : nullptr; }

ItemOrder* Item::insert_order(uint16_t def_index, int position, uint16_t repeat, uint16_t p2, uint16_t p3) {
    if (!orders) make_order_queue();
    // Position order_count + 1 appends: with one order queued, 1 and 2 are accepted and 3 is
    // refused.
    if (order_count >= max_orders || position < 1 || position > order_count + 1) return nullptr;
    // Moves entries from the back so that none is overwritten before it is copied. With two queued
    // and position 1, slot 1 goes to slot 2, then slot 0 to slot 1.
    for (int k = order_count; k >= position; --k) orders[k] = orders[k - 1];
    ++order_count;
    ItemOrder& o = orders[position - 1];
    item_order_set(o, *this, order_res.get(def_index), repeat, p2, p3);
    // The pointer names a queue slot, not the order itself: a later insert or removal can shift
    // another order into it. The entry is filled but not started.
    return &o;
}

void Item::remove_order(int position) {
    if (!orders || position < 1 || position > order_count) return;
    for (int k = position; k < order_count; ++k) orders[k - 1] = orders[k];
    --order_count;
    // The freed tail entry is reset so that it keeps no pointers to the old definition or mapping.
    orders[order_count] = ItemOrder{};
}

int Item::start_order(const char* name, uint16_t repeat, int16_t p2, int16_t p3) {
    if (!can_interrupt()) return 0;
    // Emptied before the name is looked up, so an unknown name still drops the orders that were
    // queued.
    clear_orders();
    uint16_t index = name ? order_res.find_order(name) : 0;
    if (!index) return 0; // an order the data lacks queues nothing
    // The queue is empty at this point, so the new order goes to position 1 and is the one
    // process_orders runs.
    ItemOrder* o = insert_order(index, order_count + 1, repeat, static_cast<uint16_t>(p2), static_cast<uint16_t>(p3));
    if (!o) return 0;
    item_order_start(*o);
    return 1;
}

void Item::process_orders() {
    if (order_count <= 0 || !orders) return;
    // Only the front entry runs; the others wait until it is removed.
    int result = item_order_process(orders[0]);
    // clear_orders only zeroes the count and keeps the array, so the entry was still valid memory
    // while the callback returned through it.
    if (order_count <= 0) return; // a callback cleared the queue
    if (result == 1) {
        remove_order(1);
        // The next order starts in the same call, so its first sub-order is timed from now.
        if (order_count > 0) item_order_start(orders[0]);
    } else if (result == 2) {
        clear_orders();
    }
}

// Service figures' hands

namespace {

enum Hand { hand_a, hand_b };

void drop_hand(Prop& figure, Hand hand) {
    uint32_t& held = hand == hand_a ? figure.held_a : figure.held_b;
    uint8_t& holds = hand == hand_a ? figure.holds_a : figure.holds_b;
    // An id of 0 or of a freed slot finds nothing, and the hand's fields are reset all the same.
    if (Item* it = item_array.item(held)) {
        // Must come before the removal: the list owns the item, so the pointer is not to be used
        // afterwards.
        it->release_models(false);
        item_array.remove(held);
    }
    held = 0;
    holds = 0;
}

// Expects an empty hand, so callers run drop_hand first. Otherwise the old id would be overwritten
// and its item would stay in item_array with no figure holding it.
void make_in_hand(Prop& figure, Hand hand, int item_type) {
    const ItemInfo* info = item_res.random_item_info(item_type);
    if (!info) return; // no catalogue item of that type
    uint32_t id = item_array.add(figure.zoo_id, static_cast<int16_t>(info->index), 0, 0, 0);
    Item* it = item_array.item(id);
    if (!it) return;
    // This bit is shared with flag_loaded, so the flag alone does not tell a carried item from a
    // loaded one.
    it->item_flags |= Item::flag_carried;
    const float zero[3] = {};
    it->attach_to(&figure, hand == hand_a ? 3u : 2u, zero, zero);
    if (hand == hand_a) {
        figure.held_a = id;
        figure.holds_a = 1;
        figure.hand_mode = 3;
    } else {
        figure.held_b = id;
        figure.holds_b = 1;
        figure.hand_mode = 2;
    }
}

struct HandedItem {
    const char* order;
    int item_type;
};
// Searched by whole order name when the fourth delivery step starts. The balloon order is left out
// because balloon_type draws its item type.
constexpr HandedItem handed_items[] = {
    {"ORDER_STDSVR_BURGERST", 219}, {"ORDER_STDSVR_FJUICEST", 227}, {"ORDER_STDSVR_HOTDOGST", 221},
    {"ORDER_STDSVR_ICREAMST", 215}, {"ORDER_STDSVR_PCORNSTA", 223}, {"ORDER_STDSVR_PIZZASTA", 217},
    {"ORDER_STDSVR_SNACKSTA", 213}, {"ORDER_STDSVR_DRINKSTA", 228}, {"ORDER_STDSVR_CAFE", 225},
    {"ORDER_STDSVR_SOUVENIR", 309},
};

// The balloon handed to the visitor at the figure's shop: the visitor keeps the colour it was given.
int balloon_type(Prop& figure) {
    static constexpr int types[3] = {303, 305, 304};
    WorldObject* shop_object = figure.attach_owner();
    Item* shop = shop_object ? shop_object->as_item() : nullptr;
    uint16_t visitor_id = shop ? shop->occupant(1) : 0;
    UnitBody* visitor = visitor_id ? unit_side().get(visitor_id) : nullptr;
    // With no shop or no visitor in group 1, the first type is used and nothing is drawn.
    if (!visitor) return types[0];
    int kind = misc.random_range(1, 3);
    // The visitor gets the same number that picks the item: a draw of 2 passes 2 to set_balloon
    // and returns types[1], 305.
    visitor_side().set_balloon(visitor, kind);
    return types[kind - 1];
}

// Changes what the figure holds as a sub-order starts, choosing by sub-order name and, where the
// item differs, by order name. Each change empties the hand before filling it.
void service_actions(Prop& figure, const OrderDef& def, const SubOrderDef& sub) {
    if (begins(sub.name, "STDSVR_CASHIER_W_DELIVERY3")) {
        drop_hand(figure, hand_a);
        make_in_hand(figure, hand_a, 229);
    } else if (begins(sub.name, "STDSVR_CASHIER_W_DELIVERY4")) {
        // Stays 0 for an order that is neither the balloon nor in the table; the hand is then
        // emptied and left empty.
        int type = 0;
        if (same(def.name, "ORDER_STDSVR_BALLOON")) type = balloon_type(figure);
        for (const HandedItem& h : handed_items)
            if (same(def.name, h.order)) type = h.item_type;
        drop_hand(figure, hand_a);
        if (type) make_in_hand(figure, hand_a, type);
    } else if (same(sub.name, "STDSVR_CASHIER_W_DELIVERY5")) {
        drop_hand(figure, hand_a);
    } else if (same(def.name, "ORDER_STDSVR_SHKCATCH")) {
        if (same(sub.name, "STDSVR_SHARK_CATCH2")) {
            drop_hand(figure, hand_b);
            make_in_hand(figure, hand_b, 287);
        } else if (same(sub.name, "STDSVR_SHARK_CATCH3")) {
            drop_hand(figure, hand_a);
            make_in_hand(figure, hand_a, 229);
        } else if (same(sub.name, "STDSVR_SHARK_CATCH4")) {
            drop_hand(figure, hand_a);
            make_in_hand(figure, hand_a, 286);
        } else if (same(sub.name, "STDSVR_SHARK_CATCH5")) {
            drop_hand(figure, hand_a);
        } else if (same(sub.name, "STDSVR_SHARK_CATCH6")) {
            drop_hand(figure, hand_b);
        }
    }
}

// Orders that set the item's busy flag at each sub-order start. Item::sub_order_done clears it
// again, so a name added here needs a matching end there.
bool is_busy_order(const char* name) {
    return same(name, "ORDER_SKYTOWER_MOVE") || same(name, "ORDER_SUBMARINE_RIDE_MOVE") ||
           same(name, "ORDER_UVP_MOVE") || begins(name, "ORDER_DDD") || begins(name, "ORDER_FSS") ||
           begins(name, "ORDER_LW");
}

void show_texture_by_name(Item& item, const char* name) {
    const ItemInfo* info = item.info();
    // The fallback for a null or unknown name; a match below replaces it with a 1-based variant
    // number.
    item.texture_variant = 0;
    if (info && name)
        for (int k = 1; k <= info->texture_variant_count; ++k)
            if (same(info->texture_variants[k - 1], name)) item.texture_variant = static_cast<uint16_t>(k);
    item.show_texture_variant(item.actor);
}

// A performer's move or act: true when it matches; `end` then says whether it is finished.
struct PerformerRule {
    const char* order;
    bool order_prefix;
    const char* sub; // null: any sub-order
    bool sub_prefix;
    int effect;
};
enum : int { effect_none, effect_on_stage, effect_ball, effect_wave, effect_clap, effect_idle, effect_off_stage };
// The first matching row wins. effect_none still matters: a matching row waits for the animation,
// stores the stage position and clears busy, whatever its effect.
constexpr PerformerRule performer_rules[] = {
    {"ORDER_DDD_SWIM_MOVE", true, nullptr, false, effect_none},
    {"ORDER_DDD_PLAY_BALL", false, "DDD_PLAY_BALL", true, effect_none},
    {"ORDER_FSS_MOVE", true, nullptr, false, effect_none},
    {"ORDER_FSS_TURN_RIGHT_ON_STAGE", false, "FSS_TURN_RIGHT_ON_STAGE", true, effect_on_stage},
    {"ORDER_FSS_PLAY_BALL", false, "FSS_PLAY_BALL_END", false, effect_ball},
    {"ORDER_FSS_WAVE_ON_STAGE", false, "FSS_WAVE_ON_STAGE", false, effect_wave},
    {"ORDER_FSS_CLAP_ON_STAGE", false, "FSS_CLAP_ON_STAGE", false, effect_clap},
    {"ORDER_FSS_IDLE_ON_STAGE", false, "FSS_IDLE_ON_STAGE", false, effect_idle},
    {"ORDER_FSS_TURN_LEFT_ON_STAGE", false, "FSS_TURN_LEFT_ON_STAGE", false, effect_off_stage},
    {"ORDER_FSS_TURN_LEFT_ON_STAGE", false, "FSS_MOVE_1", true, effect_none},
    {"ORDER_LW_MOVE", true, nullptr, false, effect_none},
    {"ORDER_LW_RUB", false, "LW_RUB_END", false, effect_none},
    {"ORDER_LW_SCRATCH", false, "LW_SCRATCH_END", false, effect_none},
    {"ORDER_LW_SLEEP", false, "LW_SLEEP_END", false, effect_none},
};

// The order name and the sub-order name must both match, each by prefix or as a whole as its row
// says.
bool rule_matches(const PerformerRule& r, const char* order, const char* sub) {
    if (!(r.order_prefix ? begins(order, r.order) : same(order, r.order))) return false;
    return !r.sub || (r.sub_prefix ? begins(sub, r.sub) : same(sub, r.sub));
}

} // namespace

// Callbacks

void Item::on_sub_order_start(ItemOrder& order, const SubOrderDef& sub) {
    Item* item = order.owner;
    if (!item || !order.def) return;
    if (Prop* figure = item->as_prop()) service_actions(*figure, *order.def, sub);
    if (is_busy_order(order.def->name)) item->busy = 1;
    // 0 stands for no action, which covers both a missing mapping and a code that is not positive.
    item->action = order.mapping && order.mapping->action > 0 ? static_cast<uint16_t>(order.mapping->action) : 0;
    // Replaces only the loop bit and leaves the other action flags as they were.
    item->action_flags = static_cast<uint8_t>((item->action_flags & ~1u) | ((sub.flags & sub_order_looping) ? 1u : 0u));
    // Takes the order's own stamp so that the shown animation and the end test count from the same
    // moment.
    item->action_start = order.sub_order_start;
}

void Item::on_sub_order_end(ItemOrder& order, const SubOrderDef& sub) {
    Item* item = order.owner;
    (void)sub;
    // Only the last sub-order resets the item; between sub-orders the next start sets the new
    // action itself.
    if (!item || !order.def || order.sub_order != order.def->sub_order_count()) return;
    if (Prop* figure = item->as_prop()) {
        figure->set_target(0.0f, 0.0f, 0.0f);
        figure->texture_variant = 0;
        figure->show_texture_variant(figure->actor);
    }
    item->set_action(0, true);
}

// Asked only for program sub-orders, on each processing step until it returns true. Its side
// effects on busy, riders and stage state therefore belong in the branches that return true, so
// that they happen once.
bool Item::sub_order_done(ItemOrder& order, const SubOrderDef& sub) {
    Item* item = order.owner;
    if (!item || !order.def) return true;
    const char* name = order.def->name;
    const bool finished = static_cast<int64_t>(since(order.sub_order_start)) >= mapping_length(order.mapping);

    // These closing sub-orders do not wait for their animation: the first check tells the riders,
    // stamps last_run and frees the ride.
    if ((same(name, "ORDER_SKYTOWER_MOVE") && same(sub.name, "SKYTOWER_STEP5_END")) ||
        (same(name, "ORDER_SUBMARINE_RIDE_MOVE") && same(sub.name, "SUBMARINE_RIDE_MOVE_END")) ||
        (same(name, "ORDER_UVP_MOVE") && same(sub.name, "UVP_END_MOVE"))) {
        for (int k = 1; k <= item->inside_count; ++k)
            if (UnitBody* rider = unit_side().get(item->inside_unit(k))) rider->item_ride_finished();
        item->last_run = app_game_time_ms;
        item->busy = 0;
        return true;
    }

    for (const PerformerRule& r : performer_rules) {
        if (!rule_matches(r, name, sub.name)) continue;
        if (!finished) return false;
        // The mapping says where the move leaves the performer; without one the position falls
        // back to 0.
        item->stage_position = order.mapping ? static_cast<uint16_t>(order.mapping->end_show_pos) : 0;
        item->busy = 0;
        switch (r.effect) {
        case effect_on_stage: item->on_stage = 1; break;
        case effect_ball:
        case effect_clap: item->turn_back = static_cast<uint8_t>(misc.random_range(0, 1)); break;
        // Draws of 0 to 3 from the range 0 to 10 set turn_back. The idle case below takes only 0
        // and 1, so it turns back less often.
        case effect_wave: item->turn_back = misc.random_range(0, 10) <= 3 ? 1 : 0; break;
        case effect_idle: item->turn_back = misc.random_range(0, 10) <= 1 ? 1 : 0; break;
        case effect_off_stage: item->on_stage = item->turn_back = 0; break;
        default: break;
        }
        return true;
    }

    if (same(name, "ORDER_BSTAND_UNADJUST") && same(sub.name, "BSTAND_UNADJUST")) {
        if (!finished) return false;
        item->figure_variant = 0;
        return true;
    }

    // The service figure's face: its look (type 125 or 126) picks the texture names.
    const ItemInfo* info = item->info();
    const bool second_look = info && info->item_type == item_type_face_prop2;
    if (same(name, "ORDER_STDSVR_STEAL")) {
        if (!finished) return false;
        const char* face = nullptr;
        // The sub-order's action code picks the face once the animation is over. Any other code
        // leaves the name null, which resets the variant to 0.
        const int16_t code = sub.action;
        if (code == 592) face = second_look ? "DS_Angry" : "face_Angry";
        else if (code == 593) face = second_look ? "DS_sad" : "face_sad";
        else if (code == 594) face = second_look ? "DSF_face" : "face";
        show_texture_by_name(*item, face);
        return true;
    }
    if (same(name, "ORDER_STDSVR_GORILLA_STEAL") || same(name, "ORDER_STDSVR_FRIGHTEN") ||
        same(name, "ORDER_STDSVR_PBEAR_STEAL_COLA")) {
        // Applied on every check, unlike the steal order above: the fear face shows while the
        // animation runs, and the normal face replaces it on the last check.
        const char* face = finished ? (second_look ? "DSF_face" : "face") : (second_look ? "DS_fear" : "face_Fear");
        show_texture_by_name(*item, face);
        return finished;
    }
    // A program sub-order that no rule above names is done at once, so it cannot block the queue.
    return true;
}
