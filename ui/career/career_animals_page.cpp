/*
 * Lists the animals stored in the player's profile, filtered by subspecies, and puts the chosen
 * one into the zoo. types holds the distinct subspecies, shown the 1-based record indices that
 * pass type_filter, and selected_record one such index, with 0 for none. Input handlers mostly
 * change the filter and raise types_dirty or shown_dirty; draw() then rebuilds the lists. draw()
 * also writes each row's record index into its button, which detect() reads back on a click, so
 * rows must have been drawn before they are clicked.
 */
#include "ui/career/career_animals_page.h"

#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/living/subspecies_icon.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "units/zoo_units.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
const char* const texture_names[3] = {"CAREER2", "ANIMGOOD", "COMMONIS"};
// Species whose females have icons of their own.
constexpr int32_t drop_top = 71, drop_row = 14;

// An unknown subspecies gives an empty title instead of null, so the sort and the text drawing can
// use the result unchecked.
const char* subspecies_title(uint16_t index) {
    const SubspeciesInfo* s = species_res.get_subspecies(index);
    return s ? s->title : "";
}

// Callers test the result for null, which covers having no selection as well as an index whose
// record is gone.
const AnimalRecord* stored(uint16_t index) { return player_profile.animals.get(index); }

PlaceUnitModes& placement() { return zoo_view.modes().place_unit_modes(); }

} // namespace

CareerAnimalsPage::~CareerAnimalsPage() {
    if (initialised) deinit();
}

int32_t CareerAnimalsPage::on_init() {
    centre_career_page(*this, 519, 306);
    const int32_t x = x1, y = y1;
    sprite_set = &career2_sprites;
    init_state_button(buttons[close_button], x + 469, y, &career2_sprites, "close_", "CloseD");
    init_state_button(buttons[previous_type], x + 37, y + 46, &career2_sprites, "left_", "CaPrAnTy");
    init_state_button(buttons[next_type], x + 219, y + 46, &career2_sprites, "right_", "CaNxAnTy");
    for (int r = 0; r < visible_rows; ++r) {
        Button& row = buttons[first_row + r];
        // Rows are 24 pixels apart and do not overlap: row 0 spans y + 70 to y + 93, row 1 y + 94
        // to y + 117.
        row.init_plain(x + 263, y + 70 + 24 * r, x + 463, y + 93 + 24 * r, draw_list_row, 1, 0, 0, 1, 1);
        row.set_help("CaAnDetl");
    }
    // Both arrows sit on the same spot; process() shows the up arrow while the drop list is open
    // and the down arrow otherwise.
    buttons[down_arrow].init(x + 189, y + 47, &commonis_sprites, "com_dU", "com_dD", "com_dO", "com_dDi", 1, 0, 0, 1, 1,
                             0, 0, 0);
    buttons[up_arrow].init(x + 189, y + 47, &commonis_sprites, "com_uU", "com_uD", "com_uO", "com_uDi", 1, 0, 0, 1, 0,
                           0, 0, 0);
    init_state_button(buttons[place_button], x + 447, y + 259, &career2_sprites, "bkzoo_", "CaPlace");
    buttons[place_button].set_disabled_help("CaPlaceD");
    scroll_bar.init_slider(x + 470, y + 67, x + 479, y + 230, 7, draw_vscroll_bar, 0, 1, 1);
    scroll_bar.set_wheel_area(x + 263, y + 70, x + 479, y + 237);
    scroll_bar.wheel_enabled = 1;
    scroll_bar.configure(1, 1, 1);
    return 1;
}

void CareerAnimalsPage::release_textures() {
    // Each pointer is cleared after its release, because draw() loads only the textures whose
    // pointer is null.
    for (Texture*& t : textures)
        if (t) texture_manager.release(t), t = nullptr;
    if (picture) texture_manager.release(picture), picture = nullptr;
}

int32_t CareerAnimalsPage::on_deinit() {
    release_textures();
    for (Button& b : buttons) b.reset();
    scroll_bar.reset();
    types.clear();
    types.shrink_to_fit();
    shown.clear();
    shown.shrink_to_fit();
    return 1;
}

