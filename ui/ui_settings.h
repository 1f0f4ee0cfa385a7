#pragma once
// The panels' settings from the game's tuning constants: the slide time is key "SLIDEINT" of section
// "FRAME2D", read the first time a panel asks once the tuning file is loaded (it loads after the interface
// is installed) and kept. Without that key the panels keep their neutral slide time. The hover help level is
// the player's setting, read at each question so that a change shows at once.
#include "gx2d/panel_settings.h"

class UiPanelSettings : public PanelSettings {
public:
    float slide_seconds() override;
    int32_t context_help() override;
    // Forgets the value read, so the next question reads it again.
    void forget() { read = false; }

private:
    bool read = false;
    float seconds = 0.0f;
};
