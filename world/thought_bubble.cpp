/*
 * Keeps the icons that float over units: places them, sizes and turns them for the view, saves and
 * loads them. ThoughtBubbleList::add stamps the start time; process then runs update_position,
 * which both moves a bubble and reports whether it has expired. The time since that stamp decides
 * expiry there and the icon's size in render. Unit and picture are looked up again at each use, so
 * a bubble holds no pointer to either.
 */
#include "world/thought_bubble.h"

#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/object_list.h"
#include "world/unit_body.h"
#include "world/unit_side.h"

#include <cmath>
#include <vector>

ThoughtBubbleList thought_bubble_list;

namespace {

int put(File& file, const ByteWriter& w) {
    const std::vector<uint8_t>& b = w.buffer();
    return file.write(b.data(), static_cast<uint32_t>(b.size()));
}

} // namespace

// Bubble

BubbleIcon* ThoughtBubble::shown_icon() const {
    const AdviceEntry* entry = advice_res.get(advice);
    return entry ? thought_bubble_res.icon(entry->bubble, icon) : nullptr;
}

Zoo* ThoughtBubble::zoo() {
    UnitBody* u = unit_side().get(unit);
    return u ? u->zoo() : nullptr;
}

bool ThoughtBubble::bubble(ActorOwnerRecord*& unit_record, int8_t& priority) {
    unit_record = unit_side().get(unit);
    const AdviceEntry* entry = advice_res.get(advice);
    priority = entry ? static_cast<int8_t>(entry->priority) : 0;
    return true;
}

bool ThoughtBubble::update_position() {
    const UnitBody* u = unit_side().get(unit);
    if (!u || !shown_icon()) return true;

    float ux = 0, uy = 0, uz = 0;
    u->position(ux, uy, uz);
    // Fallback place, 128 above the unit's own position; a head position or the item around the
    // unit replaces it below.
    x = ux, y = uy, z = uz + 128.0f;
    float height = 0;
    uint32_t inside = u->inside_item_id();
    if (u->actor_head(ux, uy, height)) {
        x = ux, y = uy, z = height + 60.0f;
    } else if (const Item* it = inside ? item_array.item(inside) : nullptr) {
        const ItemInfo* info = it->info();
        // Cells are 32 units wide and x2 is inclusive, hence the + 1: cells 4 to 5 give 10 * 32 /
        // 2 = 160, the middle of 128..192.
        x = float(it->x + it->x2 + 1) * 32.0f / 2.0f;
        y = float(it->y + it->y2 + 1) * 32.0f / 2.0f;
        z = (info ? float(info->height) : 0.0f) + it->elevation + 60.0f;
    }
    // Neighbouring units' bubbles apart.
    x += float(unit & 15) * spread;
    // The id's low four bits shift x and the next four shift y, so unit 0x25 moves 5 steps in x
    // and 2 in y. Ids 256 apart get the same shift.
    y += float(((unit & 0xFF) >> 4) & 15) * spread;

    // Unsigned subtraction keeps the elapsed time right even when the millisecond counter wraps.
    uint32_t elapsed = app_game_time_ms - start_time;
    return elapsed >= tbubble_constants.total();
}

void ThoughtBubble::render(View3D& view) {
    if (!actor) return;
    BubbleIcon* shown = unit_side().get(unit) ? shown_icon() : nullptr;
    if (!shown || !actor->mesh) {
        actor->shown = 0;
        return;
    }
    shown->billboard_model();
    float s = tbubble_constants.size_at(app_game_time_ms - start_time);
    Billboard& board = shown->billboard;
    board.set_width(s);
    board.set_height(s);
    // The quad turned is the actor's own; the billboard keeps none.
    board.quad = actor->mesh;
    board.update(view);
    board.quad = nullptr;

    const Matrix44& w = actor->world_matrix();
    // The heading is read from the world matrix; at angle 0 the step is +30 in y, at 90 degrees
    // -30 in x. It adds to the actor's current position, so the actor must be placed afresh before
    // the next render.
    float a = std::atan2(w.m[0][1], w.m[0][0]);
    Vec3 p = actor->get_position();
    actor->set_position(p.x - 30.0f * std::sin(a), p.y + 30.0f * std::cos(a), p.z);
}

int ThoughtBubble::write(File& file) {
    if (!WorldObject::write(file)) return 0;
    // Field order and widths must match read: 2 + 2 + 1 + 2 + 4 + 3 * 4 = 23 bytes, which is
    // block_size.
    ByteWriter w;
    w.u16(slot);
    w.u16(advice);
    w.u8(icon);
    w.u16(unit);
    w.u32(start_time);
    w.f32(x);
    w.f32(y);
    w.f32(z);
    return put(file, w);
}

int ThoughtBubble::read(File& file) {
    if (!WorldObject::read(file)) return 0;
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    slot = r.u16();
    advice = r.u16();
    icon = r.u8();
    unit = r.u16();
    start_time = r.u32();
    x = r.f32();
    y = r.f32();
    z = r.f32();
    if (!r.ok()) return 0;
    return shown_icon() ? 1 : 0;
}

// List

ThoughtBubble* ThoughtBubbleList::add(uint16_t advice, uint8_t icon, uint16_t unit) {
    auto* b = new ThoughtBubble;
    uint32_t slot = bubbles.add(b);
    b->slot = static_cast<uint16_t>(slot);
    b->advice = advice;
    b->icon = icon;
    b->unit = unit;
    b->start_time = app_game_time_ms;
    return b;
}

void ThoughtBubbleList::remove(uint32_t slot) { bubbles.remove(slot); }

void ThoughtBubbleList::process() {
    // Slots are 1-based, so the walk ends at 1; empty ones read as null and are skipped.
    for (int32_t k = bubbles.slot_count(); k >= 1; --k) {
        ThoughtBubble* b = bubbles.get(static_cast<uint32_t>(k));
        if (!b || !b->update_position()) continue;
        if (UnitBody* u = unit_side().get(b->unit)) u->clear_thought_bubble();
        // A unit that is gone, or that held another slot, leaves the bubble to the list.
        if (bubbles.get(static_cast<uint32_t>(k)) == b) bubbles.remove(static_cast<uint32_t>(k));
    }
}

int ThoughtBubbleList::write(File& file) const { return write_object_list(file, bubbles); }

int ThoughtBubbleList::read(File& file) {
    // read_records fills this same list, so the old bubbles must go first.
    clear();
    if (read_records(file)) return 1;
    clear(); // a refused list keeps nothing of it
    return 0;
}

int ThoughtBubbleList::read_records(File& file) {
    return read_object_list(
        file, bubbles, [] { return new ThoughtBubble; }, [](const ThoughtBubble& b) { return b.slot; });
}
