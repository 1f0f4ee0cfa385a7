#include "animals/animal_answers.h"

#include "animals/animal.h"
#include "units/unit_array.h"
#include "world/regions/tank.h"

namespace {

constexpr uint8_t comfort_hygiene_bit = 1u << 4;    // component E
constexpr uint8_t flag_enclosure_changed = 1u << 5; // tank reachability to be tested again

} // namespace

UAnimal* AnimalAnswers::animal(uint16_t unit) {
    // Every animal class derives from UAnimal; people and fixture units do not.
    return dynamic_cast<UAnimal*>(unit_array.get(unit));
}

void AnimalAnswers::animal_cell(const UAnimal& animal, int& x, int& z) {
    x = animal.cell_x;
    z = animal.cell_z;
}

void AnimalAnswers::animal_footprint(const UAnimal& animal, int& x1, int& z1, int& x2, int& z2) {
    x1 = animal.cell_x;
    z1 = animal.cell_z;
    x2 = animal.cell_x + animal.size - 1;
    z2 = animal.cell_z + animal.size - 1;
}

uint16_t AnimalAnswers::animal_tank(const UAnimal& animal) {
    const Tank* tank = animal.get_tank(-1, -1);
    return tank ? tank->id : 0;
}

bool AnimalAnswers::animal_in_water(const UAnimal& animal) { return animal.in_water != 0; }

float AnimalAnswers::animal_height(const UAnimal& animal) { return animal.height; }

void AnimalAnswers::set_animal_height(UAnimal& animal, float height) { animal.height = height; }

void AnimalAnswers::mark_water_comfort(UAnimal& animal) { animal.block.comfort_dirty |= comfort_hygiene_bit; }

void AnimalAnswers::region_changed(uint16_t unit) {
    if (UAnimal* a = animal(unit)) {
        a->block.comfort_dirty = 0xFF;
        a->block.animal_flags |= flag_enclosure_changed;
    }
}
