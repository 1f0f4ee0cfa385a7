#pragma once
// What the goal views share of the running scenario's record: its goal list in two groups (main goals, then
// side goals, each group after a heading entry), which group a heading heads, the met goals of each group,
// a goal's target or value as text, and its awards grouped by type in up to three tiers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ScenarioGoal;
struct ScenarioInfo;

constexpr int16_t goal_heading = -1;

// The goal list of the record (empty without one): a heading, then the indices of the main goals, then a
// heading and the side goals; a group without goals has no heading. The sizes of both groups.
void build_goal_rows(const ScenarioInfo* s, std::vector<int16_t>& rows, int16_t& main_goals, int16_t& side_goals);
// Whether the heading at rows[i] heads the main goals: the goal that follows it is a main goal.
bool heads_main_goals(const ScenarioInfo& s, const std::vector<int16_t>& rows, size_t i);
// The goal's place in its group (1 for the first) at rows[i]: the entries since the heading before it.
int32_t goal_place(const std::vector<int16_t>& rows, size_t i);
// The met goals of each group ([0] main, [1] side), each goal tested with the flag.
void count_met_goals(const ScenarioInfo& s, uint8_t flag, int32_t met[2]);
// A target or value as the goal shows it: the yes/no text, a health grade, else the whole number with
// thousands separators (a float truncated).
std::string goal_value_text(const ScenarioGoal& goal, float value);

// Up to three award entries of one award type, 1-based into the record's awards; 0 for no such tier.
using AwardTiers = std::array<uint16_t, 3>;
// The record's awards grouped by their award's type in record order: a type's first award opens a group,
// its second fills tier 2 and every later one tier 3 (the last of them stays). Empty without a record.
void build_award_tiers(const ScenarioInfo* s, std::vector<AwardTiers>& groups);
