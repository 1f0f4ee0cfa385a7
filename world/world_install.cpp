#include "world/world_install.h"

#include "world/park/zoo_scene_side.h"

namespace {
ZooSceneSide zoo_scene_side;
} // namespace

void install_world() {
    // Scenes ask their park for its scattering block, its cloud layer and its sun; the 3D window's
    // teardown empties the park's fading models before the actors go.
    install_park_scene_side(&zoo_scene_side);
}

void uninstall_world() { install_park_scene_side(nullptr); }
