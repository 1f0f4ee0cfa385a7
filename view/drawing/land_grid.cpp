// The land grid over the terrain blocks near the camera, and the park view's choice of the blocks that show
// it.
#include "view/drawing/land_grid.h"

#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "render3d/geometry.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t land_grid_plain_flags = 0x20000;
// Differs from the plain flags only in bit 0x10. update_land_grid uses it for modes 6 to 8, the
// ones where land_grid_colour can return something other than white.
constexpr uint32_t land_grid_colour_flags = 0x20010;
constexpr uint8_t land_grid_alpha = 176;
// While this display bit is set, the grid_checks boxes decide which cells are marked and the grid
// mode does not.
constexpr uint8_t land_grid_editor_display = 0x04;

struct LandGridColour {
    uint8_t r, g, b;
};
constexpr LandGridColour land_grid_white{255, 255, 255};
constexpr LandGridColour land_grid_green{136, 255, 136};

// Cells are 32 units wide and x2/z2 are inclusive, hence the + 1: cells 0 to 15 span 0 to 512. The
// cell's z runs along world y, and world z is the height.
Box land_grid_box(const TerrainBlock& b) {
    return {{b.x1 * 32.0f, b.z1 * 32.0f, -960.0f}, {(b.x2 + 1) * 32.0f, (b.z2 + 1) * 32.0f, 448.0f}};
}

LandGridColour land_grid_colour(const ZooCell& cell, int mode) {
    switch (mode) {
    case 6: {
        // Indexed directly by the cell's kind, so kind() must stay within 0 to 7; a new kind needs
        // an entry here.
        static constexpr LandGridColour kinds[8] = {land_grid_white, land_grid_green, {255, 221, 136}, {255, 68, 68},
                                                    {255, 0, 255},   {255, 0, 0},     {136, 255, 204}, land_grid_white};
        return kinds[cell.kind()];
    }
    case 7:
        switch (cell.water_kind()) {
        case 1: return land_grid_green;
        case 2: return {255, 0, 0};
        case 3: return land_grid_white;
        // Other water kinds show blue once the cell has a water level, white without one.
        default: return cell.water_level() == zoo_no_water_level ? land_grid_white : LandGridColour{0, 0, 255};
        }
    case 8:
        // The cage is tested first, so a cell with both a cage and a tank shows black.
        if (cell.cage_id() != 0) return {0, 0, 0};
        return cell.tank_id() != 0 ? land_grid_green : land_grid_white;
    default: return land_grid_white;
    }
}

bool land_grid_marked(const ZooCell& cell, int mode) {
    // Returns whatever the mode is: a cell is marked when it fails at least one of the ticked
    // checks.
    if (terrain_brush.display & land_grid_editor_display)
        return (terrain_brush.grid_checks[0] && !cell.has_flag(cell_animal_passable)) ||
               (terrain_brush.grid_checks[1] && !cell.has_flag(cell_animal_passable2)) ||
               (terrain_brush.grid_checks[2] && !cell.human_passable());
    switch (mode) {
    case 1: return !cell.human_passable();
    case 2: return !cell.has_flag(cell_animal_passable);
    case 3: return !cell.has_flag(cell_animal_passable2);
    // Modes 1 to 3 mark cells that lack a property, this one marks cells that have it. Mode 5
    // falls to the default here because update_land_grid works it out from the items.
    case 4: return cell.has_flag(cell_outside_area);
    default: return false;
    }
}

// Gap between the cell rectangle and the item's own, whose y is the cell z. A gap equal to reach
// still counts as near.
bool land_grid_item_near(const Item& item, int x1, int z1, int x2, int z2, float reach) {
    return static_cast<float>(Misc::rect_gap(x1, z1, x2, z2, item.x, item.y, item.x2, item.y2)) <= reach;
}

// Steps by the stride the mesh reports, not by the size of UnlitVertex, and fetches the buffer on
// each call so that no pointer outlives a change to the mesh.
void land_grid_vertex(plane& mesh, int32_t i, float x, float y, float z, uint32_t colour, float u, float v) {
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    UnlitVertex vertex{{x, y, z}, colour, u, v};
    std::memcpy(base + size_t(i) * stride, &vertex, sizeof vertex);
}

} // namespace

uint8_t land_grid_fade(uint8_t alpha, float squared_distance, float radius) {
    // With alpha 176 and radius 100, a squared distance of 8750 gives s = 0.875, half way through
    // the fade, so 88 is returned. A radius of 0 or less gives s = 2, which the clamp below turns
    // into 0.
    const float s = radius > 0.0f ? squared_distance / (radius * radius) : 2.0f;
    if (!(s > 0.75f)) return alpha;
    const float faded = std::trunc((1.0f - (s - 0.75f) * 4.0f) * static_cast<float>(alpha));
    return static_cast<uint8_t>(std::clamp(faded, 0.0f, 255.0f));
}

