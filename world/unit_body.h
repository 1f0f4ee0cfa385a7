#pragma once
// A unit as the park world sees it: a world object that knows its id and kind, ticks and leaves, stands
// somewhere and shows in the scene, rides trains and boats, and, for an animal, covers cells of a cage or
// tank. The unit runtime (units/) derives its units from it; the base answers as a unit of no kind that
// stands nowhere, shows nothing and rides nothing.
#include "world/world_object.h"

#include <cstdint>
#include <optional>

struct SpeciesModelInfo;
class Zoo;

enum class UnitKind : uint8_t { other, staff, animal, visitor };

class UnitBody : public WorldObject {
public:
    // The unit's id and serial; with them a stored reference reads as none once the unit is gone. False
    // (both left as they are) when the unit cannot be named.
    virtual bool identify(uint16_t& /*id*/, uint32_t& /*serial*/) const { return false; }
    virtual UnitKind unit_kind() const { return UnitKind::other; }

    // The tick and departure. Leaving is bit 1 of the unit's state byte; the current task's id is 0 for none.
    virtual void tick() {}
    virtual bool leaving() const { return false; }
    virtual void set_leaving() {}
    virtual void stop_task(int /*blend*/) {}
    virtual uint32_t current_task() const { return 0; }
    // Takes the unit out of the zoo, its lists, cage or tank and the panels; refund books the refunds.
    virtual void remove_from_zoo(Zoo&, bool /*refund*/) {}
    // Inside an item that was moved: centred on its footprint from the cell (x, z), on the ground there,
    // facing the orientation (0..7).
    virtual void place_in_moved_item(int /*x*/, int /*z*/, int /*orientation*/) {}

    // Where the unit stands (x, y and its height); false (all three left as they are) when unknown.
    virtual bool position(float& /*x*/, float& /*y*/, float& /*z*/) const { return false; }
    // Where the actor shows the head (its bone 1): x, y and the height; false without an actor or a head.
    virtual bool actor_head(float& /*x*/, float& /*y*/, float& /*height*/) const { return false; }
    // The id of the item the unit is inside; 0 none.
    virtual uint32_t inside_item_id() const { return 0; }
    virtual float body_height() const { return 0.0f; }
    // Null for all but animals.
    virtual const SpeciesModelInfo* species_model_info() const { return nullptr; }
    virtual bool has_scene_model() const { return false; }
    virtual void show_thought_icon(const char* /*icon*/) {}
    // Drops the unit's bubble: the unit removes it from the bubble list and forgets the slot.
    virtual void clear_thought_bubble() {}
    // Takes the unit's models out of the scene (fading them when asked).
    virtual void remove_from_scene(bool /*fade*/) {}

    // The item id of the train station whose train the unit waits for; 0 none.
    virtual uint32_t waiting_train_station() const { return 0; }
    // The item id of the train station whose train the unit rides (0 none); no answer at all, and a unit
    // on a seat counts as riding.
    virtual std::optional<uint32_t> riding_train_station() const { return std::nullopt; }
    // The item id of the boat lake whose boats the unit waits for, or rides; 0 none.
    virtual uint32_t waiting_boat_lake() const { return 0; }
    virtual uint32_t riding_boat_lake() const { return 0; }
    // The ride's result told to the unit's task: 1 seated or set down, 0 cancelled.
    virtual void notify_task(int /*result*/) {}
    // The game time its riding task seated it; no answer, and it never tires of waiting.
    virtual std::optional<uint32_t> ride_start_time() const { return std::nullopt; }
    // The ride of the item the unit is inside (a sky tower, a submarine) is over.
    virtual void item_ride_finished() {}

    // Its current cell, and its footprint (cells, inclusive); both left as they are when unknown.
    virtual void current_cell(int& /*x*/, int& /*z*/) const {}
    virtual void footprint_rect(int& /*x1*/, int& /*z1*/, int& /*x2*/, int& /*z2*/) const {}
    // The tank at its own position (0 none), whether it swims, its height.
    virtual uint16_t own_tank() const { return 0; }
    virtual bool swims() const { return false; }
    virtual float standing_height() const { return 0.0f; }
    virtual void set_standing_height(float) {}
    // An animal hungry enough to be fed; cages and tanks both ask this.
    virtual bool is_hungry() const { return false; }
    // An animal marked for a water-hygiene comfort update; an animal whose region changed forgets it and
    // looks it up again.
    virtual void mark_water_comfort() {}
    virtual void region_changed() {}
};
