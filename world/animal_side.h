#pragma once
// What cages, tanks and the placement rules ask of the animals (animals/): an animal by unit id, where it
// stands, its tank, water and height, its hunger, and telling it of a changed region or its water's
// hygiene. The animals install their answers; until they do, no unit is an animal.
#include "engine/service.h"
#include "world/cell_rect.h"

#include <cstdint>

class UAnimal;
class Unit;
class Zoo;

class AnimalSide {
public:
    virtual ~AnimalSide() = default;
    // The animal with that unit id; null when there is none or the unit is of another kind.
    virtual UAnimal* animal(uint16_t unit);
    // Its current cell, and its footprint (cells, inclusive); both left as they are when unknown.
    virtual void animal_cell(const UAnimal& animal, int& x, int& z);
    virtual void animal_footprint(const UAnimal& animal, int& x1, int& z1, int& x2, int& z2);
    // The tank at its own position (0 none), whether it swims, its height.
    virtual uint16_t animal_tank(const UAnimal& animal);
    virtual bool animal_in_water(const UAnimal& animal);
    virtual float animal_height(const UAnimal& animal);
    virtual void set_animal_height(UAnimal& animal, float height);
    // Whether it is hungry enough to be fed; cages and tanks both ask this.
    virtual bool animal_hungry(const UAnimal& animal);
    // Marks the animal for a water-hygiene comfort update.
    virtual void mark_water_comfort(UAnimal& animal);
    // True when an animal that this region and water depth concern stands in the rectangle.
    virtual bool animals_in_rect(const Zoo& zoo, CellRect area, float depth, uint16_t tank, uint16_t cage,
                                 const Unit* ignore);
    // The animal forgets its region and looks it up again.
    virtual void region_changed(uint16_t unit);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline AnimalSide& animal_side() { return ServiceSlot<AnimalSide>::get(); }
inline void install_animal_side(AnimalSide* side) { ServiceSlot<AnimalSide>::install(side); }
