/*
 * Answers the animals' question about a curer's skill through one file-level object, lent by
 * pointer until null is installed.
 */
#include "game/shell/curer_answers.h"

#include "units/unit.h"

namespace {

CurerAnswers curer_answers;

} // namespace

float CurerAnswers::cure_skill(const Unit& curer) {
    return curer.is_zoo_keeper() ? curer.staff_skill(StaffSkill::cure) : 0.0f;
}

void install_curer_answers() { install_animal_staff_side(&curer_answers); }

void uninstall_curer_answers() { install_animal_staff_side(nullptr); }
