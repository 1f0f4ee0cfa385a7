// The management page's staff training: the zoo's workers with their training budgets, a staff-type filter,
// the steps of one row or of every row, and the chosen worker's figures and skill bars.
#include "data/living/human_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/shell/game_clock.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/staff.h"
#include "ui/centre/report_list_panel.h"
#include "ui/centre/report_management_panel.h"
#include "ui/centre/report_management_tools.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <iterator>

using namespace management;

namespace {

// The human types the filter offers, and those the list takes (the player's own keeper and specialist are
// counted but never listed).
constexpr int16_t filter_types[] = {2, 3, 4, 5, 9};
// Types 12 and 13 are listed but have no entry in filter_types, so their workers show only while
// the filter is 0.
constexpr int16_t listed_types[] = {2, 3, 4, 5, 9, 12, 13};

struct SkillBar {
    StaffSkill skill;
    int32_t label; // t_stafin
    const char* help;
};

// A worker's kind: its picture, its list icon and the skill bars below the common ones.
struct WorkerKind {
    UnitClass cls;
    const char* picture;
    const char* icon;
    // Only the first bar_count slots are filled and drawn. A fifth bar for any kind needs a larger
    // array here as well as a higher count.
    SkillBar bars[4];
    int bar_count;
};

const WorkerKind worker_kinds[] = {
    {UnitClass::groundskeeper, "gk", "sb_gk", {{StaffSkill::cleaning, 26, "RTraClea"}}, 1},
    {UnitClass::maintenance_worker, "mw", "sb_mw", {{StaffSkill::technical, 25, "RTraTech"}}, 1},
    {UnitClass::tour_guide, "tg", "sb_tg", {{StaffSkill::communication, 24, "RTraComm"}}, 1},
    {UnitClass::zoo_keeper,
     "zk",
     "sb_zk",
     {{StaffSkill::subdue, 20, "RTraSubd"},
      {StaffSkill::animal_care, 21, "RTraZKCL"},
      {StaffSkill::feed, 22, "RTraFeed"},
      {StaffSkill::cure, 23, "RTraHeal"}},
     4},
    {UnitClass::marine_specialist,
     "ms",
     "sb_ms",
     {{StaffSkill::subdue, 20, "RTraSubd"}, {StaffSkill::feed, 22, "RTraFeed"}, {StaffSkill::cure, 23, "RTraHeal"}},
     3},
};

// The first entry whose class test passes wins. For a null result the callers still show the
// worker's budget or salary, but leave out the picture, icon and skill bars.
const WorkerKind* kind_of(const UWorker& w) {
    for (const WorkerKind& k : worker_kinds)
        if (unit_class::is_a(w.unit_class(), k.cls)) return &k;
    return nullptr;
}

// A type below 1 never reaches the lookup, and a type without a record gives an empty label rather
// than null.
const char* type_name(int16_t type) {
    const HumanType* h = type >= 1 ? human_res.get_human_type(type) : nullptr;
    return h ? h->title : "";
}

bool one_of(int16_t type, const int16_t* begin, const int16_t* end) { return std::find(begin, end, type) != end; }

// The RowBudget callback of this list. It points into the live worker, so a step written through
// it changes the unit at once, and null makes draw_list_rows disable the row.
float* training_budget_of(const Button& row) {
    UWorker* w = ReportManagementPanel::row_worker(row);
    return w ? &w->training_budget : nullptr;
}

} // namespace

// Rows whose worker has gone sort after the live ones and count as equal to each other, which
// keeps the strict order std::sort requires.
bool compare_staff_rows(const Button& a, const Button& b) {
    const UWorker* wa = ReportManagementPanel::row_worker(a);
    const UWorker* wb = ReportManagementPanel::row_worker(b);
    if (!wa || !wb) return wa && !wb;
    return compare_names_folded(wa->get_display_name(), wb->get_display_name()) < 0;
}

