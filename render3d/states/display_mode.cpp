/*
 * Offers the display modes that match a preset size and lead to a usable back buffer, and settles
 * on one adapter, mode index and format. select_display_mode first tries the saved record through
 * match_saved and otherwise asks through ask_mode, which takes its choices from display_mode_list
 * and its preselection from default_display_mode. The helpers hand their result over in the global
 * display_mode_choice, so select_display_mode resets it before calling them and copies its outputs
 * from it afterwards. The Direct3D interface of device_object has to exist first.
 */
#include "render3d/states/display_mode.h"

#include "engine/display_preset.h"
#include "engine/text/format_text.h"
#include "engine/video_settings.h"
#include "platform/dialog.h"
#include "render3d/states/device_object.h"

#include <cstring>

using namespace d3d;

DisplayModeChoice display_mode_choice;

// The position in this array is the high half of an entry's data, so reordering it changes both
// the list order and what stored data decodes to.
const D3DFORMAT display_mode_formats[display_mode_format_count] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A2R10G10B10,
                                                                   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};

namespace {

// The preset number of a size, or -1.
int preset_of(const D3DDISPLAYMODE& m) {
    // display_preset ends the walk by returning null past its last preset.
    for (int i = 0; const DisplayPreset* p = display_preset(i); ++i)
        if (uint32_t(p->width) == m.Width && uint32_t(p->height) == m.Height) return i;
    return -1;
}

bool usable(uint32_t adapter, const D3DDISPLAYMODE& m) {
    // The display format must lead to a back buffer format with a nonzero bit count. Two-byte
    // formats are refused, so the 16-bit candidates of display_mode_formats drop out here.
    D3DFORMAT back_buffer = device_object.choose_back_buffer_format(adapter, m.Format, false);
    return back_buffer && display_format_bits(back_buffer) && format_bytes_per_pixel(m.Format) != 2;
}

// The mode of an entry's data on an adapter (width and height 0 when it does not enumerate).
D3DDISPLAYMODE entry_mode(uint32_t adapter, uint32_t data) {
    D3DDISPLAYMODE m{};
    // Undoes the packing of display_mode_list: data 0x20005 is format position 2, mode 5.
    uint32_t position = data >> 16;
    uint32_t index = uint32_t(int32_t(int16_t(data & 0xFFFF)));
    if (position >= display_mode_format_count ||
        FAILED(device_object.direct3d->EnumAdapterModes(adapter, display_mode_formats[position], index, &m)))
        m = {};
    return m;
}

// Splits the data as entry_mode does but without asking Direct3D. A position outside the table
// changes the mode and keeps the previous format.
void choose_entry(uint32_t data) {
    display_mode_choice.chosen_mode = uint32_t(int32_t(int16_t(data & 0xFFFF)));
    uint32_t position = data >> 16;
    if (position < display_mode_format_count) display_mode_choice.chosen_format = display_mode_formats[position];
}

// The saved record still names a usable mode of adapter 0: a later format's match replaces an earlier one.
bool match_saved(const VideoSettings& saved) {
    IDirect3D9* d3d9 = device_object.direct3d;
    bool found = false;
    for (int f = 0; f < display_mode_format_count; ++f) {
        uint32_t count = d3d9->GetAdapterModeCount(0, display_mode_formats[f]);
        for (uint32_t i = 0; i < count; ++i) {
            D3DDISPLAYMODE m{};
            if (FAILED(d3d9->EnumAdapterModes(0, display_mode_formats[f], i, &m))) continue;
            // The size has to match, the refresh rate need not. With a saved rate of 75 and modes
            // at 60 and 75, the 60 is taken first, then replaced by the 75, which ends this
            // format's search. Without an equal rate the last fitting mode stays.
            if (preset_of(m) < 0 || !usable(0, m) || m.Width != saved.width || m.Height != saved.height) continue;
            display_mode_choice.chosen_mode = i;
            display_mode_choice.chosen_format = m.Format;
            found = true;
            if (m.RefreshRate == saved.refresh_rate) break;
        }
    }
    return found;
}

// The "Select Device" box: every adapter's modes as choices; -1 when cancelled, failed or nothing can be
// offered.
int ask_mode(void* parent) {
    DisplayModeChoice& c = display_mode_choice;
    std::vector<std::string> choices;
    std::vector<std::pair<uint32_t, uint32_t>> picks; // adapter, entry data
    int default_choice = -1;
    for (uint32_t a = 0; a < c.adapter_count; ++a) {
        std::vector<DisplayModeEntry> entries = display_mode_list(a);
        // Where this adapter's entries begin in the joined list: with 5 earlier choices and its
        // own default at 2, the box preselects choice 7.
        int first = int(choices.size());
        for (const DisplayModeEntry& e : entries) {
            choices.push_back(c.adapter_count > 1 ? std::string(c.identifiers[a].Description) + ": " + e.text : e.text);
            picks.push_back({a, e.data});
        }
        if (a == c.chosen_adapter && !entries.empty()) default_choice = first + default_display_mode(a, entries);
    }
    if (choices.empty()) return -1;
    int answer = platform::choice_box(parent, "Select Device and Video Mode", "Select Device", choices, default_choice);
    // A cancel is recorded before the negative answers are folded into -1, since the caller cannot
    // tell them apart afterwards.
    c.cancelled = answer == platform::choice_cancelled;
    if (answer < 0) return -1;
    c.chosen_adapter = picks[size_t(answer)].first;
    choose_entry(picks[size_t(answer)].second);
    return answer;
}

} // namespace

