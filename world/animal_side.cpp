#include "world/animal_side.h"

UAnimal* AnimalSide::animal(uint16_t) { return nullptr; }
void AnimalSide::animal_cell(const UAnimal&, int&, int&) {}
void AnimalSide::animal_footprint(const UAnimal&, int&, int&, int&, int&) {}
uint16_t AnimalSide::animal_tank(const UAnimal&) { return 0; }
bool AnimalSide::animal_in_water(const UAnimal&) { return false; }
float AnimalSide::animal_height(const UAnimal&) { return 0.0f; }
void AnimalSide::set_animal_height(UAnimal&, float) {}
bool AnimalSide::animal_hungry(const UAnimal&) { return false; }
void AnimalSide::mark_water_comfort(UAnimal&) {}
bool AnimalSide::animals_in_rect(const Zoo&, CellRect, float, uint16_t, uint16_t, const Unit*) { return false; }
void AnimalSide::region_changed(uint16_t) {}
