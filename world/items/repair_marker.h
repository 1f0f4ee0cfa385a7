#pragma once
// The "repair" sign shown over a broken item. Its item owns it; it knows its item by id.
#include "world/world_object.h"

#include <cstdint>

struct ModelInfo;

class RepairMarker : public WorldObject {
public:
    explicit RepairMarker(int16_t item_id = 0) : owner_item(item_id) {}
    ~RepairMarker() override = default;
    // The zoo of its item, null when the item list has no such item.
    Zoo* zoo() override;
    // The static model "repair", looked up once; null when the catalogue lacks it.
    static ModelInfo* model();

    int16_t owner_item = 0;
};

// Forgets the looked-up repair model (the model catalogue changed).
void reset_repair_model();