// Rebuilds both lists before the panel opens, because the profile may have changed while the page
// was closed. The order matters: build_types() raises shown_dirty, and build_shown() settles it
// and clears the selection.
void CareerAnimalsPage::open() {
    drop_open = 0;
    types_dirty = 0;
    build_types();
    shown_dirty = 0;
    build_shown();
    if (selected_record == 0 && shown.empty()) {
        // A filter that no stored animal passes any more shows them all.
        type_filter = 0;
        build_shown();
    }
    Panel::open();
}

void CareerAnimalsPage::close() {
    drop_open = 0;
    career_panel.buttons[CareerPanel::animals_tab].pressed = 0;
    zoo_view.follow_unit(0, 800.0f, 0.376f);
    Panel::close();
}

// Collects each stored subspecies once and sorts by title, ignoring case. The stable sort keeps
// titles that compare equal in the order of their first record. A non-empty result also requests a
// rebuild of shown.
void CareerAnimalsPage::build_types() {
    types.clear();
    for (int i = 1; i <= player_profile.animals.count(); ++i) {
        const uint16_t s = player_profile.animals.get(i)->subspecies;
        if (std::find(types.begin(), types.end(), s) == types.end()) types.push_back(s);
    }
    std::stable_sort(types.begin(), types.end(),
                     [](uint16_t a, uint16_t b) { return ::strcasecmp(subspecies_title(a), subspecies_title(b)) < 0; });
    types_dirty = 0;
    if (!types.empty()) shown_dirty = 1;
}

// Uses the same filter test as build_shown(). The two must stay alike: draw() compares this count
// with the size of shown, and a lasting difference would rebuild the list and drop the selection
// at every draw.
int CareerAnimalsPage::matching_count() const {
    int n = 0;
    for (int i = 1; i <= player_profile.animals.count(); ++i)
        if (type_filter == 0 || player_profile.animals.get(i)->subspecies == type_filter) ++n;
    return n;
}

void CareerAnimalsPage::build_shown() {
    shown.clear();
    std::vector<std::string> names;
    for (int i = 1; i <= player_profile.animals.count(); ++i)
        if (type_filter == 0 || player_profile.animals.get(i)->subspecies == type_filter) shown.push_back(uint16_t(i));
    // Indexed by record index, hence one slot more than there are records, with slot 0 unused. The
    // names are fetched once here so that the comparison need not build them again and again.
    std::vector<std::string> display(size_t(player_profile.animals.count()) + 1);
    for (uint16_t i : shown) display[i] = player_profile.animals.get(i)->display_name();
    std::stable_sort(shown.begin(), shown.end(),
                     [&](uint16_t a, uint16_t b) { return ::strcasecmp(display[a].c_str(), display[b].c_str()) < 0; });
    shown_dirty = 0;
    // The old selection may not pass the new filter, so it is dropped; draw() then picks the first
    // entry.
    selected_record = 0;
    const int n = int(shown.size());
    // The bar counts possible first rows, not entries. With 7 visible rows, 10 animals give 10 - 6
    // = 4 positions, the last showing entries 4 to 10; a list that fits gives 1.
    scroll_bar.configure(1, n < visible_rows + 1 ? 1 : n - (visible_rows - 1), 1);
}

// Steps through a ring made of "all" (filter 0, held as k = -1) and the sorted types. With three
// types, forward from k = 2 gives -1 and so "all", and backward from "all" gives 2. A filter that
// is no longer in types counts as "all".
void CareerAnimalsPage::step_type(int direction) {
    if (types.empty()) return;
    const auto at = std::find(types.begin(), types.end(), type_filter);
    const int k = at == types.end() ? -1 : int(at - types.begin());
    const int last = int(types.size()) - 1;
    int next = 0;
    if (direction < 0) next = k == -1 ? last : k - 1;
    else next = k == -1 ? 0 : k == last ? -1 : k + 1;
    type_filter = next < 0 ? 0 : types[size_t(next)];
    shown_dirty = 1;
}

