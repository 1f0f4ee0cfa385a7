/*
 * Answers the park world's questions about people by looking a unit up by id in unit_array and
 * casting it to the wanted kind. An id that does not fit gives null, false or a neutral number, so
 * callers need no check of their own first. Zoo-wide events go the other way: the staff list is
 * walked by 1-based position and the event handed to its members.
 */
#include "people/staff/staff_answers.h"

#include "people/staff/manager.h"
#include "people/staff/marine_spec.h"
#include "people/staff/zoo_keeper.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"

namespace {

// Slot `slot` (1-based) of the manager of that unit id; null when there is none.
const ResearchSlot* manager_slot(uint16_t unit, int slot) {
    // The range test runs before the subtraction: with 3 slots, slot 3 reads element 2, while 0
    // and 4 give null. The pointer leads into the manager's own container, so callers read from it
    // at once and do not keep it.
    const UManager* m = as_UManager(unit_array.get(unit));
    if (!m || slot < 1 || slot > static_cast<int>(m->research_slots.size())) return nullptr;
    return &m->research_slots[static_cast<size_t>(slot - 1)];
}

} // namespace

UHuman* StaffAnswers::human(uint16_t unit) { return as_UHuman(unit_array.get(unit)); }

UStaff* StaffAnswers::staff(uint16_t unit) { return as_UStaff(unit_array.get(unit)); }

UZooKeeper* StaffAnswers::player_keeper(uint16_t unit) {
    Unit* u = unit_array.get(unit);
    // The cast is reached only for the player's own character, so an ordinary keeper gives null
    // just as a missing unit does.
    return u && u->is_player_zoo_keeper() ? as_UZooKeeper(u) : nullptr;
}

UMarineSpec* StaffAnswers::player_marine_specialist(uint16_t unit) {
    Unit* u = unit_array.get(unit);
    return u && u->is_player_marine_specialist() ? as_UMarineSpec(u) : nullptr;
}

void StaffAnswers::drop_work_area(Zoo& zoo, Item& marker) {
    // Positions run from the count down to 1, so an empty list skips the loop.
    for (int16_t k = static_cast<int16_t>(grid_of(&zoo)->list(list_staff).count); k >= 1; --k) {
        UStaff* member = grid_of(&zoo)->staff_member(k);
        // Staff of other kinds match neither cast and are passed over.
        if (UZooKeeper* keeper = as_UZooKeeper(member)) keeper->remove_work_area(marker);
        else if (UMarineSpec* spec = as_UMarineSpec(member)) spec->remove_work_area(marker);
    }
}

float StaffAnswers::wage(uint16_t unit) {
    const UStaff* s = staff(unit);
    return s ? s->salary : 0.0f;
}

float StaffAnswers::research_slot_progress(uint16_t unit, int slot) {
    const ResearchSlot* s = manager_slot(unit, slot);
    // -1 marks a missing slot, which keeps it apart from a slot whose progress is still 0.
    return s ? s->progress : -1.0f;
}

bool StaffAnswers::research_slot(uint16_t unit, int slot, ManagerResearchSlot& out) {
    const ResearchSlot* s = manager_slot(unit, slot);
    // On false `out` keeps whatever the caller had in it.
    if (!s) return false;
    out.kind = s->topic.kind;
    out.id = static_cast<uint32_t>(s->topic.index);
    out.progress = s->progress;
    out.active = s->active != 0;
    return true;
}

void StaffAnswers::animal_born(Zoo& zoo, UnitBody& animal) {
    for (int16_t k = static_cast<int16_t>(grid_of(&zoo)->list(list_staff).count); k >= 1; --k)
        if (UStaff* member = grid_of(&zoo)->staff_member(k)) member->on_new_animal(*unit_of(&animal));
}

void StaffAnswers::animal_died(Zoo& zoo, UnitBody& animal) {
    for (int16_t k = static_cast<int16_t>(grid_of(&zoo)->list(list_staff).count); k >= 1; --k)
        if (UStaff* member = grid_of(&zoo)->staff_member(k)) member->on_animal_death(*unit_of(&animal));
}
