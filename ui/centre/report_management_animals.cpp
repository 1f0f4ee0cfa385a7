// The management page's advertising by animal: every animal of the zoo with its own budget, sorted by name,
// species, gender or arrival; the steps of one row or of every row; the chosen animal's portrait, age class
// and the figures its reputation is made of; and the toggle that starts new arrivals at the highest budget.
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/named_texture.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/report_list_panel.h"
#include "ui/centre/report_management_panel.h"
#include "ui/centre/report_management_tools.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <string>

using namespace management;

namespace {

// Lists the selected zoo's animals as rows of buttons whose budgets can be raised or lowered, and
// draws the chosen animal's figures beside them. Each row holds a unit id and pointer rather than
// owning its animal, so the animal is looked up afresh whenever a row is compared, stepped or
// drawn. Rebuilding frees the rows, settles the sort key, collects the animals, sorts them, and
// then fits the step buttons and layout to the new count. Choosing a sort key triggers that
// rebuild, and the budget total is summed from the zoo, independent of the rows.
int16_t shown_sort_key(int16_t key) { return key == 0 ? 1 : key; }

// Passed as a callback to the shared list helpers, which thereby work on a budget without knowing
// about animals. It yields null once the row's animal has gone.
float* advertising_budget_of(const Button& row) {
    UAnimal* a = ReportManagementPanel::row_animal(row);
    return a ? &a->block.advertising_budget : nullptr;
}

// The chosen animal's bars below its happiness and comfort: top, label (t_report, 0 none), value.
struct FigureBar {
    int32_t dy;
    int32_t label;
    float (*value)(UAnimal&);
};

// A label of 0 means the bar draws no caption of its own; the first four get theirs from the
// drawing method, in different fonts and text tables. The lambdas capture nothing, which lets them
// convert to plain function pointers.
const FigureBar figure_bars[] = {
    {160, 0, [](UAnimal& a) { return a.get_happiness(); }},
    {180, 0, [](UAnimal& a) { return a.get_comfort(); }},
    {203, 0, [](UAnimal& a) { return a.block.training_potential; }},
    {223, 0, [](UAnimal& a) { return a.get_reputation(); }},
    {246, 137, [](UAnimal& a) { return a.block.advertising_level; }},
    {264, 138, [](UAnimal& a) { return a.block.sales_fame; }},
    {282, 139, [](UAnimal& a) { return a.block.performance_fame; }},
    {300, 173, [](UAnimal& a) { return a.block.sighting_fame; }},
};

} // namespace

// Serves as the less-than of std::sort, so equal rows must give false in both directions. Each key
// except the name falls back to the name on a tie.
bool compare_advertised_animals(const Button& ra, const Button& rb) {
    UAnimal* a = ReportManagementPanel::row_animal(ra);
    UAnimal* b = ReportManagementPanel::row_animal(rb);
    // A row whose animal has gone sorts last.
    if (!a || !b) return a && !b;
    const int32_t by_name = compare_names_folded(a->get_display_name(), b->get_display_name());
    switch (report_management_panel.dropdown_words[ReportManagementPanel::sort_key]) {
    case ReportManagementPanel::sort_by_name: return by_name < 0;
    case ReportManagementPanel::sort_by_species:
        return a->species() != b->species() ? a->species() < b->species() : by_name < 0;
    case ReportManagementPanel::sort_by_gender:
        // The larger character code comes first, so 'm' (109) is listed before 'f' (102).
        return a->get_gender() != b->get_gender() ? uint8_t(a->get_gender()) > uint8_t(b->get_gender()) : by_name < 0;
    // Arrival is judged by unit id alone: the lower id is listed first.
    case ReportManagementPanel::sort_by_arrival: return a->id != b->id ? a->id < b->id : by_name < 0;
    // An unknown key, including 0, makes all live rows equal; the rebuild avoids 0 by building the
    // drop-down, which sets a default, before it sorts.
    default: return false;
    }
}

