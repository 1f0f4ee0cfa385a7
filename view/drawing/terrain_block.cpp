// The terrain block builder: a light refresh of the heights, a plain rebuild with one quad per cell and
// layer, and a merged rebuild that draws flat areas of one terrain as few large quads.
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/config_options.h"
#include "engine/misc.h"
#include "gx2d/sprite_set.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/textures/texture_manager.h"
#include "view/drawing/shadow_setting.h"
#include "view/drawing/terrain_mesh.h"
#include "view/drawing/zoo_drawing.h"
#include "world/park/lists/rect_list.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_settings.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A row of n cells has n + 1 corners, hence the extra one on each axis.
constexpr int max_corners = (terrain_block_size + 1) * (terrain_block_size + 1);

// A texture of the ground and where its sprite lies on an atlas page (no sprite: the whole texture).
struct GroundTexture {
    const char* name = nullptr;
    const SpriteEntry* sprite = nullptr;
    float scale = 1.0f;
    float page = 1024.0f;

    // Without a sprite the coordinate passes through unchanged, so values above 1 can repeat the
    // texture by wrapping. With one it is mapped into the sprite's area of the page.
    float s(float c) const { return sprite ? atlas_coordinate(c, sprite->left, scale, page) : c; }
    float t(float c) const { return sprite ? atlas_coordinate(c, sprite->top, scale, page) : c; }
};

GroundTexture terrain_texture(TerrainInfo& info) {
    GroundTexture g;
    g.sprite = info.get_sprite();
    g.name = g.sprite ? g.sprite->texture_name : info.name;
    // The scale is the sprite's extent as a share of the page: 248 / 1024 is about 0.242, 1016 /
    // 1024 about 0.992.
    g.scale = (config_terrain_images_off ? 1016.0f : 248.0f) / 1024.0f;
    return g;
}

GroundTexture road_texture(const RoadType& road) {
    GroundTexture g;
    // An empty code skips the lookup. A code with no sprite falls back, like the empty one, to the
    // road's own texture name.
    g.sprite = road.code[0] ? road_sprites.find(road.code) : nullptr;
    g.name = g.sprite ? g.sprite->texture_name : road.texture_name;
    g.scale = 248.0f / 1024.0f;
    return g;
}

// Takes 512-texel pages, so the same 248 texels make a share of about 0.484. The result may point
// at the caller's name buffer, which must then outlive it.
GroundTexture small_texture(const char* name, const SpriteEntry* sprite) {
    GroundTexture g;
    g.sprite = sprite;
    g.name = sprite ? sprite->texture_name : name;
    g.scale = 248.0f / 512.0f;
    g.page = 512.0f;
    return g;
}

// A null or empty name clears the stage. The reference taken by load is given back only after the
// material has been given the texture.
void set_texture(Material& m, int stage, const char* name) {
    Texture* texture = name && name[0] ? texture_manager.load(name, 1) : nullptr;
    m.set_texture(stage, texture);
    if (texture) texture_manager.release(texture);
}

// The index of a material equal to m, newest first; added when there is none. m's textures are released.
uint16_t find_material(plane& mesh, Material& m) {
    int32_t found = -1;
    for (int32_t k = static_cast<int32_t>(mesh.materials.size()); k-- > 0;)
        if (mesh.materials[static_cast<size_t>(k)].equals(m)) {
            found = k;
            break;
        }
    if (found < 0) {
        found = mesh.add_materials(1);
        mesh.materials[static_cast<size_t>(found)].assign(m);
    }
    // m is used up here, after the comparison and the copy, so callers pass a material built for
    // this one call and go on with the index alone.
    m.release_textures();
    return static_cast<uint16_t>(found);
}

Material ground_material(const char* stage0, const char* stage1, uint32_t flags, uint32_t blend, uint32_t filter) {
    Material m;
    set_texture(m, 0, stage0);
    if (stage1) set_texture(m, 1, stage1);
    m.texture_mode = flags;
    m.blend_mode = blend;
    m.filter_mode = filter;
    m.raster_flags = 0;
    m.pass = 1;
    return m;
}

