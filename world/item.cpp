/*
 * Keeps a placed item's footprint, wear, occupants, inside list and name. Most answers start from
 * the catalogue record found through info_index, and without a record they fall back to neutral
 * values such as a one-cell footprint, no wear or a zero value. Hourly air wear and rain wear both
 * end in set_damage, the place that limits the damage and condemns the item. Groups and inside
 * positions count from 1, so that 0 can mean none.
 */
#include "world/item.h"

#include "data/item_res.h"
#include "engine/app_globals.h"
#include "world/item_constants.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>

int Item::set_up(uint16_t zoo, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    zoo_id = zoo;
    info_index = info_i;
    orientation = orient;
    x = cell_x;
    y = cell_y;
    const ItemInfo* i = info();
    int16_t w = i ? i->get_width(orient) : 1;
    int16_t h = i ? i->get_height(orient) : 1;
    // The last cell is inclusive: a width of 3 at x 10 gives x2 = 12. A width or height of 0 or
    // less counts as 1, so x2 and y2 do not fall before the first cell.
    x2 = static_cast<int16_t>(x + (w > 0 ? w : 1) - 1);
    y2 = static_cast<int16_t>(y + (h > 0 ? h : 1) - 1);
    return 0;
}

Zoo* Item::zoo() { return zoo_list.zoo(zoo_id); }

const ItemInfo* Item::info() const { return item_res.get_item_info(info_index); }

const ItemType* Item::type() const {
    const ItemInfo* i = info();
    return i ? item_res.get_item_type(i->item_type) : nullptr;
}

bool Item::is_ground_item() const {
    const ItemType* t = type();
    return t && (t->flags & item_type_ground);
}

bool Item::overlaps(int ax1, int az1, int ax2, int az2) const {
    return x <= ax2 && x2 >= ax1 && y <= az2 && y2 >= az1;
}

int32_t Item::handle_event(uint32_t event, const void* args) {
    // Without arguments there are no rain minutes to apply, so the event is ignored.
    if (event == go_event_stop_rain && args) {
        rain_wear(static_cast<const StopRainArgs*>(args)->minutes);
        return condemned() ? -1 : 0;
    }
    return 0;
}

void Item::hourly() {
    const ItemInfo* i = info();
    if (!i) return;
    // The id varies the pace of wear, so that items placed together do not all break in the same
    // hour: id 0 gives 0.9, id 50 gives 1.0 and id 99 gives 1.098.
    float spread = 0.9f + 0.002f * static_cast<float>(id % 100);
    set_damage(damage + (100.0f - i->air_resistance) * item_constants.broke_air * 30.0f * spread);
}

void Item::rain_wear(double minutes) {
    const ItemInfo* i = info();
    if (!i) return;
    set_damage(static_cast<float>(damage + (100.0 - i->water_resistance) * item_constants.broke_h2o * minutes));
}

void Item::set_damage(float value) {
    float old = damage;
    damage = std::clamp(value, 0.0f, 100.0f);
    // Tests the step from below 100 to 100, so an item already at 100 is not judged again.
    // Lowering the damage afterwards leaves flag_condemned set.
    if (old < 100.0f && damage >= 100.0f) {
        const ItemType* t = type();
        uint32_t mode = t ? (t->flags & item_type_breakage_mask) >> 3 : 0;
        if (mode == 2) item_flags |= flag_condemned;
    }
}

int32_t Item::darkness() const {
    const ItemConstants& c = item_constants;
    if (damage < c.drk_min_bl) return 255;
    // A threshold at or over the top leaves no range: the item is as dark as it gets.
    float span = 100.0f - c.drk_min_bl;
    // t runs from 0 at the threshold to 1 at full damage. As it grows, the low end of the pulse
    // moves from drk_max_cv to drk_min_cv and the speed from drk_min_sc to drk_max_sc.
    float t = span > 0.0f ? (damage - c.drk_min_bl) / span : 1.0f;
    float base = (c.drk_max_cv - c.drk_min_cv) * (1.0f - t) + c.drk_min_cv;
    float speed = t * (c.drk_max_sc - c.drk_min_sc) + c.drk_min_sc;
    // The id shifts the phase so that worn items do not pulse in step.
    double phase = static_cast<double>(speed) * app_real_time_ms + static_cast<double>(id) * 20.0;
    // The sine is moved from -1..1 to 0..2 and halved, so the value swings between base and 255.
    double value = (std::sin(phase) + 1.0) * (255.0 - base) * 0.5 + base;
    return static_cast<int32_t>(std::clamp(value, 0.0, 255.0));
}

float Item::sell_value() const {
    const ItemInfo* i = info();
    if (!i) return 0.0f;
    float p = i->price, w = i->resale_deduction;
    // Blends the worn and the new refund by damage. With price 100, deduction 20 and a write-off
    // of 2, a new item gives 80, a fully worn one 60 and one at damage 50 gives 70.
    return ((p - item_constants.write_off * w) * damage + (p - w) * (100.0f - damage)) * 0.01f;
}

int32_t Item::set_occupant(int32_t group, uint16_t unit, bool flag) {
    const ItemInfo* i = info();
    if (!i || group < 1 || group > i->group_count || group > ItemInfo::max_groups) return 0;
    // Clearing does not compare the unit: a false flag empties the group whoever holds it.
    group_occupants[group] = flag ? unit : 0;
    return group;
}

uint16_t Item::occupant(int32_t group) const {
    const ItemInfo* i = info();
    int32_t n = i ? std::min<int32_t>(i->group_count, ItemInfo::max_groups) : 0;
    if (group == 0) {
        for (int32_t g = 1; g <= n; ++g)
            if (group_occupants[g]) return group_occupants[g];
        return 0;
    }
    return group >= 1 && group <= n ? group_occupants[group] : 0;
}

int32_t Item::occupant_count() const {
    const ItemInfo* i = info();
    int32_t n = i ? std::min<int32_t>(i->group_count, ItemInfo::max_groups) : 0;
    int32_t count = 0;
    for (int32_t g = 1; g <= n; ++g) count += group_occupants[g] != 0;
    return count;
}

int32_t Item::max_inside_count() const {
    const ItemInfo* i = info();
    return i ? i->max_inside_count : 0;
}

bool Item::add_inside(uint16_t unit) {
    if (!inside) {
        // The room is read from the record at the first add and kept with the array, so the bounds
        // check below matches what was allocated.
        inside_room = max_inside_count();
        if (inside_room <= 0) return false;
        inside = std::make_unique<uint16_t[]>(static_cast<size_t>(inside_room));
    }
    if (inside_count >= inside_room) return false;
    inside[inside_count++] = unit;
    return true;
}

void Item::remove_inside(uint16_t unit) {
    int32_t k = inside_index(unit);
    if (!k) return;
    // k is 1-based, so inside[k - 1] is the entry to drop. Closing the gap keeps the order:
    // removing 7 from 5, 7, 9 gives k = 2 and leaves 5, 9.
    for (int32_t j = k; j < inside_count; ++j) inside[j - 1] = inside[j];
    --inside_count;
}

int32_t Item::inside_index(uint16_t unit) const {
    for (int32_t k = 0; k < inside_count; ++k)
        if (inside[k] == unit) return k + 1;
    return 0;
}

void Item::set_name(const char* text) {
    // A null text still counts as an own name, so display_name gives an empty string until
    // free_name is called.
    own_name = text ? text : "";
    has_name = true;
}

const char* Item::display_name() const {
    if (has_name) return own_name.c_str();
    const ItemInfo* i = info();
    return i ? i->display_name : "";
}
