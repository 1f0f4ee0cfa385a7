#pragma once
// The map designer's tools: the entry rectangle (35), the outside area cleared (36) and cell kind 0 (37)
// over a dragged rectangle; the corners' interior brush (38); the enclosure test (39); length variants of
// the item to place along an L (40); the terrain texture swap (41).
#include "view/modes/input_mode.h"

#include <cstdint>

class MapDesignerModes : public InputMode {
public:
    using InputMode::InputMode;

    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_entrance_tool();
    void render_entrance_tool();
    void process_outside_area_tool();
    void render_outside_area_tool();
    void process_cell_kind_tool();
    void render_cell_kind_tool();
    void process_corner_edit();
    void render_corner_edit();
    void process_cage_info();
    void render_cage_info();
    void process_segment_line();
    void render_segment_line();
    void process_texture_swap();
    // The rectangle tools' step over their own drag (x1, z1, x2, z2).
    void process_map_designer_rect(int16_t (&drag)[4]);
    // A right click with the left button up: back to the default mode (true).
    bool map_designer_right_click();
    // The length variants of an item, the digit after its first '-' tried as 8, 4, 2 and 1; those missing
    // or without width are skipped. The count found.
    static int segment_variants(int16_t info_index, int16_t (&variants)[4]);
    // The L's legs: the vertical one at x = leg_x, the horizontal one at z = leg_z.
    void segment_legs(bool turn, int16_t& leg_x, int16_t& leg_z) const;

    int16_t entry_drag[4] = {}, outside_drag[4] = {}, kind_drag[4] = {};
    uint8_t corner_size = 0;                                        // mode 38: 2..40 corners
    uint8_t saved_grid_bit = 0;                                     // mode 37: 0 or 0xFF
    int16_t fence_x0 = 0, fence_z0 = 0, fence_x1 = 0, fence_z1 = 0; // mode 40's L
};