// Id 0 means no worker is chosen, so it gives null without a lookup.
UWorker* ReportManagementPanel::live_worker(int16_t unit_id) {
    return unit_id > 0 ? as_UWorker(unit_array.get(unit_id)) : nullptr;
}

// The id alone is not enough, because another unit could hold it by now, so the unit found must
// also be the one stored with the row. The stored pointer is only compared, never followed. The
// cast to Unit matches the one made when the row was built, so both sides are the same base
// address.
UWorker* ReportManagementPanel::row_worker(const Button& row) {
    UWorker* w = live_worker(int16_t(row.user_value));
    return w && static_cast<Unit*>(w) == row.user_data ? w : nullptr;
}

void ReportManagementPanel::rebuild_training_list() {
    if (section != training_section) return;
    // Taken before the rows are freed. The flags go by place in the list, not by worker.
    const std::vector<uint8_t> drawn = drawn_flags(training_rows);
    free_training_rows();
    // Made again with the rows because its entries depend on the current filter.
    build_type_dropdown();
    const int16_t filter = dropdown_words[type_filter];
    // Without a zoo the list stays empty, and the calls below then shrink the step buttons to none
    // as well.
    if (ZooGrid* zoo = grid_of(selected_zoo())) {
        const int32_t n = zoo->list(list_staff).count;
        // Staff members are numbered from 1 to n inclusive.
        for (int32_t k = 1; k <= n; ++k) {
            UStaff* s = zoo->staff_member(int16_t(k));
            UWorker* w = s ? s->as_UWorker() : nullptr;
            if (!w || !one_of(w->type, std::begin(listed_types), std::end(listed_types))) continue;
            if (w->is_player_zoo_keeper() || w->is_player_marine_specialist()) continue;
            if (filter != 0 && filter != w->type) continue;
            auto row = std::make_unique<Button>();
            // Every row starts in the first visible place; lay_out_rows moves it once the order is
            // known.
            row->init_plain(x1 + 311, y1 + 85, x1 + 566, y1 + 108, draw_management_row, 0, 0, 0, 1, 1);
            row->user_value = w->id;
            row->user_data = static_cast<Unit*>(w);
            row->set_help("RTraSBar");
            training_rows.push_back(std::move(row));
        }
    }
    // Sorting comes before the flags are restored and the rows laid out, since both work by place.
    std::sort(training_rows.begin(), training_rows.end(),
              [](const auto& a, const auto& b) { return compare_staff_rows(*a, *b); });
    keep_drawn(training_rows, drawn);
    // There must be exactly one plus and one minus button per row, because draw_list_rows uses the
    // row's index for all three lists.
    fit_step_buttons(training_plus, training_rows.size(), 599, "sinc", "TTup");
    fit_step_buttons(training_minus, training_rows.size(), 569, "sdec", "TTdown");
    lay_out_rows(training_rows, selected_staff_row);
}

// Counts every worker of the zoo whatever the filter, including the player's own, so the total can
// exceed the sum of the listed budgets. Without a zoo it is 0; in another section the old total
// stays.
void ReportManagementPanel::sum_training_budgets() {
    if (section != training_section) return;
    total_training_budget = 0;
    ZooGrid* zoo = grid_of(selected_zoo());
    if (!zoo) return;
    const int32_t n = zoo->list(list_staff).count;
    for (int32_t k = 1; k <= n; ++k)
        if (UWorker* w = as_UWorker(zoo->staff_member(int16_t(k)))) total_training_budget += w->training_budget;
}

// Works on the listed rows, so workers hidden by the filter keep their budgets while rows scrolled
// out of view change too.
void ReportManagementPanel::adjust_all_training(bool increase, float amount) {
    adjust_rows(training_rows, training_budget_of, increase, amount, ustaff_trainmax);
}