// Two triangles over the last four vertices, the diagonal chosen by the cell's parity.
void add_quad_triangles(plane& mesh, int32_t first, uint16_t material, bool odd) {
    // The vertices run (0,0), (1,0), (0,1), (1,1) in x and z. An odd cell is split along 1-2, an
    // even one along 0-3, and all four triangles wind the same way. Indices are 16 bits wide,
    // which limits the vertices of one mesh.
    int32_t t = mesh.add_triangles(2);
    auto v = [&](int i) { return static_cast<uint16_t>(first + i); };
    if (odd) {
        mesh.set_triangle(t, material, v(0), v(1), v(2));
        mesh.set_triangle(t + 1, material, v(2), v(1), v(3));
    } else {
        mesh.set_triangle(t, material, v(0), v(1), v(3));
        mesh.set_triangle(t + 1, material, v(0), v(3), v(2));
    }
}

// Starts with no vertices, triangles or materials; the builder appends them. The mesh is set on
// the sector, where base_mesh and overlay_mesh find it at the next build.
plane* make_ground_mesh(Sector& sector) {
    auto* mesh = new plane(VERTEX_UV2, 0);
    mesh->create(0, 0, 0, 1);
    mesh->set_owner(plane::owner_terrain, &sector);
    mesh->world_space = 1;
    sector.set_mesh(mesh);
    apply_shadow_setting(*mesh);
    return mesh;
}

// The caustic light frame of now: "caustf00" to "caustf31", ten frames a second.
void caustics_frame_name(char* out, uint32_t now) { std::snprintf(out, 12, "caustf%02u", (now / 100) & 31); }

// Switches every caustics material to the frame of now.
void caustics_on_frame(Actor* actor, View3D&, uint32_t) {
    if (!actor || !actor->mesh) return;
    char name[12];
    caustics_frame_name(name, Misc::time_ms());
    const TextureUseStamp stamp(TextureUseStamp::frame_use_stamp);
    for (Material& m : actor->mesh->materials) {
        // 19 is the blend mode caustics_quad gives its material; the two places must agree or the
        // animation stops.
        if (m.blend_mode != 19) continue;
        Texture* texture = texture_manager.load(name, 1);
        m.set_texture(0, texture);
        if (texture) texture_manager.release(texture);
    }
}

// Flat cells that may share quads: same height, same terrain and same caustics level. The level is
// part of the key because one caustics quad over a merged rectangle has a single water level.
struct FlatGroup {
    RectList rects;
    float height = 0.0f;
    int terrain = 0;
    uint16_t level = 0;
};

// Does one build of one block. The constructor samples the corners; then either light_refresh
// writes them into the existing meshes, or build makes the geometry anew from them.
class BlockBuilder {
public:
    // Reads through the block's drawing and zoo, so both must be set. The loops run one past the
    // last cell to take in the far corners, and a corner the grid does not have counts as height
    // 0.
    BlockBuilder(TerrainBlock& b) : block(b), zoo(*grid_of(b.drawing->zoo)) {
        w = block.x2 - block.x1 + 1;
        d = block.z2 - block.z1 + 1;
        for (int cx = block.x1; cx <= block.x2 + 1; ++cx)
            for (int cz = block.z1; cz <= block.z2 + 1; ++cz) {
                int k = index(cx, cz);
                corner_normal(zoo, normals[k], cx, cz);
                const ZooCorner* c = zoo.corner(cx, cz);
                heights[k] = c ? c->height : 0.0f;
                shades[k] = terrain_height_shade(heights[k]);
            }
    }

    // Corners are stored with z running fastest. In a block 8 cells deep, the corner one step in x
    // and two in z from the start is 1 * 9 + 2 = 11. The corner must lie in the block.
    int index(int cx, int cz) const { return (cx - block.x1) * (d + 1) + (cz - block.z1); }
    bool in_block(int cx, int cz) const {
        return cx >= block.x1 && cx <= block.x2 + 1 && cz >= block.z1 && cz <= block.z2 + 1;
    }

