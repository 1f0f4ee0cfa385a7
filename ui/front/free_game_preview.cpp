// The free game set-up's 3D preview: the chosen entrance between two runs of the chosen wall on a patch of
// the chosen ground, the surroundings far behind, seen by a fixed camera through a window of the main
// surfaces; in special-map mode the map's screenshot covers it.
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/camera.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/free_game_panel.h"
#include "world/world_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// World units per cell: footprints and terrain spans are counted in cells and multiplied by this
// to get positions.
constexpr float cell = 32.0f;
const Box scene_box{{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
constexpr float surroundings_at[3] = {2500.0f, 1500.0f, -70.0f};
// The decor model of each surroundings letter, in the letters' order.
constexpr const char* surroundings_decor[FreeGamePanel::surroundings_count] = {
    "bgbuilding01_small", "Forest1", "Green_mountain_small", "Snowmountain1", "village_small", "Western_2_small"};

// Laid over the raw vertex memory of a VERTEX_STANDARD mesh in build_ground, so field order and
// sizes must match that format exactly.
struct GroundVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t diffuse;
    float u, v;
};

// The preview's materials show the model's own colours at full light.
void reset_materials(Actor& actor) {
    if (!actor.mesh) return;
    for (int32_t k = 0; k < actor.mesh->material_count(); ++k) {
        Material& m = actor.mesh->materials[k];
        m.diffuse = Colour{255, 255, 255, 255};
        m.ambient = Colour{0, 0, 0, 0};
        m.specular = Colour{0, 0, 0, 0};
    }
    // The material fields are written directly, so the mesh has to be told that they changed.
    actor.mesh->set_changed(plane::changed_materials);
}

// A plain object owning one actor of the model in the preview's sector; null (nothing made) without a model.
WorldObject* make_object(ModelHandle* model, Sector* sector, uint32_t kind) {
    // Every failure ends in null, and place accepts null, so callers chain item_model, make_object
    // and place without checks between them.
    if (!model || !sector) return nullptr;
    auto* object = new WorldObject;
    object->set_active();
    ActorCreateInfo create;
    // The object has to exist before its actor, which is created with it as owner; if no actor
    // comes back, the object is deleted again.
    create.owner_record = object;
    create.sector = sector;
    create.model = model;
    create.kind = kind;
    create.fade = 0;
    Actor* actor = actor_list.create_actor(create);
    if (!actor) {
        delete object;
        return nullptr;
    }
    reset_materials(*actor);
    actor->set_cast_shadow(1);
    return object;
}

// Takes the pointer by reference so the caller's slot is cleared too; releasing an empty slot does
// nothing.
void release_object(WorldObject*& object) {
    delete object;
    object = nullptr;
}

void place(WorldObject* object, float x, float y, float z) {
    if (object && object->actor) object->actor->set_position(x, y, z);
}

ModelHandle* item_model(uint16_t index) {
    ItemInfo* info = item_res.get_item_info(index);
    return info ? info->get_model() : nullptr;
}

// The larger side of an item's footprint in cells; 0 for no item.
int footprint(uint16_t index) {
    const ItemInfo* info = item_res.get_item_info(index);
    return info ? std::max<int>(info->width, info->height) : 0;
}

} // namespace

// Overwrites preview_view without looking at it, so no earlier view may still be held. The
// viewport is fixed here from lx and ly, so the layout shifts must be set before the call.
void FreeGamePanel::set_up_preview_view() {
    preview_view = new View3D;
    preview_view->init();
    preview_view->set_clear(0, 1, Colour{0, 0, 0, 255});
    preview_view->set_viewport(main_view.target, main_view.depth_target, lx(preview_x1), ly(preview_y1), lx(preview_x2),
                               ly(preview_y2));
    preview_view->set_clip_planes(8.0f, 16392.0f, 16392.0f);
    preview_view->set_scene(&preview_scene);
    Camera camera;
    camera.mode = Camera::perspective;
    camera.centre = {464.755f, 173.572f, 0.0f};
    camera.yaw = 0.432914f;
    camera.pitch = 0.277534f;
    camera.roll = 0.0f;
    camera.distance = 1136.8f;
    camera.fov_tangent = 1.0f;
    camera.ortho_scale = 1.0f;
    preview_view->set_camera(camera);
}

