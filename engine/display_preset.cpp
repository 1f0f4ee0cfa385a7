/*
 * Keeps two constant screen layouts and a writable copy of the chosen one, which starts as 1024 by
 * 768 until use_display_preset replaces it.
 */
#include "engine/display_preset.h"

namespace {

const DisplayPreset presets[2] = {
    {0, 800, 600, 0, 0, 799, 599, 0, 100, 0, 0, 799, 599, 0, 0, 800, 600},
    {1, 1024, 768, 0, 0, 1023, 767, 0, 100, 0, 0, 1023, 767, 0, 0, 1024, 768},
};

} // namespace

DisplayPreset current_display = presets[1];

const DisplayPreset* display_preset(int index) { return index == 0 || index == 1 ? &presets[index] : nullptr; }

void use_display_preset(int index) {
    if (const DisplayPreset* p = display_preset(index)) current_display = *p;
}