    void refresh(plane* mesh) {
        if (!mesh || !mesh->vertices) return;
        auto* v = static_cast<GroundVertex*>(mesh->get_vertices());
        for (int32_t i = 0; i < mesh->get_vertex_count(); ++i) {
            // Vertices sit at grid corners times 32, so dividing gives the corner back; this holds
            // for merged quads too. The grid's z is the vertex y, and the vertex z is the height.
            // Texture coordinates, materials and triangles are left alone.
            int cx = static_cast<int>(v[i].x / 32.0f), cz = static_cast<int>(v[i].y / 32.0f);
            if (!in_block(cx, cz)) continue;
            int k = index(cx, cz);
            v[i].z = heights[k];
            v[i].nx = normals[k][0];
            v[i].ny = normals[k][1];
            v[i].nz = normals[k][2];
            v[i].colour = shade_colour(shades[k]);
        }
        mesh->set_changed(plane::changed_vertices);
        mesh->build_buffers();
    }

    void build(uint8_t merged_form) {
        base = block.base_mesh();
        overlay = block.overlay_mesh();
        // Existing meshes are emptied and reused, so they stay attached to their sectors.
        if (base) base->clear();
        else base = make_ground_mesh(*block.base_sector);
        if (overlay) overlay->clear();
        else overlay = make_ground_mesh(*block.overlay_sector);

        if (Actor* a = block.caustics_actor) {
            // The model pointer is saved first, because the actor can't be read once destroyed,
            // and the model is deleted only after the actor that draws it is gone.
            ModelHandle* model = a->model;
            actor_list.destroy_actor(a);
            block.caustics_actor = nullptr;
            if (model) {
                model->deinit();
                delete model;
            }
        }

        for (int x = block.x1; x <= block.x2; ++x)
            for (int z = block.z1; z <= block.z2; ++z) {
                const ZooCell* c = zoo.cell(x, z);
                // A road replaces the terrain of its cell. A road id without a tile is drawn as
                // terrain.
                if (c && c->road_tile_id() != 0 && zoo.road_tiles.tile(c->road_tile_id())) road_quad(x, z, *c);
                else if (c) terrain_layers(x, z, *c, merged_form != 0);
            }
        // Merged cells were only collected in the loop above; their quads can be made once every
        // cell of the block has been seen.
        for (FlatGroup& g : groups) flat_group(g);
        groups.clear();

        for (plane* mesh : {base, overlay}) {
            mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
            mesh->group_by_material(true);
            mesh->build_buffers();
        }
        // The caustics mesh exists only if some cell asked for it. Its model is found again
        // through the actor at the next build, which deletes it.
        if (caustics) {
            caustics->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
            auto* model = new ModelHandle;
            model->create_from_mesh(caustics, nullptr);
            block.caustics_actor = create_caustics_actor(*model, block, *block.overlay_sector);
        }
        block.merged = merged_form;
    }

private:
    // Fills position, normal and shade from the sampled corner; the texture coordinates start at
    // zero and are set by the caller.
    GroundVertex corner_vertex(int cx, int cz) const {
        int k = index(cx, cz);
        return {
            cx * 32.0f, cz * 32.0f, heights[k], normals[k][0], normals[k][1], normals[k][2], shade_colour(shades[k]), 0,
            0,          0,          0};
    }

