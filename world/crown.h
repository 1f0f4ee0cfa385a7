#pragma once
// The crown shown over a star animal. Its animal keeps it; it knows its animal by unit id.
#include "world/world_object.h"

#include <cstdint>

struct ModelInfo;

class Crown : public WorldObject {
public:
    explicit Crown(int16_t unit_id = 0) : owner_unit(unit_id) {}
    ~Crown() override = default;
    // The zoo of its unit, null when there is no such unit.
    Zoo* zoo() override;
    // The crown for an animal of footprint `size`: "crown2x2" … "crown5x5" for 2 to 5, "crown" otherwise.
    // Sizes 1 to 5 are looked up once; others every time.
    static ModelInfo* model(int size);

    int16_t owner_unit = 0;
};

// Forgets the looked-up crown models (the model catalogue changed).
void reset_crown_models();
