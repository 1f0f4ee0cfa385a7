#pragma once
// The figure that serves at a facility (item types 125 and 126): made by its facility's set-up and
// attached to it. It turns its upper body toward a target and can hold an item in each of two hands.
#include "world/items/item.h"

#include <cstdint>

class UnitBody;
class plane;
struct Actor;

// Turns the head bone (bone id 1) of an actor's posed mesh by yaw, pitch and roll, in the bone's own space;
// angles all 0, a model without that bone or a mesh without its frame leave the mesh as it is.
void turn_head_bone(const Actor* actor, plane& mesh, const float angles[3]);

class Prop : public Item {
public:
    Prop() = default;
    ~Prop() override;

    Prop* as_prop() override { return this; }
    // Item set-up with both hands empty.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // Lets go of held items, then the item's release; a second call finds the hands empty.
    void release() override;
    // The held items' models go with the figure's.
    void release_models(bool fade) override;
    // The item record, then the 35-byte figure block.
    int write(File& file) override;
    int read(File& file) override;

    void set_target(float yaw, float pitch, float roll);
    // Moves each angle toward its target by at most a quarter turn per second of game time.
    void turn_step(uint32_t frame_game_ms);
    // Turns the target about the third axis so that the figure, standing at its facility's server point,
    // faces the unit. Nothing without a facility, a server point or a unit position.
    void face_point(const UnitBody* unit);
    // Turns the head bone (bone id 1) of the posed mesh by the current angles; a figure at rest, a model
    // without that bone or a mesh without its frame is left as it is.
    void apply_rotation(plane& mesh);
    // After each pose of its actor the figure turns its head toward the visitor it serves.
    void turn_head(plane& mesh) override { apply_rotation(mesh); }

    float rotation[3] = {}; // yaw, pitch, roll of the upper body
    float target_rotation[3] = {};
    uint8_t hand_mode = 0;
    uint32_t held_a = 0, held_b = 0; // item ids
    uint8_t holds_a = 0, holds_b = 0;
};
