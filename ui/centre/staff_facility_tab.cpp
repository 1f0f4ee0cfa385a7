// The staff window's facilities tab: the staff facilities the firm has researched as a grid of pictures,
// one per item and variant, the chosen one's picture, name, price and description beside it; a click
// hands the item to the park view's placement.
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_skins.h"
#include "ui/park/build/facility_catalogue.h"
#include "ui/park_view_calls.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace {

// Teal-on-pale text colour shared by the labels this tab draws.
constexpr uint32_t ink = pale_area_ink;
constexpr float research_done = 100.0f;
constexpr int32_t scan_left_bracket = 0x1A, scan_right_bracket = 0x1B;

// True at step 10 of tutorial 5 and at no other time. A click in the grid then still chooses the
// entry and goes back to the default mode, but does not start placing it.
bool tutorial_holds_placement() {
    int number = 0, step = 0;
    running_tutorial(number, step);
    return number == 5 && step == 10;
}

// Tutorial number 0 counts as none running. While this is true the bracket keys do not step
// through the grid.
bool any_tutorial() {
    int number = 0, step = 0;
    running_tutorial(number, step);
    return number != 0;
}

// A staff facility the firm may build: shown in the build menus, of the category "FACIL", researched.
bool offered_facility(const ItemInfo& info, const Firm& firm) {
    if (!(info.flags & item_interface_show)) return false;
    const ItemType* type = item_res.get_item_type(info.item_type);
    if (!type || strcasecmp(type->menu_code.c_str(), "FACIL") != 0) return false;
    return firm.research_progress(4, info.index) >= research_done;
}

void to_default_mode() {
    if (zoo_view.current_mode() != ZOOVIEW_MODE_DEFAULT) zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

} // namespace

// A picture named after an item: the bare name only, so that it is looked up among the textures and
// nowhere else.
bool bare_picture_name(const char* name) {
    // The empty name needs its own test, because the loop below would run zero times and accept
    // it.
    if (!name || !*name) return false;
    for (const char* c = name; *c; ++c)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_' ||
              *c == '-'))
            return false;
    return true;
}

void StaffPanel::init_facility_tab() {
    const int32_t Y = layout_y;
    facility_grid_scroll.init_slider(wide(441, 579), Y + 175, wide(790, 928), Y + 184, 18, draw_hscroll_bar, 0, 1, 1);
    facility_grid_scroll.configure(0, 0, 0);
    facility_grid_scroll.wheel_enabled = 1;
    facility_grid_scroll.set_wheel_area(wide(429, 567), Y + 24, wide(806, 1154), Y + 191);
    facility_entries.clear();
    facility_selected = facility_first_visible = 0;
}

void StaffPanel::free_facility_tab() {
    facility_grid_scroll.reset();
    for (Button& b : facility_entries.entries) b.reset();
    facility_entries.clear();
    facility_selected = facility_first_visible = 0;
    release_facility_picture();
}

// May be called with nothing loaded. Entries count from 1, so putting the remembered entry back to
// 0 makes the next draw of a chosen entry look up its picture again.
void StaffPanel::release_facility_picture() {
    if (facility_picture) texture_manager.release(facility_picture);
    facility_picture = nullptr;
    facility_picture_entry = 0;
}

// Gathers the offered items, sorts them and chooses one entry: the last one of item_number if it
// is given and present, otherwise the first. The old picture is released because the same entry
// number can stand for another item after the rebuild.
void StaffPanel::build_facility_list(int16_t item_number) {
    for (Button& b : facility_entries.entries) b.reset();
    facility_entries.clear();
    facility_selected = 0;
    release_facility_picture();
    const Firm* firm = current_firm();
    // Item records count from 1. Without a firm the loop does not run, and the tab ends up with an
    // empty grid and nothing chosen.
    for (int i = 1; firm && i <= item_res.items.count(); ++i) {
        const ItemInfo* info = item_res.get_item_info(i);
        if (!info || !offered_facility(*info, *firm)) continue;
        // Variants run from 0 up to and including the count, so a count of 2 adds three entries
        // and a count of 0 still adds one.
        for (int v = 0; v <= info->texture_variant_count; ++v)
            facility_entries.add(int16_t(i), uint16_t(v), false, info->name, &AddItemVisitorPanel::draw_entry);
    }
    facility_entries.sort_by_type_and_price();
    const int count = facility_entries.count();
    if (count > 0) {
        const int found = item_number != 0 ? facility_entries.find_last(item_number) : 0;
        facility_entries.select(found ? found : 1);
        facility_selected = int16_t(facility_entries.selected);
        to_default_mode();
    }
    facility_entries.first = 1;
    facility_first_visible = count > 0 ? 1 : 0;
    layout_facility_grid();
    const int columns = wide(5, 6);
    // Two entries share a column, rounded up. With 13 entries 7 columns are needed; if 5 fit, the
    // bar gets a range of 2.
    const int needed = (count + 1) / 2;
    facility_grid_scroll.configure(0, needed > columns ? needed - columns : 0, 0);
}

