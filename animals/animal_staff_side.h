#pragma once
// What the animals ask of the staff (people/): a zoo keeper's cure skill, which picks the fast treatment.
// Until the people install their answers, every curer has no skill.
#include "engine/service.h"

class Unit;

class AnimalStaffSide {
public:
    virtual ~AnimalStaffSide() = default;
    // The cure skill (0..100) of a zoo keeper; 0 for anyone else.
    virtual float cure_skill(const Unit&) { return 0.0f; }
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline AnimalStaffSide& animal_staff_side() { return ServiceSlot<AnimalStaffSide>::get(); }
inline void install_animal_staff_side(AnimalStaffSide* side) { ServiceSlot<AnimalStaffSide>::install(side); }
