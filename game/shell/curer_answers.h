#pragma once
// The game's answer to the animals about their curers: a zoo keeper's cure skill, which picks the fast
// treatment.
#include "animals/animal_staff_side.h"

class CurerAnswers : public AnimalStaffSide {
public:
    // The cure skill of a zoo keeper (the player's own too); 0 for anyone else.
    float cure_skill(const Unit& curer) override;
};

void install_curer_answers();
void uninstall_curer_answers();
