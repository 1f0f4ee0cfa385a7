/*
 * Lets the player rename an animal, a person or a facility, by typing or by picking from a
 * dropdown. open_for stores the subject's kind and id, and each later step looks the subject up
 * again through subject_unit or subject_item. Picking an entry fills the text field and also
 * records name-table numbers in the chosen_ fields; typing clears them. confirm hands over to
 * apply_name, which prefers those numbers to the text. The dropdown's rows get their places in
 * draw_dropdown, and detect_dropdown tests them there.
 */
#include "ui/park/rename_panel.h"
#include "ui/park/rename_calls.h"

#include "animals/animal.h"
#include "data/living/name_table_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/human.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "ui/tutorial/tutorial3_script.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

RenamePanel rename_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t entry_ink = 0xFFE8D84Eu, hover_fill = 0xFFFCE62Au, hover_ink = 0xFF000000u;

// These units take their name from player_profile when renamed, not through the unit's own name
// fields.
bool is_player_character(const Unit& u) {
    return u.unit_class() == UnitClass::player_zoo_keeper || u.unit_class() == UnitClass::player_marine_specialist;
}

int32_t draw_dropdown_entry(Button& e) {
    const bool over = input.mouse_in(e.x1, e.y1, e.x2, e.y2);
    // The fill comes first so that the label lies on top of it.
    if (over) draw_outline(e.x1, e.y1, e.x2, e.y2, hover_fill, (e.y2 - e.y1 + 2) / 2);
    font_verdana_10.draw_text_centred(e.x1, e.y1, e.x2, e.y2, e.label, over ? hover_ink : entry_ink);
    return 1;
}

} // namespace

// Runs here while this class's on_deinit can still be reached; in the base destructor the virtual
// call would miss it.
RenamePanel::~RenamePanel() {
    if (initialised) deinit();
}

int32_t RenamePanel::on_init() {
    centre(box_width, box_height);
    slide_direction = 3;
    sprite_set = &renamein_sprites;
    dropdown_button.init(0, 0, &renamein_sprites, "downU", "downD", "downO", "downDi", 1, 0, 0, 1, 1, 0, 0, 0);
    dropdown_button.set_help("RPDrop");
    ok_button.init(0, 0, &commonin_sprites, "tickU", "tickD", "tickO", "tickDi", 1, 0, 0, 0, 1, 0, 0, 0);
    ok_button.set_help("RPCon");
    close_button.init(0, 0, &commonin_sprites, "closeU", "closeD", "closeO", "closeDi", 1, 0, 0, 1, 1, 0, 0, 0);
    close_button.set_help("RPCan");
    // The length limit passed on is at least 1, whatever unit_maxdname holds.
    name_field.init(0, 0, 240, "", int16_t(std::max<int>(1, unit_maxdname)), &font_verdana_10_bold, white, 0, 0, 0, 1,
                    0);
    name_field.unfocus();
    list_bar.init_list(0, 0, 9, 116, shown_entries, draw_vscroll_bar, 0, 1, 1);
    list_bar.configure(0, 0, 0);
    // The controls were set up at 0, 0; this puts them in place, using the corner that centre has
    // set above.
    relayout();
    return 1;
}

int32_t RenamePanel::on_deinit() {
    dropdown_button.reset();
    ok_button.reset();
    close_button.reset();
    name_field.free();
    list_bar.reset();
    dropdown_entries.clear();
    dropdown_open = 0;
    return 1;
}

// All places are offsets from the panel's corner, so this has to run again whenever the panel
// moves. The wheel area is wider than the bar, so the wheel also works over the list.
void RenamePanel::relayout() {
    const int32_t x = x1, y = y1;
    name_field.move(x + 34, y + 60, x + 274, -1, false);
    dropdown_button.move(x + 286, y + 60, -1, -1, 0);
    ok_button.move(x + 256, y + 107, -1, -1, 0);
    close_button.move(x + 278, y + 107, -1, -1, 0);
    list_bar.move(x + 291, y + 81, x + 300, y + 197);
    list_bar.set_wheel_area(x + 23, y + 75, x + 300, y + 197);
}

