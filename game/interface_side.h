#pragma once
// What the game shell asks of the interface: the loading screen's next step, the staff panel's rebuild
// of its lists and the message panel's state. The interface installs its answers at start-up; until it
// does no step is shown, no panel is told and the message panel is closed.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class InterfaceSide {
public:
    virtual ~InterfaceSide() = default;
    // Advances the loading screen by one step with that label ("" for none).
    virtual void progress_step(const char* label);
    // The staff panel rebuilds its lists at its next step.
    virtual void rebuild_staff_lists();
    // Whether the message panel is open.
    virtual bool message_panel_open();
    // A firm's message list changed: the open message panel, when it shows that firm, rebuilds its list.
    virtual void refresh_message_panel(uint16_t firm_id);
};

// The installed interface (the neutral one while none is); installing null restores the neutral one.
InterfaceSide& interface_side();
void install_interface_side(InterfaceSide* side);
