/*
 * Neutral answers used until the unit runtime installs its own. The position and head queries
 * return false without writing their output arguments, so a caller must test the result or preset
 * the values.
 */
#include "world/unit_scene_side.h"

bool UnitSceneSide::position(const Unit*, float&, float&, float&) { return false; }
bool UnitSceneSide::actor_head(const Unit*, float&, float&, float&) { return false; }
uint32_t UnitSceneSide::inside_item(const Unit*) { return 0; }
float UnitSceneSide::body_height(const Unit*) { return 0.0f; }
const SpeciesModelInfo* UnitSceneSide::species_model(const Unit*) { return nullptr; }
bool UnitSceneSide::has_scene_model(const Unit*) { return false; }
void UnitSceneSide::show_thought_icon(Unit*, const char*) {}
void UnitSceneSide::clear_thought_bubble(Unit*) {}
void UnitSceneSide::remove_from_scene(Unit*, bool) {}
