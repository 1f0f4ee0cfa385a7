/*
 * Puts the questions and unlock notices of the career flow on screen and turns the answer into the
 * flow's next move. open fixes the kind, which selects the wording, the buttons and the reaction
 * to a click; for a notice it also advances entry_index, from which entry_name builds the text.
 * close leaves that index alone, so reopening the same kind shows the following entry. detect and
 * draw depend on each other: draw sets which buttons are enabled and detect obeys that. Transfer
 * and photo questions hand over to sub_panel and move on once it has fully closed.
 */
#include "ui/ending/scenario_question_popup.h"

#include "data/living/species_res.h"
#include "engine/text/game_text.h"
#include "game/app/panel_steps.h"
#include "game/economy/group.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/ending/transfer_animal_panel.h"
#include "ui/front/scenario_panel.h"
#include "ui/panel_roster.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t highlight = 0xFFFFCC00u;
// Shown for a special map whose name holds no number.
constexpr int32_t no_name_text = 122;

// draw sets enabled for the current kind, so a button that kind does not show is never asked for a
// click.
bool clicked(Button& b) { return b.enabled && b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; }

// The photo album as the roster holds it.
Panel* album() { return roster_panel(GamePanel::photo_album); }

const char* species_title(uint16_t index) {
    const Species* s = species_res.get_species(index);
    // An unknown species gives an empty string rather than null, because entry_name builds a
    // std::string from the result.
    return s ? s->title : "";
}

} // namespace

ScenarioQuestionPopup::~ScenarioQuestionPopup() {
    if (initialised) deinit();
}

int32_t ScenarioQuestionPopup::on_init() {
    const int32_t x = x1, y = y1;
    sprite_set = &scenwl_sprites;
    all_button.init(x + 250, y + 51, sprite_set, "acon_ou", "acon_do", "acon_ov", "acon_di", 1, 0, 0, 1, 1, 0, -1, -1);
    yes_button.init(x + 288, y + 51, sprite_set, "con_ou", "con_do", "con_ov", "con_di", 1, 0, 0, 1, 1, 0, -1, -1);
    no_button.init(x + 326, y + 51, sprite_set, "can_ou", "can_do", "can_ov", "can_di", 1, 0, 0, 1, 1, 0, -1, -1);
    sub_panel = nullptr;
    // Starting at -1 makes the first notice land on entry 0.
    entry_index = -1;
    return 1;
}

int32_t ScenarioQuestionPopup::on_deinit() {
    if (background_texture) texture_manager.release(background_texture);
    background_texture = nullptr;
    all_button.reset();
    yes_button.reset();
    no_button.reset();
    return 1;
}

int32_t ScenarioQuestionPopup::entry_count() const {
    const Group* group = group_array.get(1);
    if (!group) return 0;
    int32_t n = 0, room = 0;
    switch (kind) {
    case exhibit_kind: n = group->happy_exhibit_count, room = Group::happy_exhibit_room; break;
    case map_kind: n = group->unlocked_name_count, room = Group::unlocked_name_room; break;
    case species_kind: n = group->bred_locked_count, room = Group::bred_locked_room; break;
    default: return 0;
    }
    // The count is held between 0 and the room of the list's array, so an index that passes
    // entry_name's check cannot read outside it.
    return n < 0 ? 0 : n > room ? room : n;
}

// Only looks ahead; entry_index itself moves in open. With three entries the answers from -1
// onwards are 0, 1, 2 and then -1.
int16_t ScenarioQuestionPopup::next_entry() const {
    if (kind < exhibit_kind || kind > species_kind) return -1;
    const int32_t n = entry_count();
    if (n < 1 || entry_index + 1 >= n) return -1;
    return int16_t(entry_index + 1);
}

void ScenarioQuestionPopup::open(uint8_t new_kind) {
    kind = new_kind;
    switch (kind) {
    case go_on_kind:
        yes_button.set_help("SenCYes");
        no_button.set_help("SenCNo");
        break;
    case transfer_kind:
        yes_button.set_help("SenAnYes");
        no_button.set_help("SenAnNo");
        break;
    case photo_kind:
        all_button.set_help("SenPhAll");
        yes_button.set_help("SenPhYes");
        no_button.set_help("SenPhNo");
        break;
    case exhibit_kind:
    case map_kind:
    case species_kind:
        yes_button.set_help("SenOkay");
        entry_index = next_entry();
        break;
    default: break;
    }
    Panel::open();
}

// Forgetting the sub-panel matters for the next question: detect would otherwise keep waiting on
// the old panel instead of reading the buttons.
void ScenarioQuestionPopup::close() {
    sub_panel = nullptr;
    Panel::close();
}

void ScenarioQuestionPopup::next_step() {
    // Closing comes first: if the next step opens this popup again, a later close would shut it at
    // once.
    close();
    scenario_panel.open(scenario_panel.next_step());
}

