// What lies under a screen point of the park view: the nearest scene mesh or actor along the view ray
// (animated actors in the pose they are drawn in), and from it the cell, its quarter, a square of cells
// and the nearest corner.
#include "view/picking.h"

#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/math3d.h"
#include "render3d/geometry.h"
#include "render3d/mesh/model3d.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/world_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float cell_size = 32.0f;

// Scene meshes of the track, billboards, particles and water are never picked.
bool pickable_scene_mesh(const plane& mesh) {
    switch (mesh.owner_kind) {
    case plane::owner_track:
    case plane::owner_billboard:
    case plane::owner_particles:
    case plane::owner_water: return false;
    default: return mesh.is_drawable();
    }
}

// Actors of the ground markers, effects and similar kinds are never picked.
bool pickable_actor_kind(uint32_t kind) { return kind != 13 && kind != 16 && kind != 23 && kind != 24; }

// The view ray under a screen point; false outside the main view.
bool view_ray(View3D* view, int x, int y, Segment& ray) {
    int32_t vx = 0, vy = 0;
    if (!view || !view->from_screen(x, y, vx, vy)) return false;
    view->pick_ray(float(vx), float(vy), ray);
    return true;
}

// The nearest triangle of the mesh that the ray crosses, from either side (a pick takes what it sees
// whichever way the face is wound); position(i) gives vertex i in world space.
template <typename Position>
bool nearest_hit(const plane& mesh, const Segment& ray, float& t, Position position, int32_t vertex_count) {
    const uint16_t* records = mesh.get_triangles();
    bool found = false;
    for (int32_t i = 0; i < mesh.get_triangle_count(); ++i) {
        const uint16_t* r = records + i * 3;
        if (r[2] == no_index || r[0] >= vertex_count || r[1] >= vertex_count || r[2] >= vertex_count) continue;
        Triangle tri{position(r[0]), position(r[1]), position(r[2])};
        float hit = 0.0f, u = 0.0f, v = 0.0f;
        if (!segment_hits_triangle(ray, tri, hit, u, v, 0) || hit < 0.0f || hit > 1.0f) continue;
        if (!found || hit < t) t = hit;
        found = true;
    }
    return found;
}

// The same for a mesh as it stands: its vertices through its first frame unless they are in world space.
bool mesh_hit(plane& mesh, const Segment& ray, float& t) {
    uint32_t stride = 0;
    const auto* base = static_cast<const uint8_t*>(mesh.get_vertices(&stride));
    if (!base || !stride || mesh.vertex_kind < VERTEX_STANDARD || mesh.vertex_kind > VERTEX_BUMP) return false;
    const Matrix44* place = nullptr;
    if (!mesh.world_space && mesh.frames && mesh.frame_count > 0) {
        mesh.frames[0].update();
        place = &mesh.frames[0].world;
    }
    auto position = [&](int32_t i) {
        Vec3 p;
        std::memcpy(&p, base + size_t(i) * stride, sizeof p);
        if (place) point_transform(p, *place);
        return p;
    };
    return nearest_hit(mesh, ray, t, position, mesh.get_vertex_count());
}

} // namespace

bool ParkPicker::skinned_ray_test(Actor& actor, const Segment& ray, float& t) {
    plane* mesh = actor.mesh;
    const SkinData* skin = actor.model && actor.model->model ? actor.model->model->skin : nullptr;
    if (!mesh || !skin || !mesh->frames || mesh->vertex_kind != VERTEX_SKIN) return false;
    const int32_t n = std::min(skin->count, mesh->get_vertex_count());
    if (n <= 0) return false;
    for (int32_t i = 0; i < mesh->frame_count; ++i) mesh->frames[i].update();
    // The pose the actor is drawn in: its vertices through its bones, into a scratch buffer.
    std::vector<BaseVertex> posed;
    posed.resize(size_t(n));
    skin_deform(n, &posed[0].position, sizeof(BaseVertex), &posed[0].normal, sizeof(BaseVertex), skin->vertices,
                sizeof(SkinVertex), &mesh->frames[0].world, uint32_t(sizeof(TransformFrame)));
    return nearest_hit(
        *mesh, ray, t, [&](int32_t i) { return posed[size_t(i)].position; }, n);
}

