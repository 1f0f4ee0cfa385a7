/*
 * Reads the career's scenarios from script text, one section a scenario, and answers questions
 * about their goals and about what staff, animals and items they offer. Each section is parsed key
 * by key into its record; then the records are sorted, their paths linked by name and the totals
 * taken. The availability tables are laid over the finished records last. Names in the scripts and
 * tables become indices at once, so the award, species, staff and item catalogues have to be
 * loaded before.
 */
#include "data/career/scenario_res.h"

#include "data/career/award_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/script_input.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ScenarioRes scenario_res;
// While set, test_goal and all_goals_met answer true without evaluating a goal.
bool scenario_goals_always_met = false;

namespace {

// The longest line kept, without its terminator. The buffers that take a copy of a line are sized
// from it as well, so they grow and shrink together.
constexpr uint32_t line_max = 2345;

// The terminator comes on top of max_chars, so out must hold max_chars + 1 bytes.
void copy_cut(char* out, const char* text, size_t max_chars) {
    size_t n = std::min(std::strlen(text), max_chars);
    std::memcpy(out, text, n);
    out[n] = 0;
}

template <size_t N>
void copy_converted(char (&out)[N], const char* text) {
    copy_cut(out, text, N - 1);
    dos_to_win_text(out, N - 1);
}

// Cuts at the last '.'; answers whether there was one.
bool cut_extension(char* text) {
    char* dot = std::strrchr(text, '.');
    if (!dot) return false;
    *dot = 0;
    return true;
}

void add_unique(std::vector<uint16_t>& list, uint16_t index) {
    if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}

bool contains(const std::vector<uint16_t>& list, int index) {
    return std::find(list.begin(), list.end(), index) != list.end();
}

// One pass over a section's text. It keeps references to the reader and the record, so both must
// outlive it. Keys that describe a zoo, a path, a goal or an award change the one added last,
// which makes the order of the keys in the script matter.
class ScenarioScript {
public:
    ScenarioScript(TextReader& r, ScenarioInfo& s) : reader(r), info(s) {}

    void run();

private:
    const char* word() {
        const char* t = reader.read_token(1);
        return t ? t : "";
    }
    // A missing or non-numeric word gives 0. The result is held within the range of int, but
    // callers that store it in a smaller field still cut it: a level of 300 would be kept as 44.
    long integer() {
        long v = std::strtol(word(), nullptr, 10);
        return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
    }
    float real() { return static_cast<float>(parse_double(word())); }
    const char* rest_of_line() {
        // Emptied first, so that a read that stores nothing yields empty text and not the line
        // before. The buffer is shared: the returned text lasts only until the next call.
        line[0] = 0;
        reader.read_line(line, line_max);
        return line;
    }
    // Lines whose last two characters are both '\' continue on the next line, joined by a line break.
    void append_lines(std::string& text) {
        for (;;) {
            const char* l = rest_of_line();
            size_t n = std::strlen(l);
            if (n >= 2 && l[n - 1] == '\\' && l[n - 2] == '\\') {
                // The two backslashes are dropped and a line break takes their place: a line "One"
                // ending in them, followed by "Two", gives "One", a break and "Two".
                text.append(l, n - 2);
                text += '\n';
                if (reader.at_end()) return;
                continue;
            }
            text += l;
            return;
        }
    }
    // This and the two methods below answer null until the first entry exists, and the keys that
    // use them are then read and dropped. A goal or award pointer must not be kept while another
    // is added, as the list may move its elements.
    ScenarioZoo* last_zoo() { return info.zoo_count ? &info.zoos[info.zoo_count - 1] : nullptr; }
    ScenarioGoal* last_goal() { return info.goals.empty() ? nullptr : &info.goals.back(); }
    ScenarioAward* last_award() { return info.awards.empty() ? nullptr : &info.awards.back(); }
    void add_path(int kind);
    void award_reward();

