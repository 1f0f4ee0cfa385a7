#pragma once
// The drawing of one zoo: its park and back scenes, the actor sectors (36 × 36 cells), the terrain blocks
// (32 × 32 cells) with their dirty marking and queues, the four outside-land strips and the five whole-map
// sectors. The zoo keeps borrowed pointers to both scenes and to the sun in its own fields.
//
/// The record owns both scenes (and through them every sector and mesh), the block table, the caustics
/// actors and their models, and the sun billboard; the zoo is borrowed.
#include "view/area_rect.h"

#include <cstdint>
#include <vector>

class Billboard;
class ModelHandle;
class Scene;
class Sector;
class Zoo;
class plane;
struct Actor;

// Parts of a block still to rebuild (a block's `dirty` and the parts of an invalidation).
enum TerrainDirty : uint8_t {
    TERRAIN_DIRTY_HEIGHTS = 1,  // corner heights: the block joins the dirty rectangle
    TERRAIN_DIRTY_TEXTURES = 2, // terrains, roads or road dirt: the block joins the texture queue
    TERRAIN_DIRTY_REBUILD = 4,  // a complete rebuild on the next draw
};

constexpr int terrain_block_size = 32;
constexpr int actor_sector_size = 36;

class ZooDrawing;

// One 32 × 32-cell block of the ground and its meshes.
struct TerrainBlock {
    // Rebuilds the block's meshes: merged 1 joins flat cells of one terrain into larger quads. A block whose
    // dirty mask is exactly 1 and whose base mesh exists only gets its heights, normals and shades anew.
    void build(uint8_t merged_form);
    plane* base_mesh() const;
    plane* overlay_mesh() const;

    ZooDrawing* drawing = nullptr; // the record of the zoo the block belongs to
    uint16_t zoo_index = 0;        // the zoo's place in the zoo list, 0 when it is in none
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    Sector* base_sector = nullptr;    // id 4: roads, first terrain layers, merged areas
    Sector* overlay_sector = nullptr; // id 3: blended layers and the caustics actor
    uint8_t dirty = 0;
    TerrainBlock* texture_prev = nullptr;
    TerrainBlock* texture_next = nullptr;
    uint8_t merged = 0;
    TerrainBlock* refine_prev = nullptr;
    TerrainBlock* refine_next = nullptr;
    Sector* grid_sector = nullptr;
    plane* grid_mesh = nullptr;
    Actor* caustics_actor = nullptr;
};

// A queue of blocks through one pair of links.
struct TerrainQueue {
    TerrainBlock* head = nullptr;
    TerrainBlock* tail = nullptr;
};

class ZooDrawing {
public:
    explicit ZooDrawing(Zoo& owner) : zoo(&owner) {}
    ~ZooDrawing();
    ZooDrawing(const ZooDrawing&) = delete;
    ZooDrawing& operator=(const ZooDrawing&) = delete;

    // Builds both scenes, the sectors, the block table, the environment with its clouds, the sun, and
    // marks every block for a full rebuild.
    void create();
    // Takes everything down again (the sun, the environment, the caustics, the sectors with their actors,
    // both scenes) and clears the zoo's borrowed pointers.
    void release();

    // The sector for an actor on cell (x, z), the cell clamped to the map; null without sectors.
    Sector* actor_sector_at(int x, int z) const;
    // The block holding cell (x, z); null outside the table.
    TerrainBlock* terrain_block_at(int x, int z);
    // Marks the blocks of a cell rectangle (clipped to the map) for rebuilding; see TerrainDirty. With
    // refresh_items the cages and tanks of the rectangle count their terrain again.
    void invalidate_area(int x1, int z1, int x2, int z2, uint8_t parts, uint8_t refresh_items);
    void invalidate_all(uint8_t parts);
    // Drops the four outside-land meshes; the next terrain draw builds them again.
    void drop_border_meshes();
    void build_border_meshes();
    // Mode 1: one frame's share of rebuilding; 0: every block merged; -1: every block plain; any other mode
    // rebuilds no block. 0 when nothing was pending on entry, else 1.
    uint32_t draw_terrain(int8_t mode);

    // The merged fence and tank-wall mesh of the fence sector, and the merged track of every station but the
    // highlighted one (an item id, 0 none) in the track sector: built when the sector has none, dropped by
    // the resets so that the next draw builds them from the current items (park_meshes.cpp).
    void build_fence_mesh();
    void reset_fence_mesh();
    void draw_train_track(uint32_t highlight);
    void reset_track_mesh();

    Zoo* zoo = nullptr;
    Scene* back_scene = nullptr;
    Scene* scene = nullptr;
    std::vector<Sector*> actor_sectors;
    int16_t actor_sectors_x = 0, actor_sectors_z = 0;
    std::vector<TerrainBlock> blocks;
    int16_t blocks_x = 0, blocks_z = 0;
    Sector* border_sectors[4] = {}; // east, north, west, south
    Sector* fence_sector = nullptr;
    Sector* water_sector = nullptr;
    Sector* track_sector = nullptr;
    Sector* car_sector = nullptr;
    Sector* hidden_sector = nullptr;
    AreaRect dirty_rect;
    TerrainQueue texture_queue;
    TerrainQueue refine_queue;
    Billboard* sun = nullptr;

private:
    void build_border(Sector& sector);
};

// The drawing records of the zoos, one per zoo that has its scene.
class ZooDrawings {
public:
    ~ZooDrawings() { clear(); }
    // The record of the zoo (made and created anew when it had one); released by release.
    ZooDrawing& create(Zoo& zoo);
    void release(Zoo& zoo);
    // Null when the zoo has no scene.
    ZooDrawing* find(const Zoo* zoo) const;
    int32_t count() const { return static_cast<int32_t>(records.size()); }
    // Releases every record.
    void clear();

private:
    std::vector<ZooDrawing*> records;
};

extern ZooDrawings zoo_drawings;

// The environment the zoo's scene uses: the zoo's entry in the running scenario's zoo list (names compared
// in any case), else "ZOOS1L1W".
const char* zoo_environment_name(const Zoo& zoo);
