#pragma once
// What cages, tanks and the placement rules ask of the animals (animals/) as a whole: an animal by unit id,
// and whether one stands in a rectangle. What they ask of one animal is a question to its body
// (world/unit_body.h). The animals install their answers; until they do, no unit is an animal.
#include "engine/service.h"
#include "world/cell_rect.h"

#include <cstdint>

class UAnimal;
class UnitBody;
class Zoo;

class AnimalSide {
public:
    virtual ~AnimalSide() = default;
    // The animal with that unit id; null when there is none or the unit is of another kind.
    virtual UAnimal* animal(uint16_t unit);
    // The same animal as the world sees it, its body; null as above.
    virtual UnitBody* animal_body(uint16_t unit);
    // True when an animal that this region and water depth concern stands in the rectangle.
    virtual bool animals_in_rect(const Zoo& zoo, CellRect area, float depth, uint16_t tank, uint16_t cage,
                                 const UnitBody* ignore);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline AnimalSide& animal_side() { return ServiceSlot<AnimalSide>::get(); }
inline void install_animal_side(AnimalSide* side) { ServiceSlot<AnimalSide>::install(side); }