// On an open panel this switches the subject. The old picks are cleared first, as they would
// otherwise be applied to the new subject, and the kind and id must be set before current_name
// reads them.
void RenamePanel::open_for(SubjectKind kind, uint16_t id) {
    subject_kind = kind;
    subject_id = id;
    chosen_name = chosen_first_name = chosen_last_name = 0;
    dropdown_open = 0;
    name_field.set_text(current_name().c_str());
    if (!is_open) open();
}

void RenamePanel::close() {
    if (!is_open) return;
    close_dropdown();
    if (name_field.focused) name_field.unfocus();
    Panel::close();
}

void RenamePanel::unit_removed(uint16_t id) {
    // Units and items live in separate arrays and can share a number, so the kind has to fit as
    // well as the id.
    if (subject_kind != facility_subject && id == subject_id) close();
}

void RenamePanel::item_removed(uint32_t id) {
    if (subject_kind == facility_subject && id == subject_id) close();
}

void rename_panel_unit_removed(uint16_t id) { rename_panel.unit_removed(id); }
void rename_panel_item_removed(uint32_t id) { rename_panel.item_removed(id); }

// Returns null for a facility, for id 0, for a unit that is gone, and for a unit that no longer
// fits the kind, such as an animal found under a person's id. Callers must test the result.
Unit* RenamePanel::subject_unit() const {
    if (subject_kind == facility_subject) return nullptr;
    Unit* u = subject_id ? unit_array.get(subject_id) : nullptr;
    if (!u) return nullptr;
    if (is_person() ? !u->is_human() : !u->is_animal()) return nullptr;
    return u;
}

Item* RenamePanel::subject_item() const {
    return subject_kind == facility_subject && subject_id ? item_array.item(subject_id) : nullptr;
}

bool RenamePanel::subject_exists() const { return subject_unit() || subject_item(); }

std::string RenamePanel::current_name() const {
    if (const Item* item = subject_item()) return item->display_name() ? item->display_name() : "";
    if (const Unit* u = subject_unit()) return u->display_name();
    return {};
}

// Tries the picked numbers first and falls back on the field's text. The numbers are 0 unless an
// entry was picked and not typed over since, and a person needs both of them.
void RenamePanel::apply_name() {
    Unit* u = subject_unit();
    if (chosen_name && u && u->is_animal()) {
        auto* a = static_cast<UAnimal*>(u);
        a->block.name_id = chosen_name;
        a->free_name();
        return;
    }
    if (chosen_first_name && chosen_last_name && u && u->is_human()) {
        if (is_player_character(*u)) {
            const PersonName* first = unit_name_res.get(chosen_first_name);
            const PersonName* last = unit_name_res.get(chosen_last_name);
            // snprintf cuts the joined name to 79 characters and the terminator; a number missing
            // from the table adds an empty part.
            char joined[80];
            std::snprintf(joined, sizeof joined, "%s %s", first ? first->display_name : "",
                          last ? last->display_name : "");
            player_profile.set_name(joined);
        } else if (UHuman* h = u->as_UHuman()) {
            h->first_name = chosen_first_name;
            h->last_name = chosen_last_name;
            h->free_name();
        }
        return;
    }
    const char* text = name_field.text();
    if (Item* item = subject_item()) item->set_name(text);
    else if (u && is_player_character(*u)) player_profile.set_name(text);
    else if (u) u->set_name(text);
}

std::vector<std::pair<uint16_t, uint16_t>> RenamePanel::suggest_person_names(uint16_t country, uint8_t gender,
                                                                             int pairs) {
    // Holds table numbers, not names. They start at 1, which lets 0 mean that nothing was chosen.
    std::vector<uint16_t> firsts, lasts;
    auto gather = [&](bool by_country) {
        firsts.clear();
        lasts.clear();
        for (int i = 1; i <= unit_name_res.count; ++i) {
            const PersonName* r = unit_name_res.get(i);
            // Country 0 matches every row, so a person without a country gets names from the whole
            // table.
            if (!r || (by_country && country != 0 && r->country != country)) continue;
            // Last names are taken whatever their gender; only first names are matched to it.
            if (!r->first_name) lasts.push_back(uint16_t(i));
            else if (r->gender == gender) firsts.push_back(uint16_t(i));
        }
    };
    gather(true);
    // If the country lacks either part, both lists are gathered again from all countries. When one
    // is still empty the result is empty too, as the draw below would have no valid index.
    if (firsts.empty() || lasts.empty()) gather(false);
    std::vector<std::pair<uint16_t, uint16_t>> out;
    if (firsts.empty() || lasts.empty()) return out;
    for (int k = 0; k < pairs; ++k) {
        // Each part is drawn on its own, so the same name or even the same pair can come up twice.
        const uint16_t first = firsts[size_t(misc.random_range(0, int32_t(firsts.size()) - 1))];
        const uint16_t last = lasts[size_t(misc.random_range(0, int32_t(lasts.size()) - 1))];
        out.emplace_back(first, last);
    }
    return out;
}

