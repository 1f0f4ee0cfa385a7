/*
 * An item that can hold two others by id and turns step by step towards a target rotation. Held
 * items are looked up at each use, so one that no longer exists is simply skipped.
 */
#include "world/prop.h"

#include "engine/file.h"
#include "platform/byte_stream.h"
#include "world/item_array.h"

#include <algorithm>

namespace {
// Six floats (24 bytes), the mode byte, two 4-byte ids and two flag bytes make 35; a change to
// write() or read() must keep this sum.
constexpr uint32_t prop_block_size = 35;
// Radians per millisecond: 1000 ms give about 1.571, a quarter turn.
constexpr float turn_per_ms = 0.0015707964f;

void let_go(uint32_t id) {
    if (Item* held = item_array.item(id)) held->attach_to(nullptr, 0, nullptr, nullptr);
}
} // namespace

Prop::~Prop() { Prop::release(); }

int Prop::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    held_a = held_b = 0;
    holds_a = holds_b = 0;
    return 0;
}

// The held items are detached while their ids are still known. Clearing the flags afterwards keeps
// a later call, such as the destructor's, from detaching them again.
void Prop::release() {
    if (holds_a) let_go(held_a);
    if (holds_b) let_go(held_b);
    Item::release();
    held_a = held_b = 0;
    holds_a = holds_b = 0;
}

void Prop::release_models(bool fade) {
    if (holds_a)
        if (Item* held = item_array.item(held_a)) held->release_models(fade);
    if (holds_b)
        if (Item* held = item_array.item(held_b)) held->release_models(fade);
    release_model(fade);
}

void Prop::set_target(float yaw, float pitch, float roll) {
    target_rotation[0] = yaw;
    target_rotation[1] = pitch;
    target_rotation[2] = roll;
}

void Prop::turn_step(uint32_t frame_game_ms) {
    float s = static_cast<float>(frame_game_ms) * turn_per_ms;
    for (int k = 0; k < 3; ++k) {
        float d = target_rotation[k] - rotation[k];
        // The step is capped at the remaining difference, so an angle lands on its target without
        // overshooting: 16 ms allow about 0.025, but a gap of 0.01 moves just 0.01.
        rotation[k] = d > 0.0f ? rotation[k] + std::min(d, s) : rotation[k] - std::min(-d, s);
    }
}

int Prop::write(File& file) {
    if (!Item::write(file)) return 0;
    ByteWriter w;
    for (float v : rotation) w.f32(v);
    for (float v : target_rotation) w.f32(v);
    w.u8(hand_mode);
    w.u32(held_a);
    w.u32(held_b);
    w.u8(holds_a);
    w.u8(holds_b);
    return file.write(w.buffer().data(), static_cast<uint32_t>(w.position()));
}

int Prop::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[prop_block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    for (float& v : rotation) v = r.f32();
    for (float& v : target_rotation) v = r.f32();
    hand_mode = r.u8();
    held_a = r.u32();
    held_b = r.u32();
    holds_a = r.u8();
    holds_b = r.u8();
    return r.ok() ? 1 : 0;
}
