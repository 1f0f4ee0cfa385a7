#pragma once
// The feeder placed in an exhibit (item type 184): four food slots, each holding at most one food item
// of the item list. Slot k belongs to interaction group k + 1, whose points tell where food of each size
// stands. Keepers fill it, animals eat from it, and worn-out food goes once no animal is at the station.
#include "world/items/item.h"

#include <cstdint>

class FeedingStation : public Item {
public:
    static constexpr int slot_count = 4;

    FeedingStation() = default;
    ~FeedingStation() override;

    FeedingStation* as_feeding_station() override { return this; }
    // Worn-out food goes while no unit uses the station; then the station's own air wear.
    void hourly() override;
    // Each slot's food leaves the cage's feeder count and the scene, then the station's models.
    void release_models(bool fade) override;
    // The food items leave the item list with the station (also when it is destroyed).
    void release() override;

    // Replaces the food of a slot (0..3; any other slot is refused); the same food stays as it is, info 0
    // empties the slot.
    void set_food(int slot, int16_t info);
    // The food item of a slot; null for an empty slot, a slot outside 0..3 or a stale id.
    Item* food_item(int slot) const;
    // Where food of size d stands for a slot: the first point of the slot's group with that size, moved
    // d cells along the slot's direction. Outputs untouched when no point has that size.
    void food_cell(uint16_t& out_x, uint16_t& out_z, int slot, uint16_t size) const;
    // Whether the standing area of any point of the slot's group is off the map or on a cell blocked by
    // an item; a slot outside 0..3 or without its group counts as blocked.
    bool is_slot_blocked(int slot) const;
    // The item record, then the four food ids.
    int write(File& file) override;
    int read(File& file) override;

    uint32_t food[slot_count] = {};

private:
    // Lowers the feeder count of the cage under the station's corner cell (never below 0).
    void leave_feeder_count();
};
