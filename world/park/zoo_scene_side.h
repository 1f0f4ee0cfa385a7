#pragma once
// The park world's answers to the 3D engine: a scene's park (its scattering block, its drawn cloud layer
// and its sun) found in the zoo list, and the fading models cleared at the 3D window's teardown.
// install_world() installs one.
#include "render3d/park_scene_side.h"

class Zoo;

class ZooSceneSide : public ParkSceneSide {
public:
    bool scattering(const Scene& scene, ScatteringParams& out) override;
    void draw_sky_layer(const Scene& scene, View3D& view) override;
    Billboard* sun_billboard(const Scene& scene) override;
    void clear_fading_models() override;
};

// The park whose scenes (park, sky) hold this one: the park view's shown park when it does, else the last
// such park in the list; null when none does.
Zoo* park_of_scene(const Scene& scene);
