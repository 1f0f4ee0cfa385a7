#pragma once
// The animals' answers to the park world: an animal by unit id, where it stands, its tank, water and
// height, and the marks a changed region or water leaves on its comfort.
#include "world/animal_side.h"

class AnimalAnswers : public AnimalSide {
public:
    UAnimal* animal(uint16_t unit) override;
    void animal_cell(const UAnimal& animal, int& x, int& z) override;
    void animal_footprint(const UAnimal& animal, int& x1, int& z1, int& x2, int& z2) override;
    uint16_t animal_tank(const UAnimal& animal) override;
    bool animal_in_water(const UAnimal& animal) override;
    float animal_height(const UAnimal& animal) override;
    void set_animal_height(UAnimal& animal, float height) override;
    void mark_water_comfort(UAnimal& animal) override;
    void region_changed(uint16_t unit) override;
};