PickResult ParkPicker::pick(int x, int y, bool with_actors) const {
    PickResult result;
    Scene* scene = view ? view->scene : nullptr;
    Segment ray;
    if (!scene || !view_ray(view, x, y, ray)) return result;
    float best = 0.0f;
    auto take = [&](float t, plane* mesh, Actor* actor) {
        if (result.mesh && t >= best) return;
        best = t;
        result.mesh = mesh;
        result.actor = actor;
    };
    for (int32_t n = scene->sector_count(); n >= 1; --n) {
        Sector* sector = scene->get_sector(n);
        if (!sector || !segment_hits_box(ray, sector->bounds)) continue;
        float t = 0.0f;
        if (sector->mesh && pickable_scene_mesh(*sector->mesh) && mesh_hit(*sector->mesh, ray, t))
            take(t, sector->mesh, nullptr);
        if (!with_actors) continue;
        for (Actor* a = sector->get_oldest_actor(); a; a = Sector::newer_actor(a)) {
            if (!pickable_actor_kind(a->kind) || !a->mesh || !a->visible) continue;
            if (!segment_hits_sphere(ray, a->get_bounding_sphere(true))) continue;
            bool hit = a->mesh->vertex_kind == VERTEX_SKIN ? skinned_ray_test(*a, ray, t)
                                                           : a->mesh->intersect_segment(t, ray) != 0;
            if (!hit) continue;
            Actor* owner = a;
            // Attached actors answer for the actor they hang on.
            if ((a->kind == 5 || a->kind == 6) && a->owner_record && a->owner_record->parent &&
                a->owner_record->parent->actor)
                owner = a->owner_record->parent->actor;
            take(t, owner->mesh ? owner->mesh : a->mesh, owner);
        }
    }
    if (result.mesh) {
        Vec3 p = segment_point_at(ray, best);
        result.x = p.x;
        result.z = p.y;
        result.height = p.z;
    }
    return result;
}

bool ParkPicker::pick_plane(int x, int y, float& out_x, float& out_z, float height) const {
    Segment ray;
    float t = 0.0f;
    if (!view_ray(view, x, y, ray) || segment_axis_t_z(ray, height, t) != 1) return false;
    if (t < 0.0f || t >= 1.0f) return false;
    Vec3 p = segment_point_at(ray, t);
    out_x = p.x;
    out_z = p.y;
    return true;
}

// The ground point under the screen point: on the terrain, or on the plane at height 0.
bool ParkPicker::pick_ground(int x, int y, bool use_terrain, float& gx, float& gz) const {
    if (!use_terrain) return pick_plane(x, y, gx, gz, 0.0f);
    PickResult r = pick(x, y, false);
    gx = r.x;
    gz = r.z;
    return r.hit();
}

int8_t ParkPicker::cell_quarter(int fx, int fz) {
    if (fx <= fz) return fx + fz < 33 ? 3 : 2;
    return fx + fz > 32 ? 1 : 0;
}

bool ParkPicker::pick_cell(int x, int y, int16_t& cell_x, int16_t& cell_z, bool use_terrain, int8_t* quarter) const {
    float gx = 0.0f, gz = 0.0f;
    if (!pick_ground(x, y, use_terrain, gx, gz)) return false;
    cell_x = int16_t(std::trunc(gx / cell_size));
    cell_z = int16_t(std::trunc(gz / cell_size));
    if (quarter)
        *quarter = cell_quarter(int(std::trunc(gx - cell_size * float(cell_x))),
                                int(std::trunc(gz - cell_size * float(cell_z))));
    const ZooGrid* grid = grid_of(zoo);
    return grid && cell_x >= 0 && cell_x < grid->width && cell_z >= 0 && cell_z < grid->depth;
}

bool ParkPicker::square_around(int16_t cx, int16_t cz, int16_t size, int16_t& x0, int16_t& z0, int16_t& x1,
                               int16_t& z1) {
    const int odd = size & 1;
    const int h = std::max(0, size / 2 + odd - 1);
    const int extra = odd ? 0 : 1;
    x0 = int16_t(cx - h);
    z0 = int16_t(cz - h);
    x1 = int16_t(cx + h + extra);
    z1 = int16_t(cz + h + extra);
    return true;
}

bool ParkPicker::pick_square(int x, int y, int16_t size, int16_t& x0, int16_t& z0, int16_t& x1, int16_t& z1,
                             bool use_terrain) const {
    int16_t cx = 0, cz = 0;
    if (!pick_cell(x, y, cx, cz, use_terrain, nullptr)) return false;
    return square_around(cx, cz, size, x0, z0, x1, z1);
}

