#pragma once
// The fixed names that the data files use for actions (what a unit or item plays: WALK, EAT_EAT, ...) and
// conditions (the state it plays it in: COND_SICK, COND_SWIM, ...). A code is the name's 0-based position.
#include <cstdint>

constexpr int action_name_count = 1107;
constexpr int condition_name_count = 56;

// The action code of a name (any case), -1 when it is not an action name.
int16_t find_action_code(const char* name);
// The name of an action code; "" outside the table.
const char* action_name(int code);
// The condition code of a name (any case), -1 when it is not a condition name.
int16_t find_condition_index(const char* name);
const char* condition_name(int code);
