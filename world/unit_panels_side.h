#pragma once
// What a zoo asks of the panels and the park view when its units come and go: the animal, staff and visitor
// panels showing their lists refresh them, the panels showing or open for a unit that goes return to their
// list or close, the research panels follow a manager that goes, and a unit followed in first person is let
// go first; where the pointer is while an animal is put down, and the cage and tank the running tutorial
// keeps for it. The interface installs its answers; until it does, no panel is open, nobody is followed,
// no cell is under the pointer and no tutorial keeps an exhibit.
#include "engine/service.h"
#include "world/unit_side.h"

#include <cstdint>

class UnitPanelsSide {
public:
    virtual ~UnitPanelsSide() = default;
    // A unit of that kind joined a zoo.
    virtual void unit_added(UnitKind) {}
    // The unit of that id left its zoo (manager: it was a manager).
    virtual void unit_removed(uint16_t, UnitKind, bool) {}
    // The animal of that id changed where it is (went inside an item): the animal panel showing it refreshes.
    virtual void animal_moved(uint16_t) {}
    // The park view follows the unit in first person: it leaves first person.
    virtual void leave_first_person(uint16_t) {}
    // The cell under the mouse pointer in the park view; false when there is none.
    virtual bool pointer_cell(int&, int&) { return false; }
    // The cage and the tank (ids, 0 none) the running tutorial's step wants the animal in.
    virtual void tutorial_exhibits(int& cage, int& tank) { cage = tank = 0; }
    // Whether a newly arrived animal starts at the highest advertising budget.
    virtual bool advertise_new_animals() { return false; }
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline UnitPanelsSide& unit_panels_side() { return ServiceSlot<UnitPanelsSide>::get(); }
inline void install_unit_panels_side(UnitPanelsSide* side) { ServiceSlot<UnitPanelsSide>::install(side); }
