/*
 * Holds the contents of a 3D scene and decides which sectors a view collects. Sectors, lights and
 * meshes are deleted here, while actors are only linked and unlinked. For a frame, collect_visible
 * walks a binary tree of sector boxes, culls against the view and sorts what is left; those
 * sectors then put their keys and meshes into the render order. The tree is built on first use and
 * discarded when a sector is added or removed, because its leaves and the sectors point at each
 * other.
 */
#include "render3d/scene/scene.h"

#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/render_order.h"
#include "render3d/scene/view3d.h"

#include <algorithm>

// ---- Sector ----

void Sector::init(const Box& box, int16_t sort_key) {
    deinit();
    bounds = box;
    mesh = nullptr;
    second_mesh = nullptr;
    unlit = 0;
    enabled = 1;
    key = sort_key;
}

// Deletes the lights and meshes but only detaches the actors. The loop relies on linked actors
// having this sector as their sector; remove_actor ignores others and the list would never empty.
void Sector::deinit() {
    while (oldest_actor) remove_actor(oldest_actor);
    for (Light* l : lights) delete l;
    lights = {};
    delete mesh;
    mesh = nullptr;
    delete second_mesh;
    second_mesh = nullptr;
}

// Takes ownership. The early return keeps the current mesh from being deleted when it is set
// again.
void Sector::set_mesh(plane* new_mesh) {
    if (mesh == new_mesh) return;
    delete mesh;
    mesh = new_mesh;
}

void Sector::set_second_mesh(plane* new_mesh) {
    if (second_mesh == new_mesh) return;
    delete second_mesh;
    second_mesh = new_mesh;
}

void Sector::add_actor(Actor* actor) {
    if (!actor || actor->sector == this) return;
    // The links are stored in the actor, so it must leave its old list before it joins this one.
    // The sector is tested first, since an actor in a sector may have scene set too without being
    // in the scene's own list.
    if (actor->sector) actor->sector->remove_actor(actor);
    else if (actor->scene) actor->scene->remove_actor(actor);
    actor->older = newest_actor;
    actor->newer = nullptr;
    if (newest_actor) newest_actor->newer = actor;
    else oldest_actor = actor;
    newest_actor = actor;
    actor->sector = this;
    actor->scene = scene;
}

void Sector::remove_actor(Actor* actor) {
    if (!actor || actor->sector != this) return;
    if (actor->older) actor->older->newer = actor->newer;
    else oldest_actor = actor->newer;
    if (actor->newer) actor->newer->older = actor->older;
    else newest_actor = actor->older;
    actor->newer = actor->older = nullptr;
    actor->sector = nullptr;
    actor->scene = nullptr;
}

Actor* Sector::newer_actor(const Actor* actor) { return actor ? actor->newer : nullptr; }

Light* Sector::add_light() { return lights.emplace_back(new Light); }

Light* Sector::get_light(int32_t i) const { return i >= 0 && i < light_count() ? lights[size_t(i)] : nullptr; }

// Edges count as inside, so a point on a shared edge belongs to both neighbours; z is ignored.
bool Sector::contains_xy(float x, float y) const {
    return bounds.min.x <= x && x <= bounds.max.x && bounds.min.y <= y && y <= bounds.max.y;
}

void Sector::collect_ordered(RenderOrder& order, View3D& view) {
    // The light keys are refreshed first because the sector key is built from them, and that key
    // must be in the current key before the mesh adds its batches.
    for (Light* l : lights) l->order_key = order.light_key(l->order_key, *l);
    order_key = order.sector_key(order_key, *this);
    order.current_key().sector_key = order_key;
    if (mesh && mesh->is_drawable()) mesh->render_ordered(order, &view, 1);
}

// ---- Scene ----

Scene::~Scene() { deinit(); }

void Scene::clear() {
    reset(nullptr);
    occluders.clear();
    bounds = Box::empty();
    flags = 0;
    lights_switched_off = 0;
}

void Scene::deinit() {
    clear();
    sectors = {};
    visible = {};
    lights = {};
    actors = {};
    tree = {};
    sort_buffer = {};
    occluders = {};
    set_overlay_mesh(nullptr);
}

