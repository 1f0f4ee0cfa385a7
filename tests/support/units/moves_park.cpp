/*
 * Builds one park that holds every kind of ground the movement tests need, then puts animals and
 * visitors on it. The constructor loads the species rows that animal() refers to, and the
 * destructor frees them.
 */
#include "tests/support/units/moves_park.h"

#include "data/living/model_species_res.h"
#include "engine/direction.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

namespace test {

namespace {

void pond(Zoo& zoo, int x1, int z1, int x2, int z2) {
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            // The cell is used without a null check, so the rectangle must lie inside the zoo. The
            // water surface is at height 0 whatever the ground below it.
            ZooCell* c = zoo.cell(x, z);
            c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0)));
            c->set_water_kind(water_pond);
        }
}

} // namespace

MovesPark::MovesPark() {
    model_species_res.init_records(3);
    model_species_res.get(marine_model)->marine = 1;
    model_species_res.get(amphibious_model)->amphibious = 1;
    cage = park.cage(1, 1, 5, 5);
    park.heights(8, 1, 13, 6, -100.0f).water(8, 1, 13, 6, 0.0f);
    tank = park.tank(8, 1, 13, 6);
    park.heights(1, 8, 4, 10, -50.0f);
    pond(park.zoo, 1, 8, 4, 10);
    park.heights(6, 8, 7, 10, -10.0f);
    pond(park.zoo, 6, 8, 7, 10);
    for (int z = 0; z < 12; ++z) park.zoo.cell(15, z)->set_flag(cell_outside_area, true);
}

MovesPark::~MovesPark() { model_species_res.deinit(); }

FixtureUnit& MovesPark::animal(uint16_t model, int x, int z, int size) {
    FixtureUnit& u = park.add_unit(species_class(49), x, z, size);
    u.species_model_row = model;
    u.collision_box.set_extents(8.0f * static_cast<float>(size), 6.0f * static_cast<float>(size), 4.0f);
    Vec3 front, copy, side, up;
    u.heading.get_frame(front, copy, side, up);
    // The axes follow the order of the extents set above: front with the length, side with the
    // width, up with the height.
    const Vec3 axes[3] = {front, side, up};
    u.collision_box.set_axes(axes);
    if (model == marine_model) swim(u);
    return u;
}

FixtureUnit& MovesPark::visitor(int x, int z) { return park.add_unit(UnitClass::visitor, x, z); }

void MovesPark::swim(FixtureUnit& u) {
    u.clear_occupancy();
    u.in_water = 1;
    // Where the unit stands decides this: a marine animal put in a pond is in the water but joins
    // no tank's list.
    if (u.get_tank(-1, -1)) park.zoo.tanks.get(tank)->add_animal(static_cast<uint16_t>(u.id));
}

} // namespace test