// Offers every choice but the current one. With filter 0 that is the five types; with filter 3 it
// is the entry for all, then 2, 4, 5 and 9, again five.
void ReportManagementPanel::build_type_dropdown() {
    free_type_dropdown();
    const int16_t filter = dropdown_words[type_filter];
    auto add = [&](int16_t value, const char* label, int32_t height) {
        auto entry = std::make_unique<Button>();
        // All entries are made at the page's top edge; they get their places when the open box is
        // drawn.
        entry->init_plain(x1 + 311, y1, x1 + 510, y1 + height - 1, draw_management_dropdown_entry, 1, 0, 0, 1, 1);
        entry->set_label(label, &font_verdana_10, white, 0, 0, 0, 0, 0);
        entry->user_value = value;
        type_entries.push_back(std::move(entry));
    };
    if (filter != 0) add(0, t_stafin.get(41), 15);
    for (int16_t t : filter_types)
        if (t != filter) add(t, type_name(t), 14);
}

void ReportManagementPanel::draw_type_dropdown() {
    if (dropdown_words[type_dropdown_open]) draw_open_dropdown(type_entries, 142);
}

bool ReportManagementPanel::detect_type_dropdown() {
    if (!dropdown_words[type_dropdown_open]) return false;
    for (const auto& entry : type_entries) {
        // An entry not yet drawn still has its starting place, so it must not take the press.
        if (!entry->is_drawn || !mouse_in(entry->x1, entry->y1, entry->x2, entry->y2)) continue;
        if (!input.mouse_down(BUTTON_LEFT)) continue;
        selected_staff = 0;
        dropdown_words[type_filter] = int16_t(entry->user_value);
        dropdown_words[type_dropdown_open] = 0;
        // This frees type_entries, the list being looped over, and the entry with it. The filter
        // is therefore read beforehand and the loop left at once.
        rebuild_training_list();
        return true;
    }
    return false;
}

bool ReportManagementPanel::detect_training() {
    if (section != training_section) return false;
    // The open box lies over the first list rows, so its entries get the press before the rows
    // beneath them.
    if (detect_type_dropdown()) return true;
    return detect_list(training_rows, training_plus, training_minus, selected_staff_row, selected_staff,
                       dropdown_words[type_dropdown_open], training_budget_of, training_step, training_all_step,
                       ustaff_trainmax);
}

