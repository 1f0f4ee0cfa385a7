/*
 * Runs the bottom panel for one animal of the shown zoo: its value tabs, portrait, name and camera
 * buttons, and keeping, selling or releasing it. The selection is a unit id plus a 1-based list
 * index; the unit is looked up again at each use, so a vanished animal turns up as null.
 * show_animal() opens the panel and sets the page, process() follows zoo changes and sets button
 * states, detect() turns input into page, tab and selection changes, and draw() paints the result.
 * no_animal_page works as an exit: the next draw() closes this panel and opens the adoption panel.
 */
#include "ui/park/animals/animal_panel.h"

#include "animals/animal.h"
#include "data/living/disease_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "game/undo/unit_undo.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/animals/adopt_animal_panel.h"
#include "ui/park/animals/animal_preference_tab.h"
#include "ui/park/news/advice_box.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/zoo_view.h"
#include "world/items/item_array.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
const char* const texture_names[4] = {"ANIMALIN", "STAFHIRE", "COMMONIS", "ANIMALI2"};
constexpr float follow_distance = 800.0f, follow_pitch = 0.376f;

// The four sprites go to Button::init in this order. A null help leaves the button without a help
// key.
struct ButtonLook {
    int16_t x, y; // at 800 x 600; 168 lower at 1024 x 768
    const SpriteSet* set;
    const char* sprites[4];
    const char* help;
    bool push;
};

// Indexed by ButtonId, so the rows must stay in the order of that enum. The three tab buttons
// share the spot 240, 526 and the two icons without states share 230, 492; the drawing code picks
// one of each group.
const ButtonLook looks[AnimalPanel::button_count] = {
    {746, 369, &stafhire_sprites, {"closeU", "closeD", "closeO", "closedis"}, nullptr, true},
    {200, 462, &animali2_sprites, {"lastU", "lastD", "lastO", "lastDi"}, "PAnimal", true},
    {230, 462, &animali2_sprites, {"NextU", "NextD", "NextO", "NextDi"}, "NAnimal", true},
    {330, 496, &animali2_sprites, {"consulU", "consulD", "consulO", "consulDi"}, "AConsult", false},
    {360, 496, &animali2_sprites, {"sciU", "sciD", "sciO", "sciDi"}, "ASci", true},
    {390, 526, &animali2_sprites, {"ProfilU", "ProfilD", "ProfilO", "ProfilDi"}, "AProf", true},
    {360, 526, &animali2_sprites, {"firstU", "firstD", "firstO", "firstDi"}, "AniFirsV", false},
    {330, 526, &animali2_sprites, {"thirdU", "thirdD", "thirdO", "thirdDi"}, "AniThirV", false},
    {300, 526, &animali2_sprites, {"RemoveU", "RemoveD", "RemoveO", "RemoveDi"}, "ReAnimal", true},
    {300, 496, &animali2_sprites, {"ReleasU", "ReleasD", "ReleasO", "ReleasDi"}, "RelAnima", true},
    {390, 496, &animali2_sprites, {"TheatrU", "TheatrD", "TheatrO", "TheatrDi"}, "SendThea", false},
    {240, 526, &animali2_sprites, {"propU", "propD", "propO", "propDi"}, "AProp", true},
    {240, 526, &animali2_sprites, {"attrU", "attrD", "attrO", "attrDi"}, "AAttr", true},
    {240, 526, &animali2_sprites, {"prefU", "prefD", "prefO", "prefDi"}, "APref", true},
    {762, 528, &animali2_sprites, {"maxU", "maxD", "maxO", "maxDi"}, "ANote", true},
    {230, 492, &animali2_sprites, {"zk_u", "zk_u", "zk_u", "zk_u"}, "AnCaZK", true},
    {230, 492, &animali2_sprites, {"ms_u", "ms_u", "ms_u", "ms_u"}, "AnCaMS", true},
    {396, 395, &animalis_sprites, {"NAMEU", "NAMED", "NAMEO", "NAMEDi"}, "RenameAn", false},
};

// Compares byte by byte without regard to case. The casts matter: tolower() is undefined for a
// negative char, which a letter beyond ASCII can be.
bool same_name(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Ids of 0 and below stand for no animal. The is_animal() test has to come before the cast, since
// the id may belong to a unit of another kind.
UAnimal* animal_of(int32_t id) {
    Unit* u = id > 0 ? unit_array.get(id) : nullptr;
    return u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
}

// The animal is inside an item that still exists.
bool inside_existing_item(const Unit& u) { return u.inside_item && item_array.item(u.inside_item); }

// Can be null, so callers test the result before they read marine or amphibious.
const SpeciesModelInfo* model_of(const UAnimal& a) { return model_species_res.get(uint16_t(a.block.model)); }

bool scenario_panel_is_open() { return scenario_panel_open(); }

} // namespace

AnimalPanel::~AnimalPanel() {
    if (initialised) deinit();
}

Zoo* AnimalPanel::shown_zoo() { return zoo_view.current_zoo(); }

UAnimal* AnimalPanel::shown_animal() const { return animal_of(selected_animal); }

