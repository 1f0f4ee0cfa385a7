/*
 * Forwards to the owning slot list and stamps an added item, which must not be null, with its
 * slot.
 */
#include "world/item_array.h"

#include "world/item.h"

ItemArray item_array;

uint32_t ItemArray::add(Item* item) {
    item->id = items.add(item);
    return item->id;
}

ItemArray::~ItemArray() { clear(); }

void ItemArray::remove(uint32_t id) { items.remove(id); }

void ItemArray::clear() { items.clear(); }
