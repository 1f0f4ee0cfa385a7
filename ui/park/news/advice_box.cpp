/*
 * Gathers the advice for one unit, or takes a text lent by the owner, and draws it in a scrolling
 * area. unit_id chooses the mode: 0 draws the text pointer, any other value collects that unit's
 * advice afresh at each draw. A draw with something to show first measures the wrapped lines, then
 * sets the scroll range from that count, and last draws the text from the scroll position, so the
 * range follows advice that changes while the box is open.
 */
#include "ui/park/news/advice_box.h"

#include "animals/animal.h"
#include "animals/animal_answers.h"
#include "data/media/advice_res.h"
#include "engine/text/game_text.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_answers.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "units/unit_array.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t title_text = 64;
// The text area, from the box's corner.
constexpr int32_t area_x1 = 6, area_y1 = 33, area_x2 = 230, area_y2 = 100;

} // namespace

void collect_unit_advice(uint16_t unit_id, std::vector<AdviceLine>& lines) {
    // Cleared before the lookup, so a caller that reuses its vector gets no stale lines when the
    // unit is gone.
    lines.clear();
    Unit* u = unit_id ? unit_array.get(unit_id) : nullptr;
    if (!u) return;
    if (u->is_animal()) {
        advice_res.collect_advice(lines, AnimalAdvice(*static_cast<UAnimal*>(u)), 0, false);
    } else if (UVisitor* v = as_UVisitor(u)) {
        advice_res.collect_advice(lines, VisitorAdvice(*v), 0, false);
    } else if (UStaff* s = as_UStaff(u)) {
        advice_res.collect_advice(lines, StaffAdvice(*s), 0, false);
    }
}

int32_t AdviceBox::on_init() {
    sprite_set = &msgin_second_sprites;
    background_texture = nullptr;
    init_state_button(close_button, x1 + 211, y1 - 1, &msgin_second_sprites, "close_", "closeD");
    init_state_button(note_button, x1 + 7, y1 + 6, &msgin_second_sprites, "max_", "CNote");
    scroll_bar.init_slider(x1 + 243, y1 + 29, x1 + 253, y1 + 115, 5, draw_advice_scrollbar, 0, 1, 1);
    scroll_bar.configure(1, 1, 1);
    scroll_bar.wheel_enabled = 1;
    scroll_bar.set_wheel_area(x1 + area_x1, y1 + area_y1, x1 + area_x2, y1 + area_y2);
    text = nullptr;
    unit_id = requested_entry = text_number = 0;
    return 1;
}

int32_t AdviceBox::on_deinit() {
    close_button.reset();
    note_button.reset();
    scroll_bar.reset();
    text = nullptr;
    return 1;
}

// Repeats the offsets on_init uses for the buttons, the bar and the wheel area; a change to one
// has to be made in both, or the widgets jump when the box moves.
void AdviceBox::place_widgets() {
    close_button.move(x1 + 211, y1 - 1, -1, -1, 0);
    note_button.move(x1 + 7, y1 + 6, -1, -1, 0);
    scroll_bar.move(x1 + 243, y1 + 29, x1 + 253, y1 + 115);
    scroll_bar.set_wheel_area(x1 + area_x1, y1 + area_y1, x1 + area_x2, y1 + area_y2);
}

void AdviceBox::show_text(const char* advice_text, uint16_t number) {
    if (is_open) return;
    text = advice_text;
    text_number = number;
    // This puts the box in text mode; an id left from an earlier show_advice would keep draw in
    // unit mode.
    unit_id = 0;
    Panel::open();
}

void AdviceBox::show_advice(uint16_t unit, uint16_t entry) {
    if (is_open) return;
    unit_id = unit;
    requested_entry = entry;
    Panel::open();
}

bool AdviceBox::set_range_for(int32_t line_count) {
    const bool shows = line_count > visible_lines;
    scroll_bar.set_range(shows ? line_count - (visible_lines - 1) : 1);
    scroll_bar.set_position(scroll_bar.position);
    return shows;
}