    TextReader& reader;
    ScenarioInfo& info;
    char line[line_max + 1] = {};
};

// Kind 0 comes from WIN_SCENARIO, 1 from WIN_ALL_SCENARIO and 2 from LOSE_SCENARIO. The target
// stays a name here, because its scenario may not have been read yet; load_scenarios fills in the
// number.
void ScenarioScript::add_path(int kind) {
    const char* target = rest_of_line();
    // Tested after the line is read, so that a surplus path's target is not taken for a key.
    if (info.path_count >= ScenarioInfo::max_paths) return;
    ScenarioPath& path = info.paths[info.path_count++];
    path = ScenarioPath();
    path.kind = kind;
    copy_cut(path.target_name, target, 32);
}

void ScenarioScript::award_reward() {
    char award[TextReader::token_size];
    // Copied out before the next word is read, so that nothing depends on the reader keeping an
    // old token.
    copy_cut(award, word(), sizeof award - 1);
    char animal[TextReader::token_size];
    copy_cut(animal, word(), sizeof animal - 1);
    float money = real();
    ScenarioAward* a = last_award();
    // All three values have been read by now; leaving earlier would let them be read as keys.
    if (!a) return;
    a->award = award_res.find_award(award);
    // Only the first four letters are compared, in either case, so a name that merely begins with
    // NULL also means no animal.
    if (::strncasecmp(animal, "NULL", 4) == 0) {
        a->gives_animal = 0;
        a->subspecies = 0;
    } else {
        a->gives_animal = 1;
        a->subspecies = species_res.find_subspecies(animal);
    }
    a->gives_money = money != 0;
    a->money = money != 0 ? money : 0;
}

// Takes a key, lets its branch read the key's values, and repeats until no key is left. A branch
// reads its values before it checks that there is a zoo, goal or award to receive them; otherwise
// the unread values would be taken for keys. Keys are compared without regard to case.
void ScenarioScript::run() {
    for (;;) {
        char key[48];
        if (!read_script_key(reader, key, sizeof key)) return;
        auto is = [&](const char* k) { return ::strcasecmp(key, k) == 0; };

        if (is("SCENARIO_LEVEL")) info.level = static_cast<uint8_t>(integer());
        else if (is("SCENARIO_TYPE")) {
            const char* w = word();
            // The type is the place in this list counted from 1, so MARINE gives 3. An unknown
            // word leaves the type as it was.
            static const char* const types[] = {"TUTORIAL", "LAND", "MARINE", "MIX"};
            for (int i = 0; i < 4; ++i)
                if (::strcasecmp(w, types[i]) == 0) info.type = i + 1;
        } else if (is("LOC")) {
            // Numbers that do not match leave their fields alone: "(12 , 40)" sets both, "(12"
            // only map_x.
            std::sscanf(rest_of_line(), " (%d , %d)", &info.map_x, &info.map_y);
        } else if (is("WIN_SCENARIO")) add_path(0);
        else if (is("WIN_ALL_SCENARIO")) add_path(1);
        else if (is("LOSE_SCENARIO")) add_path(2);
        else if (is("PATH_NODE")) {
            int x = 0, y = 0;
            std::sscanf(rest_of_line(), " (%d , %d)", &x, &y);
            if (info.path_count > 0) {
                ScenarioPath& path = info.paths[info.path_count - 1];
                // Nodes past the path's last slot are read and dropped.
                if (path.node_count < ScenarioPath::max_nodes) path.nodes[path.node_count++] = {x, y};
            }
        } else if (is("NAME")) copy_converted(info.name, rest_of_line());
        else if (is("DETAIL")) {
            std::string text;
            append_lines(text);
            // Only the newly read text is converted, in a buffer of its own. Converting
            // info.detail as a whole would convert the text of an earlier DETAIL key a second
            // time.
            std::vector<char> converted(text.begin(), text.end());
            converted.push_back(0);
            dos_to_win_text(converted.data(), static_cast<uint32_t>(text.size()));
            info.detail += converted.data();
            info.has_detail = true;
        } else if (is("LOCATION")) {
            append_lines(info.location);
            info.has_location = true;
        } else if (is("MAP_SIZE")) {
            append_lines(info.map_size);
            info.has_map_size = true;
        } else if (is("DIFFICULTY")) {
            const char* w = word();
            // Counted from 1 like the types, so HARD gives 3; load_scenarios sorts the variants of
            // a scenario by this number.
            static const char* const levels[] = {"EASY", "MEDIUM", "HARD"};
            for (int i = 0; i < 3; ++i)
                if (::strcasecmp(w, levels[i]) == 0) info.difficulty = i + 1;
        } else if (is("START_DATE")) {
            std::sscanf(rest_of_line(), " %d/%d/%d", &info.start_year, &info.start_month, &info.start_day);
        } else if (is("START_TIME")) {
            std::sscanf(rest_of_line(), " %d:%d", &info.start_hour, &info.start_minute);
        } else if (is("TIME_LIMIT")) info.time_limit = static_cast<int32_t>(integer());
        else if (is("PLAYER_LOAN")) info.player_loan = real();
        else if (is("PLAYER_CASH")) info.player_cash = real();
        else if (is("AI_CASH")) info.rival_cash = real();
        else if (is("GAME_SPEED")) info.game_speed = static_cast<uint8_t>(integer());
        else if (is("EXTRA_ADJUST_TERRAIN_COST_RATIO")) info.terrain_adjust_cost_ratio = real();
        else if (is("EXTRA_BLEND_TEXTURE_COST_RATIO")) info.texture_blend_cost_ratio = real();
        else if (is("VIRTUAL_START_YEAR")) info.virtual_start_year = static_cast<int32_t>(integer());
        else if (is("SIM_START_DATE")) {
            std::sscanf(rest_of_line(), " %d/%d/%d", &info.history_year, &info.history_month, &info.history_day);
        } else if (is("MIN_VISITOR_EXP")) info.min_visitor_exp = static_cast<int16_t>(integer());
        else if (is("MAX_VISITOR_EXP")) info.max_visitor_exp = static_cast<int16_t>(integer());
        else if (is("ZOO_FILE")) {
            const char* file = rest_of_line();
            if (info.zoo_count >= ScenarioInfo::max_zoos) continue; // past the last slot: ignored
            ScenarioZoo& zoo = info.zoos[info.zoo_count];
            // The slot is cleared because an uncounted entry may have left its name in it.
            zoo = ScenarioZoo();
            char name[line_max + 1];
            copy_cut(name, file, line_max);
            // Only a name with an extension claims the slot: "PARK.ZOO" is stored as "PARK" and
            // counted, while a bare "PARK" leaves the slot for the next ZOO_FILE.
            bool counted = cut_extension(name);
            copy_cut(zoo.zoo_file, name, 16);
            if (counted) ++info.zoo_count;
        } else if (is("ZOO_NAME")) {
            const char* text = rest_of_line();
            if (ScenarioZoo* zoo = last_zoo()) copy_converted(zoo->name, text);
        } else if (is("ZOO_ENV")) {
            char env[line_max + 1];
            copy_cut(env, rest_of_line(), line_max);
            cut_extension(env);
            if (ScenarioZoo* zoo = last_zoo()) copy_cut(zoo->environment, env, 32);
        } else if (is("CAN_BE_UNLOCKED")) {
            char c = word()[0];
            if (ScenarioZoo* zoo = last_zoo()) {
                if (c == 'Y' || c == 'y') zoo->can_be_unlocked = 1;
                else if (c == 'N' || c == 'n') zoo->can_be_unlocked = 0;
            }
        } else if (is("ZOO_STATUS")) {
            const char* w = word();
            if (ScenarioZoo* zoo = last_zoo()) {
                // 0 is open and 1 is closed; another word keeps the present status.
                if (::strcasecmp(w, "OPEN") == 0) zoo->status = 0;
                else if (::strcasecmp(w, "CLOSED") == 0) zoo->status = 1;
            }
        } else if (is("ADMISSION_FEE")) {
            float fee = real();
            if (ScenarioZoo* zoo = last_zoo()) zoo->admission_fee = fee;
        } else if (is("SIM_VISITOR_COUNT_BEGIN") || is("SIM_VISITOR_COUNT_END")) {
            // Both keys share this branch, and the key is compared again below to choose the pair
            // of counts. A number that cannot be read counts as 0.
            int a = 0, b = 0;
            std::sscanf(rest_of_line(), " (%d , %d)", &a, &b);
            if (ScenarioZoo* zoo = last_zoo()) {
                int32_t* counts = is("SIM_VISITOR_COUNT_BEGIN") ? zoo->visitors_begin : zoo->visitors_end;
                counts[0] = a;
                counts[1] = b;
            }
        } else if (is("UNLOCK_EXHIBIT")) {
            uint16_t s = species_res.find_subspecies(rest_of_line());
            if (info.unlocked_count < ScenarioInfo::max_unlocked) info.unlocked_exhibits[info.unlocked_count++] = s;
        } else if (is("AVAIL_STAFF")) info.staff.push_back(human_res.find_human_type(word()));
        else if (is("AVAIL_SUBSPEC")) info.subspecies.push_back(species_res.find_subspecies(word()));
        else if (is("NEED_RESEARCH_SUBSPEC")) info.research_subspecies.push_back(species_res.find_subspecies(word()));
        else if (is("AVAIL_ITEM_INFO")) info.items.push_back(item_res.find_item_info(word()));
        else if (is("NEED_RESEARCH_ITEM_INFO")) info.research_items.push_back(item_res.find_item_info(word()));
        else if (is("AVAIL_ITEM_TYPE")) info.item_types.push_back(item_res.find_item_type(word()));
        else if (is("NEED_RESEARCH_ITEM_TYPE")) info.research_item_types.push_back(item_res.find_item_type(word()));
        else if (is("GOAL_STR")) {
            // GOAL_STR opens a new goal, and the other GOAL_ keys fill it in, so it has to come
            // first.
            info.goals.emplace_back();
            copy_converted(info.goals.back().text, rest_of_line());
        } else if (is("GOAL_IS_YES_OR_NO")) {
            // Anything but Y clears the flag, unlike CAN_BE_UNLOCKED, where a letter other than Y
            // or N changes nothing.
            char c = word()[0];
            if (ScenarioGoal* g = last_goal())
                g->flags = static_cast<uint8_t>(c == 'Y' || c == 'y' ? g->flags | ScenarioGoal::yes_or_no
                                                                     : g->flags & ~ScenarioGoal::yes_or_no);
        } else if (is("GOAL_VALUE")) {
            const char* text = rest_of_line();
            if (ScenarioGoal* g = last_goal()) g->value = make_condition(ExpressionProvider::scenario, text);
        } else if (is("GOAL_CMP_OPERATOR")) {
            const char* text = rest_of_line();
            // The place in this list is the code stored in the goal's compare bits, and test_goal
            // switches on it: "<" is 2 in both. The two orders must change together.
            static const char* const ops[] = {">", ">=", "<", "<="};
            if (ScenarioGoal* g = last_goal())
                for (int i = 0; i < 4; ++i)
                    if (std::strcmp(text, ops[i]) == 0)
                        g->flags = static_cast<uint8_t>((g->flags & ~ScenarioGoal::compare_mask) |
                                                        (i << ScenarioGoal::compare_shift));
        } else if (is("GOAL_TARGET")) {
            const char* w = word();
            if (ScenarioGoal* g = last_goal()) {
                // Only a word that starts with a digit is read as a number. Other words are looked
                // up as health codes, and an unknown one, giving 0, leaves the target alone.
                if (w[0] >= '0' && w[0] <= '9') g->target = static_cast<float>(parse_double(w));
                else if (int code = find_health_code(w)) g->target = static_cast<float>(code);
            }
        } else if (is("GOAL_FORMAT")) {
            const char* w = word();
            if (ScenarioGoal* g = last_goal()) {
                // Starts with both format bits off, which is what "int" stands for; "health" and
                // "float" then set one. An unknown word puts the old flags back.
                uint8_t f = g->flags & ~(ScenarioGoal::float_format | ScenarioGoal::health_format);
                if (::strcasecmp(w, "health") == 0) f |= ScenarioGoal::health_format;
                else if (::strcasecmp(w, "float") == 0) f |= ScenarioGoal::float_format;
                else if (::strcasecmp(w, "int") != 0) f = g->flags;
                g->flags = f;
            }
        } else if (is("GOAL_TYPE")) {
            const char* w = word();
            if (ScenarioGoal* g = last_goal()) {
                if (::strcasecmp(w, "MAIN") == 0) g->flags |= ScenarioGoal::main_goal;
                else if (::strcasecmp(w, "SIDE") == 0) g->flags &= ~ScenarioGoal::main_goal;
            }
        } else if (is("AWARD_COND")) {
            // Opens a new award, which AWARD_COND_DISP_NAME and AWARD_REWARD then fill in.
            info.awards.emplace_back();
            info.awards.back().condition = make_condition(ExpressionProvider::scenario, rest_of_line());
        } else if (is("AWARD_COND_DISP_NAME")) {
            const char* text = rest_of_line();
            if (ScenarioAward* a = last_award()) copy_converted(a->display_name, text);
        } else if (is("AWARD_REWARD")) {
            award_reward();
        }
        // Anything else is not a key: reading goes on with the next token.
    }
}

} // namespace

