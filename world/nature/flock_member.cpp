/*
 * Moves and steers one member of a swarm per update. The member first moves by the velocity left
 * from the step before, then gathers the others it can see through distance() and sums their pulls
 * into one acceleration, which is limited along with the resulting speed. Outside a turn, a member
 * that left the box is wrapped to the opposite side, and heading_out() may start a turn towards
 * the centre. During a turn the pulls are skipped and the velocity is blended towards the turn
 * direction instead.
 */
#include "world/nature/flock_member.h"

#include "engine/direction.h"
#include "engine/misc.h"
#include "world/nature/flock_list.h"

#include <algorithm>
#include <cmath>

// One array serves every member: update() refills it from index 0 and reads back just the first
// neighbour_count entries, so pointers behind them are stale.
FlockMember* FlockMember::neighbours[FlockMember::max_neighbours] = {};

namespace {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }

// A zero vector stays zero.
Vec3 normal(Vec3 v) {
    Vec3 out;
    return vector_normalize(out, v);
}

// Where the segment from p along d (t in 0..1) crosses the triangle, if it does.
bool segment_hits(const Vec3& p, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c, Vec3& at) {
    // The Möller–Trumbore test: u and v are the hit's weights along e1 and e2, and the hit is
    // inside the triangle when neither is negative and their sum is at most 1.
    Vec3 e1 = b - a, e2 = c - a, h;
    cross_product(h, d, e2);
    float det = dot_product(e1, h);
    // Near zero the segment runs parallel to the triangle's plane, and the division below would
    // blow up.
    if (std::fabs(det) < 1e-9f) return false;
    float inv = 1.0f / det;
    Vec3 s = p - a;
    float u = dot_product(s, h) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    Vec3 q;
    cross_product(q, s, e1);
    float v = dot_product(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    float t = dot_product(e2, q) * inv;
    if (t < 0.0f || t > 1.0f) return false;
    at = p + d * t;
    return true;
}

} // namespace

FlockMember::~FlockMember() { release_model(false); }

void FlockMember::init(int16_t flock, int16_t group) {
    set_active();
    flock_id = flock;
    group_id = group;
    const Flock* f = flock_list.flock(flock);
    if (f) {
        sight_range = f->def_range;
        position = {misc.random_float(f->min_x, f->max_x), misc.random_float(f->min_y, f->max_y),
                    misc.random_float(f->min_z, f->max_z)};
    }
    // Each horizontal part gets a size of 0.1 to 3 and a random sign, so a member starts out
    // moving and place_actor() has a heading to work with.
    velocity.x = misc.random_float(0.1f, 3.0f);
    if (misc.random_unit() > 0.5f) velocity.x = -velocity.x;
    velocity.y = misc.random_float(0.1f, 3.0f);
    if (misc.random_unit() > 0.5f) velocity.y = -velocity.y;
    velocity.z = 0.0f;
    unused = {0, 0, 0};
    speed = length(velocity);
    neighbour_count = enemy_count = 0;
    nearest_neighbour = nearest_enemy = nullptr;
    nearest_neighbour_distance = nearest_enemy_distance = none;
    next = previous = nullptr;
}

float FlockMember::distance(const FlockMember& other) const {
    // Answering none for itself lets update() walk the whole group, this member included, without
    // a test of its own.
    if (&other == this) return none;
    float d = length(position - other.position);
    const Flock* f = flock_list.flock(flock_id);
    if (f && f->use_truth) return d;
    return d < sight_range ? d : none;
}

