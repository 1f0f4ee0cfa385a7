// What a unit carries and shows: props (items hanging on a bone of its model), particle effects it owns,
// the surface it stands on and the head's look target.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/particles/particle_emitter.h"
#include "units/unit.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <cmath>
#include <cstring>

namespace {

// The bone a slot mask names; -1 for a mask of none or several slots.
int slot_bone(uint8_t slots) {
    // Only single bits match: 4 gives bone 9, but 5 (slots 1 and 4 together) gives -1, and
    // attach_prop then uses the bone its caller passed.
    switch (slots) {
    case 1: return 2;
    case 2: return 3;
    case 4: return 9;
    case 8: return 5;
    case 16: return 6;
    case 32: return 8;
    case 64: return 10;
    default: return -1;
    }
}

// Species whose effects rise from the water around them rather than from a bone.
constexpr const char* water_effect_prefixes[] = {"hshark",  "manatee", "mantaray", "narwhal",  "orca",      "sailfish",
                                                 "sunfish", "wshark",  "bdolphin", "cdolphin", "cdolphins", "sealion"};

// Compares only the start of the name, so any effect whose name continues after a listed prefix
// matches too.
bool water_effect(const char* name) {
    for (const char* prefix : water_effect_prefixes)
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

} // namespace

// bone_or_flag has two roles: zero marks the item as carried, and the value is also the bone when
// the mask names none. Slots 4 with 0 gives a carried item on bone 9; slots 3 with 7 gives an item
// not marked carried, on bone 7.
void Unit::attach_prop(int16_t info, uint8_t slots, int bone_or_flag, const float offset[3], const float rotation[3]) {
    // Checked before the item is added, so a full prop list does not leave an item that no prop
    // record holds.
    if (prop_count >= max_props || !item_res.get_item_info(info)) return;
    const uint32_t item_id = item_array.add(zoo_index, info, 0, cell_x, cell_z);
    Item* it = item_array.item(item_id);
    if (!it) return;
    if (bone_or_flag == 0) it->item_flags |= Item::flag_carried;
    else it->item_flags &= static_cast<uint8_t>(~Item::flag_carried);
    const int bone = slot_bone(slots);
    it->attach_to(this, static_cast<uint32_t>(bone >= 0 ? bone : bone_or_flag), offset, rotation);
    props[prop_count++] = AttachedProp{slots, item_id};
}

// The record goes even when its item no longer exists, so each accepted call lowers prop_count by
// one. Later props move down a place, which makes indices held by a caller stale.
void Unit::detach_prop(int index, bool fade) {
    if (index < 0 || index >= prop_count || index >= max_props) return;
    if (Item* it = item_array.item(props[index].item)) {
        // The models are released first, while the item is still in the array.
        it->release_models(fade);
        item_array.remove(props[index].item);
    }
    for (int k = index + 1; k < prop_count; ++k) props[k - 1] = props[k];
    props[--prop_count] = AttachedProp();
}

void Unit::detach_props(bool fade) {
    // Needed for the loop below to end: detach_prop refuses an index at or past max_props, and the
    // count would then never fall.
    if (prop_count > max_props) prop_count = max_props;
    while (prop_count > 0) detach_prop(prop_count - 1, fade);
}

// One shared bit is enough: slots 6 removes props in slot 2 and in slot 4. Counting down keeps the
// shift in detach_prop from skipping an entry.
void Unit::detach_props_by_slot(uint8_t slots, bool fade) {
    for (int k = prop_count; k-- > 0;)
        if (props[k].slots & slots) detach_prop(k, fade);
}

// Yields 0 for a bad index as well as for a prop whose item is gone.
int16_t Unit::prop_info(int index) const {
    const Item* it = index >= 0 && index < prop_count ? item_array.item(props[index].item) : nullptr;
    return it ? it->info_index : 0;
}

uint16_t Unit::prop_type(int index) const {
    const ItemInfo* info = item_res.get_item_info(prop_info(index));
    return info ? info->item_type : 0;
}

// Because prop_info gives 0 for a lost item, passing 0 also clears the records of such props.
void Unit::detach_props_of_info(int16_t info, bool fade) {
    for (int k = prop_count; k-- > 0;)
        if (prop_info(k) == info) detach_prop(k, fade);
}

void Unit::detach_props_of_type(uint16_t item_type, bool fade) {
    for (int k = prop_count; k-- > 0;)
        if (prop_type(k) == item_type) detach_prop(k, fade);
}

bool Unit::carries_prop_of_type(uint16_t item_type) const {
    for (int k = 0; k < prop_count; ++k)
        if (prop_type(k) == item_type) return true;
    return false;
}

// False means that the list is full or no name was given. A script that fails to start still takes
// a place in the list and returns true.
bool Unit::add_effect(const char* name, uint8_t p1, uint8_t p2, int32_t bone, const float offset[3],
                      const float rotation[3]) {
    if (effect_count >= max_effects || !name) return false;
    // The unit owns this object from here on; remove_effect deletes it.
    auto* effect = new WorldObject;
    effect->set_active();
    if (water_effect(name)) {
        // Bone and offset are ignored for these effects. The place is drawn within 16 units per
        // cell of size to either side, so size 2 gives -32 to 32 on each axis.
        const float spread = static_cast<float>(16 * size);
        const float px =
            x + static_cast<float>(misc.random_range(static_cast<int32_t>(-spread), static_cast<int32_t>(spread)));
        const float pz =
            z + static_cast<float>(misc.random_range(static_cast<int32_t>(-spread), static_cast<int32_t>(spread)));
        // The unit's own height stands in when no pool lies under it.
        float surface = height;
        get_water_surface(surface);
        const float at[3] = {px, surface, pz};
        effect->attach_to(nullptr, 0, at, rotation);
    } else if (bone >= 0) {
        effect->attach_to(this, static_cast<uint32_t>(bone), offset, rotation);
    } else {
        // Without a bone the offset is used as a position of its own, not relative to the unit.
        effect->attach_to(nullptr, 0, offset, rotation);
    }
    effect->particle_place.zoo = zoo_index;
    // The name is stored even after a failed start, so that the removal by name can still find the
    // effect.
    if (!effect->start_particle_script(name, p1, p2, false))
        std::strncpy(effect->particle_script, name, sizeof effect->particle_script - 1);
    effects[effect_count++] = UnitEffect{effect, app_game_time_ms};
    return true;
}

// Deletes the object and closes the gap, so loops that go on removing must run from the end.
void Unit::remove_effect(int index) {
    if (index < 0 || index >= effect_count) return;
    delete effects[index].object;
    for (int k = index + 1; k < effect_count; ++k) effects[k - 1] = effects[k];
    effects[--effect_count] = UnitEffect();
}

// Removes the first match only; further effects of the same name stay.
void Unit::remove_effect_named(const char* name) {
    for (int k = 0; k < effect_count; ++k)
        if (effects[k].object && std::strcmp(effects[k].object->particle_script, name) == 0) {
            remove_effect(k);
            return;
        }
}

// The stopped effect keeps its place in the list until remove_finished_effects finds its emitter
// finished.
void Unit::stop_effect_named(const char* name) {
    for (int k = 0; k < effect_count; ++k) {
        WorldObject* effect = effects[k].object;
        if (!effect || std::strcmp(effect->particle_script, name) != 0) continue;
        if (effect->emitter) effect->emitter->stop();
        return;
    }
}

void Unit::remove_finished_effects() {
    for (int k = effect_count; k-- > 0;) {
        const WorldObject* effect = effects[k].object;
        // An effect without an emitter counts as finished, which also clears one whose script
        // never gave it an emitter.
        if (!effect || !effect->emitter || effect->emitter->finished()) remove_effect(k);
    }
}

// A unit stands on an item or on another unit, not both, so setting one clears the other; null
// clears both. The height is updated last, once both ids are settled.
void Unit::stand_on_item(const Item* item) {
    floor_item = item ? item->id : 0;
    floor_unit = 0;
    update_height();
}

void Unit::stand_on_unit(const Unit* other) {
    floor_item = 0;
    floor_unit = other ? other->id : 0;
    update_height();
}

void Unit::look_at_item(const Item& item) {
    // Both end cells are inclusive, hence the + 1: cells 4 to 5 give a centre at 5 cell sizes, and
    // cell 4 alone gives 4.5.
    const float px = static_cast<float>(((item.x + item.x2 + 1) * zoo_cell_size) / 2);
    const float pz = static_cast<float>(((item.y + item.y2 + 1) * zoo_cell_size) / 2);
    constexpr float pi = 3.14159265358979f;
    // The angle is relative to the body's heading and is wrapped so the head turns the short way:
    // a bearing of 3.0 with heading -3.0 gives 6.0, which becomes about -0.28.
    float angle = std::atan2(pz - z, px - x) - heading.get_radian();
    while (angle > pi) angle -= 2.0f * pi;
    while (angle < -pi) angle += 2.0f * pi;
    set_head_target(0, 0, angle);
}