void ScenarioInfo::read_script(TextReader& reader, const char* section) {
    copy_cut(section_name, section, 32);
    unsigned n = 0;
    char letter = 0;
    // "SCENARIO12B" gives 12, and so does "SCENARIO12": one converted value is enough. The three
    // variants of a scenario thus share a number.
    if (std::sscanf(section, "SCENARIO%u%c", &n, &letter) >= 1) number = static_cast<uint16_t>(n);
    // Set before the script runs, so that a script without these keys keeps the ratio of 1 and one
    // with them overrides it.
    terrain_adjust_cost_ratio = 1.0f;
    texture_blend_cost_ratio = 1.0f;
    ScenarioScript(reader, *this).run();
    if (history_year > 0) {
        // Worked out after the whole script, as the two dates may come in either order. Days are
        // ignored: from 11/1999 to 3/2001 is 2 * 12 + (3 - 11) = 16 months. A history that begins
        // after the start gives 0.
        const int months = (start_year - history_year) * 12 + (start_month - history_month);
        simulated_months = static_cast<int16_t>(std::clamp(months, 0, max_history_months));
    }
}

bool ScenarioInfo::test_goal(const ScenarioGoal& goal, uint8_t flag) const {
    if (scenario_goals_always_met) return true;
    // Rounded to float as the target is, so that a computed 0.1 equals a target of 0.1; a double
    // 0.1 lies just below the float and would fail ">=". A goal without an expression counts as 0.
    double v = goal.value ? static_cast<float>(goal.value->evaluate_flag(flag)) : 0.0;
    // A yes-or-no goal ignores its target and comparison.
    if (goal.flags & ScenarioGoal::yes_or_no) return v != 0;
    double t = goal.target;
    switch (goal.comparison()) {
    case 0: return v > t;
    case 1: return v >= t;
    case 2: return v < t;
    default: return v <= t;
    }
}

