/*
 * Runs the docked panel for choosing an animal to adopt or looking at an existing one, together
 * with its list page. The list's tab decides where the shown model comes from: the chosen
 * candidate on tab 0, the selected animal on tab 1. detect() offers the input to the panel's
 * controls in a fixed order and then to the list, and draw() builds the portrait and the attribute
 * or preference page from the current model. Candidate changes are passed on to the zoo view's
 * placement settings. Textures are loaded by draw() and given back by process() or the take-down.
 */
#include "ui/park/animals/adopt_animal_panel.h"

#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/animals/preference_view.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/zoo_view.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// draw() loads these by the same index as textures, and process() drops index 2 by number, so the
// order counts.
const char* const texture_names[3] = {"ANIMALIS", "COMMONIS", "ANIMALIN"};

struct ButtonLook {
    int16_t dx, dy; // from the panel's origin; the camera buttons from the screen's left
    bool screen_x;
    const char* sprites[4];
    const char* help;
    bool push;
};

// In the order of AdoptAnimalPanel::ButtonId; the name plate is drawn by the panel.
const ButtonLook looks[AdoptAnimalPanel::button_count] = {
    {84, 156, false, {"infoU", "infoD", "infoO", "infoDi"}, "APref", true},
    {84, 156, false, {"prefU", "prefD", "prefO", "prefDi"}, "AAttr", true},
    {244, 156, false, {"sciU", "sciD", "sciO", "sciDi"}, "ASci", false},
    {114, 24, false, {nullptr, nullptr, nullptr, nullptr}, nullptr, true},
    {242, 28, false, {"NAMEU", "NAMED", "NAMEO", "NAMEDi"}, "RenameAn", false},
    {55, 94, false, {"zk_u", "zk_u", "zk_u", "zk_u"}, "AnCaZK", true},
    {55, 94, false, {"ms_u", "ms_u", "ms_u", "ms_u"}, "AnCaMS", true},
    {85, 94, false, {"maleU", "maleD", "maleO", "maleDi"}, "AdoptF", true},
    {85, 94, false, {"femaleU", "femaleD", "femaleO", "femaleDi"}, "AdoptM", true},
    {231, 94, true, {"fpvU", "fpvD", "fpvO", "fpvDi"}, "AniFirsV", false},
    {200, 94, true, {"tpvU", "tpvD", "tpvO", "tpvDi"}, "AniThirV", false},
};

int32_t draw_name_plate(Button& b) {
    draw_sprite(b.x1, b.y1, "nameplat", &animalis_sprites);
    return 1;
}

PlaceUnitModes& placement() { return zoo_view.modes().place_unit_modes(); }

const SubspeciesInfo* subspecies_of(uint16_t model) {
    const SpeciesModelInfo* m = model_species_res.get(model);
    return m ? species_res.get_subspecies(m->subspecies) : nullptr;
}

} // namespace

// Drops control characters and stops once unit_maxdname bytes are kept, so dropped ones do not use
// up the length. The unsigned cast matters for bytes from 0x80 up, which a signed char would make
// negative and the test would throw away. "A", a tab and "b" give "Ab". The text must not be null.
std::string kept_animal_name(const char* text) {
    std::string out;
    for (const char* p = text; *p && int(out.size()) < std::max<int>(0, unit_maxdname); ++p)
        if (static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) out += *p;
    return out;
}

AdoptAnimalPanel::~AdoptAnimalPanel() {
    if (initialised) deinit();
}

