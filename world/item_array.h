#pragma once
// The one list of all items of all parks. An item's id is its 1-based slot; freed slots are handed out
// again, most recently freed first. The list owns its items.
#include "world/slot_list.h"

#include <cstdint>

class Item;

class ItemArray {
public:
    ItemArray() = default;
    ~ItemArray();
    ItemArray(const ItemArray&) = delete;
    ItemArray& operator=(const ItemArray&) = delete;

    // Takes ownership and gives the item its id.
    uint32_t add(Item* item);
    // Null for 0, an id past the list or a free slot.
    Item* item(uint32_t id) const { return items.get(id); }
    void remove(uint32_t id);
    void clear();
    int32_t slot_count() const { return items.slot_count(); }

private:
    SlotList<Item> items{500};
};

extern ItemArray item_array;
