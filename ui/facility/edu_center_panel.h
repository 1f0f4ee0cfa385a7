#pragma once
// The education centre's panel: a strip across the bottom of the screen listing every programme of the
// catalogue, two at a time, with its picture, lesson length, interest and the number of visitors this
// centre has taught it. Programmes the park has not fully researched show a question mark and cannot be
// chosen; an available one opens the programme window, which pages through the available programmes.
//
/// Both panels keep the centre's item id and look the centre up on every use; without it they are inert.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/facility/facility_art.h"
#include "ui/park/docked_panel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class EducationCenter;
struct EducationProgramme;

// The window of one programme: its picture, title and description, and the arrows to the others.
class EduProgrammePanel : public Panel {
public:
    enum ButtonId { close_button, previous_button, next_button, button_count };
    static constexpr int32_t panel_width = 413, panel_height = 270;

    ~EduProgrammePanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override { return 1; }
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    void open(int32_t shown);
    // Steps by one (+1 or -1), wrapping, until an available programme; after one round with none other
    // available it stays where it was.
    void step(int32_t by);

    uint32_t centre_item_id = 0;
    int32_t programme = 0;
    Button buttons[button_count];
};

class EduCenterPanel : public DockedPanel {
public:
    static constexpr int32_t panel_width = 800, panel_height = 192, strip_left = 380;
    static constexpr int32_t rows_shown = 2, row_width = 375, row_height = 71;

    ~EduCenterPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;
    void open_docked(int32_t argument) override { open(argument > 0 ? uint32_t(argument) : 0); }
    void close_docked() override { close(); }
    int32_t shown_value() const override { return int32_t(centre_item_id); }

    void open(uint32_t item_id);
    void close();
    // The row buttons, one per programme of the catalogue.
    void rebuild_rows();
    // The first programme shown, 0-based.
    int32_t first_row() const { return std::max(0, list_bar.position - 1); }
    // Lesson length, interest and visitors taught as the row writes them; text 6 each while in research.
    std::array<std::string, 3> figure_texts(int32_t programme) const;

    uint32_t centre_item_id = 0;
    Button close_button;
    ScrollBar list_bar;
    std::vector<Button> rows;
    EduProgrammePanel programme_panel;
    HeldTextures held;

private:
    void draw_figures(int32_t programme, int32_t top);
};

// The centre of that item id while it lives as an education centre; null otherwise.
EducationCenter* education_centre_of(uint32_t item_id);
// Whether the centre's park has the programme ready (always false without a centre).
bool programme_available(uint32_t centre_item_id, int32_t programme);
// A programme's picture in its row: the name with its third character an "s" when the name is longer
// than three characters, else the name itself.
std::string programme_row_sprite(const char* name);
