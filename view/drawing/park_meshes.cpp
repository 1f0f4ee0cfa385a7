// The merged meshes of a zoo that are not terrain: every fence and tank-wall piece as one textured quad in
// the fence sector's mesh, and every station's track loop swept as an open trapezoid in the track sector's
// mesh. Both are built when their sector has none; edits only drop them.
#include "view/drawing/park_meshes.h"

#include "data/media/model_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/math3d.h"
#include "render3d/mesh/material.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/textures/texture_manager.h"
#include "view/drawing/shadow_setting.h"
#include "view/drawing/terrain_mesh.h"
#include "view/drawing/zoo_drawing.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/routes/path_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t both_faces = 0x102;

// Cuts the text to what the buffer holds and terminates it in each case, so a long name is
// shortened rather than overrun.
void copy_name(char out[park_mesh_name_size], const char* text, size_t length) {
    length = std::min<size_t>(length, park_mesh_name_size - 1);
    std::memcpy(out, text, length);
    out[length] = 0;
}

// The material of one texture: blended with alpha test, linear without mip-maps, both faces. A texture that
// cannot be found leaves the stage empty.
Material piece_material(const char* texture_name) {
    Material m;
    Texture* texture = texture_name[0] ? texture_manager.load(texture_name, 1) : nullptr;
    m.set_texture(0, texture);
    if (texture) texture_manager.release(texture);
    m.texture_mode = 1;
    m.blend_mode = 1;
    m.filter_mode = 3;
    m.raster_flags = both_faces;
    return m;
}

// The index of a material equal to m, newest first; added when there is none. m's textures are released.
uint16_t material_index(plane& mesh, Material& m) {
    int32_t found = -1;
    for (int32_t k = static_cast<int32_t>(mesh.materials.size()); k-- > 0;)
        if (mesh.materials[static_cast<size_t>(k)].equals(m)) {
            found = k;
            break;
        }
    if (found < 0) {
        found = mesh.add_materials(1);
        // The mesh entry takes its copy before m lets go of its textures below, so the order
        // matters.
        mesh.materials[static_cast<size_t>(found)].assign(m);
    }
    m.release_textures();
    return static_cast<uint16_t>(found);
}

// The mesh is attached to the sector while still empty; from then on the sector counts as built,
// even if no piece is added.
plane* new_sector_mesh(Sector& sector, uint32_t owner_kind) {
    plane* mesh = new plane(VERTEX_STANDARD, 0);
    mesh->create(0, 0, 0, 1);
    mesh->set_owner(owner_kind, &sector);
    mesh->world_space = 1;
    sector.set_mesh(mesh);
    apply_shadow_setting(*mesh);
    return mesh;
}

// Call once all pieces are in: the triangles are grouped by material first, and the buffers are
// built from the grouped result.
void finish_mesh(plane& mesh) {
    mesh.set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    mesh.group_by_material(true);
    mesh.build_buffers();
}

// The mean corner height of a cell, the cell kept inside the map.
float cell_height(const Zoo& zoo, int x, int z) {
    // The inner max keeps the upper bound from falling below 0 on an empty map, which std::clamp
    // does not allow. A fence at the map's edge asks for cell -1 and gets cell 0.
    x = std::clamp(x, 0, std::max(grid_of(&zoo)->width - 1, 0));
    z = std::clamp(z, 0, std::max(grid_of(&zoo)->depth - 1, 0));
    return grid_of(&zoo)->avg_corner_height({x, z, x, z});
}

// One upright quad from end a to end b, bottom and top above each end's height.
struct WallQuad {
    float xa, za, ha, xb, zb, hb;
};

