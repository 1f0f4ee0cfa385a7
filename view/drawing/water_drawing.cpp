/*
 * Builds the drawn form of a zoo's water surfaces and animates it. update_water drops stale
 * records, then rebuilds each surface that overlaps the area: cell_label picks the cells, the grid
 * merges them into rectangles, build_mesh makes a quad of each, and create_water_actor puts the
 * result in the zoo's water sector. The mesh, model and actor hang on a WaterSurfaceDrawing record
 * in water_drawings. The actor carries that record as its owner, which lets water_actor_callback
 * change the lake frame or run a texture fade while drawing.
 */
#include "view/drawing/water_drawing.h"

#include "engine/app_globals.h"
#include "render3d/mesh/material.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/states/render_states.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_effect.h"
#include "render3d/textures/texture_manager.h"
#include "view/drawing/terrain_mesh.h"
#include "view/drawing/water_grid.h"
#include "view/drawing/zoo_drawing.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/regions/water_surface.h"

#include "game/app/config_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// One table for all zoos, keyed by surface id; each record names its zoo, and the lookups for one
// zoo have to compare it.
WaterDrawings water_drawings;

namespace {

constexpr uint32_t water_actor_kind = 23;
constexpr int max_quad_cells = 32;
constexpr const char* normal_water_effect = "NormalWater";
constexpr uint32_t water_effect_mode = 0x1000000; // texture mode of a texture recipe: high byte 1

struct DirtTint {
    float up_to;
    uint32_t tint;
};
// Must stay sorted by up_to, since water_dirt_colour takes the first row that fits. Alpha climbs
// from 0x70 to 0xF0, so dirtier water hides more of what lies below.
constexpr DirtTint dirt_tints[] = {{0.0f, 0x7000FFFF}, {0.5f, 0x8051F3B2}, {1.0f, 0x90A3E766},
                                   {1.5f, 0xA097DE58}, {2.0f, 0xB08CD54B}, {2.5f, 0xC082C744},
                                   {3.0f, 0xD078BA3E}, {3.5f, 0xE06AA634}, {4.0f, 0xF05C932A}};

Colour argb(uint32_t v) {
    Colour c;
    c.set_argb(v);
    return c;
}

// A texture that fails to load still goes to the stage as null, replacing the previous one; only
// the release is skipped.
void set_stage(Material& m, int stage, const char* name, int32_t kind) {
    Texture* t = texture_manager.load(name, kind);
    m.set_texture(stage, t);
    if (t) texture_manager.release(t);
}

void lake_frame_name(char* out, size_t size, int32_t frame) { std::snprintf(out, size, "lake%d", int(frame)); }

// The label of cell (x, z) of a surface; 0 when the surface does not cover it.
uint32_t cell_label(const Zoo& zoo, const WaterSurface& s, bool vertical, int x, int z) {
    const ZooCell* c = zoo.cell(x, z);
    if (!c) return 0;
    const bool wet = c->water_level() != zoo_no_water_level;
    const float c_height = Zoo::level_to_height(c->water_level());
    // A cell with water at another height belongs to another surface. A dry cell goes on, because
    // it may still count as shore.
    if (wet && c_height != float(s.height)) return 0;
    const bool mismatch = c_height != float(s.height) || c->tank_id() != uint16_t(s.tank);
    // The tests below read the cells at x - 1 and z - 1 without a null check, so the first row and
    // column of the map get no water.
    if (x == 0 || z == 0) return 0;
    const ZooCell* a = zoo.cell(x, z - 1);
    const ZooCell* b = zoo.cell(x - 1, z);
    const ZooCell* d = zoo.cell(x - 1, z - 1);
    const auto wall = [](const ZooCell* cell) { return (cell->flags() & cell_wall_footprint) != 0; };
    const uint16_t tank = uint16_t(s.tank);
    // Shore is a cell of the surface's tank whose ground lies wholly above the water, with the
    // tank also holding the cell at z - 1 or x - 1, and no wall on either of those two.
    const bool shore = tank != 0 && !wall(a) && !wall(b) && c->tank_id() == tank &&
                       (a->tank_id() == tank || b->tank_id() == tank) &&
                       float(s.height) < zoo.min_corner_height({x, z, x, z});
    if (mismatch && !shore) return 0;
    // A flat surface leaves out a wall cell unless the three cells toward lower x and z share its
    // tank; a glass face keeps it.
    if (wall(c) && !(d->tank_id() == c->tank_id() && a->tank_id() == c->tank_id() && b->tank_id() == c->tank_id()) &&
        !vertical)
        return 0;
    uint32_t label = water_label_wet;
    uint16_t cell_tank = c->tank_id();
    // Outside ponds, a cell without a tank borrows the one at z - 1, or else the one at x - 1, so
    // that the tank's kind can decide the exact label.
    if (c->water_kind() != water_pond && cell_tank == 0) cell_tank = a->tank_id() ? a->tank_id() : b->tank_id();
    const Tank* t = cell_tank ? zoo.tanks.get(cell_tank) : nullptr;
    // Exact cells are drawn on the cell lines; build_mesh moves the others half a cell toward
    // lower x and z.
    if (vertical || c->water_kind() == water_pond || (t && t->kind != tank_walled)) label |= water_label_exact;
    switch (c->water_kind()) {
    case water_none: return shore ? label : 0;
    case water_pond: return label;
    default: return label | water_label_salt;
    }
}

struct QuadCorner {
    float x, z, h;
};

// The four corners of a rectangle's quad (flat, or a glass face by its facing) and its normal.
void quad_corners(bool vertical, uint8_t facing, float x0, float z0, float x1, float z1, float top, float bottom,
                  QuadCorner out[4], float normal[3]) {
    if (!vertical) {
        out[0] = {x0, z0, top}, out[1] = {x1, z0, top}, out[2] = {x0, z1, top}, out[3] = {x1, z1, top};
        // Normals are stored as x, z, height, so the last one points up.
        normal[0] = 0, normal[1] = 0, normal[2] = 1;
        return;
    }
    // A glass face stands 16 units, half a cell, off the low edge of its rectangle: facing 0 at
    // cell z = 3 lies at 96 + 16 = 112. Corners come as top and bottom pairs, so the two triangles
    // of build_mesh fit here too.
    switch (facing) {
    case 0:
        out[0] = {x1, z0 + 16, top}, out[1] = {x1, z0 + 16, bottom}, out[2] = {x0, z0 + 16, top},
        out[3] = {x0, z0 + 16, bottom};
        normal[0] = 0, normal[1] = 1, normal[2] = 0;
        break;
    case 2:
        out[0] = {x0 + 16, z0, top}, out[1] = {x0 + 16, z0, bottom}, out[2] = {x0 + 16, z1, top},
        out[3] = {x0 + 16, z1, bottom};
        normal[0] = 1, normal[1] = 0, normal[2] = 0;
        break;
    case 4:
        out[0] = {x0, z0 - 16, top}, out[1] = {x0, z0 - 16, bottom}, out[2] = {x1, z0 - 16, top},
        out[3] = {x1, z0 - 16, bottom};
        normal[0] = 0, normal[1] = -1, normal[2] = 0;
        break;
    default:
        out[0] = {x0 - 16, z1, top}, out[1] = {x0 - 16, z1, bottom}, out[2] = {x0 - 16, z0, top},
        out[3] = {x0 - 16, z0, bottom};
        normal[0] = -1, normal[1] = 0, normal[2] = 0;
        break;
    }
}

// The surface's mesh: one material by the water setting and a quad per merged rectangle of wet cells.
plane* build_mesh(Zoo& zoo, const WaterSurface& s, WaterSurfaceDrawing& drawing, CellRectGrid& grid) {
    const uint8_t setting = config.water_mode;
    const bool vertical = s.kind == water_surface_glass;
    plane* mesh = new plane(VERTEX_UV2, 0);
    mesh->create(0, 0, 0, 1);
    mesh->set_owner(plane::owner_water, static_cast<AnimatedWater*>(&drawing));
    mesh->world_space = 1;
    mesh->add_materials(1);
    Material& m = mesh->materials[0];
    m.blend_mode = 1;
    m.filter_mode = 0;
    m.raster_flags = 2;
    if (setting == 1 && !vertical) {
        // Rippled lake frames bend a sphere-map reflection of the sky.
        m.texture_mode = 10;
        set_stage(m, 0, "lake1", Texture::kind_converted);
        set_stage(m, 1, drawing.texture, Texture::kind_2d);
        mesh->set_texgen_mode(texgen_sphere_map);
        m.colour = {255, 255, 255, 255};
    } else {
        // The "NormalWater" texture recipe when the data has it; the plain texture flags otherwise.
        if (const uint16_t effect = texture_effect_res.find(normal_water_effect))
            m.texture_mode = water_effect_mode | effect;
        m.colour = {16, 130, 150, 255};
    }

    const int16_t w = int16_t(s.x2 - s.x1 + 1), h = int16_t(s.z2 - s.z1 + 1);
    // The caller reuses one grid for all its surfaces, so it is sized and zeroed anew. Grid cells
    // count from (x1, z1) of the surface, and those beyond the map stay 0.
    grid.resize(w, h, 0);
    for (int x = std::max<int>(s.x1, 0); x <= s.x2 && x < zoo.width; ++x)
        for (int z = std::max<int>(s.z1, 0); z <= s.z2 && z < zoo.depth; ++z)
            if (uint32_t label = cell_label(zoo, s, vertical, x, z)) grid.set(x - s.x1, z - s.z1, label);
    grid.merge(max_quad_cells);

    const Tank* tank = s.tank ? zoo.tanks.get(uint16_t(s.tank)) : nullptr;
    // Only glass uses bottom: it reaches from the water's height down to the tank's lowest ground,
    // or to 0 without a tank.
    const float top = float(s.height), bottom = tank ? tank->min_height : 0.0f;
    // Whole-number arithmetic: 35700 / 170 = 210 for setting 1, and 30600 / 160 = 191 otherwise.
    const uint32_t alpha = std::min<uint32_t>(setting == 1 ? 140u * 255u / 170u : 120u * 255u / 160u, 255u);
    for (int32_t k = 1; k <= grid.rect_count(); ++k) {
        const CellRectEntry& r = *grid.rect(k);
        // Rectangles include their last cell, so the far edge is one more. With x1 = 10, grid
        // cells 2..4 give 12 and 15, that is 384 to 480 units, or 368 to 464 when shifted.
        const int cx0 = s.x1 + r.x0, cx1 = s.x1 + r.x1 + 1, cz0 = s.z1 + r.z0, cz1 = s.z1 + r.z1 + 1;
        const float shift = (r.label & water_label_exact) ? 0.0f : 16.0f;
        QuadCorner q[4];
        float n[3];
        quad_corners(vertical, s.flag, float(cx0 * 32) - shift, float(cz0 * 32) - shift, float(cx1 * 32) - shift,
                     float(cz1 * 32) - shift, top, bottom, q, n);
        // The texture repeats every five cells, with u along z and v along x. Both ends subtract
        // the floor of the first, so the span survives: cells 12 to 15 give 0.4 and 1.0, where a
        // floor of its own would turn the 1.0 into 0.
        const float u0 = float(cz0) / 5.0f - std::floor(float(cz0) / 5.0f),
                    u1 = float(cz1) / 5.0f - std::floor(float(cz0) / 5.0f);
        const float v0 = float(cx0) / 5.0f - std::floor(float(cx0) / 5.0f),
                    v1 = float(cx1) / 5.0f - std::floor(float(cx0) / 5.0f);
        const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
        const uint32_t rgb = (r.label & water_label_salt) ? 0x0000FFFFu : 0x00FFFFFFu;
        const int32_t first = mesh->add_vertices(4);
        // GroundVertex has two coordinate pairs and so must match the VERTEX_UV2 layout the mesh
        // was created with. The pointer is fetched after add_vertices, which may move the storage.
        auto* v = static_cast<GroundVertex*>(mesh->get_vertices()) + first;
        for (int c = 0; c < 4; ++c)
            v[c] = {q[c].x,   q[c].z,   q[c].h,   n[0],    n[1], n[2], alpha << 24 | rgb,
                    uv[c][0], uv[c][1], uv[c][0], uv[c][1]};
        const int32_t t = mesh->add_triangles(2);
        const uint16_t i0 = uint16_t(first);
        // Both triangles share the edge between the second and third corner, which is why the
        // corner order of quad_corners matters.
        mesh->set_triangle(t, 0, i0, i0 + 1, i0 + 2);
        mesh->set_triangle(t + 1, 0, i0 + 2, i0 + 1, i0 + 3);
    }
    mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    return mesh;
}

} // namespace

