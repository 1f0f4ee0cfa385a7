#pragma once
// What the scenario selection screen and the in-game goals page share about one scenario record: the
// record by its selection number, the goal table's rows and target texts, the awards grouped by award
// type with their hover help, the preview sprite's name, and the voice channel the scenario's clips play on.
#include <cstddef>
#include <cstdint>
#include <vector>

struct ScenarioAward;
struct ScenarioGoal;
struct ScenarioInfo;

// A selection number s counts the records from 1: three per scenario number, easy to hard.
inline int selection_scenario(int s) { return (s + 2) / 3; }
inline int selection_difficulty(int s) { return (s - 1) % 3 + 1; }
inline int make_selection(int number, int difficulty) { return (number - 1) * 3 + difficulty; }
// Record s, null outside 1..count.
ScenarioInfo* scenario_record(int s);
// The first record of a scenario number, null outside the records.
ScenarioInfo* first_record_of(int number);
// Scenario numbers the records hold (three records each).
int scenario_number_count();

// The awards of one type, as indices into the scenario's award list; it grows with the awards.
struct AwardGroupRow {
    std::vector<int16_t> awards;
};
using AwardGroups = std::vector<AwardGroupRow>;
// The record's awards grouped by award type, in the order each type first appears.
void group_scenario_awards(const ScenarioInfo* record, AwardGroups& groups);
// The award type's display name of a group; empty when unknown.
const char* award_group_name(const ScenarioInfo& record, const AwardGroupRow& group);
// The award's class index (the icon's number); 0 when unknown.
int award_class_of(const ScenarioAward& award);

struct GoalRowCount {
    int16_t main_goals = 0, side_goals = 0, groups = 0;
    // Rows of the table with its headers: main goals, side goals when any, awards when any.
    int total() const { return 1 + main_goals + (side_goals ? 1 + side_goals : 0) + (groups ? 1 + groups : 0); }
};
GoalRowCount count_scenario_rows(const ScenarioInfo* record, const AwardGroups& groups);

// A goal's target: the yes-or-no text, the health word, or the whole number with separators.
const char* goal_target_text(const ScenarioGoal& goal);
// An award icon's hover help: the reward (a subspecies or an amount) and the condition. The title lives
// in a buffer the next call overwrites.
const char* award_help_title(const ScenarioAward* award);
const char* award_help_text(const ScenarioAward* award);

// The preview sprite of the record's first park: of the park file's first 7 characters the last 2.
void preview_sprite_name(const ScenarioInfo& record, char out[8]);

// The voice channel the scenario clips play on; tests put a fake in place of the sound manager's.
class ScenarioVoice {
public:
    virtual ~ScenarioVoice() = default;
    virtual void stop();
    virtual void play(const char* bank, const char* entry);
    virtual bool bank_exists(const char* bank);
    // The channel exists and its source has stopped playing.
    virtual bool finished();
};
ScenarioVoice& scenario_voice();
// Null puts the sound manager's back.
void use_scenario_voice(ScenarioVoice* voice);

// The bank of the scenario clips and a clip's name ("SC_07N", "SC_07D").
extern const char* const scenario_voice_bank;
void scenario_clip_name(int number, char kind, char out[16]);

// The goals table's rows in order, numbered from 1: the main goals' header (t_scenar 4) and each main goal,
// the side goals' header (5) and each side goal when there are any, the awards' header (69) and each award
// group when there are any. A goal's or group's alternate counts from 0 within its part (the bar shades).
struct GoalTableRow {
    int number = 0;
    int header_text = 0;                // a header row
    const ScenarioGoal* goal = nullptr; // a goal row
    int group = -1;                     // an award group row
    int alternate = 0;
};
void list_goal_rows(const ScenarioInfo& record, const AwardGroups& groups, std::vector<GoalTableRow>& rows);
