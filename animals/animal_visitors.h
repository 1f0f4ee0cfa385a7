#pragma once
// What an animal seeks of the visitors who watch it: the nearest one watching its cage, and a place beside
// that visitor it can walk to.
#include <cstdint>

class UAnimal;
class Unit;

// The nearest of the zoo's visitors (last to first; on equal gaps the first met) whose task is watching an
// animal and who watch this cage; null when none.
Unit* nearest_watcher(UAnimal& animal, uint16_t cage);

struct VisitorPlace {
    int16_t x = 0, y = 0;
    int16_t facing = 0; // octant on arrival
};

// The first valid of four places `reach` cells beside the visitor's cell (vx, vy): east, west, south, north
// of it, each facing back; false when none is.
bool place_by_visitor(UAnimal& animal, int vx, int vy, int reach, VisitorPlace& out);
