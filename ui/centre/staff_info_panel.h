#pragma once
// The staff-type box (`staff_info_panel`): a small box centred on the screen with a staff type's portrait,
// name and scrolling description, opened by the staff window's info button and following the window's
// choice while both are open.
//
/// The box holds one reference of each of its two picture pages while it shows them.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/shell_panel.h"

#include <cstdint>

class Texture;

class StaffInfoPanel : public ShellPanel {
public:
    static constexpr int32_t box_width = 518, box_height = 306;
    static constexpr int visible_lines = 16;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Shows that human type with the description at its start.
    void open(int16_t human_type);
    // Closes the box when it is open.
    void close();

    Button close_button;
    ScrollBar text_scroll;
    int16_t staff_type = 0;
    Texture* portrait_texture = nullptr;
};