// Appends one piece as four vertices and two triangles; the caller checks has_room first. along_x
// only chooses the normal, the positions come from q.
void add_wall(plane& mesh, const Item& item, ItemInfo& info, const WallQuad& q, bool along_x) {
    float bottom = 0.0f, top = 0.0f;
    info.get_height_range(&bottom, &top);
    uint32_t shade = 0xFFFFFFFFu;
    const ItemType* type = item.type();
    // Only types with one of these flag bits are darkened; the others stay white. The clamp comes
    // before the cast, so a darkness above 255 does not wrap around.
    if (type && (type->flags & 0x38)) shade = shade_colour(static_cast<uint8_t>(std::clamp(item.darkness(), 0, 255)));
    char name[park_mesh_name_size];
    fence_texture_name(info, item.texture_variant, name);
    Material m = piece_material(name);
    Colour c;
    c.set_argb(shade);
    m.set_diffuse(c);
    m.set_ambient(c);
    const uint16_t material = material_index(mesh, m);

    const int cells = (item.x2 - item.x + 1) * (item.y2 - item.y + 1);
    // A fence quad runs from centre to centre of the cells beyond its ends, one cell more than it
    // covers, hence the + 1. With a widest fence of 3 cells, a one-cell piece shows 2/4, the left
    // half of the texture.
    const float u = float(cells + 1) / float(item_res.widest_fence + 1);
    const float nx = along_x ? 0.0f : 1.0f, ny = along_x ? 1.0f : 0.0f;
    const int32_t first = mesh.add_vertices(4);
    // Taken after add_vertices, so that the pointer belongs to the buffer that includes the new
    // vertices.
    auto* v = static_cast<FlatVertex*>(mesh.get_vertices()) + first;
    // Each end uses its own height, so the quad slopes with the ground between them.
    v[0] = {q.xa, q.za, q.ha + top, nx, ny, 0.0f, shade, 0.0f, 0.0f};
    v[1] = {q.xa, q.za, q.ha + bottom, nx, ny, 0.0f, shade, 0.0f, 1.0f};
    v[2] = {q.xb, q.zb, q.hb + top, nx, ny, 0.0f, shade, u, 0.0f};
    v[3] = {q.xb, q.zb, q.hb + bottom, nx, ny, 0.0f, shade, u, 1.0f};
    const int32_t t = mesh.add_triangles(2);
    const uint16_t i0 = static_cast<uint16_t>(first);
    mesh.set_triangle(t, material, i0, i0 + 1, i0 + 2);
    mesh.set_triangle(t + 1, material, i0 + 2, i0 + 1, i0 + 3);
}

// Triangles index vertices with 16 bits: a mesh that would pass that takes nothing more.
bool has_room(const plane& mesh, int32_t vertices) { return mesh.get_vertex_count() + vertices <= 0xFFFF; }

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 add_scaled(const Vec3& a, const Vec3& d, float s) { return {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s}; }

Vec3 unit_normal(const Vec3& a, const Vec3& b) {
    Vec3 n;
    cross_product(n, a, b);
    // Parallel or zero edges give a zero normal, which is left alone instead of being divided by
    // its length.
    if (length_sq(n) > 0.0f) vector_normalize(n);
    return n;
}

// One step of a segment: eight vertices and six triangles of the open trapezoid from t0 to t1.
void add_track_step(plane& mesh, uint16_t material, const PathCurve& curve, float t0, float t1) {
    const TrainConstants& c = train_constants;
    const float w = c.track_width, l = c.track_line_width, h = c.track_height;
    Vec3 ring[2][4];
    const float ts[2] = {t0, t1};
    for (int e = 0; e < 2; ++e) {
        const Vec3 p = curve.point_at(ts[e]);
        Vec3 d = curve.tangent_at(ts[e]);
        if (length_sq(d) > 0.0f) vector_normalize(d);
        // The sideways direction is the tangent turned a quarter in the ground plane, so the
        // cross-section does not bank. A vertical tangent leaves it zero and the ring without
        // width.
        Vec3 s{d.y, -d.x, 0.0f};
        if (length_sq(s) > 0.0f) vector_normalize(s);
        const Vec3 down{0.0f, 0.0f, -h};
        // The ring runs from one side to the other: outer edge, lowered inner edge, lowered inner
        // edge, outer edge. A width of 32 and line width of 24 put them at 16, 12, -12 and -16.
        ring[e][0] = add_scaled(p, s, w / 2.0f);
        ring[e][1] = add_scaled(add_scaled(p, s, l / 2.0f), down, 1.0f);
        ring[e][2] = add_scaled(add_scaled(p, s, -l / 2.0f), down, 1.0f);
        ring[e][3] = add_scaled(p, s, -w / 2.0f);
    }
    const Vec3 &A0 = ring[0][0], &B0 = ring[0][1], &C0 = ring[0][2], &D0 = ring[0][3];
    const Vec3 &A1 = ring[1][0], &B1 = ring[1][1], &C1 = ring[1][2], &D1 = ring[1][3];
    const Vec3 normals[8] = {unit_normal(sub(B0, A0), sub(A1, A0)), unit_normal(sub(C0, B0), sub(B1, B0)),
                             unit_normal(sub(C1, C0), sub(B0, C1)), unit_normal(sub(D1, D0), sub(C0, D0)),
                             unit_normal(sub(A0, A1), sub(B1, A1)), unit_normal(sub(B0, B1), sub(C1, B1)),
                             unit_normal(sub(B1, C1), sub(C0, C1)), unit_normal(sub(C1, D1), sub(D0, D1))};
    // The share of the texture given to each sloping side: widths 32 and 24 give f = 0.25, leaving
    // the middle half for the flat part.
    const float f = w != 0.0f ? (w - l) / w : 0.0f;
    const float u = float(c.track_subdivision);
    const float tex[8][2] = {{0, 0}, {0, f}, {0, 1 - f}, {0, 1}, {u, 0}, {u, f}, {u, 1 - f}, {u, 1}};
    constexpr uint32_t white = 0xFFF0F0F0u;
    const int32_t first = mesh.add_vertices(8);
    auto* v = static_cast<FlatVertex*>(mesh.get_vertices()) + first;
    for (int k = 0; k < 8; ++k) {
        // The first four vertices are the ring at t0, the next four the ring at t1: vertex 6 is
        // ring[1][2].
        const Vec3& p = ring[k / 4][k % 4];
        v[k] = {p.x, p.y, p.z, normals[k].x, normals[k].y, normals[k].z, white, tex[k][0], tex[k][1]};
    }
    // Two triangles for each of three faces: side, lowered middle, side. Nothing joins points 3
    // and 0, which leaves the trapezoid open.
    static constexpr uint16_t triangles[6][3] = {{0, 1, 4}, {4, 1, 5}, {1, 2, 5}, {5, 2, 6}, {2, 3, 6}, {6, 3, 7}};
    const int32_t t = mesh.add_triangles(6);
    const uint16_t i0 = static_cast<uint16_t>(first);
    for (int k = 0; k < 6; ++k)
        mesh.set_triangle(t + k, material, i0 + triangles[k][0], i0 + triangles[k][1], i0 + triangles[k][2]);
}

} // namespace