// ---- Records ----

WaterSurfaceDrawing::WaterSurfaceDrawing(uint16_t surface_id, Zoo& owner) : id(surface_id), zoo(&owner) {}

// A frame lasts 50 ms and numbering starts at 1: at 1234 ms with 16 frames, 24 % 16 + 1 = 9. A
// frame_count of 0 is taken as 1, which avoids a division by zero.
int32_t WaterSurfaceDrawing::frame_now() {
    const uint32_t frames = frame_count ? frame_count : 1;
    return int32_t(uint32_t(double(app_game_time_ms) * 0.02) % frames + 1);
}

// The actor goes first because it draws the model. Once a model exists the mesh is left to it, so
// only a mesh that never got one is deleted here. The pointers end up null, so a second call does
// nothing.
void WaterSurfaceDrawing::release() {
    sector = nullptr;
    if (actor) {
        actor_list.destroy_actor(actor);
        actor = nullptr;
    }
    if (model) {
        model->deinit();
        delete model;
        model = nullptr;
    } else {
        delete mesh;
    }
    mesh = nullptr;
}

void WaterSurfaceDrawing::swap_texture() {
    fading = 0;
    fade_time = 0;
    std::memcpy(texture, next_texture, sizeof texture);
    next_texture[0] = 0;
    plane* shown = actor && actor->mesh ? actor->mesh : mesh;
    // With nothing built yet the new name is still kept, and the next build_mesh picks it up.
    if (!shown || shown->materials.empty()) return;
    Material& m = shown->materials[0];
    char name[16];
    // Uses the recorded frame, not frame_now, so the picture stays in step with the number the
    // callback compares against.
    lake_frame_name(name, sizeof name, frame());
    {
        const TextureUseStamp stamp(TextureUseStamp::frame_use_stamp);
        set_stage(m, 0, name, Texture::kind_converted);
    }
    m.texture_mode = 10;
    set_stage(m, 1, texture, Texture::kind_2d);
    shown->set_texgen_mode(texgen_sphere_map);
    shown->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
}

