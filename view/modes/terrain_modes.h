#pragma once
// The terrain tools of the park view, with the terrain editor's settings: the height, mix, border and pond
// brushes (modes 6, 1, 2, 3), the texture brush (8), the smoothing brush (5) and the flatten tool (4). The
// brush kind is 1 height, 2 border, 3 mix, 4 pond. A stroke runs while its button is held, from the frame
// after the press; it is charged when it ends and leaves one undo record (none when it changed nothing).
#include "view/modes/input_mode.h"

#include <cstdint>

struct FlattenStroke;

class TerrainModes : public InputMode {
public:
    using InputMode::InputMode;

    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_terrain_brush();
    void render_terrain_brush();
    void process_texture_tool();
    void render_texture_tool();
    void terrain_brush_step(uint8_t shape, int16_t size, int16_t strength, uint16_t kind);
    void draw_terrain_brush(uint8_t shape, int16_t size, int16_t strength);
    void texture_tool_step(uint8_t shape, int16_t size);
    void draw_texture_tool(uint8_t shape, int16_t size);
    // The smoothing brush: corners under the brush halve their distance to the local mean each frame.
    void process_smooth_brush();
    void render_smooth_brush();
    // The flatten tool: levels the ground to the height probed where the stroke began (or to the default
    // height), carrying the water and keeping to the anchor's tank; paints the levelled corners.
    void process_flatten_tool();
    void render_flatten_tool();
    // The height and water under the brush at a screen point (or at the anchor cell); the running stroke
    // as the flatten tests read it.
    void probe_flatten(Zoo& zoo, int sx, int sy, bool at_anchor);
    FlattenStroke flatten_stroke() const;

    // The stroke's price: the corners painted and the height moved, by the scenario's ratios; at least 1
    // once it is above 0.
    float terrain_stroke_cost() const;
    // The stroke cost, at most the cash of the zoo's group and never below 0.
    float affordable_stroke_cost() const;
    // The stroke's price is above the cash of the zoo's group, or that cash is not above 0.
    bool terrain_money_short(const Zoo& zoo) const;
    // The records of a stroke frame: the held terrain total, and the undo record at the stroke's start;
    // false (and the text of t_inter shown) when the money is short.
    bool begin_terrain_frame(Zoo& zoo, int32_t short_text, bool reset_bounds);
    // Ends a running stroke: charged, recorded, recalculated (light: textures only).
    void finish_terrain_stroke(Zoo& zoo, bool light);
    // Charges and books the open stroke, redraws what it touched and starts an empty one.
    void end_terrain_stroke(Zoo& zoo, bool light);
    void widen_edit_bounds(const Zoo& zoo, int x1, int z1, int x2, int z2);
    // An empty stroke: no cells touched, nothing moved or painted.
    void clear_stroke(const Zoo& zoo);
    // A tool starts afresh: no cursor cell, no pick, no stroke, the default height step.
    void reset_terrain_tool();
    // The leave step of a terrain tool: a stroke left before it changed anything leaves nothing to undo
    // (kept_undo: the leaving tool keeps its record anyway); a running one is charged.
    void end_tool(bool kept_undo);

    uint8_t drag_state = 0; // 1 while a terrain stroke runs
    int16_t cursor_x = 0, cursor_z = 0;
    int16_t terrain_tool_item = 0;
    int16_t pick_mouse_x = 0, pick_mouse_y = 0;
    float height_step = 0.0f;
    int16_t terrain_tool_kind = 0;
    int16_t flatten_tank_id = 0;
    PickResult terrain_pick;
    int16_t edit_min_x = 0, edit_min_y = 0, edit_max_x = 0, edit_max_y = 0;
    float stroke_amount = 0.0f;
    int16_t stroke_corner_count = 0;
    float flatten_height = 0.0f;
    int16_t flatten_texture_kind = 0, flatten_water_kind = 0, flatten_water_level = 0;

private:
    float stroke_charge(const Zoo* zoo) const;
};
