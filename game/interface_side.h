#pragma once
// What the game shell asks of the interface: the loading screen's next step, the staff panel's rebuild
// of its lists, the message panel's state, whether a front-end screen is open, a popup message, the tips
// window's reset and the facility catalogue's list. The interface installs its answers at start-up; until
// it does no step is shown, no panel is told and no panel or screen is open.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

// The start-up's panel steps and their labels ("<panel>.init()"), and the shut-down's panel steps.
constexpr int panel_init_steps = 54, panel_deinit_steps = 55;
extern const char* const panel_init_labels[panel_init_steps];

class InterfaceSide {
public:
    virtual ~InterfaceSide() = default;
    // Advances the loading screen by one step with that label ("" for none).
    virtual void progress_step(const char* label);
    // The game's start-up sets every panel up, a loading-screen step before each (labelled as
    // panel_init_labels); without an interface only the steps are shown.
    virtual void init_panels();
    // The shut-down takes every panel down, an empty step before each.
    virtual void deinit_panels();
    // The staff panel rebuilds its lists at its next step.
    virtual void rebuild_staff_lists();
    // Whether the message panel is open.
    virtual bool message_panel_open();
    // A firm's message list changed: the open message panel, when it shows that firm, rebuilds its list.
    virtual void refresh_message_panel(uint16_t firm_id);
    // Whether the main menu, the free-game set-up, the demo screen or the career screen is open.
    virtual bool front_end_open();
    // Shows the text in the popup box with one OK button and no answer.
    virtual void show_popup(const char* text);
    // The world was closed: the tips window forgets its topics and that tips are new.
    virtual void reset_tips();
    // An item was researched: the visitor facility catalogue, when it is open and showing a list, rebuilds
    // the list of its current entry.
    virtual void refresh_facility_catalogue();
    // The game is left: the running tutorial ends (its box closed, its steps freed).
    virtual void end_tutorial();
};

// The installed interface (the neutral one while none is); installing null restores the neutral one.
InterfaceSide& interface_side();
void install_interface_side(InterfaceSide* side);