// Ids of 0 or below mean no animal and never reach the unit array; a unit that is not an animal
// also gives null.
UAnimal* ReportManagementPanel::live_animal_of(int16_t unit_id) {
    Unit* u = unit_id > 0 ? unit_array.get(unit_id) : nullptr;
    return u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
}

// The id alone is not enough, since it could come to denote another unit. Only when the unit found
// is also the very pointer stored in the row does the row still stand for its animal; both sides
// are taken as Unit pointers so that the addresses compare.
UAnimal* ReportManagementPanel::row_animal(const Button& row) {
    UAnimal* a = live_animal_of(int16_t(row.user_value));
    return a && static_cast<Unit*>(a) == row.user_data ? a : nullptr;
}

void ReportManagementPanel::rebuild_animal_list() {
    if (section != advertising_section || !animal_view) return;
    // Must be taken before the old rows are freed; the flags are handed to the new rows after
    // sorting, when their order is final.
    const std::vector<uint8_t> drawn = drawn_flags(animal_rows);
    free_animal_rows();
    build_sort_dropdown();
    if (ZooGrid* zoo = grid_of(selected_zoo())) {
        const int32_t n = zoo->list(list_animals).count;
        // The zoo's list counts from 1, and an entry without an animal is skipped, so there may be
        // fewer rows than the count.
        for (int32_t k = 1; k <= n; ++k) {
            UAnimal* a = zoo->animal(int16_t(k));
            if (!a) continue;
            auto row = std::make_unique<Button>();
            // Every row starts on the same rectangle; the layout call at the end gives the rows
            // their places.
            row->init_plain(x1 + 311, y1 + 85, x1 + 566, y1 + 108, draw_management_row, 0, 0, 0, 1, 1);
            row->user_value = a->id;
            row->user_data = static_cast<Unit*>(a);
            row->set_help("AABar");
            animal_rows.push_back(std::move(row));
        }
    }
    // Sorting moves the owning pointers, not the buttons, so each button keeps its address.
    std::sort(animal_rows.begin(), animal_rows.end(),
              [](const auto& a, const auto& b) { return compare_advertised_animals(*a, *b); });
    keep_drawn(animal_rows, drawn);
    fit_step_buttons(animal_plus, animal_rows.size(), 599, "sinc", "AAup");
    fit_step_buttons(animal_minus, animal_rows.size(), 569, "sdec", "AAdown");
    lay_out_rows(animal_rows, selected_animal_row);
}

// Clearing the total before the zoo is looked up leaves 0 when no zoo is selected. The animal view
// need not be open, since no rows are used.
void ReportManagementPanel::sum_animal_budgets() {
    if (section != advertising_section) return;
    total_animal_budget = 0;
    ZooGrid* zoo = grid_of(selected_zoo());
    if (!zoo) return;
    const int32_t n = zoo->list(list_animals).count;
    for (int32_t k = 1; k <= n; ++k)
        if (UAnimal* a = zoo->animal(int16_t(k))) total_animal_budget += a->block.advertising_budget;
}

// Works through the rows, not the zoo, so it reaches the animals present at the last rebuild, with
// uanimal_maxadver as the limit.
void ReportManagementPanel::adjust_all_animals(bool increase, float amount) {
    adjust_rows(animal_rows, advertising_budget_of, increase, amount, uanimal_maxadver);
}

void ReportManagementPanel::build_sort_dropdown() {
    free_sort_dropdown();
    // A reference, so the default chosen for 0 is written back to the page and is what the sort
    // afterwards reads.
    int16_t& key = dropdown_words[sort_key];
    if (key == 0) key = sort_by_name;
    for (int16_t k = 1; k <= sort_key_count; ++k) {
        // The current key is left out because the field above the list already shows it: with key
        // 2 chosen, the entries begin 1, 3.
        if (k == key) continue;
        auto entry = std::make_unique<Button>();
        entry->init_plain(x1 + 311, y1, x1 + 510, y1 + 13, draw_management_dropdown_entry, 1, 0, 0, 1, 1);
        entry->set_label(t_animal.get_in_section("SORT", k), &font_verdana_10, white, 0, 0, 0, 0, 0);
        entry->user_value = k;
        sort_entries.push_back(std::move(entry));
    }
}

