// A unit's height on whatever carries it, and a swimmer's change between land and water.
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "engine/sound/sound_man.h"
#include "render3d/scene/actor.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/walkable_item.h"
#include "world/park/zoo.h"

#include <algorithm>

namespace {
// Takes a unit's height from the first support that applies: the item or unit carrying it, a water
// item over its point, then the ground or, for a swimming animal, the height it already has.
// Before that last choice an amphibious animal compares the ground under its footprint with the
// water surface. When the medium changes, in_water is set first, and a shared finishing step then
// replans the walk and picks the animation to match.
constexpr float splash_line = -20.0f;
constexpr int16_t medium_swim_condition = 22;

bool height_water_cell(const ZooCell* c) {
    return c && c->water_kind() != water_none && c->water_level() != zoo_no_water_level;
}

// The water surface under a footprint, its centre cell first, then each cell.
bool height_footprint_surface(const Zoo& zoo, int x, int z, int size, float& out) {
    const ZooCell* centre = zoo.cell(x + size / 2, z + size / 2);
    if (height_water_cell(centre)) {
        out = Zoo::level_to_height(centre->water_level());
        return true;
    }
    for (int cx = x; cx < x + size; ++cx)
        for (int cz = z; cz < z + size; ++cz)
            if (const ZooCell* c = zoo.cell(cx, cz); height_water_cell(c)) {
                out = Zoo::level_to_height(c->water_level());
                return true;
            }
    return false;
}

// The surface of the last water item (in list order) over the point that reports one.
bool water_item_height(const Zoo& zoo, float x, float z, float& height) {
    const int cx = static_cast<int>(x / zoo_cell_size), cz = static_cast<int>(z / zoo_cell_size);
    for (int32_t k = zoo.list(list_walkable_items).count; k >= 1; --k) {
        const WalkableItem* w = zoo.water_item(k);
        if (w && w->footprint().contains(cx, cz) && w->height_at(x, z, height)) return true;
    }
    return false;
}
} // namespace

// Callers must go by has_water, since 0 is also returned without a park, cell or water level.
float Unit::water_surface_at(int cx, int cz, bool& has_water) const {
    const ZooGrid* park = grid_of(zoo());
    const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
    has_water = c && c->water_level() != zoo_no_water_level;
    return has_water ? ZooGrid::level_to_height(c->water_level()) : 0.0f;
}

void Unit::update_height() {
    previous_height = height;
    // Taken before the swim test can change in_water, so an animal leaving the water in this call
    // keeps its pitch and second angle for now.
    const bool was_in_water = in_water != 0;
    const Zoo* park = zoo();
    const Item* floor = floor_item ? item_array.item(floor_item) : nullptr;
    const Unit* carrier = floor_unit ? unit_array.get(floor_unit) : nullptr;
    float surface = 0;
    if (floor) {
        height = floor->z;
    } else if (carrier) {
        height = carrier->height;
    } else if (park && water_item_height(*park, x, z, surface)) {
        height = surface;
    } else if (!park) {
        return;
    } else if (!is_animal() || !action_mapping || inside_item) {
        height = park->ground_height(x, z);
    } else if (species_model() == 0) {
        return;
    } else {
        // False ends the update before the ground height and the splash: the animal is still
        // sinking, or found no route and went idle.
        if (is_amphibious() && !update_swim_height(*park)) return;
        if (!(in_water && action_mapping)) {
            height = park->ground_height(x, z);
            if (!was_in_water) {
                heading.pitch = 0;
                heading.second_angle = 0;
            }
        }
    }
    // Plays only on the crossing: -19 to -20 splashes, -20 to -21 does not.
    if (actor && previous_height > splash_line && height <= splash_line) {
        Sphere s = actor->get_bounding_sphere(true);
        float at[3] = {s.centre.x, s.centre.y, s.centre.z};
        sound_man.play("SPLASH", at);
    }
}