bool ParkPicker::pick_corner(int x, int y, int16_t& corner_x, int16_t& corner_z, bool use_terrain) const {
    float gx = 0.0f, gz = 0.0f;
    if (!pick_ground(x, y, use_terrain, gx, gz)) return false;
    corner_x = int16_t(std::round(gx / cell_size));
    corner_z = int16_t(std::round(gz / cell_size));
    const ZooGrid* grid = grid_of(zoo);
    return grid && corner_x >= 0 && corner_x <= grid->width && corner_z >= 0 && corner_z <= grid->depth;
}

void actor_point_world(const Actor& actor, const ActorOwnerRecord& object, Vec3& out) {
    actor_point_world(actor, object.start_position, out);
}

void actor_point_world(const Actor& actor, const float o[3], Vec3& out) {
    if (o[0] == 0.0f && o[1] == 0.0f && o[2] == 0.0f) return;
    out = {o[0], o[1], o[2]};
    if (TransformFrame* frame = actor.get_frame()) {
        frame->update();
        point_transform(out, frame->world);
    }
}

namespace {

// The item an actor shows (items are actors of kind 3); null for any other actor.
// The same up to the first "_": the family of a fence or a wall.
bool same_family(const char* a, const char* b) {
    const size_t la = std::strcspn(a, "_"), lb = std::strcspn(b, "_");
    return la == lb && std::strncmp(a, b, la) == 0;
}

} // namespace

Item* picked_item(const Actor* actor) {
    if (!actor || actor->kind != 3) return nullptr;
    auto* object = dynamic_cast<WorldObject*>(actor->owner_record);
    return object ? object->as_item() : nullptr;
}

Item* ParkPicker::pick_region_item(int x, int y, bool fences) const {
    if (!zoo) return nullptr;
    PickResult r = pick(x, y, true);
    if (Item* item = picked_item(r.actor)) return item;
    if (!r.mesh || r.mesh->owner_kind != plane::owner_fences) return nullptr;
    const ZooGrid* grid = grid_of(zoo);
    // The merged fence and wall mesh: the piece whose cells hold the hit point.
    const int cx = int(r.x / cell_size), cz = int(r.z / cell_size);
    const int32_t count = grid->list(fences ? list_fences : list_tank_pieces).count;
    for (int32_t k = count; k >= 1; --k) {
        Item* item = fences ? grid->fence(k) : grid->class41_item(k);
        if (item && item->footprint().contains(cx, cz)) return item;
    }
    return nullptr;
}

Item* ParkPicker::pick_fence(int16_t item_type, int x, int y) const {
    Item* candidate = pick_region_item(x, y, true);
    const ItemInfo* info = candidate ? candidate->info() : nullptr;
    const ItemInfo* wanted = item_res.get_item_info(item_type);
    if (!info || !wanted || info->item_type != item_type_fence) return nullptr;
    return same_family(wanted->name, info->name) ? candidate : nullptr;
}

Item* ParkPicker::pick_tank_item(int x, int y) const {
    Item* candidate = pick_region_item(x, y, false);
    const ItemInfo* info = candidate ? candidate->info() : nullptr;
    if (!info) return nullptr;
    switch (info->item_type) {
    case 193:
    case 195:
    case 294:
    case 296: return candidate;
    default: return nullptr;
    }
}

bool ParkPicker::pick_fence_door(int16_t dx, int16_t dz, int16_t& out_x, int16_t& out_z, uint8_t& out_side, int x,
                                 int y) const {
    PickResult r = zoo ? pick(x, y, true) : PickResult();
    if (!r.hit()) return false;
    const int cx = int(r.x / cell_size), cz = int(r.z / cell_size);
    const FenceDoor* door = nullptr;
    for (int32_t k = grid_of(zoo)->list(list_fence_doors).count; k >= 1 && !door; --k)
        if (const FenceDoor* d = grid_of(zoo)->fence_door(k); d && d->x == dx && d->y == dz) door = d;
    if (!door) return false;
    // The standing place in front of the door, on the side the ray came down.
    switch (door->orientation) {
    case 0:
        out_side = 2;
        out_x = int16_t(dx - 2);
        out_z = int16_t(cz < dz + 4 ? dz - 1 : dz + 3);
        break;
    case 2:
        out_side = 0;
        out_z = int16_t(dz - 2);
        out_x = int16_t(cx < dx + 4 ? dx - 1 : dx + 3);
        break;
    default: break;
    }
    return true;
}
