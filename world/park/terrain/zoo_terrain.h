#pragma once
// What the ground brushes share: the terrain editor's choices they follow, the falloff curve, circle tests,
// the corners no brush moves and the fixed per-corner texture mix.
#include <cstdint>

class ZooGrid;
struct ItemInfo;

// The terrain editor's tool choices that the height brushes and their tests follow.
struct GroundTools {
    bool raise = false;       // the raise tool
    bool fresh_water = false; // shape a fresh-water bed
    bool salt_water = false;  // lay salt water
};

// The running flatten stroke, as the flatten tests read it.
struct FlattenStroke {
    bool anchored = false;       // the stroke has its anchor cell
    int16_t tank_id = 0;         // the tank holding the anchor, 0 none
    float height = 0.0f;         // the height levelled to
    bool default_height = false; // the default-height tool, which ignores tanks
};

// Texts of t_inter that the ground tests refuse with.
enum GroundRefusal : int32_t {
    refuse_silently = 0,
    refuse_general = 60,
    refuse_item = 61,
    refuse_road = 62,
    refuse_flatten_ground = 63,
    refuse_flatten_item = 64,
    refuse_no_paintable_corner = 99,
    refuse_two_levels = 119,
    refuse_fresh_and_salt = 120,
    refuse_spill = 121,
    refuse_leaves_tank = 125,
    refuse_enters_tank = 126,
    refuse_fresh_water_road = 157,
    refuse_outside_area = 173,
};

// value at t = 0, 0 at t = 1, along a half sine quantised to the heading table's 256 steps.
float smooth_falloff(float value, float t);
// 1 when the rectangle lies wholly within the circle (squared radius), 0 when the circle reaches it, -1 apart.
int circle_rect_relation(float cx, float cz, float radius_sq, float x1, float z1, float x2, float z2);
int circle_rect_relation(float cx, float cz, float radius_sq, int x1, int z1, int x2, int z2);
// A point outside the circle one cell step (along x, z or both, toward the centre) from getting inside it.
bool corner_beside_circle(float cx, float cz, float radius_sq, float px, float pz);
// The texture of a two-texture mix at corner (x, z): always the same for the same corner.
uint8_t mixed_texture_at(uint8_t a, uint8_t b, int32_t x, int16_t z);

// A round brush: its centre and radius in world units, the cell of its centre and the radius in whole cells
// (each truncated toward zero).
struct GroundCircle {
    GroundCircle(float cx, float cz, float r);
    // Corner (x, z) lies within the radius of the centre (on the circle counts).
    bool within(int x, int z, float radius) const;
    // Cell (x, z) touches the circle of that radius: its corner (x, z) or its corner (x + 1, z + 1) lies within.
    bool touches(int x, int z, float radius) const { return within(x, z, radius) || within(x + 1, z + 1, radius); }

    float cx, cz, r;
    int gx, gz, gr;
};

// A test's refusal: its text of t_inter written when asked for; always false.
bool ground_refuse(int32_t* reason, int32_t text);

// A corner no brush moves: on the map's edge or touching a cell outside the park. by_outside tells which.
bool ground_corner_restricted(const ZooGrid& zoo, int x, int z, bool* by_outside = nullptr);
// Items that hold the ground: everything but fences without their solid flag.
bool ground_item_holds(const ItemInfo& info);
