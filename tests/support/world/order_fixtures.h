#pragma once
// Data orders and animations for the order and action tests, made in code:
//     test::add_order("ORDER_WAIT", {test::sub_order(test::anim_a, sub_order_play_time_end, 500)});
//     test::add_clips({{action_kind::idle, 250}}); // group 1: IDLE plays the 800 ms clip, blended over 250 ms
// order_res and animation_res hold them until the test releases both (deinit); at most 16 orders.
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "render3d/mesh/anim_template.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace test {

constexpr int16_t clip_group = 1;
constexpr int32_t clip_ms = 800;
constexpr int16_t anim_a = 40; // an action no rule of the action layer names

inline SubOrderDef sub_order(int16_t action, uint16_t rule, int32_t play_to = 0, uint8_t turn = 0) {
    SubOrderDef s;
    std::strcpy(s.name, "STEP");
    s.action = action;
    s.end_condition = rule;
    s.play_to = play_to;
    s.turn = turn;
    return s;
}

// A data order appended to order_res; `change` adjusts its flags, room and bounds.
template <class Change>
const OrderDef& add_order(const char* name, std::initializer_list<SubOrderDef> subs, Change&& change) {
    order_res.orders.reserve(16); // the queue keeps pointers to the definitions
    OrderDef d;
    d.index = static_cast<uint16_t>(order_res.orders.size() + 1);
    std::strncpy(d.name, name, sizeof d.name - 1);
    d.sub_orders = subs;
    change(d);
    order_res.orders.push_back(d);
    return order_res.orders.back();
}
inline const OrderDef& add_order(const char* name, std::initializer_list<SubOrderDef> subs) {
    return add_order(name, subs, [](OrderDef&) {});
}

struct ClipMapping {
    int16_t action;
    int32_t blend_ms = 0;
    int16_t condition2 = 0;
    int16_t end_pos = 0;
};

// Group 1: each action plays clip "A" (800 ms) of one animation file, blended over its time.
inline void add_clips(const std::vector<ClipMapping>& rows) {
    AnimationEntry e;
    e.index = 1;
    std::strcpy(e.name, "CLIP");
    e.anim_template = new AnimTemplate;
    e.anim_template->state = AnimTemplate::loaded;
    AnimAction a{};
    std::strcpy(a.name, "A");
    a.end = static_cast<float>(clip_ms);
    e.anim_template->actions.push_back(a);
    e.anim_template->action_order.push_back(0);
    e.anim_template->action_count = 1;
    animation_res.entries.push_back(e);
    AnimationGroup g;
    g.index = clip_group;
    for (const ClipMapping& r : rows) {
        AnimationMapping m;
        m.group = clip_group;
        m.position = static_cast<int16_t>(g.mappings.size() + 1);
        m.action = r.action;
        m.file = 1;
        m.blend_time = r.blend_ms;
        m.condition2 = r.condition2;
        m.end_show_pos = r.end_pos;
        std::strcpy(m.anim_name, "A");
        g.mappings.push_back(m);
    }
    animation_res.groups.push_back(g);
}

} // namespace test
