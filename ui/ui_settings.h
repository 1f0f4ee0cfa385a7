#pragma once
// The panels' settings from the game's tuning constants: the slide time is key "SLIDEINT" of section
// "FRAME2D", read the first time a panel asks once the tuning file is loaded (it loads after the interface
// is installed) and kept. Without that key the panels keep their neutral slide time. The hover help level is
// the player's setting, read at each question so that a change shows at once.
#include "game/app/panel_steps.h"
#include "gx2d/panel_settings.h"
#include "view/view_panels.h"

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

// A text field with the keyboard focus holds back the speed keys.
class FieldFocusSteps : public PanelSteps {
public:
    bool text_entry_active() override;
};

// A text field with the keyboard focus holds back the park view's hot keys and its keyboard scrolling.
class FieldFocusPanels : public ViewPanels {
public:
    bool text_focus() override;
};
