/*
 * Steers the head of a serving figure toward a unit and keeps the ids of what it holds.
 * face_point() sets the target angles, turn_step() moves the current angles toward them with game
 * time, and apply_rotation() puts the current angles on the posed mesh. Held items are looked up
 * in the item list at each use, so an id whose item is gone is simply skipped. write() and read()
 * must keep the same field order.
 */
#include "world/items/prop.h"

#include "data/park/item_res.h"
#include "engine/direction.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "render3d/geometry.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model3d.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "world/items/item_array.h"
#include "world/unit_body.h"

#include <algorithm>
#include <cmath>

namespace {
// Six floats (24), the hand mode (1), two ids (8) and two hold flags (2) make 35; write() has to
// produce exactly this many bytes.
constexpr uint32_t prop_block_size = 35;
constexpr float turn_per_ms = 0.0015707964f;
constexpr float full_turn = 6.2831855f;
constexpr float half_turn = 3.1415927f;
constexpr int32_t head_bone_id = 1;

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

void Prop::release() {
    // Held items are detached first, while the figure they hang on still exists. Clearing the
    // flags below keeps the destructor's call from detaching them again.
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
        // The step is capped by the distance left, so an angle lands on its target without
        // swinging past it: 100 ms allow 0.157, but a distance of 0.1 moves only 0.1. The
        // difference is not wrapped, so going from 3 to -3 passes through 0.
        rotation[k] = d > 0.0f ? rotation[k] + std::min(d, s) : rotation[k] - std::min(-d, s);
    }
}

void Prop::face_point(const UnitBody* unit) {
    WorldObject* owner = attach_owner();
    Item* facility = owner ? owner->as_item() : nullptr;
    const ItemInfo* record = facility ? facility->info() : nullptr;
    float ux = 0.0f, uy = 0.0f, uz = 0.0f;
    // When anything is missing the earlier target stays, and turn_step() keeps moving toward it.
    if (!record || !record->standard_server || !unit || !unit->position(ux, uy, uz)) return;
    const StandardServer& p = *record->standard_server;
    Direction facing;
    facing.set_octant(facility->orientation);
    const float theta = facing.get_radian();
    // The server point is turned with the facility and set from the middle of its footprint. With
    // 32-unit cells, x = 3 and x2 = 4 give (3 + 4 + 1) * 16 = 128.
    const float fx =
        std::cos(theta) * p.x - std::sin(theta) * p.y + static_cast<float>(facility->x + facility->x2 + 1) * 16.0f;
    const float fy =
        std::sin(theta) * p.x + std::cos(theta) * p.y + static_cast<float>(facility->y + facility->y2 + 1) * 16.0f;
    Direction heading;
    // The sum of the two octants is wrapped: direction 6 on a facility turned by 4 gives 10 % 8 =
    // 2.
    heading.set_octant((p.direction + facility->orientation) % 8);
    // The bearing to the unit relative to the figure's heading, brought into half a turn either
    // way: -6.0 becomes about 0.28. Without this turn_step() would take the long way round.
    float a = std::atan2(uy - fy, ux - fx) - heading.get_radian();
    while (a > half_turn) a -= full_turn;
    while (a < -half_turn) a += full_turn;
    set_target(0.0f, 0.0f, a);
}

void turn_head_bone(const Actor* actor, plane& mesh, const float angles[3]) {
    if (angles[0] == 0.0f && angles[1] == 0.0f && angles[2] == 0.0f) return;
    const Model3D* model = actor && actor->model ? actor->model->model : nullptr;
    if (!model || !model->bones || !mesh.frames) return;
    const int32_t bone = model->bones->find_bone(head_bone_id);
    // The bone index comes from the model but is used on the mesh's frames, so it is checked
    // against the mesh's own count.
    if (bone < 0 || bone >= mesh.frame_count) return;
    TransformFrame& frame = mesh.frames[bone];
    Matrix44 turn;
    matrix_yaw_pitch_roll(turn, angles[0], angles[1], angles[2]);
    // Turned in the bone's own space, about its pivot.
    Matrix44 turned;
    // The turn is multiplied onto whatever the frame holds, so a second call on the same pose
    // would turn the head twice.
    matrix_multiply(turned, turn, frame.local);
    frame.local = turned;
    frame.set_dirty();
}

void Prop::apply_rotation(plane& mesh) { turn_head_bone(actor, mesh, rotation); }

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
    // Only the ids are restored and no item is looked up here, so the held items need not have
    // been read yet.
    held_a = r.u32();
    held_b = r.u32();
    holds_a = r.u8();
    holds_b = r.u8();
    return r.ok() ? 1 : 0;
}
