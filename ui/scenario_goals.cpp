/*
 * Turns a scenario's goals and awards into flat lists for display. Goals become rows of indices
 * with a heading marker before each group, and the helpers read a row's group and number back from
 * that list alone, so they rely on the order `build_goal_rows` gives it. Awards are gathered by
 * type into groups of up to three entries.
 */
#include "ui/scenario_goals.h"

#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"

#include <algorithm>

// Makes one pass for main goals and one for side goals, keeping their order. Goals flagged main,
// side, main give heading, 0, 2, heading, 1 with sizes 2 and 1. An empty group gets no heading.
void build_goal_rows(const ScenarioInfo* s, std::vector<int16_t>& rows, int16_t& main_goals, int16_t& side_goals) {
    rows.clear();
    main_goals = side_goals = 0;
    if (!s) return;
    for (int group = 0; group < 2; ++group) {
        const bool main = group == 0;
        int16_t& size = main ? main_goals : side_goals;
        for (size_t g = 0; g < s->goals.size(); ++g) {
            if (((s->goals[g].flags & ScenarioGoal::main_goal) != 0) != main) continue;
            if (size == 0) rows.push_back(goal_heading);
            rows.push_back(int16_t(g));
            ++size;
        }
    }
}

// A heading does not say which group it opens, so the goal in the row after it is asked.
bool heads_main_goals(const ScenarioInfo& s, const std::vector<int16_t>& rows, size_t i) {
    const int16_t next = i + 1 < rows.size() ? rows[i + 1] : goal_heading;
    return next >= 0 && size_t(next) < s.goals.size() && (s.goals[size_t(next)].flags & ScenarioGoal::main_goal);
}

// Walks back to the nearest heading, counting row i itself: in heading, 0, 2 the last row gives 2.
// A heading or an index past the end gives 0.
int32_t goal_place(const std::vector<int16_t>& rows, size_t i) {
    int32_t place = 0;
    for (size_t k = i + 1; k >= 1 && k <= rows.size() && rows[k - 1] != goal_heading; --k) ++place;
    return place;
}

void count_met_goals(const ScenarioInfo& s, uint8_t flag, int32_t met[2]) {
    met[0] = met[1] = 0;
    for (const ScenarioGoal& goal : s.goals)
        if (s.test_goal(goal, flag)) ++met[(goal.flags & ScenarioGoal::main_goal) ? 0 : 1];
}

// The yes-or-no flag wins over the others, and the float flag cancels the health wording. A health
// value of exactly 2.0 still takes text 17, and plain numbers lose their fraction, so 2.9 shows as
// 2.
std::string goal_value_text(const ScenarioGoal& goal, float value) {
    if (goal.flags & ScenarioGoal::yes_or_no) return t_winlos.get_in_section("WINLOSIN", 16);
    const bool grade = (goal.flags & ScenarioGoal::health_format) && !(goal.flags & ScenarioGoal::float_format);
    if (grade) return t_winlos.get_in_section("WINLOSIN", value > 2.0f ? 18 : 17);
    return Misc::number_text(int32_t(value), 1);
}

void build_award_tiers(const ScenarioInfo* s, std::vector<AwardTiers>& groups) {
    groups.clear();
    if (!s) return;
    auto type_of = [&](uint16_t entry) -> int32_t {
        // Entries count from 1 because 0 marks an unused tier in a group.
        if (entry < 1 || entry > s->awards.size()) return -1;
        const AwardInfo* award = award_res.get_award(s->awards[entry - 1].award);
        return award ? award->type : -1;
    };
    for (size_t i = 1; i <= s->awards.size(); ++i) {
        const int32_t type = type_of(uint16_t(i));
        // Awards of types 5, 5, 7 give {1, 2, 0} and {3, 0, 0}. An award that cannot be looked up
        // has type -1 and matches nothing, so it gets a group of its own.
        auto group = std::find_if(groups.rbegin(), groups.rend(),
                                  [&](const AwardTiers& g) { return type >= 0 && type_of(g[0]) == type; });
        if (group == groups.rend()) groups.push_back({uint16_t(i), 0, 0});
        else ((*group)[1] == 0 ? (*group)[1] : (*group)[2]) = uint16_t(i);
    }
}
