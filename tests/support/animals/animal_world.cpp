/*
 * Builds a small zoo for animal tests and steps its animals frame by frame. A test makes a
 * subspecies, a model row of it and a record of that row, and add turns the record into a placed
 * unit. The game side counts goods and births, and calls back into the world to make young. Units,
 * catalogues and game time are program globals, so the destructor empties the unit array and both
 * species tables.
 */
#include "tests/support/animals/animal_world.h"

#include "animals/animal.h"
#include "animals/animals_install.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace test {

void AnimalWorldGame::apply_record(const AnimalRecord& record, UAnimal& animal) { record.apply_to_unit(animal); }

// The unit id is the index into 64 counters, and at() throws for an id of 64 or more.
void AnimalWorldGame::list_goods(UAnimal& animal) { ++listed.at(static_cast<size_t>(animal.id)); }

void AnimalWorldGame::unlist_goods(UAnimal& animal) { ++unlisted.at(static_cast<size_t>(animal.id)); }

// Declared before the Installed scopes, so the animals' start-up runs before the test's sides go
// in and is undone after they are gone.
AnimalWorld::Started::Started() { install_animals(); }

AnimalWorld::Started::~Started() { uninstall_animals(); }

// The parents' serials go into the record before add, because the factory builds the young from
// that record. Without a world there is nowhere to place it and the result is null.
UAnimal* AnimalWorldGame::add_young(Zoo&, int model_row, int x, int z, UAnimal& father, UAnimal& mother) {
    if (!world) return nullptr;
    AnimalRecord& r = world->record(static_cast<uint16_t>(model_row));
    r.father_serial = father.serial;
    r.mother_serial = mother.serial;
    return &world->add(r, x, z);
}

void AnimalWorldGame::book_birth(UAnimal& young, UAnimal& father, UAnimal& mother) {
    births.push_back({young.id, father.id, mother.id});
}

// The rectangles include both corners: the cage is 5 × 5 = 25 cells and the tank 6 × 6 = 36, so
// the map must reach x 13 and z 6. Firm 1 is the one id that the test economy answers for.
AnimalWorld::AnimalWorld(int width, int depth) : park(width, depth) {
    game.world = this;
    park.zoo.firm_id = 1;
    cage = park.cage(1, 1, 5, 5);
    park.zoo.cages.get(cage)->cell_count = 25;
    park.heights(8, 1, 13, 6, -100.0f);
    tank = park.tank(8, 1, 13, 6);
    park.water(8, 1, 13, 6, 0.0f);
    Tank& t = *park.zoo.tanks.get(tank);
    t.cell_count = t.tank_water_cells = 36;
}

// Runs before the members are destroyed, so the units go while their records and the installed
// sides still exist.
AnimalWorld::~AnimalWorld() {
    unit_array.clear();
    model_species_res.deinit();
    species_res.deinit();
}

namespace {

// Grows a catalogue table by one record, keeping the records it had.
template <class Table, class Record>
Record& grow(Table& table) {
    // Records are numbered from 1, while the kept copies count from 0. They are copied out first
    // because reset sets the table up anew at the larger size.
    const int n = table.count();
    std::vector<Record> kept;
    for (int i = 1; i <= n; ++i) kept.push_back(*table.get(i));
    table.reset(n + 1);
    for (int i = 1; i <= n; ++i) *table.get(i) = kept[static_cast<size_t>(i - 1)];
    return *table.get(n + 1);
}

} // namespace

uint16_t AnimalWorld::subspecies(const char* title, int species) {
    const auto old = static_cast<size_t>(species_res.subspecies_count());
    SubspeciesInfo& s = grow<decltype(species_res.subspecies), SubspeciesInfo>(species_res.subspecies);
    std::strncpy(s.title, title, sizeof s.title - 1);
    s.species = static_cast<uint16_t>(species);
    // The relation table is count × count: the old rows move to the new row length.
    const size_t n = old + 1;
    // New pairs start as none. Growing from 2 to 3 subspecies moves the cell of row 1, column 0
    // from index 1 * 2 + 0 = 2 to 1 * 3 + 0 = 3. A relation table smaller than old × old is not
    // copied.
    std::vector<uint32_t> relations(n * n, relation_none);
    for (size_t a = 0; a < old && species_res.relations.size() >= old * old; ++a)
        for (size_t b = 0; b < old; ++b) relations[a * n + b] = species_res.relations[a * old + b];
    species_res.relations = std::move(relations);
    return s.index;
}

