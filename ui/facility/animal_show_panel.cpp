/*
 * Lists the animals inside one animal theatre, shows the selected one's training and show status,
 * and starts the mode for sending it. open stores the theatre's item id and fills the rows, whose
 * user_value holds a unit id, or 0 when empty. Theatre and animals are looked up again from their
 * ids at each use, and the panel closes itself when the theatre is gone. Clicks change
 * selected_unit, from which draw derives the pressed row, the details and the picture. While
 * send_mode is active the panel takes no input.
 */
#include "ui/facility/animal_show_panel.h"

#include "animals/animal.h"
#include "data/park/item_codes.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/facility/animal_goods_panel.h"
#include "ui/facility/facility_art.h"
#include "ui/facility/panel_place.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "units/unit_array.h"
#include "view/modes/performer_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/item_array.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// Id 0, a missing unit and a unit that is not an animal all give null, so callers need one test.
UAnimal* animal_of(uint16_t unit_id) {
    Unit* u = unit_id ? unit_array.get(unit_id) : nullptr;
    return u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
}

} // namespace

// Must happen in this destructor: once the base destructor runs, virtual calls no longer reach
// this class's on_deinit.
AnimalShowPanel::~AnimalShowPanel() {
    if (initialised) deinit();
}

int32_t AnimalShowPanel::on_init() {
    sprite_set = &animshgd_sprites;
    if (!icons) icons = texture_manager.load("ANIMGOOD", 1);
    int32_t x = 0, y = 0;
    centred_corner(panel_width, panel_height, x, y);
    place_panel(*this, x, y, panel_width, panel_height);
    close_button.init(x + 469, y, &animshgd_sprites, "closeU", "closeD", "closeO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    send_button.init(x + 447, y + 259, &animshgd_sprites, "AS_U", "AS_D", "AS_O", "AS_Di", 1, 0, 0, 1, 1, 0, 0, 0);
    send_button.set_help("ASSend");
    // The wrapped tops are only a starting place; draw_rows moves each shown row according to the
    // scroll position.
    for (int i = 0; i < row_slots; ++i) {
        const int32_t top = y + 69 + 24 * (i % rows_shown);
        rows[i].init_plain(x + 263, top, x + 466, top + 23, draw_list_row, 0, 0, 0, 1, 1);
        rows[i].user_value = 0;
    }
    list_bar.init_slider(x + 470, y + 66, x + 479, y + 231, 18, draw_vscroll_bar_flush, 0, 1, 1);
    list_bar.set_wheel_area(x, y, x + panel_width - 1, y + panel_height - 1);
    list_bar.wheel_enabled = 1;
    // A provisional range, replaced by rebuild_list when the panel opens.
    list_bar.configure(0, 9, 0);
    return 1;
}

int32_t AnimalShowPanel::on_deinit() {
    // Looping over the addresses lets each member be nulled after its release, so on_init loads
    // the icons again and nothing is released twice.
    for (Texture** t : {&picture, &icons})
        if (*t) texture_manager.release(*t), *t = nullptr;
    close_button.reset();
    send_button.reset();
    for (Button& b : rows) b.reset();
    list_bar.reset();
    selected_unit = shown_unit = 0;
    row_count = 0;
    return 1;
}

// An id that is 0, unknown or not an animal theatre leaves the panel as it was. The id must be
// stored before rebuild_list, which finds the theatre through it.
void AnimalShowPanel::open(uint32_t item_id) {
    Item* item = item_id ? item_array.item(item_id) : nullptr;
    if (!item || !item->as_animal_theater()) return;
    theatre_item_id = item_id;
    selected_unit = shown_unit = 0;
    rebuild_list();
    Panel::open();
}

// Emptying the rows as well as the selection makes row_animal give null for each of them until the
// next rebuild.
void AnimalShowPanel::close() {
    selected_unit = shown_unit = 0;
    for (Button& b : rows) b.user_value = 0;
    Panel::close();
}

// More than a getter: if the item is gone while the panel is open, it closes the panel and returns
// null. Callers must test the result, and must expect selection and rows to be cleared by the
// call.
AnimalTheater* AnimalShowPanel::theatre() {
    Item* item = theatre_item_id ? item_array.item(theatre_item_id) : nullptr;
    AnimalTheater* stage = item ? item->as_animal_theater() : nullptr;
    if (!stage && is_open) close();
    return stage;
}

UAnimal* AnimalShowPanel::selected_animal() const { return animal_of(selected_unit); }

// Any index is accepted; one outside the slots gives null like an empty row.
UAnimal* AnimalShowPanel::row_animal(int r) const {
    return r >= 0 && r < row_slots ? animal_of(uint16_t(rows[r].user_value)) : nullptr;
}

// Units inside are numbered from 1. Those that are not animals are skipped without leaving a gap,
// so the filled rows are 0 to row_count - 1, and animals beyond row_slots are not listed.
void AnimalShowPanel::rebuild_list() {
    for (Button& b : rows) b.user_value = 0, b.pressed = 0;
    row_count = 0;
    if (const AnimalTheater* stage = theatre()) {
        for (int32_t k = 1; k <= stage->inside_count && row_count < row_slots; ++k) {
            const uint16_t id = stage->inside_unit(k);
            if (!animal_of(id)) continue;
            rows[row_count].user_value = id;
            rows[row_count].set_help("ATAnimal");
            ++row_count;
        }
    }
    if (row_count <= rows_shown) {
        list_bar.visible = 0;
        list_bar.configure(0, 0, 0);
    } else {
        list_bar.visible = 1;
        // Positions count from 0 here, so the last one, row_count - rows_shown, puts the final
        // animal on the bottom row.
        list_bar.configure(0, row_count - rows_shown, 0);
    }
}

// The number selects the status text in draw_details. The tests run by priority: a retired animal
// gives 4 even with training at 80, otherwise training below 100 gives 1, and a fully trained one
// gives 3 if watched and 2 if not. 0 means the theatre is gone.
int32_t AnimalShowPanel::show_status(const UAnimal& animal) {
    AnimalTheater* stage = theatre();
    if (!stage) return 0;
    const auto id = uint16_t(animal.id);
    if (stage->retired_index(id) >= 0) return 4;
    if (animal.block.training_level < 100.0f) return 1;
    return stage->is_watched(id) ? 3 : 2;
}

// The help on the disabled button tells two cases apart: nobody is in the theatre, or no animal is
// selected that can be released.
void AnimalShowPanel::update_send_button() {
    const AnimalTheater* stage = theatre();
    if (!stage || stage->inside_count == 0) {
        send_button.enabled = 0;
        send_button.set_disabled_help("ASSenNA");
        return;
    }
    const UAnimal* a = selected_animal();
    send_button.enabled = a && stage->can_release(uint16_t(a->id)) ? 1 : 0;
    if (!send_button.enabled) send_button.set_disabled_help("ASSelD");
}

// Skips the base class's handling too while an animal is being sent, so the panel cannot take
// clicks meant for the view.
int32_t AnimalShowPanel::run_detect(int32_t blocked) {
    if (zoo_view.current_mode() == send_mode) return 0;
    return Panel::run_detect(blocked);
}

int32_t AnimalShowPanel::detect(int32_t blocked) {
    if (!is_open || blocked || zoo_view.current_mode() == send_mode) return 0;
    if (close_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    // Refreshed before the click is tested, so the button reflects the present selection and
    // theatre rather than those of the last draw.
    update_send_button();
    if (send_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        if (send_button.enabled) {
            zoo_view.set_mode(send_mode, 0);
            // The id has to be handed over before close, which sets selected_unit to 0.
            zoo_view.modes().performer_mode().show_unit_id = int16_t(selected_unit);
            close();
        }
        return 1;
    }
    if (list_bar.visible && list_bar.detect_vertical()) return 1;
    const int32_t first = std::max(0, list_bar.position);
    // Rows are indexed by animal, not by screen place, so the loop covers the scrolled window and
    // stops at the last slot.
    for (int r = first; r < std::min(row_slots, first + rows_shown); ++r) {
        if (!row_animal(r)) continue;
        if (rows[r].detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        for (int o = 0; o < row_slots; ++o)
            if (o != r) rows[o].pressed = 0;
        // A click on the row already selected releases its button; it is pressed again, so a click
        // can change the selection but not empty it.
        if (rows[r].pressed) selected_unit = uint16_t(rows[r].user_value);
        else rows[r].pressed = 1;
        return 1;
    }
    return 0;
}

void AnimalShowPanel::draw_rows(int32_t x, int32_t y) {
    const int32_t first = std::max(0, list_bar.position);
    int32_t place = 0;
    for (int r = 0; r < row_slots; ++r) {
        UAnimal* a = row_animal(r);
        const bool shown = a && r >= first && r < first + rows_shown;
        rows[r].visible = shown ? 1 : 0;
        if (!shown) continue;
        // Places are relative to the first visible row: scrolled by 2, row 2 sits at y + 69 and
        // row 3 at y + 93.
        const int32_t top = y + 69 + 24 * (r - first);
        rows[r].move(x + 263, top, -1, -1, 0);
        rows[r].pressed = rows[r].user_value == selected_unit ? 1 : 0;
        rows[r].draw();
        draw_sprite(x + 267, top - 3, animal_icon_name(*a).c_str(), &animgood_sprites);
        font_verdana_10.draw_text(x + 299, top + 5, a->get_display_name().c_str(), white, x + 458);
        ++place;
    }
    if (row_count > rows_shown) {
        list_bar.visible = 1;
        list_bar.draw();
    }
}

// Row 0 is the upper bar and any other row the lower one. A negative value means no animal: label
// and empty frame are drawn, without fill or hover text.
void AnimalShowPanel::draw_bar(int32_t x, int32_t y, int32_t row, float value, int text, const char* band) {
    const int32_t label_y = y + (row == 0 ? 133 : 151);
    draw_sprite(x + 37, label_y, band, &animshgd_sprites);
    font_verdana_10_bold.draw_text(x + 37, row == 0 ? label_y : y + 155, t_anshow.get(text), white);
    const int32_t frame_y = y + (row == 0 ? 134 : 152);
    draw_sprite(x + 227, frame_y, "pillbar", &commonis_sprites);
    if (value < 0.0f) return;
    const float v = std::clamp(value, 0.0f, 100.0f);
    // The fill is out of 26 pixels: 80 gives 20.8, cut to 20. A value of 3 gives 0, and the test
    // below then avoids a negative size.
    const int32_t w = int32_t(v * 0.01f * 26.0f);
    if (w > 0)
        draw_sprite(x + 229, frame_y + 2, "pillb_g", &commonis_sprites, white, 0, 0, 0, 0, 0, w - 1, 11, 0, -1, -1);
    help_text.hover_text(x + 227, frame_y, x + 253, frame_y + 20, t_anshow.get(text),
                         Misc::number_text(int32_t(std::trunc(v)), 1));
}

void AnimalShowPanel::draw_details(int32_t x, int32_t y) {
    font_verdana_12_bold.draw_text(x + 37, y + 113, t_anshow.get(3), white);
    UAnimal* a = selected_animal();
    if (a) {
        font_verdana_12_bold.draw_wrapped(x + 107, y + 43, x + 262, y + 82, a->get_display_name().c_str(), white, 0, 0,
                                          1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
        const char g = a->get_gender();
        draw_sprite(x + 103, y + 83, g == 'M' || g == 'm' ? "m" : "f", &animshgd_sprites);
    }
    // -1 marks that nothing is selected, which draw_bar keeps apart from a real value of 0.
    draw_bar(x, y, 0, a ? a->block.training_potential : -1.0f, 6, "barD");
    draw_bar(x, y, 1, a ? a->block.training_level : -1.0f, 7, "barL");
    draw_sprite(x + 37, y + 187, "barL", &animshgd_sprites);
    font_verdana_10_bold.draw_text(x + 37, y + 190, t_anshow.get(8), white);
    if (a) font_verdana_10_bold.draw_text_right(x + 255, y + 190, t_anshow.get(11, show_status(*a)), white);
    update_send_button();
    send_button.draw();
}

int32_t AnimalShowPanel::draw() {
    // theatre() is asked on each draw, so a panel whose theatre has vanished closes here instead
    // of drawing.
    if (!is_open || !theatre()) return 0;
    if (!background_texture) background_texture = texture_manager.load("AnimShgd", 1);
    const int32_t x = x1, y = y1;
    draw_menu_box(x, y, &animshgd_sprites);
    draw_sprite(x + 37, y + 129, "bolder11", &animshgd_sprites);
    draw_sprite(x + 35, y + 255, "bolder12", &animshgd_sprites);
    font_verdana_12_bold_italic.draw_text(x + 7, y + 10, t_anshow.get(1), white, x + 157);
    font_verdana_12_bold.draw_wrapped(x + 263, y + 40, x + 466, y + 68, t_anshow.get(2), white, 0, 0, 1, 1, 2, 0, 1.0f,
                                      1.0f, 0, -1, 0);
    draw_rows(x, y);
    draw_details(x, y);
    close_button.draw();
    // The picture is loaded when the selection changes, not on each draw. shown_unit is updated
    // even if the animal has gone, so the lookup is not repeated every frame.
    if (selected_unit >= 1 && selected_unit != shown_unit) {
        if (const UAnimal* a = selected_animal()) load_animal_picture(picture, *a);
        shown_unit = selected_unit;
    }
    // After reopening, picture may still hold the last animal's image; shown_unit is 0 until a row
    // is chosen, which keeps it off the screen.
    if (shown_unit > 0 && picture) draw_texture(x + 37, y + 41, picture);
    return 1;
}