int32_t AdoptAnimalPanel::on_init() {
    layout_y = int16_t(bottom_frame_y());
    const int32_t x = 146, y = layout_y;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    // The far edges are inclusive: from x 146 a width of 879 ends at 146 + 879 - 1 = 1024, and 655
    // ends at 800.
    width = int16_t(y == 536 ? 879 : 655), height = 233;
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    for (int i = 0; i < button_count; ++i) {
        const ButtonLook& l = looks[i];
        Button& b = buttons[i];
        const int32_t bx = l.screen_x ? l.dx : x + l.dx, by = y + l.dy;
        // The plate has no state sprites, so it gets a draw callback and an explicit rectangle
        // instead of the sprite set-up below.
        if (i == name_plate) {
            b.init_plain(bx, by, x + 263, y + 53, draw_name_plate, 1, 0, 0, 1, 1);
            continue;
        }
        b.init(bx, by, &animalis_sprites, l.sprites[0], l.sprites[1], l.sprites[2], l.sprites[3], l.push ? 1 : 0, 0, 0,
               1, 1, 0, 0, 0);
        b.set_help(l.help);
    }
    buttons[map_button].set_disabled_help("Anim3S1D");
    side.init(SideButtons::animals, SideButtons::adoption_face);
    name_field.init_box(x + 120, y + 24, x + 235, y + 44, "", int16_t(std::max<int>(1, unit_maxdname)),
                        &font_verdana_10, white, 0, 0, 0, 0x22, 0);
    if (focused_field == &name_field) name_field.unfocus();
    page_slider.init_list(x + 260, y + 52, x + 269, y + 144, 4, draw_vscroll_bar, 0, 1, 1);
    page_slider.set_wheel_area(x + 117, y + 59, x + 269, y + 144);
    page_slider.wheel_enabled = 1;
    page = 0;
    release_textures();
    list.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
    return 1;
}

int32_t AdoptAnimalPanel::on_deinit() {
    for (Button& b : buttons) b.reset();
    side.reset();
    page_slider.reset();
    release_textures();
    name_field.free();
    list.deinit();
    return 1;
}

// Pointers are cleared after release, so a second call does nothing and the next draw() loads the
// textures again.
void AdoptAnimalPanel::release_textures() {
    for (Texture*& t : textures)
        if (t) texture_manager.release(t), t = nullptr;
    if (portrait) texture_manager.release(portrait), portrait = nullptr;
}

void AdoptAnimalPanel::open(bool list_only) {
    if (is_open) return;
    side.press_own();
    buttons[rename_button].pressed = 0;
    close_view_panels(0, 0);
    const uint16_t scenario = game.scenario_level;
    // Scenarios 1 and 21 start on tab 1 whatever the caller asks; draw() disables the button of
    // tab 0 for the same two.
    list.tab = list_only || scenario == 1 || scenario == 21 ? 1 : 0;
    list.tab_buttons[list.tab].pressed = 1;
    list.tab_buttons[1 - list.tab].pressed = 0;
    list.open();
    Panel::open();
}

// Besides closing the list, this clears the map flag and puts the view back in its default mode. A
// name being typed is dropped, since the field loses focus without commit_name().
void AdoptAnimalPanel::close() {
    if (!is_open) return;
    list.flags &= uint8_t(~AdoptListPage::map_flag);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    list.close();
    if (focused_field == &name_field) name_field.unfocus();
    Panel::close();
}

// 0 means there is nothing to show, which detect() tests before it opens the map.
uint16_t AdoptAnimalPanel::shown_model() const {
    if (list.tab == 0) return selected_model;
    const UAnimal* a = selected_animal();
    return a ? a->species_model() : 0;
}

// Looks the animal up by id on each call instead of holding a pointer, so an id without a unit
// gives null. The is_animal() test must come before the cast.
UAnimal* AdoptAnimalPanel::selected_animal() const {
    Unit* u = list.selected_animal_id ? unit_array.get(list.selected_animal_id) : nullptr;
    return u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
}

void AdoptAnimalPanel::hand_selection_to_view() const {
    placement().animal_model = int16_t(selected_model);
    placement().animal_variant = int16_t(selected_variant);
}