void Scene::reset(const Box* new_bounds) {
    // The tree goes before the sectors, because discarding it writes to them.
    discard_tree();
    while (!sectors.empty()) {
        delete sectors.back();
        sectors.pop_back();
    }
    visible.clear();
    remove_all_lights();
    set_sky(nullptr);
    if (new_bounds) bounds = *new_bounds;
    set_overlay_mesh(nullptr);
    remove_all_actors();
}

void Scene::set_sky(plane* mesh) {
    if (sky == mesh) return;
    delete sky;
    sky = mesh;
}

void Scene::set_overlay_mesh(plane* mesh) {
    if (overlay_mesh == mesh) return;
    delete overlay_mesh;
    overlay_mesh = mesh;
}

Sector* Scene::add_sector() {
    Sector* s = sectors.emplace_back(new Sector);
    s->scene = this;
    discard_tree();
    return s;
}

void Scene::remove_sector(Sector* sector) {
    auto it = std::find(sectors.begin(), sectors.end(), sector);
    if (it == sectors.end()) return;
    discard_tree();
    std::erase(visible, sector);
    sectors.erase(it);
    delete sector;
}

// Sector and actor numbers start at 1, while light indices start at 0.
Sector* Scene::get_sector(int32_t n) const { return n >= 1 && n <= sector_count() ? sectors[size_t(n - 1)] : nullptr; }

void Scene::add_actor(Actor* actor) {
    if (!actor || std::find(actors.begin(), actors.end(), actor) != actors.end()) return;
    if (actor->sector) actor->sector->remove_actor(actor);
    else if (actor->scene) actor->scene->remove_actor(actor);
    actors.push_back(actor);
    actor->sector = nullptr;
    actor->scene = this;
}

void Scene::remove_actor(Actor* actor) {
    auto it = std::find(actors.begin(), actors.end(), actor);
    if (it == actors.end()) return;
    actors.erase(it);
    actor->sector = nullptr;
    actor->scene = nullptr;
}

void Scene::remove_all_actors() {
    for (Actor* a : actors) {
        a->sector = nullptr;
        a->scene = nullptr;
    }
    actors.clear();
}

Actor* Scene::get_actor(int32_t n) const { return n >= 1 && n <= actor_count() ? actors[size_t(n - 1)] : nullptr; }

Light* Scene::add_light() { return lights.emplace_back(new Light); }

void Scene::remove_light(Light* light) {
    auto it = std::find(lights.begin(), lights.end(), light);
    if (it == lights.end()) return;
    if (sun_light == light) sun_light = nullptr;
    lights.erase(it);
    delete light;
}

void Scene::remove_all_lights() {
    while (!lights.empty()) {
        delete lights.back();
        lights.pop_back();
    }
    sun_light = nullptr;
}

Light* Scene::get_light(int32_t i) const { return i >= 0 && i < light_count() ? lights[size_t(i)] : nullptr; }

void Scene::lights_on() {
    for (Light* l : lights)
        if (l->enabled) l->enable();
}

void Scene::lights_off() {
    for (size_t i = lights.size(); i-- > 0;)
        if (lights[i]->enabled) lights[i]->disable();
}

Occluder& Scene::add_occluder(const Vec3 corners[4]) {
    Occluder& o = occluders.emplace_back();
    for (int i = 0; i < 4; ++i) o.corners[i] = corners[i];
    return o;
}

// ---- Split tree ----

void Scene::discard_tree() {
    for (SplitNode& n : tree)
        if (n.sector) n.sector->tree_leaf = nullptr;
    tree.clear();
}

const SplitNode* Scene::split_tree() {
    if (tree.empty()) build_tree();
    return tree.empty() ? nullptr : &tree[0];
}

void Scene::build_tree() {
    if (sectors.empty()) return;
    // build reorders its array, and sectors must keep its order because get_sector numbers it, so
    // a copy is used.
    std::vector<Sector*> work = sectors;
    // n leaves need n - 1 inner nodes, so 5 sectors give 9 nodes. The size is fixed up front
    // because nodes point at each other and must not move.
    tree.assign(2 * work.size() - 1, SplitNode{});
    size_t next_node = 0;
    build(work.data(), work.data() + work.size(), next_node);
}

