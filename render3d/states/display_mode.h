#pragma once
// The choice of adapter, display mode and pixel format before the device is created: taken from
// VIDEO.DAT when it still matches a mode the adapter offers, otherwise asked in the "Select Device" box
// (the modes of 800 × 600 and 1024 × 768 the adapters can use), and saved back.
#include "platform/d3d/d3d9_types.h"

#include <string>
#include <vector>

// Process-wide state of the choice.
struct DisplayModeChoice {
    static constexpr uint32_t max_adapters = 16;

    uint32_t adapter_count = 0;
    d3d::D3DADAPTER_IDENTIFIER9 identifiers[max_adapters]{};
    uint32_t chosen_adapter = 0;
    uint32_t chosen_mode = 0;
    d3d::D3DFORMAT chosen_format = d3d::D3DFMT_X8R8G8B8;
    uint32_t desktop_refresh = 0; // of the desktop while it runs 1024 × 768 (0 until known)
    // Whether a mode chosen in the box is written to VIDEO.DAT. The application turns it off when the
    // box cannot really ask (no display) or the device is the null one, so a later run on a display asks.
    bool remember = true;
    // Set when the player cancelled the box: the game then ends quietly rather than as a failure.
    bool cancelled = false;
};

extern DisplayModeChoice display_mode_choice;

// Candidate display formats, in the order they are searched.
constexpr int display_mode_format_count = 6;
extern const d3d::D3DFORMAT display_mode_formats[display_mode_format_count];

// Asks the device object's Direct3D interface. Returns 1 with the outputs set when a mode was chosen, 0
// when the box was cancelled (display_mode_choice.cancelled tells), failed or Direct3D reports no adapter.
int select_display_mode(void* instance, void* parent, uint32_t* adapter, uint32_t* mode_index, d3d::D3DFORMAT* format);

// An entry of the mode list: its text and its data (format position × 65536 + mode index).
struct DisplayModeEntry {
    std::string text;
    uint32_t data = 0;
};

// The usable preset-size modes of an adapter, in candidate-format order.
std::vector<DisplayModeEntry> display_mode_list(uint32_t adapter);
// The entry selected by default (0 with fewer than two entries); remembers the desktop's rate when the
// desktop runs 1024 × 768.
int default_display_mode(uint32_t adapter, const std::vector<DisplayModeEntry>& entries);
// Order of the default choice: negative when a comes first.
int compare_display_modes(const d3d::D3DDISPLAYMODE& a, const d3d::D3DDISPLAYMODE& b);
