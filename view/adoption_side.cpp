/*
 * Neutral handlers that do nothing, and access to the installed panel through the ServiceSlot for
 * this type.
 */
#include "view/adoption_side.h"

#include "engine/service.h"

void AdoptionSide::gender_changed(bool) {}
void AdoptionSide::step_selection(int) {}
void AdoptionSide::open_again() {}

AdoptionSide& adoption_side() { return ServiceSlot<AdoptionSide>::get(); }
void install_adoption_side(AdoptionSide* side) { ServiceSlot<AdoptionSide>::install(side); }