// Moves the selection along the candidates by delta, stopping at either end, and scrolls by one
// slider step at most. Rows count from 1 while the vector counts from 0, hence the - 1 at each
// access.
void AdoptAnimalPanel::step_candidate(int delta) {
    int tutorial = 0, step = 0;
    running_tutorial(tutorial, step);
    const int count = int(list.candidates.size());
    // Also guards the indexing below: with an empty list count is 0 and no row can pass. A running
    // tutorial blocks stepping.
    if (tutorial != 0 || list.selected_row < 1 || list.selected_row > count) return;
    list.candidates[size_t(list.selected_row - 1)].pressed = 0;
    const int row = std::clamp(list.selected_row + delta, 1, count);
    list.selected_row = row;
    Button& chosen = list.candidates[size_t(row - 1)];
    chosen.pressed = 1;
    selected_model = AdoptListPage::row_model(chosen);
    selected_variant = AdoptListPage::row_variant(chosen);
    // With first_row 5 and, say, 4 visible columns, the last visible row is 5 + 8 - 1 = 12, or
    // count if that is smaller.
    const int last_visible = std::min(count, list.first_row + 2 * AdoptListPage::visible_columns - 1);
    ScrollBar& slider = list.portrait_slider;
    if (row < list.first_row) slider.set_position(std::max(slider.minimum, slider.position - 1));
    else if (row > last_visible) slider.set_position(std::min(slider.max_position(), slider.position + 1));
    if (row < list.first_row || row > last_visible) {
        // Each column holds two rows, so a slider step moves the first row by 2: position 3 makes
        // it 3 * 2 + 1 = 7.
        list.first_row = slider.position * 2 + 1;
        list.place_rows();
    }
    hand_selection_to_view();
    if (zoo_view.mode == ZOOVIEW_MODE_PLACE_ANIMAL) zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ANIMAL, 0);
}

// The argument is the gender to switch to. The filter must be set before the candidates are
// rebuilt, and the view is told last so that it gets the selection as it stands after the rebuild.
void AdoptAnimalPanel::switch_gender(bool female) {
    list.gender_filter = female ? 1 : 0;
    buttons[male_button].enabled = female ? 0 : 1;
    buttons[female_button].enabled = female ? 1 : 0;
    buttons[female ? male_button : female_button].set_help(female ? "AdoptM" : "AdoptF");
    list.build_candidates();
    hand_selection_to_view();
}

// Compares exactly, against both the units in the array and the player profile's animal records.
// The except id leaves out one unit but has no effect on the records.
bool AdoptAnimalPanel::animal_name_free(const char* name, int16_t except) {
    for (int32_t id = 1; id <= unit_array.count(); ++id) {
        const Unit* u = unit_array.get(id);
        if (!u || !u->is_animal() || u->id == except) continue;
        if (static_cast<const UAnimal*>(u)->get_display_name() == name) return false;
    }
    for (int i = 1; i <= player_profile.animals.count(); ++i)
        if (const AnimalRecord* r = player_profile.animals.get(i); r && r->display_name() == name) return false;
    return true;
}

// When the name is taken the field keeps its focus and text, so the player can go on editing.
bool AdoptAnimalPanel::commit_name() {
    UAnimal* a = selected_animal();
    if (!a) return false;
    const std::string name = kept_animal_name(name_field.text());
    // An unchanged name skips the search, which could otherwise find the animal's own name among
    // the profile's records.
    if (name != a->get_display_name() && !animal_name_free(name.c_str(), a->id)) {
        question_box().show(t_animal.get(30), nullptr, 1, "default");
        return false;
    }
    a->set_name(name.c_str());
    name_field.set_text(a->get_display_name().c_str());
    name_field.unfocus();
    buttons[rename_button].pressed = 0;
    return true;
}