    // The caller has checked that the tile exists. An unknown road type gives a texture without a
    // name, so stage 0 stays empty.
    void road_quad(int x, int z, const ZooCell& cell) {
        const RoadTile* tile = zoo.road_tiles.tile(cell.road_tile_id());
        const RoadType* road = road_res.get(tile->road_type());
        GroundTexture texture = road ? road_texture(*road) : GroundTexture{};
        bool dirty = tile->is_dirty();
        // dirt.name may point into this buffer, so it has to live until ground_material has loaded
        // the texture.
        char dirt_name[8] = {};
        GroundTexture dirt;
        if (dirty) {
            road_dirt_name(dirt_name, x, z);
            dirt = small_texture(dirt_name, dirt_sprites.find(dirt_name));
        }
        Material m = ground_material(texture.name, dirty ? dirt.name : nullptr, dirty ? 2 : 1, 0, 0);
        uint16_t material = find_material(*base, m);

        // Used as a divisor below, so it is kept at 1 or more.
        const int r = zoo_settings.road_tx_size > 0 ? zoo_settings.road_tx_size : 1;
        const int pattern = road_pattern(zoo, x, z);
        const RoadPiece piece = road_piece(pattern, r);
        int32_t first = base->add_vertices(4);
        auto* v = static_cast<GroundVertex*>(base->get_vertices()) + first;
        for (int i = 0; i < 4; ++i) {
            int dx = i & 1, dz = i >> 1;
            v[i] = corner_vertex(x + dx, z + dz);
            // The second texture spans four cells. At z = 7 the edges are 7 / 4 and 8 / 4, which
            // leave 0.75 and 0; the far edge is put back to 1, otherwise the quad would run
            // backwards from 0.75 to 0.
            float s1 = std::fmod(static_cast<float>(z + dz) / 4.0f, 1.0f);
            float t1 = std::fmod(static_cast<float>(x + dx) / 4.0f, 1.0f);
            if (dz && s1 == 0.0f) s1 = 1.0f;
            if (dx && t1 == 0.0f) t1 = 1.0f;
            v[i].s1 = dirty ? dirt.s(s1) : s1;
            v[i].t1 = dirty ? dirt.t(t1) : t1;
            float a = 0, b = 0;
            road_orientation(pattern, static_cast<float>(x % 4 + dx) / 4.0f, static_cast<float>(z % 4 + dz) / 4.0f, a,
                             b);
            // a and b run from 0 to 1 across the piece, and the 0.5 moves the result half a texel.
            // With r = 256, s0 = 64, s1 = 128 and a = 0.5, s is (64 + 32 + 0.5) / 256, about
            // 0.377.
            float s = (static_cast<float>(piece.s0) + static_cast<float>(piece.s1 - piece.s0) * a + 0.5f) / r;
            float t = (static_cast<float>(piece.t0) + static_cast<float>(piece.t1 - piece.t0) * b + 0.5f) / r;
            v[i].s0 = texture.s(s);
            v[i].t0 = texture.t(t);
        }
        add_quad_triangles(*base, first, material, (x + z) % 2 != 0);
    }

    // Returns the water level to draw caustics for, or 0 for none. Only water kinds 2 and 3
    // qualify, and in an existing tank a cell with a dry neighbour on one of its four sides gets
    // none. The edge of the grid does not count as dry.
    uint16_t caustics_level(int x, int z, const ZooCell& cell) const {
        if (cell.water_kind() != 2 && cell.water_kind() != 3) return 0;
        uint16_t level = cell.water_level();
        if (cell.tank_id() != 0 && zoo.tanks.get(cell.tank_id())) {
            auto dry = [&](int cx, int cz) {
                const ZooCell* n = zoo.cell(cx, cz);
                return n && n->water_kind() == 0;
            };
            if ((x > 0 && dry(x - 1, z)) || (z > 0 && dry(x, z - 1)) || (x + 1 < zoo.width && dry(x + 1, z)) ||
                (z + 1 < zoo.depth && dry(x, z + 1)))
                level = 0;
        }
        return level;
    }

