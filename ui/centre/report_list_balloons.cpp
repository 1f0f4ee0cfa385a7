// The lists page's thought balloons: the need codes of visitors and animals, the count of the units showing
// each need at each urgency (one need per side a tick, in turn), the units of a chosen need, and the page's
// two columns that show them.
#include "animals/animal.h"
#include "animals/animal_answers.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_answers.h"
#include "ui/centre/report_list_panel.h"
#include "ui/panel_skins.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// The table is indexed by the code itself, so entry 0 is only a filler. A null help key takes a
// code off the page: it gets no help and no text.
struct NeedRow {
    const char* help; // null: not listed
    bool animal;
};

// By need code 1..18.
const NeedRow need_rows[ReportListPanel::need_code_count + 1] = {
    {nullptr, false},    {"TbAMeat", true},   {"TbAGreen", true},  {"TbAAnt", true},    {nullptr, true},
    {"TbAWater", true},  {"TbAUpSet", true},  {"TbASick", true},   {nullptr, true},     {nullptr, true},
    {nullptr, true},     {"TbAMate", true},   {nullptr, true},     {"TbVHungy", false}, {"TbVWashR", false},
    {"TbVThrty", false}, {"TbVTired", false}, {"TbVUpset", false}, {nullptr, false},
};

// The range is tested before the table is read, so any number may be passed, 0 and negative ones
// included.
bool listed(int32_t code) { return code >= 1 && code <= ReportListPanel::need_code_count && need_rows[code].help; }

bool clicked(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) > 0; }

// The units' diet flags from a subspecies' food list.
struct Diet {
    bool meat = false, green = false, insects = false;
};

// Reads the foods in order, within both the stated count and the array's size, and sets a flag for
// each group met. Types in none of the groups are passed over.
Diet diet_of(const SubspeciesInfo& sub) {
    Diet d;
    for (int i = 0; i < sub.food_count && i < SubspeciesInfo::max_foods; ++i) {
        const uint16_t t = sub.foods[i].item_type;
        // Type 158 ends the list early, whatever food_count says.
        if (t == 158) break;
        switch (t) {
        case 159:
        case 160:
        case 163:
        case 164:
        case 165:
        case 167:
        case 168:
        case 281: d.green = true; break;
        case 161:
        case 162:
        case 166:
        case 279:
        case 280:
        case 282:
        case 284:
        case 285: d.meat = true; break;
        case 283: d.insects = true; break;
        default: break;
        }
        // Green food together with meat or insects settles the search, so foods after that point
        // set no flag. A list starting 159, 161 stops at its second entry with green and meat set.
        if ((d.meat && d.green) || (d.insects && d.green)) break;
    }
    return d;
}

// The first level of the unit of that advice kind whose context is the unit, from its advice object.
int8_t first_level_of(int kind, const void* context, const std::vector<uint16_t>& entries) {
    // The context was stored from a Unit pointer, so it must be turned back into exactly that type
    // before the cast to the derived class; going straight to the derived class could give a wrong
    // address. The kind must match the unit, as it does in the lists of refresh_counted_units.
    const Unit& u = *static_cast<const Unit*>(context);
    switch (kind) {
    case advice_animal: return advice_res.first_level(AnimalAdvice(static_cast<const UAnimal&>(u)), entries);
    case advice_visitor: return advice_res.first_level(VisitorAdvice(static_cast<const UVisitor&>(u)), entries);
    default: return advice_res.first_level(StaffAdvice(static_cast<const UStaff&>(u)), entries);
    }
}

} // namespace

const char* thought_balloon_help_key(int32_t code) {
    // One buffer serves all calls, so a key holds only until the next call and must be used or
    // copied before then. The longest keys have 8 letters, which with the closing zero fill it
    // exactly.
    static char key[9];
    const char* k = listed(code) ? need_rows[code].help : "";
    std::snprintf(key, sizeof key, "%s", k);
    return key;
}