// A result of 1 means the input was used. Page, map and side buttons return at once; the later
// tests collect in consumed, so the list still gets its turn after them.
int32_t AdoptAnimalPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    auto fired = [&](ButtonId id) { return buttons[id].detect(0, 0, -1, 0, 0, 0) > 0; };
    // The two page buttons share one place. Returning right after the switch keeps the same click
    // from being tested against the other button and switching back.
    if (page == 0 && fired(preference_button)) {
        buttons[info_button].set_help("APref");
        page = 1;
        page_slider.set_position(0);
        return 1;
    }
    if (page == 1 && fired(info_button)) {
        buttons[preference_button].set_help("AAttr");
        page = 0;
        page_slider.set_position(0);
        return 1;
    }
    if (fired(map_button)) {
        if (!(list.flags & AdoptListPage::map_flag)) {
            const uint16_t model = shown_model();
            if (!model) return 0;
            buttons[map_button].set_help("ASciDi");
            list.distribution.open(
                uint16_t(model_species_res.get(model) ? model_species_res.get(model)->subspecies : 0));
            list.flags |= AdoptListPage::map_flag;
        } else {
            list.flags &= uint8_t(~AdoptListPage::map_flag);
            list.distribution.close();
            buttons[map_button].set_help("ASci");
        }
        return 1;
    }
    const int face = side.detect();
    if (face != SideButtons::none) {
        // The panel closes before another face opens; pressing its own face uses the click but
        // changes nothing here.
        if (face != side.own_face) {
            close();
            side.open(face);
        }
        return 1;
    }
    int32_t consumed = 0;
    if (list.tab == 0) {
        if (buttons[male_button].visible && fired(male_button)) switch_gender(true), consumed = 1;
        else if (buttons[female_button].visible && fired(female_button)) switch_gender(false), consumed = 1;
        else if (page_slider.detect_vertical() == ScrollBar::took_input) consumed = 1;
    } else if (list.tab == 1 && list.selected_animal_id) {
        // May be null although the id is set, so both camera branches test it and then just
        // release their button.
        UAnimal* a = selected_animal();
        if (page_slider.detect_vertical() == ScrollBar::took_input) {
            consumed = 1;
        } else if (fired(first_person_button)) {
            // Works as a toggle: pressing it for the animal already viewed sends id 0 to end the
            // view. The follow button is released first, so at most one of the two stays pressed.
            buttons[follow_button].pressed = 0;
            if (!a) buttons[first_person_button].pressed = 0;
            else if (zoo_view.first_person_unit() == a)
                zoo_view.set_first_person(0), buttons[first_person_button].pressed = 0;
            else zoo_view.set_first_person(a->id), buttons[first_person_button].pressed = 1;
            consumed = 1;
        } else if (fired(follow_button)) {
            buttons[first_person_button].pressed = 0;
            if (!a) buttons[follow_button].pressed = 0;
            else if (zoo_view.followed_unit() == a)
                zoo_view.follow_unit(0, 800.0f, 0.376f), buttons[follow_button].pressed = 0;
            else zoo_view.follow_unit(a->id, 800.0f, 0.376f), buttons[follow_button].pressed = 1;
            consumed = 1;
        } else if (focused_field == &name_field) {
            // Enter, a right click or a left click outside the field ends the edit through
            // commit_name(). While the field has focus this branch reports the input as used, even
            // in a frame without a key.
            const int32_t key = name_field.detect(false);
            if (key == '\r' || key == '\n') commit_name();
            else if (key == 0 && input.mouse_clicked(BUTTON_RIGHT)) commit_name();
            else if (key == 0 && input.mouse_clicked(BUTTON_LEFT) &&
                     !input.mouse_in(name_field.x1, name_field.y1, name_field.x2, name_field.y1 + 16))
                commit_name();
            consumed = 1;
        } else if (fired(rename_button)) {
            name_field.focus();
            name_field.select_all();
            buttons[rename_button].pressed = 1;
            consumed = 1;
        }
    }
    if (list.run_detect(0)) consumed = 1;
    return consumed;
}

// Releases and reloads the portrait on each draw, so one is held at most. A model_name of "X"
// loads the texture "_XU".
void AdoptAnimalPanel::draw_portrait(uint16_t model) {
    if (portrait) texture_manager.release(portrait), portrait = nullptr;
    const SpeciesModelInfo* m = model_species_res.get(model);
    if (!m) return;
    const std::string name = std::string("_") + m->model_name + "U";
    portrait = texture_manager.load(name.c_str(), 1);
    // A look without its picture shows none (never the last one).
    if (portrait) draw_texture(x1 + 45, y1 + 24, portrait);
}

