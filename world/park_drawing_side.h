#pragma once
// What the park world asks of the park view's drawing of the map: the zoo it shows, its main view and
// terrain sectors, redrawing and drawn water, the merged fence and track meshes, item and object actors,
// the terrain drawing's edit and the shadow detail of a light. The view installs its answers at start-up;
// until it does no zoo is shown and nothing is drawn.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "world/cell_rect.h"

#include <cstdint>

class Item;
class Light;
class Scene;
class plane;
class Sector;
class View3D;
class WorldObject;
class Zoo;
struct Actor;

class ParkDrawingSide {
public:
    virtual ~ParkDrawingSide() = default;
    // The zoo the park view shows, its main view, and the terrain sector of a zoo's cell; null for none.
    virtual Zoo* shown_zoo();
    virtual View3D* main_view();
    virtual Sector* terrain_sector(Zoo& zoo, int x, int y);
    // Builds the zoo's scenes (when it is made or read back) and takes them down (when it goes).
    virtual void create_scene(Zoo& zoo);
    virtual void release_scene(Zoo& zoo);
    // Redraws a cell rectangle (parts 1 geometry, 2 textures, 4 the further layer).
    virtual void invalidate_area(Zoo& zoo, CellRect area, int parts, int refresh_items);
    // Rebuilds the drawn water of a cell rectangle.
    virtual void update_water(Zoo& zoo, CellRect area, int force);
    // The drawn object of one of the zoo's water surfaces (null for none), and the water colour
    // (0xAARRGGBB) for a tank's dirt level.
    virtual Actor* water_surface_actor(Zoo& zoo, uint32_t id);
    virtual uint32_t dirt_colour(float dirt);
    // The drawn water surface over cell (x, z) stands at that height.
    virtual void set_water_surface_height(Zoo& zoo, int x, int z, float height);
    // Drops the zoo's merged fence and wall mesh, or its merged train-track mesh; the next draw rebuilds it.
    virtual void reset_fence_mesh(Zoo& zoo);
    virtual void reset_track_mesh(Zoo& zoo);
    // The item's height changed: its actor is placed again at the new height.
    virtual void place_item_actor(Item& item);
    // A new actor for a world object in the park's scene (cars, decor); null when none could be made.
    virtual Actor* create_actor_for(WorldObject& object);
    // The terrain drawing's edit of a cell rectangle (three further arguments); returns its cost.
    virtual float edit_terrain_rect(Zoo& zoo, CellRect area, int a, int b, int c);
    // The park view's shadow-detail step for a new light, and for a scene, a sector's static mesh and an actor
    // when the settings are applied again.
    virtual void apply_shadow_detail(Light* light);
    virtual void apply_scene_detail(Scene& scene);
    virtual void apply_mesh_detail(plane& mesh);
    virtual void apply_actor_detail(Actor& actor);
};

// The installed drawing (the neutral one while none is); installing null restores the neutral one.
ParkDrawingSide& park_drawing_side();
void install_park_drawing_side(ParkDrawingSide* side);