// The default is the name up to its last underscore plus I, so A_B_C gives A_B_I. A chosen user
// texture is taken from the item whose name has P after that underscore, and falls back to the
// default if that item or variant is not found.
void fence_texture_name(const ItemInfo& info, int user_texture, char out[park_mesh_name_size]) {
    const char* last = std::strrchr(info.name, '_');
    const size_t stem = last ? static_cast<size_t>(last - info.name) + 1 : std::strlen(info.name);
    // last[1] must exist, because the P replaces that character; on an empty ending it would
    // overwrite the terminator.
    if (user_texture > 0 && last && last[1]) {
        char other[sizeof info.name];
        std::memcpy(other, info.name, sizeof other);
        other[stem] = 'P';
        const ItemInfo* alternatives = item_res.get_item_info(item_res.find_item_info(other));
        // user_texture counts from 1, with 0 or less meaning none: 1 reads entry 0, and a number
        // above the count falls through to the default.
        if (alternatives && alternatives->texture_variants && user_texture <= alternatives->texture_variant_count) {
            copy_name(out, alternatives->texture_variants[user_texture - 1],
                      std::strlen(alternatives->texture_variants[user_texture - 1]));
            // The stem length of the item's own name is applied to the variant's name, so a
            // variant name too short for it is left as it is.
            if (stem < std::strlen(out)) out[stem] = 'I';
            return;
        }
    }
    copy_name(out, info.name, stem);
    // The letter needs room for itself and the terminator; a stem that already fills the buffer
    // goes without it.
    if (stem < park_mesh_name_size - 1) {
        out[stem] = 'I';
        out[stem + 1] = 0;
    }
}

// Replaces what follows the last underscore, so A_B gives A_TRACK; a name without an underscore is
// copied unchanged.
void track_texture_name(const char* model_name, char out[park_mesh_name_size]) {
    const char* last = std::strrchr(model_name, '_');
    if (!last) {
        copy_name(out, model_name, std::strlen(model_name));
        return;
    }
    const size_t stem = std::min<size_t>(static_cast<size_t>(last - model_name) + 1, park_mesh_name_size - 1);
    const std::string name = std::string(model_name, stem) + "TRACK";
    copy_name(out, name.c_str(), name.size());
}

