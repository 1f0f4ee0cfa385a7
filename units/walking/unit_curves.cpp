// Routes through water: the curves that cut the corners of a swimmer's waypoints, and the step that travels
// along them, keeping the swimmer inside its water column, its tank and its cage.
#include "data/living/animation_res.h"
#include "engine/direction.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/tasks/task_table.h"
#include "units/unit.h"
#include "world/cell_rect.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/path_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Blocked climbs, re-plans around a unit and refused positions all count in the same retries, so
// tries of one sort use up those of the others.
constexpr int max_climb_retries = 10;
constexpr int max_retries = 3;
constexpr float climb_per_ms = 0.15f;
constexpr float person_height_step = 5.0f;
// Compared after the clamp to ground and water, which can move a person further than
// person_height_step.
constexpr float person_height_jump = 20.0f;

Vec3 plus(const Vec3& p, const Vec3& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
Vec3 minus(const Vec3& p, const Vec3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec3 times(const Vec3& p, float k) { return {p.x * k, p.y * k, p.z * k}; }
Vec3 at_cell(const RouteWaypoint& w) {
    return {static_cast<float>(w.x * zoo_cell_size), static_cast<float>(w.z * zoo_cell_size),
            static_cast<float>(w.height)};
}

// The heading of one grid step: the eight directions exactly, any other step by its angle.
Direction grid_heading(const Direction& own, int dx, int dz) {
    // Equal or single-axis steps take an octant from their signs: (3, -3) gives sx 1 and sz -1,
    // octant 7. A step of (2, 1) has no octant and goes by its angle. A zero step gives octant 0.
    Direction d = own;
    const int ax = std::abs(dx), az = std::abs(dz);
    if (dx == 0 || dz == 0 || ax == az) {
        const int sx = (dx > 0) - (dx < 0), sz = (dz > 0) - (dz < 0);
        static constexpr int octants[3][3] = {{5, 4, 3}, {6, 0, 2}, {7, 0, 1}}; // [sx + 1][sz + 1]
        d.set_octant(octants[sx + 1][sz + 1]);
    } else {
        d.set_from_vector(static_cast<float>(dx), static_cast<float>(dz));
    }
    return d;
}

// 0 stands for no tank and also covers a cell off the grid or no park.
uint16_t tank_id_at(const ZooGrid* park, int cx, int cz) {
    const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
    return c ? c->tank_id() : 0;
}

} // namespace

// The points run from the goal at index 0 to the start at index count, so the loop counts down and
// reads count + 1 points. Curves are appended in travel order, start first, and must be empty on
// entry. Each curve but the last treats its waypoint as a control point and ends beyond it, which
// cuts the corner.
void UnitRoute::build_curves(const Direction& heading, const Vec3& start, int final_facing) {
    Vec3 a = start;
    Vec3 carried{}; // the direction the previous curve ends in
    for (int32_t k = count - 1; k >= 0; --k) {
        const bool first = k == count - 1, last = k == 0;
        const RouteWaypoint& wk = points[static_cast<size_t>(k)];
        const RouteWaypoint& from = points[static_cast<size_t>(k + 1)];
        if (!first) a.z = static_cast<float>(from.height);
        const Vec3 w = at_cell(wk);
        // A leg of no length yields no curve, so there can be fewer curves than waypoints.
        if (a.x == w.x && a.y == w.y && a.z == w.z) continue;
        const float dx = w.x - a.x, dy = w.y - a.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        const Vec3 u = d > 0 ? Vec3{dx / d, dy / d, 0} : Vec3{0, 0, 0};
        // A negative max_handle means no limit on how far the control points reach.
        float handle = max_handle >= 0 ? std::min(d, max_handle) : d;
        Vec3 b;
        if (first) {
            Direction facing = heading;
            const Direction grid = grid_heading(heading, wk.x - from.x, wk.z - from.z);
            Direction apart;
            // A nearly level swimmer facing away from its first step turns on the spot first: the
            // index -1 makes travel_in_curves do so, and the curve is built from the heading it
            // will have afterwards.
            if (heading.pitch > -0.1f && heading.pitch < 0.001f && heading.angle_between(apart, grid).heading >= 128) {
                facing = grid;
                curve_index = -1;
            }
            Vec3 t;
            facing.get_vector(t);
            Vec3 flat;
            facing.get_flat_vector(flat);
            // This floor matters when the unit faces across or away from the leg; with p above 0
            // the handle is worked out anew below.
            if (std::fabs(flat.x - u.x) > 0.001f || std::fabs(flat.y - u.y) > 0.001f)
                handle = std::max(handle, max_handle / 2);
            const float p = t.x * u.x + t.y * u.y + t.z * u.z;
            if (p > 0) {
                // p is the cosine between the facing and the leg, so the handle grows as they
                // part. A single leg of 60 with p 0.5 gives 60 / 1.5 = 40, and b then lies 32
                // ahead.
                handle = d / ((count == 1 ? 3.0f : 2.0f) * p);
                if (max_handle >= 0) handle = std::min(handle, max_handle);
            }
            b = plus(a, times(t, handle * 0.8f));
        } else {
            // Starting in the direction the previous curve ended in keeps the heading from jumping
            // at the join.
            b = plus(a, times(carried, handle / (last ? 3.0f : 2.0f)));
        }
        Vec3 e = w, c = w;
        if (!last) {
            const Vec3 n = at_cell(points[static_cast<size_t>(k - 1)]);
            const Vec3 to_next = minus(n, w);
            const float span = std::sqrt(to_next.x * to_next.x + to_next.y * to_next.y + to_next.z * to_next.z);
            carried = span > 0 ? times(to_next, 1.0f / span) : Vec3{0, 0, 0};
            const float next_handle = max_handle >= 0 ? std::min(span, max_handle) : span;
            // With c on the waypoint and e further along the next leg, the curve ends pointing
            // down that leg. If the next leg is 96 long and handles are unlimited, it ends 32
            // beyond the waypoint.
            e = plus(w, times(carried, next_handle / 3));
        } else {
            Vec3 f = u;
            // final_facing is an octant, 32 heading units each; a negative one keeps the direction
            // of the leg. The control point lies behind the goal at the goal's height, so the unit
            // arrives level.
            if (final_facing >= 0) Direction(static_cast<uint8_t>(final_facing * 32)).get_flat_vector(f);
            c = minus(w, times(Vec3{f.x, f.y, 0}, d / 3));
            c.z = w.z;
        }
        auto curve = std::make_unique<BezierCurve>();
        curve->init(a, b, c, e);
        curves.push_back(std::move(curve));
        a = e;
    }
}

// Advances the unit by step along its curves and returns 0 while the walk is under way, else the
// result of finish_walk. Nothing of the position is written until the height, unit and cell tests
// have passed. depth is 1 in the call that follows a re-plan, which keeps it from re-planning
// again.
int UnitWalk::travel_in_curves(int16_t gx, int16_t gz, int16_t gh, float step, int depth) {
    // Taken before set_cell moves the unit, to be compared with the cage it is in afterwards.
    Cage* cage_before = unit.get_cage();
    if (route.curves.empty()) return finish_walk(2);
    const int32_t n = static_cast<int32_t>(route.curves.size());

    // Bit 1 marks a climb to floor_height still to be finished. The unit moves only vertically
    // until then; after a rise it goes on along the curve in the same call, after a descent in the
    // next.
    if (unit.height_flags & 1) {
        if (retries > max_climb_retries) return finish_walk(2);
        const float before = unit.height;
        if (!unit.approach_floor_height(unit.floor_height)) return 0;
        unit.height_flags &= static_cast<uint8_t>(~1u);
        if (unit.height < before) {
            unit.update_height();
            return 0;
        }
        // The step that set the climb may already have run past the last curve, and then there is
        // none left to follow.
        if (route.curve_index >= n) return finish_walk(1);
    }
    if (route.count == 0) return finish_walk(1); // the route is the unit's own cell
    if (unit.is_animal() && unit.sedation_worn_off()) return finish_walk(1);

    // This has to come before the loop below, which would index the curves with -1.
    if (route.curve_index == -1) {
        const AnimationMapping* u_turn =
            animation_res.find_mapping(unit.get_animation_group(), action_kind::u_turn, 0, 0);
        // Only a mapping for the u-turn itself, without conditions, is played; otherwise the unit
        // turns toward the first curve's starting tangent.
        if (u_turn && u_turn->action == action_kind::u_turn && u_turn->condition == 0 && u_turn->condition2 == 0) {
            ActionRecord turn;
            turn.set(action_kind::u_turn, 0, 0, 0, order_no_height);
            unit.apply_action(turn, 0, 1, 0);
        } else {
            const Vec3 t = route.curves[0]->tangent_at(0);
            Direction toward = unit.heading;
            toward.set_from_vector(t.x, t.y);
            turn_to(toward);
        }
        return 0;
    }

    // Kept so that a refused position can be tried again from the same place on the curve.
    const int32_t index_before = route.curve_index;
    const float distance_before = route.curve_distance;
    route.curve_distance += step;
    // One step can cross several short curves, and the rest carries over: at 30 on a curve of 32,
    // a step of 10 leads 8 into the next.
    while (route.curve_index < n &&
           route.curve_distance >= route.curves[static_cast<size_t>(route.curve_index)]->length) {
        route.curve_distance -= route.curves[static_cast<size_t>(route.curve_index)]->length;
        ++route.curve_index;
    }
    const bool past_end = route.curve_index >= n;
    const PathCurve& curve = *route.curves[static_cast<size_t>(past_end ? n - 1 : route.curve_index)];
    const float t = curve.inverse_arc_length(past_end ? curve.length : route.curve_distance);
    const Vec3 tangent = curve.tangent_at(t), point = curve.point_at(t);
    const float tangent_length = length(tangent);
    // A zero tangent gives no direction and would divide by zero in the pitch.
    if (tangent_length == 0 || tangent_length == 1.0f) return finish_walk(2);
    // Climbing gives a negative pitch: a tangent rising by half its length gives about -0.52.
    float pitch = -std::asin(tangent.z / tangent_length);

    ZooGrid* park = grid_of(unit.zoo());
    const int cx = static_cast<int>(point.x / zoo_cell_size), cz = static_cast<int>(point.y / zoo_cell_size);
    const ZooCell* centre = park ? park->cell(cx + unit.size / 2, cz + unit.size / 2) : nullptr;
    if (!centre) return finish_walk(2);
    const float water = ZooGrid::level_to_height(centre->water_level());
    const float ground = ZooGrid::level_to_height(centre->ground_level());
    const float half = unit.collision_box.half_extents[2];
    // The water must be deeper than the box is high. With ground 0, half 10 and water 30 the
    // centre may lie between 10 and 30; in shallower water it is held at the surface.
    const bool deep = ground + 2 * half < water;
    float h = deep ? std::clamp(point.z, ground + half, water) : water;
    // The centre may reach the surface, so the box may stand out by half its height, hence the
    // raised upper limit.
    if (deep) unit.limit_pitch(Vec3{point.x, point.y, h}, pitch, water + half, ground);

    if (unit.is_marine() || (unit.is_amphibious() && unit.in_water)) {
        // Sinking is limited to 5 a step. A rise too steep for the frame is left to
        // approach_floor_height: in a 40 ms frame the limit is 6, so a rise of 8 is made first, at
        // 4 a frame.
        h = std::max(h, unit.height - 5.0f);
        if (h - unit.height > static_cast<float>(world_frame_game_ms) * climb_per_ms) {
            unit.floor_height = h;
            unit.height_flags |= 1;
            return 0;
        }
    } else if (unit.is_human() && unit.in_water) {
        h = std::clamp(h, unit.height - person_height_step, unit.height + person_height_step);
        const CellRect centre_cell{cx + unit.size / 2, cz + unit.size / 2, cx + unit.size / 2, cz + unit.size / 2};
        const float lo = park->max_corner_height(centre_cell) + half;
        // The clamp needs lo below water. It comes after the step limit and overrides it, so a
        // person is lifted over the ground even by more than 5.
        if (lo < water) h = std::clamp(h, lo, water);
        const Tank* own = unit.get_tank(-1, -1);
        if (std::fabs(h - unit.height) > person_height_jump && own && own->kind == tank_walled) return finish_walk(2);
    }

    Direction next_heading = unit.heading;
    if (unit.in_water) {
        if (tangent.x == 0 && tangent.y == 0) return finish_walk(2);
        next_heading.set_from_vector(tangent.x, tangent.y);
        next_heading.pitch = pitch;
    } else {
        next_heading.set_from_vector(tangent.x, tangent.y);
    }
    // Headings wrap at 256, so a difference of 250 or more is a small turn across zero: 2 and 254
    // are only 4 apart. A big turn makes check_unit_collision look less far ahead.
    const int turn = std::abs(static_cast<int>(unit.heading.heading) - static_cast<int>(next_heading.heading));
    const uint8_t big_turn = turn > 20 && turn < 250 ? 1 : 0;
    const float offset = static_cast<float>(unit.size * 16);
    const Vec3 candidate{point.x + offset, point.y + offset, h};

    // Another unit ahead: plan around it once, else wait and retry.
    if (depth == 0 && retries == 0 && !collision_wait && unit.task.task != unit_task::animal_sleep &&
        unit.check_unit_collision(candidate, next_heading, big_turn)) {
        // Worked out before the door count is reset, since it depends on it.
        const bool near = goal_count <= 1 && door_count == 0 && (movement_options & movement_near);
        clear_route();
        door_count = 0;
        // The marks must hold while can_occupy and plan_path run, and both branches take them off
        // again before anything else happens.
        unit.mark_tank_mates(true);
        if (unit.can_occupy(gx, gz, gx + unit.size - 1, gz + unit.size - 1, true)) {
            const int32_t planned = plan_path(gx, gz, false, near, gh);
            unit.mark_tank_mates(false);
            if (planned != -1 && planned != 2) {
                // The new route counts as a try: a unit still in the way on it is left to the position test
                // and its waits, else two swimmers facing each other re-plan for ever without a step.
                ++retries;
                return travel_in_curves(gx, gz, gh, step, depth + 1);
            }
        } else {
            unit.mark_tank_mates(false);
        }
        ++retries;
        // From now on this test is skipped and a tank mate in the way no longer stops the step,
        // until a position is found wholly free.
        collision_wait = 1;
        if (retries < max_retries && !(movement_options & movement_no_retry)) {
            start_wait(static_cast<uint16_t>(misc.random_range(800, 10000)));
            unit.moved_distance = 0;
            return 0;
        }
        return finish_walk(2);
    }

    // 1 is free, 0 means a tank mate is in the way, -1 means the cells are refused. Refused cells
    // stop the unit even when collision_wait is set.
    const int free = unit.check_position(candidate.x, candidate.y, h, next_heading);
    if (!(free == 1 || (free == 0 && collision_wait))) {
        route.curve_index = index_before;
        route.curve_distance = distance_before;
        ++retries;
        if (retries <= max_retries && !(movement_options & movement_no_retry)) {
            start_wait(static_cast<uint16_t>(misc.random_range(800, 10000)));
            unit.moved_distance = 0;
            return 0;
        }
        collision_wait = 1;
        return finish_walk(2);
    }

    // Commit the step.
    const Tank* own_tank = unit.get_tank(-1, -1);
    // Both tanks are looked up before set_cell, while the unit's own cell is still the old one.
    const Tank* next_tank = unit.get_tank(cx, cz);
    if (unit.is_animal() || (unit.is_human() && unit.in_water)) {
        const uint16_t from = unit.is_animal()
                                  ? (own_tank ? own_tank->id : 0)
                                  : tank_id_at(park, unit.cell_x + unit.size / 2, unit.cell_z + unit.size / 2);
        const uint16_t to = unit.is_animal() ? (next_tank ? next_tank->id : 0)
                                             : tank_id_at(park, cx + unit.size / 2, cz + unit.size / 2);
        // check_dynamic_collision walks the tank's list of animals, so a swimmer must move from
        // one list to the other as it crosses.
        if (from != to) {
            const uint16_t self = static_cast<uint16_t>(unit.id);
            if (Tank* old_tank = from ? park->tanks.get(from) : nullptr)
                unit.is_animal() ? old_tank->remove_animal(self) : old_tank->remove_human(self);
            if (Tank* new_tank = to ? park->tanks.get(to) : nullptr)
                unit.is_animal() ? new_tank->add_animal(self) : new_tank->add_human(self);
        }
    }
    if (free == 1 && collision_wait) {
        collision_wait = 0;
        retries = 0;
    }
    unit.x = candidate.x;
    unit.z = candidate.y;
    if (unit.height_flags & 2) {
        // Counts travelled distance, not time: 10 left with steps of 4 goes to 6, 2, then below
        // zero, which clears bit 2.
        distance_countdown -= step;
        if (distance_countdown < 0) {
            distance_countdown = 0;
            unit.height_flags &= static_cast<uint8_t>(~2u);
        }
    }
    // A swimmer in a walled tank keeps its cell until it is over that tank again.
    if (!(own_tank && own_tank->kind == tank_walled && next_tank != own_tank)) unit.set_cell(cx, cz);
    if (Cage* cage_after = unit.get_cage(); unit.is_animal() && cage_after != cage_before) {
        const uint16_t self = static_cast<uint16_t>(unit.id);
        if (cage_before) cage_before->remove_animal(self);
        if (cage_after) cage_after->animals.add(&self);
    }
    // On a platform the height is left alone until the unit's cells no longer touch a raised item;
    // the curve's height applies from the following step.
    if (!unit.on_platform) unit.height = h;
    else if (!unit.check_item3d_2d_collision()) unit.on_platform = 0;
    // Other units read this in check_unit_collision and push this unit's box ahead while it is
    // above 0; the waits above set it to 0.
    unit.moved_distance = step;
    unit.update_height();
    unit.heading = next_heading;
    // The collision tests of other units refresh only the centre of this box, so its axes have to
    // follow the new heading here.
    Vec3 front, front_copy, side, up;
    unit.heading.get_frame(front, front_copy, side, up);
    const Vec3 axes[3] = {front, side, up};
    unit.collision_box.set_axes(axes);

    // points[0] is the goal. The height is cut to a whole number first, so 47.9 does not match a
    // goal at 48 and ends with 2.
    if (route.curve_index >= n) return finish_walk(static_cast<int16_t>(unit.height) == route.points[0].height ? 1 : 2);
    if (unit.action.kind == action_kind::walk || unit.action.kind == action_kind::eat_eat ||
        unit.action.kind == action_kind::jet)
        return 0;
    // Under any other action the walk to the same goal is ordered afresh.
    move_to(gx, gz, 0, order_no_height);
    return 0;
}
