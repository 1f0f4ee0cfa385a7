#pragma once
// The unit runtime's answers to what the park world asks of its units as a whole: a unit by id, a
// visitor group arriving. Installed by install_units(). What the world asks of one unit its body answers
// (units/unit.h).
#include "world/unit_side.h"

class UnitAnswers : public UnitSide {
public:
    UnitBody* get(uint16_t id) override;
    UnitBody* find(uint16_t id, uint32_t serial) override;
    uint16_t spawn_visitor_group(Zoo& zoo, int size) override;
    void units_tick_begin(Zoo& zoo) override;
    void units_tick_end(Zoo& zoo) override;
};

// The world holds an animal as a UAnimal handle. Every animal class derives from Unit as its first and
// only base, so the handle is the unit's own address.
class UAnimal;
class Unit;
UAnimal* animal_handle(Unit* unit);