    void terrain_layers(int x, int z, const ZooCell& cell, bool merged_form) {
        int t[4];
        // Bit 0 of the corner number steps in x and bit 1 in z, the same order as the quad's
        // vertices.
        for (int i = 0; i < 4; ++i) t[i] = zoo.corner(x + (i & 1), z + (i >> 1))->terrain_id();
        uint16_t level = caustics_level(x, z, cell);

        // Only a level cell with one valid terrain at all four corners is put aside for merging.
        // Any other cell gets its own quads even in the merged form.
        if (merged_form && t[0] == t[1] && t[1] == t[2] && t[2] == t[3] && t[0] >= 1 &&
            t[0] <= terrain_res.terrain_count() && flat(x, z)) {
            float h = heights[index(x, z)];
            FlatGroup* group = nullptr;
            for (FlatGroup& g : groups)
                if (g.height == h && g.terrain == t[0] && g.level == level) {
                    group = &g;
                    break;
                }
            if (!group) {
                group = &groups.emplace_back();
                group->height = h;
                group->terrain = t[0];
                group->level = level;
            }
            // The group is used before another can be added, since growing the vector may move its
            // elements.
            group->rects.append({x, z, x, z});
            return;
        }

        char mask_name[8];
        terrain_mask_name(mask_name, static_cast<int16_t>(x), static_cast<int16_t>(z));
        GroundTexture mask = small_texture(mask_name, mask_sprites.find(mask_name));
        for (int i = 0; i < 4; ++i) {
            int id = t[i];
            if (id == 0 || id > terrain_res.terrain_count()) continue;
            // One layer for each different terrain: corners A, A, B, A give A at corner 0 and B at
            // corner 2. Ids start at 1, and 0 or an id past the table adds no layer.
            bool earlier = false;
            for (int j = 0; j < i; ++j) earlier = earlier || t[j] == id;
            if (earlier) continue;
            TerrainInfo& info = *terrain_res.get_terrain(id);
            GroundTexture texture = terrain_texture(info);
            // The terrain of corner 0 goes into the base mesh, the others into the overlay with
            // their own texture, blend and filter modes.
            plane& mesh = i == 0 ? *base : *overlay;
            Material m = i == 0 ? ground_material(texture.name, mask.name, 1, 0, 0)
                                : ground_material(texture.name, mask.name, 6, 18, 2);
            uint16_t material = find_material(mesh, m);

            const float rw = info.span_x > 0 ? info.span_x : 1, rd = info.span_y > 0 ? info.span_y : 1;
            // s follows z and t follows x, two units per cell. With rd = 8 and z = 5 the start is
            // 10 / 8 = 1.25, cut to 0.25, and the far edge lies at 0.5. Dropping whole repeats
            // keeps the start inside a sprite.
            float s_start = 2.0f * z / rd, t_start = 2.0f * x / rw;
            s_start -= std::trunc(s_start);
            t_start -= std::trunc(t_start);
            // One hex digit per corner, corner 0 highest: with corners A, B, A, B the layer for A
            // has pattern 0x1010 and the one for B 0x0101.
            int pattern =
                (t[0] == id ? 0x1000 : 0) | (t[1] == id ? 0x100 : 0) | (t[2] == id ? 0x10 : 0) | (t[3] == id ? 0x1 : 0);
            MaskQuarter quarter{};
            mask_quarter(pattern, quarter);

            int32_t first = mesh.add_vertices(4);
            auto* v = static_cast<GroundVertex*>(mesh.get_vertices()) + first;
            for (int k = 0; k < 4; ++k) {
                int dx = k & 1, dz = k >> 1;
                v[k] = corner_vertex(x + dx, z + dz);
                v[k].s0 = texture.s(s_start + (dz ? 2.0f / rd : 0.0f));
                v[k].t0 = texture.t(t_start + (dx ? 2.0f / rw : 0.0f));
                // Bit 0 of the quarter's corner value picks the s edge and bit 1 the t edge, so
                // the same piece of mask can be turned or mirrored.
                v[k].s1 = mask.s(quarter.corners[k] & 1 ? quarter.s1 : quarter.s0);
                v[k].t1 = mask.t(quarter.corners[k] & 2 ? quarter.t1 : quarter.t0);
            }
            add_quad_triangles(mesh, first, material, (x + z) % 2 != 0);
        }
        if (level != 0) caustics_quad(x, z, x, z, level, (x + z) % 2 != 0);
    }

    // Equal heights are not enough: the normals must point straight up as well, since a slope
    // beside the cell tilts them and its shading would be lost in a large quad.
    bool flat(int x, int z) const {
        float h = heights[index(x, z)];
        for (int i = 0; i < 4; ++i) {
            int k = index(x + (i & 1), z + (i >> 1));
            if (heights[k] != h || normals[k][0] != 0.0f || normals[k][1] != 0.0f || normals[k][2] != 1.0f)
                return false;
        }
        return true;
    }

