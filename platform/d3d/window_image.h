#pragma once
// What the window showed after a Present: the back buffer scaled into the window's drawable area,
// letterboxed, through the gamma ramp. Reading it back costs a GPU round trip per present, so a device
// keeps it only while asked to.
#include "platform/d3d/d3d9.h"

#include <vector>

namespace d3d {

// From the next Present on, the device keeps (or stops keeping) the window's image.
void keep_window_image(IDirect3DDevice9* device, bool keep);
// The image of the last Present while kept: A8R8G8B8 words, row 0 at the top. False when nothing is
// kept (not asked, no present yet, or a backend that shows nothing).
bool window_image(IDirect3DDevice9* device, uint32_t& width, uint32_t& height, std::vector<uint32_t>& pixels);

} // namespace d3d
