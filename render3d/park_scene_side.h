#pragma once
// What the 3D engine asks of the park world: for a frame of a scene, the park that shows it (its
// scattering block, its sky layer and its sun), and at the 3D window's teardown, that the park's fading
// models go before the actors do. The world installs its answers; until it does, no scene has a park
// and nothing fades.
#include "engine/service.h"

class Billboard;
class Scene;
class View3D;
struct ScatteringParams;

class ParkSceneSide {
public:
    virtual ~ParkSceneSide() = default;
    // The scattering block of the scene's park for the vertex shaders; false without a park or a block.
    virtual bool scattering(const Scene& scene, ScatteringParams& out);
    // Prepares and draws the sky layer of the scene's park when it has an active one.
    virtual void draw_sky_layer(const Scene& scene, View3D& view);
    // The sun billboard of the scene's park, or null.
    virtual Billboard* sun_billboard(const Scene& scene);
    // Destroys the actors of the models fading out of the parks.
    virtual void clear_fading_models();
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline ParkSceneSide& park_scene_side() { return ServiceSlot<ParkSceneSide>::get(); }
inline void install_park_scene_side(ParkSceneSide* side) { ServiceSlot<ParkSceneSide>::install(side); }
