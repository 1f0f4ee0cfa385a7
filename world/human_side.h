#pragma once
// What the park world and the game ask of the humans (people/), visitors and staff alike: a human, a staff
// member and the player's own keeper or marine specialist by unit id (tanks keep the humans inside, the zoo
// lists its staff and its avatar), the keepers and marine specialists dropping an exhibit marker that goes
// from their work areas, a staff member's wage and a manager's research. Until the people install their
// answers, no unit is a human, nobody earns a wage and no research is done.
#include "engine/service.h"

#include <cstdint>

class Item;
class UHuman;
class UnitBody;
class UMarineSpec;
class UStaff;
class UZooKeeper;
class Zoo;

// One research slot of a manager: the topic's kind and 1-based id, its progress and whether it is worked on.
struct ManagerResearchSlot {
    uint32_t kind = 0;
    uint32_t id = 0;
    float progress = 0;
    bool active = false;
};

class HumanSide {
public:
    virtual ~HumanSide() = default;
    // The human with that unit id; null when there is none or the unit is of another kind.
    virtual UHuman* human(uint16_t unit);
    // The staff member, the player's keeper or the player's marine specialist of that unit id; null when
    // there is none or the unit is of another class.
    virtual UStaff* staff(uint16_t unit);
    virtual UZooKeeper* player_keeper(uint16_t unit);
    virtual UMarineSpec* player_marine_specialist(uint16_t unit);
    virtual void drop_work_area(Zoo& zoo, Item& marker);
    // The monthly wage of a staff member; 0 for anyone else.
    virtual float wage(uint16_t unit);
    // The progress (0..100) of research slot `slot` (1-based) of a manager; -1 when the unit is no manager
    // or has no such slot.
    virtual float research_slot_progress(uint16_t unit, int slot);
    // Research slot `slot` (1-based) of a manager; false when the unit is no manager or has no such slot.
    virtual bool research_slot(uint16_t unit, int slot, ManagerResearchSlot& out);
    // An animal of the zoo was born, or its death has played out: the animals call these once, and every
    // staff member of the zoo reacts.
    virtual void animal_born(Zoo& zoo, UnitBody& animal);
    virtual void animal_died(Zoo& zoo, UnitBody& animal);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline HumanSide& human_side() { return ServiceSlot<HumanSide>::get(); }
inline void install_human_side(HumanSide* side) { ServiceSlot<HumanSide>::install(side); }
