#pragma once
// A placed item: its catalogue record, owning zoo, footprint and orientation. The world-object side
// (model, actor, wear, users, orders) comes with the item classes; here is what the map reads.
#include "world/world_object.h"

#include <cstdint>
#include <memory>
#include <string>

struct ItemInfo;
struct ItemType;

class Item : public WorldObject {
public:
    static constexpr uint8_t flag_condemned = 1u << 0;

    Item* as_item() override { return this; }
    // The zoo of its zoo id, null when the list has none.
    Zoo* zoo() override;
    // STOP_RAIN: rain wear; -1 when the item is condemned afterwards.
    int32_t handle_event(uint32_t event, const void* args) override;
    // Air wear, once an hour.
    virtual void hourly();
    // Nothing for a plain item.
    virtual void daily() {}

    // Clamps to 0..100; reaching 100 condemns an item whose type breaks by deletion.
    void set_damage(float value);
    void rain_wear(double minutes);
    // Brightness 0..255 of a worn item's pulse at the real-time clock.
    int32_t darkness() const;
    // The refund when the item is removed: the resale deduction grows by the write-off factor with wear.
    float sell_value() const;
    // Interaction groups 1 to the record's group count; any other group is refused (0).
    int32_t set_occupant(int32_t group, uint16_t unit, bool flag);
    // Group 0: the first occupant of any group.
    uint16_t occupant(int32_t group) const;
    int32_t occupant_count() const;
    // Units inside; an add past the record's room is refused (false).
    bool add_inside(uint16_t unit);
    void remove_inside(uint16_t unit);
    int32_t inside_index(uint16_t unit) const; // 1-based, 0 when not inside
    int32_t max_inside_count() const;
    int8_t inside_count = 0;

    void set_name(const char* text);
    void free_name() { own_name.clear(); has_name = false; }
    // The item's own name when it has one, else its record's display name.
    const char* display_name() const;

    bool condemned() const { return item_flags & flag_condemned; }

    // Stores the catalogue record, zoo, orientation and first cell, and the last cell from the footprint.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y);

    const ItemInfo* info() const;
    const ItemType* type() const;          // the item type of its record, null when it has none
    bool is_ground_item() const;           // its item type has flag bit 0
    bool overlaps(int x1, int z1, int x2, int z2) const;

    uint32_t id = 0; // slot in item_array
    uint16_t zoo_id = 0;
    int16_t info_index = 0;
    uint8_t orientation = 0;
    int16_t x = 0, y = 0;   // first cell (y runs along the map's z)
    int16_t x2 = 0, y2 = 0; // last cell, inclusive
    float damage = 0.0f;    // wear, 0 to 100
    uint8_t item_flags = 0;
    uint16_t group_occupants[9] = {};

private:
    std::string own_name;
    bool has_name = false;
    std::unique_ptr<uint16_t[]> inside;
    int32_t inside_room = 0;
};
