#pragma once
// The park's questions of the running tutorial step, answered by its script (a tutorial without the answer
// gives the neutral one).
#include <cstdint>

struct CellRect;

// The marked cells (x1..x2, z1..z2) and the two marked tanks (0 none); all zero when nothing is marked.
void tutorial_step_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]);
// Target rectangle 1 or 2; false when the step has none.
bool tutorial_step_target(int which, CellRect& area);
// The smallest tank extents (x2 - x1 and z2 - z1); false when the step sets none.
bool tutorial_step_min_tank_extent(int& width, int& depth);
// The cage and the tank (ids) the step wants new animals in; 0 for none.
void tutorial_step_exhibits(int& cage, int& tank);
