#pragma once
// What the panels ask of the game's settings: how long a panel takes to slide in or out, and how much hover
// help the player wants. The interface installs the game's answers; until it does, a slide takes 0.3
// seconds and the help shows titles and texts.
#include "engine/service.h"

class PanelSettings {
public:
    virtual ~PanelSettings() = default;
    // Seconds a slide-in or slide-out takes; 0 or below ends a slide at once.
    virtual float slide_seconds();
    // The hover help level: 0 off, 1 titles only, 2 titles and texts. Asked at each use.
    virtual int32_t context_help();
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline PanelSettings& panel_settings() { return ServiceSlot<PanelSettings>::get(); }
inline void install_panel_settings(PanelSettings* settings) { ServiceSlot<PanelSettings>::install(settings); }
