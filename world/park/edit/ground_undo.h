#pragma once
// The park editor's undo records of the ground: a terrain stroke (every corner and every cell's water
// taken whole before it) and a road edit (the former type of each road tile it changed).
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo_cell.h"
#include <vector>

#include <cstdint>
#include <vector>

class TerrainHeightUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 1;

    // Copies every corner and every cell's water kind and level; the touched rectangle starts as the map.
    explicit TerrainHeightUndo(const Zoo& zoo);

    void set_rect(CellRect area) { rect = area; }
    void set_area(const CellRect& area) override { set_rect(area); }
    // Puts the corners and the water back, redraws and settles the touched rectangle, books the refund
    // (its text shown even for 0) and lowers the view's held terrain total by it.
    void undo() override;

    uint16_t zoo_id;
    CellRect rect;

private:
    int width, depth;
    std::vector<ZooCorner> corners;
    std::vector<uint8_t> water_kinds;   // x + width * z
    std::vector<uint16_t> water_levels; // x + width * z
};

class RoadEditUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 6;

    explicit RoadEditUndo(uint16_t zoo) : ZooUndo(kind_code), zoo_id(zoo) {}

    // Called before the road builder changes the tile holding cell (x, z).
    void add_tile(int x, int z, uint16_t previous_type) {
        tiles.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(z), previous_type});
    }
    // Sets the tiles back last changed first (so a tile changed twice gets its oldest type) and books the
    // refund, shown when it is not 0.
    void undo() override;

    uint16_t zoo_id;

private:
    struct Tile {
        uint16_t x, z, type;
    };
    std::vector<Tile> tiles;
};