// Goals that are skipped do not count against the result, so a scenario without goals, or without
// main goals when main_only is set, answers true.
bool ScenarioInfo::all_goals_met(bool main_only) const {
    if (scenario_goals_always_met) return true;
    for (const ScenarioGoal& goal : goals) {
        if (main_only && !(goal.flags & ScenarioGoal::main_goal)) continue;
        if (!test_goal(goal, 0)) return false;
    }
    return true;
}

bool ScenarioInfo::is_staff_available(int human_type) const { return contains(staff, human_type); }

// Answers 3 for available, 2 for available after research and 1 for neither. A subspecies on both
// lists counts as available.
int ScenarioInfo::subspecies_status(int subspecies_index) const {
    if (contains(subspecies, subspecies_index)) return 3;
    if (contains(research_subspecies, subspecies_index)) return 2;
    return 1;
}

// Uses the same numbers as subspecies_status. The item's own entry goes before that of its type:
// an item listed for research answers 2 even if its whole type is available.
int ScenarioInfo::item_status(int item_index) const {
    if (contains(items, item_index)) return 3;
    if (contains(research_items, item_index)) return 2;
    const ItemInfo* item = item_res.get_item_info(item_index);
    int type = item ? item->item_type : 0;
    if (contains(item_types, type)) return 3;
    if (contains(research_item_types, type)) return 2;
    return 1;
}

