#pragma once
// What the 3D engine asks of the game's screens: whether a menu-scene panel or the free-game set-up panel
// is open, and the head turn of a face widget's head after each pose. The interface installs its answers;
// until it does, no panel is open and no head turns.
#include "engine/service.h"

class plane;

class ScreenSide {
public:
    virtual ~ScreenSide() = default;
    // While any menu-scene panel is open (main menu, demo screen, free-game set-up, scenario panel):
    // thought bubbles are hidden.
    virtual bool menu_scene_open() const;
    // While the free-game set-up panel is open: items of classes 37 and 12 cast shadows.
    virtual bool setup_panel_open() const;
    // Turns the head of a face widget's actor (kind 14) after a pose; widget is the actor's owner.
    virtual void face_head_turn(void* widget, plane& mesh);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline ScreenSide& screen_side() { return ServiceSlot<ScreenSide>::get(); }
inline void install_screen_side(ScreenSide* side) { ServiceSlot<ScreenSide>::install(side); }