// Gives the share a need's bar is filled, from 0 to 1. The default of one half stays when the code
// has no measure or the unit is of another sort: staff listed in the visitor column show a half
// bar.
float need_level(bool is_animal, Unit& unit, int32_t code) {
    float v = 0.5f;
    if (is_animal && unit.is_animal()) {
        UAnimal& a = static_cast<UAnimal&>(unit);
        switch (code) {
        case 1:
        case 2:
        case 3: v = a.block.hungry_level / 100.0f; break;
        case 5: v = a.block.thirsty_level / 100.0f; break;
        // The mean of the two values on a scale of 100, folded into one factor: 60 and 80 give 140
        // * 0.005 = 0.7.
        case 6: v = (a.get_comfort() + a.get_happiness()) * 0.005f; break;
        // Health fills the bar at 8: a value of 6 gives 0.75.
        case 7: v = float(a.block.health) * 0.125f; break;
        case 11: v = a.block.mating_desire / 100.0f; break;
        default: break;
        }
    } else if (!is_animal) {
        if (UVisitor* p = as_UVisitor(&unit)) {
            switch (code) {
            case 13: v = p->hungry_level / 100.0f; break;
            case 14: v = p->natural_call_level / 100.0f; break;
            case 15: v = p->thirsty_level / 100.0f; break;
            case 16: v = p->tired_level / 100.0f; break;
            case 17: v = p->exp_point / 100.0f; break;
            default: break;
            }
        }
    }
    // Written as a negation so that a value that is not a number also ends as 0, as negative ones
    // do.
    if (!(v > 0.0f)) return 0.0f;
    return std::min(v, 1.0f);
}

const char* need_text(int32_t code, bool animal_balloon, bool unit_view) {
    if (!listed(code)) return "";
    int32_t i = code - 1;
    // Codes 1 to 3 keep their number and later ones move down by one, closing the gap left by code
    // 4, which is not listed. Code 3 reads text 146 and code 5 reads text 147.
    if (animal_balloon) i = code < 4 ? code : code - 1;
    else if (unit_view) i = code;
    return t_report.get(143 + i);
}

// Tells whether a hungry animal of this subspecies counts under food code 1, 2 or 3. Subspecies 1
// alone counts under 3, and under nothing else.
bool diet_counts(int32_t subspecies, int32_t code) {
    if (subspecies == 1) return code == 3;
    const SubspeciesInfo* sub = species_res.get_subspecies(subspecies);
    // An unknown subspecies has an empty diet and so counts under neither code.
    Diet d = sub ? diet_of(*sub) : Diet{};
    // These two are treated as green eaters whatever their food list says.
    if (subspecies == 14 || subspecies == 19) d.meat = false, d.green = true;
    // An animal that eats both meat and green food counts here and not under code 2, so it is not
    // counted twice.
    if (code == 1) return d.meat || d.insects;
    if (code == 2) return d.green && !d.meat;
    return false;
}

int32_t compare_units_by_name(int16_t a, int16_t b) {
    // A unit that no longer exists compares as an empty name instead of stopping the sort.
    Unit* ua = unit_array.get(a);
    Unit* ub = unit_array.get(b);
    return compare_names_folded(ua ? ua->display_name() : std::string(), ub ? ub->display_name() : std::string());
}

std::array<int16_t, 3> ReportListPanel::need_counts_of(int16_t code) const {
    if (code < 1 || code > need_code_count) return {0, 0, 0};
    // Codes start at 1 and the table at 0. The three numbers are the counts at levels 0, 1 and 2,
    // from the last tick that counted this code.
    const int16_t* n = need_counts[code - 1];
    return {n[0], n[1], n[2]};
}

// Fills both columns' code lists from the bubble categories, sorting each category by the kind of
// its first icon. A category without an icon has kind 0 and goes to neither column.
void ReportListPanel::rebuild_need_codes() {
    visitor_column.need_codes.clear();
    animal_column.need_codes.clear();
    for (int n = 1; n <= thought_bubble_res.category_count; ++n) {
        const BubbleIcon* first = thought_bubble_res.icon(n, 1);
        const uint8_t kind = first ? first->kind : 0;
        if (kind == bubble_kind_visitor && n != 18) visitor_column.need_codes.push_back(int16_t(n));
        else if (kind == bubble_kind_animal && n != 4 && n != 8 && n != 9 && n != 10 && n != 12)
            animal_column.need_codes.push_back(int16_t(n));
    }
    for (BalloonColumn* col : {&visitor_column, &animal_column}) {
        // Three needs show at once, so 7 codes allow 5 first rows, the last showing codes 5 to 7.
        col->need_bar.configure(1, int32_t(col->need_codes.size()) - 2, 1);
        col->need_codes_stale = 0;
        // The old choice may not be in the new list, so both columns go back to showing their
        // needs.
        col->selected_need = 0;
    }
}