void StaffPanel::layout_facility_grid() { facility_entries.place(layout_y + 28, facility_visible()); }

// Returns true when an entry was hit, even if it was already the chosen one, so that clicking it
// again starts its placement anew.
bool StaffPanel::click_facility_grid() {
    const int i = facility_entries.clicked(facility_visible());
    if (i == 0) return false;
    Button& entry = facility_entries.entry(i);
    entry.pressed = 1;
    // Going through the default mode first ends a placement that is still running. The item and
    // variant are written only after the placement mode has been set.
    to_default_mode();
    if (!tutorial_holds_placement()) {
        zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
        zoo_view.modes().place_item_type = EntryStrip::record_of(entry);
        zoo_view.modes().place_variant = EntryStrip::variant_of(entry);
        // The click is dropped once it has started the placement, so that it is not also read as a
        // click in the park.
        input.clear_mouse_event();
    }
    if (i != facility_entries.selected) {
        facility_entries.select(i);
        facility_selected = int16_t(i);
    }
    return true;
}

int32_t StaffPanel::detect_facility_tab() {
    // The bar can take input without moving, for instance at its end. Only a real change of
    // position lays the grid out again and uses up the input; otherwise the clicks and keys below
    // still get their turn.
    const int32_t before = facility_grid_scroll.position;
    if (facility_grid_scroll.detect_horizontal() == ScrollBar::took_input && facility_grid_scroll.position != before) {
        facility_entries.show_position(facility_grid_scroll.position, layout_y + 28, facility_visible());
        facility_first_visible = int16_t(facility_entries.first);
        return 1;
    }
    if (click_facility_grid()) return 1;
    const bool previous = input.key_code == scan_left_bracket, next = input.key_code == scan_right_bracket;
    if ((previous || next) && !any_tutorial() && facility_entries.count() > 0) {
        // The strip moves the choice and may scroll to show it, so both the chosen entry and the
        // first visible one are copied back afterwards.
        facility_entries.step(next ? 1 : -1, facility_grid_scroll, layout_y + 28, facility_visible());
        facility_selected = int16_t(facility_entries.selected);
        facility_first_visible = int16_t(facility_entries.first);
        // With a placement running, the newly chosen item takes the place of the old one. In other
        // modes the keys change the choice alone and start nothing.
        if (zoo_view.current_mode() == ZOOVIEW_MODE_PLACE_ITEM) {
            const Button& entry = facility_entries.entry(facility_selected);
            zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0);
            zoo_view.modes().place_item_type = EntryStrip::record_of(entry);
            zoo_view.modes().place_variant = EntryStrip::variant_of(entry);
        }
        return 1;
    }
    return 0;
}

void StaffPanel::draw_facility_tab() {
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(180, Y + 6, t_stafin.get(85), ink);
    // The strip holds the real choice; this copy is renewed at each draw before it is tested and
    // used as an index.
    facility_selected = int16_t(facility_entries.selected);
    if (facility_selected >= 1 && facility_selected <= facility_entries.count()) {
        const Button& entry = facility_entries.entry(facility_selected);
        const ItemInfo* r = item_res.get_item_info(EntryStrip::record_of(entry));
        // The picture stays loaded while its entry stays chosen: the 2D batch draws it after this call.
        if (facility_picture_entry != facility_selected) {
            release_facility_picture();
            // One byte longer than the label, which leaves room for the added "U" as well as the
            // terminating zero.
            char picture[sizeof entry.label + 1];
            std::snprintf(picture, sizeof picture, "%sU", entry.label);
            if (bare_picture_name(picture)) facility_picture = texture_manager.load(picture, 1);
            // Noted even if the name was refused or the load gave nothing, so that a missing
            // picture is not looked for again at every draw.
            facility_picture_entry = facility_selected;
        }
        if (facility_picture) draw_texture(190, Y + 24, facility_picture);
        if (r) {
            draw_title_frame(260, Y + 24, 416);
            font_verdana_10_bold.draw_text(266, Y + 31, r->display_name, ink, 410);
            draw_sprite(326, Y + 158, "price", &commonis_sprites);
            // Rounded to the nearest whole number, not cut off: a price of 149.6 is shown as 150.
            const int32_t price = int32_t(std::lround(r->price));
            font_verdana_10_bold.draw_text_right(406, Y + 165, Misc::number_text(price, 1), ink);
            if (r->description && *r->description)
                font_verdana_10.draw_wrapped(260, Y + 54, 402, Y + 154, r->description, ink, 0, 1, 1, 1, 2, 0, 1.0f,
                                             1.0f, 0, -1, 0);
        }
    } else {
        release_facility_picture();
    }
    facility_entries.draw(facility_visible());
    if (facility_entries.count() > facility_visible()) facility_grid_scroll.draw();
}
