#pragma once
// What the weather asks of the units: a unit by id as a world object, to send it the weather's events. The
// units install their answer; until they do no unit is found.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class WorldObject;

class UnitObjectSide {
public:
    virtual ~UnitObjectSide() = default;
    // The unit of that id as a world object, null when none.
    virtual WorldObject* unit_object(uint16_t id);
};

// The installed units (the neutral ones while none are); installing null restores the neutral ones.
UnitObjectSide& unit_object_side();
void install_unit_object_side(UnitObjectSide* side);