void ReportManagementPanel::draw_sort_dropdown() {
    if (dropdown_words[sort_dropdown_open]) draw_open_dropdown(sort_entries, 114);
}

bool ReportManagementPanel::detect_sort_dropdown() {
    if (!dropdown_words[sort_dropdown_open]) return false;
    for (const auto& entry : sort_entries) {
        // Entries that were not drawn cannot be hit, whatever rectangle they still carry.
        if (!entry->is_drawn || !left_press_in(entry->x1, entry->y1, entry->x2, entry->y2)) continue;
        selected_animal = 0;
        // The key must be read from the entry before the rebuild, which frees all entries, this
        // one included. For the same reason the loop has to be left at once afterwards.
        dropdown_words[sort_key] = int16_t(entry->user_value);
        dropdown_words[sort_dropdown_open] = 0;
        rebuild_animal_list();
        return true;
    }
    return false;
}

// The order decides who gets a press: the back button first, then the open drop-down, then the
// toggle and finally the rows, which are told whether the drop-down is open.
bool ReportManagementPanel::detect_animal_advertising() {
    if (section != advertising_section || !animal_view) return false;
    if (clicked(back_to_media_button)) {
        animal_view = 0;
        return true;
    }
    if (detect_sort_dropdown()) return true;
    // While the drop-down is open a press elsewhere only closes it.
    if (!dropdown_words[sort_dropdown_open] && clicked(auto_advertise_toggle)) {
        auto_advertise_toggle.set_help(auto_advertise_toggle.pressed ? "AniAddAD" : "AniAddA");
        return true;
    }
    return detect_list(animal_rows, animal_plus, animal_minus, selected_animal_row, selected_animal,
                       dropdown_words[sort_dropdown_open], advertising_budget_of, uanimal_adstep, uanimal_adstep,
                       uanimal_maxadver);
}

