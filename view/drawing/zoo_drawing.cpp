/*
 * Builds and tears down the scenes that show a zoo, and keeps its terrain meshes in step with the
 * map. Creating a record lays out the sectors and marks the whole map dirty; the terrain blocks
 * are built later, by draw_terrain. invalidate_area collects changes in a dirty rectangle and two
 * block queues, and draw_terrain works them off, all blocks at once in modes 0 and -1 or in
 * smaller steps in mode 1. The queues point into the block array, so blocks and queues have to be
 * cleared together.
 */
#include "view/drawing/zoo_drawing.h"

#include "data/career/scenario_res.h"
#include "data/game_side.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/config_options.h"
#include "game/shell/game.h"
#include "gx2d/sprite_set.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/billboard.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/textures/texture_manager.h"
#include "render3d/transform_frame.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/drawing/land_grid.h"
#include "view/drawing/shadow_setting.h"
#include "view/drawing/terrain_mesh.h"
#include "view/drawing/water_drawing.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/nature/dynamic_grass.h"
#include "world/nature/environment_system.h"
#include "world/park/lists/fade_out_list.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

ZooDrawings zoo_drawings;

namespace {

constexpr float ground_low = -960.0f;
constexpr float ground_high = 448.0f;

// The scene keeps the sector; the pointer returned is only a handle, valid until release() removes
// the sector from the scene.
Sector* add_sector(Scene& scene, const Box& box, int16_t id) {
    Sector* s = scene.add_sector();
    s->init(box, id);
    return s;
}

// Takes the head off a queue. The link members are passed in because a block can wait in the
// texture and refine queues at the same time, with separate links for each. Both links of the
// removed block are cleared, which invalidate_area relies on to see that it is no longer queued.
void unlink(TerrainQueue& queue, TerrainBlock* TerrainBlock::*prev, TerrainBlock* TerrainBlock::*next) {
    TerrainBlock* head = queue.head;
    if (!head) return;
    if (head == queue.tail) {
        queue.head = queue.tail = nullptr;
    } else {
        queue.head = head->*next;
        queue.head->*prev = nullptr;
    }
    head->*next = nullptr;
    head->*prev = nullptr;
}

// Does not check for duplicates: the caller must know that the block is not in this queue and that
// its links are null, or the chain would be corrupted.
void append(TerrainQueue& queue, TerrainBlock* block, TerrainBlock* TerrainBlock::*prev,
            TerrainBlock* TerrainBlock::*next) {
    if (!queue.tail) {
        queue.head = queue.tail = block;
        return;
    }
    block->*prev = queue.tail;
    queue.tail->*next = block;
    queue.tail = block;
}

// Where the next border piece ends: at the end, or at the last texture repeat before start + piece; always
// beyond the start.
float border_piece_end(float start, float end, float piece, float repeat) {
    if (!(start + piece < end)) return end;
    // With start 0, piece 1000 and repeat 64 the piece ends at 15 * 64 = 960, so the texture is
    // not cut in mid-repeat.
    float snapped = repeat * std::floor(std::trunc(start + piece) / repeat);
    // A piece shorter than one repeat can snap back to its start, which would keep the caller's
    // loop from advancing. With start 0, piece 20 and repeat 64 it ends at 64 instead, or at the
    // end if that comes first.
    if (snapped <= start) snapped = std::min(end, repeat * (std::floor(start / repeat) + 1.0f));
    return snapped;
}

} // namespace

// ---- AreaRect ----

void AreaRect::include(int new_x1, int new_z1, int new_x2, int new_z2) {
    // An invalid rectangle still holds old corners, because draw_terrain resets only the flag, so
    // the first area replaces them instead of being joined to them.
    if (!valid) {
        x1 = static_cast<int16_t>(new_x1);
        z1 = static_cast<int16_t>(new_z1);
        x2 = static_cast<int16_t>(new_x2);
        z2 = static_cast<int16_t>(new_z2);
        valid = 1;
        return;
    }
    x1 = static_cast<int16_t>(std::min<int>(x1, new_x1));
    z1 = static_cast<int16_t>(std::min<int>(z1, new_z1));
    x2 = static_cast<int16_t>(std::max<int>(x2, new_x2));
    z2 = static_cast<int16_t>(std::max<int>(z2, new_z2));
}

// ---- The records ----

