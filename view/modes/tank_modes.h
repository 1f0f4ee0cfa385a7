#pragma once
// The tank tools of the park view: the walls of an aquarium tank dragged as a rectangle (14), and the
// salt-water fill of the basin under a click (30). Both leave a tank undo record.
#include "view/modes/input_mode.h"

#include <cstdint>
#include <vector>

class TankModes : public InputMode {
public:
    using InputMode::InputMode;

    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_wall_tool();
    void render_wall_tool();
    void process_tank_fill();
    void render_tank_fill();

    // The wall drag (-1 marks an unset end), the drag last tested and its answer, and each cell's test.
    int16_t wall_x0 = 0, wall_z0 = 0, wall_x1 = 0, wall_z1 = 0;
    int16_t wall_prev_x0 = -1, wall_prev_z0 = -1, wall_prev_x1 = -1, wall_prev_z1 = -1;
    uint8_t wall_prev_ok = 0;
    std::vector<uint8_t> wall_cell_state; // one byte per cell
    // The fill: the ground under the mouse (picked again once the mouse moved), the cell and level last
    // tested, its answer and the game clock of the test.
    PickResult terrain_pick;
    int16_t pick_mouse_x = 0, pick_mouse_y = 0;
    int16_t cursor_x = 0, cursor_z = 0;
    int16_t fill_level = 0;
    uint8_t fill_ok = 0;
    uint32_t fill_check_time = 0;
};
