#pragma once
// The land grid: a mesh of cell quads over each terrain block near the camera, coloured and marked by what
// the cells are (the grid mode of the park view's second flag byte, or the terrain editor's check boxes).
#include "engine/math3d.h"

#include <cstdint>
#include <vector>

class Item;
class Zoo;
struct TerrainBlock;
class ZooDrawing;

// The grid mode: (view_flags2 & 0x3E) / 2.
inline int land_grid_mode(uint8_t view_flags2) { return (view_flags2 & 0x3E) / 2; }

// The alpha of a cell at that squared distance from the eye: full up to 0.75 of the squared radius, then
// falling to 0 at the radius.
uint8_t land_grid_fade(uint8_t alpha, float squared_distance, float radius);

// Adds the block's sector (id 2) to the zoo's scene with a mesh of one quad per cell; the vertex heights
// come with the first update.
void build_land_grid(TerrainBlock& block);
// Builds the grid when the block has none, then recolours and re-marks every cell. For grid mode 5 the items
// near the block are moved to the front of the list (the rest keep their place behind them).
void update_land_grid(TerrainBlock& block, std::vector<Item*>& items, const Vec3& eye, float radius);
void release_land_grid(TerrainBlock& block);
// Every block's grid, the last block first.
void release_all_land_grids(ZooDrawing& drawing);
