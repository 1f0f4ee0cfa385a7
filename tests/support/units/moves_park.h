#pragma once
// A small park for the movement tests: 16 × 12 cells at height 0 with a cage, a pool tank, deep and shallow
// pond water and a column of outside-area cells, and fixture animals of a land, a marine and an
// amphibious species model (rows 1, 2, 3 of model_species_res, loaded for the life of the object).
//
//     cage 1    x 1..5,   z 1..5
//     tank 1    x 8..13,  z 1..6   ground -100, pool water at 0
//     deep      x 1..4,   z 8..10  ground -50, pond water at 0
//     shallow   x 6..7,   z 8..10  ground -10, pond water at 0
//     outside   x 15,     z 0..11
#include "tests/support/units/unit_fixtures.h"

namespace test {

class MovesPark {
public:
    static constexpr uint16_t land_model = 1, marine_model = 2, amphibious_model = 3;

    MovesPark();
    ~MovesPark();
    MovesPark(const MovesPark&) = delete;
    MovesPark& operator=(const MovesPark&) = delete;

    SmallZoo park{16, 12};
    uint16_t cage = 0;
    uint16_t tank = 0;

    // An animal of the species model at (x, z); a marine one swims (in water, unmarked) and joins the tank's
    // animal list when it stands in the tank. Boxes: half length 8 × size, half width 6 × size, half height 4.
    FixtureUnit& animal(uint16_t model, int x, int z, int size = 1);
    FixtureUnit& visitor(int x, int z);
    // Puts a unit in the water (its mark taken off the map) and in the tank's animal list.
    void swim(FixtureUnit& unit);
};

} // namespace test
