// The ostrich's tasks: the one-order rests, the bath at the river, pebbles, walks to its mother, the
// artificial animal, flapping and the walk up to a watching visitor.
#include "animals/birds_reptiles/ostrich.h"

#include "animals/animal_task_rows.h"
#include "animals/animal_task_states.h"
#include "animals/animal_visitors.h"
#include "animals/species_row.h"
#include "data/game_side.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include <vector>

#include <cstring>
#include <vector>

namespace {

// Named because it is used beyond its own row: the group walk gives this task to the siblings and
// runs it as a sub task itself.
constexpr uint32_t ost_walk_to_mother_task = 242;
// A task's states follow one another, and the first states of the one-order rests lie three apart:
// 775, 778 and 781, then 784 for the bath.
constexpr uint32_t ost_rest_first = 775, ost_cool_first = 778, ost_warm_first = 781, ost_bath_start = 784,
                   ost_bath_river = 785, ost_bath_bathe = 786, ost_bath_done = 788, ost_pebble_first = 789,
                   ost_mother_state = 793, ost_group_state = 794, ost_toy_first = 795, ost_flap_state = 798,
                   ost_visitor_first = 799;
// Failed walks to the river before the bath is given up, and how far from the visitor a place may
// be sought.
constexpr int ost_river_tries = 3, ost_visitor_reach = 4;
constexpr uint16_t ost_toy_type = 139;
// The terrain groups that count as pebbly; their order does not matter.
constexpr uint16_t ost_pebble_classes[] = {6, 1};

// Orders take a 16-bit parameter, so only the low half is kept: 65538 becomes 2.
uint16_t ost_low(int32_t parameter) { return static_cast<uint16_t>(parameter & 0xFFFF); }

// Null for no unit, for a unit that is no animal and for another species. The animal test comes
// first because the cast is valid only after it.
UOstrich* ost_of(Unit* u) {
    auto* a = u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
    return a ? static_cast<UOstrich*>(a->as_UOstrich()) : nullptr;
}

void ost_move(Unit& u, int x, int y, int16_t facing = -1) {
    u.set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0, facing, 0, 0,
                order_no_height);
}

using OstrichRow = AnimalTaskRow<UOstrich>;

// Rows made with own() bring a pair of methods, one to start the action of a state and one to take
// its result. The other rows are described by their fields alone and need no method here.
constexpr OstrichRow ostrich_tasks[] = {
    // In deep water it does not lie its head down.
    {237, ost_rest_first, true, RowShape::one_order, RowAct::play, "ORDER_OSTRICH_REST_HEAD", RowCount::task,
     RowGuard::dry},
    {238, ost_cool_first, true, RowShape::one_order, RowAct::play, "ORDER_OSTRICH_KEEP_COOL"},
    {239, ost_warm_first, true, RowShape::one_order, RowAct::play, "ORDER_OSTRICH_KEEP_WARM"},
    OstrichRow::own(240, ost_bath_start, true, &UOstrich::process_bath, &UOstrich::bath_finished),
    OstrichRow::own(241, ost_pebble_first, true, &UOstrich::process_pebbles, &UOstrich::pebbles_finished),
    OstrichRow::own(ost_walk_to_mother_task, ost_mother_state, true, &UOstrich::process_walk_to_mother,
                    &UOstrich::walk_to_mother_finished),
    OstrichRow::own(243, ost_group_state, true, &UOstrich::process_group_walk_to_mother,
                    &UOstrich::group_walk_to_mother_finished),
    // The artificial animal of its cage only: no search of the whole map.
    {244, ost_toy_first, true, RowShape::one_order, RowAct::use_item, "ORDER_OSTRICH_PLAY_AI_ANIMAL", RowCount::task,
     RowGuard::cage, ost_toy_type, "USE_ARTIFIAN_OSTRICH", &animal_call<UAnimal, &UAnimal::release_points_end>},
    {245, ost_flap_state, false, RowShape::single, RowAct::play, "ORDER_OSTRICH_FLAP_WINGS"},
    OstrichRow::own(246, ost_visitor_first, true, &UOstrich::process_walk_to_visitor,
                    &UOstrich::walk_to_visitor_finished),
};

const SpeciesRow ostrich_row{UOstrich::factory_id, &make_species<UOstrich>, &bind_task_rows<ostrich_tasks>};

} // namespace

bool UOstrich::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    // The record is this one float. The reader asks for record_size bytes, so a change here must
    // be matched there and in that size.
    out.f32(last_bath_minute);
    return write_species_record(file, bytes);
}

