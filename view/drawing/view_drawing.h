#pragma once
// The park view's answers to the park world: the shown zoo, its main view, the scenes of each zoo and their
// terrain sectors, the redrawing of cell rectangles, the resets of the merged fence and track meshes and the
// shadow detail of new lights.
#include "world/park_drawing_side.h"

// The shore around salt water: for the cells i = x − 2..x, j = z − 2..z, a cell without water whose highest
// corner is at or below h gets its four corners at h + 20 (truncated). Each cell is judged by the ground
// before any of them was raised.
void raise_shore(Zoo& zoo, int x, int z, float h);

class ViewDrawingSide : public ParkDrawingSide {
public:
    Zoo* shown_zoo() override;
    View3D* main_view() override;
    Sector* terrain_sector(Zoo& zoo, int x, int y) override;
    void create_scene(Zoo& zoo) override;
    // The shown zoo's scenes leave both views first.
    void release_scene(Zoo& zoo) override;
    void invalidate_area(Zoo& zoo, CellRect area, int parts, int refresh_items) override;
    // The third argument of update_water leaves the glass faces alone when set.
    void update_water(Zoo& zoo, CellRect area, int skip_vertical) override;
    Actor* water_surface_actor(Zoo& zoo, uint32_t id) override;
    uint32_t dirt_colour(float dirt) override;
    // Salt water with a surface: the dry cells of the 3 × 3 block ending at the cell that lie at or below
    // the surface are raised to 20 above it (raise_shore).
    void set_water_surface_height(Zoo& zoo, int x, int z, float height) override;
    void reset_fence_mesh(Zoo& zoo) override;
    void reset_track_mesh(Zoo& zoo) override;
    void apply_shadow_detail(Light* light) override;
    void apply_scene_detail(Scene& scene) override;
    void apply_mesh_detail(plane& mesh) override;
    void apply_actor_detail(Actor& actor) override;
    // A placed item's actor takes the item's new height.
    void place_item_actor(Item& item) override;
    // Traffic cars get their actors from the park view.
    Actor* create_actor_for(WorldObject& object) override;
    // The square height brush over the rectangle: step a, falloff b, c adding (else setting), with the
    // terrain editor's water tools (terrain_modes.cpp).
    float edit_terrain_rect(Zoo& zoo, CellRect area, int a, int b, int c) override;
};
