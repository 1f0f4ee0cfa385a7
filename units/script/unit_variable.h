#pragma once
// The fields of the animal, visitor and staff classes that the advice, opinion, response and goal
// conditions read beside the task fields (units/tasks/task_field.h), asked of a unit through Unit::unit_variable.
// A class answers the fields it has; every other field reads 0, so a field of one class read on a unit of
// another reads 0.
#include <cstdint>

enum class UnitVariable : uint8_t {
    // Animals.
    happiness,
    comfort_cage_hygiene,
    comfort_tank_hygiene, // brought up to date before it is read
    comfort_space,
    comfort_water_ratio,
    comfort_water_depth,
    comfort_isolation,
    comfort_stiffness,
    is_star,
    reputation_advertising,
    reputation_sale,
    reputation_performance,
    reputation_sighting,
    training_level,
    mother,            // the unit id of the animal's mother, 0 none
    disease,           // the disease index, 0 none
    tree,              // the tree item a koala is bound to, 0 none
    food_out_of_reach, // 1 when the animal's enclosure holds food it eats but none within its reach
    // People.
    gender, // the letter's code
    // Visitors.
    satisfaction,
    init_visiting_desire,
    // 1 when the complaint list holds an opinion of the kind.
    complaint_no_food,
    complaint_no_drink,
    complaint_no_seat,
    complaint_no_restroom,
    complaint_zoo_cleanness,
    // Staff.
    morale,
    skill,
    has_office, // a manager's office search finds one
};