void AdoptAnimalPanel::draw_attributes(const SpeciesModelInfo& model) {
    const SubspeciesInfo* s = species_res.get_subspecies(model.subspecies);
    if (!s) return;
    const int32_t x = x1, y = y1;
    // The slider is shared with the preference page, which gives it another length and page size,
    // so both are set again on each draw.
    page_slider.move(x + 260, y + 52, x + 269, y + 144);
    page_slider.page = 4;
    page_slider.set_range(attribute_row_count - 4);
    const int p = page_slider.position;
    const std::vector<AttributeRow> rows = attribute_rows(*s);
    for (int r = 1; r <= attribute_row_count; ++r) {
        // The visible slot, 1 to 4: at slider position 2, rows 3 to 6 take slots 1 to 4 and the
        // others are skipped.
        const int v = r - p;
        if (v < 1 || v > 4) continue;
        const AttributeRow& row = rows[size_t(r - 1)];
        const std::string label = t_animal.get_in_section("PROPERTY", row.label);
        const int32_t ly = y + 35 + 24 * v;
        font_verdana_10.draw_text(x + 117, ly, label.c_str(), pale_area_ink);
        help_text.hover_text(x + 117, ly, x + 210, ly + 12, label.c_str(), t_animal.get_in_section("PROPH", row.label));
        const int32_t by = y + 31 + 25 * v;
        if (!row.bar) {
            font_verdana_10_italic.draw_text_right(x + 245, by, t_animal.get(row.life_text), pale_area_ink);
            continue;
        }
        draw_sprite(x + 220, by, "pillbar", &commonis_sprites);
        // The right edge is inclusive, hence the - 1. With green 10 and red_end 15, green covers x
        // + 222 to x + 231 and red x + 232 to x + 236; equal values leave no red.
        if (row.green >= 1)
            draw_sprite(x + 222, by + 2, "pillb_g", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0,
                        x + 222 + row.green - 1, -1);
        if (row.red_end > row.green)
            draw_sprite(x + 222 + row.green, by + 2, "pillb_r", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0,
                        x + 222 + row.red_end - 1, -1);
        const std::string value =
            row.single ? std::to_string(row.low) : std::to_string(row.low) + " - " + std::to_string(row.high);
        help_text.hover_text(x + 222, by + 2, x + 246, by + 15, value.c_str(), "");
    }
    page_slider.visible = 1;
    page_slider.draw();
}

void AdoptAnimalPanel::draw_preferences(const SpeciesModelInfo& model) {
    const SubspeciesInfo* s = species_res.get_subspecies(model.subspecies);
    if (!s) return;
    page_slider.move(x1 + 260, y1 + 52, x1 + 269, y1 + 116);
    page_slider.page = 5;
    PreferenceView view;
    view.build(*s, model);
    const int lines = int(view.lines.size());
    // Five lines fit. With 8 lines the range is 3; with 5 or fewer it is 0 and the slider is
    // hidden.
    page_slider.set_range(lines > 5 ? lines - 5 : 0);
    page_slider.visible = lines > 5 ? 1 : 0;
    draw_preference_view(view, adoption_preference_place, x1, y1, page_slider.position);
    if (page_slider.visible) page_slider.draw();
}

void AdoptAnimalPanel::draw_header() {
    const uint16_t model = shown_model();
    const SpeciesModelInfo* m = model_species_res.get(model);
    const SubspeciesInfo* s = subspecies_of(model);
    const int32_t x = x1, y = y1, Y = layout_y;
    if (!m || !s) return;
    font_verdana_12_bold_italic.draw_text(x + 34, y + 6, s->title, pale_area_ink);
    // The common part of both pages.
    buttons[page == 0 ? preference_button : info_button].enabled = 1;
    // Only the button that leads to the other page is enabled and drawn, as both have the same
    // place.
    buttons[page == 0 ? info_button : preference_button].enabled = 0;
    buttons[page == 0 ? preference_button : info_button].draw();
    draw_portrait(model);
    buttons[name_plate].draw();
    const bool land = !m->marine && !m->amphibious;
    buttons[land ? keeper_icon : marine_icon].draw();
    if (list.tab == 1) {
        name_field.draw(true, focused_field == &name_field);
        buttons[rename_button].draw();
    } else {
        font_verdana_10.draw_text_centred(x + 123, y + 29, x + 253, y + 44, s->title, pale_area_ink);
        buttons[list.gender_filter == 0 ? male_button : female_button].draw();
    }
    if (page == 0) draw_attributes(*m);
    else draw_preferences(*m);
    float value = s->price;
    if (list.tab == 1) {
        buttons[first_person_button].draw();
        buttons[follow_button].draw();
        if (const UAnimal* a = selected_animal()) value -= a->get_resale_deduction();
    }
    draw_sprite(x + 150, y + 156, "price", &animalis_sprites);
    font_verdana_10_bold.draw_text_right(376, Y + 162, Misc::float_text(value, 1), white);
}