// A code of 0 returns the column to its list of needs. Only the choice is stored here; the units
// are gathered by the next count_needs.
void ReportListPanel::select_visitor_need(int16_t code) { visitor_column.selected_need = code; }
void ReportListPanel::select_animal_need(int16_t code) { animal_column.selected_need = code; }

// One tick of counting. It picks a code for each side, clears that code's counts, finds the advice
// entries that can yield it, and runs the units of each kind through them. A column with a chosen
// need also gets its list of units, sorted by name.
void ReportListPanel::count_needs() {
    if (visitor_column.need_codes_stale || animal_column.need_codes_stale) rebuild_need_codes();
    static uint8_t counter = 0; // the turn shared by every count
    // This tick uses the old turn, while rotation keeps the one that comes next. Turns run 0, 1, 2
    // and match the three rows on view.
    const int32_t r = counter;
    counter = uint8_t((counter + 1) % 3);
    rotation = counter;
    int16_t code[2] = {0, 0}; // visitors, animals
    for (int side = 0; side < 2; ++side) {
        BalloonColumn& col = side ? animal_column : visitor_column;
        // A chosen need is counted at every tick, so its unit list stays current. Otherwise the
        // turn picks one of the rows on view: position 4 with turn 2 counts row 6. Needs scrolled
        // out of view keep their older counts.
        if (col.selected_need) code[side] = col.selected_need;
        else {
            const int32_t i = col.need_bar.position + r; // 1-based
            if (i >= 1 && size_t(i) <= col.need_codes.size()) code[side] = col.need_codes[size_t(i - 1)];
        }
        if (code[side] >= 1 && code[side] <= need_code_count)
            for (int16_t& n : need_counts[code[side] - 1]) n = 0;
        if (col.selected_need) col.units.clear();
    }
    const int16_t V = code[0], A = code[1];
    // With a code to filter on, every line a unit gets is of that code, so only its first line is counted:
    // the entries that can give it are found once for each kind of unit.
    const int32_t animal_filter = A == 2 || A == 3 ? 1 : A;
    advice_res.line_order(advice_animal, animal_filter, advice_entries[advice_animal]);
    advice_res.line_order(advice_visitor, V, advice_entries[advice_visitor]);
    advice_res.line_order(advice_staff, V, advice_entries[advice_staff]);
    refresh_counted_units();
    auto count = [&](int8_t level, int32_t c, std::vector<int16_t>* units, int16_t id) {
        // A unit without a matching line has a level outside 0 to 2 and is left out of both the
        // counts and the list. The code must be 1 to 18 here, which the callers below check.
        if (level < 0 || level > 2) return;
        ++need_counts[c - 1][level];
        if (units) units->push_back(id);
    };
    // Without wish lists among the entries only their conditions are asked, of all the units of a kind at
    // once.
    if (!level_batch) level_batch = std::make_unique<AdviceLevelBatch>();
    auto count_units = [&](int kind, const CountedUnits& list, int16_t c, std::vector<int16_t>* units) {
        const std::vector<uint16_t>& entries = advice_entries[kind];
        const size_t n = list.contexts.size();
        if (entries.empty() || n == 0) return;
        // When the entries reduce to plain conditions the levels of all units come from one batch;
        // otherwise each unit is asked in turn. Both ways count through the same function.
        if (advice_res.condition_steps(entries, advice_steps[kind])) {
            level_batch->compute(advice_steps[kind], list.contexts.data(), n);
            const std::vector<int8_t>& levels = level_batch->levels();
            // Level k belongs to context k, and ids run in step with contexts, so the three must
            // keep the same order.
            for (size_t k = 0; k < n; ++k) count(levels[k], c, units, list.ids[k]);
        } else {
            for (size_t k = 0; k < n; ++k)
                count(first_level_of(kind, list.contexts[k], entries), c, units, list.ids[k]);
        }
    };
    if (A >= 1 && A <= need_code_count) {
        // With no need chosen the selection is 0 and cannot equal a code of 1 or more, so units
        // are counted but not listed.
        std::vector<int16_t>* units = A == animal_column.selected_need ? &animal_column.units : nullptr;
        const CountedUnits* animals = &counted_units[advice_animal];
        if (animal_filter == 1) {
            // A hungry animal is counted by its diet, read once a tick for each subspecies.
            diet_fits.clear();
            fed_animals.contexts.clear();
            fed_animals.ids.clear();
            for (size_t k = 0; k < animals->contexts.size(); ++k) {
                const int32_t s = static_cast<const Unit*>(animals->contexts[k])->subspecies();
                auto known =
                    std::find_if(diet_fits.begin(), diet_fits.end(), [&](const auto& f) { return f.first == s; });
                // insert may move the vector's contents, so the iterator it returns must replace
                // the old one before it is read.
                if (known == diet_fits.end()) known = diet_fits.insert(known, {s, diet_counts(s, A)});
                if (!known->second) continue;
                fed_animals.contexts.push_back(animals->contexts[k]);
                fed_animals.ids.push_back(animals->ids[k]);
            }
            animals = &fed_animals;
        }
        count_units(advice_animal, *animals, A, units);
    }
    if (V >= 1 && V <= need_code_count) {
        std::vector<int16_t>* units = V == visitor_column.selected_need ? &visitor_column.units : nullptr;
        count_units(advice_visitor, counted_units[advice_visitor], V, units);
        // Staff can show the visitors' needs too. They add to the same counts and the same list,
        // so the counts must not be cleared between the two calls.
        count_units(advice_staff, counted_units[advice_staff], V, units);
    }
    for (BalloonColumn* col : {&visitor_column, &animal_column}) {
        if (!col->selected_need) continue;
        sort_units_by_name(col->units);
        const int32_t n = int32_t(col->units.size());
        // Ten units fit, so 14 units give 14 - 9 = 5 first rows, the last showing units 5 to 14.
        if (n > 0) col->unit_bar.set_range(n <= 10 ? 1 : n - 9);
    }
}

