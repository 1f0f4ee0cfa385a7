#pragma once
// The fields of the animal, visitor and species classes that the task expressions read, asked of a unit
// through Unit::task_field. A class answers the fields it has; every other field reads 0, so a field of
// one class read on a unit of another reads 0.
#include <cstdint>

enum class TaskField : uint8_t {
    // Visitors and animals.
    hunger,
    thirst,
    // Visitors.
    visiting_desire,
    natural_call,
    tiredness,
    shopping_desire,
    exp_point,
    has_litter,       // bit 7 of the litter flag byte, as 0 or 1
    carried_umbrella, // the umbrella's 1-based place among the things carried, 0 none
    carried_food,
    carried_balloon,
    in_swimwear,
    // Animals.
    mating_desire,
    fierceness,
    sleepiness,
    injury,
    fear,
    anger,
    comfort,
    age,    // years, with fractions
    health, // the health state code (HEALTH_EXCELLENT 1 .. HEALTH_WEAK 7)
    is_adult,
    is_female,
    has_eaten,
    stamina,
    hygiene_comfort,
    space_comfort,
    compatibility_comfort,
    // Species.
    gorilla_riding_adult,
    gorilla_carrying_baby,
    gorilla_carrying_time,
    gorilla_dist_from_leader,
    last_eat_minute,
    lion_rain_flag,
    is_leader, // answered by the classes that lead groups
    last_walk_minute,
    hippo_is_riding_adult,
    hippo_is_carrying_baby,
    hippo_carrying_baby,
    hippo_carrying_time,
    last_bath_minute,
    koala_is_on_tree,
    koala_is_waiting_for_baby,
    anteater_riding_adult,
    anteater_carrying_baby,
    anteater_carrying_time,
    koala_is_riding_adult,
    koala_is_carrying_baby,
    koala_baby_cond_id,
    koala_mother_is_on_tree,
};