bool ScenarioQuestionPopup::map_number(const char* name, int32_t& number) {
    // The extra byte holds the terminator, since strncpy writes none when the name fills all its
    // characters.
    char copy[Group::unlocked_name_size + 1] = {};
    std::strncpy(copy, name, Group::unlocked_name_size);
    copy[Group::unlocked_name_size] = '\0';
    // At least six characters are needed for anything to stand at copy + 5. "ABCDE12" gives 12; on
    // failure number keeps its old value.
    if (std::strlen(copy) <= 5) return false;
    int value = 0;
    if (std::sscanf(copy + 5, "%d", &value) != 1) return false;
    number = value;
    return true;
}

std::string ScenarioQuestionPopup::entry_name() const {
    const Group* group = group_array.get(1);
    // Covers both the -1 that open stores at the end of a list and an index the list no longer
    // reaches.
    if (!group || entry_index < 0 || entry_index >= entry_count()) return {};
    const size_t i = size_t(entry_index);
    switch (kind) {
    case exhibit_kind: return species_title(group->happy_exhibits[i]);
    case species_kind: return species_title(group->bred_locked[i]);
    case map_kind: {
        int32_t number = 0;
        if (!map_number(group->unlocked_names[i], number)) return t_scenar.get(no_name_text);
        return t_freeg.get_in_section("SPECIAL", number);
    }
    default: return {};
    }
}

std::string ScenarioQuestionPopup::text() const {
    switch (kind) {
    case go_on_kind: return t_scenar.get(67);
    case transfer_kind: return t_scenar.get(29);
    case photo_kind: return t_scenar.get(30);
    case exhibit_kind: return t_scenar.get(68, entry_name().c_str());
    case map_kind: return t_scenar.get(65, entry_name().c_str());
    case species_kind: return t_scenar.get(66, entry_name().c_str());
    default: return {};
    }
}

void ScenarioQuestionPopup::draw_sub_panel() {
    if ((kind != transfer_kind && kind != photo_kind) || (!is_open && slide_state == 0)) return;
    // Until Yes has set sub_panel, the panel that belongs to the kind is drawn in its place.
    Panel* shown = sub_panel ? sub_panel : kind == transfer_kind ? &transfer_animal_panel : album();
    if (shown && shown->initialised) shown->run_draw();
}

int32_t ScenarioQuestionPopup::detect(int32_t blocked) {
    Panel* photos = album();
    // The album and the transfer screen are asked before the popup's own open test, so they get
    // input even while the popup is shut, and a click they take never reaches the buttons below.
    if (photos && photos->initialised && photos->run_detect(blocked)) return 1;
    if (transfer_animal_panel.initialised && transfer_animal_panel.run_detect(blocked)) return 1;
    if (!is_open || blocked) return 0;
    if (kind >= exhibit_kind && kind <= species_kind) {
        if (!clicked(yes_button)) return 0;
        const bool more = next_entry() >= 0;
        close();
        // Passing the kind itself asks for the same notice again. In a list of two, entry 0
        // repeats the kind and entry 1 moves to the next step.
        scenario_panel.open(more ? int16_t(kind) : scenario_panel.next_step());
        return 1;
    }
    if (sub_panel) {
        sub_panel->run_detect(0);
        // The flow waits for the slide to end as well as for the close, so the sub-panel is gone
        // before the next step appears.
        if (!sub_panel->is_open && sub_panel->slide_state == 0) next_step();
        return 1;
    }
    if (clicked(all_button)) {
        if (kind == photo_kind) scenario_panel.keep_all_photos();
        next_step();
        return 1;
    }
    if (clicked(yes_button)) {
        if (kind == go_on_kind) {
            // Going on playing ends the flow here, so no next step is requested.
            scenario_panel.close();
        } else if (kind == transfer_kind) {
            transfer_animal_panel.open();
            sub_panel = &transfer_animal_panel;
        } else if (kind == photo_kind && photos && photos->initialised) {
            photos->open();
            sub_panel = photos;
        }
        return 1;
    }
    if (clicked(no_button)) {
        next_step();
        return 1;
    }
    return 0;
}

int32_t ScenarioQuestionPopup::draw() {
    if (!is_open && slide_state == 0) return 0;
    if (!background_texture) background_texture = texture_manager.load("SCENWL", 1);
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "popupL", sprite_set);
    draw_sprite(x + 22, y, "popupC", sprite_set, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 351, -1);
    draw_sprite(x + 352, y, "popupR", sprite_set);
    const std::string shown = text();
    font_verdana_12_bold.draw_wrapped(x + 28, y + 5, x2 - 28, y + 50, shown.c_str(), white, 0, 0, 1, 1, 2, 0, 1.0f,
                                      1.0f, 1, -1, highlight);
    const bool notice = kind >= exhibit_kind && kind <= species_kind;
    // Set on each frame, as the same three buttons serve every kind and clicked relies on these
    // flags.
    all_button.enabled = kind == photo_kind;
    no_button.enabled = !notice;
    // A notice has no No button, so Yes takes that button's place at x + 326.
    yes_button.move(x + (notice ? 326 : 288), y + 51, -1, -1, 0);
    if (kind == photo_kind) all_button.draw();
    yes_button.draw();
    if (!notice) no_button.draw();
    return 1;
}