WaterSurfaceDrawing& WaterDrawings::of(uint16_t id, Zoo& zoo) {
    auto& slot = records[id];
    // An id taken over by another zoo gets a fresh record, and a reference to the old one is no
    // longer valid.
    if (!slot || slot->zoo != &zoo) slot = std::make_unique<WaterSurfaceDrawing>(id, zoo);
    return *slot;
}

WaterSurfaceDrawing* WaterDrawings::find(uint16_t id) const {
    auto it = records.find(id);
    return it == records.end() ? nullptr : it->second.get();
}

void WaterDrawings::remove(uint16_t id) { records.erase(id); }

// Records of other zoos stay, even when their ids are not in the list.
void WaterDrawings::keep_only(const Zoo& zoo, const std::vector<uint16_t>& ids) {
    for (auto it = records.begin(); it != records.end();)
        it = it->second->zoo == &zoo && std::find(ids.begin(), ids.end(), it->first) == ids.end() ? records.erase(it)
                                                                                                  : std::next(it);
}

void WaterDrawings::release(const Zoo& zoo) {
    for (auto it = records.begin(); it != records.end();)
        it = it->second->zoo == &zoo ? records.erase(it) : std::next(it);
}

// ---- Building ----

uint32_t water_dirt_colour(float dirt) {
    // Dirt 0.3 takes the 0.5 row. A value above 4 fits no row and gets the first tint;
    // update_water caps the tank's dirt before asking.
    for (const DirtTint& d : dirt_tints)
        if (dirt <= d.up_to) return d.tint;
    return dirt_tints[0].tint;
}

