#pragma once
// What lies under a screen point of the park view: the scene mesh or the actor that was hit, and where;
// and the picks through the main view onto its scene and the shown zoo.
#include <cstdint>

struct Actor;
struct Segment;
struct Vec3;
struct ActorOwnerRecord;
class Item;
class View3D;
class Zoo;
class plane;

struct PickResult {
    plane* mesh = nullptr;  // the hit scene mesh or the hit actor's own mesh; null = no hit
    Actor* actor = nullptr; // null for a scene mesh
    float x = 0.0f, z = 0.0f, height = 0.0f;

    bool hit() const { return mesh != nullptr; }
};

// The item whose actor was hit; null for another actor or none.
Item* picked_item(const Actor* actor);

// The picks of one view over one zoo. Screen pixels in; nothing found without a zoo, a view, its scene or
// a hit.
class ParkPicker {
public:
    ParkPicker(View3D* view, Zoo* zoo) : view(view), zoo(zoo) {}

    PickResult pick(int x, int y, bool with_actors) const;
    bool pick_plane(int x, int y, float& out_x, float& out_z, float height) const;
    // The cell under the point (on the terrain, or on the plane at height 0); quarter (0 low z, 1 high x,
    // 2 high z, 3 low x) when asked for. True when the cell lies in the zoo.
    bool pick_cell(int x, int y, int16_t& cell_x, int16_t& cell_z, bool use_terrain, int8_t* quarter) const;
    // The quarter of a point fx, fz units into its cell; a point on a diagonal goes to quarter 2 or 3.
    static int8_t cell_quarter(int fx, int fz);
    bool pick_square(int x, int y, int16_t size, int16_t& x0, int16_t& z0, int16_t& x1, int16_t& z1,
                     bool use_terrain) const;
    // A size x size square on the cell: centred for odd sizes, the extra row and column on the high side.
    static bool square_around(int16_t cx, int16_t cz, int16_t size, int16_t& x0, int16_t& z0, int16_t& x1, int16_t& z1);
    // The nearest corner; corners run 0..width and 0..depth.
    bool pick_corner(int x, int y, int16_t& corner_x, int16_t& corner_z, bool use_terrain) const;
    // The fence of the same family as the item type (name up to its first "_") under the point, the tank
    // piece under it, or null. An item's actor or the merged fence and wall mesh may be hit.
    Item* pick_fence(int16_t item_type, int x, int y) const;
    Item* pick_tank_item(int x, int y) const;
    // The door at cell (dx, dz) when something is under the point: the standing place before it on the
    // side the point lies (out_side 2 or 0; nothing written for a door turned another way).
    bool pick_fence_door(int16_t dx, int16_t dz, int16_t& out_x, int16_t& out_z, uint8_t& out_side, int x, int y) const;
    // The ray against a hardware-skinned actor's mesh in the pose it is drawn in; t of the nearest hit.
    static bool skinned_ray_test(Actor& actor, const Segment& ray, float& t);

private:
    bool pick_ground(int x, int y, bool use_terrain, float& gx, float& gz) const;
    Item* pick_region_item(int x, int y, bool fences) const;

    View3D* view;
    Zoo* zoo;
};

// The object's attachment offset in world coordinates through the actor's frame; out is left alone for a
// zero offset.
void actor_point_world(const Actor& actor, const ActorOwnerRecord& object, Vec3& out);
// The same for a point given as three floats (a species model's offset).
void actor_point_world(const Actor& actor, const float offset[3], Vec3& out);
