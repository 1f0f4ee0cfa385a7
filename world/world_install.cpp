#include "world/world_install.h"

#include "render3d/actor.h"
#include "render3d/main_view.h"
#include "render3d/scene_services.h"
#include "world/items/prop.h"
#include "world/nature/environment_system.h"
#include "world/park/fade_out_list.h"

void install_world() {
    // The 3D window's teardown empties the park's fading models before the actors go.
    fade_out_list_clear = [] { fade_out_list.clear(); };
    // Scenes ask their park for its scattering block, its cloud layer and its sun.
    install_environment_scene_services();
    // A serving figure's actor turns its head toward the visitor it serves.
    install_prop_actor_hook();
}

void uninstall_world() {
    fade_out_list_clear = nullptr;
    scene_services = SceneServices();
    actor_services.item_head_turn = nullptr;
}
