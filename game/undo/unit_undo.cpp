/*
 * Takes back edits made to units in the park. Each record saves in its constructor what undo
 * needs, and undo looks the unit or zoo up again, asks whether the step is allowed, and returns
 * without changes if not. Records about a unit still in the park find it by id and creation stamp;
 * those about one that left hold a snapshot, a record or a serial to rebuild it from. Money is
 * booked after the unit has been placed or removed, so a refused undo costs nothing.
 */
#include "game/undo/unit_undo.h"

#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "game/career/animal_record.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "people/human.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <algorithm>

namespace {

// The unit with that id while it still carries the stamp.
Unit* unit_undo_live(uint16_t id, uint32_t created_ms) {
    // Id 0 means no unit. Comparing the stamp keeps a record from acting on another unit that now
    // answers to the same id.
    Unit* unit = id ? unit_array.get(id) : nullptr;
    return unit && unit->created_ms == created_ms ? unit : nullptr;
}

// The firm's asset account 1 (the value of the animals bought) grows by the subspecies' price (or shrinks).
void unit_undo_value(const Zoo& zoo, uint16_t subspecies, float sign) {
    // The price is looked up at the time of the undo; without a firm or a known subspecies nothing
    // is booked.
    const SubspeciesInfo* kind = species_res.get_subspecies(subspecies);
    if (Firm* firm = firm_array.get(zoo.firm_id); firm && kind) firm->add_asset(1, sign * kind->price);
}

// An animal came onto or off a show stage: the cages and tanks count their animals again and every animal
// of the park weighs its comfort anew.
void unit_undo_show_settle(Zoo& zoo) {
    // Cages and tanks recount before the animals are marked, so comfort is not weighed against the
    // old counts.
    for (int32_t k = 1; k <= zoo.cages.slot_count(); ++k)
        if (Cage* cage = zoo.cages.get(k)) cage->collect_animals(zoo);
    for (int32_t k = 1; k <= zoo.tanks.slot_count(); ++k)
        if (Tank* tank = zoo.tanks.get(static_cast<uint32_t>(k))) tank->collect_animals();
    const DynArray& animals = zoo.list(list_animals);
    for (int32_t k = 1; k <= animals.count; ++k)
        if (Unit* animal = unit_array.get(static_cast<int32_t>(animals.id_at(k)))) animal->mark_comfort_dirty(255);
}

} // namespace

void settle_show_change(Zoo& zoo) { unit_undo_show_settle(zoo); }

UnitPlaceUndo::UnitPlaceUndo(const Unit& unit)
    : ZooUndo(kind_code), unit_id(static_cast<uint16_t>(unit.id)), created_ms(unit.created_ms) {}

void UnitPlaceUndo::undo() {
    Unit* unit = unit_undo_live(unit_id, created_ms);
    Zoo* zoo = unit ? unit->zoo() : nullptr;
    if (!zoo) return;
    // The footprint is copied now because the cost is booked on it after the unit is gone. A size
    // of 0 still gives one cell.
    const CellRect footprint =
        CellRect::sized(unit->cell_x, unit->cell_z, std::max<int>(unit->size, 1), std::max<int>(unit->size, 1));
    if (!zoo_can_remove_unit(*zoo, *unit, false, false)) return;
    // The shelter has to be looked up before the removal, while the unit still names the item it
    // is inside.
    Item* shelter = unit->inside_item ? item_array.item(unit->inside_item) : nullptr;
    zoo_remove_unit(*zoo, *unit, true, false);
    if (shelter) {
        const ItemInfo* info = shelter->info();
        if (info && info->item_type == item_type_water_free) zoo->remove_item(shelter, false, false, true);
    }
    if (cost.amount > 0.0f) cost.book(*zoo, footprint, true);
}

UnitMoveUndo::UnitMoveUndo(const Unit& unit)
    : ZooUndo(kind_code), unit_id(static_cast<uint16_t>(unit.id)),
      octant(static_cast<uint8_t>(unit.heading.get_octant())), x(unit.cell_x), z(unit.cell_z),
      created_ms(unit.created_ms) {}

// The move goes through the usual check for the saved cell and facing, so a cell that has since
// been blocked leaves the unit where it is.
void UnitMoveUndo::undo() {
    Unit* unit = unit_undo_live(unit_id, created_ms);
    Zoo* zoo = unit ? unit->zoo() : nullptr;
    if (!zoo || !zoo_can_move_unit(*zoo, *unit, octant, x, z)) return;
    zoo_move_unit(*zoo, *unit, octant, x, z, false);
}