// Sorts the units into animals, visitors and staff, and does the work again only when the unit
// array's change count has moved. The lists hold bare pointers, so that count must move whenever a
// unit is added or removed.
void ReportListPanel::refresh_counted_units() {
    if (counted_units_valid && counted_at == unit_array.change_count()) return;
    std::vector<std::pair<const Unit*, int16_t>> found[4];
    for (int32_t id = unit_array.count(); id >= 1; --id) {
        Unit* u = unit_array.get(id);
        if (!u) continue;
        // The tests run in this order and the first that fits decides, so a unit lands in one list
        // at most. Units of no kind get 0 and are dropped.
        const int kind = u->is_animal()   ? advice_animal
                         : as_UVisitor(u) ? advice_visitor
                         : as_UStaff(u)   ? advice_staff
                                          : 0;
        if (kind) found[kind].push_back({u, int16_t(id)});
    }
    for (int kind : {advice_animal, advice_visitor, advice_staff}) {
        // In memory order: units in turn read nearby memory.
        std::sort(found[kind].begin(), found[kind].end(),
                  [](const auto& a, const auto& b) { return std::less<const Unit*>()(a.first, b.first); });
        CountedUnits& list = counted_units[kind];
        list.contexts.clear();
        list.ids.clear();
        for (const auto& [u, id] : found[kind]) {
            list.contexts.push_back(u);
            list.ids.push_back(id);
        }
    }
    // Stored after the lists are filled, so the next call compares against the state they were
    // built from.
    counted_at = unit_array.change_count();
    counted_units_valid = true;
}

void ReportListPanel::sort_units_by_name(std::vector<int16_t>& units) {
    // Each name is read once, not at every comparison.
    named_units.resize(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit* u = unit_array.get(units[i]);
        named_units[i].first = u ? u->display_name() : std::string();
        named_units[i].second = units[i];
    }
    // The sort is not stable, so units of equal name may stand in any order. Units that no longer
    // exist have empty names.
    std::sort(named_units.begin(), named_units.end(),
              [](const auto& a, const auto& b) { return compare_names_folded(a.first, b.first) < 0; });
    for (size_t i = 0; i < units.size(); ++i) units[i] = named_units[i].second;
}

int32_t draw_balloon_row(Button& b) {
    // The states are tried in order of weight: disabled beats pressed, and pressed beats the mouse
    // being over the row. A pressed row gives "ballsdoL" for its left piece.
    const char* s = !b.enabled ? "di" : b.pressed ? "do" : input.mouse_in(b.x1, b.y1, b.x2, b.y2) ? "ov" : "ou";
    char l[16], c[16], r[16];
    std::snprintf(l, sizeof l, "balls%sL", s);
    std::snprintf(c, sizeof c, "balls%sC", s);
    std::snprintf(r, sizeof r, "balls%sR", s);
    const SpriteSet* set = &repolist_sprites;
    draw_sprite(b.x1, b.y1, l, set);
    // The middle piece is stretched from 25 to 209 so that it meets the left cap and the right one
    // at 210; the row's width is fixed here, not taken from the button.
    draw_stretched(b.x1 + 25, b.y1, c, set, b.x1 + 209);
    draw_sprite(b.x1 + 210, b.y1, r, set);
    return 1;
}

