#pragma once
// The one list of every animal, visitor and staff member of the running park: a unit's id is its 1-based
// slot, freed slots are handed out again (most recently freed first), and each unit made through the add
// operations gets a serial number never reused within the park. The factory turns a human type or a
// subspecies into an object of its behaviour class through a table of class makers that the animal and
// people folders fill at start-up.
//
/// The array owns its units: removing a slot destroys the unit. The makers' table holds plain functions.
#include "engine/slot_list.h"
#include "units/unit_records.h"
#include "units/walking/unit_cell_index.h"

#include <cstdint>

class AnimalRecord;
class Unit;
struct HumanAppearance;

constexpr int human_type_count = 13;
constexpr int panther_species = 18;
constexpr int second_panther_species = 34; // made by the panther maker too

// Makes a new unit of one class, constructed and not placed.
using UnitMaker = Unit* (*)();

struct UnitMakers {
    UnitMaker human[human_type_count + 1] = {}; // by human type 1..13
    UnitMaker species[50] = {};                 // by species number 1..49
};

extern UnitMakers unit_makers;

// A new unit of the class of a human type (1..13), or for human type 0 of the species of a subspecies
// record of species_res; null for a human type or species number outside the tables, a subspecies
// outside the records, or a class whose maker is not installed.
Unit* create_unit(int human_type, int subspecies);

class UnitArray {
public:
    static constexpr int grow_step = 300;
    static constexpr int32_t max_live_units = 32767;

    UnitArray();
    ~UnitArray();
    UnitArray(const UnitArray&) = delete;
    UnitArray& operator=(const UnitArray&) = delete;

    // The unit of an id; null outside 1..count and for a free slot.
    Unit* get(int32_t id) const;
    int32_t count() const { return slots.slot_count(); }
    int32_t live_count() const { return slots.used_count(); }
    // Renewed whenever a unit is stored or removed, the array cleared or read; never reset, so a list of
    // units kept with the number it was made at is stale when the number differs.
    uint32_t change_count() const { return changes; }

    // Stores the unit in a reused or new slot and gives it the slot's id; 0 (nothing stored, the unit left
    // without an id) at the limit of live units.
    int16_t add(Unit* unit);
    // A new unit made, stored, given a serial and set up; null with nothing taken (no slot, no serial) when
    // the class cannot be made or the array is full.
    Unit* add_animal(uint16_t zoo, int x, int z, uint16_t subspecies, const AnimalRecord* record, int flag);
    Unit* add_visitor(uint16_t zoo, int x, int z, int gender, const HumanAppearance* appearance, Unit* join_visitor);
    Unit* add_staff(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* appearance);
    // Destroys the unit of a live id and frees its slot; anything else (0, negative, past the count, a
    // free slot) destroys and frees nothing.
    void remove(int32_t id);
    // Counter 0, every unit destroyed from the highest id down, the array and its free slots emptied.
    void clear();
    void reset_serial() { serial = 0; }

    // The list's save record: the serial counter, each slot (the class keys, then the unit's own record) and
    // the free slots. Reading appends to the list; it fails on a class the factory cannot make, a unit whose
    // id is not its slot or any failed piece, leaving what it read for the caller to clear.
    int write(File& file) const;
    int read(File& file);

    // The clock's broadcasts, highest id first; a unit removed by an earlier one is skipped.
    void half_hourly();
    void hourly();
    void monthly();

    UnitRoute route_a; // scratch routes of path planning
    UnitRoute route_b;
    UnitCellIndex cell_index; // the ticking park's units by cell
    uint32_t serial = 0;      // the last serial handed out

private:
    Unit* finish_add(Unit* unit);

    SlotList<Unit> slots{grow_step}; // by id
    uint32_t changes = 0;
};

extern UnitArray unit_array;
