// The heights of a swimmer's (or a person's in water) route through the water, the splitting of its long
// straight legs, and its curves.
#include "units/unit.h"

#include "data/living/species_res.h"
#include "engine/math3d.h"
#include "engine/misc.h"
#include "world/cell_rect.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int orca_species = 31;
// Each lift over rising ground adds a waypoint; a route never needs more than this many.
constexpr int max_ground_lifts = 64;

// Drops the fraction toward zero: 12.9 gives 12 and -0.5 gives 0.
int16_t truncated(float v) { return static_cast<int16_t>(v); }

} // namespace

// Works from the start at points[count] to the goal at points[0]. New points go in behind the
// lower index, so the legs still to come keep their places and added points are not split again.
void UnitRoute::split_legs() {
    for (int32_t j = count; j >= 1; --j) {
        const RouteWaypoint from = points[static_cast<size_t>(j)];
        const RouteWaypoint to = points[static_cast<size_t>(j - 1)];
        const bool along_z = from.x == to.x;
        // Diagonal legs stay whole: a point off their line could land on a cell the search refused.
        if (!along_z && from.z != to.z) continue;
        const int a = along_z ? from.z : from.x, b = along_z ? to.z : to.x;
        const int d = std::abs(b - a);
        // This also keeps a leg of length 0 away from the division by b - a.
        if (d <= 4) continue;
        const int toward = b > a ? 1 : -1;
        auto insert_at = [&](int p) {
            // The signs of p - a and b - a cancel, so either direction works: from height 0 at 10
            // to height 12 at 22, the point at 14 gets 4 * 12 / 12 = 4.
            const int16_t h = static_cast<int16_t>(from.height + (p - a) * (to.height - from.height) / (b - a));
            const int16_t x = along_z ? from.x : static_cast<int16_t>(p);
            const int16_t z = along_z ? static_cast<int16_t>(p) : from.z;
            insert_point(j - 1, x, z, h);
        };
        // A leg from 10 to 18 gains its middle, 14. A leg from 10 to 30 gains 14 and 26; the one
        // nearer the start must be inserted first to keep them in order.
        if (d <= 8) {
            insert_at(a + (b - a) / 2);
        } else {
            insert_at(a + 4 * toward);
            insert_at(b - 4 * toward);
        }
    }
}

// Each height is limited by the one before it, so the walk goes from the start, which takes the
// unit's own height, to the goal.
void UnitWalk::set_swim_heights() {
    const ZooGrid* park = grid_of(unit.zoo());
    if (!park || route.count < 1) return;
    // Index 2 is the vertical axis, so h is half the body's height.
    const float h = unit.collision_box.half_extents[2];
    const SubspeciesInfo* info = species_res.get_subspecies(unit.subspecies());
    const float shallow = info ? info->like_depth[0] : 0.0f, deep = info ? info->like_depth[1] : 0.0f;
    const float slack = unit.species() == orca_species ? 0.5f : 1.0f;
    route.points[static_cast<size_t>(route.count)].height = truncated(unit.height);
    int lifts = 0;
    for (int32_t k = route.count - 1; k >= 0; --k) {
        RouteWaypoint& w = route.points[static_cast<size_t>(k)];
        const RouteWaypoint& prev = route.points[static_cast<size_t>(k + 1)];
        const float floor = park->min_corner_height({w.x, w.z, w.x, w.z});
        bool wet = false;
        const float surface = unit.water_surface_at(w.x, w.z, wet);
        if (!wet) {
            w.height = truncated(floor);
            continue;
        }
        float next = static_cast<float>(prev.height);
        // A depth is drawn only where half the body fits under the surface. The change from the
        // previous waypoint is then held to the distance between them: 3 cells apart allow 3 cell
        // sizes up or down, half that for the orca.
        if (surface - floor - h >= 0) {
            next = misc.random_float(surface - shallow, surface - deep);
            const float room =
                slack * static_cast<float>(Misc::chebyshev_distance(prev.x, prev.z, w.x, w.z) * zoo_cell_size);
            next = std::clamp(next, static_cast<float>(prev.height) - room, static_cast<float>(prev.height) + room);
        }
        const float ground = unit.max_ground_height(w.x, w.z, w.x + unit.size - 1, w.z + unit.size - 1);
        // The strict test keeps the lower bound of the clamp below the upper. With h 10, ground 0
        // and surface 50 the height stays in 10 to 40; with ground 35 the body does not fit (55
        // against 50) and gets min(45, 50) = 45.
        if (2 * h + ground < surface) next = std::clamp(next, ground + h, surface - h);
        else next = std::min(ground + h, surface);
        w.height = truncated(next);
        RouteWaypoint lift;
        // Each lift sends the same waypoint round again with a newly worked out height; the cap
        // makes sure that this ends.
        if (lifts < max_ground_lifts && unit.lift_route_over_ground(prev, w, lift)) {
            ++lifts;
            // Inserting can move the points in memory, so w and prev must not be used after this
            // line.
            route.insert_point(k, lift.x, lift.z, lift.height);
            ++k; // this waypoint again, after the lift
        }
    }
}

