/*
 * Lists the awards of the player's profile, narrows them by award class and shows the badge of the
 * selected one. open builds the sorted class ids and award ids; detect turns clicks into a filter,
 * a selection or an open drop-down, and draw shows the result. A new filter raises shown_dirty,
 * and the next draw rebuilds the list before using it. Rows are tied to awards through each
 * button's user_value, which draw writes and detect reads.
 */
#include "ui/career/career_awards_page.h"

#include "data/career/award_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// Entry k of the drop-down covers 14 pixels from y1 + 70 + 14 * k: the third one (k = 2) runs from
// y1 + 98 to y1 + 111. detect and draw_drop_list both count from these values, so a click lands on
// the entry that is seen.
constexpr int32_t drop_top = 70, drop_row = 14;

const char* class_title(uint16_t index) {
    const AwardClass* c = award_res.get_class(index);
    return c ? c->title : "";
}

const char* award_title(uint16_t id) {
    const AwardInfo* a = award_res.get_award(id);
    return a ? a->title : "";
}

} // namespace

// Panel's own destructor could no longer reach this class's on_deinit, so the shutdown has to
// start here.
CareerAwardsPage::~CareerAwardsPage() {
    if (initialised) deinit();
}

int32_t CareerAwardsPage::on_init() {
    centre_career_page(*this, 519, 306);
    const int32_t x = x1, y = y1;
    sprite_set = &career2_sprites;
    init_state_button(buttons[close_button], x + 469, y, &career2_sprites, "close_", "CloseD");
    for (int r = 0; r < visible_rows; ++r) {
        Button& row = buttons[first_row + r];
        // Rows stand 24 pixels apart without a gap, the first from y1 + 76 to y1 + 99 and the
        // eighth from y1 + 244 to y1 + 267, which is also where the wheel area set below ends.
        row.init_plain(x + 185, y + 76 + 24 * r, x + 467, y + 99 + 24 * r, draw_list_row, 1, 0, 0, 1, 1);
        row.set_help("CaAwDetl");
    }
    // Both arrows take the same spot on the filter field; process makes one of them visible at a
    // time.
    buttons[down_arrow].init(x + 438, y + 46, &commonis_sprites, "com_dU", "com_dD", "com_dO", "com_dDi", 1, 0, 0, 1, 1,
                             0, 0, 0);
    buttons[up_arrow].init(x + 438, y + 46, &commonis_sprites, "com_uU", "com_uD", "com_uO", "com_uDi", 1, 0, 0, 1, 0,
                           0, 0, 0);
    scroll_bar.init_slider(x + 468, y + 74, x + 479, y + 230, 8, draw_vscroll_bar, 0, 1, 1);
    scroll_bar.set_wheel_area(x + 185, y + 76, x + 477, y + 267);
    scroll_bar.wheel_enabled = 1;
    scroll_bar.configure(1, 1, 1);
    return 1;
}

void CareerAwardsPage::release_textures() {
    if (award_icons_texture) texture_manager.release(award_icons_texture), award_icons_texture = nullptr;
    for (Texture*& t : textures)
        if (t) texture_manager.release(t), t = nullptr;
}

int32_t CareerAwardsPage::on_deinit() {
    release_textures();
    classes.clear();
    classes.shrink_to_fit();
    shown.clear();
    shown.shrink_to_fit();
    for (Button& b : buttons) b.reset();
    scroll_bar.reset();
    return 1;
}

// The filter survives a close, so the page comes back with the class chosen last, while
// build_shown puts the selection on the first award again.
void CareerAwardsPage::open() {
    build_classes();
    build_shown();
    Panel::open();
}

void CareerAwardsPage::close() {
    drop_open = 0;
    // The page can be closed by its own button as well as by the tab, and CareerPanel::detect
    // reads the tab's pressed state to tell opening from closing.
    career_panel.buttons[CareerPanel::awards_tab].pressed = 0;
    Panel::close();
}

void CareerAwardsPage::build_classes() {
    classes.clear();
    // Class ids start at 1, which leaves 0 free to mean all classes in class_filter and the
    // drop-down.
    for (int c = 1; c <= award_res.classes.count(); ++c) classes.push_back(uint16_t(c));
    std::stable_sort(classes.begin(), classes.end(),
                     [](uint16_t a, uint16_t b) { return ::strcasecmp(class_title(a), class_title(b)) < 0; });
}

void CareerAwardsPage::build_shown() {
    shown.clear();
    for (const PlayerProfile::Award& entry : player_profile.awards) {
        const AwardInfo* a = award_res.get_award(entry.award);
        if (a && (class_filter == 0 || a->award_class == class_filter)) shown.push_back(entry.award);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](uint16_t a, uint16_t b) { return ::strcasecmp(award_title(a), award_title(b)) < 0; });
    // With 12 awards the bound becomes 12 - 7 = 5, and a first slot of 5 shows 5 to 12; 8 awards
    // or fewer give 1.
    const int n = int(shown.size());
    // More than a page scrolls, so that every award can be reached.
    scroll_bar.configure(1, n >= visible_rows + 1 ? n - (visible_rows - 1) : 1, 1);
    shown_dirty = 0;
    selected_slot = shown.empty() ? 0 : 1;
}

std::vector<uint16_t> CareerAwardsPage::drop_entries() const { return career_drop_entries(class_filter, classes); }

