/*
 * Shows a staff type's portrait, title and description in a small centred box. open() stores the
 * type and puts the text back to its start; draw() loads the picture pages when they are first
 * needed and works out the scroll range from the wrapped text. While the staff window is open,
 * process() copies that window's choice into staff_type, so the next draw shows the new type. The
 * portrait page outlives closing for a while and is released by process(), or by on_deinit() if
 * that comes first.
 */
#include "ui/centre/staff_info_panel.h"

#include "data/living/human_res.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_skins.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// The description's marked words.
constexpr uint32_t marked_text = 0xFFE8D84Eu;
// Reopening the box within these ten seconds finds the portrait page still loaded.
constexpr uint32_t portrait_keep_ms = 10000;

// Types start at 1. A type of 0 or less gives null, and draw() then shows nothing.
const HumanType* shown_type(int16_t t) { return t >= 1 ? human_res.get_human_type(t) : nullptr; }

} // namespace

int32_t StaffInfoPanel::on_init() {
    // Half of the space left over goes on each side: on a display 1024 wide the box starts at
    // (1024 - 518) / 2 = 253.
    const int32_t left = (current_display.width - box_width) / 2, top = (current_display.height - box_height) / 2;
    place(left, top, 517, 305);
    sprite_set = &stafinfo_sprites;
    background_texture = nullptr;
    portrait_texture = nullptr;
    close_button.init(left + 468, top, &stafinfo_sprites, "close_ou", "close_do", "close_ov", "close_di", 1, 0, 0, 1, 1,
                      0, 0, 0);
    close_button.set_help("CloseD");
    text_scroll.init_slider(left + 470, top + 62, left + 479, top + 295, 2, draw_vscroll_bar, 0, 1, 1);
    text_scroll.configure(0, 0, 0);
    text_scroll.wheel_enabled = 1;
    text_scroll.set_wheel_area(left + 256, top + 62, left + 479, top + 295);
    return 1;
}

int32_t StaffInfoPanel::on_deinit() {
    close_button.reset();
    text_scroll.reset();
    if (portrait_texture) texture_manager.release(portrait_texture), portrait_texture = nullptr;
    return 1;
}

void StaffInfoPanel::open(int16_t human_type) {
    staff_type = human_type;
    text_scroll.position = 0;
    Panel::open();
}

// The test lets callers close the box without asking first whether it is open.
void StaffInfoPanel::close() {
    if (is_open) Panel::close();
}

int32_t StaffInfoPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (close_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        close();
        return 1;
    }
    // Input counts as used only if the text really moved.
    const int32_t before = text_scroll.position;
    return text_scroll.detect_vertical() == ScrollBar::took_input && text_scroll.position != before ? 1 : 0;
}

int32_t StaffInfoPanel::draw() {
    const HumanType* type = shown_type(staff_type);
    if (!type) return 0;
    if (!background_texture) background_texture = texture_manager.load("STAFINFO", 1);
    if (!portrait_texture) portrait_texture = texture_manager.load("STAFDESC", 1);
    const int32_t x = x1, y = y1;
    const SpriteSet* set = &stafinfo_sprites;
    draw_sprite(x, y, "gobgL", set);
    draw_stretched(x + 180, y, "gobgC", set, x + 459);
    draw_sprite(x + 460, y, "gobgR", set);
    draw_sprite(x, y, "gotitle", set);
    draw_sprite(x + 31, y + 35, "gobg3L", set);
    draw_stretched(x + 41, y + 35, "gobg3C", set, x + 476);
    draw_sprite(x + 477, y + 35, "gobg3R", set);
    draw_sprite(x + 248, y + 43, "bar", set);
    // The portrait is found by the type's number: the number written as text is the sprite's name.
    draw_sprite(x + 43, y + 47, Misc::number_text(staff_type, 1), &stafdesc_sprites);
    font_verdana_12_bold_italic.draw_text(x + 6, y + 9, t_stafin.get(48), white);
    font_verdana_12_bold.draw_text(x + 256, y + 45, type->title, white, x + 466);
    // The range depends on how many lines this type's text wraps to, so it is set anew at each
    // draw. A text of 20 lines with 16 visible gives a range of 4; one of 16 or fewer gives 0 and
    // no bar.
    int32_t lines = 0, first_box = 0;
    font_verdana_10.count_lines(x + 256, y + 67, x + 457, y + 284, type->info, 2, lines, first_box, 1.0f, 1.0f);
    text_scroll.set_range(lines > visible_lines ? lines - visible_lines : 0);
    // The scroll position counts from 0 but the first line to draw counts from 1, hence the added
    // 1.
    font_verdana_10.draw_wrapped(x + 256, y + 67, x + 457, y + 284, type->info, white, 2, text_scroll.position + 1, 1,
                                 1, 2, 0, 1.0f, 1.0f, 1, -1, marked_text);
    close_button.draw();
    if (text_scroll.range > 0) text_scroll.draw();
    return 1;
}

// On the employee page the box follows the chosen employee's type. On the other tabs it follows
// the hire choice, and a new type there starts again at the first line of its text.
void StaffInfoPanel::process() {
    if (staff_panel.initialised && staff_panel.is_open) {
        if (staff_panel.tab == StaffPanel::employee_tab) {
            staff_type = staff_panel.selected_type;
        } else if (staff_panel.hire_selected_type != staff_type) {
            text_scroll.position = 0;
            staff_type = staff_panel.hire_selected_type;
        }
    }
    // A close time of 0 means that nothing waits to be released; setting it back to 0 makes the
    // release happen once per closing.
    if (!is_open && close_time_ms && app_real_time_ms - close_time_ms > portrait_keep_ms) {
        if (portrait_texture) texture_manager.release(portrait_texture), portrait_texture = nullptr;
        close_time_ms = 0;
    }
}
