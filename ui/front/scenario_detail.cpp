/*
 * Turns one scenario record into what the screens show: its award groups, goal rows, target texts,
 * hover help, preview sprite name and voice clips. Callers take a record by its 1-based selection
 * number, group its awards first, then pass record and groups together to the counting and row
 * functions. Groups hold indices into the award list and rows hold pointers into the goal list, so
 * both are good only while that record stays unchanged. Clips play through a replaceable voice
 * object that defaults to the sound manager.
 */
#include "ui/front/scenario_detail.h"

#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"

#include <cstdio>
#include <cstring>

const char* const scenario_voice_bank = "SOUND\\Wav_sc.res";

ScenarioInfo* scenario_record(int s) {
    return s >= 1 && s <= scenario_res.count() ? scenario_res.scenario_at(s - 1) : nullptr;
}

// Number 3 gives selection (3 - 1) * 3 + 1 = 7, which scenario_record() reads at index 6.
ScenarioInfo* first_record_of(int number) {
    return number >= 1 && number <= scenario_number_count() ? scenario_record(make_selection(number, 1)) : nullptr;
}

// The division drops an incomplete last trio: 20 records give 6 numbers.
int scenario_number_count() { return scenario_res.count() / 3; }

// Award types 5, 2, 5 give two groups, {0, 2} and {1}. A group's type is not stored but looked up
// from its first award, so no group may be empty here.
void group_scenario_awards(const ScenarioInfo* record, AwardGroups& groups) {
    groups.clear();
    if (!record) return;
    auto type_of = [record](size_t i) {
        const AwardInfo* info = award_res.get_award(record->awards[i].award);
        // An award that is not found counts as type 0, so it still gets a row.
        return info ? int(info->type) : 0;
    };
    for (size_t i = 0; i < record->awards.size(); ++i) {
        const int type = type_of(i);
        AwardGroupRow* found = nullptr;
        for (AwardGroupRow& g : groups)
            if (type_of(size_t(g.awards.front())) == type) found = &g;
        if (found) found->awards.push_back(int16_t(i));
        else groups.push_back(AwardGroupRow{{int16_t(i)}});
    }
}

const char* award_group_name(const ScenarioInfo& record, const AwardGroupRow& group) {
    // The bounds test covers groups built from another record with more awards.
    if (group.awards.empty() || size_t(group.awards.front()) >= record.awards.size()) return "";
    const AwardInfo* info = award_res.get_award(record.awards[size_t(group.awards.front())].award);
    const AwardType* type = info ? award_res.get_award_type(info->type) : nullptr;
    return type ? type->title : "";
}

int award_class_of(const ScenarioAward& award) {
    const AwardInfo* info = award_res.get_award(award.award);
    return info ? info->award_class : 0;
}

GoalRowCount count_scenario_rows(const ScenarioInfo* record, const AwardGroups& groups) {
    GoalRowCount n;
    if (!record) return n;
    for (const ScenarioGoal& g : record->goals) {
        if (g.flags & ScenarioGoal::main_goal) ++n.main_goals;
        else ++n.side_goals;
    }
    n.groups = int16_t(groups.size());
    return n;
}

const char* goal_target_text(const ScenarioGoal& goal) {
    // The yes-or-no flag is tested first and wins when both flags are set.
    if (goal.flags & ScenarioGoal::yes_or_no) return t_winlos.get_in_section("WINLOSIN", 16);
    if (goal.flags & ScenarioGoal::health_format)
        return t_winlos.get_in_section("WINLOSIN", goal.target > 2.0f ? 18 : 17);
    // The fraction is cut, not rounded: a target of 99.9 shows as 99.
    return Misc::number_text(int32_t(goal.target), 1);
}

const char* award_help_title(const ScenarioAward* award) {
    static char title[160];
    title[0] = 0;
    if (!award) return title;
    // An animal award whose subspecies is not found falls through to the money title.
    const SubspeciesInfo* sub = award->gives_animal ? species_res.get_subspecies(award->subspecies) : nullptr;
    if (sub) std::snprintf(title, sizeof title, "%s : %s", t_report.get(175), sub->title);
    else std::snprintf(title, sizeof title, "%s : %d", t_report.get(174), int(award->money));
    return title;
}

const char* award_help_text(const ScenarioAward* award) { return award ? award->display_name : ""; }

void preview_sprite_name(const ScenarioInfo& record, char out[8]) {
    out[0] = 0;
    if (record.zoo_count == 0) return;
    char head[8] = {};
    const size_t n = strnlen(record.zoos[0].zoo_file, 7);
    std::memcpy(head, record.zoos[0].zoo_file, n);
    // Only the first 7 characters count: "ABCDEFGH" gives "FG". A name of one or two characters is
    // taken whole.
    std::snprintf(out, 8, "%s", n <= 2 ? head : head + n - 2);
}

void scenario_clip_name(int number, char kind, char out[16]) {
    std::snprintf(out, 16, "SC_%02d%c", number % 100, kind);
}

void ScenarioVoice::stop() { sound_man.stop_voice(); }
void ScenarioVoice::play(const char* bank, const char* entry) { sound_man.play_voice(bank, entry, true); }
bool ScenarioVoice::bank_exists(const char* bank) { return Misc::file_exists(bank); }
bool ScenarioVoice::finished() { return sound_man.voice_source && sound_man.voice_source->get_state() == 4; }

namespace {
ScenarioVoice sound_man_voice;
ScenarioVoice* installed_voice = nullptr;
} // namespace

ScenarioVoice& scenario_voice() { return installed_voice ? *installed_voice : sound_man_voice; }
// The pointer is borrowed, so the voice must outlive its use here.
void use_scenario_voice(ScenarioVoice* voice) { installed_voice = voice; }

void list_goal_rows(const ScenarioInfo& record, const AwardGroups& groups, std::vector<GoalTableRow>& rows) {
    rows.clear();
    auto add = [&rows](GoalTableRow row) {
        row.number = int(rows.size()) + 1;
        rows.push_back(row);
    };
    const GoalRowCount n = count_scenario_rows(&record, groups);
    for (bool main : {true, false}) {
        // The main header is added even with no main goals, matching the fixed 1 in
        // GoalRowCount::total(). Two main goals, one side goal and one group give 3 + 2 + 2 = 7
        // rows.
        if (!main && n.side_goals == 0) continue;
        add(GoalTableRow{0, main ? 4 : 5, nullptr, -1, 0});
        int k = 0;
        for (const ScenarioGoal& g : record.goals)
            if (((g.flags & ScenarioGoal::main_goal) != 0) == main) add(GoalTableRow{0, 0, &g, -1, k++});
    }
    if (groups.empty()) return;
    add(GoalTableRow{0, 69, nullptr, -1, 0});
    for (size_t g = 0; g < groups.size(); ++g) add(GoalTableRow{0, 0, nullptr, int(g), int(g)});
}
