#pragma once
// The animal panel's show picker: a small box over the animal page listing the park's animal shows, four
// rows at a time. A click selects a show and glides the camera to it; a double click sends the shown
// animal there at once (undoable), the confirm button sends it to the selected show (not undoable). A full
// show is listed in red.
//
/// The rows keep item ids; every use asks the items again.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>
#include <vector>

class Texture;

class AnimalTheaterPicker : public Panel {
public:
    static constexpr uint16_t show_item_type = 92;
    static constexpr int visible_rows = 4;
    static constexpr int row_height = 28;

    ~AnimalTheaterPicker() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // The animal panel drives the picker; nothing runs per tick.
    void process() override {}

    // The list built again, the box as high as its rows (four at most), then open.
    void open();
    // A row per show of the animal panel's park, the last item first.
    void rebuild_list();
    void free_list();
    // Sends the shown animal into the show of that item; with_undo leaves the park view an undo record.
    // False when nothing was sent.
    bool send(uint32_t item_id, bool with_undo);
    // Height of the box for that many rows.
    static int32_t height_for(int rows);

    Button confirm_button, cancel_button;
    ScrollBar slider;
    std::vector<Button> rows; // user_value: the show's item id

private:
    Texture* texture = nullptr;
};
