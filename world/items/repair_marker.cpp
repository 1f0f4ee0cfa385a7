/*
 * Reaches a marker's zoo through its item and keeps one looked-up model index for all markers.
 */
#include "world/items/repair_marker.h"

#include "data/media/model_res.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

namespace {
uint16_t repair_model = 0; // 0 not looked up yet
} // namespace

Zoo* RepairMarker::zoo() {
    Item* it = item_array.item(static_cast<uint16_t>(owner_item));
    return it ? it->zoo() : nullptr;
}

ModelInfo* RepairMarker::model() {
    // While the index is 0, each call searches the catalogue again.
    if (!repair_model) repair_model = model_res.find_model("repair", 0);
    return model_res.get(repair_model);
}

void reset_repair_model() { repair_model = 0; }