bool FlockMember::heading_out(const Flock& f) const {
    const Vec3 lo{f.min_x, f.min_y, f.min_z}, hi{f.max_x, f.max_y, f.max_z};
    // Corners: bit 0 x, bit 1 y, bit 2 height.
    Vec3 k[8];
    for (int i = 0; i < 8; ++i) k[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    // Each face lists its corners in order around the edge, so the triangles 0-1-2 and 0-2-3 of a
    // row cover the whole face.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    const Vec3 reach = velocity * look_ahead;
    // The long reach finds the wall ahead, but it counts only within a sixth of the box's x
    // extent: in a box 1200 wide, a wall 200 away or nearer.
    const float near = (f.max_x - f.min_x) / 6.0f;
    for (const auto& q : faces) {
        Vec3 at;
        for (int t = 0; t < 2; ++t) {
            bool hit = t == 0 ? segment_hits(position, reach, k[q[0]], k[q[1]], k[q[2]], at)
                              : segment_hits(position, reach, k[q[0]], k[q[2]], k[q[3]], at);
            if (hit && length(at - position) <= near) return true;
        }
    }
    return false;
}

void FlockMember::place_actor() {
    if (!actor) return;
    Direction d;
    d.set_radian(std::atan2(velocity.y, velocity.x));
    actor->set_position(position.x, position.y, position.z);
    actor->set_rotation(d.get_radian(), actor->pitch, actor->roll);
}

void FlockMember::update(int16_t group, FlockMember* first) {
    const Flock* f = flock_list.flock(flock_id);
    if (!f) return;
    Vec3 a{0, 0, 0};
    previous_position = position;
    position += velocity;

    // Group mates in sight.
    neighbour_count = 0;
    nearest_neighbour = nullptr;
    nearest_neighbour_distance = none;
    for (FlockMember* m = first; m; m = m->next) {
        float d = distance(*m);
        if (d == none) continue;
        // Past 15 mates the array is full, yet the nearest one is still sought among all in sight.
        if (neighbour_count < max_neighbours) neighbours[neighbour_count++] = m;
        if (d < nearest_neighbour_distance) {
            nearest_neighbour_distance = d;
            nearest_neighbour = m;
        }
    }

    if (neighbour_count != 0 && !turning) {
        // Spacing: away when too close, closer when too far; without a wished distance every mate is far.
        float r = f->separate > 0.0f ? nearest_neighbour_distance / f->separate : f->urgency_high;
        // With a wished distance of 100 and the mate at 150 the ratio is 1.5, then held to the
        // urgency range. The inner max keeps the bounds ordered, as std::clamp requires.
        r = std::clamp(r, f->urgency_low, std::max(f->urgency_low, f->urgency_high));
        Vec3 dir = normal(nearest_neighbour->position - position);
        if (nearest_neighbour_distance < f->separate) a += dir * -r;
        else if (nearest_neighbour_distance > f->separate) a += dir * r;
        // Alignment and centring.
        a += normal(nearest_neighbour->velocity) * f->urgency_low;
        Vec3 centre{0, 0, 0};
        for (int i = 0; i < neighbour_count; ++i) centre += neighbours[i]->position;
        centre = centre * (1.0f / static_cast<float>(neighbour_count));
        a += normal(centre - position) * f->urgency_low;
    }

    if (f->react_enemy && !turning) {
        enemy_count = 0;
        nearest_enemy = nullptr;
        nearest_enemy_distance = none;
        for (size_t g = 0; g < f->groups.size(); ++g) {
            if (static_cast<int32_t>(g) + 1 == group) continue;
            for (FlockMember* m = f->groups[g]->first; m; m = m->next) {
                float d = distance(*m);
                if (d == none) continue;
                ++enemy_count;
                if (d < nearest_enemy_distance) {
                    nearest_enemy_distance = d;
                    nearest_enemy = m;
                }
            }
        }
        // The push is the full offset, not a unit vector, so it can outweigh the other pulls until
        // the acceleration limit below cuts it.
        if (nearest_enemy && nearest_enemy_distance < f->keep_away) a += position - nearest_enemy->position;
    }

    if (!turning) {
        // Wander: a member slower than cruise speed speeds up, a faster one brakes.
        float fs = f->max_speed > 0.0f ? (speed - f->cruise_speed) / f->max_speed : 0.0f;
        float u = std::clamp(std::fabs(fs), f->urgency_low, std::max(f->urgency_low, f->urgency_high));
        Vec3 v = velocity;
        float nudge = fs >= 0.0f ? f->urgency_low : -f->urgency_low;
        float pick = misc.random_unit();
        if (pick < 0.45f) v.x += nudge;
        else if (pick < 0.9f) v.y += nudge;
        else v.z += nudge;
        a += normal(v) * (fs <= 0.0f ? u : -u);
    }

    if (length(a) > f->max_acceleration) a = normal(a) * f->max_acceleration;
    previous_velocity = velocity;
    velocity += a;
    // Scaled before the speed is measured, so the limit below works on the final vertical motion.
    velocity.z *= f->urgency_high;
    speed = length(velocity);
    if (speed > f->max_speed) {
        velocity = speed > 0.0f ? velocity * (f->max_speed / speed) : Vec3{0, 0, 0};
        speed = f->max_speed;
    }

    if (!turning) {
        // Wrap on the first axis found outside the box.
        float* p[3] = {&position.x, &position.y, &position.z};
        const float lo[3] = {f->min_x, f->min_y, f->min_z}, hi[3] = {f->max_x, f->max_y, f->max_z};
        // One axis is wrapped per step; a member outside on two axes has the second one corrected
        // in a later step.
        for (int i = 0; i < 3; ++i) {
            if (*p[i] > hi[i]) {
                *p[i] = lo[i];
                break;
            }
            if (*p[i] < lo[i]) {
                *p[i] = hi[i];
                break;
            }
        }
        if (heading_out(*f)) {
            turn_direction =
                Vec3{(f->min_x + f->max_x) * 0.5f, (f->min_y + f->max_y) * 0.5f, (f->min_z + f->max_z) * 0.5f} -
                position;
            turning = 1;
            turn_blend = 0.0f;
        }
    }

    place_actor();

    if (turning) {
        speed = length(turn_direction);
        if (speed > 1.0f) {
            turn_direction = normal(turn_direction);
            speed = 1.0f;
        }
        // The step that starts a turn blends with 0 and leaves the velocity as it is; the last
        // blends with 1, so the member ends up moving exactly along turn_direction.
        velocity = turn_direction * turn_blend + velocity * (1.0f - turn_blend);
        // Twenty blend steps of 0.05, counted on a rounded scale so the sum cannot drift.
        if (turn_blend < 1.0f - turn_rate * 0.5f) {
            turn_blend += turn_rate;
        } else {
            turn_blend = 0.0f;
            turning = 0;
        }
    }
}
