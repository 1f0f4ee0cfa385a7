#pragma once
// What the panels ask of the game's settings: how long a panel takes to slide in or out. The interface
// installs the game's answer; until it does, a slide takes 0.3 seconds.
#include "engine/service.h"

class PanelSettings {
public:
    virtual ~PanelSettings() = default;
    // Seconds a slide-in or slide-out takes; 0 or below ends a slide at once.
    virtual float slide_seconds();
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline PanelSettings& panel_settings() { return ServiceSlot<PanelSettings>::get(); }
inline void install_panel_settings(PanelSettings* settings) { ServiceSlot<PanelSettings>::install(settings); }