void ReportManagementPanel::draw_training() {
    const Font& bold = font_verdana_10_bold;
    const SpriteSet* set = &repomana_sprites;
    font_verdana_12_bold_italic.draw_text(x1 + 81, y1 + 43, t_report.get(168), white);
    bold.draw_text(x1 + 311, y1 + 71, t_report.get(169), white);
    draw_sprite(x1 + 81, y1 + 141, "bgbar", set);
    draw_sprite(x1 + 81, y1 + 245, "bgbar", set);
    draw_sprite(x1 + 81, y1 + 197, "bolder4", set);
    draw_sprite(x1 + 81, y1 + 241, "bolder4", set);
    draw_field(x1 + 311, y1 + 37, x1 + 329, x1 + 484, -1, x1 + 485);
    help_text.hover_key(x1 + 311, y1 + 37, x1 + 509, y1 + 67, "RMStTrDN");
    const int16_t filter = dropdown_words[type_filter];
    bold.draw_text_centred(x1 + 321, y1 + 43, x1 + 475, y1 + 56, filter == 0 ? t_stafin.get(41) : type_name(filter),
                           white);
    draw_sprite(x1 + 519, y1 + 37, "box02", set);
    help_text.hover_key(x1 + 519, y1 + 37, x1 + 559, y1 + 63, "RMSTICO");
    draw_field(x1 + 311, y1 + 325, x1 + 329, x1 + 542, -1, x1 + 543);

    // Looked up by id at each draw, so the details vanish once the chosen worker is gone.
    if (UWorker* w = live_worker(selected_staff)) {
        font_verdana_12_bold.draw_text(x1 + 151, y1 + 71, t_stafin.get(35), white);
        bold.draw_text(x1 + 81, y1 + 143, t_stafin.get(4), white);
        bold.draw_text(x1 + 81, y1 + 161, t_stafin.get(5), white);
        bold.draw_text(x1 + 81, y1 + 179, t_stafin.get(6), white);
        font_verdana_12_bold.draw_text(x1 + 81, y1 + 204, t_stafin.get(7), white);
        font_verdana_12_bold.draw_text(x1 + 81, y1 + 224, t_stafin.get(8), white);
        const bool own = w->is_player_zoo_keeper() || w->is_player_marine_specialist();
        bold.draw_text_right(x1 + 301, y1 + 143, own ? t_stafin.get(47) : Misc::number_text(int32_t(w->salary), 2),
                             white);
        // Whole years of service: 800 days give 800 / 365 = 2. Both days are made signed before
        // the subtraction.
        const int32_t days = int32_t(game_clock.day) - int32_t(w->created_day);
        bold.draw_text_right(x1 + 301, y1 + 179, t_stafin.get(43, days / 365), white);
        if (const WorkerKind* kind = kind_of(*w)) {
            bold.draw_text(x1 + 151, y1 + 89, w->get_display_name().c_str(), white);
            draw_sprite(x1 + 80, y1 + 70, kind->picture, set);
            // Values run to 100 while the bar takes a fraction: a morale of 50 gives 0.5, half of
            // the fill.
            draw_value_bar(x1 + 271, y1 + 160, w->morale, w->morale * 0.01f);
            draw_value_bar(x1 + 271, y1 + 203, w->diligence, w->diligence * 0.01f);
            const float skill = w->get_skill();
            draw_value_bar(x1 + 271, y1 + 223, skill, skill * 0.01f);
            help_text.hover_text(x1 + 81, y1 + 204, x1 + 181, y1 + 216, t_report.get_in_section("HELP", 1),
                                 t_report.get_in_section("HELP", 2, type_name(w->type)));
            help_text.hover_key(x1 + 81, y1 + 224, x1 + 181, y1 + 236, "RTraOveA");
            for (int b = 0; b < kind->bar_count; ++b) {
                const SkillBar& bar = kind->bars[b];
                // Skill bars are 18 pixels apart: the fourth, b = 3, has its top at 246 + 54 = 300
                // from the page's top.
                const int32_t t = y1 + 246 + 18 * b;
                const float v = w->staff_skill(bar.skill);
                draw_value_bar(x1 + 271, t, v, v * 0.01f);
                bold.draw_text(x1 + 81, t + 1, t_stafin.get(bar.label), white);
                help_text.hover_key(x1 + 81, t + 1, x1 + 181, t + 13, bar.help);
            }
        }
    }

    bold.draw_text(x1 + 311, y1 + 309, t_report.get(35), white);
    // Shows the total left by the last sum_training_budgets, with any fraction cut off; nothing is
    // added up here.
    bold.draw_text_right(x1 + 551, y1 + 330, Misc::number_text(int32_t(total_training_budget), 2), white);
    all_rows_plus.draw();
    all_rows_minus.draw();

    // Placed again at each draw so that the rows follow the scroll bar's current position.
    lay_out_rows(training_rows, selected_staff_row);
    draw_list_rows(training_rows, training_plus, training_minus, training_budget_of, [&](Button& row, int32_t top) {
        // Not null here: draw_list_rows calls this only for rows whose budget was found, which
        // needs a live worker.
        const UWorker* w = row_worker(row);
        if (const WorkerKind* kind = kind_of(*w)) draw_sprite(x1 + 314, top - 3, kind->icon, set);
        bold.draw_text(x1 + 343, top + 5, w->get_display_name().c_str(), white);
        bold.draw_text_right(x1 + 556, top + 5, Misc::number_text(int32_t(w->training_budget), 2), white);
    });

    // Drawn after the rows so that the open box covers them.
    if (draw_dropdown_button(dropdown_words[type_dropdown_open] != 0)) draw_type_dropdown();
    if (training_rows.size() > size_t(visible_rows)) list_bar.draw();
}