// Expects a block without a grid, because grid_sector and grid_mesh are overwritten at the end.
// Without a scene both stay as they were, and update_land_grid then gives up on the null mesh.
void build_land_grid(TerrainBlock& block) {
    Scene* scene = block.drawing ? block.drawing->scene : nullptr;
    if (!scene) return;
    Sector* sector = scene->add_sector();
    sector->init(land_grid_box(block), 2);

    auto* mesh = new plane(VERTEX_UNLIT, 0);
    mesh->create(0, 0, 0, 1);
    mesh->world_space = 1;
    mesh->set_owner(plane::owner_terrain, sector);
    // From here the sector holds the mesh; release_land_grid frees it through the sector and
    // deletes it directly only when there is no sector.
    sector->set_mesh(mesh);
    Material& m = mesh->materials[static_cast<size_t>(mesh->add_materials(1))];
    Texture* texture = texture_manager.load("LandGrid", 1);
    m.set_texture(0, texture);
    if (texture) texture_manager.release(texture);
    m.pass = 2;
    m.blend_mode = 6;
    m.texture_mode = land_grid_plain_flags;
    m.filter_mode = 0;
    m.raster_flags = 0;

    const int w = block.x2 - block.x1 + 1, d = block.z2 - block.z1 + 1;
    // Four vertices and two triangles per cell: 16 by 16 cells take 1024 and 512. The indices are
    // cast to 16 bits below, so a block must not exceed 16384 cells.
    int32_t v = mesh->add_vertices(4 * w * d);
    int32_t t = mesh->add_triangles(2 * w * d);
    // update_land_grid walks the cells in this same order, x outside and z inside with four
    // vertices each; change both loops together or cells get each other's colours.
    for (int x = block.x1; x <= block.x2; ++x)
        for (int z = block.z1; z <= block.z2; ++z, v += 4, t += 2) {
            const float x0 = x * 32.0f, z0 = z * 32.0f, x1 = x0 + 32.0f, z1 = z0 + 32.0f;
            land_grid_vertex(*mesh, v, x0, z0, 0.0f, 0, 0.0f, 0.0f);
            land_grid_vertex(*mesh, v + 1, x1, z0, 0.0f, 0, 0.0f, 1.0f);
            land_grid_vertex(*mesh, v + 2, x0, z1, 0.0f, 0, 0.5f, 0.0f);
            land_grid_vertex(*mesh, v + 3, x1, z1, 0.0f, 0, 0.5f, 1.0f);
            auto at = [&](int k) { return static_cast<uint16_t>(v + k); };
            // The diagonal alternates like a chessboard: even cells are split from corner 0 to 3,
            // odd ones from corner 1 to 2.
            if ((x + z) % 2 == 0) {
                mesh->set_triangle(t, 0, at(0), at(1), at(3));
                mesh->set_triangle(t + 1, 0, at(0), at(3), at(2));
            } else {
                mesh->set_triangle(t, 0, at(0), at(1), at(2));
                mesh->set_triangle(t + 1, 0, at(2), at(1), at(3));
            }
        }
    mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    mesh->group_by_material(true);
    block.grid_sector = sector;
    block.grid_mesh = mesh;
}

