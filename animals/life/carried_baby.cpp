/*
 * Keeps both ends of a ride, the adult's carried_id and the baby's carrier_id, in step with the
 * model attachment and the map. To take a baby up, take_up_step links the pair and starts both
 * orders; carry_finished then hangs the baby on the model or undoes the link. set_down_step
 * reverses this through set_down_child, which finds the place from a table and the adult's
 * heading. The partner is looked up by id at each use, so either unit can go away without leaving
 * a dangling pointer. Code that clears a link must do so before it puts the baby back on the map.
 */
#include "animals/life/carried_baby.h"

#include "engine/app_globals.h"
#include "platform/byte_stream.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"

UBabyCarrier* UBabyCarrier::get_carrying_mother() const {
    if (carrier_id == 0) return nullptr;
    // An adult gets null here without a lookup and so falls through to the clearing below. The
    // link is mutable because this const query repairs it.
    UBabyCarrier* mother = block.is_adult ? nullptr : carrier_kind(unit_array.get(carrier_id));
    if (mother && mother->block.is_adult && mother->carried_id == id) return mother;
    carrier_id = 0;
    return nullptr;
}

UBabyCarrier* UBabyCarrier::get_carried_child() const {
    if (carried_id == 0) return nullptr;
    UBabyCarrier* baby = carrier_kind(unit_array.get(carried_id));
    if (baby && !baby->block.is_adult && baby->carrier_id == id) return baby;
    carried_id = 0;
    return nullptr;
}

void UBabyCarrier::leave_mother() {
    // The mother's side is cleared only when she really carries this baby, so a stale id cannot
    // break her ride with another one.
    if (UBabyCarrier* mother = get_carrying_mother()) {
        mother->carried_id = 0;
        mother->carry_start_time = 0;
    }
    carrier_id = 0;
}

bool UBabyCarrier::is_free() const { return !get_carrying_mother() && USpecies::is_free(); }

void UBabyCarrier::select_task() {
    if (task.task != 0 || get_carrying_mother()) return;
    USpecies::select_task();
}

bool UBabyCarrier::can_do_task(uint32_t t) const {
    if (t == take_up_task() && get_carrying_mother()) return false;
    return USpecies::can_do_task(t);
}

void UBabyCarrier::remove_from_scene(bool fade) {
    if (UBabyCarrier* baby = get_carried_child()) baby->remove_from_scene(fade);
    USpecies::remove_from_scene(fade);
}

void UBabyCarrier::process_derived() {
    // The model attachment is separate from the ids and can outlast them. When the owner no longer
    // names this baby, it is taken off, and setting its own cell again marks its footprint.
    const auto* carrier = dynamic_cast<UBabyCarrier*>(attach_owner());
    if (carrier && carrier->get_carried_child() != this) {
        take_off_mother(*this);
        set_cell(cell_x, cell_z);
    }
    USpecies::process_derived();
}

void UBabyCarrier::set_cell(int x, int z) {
    // The rider's cell moves along with the carrier's, so the baby is already on the right cell
    // when the ride ends.
    if (UBabyCarrier* baby = get_carried_child()) baby->set_cell(x, z);
    USpecies::set_cell(x, z);
}

void UBabyCarrier::deinit() {
    end_ride();
    USpecies::deinit();
}

// The partners are found by dynamic_cast, not carrier_kind, which is pure in this class and cannot
// be called once the derived part is destroyed. Both ids end at 0, so the destructor's call after
// deinit finds nothing more to do.
void UBabyCarrier::end_ride() {
    auto* baby = carried_id ? dynamic_cast<UBabyCarrier*>(unit_array.get(carried_id)) : nullptr;
    if (baby && baby != this && baby->carrier_id == id) {
        // The baby hangs on this adult's model: it stays behind on the adult's cell, which this adult leaves.
        clear_occupancy();
        carried_id = 0;
        carry_start_time = 0;
        baby->carrier_id = 0;
        take_off_mother(*baby);
        baby->set_cell(baby->cell_x, baby->cell_z);
    }
    auto* mother = carrier_id ? dynamic_cast<UBabyCarrier*>(unit_array.get(carrier_id)) : nullptr;
    if (mother && mother != this && mother->carried_id == id) {
        mother->carried_id = 0;
        mother->carry_start_time = 0;
    }
    carried_id = 0;
    carrier_id = 0;
}

// Only even octants have a row: octant 4 uses row 2. For an adult of size 3 at x 20 and a baby of
// size 2, a row with x_adult 1 and the rest 0 gives 23, just past the adult; x_baby -1 alone gives
// 18, so the baby covers 18 and 19.
bool UBabyCarrier::baby_spot(const BabySpotTable& table, const Unit& baby, int16_t& x, int16_t& z,
                             uint8_t& facing) const {
    const int o = heading.get_octant();
    if (o & 1) return false;
    const BabySpot& s = table[o / 2];
    x = static_cast<int16_t>(cell_x + s.x_adult * size + s.x_baby * baby.size + s.x_add);
    z = static_cast<int16_t>(cell_z + s.z_adult * size + s.z_baby * baby.size + s.z_add);
    facing = s.facing;
    return true;
}

void UBabyCarrier::link_child(UBabyCarrier& baby) {
    carry_start_time = app_game_time_ms;
    carried_id = static_cast<int16_t>(baby.id);
    baby.carrier_id = static_cast<int16_t>(id);
    // The old footprint is cleared while the baby still has its old cell; after set_cell that
    // place would be lost and its mark would stay.
    baby.clear_occupancy();
    baby.set_cell(cell_x, cell_z); // riding now: no mark of its own
}

