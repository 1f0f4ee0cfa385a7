#pragma once
// A zoo's road network: its road tiles grouped into straight strips (nodes one tile wide or one tile tall)
// with links between strips that touch end to end or side to side over the same rows or columns. The
// network changes tile by tile as roads are laid and removed; the road finder searches it.
#include "engine/slot_list.h"
#include "world/cell_rect.h"

#include <cstdint>

struct RoadTile;
class Zoo;

enum RoadSide : int { road_right = 0, road_down = 1, road_left = 2, road_up = 3 }; // +x, +z, -x, -z

inline int road_opposite(int side) { return (side + 2) & 3; }

struct RoadNode {
    static constexpr uint32_t state_closed = 1u;
    static constexpr uint32_t generation_mask = 0x3FFFFFFEu; // bits 1-29
    static constexpr int child_shift = 30;

    uint16_t id = 0;
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0; // cells covered, inclusive
    uint8_t area = 0;                       // 0 inside, 1 outside area, 255 mixed
    RoadNode* link[4] = {};                 // by RoadSide

    // Search data of the road finder.
    int32_t f = 0;
    int32_t h = 0;
    int16_t g = 0;
    uint32_t state = 0;
    RoadNode* parent = nullptr;
    RoadNode* children[4] = {};
    RoadNode* prev = nullptr;
    RoadNode* next = nullptr;
    RoadNode* stack_next = nullptr;

    RoadNode* right() const { return link[road_right]; }
    RoadNode* down() const { return link[road_down]; }
    RoadNode* left() const { return link[road_left]; }
    RoadNode* up() const { return link[road_up]; }
    bool is_row() const { return z2 - z1 == 3; }
    bool is_column() const { return x2 - x1 == 3; }
};

class RoadNetwork {
public:
    static constexpr uint32_t max_id = 0xFFFF; // what a tile's node field holds

    RoadNetwork() = default;
    RoadNetwork(const RoadNetwork&) = delete;
    RoadNetwork& operator=(const RoadNetwork&) = delete;

    // The zoo whose cells and tiles the network reads (its owner).
    void set_zoo(const Zoo* owner) { zoo = owner; }
    const Zoo* owner() const { return zoo; }
    void clear() { nodes.clear(); }

    // The tile must already stand in the zoo's cells. False (network unchanged) only when node ids ran out.
    bool add_tile(RoadTile& tile);
    // The tile must still stand in the zoo's cells.
    void remove_tile(RoadTile& tile);

    RoadNode* node(uint32_t k) const { return nodes.get(k); }
    bool is_free_slot(uint32_t k) const { return nodes.get(k) == nullptr; }
    int32_t slot_count() const { return nodes.slot_count(); }
    // The node of the tile on cell (x, z); null off the map or without a road.
    RoadNode* node_at(int x, int z) const;

    // A zeroed node with its id; null when its id would not fit 16 bits.
    RoadNode* create_node();
    void delete_node(uint32_t id) { nodes.remove(id); }
    // Every node writes its id into its tiles.
    void relink_tiles();
    // Every node's area from its tiles.
    void classify_nodes();
    // Drops every node and adds the zoo's tiles again in slot order (after a load: the node fields the
    // tiles were read with are not trusted).
    void rebuild();

private:
    RoadNode* tile_node(int x, int z) const; // through the tile's node field
    RoadNode* make_node(CellRect area);
    void handle_neighbour(int side, RoadNode* m, int tx, int tz, RoadNode*& n, bool cross_neighbours);
    void remerge(RoadNode* a, bool lost_horizontal);
    void absorb(RoadNode* a, int side);

    SlotList<RoadNode> nodes{32};
    const Zoo* zoo = nullptr;
};

// The cages' road views as roads come: a laid tile rebuilds every cage's views (a removed tile leaves the
// cages' and tanks' lists through Zoo::drop_road_from_regions).
void road_views_after_tile_laid(Zoo& zoo);
