#pragma once
// The construction tools of the park view: fences (13) and paths (9). A drag runs from the cell where the
// left button went down to the cell under the mouse and acts on the release; -1 marks an unset end.
#include "view/modes/input_mode.h"

#include <cstdint>
#include <vector>

class BuildModes : public InputMode {
public:
    using InputMode::InputMode;

    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_fence_tool();
    void render_fence_tool();
    void process_path_tool();
    void render_path_tool();

    int16_t fence_x0 = 0, fence_z0 = 0, fence_x1 = 0, fence_z1 = 0;
    int16_t fence_prev_x0 = -1, fence_prev_z0 = -1, fence_prev_x1 = -1, fence_prev_z1 = -1;
    uint16_t fence_prev_ok = 0;
    std::vector<uint8_t> fence_cell_state; // one byte per cell
    int16_t path_x0 = 0, path_z0 = 0, path_x1 = 0, path_z1 = 0;
    int16_t path_road_type = 0, path_tiles_built = 0;
};