// Sets one direction only; b towards a is a cell of its own. A pair without a cell is ignored.
void AnimalWorld::relate(uint16_t a, uint16_t b, uint32_t code) {
    if (uint32_t* cell = species_res.get_relation(a, b)) *cell = code;
}

uint16_t AnimalWorld::model(uint16_t subspecies, char gender, char age, std::array<int16_t, 3> sizes) {
    SpeciesModelInfo& m = grow<decltype(model_species_res.records), SpeciesModelInfo>(model_species_res.records);
    m.subspecies = static_cast<int16_t>(subspecies);
    m.gender = gender;
    m.variant = age;
    for (int i = 0; i < 3; ++i) m.sizes[i] = sizes[static_cast<size_t>(i)];
    return m.index;
}

// An unknown model row gives an adult male of subspecies 0. The deque keeps earlier references
// valid as records are added, and the birth day is the test clock's current day.
AnimalRecord& AnimalWorld::record(uint16_t model) {
    const SpeciesModelInfo* m = model_species_res.get(model);
    AnimalRecord& r = records.emplace_back();
    r.model = model;
    r.subspecies = m ? static_cast<uint16_t>(m->subspecies) : 0;
    r.gender = m ? static_cast<uint8_t>(m->gender) : 'M';
    r.adult = m && m->variant == 'B' ? 0 : 1;
    r.health = 1;
    r.birth_day = clock.day;
    return r;
}

UAnimal& AnimalWorld::add(const AnimalRecord& record, int x, int z, int facing) {
    Unit* u = unit_array.add_animal(park.index, x, z, record.subspecies, &record, facing);
    auto* a = dynamic_cast<UAnimal*>(u);
    // The cast also gives null when the factory returned null, so both failures end here.
    if (!a) throw std::runtime_error("the factory made no animal");
    park.list_unit(*a);
    // The cage and the tank take in their animals as on an arrival.
    park.zoo.cages.get(cage)->collect_animals(park.zoo);
    park.zoo.tanks.get(tank)->collect_animals();
    return *a;
}

// The order leaves the queue before the task hears the result, so an order the task queues in
// reply is not the one removed. The result is reported even with an empty queue.
void AnimalWorld::finish_order(UAnimal& animal, int result) {
    if (animal.order_count > 0) animal.remove_order(1);
    animal.report_order_result(result);
}

void AnimalWorld::walk_free_frame(const std::vector<UAnimal*>& animals) {
    app_game_time_ms += 50;
    ++app_frame_counter;
    for (UAnimal* a : animals) {
        // The leader of the meeting ends its walk with 1 and the other animal with 2; neither is
        // processed again in this frame.
        if (a->task.task == base_task::walk_to_other) {
            a->end_task(a->meeting.leader ? 1 : 2);
            continue;
        }
        // A move is completed by putting the animal on the target cell, and the animal is still
        // processed in the same frame.
        if (a->order_count && a->orders[0].kind == OrderQueueEntry::built_in_order &&
            a->orders[0].unit_order.id == unit_order_id::move) {
            a->set_cell_position(a->orders[0].unit_order.x, a->orders[0].unit_order.z);
            finish_order(*a, 1);
        }
        a->process();
    }
}

// A built-in order and a data order without a definition both count as no name.
std::string AnimalWorld::order_name(const Unit& unit) {
    if (!unit.order_count || unit.orders[0].kind == OrderQueueEntry::built_in_order || !unit.orders[0].order.definition)
        return "";
    return unit.orders[0].order.definition->name;
}

// The limit of 800 frames at 50 ms is 40 seconds of game time. On success the task is left running
// on a; otherwise both animals are set back to task 0 so that the next meeting starts fresh.
bool AnimalWorld::rule_starts(UAnimal& a, UAnimal& b, uint32_t task) {
    for (int frame = 0; frame < 800; ++frame) {
        app_game_time_ms += 50;
        a.respond(b);
        if (a.task.task == task) return true;
        for (UAnimal* u : {&a, &b}) u->set_task(0, 0);
    }
    return false;
}

} // namespace test
