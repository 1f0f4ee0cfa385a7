#include "world/park/zoo_scene_side.h"

#include "render3d/scene.h"
#include "render3d/view3d.h"
#include "world/nature/cloud_layer.h"
#include "world/nature/environment_system.h"
#include "world/park/fade_out_list.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

namespace {

bool holds(const Zoo* z, const Scene& scene) { return z && (z->scene == &scene || z->sky_scene == &scene); }

} // namespace

Zoo* park_of_scene(const Scene& scene) {
    Zoo* shown = park_drawing_side().shown_zoo();
    if (holds(shown, scene)) return shown;
    for (int32_t k = zoo_list.count(); k >= 1; --k)
        if (Zoo* z = zoo_list.zoo(k); holds(z, scene)) return z;
    return nullptr;
}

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
