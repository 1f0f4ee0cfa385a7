/*
 * Runs the education centre's strip of programmes and the window that pages through them. Opening
 * the strip stores the centre's item id in both panels and builds one button per catalogue
 * programme; process then refreshes the enabled flags, detect turns clicks into scrolling or
 * opening the window, and draw gives the visible buttons their places. The centre is looked up
 * through its id each time, so no pointer to it outlives a step. Programme numbers count from 1,
 * the rows vector from 0.
 */
#include "ui/facility/edu_center_panel.h"

#include "data/career/education_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/facility/panel_place.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "world/items/attractions/education_center.h"
#include "world/items/item_array.h"

#include <array>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// The bottom frame's y stands for the screen layout: 536 picks the wide figures, any other value
// the small ones.
bool wide_layout() { return bottom_frame_y() == 536; }
int32_t pick_y(int32_t wide, int32_t small) { return wide_layout() ? wide : small; }
// The same pair as the top of the wheel area in on_init, so the two have to change together.
int32_t first_row_top() { return pick_y(576, 408); }
int32_t programme_count() { return int32_t(education_res.programmes.count()); }

// A row button's band in its state, the programme's title, the figure boxes and their icons.
int32_t draw_edu_row(Button& row) {
    // The order decides the look: pressed wins over disabled, and disabled over hover, so a row
    // that cannot be chosen does not light up under the mouse.
    const char* state = row.pressed                                      ? "_do"
                        : !row.enabled                                   ? "_di"
                        : input.mouse_in(row.x1, row.y1, row.x2, row.y2) ? "_ov"
                                                                         : "_ou";
    const int32_t x = row.x1, y = row.y1;
    const std::string stem = std::string("btn") + state;
    draw_sprite(x, y, (stem + "L").c_str(), &educen_sprites);
    // The stretched middle fills the gap between the two end pieces: with the row at x 403 it runs
    // from 438 to 742, and the right end starts at 743.
    draw_stretched(x + 35, y, (stem + "C").c_str(), &educen_sprites, x + 339);
    draw_sprite(x + 340, y, (stem + "R").c_str(), &educen_sprites);
    if (const EducationProgramme* p = education_res.get_programme(row.user_value))
        font_verdana_10_bold.draw_text(x + 49, y + 12, p->title, white, x + 329);
    draw_sprite(x + 48, y + 22, "bolder", &educen_sprites);
    draw_sprite(x + 66, y + 31, "datbx1", &educen_sprites);
    draw_sprite(x + 182, y + 31, "datbx2", &educen_sprites);
    draw_sprite(x + 288, y + 31, "datbx3", &educen_sprites);
    draw_sprite(x + 48, y + 35, "clockico", &educen_sprites);
    draw_sprite(x + 160, y + 31, "award", &educen_sprites);
    draw_sprite(x + 264, y + 35, "man", &educen_sprites);
    return 1;
}

} // namespace

EducationCenter* education_centre_of(uint32_t item_id) {
    Item* item = item_id ? item_array.item(item_id) : nullptr;
    return item ? item->as_education_center() : nullptr;
}

bool programme_available(uint32_t centre_item_id, int32_t programme) {
    const EducationCenter* c = education_centre_of(centre_item_id);
    // The order matters: researched is asked only once the centre exists and the catalogue knows
    // the number, so an unknown number gives false without reaching the centre.
    return c && education_res.get_programme(programme) && c->researched(programme);
}

std::string programme_row_sprite(const char* name) {
    std::string s = name ? name : "";
    // "abcd" becomes "absd", while "abc" stays as it is. The length test also keeps index 2 inside
    // the string, and a null name ends as an empty one.
    if (s.size() > 3) s[2] = 's';
    return s;
}

EduProgrammePanel::~EduProgrammePanel() {
    if (initialised) deinit();
}

int32_t EduProgrammePanel::on_init() {
    sprite_set = &educen_sprites;
    int32_t x = 0, y = 0;
    // The buttons get absolute positions counted from this corner, while draw works from x1 and
    // y1. Moving the panel without the buttons would part them from the art.
    centred_corner(panel_width, panel_height, x, y);
    place_panel(*this, x, y, panel_width, panel_height);
    init_state_button(buttons[close_button], x + 330, y + 157, &educen_sprites, "can_", "CloseD");
    init_state_button(buttons[previous_button], x + 24, y + 165, &educen_sprites, "left_", "EduPrev");
    init_state_button(buttons[next_button], x + 240, y + 165, &educen_sprites, "right_", "EduNext");
    return 1;
}

void EduProgrammePanel::open(int32_t shown) {
    // Set before the base class opens the window, so the first draw already has its programme.
    // Availability is not tested here; the strip's detect does that before it calls.
    programme = shown;
    Panel::open();
}

