/*
 * Finds the marker's zoo through its item, looked up at each call.
 */
#include "world/repair_marker.h"

#include "world/item.h"
#include "world/item_array.h"

Zoo* RepairMarker::zoo() {
    Item* it = item_array.item(static_cast<uint16_t>(owner_item));
    return it ? it->zoo() : nullptr;
}
