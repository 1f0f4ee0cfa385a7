#pragma once
// The species tasks' catalogue rows and the step codes each owns (first and last). Step codes are numbers of
// one sequence shared by every task and saved with the unit.
#include <cstdint>

struct SpeciesTaskSteps {
    uint32_t task;
    uint32_t first;
    uint32_t last;
};

namespace panda_task {
constexpr uint32_t roll_head = 247;
constexpr uint32_t turn_around_and_sleep = 248;
constexpr uint32_t lie_down = 249;
constexpr uint32_t scratch_head = 250;
constexpr uint32_t eat = 251;
constexpr uint32_t lie_on_log = 252;
constexpr uint32_t sit_on_log = 253;
constexpr uint32_t climb_rock = 254;
constexpr uint32_t wrestling = 255;
constexpr uint32_t lie_in_front_of_other = 256;
constexpr uint32_t help_clean_other = 257;
constexpr uint32_t play_with_plastic_toy = 258;
constexpr uint32_t play_with_swinging_log = 259;
constexpr uint32_t roll = 260;
constexpr uint32_t roll_on_ground = 261;
constexpr uint32_t play_paw_with_other = 262;
} // namespace panda_task

namespace tiger_task {
constexpr uint32_t lie_down = 296;
constexpr uint32_t feed_child = 297;
constexpr uint32_t drink_milk = 298;
constexpr uint32_t play_with_other = 299;
} // namespace tiger_task

// Rows in catalogue order, panda 247..262 then tiger 296..299.
inline constexpr SpeciesTaskSteps species_task_steps[] = {
    {panda_task::roll_head, 802, 805},
    {panda_task::turn_around_and_sleep, 806, 809},
    {panda_task::lie_down, 810, 813},
    {panda_task::scratch_head, 814, 816},
    {panda_task::eat, 817, 823},
    {panda_task::lie_on_log, 824, 826},
    {panda_task::sit_on_log, 827, 829},
    {panda_task::climb_rock, 830, 832},
    {panda_task::wrestling, 833, 836},
    {panda_task::lie_in_front_of_other, 837, 840},
    {panda_task::help_clean_other, 841, 844},
    {panda_task::play_with_plastic_toy, 845, 847},
    {panda_task::play_with_swinging_log, 848, 850},
    {panda_task::roll, 851, 853},
    {panda_task::roll_on_ground, 854, 856},
    {panda_task::play_paw_with_other, 857, 860},
    {tiger_task::lie_down, 963, 963},
    {tiger_task::feed_child, 964, 967},
    {tiger_task::drink_milk, 968, 971},
    {tiger_task::play_with_other, 972, 975},
};

// The row of a task; null for a task without one.
inline const SpeciesTaskSteps* species_steps_of(uint32_t task) {
    for (const SpeciesTaskSteps& s : species_task_steps)
        if (s.task == task) return &s;
    return nullptr;
}