void ScenarioRes::deinit() {
    scenarios.clear();
    scenarios.shrink_to_fit();
    // load_scenarios only ever raises this value, so without the reset a reload could keep the old
    // maximum.
    highest_level = 0;
    level_count = 0;
    level_count_minus_6 = 0;
    award_kinds = 0;
    award_money = 0;
    loaded = false;
}

void ScenarioRes::load_scenarios(const std::vector<std::pair<std::string, std::string>>& sections) {
    deinit();
    // The records are new after deinit, which read_script relies on, since it appends to their
    // lists and texts.
    scenarios.resize(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        TextReader reader;
        reader.open_buffer(sections[i].second.data(), static_cast<uint32_t>(sections[i].second.size()));
        scenarios[i].read_script(reader, sections[i].first.c_str());
        reader.close();
    }
    // get_scenario finds a record by its place in this order, with three variants to each number:
    // level 2, variant 3 is at (2 - 1) * 3 + 2 = 5.
    std::stable_sort(scenarios.begin(), scenarios.end(), [](const ScenarioInfo& a, const ScenarioInfo& b) {
        return a.number != b.number ? a.number < b.number : a.difficulty < b.difficulty;
    });
    // Linked only now that every section has its number. A target name that matches no section
    // gives 0.
    for (ScenarioInfo& s : scenarios)
        for (int p = 0; p < s.path_count; ++p) s.paths[p].target = find_scenario_number(s.paths[p].target_name);

    int kinds = 0;
    double money = 0;
    for (const ScenarioInfo& s : scenarios) {
        highest_level = std::max(highest_level, s.level);
        for (size_t a = 0; a < s.awards.size(); ++a) {
            const AwardInfo* award = award_res.get_award(s.awards[a].award);
            int type = award ? award->type : 0;
            bool seen = false;
            // Looks only at the earlier awards of the same scenario, so the first of each type is
            // counted and a type repeated in another scenario counts again.
            for (size_t b = 0; b < a && !seen; ++b) {
                const AwardInfo* earlier = award_res.get_award(s.awards[b].award);
                seen = (earlier ? earlier->type : 0) == type;
            }
            if (!seen) ++kinds;
            // Money that comes along with an animal is left out of the total.
            if (!s.awards[a].gives_animal) money += s.awards[a].money;
        }
    }
    level_count = static_cast<int16_t>(count() / 3);
    level_count_minus_6 = static_cast<int16_t>(level_count - 6);
    // The sums ran over all three variants of each level, so a third is the figure for one. Two
    // levels whose variants each have two types of award sum to 12 and give 4.
    award_kinds = kinds / 3;
    award_money = static_cast<float>(money) * 0.33333334f;
    loaded = true;
}

