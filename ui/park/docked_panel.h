#pragma once
// A park panel with open and close operations of its own, which the park view's panel table calls for it
// (the bottom-docked panels, whose open takes an argument and whose close also ends their park view mode).
// The table opens, closes and reads every other panel through the plain Panel operations.
#include "gx2d/panel.h"

#include <cstdint>

class DockedPanel : public Panel {
public:
    // The panel's own open with the table's argument (what it means is the panel's: a page, a list mode).
    virtual void open_docked(int32_t argument) = 0;
    // The panel's own close; called only while the panel is open.
    virtual void close_docked() = 0;
    // The one value the park view reads of the open panel; 0 when it has none.
    virtual int32_t shown_value() const { return 0; }
};

// The bottom frame's top edge: 536 at 1024 x 768, 368 at 800 x 600.
int32_t bottom_frame_y();