void UBabyCarrier::attach_child(UBabyCarrier& baby, uint32_t flags, const float offset[3], const float rotation[3]) {
    // The mother comes from the links, so link_child must have run before this; without it there
    // is no one to attach to.
    UBabyCarrier* mother = baby.get_carrying_mother();
    baby.attach_to(mother, flags, offset, rotation);
    baby.remove_from_scene(false);
    baby.flags |= flag_actor_built;
}

void UBabyCarrier::unlink_child(UBabyCarrier& baby) {
    carried_id = 0;
    carry_start_time = 0;
    baby.carrier_id = 0;
    baby.set_cell(baby.cell_x, baby.cell_z); // free again: its footprint marked
}

bool UBabyCarrier::set_down_child(const BabySpotTable& table, uint32_t baby_task, UBabyCarrier** out_baby) {
    UBabyCarrier* baby = get_carried_child();
    int16_t bx = 0, bz = 0;
    uint8_t facing = 0;
    if (!baby || !baby_spot(table, *baby, bx, bz, facing) ||
        !baby->can_occupy(bx, bz, bx + baby->size - 1, bz + baby->size - 1, false))
        return false;
    // All tests are behind, so nothing below leaves the pair half changed. The links go before the
    // baby is placed, so that it counts as free on its new cell.
    carried_id = 0;
    carry_start_time = 0;
    baby->carrier_id = 0;
    take_off_mother(*baby);
    baby->set_cell_position(bx, bz);
    baby->heading.set_octant(facing);
    baby->set_task(baby_task, 0);
    if (out_baby) *out_baby = baby;
    return true;
}

bool UBabyCarrier::walk_beside(const UBabyCarrier& adult, const BabySpotTable& table) {
    int16_t x = 0, z = 0;
    uint8_t facing = 0;
    const ZooGrid* park = grid_of(zoo());
    const ZooCell* own = park ? park->cell(cell_x, cell_z) : nullptr;
    // Called on the baby, with the adult's table. The adult's spot is asked for only when the
    // baby's own cell is known, since the cages of both cells are compared next.
    const ZooCell* there = own && adult.baby_spot(table, *this, x, z, facing) ? park->cell(x, z) : nullptr;
    if (!there || there->cage_id() != own->cage_id() || !can_occupy(x, z, x + size - 1, z + size - 1, false))
        return false;
    order_move(x, z, facing, 0, order_no_height);
    return true;
}

void UBabyCarrier::take_up_step(uint32_t baby_ride_step, const char* carry_order, const char* ride_order) {
    UBabyCarrier* baby = held_carrier();
    if (!baby) {
        notify_task(0);
        return;
    }
    // Until the baby reaches its ride step this returns without a report, and the adult waits.
    // Once the pair is linked it returns as well, so a repeated call neither restarts the orders
    // nor resets the carrying time.
    if (baby->task.state != baby_ride_step || get_carried_child() == baby) return;
    link_child(*baby);
    order(carry_order);
    baby->set_order(ride_order, 0, 0, 0, static_cast<uint16_t>(id), -1, 0, 0, order_no_height);
}

void UBabyCarrier::carry_finished(int16_t result, uint32_t flags, const float offset[3], const float rotation[3]) {
    UBabyCarrier* baby = held_carrier();
    // The ride may have ended while the order ran; then there is nothing to hang or to undo.
    if (!baby || get_carried_child() != baby) return;
    if (result != 0) attach_child(*baby, flags, offset, rotation);
    else unlink_child(*baby);
}

void UBabyCarrier::set_down_step(const BabySpotTable& table, uint32_t baby_task, const char* adult_order,
                                 const char* baby_order) {
    UBabyCarrier* baby = nullptr;
    if (!set_down_child(table, baby_task, &baby)) {
        notify_task(0);
        return;
    }
    order(adult_order);
    baby->set_order(baby_order, 0, 0, 0, static_cast<uint16_t>(id), -1, 0, 0, order_no_height);
}

bool UBabyCarrier::turned_even() {
    // Clearing the lowest bit takes 5 to 4 and 7 to 6, while 4 stays and needs no order. A false
    // answer means the turn has only been ordered, so the caller has to wait for it.
    const int even = heading.get_octant() & ~1;
    if (heading.get_octant() == even) return true;
    set_order("UNIT_ORDER_TURN", 0, 0, 0, static_cast<uint16_t>(even), -1, 0, 0, order_no_height);
    return false;
}

float UBabyCarrier::riding_adult_id() const {
    const UBabyCarrier* m = get_carrying_mother();
    return m ? static_cast<float>(m->id) : 0.0f;
}

float UBabyCarrier::carrying_baby_id() const {
    const UBabyCarrier* b = get_carried_child();
    return b ? static_cast<float>(b->id) : 0.0f;
}

// Meaningful only during a ride: without one the start is 0 and the whole game time comes out.
float UBabyCarrier::carrying_time() const { return static_cast<float>(app_game_time_ms - carry_start_time); }

// read_links must take the fields in this same order and width, or the rest of the record shifts.
void UBabyCarrier::write_links(ByteWriter& out) const {
    out.u32(carry_start_time);
    out.i16(carrier_id);
    out.i16(carried_id);
}

// The ids are taken as they stand; the link queries check both ends on first use.
void UBabyCarrier::read_links(ByteReader& in) {
    carry_start_time = in.u32();
    carrier_id = in.i16();
    carried_id = in.i16();
}