SplitNode* Scene::build(Sector** first, Sector** end, size_t& next_node) {
    if (first >= end) return nullptr;
    SplitNode* node = &tree[next_node++];
    Box centres = Box::empty();
    node->bounds = Box::empty();
    for (Sector** s = first; s < end; ++s) {
        node->bounds.merge((*s)->bounds);
        Vec3 c = (*s)->bounds.centre();
        if (s == first) centres.set_point(c);
        else centres.extend(c);
    }
    node->split = centres.centre();
    const float ex = centres.max.x - centres.min.x, ey = centres.max.y - centres.min.y,
                ez = centres.max.z - centres.min.z;
    // Splits along the axis where the centres spread most, ties going to x, then y: extents 1, 3,
    // 3 give axis 1.
    node->axis = ex >= ey && ex >= ez ? 0 : ey >= ez ? 1 : 2;
    if (end - first == 1) {
        node->sector = *first;
        (*first)->tree_leaf = node;
        return node;
    }
    Sector** middle;
    // With equal centres none lies below the split, so partitioning would keep them together and
    // recurse without end; they are halved by count instead.
    if (ex == 0.0f && ey == 0.0f && ez == 0.0f) {
        middle = first + (end - first) / 2;
    } else {
        auto coordinate = [&](const Sector* s) {
            Vec3 c = s->bounds.centre();
            return node->axis == 0 ? c.x : node->axis == 1 ? c.y : c.z;
        };
        const float split = node->axis == 0 ? node->split.x : node->axis == 1 ? node->split.y : node->split.z;
        // Two pointers: an element not below the split is swapped with the current last one.
        Sector** low = first;
        Sector** high = end;
        while (low < high) {
            // With the split at 5 and centres 0, 10, 2, the 10 is swapped with the 2, which gives
            // 0, 2, 10 and a middle at index 2.
            if (coordinate(*low) < split) {
                ++low;
            } else {
                --high;
                std::swap(*low, *high);
            }
        }
        middle = low;
    }
    SplitNode* left = build(first, middle, next_node);
    SplitNode* right = build(middle, end, next_node);
    node->left = left;
    node->right = right;
    if (left) left->parent = node;
    if (right) right->parent = node;
    return node;
}

// ---- Visible sectors ----

void Scene::walk(const SplitNode* node, View3D* view) {
    if (!node) return;
    // A node's box encloses the boxes below it, so rejecting it drops the whole subtree. Without a
    // view nothing is culled.
    if (view && (view->classify_box(node->bounds) == 0 || view->lod_margin_box(node->bounds, 2) == 0.0f)) return;
    if (node->sector) {
        // Disabled sectors stay in the tree, so enabling one needs no rebuild.
        if (node->sector->is_enabled()) visible.push_back(node->sector);
        return;
    }
    walk(node->left, view);
    walk(node->right, view);
}

void Scene::sort_visible(View3D* view) {
    if (!view || !view->frame) {
        std::sort(visible.begin(), visible.end(), [](const Sector* a, const Sector* b) { return a->key < b->key; });
        return;
    }
    const Matrix44& camera = view->camera_world_matrix();
    const Vec3 eye = matrix_get_translation(camera);
    const Vec3 n = matrix_row_z(camera);
    // The smallest signed distance of a box corner from the plane through the eye across the view.
    auto distance = [&](const Sector* s) {
        // The sign of n picks the corner on each axis. With n = (0, 0, 1), the eye at z 5 and a
        // box from z 8 to 12, the result is 3; with n = (0, 0, -1) it takes 12 and gives -7.
        Vec3 p{n.x >= 0.0f ? s->bounds.min.x : s->bounds.max.x, n.y >= 0.0f ? s->bounds.min.y : s->bounds.max.y,
               n.z >= 0.0f ? s->bounds.min.z : s->bounds.max.z};
        return n.x * (p.x - eye.x) + n.y * (p.y - eye.y) + n.z * (p.z - eye.z);
    };
    std::sort(visible.begin(), visible.end(), [&](const Sector* a, const Sector* b) {
        if (a->key != b->key) return a->key < b->key;
        return distance(a) < distance(b);
    });
}

void Scene::collect_visible(View3D* view) {
    if (visible.capacity() < sectors.capacity()) visible.reserve(sectors.capacity());
    visible.clear();
    walk(split_tree(), view);
    sort_visible(view);
}

void Scene::collect_ordered(RenderOrder& order, View3D& view) {
    collect_visible(&view);
    // Runs from last to first, so the highest sector key, and within one key the farthest sector,
    // is collected first.
    for (size_t i = visible.size(); i-- > 0;) visible[i]->collect_ordered(order, view);
}
