#pragma once
// One bird or butterfly of a flock. Each step it moves by its velocity, then steers as a swarm: it keeps its
// distance to the nearest group mate, matches that mate's velocity, heads for the centre of the mates it
// sees, flees the nearest member of another group, wanders, and turns back before it leaves the flock's box.
// Its actor (while the flock is shown) is placed at it and faces its horizontal motion.
#include "engine/math3d.h"
#include "world/world_object.h"

#include <cstdint>

struct Flock;

class FlockMember : public WorldObject {
public:
    static constexpr float none = 999999.0f; // distance of a member not seen
    static constexpr int max_neighbours = 15;
    static constexpr float look_ahead = 5000.0f;
    static constexpr float turn_rate = 0.05f;

    FlockMember() = default;
    ~FlockMember() override;
    FlockMember* as_flock_member() override { return this; }

    // Active, at a random point of the flock's box, drifting at a random horizontal velocity.
    void init(int16_t flock_id, int16_t group_id);
    // Distance to another member as this one sees it: `none` for itself and, unless the flock sees all,
    // beyond sight range.
    float distance(const FlockMember& other) const;
    // One step within the group that starts at `first`.
    void update(int16_t group_id, FlockMember* first);

    int16_t flock_id = 0, group_id = 0, member_index = 0;
    float sight_range = 0;
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    Vec3 unused{0, 0, 0};
    float speed = 0;
    int16_t neighbour_count = 0, enemy_count = 0;
    FlockMember* nearest_neighbour = nullptr;
    FlockMember* nearest_enemy = nullptr;
    float nearest_neighbour_distance = none, nearest_enemy_distance = none;
    Vec3 previous_position{0, 0, 0};
    Vec3 previous_velocity{0, 0, 0};
    FlockMember* next = nullptr;
    FlockMember* previous = nullptr;
    uint8_t turning = 0;
    float turn_blend = 0;
    Vec3 turn_direction{0, 0, 0};

    // The neighbours of the member being stepped; valid during one step only.
    static FlockMember* neighbours[max_neighbours];

private:
    void place_actor();
    bool heading_out(const Flock& f) const;
};
