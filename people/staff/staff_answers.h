#pragma once
// The staff's answers to what the park world and the game ask of the humans: a human or staff member by unit
// id, a member's wage and a manager's research slots (installed by install_people).
#include "world/human_side.h"

class StaffAnswers : public HumanSide {
public:
    UHuman* human(uint16_t unit) override;
    UStaff* staff(uint16_t unit) override;
    UZooKeeper* player_keeper(uint16_t unit) override;
    UMarineSpec* player_marine_specialist(uint16_t unit) override;
    // Every keeper and marine specialist of the zoo lets the sign go from its work areas.
    void drop_work_area(Zoo& zoo, Item& marker) override;
    float wage(uint16_t unit) override;
    float research_slot_progress(uint16_t unit, int slot) override;
    bool research_slot(uint16_t unit, int slot, ManagerResearchSlot& out) override;
    // The zoo's staff, last to first.
    void animal_born(Zoo& zoo, UnitBody& animal) override;
    void animal_died(Zoo& zoo, UnitBody& animal) override;
};