void RenamePanel::fill_dropdown() {
    dropdown_entries.clear();
    auto add = [&](const char* label, int32_t value) {
        // Each button is allocated separately, so growing the vector moves the pointers and not
        // the buttons.
        auto entry = std::make_unique<Button>();
        entry->init_plain(0, 0, 282, entry_height - 1, draw_dropdown_entry, 0, 0, 0, 1, 1);
        std::snprintf(entry->label, sizeof entry->label, "%s", label);
        entry->user_value = value;
        dropdown_entries.push_back(std::move(entry));
    };
    if (subject_kind == animal_subject) {
        for (int i = 1; i <= animal_name_res.count; ++i)
            if (const AnimalName* n = animal_name_res.get(i)) add(n->display_name, i);
    } else if (is_person()) {
        // Without a person to ask, the suggestions use any country and male first names.
        const UHuman* h = subject_unit() ? subject_unit()->as_UHuman() : nullptr;
        const uint16_t country = h ? h->country : 0;
        const uint8_t gender = h ? uint8_t(h->gender) : uint8_t('M');
        for (const auto& [first, last] : suggest_person_names(country, gender, suggested_pairs)) {
            const PersonName* f = unit_name_res.get(first);
            const PersonName* l = unit_name_res.get(last);
            char label[40];
            std::snprintf(label, sizeof label, "%s %s", f ? f->display_name : "", l ? l->display_name : "");
            // Packs both numbers into one value, the first name in the low 16 bits: first 5 and
            // last 12 give 12 * 65536 + 5 = 786437. detect_dropdown takes them apart in the same
            // way.
            add(label, int32_t(first) | int32_t(last) << 16);
        }
    }
    const int32_t range = dropdown_range(int32_t(dropdown_entries.size()));
    // Keeps the old scroll position where the new list allows it. The inner max matters for a
    // range of 0: the upper bound would be -1, below the lower one, which std::clamp does not
    // permit.
    list_bar.configure(0, range, std::clamp(list_bar.position, 0, std::max(0, range - 1)));
}

// Refills the list each time, so a person gets newly drawn suggestions at every opening.
void RenamePanel::open_dropdown() {
    fill_dropdown();
    dropdown_open = 1;
}

void RenamePanel::process() {
    if (!initialised) return;
    ok_button.enabled = name_field.length() > 0;
}

// The tutorial step counts even when the name was left as it is. The name has to be applied before
// close, while the panel still holds the subject and the picks.
int32_t RenamePanel::confirm() {
    int tutorial = 0, step = 0;
    running_tutorial(tutorial, step);
    if (tutorial == 3) set_tutorial_progress(tutorial3_renamed);
    if (::strcasecmp(name_field.text(), current_name().c_str()) != 0) apply_name();
    close();
    return 1;
}