Actor* create_water_actor(ModelHandle& model, WaterSurfaceDrawing& surface) {
    ZooDrawing* drawing = surface.zoo ? zoo_drawings.find(surface.zoo) : nullptr;
    // Null tells update_water that there is no place for the actor.
    if (!drawing || !drawing->water_sector) return nullptr;
    ActorCreateInfo info;
    info.model = &model;
    info.kind = water_actor_kind;
    info.sector = drawing->water_sector;
    // The callback casts the owner back to WaterSurfaceDrawing, so it has to be the record, which
    // must outlive the actor.
    info.owner = &surface;
    info.on_frame = water_actor_callback;
    surface.sector = drawing->water_sector;
    return actor_list.create_actor(info);
}

void update_water(Zoo& zoo, CellRect area, bool skip_vertical) {
    // A glass face whose tank went goes with it; records of surfaces no longer listed are dropped.
    for (int32_t k = zoo.list(list_water_surfaces).count; k >= 1; --k) {
        const WaterSurface* s = zoo.water_surface(k);
        if (s && s->kind == water_surface_glass && s->tank && !zoo.tanks.get(uint16_t(s->tank))) {
            // The record goes first, since s may not be read once the surface is removed. Counting
            // down keeps a removal from disturbing the entries still to be visited.
            water_drawings.remove(s->id);
            zoo.remove_water_surface(k);
        }
    }
    std::vector<uint16_t> listed;
    for (int32_t k = zoo.list(list_water_surfaces).count; k >= 1; --k)
        if (const WaterSurface* s = zoo.water_surface(k)) listed.push_back(s->id);
    water_drawings.keep_only(zoo, listed);
    // Stale records are dropped before this return, so that also happens for a zoo without a
    // drawing.
    if (!zoo_drawings.find(&zoo)) return;

    CellRectGrid grid;
    for (int32_t k = zoo.list(list_water_surfaces).count; k >= 1; --k) {
        WaterSurface* s = zoo.water_surface(k);
        if (!s) continue;
        const bool vertical = s->kind == water_surface_glass;
        if ((skip_vertical && vertical) || !s->overlaps(area)) continue;
        WaterSurfaceDrawing& d = water_drawings.of(s->id, zoo);
        // The old mesh, model and actor go before new ones overwrite their pointers.
        d.release();
        // With water switched off nothing is kept.
        if (config.water_mode == 2) continue;
        d.mesh = build_mesh(zoo, *s, d, grid);
        d.model = new ModelHandle;
        d.model->create_from_mesh(d.mesh, nullptr);
        d.actor = create_water_actor(*d.model, d);
        // The model and mesh stay in the record without an actor until the next release.
        if (!d.actor) continue;
        Colour tint = {255, 255, 255, 255};
        if (Tank* tank = s->tank ? zoo.tanks.get(uint16_t(s->tank)) : nullptr) {
            // The cap is written back to the tank, so it changes the world's value and not just
            // the tint. Dirt 1.2 then takes the 1.5 row; a surface without a tank stays white.
            tank->dirt = std::min(tank->dirt, 4.0f);
            tint = argb(water_dirt_colour(tank->dirt));
        }
        d.actor->set_translucent(1);
        d.actor->set_colour(tint);
        // Both ends of the actor's fade and its current colour get the same tint, so a fade has
        // nothing to change.
        d.actor->fade_from = d.actor->fade_to = d.actor->colour = tint;
    }
}