void ReportListPanel::draw_balloon_page() {
    font_verdana_12_bold_italic.draw_text(x1 + 81, y1 + 43, t_report.get(141), white);
    // Each column decides for itself, so one can list its needs while the other shows the units of
    // a chosen one.
    for (bool animals : {false, true}) {
        const BalloonColumn& col = animals ? animal_column : visitor_column;
        if (col.selected_need) draw_need_units(animals);
        else draw_need_list(animals);
    }
}

void ReportListPanel::draw_column_header(bool animals, bool unit_view) {
    // The animals' column is the visitors' moved 265 pixels to the right; the column functions all
    // use the same shift.
    const int32_t x = x1, y = y1, o = animals ? 265 : 0;
    const SpriteSet* set = sprite_set;
    draw_sprite(x + 98 + o, y + 73, "bgballL", set);
    draw_stretched(x + 102 + o, y + 73, "bgballC", set, x + 351 + o);
    draw_sprite(x + 352 + o, y + 73, "bgballR", set);
    if (!animals) draw_sprite(x + 222, y + 78, "Vballon", set);
    help_text.hover_key(x + 108 + o, y + 84, x + 228 + o, y + 102, unit_view ? "" : animals ? "TbAnim" : "TbVist");
    draw_sprite(x + 101 + o, y + 83, "bgbar01", set);
    font_verdana_12_bold.draw_text(x + 108 + o, y + 84, animals ? t_animal.get(163) : t_visin.get(57), white,
                                   x + 220 + o);
}

void ReportListPanel::draw_need_list(bool animals) {
    BalloonColumn& col = animals ? animal_column : visitor_column;
    const int32_t x = x1, y = y1, o = animals ? 265 : 0;
    const SpriteSet* set = sprite_set;
    draw_column_header(animals, false);
    const int32_t p = col.need_bar.position;
    // The buttons alternate so that a need keeps its button when the list moves by one. At
    // position 1 needs 1 to 3 use buttons 0 to 2; at position 2 needs 2 to 4 use buttons 1 to 3,
    // so needs 2 and 3 stay where they were.
    const int32_t first_button = p % 2 == 1 ? 0 : 1;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t i = p + k; // 1-based
        if (i < 1 || size_t(i) > col.need_codes.size()) continue;
        const int16_t c = col.need_codes[size_t(i - 1)];
        Button& b = col.need_rows[first_button + k];
        const int32_t top = y + 78 * k;
        b.move(x + 103 + o, y + 109 + 78 * k, -1, -1, 0);
        // The click handler reads the code back from here, so it must be set whenever a button is
        // given another need.
        b.user_value = c;
        b.enabled = 1;
        b.set_help(thought_balloon_help_key(c));
        b.draw();
        const std::array<int16_t, 3> n = need_counts_of(c);
        const int32_t total = n[0] + n[1] + n[2];
        draw_sprite(x + 290 + o, top + 124, "red", set);
        draw_sprite(x + 290 + o, top + 141, "yellow", set);
        draw_sprite(x + 290 + o, top + 158, "white", set);
        help_text.hover_key(x + 290 + o, top + 124, x + 328 + o, top + 140, "TbRedBar");
        help_text.hover_key(x + 290 + o, top + 141, x + 328 + o, top + 157, "TbYelBar");
        help_text.hover_key(x + 290 + o, top + 158, x + 328 + o, top + 174, "TbWhtBar");
        // Levels run upwards but the bars start with the highest, so the order is turned round:
        // counts 2, 3 and 5 give shares 0.5, 0.3 and 0.2. Without units the shares are 0, which
        // avoids dividing by zero.
        const float share[3] = {total ? float(n[2]) / float(total) : 0.0f, total ? float(n[1]) / float(total) : 0.0f,
                                total ? float(n[0]) / float(total) : 0.0f};
        for (int32_t j = 0; j < 3; ++j) draw_value_bar(x + 303 + o, top + 124 + 17 * j, share[j], 2, 2);
        draw_sprite(x + 110 + o, top + 114, "iconbg", set);
        char icon[16];
        std::snprintf(icon, sizeof icon, "bub%d", int(c));
        draw_sprite(x + 119 + o, top + 121, icon, set);
        font_verdana_10_bold.draw_text(x + 181 + o, top + 124, need_text(c, animals, false), white, x + 281 + o);
    }
    // The button not used at this position still has its old place and code. detect_balloon_page
    // asks all of need_rows, so this one is switched off until it is needed again.
    Button& spare = col.need_rows[first_button == 0 ? 3 : 0];
    spare.enabled = 0;
    spare.is_drawn = 0;
    spare.set_help("");
    col.need_bar.move(x + 342 + o, y + 106, -1, -1);
    if (col.need_bar.range > 1) col.need_bar.draw();
}

