#pragma once
// Orders and walks the staff tasks share: an order that cannot start ends the step once, the approach that
// stands on one of the four sides of a rectangle facing it, and a walk to a random place near a centre.
#include <cstdint>

class Unit;

// Queues the named order (heading para2, no target height); one that cannot start ends the task's step with
// 0, unless the refusal already moved the task on.
void give_staff_order(Unit& unit, const char* name, int x, int z, uint32_t item, int para1, int para2);

// Stands west, north, east or south of the rectangle facing it (a usable side drawn at random; with
// outside_cages only sides outside every cage); false when no side takes the unit.
bool approach_four_sides(Unit& unit, int x1, int z1, int x2, int z2, bool outside_cages);

// A walk to a random destination within radius of the centre (negative: no centre; radius 0: the cage's or
// the map's extent) in the cage (0 outside every cage, negative: the unit's own), on roads first when asked,
// then anywhere; false when no destination was found.
bool walk_to_random_place(Unit& unit, int centre_x, int centre_z, int cage, int radius, bool roads_first);
