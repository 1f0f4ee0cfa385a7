#pragma once
// What the staff ask of the game above them: whether a front-end screen (the main menu, the demo, the free
// game or scenario panel) is open, and the level of the scenario being played. The game installs its
// answers; until it does no front-end screen is open and the level is 0 (no scenario).
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "engine/service.h"

class StaffGameSide {
public:
    virtual ~StaffGameSide() = default;
    virtual bool front_end_open() { return false; }
    virtual int scenario_level() { return 0; }
};

// The installed answers (the neutral ones while none are); installing null restores the neutral ones.
inline StaffGameSide& staff_game_side() { return ServiceSlot<StaffGameSide>::get(); }
inline void install_staff_game_side(StaffGameSide* side) { ServiceSlot<StaffGameSide>::install(side); }
