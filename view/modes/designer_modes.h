#pragma once
// The park designer's tools: the ridge line (7), scattered variants (15), decor added (31) and removed
// (32), an item with its row (33) and the removal of own items (34).
#include "view/modes/input_mode.h"

#include <cstdint>
#include <vector>

class ModelHandle;

class DesignerModes : public InputMode {
public:
    using InputMode::InputMode;

    void init() override;
    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_ridge_tool();
    void render_ridge_tool();
    void process_scatter_tool();
    void render_scatter_tool();
    void process_add_decor();
    void render_add_decor();
    void process_remove_decor();
    void render_remove_decor();
    void process_item_row();
    void render_item_row();
    void process_remove_own_item();
    // Nothing over the open terrain editor; a right click with the left button up ends the mode. True when
    // the step stops here.
    bool designer_guard();
    // Every segment of the closed line (the last back to the first) raised to the top height, the map
    // rebuilt and recalculated; the line starts afresh.
    void raise_ridge(Zoo& zoo);
    // The record of a random variant of the item's family: its name up to the last '-' with a number from 1
    // to the count of its size digit (pick, when not negative, in place of the random one); 0 when none.
    static int16_t scatter_variant(int16_t info_index, int32_t pick);
    int32_t decor_record_count() const;
    // The item and four companions of a random item-type-57 record along its front; each companion passes
    // the placement test. The items placed (0 when the item itself was refused).
    static int place_item_row(Zoo& zoo, int16_t info_index, uint8_t orientation, int x, int z);

    struct RidgePoint {
        float x, z, height;
    };
    std::vector<RidgePoint> ridge_points; // room for 20 while the mode runs
    int16_t ridge_point_count = 0;
    uint8_t ridge_closed = 0;
    ModelHandle* preview_model = nullptr; // mode 15: the arrow over the cell
    bool designer_picked = false;
    int16_t drawn_points = 0;                 // mode 15: the interaction points the last drawing step showed
    int16_t designer_x = -1, designer_z = -1; // modes 15 and 33: the cell under the mouse
    float designer_height = 0.0f;
    uint8_t designer_orientation = 0; // 0, 2, 4 or 6
    int16_t decor_id = 1;             // mode 31, 1-based
    uint8_t decor_from_decor_res = 0;
    float decor_heading = 0.0f;
    float decor_position[3] = {};
    float decor_grid = 0.0f;
    int16_t remove_x1 = 0, remove_z1 = 0, remove_x2 = 0, remove_z2 = 0; // mode 32's rectangle
};