// Adds to lists that already exist, so the scenarios must be loaded first. Each row names one
// item, item type or subspecies and carries one mark for each scenario number; all variants with
// that number get the same entry.
void ScenarioRes::apply_availability(const CatalogueTable<AvailRow>& rows) {
    for (const AvailRow& row : rows) {
        enum { none, item, item_type, subspec } kind = none;
        uint16_t index = 0;
        if (::strcasecmp(row.kind, "ITEMINFO") == 0) kind = item, index = item_res.find_item_info(row.name);
        else if (::strcasecmp(row.kind, "ITEMTYPE") == 0) kind = item_type, index = item_res.find_item_type(row.name);
        else if (::strcasecmp(row.kind, "SUBSPEC") == 0) kind = subspec, index = species_res.find_subspecies(row.name);
        if (kind == none) continue;
        for (ScenarioInfo& s : scenarios) {
            // Numbers past the row's characters are not given.
            if (s.number < 1 || s.number > AvailRow::scenario_columns) continue;
            // Scenario 5 reads the fifth mark. A blank or N adds nothing, R adds to the research
            // list, and any other character makes the entry available.
            char c = row.marks[s.number - 1];
            if (c == 0 || c == ' ' || c == 'n' || c == 'N') continue;
            bool research = c == 'r' || c == 'R';
            std::vector<uint16_t>& list = kind == item        ? (research ? s.research_items : s.items)
                                          : kind == item_type ? (research ? s.research_item_types : s.item_types)
                                                              : (research ? s.research_subspecies : s.subspecies);
            // The script or an earlier row may have listed the same index already.
            add_unique(list, index);
        }
    }
}

