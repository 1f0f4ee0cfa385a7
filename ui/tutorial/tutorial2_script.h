#pragma once
// The second tutorial: building an exhibit. The player fences in a paddock and gives it a door, adopts
// giraffes into it, learns the grids and the terrain tools on corners the script unlocks lesson by lesson,
// sets a second door, saves the yard as an exhibit design and adopts elephants.
#include <cstdint>

struct CellRect;

int32_t tutorial2_detect();
void tutorial2_process();
void tutorial2_draw_before();
// The second tutorial ended: what it remembered between steps is forgotten.
void tutorial2_end();

// The building-area outline the running step shows (cells, inclusive); false when it shows none.
bool tutorial2_outline(CellRect& area);
// The rectangle the running step's arrows surround; false when they point at nothing.
bool tutorial2_arrow_target(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// The cage the running step wants new animals in (0 none); it wants no tank.
void tutorial2_exhibits(int& cage, int& tank);

// What one step remembers for the next: the cage of a given cell and two counts (fence doors, or the
// males and females of a species), taken when the previous step ended.
struct Tutorial2Memory {
    uint16_t cage = 0;
    int16_t count_a = 0;
    int16_t count_b = 0;
};
Tutorial2Memory& tutorial2_memory();
