// The action layer of a unit: the one primitive it performs now (walk, wait, turn, pass a door, play an
// animation), applied with its animation and stepped each tick; and the walrus's colour fade.
#include "data/living/animation_res.h"
#include "engine/app_globals.h"
#include "render3d/scene/actor.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/unit.h"
#include "world/items/item_orders.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float max_step = 31.0f; // one cell less one unit a tick

// The kinds that complete when their animation has played once, as ranges of ids.
struct KindRange {
    uint16_t first, last;
};
constexpr KindRange played_once_kinds[] = {
    {7, 15},    {17, 17},   {28, 29},   {31, 35},   {46, 56},   {65, 79},   {83, 83},
    {106, 111}, {121, 121}, {123, 123}, {169, 174}, {237, 239}, {246, 251}, {255, 257},
    {316, 320}, {337, 363}, {365, 370}, {372, 377}, {379, 379}, {446, 449}, {477, 479},
    {647, 650}, {658, 660}, {671, 673}, {695, 697}, {718, 722}, {907, 927}, {1103, 1105},
};

bool played_once_kind(uint16_t kind) {
    return std::any_of(std::begin(played_once_kinds), std::end(played_once_kinds),
                       [&](const KindRange& r) { return kind >= r.first && kind <= r.last; });
}

// The walrus's two skins: out of the water and in it.
constexpr uint8_t walrus_skin[2][3] = {{245, 152, 163}, {255, 255, 255}};

} // namespace

void ActionRecord::set(uint16_t new_kind, uint16_t new_x, uint16_t new_z, uint16_t new_value, int16_t new_height) {
    kind = new_kind;
    x = new_x;
    z = new_z;
    value = new_value;
    height = new_height;
}

void ActionRecord::clear() {
    kind = 0;
    x = z = 0;
    value = 0;
}

void Unit::go_idle() {
    ActionRecord idle;
    idle.set(action_kind::idle, 0, 0, 0, order_no_height);
    apply_action(idle, 0, 1, 0);
}

// Makes the record the current action and restarts its clock. push is a time in milliseconds for
// the two wait kinds; for walk and eat_eat it says whether to queue the record's position as a
// goal.
void Unit::apply_action(const ActionRecord& record, int push, int loop, int blend) {
    const ActionRecord previous = action;
    action = record;
    int played = record.kind;
    // These lines change the animation looked up, not the kind kept in action, so step_action
    // still sees wait and ms_forward as kinds of their own.
    if (played == action_kind::wait) played = action_kind::idle;
    if (played == action_kind::ms_forward) played = action_kind::walk;
    action_start_ms = app_game_time_ms;
    action_mapping = animation_res.find_mapping(get_animation_group(), played, get_condition(), get_condition2());
    // The old loop and blend bits are cleared first, or the previous action's would remain. blend
    // fills bits 5 and 6, so 2 becomes 0x40.
    flags = static_cast<uint8_t>((flags & ~(flag_loop_action | flag_blend_mask)) | (loop & 1 ? flag_loop_action : 0) |
                                 ((blend & 3) << 5));
    switch (record.kind) {
    case action_kind::wait:
    case action_kind::pass_door_wait: walk.wait_ms = static_cast<uint16_t>(push); break;
    case action_kind::walk:
    case action_kind::eat_eat:
        if (!push) break;
        // A refused goal brings the previous record back and cancels the motion, so action does
        // not name a walk towards a goal that was never queued.
        if (!walk.push_goal(static_cast<int16_t>(record.x), static_cast<int16_t>(record.z), record.height)) {
            action = previous;
            walk.cancel_motion();
        }
        break;
    default: break;
    }
}

// Gives 1 once n full plays fit into the time since apply_action: with a length of 800 ms and n 2,
// from 1600 ms on. With n 0 it is complete at once.
int Unit::action_played(int n) const {
    if (!action_mapping) return 1; // a missing animation never holds an order
    const int64_t length = mapping_length(action_mapping);
    return length * n <= static_cast<int64_t>(static_cast<uint32_t>(app_game_time_ms - action_start_ms)) ? 1 : 0;
}

