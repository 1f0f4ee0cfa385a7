#pragma once
// The world taking the display settings the title screen and the settings screen change: the flocks shown
// or hidden, every zoo's water surfaces rebuilt, every zoo's scene settings refreshed and the dynamic grass
// switched. Zoos and flocks are walked from the last to the first.
#include <cstdint>

void show_flocks(bool shown);
// Every zoo's water surfaces over its whole map, then the park view's water there (keep_flagged as given).
void rebuild_water(uint8_t keep_flagged);
void refresh_shadows();
// The grass object takes the switch: 1, its rebuild counter goes up; otherwise its tufts go.
void switch_grass(uint8_t enabled);