void FreeGamePanel::build_preview_scene() {
    preview_scene.reset(&scene_box);
    preview_scene.enable_stencil_marks(true);
    // A light that cannot be added is skipped and the scene is built without it.
    if (Light* ambient = preview_scene.add_light()) {
        ambient->set_kind(Light::ambient);
        ambient->intensity = 1.0f;
        ambient->colour = Colour{255, 255, 255, 255};
        ambient->mark_changed();
    }
    if (Light* sun = preview_scene.add_light()) {
        sun->set_kind(Light::directional);
        sun->yaw = 0.0872665f;
        sun->pitch = 0.436332f;
        sun->intensity = 1.0f;
        sun->colour = Colour{255, 255, 255, 255};
        sun->mark_changed();
    }
    // A sector already held is kept. While there is none, make_object returns null and
    // build_ground returns early, so nothing can be shown before this has run.
    if (!preview_sector) {
        preview_sector = preview_scene.add_sector();
        if (preview_sector) preview_sector->init(scene_box, 0);
    }
}

void FreeGamePanel::release_entrance() {
    release_object(entrance_object);
    for (WorldObject*& piece : entrance_pieces) release_object(piece);
}

void FreeGamePanel::release_walls() {
    // add_wall_piece fills the slots without gaps, so only the first wall_object_count can hold an
    // object.
    for (int k = 0; k < wall_object_count && k < max_wall_objects; ++k) release_object(wall_objects[k]);
    wall_object_count = 0;
}

void FreeGamePanel::release_surroundings() { release_object(surroundings_object); }

// Goes from the inside out: the objects whose actors stand in the sector, then the sector, then
// the scene. Clearing ground_terrain makes the next build_ground build again, since the sector
// that carried the ground is gone.
void FreeGamePanel::release_preview() {
    release_entrance();
    release_walls();
    release_surroundings();
    if (preview_sector) preview_scene.remove_sector(preview_sector);
    preview_sector = nullptr;
    preview_scene.reset(nullptr);
    ground_terrain = 0;
}

void FreeGamePanel::show_entrance() {
    // Releasing comes before the is_open test, so a call on a closed panel still leaves no
    // entrance behind. The walls and surroundings do the same.
    release_entrance();
    if (!is_open) return;
    const uint16_t entrance = uint16_t(settings.entrance_item);
    entrance_object = make_object(item_model(entrance), preview_sector, entrance_kind);
    place(entrance_object, 0.0f, 0.0f, 0.0f);
    const float s = float(footprint(entrance));
    ModelHandle* piece_model = item_model(item_res.find_item_info("EntranceM"));
    for (int i = 0; i < 4; ++i) {
        entrance_pieces[i] = make_object(piece_model, preview_sector, entrance_kind);
        // Four pieces in a row along y, 64 units apart, the first two cells in from the
        // footprint's edge. For a footprint of 10 cells they stand at -96, -32, 32 and 96, even
        // about the entrance at 0.
        place(entrance_pieces[i], 0.0f, -(s * 0.5f - 2.0f) * cell + 64.0f * float(i), 0.0f);
    }
}

// The limit is tested before the object is made, so a full list creates nothing; the count grows
// only on success, which keeps the list free of gaps.
WorldObject* FreeGamePanel::add_wall_piece(uint16_t item) {
    if (wall_object_count >= max_wall_objects) return nullptr;
    WorldObject* object = make_object(item_model(item), preview_sector, wall_kind);
    if (!object) return nullptr;
    wall_objects[wall_object_count++] = object;
    return object;
}

