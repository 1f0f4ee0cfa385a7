#pragma once
// The hardware cursor the device draws over each presented frame: its image (from the last
// SetCursorProperties), hot spot, position and whether it shows.
#include "platform/d3d/d3d9.h"

#include <vector>

namespace d3d {

struct DeviceCursor {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // A8R8G8B8, row 0 at the top
    uint32_t hot_x = 0, hot_y = 0;
    int32_t x = 0, y = 0;
    bool shown = false;
};

// False for a device that is not this layer's.
bool device_cursor(IDirect3DDevice9* device, DeviceCursor& out);

} // namespace d3d