// An animal living in the sea never leaves it: only an amphibious one changes medium here.
bool Unit::update_swim_height(const Zoo& park) {
    const ZooCell* centre = park.cell(cell_x + size / 2, cell_z + size / 2);
    if (!height_water_cell(centre)) {
        if (in_water && action_mapping) {
            // Cleared first because switch_medium reads in_water as the new medium; still set, it
            // would raise the animal by half its height.
            in_water = 0;
            switch_medium();
        }
        return true;
    }
    const float half = collision_box.half_extents[2];
    const float surface = Zoo::level_to_height(centre->water_level());
    const CellRect foot = CellRect::sized(cell_x, cell_z, size, size);
    const float top = park.max_corner_height(foot);
    if (top > surface + uanimal_sloplim) return true;
    const bool was_in_water = in_water != 0;
    // With the surface at -10 and half 2, a highest corner at -12 or lower means swimming; at -11
    // the animal swims only if its footprint is impassable.
    const bool swims = top <= surface - half || !is_rect_passable(foot.x1, foot.z1, foot.x2, foot.z2);
    if (swims == was_in_water) return true;
    in_water = swims ? 1 : 0;
    if (swims) {
        float found = 0;
        // The lift by half the height stops at the surface: with half 2 and surface -10, a height
        // of -15 becomes -13 and -11 becomes -10.
        height = height_footprint_surface(park, cell_x, cell_z, size, found) ? std::min(height + half, found)
                                                                             : height + half;
    } else {
        // Still above the ground by more than its half height: it sinks there first and counts as in water
        // until it has.
        const float ground = park.ground_height(x, z);
        // With ground -20, half 2 and height -12 the gap is 8, so floor_height becomes -18.
        // Setting in_water back to 1 lets a later call repeat this test; a gap of 2 or less
        // finishes the change.
        if (height - ground > half) {
            in_water = 1;
            height_flags |= 1;
            floor_height = ground + half;
            return false;
        }
    }
    return finish_medium_change(top);
}

void Unit::switch_medium() {
    if (in_water) height += collision_box.half_extents[2];
    const Zoo* park = zoo();
    finish_medium_change(park ? park->max_corner_height(CellRect::sized(cell_x, cell_z, size, size)) : height);
}

// Needs in_water already set to the new medium. False means the route to the last goal could not
// be planned, so the goals are dropped.
bool Unit::finish_medium_change(float ground_top) {
    if (Zoo* park = zoo(); park && !in_water) {
        park->flag_unit_cells(CellRect::sized(cell_x, cell_z, size, size), 1, 0);
        flags |= flag_footprint_marked;
    }
    if (walk.goal_count > 0) {
        // Copied before clear_route and plan_path work on the walk it comes from. Goals count from
        // 1, so this is the last one.
        const UnitGoal target = *walk.goal(walk.goal_count);
        const bool near = walk.goal_count <= 1 && (walk.movement_options & UnitWalk::movement_near);
        walk.clear_route();
        walk.door_count = 0;
        const int32_t planned = walk.plan_path(target.x, target.z, false, near, target.height);
        if (planned == -1 || planned == 2) {
            // Keeps a swimmer left without a route at least half its height above the highest
            // corner: corner -12 and half 2 give -10 or more.
            if (in_water) height = std::max(height, ground_top + collision_box.half_extents[2]);
            walk.clear_route();
            walk.clear_goals();
            walk.door_count = 0;
            walk.retries = 0;
            moved_distance = 0;
            go_idle();
            return false;
        }
    }
    // The animation of the action shown (of the running data order's step while one runs) in the new medium.
    Order* running = order_count > 0 && orders[0].kind == OrderQueueEntry::data_order && orders[0].order.current()
                         ? &orders[0].order
                         : nullptr;
    const int shown = running ? running->current()->action : action_mapping ? action_mapping->action : action.kind;
    const int16_t medium = in_water ? medium_swim_condition : 0;
    // Without a mapping for the new medium the old one stays. A running order gets the same
    // pointer, so the two agree.
    if (const AnimationMapping* m = animation_res.find_mapping(get_animation_group(), shown, get_condition(), medium)) {
        action_mapping = m;
        if (running) running->mapping = m;
    }
    speed = walk.walk_distance(1);
    return true;
}