int32_t AdoptAnimalPanel::draw() {
    // Loads just what is missing, which also brings back the texture that process() dropped while
    // the panel was closed.
    for (int i = 0; i < 3; ++i)
        if (!textures[i]) textures[i] = texture_manager.load(texture_names[i], 1);
    const int32_t Y = layout_y;
    draw_sprite(81, Y + 8, "sub_bar", &animalis_sprites);
    draw_sprite(417, Y + 5, "link", &animalis_sprites);
    draw_sprite(146, Y, "infobg", &commonis_sprites);
    draw_sprite(125, Y, "subbg", &commonis_sprites);
    const int32_t right = Y == 536 ? 989 : 779;
    draw_sprite(422, Y + 24, "select_l", &commonis_sprites);
    draw_sprite(434, Y + 24, "select_c", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, right, -1);
    draw_sprite(right + 1, Y + 24, "select_r", &commonis_sprites);
    draw_sprite(422, Y, "tab_l", &commonis_sprites);
    draw_sprite(434, Y, "tab_c", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, right, -1);
    draw_sprite(right + 1, Y, "tab_r", &commonis_sprites);

    const uint16_t scenario = game.scenario_level;
    side.enable_for_scenario(scenario);
    list.tab_buttons[0].enabled = scenario == 1 || scenario == 21 ? 0 : 1;
    const bool something = list.tab == 0 ? list.selected_row != 0 : selected_animal() != nullptr;
    buttons[map_button].enabled = scenario == 1 ? 0 : 1;
    if (something) buttons[map_button].draw();
    else buttons[map_button].is_drawn = 0;
    side.draw();
    list.run_draw();
    const bool map_open = (list.flags & AdoptListPage::map_flag) != 0;
    buttons[map_button].pressed = map_open ? 1 : 0;
    // With the map open the header is left out, and the slider is marked invisible because only
    // the header's pages draw it.
    if (map_open) {
        page_slider.visible = 0;
        return 1;
    }
    draw_header();
    return 1;
}

void AdoptAnimalPanel::process() {
    list.run_process();
    // The visible button shows the current gender; pressing it in detect() switches to the other.
    buttons[male_button].visible = list.gender_filter == 0 ? 1 : 0;
    buttons[female_button].visible = list.gender_filter == 1 ? 1 : 0;
    // Only the third texture is given back after texture_keep_ms; the other two stay until
    // release_textures(). Clearing close_time_ms makes this happen once per close.
    if (!is_open && close_time_ms && app_real_time_ms - close_time_ms > texture_keep_ms) {
        if (textures[2]) texture_manager.release(textures[2]), textures[2] = nullptr;
        close_time_ms = 0;
    }
}

// Sets the filter and rebuilds the candidates, without the button changes and the hand-over to the
// view that switch_gender() adds.
void UiAdoptionSide::gender_changed(bool female) {
    adopt_animal_panel.list.gender_filter = female ? 1 : 0;
    adopt_animal_panel.list.build_candidates();
}

void UiAdoptionSide::step_selection(int step) { adopt_animal_panel.step_candidate(step); }

// Calls the list's open() alone, without the tab choice and the view changes of
// AdoptAnimalPanel::open().
void UiAdoptionSide::open_again() { adopt_animal_panel.list.open(); }