// The zoo is kept by id and the person by snapshot, since the unit itself will be gone when undo
// runs.
HumanRemovalUndo::HumanRemovalUndo(Unit& person)
    : ZooUndo(kind_code), zoo_id(person.zoo_index), octant(static_cast<uint8_t>(person.heading.get_octant())),
      x(person.cell_x), z(person.cell_z) {
    snapshot.capture(person);
}

void HumanRemovalUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    // A human type of 0 in the snapshot leaves nobody to hire.
    if (!zoo || !snapshot.human_type) return;
    const HumanType* type = human_res.get_human_type(snapshot.human_type);
    const int size = type ? std::max<int>(type->unit_size, 1) : 1;
    if (!zoo_can_place_human(*zoo, snapshot.human_type, CellRect::sized(x, z, size, size), nullptr)) return;
    // Model and head texture are passed in at hiring so that the new unit is made with the former
    // looks; the rest of the snapshot is written over it afterwards.
    HumanAppearance look;
    look.model = snapshot.model;
    look.head_texture = snapshot.variant;
    Unit* person = zoo_add_staff(*zoo, x, z, snapshot.human_type, snapshot.gender, &look);
    if (!person) return;
    person->heading.set_octant(octant);
    snapshot.apply(*person);
}

AnimalRemovalUndo::AnimalRemovalUndo(Unit& animal)
    : ZooUndo(kind_code), zoo_id(animal.zoo_index), octant(static_cast<uint8_t>(animal.heading.get_octant())),
      x(animal.cell_x), z(animal.cell_z), record(std::make_unique<AnimalRecord>()) {
    // If the capture fails, the record is dropped and both costs stay unset; undo then stops at
    // the null record.
    if (!record->capture(animal)) {
        record.reset();
        return;
    }
    const SubspeciesInfo* kind = species_res.get_subspecies(record->subspecies);
    cost.set_asset_move(1, 0, kind ? kind->price : 0.0f, 0xFF0000FFu);
    second_cost.set_expense_refund(9, animal.get_resale_deduction(), 0xFF0000FFu);
}

AnimalRemovalUndo::~AnimalRemovalUndo() = default;

void AnimalRemovalUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo || !record) return;
    const SpeciesModelInfo* model = model_species_res.get(record->model);
    // The larger of the two model sizes is used for both sides, so sizes 2 and 3 ask for 3 by 3
    // free cells. An unknown model asks for one cell and takes variant 'A'.
    const int size = model ? std::max<int>({model->sizes[0], model->sizes[1], 1}) : 1;
    const char variant = model ? model->variant : 'A';
    const CellRect footprint = CellRect::sized(x, z, size, size);
    if (!zoo_can_place_animal(*zoo, record->subspecies, variant, footprint, false, nullptr, -1)) return;
    Unit* animal = zoo_add_animal(*zoo, x, z, record->subspecies, record.get(), false, -1);
    if (!animal) return;
    animal->heading.set_octant(octant);
    record->apply_to_unit(*animal);
    cost.book(*zoo);
    second_cost.book(*zoo);
    // The two bookings are shown as one sum over the footprint: with amounts of 1000 and 300 the
    // figure is 700. A sum of 0 shows nothing.
    const float shown = cost.amount - second_cost.amount;
    if (shown != 0.0f) UndoCost::show(footprint, shown, cost.colour);
    // The firm's and the group's tables of animals sold count it and its proceeds no more, even at 0.
    if (ZooFirm* books = zoo->firm()) {
        books->take_back_animal_sale(record->subspecies, animal->is_adult(), shown);
        if (ZooAccounts* group = books->group())
            group->take_back_animal_sale(record->subspecies, animal->is_adult(), shown);
    }
}

// The serial is saved instead of the unit id because the animal is looked for among the stored
// records, not among the park's units.
AnimalStoreUndo::AnimalStoreUndo(const Unit& animal)
    : ZooUndo(kind_code), serial(animal.serial), zoo_id(animal.zoo_index),
      octant(static_cast<uint8_t>(animal.heading.get_octant())), x(animal.cell_x), z(animal.cell_z) {}

void AnimalStoreUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo) return;
    AnimalRecordList& store = player_profile.animals;
    // Searching down from the last record leaves k at 0 when no serial matches.
    int k = store.count();
    while (k >= 1 && store.get(k)->serial != serial) --k;
    if (k < 1) return;
    // This refers into the store, so it must not be used once the entry has been removed.
    const AnimalRecord& record = *store.get(k);
    const SpeciesModelInfo* model = model_species_res.get(record.model);
    const int size = model ? std::max<int>({model->sizes[0], model->sizes[1], 1}) : 1;
    const char variant = model ? model->variant : 'A';
    if (!zoo_can_place_animal(*zoo, record.subspecies, variant, CellRect::sized(x, z, size, size), false, nullptr, -1))
        return;
    // Copied out because the price is booked after the record has left the store.
    const uint16_t subspecies = record.subspecies;
    Unit* animal = zoo_add_animal(*zoo, x, z, subspecies, &record, false, -1);
    if (!animal) return;
    animal->heading.set_octant(octant);
    // The entry is written into the animal first and removed second; a placement that failed above
    // returns with the store untouched.
    store.apply_to_unit(k, *animal);
    store.remove(k);
    unit_undo_value(*zoo, subspecies, 1.0f);
}

AnimalUnstoreUndo::AnimalUnstoreUndo(const Unit& animal)
    : ZooUndo(kind_code), unit_id(static_cast<uint16_t>(animal.id)), created_ms(animal.created_ms) {}

void AnimalUnstoreUndo::undo() {
    Unit* animal = unit_undo_live(unit_id, created_ms);
    Zoo* zoo = animal && animal->is_animal() ? animal->zoo() : nullptr;
    if (!zoo) return;
    // Read before the removal, since the price still has to be booked once the animal is out of
    // the park.
    const uint16_t subspecies = animal->subspecies();
    // Storing comes before removing: a result of 0 means no record was made, and the animal must
    // then stay.
    if (player_profile.animals.add_from_unit(animal->id) == 0) return;
    zoo_remove_unit(*zoo, *animal, true, false);
    unit_undo_value(*zoo, subspecies, -1.0f);
}

ShowEnterUndo::ShowEnterUndo(const Unit& animal)
    : ZooUndo(kind_code), unit_id(static_cast<uint16_t>(animal.id)), created_ms(animal.created_ms) {}

void ShowEnterUndo::undo() {
    Unit* animal = unit_undo_live(unit_id, created_ms);
    Zoo* zoo = animal ? animal->zoo() : nullptr;
    Item* item = zoo && animal->inside_item ? item_array.item(animal->inside_item) : nullptr;
    AnimalTheater* stage = item ? item->as_animal_theater() : nullptr;
    // A null stage covers every earlier miss as well: no live unit, no zoo, not inside an item, or
    // inside one that is no theater.
    if (!stage || !stage->can_release(static_cast<uint16_t>(animal->id))) return;
    // The animal leaves onto its own current cell; if it can't, the facing and the stage's lists
    // are left alone.
    if (!animal->leave_item(animal->cell_x, animal->cell_z)) return;
    // Four octants are half a turn, and the mask wraps the sum: 6 becomes 10 and then 2.
    animal->heading.set_octant((animal->heading.get_octant() + 4) & 7);
    stage->remove_retired(static_cast<uint16_t>(animal->id));
    unit_undo_show_settle(*zoo);
}

ShowLeaveUndo::ShowLeaveUndo(const Unit& animal, const Item& stage)
    : ZooUndo(kind_code), unit_id(static_cast<uint16_t>(animal.id)), created_ms(animal.created_ms), stage_id(stage.id) {
}

void ShowLeaveUndo::undo() {
    Unit* animal = unit_undo_live(unit_id, created_ms);
    Zoo* zoo = animal ? animal->zoo() : nullptr;
    Item* item = zoo ? item_array.item(stage_id) : nullptr;
    AnimalTheater* stage = item ? item->as_animal_theater() : nullptr;
    // The stage is found by id alone, so its zoo is compared to make sure it stands in the
    // animal's own park.
    if (!stage || stage->zoo_id != zoo->zoo_id) return;
    send_onto_stage(*zoo, *animal, *stage);
}

// Both checks come before the first change, so a false result leaves the animal's task, load and
// place as they were.
bool send_onto_stage(Zoo& zoo, Unit& animal, AnimalTheater& stage) {
    if (!stage.can_accept(static_cast<uint16_t>(animal.id)) || !zoo_can_remove_unit(zoo, animal, false, false))
        return false;
    // The watch lives until the function returns and so spans both the entry and the settling
    // after it.
    AnimalMoodWatch watch(zoo);
    animal.stop_task(0);
    // A koala also lets go of its tree before it goes on stage.
    animal.release_interact_points();
    animal.drop_carrying();
    animal.enter_item(stage);
    unit_undo_show_settle(zoo);
    return true;
}