// Handles at most one action per frame, in a fixed order: close, dropdown button, text field, OK,
// then the open list. When the subject is gone, the field and OK are passed over.
int32_t RenamePanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (close_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    if (subject_kind != facility_subject && dropdown_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        open_dropdown();
        return 1;
    }
    if (subject_exists()) {
        bool to_ok = true;
        if (!name_field.focused) {
            // The field's line, as the press that lets the focus go measures it.
            if (input.mouse_pressed_in(name_field.x1, name_field.y1, name_field.x2, name_field.y1 + 16, BUTTON_LEFT)) {
                name_field.focus();
                name_field.select_all();
            }
        } else {
            // Read afresh each frame, so a name put in by detect_dropdown is not taken for typing
            // and keeps its picked numbers.
            const std::string before = name_field.text();
            const int32_t key = name_field.detect(false);
            const bool changed = before != name_field.text();
            if (changed) {
                // The typed text no longer matches the picked entry. Enter goes on to confirm in
                // the same frame; any other change ends the frame here.
                chosen_name = chosen_first_name = chosen_last_name = 0;
                if (key != TextField::key_enter) return 1;
            } else if (input.mouse_pressed_in(0, 0, current_display.width, current_display.height, BUTTON_RIGHT) ||
                       (input.mouse_pressed_in(0, 0, current_display.width, current_display.height, BUTTON_LEFT) &&
                        !input.mouse_in(name_field.x1, name_field.y1, name_field.x2, name_field.y1 + 16))) {
                name_field.unfocus();
                return 1;
            }
            if (key == TextField::key_enter) return confirm();
            to_ok = true;
        }
        if (to_ok && (ok_button.detect(TextField::key_enter, 0, -1, 0, 0, 0) > 0)) return confirm();
    }
    return detect_dropdown();
}

// The scroll bar goes first. A left press outside the rectangle that draw_dropdown frames closes
// the list without a choice.
int32_t RenamePanel::detect_dropdown() {
    if (!dropdown_open) return 0;
    if (list_bar.detect_vertical() == ScrollBar::took_input) return 1;
    const int32_t x = x1, y = y1;
    if (input.mouse_pressed_in(0, 0, current_display.width, current_display.height, BUTTON_LEFT) &&
        !input.mouse_in(x + 23, y + 70, x + 306, y + 203)) {
        close_dropdown();
        return 1;
    }
    for (const auto& entry : dropdown_entries) {
        if (!entry->enabled || entry->detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        // The field shows the label, but the numbers stored below are what apply_name uses, so a
        // label cut to fit the button does not shorten the name.
        name_field.set_text(entry->label);
        if (subject_kind == animal_subject) {
            chosen_name = uint16_t(entry->user_value);
        } else {
            chosen_first_name = uint16_t(entry->user_value & 0xFFFF);
            chosen_last_name = uint16_t(uint32_t(entry->user_value) >> 16);
        }
        close_dropdown();
        return 1;
    }
    return 0;
}

void RenamePanel::draw_dropdown() {
    const int32_t x = x1, y = y1;
    draw_frame(x + 23, y + 70, x + 306, y + 203, "screen", &commonin_sprites);
    const int32_t first = list_bar.position;
    for (size_t k = 0; k < dropdown_entries.size(); ++k) {
        Button& e = *dropdown_entries[k];
        // The entry at the scroll position lands at y + 54 + entry_height. With position 3, entry
        // 2 gets a factor of 0 and a top of y + 54, above the y + 75 limit, so it is hidden.
        const int32_t top = y + 54 + entry_height * (int32_t(k) - first + 1);
        e.move(x + 23, top, x + 306 - 20, top + entry_height - 1, 0);
        // Rows outside the frame are disabled as well as hidden, since detect_dropdown skips
        // disabled ones.
        e.enabled = e.visible = top >= y + 75 && top <= y + 180;
        if (e.enabled) e.draw();
    }
    list_bar.draw();
}

int32_t RenamePanel::draw() {
    if (!background_texture) background_texture = texture_manager.load("RENAMEIN", 1);
    const int32_t x = x1, y = y1;
    draw_frame(x, y, x2, y2, "CM", &renamein_sprites);
    draw_frame(x + 24, y + 58, x + 304, y + 76, "TextBg", &renamein_sprites);
    draw_sprite(x + 237, y + 103, "TwBg", &renamein_sprites);
    verdana12_bold_outline.draw_text(x + 25, y + 33, t_basic.get_in_section("RENAMEIN", 1), white);
    name_field.draw(true, name_field.focused);
    ok_button.draw();
    close_button.draw();
    if (subject_kind != facility_subject) dropdown_button.draw();
    // Comes last because the list's frame, from y + 70 to y + 203, covers the buttons at y + 107.
    if (dropdown_open) draw_dropdown();
    return 1;
}
