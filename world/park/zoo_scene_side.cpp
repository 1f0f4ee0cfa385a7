/*
 * Supplies the renderer with park data for a given scene and applies the display detail settings
 * to a park's scene. The scattering, cloud and sun queries each map the scene to its park through
 * park_of_scene first; without a park they give false, draw nothing or return null. Refreshing
 * goes the other way, from the park down to its scene's sectors, actors and lights.
 */
#include "world/park/zoo_scene_side.h"

#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "world/nature/cloud_layer.h"
#include "world/nature/environment_system.h"
#include "world/park/lists/fade_out_list.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

namespace {

// Accepts a null park, so the shown park and the list entries can be passed in untested.
bool holds(const Zoo* z, const Scene& scene) { return z && (z->scene == &scene || z->sky_scene == &scene); }

} // namespace

Zoo* park_of_scene(const Scene& scene) {
    Zoo* shown = park_drawing_side().shown_zoo();
    if (holds(shown, scene)) return shown;
    for (int32_t k = zoo_list.count(); k >= 1; --k)
        if (Zoo* z = zoo_list.zoo(k); holds(z, scene)) return z;
    return nullptr;
}

// When this returns false, out is left as the caller had it.
bool ZooSceneSide::scattering(const Scene& scene, ScatteringParams& out) {
    const Zoo* park = park_of_scene(scene);
    const EnvironmentSystem* e = park ? park->environment : nullptr;
    if (!e || !e->is_initialised()) return false;
    out = e->scattering;
    return true;
}

// The drawn cloud layer goes with the scene that draws the sky.
void ZooSceneSide::draw_sky_layer(const Scene& scene, View3D& view) {
    const Zoo* park = park_of_scene(scene);
    CloudLayer* layer = park ? park->cloud_layers[1] : nullptr;
    if (!layer || !layer->built || !view.scene || !view.scene->sky) return;
    layer->update(view);
    layer->draw(view, 3);
}

Billboard* ZooSceneSide::sun_billboard(const Scene& scene) {
    const Zoo* park = park_of_scene(scene);
    return park ? park->sun : nullptr;
}

void ZooSceneSide::clear_fading_models() { fade_out_list.clear(); }

// Sectors are numbered from 1 up to and including the count, while lights start at 0 and stop one
// short of it.
void Zoo::refresh_scene_settings() {
    if (!scene) return;
    ParkDrawingSide& drawing = park_drawing_side();
    drawing.apply_scene_detail(*scene);
    for (int32_t n = 1; n <= scene->sector_count(); ++n) {
        Sector* sector = scene->get_sector(n);
        if (!sector) continue;
        if (sector->mesh) drawing.apply_mesh_detail(*sector->mesh);
        for (Actor* a = sector->get_oldest_actor(); a; a = Sector::newer_actor(a)) drawing.apply_actor_detail(*a);
    }
    for (int32_t i = 0; i < scene->light_count(); ++i) drawing.apply_shadow_detail(scene->get_light(i));
}
