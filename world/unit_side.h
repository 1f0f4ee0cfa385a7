#pragma once
// What the park world asks of the unit runtime (units/): the units by id and their kind, their tick and
// departure, their removal from the zoo, the visitor groups arriving, and what they hold on items. The runtime installs
// its answers; until it does, no unit is known and nothing happens to one.
#include "engine/service.h"

#include <cstdint>

class Item;
class Unit;
class WorldObject;
class Zoo;

enum class UnitKind : uint8_t { other, staff, animal, visitor };

class UnitSide {
public:
    virtual ~UnitSide() = default;
    // The unit with that id; null when there is none.
    virtual Unit* get(uint16_t id);
    // A unit's id and serial; with them a stored reference reads as none once its unit is gone. False
    // (both left as they are) when the unit cannot be named.
    virtual bool identify(const Unit* unit, uint16_t& id, uint32_t& serial);
    // The unit an id and serial name; null when it is gone or its id went to another unit.
    virtual Unit* find(uint16_t id, uint32_t serial);
    virtual UnitKind kind(const Unit* unit);
    // The unit as a world object (to hang it on a vehicle, to send it an event); null when it has none.
    virtual WorldObject* world_object(Unit* unit);
    virtual Zoo* zoo(const Unit* unit);
    virtual void tick(Unit* unit);
    // Leaving is bit 1 of the unit's state byte.
    virtual bool leaving(const Unit* unit);
    virtual void set_leaving(Unit* unit);
    virtual void stop_task(Unit* unit);
    // The id of the unit's current task, 0 none.
    virtual uint32_t current_task(const Unit* unit);
    // Takes a unit out of the zoo, its lists, cage or tank and the panels; refund books the refunds.
    virtual void remove(Zoo& zoo, Unit* unit, bool refund);
    // A group of `size` visitors arriving at the zoo's entrance; the id of its first member (its leader),
    // 0 when none was made.
    virtual uint16_t spawn_visitor_group(Zoo& zoo, int size);
    // Units by id on an item that goes: freeing the interaction point the unit holds on it, and dropping
    // the unit's reference to the item it is inside.
    virtual void release_interact_point(uint16_t unit, Item& item);
    virtual void leave_item(uint16_t unit, Item& item);
    // A unit inside an item that was moved: it stands centred on its footprint from the cell (x, z), on the
    // ground there, its cell (x, z), facing the orientation (0..7).
    virtual void place_in_moved_item(Unit* unit, int x, int z, int orientation);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline UnitSide& unit_side() { return ServiceSlot<UnitSide>::get(); }
inline void install_unit_side(UnitSide* side) { ServiceSlot<UnitSide>::install(side); }