// Places everything for one of two layouts. The coordinates are written for a frame top of 368,
// where dy is 0; a top of 536 makes dy 168, which is added to the y values. The close button has a
// place of its own in the lower layout, because it also moves to the right.
int32_t AnimalPanel::on_init() {
    layout_y = int16_t(bottom_frame_y());
    const int32_t Y = layout_y, dy = Y - 368;
    x1 = home_x = rest_x = 125;
    y1 = home_y = rest_y = int16_t(Y);
    width = int16_t(Y == 536 ? 879 : 655), height = 233;
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    sprite_set = &animali2_sprites;
    page = no_animal_page;
    info_tab = previous_info_tab = properties_tab;
    selected_animal = selected_index = 0;
    seen_zoo = last_zoo = nullptr;
    for (int i = 0; i < button_count; ++i) {
        const ButtonLook& l = looks[i];
        const int32_t x = i == close_button && Y == 536 ? 956 : l.x;
        const int32_t y = i == close_button && Y == 536 ? 537 : l.y + dy;
        buttons[i].init(x, y, l.set, l.sprites[0], l.sprites[1], l.sprites[2], l.sprites[3], l.push ? 1 : 0, 0, 0, 1, 1,
                        0, 0, 0);
        if (l.help) buttons[i].set_help(l.help);
    }
    side.init(SideButtons::animals, SideButtons::adoption_face);
    // max() keeps room for at least one character should the constant be 0 or less.
    name_field.init_box(271, 400 + dy, 386, 416 + dy, "", int16_t(std::max<int>(1, unit_maxdname)), &font_verdana_10,
                        white, 0, 0, 0, 0x22, 0);
    // Focus left from an earlier run is dropped, as the field has just been set up empty.
    if (focused_field == &name_field) name_field.unfocus();
    roster.clear();
    for (int r = 0; r < row_count; ++r) {
        // Rows 0 to 6 form the left column, the rows from 7 on the right one: row 9 gets x = 614
        // and y = Y + 47 + 18 * 2 = Y + 83. draw_rows() uses the same formula, so the two must be
        // changed together.
        const int32_t x = r < 7 ? 440 : 614, y = Y + 47 + 18 * (r % 7);
        bars[r].init_list(x, y, x + 28, y + 18, 2, draw_value_bar, 0, 1, 0);
        rows[r] = Row();
    }
    left_slider.init_list(595, 414 + dy, 604, 504 + dy, 6, draw_vscroll_bar, 0, 1, 1);
    left_slider.set_wheel_area(445, 414 + dy, 604, dy ? 664 : 466);
    right_slider.init_list(780, 414 + dy, 789, 504 + dy, 6, draw_vscroll_bar, 0, 1, 1);
    right_slider.set_wheel_area(619, 414 + dy, 789, dy ? 664 : 466);
    consultant_slider.init_list(779, 414 + dy, 788, 520 + dy, consultant_lines, draw_vscroll_bar, 0, 1, 1);
    consultant_slider.set_wheel_area(440, 414 + dy, 788, dy ? 664 : 466);
    for (ScrollBar* s : {&left_slider, &right_slider, &consultant_slider}) s->wheel_enabled = 1, s->configure(0, 0, 0);
    distribution.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
    picker.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
    // Drops references kept from an earlier run; draw() loads the textures again when it needs
    // them.
    release_textures();
    return 1;
}

int32_t AnimalPanel::on_deinit() {
    release_textures();
    for (Button& b : buttons) b.reset();
    side.reset();
    for (ScrollBar& b : bars) b.reset();
    left_slider.reset();
    right_slider.reset();
    consultant_slider.reset();
    name_field.free();
    distribution.deinit();
    picker.deinit();
    roster.clear();
    return 1;
}

void AnimalPanel::release_textures() {
    for (Texture*& t : textures)
        if (t) texture_manager.release(t), t = nullptr;
    portrait.reset();
}

// Sets no_animal_page, so on its own it leads to the adoption panel at the next draw();
// show_animal() sets animal_page right after calling it. A panel that is already open is left as
// it is, page included.
void AnimalPanel::open(int) {
    if (is_open) return;
    close_view_panels(0, 0);
    page = no_animal_page;
    refresh_animal_list();
    side.press_own();
    for (ButtonId id : {previous_button, next_button, consultant_button, map_button, keep_button, sell_button,
                        release_button, show_button, properties_button, attributes_button, preferences_button,
                        note_button, first_person_button, follow_button})
        buttons[id].enabled = 1;
    Panel::open();
}

// Gives the view back: default mode and no followed unit. First person ends only if it looks
// through this panel's animal. A name still being typed is dropped, not committed.
void AnimalPanel::close() {
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    if (selected_animal && zoo_view.first_person_unit_id == selected_animal) zoo_view.set_first_person(0);
    zoo_view.follow_unit(0, follow_distance, follow_pitch);
    distribution.close();
    picker.close();
    close_rename_panel();
    buttons[rename_button].pressed = 0;
    if (focused_field == &name_field) name_field.unfocus();
    Panel::close();
}

// open() has to run first, since it resets the page that is set further down. An index of 0 or
// less keeps the old list index, and a tab outside 0 to consultant_tab keeps the shown tab.
void AnimalPanel::show_animal(int16_t unit_id, int16_t index, int8_t tab, const char* name) {
    open(0);
    selected_animal = unit_id;
    if (index > 0) selected_index = index;
    // Marks the current zoo as already seen. Otherwise the next process() could take it for a
    // change of zoo and clear the selection made here.
    last_zoo = shown_zoo();
    name_field.set_text(name ? name : "");
    page = animal_page;
    if (tab >= 0 && tab <= consultant_tab) {
        // Remembers the tab to come back to. When the consultant tab is already up the memory is
        // left alone, or it would be overwritten with the consultant tab itself.
        if (tab == consultant_tab && info_tab != consultant_tab) previous_info_tab = info_tab;
        info_tab = uint8_t(tab);
    }
}