int32_t CareerAwardsPage::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    const int32_t x = x1, y = y1;
    if (buttons[close_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    // The open list lies over the rows, so it is asked before them. Its height uses classes.size()
    // because drop_entries has that many entries either way: leaving out the chosen class makes
    // room for the entry 0. A click in the box that hits no entry is taken and leaves the list
    // open.
    if (drop_open && !classes.empty() && input.mouse_clicked(BUTTON_LEFT) &&
        input.mouse_in(x + 269, y + drop_top, x + 462, y + drop_top + drop_row * int32_t(classes.size()))) {
        const std::vector<uint16_t> entries = drop_entries();
        drop_choice = no_choice;
        for (size_t k = 0; k < entries.size(); ++k) {
            const int32_t top = y + drop_top + drop_row * int32_t(k);
            if (input.mouse_in(x + 269, top, x + 462, top + drop_row - 1)) drop_choice = entries[k];
        }
        if (drop_choice != no_choice) {
            class_filter = uint8_t(drop_choice);
            drop_open = 0;
            shown_dirty = 1;
        }
        return 1;
    }
    if (input.mouse_clicked(BUTTON_LEFT)) {
        // With the list open, a click outside it just closes it and goes no further, so the row
        // under the mouse is not selected as well.
        if (drop_open) {
            drop_open = 0;
            return 1;
        }
        if (input.mouse_in(x + 269, y + 43, x + 462, y + 70)) {
            drop_open = 1;
            return 1;
        }
    }
    if (scroll_bar.detect_vertical() == ScrollBar::took_input) return 1;
    for (int r = 0; r < visible_rows; ++r) {
        Button& row = buttons[first_row + r];
        if (row.detect(0, 0, -1, 0, 0, 0) > 0) {
            selected_slot = uint16_t(row.user_value);
            return 1;
        }
    }
    return 0;
}

int32_t CareerAwardsPage::draw() {
    if (!textures[0]) textures[0] = texture_manager.load("CAREER2", 1);
    if (!award_icons_texture) award_icons_texture = texture_manager.load("AWARDRES", 1);
    if (!textures[1]) textures[1] = texture_manager.load("COMMONIS", 1);
    if (shown_dirty) build_shown();
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "awdpanL", &career2_sprites);
    draw_stretched(x + 175, y, "awdpanC", &career2_sprites, x + 447);
    draw_sprite(x + 448, y, "awdpanR", &career2_sprites);
    font_verdana_12_bold_italic.draw_text(x + 7, y + 10, t_career.get(33), white);
    draw_career_field(x + 269, y + 43, x + 462, y + 70);
    help_text.hover_key(x + 269, y + 43, x + 462, y + 70, "AwdLstDn");
    buttons[close_button].draw();
    buttons[down_arrow].draw();
    buttons[up_arrow].draw();
    const char* filter = class_filter == 0 ? t_career.get(34) : class_title(class_filter);
    font_verdana_10_bold.draw_text_centred(x + 275, y + 48, x + 434, y + 62, filter, white);
    // Slots count from 1 and 0 means no selection, so the slot is checked before it becomes an
    // index.
    if (selected_slot >= 1 && selected_slot <= shown.size()) {
        if (const AwardInfo* a = award_res.get_award(shown[selected_slot - 1])) {
            char icon[16];
            std::snprintf(icon, sizeof icon, "class%d", int(a->award_class));
            draw_sprite(x + 58, y + 94, icon, &awardres_sprites);
        }
    }
    // Row r shows slot first + r: at scroll position 3 the eight rows show slots 3 to 10.
    const int first = std::max(1, scroll_bar.position);
    for (int r = 0; r < visible_rows; ++r) {
        Button& row = buttons[first_row + r];
        const int slot = first + r;
        if (slot > int(shown.size())) {
            row.is_drawn = 0;
            continue;
        }
        row.enabled = 1;
        row.user_value = slot;
        row.pressed = slot == selected_slot ? 1 : 0;
        row.draw();
        // The rows are sand: their text takes the frame's ink.
        font_verdana_10.draw_text(row.x1 + 33, row.y1 + 4, award_title(shown[size_t(slot - 1)]), pale_area_ink,
                                  row.x2 - 7);
    }
    if (scroll_bar.range > 1) scroll_bar.draw();
    else scroll_bar.visible = 0;
    // Drawn last, over the rows it covers.
    draw_drop_list();
    return 1;
}

void CareerAwardsPage::draw_drop_list() {
    if (!drop_open || classes.empty()) return;
    const int32_t x = x1, y = y1;
    const std::vector<uint16_t> entries = drop_entries();
    const int32_t n = int32_t(classes.size());
    draw_stretched(x + 269, y + drop_top, "Com_bgU", &commonis_sprites, x + 462, y + 84 + drop_row * n);
    for (size_t k = 0; k < entries.size(); ++k) {
        const int32_t top = y + drop_top + drop_row * int32_t(k);
        if (input.mouse_in(x + 269, top, x + 462, top + drop_row - 1))
            draw_stretched(x + 269, top, "Com_bgO", &commonis_sprites, x + 487, top + drop_row - 1);
        const char* text = entries[k] == 0 ? t_career.get(34) : class_title(entries[k]);
        // The list's face is sand: its text takes the frame's ink.
        font_verdana_10.draw_text_centred(x + 269, top, x + 462, top + drop_row - 1, text, pale_area_ink);
    }
}

void CareerAwardsPage::process() {
    buttons[up_arrow].visible = drop_open ? 1 : 0;
    buttons[down_arrow].visible = drop_open ? 0 : 1;
}
