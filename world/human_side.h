#pragma once
// What the park world asks of the humans (people/), visitors and staff alike: a human, a staff member and
// the player's own keeper or marine specialist by unit id (tanks keep the humans inside, the zoo lists its
// staff and its avatar), and the keepers and marine specialists dropping an exhibit marker that goes
// from their work areas. Until the people install their answers, no unit is a human.
#include "engine/service.h"

#include <cstdint>

class Item;
class UHuman;
class UMarineSpec;
class UStaff;
class UZooKeeper;
class Zoo;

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
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline HumanSide& human_side() { return ServiceSlot<HumanSide>::get(); }
inline void install_human_side(HumanSide* side) { ServiceSlot<HumanSide>::install(side); }