void ReportManagementPanel::draw_animal_advertising() {
    if (!animal_view) return;
    if (!goods_texture) goods_texture = texture_manager.load("ANIMGOOD", 1);
    const Font& bold = font_verdana_10_bold;
    const SpriteSet* set = &repomana_sprites;
    font_verdana_12_bold_italic.draw_text(x1 + 81, y1 + 43, t_report.get(134), white);
    bold.draw_text(x1 + 311, y1 + 71, t_report.get(135), white);
    bold.draw_text(x1 + 112, y1 + 334, t_report.get(198), white);
    draw_sprite(x1 + 81, y1 + 141, "bgbar", set);
    draw_sprite(x1 + 81, y1 + 245, "bgbar", set);
    draw_sprite(x1 + 81, y1 + 197, "bolder4", set);
    draw_sprite(x1 + 81, y1 + 241, "bolder4", set);
    draw_field(x1 + 311, y1 + 37, x1 + 329, x1 + 484, -1, x1 + 485);
    help_text.hover_key(x1 + 311, y1 + 37, x1 + 509, y1 + 67, "RMAnADDN");
    draw_field(x1 + 311, y1 + 325, x1 + 329, x1 + 542, -1, x1 + 543);
    draw_sprite(x1 + 519, y1 + 37, "box01", set);
    help_text.hover_key(x1 + 519, y1 + 37, x1 + 559, y1 + 63, "RMATICO");
    // The key can still be 0 if no drop-down has been built yet, so the caption then shows entry
    // 1.
    bold.draw_text_centred(x1 + 321, y1 + 43, x1 + 475, y1 + 56,
                           t_animal.get_in_section("SORT", shown_sort_key(dropdown_words[sort_key])), white);

    UAnimal* chosen = live_animal_of(selected_animal);
    // Lets go of the portrait as soon as the chosen id no longer leads to a live animal.
    if (!chosen) portrait_texture.reset();
    if (chosen) {
        UAnimal& a = *chosen;
        font_verdana_12_bold.draw_text(x1 + 151, y1 + 71, t_report.get(112), white);
        bold.draw_text(x1 + 81, y1 + 143, t_animal.get(162), white);
        bold.draw_text(x1 + 81, y1 + 161, t_animal.get(1), white);
        bold.draw_text(x1 + 81, y1 + 179, t_animal.get(2), white);
        font_verdana_12_bold.draw_text(x1 + 81, y1 + 204, t_animal.get(178), white);
        font_verdana_12_bold.draw_text(x1 + 81, y1 + 224, t_report.get(136), white);
        // May be null; the portrait and age class below both allow for that.
        const SubspeciesInfo* sub = species_res.get_subspecies(a.subspecies());
        // The portrait is named from data: only a bare name is looked up, among the textures.
        const bool bare = sub && bare_texture_name(sub->name);
        if (Texture* portrait = portrait_texture.get(bare ? std::string("_") + sub->name + "U" : std::string()))
            draw_texture(x1 + 80, y1 + 70, portrait);
        bold.draw_text(x1 + 151, y1 + 89, a.get_display_name().c_str(), white);
        const char g = a.get_gender();
        draw_sprite(x1 + 147, y1 + 113, g == 'm' || g == 'M' ? "m" : "f", set);
        // Text 79 is for the not yet adult, 81 for an age strictly above the old age, and 80 for
        // the rest, including adults without a subspecies record.
        const int32_t age_class = !a.is_adult() ? 79 : sub && a.get_age() > sub->get_old_age() ? 81 : 80;
        bold.draw_text_right(x1 + 301, y1 + 143, t_animal.get(age_class), white);
        for (const FigureBar& bar : figure_bars) {
            const float v = bar.value(a);
            // The bar gets both the raw value and its filled share, the value over 100 held within
            // 0 to 1: 37.5 fills 0.375, and 120 fills the whole bar.
            draw_value_bar(x1 + 271, y1 + bar.dy, v, std::clamp(v * 0.01f, 0.0f, 1.0f));
            if (bar.label) bold.draw_text(x1 + 81, y1 + bar.dy + 1, t_report.get(bar.label), white);
        }
        help_text.hover_key(x1 + 81, y1 + 224, x1 + 181, y1 + 236, "RTraOveA");
    }

    bold.draw_text(x1 + 311, y1 + 309, t_report.get(35), white);
    // The cast drops any fraction, so a total of 1234.9 is shown as 1234.
    bold.draw_text_right(x1 + 551, y1 + 330, Misc::number_text(int32_t(total_animal_budget), 2), white);
    all_rows_plus.draw();
    all_rows_minus.draw();
    back_to_media_button.draw();
    auto_advertise_toggle.draw();
    if (animal_rows.size() > size_t(visible_rows)) list_bar.draw();

    // Done again just before drawing, so the rows stand where the current list and selection put
    // them.
    lay_out_rows(animal_rows, selected_animal_row);
    draw_list_rows(animal_rows, animal_plus, animal_minus, advertising_budget_of, [&](Button& row, int32_t top) {
        const UAnimal* a = row_animal(row);
        font_verdana_10.draw_text(x1 + 343, top + 5, a->get_display_name().c_str(), white);
        bold.draw_text_right(x1 + 556, top + 5, Misc::number_text(int32_t(a->block.advertising_budget), 2), white);
        const std::string icon = animal_badge_name(*a);
        // An empty badge name means the animal has no usable icon, and the row is drawn without
        // one.
        if (!icon.empty())
            draw_sprite(x1 + 314, top - 3, icon.c_str(), &animgood_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 338,
                        top + 21);
    });

    // Comes last so that the open list lies over the rows and is not painted over by them.
    if (draw_dropdown_button(dropdown_words[sort_dropdown_open] != 0)) draw_sort_dropdown();
}
