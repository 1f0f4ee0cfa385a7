#pragma once
// What the game shell asks of the interface: the loading screen's next step and the staff panel's rebuild
// of its lists. The interface installs its answers at start-up; until it does no step is shown and no
// panel is told.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.

class InterfaceSide {
public:
    virtual ~InterfaceSide() = default;
    // Advances the loading screen by one step with that label ("" for none).
    virtual void progress_step(const char* label);
    // The staff panel rebuilds its lists at its next step.
    virtual void rebuild_staff_lists();
};

// The installed interface (the neutral one while none is); installing null restores the neutral one.
InterfaceSide& interface_side();
void install_interface_side(InterfaceSide* side);
