#pragma once
// What the park world asks of the visitors (people/): their admission, spending and satisfaction, the
// cells they stand on, the animal they watch, their groups, the balloon they are given, and what they see
// and would use of the park's facilities. The visitors install their answers; until they do, no visitor
// spends, stands anywhere or belongs to a group.
#include "engine/service.h"

#include <cstdint>

class DynArray;
class Item;
class UnitBody;
class UVisitor;
class Zoo;

class VisitorSide {
public:
    virtual ~VisitorSide() = default;
    // The visitor of that unit id; null when there is none or the unit is no visitor.
    virtual UVisitor* visitor(uint16_t unit);
    virtual float admission(const UnitBody* visitor);
    virtual float spending(const UnitBody* visitor);
    virtual void set_spending(UnitBody* visitor, float total);
    virtual float satisfaction(const UnitBody* visitor);
    // The cells a visitor stands on: first cell and size; false when it stands nowhere.
    virtual bool visitor_cells(const UnitBody* visitor, int& x, int& z, int& width, int& depth);
    // The animal the visitor watches; 0 none.
    virtual uint16_t watched_animal(const UnitBody* visitor);
    // The balloon colour (1..3) a service figure hands the visitor.
    virtual void set_balloon(UnitBody* visitor, int kind);
    // A visitor's group, leader included: fills at most `room` and returns the group's size; 0 without a
    // group, when the visitor goes alone.
    virtual int group_members(UnitBody* visitor, UnitBody** members, int room);
    // The group's leader (the visitor itself for a leader); null when the visitor leads itself.
    virtual UnitBody* group_leader(const UnitBody* visitor);
    // Appends the ids (u32) of the items around the 4 × 4 block of cell (x, z) to the list.
    virtual void collect_nearby_items(Zoo& zoo, int x, int z, DynArray& list, int flag);
    // The visitor task that would use an item; 0 none.
    virtual uint32_t item_task(const Item& item);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline VisitorSide& visitor_side() { return ServiceSlot<VisitorSide>::get(); }
inline void install_visitor_side(VisitorSide* side) { ServiceSlot<VisitorSide>::install(side); }