void ScenarioRes::init() {
    std::vector<std::pair<std::string, std::string>> sections = long_pack_sections("RESOURCE\\SCENARIO.RES");
    load_scenarios(sections);
    CatalogueTable<AvailRow> rows;
    rows.load(avail_columns);
    apply_availability(rows);
    rows.load(avail_spec_columns);
    apply_availability(rows);
}

ScenarioInfo* ScenarioRes::get_scenario(int level, int variant) const {
    // A variant outside 1 to 3 must be refused here: level 1, variant 4 would compute to index 3,
    // the first variant of level 2.
    if (level < 1 || variant < 1 || variant > 3) return nullptr;
    return scenario_at((level - 1) * 3 + (variant - 1));
}

// Compares the whole section name, variant letter included, but without regard to case.
uint16_t ScenarioRes::find_scenario_number(const char* name) const {
    for (const ScenarioInfo& s : scenarios)
        if (::strcasecmp(s.section_name, name) == 0) return s.number;
    return 0;
}

namespace {

// Both availability tables are read with this one layout, so a change here affects the two alike.
std::vector<TableColumn<AvailRow>> avail_row_columns() {
    return {
        column::text("KIND", 8, &AvailRow::kind),
        column::text("NAME", 32, &AvailRow::name),
        column::text("NOTE", 32, &AvailRow::note),
        // Blanks count: read the 27 characters as they stand.
        {{"SCENARIO", 'C', AvailRow::scenario_columns, 0},
         [](AvailRow& r, const char* b, const void*) {
             // A mark's position decides its scenario, so trimming a leading blank would move
             // every mark to the wrong one. marks needs one byte more than the column for the
             // terminator.
             std::memcpy(r.marks, b, AvailRow::scenario_columns);
             r.marks[AvailRow::scenario_columns] = 0;
         }},
    };
}

} // namespace

const TableColumns<AvailRow> avail_columns{"AVAIL", avail_row_columns()};
const TableColumns<AvailRow> avail_spec_columns{"AVAISPEC", avail_row_columns()};