void EduProgrammePanel::step(int32_t by) {
    const int32_t count = programme_count();
    if (count < 1) return;
    int32_t k = programme;
    // At most one full round. With 5 programmes, at 5 and stepping by +1, k becomes 6 and wraps to
    // 1; if 1 is not available the next turn tries 2. The last turn comes back to the starting
    // programme, so the loop ends even when nothing is available.
    for (int32_t n = 0; n < count; ++n) {
        k += by;
        if (k < 1) k = count;
        if (k > count) k = 1;
        if (programme_available(centre_item_id, k)) {
            programme = k;
            return;
        }
    }
}

int32_t EduProgrammePanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (buttons[close_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    if (buttons[previous_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        step(-1);
        return 1;
    }
    if (buttons[next_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        step(1);
        return 1;
    }
    return 0;
}

int32_t EduProgrammePanel::draw() {
    if (!background_texture) background_texture = texture_manager.load("EDUCEN", 1);
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "progbgL", &educen_sprites);
    draw_stretched(x + 177, y, "progbgC", &educen_sprites, x + 359);
    draw_sprite(x + 360, y, "progbgR", &educen_sprites);
    // The strip behind the title, reaching from beside the left arrow to the right arrow at x +
    // 240.
    draw_three_part_strip(*this, int16_t(x + 46), int16_t(y + 161), int16_t(x + 240), int16_t(y + 187));
    font_verdana_12_bold_italic.draw_text(x + 6, y + 9, t_educen.get(7), white);
    font_verdana_12_bold_italic.draw_text_centred(x + 148, y + 38, x + 328, y + 50, t_educen.get(8), white);
    // A number without a catalogue entry leaves out the picture, text and title; the frame and
    // buttons are still drawn.
    if (const EducationProgramme* p = education_res.get_programme(programme)) {
        draw_sprite(x + 32, y + 40, p->name, &edures_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 111, y + 148);
        font_verdana_10.draw_wrapped(x + 118, y + 58, x + 360, y + 150, p->description, white, 0, 0, 1, 1, 2, 0, 1.0f,
                                     1.0f, 0, -1, 0);
        font_verdana_10_bold.draw_text(x + 53, y + 166, p->title, white, x + 216);
    }
    for (Button& b : buttons) b.draw();
    return 1;
}

EduCenterPanel::~EduCenterPanel() {
    // Done here, while the rows, the held textures and this class's on_deinit override still
    // exist; a base class destructor could no longer reach the override.
    if (initialised) deinit();
}

int32_t EduCenterPanel::on_init() {
    sprite_set = &educen_sprites;
    const int32_t y = pick_y(536, 368);
    // The strip's art starts where the detail panel ends; the detail panel keeps its own input.
    place_panel(*this, strip_left, y, panel_width - strip_left, panel_height);
    init_state_button(close_button, 674, pick_y(540, 372), &educen_sprites, "close_", "CloseD");
    list_bar.init_slider(781, pick_y(575, 407), 790, pick_y(711, 543), rows_shown, draw_vscroll_bar, 0, 1, 1);
    list_bar.set_wheel_area(403, pick_y(576, 408), 778, pick_y(718, 550));
    list_bar.wheel_enabled = 1;
    // A range of 1 means nothing to scroll; rebuild_rows sets the real one when the panel opens.
    list_bar.configure(1, 1, 1);
    programme_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
    return 1;
}

int32_t EduCenterPanel::on_deinit() {
    // The window was initialised by on_init and goes down with the strip. The rows are dropped
    // too, and the next open builds them again.
    programme_panel.deinit();
    for (Button& b : rows) b.reset();
    rows.clear();
    release_held_textures(held);
    close_button.reset();
    list_bar.reset();
    return 1;
}

void EduCenterPanel::rebuild_rows() {
    for (Button& b : rows) b.reset();
    rows.clear();
    const int32_t count = programme_count();
    // Sized in one go before any button is initialised, so the vector does not relocate a button
    // already set up.
    rows.resize(size_t(std::max(0, count)));
    for (int32_t k = 1; k <= count; ++k) {
        Button& b = rows[size_t(k - 1)];
        // The position is left at 0, 0 because draw moves each visible row to its place.
        b.init_plain(0, 0, row_width, row_height, draw_edu_row, 1, 0, 0, 1, 1);
        b.user_value = k;
    }
    // Two rows are visible, so the last position is count - 1: 5 programmes give a range of 4, and
    // position 4 makes first_row 3, which shows programmes 4 and 5. Fewer than three need no
    // scrolling.
    list_bar.configure(1, count < 3 ? 1 : count - 1, 1);
}

void EduCenterPanel::open(uint32_t item_id) {
    // The window tests availability with its own copy of the id, so both have to be set together.
    centre_item_id = programme_panel.centre_item_id = item_id;
    rebuild_rows();
    Panel::open();
}

void EduCenterPanel::close() {
    // Otherwise the window would keep its open flag and come up again with the next opening of the
    // strip.
    if (programme_panel.is_open) programme_panel.close();
    Panel::close();
}

void EduCenterPanel::process() {
    if (!is_open) return;
    // Refreshed at each step, so a programme whose research ends while the panel is open becomes
    // selectable without a rebuild.
    for (Button& b : rows) b.enabled = programme_available(centre_item_id, b.user_value) ? 1 : 0;
}

int32_t EduCenterPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (close_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    if (programme_panel.run_detect(0)) return 1;
    // While the window is open it takes the rest of the input, so the list below neither scrolls
    // nor reacts. Only the strip's own close button is tested before it.
    if (programme_panel.is_open) return 1;
    if (list_bar.detect_vertical()) return 1;
    if (!education_centre_of(centre_item_id)) return 0;
    const int32_t first = first_row(), last = std::min(int32_t(rows.size()), first + rows_shown);
    for (int32_t r = first; r < last; ++r) {
        Button& b = rows[size_t(r)];
        if (b.detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        // Asked again because the enabled flag dates from the last process. A click on an
        // unavailable row is still used up, but opens nothing.
        if (programme_available(centre_item_id, b.user_value)) programme_panel.open(b.user_value);
        return 1;
    }
    return 0;
}

std::array<std::string, 3> EduCenterPanel::figure_texts(int32_t programme) const {
    std::array<std::string, 3> figures;
    const EducationProgramme* p = education_res.get_programme(programme);
    const EducationCenter* centre = education_centre_of(centre_item_id);
    if (!p || !centre || !programme_available(centre_item_id, programme)) {
        figures.fill(t_educen.get(6));
        return figures;
    }
    figures[0] = std::to_string(p->panel_value);
    figures[1] = std::to_string(p->enjoyment);
    const uint32_t* taught = centre->slot(programme);
    // A programme without a slot in this centre counts as taught to 0 visitors.
    figures[2] = Misc::number_text(taught ? int32_t(*taught) : 0, 1);
    return figures;
}

void EduCenterPanel::draw_figures(int32_t programme, int32_t top) {
    const EducationProgramme* p = education_res.get_programme(programme);
    if (p && programme_available(centre_item_id, programme))
        draw_sprite(413, top + 12, programme_row_sprite(p->name).c_str(), &edures_sprites);
    else draw_sprite(413, top + 12, "QMark", &educen_sprites);
    const std::array<std::string, 3> figures = figure_texts(programme);
    // Left and right edges of the three figure boxes, in the order of figure_texts.
    const int32_t boxes[3][2] = {{469, 553}, {585, 659}, {691, 765}};
    for (int f = 0; f < 3; ++f) {
        const int32_t bx1 = boxes[f][0], bx2 = boxes[f][1];
        font_verdana_10_bold.draw_text_centred(bx1, top + 31, bx2, top + 54, figures[size_t(f)].c_str(), white);
        // The help texts come in pairs: box 0 uses 9 and 10, box 1 uses 11 and 12, box 2 uses 13
        // and 14.
        help_text.hover_text(bx1, top + 31, bx2, top + 54, t_educen.get(9 + 2 * f), t_educen.get(10 + 2 * f));
    }
}

int32_t EduCenterPanel::draw() {
    hold_textures(held, {"EDURES"});
    if (!background_texture) background_texture = texture_manager.load("EDUCEN", 1);
    draw_sprite(382, pick_y(537, 369), "panelL", &educen_sprites);
    draw_stretched(548, pick_y(537, 369), "panelC", &educen_sprites, 784);
    draw_sprite(785, pick_y(537, 369), "panelR", &educen_sprites);
    draw_sprite(380, pick_y(545, 377), "idetail2", &educen_sprites);
    font_verdana_10_bold_italic.draw_text(393, pick_y(541, 373), t_educen.get(1), white);
    font_verdana_10_bold_italic.draw_text(556, pick_y(545, 377), t_educen.get(2), white, 806);
    font_verdana_10_bold.draw_text(577, pick_y(562, 394), t_educen.get(3), white, 797);
    font_verdana_12_bold.draw_text(405, pick_y(561, 393), t_educen.get(4), white, 605);
    if (education_centre_of(centre_item_id)) {
        const int32_t first = first_row(), last = std::min(int32_t(rows.size()), first + rows_shown);
        for (int32_t r = first; r < last; ++r) {
            // In the wide layout the two rows start at 576 and 576 + 71 = 647, in the small one at
            // 408 and 479.
            const int32_t top = first_row_top() + row_height * (r - first);
            Button& b = rows[size_t(r)];
            // This also sets where detect will look for the row, so a scrolled list takes clicks
            // at its new places only after a draw.
            b.move(403, top, -1, -1, 0);
            b.draw();
            draw_figures(b.user_value, top);
        }
    }
    if (list_bar.range >= 2) list_bar.draw();
    close_button.draw();
    // Drawn last so that the window lies over the strip.
    programme_panel.run_draw();
    return 1;
}
