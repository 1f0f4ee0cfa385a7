/*
 * Turns entry n of an applicant list into a staff unit in the firm's zoo, tells the colleagues
 * already there, and dismisses staff of that same zoo.
 */
#include "game/economy/firm.h"

#include "game/shell/staff_game_answers.h"
#include "people/staff/staff.h"
#include "units/zoo_units.h"
#include "world/park/zoo_grid.h"

Unit* Firm::hire_staff(int human_type, int x, int y, int n) {
    StaffApplicantList* list = applicants(human_type);
    Zoo* z = zoo();
    StaffApplicant* applicant = list && z ? list->get(n) : nullptr;
    if (!applicant) return nullptr;
    HumanAppearance look;
    look.model = applicant->model;
    look.head_texture = applicant->variant1;
    look.body_texture = applicant->variant2;
    Unit* unit = zoo_add_staff(*z, x, y, human_type, applicant->gender, &look);
    // A failed placement leaves the applicant on the list, so the hire can be tried again.
    if (!unit) return nullptr;
    applicant->apply_to(*unit);
    // Removed only after apply_to, since applicant points at an entry of this list.
    list->remove(n);
    if (UStaff* newcomer = as_UStaff(unit))
        for (int16_t k = static_cast<int16_t>(grid_of(z)->list(list_staff).count); k >= 1; --k)
            if (UStaff* other = grid_of(z)->staff_member(k); other && other != newcomer)
                other->on_colleague_hired(*newcomer);
    return unit;
}

void Firm::fire_staff(Unit& unit, bool post_message) {
    Zoo* z = zoo();
    UStaff* member = as_UStaff(&unit);
    // The leading :: reaches the global function, which this method's name would otherwise hide.
    if (z && member && member->zoo_index == static_cast<uint16_t>(zoo_index)) ::fire_staff(*z, *member, post_message);
}