void water_actor_callback(Actor* actor, View3D&, uint32_t pass) {
    if (pass != 1 || !actor || actor->kind != water_actor_kind || !actor->owner) return;
    auto& s = *static_cast<WaterSurfaceDrawing*>(actor->owner);
    if (s.fading) {
        // A fade_time of 0 means the fade has not begun, so a clock reading of 0 is stored as 1.
        // The first call only sets full opacity.
        if (s.fade_time == 0) {
            s.fade_time = app_game_time_ms ? app_game_time_ms : 1;
            actor->set_translucent(1);
            actor->set_colour({255, 255, 255, 255});
        } else {
            // Time since the previous call, not since the start. Alpha falls by one per
            // millisecond: 200 after 16 ms becomes 184, and a full fade takes a little over 255
            // ms.
            const uint32_t elapsed = app_game_time_ms - s.fade_time;
            s.fade_time = app_game_time_ms;
            Colour c = actor->mesh ? actor->mesh->get_colour() : Colour{255, 255, 255, 255};
            // Compared as signed 64-bit values, because 10 - 16 would wrap to a huge number in
            // unsigned arithmetic.
            if (int64_t(c.a) - int64_t(elapsed) < 0) {
                c.a = 0;
                actor->set_colour(c);
                // Clears fading, so the next call goes on to the lake frames below.
                s.swap_texture();
                actor->set_translucent(0);
            } else {
                c.a = uint8_t(c.a - elapsed);
                actor->set_colour(c);
                actor->set_translucent(1);
            }
        }
        if (actor->mesh) actor->mesh->set_changed(plane::changed_materials);
        // The lake frame stands still while a fade runs.
        return;
    }
    if (!actor->mesh || actor->mesh->materials.empty()) return;
    const int32_t f = s.frame_now();
    // The texture is loaded only when the frame number changes, not on each draw.
    if (f == s.frame()) return;
    if (config.water_mode == 1) {
        char name[16];
        lake_frame_name(name, sizeof name, f);
        const TextureUseStamp stamp(TextureUseStamp::frame_use_stamp);
        set_stage(actor->mesh->materials[0], 0, name, Texture::kind_converted);
        actor->mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    }
    // Recorded in the other water modes too, where no texture is changed.
    s.set_frame(f);
}
