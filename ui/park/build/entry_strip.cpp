/*
 * Holds the entries of a build panel as buttons in a two-row strip that scrolls by whole columns,
 * and supplies the header, tab and docking code that goes with it. A button carries its own data:
 * the record in user_value, the variant in id and the path mark in user_data. Entries are counted
 * from 1, with 0 for no selection, and first is the entry at the top left. A caller adds entries,
 * sorts and selects, then places them; clicked and draw go through the same window that place laid
 * out.
 */
#include "ui/park/build/entry_strip.h"

#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "engine/display_preset.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "gx2d/game_fonts.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t ink = pale_area_ink;
// Marks a path entry's button; only its address is used.
const char path_tag = 0;

} // namespace

void EntryStrip::clear() {
    entries.clear();
    entries.shrink_to_fit();
    selected = 0;
    first = 1;
}

// The button has no area yet; place gives it one once it comes into the window. The label is the
// name behind an underscore, cut to the label's size, and draw_entry_header builds the picture's
// name from it.
void EntryStrip::add(int16_t record, uint16_t variant, bool path, const char* name, Button::DrawCallback face) {
    Button b;
    b.init_plain(0, 0, 0, 0, face, 0, 0, 0, 1, 1);
    b.user_value = record;
    b.id = variant;
    b.user_data = path ? const_cast<char*>(&path_tag) : nullptr;
    std::snprintf(b.label, sizeof b.label, "_%s", name ? name : "");
    b.label_font = &font_verdana_10_bold;
    b.label_colour = white;
    b.help_mode = 0;
    entries.push_back(b);
}

bool EntryStrip::is_path(const Button& b) { return b.user_data == &path_tag; }

// Type decides first, then price. The sort is stable, so the variants of one record, equal in
// both, keep the order in which they were added. A record that is not found sorts as type 0 at
// price 0.
void EntryStrip::sort_by_type_and_price() {
    auto key = [](const Button& b) {
        const ItemInfo* info = item_res.get_item_info(record_of(b));
        return std::make_pair(info ? int(info->item_type) : 0, info ? info->price : 0.0f);
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const Button& a, const Button& b) { return key(a) < key(b); });
}

// Searches from the end, so of a record's variants at 4, 5 and 6 it gives 6. 0 means not found,
// which select takes as no selection.
int EntryStrip::find_last(int16_t record) const {
    for (int i = count(); i >= 1; --i)
        if (record_of(entry(i)) == record) return i;
    return 0;
}

void EntryStrip::select(int i) {
    selected = i >= 1 && i <= count() ? i : 0;
    for (int k = 1; k <= count(); ++k) entry(k).pressed = k == selected ? 1 : 0;
}

// Cut off at the last entry: from entry 7 with 10 visible and 15 in all, this is 15 and not 16.
int EntryStrip::last_shown(int visible) const { return std::min(first + visible - 1, count()); }

void EntryStrip::place(int32_t top, int visible) {
    if (first < 1 || first > count()) return;
    for (int i = first, k = 0; i <= last_shown(visible); ++i, ++k) {
        // Entries run down each column before moving right: k = 0 is top left, 1 is below it and 3
        // is at the bottom of the second column. Those outside the window keep their old
        // rectangles, so they must not be drawn or asked for clicks.
        const int32_t x = grid_x + pitch * (k / 2), y = top + pitch * (k % 2);
        Button& b = entry(i);
        b.move(x, y, x + cell - 1, y + cell - 1, 0);
        b.set_hit_rect(x, y, x + cell - 1, y + cell - 1, 0);
    }
}

int EntryStrip::overflow_columns(int visible_columns) const {
    // Rounded up, since an odd last entry takes a column of its own. 15 entries make 8 columns;
    // with 5 visible, 3 are left over, and that is also the last scroll position.
    const int columns = (count() + 1) / 2;
    return columns > visible_columns ? columns - visible_columns : 0;
}

void EntryStrip::show_position(int position, int32_t top, int visible) {
    // Position 3 starts at entry 7. The result is always odd, so a column's two entries stay
    // together and do not change rows.
    first = position * 2 + 1;
    place(top, visible);
}

// Moves the bar by one column if the new selection lies outside the window. With 1 to 10 shown,
// stepping from 10 to 11 goes to position 1, which shows 3 to 12. If nothing was selected, a step
// either way lands on entry 1.
bool EntryStrip::step(int delta, ScrollBar& bar, int32_t top, int visible) {
    if (entries.empty()) return false;
    const int next = std::clamp(selected + delta, 1, count());
    select(next);
    if (next < first) bar.set_position(bar.position - 1);
    else if (next > last_shown(visible)) bar.set_position(bar.position + 1);
    show_position(bar.position, top, visible);
    return true;
}

