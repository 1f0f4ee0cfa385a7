/*
 * Supplies the parts that species share: saving their own records, a step machine for tasks,
 * paired actions, chases, item reservation and clean-up at a task's end. A step either gives an
 * order or calls notify_task, and the finishing functions turn the result into the next
 * task.state. Paired tasks compare the states of both animals, so they advance together. Item
 * steps reserve an interaction point before giving the order, and the end functions rely on that
 * reservation until they release it. The last functions attach each species' operations to its
 * task numbers.
 */
#include "animals/species/species_frame.h"

#include "animals/animal_task_states.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/dyn_array.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_res.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/world_object.h"
#include <vector>

#include <cstring>
#include <vector>

namespace {

// One of the items drawn at random, its point found again and reserved; null when none.
Item* species_reserve_one(UAnimal& a, const std::vector<Item*>& items, const char* point) {
    if (items.empty()) return nullptr;
    Item* it = items[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(items.size())) - 1)];
    // The callers only tested that a point exists; group and index are fetched here because
    // reserving needs them.
    int16_t group = 0, index = 0;
    if (!a.find_interact_point(*it, &group, &index, point) || !a.reserve_interact_point(*it, group, index))
        return nullptr;
    return it;
}

} // namespace

bool USpecies::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    write_own(out);
    // Forces the record to its declared length, padding with zeros or cutting, since
    // read_species_piece refuses a tagged record of another length.
    bytes.resize(own_record_size());
    return write_species_record(file, bytes);
}