void ReportListPanel::draw_need_units(bool animals) {
    BalloonColumn& col = animals ? animal_column : visitor_column;
    const int32_t x = x1, y = y1, o = animals ? 265 : 0;
    const SpriteSet* set = sprite_set;
    const int16_t c = col.selected_need;
    draw_column_header(animals, true);
    col.back_button.set_help("TbBack");
    col.back_button.draw();
    char icon[16];
    std::snprintf(icon, sizeof icon, "SBub%d", int(c));
    draw_sprite(x + 222 + o, y + 78, icon, set);
    draw_sprite(x + 101 + o, y + 105, "bbgbar02", set);
    font_verdana_10.draw_text(x + 108 + o, y + 108, t_report.get(animals ? 142 : 143), white, x + 208 + o);
    font_verdana_10.draw_text(x + 260 + o, y + 108, need_text(c, animals, true), white, x + 330 + o);
    draw_sprite(x + 253 + o, y + 105, "bolder30", set);
    const int32_t p = col.unit_bar.position;
    for (int32_t k = 0; k < 10; ++k) {
        const int32_t i = p + k, top = y + 123 + 22 * k;
        // The shade follows the unit's number, so it moves with the row while scrolling. It is
        // drawn before the unit is looked up, so empty rows keep their background.
        draw_sprite(x + 101 + o, top, i % 2 == 1 ? "bbgbar04" : "bbgbar03", set);
        Button& camera = col.camera_buttons[k];
        Unit* u = i >= 1 && size_t(i) <= col.units.size() ? unit_array.get(col.units[size_t(i - 1)]) : nullptr;
        // Covers rows past the end and units gone since the last count; the camera button is
        // hidden so that it does not stay beside an empty row.
        if (!u) {
            camera.is_drawn = 0;
            continue;
        }
        font_verdana_10.draw_text(x + 108 + o, top + 5, u->display_name().c_str(), white, x + 232 + o);
        draw_value_bar(x + 259 + o, top + 3, need_level(animals, *u, c), 2, 2);
        // Holds the unit's id rather than its row, so a click finds the right unit even if the
        // list has been sorted again since.
        camera.user_value = u->id;
        camera.set_help(animals ? "TbCamA" : "TbCamV");
        camera.draw();
    }
    col.unit_bar.move(x + 342 + o, y + 123, -1, -1);
    if (col.unit_bar.range > 1) col.unit_bar.draw();
}

// Asks the visitors' column first and stops at the first control that takes the input. Which
// controls are asked follows the same choice as the drawing: the need rows without a chosen need,
// the back and camera buttons with one.
int32_t ReportListPanel::detect_balloon_page() {
    if (list_kind != balloon_kind) return 0;
    for (bool animals : {false, true}) {
        BalloonColumn& col = animals ? animal_column : visitor_column;
        if (!col.selected_need) {
            if (col.need_bar.detect_vertical()) return 1;
            for (Button& b : col.need_rows) {
                if (!clicked(b)) continue;
                // Rows act as plain buttons and are let up at once. The code passed on is the one
                // draw_need_list stored in the button.
                b.pressed = 0;
                if (animals) select_animal_need(int16_t(b.user_value));
                else select_visitor_need(int16_t(b.user_value));
                return 1;
            }
        } else {
            if (clicked(col.back_button)) {
                col.back_button.pressed = 0;
                if (animals) select_animal_need(0);
                else select_visitor_need(0);
                return 1;
            }
            if (col.unit_bar.detect_vertical()) return 1;
            for (Button& b : col.camera_buttons) {
                if (!clicked(b)) continue;
                b.pressed = 0;
                // The unit may have gone since the row was drawn; the click is then still taken,
                // but the view stays where it is.
                if (const Unit* u = unit_array.get(b.user_value)) zoo_view.look_at_unit(u, false, 0);
                return 1;
            }
        }
    }
    return 0;
}
