/*
 * Default answers that do nothing: scattering() returns false and leaves its output parameter
 * untouched.
 */
#include "render3d/park_scene_side.h"

bool ParkSceneSide::scattering(const Scene&, ScatteringParams&) { return false; }
void ParkSceneSide::draw_sky_layer(const Scene&, View3D&) {}
Billboard* ParkSceneSide::sun_billboard(const Scene&) { return nullptr; }
void ParkSceneSide::clear_fading_models() {}