// Tries to create the selected animal at cell 0, 0 and moves its record out of the profile. Every
// false return comes before the removal, so the caller can still use the record and fall back to
// placing by hand.
bool CareerAnimalsPage::place_at_corner() {
    const AnimalRecord* r = stored(selected_record);
    Zoo* zoo = zoo_view.current_zoo();
    const SpeciesModelInfo* m = r && r->model > 0 ? model_species_res.get(r->model) : nullptr;
    if (!zoo || !m) return false;
    // The cell rectangle includes its far corner, so size 2 covers cells 0 to 1. The lower bound
    // of 1 keeps a size of 0 from giving a corner at -1.
    const int size = std::max<int>(1, m->sizes[0]);
    const auto subspecies = uint16_t(m->subspecies);
    if (!zoo_can_place_animal(*zoo, subspecies, m->variant, CellRect{0, 0, size - 1, size - 1}, true, nullptr, -1))
        return false;
    Unit* unit = zoo_add_animal(*zoo, 0, 0, subspecies, r, false, -1);
    if (!unit) return false;
    // The record is read by index here, so this must precede the removal; after that neither r nor
    // the old index may be used.
    player_profile.animals.apply_to_unit(selected_record, *unit);
    player_profile.animals.remove(selected_record);
    selected_record = 0;
    shown_dirty = 1;
    const SubspeciesInfo* kind = species_res.get_subspecies(subspecies);
    // The new animal is entered among the firm's assets at its subspecies price, or at 0 when the
    // subspecies is unknown.
    if (Firm* firm = firm_array.get(grid_of(zoo)->firm_id)) firm->add_asset(1, kind ? kind->price : 0.0f);
    return true;
}

bool CareerAnimalsPage::place_selected() {
    const AnimalRecord* r = stored(selected_record);
    if (!r) return false;
    // On the career flow's screens an animal that may stand at the corner is made there at once.
    if (scenario_panel_open() && place_at_corner()) return true;
    // Here the record stays in the profile and selected_record keeps its index, which
    // career_selected_animal() hands out while the player chooses a place.
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ANIMAL, 0);
    placement().animal_model = int16_t(r->model);
    placement().animal_variant = int16_t(r->texture_variant);
    // Entering the mode clears the flag: it is set afterwards.
    placement().animal_from_profile = 1;
    close();
    return true;
}

std::vector<uint16_t> CareerAnimalsPage::drop_entries() const { return career_drop_entries(type_filter, types); }

// Returns 0 when no click fell on the list, leaving it to detect() to close the list. The click
// area holds one 14-pixel row per type: three types reach from y + 71 to y + 113.
int32_t CareerAnimalsPage::detect_drop_list() {
    const int32_t x = x1, y = y1;
    const std::vector<uint16_t> entries = drop_entries();
    const int n = int(types.size());
    if (!input.mouse_clicked(BUTTON_LEFT) ||
        !input.mouse_in(x + 65, y + drop_top, x + 213, y + drop_top + drop_row * n))
        return 0;
    drop_choice = no_choice;
    for (size_t k = 0; k < entries.size(); ++k) {
        const int32_t top = y + drop_top + drop_row * int32_t(k);
        if (input.mouse_in(x + 65, top, x + 213, top + drop_row - 1)) drop_choice = entries[k];
    }
    // The click was inside the area but on no row: it is used up and the list stays open.
    if (drop_choice == no_choice) return 1;
    if (drop_choice != 0) selected_record = 0;
    type_filter = drop_choice;
    drop_open = 0;
    // Enough to refresh everything: draw() rebuilds types, which raises shown_dirty, which in the
    // same draw rebuilds shown for the new filter.
    types_dirty = 1;
    return 1;
}

