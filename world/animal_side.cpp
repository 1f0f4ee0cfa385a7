#include "world/animal_side.h"

#include "world/unit_side.h"

UAnimal* AnimalSide::animal(uint16_t) { return nullptr; }
bool AnimalSide::animals_in_rect(const Zoo&, CellRect, float, uint16_t, uint16_t, const UnitBody*) { return false; }

UnitBody* animal_body(uint16_t unit) { return animal_side().animal(unit) ? unit_side().get(unit) : nullptr; }
