/*
 * Finds a crown's zoo through its unit, and its model through a name built from the size,
 * remembered in a table. After a catalogue change reset_crown_models must run, or old ids stay in
 * use.
 */
#include "world/crown.h"

#include "data/media/model_res.h"
#include "world/unit_side.h"

#include <cstdio>

namespace {
uint16_t crown_models[6] = {}; // by size 1..5, 0 not looked up yet

uint16_t find_crown(int size) {
    char name[16];
    if (size >= 2 && size <= 5) std::snprintf(name, sizeof name, "crown%dx%d", size, size);
    else std::snprintf(name, sizeof name, "crown");
    return model_res.find_model(name, 0);
}
} // namespace

Zoo* Crown::zoo() {
    // Tested before the cast, which would turn -1 into unit 65535.
    if (owner_unit < 1) return nullptr;
    UnitBody* u = unit_side().get(static_cast<uint16_t>(owner_unit));
    return u ? u->zoo() : nullptr;
}

ModelInfo* Crown::model(int size) {
    if (size < 1 || size > 5) return model_res.get(find_crown(size));
    uint16_t& cached = crown_models[size];
    // A result of 0 is not remembered, so that size is searched for again on the next call.
    if (!cached) cached = find_crown(size);
    return model_res.get(cached);
}

void reset_crown_models() {
    for (uint16_t& m : crown_models) m = 0;
}
