#pragma once
// The ground tools over a zoo's map: the height brushes, levelling, smoothing, the texture brushes, their
// tests (whether the park admits a stroke) and the water tool. Made for one edit over the zoo it changes.
#include "world/cell_rect.h"

#include <cstdint>

class TankEditUndo;
class Zoo;
struct FlattenStroke;
struct GroundTools;

class TerrainEditor {
public:
    explicit TerrainEditor(Zoo& zoo) : zoo(zoo) {}

    // The ground brushes (zoo_terrain_*.cpp). Each works within its brush and a margin of a few cells,
    // clipped to the map, and clears every corner lock it set before it returns. The brushes return the
    // height volume they moved; the tests write their refusal's t_inter text (0: none) into reason.
    // Square: cells x1..x2, z1..z2 with a falloff ring in cells; add 0 sets the corners to the step.
    float adjust_height_rect(int x1, int z1, int x2, int z2, float step, int falloff, bool add,
                             const GroundTools& tools);
    // Round: world centre and radius, the falloff ring in world units.
    float adjust_height_circle(float cx, float cz, float radius, float step, float falloff, bool add,
                               const GroundTools& tools);
    void set_cell_corner_heights(int x, int z, float height);
    bool can_adjust_height_rect(int x1, int z1, int x2, int z2, float falloff, const GroundTools& tools,
                                int32_t* reason) const;
    bool can_adjust_height_circle(float cx, float cz, float radius, float falloff, const GroundTools& tools,
                                  int32_t* reason) const;
    // The pond bed at -40 under the circle with a 256-unit rim, painted with the mix's first texture
    // (material 0: none); count gains the corners painted. The square form digs nothing.
    float dig_pond_circle(uint16_t& count, float cx, float cz, float radius, int16_t material);
    float dig_pond_rect(uint16_t& count, int x1, int z1, int x2, int z2, int16_t material);
    // The ground where the ray from the centre through corner (x, z) meets the circle of that radius.
    float rim_height(int x, int z, float cx, float cz, float radius) const;
    // Texture brushes: texture a, or the fixed mix of a and b, on the paintable corners, sparing corners
    // that carry the protected texture (0: none); count gains the corners changed. The cells whose look
    // changed come back (empty when none).
    CellRect paint_texture_rect(uint16_t& count, int x1, int z1, int x2, int z2, uint8_t a, uint8_t b, bool mixed,
                                uint16_t protected_texture);
    CellRect paint_texture_circle(uint16_t& count, float cx, float cz, float radius, uint8_t a, uint8_t b, bool mixed,
                                  uint16_t protected_texture);
    bool can_paint_texture_rect(int x1, int z1, int x2, int z2, int32_t* reason) const;
    bool can_paint_texture_circle(float cx, float cz, float radius, int32_t* reason) const;
    // Inside the map's border and touching no cell outside the park.
    bool corner_paintable(int x, int z) const;
    // Smoothing: every free corner of the corner rectangle (or within the circle) moves by the factor
    // toward the mean of its 3 × 3 neighbourhood; a pond's water follows the new ground.
    float smooth_z_in_area(int x1, int z1, int x2, int z2, float factor);
    float smooth_z_in_circle(float cx, float cz, float radius, float factor);
    bool can_smooth_rect(int x1, int z1, int x2, int z2, int32_t* reason) const;
    bool can_smooth_circle(float cx, float cz, float radius, int32_t* reason) const;
    // Levelling: the height a brush levels to (the highest corner, pulled toward 0 by the items that hold
    // their ground), the tests of a stroke (its anchor, tank and level from the flatten tool) and the
    // levelling with the water carried (kind 0: the water already there stays where it still stands above
    // the ground). Road corners stay; item footprints keep within their heights. The squares are clipped to
    // the map.
    float flatten_height_for_rect(int x1, int z1, int x2, int z2) const;
    float flatten_height_for_circle(float cx, float cz, float radius, uint8_t& water_kind, int& water_level) const;
    bool can_flatten_rect(int x1, int z1, int x2, int z2, uint8_t water_kind, int water_level,
                          const FlattenStroke& stroke, int32_t* reason) const;
    bool can_flatten_circle(float cx, float cz, float radius, uint8_t water_kind, int water_level,
                            const FlattenStroke& stroke, int32_t* reason) const;
    float flatten_rect(int x1, int z1, int x2, int z2, float height, uint8_t water_kind, int water_level);
    float flatten_circle(float cx, float cz, float radius, float height, uint8_t water_kind, int water_level);
    // The tank met first walking from (x, z) one way to that tank's edge, when it is that tank; 0 otherwise
    // (and for a tank that no longer exists).
    uint16_t tank_toward(int x, int z, int dx, int dz, uint16_t tank_id) const;
    // The walled tank the rectangle lies in (the given one, or any with 0): the first tank cell decides; with
    // none, the tank found on all four sides of its centre.
    uint16_t tank_around(int x1, int z1, int x2, int z2, uint16_t tank_id) const;

    // The water tool (zoo_water_fill.cpp). The flood from the clicked cell over the basin that water up to
    // `height` covers: 1 when it holds (no saddle, no road, lake, closed or outside cell reached, deep enough),
    // the covered cells then carrying flood state 01; the rectangle is written when the clicked cell is
    // covered, code set to 1 when the water would not lie on that cell or would run away.
    int flood_water(int x, int z, float floor, float height, int& x1, int& z1, int& x2, int& z2, int& code);
    // The test explains a refusal; neither leaves flood bits behind.
    int can_fill_water(int x, int z, float height);
    // The undo record (may be null) takes the basin's cells as they were.
    void fill_water(int x, int z, float height, TankEditUndo* undo = nullptr);
    void clear_flood_state(CellRect area);

private:
    Zoo& zoo;
};