    void flat_group(FlatGroup& g) {
        // The rectangles were added one cell at a time; they are reworked before being read so
        // that one quad can cover many cells.
        g.rects.explode();
        g.rects.optimize();
        TerrainInfo& info = *terrain_res.get_terrain(g.terrain);
        GroundTexture texture = terrain_texture(info);
        char mask_name[8];
        // One fixed mask name for the whole group, where single cells use their own position,
        // keeps the group on one material.
        terrain_mask_name(mask_name, 0, 0);
        GroundTexture mask = small_texture(mask_name, mask_sprites.find(mask_name));
        Material m = ground_material(texture.name, mask.name, 1, 0, 0);
        uint16_t material = find_material(*base, m);
        const float rw = info.span_x > 0 ? info.span_x : 1, rd = info.span_y > 0 ? info.span_y : 1;
        // A tiny patch at the centre of the mask, so its value hardly changes across a quad of any
        // size.
        static const float middle[4][2] = {{0.49f, 0.49f}, {0.49f, 0.51f}, {0.51f, 0.49f}, {0.51f, 0.51f}};
        // RectList numbers its rectangles from 1.
        for (int32_t k = g.rects.count(); k >= 1; --k) {
            const CellRect r = *g.rects.rect(k);
            // A texture of its own repeats by wrapping; a sprite cannot, so its area is cut at the repeats.
            std::vector<CellRun> xs{{r.x1, r.x2}}, zs{{r.z1, r.z2}};
            if (texture.sprite) {
                xs = texture_repeat_runs(r.x1, r.x2, rw);
                zs = texture_repeat_runs(r.z1, r.z2, rd);
            }
            for (const CellRun& x : xs)
                for (const CellRun& z : zs) {
                    // A run advances 2 / rd per cell, both end cells included. With rd = 8, cells
                    // 4 to 7 run from 0 to 1. Without a sprite, cells 5 to 12 run from 0.25 to
                    // 2.25 and wrap.
                    float sa = std::fmod(2.0f * z.first / rd, 1.0f), ta = std::fmod(2.0f * x.first / rw, 1.0f);
                    float sb = sa + (2.0f * (z.last - z.first) + 2.0f) / rd;
                    float tb = ta + (2.0f * (x.last - x.first) + 2.0f) / rw;
                    int32_t first = base->add_vertices(4);
                    auto* v = static_cast<GroundVertex*>(base->get_vertices()) + first;
                    for (int i = 0; i < 4; ++i) {
                        int dx = i & 1, dz = i >> 1;
                        v[i] = corner_vertex(dx ? x.last + 1 : x.first, dz ? z.last + 1 : z.first);
                        v[i].s0 = texture.s(dz ? sb : sa);
                        v[i].t0 = texture.t(dx ? tb : ta);
                        v[i].s1 = mask.s(middle[i][0]);
                        v[i].t1 = mask.t(middle[i][1]);
                    }
                    // The quad is level, so either diagonal gives the same surface.
                    add_quad_triangles(*base, first, material, true);
                }
            if (g.level != 0) caustics_quad(r.x1, r.z1, r.x2, r.z2, g.level, true);
        }
    }

    // Adds one quad over the inclusive cell range, creating the mesh and its material on first
    // use. Alpha is worked out at the four corners and interpolated between them.
    void caustics_quad(int x1, int z1, int x2, int z2, uint16_t level, bool odd) {
        if (!caustics) {
            caustics = new plane(VERTEX_STANDARD, 1);
            caustics->create(0, 0, 0, 1);
            caustics->set_owner(plane::owner_terrain_layer, &block);
            caustics->world_space = 1;
            caustics->set_stencil_mark(1);
            char name[12];
            caustics_frame_name(name, Misc::time_ms());
            Material m;
            set_texture(m, 0, name);
            m.blend_mode = 19;
            m.texture_mode = 0x20000;
            m.raster_flags = 0x10;
            m.pass = 1;
            m.diffuse = m.ambient = {255, 255, 255, 255};
            // The mesh has no materials yet, so this one gets index 0, the index the triangles
            // below use.
            find_material(*caustics, m);
        }
        const float water = static_cast<float>(static_cast<int>(ZooGrid::level_to_height(level)));
        int32_t first = caustics->add_vertices(4);
        auto* v = static_cast<FlatVertex*>(caustics->get_vertices()) + first;
        const float x0 = x1 * 32.0f, z0 = z1 * 32.0f;
        uint8_t alphas[4];
        for (int i = 0; i < 4; ++i) {
            int cx = i & 1 ? x2 + 1 : x1, cz = i & 2 ? z2 + 1 : z1;
            int k = index(cx, cz);
            // Lifted slightly so that the quad does not fight with the ground at the same depth.
            float h = heights[k] + 0.1f;
            alphas[i] = caustics_alpha(h, water, normals[k][2]);
            float px = cx * 32.0f, pz = cz * 32.0f;
            // The texture repeats every 192 units, or six cells. Only whole repeats are taken off,
            // so neighbouring quads still line up: at x1 = 13, 416 / 192 = 2.167 becomes 0.167.
            v[i] = {px,
                    pz,
                    h,
                    0.0f,
                    0.0f,
                    1.0f,
                    uint32_t(alphas[i]) << 24 | 0xFFFFFFu,
                    px / 192.0f - std::floor(x0 / 192.0f),
                    pz / 192.0f - std::floor(z0 / 192.0f)};
        }
        // A fully transparent quad takes its four vertices back. The first quad stays even then,
        // so an existing caustics mesh is not left empty.
        if (!alphas[0] && !alphas[1] && !alphas[2] && !alphas[3] && first > 0) {
            caustics->vertex_count -= 4;
            return;
        }
        add_quad_triangles(*caustics, first, 0, odd);
    }