// Stops at the first entry clicked, so the later ones are not asked in that call.
int EntryStrip::clicked(int visible) {
    if (first < 1 || first > count()) return 0;
    for (int i = first; i <= last_shown(visible); ++i)
        if (entry(i).detect(0, 0, -1, 0, 0, 0) == Button::left_click) return i;
    return 0;
}

void EntryStrip::draw(int visible) {
    if (first < 1 || first > count()) return;
    for (int i = first; i <= last_shown(visible); ++i) entry(i).draw();
}

void draw_entry_header(int32_t x, int32_t y, const Button& entry, const char* name) {
    // One byte longer than the label, so that even a full label has room for the added U.
    char picture[sizeof entry.label + 1];
    std::snprintf(picture, sizeof picture, "%sU", entry.label);
    if (Texture* t = texture_manager.load(picture, 1)) {
        draw_texture(x + 44, y + 24, t);
        // Gives back the reference taken just above, so drawing the header each frame does not
        // pile them up. A missing picture leaves only its place empty.
        texture_manager.release(t);
    }
    draw_sprite(x + 114, y + 24, "28lU", &commonis_sprites);
    draw_sprite(x + 132, y + 24, "28cU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 250);
    draw_sprite(x + 251, y + 24, "28rU", &commonis_sprites);
    font_verdana_10_bold.draw_text(x + 120, y + 31, name, ink, x + 264);
}

const char* entry_price_text(int32_t text_id, float amount) { return t_animal.get(text_id, Misc::round(amount)); }

const char* entry_display_name(const Button& entry) {
    if (EntryStrip::is_path(entry)) {
        const RoadType* road = road_res.get(EntryStrip::record_of(entry));
        return road ? road->display_name : "";
    }
    const ItemInfo* info = item_res.get_item_info(EntryStrip::record_of(entry));
    return info ? info->display_name : "";
}

void BuildPanelPlace::init_tab(Button& b, int k, int32_t y, const char* stem, const char* help, bool disabled_look,
                               bool pushed) {
    char names[4][9];
    // Without a disabled look of its own, the tab uses its normal picture for that state.
    const char* suffix[4] = {"U", "D", "O", disabled_look ? "Di" : "U"};
    for (int s = 0; s < 4; ++s) std::snprintf(names[s], sizeof names[s], "%s%s", stem, suffix[s]);
    b.init(432 + 50 * k, y - tab_rise, &commonis_sprites, names[0], names[1], names[2], names[3], 0, pushed ? 1 : 0, 0,
           1, 1, 0, 0, 0);
    b.set_quad_points(446 + 50 * k, y - tab_rise, 468 + 50 * k, y - tab_rise, 0);
    b.set_help(help);
    b.user_value = k;
}

// Null when the view shows no park, so callers have to test it.
const Firm* BuildPanelPlace::shown_firm() {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    return zoo ? firm_array.get(zoo->firm_id) : nullptr;
}

bool BuildPanelPlace::tutorial_running() {
    int number = 0, step = 0;
    running_tutorial(number, step);
    return number != 0;
}

// Fills the shared measures for one of two layouts, the larger for any resolution index above 0.
// Panels must call it before placing anything by them.
void BuildPanelPlace::dock(Panel& panel) {
    const bool large = current_display.resolution_index > 0;
    panel_x = 146;
    panel_y = large ? 536 : 368;
    strip_end = large ? 989 : 779;
    cap_x = large ? 990 : 780;
    wheel_right = large ? 1009 : 799;
    visible_columns = large ? 6 : 5;
    // The panel's area reaches up over its tabs, which stand above the frame: a click on a tab's top
    // belongs to the panel, not to the park behind it.
    panel.x1 = panel.home_x = panel.rest_x = int16_t(panel_x);
    panel.y1 = panel.home_y = panel.rest_y = int16_t(panel_y - tab_rise);
    panel.width = int16_t(large ? 878 : 654);
    // The added tab_rise makes up for the raised top, so the bottom edge stays where the frame
    // ends: 368 + 232 - 1 = 599 in the small layout and 536 + 232 - 1 = 767 in the large one.
    panel.height = int16_t(232 + tab_rise);
    panel.x2 = int16_t(panel.x1 + panel.width - 1);
    panel.y2 = int16_t(panel.y1 + panel.height - 1);
    panel.sprite_set = &commonis_sprites;
}