bool UOstrich::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    // A failed read leaves the last bath minute untouched.
    if (!read_species_record(file, record_size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    last_bath_minute = in.f32();
    return true;
}

float UOstrich::task_field(TaskField field) const {
    // Adds the one field that the ostrich keeps itself and leaves the rest to the base class.
    return field == TaskField::last_bath_minute ? last_bath_minute : UAnimal::task_field(field);
}

// The bath (240): to the river, up to three times, then the bath facing the water.

void UOstrich::process_bath() {
    // The first and last states have no action and report success at once, which lets
    // bath_finished move the task on.
    switch (task.state) {
    case ost_bath_start:
    case ost_bath_done: notify_task(1); break;
    case ost_bath_river: call_sub_task(animal_task::go_river, 0, false); break;
    case ost_bath_bathe:
        // Reaching the river is not enough: the side it faces must be pond, or the bath is
        // skipped.
        if (side_is_pond(axis_octant())) play_in_place("ORDER_OSTRICH_TAKE_BATH", ost_low(task.parameter));
        else notify_task(0);
        break;
    default: break;
    }
}

void UOstrich::bath_finished(int16_t result) {
    switch (task.state) {
    case ost_bath_start:
        if (result) task.state = ost_bath_river;
        break;
    case ost_bath_river:
        if (result) {
            // The first and second failures leave the state as it is, so the walk is tried again.
            // The third clears the counter and goes to the last state.
            task.state = ost_bath_bathe;
        } else if (++task.counter >= ost_river_tries) {
            task.counter = 0;
            task.state = ost_bath_done;
        }
        break;
    case ost_bath_bathe:
        // Only a bath that was really taken is noted. With or without one the task goes on to its
        // last state and ends as a success.
        if (result) last_bath_minute = game_side().minute_of_day();
        task.state = ost_bath_done;
        break;
    case ost_bath_done:
        if (result) end_task(1);
        break;
    default: break;
    }
}

// Pebbles (241): a cell of pebbly ground in its cage, drawn by two numbers.

void UOstrich::process_pebbles() {
    // Steps 0 to 3 are states 789 to 792. The subtraction is unsigned, so a state below the first
    // wraps to a huge number and falls to the default.
    switch (task.state - ost_pebble_first) {
    case 0:
    case 3: notify_task(1); return;
    case 2: call_sub_task(animal_task::walk_around, 0, false); return;
    case 1: break;
    default: return;
    }
    ZooGrid* park = grid_of(zoo());
    // The cage is found from the cell the ostrich stands on. With no park or no cage the list
    // stays empty and the step fails.
    const ZooCell* own = park ? park->cell(cell_x, cell_z) : nullptr;
    Cage* cage = own && own->cage_id() ? park->cages.get(own->cage_id()) : nullptr;
    std::vector<std::pair<int16_t, int16_t>> cells;
    for (int x = cage ? cage->x1 : 1; cage && x <= cage->x2; ++x)
        for (int y = cage->z1; y <= cage->z2; ++y) {
            const ZooCell* c = park->cell(x, y);
            const ZooCorner* k = park->corner(x, y);
            // The cage's rectangle can hold cells that are not its own, so each cell's id is
            // compared.
            if (!c || !k || c->cage_id() != cage->id) continue;
            const int16_t cls = terrain_res.terrain_group(k->terrain_id());
            // The listed groups differ, so a cell enters the list at most once and all have the
            // same weight.
            for (uint16_t pebbly : ost_pebble_classes)
                if (cls == pebbly) cells.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
    if (cells.empty()) {
        notify_task(0);
        return;
    }
    // Two draws make one number from 0 to 999999, more than a single draw gives and well within 32
    // bits. Draws of 12 and 345 make 12345, which picks index 45 out of 100 cells.
    const int32_t r1 = misc.random_range(0, 999);
    const int32_t r2 = misc.random_range(0, 999);
    const auto& spot = cells[static_cast<size_t>((r1 * 1000 + r2) % static_cast<int32_t>(cells.size()))];
    // The drawn cell is only the centre of the search. The place it walks to is picked around it
    // and may be another cell.
    MoveArea area(*this);
    area.centre_x = spot.first;
    area.centre_y = spot.second;
    area.deep_water = 1;
    int16_t x = 0, y = 0;
    if (!pick_wander_destination(x, y, &area, false, false)) {
        notify_task(0);
        return;
    }
    // Walking there and eating are one order, with the task's parameter as its own.
    set_order("ORDER_OSTRICH_EAT_PEBBLES", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0,
              ost_low(task.parameter), -1, 0, 0, order_no_height);
}

void UOstrich::pebbles_finished(int16_t result) {
    const uint32_t step = task.state - ost_pebble_first;
    // Also catches a state below the first, which wraps to a large number.
    if (step > 3) return;
    if (step == 3) {
        if (result) end_task(1);
        return;
    }
    if (step == 0) {
        if (result) task.state = ost_pebble_first + 1;
        return;
    }
    // Only a failed meal of pebbles may lead to a walk, with a chance in percent. A good meal, and
    // the end of that walk whatever its result, go straight to the last step.
    if (step == 1 && result == 0)
        task.state = misc.random_float(0.0f, 100.0f) <= unit_fwalkcha ? ost_pebble_first + 2 : ost_pebble_first + 3;
    else task.state = ost_pebble_first + 3;
}

// Walking to its mother (242), alone or with its siblings (243).

void UOstrich::process_walk_to_mother() {
    if (task.state != ost_mother_state) return;
    // The id is looked up afresh on each run, and the unit found must be an ostrich. A missing
    // mother, or an id that leads back to itself, fails the task.
    UOstrich* mother = block.mother_id > 0 ? ost_of(unit_array.get(block.mother_id)) : nullptr;
    if (!mother || mother == this) {
        notify_task(0);
        return;
    }
    MoveArea area(*this);
    // The mother's cell is the centre of a wander area, so it walks to a place near her and not
    // onto her cell.
    area.centre_x = static_cast<int16_t>(mother->cell_x);
    area.centre_y = static_cast<int16_t>(mother->cell_z);
    wander(area, false, 0);
}

void UOstrich::walk_to_mother_finished(int16_t result) {
    if (task.state == ost_mother_state) end_task(result);
}

void UOstrich::process_group_walk_to_mother() {
    if (task.state != ost_group_state) return;
    // Stays 0 with no cage or no destination. The siblings are then not called, but its own walk
    // is still started.
    int32_t spot = 0;
    if (Cage* cage = get_cage()) {
        MoveArea area(*this);
        int16_t x = 0, y = 0;
        if (pick_wander_destination(x, y, &area, false, false)) {
            // Packs both cells into one parameter, x in the high half: 12 and 34 give 786466.
            spot = x * 65536 + y;
            // The cage's animals are numbered from 1, so the count itself is a valid number and 0
            // is not.
            for (int32_t k = cage->animals.count; k >= 1; --k) {
                UOstrich* sibling = ost_of(cage->animal(k));
                // Passes over itself, adults, the young of another mother and siblings that cannot
                // take the task now.
                if (!sibling || sibling == this || sibling->block.is_adult ||
                    sibling->block.mother_id != block.mother_id || !sibling->can_do_task(ost_walk_to_mother_task))
                    continue;
                sibling->set_task(ost_walk_to_mother_task, spot);
            }
        }
    }
    // Its own walk is a sub task, so the result comes back to the group task; the siblings get
    // theirs as a task of their own.
    call_sub_task(ost_walk_to_mother_task, spot, true);
}

void UOstrich::group_walk_to_mother_finished(int16_t result) {
    if (task.state == ost_group_state) end_task(result);
}

// Walking up to a watching visitor (246).

void UOstrich::process_walk_to_visitor() {
    // Steps 0 and 2 only pass the task on; step 1 does the walk.
    const uint32_t step = task.state - ost_visitor_first;
    if (step == 0 || step == 2) {
        notify_task(1);
        return;
    }
    if (step != 1) return;
    Cage* cage = get_cage();
    Unit* visitor = cage ? nearest_watcher(*this, cage->id) : nullptr;
    VisitorPlace place;
    // Both are needed: somebody watching this cage, and a place near enough to stand, which also
    // gives the direction to face.
    if (!visitor || !place_by_visitor(*this, visitor->cell_x, visitor->cell_z, ost_visitor_reach, place)) {
        notify_task(0);
        return;
    }
    // Keeps the id of the visitor it walks up to in the task while the move runs.
    task.parameter = visitor->id;
    ost_move(*this, place.x, place.y, place.facing);
}

void UOstrich::walk_to_visitor_finished(int16_t result) {
    // Read once before any change, so one result moves the task a single step. Step 1 moves on
    // even after a failure, so a walk that finds no visitor still ends as a success.
    const uint32_t step = task.state - ost_visitor_first;
    if (step == 0 && result) task.state = ost_visitor_first + 1;
    else if (step == 1) task.state = ost_visitor_first + 2;
    else if (step == 2 && result) end_task(1);
}
