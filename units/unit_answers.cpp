/*
 * Passes the world's questions about units on to the global unit array and the visitor spawner,
 * keeping no state of its own.
 */
#include "units/unit_answers.h"

#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"

UAnimal* animal_handle(Unit* unit) { return reinterpret_cast<UAnimal*>(unit); }

UnitBody* UnitAnswers::get(uint16_t id) { return unit_array.get(id); }

// A differing serial counts as not found, even when the id is occupied.
UnitBody* UnitAnswers::find(uint16_t id, uint32_t serial) {
    Unit* u = unit_array.get(id);
    return u && u->serial == serial ? u : nullptr;
}

uint16_t UnitAnswers::spawn_visitor_group(Zoo& zoo, int size) { return zoo_spawn_visitor_group(zoo, size); }

void UnitAnswers::units_tick_begin(Zoo& zoo) { unit_array.cell_index.build(zoo); }

void UnitAnswers::units_tick_end(Zoo&) { unit_array.cell_index.drop(); }
