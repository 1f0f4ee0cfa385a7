#pragma once
// The advice box: a small scrolling text window that other panels embed and place. In text mode it shows
// a text its owner keeps alive (the message inbox shows a message type's advice); in unit mode it shows
// every advice line that applies to one unit as a bullet paragraph, scrolled to a requested line once, with
// a Note button that pins the unit's advice in the consultant note. The owner sets it up with Panel::init,
// offers it input before its own buttons and draws it.
//
/// The box borrows its text; the owner keeps it alive while the box is open.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>
#include <string>
#include <vector>

struct AdviceLine;

// The advice lines that apply to the unit of that id now (every category, no bubble filter); empty for an
// id that names no animal, visitor or staff member.
void collect_unit_advice(uint16_t unit_id, std::vector<AdviceLine>& lines);

class AdviceBox : public Panel {
public:
    // Lines the text area shows at once before it scrolls.
    static constexpr int32_t visible_lines = 5;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}
    void on_moved() override { place_widgets(); }
    void relayout() override { place_widgets(); }

    // A closed box opens in text mode on the text (message type number kept); an open one stays as it is.
    void show_text(const char* advice_text, uint16_t number);
    // A closed box opens in unit mode on the unit, to scroll to that advice entry at its next draw (0 the
    // top); an open one stays as it is.
    void show_advice(uint16_t unit, uint16_t entry);

    // The unit-mode text of the lines ("* " text, two line feeds each), and the lines it takes in the text
    // area with one more for each gap; lines_before is the count before the line of that entry (-1 when
    // none is that entry).
    static std::string bullet_text(const std::vector<AdviceLine>& lines, uint16_t entry, int32_t area_width,
                                   int32_t& line_count, int32_t& lines_before);

    Button close_button, note_button;
    ScrollBar scroll_bar;
    uint16_t unit_id = 0;         // 0: text mode
    uint16_t requested_entry = 0; // scrolled to by the next unit-mode draw
    uint16_t text_number = 0;
    const char* text = nullptr;

private:
    void place_widgets();
    // The bar's range from the line count (1 below six lines, else lines - 4); whether it shows.
    bool set_range_for(int32_t line_count);
};