void FreeGamePanel::show_walls() {
    release_walls();
    if (!is_open) return;
    const ItemInfo* wall = item_res.get_item_info(settings.wall_item);
    if (!wall) return;
    const float s = float(footprint(uint16_t(settings.entrance_item)));
    // The post of "<stem>-8" is "<stem>-P"; a name without an 8 has no post.
    char post_name[sizeof wall->name];
    // The name is changed in a copy, because the item's record is shared data. The last byte is
    // forced to 0 so that strchr stops inside the buffer.
    std::memcpy(post_name, wall->name, sizeof post_name);
    post_name[sizeof post_name - 1] = 0;
    char* eight = std::strchr(post_name, '8');
    const uint16_t post = eight ? (*eight = 'P', item_res.find_item_info(post_name)) : 0;
    // Post distances from the entrance's middle, used on both sides. With a footprint of 10 cells
    // they are 176, 464 and 752: the first post half a cell beyond the edge, the others 9 cells
    // further each time.
    const float a = (s + 1.0f) * 0.5f * cell, b = (s * 0.5f + 9.5f) * cell, c = (s * 0.5f + 18.5f) * cell;
    if (post)
        for (float y : {a, -a, b, -b, c, -c}) place(add_wall_piece(post), 0.0f, y, 0.0f);
    // Wall pieces are centred between neighbouring posts: for a footprint of 10 cells at 320 and
    // 608, midway between 176, 464 and 752. Six posts and four pieces make 10 objects, within
    // max_wall_objects.
    const float d = (s * 0.5f + 5.0f) * cell, e = (s * 0.5f + 14.0f) * cell;
    for (float y : {-d, d, -e, e}) {
        WorldObject* piece = add_wall_piece(uint16_t(settings.wall_item));
        place(piece, 0.0f, y, 0.0f);
        if (piece && piece->actor) piece->actor->set_heading(2);
    }
}

void FreeGamePanel::show_surroundings() {
    release_surroundings();
    if (!is_open) return;
    const char* letter = std::strchr(surroundings_letters, surroundings_text[0]);
    // strchr also finds the terminating 0, so an empty text gives a pointer to the end of the
    // letters; the second test keeps that from indexing past surroundings_decor. For 'g' the index
    // is 2, "Green_mountain_small".
    if (!letter || !*letter) return;
    const DecorInfo* decor = decor_res.get(decor_res.find_decor(surroundings_decor[letter - surroundings_letters]));
    surroundings_object = make_object(decor ? decor_res.get_model(*decor) : nullptr, preview_sector, entrance_kind);
    place(surroundings_object, surroundings_at[0], surroundings_at[1], surroundings_at[2]);
}