// Each paragraph counts its wrapped lines plus one for the gap. Texts that wrap to 3 and 2 lines
// give 4 + 3 = 7, and asking for the second one's entry gives a lines_before of 4. The first match
// wins if an entry occurs twice, and entry 0 matches nothing.
std::string AdviceBox::bullet_text(const std::vector<AdviceLine>& lines, uint16_t entry, int32_t area_width,
                                   int32_t& line_count, int32_t& lines_before) {
    std::string out;
    line_count = 0;
    lines_before = -1;
    for (const AdviceLine& line : lines) {
        if (entry != 0 && line.entry == entry && lines_before < 0) lines_before = line_count;
        out += "* ";
        out += line.text;
        out += "\n\n";
        const std::string measured = std::string("- ") + line.text;
        int32_t total = 0, first = 0;
        font_verdana_10.count_lines(0, 0, area_width - 1, 0x7FFF, measured.c_str(), 0, total, first, 1.0f, 1.0f);
        line_count += total + 1;
    }
    return out;
}

int32_t AdviceBox::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("MSGIN", 1);
    const int32_t x = x1, y = y1;
    const SpriteSet* set = sprite_set;
    draw_sprite(x, y, "sugbgl", set);
    draw_stretched(x + 12, y, "sugbgC", set, x + 204);
    draw_sprite(x + 205, y, "sugbgR", set);
    font_verdana_12_bold.draw_text_right(x + 201, y + 8, t_animal.get(title_text), white);

    const int32_t ax1 = x + area_x1, ay1 = y + area_y1, ax2 = x + area_x2, ay2 = y + area_y2;
    if (unit_id == 0) {
        // Text mode has no unit to pin, so the button is switched off and left undrawn.
        note_button.enabled = 0;
        if (text && text[0]) {
            int32_t total = 0, first = 0;
            font_verdana_10.count_lines(ax1, ay1, ax2, 0x7FFF, text, 0, total, first, 1.0f, 1.0f);
            if (set_range_for(total)) scroll_bar.draw();
            font_verdana_10.draw_wrapped(ax1, ay1, ax2, ay2, text, white, 0, scroll_bar.position - 1, 1, 1, 2, 0, 1.0f,
                                         1.0f, 0, -1, 0);
        } else {
            set_range_for(0);
        }
    } else if (unit_array.get(unit_id)) {
        // A unit that no longer exists skips this branch, which leaves just the frame, the title
        // and the close button.
        std::vector<AdviceLine> lines;
        collect_unit_advice(unit_id, lines);
        int32_t count = 0, before = -1;
        const std::string body = bullet_text(lines, requested_entry, ax2 - ax1 + 1, count, before);
        const bool bar = set_range_for(count);
        // With 4 lines before the entry the position becomes 5, its first line. The first
        // paragraph (0) and no match (-1) both give 1.
        if (requested_entry != 0) {
            // The requested line at the top; one that is not among the unit's advice leaves the top.
            scroll_bar.set_position(before > 0 ? before + 1 : 1);
            // Cleared after one use, or each later draw would undo the user's scrolling.
            requested_entry = 0;
        }
        if (bar) scroll_bar.draw();
        font_verdana_10.draw_wrapped(ax1, ay1, ax2, ay2, body.c_str(), white, 0, scroll_bar.position - 1, 1, 1, 2, 0,
                                     1.0f, 1.0f, 0, -1, 0);
        note_button.enabled = 1;
        note_button.draw();
    }
    close_button.draw();
    return 1;
}

int32_t AdviceBox::detect(int32_t blocked) {
    if (blocked) return 0;
    if (close_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        if (is_open) close();
        return 1;
    }
    if (note_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        // The unit is looked up again at the click, as it may have gone since the last draw; the
        // click counts as used either way.
        if (unit_id && unit_array.get(unit_id)) note_consultant_panel.note_open_for_message(1, int16_t(unit_id));
        return 1;
    }
    const int32_t before = scroll_bar.position;
    scroll_bar.detect_vertical();
    // Input on the bar counts as used only if the position changed.
    return scroll_bar.position != before ? 1 : 0;
}
