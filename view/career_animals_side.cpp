/*
 * The neutral answer reports record 0 and ignores writes; the ServiceSlot for this type holds the
 * installed object.
 */
#include "view/career_animals_side.h"

#include "engine/service.h"

int32_t CareerAnimalsSide::career_selected_animal() { return 0; }
void CareerAnimalsSide::set_career_selected_animal(int32_t) {}

CareerAnimalsSide& career_animals_side() { return ServiceSlot<CareerAnimalsSide>::get(); }
void install_career_animals_side(CareerAnimalsSide* side) { ServiceSlot<CareerAnimalsSide>::install(side); }
