// What the advice and goal conditions read of visitors and staff.
#include "data/living/opinion_res.h"
#include "people/human.h"
#include "people/staff/manager.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor.h"
#include "units/script/unit_variable.h"

namespace {

// The opinion kind of a complaint variable, 0 for another variable.
int complaint_kind(UnitVariable v) {
    // 0 can serve as "not a complaint" because no complaint maps to it. For example,
    // complaint_no_seat gives 6, the kind UVisitor::unit_variable then looks for.
    switch (v) {
    case UnitVariable::complaint_no_food: return 1;
    case UnitVariable::complaint_no_drink: return 2;
    case UnitVariable::complaint_no_seat: return 6;
    case UnitVariable::complaint_no_restroom: return 7;
    case UnitVariable::complaint_zoo_cleanness: return 11;
    default: return 0;
    }
}

} // namespace

float UHuman::unit_variable(UnitVariable v) {
    return v == UnitVariable::gender ? static_cast<float>(static_cast<unsigned char>(get_gender())) : 0.0f;
}

// Variables that are neither the visitor's own nor a complaint fall through to UHuman, which knows
// the gender and answers 0 for the rest.
float UVisitor::unit_variable(UnitVariable v) {
    switch (v) {
    case UnitVariable::satisfaction: return get_satisfaction();
    case UnitVariable::init_visiting_desire: return init_visiting_desire;
    default: break;
    }
    const int kind = complaint_kind(v);
    if (kind == 0) return UHuman::unit_variable(v);
    // The complaint list, searched from its last entry.
    for (int n = get_opinion_count(1); n >= 1; --n) {
        // Entries are numbered from 1, and a null one is skipped. The first match settles the
        // answer, so three complaints of one kind still read as 1.
        const Opinion* o = get_opinion(n, 1);
        if (o && o->kind == kind) return 1;
    }
    return 0;
}

float UStaff::unit_variable(UnitVariable v) {
    switch (v) {
    case UnitVariable::morale: return morale;
    case UnitVariable::skill: return get_skill();
    // Staff who are not managers answer 0. For a manager, get_office may choose a new office, so
    // reading this variable can change its state.
    case UnitVariable::has_office: {
        UManager* manager = as_UManager();
        return manager && manager->get_office() ? 1.0f : 0.0f;
    }
    default: return UHuman::unit_variable(v);
    }
}