ZooDrawing& ZooDrawings::create(Zoo& zoo) {
    // A zoo has at most one record, so an earlier one goes first. The new record is listed before
    // its create() runs, so find() already returns it while the scene is being set up.
    release(zoo);
    auto* record = new ZooDrawing(zoo);
    records.push_back(record);
    record->create();
    return *record;
}

void ZooDrawings::release(Zoo& zoo) {
    auto it = std::find_if(records.begin(), records.end(), [&](ZooDrawing* r) { return r->zoo == &zoo; });
    if (it == records.end()) return;
    ZooDrawing* record = *it;
    records.erase(it);
    delete record;
}

ZooDrawing* ZooDrawings::find(const Zoo* zoo) const {
    if (!zoo) return nullptr;
    for (ZooDrawing* r : records)
        if (r->zoo == zoo) return r;
    return nullptr;
}

void ZooDrawings::clear() {
    while (!records.empty()) {
        delete records.back();
        records.pop_back();
    }
}

// Outside a scenario, or when the zoo's file name matches none of the scenario's entries (case is
// ignored), the default weather is used. The loop is bounded by the array size as well as by the
// stored count.
const char* zoo_environment_name(const Zoo& zoo) {
    GameSide& game = game_side();
    if (game.scenario_level() != 0) {
        if (const ScenarioInfo* info = scenario_res.get_scenario(game.scenario_level(), game.scenario_variant()))
            for (int i = 0; i < info->zoo_count && i < ScenarioInfo::max_zoos; ++i)
                if (strcasecmp(info->zoos[i].zoo_file, zoo.name) == 0) return info->zoos[i].environment;
    }
    return EnvironmentSystem::default_weather;
}

// ---- Scene creation ----

ZooDrawing::~ZooDrawing() { release(); }

