#include "game/economy/firm.h"

#include "game/shell/staff_game_side.h"
#include "people/staff.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"

namespace {

// The newcomer stands in the zoo's unit and staff lists (once each).
void firm_enlist_staff(Zoo& zoo, const Unit& unit) {
    const auto id = static_cast<uint16_t>(unit.id);
    for (ZooIdList which : {list_units, list_staff}) {
        DynArray& list = zoo.list(which);
        bool listed = false;
        for (int32_t k = 1; k <= list.count && !listed; ++k) listed = list.id_at(k) == id;
        if (!listed) list.add(&id);
    }
}

} // namespace

Unit* Firm::hire_staff(int human_type, int x, int y, int n) {
    StaffApplicantList* list = applicants(human_type);
    Zoo* z = zoo();
    StaffApplicant* applicant = list && z ? list->get(n) : nullptr;
    if (!applicant) return nullptr;
    HumanAppearance look;
    look.model = applicant->model;
    look.head_texture = applicant->variant1;
    look.body_texture = applicant->variant2;
    Unit* unit = unit_array.add_staff(static_cast<uint16_t>(zoo_index), x, y, human_type, applicant->gender, &look);
    if (!unit) return nullptr;
    firm_enlist_staff(*z, *unit);
    applicant->apply_to(*unit);
    list->remove(n);
    if (UStaff* newcomer = as_UStaff(unit))
        for (int16_t k = static_cast<int16_t>(z->list(list_staff).count); k >= 1; --k)
            if (UStaff* other = z->staff_member(k); other && other != newcomer) other->on_colleague_hired(*newcomer);
    return unit;
}

void Firm::fire_staff(Unit& unit, bool post_message) {
    Zoo* z = zoo();
    UStaff* member = as_UStaff(&unit);
    if (z && member && member->zoo_index == static_cast<uint16_t>(zoo_index)) ::fire_staff(*z, *member, post_message);
}
