/*
 * Builds units through a table of makers, keeps them in numbered slots and passes periodic calls
 * on to them. The three typed add methods share one path: create_unit picks the maker, finish_add
 * gives the unit a slot and serial, and only then is it initialised, so its id is already set by
 * then.
 */
#include "units/unit_array.h"

#include "data/living/species_res.h"
#include "units/unit.h"

UnitMakers unit_makers;
UnitArray unit_array;

// A nonzero human_type wins and subspecies is ignored; zero selects an animal. An empty maker
// entry gives null, like an out-of-range type.
Unit* create_unit(int human_type, int subspecies) {
    if (human_type != 0) {
        const auto type = static_cast<int16_t>(human_type);
        if (type < 1 || type > human_type_count) return nullptr;
        UnitMaker make = unit_makers.human[type];
        return make ? make() : nullptr;
    }
    const SubspeciesInfo* s = species_res.get_subspecies(subspecies);
    if (!s) return nullptr;
    int n = s->species;
    if (n < 1 || n > unit_species_count) return nullptr;
    // Both panther species share one maker entry.
    if (n == second_panther_species) n = panther_species;
    UnitMaker make = unit_makers.species[n];
    return make ? make() : nullptr;
}

UnitArray::UnitArray() {
    route_a.init(10, -1.0f);
    route_b.init(10, -1.0f);
}

UnitArray::~UnitArray() {
    clear();
    route_a.free();
    route_b.free();
}

Unit* UnitArray::get(int32_t id) const { return slots.get(id); }

int16_t UnitArray::add(Unit* unit) {
    // Zero means refused, which finish_add relies on.
    if (!unit || live_count() >= max_live_units) return 0;
    ++changes;
    unit->id = static_cast<int16_t>(slots.add(unit));
    return unit->id;
}

// Takes ownership: a unit refused a slot is deleted here and uses up no serial.
Unit* UnitArray::finish_add(Unit* unit) {
    if (!unit) return nullptr;
    if (!add(unit)) {
        delete unit;
        return nullptr;
    }
    unit->serial = ++serial;
    return unit;
}

Unit* UnitArray::add_animal(uint16_t zoo, int x, int z, uint16_t subspecies, const AnimalRecord* record, int flag) {
    Unit* u = finish_add(create_unit(0, subspecies));
    if (u) u->place_animal(zoo, x, z, record, flag);
    return u;
}

Unit* UnitArray::add_visitor(uint16_t zoo, int x, int z, int gender, const HumanAppearance* appearance,
                             Unit* join_visitor) {
    Unit* u = finish_add(create_unit(1, 0));
    if (u) u->init_visitor(zoo, x, z, gender, appearance, join_visitor);
    return u;
}

Unit* UnitArray::add_staff(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* appearance) {
    Unit* u = finish_add(create_unit(human_type, 0));
    if (u) u->init(zoo, x, z, human_type, gender, appearance);
    return u;
}

// The slot is emptied first, so nothing the unit's destruction looks up finds it.
void UnitArray::remove(int32_t id) {
    cell_index.remove(id);
    ++changes;
    slots.remove(id);
}

void UnitArray::clear() {
    cell_index.drop();
    // Numbering restarts, so the next unit added gets serial 1.
    serial = 0;
    ++changes;
    slots.clear();
}

void UnitArray::half_hourly() {
    // The count is read once: with 5, ids 5 down to 1 are visited, and higher ids added meanwhile
    // are not.
    for (int32_t id = count(); id >= 1; --id)
        if (Unit* u = get(id)) u->half_hourly();
}

void UnitArray::hourly() {
    for (int32_t id = count(); id >= 1; --id)
        if (Unit* u = get(id)) u->hourly();
}

void UnitArray::monthly() {
    for (int32_t id = count(); id >= 1; --id)
        if (Unit* u = get(id)) u->monthly();
}