// Rebuilds the roster as 1-based list indices, ordered by display name without regard to case.
// Null entries are left out before sorting, because the comparison reads both animals without a
// test. The stable sort keeps animals of equal name in list order. Without a zoo the roster stays
// empty.
void AnimalPanel::refresh_animal_list() {
    roster.clear();
    const Zoo* zoo = shown_zoo();
    if (!zoo) return;
    const int32_t n = zoo->list(list_animals).count;
    for (int32_t k = 1; k <= n; ++k)
        if (zoo->animal(int16_t(k))) roster.push_back(int16_t(k));
    std::stable_sort(roster.begin(), roster.end(), [zoo](int16_t a, int16_t b) {
        const std::string na = zoo->animal(a)->get_display_name(), nb = zoo->animal(b)->get_display_name();
        return std::lexicographical_compare(na.begin(), na.end(), nb.begin(), nb.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    });
}

// Moves the selection through the zoo's list, wrapping at both ends and passing over null entries
// and animals inside an existing item. With 3 animals and index 3, a step of +1 gives 4, which
// wraps to 1. When no animal qualifies the selection stays as it was. Step 0 only brings an open
// distribution box up to date.
void AnimalPanel::select_next(int step) {
    const Zoo* zoo = shown_zoo();
    const int n = zoo ? zoo->list(list_animals).count : 0;
    if (n <= 0) return;
    if (step != 0) {
        int k = selected_index + step;
        // One round of the list at most: a list with no animal that may be shown ends here.
        for (int visited = 0; visited < n; ++visited) {
            if (k < 1) k = n;
            if (k > n) k = 1;
            UAnimal* a = zoo->animal(int16_t(k));
            if (a && !inside_existing_item(*a)) {
                selected_index = int16_t(k);
                selected_animal = int16_t(a->id);
                name_field.set_text(a->get_display_name().c_str());
                // The camera goes along with the selection: first person and following pass to the
                // new animal if their buttons are pressed, and following stops if neither is.
                zoo_view.set_first_person(buttons[first_person_button].pressed ? selected_animal : 0);
                if (buttons[follow_button].pressed)
                    zoo_view.follow_unit(selected_animal, follow_distance, follow_pitch);
                else if (!buttons[first_person_button].pressed) zoo_view.follow_unit(0, follow_distance, follow_pitch);
                break;
            }
            k += step;
        }
    }
    // The open box is pointed at the new subspecies directly and not through open(), so its bars
    // keep their positions.
    if (distribution.is_open)
        if (const UAnimal* a = shown_animal()) distribution.subspecies = uint16_t(a->block.subspecies);
}

// An empty list clears the selection. A selected animal that is gone is replaced by the next one
// that may be shown, counted on from the old index; one that still exists is left alone.
void AnimalPanel::ensure_selection() {
    const Zoo* zoo = shown_zoo();
    const int n = zoo ? zoo->list(list_animals).count : 0;
    if (n <= 0) {
        selected_animal = selected_index = 0;
        return;
    }
    if (!shown_animal()) select_next(+1);
}

// Looks through the park's animals and then through those kept in the player profile, so a name in
// either place counts as taken. Case makes no difference. The profile's list is 1-based.
bool AnimalPanel::is_name_taken(const char* name) {
    for (const Unit* u : park_animals_last_first())
        if (u && u->is_animal() && same_name(static_cast<const UAnimal*>(u)->get_display_name(), name)) return true;
    for (int i = player_profile.animals.count(); i >= 1; --i)
        if (const AnimalRecord* r = player_profile.animals.get(i); r && same_name(r->display_name(), name)) return true;
    return false;
}

// Gives 1 when the animal may go to a show, 0 without an animal, and otherwise the first reason
// against it: -5 not adult, -1 no training potential, -2 health other than 1 or 2, -3 no item of
// the show type in the zoo, -4 inside an item. draw() builds a help key from the number, so a
// changed code needs a changed text.
int8_t AnimalPanel::can_send_to_show() const {
    const UAnimal* a = shown_animal();
    if (!a) return 0;
    if (!a->block.is_adult) return -5;
    if (a->block.training_potential <= 0.0f) return -1;
    if (a->block.health != 1 && a->block.health != 2) return -2;
    const Zoo* zoo = shown_zoo();
    if (!zoo || zoo->count_items_of_kind(0, AnimalTheaterPicker::show_item_type, 0, 1) < 1) return -3;
    if (inside_existing_item(*a)) return -4;
    return 1;
}

void AnimalPanel::unit_added(UnitKind kind) {
    if (kind == UnitKind::animal && is_open && page == no_animal_page) refresh_animal_list();
}

// Losing the shown animal leads to no_animal_page; losing another one matters only when that page
// is already set. In both cases the roster is rebuilt, because it holds positions in the zoo's
// list.
void AnimalPanel::unit_removed(uint16_t id, UnitKind kind) {
    if (kind != UnitKind::animal || !is_open) return;
    if (id == uint16_t(selected_animal)) page = no_animal_page;
    else if (page != no_animal_page) return;
    refresh_animal_list();
}

void AnimalPanel::animal_moved(uint16_t id) {
    // The test against 0 keeps a call with id 0 from matching an empty selection.
    if (id != uint16_t(selected_animal) || selected_animal == 0) return;
    page = no_animal_page;
    refresh_animal_list();
}

// Decides in layers, later lines overriding earlier ones: first the keep button by game kind and
// scenario level, then, while no scenario panel is open, the buttons by page. With a scenario
// panel open the first answer stands and the other buttons keep their enabled state. The limits of
// the single scenarios are applied later, in draw().
void AnimalPanel::update_buttons() {
    if (page == no_animal_page) buttons[keep_button].enabled = 0, buttons[keep_button].set_disabled_help("AProfD");
    else if (!(game.game_kind == 1 && (game.scenario_level < 1 || game.scenario_level > 6)))
        buttons[keep_button].enabled = 0, buttons[keep_button].set_disabled_help("AProfDS");
    else buttons[keep_button].enabled = 1;
    if (!scenario_panel_is_open()) {
        if (page == no_animal_page) {
            zoo_view.follow_unit(0, follow_distance, follow_pitch);
            for (ButtonId id : {previous_button, next_button, show_button, map_button, keep_button, sell_button,
                                release_button, first_person_button, follow_button, properties_button,
                                attributes_button, preferences_button, consultant_button})
                buttons[id].enabled = 0;
            buttons[keep_button].set_disabled_help("AProfD");
            buttons[consultant_button].set_disabled_help("AConsulD");
            close_rename_panel();
            distribution.close();
        } else if (page == animal_page) {
            for (ButtonId id : {properties_button, attributes_button, preferences_button, consultant_button})
                buttons[id].enabled = 1;
            UAnimal* a = shown_animal();
            if (a) {
                // An animal without advice would get an empty consultant tab, so the button the
                // loop above has enabled is turned off again.
                std::vector<AdviceLine> advice;
                collect_unit_advice(uint16_t(a->id), advice);
                if (advice.empty())
                    buttons[consultant_button].enabled = 0, buttons[consultant_button].set_disabled_help("AConsulN");
            }
            buttons[map_button].enabled = 1;
            if (game.scenario_level != 0 && a) buttons[keep_button].enabled = 1;
            else buttons[keep_button].enabled = 0, buttons[keep_button].set_disabled_help("AProfDF");
            for (ButtonId id :
                 {sell_button, release_button, previous_button, next_button, first_person_button, follow_button})
                buttons[id].enabled = 1;
            // Read back from the view, so that the two buttons show what the camera is doing and
            // not what was clicked last.
            buttons[first_person_button].pressed = a && zoo_view.first_person_unit() == a ? 1 : 0;
            buttons[follow_button].pressed = a && zoo_view.followed_unit() == a ? 1 : 0;
        }
    }
    // Whatever led away from the map page, the box is closed with it.
    if (page != map_page) distribution.close();
    buttons[consultant_button].pressed = info_tab == consultant_tab ? 1 : 0;
}

// Only turns buttons off and never on, so it has to run after the code that enables them. Scenario
// 1 blocks eight buttons, 2 to 4 block show and keep, and 5 blocks keep. Other numbers just set
// the help the two camera buttons give while disabled. An open scenario panel blocks the show
// button in addition.
void AnimalPanel::apply_scenario_rules(uint16_t scenario, bool scenario_panel_open) {
    auto off = [&](ButtonId id, const char* key) {
        buttons[id].enabled = 0;
        buttons[id].set_disabled_help(key);
    };
    if (scenario == 1) {
        off(consultant_button, "Anim2S1D");
        off(map_button, "Anim3S1D");
        off(show_button, "Anim4S1D");
        off(keep_button, "Anim5S1D");
        off(sell_button, "ReAnimD");
        off(release_button, "RelAnimD");
        off(first_person_button, "AniFirVD");
        off(follow_button, "AniThiVD");
    } else if (scenario >= 2 && scenario <= 4) {
        off(show_button, "Anim4S1D");
        off(keep_button, "Anim5S1D");
    } else if (scenario == 5) {
        off(keep_button, "Anim5S1D");
    } else {
        buttons[first_person_button].set_disabled_help("AniFirsD");
        buttons[follow_button].set_disabled_help("AniThirD");
    }
    if (scenario_panel_open) buttons[show_button].enabled = 0;
}

void AnimalPanel::process() {
    if (!is_open) return;
    seen_zoo = shown_zoo();
    // The old id and index mean nothing in another zoo, so both are cleared before the roster is
    // built from the new one.
    if (seen_zoo != last_zoo) {
        selected_animal = selected_index = 0;
        refresh_animal_list();
        last_zoo = seen_zoo;
    }
    update_buttons();
}

// Gives the animal the typed name, once kept_animal_name() has been applied to it. The search for
// duplicates is skipped when the name differs from the animal's own in case at most, or the animal
// would collide with itself. A taken name brings up a message, leaves the field focused and
// returns false.
bool AnimalPanel::commit_name() {
    UAnimal* a = shown_animal();
    if (!a) return false;
    const std::string name = kept_animal_name(name_field.text());
    if (!same_name(a->get_display_name(), name.c_str()) && is_name_taken(name.c_str())) {
        question_box().show(t_animal.get(30), nullptr, 1, "default");
        name_field.focus();
        return false;
    }
    a->set_name(name.c_str());
    // Read back from the animal, so the field shows the name as the animal now gives it.
    name_field.set_text(a->get_display_name().c_str());
    name_field.unfocus();
    buttons[rename_button].pressed = 0;
    return true;
}

// Keeping, selling and releasing.

void AnimalPanel::keep_step(UAnimal& animal) {
    Zoo* zoo = animal.zoo();
    // Without a zoo or a subspecies record the step ends here, before anything has been changed.
    const SubspeciesInfo* kind = species_res.get_subspecies(animal.block.subspecies);
    if (!zoo || !kind) return;
    // The price and the firm are read while the animal is still in the park.
    const float price = kind->price;
    Firm* firm = firm_array.get(zoo->firm_id);
    // The record is made from the animal before the removal and belongs to this function until
    // set_undo() accepts it; if the profile or set_undo() refuses, it is deleted here. A refusal
    // by the profile comes before the removal, so the animal then stays in the park.
    auto* record = new AnimalStoreUndo(animal);
    if (player_profile.animals.add_from_unit(int16_t(animal.id)) == 0) {
        delete record;
        return;
    }
    if (!park_view_side().set_undo(record, 16)) delete record;
    // By now the profile and the undo record have taken what they need from the animal, and
    // nothing below reads it. The firm is given the price as a negative amount.
    zoo_remove_unit(*zoo, animal, true, false);
    if (firm) firm->add_asset(1, -price);
    page = no_animal_page;
}

// With a scenario panel open the animal is kept at once, without a question, and the buttons to
// other animals are turned off. Otherwise the zoo has to allow the removal and the profile needs
// room before the question is asked; on_keep_answer() then does the work.
void AnimalPanel::press_keep() {
    UAnimal* a = shown_animal();
    if (!a) return;
    if (scenario_panel_is_open()) {
        buttons[previous_button].enabled = buttons[next_button].enabled = 0;
        keep_step(*a);
        return;
    }
    Zoo* zoo = a->zoo();
    if (!zoo || !zoo_can_remove_unit(*zoo, *a, false, false) || player_profile.animals.full())
        question_box().show(t_animal.get(155), nullptr, 1, "default");
    else question_box().show(t_animal.get(95), on_keep_answer, 2, "i_que");
}

// Sells the animal or, with release set, releases it, in both cases after a question. The reason
// for a refusal is read from status_text, which is why that text is emptied before the test,
// copied for the message and cleared afterwards.
void AnimalPanel::press_sell(bool release) {
    UAnimal* a = shown_animal();
    Zoo* zoo = shown_zoo();
    if (!a || !zoo) return;
    ViewModes& modes = zoo_view.modes();
    modes.status_text[0] = '\0';
    if (zoo_can_remove_unit(*zoo, *a, false, release)) {
        const SubspeciesInfo* kind = species_res.get_subspecies(a->block.subspecies);
        const std::string name = a->get_display_name();
        question_box().show(t_basic.get_in_section("ZOOVIEW", release ? 4 : 2, kind ? kind->title : "", name.c_str()),
                            release ? on_release_answer : on_sell_answer, 2, "i_que");
    } else {
        const std::string why = modes.status_text;
        question_box().show(why.c_str(), nullptr, 1, "default");
        modes.set_status_text("");
    }
}

// Time passes between question and answer, so the animal and its zoo are looked up and tested
// again before the step is taken. Answers other than 1 change nothing.
int32_t AnimalPanel::on_keep_answer(uint8_t answer) {
    if (answer != 1) return 1;
    UAnimal* a = animal_panel.shown_animal();
    Zoo* zoo = a ? a->zoo() : nullptr;
    if (a && zoo && zoo_can_remove_unit(*zoo, *a, false, false)) animal_panel.keep_step(*a);
    return 1;
}

namespace {

// Counting and announcing read the animal and so come before its removal. The watch is built ahead
// of them and lives until the function ends, so it spans the whole change. The flag picks the
// tally and goes on to the announcement and the removal.
void leave_park(bool sold) {
    UAnimal* a = animal_panel.shown_animal();
    Zoo* zoo = AnimalPanel::shown_zoo();
    if (!a || !zoo) return;
    AnimalMoodWatch watch(*zoo);
    (sold ? zoo->sold : zoo->released).count(a->block.subspecies);
    zoo_announce_animal_event(*zoo, sold ? 1 : 0, uint16_t(a->id));
    zoo_remove_unit(*zoo, *a, true, sold);
    animal_panel.page = AnimalPanel::no_animal_page;
}

} // namespace

int32_t AnimalPanel::on_sell_answer(uint8_t answer) {
    if (answer == 1) leave_park(true);
    return 1;
}

int32_t AnimalPanel::on_release_answer(uint8_t answer) {
    if (answer == 1) leave_park(false);
    return 1;
}

// Input.

int32_t AnimalPanel::detect_page() {
    // The first control that reacts ends the round with 1. A result of 0 lets detect() go on to
    // the side buttons and the picker.
    auto fired = [&](ButtonId id) { return buttons[id].detect(0, 0, -1, 0, 0, 0) > 0; };
    UAnimal* a = shown_animal();
    if (fired(previous_button)) return select_next(-1), 1;
    if (fired(next_button)) return select_next(+1), 1;
    if (fired(keep_button)) return press_keep(), 1;
    if (fired(sell_button)) return press_sell(false), 1;
    if (fired(release_button)) return press_sell(true), 1;
    if (fired(first_person_button)) {
        // Clicking again while the view is already in this animal passes unit 0, which ends first
        // person. The follow button below toggles in the same way.
        if (a) zoo_view.set_first_person(zoo_view.first_person_unit() == a ? 0 : a->id);
        return 1;
    }
    if (fired(follow_button)) {
        if (a) zoo_view.follow_unit(zoo_view.followed_unit() == a ? 0 : a->id, follow_distance, follow_pitch);
        return 1;
    }
    if (fired(show_button)) {
        if (!picker.is_open) picker.open();
        else picker.close();
        // An opened picker closes the rename panel and the distribution box, so they do not stand
        // open beside it.
        if (picker.is_open) close_rename_panel(), distribution.close();
        return 1;
    }
    // The tab that is left is stored first, since draw_consultant() keeps its button in view.
    // While the consultant tab is shown the button is not asked at all, which keeps the stored tab
    // from being overwritten.
    if (info_tab != consultant_tab && fired(consultant_button)) {
        picker.close();
        distribution.close();
        close_rename_panel();
        previous_info_tab = info_tab;
        info_tab = consultant_tab;
        page = animal_page;
        return 1;
    }
    // The button shows the current tab, and a click goes on to the next: properties, attributes,
    // preferences and round again, as (2 + 1) % 3 = 0. From the consultant tab the remembered tab
    // counts, so with attributes remembered a click leads to preferences.
    const ButtonId cycle[3] = {properties_button, attributes_button, preferences_button};
    for (int t = 0; t < 3; ++t) {
        const int shown = info_tab == consultant_tab ? previous_info_tab : info_tab;
        if (shown != t || !buttons[cycle[t]].enabled || !fired(cycle[t])) continue;
        info_tab = uint8_t((t + 1) % 3);
        if (t < 2) { // on to attributes or preferences: the fourth tutorial's page lesson
            int tutorial = 0, step = 0;
            running_tutorial(tutorial, step);
            if (tutorial == 4) set_tutorial_progress(0x01);
        }
        return 1;
    }
    if (info_tab == preferences_tab && (left_slider.detect_vertical() == ScrollBar::took_input ||
                                        right_slider.detect_vertical() == ScrollBar::took_input))
        return 1;
    if (info_tab == consultant_tab && consultant_slider.detect_vertical() == ScrollBar::took_input) return 1;
    if ((info_tab == preferences_tab || info_tab == consultant_tab) && fired(note_button)) {
        if (a)
            note_preference_panel.note_open_for_message(
                info_tab == preferences_tab ? NotePanel::kind_preferences : NotePanel::kind_advice, int16_t(a->id));
        return 1;
    }
    // While the name is edited, Enter, a right click or a left click outside the field commits it.
    // Other keys are reported as taken; with no key and no such click the result is 0, and the
    // remaining controls of detect() get their turn. The buttons above are asked earlier, so a
    // click on one of them acts as a button click and commits nothing.
    if (focused_field == &name_field && selected_animal != 0) {
        const int32_t key = name_field.detect(true);
        if (key == '\r' || key == 13) commit_name();
        else if (key == 0 && input.mouse_clicked(BUTTON_RIGHT)) commit_name();
        else if (key == 0 && input.mouse_clicked(BUTTON_LEFT) &&
                 !input.mouse_in(name_field.x1, name_field.y1, name_field.x2, name_field.y1 + 16))
            commit_name();
        else if (key == 0) return 0;
        return 1;
    }
    if (fired(rename_button) && buttons[rename_button].pressed) {
        name_field.focus();
        name_field.select_all();
        buttons[rename_button].pressed = 1;
        return 1;
    }
    return 0;
}

int32_t AnimalPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    const int32_t dy = layout_y - 368;
    // The map button is asked before the box. On the map page it sits at x1 + 254 = 379 and 156
    // below the frame's top, inside the area the box claims for itself. Asked later, it would not
    // get the click that leads back.
    if (buttons[map_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        if (distribution.is_open) {
            distribution.close();
            page = animal_page;
            buttons[map_button].move(360, 496 + dy, -1, -1, 0);
            buttons[map_button].set_help("ASci");
        } else if (page == animal_page) {
            if (const UAnimal* a = shown_animal()) {
                // The same button now becomes the way back, so its place and help key change along
                // with the page; the branch above restores both.
                buttons[map_button].move(x1 + 254, y1 + 156, -1, -1, 0);
                buttons[map_button].set_help("ASciDi");
                picker.close();
                close_rename_panel();
                page = map_page;
                distribution.open(uint16_t(a->block.subspecies));
            }
        }
        return 1;
    }
    if (distribution.run_detect(0)) {
        side.detect();
        return 1;
    }
    if (buttons[close_button].detect(0, 0, -1, 0, 0, 0) > 0) return close(), 1;
    if (page == animal_page && detect_page()) return 1;
    const int face = side.detect();
    if (face != SideButtons::none) {
        // The panel's own face leads to no_animal_page and so, at the next draw(), to the adoption
        // panel. For another face this panel is closed before the new one is opened.
        if (face == side.own_face) {
            page = no_animal_page;
        } else {
            close();
            side.open(face);
        }
        return 1;
    }
    if (picker.run_detect(0)) return 1;
    // A double click on the portrait turns the view to the animal. The result is still 0, so the
    // click is not reported as taken.
    if (const UAnimal* a = shown_animal();
        a && input.mouse_double_clicked_in(InputShape::make_rect(191, y1 + 25, 259, y1 + 93), 1))
        zoo_view.look_at_unit(a, true, 0);
    return 0;
}

// Drawing.

int32_t AnimalPanel::bar_width(int32_t value) { return int32_t(26.0 * double(std::clamp(value, 0, 100)) * 0.01); }

// The bar's scroll position is the value, and its fill is at most 26 wide. A value of 50 gives 13,
// 75 gives 19 because 19.5 is cut, and values below 4 give 0, for which no fill is drawn.
int32_t AnimalPanel::draw_value_bar(ScrollBar& bar) {
    const int32_t x = bar.x1, y = bar.y1, v = bar.position;
    draw_sprite(x, y, "pillbar", &commonis_sprites);
    const int32_t w = bar_width(v);
    if (w > 0)
        draw_sprite(x + 2, y + 2, "pillb_g", &commonis_sprites, white, 0, 0, 0, 0, -1, w, -1, 0, x + 2 + w - 1, -1);
    help_text.hover_text(x, y, bar.x2, bar.y2, Misc::number_text(v, 1), "");
    return 1;
}

int16_t AnimalPanel::life_span_word(float max_age) { return life_span_text(max_age, species_res.life_marks); }

// Gives 79 before adulthood, 81 past the old age of the subspecies and 80 in between. An adult
// whose subspecies has no record also gets 80.
int16_t AnimalPanel::age_word(const UAnimal& animal) {
    if (!animal.block.is_adult) return 79;
    const SubspeciesInfo* s = species_res.get_subspecies(animal.block.subspecies);
    return s && animal.get_age() > s->get_old_age() ? 81 : 80;
}

// Healths 1 and 2 share one text, as do 3 and 4. A result of 0 means that there is no text, and
// draw_rows() then writes nothing beside the label.
int16_t AnimalPanel::health_text(int health) {
    switch (health) {
    case 1:
    case 2: return 31;
    case 7: return 165;
    case 5: return 167;
    case 6: return 166;
    case 3:
    case 4: return 164;
    default: return 0;
    }
}

// Fills the table that draw_rows() paints. The rows are emptied first, so nothing of the other tab
// remains, and without an animal they stay empty. Bar values are held to 0 to 100 and cut to whole
// numbers: 99.7 becomes 99 and -3 becomes 0. The first number in a row is its text number in the
// tab's section, which need not equal its place.
void AnimalPanel::fill_rows(int tab) {
    UAnimal* a = shown_animal();
    for (Row& r : rows) r = Row();
    if (!a) return;
    const AnimalBlock& b = a->block;
    auto bar = [&](int r, int16_t label, float value) {
        rows[r] = Row{label, bar_row, int32_t(std::min(100.0f, std::max(0.0f, value)))};
    };
    if (tab == properties_tab) {
        const SubspeciesInfo* s = species_res.get_subspecies(b.subspecies);
        rows[0] = Row{1, activity_row, 0};
        rows[1] = Row{2, gender_row, 0};
        bar(2, 3, s ? float(s->rarity) : 0.0f);
        bar(3, 4, b.strength);
        bar(4, 5, b.fierceness);
        bar(5, 6, float(b.activeness));
        bar(6, 7, float(b.playfulness));
        bar(9, 8, b.training_potential);
        bar(10, 9, b.training_level);
        rows[11] = Row{10, life_span_row, 0};
        rows[12] = Row{11, age_row, 0};
    } else {
        bar(0, 1, a->get_happiness());
        bar(1, 2, a->get_comfort());
        bar(2, 3, a->get_reputation());
        bar(3, 5, b.stamina);
        // Rows 5 and 6 stay empty on this tab, because the name of a disease is written across the
        // two rows below health.
        rows[4] = Row{4, health_row, 0};
        bar(7, 6, b.hungry_level);
        bar(8, 7, b.thirsty_level);
        bar(9, 8, b.sleepy_level);
        bar(10, 9, b.mating_desire);
        bar(11, 10, b.angry_level);
        bar(12, 11, b.injured_level);
        bar(13, 12, b.scared_level);
    }
    for (int r = 0; r < row_count; ++r)
        if (rows[r].kind == bar_row) bars[r].configure(0, 101, rows[r].value);
}

void AnimalPanel::draw_rows(bool attributes) {
    UAnimal* a = shown_animal();
    if (!a) return;
    const int32_t Y = layout_y;
    for (int k = 0; k < 7; ++k) draw_sprite(440, Y + 47 + 18 * k, k % 2 ? "bbar2" : "bbar1", &animali2_sprites);
    const SpeciesModelInfo* m = model_of(*a);
    const bool water = m && (m->marine || m->amphibious);
    for (int r = 0; r < row_count; ++r) {
        const Row& row = rows[r];
        // Hidden first, because the same bar objects serve both tabs and a row can be a bar on one
        // of them only: row 0 is the activity on properties and the happiness bar on attributes.
        bars[r].visible = 0;
        if (row.kind == empty_row) continue;
        const int32_t x = r < 7 ? 440 : 614, y = Y + 47 + 18 * (r % 7);
        switch (row.kind) {
        case bar_row:
            // Row 8 is thirst, and a marine or amphibious animal gets a text in place of the bar.
            // The break leaves only the switch, so the label and its help are still drawn below.
            if (attributes && r == 8 && water) {
                font_verdana_10.draw_text(x + 128, y, t_animal.get(168), white);
                break;
            }
            bars[r].move(x + 128, y, x + 156, y + 18);
            bars[r].visible = 1;
            bars[r].draw();
            break;
        case activity_row: font_verdana_10.draw_text(x + 128, y, a->get_activity_text(), white, 779); break;
        case gender_row: {
            const bool male = a->get_gender() == 'M';
            // draw_text() gives back where the word ended, so the sprite stands 5 to the right of
            // it whatever the length of the word.
            const int32_t end = font_verdana_10.draw_text(x + 128, y, t_animal.get(male ? 33 : 34), white);
            draw_sprite(end + 5, y, male ? "maleS" : "femaleS", &animali2_sprites);
            break;
        }
        case life_span_row: {
            const SubspeciesInfo* s = species_res.get_subspecies(a->block.subspecies);
            font_verdana_10.draw_text(x + 128, y, t_animal.get(life_span_word(s ? s->max_age : 0.0f)), white);
            break;
        }
        case age_row: font_verdana_10.draw_text(x + 128, y, t_animal.get(age_word(*a)), white); break;
        case health_row: {
            const int health = a->block.health;
            const int16_t word = health_text(health);
            // These healths come with the name of the disease, wrapped below the row. If there is
            // no firm, or its research on the disease stands at 0, the hover help is the NeedResC
            // text and not the disease line.
            if (health == 3 || health == 4 || health == 6) {
                const Disease* d = disease_res.get(uint16_t(a->block.disease));
                const std::string line = t_animal.get(32, d ? d->title : "");
                font_verdana_10.draw_wrapped(x, y + 18, x + 156, y + 54, line.c_str(), white, 0, 0, 1, 1, 2, 0, 1.0f,
                                             1.0f, 0, -1, 0);
                font_verdana_10.draw_text(x + 128, y + 2, t_animal.get(word), white);
                const Zoo* zoo = a->zoo();
                const Firm* firm = zoo ? firm_array.get(zoo->firm_id) : nullptr;
                if (!firm || firm->research_progress(1, a->block.disease) == 0.0f)
                    help_text.hover_key(x, y, x + 156, y + 54, "NeedResC");
                else help_text.hover_text(x, y, x + 156, y + 54, "Disease", line.c_str());
            } else if (word) {
                font_verdana_10.draw_text(x + 128, y, t_animal.get(word), white);
            }
            break;
        }
        default: break;
        }
        const std::string label = t_animal.get_in_section(attributes ? "ATTRIB" : "PROPERTY", row.label);
        if (attributes) font_verdana_12.draw_text(x, y, label.c_str(), white, x + 126);
        else
            font_verdana_12.draw_wrapped(x, y, x + 126, y + 18, label.c_str(), white, 0, 0, 1, 1, 2, 0, 1.0f, 1.0f, 0,
                                         -1, 0);
        help_text.hover_text(x, y, x + 126, y + 18, label.c_str(),
                             t_animal.get_in_section(attributes ? "ATTRIBH" : "PROPH", row.label));
    }
}

// The three tab buttons lie on one spot, so the drawn one is enabled and the other two are
// disabled. draw_attributes() and draw_preferences() do the same for theirs.
void AnimalPanel::draw_properties() {
    buttons[properties_button].enabled = 1;
    buttons[attributes_button].enabled = buttons[preferences_button].enabled = 0;
    buttons[properties_button].draw();
    draw_sprite(429, layout_y + 24, "infotit", &animali2_sprites);
    fill_rows(properties_tab);
    buttons[properties_button].set_help("AProp");
    draw_rows(false);
}

void AnimalPanel::draw_attributes() {
    buttons[attributes_button].enabled = 1;
    buttons[properties_button].enabled = buttons[preferences_button].enabled = 0;
    buttons[attributes_button].draw();
    draw_sprite(429, layout_y + 24, "attrtit", &animali2_sprites);
    fill_rows(attributes_tab);
    draw_rows(true);
}

// Joins the advice into one text and counts the lines it takes at the width draw_consultant()
// uses, 440 to 772. Each entry adds its wrapped lines plus one for the blank line after it, so
// entries of 2 and 3 lines make 3 + 4 = 7. The very large bottom value keeps the height from
// limiting the count.
std::string AnimalPanel::consultant_text(uint16_t unit, int32_t& lines) {
    std::vector<AdviceLine> advice;
    collect_unit_advice(unit, advice);
    std::string text;
    lines = 0;
    for (const AdviceLine& line : advice) {
        text += "* ";
        text += line.text;
        text += "\n\n";
        const std::string measured = std::string("- ") + line.text;
        int32_t total = 0, first = 0;
        font_verdana_12.count_lines(440, 0, 772, 0x7FFF, measured.c_str(), 0, total, first, 1.0f, 1.0f);
        lines += total + 1;
    }
    return text;
}

void AnimalPanel::draw_consultant() {
    const ButtonId cycle[3] = {properties_button, attributes_button, preferences_button};
    // The button of the remembered tab stays in view and enabled, so a click on it leads back to
    // the value tabs.
    for (int t = 0; t < 3; ++t) buttons[cycle[t]].enabled = t == previous_info_tab ? 1 : 0;
    if (previous_info_tab < 3) buttons[cycle[previous_info_tab]].draw();
    buttons[note_button].set_help("CNote");
    buttons[note_button].draw();
    const int32_t Y = layout_y;
    draw_sprite(429, Y + 24, "constit", &animali2_sprites);
    int32_t lines = 0;
    const std::string text = consultant_text(uint16_t(selected_animal), lines);
    // The range is the number of lines that do not fit. When the whole text fits it is 0 and the
    // bar is hidden.
    consultant_slider.set_range(lines > consultant_lines ? lines - consultant_lines : 0);
    consultant_slider.visible = lines > consultant_lines ? 1 : 0;
    if (consultant_slider.visible) consultant_slider.draw();
    // The advice lies on the pale area, not on a row: written in the frame's teal to be read.
    font_verdana_12.draw_wrapped(440, Y + 46, 772, Y + 152, text.c_str(), pale_area_ink, 0, consultant_slider.position,
                                 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
}

void AnimalPanel::draw_preferences() {
    UAnimal* a = shown_animal();
    const SpeciesModelInfo* m = a ? model_of(*a) : nullptr;
    const SubspeciesInfo* s = a ? species_res.get_subspecies(a->block.subspecies) : nullptr;
    // The columns need both records, so if one is missing the page stays empty and the button
    // states are left alone.
    if (!a || !m || !s) return;
    buttons[properties_button].enabled = buttons[attributes_button].enabled = 0;
    buttons[note_button].set_help("ANote");
    buttons[note_button].draw();
    buttons[preferences_button].enabled = 1;
    buttons[preferences_button].draw();
    draw_sprite(429, layout_y + 24, "preftit", &animali2_sprites);
    // Built anew on each draw, so the columns follow a change of animal. Six entries show at a
    // time: nine entries give a slider range of 3, six or fewer give 0.
    PreferenceColumns columns;
    columns.build(*s, *m);
    const int left = int(columns.left.size()), right = int(columns.right.size());
    left_slider.set_range(left > 6 ? left - 6 : 0);
    right_slider.set_range(right > 6 ? right - 6 : 0);
    left_slider.visible = right_slider.visible = 1;
    left_slider.draw();
    right_slider.draw();
    draw_preference_columns(columns, *a, panel_columns_place, 0, layout_y - 368 + 368, left_slider.position,
                            right_slider.position, tab_gate);
}

void AnimalPanel::draw_page() {
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(180, Y + 6, t_animal.get(25), white);
    const Zoo* zoo = shown_zoo();
    // With nothing selected yet, the first animal of the list is taken. List positions count from
    // 1, which leaves 0 free to mean none.
    if (selected_index == 0 && zoo && zoo->list(list_animals).count > 0) {
        selected_index = 1;
        const DynArray& list = zoo->list(list_animals);
        selected_animal = int16_t(list.id_at(1));
    }
    UAnimal* a = shown_animal();
    if (!a) return;
    draw_sprite(262, Y + 24, "namebox", &animali2_sprites);
    name_field.draw(true, focused_field == &name_field);
    buttons[rename_button].draw();
    const SpeciesModelInfo* m = model_of(*a);
    // The texture name is made from the model name: a model called FOO gives _FOOU.
    if (Texture* card = portrait.get(m ? std::string("_") + m->model_name + "U" : std::string()))
        draw_texture(190, Y + 24, card);
    // Marine and amphibious animals get the specialist's icon. The others, including those whose
    // model has no record, get the keeper's.
    buttons[m && (m->marine || m->amphibious) ? specialist_icon : keeper_icon].draw();
    switch (info_tab) {
    case properties_tab: draw_properties(); break;
    case attributes_tab: draw_attributes(); break;
    case preferences_tab: draw_preferences(); break;
    default: draw_consultant(); break;
    }
}

int32_t AnimalPanel::draw() {
    // Loads only what is missing, so the work is done on the first draw after release_textures()
    // has emptied the slots.
    for (int i = 0; i < 4; ++i)
        if (!textures[i]) textures[i] = texture_manager.load(texture_names[i], 1);
    const int32_t Y = layout_y;
    // The stretched middle pieces of the frame and the tab strip run up to this x, and their right
    // end pieces start one further on.
    const int32_t right = Y == 536 ? 989 : 779;
    draw_sprite(81, Y + 8, "subcatB", &stafhire_sprites);
    draw_sprite(417, Y + 5, "Conn1", &stafhire_sprites);
    draw_sprite(146, Y, "infobg", &commonis_sprites);
    draw_sprite(422, Y + 24, "select_l", &commonis_sprites);
    draw_sprite(434, Y + 24, "select_c", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, right, -1);
    draw_sprite(right + 1, Y + 24, "select_r", &commonis_sprites);
    draw_sprite(422, Y, "tab_l", &commonis_sprites);
    draw_sprite(434, Y, "tab_c", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, right, -1);
    draw_sprite(right + 1, Y, "tab_r", &commonis_sprites);
    draw_sprite(125, Y, "subbg", &commonis_sprites);
    side.enable_for_scenario(game.scenario_level);
    switch (page) {
    // Hands over to the adoption panel. The return is needed because the code below would go on
    // drawing a panel that has just been closed.
    case no_animal_page:
        font_verdana_12_bold_italic.draw_text(180, Y + 6, t_animal.get(24), white);
        close();
        adopt_animal_panel.open(false);
        return 1;
    // Returns before the show test and the scenario rules, since the buttons they concern are not
    // drawn on this page.
    case map_page:
        side.draw();
        buttons[map_button].draw();
        distribution.run_draw();
        return 1;
    default: break;
    }
    draw_page();
    // The digit of the help key is the negated result: -3 gives SendThD3, and 0, for no animal,
    // gives SendThD0.
    const int8_t can = can_send_to_show();
    if (can == 1) buttons[show_button].enabled = 1;
    else {
        char key[9] = "SendThD0";
        key[7] = char('0' - can);
        buttons[show_button].enabled = 0;
        buttons[show_button].set_disabled_help(key);
    }
    buttons[show_button].pressed = picker.is_open ? 1 : 0;
    // Has to follow the show test, which may just have enabled a button the scenario forbids, and
    // to come before the buttons are drawn.
    apply_scenario_rules(game.scenario_level, scenario_panel_open());
    side.draw();
    for (ButtonId id : {close_button, previous_button, next_button, consultant_button}) buttons[id].draw();
    // The map page moves this button, and leaving that page by another way than the button itself,
    // such as through show_animal(), does not put it back. Setting it on each draw does.
    buttons[map_button].move(360, 496 + (Y - 368), -1, -1, 0);
    buttons[map_button].set_help("ASci");
    buttons[map_button].draw();
    for (ButtonId id : {keep_button, sell_button, release_button, first_person_button, follow_button, show_button})
        buttons[id].draw();
    picker.run_draw();
    return 1;
}

// This function and those below pass calls from outside on to the one global panel.
void animal_panel_show(int16_t unit_id, int16_t index, int8_t tab, const char* name) {
    animal_panel.show_animal(unit_id, index, tab, name);
}

void animal_panel_unit_added(UnitKind kind) { animal_panel.unit_added(kind); }

void animal_panel_unit_removed(uint16_t id, UnitKind kind) { animal_panel.unit_removed(id, kind); }

void animal_panel_animal_moved(uint16_t id) { animal_panel.animal_moved(id); }

// An open picker may still list the removed item, so its list is built again. A closed picker is
// left alone.
void animal_panel_item_removed() {
    if (animal_panel.picker.is_open) animal_panel.picker.rebuild_list();
}
