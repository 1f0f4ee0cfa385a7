#pragma once
// What the error boxes and the system's question boxes ask of the 3D window's owner: the display and the
// input give way to a box and take over again after it. The owner installs its answers once the window
// may exist; until it does, nothing needs to give way.
#include "engine/service.h"

class DisplaySide {
public:
    virtual ~DisplaySide() = default;
    // A fatal report is about to show its box.
    virtual void before_fatal() {}
    // Around an error report's box.
    virtual void before_error_box() {}
    virtual void after_error_box() {}
    // Around a question or notice box (MessageBoxScope): on entry after the game cursor is hidden, on exit
    // before it shows again.
    virtual void enter_box_scope() {}
    virtual void leave_box_scope() {}
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline DisplaySide& display_side() { return ServiceSlot<DisplaySide>::get(); }
inline void install_display_side(DisplaySide* side) { ServiceSlot<DisplaySide>::install(side); }