void FreeGamePanel::build_ground() {
    if (!is_open || !preview_sector) return;
    // Terrain 0 means nothing built, so it never counts as a repeat.
    if (ground_terrain != 0 && ground_terrain == settings.terrain) return;
    TerrainInfo* terrain = terrain_res.get_terrain(settings.terrain);
    ground_terrain = settings.terrain;
    ++ground_builds;

    // A missing terrain or a span that is not positive falls back to 4 cells, which also keeps the
    // loop steps below above zero.
    const int w = terrain && terrain->span_x > 0 ? terrain->span_x : 4;
    const int h = terrain && terrain->span_y > 0 ? terrain->span_y : 4;
    const float sx = cell * float(w), sy = cell * float(h), r = 128.0f * float(w);
    int across = 0, down = 0;
    // Counts the quads with the same loops that fill them later. Both must stay alike, or the
    // vertices written would not fit the mesh. For a 4 by 4 span the step is 128 and r is 512,
    // giving 9 by 9 quads, 324 vertices and 162 triangles.
    for (float x = -r; x <= r; x += sx) ++across;
    for (float y = -r; y <= r; y += sy) ++down;

    auto* mesh = new plane(VERTEX_STANDARD, 1);
    mesh->create(across * down * 4, across * down * 2, 1, 1);
    const SpriteEntry* tile = terrain ? terrain->get_sprite() : nullptr;
    char texture_name[40] = {};
    // The sprite's texture name is preferred, then the terrain's own name; a name refused by
    // bare_name is never loaded.
    if (tile && bare_name(tile->texture_name))
        std::snprintf(texture_name, sizeof texture_name, "%s", tile->texture_name);
    else if (terrain && bare_name(terrain->name)) std::snprintf(texture_name, sizeof texture_name, "%s", terrain->name);
    else tile = nullptr;
    if (texture_name[0]) {
        if (Texture* t = texture_manager.load(texture_name, 1)) {
            // The material gets the texture before this function gives up its own hold from load.
            mesh->materials[0].set_texture(0, t);
            texture_manager.release(t);
        }
    }
    // Without a texture there is no page to pick a tile from, so the coordinates stay plain 0 to
    // 1.
    if (!mesh->materials[0].textures[0]) tile = nullptr;

    auto* v = static_cast<GroundVertex*>(mesh->get_vertices());
    // A tile is sampled 4 texels in from its left and top, 248 texels wide, on a page reckoned as
    // 1024. With left at 256, u runs from 260/1024 to 508/1024, which keeps neighbouring tiles
    // from bleeding in at the edges.
    const float cell_texels = 248.0f;
    auto in_tile_u = [&](float u) { return tile ? u / (1024.0f / cell_texels) + float(tile->left + 4) / 1024.0f : u; };
    auto in_tile_v = [&](float t) { return tile ? t / (1024.0f / cell_texels) + float(tile->top + 4) / 1024.0f : t; };
    int quad = 0;
    for (float x = -r; x <= r; x += sx)
        for (float y = -r; y <= r; y += sy) {
            // Adding r, a whole number, lifts the value above zero without changing its fraction.
            // With a span of 4 and y at -512, ua is fmod(508, 1) = 0 and ub is fmod(509, 1) = 0;
            // the far edge is then raised to 1, or the quad would show a single line of texels.
            float ua = std::fmod(y / sy + r, 1.0f), ub = std::fmod((y + sy) / sy + r, 1.0f);
            float va = std::fmod(x / sx + r, 1.0f), vb = std::fmod((x + sx) / sx + r, 1.0f);
            if (ub == 0.0f) ub = 1.0f;
            if (vb == 0.0f) vb = 1.0f;
            ua = in_tile_u(ua), ub = in_tile_u(ub), va = in_tile_v(va), vb = in_tile_v(vb);
            const uint32_t colour = 0xFFF0F0F0u;
            const Vec3 up{0.0f, 0.0f, 1.0f};
            GroundVertex* q = v + quad * 4;
            q[0] = {{x, y, 0.0f}, up, colour, ua, va};
            q[1] = {{x + sx, y, 0.0f}, up, colour, ua, vb};
            q[2] = {{x, y + sy, 0.0f}, up, colour, ub, va};
            q[3] = {{x + sx, y + sy, 0.0f}, up, colour, ub, vb};
            const auto base = uint16_t(quad * 4);
            // The two triangles share the edge between corners 1 and 2 and wind the same way.
            // Indices are 16-bit, so the mesh can hold at most 16384 quads.
            mesh->set_triangle(quad * 2, 0, base, uint16_t(base + 1), uint16_t(base + 2));
            mesh->set_triangle(quad * 2 + 1, 0, uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3));
            ++quad;
        }
    mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    mesh->group_by_material(true);
    mesh->set_stencil_mark(1);
    // Handed over last, when vertices, triangles and materials are complete; no pointer to the
    // mesh is kept here.
    preview_sector->set_mesh(mesh);
}

void FreeGamePanel::render_preview() {
    if (!is_open) return;
    // The sprite goes on after the 3D picture so that it lies on top, and is drawn even when the
    // view cannot render.
    if (preview_view && preview_view->can_render()) preview_view->render();
    draw_sprite(lx(preview_x1), ly(preview_y1), "scnshot", &freegame_sprites, white);
}

void FreeGamePanel::draw_special_preview() {
    if (!is_open || !special_mode || !opened) return;
    // special_index counts from 0 and map numbers from 1, so index 6 is map 7 with sprite "07".
    const int n = special_index + 1;
    char name[4];
    special_sprite_name(n, name);
    const int32_t x1 = lx(preview_x1), y1 = ly(preview_y1), x2 = lx(preview_x2), y2 = ly(preview_y2);
    auto stretch = [&](const SpriteSet* set) {
        return draw_sprite(x1, y1, name, set, white, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2);
    };
    // Maps 1 to 6 come from the first set. Later ones try the second set, and the third only when
    // that draw reports failure. The screenshot covers the whole window, so "scnshot" is drawn
    // over it again.
    if (n <= 6) stretch(&spreview_sprites);
    else if (!stretch(&sprevie2_sprites)) stretch(&sprevie3_sprites);
    draw_sprite(x1, y1, "scnshot", &freegame_sprites, white);
}
