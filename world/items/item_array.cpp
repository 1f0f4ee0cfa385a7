/*
 * Stores items in slots and passes the hourly and daily steps on to them; the factory picks their
 * class.
 */
#include "world/items/item_array.h"

#include "world/items/item.h"
#include "world/items/item_factory.h"

ItemArray item_array;

uint32_t ItemArray::add(Item* item) {
    item->id = items.add(item);
    return item->id;
}

ItemArray::~ItemArray() { clear(); }

void ItemArray::remove(uint32_t id) { items.remove(id); }

void ItemArray::clear() { items.clear(); }

uint32_t ItemArray::add(uint16_t zoo, int16_t info, uint8_t orientation, int16_t x, int16_t y) {
    Item* it = create_item(info);
    // Stored before set_up, so the item already has its id while set_up runs.
    uint32_t new_id = add(it);
    it->set_up(zoo, info, orientation, x, y);
    return new_id;
}

bool ItemArray::hourly() {
    bool any = false;
    for (int32_t k = items.slot_count(); k >= 1; --k) {
        Item* it = items.get(static_cast<uint32_t>(k));
        if (!it) continue;
        it->hourly();
        // Tested after the step, so an item condemned in this very hour counts.
        any = any || it->condemned();
    }
    return any;
}

void ItemArray::daily() {
    for (int32_t k = items.slot_count(); k >= 1; --k)
        if (Item* it = items.get(static_cast<uint32_t>(k))) it->daily();
}
