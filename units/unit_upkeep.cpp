// A unit's upkeep in the scene: splashes in shallow water, the advice bubble over it, its actor's animation,
// its head turning and its models leaving the scene.
#include "data/game_side.h"
#include "data/living/animation_res.h"
#include "data/living/bounding_sphere_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "units/orders/action_kinds.h"
#include "units/tasks/task_table.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/park/zoo_grid.h"
#include "world/thought_bubble.h"

namespace {

constexpr float upkeep_splash_depth = 30.0f;
constexpr int upkeep_shelter_class = 6;

// Whether an advice entry can be a unit's bubble: it names one and has a condition.
bool upkeep_bubble_entry(const AdviceEntry& e) {
    // An entry without a bubble or without a single condition is skipped before the dearer
    // condition evaluation.
    if (!e.bubble) return false;
    for (const auto& c : e.conditions)
        if (c) return true;
    return false;
}

} // namespace

// Splashes and bubbles

void Unit::post_process() {
    Zoo* park = zoo();
    if (!park) return;

    bool water = false;
    const float surface = water_surface_at(cell_x, cell_z, water);
    if (water && moved_distance > 0 && actor && surface - height >= 0 && surface - height < upkeep_splash_depth) {
        // Each call overwrites all_water, so the first dry cell ends both loops and no effect is
        // added at the water's edge.
        bool all_water = true;
        for (int cx = cell_x; cx <= cell_x + size && all_water; ++cx)
            for (int cz = cell_z; cz <= cell_z + size && all_water; ++cz) water_surface_at(cx, cz, all_water);
        if (all_water) {
            // Three separate draws, so one tick may add several effects. The limits below give
            // roughly 1% for WATERSPLASH, 2% for SHALLOW_SMALL and 0.6% for SHALLOW_BIG on each
            // tick that the unit moves in shallow water.
            const int32_t draws[3] = {misc.random_range(0, 5000), misc.random_range(0, 5000),
                                      misc.random_range(0, 5000)};
            const float none[3] = {0, 0, 0};
            if (draws[0] < 51) {
                const float at[3] = {x + static_cast<float>(misc.random_range(-size * 16, size * 16)), surface,
                                     z + static_cast<float>(misc.random_range(-size * 16, size * 16))};
                add_effect("WATERSPLASH", 0, 0, -1, at, none);
            }
            const char* shallow[2] = {draws[1] < 101 ? "SHALLOW_SMALL" : nullptr,
                                      draws[2] < 31 ? "SHALLOW_BIG" : nullptr};
            for (const char* name : shallow) {
                if (!name) continue;
                const float at[3] = {x + misc.random_float(-8.0f, 8.0f), surface + 2.0f,
                                     z + misc.random_float(-8.0f, 8.0f)};
                add_effect(name, 0, 0, -1, at, none);
            }
        }
    }

    if (game_side().scenario_level() == 1) return;
    // Bubble work runs on one tick in sixteen, when the low four bits of id and counter agree:
    // unit 21 is due at ticks 5, 21 and 37. The splashes above are not held to this.
    if (((static_cast<uint32_t>(id) ^ app_frame_counter) & 15u) != 0) return;

    // A unit with a bubble only checks whether to keep it. The same condition that raised it is
    // evaluated again, and advice_condition counts from 1, hence the range test and the -1. A new
    // bubble is not picked before a later pass.
    if (advice_entry) {
        const AdviceEntry* entry = advice_res.get(advice_entry);
        const bool holds = entry && advice_condition >= 1 && advice_condition <= AdviceEntry::max_conditions &&
                           entry->conditions[advice_condition - 1] &&
                           entry->conditions[advice_condition - 1]->evaluate_for(this) != 0;
        if ((!inside_item && is_sleeping()) || task.task == unit_task::visitor_leave_zoo || !holds)
            clear_thought_bubble();
        return;
    }

    if (game_side().main_menu_open()) return;
    // The id adds up to 39 seconds so that units do not all show bubbles together: unit 85 waits
    // 5000 ms beyond the pause and total. The time counts from when the last bubble was shown, as
    // clearing one leaves advice_time_ms alone.
    const uint32_t wait = tbubble_constants.pause + static_cast<uint32_t>(id % 40) * 1000u +
                          static_cast<uint32_t>(tbubble_constants.total());
    if (app_game_time_ms - advice_time_ms <= wait) return;
    if (!inside_item && is_sleeping()) return;
    if (task.task == unit_task::visitor_leave_zoo) return;

    // Without an actor the one bubble possible is the shelter's sleep advice, for an animal living
    // inside the shelter. It is shown with condition 1 and without evaluating the entry's
    // conditions here.
    if (!actor) {
        const Item* shelter = inside_item ? item_array.item(inside_item) : nullptr;
        const ItemInfo* info = shelter ? shelter->info() : nullptr;
        if (!info || info->item_class != upkeep_shelter_class || task.task != unit_task::animal_live_inside_shelter)
            return;
        if (task.parameter != -1 && task.parameter != -2) return;
        // One bubble per shelter: if a unit inside already has an advice entry, this one stays
        // quiet.
        for (int32_t k = 1; k <= shelter->inside_count; ++k)
            if (const Unit* other = unit_array.get(shelter->inside_unit(k)); other && other->advice_entry) return;
        if (const AdviceEntry* e = advice_res.find_by_sub_kind(advice_shelter_sleep))
            show_thought_bubble(static_cast<int16_t>(e->index), 1);
        return;
    }
    if (!actor->visible || inside_item || attach_owner()) return;

    const AdviceEntry* picked = nullptr;
    uint8_t condition = 0;
    for (int i = 1; i <= advice_res.count(); ++i) {
        const AdviceEntry* e = advice_res.get(i);
        if (!e || !upkeep_bubble_entry(*e)) continue;
        // Only a strictly higher priority replaces the pick, so among equals the entry with the
        // lowest index wins. Testing this first also saves evaluating conditions that could not
        // change the result.
        if (picked && e->priority <= picked->priority) continue;
        if (e->kind == advice_staff) continue;
        if (e->kind != advice_animal && e->kind != advice_visitor) return;
        if ((e->kind == advice_animal && !is_animal()) || (e->kind == advice_visitor && !is_visitor())) continue;
        // The shelter advice is left out of the general pick; the sleep entry is raised by the
        // branch for units without an actor.
        if (e->sub_kind == advice_shelter_rain || e->sub_kind == advice_shelter_snow ||
            e->sub_kind == advice_shelter_sleep)
            continue;
        const int8_t k = advice_res.highest_true_condition(*e, this);
        // A negative result means that no condition holds. The index counts from 0, but it is
        // stored plus 1, which leaves 0 to mean no condition.
        if (k < 0) continue;
        picked = e;
        condition = static_cast<uint8_t>(k + 1);
    }
    if (picked) show_thought_bubble(static_cast<int16_t>(picked->index), condition);
}

