#pragma once
// What research questions share: the running scenario and the game's id lists.
class DynArray;
struct ScenarioInfo;

// The running scenario's record; null in a free game.
const ScenarioInfo* running_scenario();
// Whether a list of ids holds id.
bool id_in_list(const DynArray& list, int id);