    TerrainBlock& block;
    const ZooGrid& zoo;
    int w = 0, d = 0;
    // Sized for the largest block and addressed through index(), so a smaller block uses only the
    // front of each array.
    float normals[max_corners][3] = {};
    float heights[max_corners] = {};
    uint8_t shades[max_corners] = {};
    plane* base = nullptr;
    plane* overlay = nullptr;
    plane* caustics = nullptr;
    std::vector<FlatGroup> groups;

public:
    // The comparison is exact: any other dirty state, or a missing base mesh, returns false and
    // leads to a full build.
    bool light_refresh() {
        if (block.dirty != TERRAIN_DIRTY_HEIGHTS || !block.base_mesh()) return false;
        refresh(block.base_mesh());
        refresh(block.overlay_mesh());
        return true;
    }
};

} // namespace

// Strength by depth under the water: 0 down to 4 units, rising to full at 12, then fading to 0 at
// 240. On level ground, 8 units down gives 255 - 4 * 31.875 = 127.5, cut to 127, and 126 units
// down also gives 127. A vertical face gets half. The tests run from the surface down, each
// relying on the one before.
uint8_t caustics_alpha(float h, float water, float nz) {
    const float bands[3] = {-4.0f, -12.0f, -240.0f};
    const float fall = 255.0f / (bands[0] - bands[1]); // 255 / 8
    const float rise = 255.0f / (bands[1] - bands[2]); // 255 / 228
    float f = (std::clamp(nz, 0.0f, 1.0f) + 1.0f) * 0.5f;
    if (h >= water + bands[0]) return 0;
    if (h >= water + bands[1]) return static_cast<uint8_t>((255.0f - (h - (water + bands[1])) * fall) * f);
    if (h >= water + bands[2]) return static_cast<uint8_t>((h - (water + bands[2])) * f * rise);
    return 0;
}

plane* TerrainBlock::base_mesh() const { return base_sector ? base_sector->mesh : nullptr; }
plane* TerrainBlock::overlay_mesh() const { return overlay_sector ? overlay_sector->mesh : nullptr; }

// The checks come first because the builder's constructor reads through both pointers. The builder
// lives on the heap, as it carries its corner arrays by value. On a light refresh merged_form has
// no effect and the block keeps its present form.
void TerrainBlock::build(uint8_t merged_form) {
    if (!drawing || !drawing->zoo) return;
    auto builder = std::make_unique<BlockBuilder>(*this);
    if (builder->light_refresh()) return;
    builder->build(merged_form);
}

// The actor refers to the caller's model, which must therefore outlive it. Returns null when no
// actor could be created; otherwise caustics_on_frame changes the texture as the actor is drawn.
Actor* create_caustics_actor(ModelHandle& model, TerrainBlock& block, Sector& sector) {
    ActorCreateInfo info;
    info.model = &model;
    info.owner = &block;
    info.kind = 24;
    info.sector = &sector;
    info.on_frame = caustics_on_frame;
    Actor* actor = actor_list.create_actor(info);
    if (!actor) return nullptr;
    actor->translucency = 1;
    actor->set_stencil_mark(1);
    return actor;
}
