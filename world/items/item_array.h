#pragma once
// The one list of all items of all parks. An item's id is its 1-based slot; freed slots are handed out
// again, most recently freed first. The list owns its items.
#include "engine/slot_list.h"

#include <cstdint>

class File;
class Item;

class ItemArray {
public:
    ItemArray() = default;
    ~ItemArray();
    ItemArray(const ItemArray&) = delete;
    ItemArray& operator=(const ItemArray&) = delete;

    // Takes ownership and gives the item its id.
    uint32_t add(Item* item);
    // A new item of the class its record picks, stored and set up; returns its id.
    uint32_t add(uint16_t zoo, int16_t info, uint8_t orientation, int16_t x, int16_t y);
    // Each item's hourly step, the last slot first; true when an item is condemned afterwards (the parks
    // then remove their condemned items).
    bool hourly();
    // Each item's daily step, the last slot first.
    void daily();
    // Null for 0, an id past the list or a free slot.
    Item* item(uint32_t id) const { return items.get(id); }
    void remove(uint32_t id);
    void clear();
    int32_t slot_count() const { return items.slot_count(); }
    // Slot count, each slot's empty flag, item record number and record, then the free slots.
    int write(File& file);
    // Replaces the list with the one in the file; 0 for a record that does not fit the catalogue or an id
    // that differs from its slot.
    int read(File& file);

private:
    SlotList<Item> items{500};
};

extern ItemArray item_array;
