// Collision, terrain and occupancy tests of units: a swimmer's box against its tank mates and the units in
// its tank, the cells under a box, keeping a swimmer's box within the water column, lifting a water route
// over rising ground, and the ground under a rectangle.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "units/unit.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float max_pitch = 0.5235987f; // 30 degrees
constexpr float pitch_rate = 0.005f;    // radians a millisecond
constexpr float climb_rate = 0.1f;      // world units a millisecond
constexpr int max_blocked_climbs = 5;
constexpr int room_kind = 5; // cells reserved as a room in front of a unit

float ground_of(const ZooCell& c) { return ZooGrid::level_to_height(c.ground_level()); }

Vec3 ahead(const Vec3& from, const Vec3& axis, float distance) {
    return Vec3{from.x + axis.x * distance, from.y + axis.y * distance, from.z + axis.z * distance};
}

} // namespace

bool Unit::check_dynamic_collision(const Vec3& position, const Direction& direction) {
    const uint16_t tank_id = cell_tank_id();
    ZooGrid* park = grid_of(zoo());
    Tank* tank = tank_id && park ? park->tanks.get(tank_id) : nullptr;
    if (!tank) return false;
    const OrientedBox box = box_at(position, direction);
    const Unit* mate = partner();
    for (int32_t k = tank->lists[Tank::list_animals].count; k >= 1; --k) {
        Unit* a = unit_of(tank->animal_unit(k));
        if (!a) continue;
        Unit& other = *a;
        if (&other == this || &other == mate) continue;
        other.collision_box.centre = Vec3{other.x, other.z, other.height};
        if (box.overlaps(other.collision_box)) return true;
    }
    return false;
}

bool Unit::check_unit_collision(const Vec3& position, const Direction& direction, uint8_t big_turn) {
    OrientedBox box = box_at(position, direction);
    const float half_length = box.half_extents[0];
    const float push = !big_turn ? half_length * 4.0f / 3.0f : moved_distance > 0 ? half_length : 0.0f;
    box.centre = ahead(position, box.axes[0], push);
    const uint16_t tank_id = cell_tank_id();
    const ZooGrid* park = grid_of(zoo());
    if (!tank_id || !park) return false;
    for (int16_t k = static_cast<int16_t>(park->list(list_units).count); k >= 1; --k) {
        Unit* other = unit_of(park->unit(k));
        if (!other || other == this || other->cell_tank_id() != tank_id) continue;
        const Vec3 at{other->x, other->z, other->height};
        const float its_push = other->moved_distance > 0 ? other->collision_box.half_extents[0] : 0.0f;
        other->collision_box.centre = ahead(at, other->collision_box.axes[0], its_push);
        if (box.overlaps(other->collision_box)) return true;
    }
    return false;
}

bool Unit::check_item3d_2d_collision() {
    const Tank* tank = get_tank(-1, -1);
    if (!tank) return false;
    int x1, z1, x2, z2;
    get_cell_bounds(x1, z1, x2, z2);
    const CellRect own{x1, z1, x2, z2};
    return zoo_tank_raised_item(*tank, [&](const Item& item, const ItemInfo&) { return item.overlaps(own); }) !=
           nullptr;
}

Item* Unit::check_item3d_collision(const Vec3& position, const Direction& direction) {
    const Tank* tank = get_tank(-1, -1);
    if (!tank) return nullptr;
    const OrientedBox box = box_at(position, direction);
    return zoo_tank_raised_item(*tank, [&](const Item& item, const ItemInfo& info) {
        OrientedBox block;
        const Vec3 world_axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        block.set_axes(world_axes);
        const float hx = static_cast<float>(item.x2 - item.x + 1) * zoo_cell_size * 0.5f;
        const float hz = static_cast<float>(item.y2 - item.y + 1) * zoo_cell_size * 0.5f;
        block.set_extents(hx, hz, info.raised_height * 0.5f);
        block.centre = Vec3{static_cast<float>(item.x) * zoo_cell_size + hx,
                            static_cast<float>(item.y) * zoo_cell_size + hz, item.z + info.raised_height * 0.5f};
        return box.overlaps(block);
    });
}

int Unit::check_position(float px, float pz, float ph, const Direction& direction) {
    const Vec3 position{px, pz, ph};
    const OrientedBox box = box_at(position, direction);
    float min_x, min_z, max_x, max_z;
    box.ground_extent(min_x, min_z, max_x, max_z);
    const float half = static_cast<float>(size * 16);
    auto cell = [](float world) { return static_cast<int>(world / zoo_cell_size); };
    // A far edge on a cell boundary ends in the cell before it: a unit standing exactly in its cells is not
    // refused by the row beyond them (a swimmer beside its tank's east wall could never set out).
    auto last_cell = [](float world) { return static_cast<int>(std::ceil(world / zoo_cell_size)) - 1; };
    const int x1 = std::max(cell(min_x), cell(px - half));
    const int x2 = std::max({last_cell(max_x), last_cell(px + half), x1});
    const int z1 = std::max(cell(min_z), cell(pz - half));
    const int z2 = std::max(std::min(last_cell(max_z), last_cell(pz + half)), z1);
    if (!can_occupy_unless_kind(x1, z1, x2, z2, room_kind)) return -1;
    return check_dynamic_collision(position, direction) ? 0 : 1;
}