// The order of the tests sets who gets a click. The close button comes first, then the open drop
// list, which lies over other parts of the page, and only then the buttons, scroll bar and rows.
int32_t CareerAnimalsPage::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    const int32_t x = x1, y = y1;
    if (buttons[close_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        career_panel.open();
        return 1;
    }
    if (drop_open && !types.empty() && detect_drop_list()) return 1;
    // A click beside the open list only closes it and is used up, so nothing beneath reacts.
    if (drop_open && input.mouse_clicked(BUTTON_LEFT)) {
        drop_open = 0;
        return 1;
    }
    if (!drop_open && input.mouse_clicked(BUTTON_LEFT) && input.mouse_in(x + 65, y + 44, x + 213, y + 71)) {
        drop_open = 1;
        return 1;
    }
    if (buttons[previous_type].detect(0, 0, -1, 0, 0, 0) > 0) return step_type(-1), 1;
    if (buttons[next_type].detect(0, 0, -1, 0, 0, 0) > 0) return step_type(1), 1;
    if (buttons[place_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        place_selected();
        return 1;
    }
    if (scroll_bar.detect_vertical() == ScrollBar::took_input) return 1;
    // Rows past the end of a short list are left out, since their buttons may still hold an index
    // from an earlier draw.
    const int rows = std::min<int>(visible_rows, int(shown.size()));
    for (int r = 0; r < rows; ++r) {
        Button& row = buttons[first_row + r];
        // Asked before the single click, whose branch returns at once and could keep a double
        // click from placing the animal.
        if (row.detect_double_click(0)) {
            selected_record = uint16_t(row.user_value);
            place_selected();
            return 1;
        }
        if (row.detect(0, 0, -1, 0, 0, 0) > 0) {
            selected_record = uint16_t(row.user_value);
            return 1;
        }
    }
    return 0;
}

void CareerAnimalsPage::draw_row(int r, uint16_t index) {
    Button& row = buttons[first_row + r];
    const AnimalRecord* record = stored(index);
    // Holds the record index, not the row number, so a click finds the right animal however far
    // the list is scrolled.
    row.user_value = index;
    row.enabled = 1;
    row.pressed = index == selected_record ? 1 : 0;
    row.draw();
    if (!record) return;
    const SubspeciesInfo* s = species_res.get_subspecies(record->subspecies);
    if (s) {
        draw_sprite(row.x1 + 4, row.y1 - 4, subspecies_icon_name(*s, char(record->gender)).c_str(), &animgood_sprites);
    }
    // The rows are sand: their text takes the frame's ink.
    font_verdana_10.draw_text(row.x1 + 33, row.y1 + 4, record->display_name().c_str(), pale_area_ink, row.x2 - 7);
}

// Draws the selected animal's picture, sex icon and rating bar. The picture is released and loaded
// again by name at each call, so it follows the selection without a note of which model it shows.
void CareerAnimalsPage::draw_details() {
    const AnimalRecord* record = stored(selected_record);
    if (!record) return;
    const int32_t x = x1, y = y1;
    if (picture) texture_manager.release(picture), picture = nullptr;
    if (const SpeciesModelInfo* m = model_species_res.get(record->model)) {
        // A model_name of "Abc" gives the texture name "_AbcU".
        const std::string name = std::string("_") + m->model_name + "U";
        picture = texture_manager.load(name.c_str(), 1);
        if (picture) draw_texture(x + 37, y + 75, picture);
    }
    font_verdana_10_bold.draw_text(x + 108, y + 80, t_career.get(32), white);
    if (record->gender == 'M') draw_sprite(x + 109, y + 123, "icMale", &career_sprites);
    else if (record->gender == 'F') draw_sprite(x + 109, y + 123, "icFema", &career_sprites);
    // Scales the rating to a fraction for the bar: 75 becomes 0.75.
    draw_career_bar(x + 219, y + 78, record->rating() * 0.01f);
}

int32_t CareerAnimalsPage::draw() {
    for (int i = 0; i < 3; ++i)
        if (!textures[i]) textures[i] = texture_manager.load(texture_names[i], 1);
    // Must come before the test of shown_dirty further down, because build_types() may raise that
    // flag.
    if (types_dirty) build_types();
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "manipanL", &career2_sprites);
    draw_stretched(x + 175, y, "manipanC", &career2_sprites, x + 454);
    draw_sprite(x + 455, y, "manipanR", &career2_sprites);
    font_verdana_12_bold_italic.draw_text(x + 7, y + 10, t_career.get(29), white);
    buttons[close_button].draw();
    draw_career_field(x + 65, y + 44, x + 213, y + 71);
    const char* filter = type_filter == 0 ? t_career.get(30) : subspecies_title(type_filter);
    font_verdana_10_bold.draw_text_centred(x + 71, y + 49, x + 189, y + 63, filter, white);
    help_text.hover_key(x + 65, y + 44, x + 213, y + 71, "MyAnimDn");
    buttons[down_arrow].enabled = 0;
    buttons[down_arrow].draw();
    buttons[up_arrow].draw();
    buttons[previous_type].enabled = buttons[next_type].enabled = types.empty() ? 0 : 1;
    buttons[previous_type].draw();
    buttons[next_type].draw();

    // The count comparison catches records added or removed elsewhere without a flag. A change
    // that leaves the count the same has to raise shown_dirty itself.
    if (shown_dirty || matching_count() != int(shown.size())) build_shown();
    if (selected_record == 0 && !shown.empty()) selected_record = shown.front();
    if (!shown.empty()) {
        const std::string count = std::string(Misc::number_text(int32_t(shown.size()), 0)) + " / " +
                                  Misc::number_text(firm_constants.max_animal_records, 0);
        font_verdana_12_bold.draw_text(x + 418, y + 55, count.c_str(), white);
    }
    // Scroll positions start at 1 and the vector at 0: at position 3 the top row shows shown[2].
    const int first = std::max(1, scroll_bar.position);
    for (int r = 0; r < visible_rows; ++r) {
        const size_t k = size_t(first - 1 + r);
        if (k < shown.size()) draw_row(r, shown[k]);
        else buttons[first_row + r].is_drawn = 0;
    }
    if (scroll_bar.range > 1) scroll_bar.draw();
    else scroll_bar.visible = 0;
    buttons[place_button].enabled = stored(selected_record) ? 1 : 0;
    buttons[place_button].draw();
    draw_details();
    return 1;
}

