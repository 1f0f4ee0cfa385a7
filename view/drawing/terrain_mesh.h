#pragma once
// The pieces the terrain block builder is made of: corner normals and height shades, the mask and dirt
// names of a cell, the road pieces and their orientation, the mask quarters, and the atlas mapping of a
// texture coordinate.
#include <cstdint>
#include <vector>

class ZooGrid;

// A vertex of kind 1: position (x, z, height), normal, colour (0xAARRGGBB), one coordinate pair.
struct FlatVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float s, t;
};
static_assert(sizeof(FlatVertex) == 36);

// A vertex of kind 3: the same with a second pair (the mask or the worn patch).
struct GroundVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float s0, t0, s1, t1;
};
static_assert(sizeof(GroundVertex) == 44);

// An opaque grey of that shade.
inline uint32_t shade_colour(uint8_t g) { return 0xFF000000u | uint32_t(g) << 16 | uint32_t(g) << 8 | g; }

// The unit normal of corner (x, z) from its neighbours' heights (a neighbour off the map counts as the
// corner's own height).
void corner_normal(const ZooGrid& zoo, float out[3], int x, int z);
// The grey of a vertex at this height: 150 at -4 and below to 255 at 2.4 and above.
uint8_t terrain_height_shade(float height);
// The mask image of cell (x, z): "MASK1" to "MASK4", the same for the same cell. out holds 8 bytes.
void terrain_mask_name(char* out, int16_t x, int16_t z);
// The worn-patch overlay of a dirty road tile at cell (x, z): "Dirty", "Dirty1", "Dirty2" or "Dirty3",
// the same for every cell of a 4 × 4 tile. out holds 8 bytes.
void road_dirt_name(char* out, int x, int z);

// The 4-bit pattern of road neighbours 4 cells away: 0x1000 toward -z, 0x100 toward +x, 0x10 toward +z,
// 0x1 toward -x.
int road_pattern(const ZooGrid& zoo, int x, int z);
// The quarter of the road texture (in texels of a texture r texels square) that draws a pattern.
struct RoadPiece {
    int s0, s1, t0, t1;
};
RoadPiece road_piece(int pattern, int r);
// The texture coordinates (a, b) of the piece for the fractions fx, fz of the vertex in its 4 × 4 tile.
void road_orientation(int pattern, float fx, float fz, float& a, float& b);

// The quarter of the mask image for a corner pattern (0x1000 corner (x, z), 0x100 (x+1, z), 0x10
// (x, z+1), 0x1 (x+1, z+1)) and, per vertex in the order (x, z), (x+1, z), (x, z+1), (x+1, z+1), which
// of S0/S1 (bit 0) and T0/T1 (bit 1) it takes. False for a pattern of no corner.
struct MaskQuarter {
    float s0, t0, s1, t1;
    uint8_t corners[4]; // bit 0: S1 instead of S0; bit 1: T1 instead of T0
};
bool mask_quarter(int pattern, MaskQuarter& out);

// Where a 0..1 coordinate of an atlas sprite lands on its page: c · scale + (p + 4) / page.
float atlas_coordinate(float c, int sprite_pixel, float scale, float page);
// Cells first..last cut where a ground texture of that size value starts a new repeat (every span / 2
// cells), so that each run's coordinates stay within one picture; a cell that crosses a repeat on its
// own (an odd span) is a run of its own.
struct CellRun {
    int first, last;
};
std::vector<CellRun> texture_repeat_runs(int first, int last, float span);

// The alpha of caustic light on ground at height h under water at height `water`: none within 4 units of
// the surface, brightest 12 units down, fading out 240 units down; nz (the ground normal's height part)
// dims it on slopes.
uint8_t caustics_alpha(float h, float water, float nz);

// The actor that draws a block's caustics model (which it borrows) in the sector; it switches its
// materials to the caustic light frame of the moment before each draw.
class ModelHandle;
class Sector;
struct Actor;
struct TerrainBlock;
Actor* create_caustics_actor(ModelHandle& model, TerrainBlock& block, Sector& sector);
