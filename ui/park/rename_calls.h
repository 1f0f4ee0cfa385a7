#pragma once
// The park's news for the rename box, for files that see the park view's panel names.
#include <cstdint>

// A unit or an item left the park: a rename box open on it closes.
void rename_panel_unit_removed(uint16_t id);
void rename_panel_item_removed(uint32_t id);