// draw() does not call this; it has to be drawn after the page, whose picture and rows of text it
// would otherwise lie beneath. Its row positions must match those in detect_drop_list(), or the
// highlighted entry would not be the one clicked.
void CareerAnimalsPage::draw_drop_list() {
    if (!drop_open || types.empty()) return;
    const int32_t x = x1, y = y1;
    const std::vector<uint16_t> entries = drop_entries();
    const int n = int(types.size());
    // The frame reaches 8 pixels below the last row: with three types it ends at y + 71 + 42 + 8 =
    // y + 121.
    draw_stretched(x + 65, y + drop_top, "Com_bgU", &commonis_sprites, x + 213, y + drop_top + drop_row * n + 8);
    for (size_t k = 0; k < entries.size(); ++k) {
        const int32_t top = y + drop_top + drop_row * int32_t(k);
        if (input.mouse_in(x + 65, top, x + 213, top + drop_row - 1))
            draw_stretched(x + 65, top, "Com_bgO", &commonis_sprites, x + 228, top + drop_row - 1);
        const char* text = entries[k] == 0 ? t_career.get(30) : subspecies_title(entries[k]);
        // The list's face is sand: its text takes the frame's ink.
        font_verdana_10_bold.draw_text_centred(x + 65, top, x + 213, top + drop_row - 1, text, pale_area_ink);
    }
}

void CareerAnimalsPage::process() {
    buttons[up_arrow].visible = drop_open ? 1 : 0;
    buttons[down_arrow].visible = drop_open ? 0 : 1;
}

int32_t UiCareerAnimalsSide::career_selected_animal() { return career_panel.animals_page.selected_record; }

// The index is stored unchecked. One without a record disables the place button and draws no
// details, and the next build_shown() resets it to 0.
void UiCareerAnimalsSide::set_career_selected_animal(int32_t index) {
    career_panel.animals_page.selected_record = uint16_t(index);
}
