#pragma once
// The numbers of the generic animal tasks and the first state of each of tasks 1 to 11. State numbers are
// unique across every task and saved with the unit, so a saved state alone tells the task and its step.
#include <cstdint>

namespace animal_task {
constexpr uint32_t sleep = 1;
constexpr uint32_t group_sleep = 2;
constexpr uint32_t drink = 3;
constexpr uint32_t group_drink = 4;
constexpr uint32_t eat = 5;
constexpr uint32_t climb_tree = 6;
constexpr uint32_t walk_around = 7;
constexpr uint32_t run_around = 8;
constexpr uint32_t mate = 9;
constexpr uint32_t new_born = 10;
constexpr uint32_t grow_up = 11;
constexpr uint32_t first_death = 12; // to 16
constexpr uint32_t last_death = 16;
constexpr uint32_t go_river = 18;
constexpr uint32_t go_water_tank = 19;
constexpr uint32_t fishing = 20;
constexpr uint32_t being_cured = 27;
constexpr uint32_t tranquilized = 28;
constexpr uint32_t live_in_shelter = 29;
constexpr uint32_t attack_fence = 31;
constexpr uint32_t frighten_stand = 32;
constexpr uint32_t use_water_container = 33;
} // namespace animal_task

// The state blocks of tasks 1 to 10 (1 to 44) and the first state of task 11.
namespace animal_task_state {
constexpr uint32_t sleep_first = 1, sleep_last = 6;
constexpr uint32_t group_sleep = 7;
constexpr uint32_t drink_first = 8, drink_last = 15;
constexpr uint32_t group_drink = 16;
constexpr uint32_t eat_first = 17, eat_last = 20;
constexpr uint32_t climb_first = 21, climb_last = 23;
constexpr uint32_t walk_first = 24, walk_last = 31;
constexpr uint32_t run = 32;
constexpr uint32_t mate_first = 33, mate_last = 41;
constexpr uint32_t new_born_first = 42, new_born_last = 44;
constexpr uint32_t grow_up_first = 45;
} // namespace animal_task_state
