#pragma once
// The animal show's panel: the animals inside one show stage with their toy icons, the selected animal's
// picture, name, gender, talent and training bars and show status, and the send button that hands the
// animal to the park view, where the player clicks the place it is to go.
//
/// The panel keeps the stage's item id and unit ids, never pointers: the stage is looked up on every
/// step, and a stage gone (or no longer a stage) closes the panel.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>

class AnimalTheater;
class Texture;
class UAnimal;

class AnimalShowPanel : public Panel {
public:
    static constexpr int32_t panel_width = 519, panel_height = 306;
    static constexpr int row_slots = 10, rows_shown = 7;
    static constexpr int8_t send_mode = 26;

    ~AnimalShowPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    // Opens for a live show stage only.
    void open(uint32_t item_id);
    void close();
    void rebuild_list();
    // The stage while it lives; closes the panel and gives null otherwise.
    AnimalTheater* theatre();
    UAnimal* selected_animal() const;
    // The generic input step, inert while the park view leads an animal out.
    int32_t run_detect(int32_t blocked);
    // 1 in training, 2 ready, 3 watched by a visitor, 4 among the stage's performers; 0 without an animal.
    int32_t show_status(const UAnimal& animal);
    // The send button's state and hover key from the stage and the selection.
    void update_send_button();

    Button close_button;
    Button send_button;
    Button rows[row_slots];
    ScrollBar list_bar;
    uint32_t theatre_item_id = 0;
    uint16_t selected_unit = 0;
    uint16_t shown_unit = 0;
    int16_t row_count = 0;
    Texture* picture = nullptr;
    Texture* icons = nullptr;

private:
    UAnimal* row_animal(int r) const;
    void draw_rows(int32_t x, int32_t y);
    void draw_details(int32_t x, int32_t y);
    void draw_bar(int32_t x, int32_t y, int32_t row, float value, int text, const char* band);
};