void Unit::show_thought_bubble(int16_t entry, uint8_t condition) {
    // The old bubble must go first: its slot number is overwritten below, and without it the
    // bubble could only be found by searching.
    clear_thought_bubble();
    const ThoughtBubble* b =
        thought_bubble_list.add(static_cast<uint16_t>(entry), condition, static_cast<uint16_t>(id));
    bubble_slot = b->slot;
    advice_time_ms = app_game_time_ms;
    advice_entry = entry;
    advice_condition = condition;
}

void Unit::clear_thought_bubble() {
    // A bubble read from a save is found by its unit: the slot is not saved with the unit.
    if (!bubble_slot && advice_entry)
        for (int32_t k = thought_bubble_list.slot_count(); k >= 1 && !bubble_slot; --k)
            if (const ThoughtBubble* b = thought_bubble_list.get(static_cast<uint32_t>(k)); b && b->unit == id)
                bubble_slot = b->slot;
    if (bubble_slot) thought_bubble_list.remove(bubble_slot);
    bubble_slot = 0;
    advice_entry = 0;
    advice_condition = 0;
}

// The actor

void Unit::refresh_animation(Actor* target) {
    if (!target || target->is_static_model()) return;
    // An animation from the play queue takes precedence over the mapping of the current action.
    if (play_queue_animation(target)) return;
    const int group = target->model ? static_cast<int>(target->model->animation_group) : 0;
    // Without a current mapping the unit falls back to idle for its first condition, with 0 as the
    // second.
    const AnimationMapping* found =
        action_mapping ? animation_res.find_mapping(group, action_mapping->action, get_condition(), get_condition2())
                       : animation_res.find_mapping(group, action_kind::idle, get_condition(), 0);
    if (!found) return;
    // The blend rule sits in the flag bits from bit 5 up: 0 uses the mapping's own blend time, 1 a
    // fixed 500 ms, 2 no blend, and 3 leaves the target's animation untouched.
    const int rule = (flags & flag_blend_mask) >> 5;
    if (rule == 3) return;
    constexpr float fixed_blend_ms = 500.0f;
    const float blend_ms = rule == 0 ? static_cast<float>(found->blend_time) : rule == 1 ? fixed_blend_ms : 0.0f;
    target->set_action(found->get_animation(), found->anim_name, action_start_ms, (flags & flag_loop_action) ? 1u : 0u,
                       rule == 2 ? 0u : 1u, blend_ms);
}

bool Unit::sphere_offset(Vec3& offset, float& factor) const {
    // The keys are the class's answers, which it gives without changing the unit.
    Unit& self = const_cast<Unit&>(*this);
    const int shown = action_mapping ? action_mapping->action : static_cast<int>(action.kind);
    const BoundingSphereInfo* row =
        bounding_sphere_res.find_with_default(self.get_animation_group(), shown, self.get_condition());
    // When there is no row, offset and factor keep the caller's values, so the result must be
    // checked before using them.
    if (!row) return false;
    offset = Vec3{row->x, row->y, row->z};
    factor = row->radius_factor;
    return true;
}

void Unit::set_head_target(float yaw, float pitch, float roll) {
    // Only the targets change here; process_head_rotate moves head_angles towards them tick by
    // tick. Both arrays must keep the order yaw, pitch, roll.
    head_targets[0] = yaw;
    head_targets[1] = pitch;
    head_targets[2] = roll;
}

void Unit::turn_head(plane& mesh) { turn_head_bone(actor, mesh, head_angles); }

void Unit::remove_from_scene(bool fade) {
    // Props only give up their models and stay in the unit's list, while effects are removed for
    // good. Both loops run from the last entry down, so removing an effect does not disturb the
    // indices still to come.
    for (int k = prop_count; k-- > 0;)
        if (Item* it = item_array.item(props[k].item)) it->release_models(fade);
    for (int k = effect_count; k-- > 0;) remove_effect(k);
    clear_thought_bubble();
    if (attached) attached->release_model(fade);
    release_model(fade);
}