void update_land_grid(TerrainBlock& block, std::vector<Item*>& items, const Vec3& eye, float radius) {
    if (!block.drawing || !block.drawing->zoo) return;
    if (!block.grid_mesh) build_land_grid(block);
    plane* mesh = block.grid_mesh;
    if (!mesh || mesh->materials.empty()) return;
    const ZooGrid& zoo = *grid_of(block.drawing->zoo);
    const int mode = land_grid_mode(zoo_view.view_flags2);
    const uint32_t flags = mode >= 6 && mode <= 8 ? land_grid_colour_flags : land_grid_plain_flags;
    // Compared first so that the material is flagged as changed only when the mode switches
    // between plain and coloured.
    if (mesh->materials[0].texture_mode != flags) {
        mesh->materials[0].texture_mode = flags;
        mesh->set_changed(plane::changed_materials);
    }

    // Grid mode 5 marks the cells away from every listed item; only the items near the block count.
    const float reach = mode == 5 ? game_play_res.get_float("UVISITOR", "SteaSSMD") : 0.0f;
    size_t near_items = 0;
    if (mode == 5) {
        // An item out of reach of the whole block is out of reach of each cell in it, so the cell
        // loop needs only the front part. Null entries go to the back, and the next block
        // partitions the full list again.
        auto kept = std::stable_partition(items.begin(), items.end(), [&](const Item* it) {
            return it && land_grid_item_near(*it, block.x1, block.z1, block.x2, block.z2, reach);
        });
        near_items = static_cast<size_t>(kept - items.begin());
    }

    int32_t v = 0;
    for (int x = block.x1; x <= block.x2; ++x)
        for (int z = block.z1; z <= block.z2; ++z, v += 4) {
            if (v + 3 >= mesh->get_vertex_count()) return;
            const ZooCell* cell = zoo.cell(x, z);
            // The loop header still advances v, so a missing cell keeps its four vertices and
            // later cells stay aligned.
            if (!cell) continue;
            const LandGridColour c = land_grid_colour(*cell, mode);
            // Measured to the cell's first corner at height 0; the terrain height plays no part in
            // the fade.
            const float dx = eye.x - x * 32.0f, dy = eye.y - z * 32.0f, dz = eye.z;
            const uint8_t alpha = land_grid_fade(land_grid_alpha, dx * dx + dy * dy + dz * dz, radius);
            bool marked = land_grid_marked(*cell, mode);
            if (mode == 5 && !(terrain_brush.display & land_grid_editor_display)) {
                // Starts out marked, and the first item within reach clears the mark and ends the
                // loop.
                marked = true;
                for (size_t k = 0; k < near_items && marked; ++k)
                    if (land_grid_item_near(*items[k], x, z, x, z, reach)) marked = false;
            }
            // Packed as alpha, red, green, blue from the top byte down: white at alpha 176 is
            // 0xB0FFFFFF.
            const uint32_t colour = uint32_t(alpha) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
            // The texture holds two pictures side by side: u from 0 to 0.5 is the plain cell, 0.5
            // to 1 the marked one.
            const float u0 = marked ? 0.5f : 0.0f, u1 = marked ? 1.0f : 0.5f;
            const int corners[4][2] = {{x, z}, {x + 1, z}, {x, z + 1}, {x + 1, z + 1}};
            const float uv[4][2] = {{u0, 0.0f}, {u0, 1.0f}, {u1, 0.0f}, {u1, 1.0f}};
            for (int k = 0; k < 4; ++k) {
                // A corner the grid does not have counts as height 0. The 3 units on top lift the
                // grid off the ground it follows.
                const ZooCorner* corner = zoo.corner(corners[k][0], corners[k][1]);
                land_grid_vertex(*mesh, v + k, corners[k][0] * 32.0f, corners[k][1] * 32.0f,
                                 (corner ? corner->height : 0.0f) + 3.0f, colour, uv[k][0], uv[k][1]);
            }
        }
    mesh->set_changed(plane::changed_vertices);
}

// Does nothing for a block without a grid, so draw_grid can call it for each block out of range.
// The mesh goes before the sector because it is let go through it.
void release_land_grid(TerrainBlock& block) {
    if (plane* mesh = block.grid_mesh) {
        if (block.grid_sector) {
            block.grid_sector->set_mesh(nullptr);
        } else {
            mesh->deinit();
            delete mesh;
        }
        block.grid_mesh = nullptr;
    }
    if (block.grid_sector) {
        Scene* scene = block.drawing ? block.drawing->scene : nullptr;
        if (scene) scene->remove_sector(block.grid_sector);
        block.grid_sector = nullptr;
    }
}

void release_all_land_grids(ZooDrawing& drawing) {
    for (auto b = drawing.blocks.rbegin(); b != drawing.blocks.rend(); ++b) release_land_grid(*b);
}

void ZooView::draw_grid() {
    Zoo* zoo = current_zoo();
    if (!zoo || !view || !view->scene) return;
    ZooDrawing* drawing = zoo_drawings.find(zoo);
    if (!drawing) return;

    std::vector<Item*> items;
    // The mask keeps the mode bits, and 0x0A is mode 5 (0x0A / 2), the only mode that needs the
    // item list.
    if ((view_flags2 & 0x3E) == 0x0A) {
        // Item 112 only supplies the item type to look for; every item of that type in either list
        // is collected.
        const ItemInfo* wanted = item_res.get_item_info(112);
        for (int which = 1; which >= 0 && wanted; --which)
            for (int32_t k = grid_of(zoo)->item_count(which); k >= 1; --k) {
                Item* it = grid_of(zoo)->item(k, which);
                const ItemInfo* info = it ? it->info() : nullptr;
                if (info && info->item_type == wanted->item_type) items.push_back(it);
            }
    }

    if (!view->frame) return;
    const Matrix44& camera = view->camera_world_matrix();
    const Vec3 eye{camera.m[3][0], camera.m[3][1], camera.m[3][2]};
    // The radius follows the pitch: a sine of -1 gives 0, 0 gives half the far plane and 1 the
    // whole of it.
    const float r = (std::sin(view->current_camera.pitch) + 1.0f) * 0.5f * view->far_plane;
    for (TerrainBlock& block : drawing->blocks) {
        const Box box = land_grid_box(block);
        const float cx = (box.min.x + box.max.x) * 0.5f - eye.x, cy = (box.min.y + box.max.y) * 0.5f - eye.y,
                    cz = (box.min.z + box.max.z) * 0.5f - eye.z;
        // A block must be in view and have its box centre within the radius. Others lose their
        // grid at once, and update_land_grid builds it again when they return.
        if (view->classify_box(box) != 0 && cx * cx + cy * cy + cz * cz < r * r) update_land_grid(block, items, eye, r);
        else release_land_grid(block);
    }
}