std::vector<DisplayModeEntry> display_mode_list(uint32_t adapter) {
    std::vector<DisplayModeEntry> entries;
    IDirect3D9* d3d9 = device_object.direct3d;
    if (!d3d9) return entries;
    for (int f = 0; f < display_mode_format_count; ++f) {
        uint32_t count = d3d9->GetAdapterModeCount(adapter, display_mode_formats[f]);
        for (uint32_t i = 0; i < count; ++i) {
            D3DDISPLAYMODE m{};
            if (FAILED(d3d9->EnumAdapterModes(adapter, display_mode_formats[f], i, &m))) continue;
            if (preset_of(m) < 0 || !usable(adapter, m)) continue;
            int bits = int(8 * format_bytes_per_pixel(m.Format));
            const char* text = format_text("%1d x %2d x %3d %4z%4?{Hz|}", m.Width, m.Height, bits, m.RefreshRate);
            entries.push_back({text, uint32_t(f) << 16 | (i & 0xFFFF)});
        }
    }
    return entries;
}

// Ranks by preset, then by pixel size, then by refresh rate. A mode that fits no preset sorts
// after one that does.
int compare_display_modes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    int pa = preset_of(a), pb = preset_of(b);
    if (pa < 0 || pb < 0) return (pa < 0 ? 1 : 0) - (pb < 0 ? 1 : 0);
    if (pa != pb) return pa == 1 ? -1 : 1;
    bool fa = format_bytes_per_pixel(a.Format) == 4, fb = format_bytes_per_pixel(b.Format) == 4;
    if (fa != fb) return fa ? 1 : -1;
    if (a.RefreshRate == b.RefreshRate) return 0;
    uint32_t desktop = display_mode_choice.desktop_refresh;
    // For preset 1 the desktop's rate wins when it is known, otherwise the lower rate does.
    // Between 60 and 75 Hz, a desktop at 75 puts 75 first and an unknown desktop rate puts 60
    // first.
    if (pa == 1 && desktop) {
        if (a.RefreshRate == desktop) return -1;
        if (b.RefreshRate == desktop) return 1;
    }
    return a.RefreshRate < b.RefreshRate ? -1 : 1;
}

int default_display_mode(uint32_t adapter, const std::vector<DisplayModeEntry>& entries) {
    int selected = 0;
    if (entries.size() >= 2) {
        D3DDISPLAYMODE desktop{};
        // The rate is stored before the ranking below because compare_display_modes reads it.
        if (SUCCEEDED(device_object.direct3d->GetAdapterDisplayMode(adapter, &desktop)) && desktop.Width == 1024 &&
            desktop.Height == 768)
            display_mode_choice.desktop_refresh = desktop.RefreshRate;
        std::vector<D3DDISPLAYMODE> modes;
        for (const DisplayModeEntry& e : entries) modes.push_back(entry_mode(adapter, e.data));
        size_t best = 0;
        // Strictly less, so the earlier entry wins a tie.
        for (size_t i = 1; i < modes.size(); ++i)
            if (compare_display_modes(modes[i], modes[best]) < 0) best = i;
        for (size_t i = 0; i < modes.size(); ++i) {
            const D3DDISPLAYMODE& m = modes[i];
            const D3DDISPLAYMODE& b = modes[best];
            if (m.Width == b.Width && m.Height == b.Height && m.RefreshRate == b.RefreshRate && m.Format == b.Format) {
                selected = int(i);
                break;
            }
        }
    }
    // The default also becomes the current choice; an answer in the box replaces it.
    if (!entries.empty()) choose_entry(entries[size_t(selected)].data);
    return selected;
}

int select_display_mode(void*, void* parent, uint32_t* adapter, uint32_t* mode_index, D3DFORMAT* format) {
    DisplayModeChoice& c = display_mode_choice;
    c.cancelled = false;
    IDirect3D9* d3d9 = device_object.direct3d;
    if (!d3d9) return 0;
    uint32_t count = d3d9->GetAdapterCount();
    if (count == 0) return 0;
    c.adapter_count = count > DisplayModeChoice::max_adapters ? DisplayModeChoice::max_adapters : count;
    // Zeroed because the identifier calls below are not checked: an adapter whose call fills
    // nothing in then has an empty description.
    std::memset(c.identifiers, 0, sizeof c.identifiers);
    for (uint32_t a = 0; a < c.adapter_count; ++a) d3d9->GetAdapterIdentifier(a, 0, &c.identifiers[a]);
    c.chosen_adapter = 0;
    c.chosen_mode = 0;
    c.chosen_format = D3DFMT_X8R8G8B8;

    VideoSettings saved;
    // match_saved sets the mode and format; the adapter stays at the 0 stored above, which is the
    // one it searches.
    if (saved.load(nullptr) && match_saved(saved)) {
        *adapter = c.chosen_adapter;
        *mode_index = c.chosen_mode;
        *format = c.chosen_format;
        return 1;
    }

    if (ask_mode(parent) < 0) return 0;
    *adapter = c.chosen_adapter;
    *mode_index = c.chosen_mode;
    *format = c.chosen_format;
    if (!c.remember) return 1;
    for (int f = 0; f < display_mode_format_count; ++f) {
        D3DDISPLAYMODE m{};
        // A mode index counts within one format's list, so the chosen index is tried in each list
        // until the format agrees too.
        if (FAILED(d3d9->EnumAdapterModes(c.chosen_adapter, display_mode_formats[f], c.chosen_mode, &m))) continue;
        if (preset_of(m) < 0 || !usable(c.chosen_adapter, m) || m.Format != c.chosen_format) continue;
        saved.width = m.Width;
        saved.height = m.Height;
        saved.bits_per_pixel = 32;
        saved.refresh_rate = m.RefreshRate;
        saved.vertex_shaders = 1;
        break;
    }
    saved.save(nullptr);
    return 1;
}
