#pragma once
// What the park view's animal placement asks of the career sheet's animals page: the stored animal being
// placed (its 1-based record in the player's animal list, 0 none) and clearing it once placed. The interface
// installs its answer; until it does no record is selected.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class CareerAnimalsSide {
public:
    virtual ~CareerAnimalsSide() = default;
    virtual int32_t career_selected_animal();
    virtual void set_career_selected_animal(int32_t index);
};

// The installed answer (the neutral one while none is); installing null restores the neutral one.
CareerAnimalsSide& career_animals_side();
void install_career_animals_side(CareerAnimalsSide* side);