void ZooDrawing::create() {
    const Box world{{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
    const int width = zoo->width, depth = zoo->depth;
    const float w = static_cast<float>(width) * 32.0f, d = static_cast<float>(depth) * 32.0f;

    scene = new Scene;
    scene->clear();
    scene->reset(&world);
    apply_shadow_setting(*scene);

    back_scene = new Scene;
    back_scene->clear();
    back_scene->reset(&world);
    Light* ambient = back_scene->add_light();
    ambient->set_kind(Light::ambient);
    ambient->colour = {240, 240, 240, 255};
    ambient->mark_changed();

    // Division rounded up, so a partial sector at the far edge still counts: with a sector size of
    // 16, a width of 32 gives 2 and a width of 33 gives 3.
    actor_sectors_x = static_cast<int16_t>((width - 1) / actor_sector_size + 1);
    actor_sectors_z = static_cast<int16_t>((depth - 1) / actor_sector_size + 1);
    actor_sectors.clear();
    for (int z0 = 0; z0 < depth; z0 += actor_sector_size)
        for (int x0 = 0; x0 < width; x0 += actor_sector_size) {
            int x1 = std::min(x0 + actor_sector_size, width) - 1, z1 = std::min(z0 + actor_sector_size, depth) - 1;
            // A cell is 32 units wide and the third coordinate is height. Each box reaches 192
            // units, or six cells, past its own cells, so neighbouring actor sectors overlap. They
            // are added row by row along x, the order actor_sector_at computes its index from.
            Box box{{x0 * 32.0f - 192.0f, z0 * 32.0f - 192.0f, ground_low},
                    {(x1 + 1) * 32.0f + 192.0f, (z1 + 1) * 32.0f + 192.0f, 948.0f}};
            actor_sectors.push_back(add_sector(*scene, box, 0));
        }

    blocks_x = static_cast<int16_t>((width - 1) / terrain_block_size + 1);
    blocks_z = static_cast<int16_t>((depth - 1) / terrain_block_size + 1);
    // The array gets its full size before any block is used. The queues keep raw pointers to its
    // elements, so it must not be resized while blocks are queued.
    blocks.assign(static_cast<size_t>(blocks_x) * static_cast<size_t>(blocks_z), TerrainBlock{});
    // Positions in the zoo list start at 1; 0 stays when the zoo is not in the list.
    int list_index = 0;
    for (int k = 1; k <= zoo_list.count(); ++k)
        if (zoo_list.zoo(k) == zoo) list_index = k;
    size_t next = 0;
    for (int z0 = 0; z0 < depth; z0 += terrain_block_size)
        for (int x0 = 0; x0 < width; x0 += terrain_block_size) {
            int x1 = std::min(x0 + terrain_block_size, width) - 1, z1 = std::min(z0 + terrain_block_size, depth) - 1;
            Box box{{x0 * 32.0f, z0 * 32.0f, ground_low}, {(x1 + 1) * 32.0f, (z1 + 1) * 32.0f, ground_high}};
            TerrainBlock& b = blocks[next++];
            b.base_sector = add_sector(*scene, box, 4);
            b.overlay_sector = add_sector(*scene, box, 3);
            b.drawing = this;
            b.zoo_index = static_cast<uint16_t>(list_index);
            b.x1 = static_cast<int16_t>(x0);
            b.z1 = static_cast<int16_t>(z0);
            b.x2 = static_cast<int16_t>(x1);
            b.z2 = static_cast<int16_t>(z1);
        }

    const float f = zoo_settings.out_t_size;
    // The four strips form a ring in pinwheel fashion: each one takes exactly one corner square,
    // so they meet without overlapping. Their height is 0 at top and bottom, and build_border uses
    // that value as the ground level.
    const Box borders[4] = {{{w, -f, 0.0f}, {w + f, d, 0.0f}},
                            {{0.0f, d, 0.0f}, {w + f, d + f, 0.0f}},
                            {{-f, 0.0f, 0.0f}, {0.0f, d + f, 0.0f}},
                            {{-f, -f, 0.0f}, {w, 0.0f, 0.0f}}};
    for (int i = 0; i < 4; ++i) border_sectors[i] = add_sector(*scene, borders[i], 4);

    const Box map{{0.0f, 0.0f, ground_low}, {w, d, ground_high}};
    fence_sector = add_sector(*scene, map, 0);
    water_sector = add_sector(*scene, map, -1);
    hidden_sector = add_sector(*scene, map, 0);
    hidden_sector->set_enabled(0);
    track_sector = add_sector(*scene, {{0.0f, 0.0f, 360.0f}, {w, d, 1148.0f}}, 0);
    // Reaches a full map width and depth beyond the map on each side, so that x runs from -w to
    // 2w.
    car_sector = add_sector(*scene, {{-w, -d, -440.0f}, {2.0f * w, 2.0f * d, 848.0f}}, 0);

    zoo->create_environment(scene, back_scene, zoo_environment_name(*zoo));

    if (!sun) {
        sun = new Billboard;
        sun->create({0.0f, 0.0f, 0.0f}, 200.0f, 200.0f, "sun01", 0, 248, 248, 248, 255, 0.0f, 0.0f, 0.0f, 0.0f, 6, 1, 2,
                    0, 0);
        if (plane* quad = sun->mesh()) {
            quad->materials[0].blend_mode = 15;
            quad->materials[0].texture_mode = 0x10012;
            quad->set_changed(plane::changed_materials);
        }
    }
    zoo->sun = sun;

    // Needs the blocks to exist already, since it queues each of them; this is what makes the
    // first draw_terrain build the ground.
    invalidate_all(TERRAIN_DIRTY_HEIGHTS | TERRAIN_DIRTY_TEXTURES | TERRAIN_DIRTY_REBUILD);
}

// Can run twice without harm: pointers are nulled and lists emptied, so the destructor finds
// nothing left to free. The zoo's own sun is reset only if it is this record's.
void ZooDrawing::release() {
    water_drawings.release(*zoo); // their actors live in the scene
    if (zoo->sun == sun) zoo->sun = nullptr;
    delete sun;
    sun = nullptr;
    // The weather's objects and the clouds leave the scenes before the scenes go.
    if (zoo->scene == scene) zoo->release_environment();

    actor_sectors.clear();
    actor_sectors_x = actor_sectors_z = 0;
    release_all_land_grids(*this);
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
        if (Actor* a = b->caustics_actor) {
            // The model is read before its actor is destroyed, because the actor can't be read
            // afterwards; the model is then freed here separately.
            ModelHandle* model = a->model;
            actor_list.destroy_actor(a);
            b->caustics_actor = nullptr;
            if (model) {
                model->deinit();
                delete model;
            }
        }
    blocks.clear();
    blocks_x = blocks_z = 0;
    // Both queues still point at blocks that were just destroyed, so they are emptied along with
    // the array.
    texture_queue = {};
    refine_queue = {};
    dirty_rect = {};
    std::fill(std::begin(border_sectors), std::end(border_sectors), nullptr);
    fence_sector = water_sector = track_sector = car_sector = hidden_sector = nullptr;

    if (scene) {
        fade_out_list.clear();
        // Sectors are numbered from 1 and taken from the last down, so removing one doesn't shift
        // the numbers still to be visited.
        for (int32_t n = scene->sector_count(); n >= 1; --n) {
            Sector* s = scene->get_sector(n);
            // All frames of the sector are detached from their parents before the first of its
            // actors is destroyed, so that no frame here still hangs from another when that one
            // goes. The second loop asks for the newest actor afresh each time, as destroying one
            // changes the list.
            for (Actor* a = s->get_oldest_actor(); a; a = Sector::newer_actor(a))
                if (a->frame) a->frame->set_parent(nullptr);
            while (Actor* a = s->get_newest_actor()) actor_list.destroy_actor(a);
            scene->remove_sector(s);
        }
        scene->deinit();
        delete scene;
        scene = nullptr;
    }
    if (back_scene) {
        for (int32_t n = back_scene->actor_count(); n >= 1; --n) actor_list.destroy_actor(back_scene->get_actor(n));
        back_scene->deinit();
        delete back_scene;
        back_scene = nullptr;
    }
}

// Positions off the map are clamped to the nearest edge cell, so x = -3 gives the sector of column
// 0. Null comes back only when there are no sectors or the index falls outside the array.
Sector* ZooDrawing::actor_sector_at(int x, int z) const {
    if (actor_sectors.empty()) return nullptr;
    x = std::clamp(x, 0, zoo->width - 1);
    z = std::clamp(z, 0, zoo->depth - 1);
    size_t k = static_cast<size_t>(z / actor_sector_size) * static_cast<size_t>(actor_sectors_x) +
               static_cast<size_t>(x / actor_sector_size);
    return k < actor_sectors.size() ? actor_sectors[k] : nullptr;
}

// Unlike actor_sector_at, a position off the map gives null. Negative cells are refused before the
// division, because -1 / size truncates to 0 and would pick the first block.
TerrainBlock* ZooDrawing::terrain_block_at(int x, int z) {
    if (x < 0 || z < 0) return nullptr;
    int bx = x / terrain_block_size, bz = z / terrain_block_size;
    if (bx >= blocks_x || bz >= blocks_z) return nullptr;
    size_t k = static_cast<size_t>(bz) * static_cast<size_t>(blocks_x) + static_cast<size_t>(bx);
    return k < blocks.size() ? &blocks[k] : nullptr;
}

void ZooDrawing::invalidate_all(uint8_t parts) { invalidate_area(0, 0, zoo->width - 1, zoo->depth - 1, parts, 1); }

// The next draw_terrain builds the borders anew, since build_border_meshes takes a missing mesh on
// the first strip as its signal.
void ZooDrawing::drop_border_meshes() {
    for (Sector* s : border_sectors)
        if (s) s->set_mesh(nullptr);
}

// ---- Dirty marking ----

namespace {

bool footprint_overlaps(const Unit& u, const CellRect& area) {
    return CellRect::sized(u.cell_x, u.cell_z, u.size, u.size).overlaps(area);
}

// What stands on changed ground: every animal's comfort is judged again (its surroundings may have changed
// anywhere), and with new heights the units on the rectangle stand on the new ground and the tanks of the
// filters there settle their water again.
void refresh_ground_dwellers(Zoo& zoo, const CellRect& area, uint8_t parts) {
    const bool heights = (parts & TERRAIN_DIRTY_HEIGHTS) != 0;
    // New heights set all eight comfort bits, new textures alone set 0x82, and a rebuild alone
    // sets none.
    const uint8_t comfort = uint8_t((heights ? 0xFF : 0) | ((parts & TERRAIN_DIRTY_TEXTURES) ? 0x82 : 0));
    const DynArray& animals = zoo.list(list_animals);
    for (int32_t k = animals.count; k >= 1; --k) {
        Unit* u = unit_array.get(static_cast<int32_t>(animals.id_at(k)));
        if (!u) continue;
        u->mark_comfort_dirty(comfort);
        // An animal inside an item is left at its present height; the others are moved only if
        // their square footprint touches the area.
        if (heights && !u->inside_item && footprint_overlaps(*u, area)) u->update_height();
    }
    if (!heights) return;
    for (ZooIdList which : {list_staff, list_visitors}) {
        const DynArray& people = zoo.list(which);
        for (int32_t k = people.count; k >= 1; --k)
            if (Unit* u = unit_array.get(static_cast<int32_t>(people.id_at(k))); u && footprint_overlaps(*u, area))
                u->update_height();
    }
    for (int32_t k = zoo.item_count(1); k >= 1; --k) {
        const Item* item = zoo.item(k, 1);
        const ItemInfo* info = item ? item->info() : nullptr;
        if (!info || info->item_type != item_type_tank_filter || !item->overlaps(area)) continue;
        // The filter's tank is looked up through the cell the item is placed on, so a missing cell
        // or an unknown tank id simply skips it.
        const ZooCell* first = zoo.cell(item->x, item->y);
        if (Tank* tank = first ? zoo.tanks.get(first->tank_id()) : nullptr) tank->update_water_state(0.0f);
    }
}

} // namespace

void ZooDrawing::invalidate_area(int x1, int z1, int x2, int z2, uint8_t parts, uint8_t refresh_items) {
    if (x1 > x2 || z1 > z2 || parts == 0) return;
    x1 = std::max(x1, 0);
    z1 = std::max(z1, 0);
    x2 = std::min(x2, zoo->width - 1);
    z2 = std::min(z2, zoo->depth - 1);
    // Starts at the first cell of the block holding x1: with blocks of 8 cells, x1 = 10 starts at
    // 8. Whole blocks are marked even if the area covers one cell.
    for (int bx = (x1 / terrain_block_size) * terrain_block_size; bx <= x2; bx += terrain_block_size)
        for (int bz = (z1 / terrain_block_size) * terrain_block_size; bz <= z2; bz += terrain_block_size) {
            TerrainBlock* b = terrain_block_at(bx, bz);
            if (!b) continue;
            // A merged block joins the rectangle whatever part changed, and below it is marked
            // with all three low bits so that it is rebuilt completely.
            if (b->merged || (parts & (TERRAIN_DIRTY_HEIGHTS | TERRAIN_DIRTY_REBUILD)))
                dirty_rect.include(b->x1, b->z1, b->x2, b->z2);
            // The texture bit doubles as the sign that a block is in the texture queue. It must
            // therefore be tested before the new parts are added to dirty, or the block would
            // never be queued.
            if ((b->merged || (parts & TERRAIN_DIRTY_TEXTURES)) && !(b->dirty & TERRAIN_DIRTY_TEXTURES))
                append(texture_queue, b, &TerrainBlock::texture_prev, &TerrainBlock::texture_next);
            // The refine queue has no such bit, so membership is read from the links. A block
            // alone in the queue has two null links as well, hence the extra comparison with the
            // tail.
            if (b != refine_queue.tail && !b->refine_prev && !b->refine_next)
                append(refine_queue, b, &TerrainBlock::refine_prev, &TerrainBlock::refine_next);
            b->dirty |= parts;
            if (b->merged) b->dirty |= 7;
        }
    if (parts & (TERRAIN_DIRTY_HEIGHTS | TERRAIN_DIRTY_TEXTURES)) dynamic_grass.remove_in_area(x1, z1, x2, z2);
    // A park being read back has neither its units nor its items complete yet.
    if (game.loading) return;
    // Cages and tanks over the changed ground count their terrain again.
    if (refresh_items && x1 <= x2 && z1 <= z2) {
        // Corners are inclusive, so areas sharing a single column or row overlap: 3 to 5 and 5 to
        // 9 meet in 5.
        auto overlaps = [&](int ax1, int az1, int ax2, int az2) {
            return ax1 <= x2 && x1 <= ax2 && az1 <= z2 && z1 <= az2;
        };
        for (int32_t id = zoo->cages.slot_count(); id >= 1; --id)
            if (Cage* c = zoo->cages.get(id); c && overlaps(c->x1, c->z1, c->x2, c->z2)) c->count_terrain(*zoo);
        for (int32_t id = zoo->tanks.slot_count(); id >= 1; --id)
            if (Tank* t = zoo->tanks.get(static_cast<uint32_t>(id)); t && overlaps(t->x1, t->z1, t->x2, t->z2))
                t->count_terrain();
    }
    refresh_ground_dwellers(*zoo, {x1, z1, x2, z2}, parts);
}

// ---- Drawing ----

uint32_t ZooDrawing::draw_terrain(int8_t mode) {
    build_fence_mesh();
    build_border_meshes();
    // Fence and borders are looked after on each call, even with no terrain pending. The result is
    // 0 when there was no terrain work and 1 otherwise.
    if (!dirty_rect.valid && !texture_queue.head && !refine_queue.head) return 0;
    if (mode == 1) {
        // At most one texture block is built per call, which spreads a large repaint over many
        // calls. Clearing dirty lets the block be queued again by a later change.
        if (TerrainBlock* head = texture_queue.head) {
            head->build(0);
            head->dirty = 0;
            unlink(texture_queue, &TerrainBlock::texture_prev, &TerrainBlock::texture_next);
        }
        bool rect_pending = dirty_rect.valid != 0;
        if (rect_pending)
            for (int bx = (dirty_rect.x1 / terrain_block_size) * terrain_block_size; bx <= dirty_rect.x2;
                 bx += terrain_block_size)
                for (int bz = (dirty_rect.z1 / terrain_block_size) * terrain_block_size; bz <= dirty_rect.z2;
                     bz += terrain_block_size) {
                    TerrainBlock* b = terrain_block_at(bx, bz);
                    if (!b) continue;
                    uint8_t old = b->dirty;
                    // The texture bit is hidden during this build and put back afterwards. A block
                    // still waiting in the texture queue thus keeps its mark, while one with no
                    // other change is not built here.
                    b->dirty = old & ~TERRAIN_DIRTY_TEXTURES;
                    if (b->dirty) b->build(0);
                    b->dirty = old & TERRAIN_DIRTY_TEXTURES;
                }
        // Refining waits until no heights are pending and the texture queue is empty. That also
        // makes it correct to zero dirty here, because no queued block can lose its texture bit.
        // Again, one block is done per call.
        if (!rect_pending && !texture_queue.head)
            if (TerrainBlock* head = refine_queue.head) {
                head->dirty |= 7;
                head->build(1);
                head->dirty = 0;
                unlink(refine_queue, &TerrainBlock::refine_prev, &TerrainBlock::refine_next);
            }
    } else if (mode == 0 || mode == -1) {
        for (int bx = 0; bx < zoo->width; bx += terrain_block_size)
            for (int bz = 0; bz < zoo->depth; bz += terrain_block_size) {
                TerrainBlock* b = terrain_block_at(bx, bz);
                // Used without a null test, which holds as long as the zoo keeps the size that
                // create() laid the blocks out for.
                b->build(mode == 0 ? 1 : 0);
                b->dirty = 0;
                b->texture_prev = b->texture_next = b->refine_prev = b->refine_next = nullptr;
            }
        // The links were cleared block by block above; the heads and tails have to go too, or the
        // queues would still name blocks that are already built.
        texture_queue = {};
        refine_queue = {};
    }
    if (dirty_rect.valid && zoo_view.mode != ZooView::mode_terrain_texture) {
        // The surfaces are worked out from the changed ground first, because update_water draws
        // the surfaces as they stand when it is called.
        zoo->rebuild_water_surfaces({dirty_rect.x1, dirty_rect.z1, dirty_rect.x2, dirty_rect.z2});
        update_water(*zoo, {dirty_rect.x1, dirty_rect.z1, dirty_rect.x2, dirty_rect.z2}, false);
    }
    dirty_rect.valid = 0;
    return 1;
}

void ZooDrawing::build_border_meshes() {
    // The four strips are built together, so a mesh on the first one stands for all of them.
    if (!border_sectors[0] || border_sectors[0]->mesh) return;
    int id = zoo->outside_terrain & ZooCorner::terrain_mask;
    // With no valid outside terrain nothing is built, and the next draw tries again.
    if (id == 0 || id > terrain_res.terrain_count()) return;
    for (Sector* s : border_sectors) {
        if (!s) return;
        build_border(*s);
        if (!s->mesh) return;
    }
}

// Call only with a valid outside terrain id, as build_border_meshes checks: the terrain record is
// used without a null test. The mesh is handed to the sector before it is filled, and covers the
// strip with quads of at most about one piece or one texture repeat a side.
void ZooDrawing::build_border(Sector& sector) {
    TerrainInfo* info = terrain_res.get_terrain(zoo->outside_terrain & ZooCorner::terrain_mask);
    const SpriteEntry* sprite = info->get_sprite();
    plane* mesh = new plane(VERTEX_STANDARD, 0);
    mesh->create(0, 0, 0, 1);
    mesh->set_owner(plane::owner_terrain, &sector);
    mesh->world_space = 1;
    sector.set_mesh(mesh);
    apply_shadow_setting(*mesh);

    mesh->add_materials(1);
    Material& m = mesh->materials[0];
    Texture* texture = texture_manager.load(sprite ? sprite->texture_name : info->name, 1);
    m.set_texture(0, texture);
    if (texture) texture_manager.release(texture);
    m.blend_mode = 0;
    m.filter_mode = 0;
    m.raster_flags = 0;
    m.pass = 1;
    m.texture_mode = 1;

    // One texture repeat in world units. A span of 4 cells gives 128, and a span of 0 is treated
    // as 1 so that later divisions have a nonzero divisor.
    const float rw = std::max<float>(info->span_x, 1) * 32.0f, rd = std::max<float>(info->span_y, 1) * 32.0f;
    const float piece = zoo_settings.out_tp_size;
    const float h = sector.bounds.min.z;
    const float c = config_terrain_images_off ? 504.0f : 248.0f;
    const uint32_t colour = shade_colour(terrain_height_shade(h));
    auto coordinate = [](float v, float repeat) {
        float r = std::fmod(v / repeat, 1.0f);
        return r;
    };
    for (float xa = sector.bounds.min.x; xa < sector.bounds.max.x;) {
        float xb = border_piece_end(xa, sector.bounds.max.x, piece, rw);
        for (float za = sector.bounds.min.y; za < sector.bounds.max.y;) {
            float zb = border_piece_end(za, sector.bounds.max.y, piece, rd);
            float sa = coordinate(za, rd), sb = coordinate(zb, rd), ta = coordinate(xa, rw), tb = coordinate(xb, rw);
            // A piece ending on a repeat boundary gets remainder 0 there. From 0 to 128 with a
            // repeat of 128 both ends would be 0 and the texture would collapse to a line, so the
            // far end becomes 1.
            if (sb == 0.0f) sb = 1.0f;
            if (tb == 0.0f) tb = 1.0f;
            if (sprite) {
                // Maps 0 to 1 onto the sprite's part of a sheet 1024 texels wide, starting 4
                // texels inside its edge. With c = 248 and left = 256 the result runs from
                // 260/1024 to 508/1024.
                auto s_map = [&](float v) { return v / (1024.0f / c) + (sprite->left + 4) / 1024.0f; };
                auto t_map = [&](float v) { return v / (1024.0f / c) + (sprite->top + 4) / 1024.0f; };
                sa = s_map(sa);
                sb = s_map(sb);
                ta = t_map(ta);
                tb = t_map(tb);
            }
            int32_t first = mesh->add_vertices(4);
            // Texture s follows z and t follows x. The corners go along x first and then z, with
            // the normal pointing up.
            auto* v = static_cast<FlatVertex*>(mesh->get_vertices()) + first;
            v[0] = {xa, za, h, 0, 0, 1, colour, sa, ta};
            v[1] = {xb, za, h, 0, 0, 1, colour, sa, tb};
            v[2] = {xa, zb, h, 0, 0, 1, colour, sb, ta};
            v[3] = {xb, zb, h, 0, 0, 1, colour, sb, tb};
            int32_t t = mesh->add_triangles(2);
            uint16_t i0 = static_cast<uint16_t>(first);
            // Both triangles share the diagonal from corner 1 to corner 2 and wind the same way,
            // so they face the same side. Indices are 16 bits wide, which limits one strip to
            // 65536 vertices, or 16384 quads.
            mesh->set_triangle(t, 0, i0, i0 + 1, i0 + 2);
            mesh->set_triangle(t + 1, 0, i0 + 2, i0 + 1, i0 + 3);
            za = zb;
        }
        xa = xb;
    }
    // Done once after the last piece, so that the grouping and the buffers take in the complete
    // strip.
    mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    mesh->group_by_material(true);
    mesh->build_buffers();
}