// Spreads the change over the distance: from 40 to 100, a waypoint halfway along gets 70 before
// the limits of ground and surface. A route of length 0 keeps the starting height, which avoids a
// division by 0.
void UnitWalk::set_asked_heights(int16_t target) {
    const ZooGrid* park = grid_of(unit.zoo());
    if (!park) return;
    const float h = unit.collision_box.half_extents[2];
    const float delta = static_cast<float>(target - truncated(unit.height));
    const float total = route.length_to(0);
    for (int32_t k = route.count; k >= 0; --k) {
        RouteWaypoint& w = route.points[static_cast<size_t>(k)];
        const float travelled = route.length_to(k);
        float next = static_cast<float>(truncated(unit.height + (total > 0 ? delta * travelled / total : 0)));
        const float ground = unit.max_ground_height(w.x, w.z, w.x + unit.size - 1, w.z + unit.size - 1);
        bool wet = false;
        const float surface = unit.water_surface_at(w.x + unit.size / 2, w.z + unit.size / 2, wet);
        if (unit.is_human()) {
            // A person keeps above the lowest corner of the centre cell.
            const int cx = w.x + unit.size / 2, cz = w.z + unit.size / 2;
            const float lowest = park->min_corner_height({cx, cz, cx, cz});
            if (wet && lowest + h <= surface) next = std::clamp(next, lowest + h, surface);
        } else if (wet) {
            // Where the body does not fit, the surface is taken, since the clamp would get a lower
            // bound above its upper one.
            next = ground + h > surface ? surface : std::clamp(next, ground + h, surface);
        }
        w.height = truncated(next);
    }
    // The goal gets exactly the asked height, even where the limits above had changed it.
    route.points[0].height = target;
}

void UnitWalk::set_wading_heights() {
    const ZooGrid* park = grid_of(unit.zoo());
    if (!park) return;
    const float h = unit.collision_box.half_extents[2];
    for (int32_t k = route.count; k >= 0; --k) {
        RouteWaypoint& w = route.points[static_cast<size_t>(k)];
        const float floor = park->min_corner_height({w.x, w.z, w.x, w.z});
        bool wet = false;
        const float surface = unit.water_surface_at(w.x, w.z, wet);
        if (!wet) {
            w.height = truncated(floor);
            continue;
        }
        // In water too shallow for the body the height already in the point stays, held between
        // floor and surface.
        float next = static_cast<float>(w.height);
        if (surface - floor - h >= 0) {
            // With surface 50, floor 10 and h 15 the room is 25: the draw asks for 0 to 24, a
            // height from 50 down to 26. A room of 0 gives the surface without a draw.
            const int room = static_cast<int>(surface - floor - h);
            next = surface - static_cast<float>(room > 0 ? misc.random_range(0, room - 1) : 0);
        }
        w.height = truncated(std::clamp(next, floor, surface));
    }
}

void UnitWalk::build_route_curves() {
    // Half the footprint, to get from the unit's centre to its corner: 32 for size 2.
    const float corner = static_cast<float>(unit.size * 16);
    route.build_curves(unit.heading, Vec3{unit.x - corner, unit.z - corner, unit.height}, arrival_octant);
    // The arrival direction serves one route; the next has none unless it is set again.
    arrival_octant = -1;
}