bool Unit::can_step_to(int cx, int cz) const {
    if (cx == cell_x && cz == cell_z) return true;
    return can_occupy(cx, cz, cx + size - 1, cz + size - 1, false);
}

float Unit::max_ground_height(int x1, int z1, int x2, int z2) const {
    const ZooGrid* park = grid_of(zoo());
    const ZooCell* first = park ? park->cell(x1, z1) : nullptr;
    float highest = first ? ground_of(*first) : static_cast<float>(zoo_min_height);
    for (int cx = x1; park && cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz)
            if (const ZooCell* c = park->cell(cx, cz)) highest = std::max(highest, ground_of(*c));
    return highest;
}

// Keeping a swimmer in the water column

float Unit::vertical_extent(float pitch) const {
    const float p = std::fabs(pitch);
    return 2.0f * collision_box.half_extents[0] * std::sin(p) + 2.0f * collision_box.half_extents[2] * std::cos(p);
}

float Unit::pitch_for_extent(float room) const {
    const float half_length = collision_box.half_extents[0];
    const float phi = std::atan(collision_box.half_extents[2] / half_length);
    // Beyond the box's diagonal no pitch fits better than the steepest.
    const float s = std::clamp(room * std::cos(phi) / (2.0f * half_length), -1.0f, 1.0f);
    return std::asin(s) - phi;
}

bool Unit::limit_pitch(const Vec3& position, float& pitch, float upper, float lower) const {
    const float e = vertical_extent(pitch) * 0.5f;
    const float p0 = pitch;
    bool changed = false;
    float room = 0;
    if (position.z - e < lower) {
        room = position.z - lower;
        changed = true;
    } else if (position.z + e > upper) {
        room = upper - position.z;
        changed = true;
    }
    if (changed) {
        pitch = pitch_for_extent(2.0f * room);
        if ((pitch >= 0) != (p0 >= 0)) pitch = -pitch;
        const float rate = static_cast<float>(world_frame_game_ms) * pitch_rate;
        pitch = std::clamp(pitch, p0 - rate, p0 + rate);
    }
    if (pitch > max_pitch) {
        pitch = max_pitch;
        return true;
    }
    if (pitch < -max_pitch) {
        pitch = -max_pitch;
        return true;
    }
    return changed;
}

bool Unit::approach_floor_height(float target) {
    const float rate = static_cast<float>(world_frame_game_ms) * climb_rate;
    const float next = floor_height > height ? std::min(height + rate, target) : std::max(height - rate, target);
    if (walk.retries < max_blocked_climbs && check_dynamic_collision(Vec3{x, z, next}, heading)) {
        ++walk.retries;
        return false;
    }
    height = next;
    return height == target;
}

// Lifting a water route over the ground

bool Unit::lift_route_over_ground(const RouteWaypoint& from, const RouteWaypoint& to, RouteWaypoint& out) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    const float hh = collision_box.half_extents[2];
    const int s = size;
    const ZooCell* start = park->cell(from.x, from.z);
    const float water = start ? ZooGrid::level_to_height(start->water_level()) : 0.0f;
    const bool along_z = from.x == to.x;
    if (along_z && from.z == to.z) return false;
    // The axis of the leg (a) and across it (b).
    const int a0 = along_z ? from.z : from.x, a1 = along_z ? to.z : to.x, b0 = along_z ? from.x : from.z;
    const int limit = along_z ? park->depth : park->width;
    auto ground = [&](int a, int b) {
        const ZooCell* c = along_z ? park->cell(b, a) : park->cell(a, b);
        return c ? ground_of(*c) + hh : 0.0f;
    };
    // Row (or column) r blocks when a cell of it rises above the leg's height there; the lift is the
    // highest of the row's first cell and its obstacles.
    auto obstacle = [&](int r, int level, float& lift) {
        bool blocked = false;
        lift = ground(r, b0);
        for (int b = b0; b < b0 + s; ++b)
            if (const float g = ground(r, b); g > static_cast<float>(level)) {
                blocked = true;
                lift = std::max(lift, g);
            }
        return blocked;
    };
    // Toward higher cells the rows beyond the footprint's far side are examined, the other way the
    // rows between the two ends; the point is where the footprint first meets the obstacle.
    const int rise = to.height - from.height, run = a1 - a0, step = run > 0 ? 1 : -1;
    const int first = step > 0 ? a0 + s : a0 - 1, last = step > 0 ? a1 + s - 2 : a1 + 1;
    for (int r = first; step > 0 ? r <= last && r < limit : r >= last; r += step) {
        float lift = 0;
        const int at = step > 0 ? r - s + 1 : r;
        if (!obstacle(r, rise * (r - a0) / run + from.height, lift) || (step > 0 && at >= a1)) continue;
        out.x = static_cast<int16_t>(along_z ? from.x : at);
        out.z = static_cast<int16_t>(along_z ? at : from.z);
        out.height = static_cast<int16_t>(std::min(lift, water));
        return true;
    }
    return false;
}
