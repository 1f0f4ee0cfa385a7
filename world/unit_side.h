#pragma once
// What the park world asks of the unit runtime (units/) as a whole: the units by id, the visitor groups
// arriving, and what units hold on items that go. What it asks of one unit is a question to its body
// (world/unit_body.h). The runtime installs its answers; until it does, no unit is known and nothing
// happens to one.
#include "engine/service.h"
#include "world/unit_body.h"

#include <cstdint>

class Item;
class Zoo;

class UnitSide {
public:
    virtual ~UnitSide() = default;
    // The unit with that id; null when there is none.
    virtual UnitBody* get(uint16_t id);
    // The unit an id and serial name; null when it is gone or its id went to another unit.
    virtual UnitBody* find(uint16_t id, uint32_t serial);
    // A group of `size` visitors arriving at the zoo's entrance; the id of its first member (its leader),
    // 0 when none was made.
    virtual uint16_t spawn_visitor_group(Zoo& zoo, int size);
    // Units by id on an item that goes: freeing the interaction point the unit holds on it, and dropping
    // the unit's reference to the item it is inside.
    virtual void release_interact_point(uint16_t unit, Item& item);
    virtual void leave_item(uint16_t unit, Item& item);
    // The zoo's units start and end their ticks: what the runtime keeps of them for the tick is made and
    // dropped.
    virtual void units_tick_begin(Zoo& zoo);
    virtual void units_tick_end(Zoo& zoo);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline UnitSide& unit_side() { return ServiceSlot<UnitSide>::get(); }
inline void install_unit_side(UnitSide* side) { ServiceSlot<UnitSide>::install(side); }
