#pragma once
// A stored reference to a unit: its id (0 for none) and serial. It reads as none once its unit is gone or
// its id went to another unit, so it may outlive the unit it names.
#include "world/unit_side.h"

#include <cstdint>

struct UnitRef {
    uint16_t id = 0;
    uint32_t serial = 0;

    // The reference to a unit; none when the unit cannot be named.
    static UnitRef of(const UnitBody* unit) {
        UnitRef r;
        if (unit && !unit->identify(r.id, r.serial)) r = UnitRef();
        return r;
    }
    bool empty() const { return id == 0; }
    // The unit named; null for none, or when it is gone or its id went to another unit.
    UnitBody* unit() const { return id ? unit_side().find(id, serial) : nullptr; }

    bool operator==(const UnitRef&) const = default;
};
