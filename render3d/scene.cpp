/*
 * Keeps a scene's occluders and bounds; the render and batch steps here do nothing.
 */
#include "render3d/scene.h"

void Scene::clear() {
    occluders.clear();
    bounds = Box::empty();
}

void Scene::deinit() {
    // Emptied first, because shrink_to_fit releases only unused capacity.
    clear();
    occluders.shrink_to_fit();
}

void Scene::render(View3D&) {}

void Scene::render_mirrors(View3D&) {}

void Scene::collect_batches(View3D&, RenderOrder&) {}

// The corners do not widen bounds.
Occluder& Scene::add_occluder(const Vec3 corners[4]) {
    Occluder& o = occluders.emplace_back();
    for (int i = 0; i < 4; ++i) o.corners[i] = corners[i];
    return o;
}
