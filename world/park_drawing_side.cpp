/*
 * Supplies the neutral drawing that answers while no park view is installed: lookups give null,
 * amounts give zero and the rest does nothing. Park code can therefore call through
 * park_drawing_side() without testing for a view, but must accept null actors and sectors.
 */
#include "world/park_drawing_side.h"

#include "engine/service.h"

Zoo* ParkDrawingSide::shown_zoo() { return nullptr; }
View3D* ParkDrawingSide::main_view() { return nullptr; }
Sector* ParkDrawingSide::terrain_sector(Zoo&, int, int) { return nullptr; }
void ParkDrawingSide::create_scene(Zoo&) {}
void ParkDrawingSide::release_scene(Zoo&) {}
void ParkDrawingSide::invalidate_area(Zoo&, CellRect, int, int) {}
void ParkDrawingSide::update_water(Zoo&, CellRect, int) {}
Actor* ParkDrawingSide::water_surface_actor(Zoo&, uint32_t) { return nullptr; }
uint32_t ParkDrawingSide::dirt_colour(float) { return 0; }
void ParkDrawingSide::set_water_surface_height(Zoo&, int, int, float) {}
void ParkDrawingSide::reset_fence_mesh(Zoo&) {}
void ParkDrawingSide::reset_track_mesh(Zoo&) {}
void ParkDrawingSide::place_item_actor(Item&) {}
Actor* ParkDrawingSide::create_actor_for(WorldObject&) { return nullptr; }
// The neutral edit changes no terrain and so reports a cost of 0.
float ParkDrawingSide::edit_terrain_rect(Zoo&, CellRect, int, int, int) { return 0.0f; }
void ParkDrawingSide::apply_shadow_detail(Light*) {}
void ParkDrawingSide::apply_scene_detail(Scene&) {}
void ParkDrawingSide::apply_mesh_detail(plane&) {}
void ParkDrawingSide::apply_actor_detail(Actor&) {}

// Fetch the object anew rather than keeping the reference, since an install can replace it.
ParkDrawingSide& park_drawing_side() { return ServiceSlot<ParkDrawingSide>::get(); }
void install_park_drawing_side(ParkDrawingSide* side) { ServiceSlot<ParkDrawingSide>::install(side); }