int Unit::step_action() {
    // The cap limits long frames: at speed 0.5, 40 ms gives 20 units, but 100 ms gives 31 instead
    // of 50.
    const float step = std::min(static_cast<float>(world_frame_game_ms) * speed, max_step);
    const bool chasing =
        is_unit_order_queued(unit_order_id::chasing, 1) || is_unit_order_queued(unit_order_id::chased, 1);
    // Taken from the front of the queue, and 0 unless that entry is a built-in order. The repair
    // and sweep kinds use it as their number of plays, ms_forward as its target cell.
    const uint16_t first_para1 =
        order_count > 0 && orders[0].kind == OrderQueueEntry::built_in_order ? orders[0].unit_order.para1 : 0;
    // Runs a movement step and updates the height when the unit moved.
    auto moving = [&](auto&& move) {
        const float old_x = x, old_z = z;
        const int r = move();
        if (x != old_x || z != old_z) update_height();
        return r;
    };

    switch (action.kind) {
    case action_kind::idle:
        if ((is_unit_order_queued(unit_order_id::sleep, 1) && !action_mapping) ||
            is_unit_order_queued(unit_order_id::move, 1))
            return 1;
        return action_played(1);
    case action_kind::walk:
    case action_kind::walk_left:
    case action_kind::walk_right: return moving([&] { return chasing ? walk.chase_step(step) : follow_path(step); });
    case action_kind::eat_eat: return moving([&] { return follow_path(step) > 0 ? 1 : 0; });
    case action_kind::wait:
    case action_kind::pass_door_wait: {
        const float wait_step_length = std::min(walk.walk_distance(world_frame_game_ms), max_step);
        return chasing ? walk.chase_step(wait_step_length) : walk.wait_step(wait_step_length);
    }
    case action_kind::turn_left:
    case action_kind::turn_right: {
        // At least 1, so a short frame whose turn truncates to 0 still makes progress.
        const int amount = std::clamp(static_cast<int>(walk.turn_amount(world_frame_game_ms)), 1, 128);
        const int r = walk.turn_step(amount, action.kind == action_kind::turn_left ? 1 : -1);
        if (r == 1 && walk.goal_count > 0 && walk.route.curve_index == -1) walk.route.curve_index = 0;
        return r;
    }
    case action_kind::pass_door1:
    case action_kind::pass_door2:
    case action_kind::pass_door_walk: return walk.pass_fence_door();
    case action_kind::repair_fence4:
    case action_kind::repair_item4:
    case action_kind::sweep_with_broom2: return action_played(first_para1);
    case action_kind::dolphin_back_dive: return moving([&] { return walk.walk_straight(step); });
    case action_kind::jet: {
        // Ends on arrival or after one full play, whichever comes first; the unit still moves in
        // that last tick.
        const int r = moving([&] { return follow_path(2 * step) > 0 ? 1 : 0; });
        return action_played(1) ? 1 : r;
    }
    case action_kind::ms_forward: {
        if (speed <= 0) speed = walk.walk_distance(1);
        const float l = std::min(static_cast<float>(world_frame_game_ms) * speed, max_step);
        const int octant = heading.get_octant();
        if (!heading.is_axis()) return 0;
        // A reference, so the writes below move the unit itself. Octants 0 and 2 raise the
        // coordinate, the other axis octants lower it.
        float& pos = octant == 0 || octant == 4 ? x : z;
        const float half = static_cast<float>(size * 16);
        const float edge = pos - half;
        const float target = static_cast<float>(first_para1 * zoo_cell_size);
        if (octant == 0 || octant == 2) {
            // The lower edge must end exactly on the target cell's line. With 32-unit cells, size
            // 1 and para1 3, the target is 96: a unit at 106 has its edge at 90, a step of 10
            // crosses 96, and the unit is put at 96 + 16 = 112.
            const float boundary = std::floor(edge / zoo_cell_size) * zoo_cell_size + zoo_cell_size;
            if (edge + l >= boundary && target <= edge + l) {
                pos = target + half;
                return 1;
            }
            pos += l;
        } else {
            // The lower edge counts in this direction too: from 116 a step of 10 would take it
            // from 100 to 90, past 96, so the unit is put at 112.
            if (target >= edge - l) {
                pos = target + half;
                return 1;
            }
            pos -= l;
        }
        return 0;
    }
    // A kind with no case above and no range in the table completes at once, so it does not hold
    // up its order.
    default: return played_once_kind(action.kind) ? action_played(1) : 1;
    }
}

void Unit::set_colour_target(uint8_t target) {
    if (WalrusColour* w = walrus_colour()) w->target = target;
}

void Unit::fade_colour() {
    WalrusColour* w = walrus_colour();
    if (!w) return;
    const uint8_t* target = walrus_skin[w->target ? 1 : 0];
    if (w->colour[0] == target[0] && w->colour[1] == target[1] && w->colour[2] == target[2]) return;
    const uint8_t* from = walrus_skin[w->phase ? 1 : 0];
    const uint8_t* to = walrus_skin[w->phase ? 0 : 1];
    bool reached = true;
    for (int c = 0; c < 3; ++c) {
        // Integer division: from the first skin to the second the rates are 2, 20 and 18 a second,
        // and the same negated on the way back, so a full fade takes just over five seconds.
        const int rate = (to[c] - from[c]) / 5; // per second
        float v = std::clamp(w->colour[c] + static_cast<float>(rate) * static_cast<float>(world_frame_game_ms) * 0.001f,
                             0.0f, 255.0f);
        // The limits let a channel land exactly on its target, which the equality test for reached
        // relies on.
        if (rate > 0) v = std::min(v, static_cast<float>(target[c]));
        if (rate < 0) v = std::max(v, static_cast<float>(target[c]));
        w->colour[c] = v;
        reached = reached && v == target[c];
    }
    // Until the three channels have arrived, phase names the skin the fade started from, which
    // sets the direction of the rates.
    if (reached) w->phase = w->target;
    if (!actor) return;
    // Settled in the second skin, the actor's translucent mode returns to 0; otherwise the current
    // colour is written with mode 2.
    if (w->phase == 1 && w->target == 1) {
        actor->set_translucent(0);
    } else {
        actor->set_translucent(2);
        actor->set_material_colour(Colour{static_cast<uint8_t>(w->colour[0]), static_cast<uint8_t>(w->colour[1]),
                                          static_cast<uint8_t>(w->colour[2]), 255});
    }
}
