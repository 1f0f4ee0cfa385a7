#pragma once
// Babies that ride on an adult's back: the two links (the adult's carried id, the baby's carrier id), the
// queries that check both ends and clear a stale one, and what a riding baby does differently: its cell
// follows the carrier, it is not free, chooses no task and leaves the scene with its carrier. The classes
// built on it (anteater, gorilla, hippo) give the kind query and their own placement tables.
#include "animals/species/species_frame.h"

#include <cstdint>

// Where a baby stands beside an adult, by the adult's even heading octant (row o / 2): the cell is the
// adult's cell plus the adult's size, the baby's size and a constant times the row's factors.
struct BabySpot {
    int8_t x_adult, x_baby, x_add;
    int8_t z_adult, z_baby, z_add;
    uint8_t facing;
};
using BabySpotTable = BabySpot[4];

class UBabyCarrier : public USpecies {
public:
    explicit UBabyCarrier(UnitClass cls) : USpecies(cls) {}
    ~UBabyCarrier() override { end_ride(); }

    // The unit when it is of the carrying class itself (the class's kind query); null otherwise.
    virtual UBabyCarrier* carrier_kind(Unit* unit) const = 0;
    // The baby's side of being taken up (walking to the adult's side and climbing on).
    virtual uint32_t take_up_task() const = 0;

    // The adult this baby rides: carrier_id names a live unit of the class that is adult and carries this
    // baby. Otherwise (also for an adult) carrier_id is cleared and the answer is null.
    UBabyCarrier* get_carrying_mother() const;
    // The mirror for an adult: the baby of carried_id that is not adult and rides this adult; otherwise
    // carried_id is cleared and the answer is null.
    UBabyCarrier* get_carried_child() const;
    Unit* carried_child() const override { return get_carried_child(); }
    Unit* carrying_mother() const override { return get_carrying_mother(); }
    // Both links cleared (a baby put elsewhere without its mother).
    void leave_mother() override;

    bool is_free() const override;
    // No choice while a task runs or while it rides.
    void select_task() override;
    // A riding baby is not taken up a second time; every other task goes through the animal's gate, so its
    // mother's milk reaches it on her back.
    bool can_do_task(uint32_t task) const override;
    void remove_from_scene(bool fade) override;
    // A baby still hung on a carrier that no longer carries it (it grew up, or either link went stale) lets
    // go: taken off the model and put back on the map where it is.
    void process_derived() override;
    void set_cell(int x, int z) override;
    // A carrier that leaves the park sets its baby down where it stands; a riding baby that leaves lets go
    // of its carrier.
    void deinit() override;

    // The baby's cell beside this adult for the adult's heading; false for an odd heading.
    bool baby_spot(const BabySpotTable& table, const Unit& baby, int16_t& x, int16_t& z, uint8_t& facing) const;
    // The baby taken up: both links set, the carrying time started, the baby off the map on this adult's cell.
    void link_child(UBabyCarrier& baby);
    // The baby hung on this adult's model (attachment flags, offset, rotation) with its actor rebuilt.
    static void attach_child(UBabyCarrier& baby, uint32_t flags, const float offset[3], const float rotation[3]);
    // A load that failed after the link: both links cleared and the baby back on the map where it is.
    void unlink_child(UBabyCarrier& baby);
    // The set-down: the baby at its spot (which it must be able to occupy), detached, turned to the spot's
    // facing and given its task; false (nothing changed) when there is no baby, no spot or no room.
    bool set_down_child(const BabySpotTable& table, uint32_t baby_task, UBabyCarrier** out_baby);

    // The pair's partner when it is of the class and names this animal as partner in turn; null otherwise.
    UBabyCarrier* held_carrier() const { return carrier_kind(holding_partner()); }
    // The baby's walk to its spot beside the adult (in the baby's cage, on ground it can occupy); false, with
    // nothing ordered, when there is none.
    bool walk_beside(const UBabyCarrier& adult, const BabySpotTable& table);
    // The adult's take-up step: once its baby (the held partner) waits at its ride step, the baby is linked
    // and both play their orders (the baby's with this adult's id). A partner that does not hold reports 0.
    void take_up_step(uint32_t baby_ride_step, const char* carry_order, const char* ride_order);
    // The carry order's result at the take-up step: the linked baby is hung on the model, or, when the order
    // failed, unlinked and back on the map.
    void carry_finished(int16_t result, uint32_t flags, const float offset[3], const float rotation[3]);
    // The set-down step: the baby set down and both play their orders; the step reports 0 when it cannot.
    void set_down_step(const BabySpotTable& table, uint32_t baby_task, const char* adult_order, const char* baby_order);

    // The turn to the nearest even octant below the heading: an order when the heading differs, else true.
    bool turned_even();

    // The task expressions' values: the rider's carrier, the carried baby (0 none) and the carrying time.
    float riding_adult_id() const;
    float carrying_baby_id() const;
    float carrying_time() const;

    // The three link fields as the classes' records keep them (u32, i16, i16).
    void write_links(ByteWriter& out) const;
    void read_links(ByteReader& in);

    uint32_t carry_start_time = 0;  // game time when the adult took its baby up; 0 none
    mutable int16_t carrier_id = 0; // baby side: the adult it rides
    mutable int16_t carried_id = 0; // adult side: the baby it carries

protected:
    // Either end of a ride going away: a carried baby is set free where it is (unhung, on the map), a riding
    // baby's carrier carries nobody. Asks no virtual of its own, so it serves the destructor too.
    void end_ride();

    // A carrier kind query for a class C with its as_ query.
    template <class C, UAnimal* (UAnimal::*Kind)()>
    static UBabyCarrier* kind_of(Unit* unit) {
        auto* a = dynamic_cast<UAnimal*>(unit);
        UAnimal* k = a ? (a->*Kind)() : nullptr;
        return k ? dynamic_cast<C*>(k) : nullptr;
    }
};
