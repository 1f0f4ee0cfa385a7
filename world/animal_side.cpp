/*
 * Default answers of null or false, inherited wherever an installed side overrides nothing.
 */
#include "world/animal_side.h"

UAnimal* AnimalSide::animal(uint16_t) { return nullptr; }
UnitBody* AnimalSide::animal_body(uint16_t) { return nullptr; }
bool AnimalSide::animals_in_rect(const Zoo&, CellRect, float, uint16_t, uint16_t, const UnitBody*) { return false; }
