#pragma once
// The fifth tutorial: paths, opening the park, the visitor window, a train ride, a boat ride, an animal show
// and the career sheet.
#include <cstdint>

int32_t tutorial5_detect();
void tutorial5_process();
void tutorial5_draw_before();
// The fifth tutorial started or ended: its remembered bear, baseline count and flags are forgotten.
void tutorial5_end();

// What the script remembers between steps (kept here, reset when the tutorial ends).
struct Tutorial5Memory {
    int16_t baseline = 0; // stations, lakes or shows counted when a build step began
    uint8_t flags = 0;    // bit 0: the player confirmed sending an animal to a show
    uint16_t bear = 0;    // the bear's unit id, all 16 bits of it
};
Tutorial5Memory& tutorial5_memory();

// The bear the script remembers at the end of its first step: the last bear of the zoo's animal list.
uint16_t tutorial5_find_bear();
// The camera target of a unit at world (x, z) with a footprint of size cells, in world units.
void tutorial5_bear_target(float x, float z, int size, float& tx, float& tz);
// The rectangle the step's (first) pointer shows; false when it shows none.
bool tutorial5_pointer(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// Whether every cell of the footpath to lay carries a road tile.
bool tutorial5_path_laid();