// Returns at once while the sector has a mesh, so calling it again is cheap, and an edit shows
// only after reset_fence_mesh. Fences come first, then tank walls, both from the last list entry
// to the first, which decides who gets in if the mesh fills up.
void ZooDrawing::build_fence_mesh() {
    if (!fence_sector || fence_sector->mesh) return;
    plane& mesh = *new_sector_mesh(*fence_sector, plane::owner_fences);
    for (int32_t k = grid_of(zoo)->list(list_fences).count; k >= 1; --k) {
        Item* item = grid_of(zoo)->fence(k);
        ItemInfo* info = item ? item_res.get_item_info(item->info_index) : nullptr;
        if (!info || info->item_type != item_type_fence || (info->flags & item_solid_fence)) continue;
        // d is 1 for a piece running along x and e is 1 for one running along z; exactly one of
        // them is set.
        const int d = item->orientation == 0 || item->orientation == 4 ? 1 : 0, e = 1 - d;
        WallQuad q;
        // Along x with x = x2 = 5, xa is 160 - 32 + 16 = 144, the centre of cell 4, and xb is 208,
        // the centre of cell 6. Neighbouring pieces therefore overlap.
        q.xa = float(item->x * 32 - d * 32 + 16);
        q.za = float(item->y * 32 - e * 32 + 16);
        q.xb = float(item->x2 * 32 + 16 + d * 32);
        q.zb = float(item->y2 * 32 + 16 + e * 32);
        // The heights come from the same outer cells as the end points.
        q.ha = cell_height(*zoo, item->x - d, item->y - e);
        q.hb = cell_height(*zoo, item->x2 + d, item->y2 + e);
        if (has_room(mesh, 4)) add_wall(mesh, *item, *info, q, d == 1);
    }
    for (int32_t k = grid_of(zoo)->list(list_tank_pieces).count; k >= 1; --k) {
        Item* item = grid_of(zoo)->class41_item(k);
        ItemInfo* info = item ? item_res.get_item_info(item->info_index) : nullptr;
        if (!info || (info->item_type != item_type_tank_wall && info->item_type != item_type_tank_wall2) ||
            (info->flags & item_tank_wall))
            continue;
        const int d = item->orientation == 0 || item->orientation == 4 ? 1 : 0;
        WallQuad q;
        // Unlike a fence, a tank wall lies on the edge of its cells and spans just their length.
        q.xa = float(item->x * 32);
        q.za = float(item->y * 32);
        q.xb = float((item->x2 + d) * 32);
        q.zb = float((item->y2 + 1 - d) * 32);
        // Orientations 2 and 0 move the wall to the far edge. With x = x2 = 5, y = y2 = 3 and
        // orientation 0 it runs from 160 to 192 at z 128 instead of 96.
        if (d == 0 && item->orientation == 2) q.xa += 32.0f, q.xb += 32.0f;
        if (d == 1 && item->orientation == 0) q.za += 32.0f, q.zb += 32.0f;
        // Both ends take the item's own elevation, so the wall is level whatever the ground does.
        q.ha = q.hb = item->elevation;
        if (has_room(mesh, 4)) add_wall(mesh, *item, *info, q, d == 1);
    }
    finish_mesh(mesh);
}

void ZooDrawing::reset_fence_mesh() {
    if (fence_sector) fence_sector->set_mesh(nullptr);
}

// Leaves out the station whose id is highlight. The id is only looked at while building, so
// another highlight takes effect after reset_track_mesh.
void ZooDrawing::draw_train_track(uint32_t highlight) {
    if (!track_sector || track_sector->mesh) return;
    plane& mesh = *new_sector_mesh(*track_sector, plane::owner_track);
    const TrainConstants& c = train_constants;
    // One step covers track_subdivision repeats of the texture, matching the u range that
    // add_track_step gives it.
    const float step_length = c.track_width * c.track_width_height * float(c.track_subdivision);
    for (int32_t k = grid_of(zoo)->list(list_train_stations).count; k >= 1; --k) {
        TrainStation* station = grid_of(zoo)->train_station(k);
        if (!station || station->id == highlight) continue;
        const ItemInfo* info = station->info();
        const ModelInfo* model = info ? model_res.get(info->model) : nullptr;
        // Starts empty, so a station without a model gets a material without a texture.
        char name[park_mesh_name_size] = {};
        if (model) track_texture_name(model->name, name);
        Material m = piece_material(name);
        const uint16_t material = material_index(mesh, m);
        for (int32_t s = 1; s <= station->curve_count(); ++s) {
            const PathCurve* curve = station->curve(s);
            if (!curve) continue;
            const float ratio = step_length > 0.0f ? curve->length / step_length : 0.0f;
            // At least 10 steps: with a step length of 32, a curve of 640 gets 20 and one of 160
            // gets 10 instead of 5. The cap comes before the cast to int, which a huge ratio would
            // overflow, and a ratio that is not finite also gives 10.
            const int n = std::max(10, std::isfinite(ratio) ? static_cast<int>(std::min(ratio, 10000.0f)) : 10);
            // One step's end and the next one's start are the same fraction, so the steps meet
            // without a gap although they share no vertices.
            for (int i = 0; i < n && has_room(mesh, 8); ++i)
                add_track_step(mesh, material, *curve, float(i) / float(n), float(i + 1) / float(n));
        }
    }
    finish_mesh(mesh);
}

void ZooDrawing::reset_track_mesh() {
    if (track_sector) track_sector->set_mesh(nullptr);
}