bool USpecies::read_species_piece(File& file) {
    const uint32_t size = own_record_size();
    if (file.tagged) {
        // The record's stored length must be the class's.
        const uint32_t at = file.tell();
        // The length is only peeked at: the position goes back to where it was so that
        // read_species_record can read the piece from its start.
        const uint16_t stored = file.read_u16();
        if (file.seek(static_cast<int32_t>(at), 0) != at || stored != size) return false;
    }
    std::vector<uint8_t> bytes;
    if (!read_species_record(file, size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    read_own(in);
    return true;
}

// The step machine

void USpecies::begin_steps() {
    if (const SpeciesTaskSteps* s = species_steps_of(task.task)) begin_at(s->first);
}

// The first and last steps pass at once by reporting 1. True means the state is strictly between
// them and the caller must act; a state outside the range gives false and no report.
bool USpecies::steps_process(uint32_t first, uint32_t last) {
    if (task.state == first || task.state == last) {
        notify_task(1);
        return false;
    }
    return task.state > first && task.state < last;
}

// Success moves one step on, or ends the task from the last step. Failure in a middle step skips
// to the last, so with steps 10 to 13 a failure at 11 leads to 13 and the task still ends with 1.
// Failure at the first or last step changes nothing.
void USpecies::steps_finished(uint32_t first, uint32_t last, int16_t result) {
    const uint32_t s = task.state;
    if (s < first || s > last) return;
    if (result != 0) {
        if (s == last) end_task(1);
        else task.state = s + 1;
    } else if (s != first && s != last) {
        task.state = last;
    }
}

// Passes order_no_height each time; a step that needs a height, such as surface_display, calls
// set_order itself.
int USpecies::order(const char* name, uint16_t x, uint16_t y, uint32_t item, uint16_t param, int16_t p5, uint16_t p6) {
    return set_order(name, x, y, item, param, p5, p6, 0, order_no_height);
}

int USpecies::order_on(Unit& unit, const char* name, uint16_t param, int16_t p5) {
    return unit.set_order(name, 0, 0, 0, param, p5, 0, 0, order_no_height);
}

// Pairs

Unit* USpecies::holding_partner() const {
    // Both units must name each other. A partner that has since turned to someone else counts as
    // lost, which makes the paired steps fail.
    Unit* other = partner();
    return other && other->partner() == this ? other : nullptr;
}

void USpecies::pair_meet(int16_t dx, int16_t dz, uint8_t facing) {
    Unit* other = holding_partner();
    if (!other) {
        notify_task(0);
        return;
    }
    // With the partner at another step nothing is ordered or reported, so this animal's state
    // stays and the meeting waits.
    if (other->task.state == task.state) start_meeting(*other, dx, dz, facing, 0);
}

void USpecies::pair_act(const char* own, const char* other_order) {
    Unit* other = holding_partner();
    if (!other) {
        notify_task(0);
        return;
    }
    // One animal gives both orders, each carrying the other's id, so the two act at the same
    // moment; it waits until their states match.
    if (other->task.state != task.state) return;
    order(own, 0, 0, 0, static_cast<uint16_t>(other->id));
    order_on(*other, other_order, static_cast<uint16_t>(id));
}

// Runs on the mother and serves two steps: the meeting at meet_step and the feeding at any other.
// Here the child's state is checked against fixed numbers, since mother and child run different
// tasks.
void USpecies::feed_child_step(uint32_t meet_step, uint32_t child_meet, uint32_t child_act, const char* mother_order,
                               const char* child_order, int16_t dx, std::optional<int16_t> dz, uint8_t facing) {
    Unit* child = holding_partner();
    if (!child) {
        notify_task(0);
        return;
    }
    if (task.state == meet_step) {
        if (child->task.state == child_meet)
            start_meeting(*child, dx, dz.value_or(static_cast<int16_t>(-child->size)), facing, 0);
        return;
    }
    if (child->task.state != child_act) return;
    float levels = 0;
    if (auto* young = dynamic_cast<UAnimal*>(child)) levels = young->block.hungry_level;
    // A tenth of the child's hunger, cut to a whole number, goes to both orders: hunger 57 gives
    // 5. A child that is not an animal gives 0.
    const auto n = static_cast<uint16_t>(static_cast<int>(levels * 0.1f));
    order(mother_order, 0, 0, 0, n);
    order_on(*child, child_order, n, id);
}

void USpecies::drink_milk_step() {
    // The child orders nothing itself, as feed_child_step on the mother gives its order; it only
    // fails the step when the mother is gone.
    if (!holding_partner()) notify_task(0);
}

void USpecies::milk_drunk() {
    block.hungry_level = 0;
    block.thirsty_level = 0;
    block.animal_flags |= flag_has_eaten;
}

// Chases

void USpecies::chase_begin(uint32_t first) {
    begin_at(first);
    block.animal_flags = static_cast<uint8_t>((block.animal_flags | flag_running) & ~flag_resting_in_water);
}

// Uses four steps: first and first + 3 pass through, first + 1 runs the chase and first + 2 is the
// attack, which chase_finished may repeat.
void USpecies::chase_process(uint32_t first, bool chasing) {
    if (!steps_process(first, first + 3)) return;
    Unit* other = holding_partner();
    if (task.state == first + 1) {
        order(chasing ? "UNIT_ORDER_CHASING" : "UNIT_ORDER_CHASED", 0, 0, 0,
              static_cast<uint16_t>(other ? other->id : partner_id));
        return;
    }
    if (!other) {
        // The attack is cleared before the failure is reported, so no target is left behind when
        // the partner is lost.
        take_attack(*this, nullptr);
        notify_task(0);
        return;
    }
    // Two animals on the same spot give a zero vector with no direction, so the old heading is
    // kept.
    if (other->x != x || other->z != z) heading.set_from_vector(other->x - x, other->z - z);
    order("ORDER_ATTACKING");
    take_attack(*this, other);
}

void USpecies::chase_finished(uint32_t first, int16_t result, UAnimal* (UAnimal::*kind)()) {
    if (result != 0 && task.state == first + 2) {
        Unit* other = holding_partner();
        auto* mate = dynamic_cast<UAnimal*>(other);
        // The state stays at the attack step while the partner is still held, is of the wanted
        // species and both have injuries below 100; otherwise the chase moves to its last step.
        const bool again =
            mate && (mate->*kind)() && block.injured_level < 100.0f && mate->block.injured_level < 100.0f;
        if (!again) task.state = first + 3;
        return;
    }
    steps_finished(first, first + 3, result);
}

void USpecies::run_around_step() {
    MoveArea area = get_move_area(0);
    int16_t tx = 0, tz = 0;
    if (task.parameter > 0) {
        // The parameter packs the cell with x in the high 16 bits and z in the low 16: 786439 is x
        // 12, z 7.
        area.centre_x = static_cast<int16_t>(task.parameter >> 16);
        area.centre_y = static_cast<int16_t>(task.parameter & 0xFFFF);
        if (pick_wander_destination(tx, tz, &area, false, false)) {
            order_move(tx, tz, -1, 2, order_no_height);
            return;
        }
    }
    notify_task(0);
}

void USpecies::surface_display(const char* order_name) {
    const ZooGrid* park = grid_of(zoo());
    int16_t tx = 0, tz = 0;
    bool given = false;
    if (task.parameter != 0 && park && unpack_cell(task.parameter, tx, tz)) {
        // A commanded cell counts only in the animal's own tank.
        const Tank* own = get_tank(-1, -1);
        const uint16_t at = park->cell(tx, tz)->tank_id();
        given = at != 0 && (!own || at == own->id);
    }
    if (!given) {
        // No usable commanded cell, so one is drawn with the centre left at -1 and the water
        // argument set.
        MoveArea area(*this);
        area.centre_x = area.centre_y = -1;
        if (!pick_wander_destination(tx, tz, &area, true, false)) {
            notify_task(0);
            return;
        }
    }
    const ZooCell* c = park ? park->cell(tx, tz) : nullptr;
    const int level = c ? c->water_level() : 0;
    const int surface =
        level == 0 || level == zoo_no_water_level ? 0 : static_cast<int>(ZooGrid::level_to_height(level));
    const AnimalTaskEntry* entry = task_entry(task.task);
    // The order's height is the water surface plus the task's own offset: a surface of 40 with a
    // delta of -10 gives 30. No water counts as surface 0.
    const auto h = static_cast<int16_t>(surface + (entry ? entry->water_delta : 0));
    set_order(order_name, static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, 0, -1, 2, 0, h);
}

int16_t USpecies::terrain_kind(int x, int z) const {
    const ZooGrid* park = grid_of(zoo());
    const ZooCorner* c = park && park->cell(x, z) ? park->corner(x, z) : nullptr;
    // Ground without a cell or corner gives 0, the same value a missing park gives.
    return c ? terrain_res.terrain_group(c->terrain_id()) : 0;
}

// Items

Item* USpecies::reserve_cage_item(int item_type, const char* point) {
    ZooGrid* park = grid_of(zoo());
    Cage* cage = get_cage();
    if (!park || !cage) return nullptr;
    DynArray scratch{};
    scratch.init(sizeof(Item*), 16, 16);
    const CellRect bounds{cage->x1, cage->z1, cage->x2, cage->z2};
    // A known type is searched in one of the two item lists, chosen by its ground flag; a negative
    // type accepts any item offering the point, so both lists are read.
    if (item_type >= 0) {
        const ItemType* t = item_res.get_item_type(item_type);
        park->collect_items_in_rect(scratch, bounds, t && (t->flags & item_type_ground) ? 1 : 0);
    } else {
        for (int which : {1, 0}) park->collect_items_in_rect(scratch, bounds, which);
    }
    std::vector<Item*> kept;
    for (int32_t k = scratch.count; k >= 1; --k) {
        Item* it = nullptr;
        std::memcpy(&it, scratch.get(k), sizeof it);
        const ItemInfo* info = it ? it->info() : nullptr;
        const ZooCell* c = it ? park->cell(it->x, it->y) : nullptr;
        // The rectangle can cover cells outside the cage, so each item's own cell is checked as
        // well.
        if (!info || !c || c->cage_id() != cage->id) continue;
        if (item_type >= 0 && info->item_type != item_type) continue;
        if (find_interact_point(*it, nullptr, nullptr, point)) kept.insert(kept.begin(), it);
    }
    // The scratch array is released by hand on this single path; kept holds copies of the item
    // pointers and stays usable.
    scratch.free();
    return species_reserve_one(*this, kept, point);
}

void USpecies::use_cage_item(int item_type, const char* point, const char* order_name, uint16_t param) {
    Item* it = reserve_cage_item(item_type, point);
    if (!it) {
        notify_task(0);
        return;
    }
    order(order_name, static_cast<uint16_t>(it->x), static_cast<uint16_t>(it->y), it->id, param);
}

Item* USpecies::reserve_zoo_item(bool by_class, uint16_t value, const char* point, int cage_id) {
    ZooGrid* park = grid_of(zoo());
    if (!park) return nullptr;
    std::vector<Item*> kept;
    for (int32_t k = park->list(list_animal_use_items).count; k >= 1; --k) {
        Item* it = park->animal_use_item(k);
        const ItemInfo* info = it ? it->info() : nullptr;
        // The value is compared with the item's class or its type, depending on by_class. A
        // negative cage_id leaves the search open to the whole park.
        if (!info || (by_class ? info->item_class : info->item_type) != value) continue;
        if (cage_id >= 0) {
            const ZooCell* c = park->cell(it->x, it->y);
            if (!c || c->cage_id() != cage_id) continue;
        }
        if (find_interact_point(*it, nullptr, nullptr, point)) kept.push_back(it);
    }
    return species_reserve_one(*this, kept, point);
}

// Ends

bool USpecies::step_stays_home(const UAnimal& animal, int x1, int z1, int x2, int z2) {
    // Every cell of the footprint must share the cage id of the animal's present cell, so a large
    // animal cannot put even one cell across the border.
    if (!animal.can_occupy(x1, z1, x2, z2, false)) return false;
    const ZooGrid* park = grid_of(animal.zoo());
    const uint16_t home = animal.cell_cage_id();
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz)
            if (park->cell(cx, cz)->cage_id() != home) return false;
    return true;
}

void USpecies::put_back_at_point() {
    // An animal whose footprint is already marked is left where it stands.
    if (flags & flag_footprint_marked) return;
    const ZooGrid* park = grid_of(zoo());
    Item* it = reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr;
    const ItemInfo* info = it ? it->info() : nullptr;
    InteractPoint pt{};
    if (!park || !info ||
        !info->get_interact_point(&pt, reservations[0].group, reservations[0].index, it->x, it->y, it->orientation) ||
        !park->cell(pt.x, pt.z))
        return;
    // The footprint extends from the point towards higher x and z: size 2 at 10, 14 covers 10 to
    // 11 and 14 to 15.
    if (can_occupy(pt.x, pt.z, pt.x + size - 1, pt.z + size - 1, true)) {
        set_cell(pt.x, pt.z);
        return;
    }
    MoveArea area = get_move_area(0);
    area.centre_x = pt.x;
    area.centre_y = pt.z;
    area.radius = 5;
    area.strict = 1;
    area.random = 0;
    int16_t tx = pt.x, tz = pt.z;
    // If the search around the point finds nothing, the animal is set on the point's own cell even
    // though it is occupied, so it does get a position.
    if (!pick_wander_destination(tx, tz, &area, false, false)) tx = pt.x, tz = pt.z;
    set_cell_position(tx, tz);
}

void USpecies::end_sit_on_log() {
    // Has to come before the release, because the position is worked out from the first
    // reservation.
    put_back_at_point();
    release_interact_points();
}

int32_t USpecies::shelter_on_weather(uint32_t event, const void* args, bool lightning) {
    // Snow sends every caller to shelter, lightning just those that ask for it; other events go on
    // to the common animal handler.
    if (event != go_event_start_snow && !(lightning && event == go_event_lightning))
        return UAnimal::on_event(event, args);
    return seek_shelter();
}

void bind_species_steps(uint32_t first, uint32_t last, const TaskOperations& steps,
                        std::span<const SpeciesTaskEnd> ends, bool bind) {
    for (const SpeciesTaskSteps& s : species_task_steps) {
        if (s.task < first || s.task > last) continue;
        // When unbinding, the empty operations are bound over the old ones. When binding, each
        // task gets a fresh copy, so an end replaced for one task does not carry over to the next.
        TaskOperations ops;
        if (bind) {
            ops = steps;
            for (const SpeciesTaskEnd& e : ends)
                if (e.task == s.task) ops.end = e.end;
        }
        bind_task_operations(s.task, ops);
    }
}

void bind_species_tasks() {
    for (const SpeciesRow* r : SpeciesRow::rows())
        if (r->bind_tasks) r->bind_tasks(true);
}

void unbind_species_tasks() {
    for (const SpeciesRow* r : SpeciesRow::rows())
        if (r->bind_tasks) r->bind_tasks(false);
}
