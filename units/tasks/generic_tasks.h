#pragma once
// The tasks of the unit base: their catalogue ids and the steps of each (one numbering shared by every
// task and kept in saved task records).
#include <cstdint>

class Unit;

namespace base_task {
constexpr uint32_t animal_breathe_heavily = 25; // an animal's, run by the idle operations
constexpr uint32_t idle = 538;
constexpr uint32_t chasing = 539;
constexpr uint32_t chased = 540;
constexpr uint32_t walk_to_other = 542;
constexpr uint32_t use_touring_train = 543;
constexpr uint32_t use_touring_boat = 544;
constexpr uint32_t live_inside_for_zoo_file = 545;
} // namespace base_task

namespace generic_step {
constexpr uint32_t idle = 1834;
constexpr uint32_t chasing_first = 1835; // tell, chase, attack, walk about, done
constexpr uint32_t chasing_last = 1839;
constexpr uint32_t chased_first = 1840; // start, flee, attacked, step back, done
constexpr uint32_t chased_last = 1844;
constexpr uint32_t move_away = 1845;
constexpr uint32_t meet_align = 1846;
constexpr uint32_t meet_wait = 1847;
constexpr uint32_t meet_approach = 1848;
constexpr uint32_t meet_give_up = 1849;
constexpr uint32_t train_start = 1850;
constexpr uint32_t train_go = 1851;
constexpr uint32_t train_enter = 1852;
constexpr uint32_t train_settle = 1853;
constexpr uint32_t train_wait = 1854;
constexpr uint32_t train_ride = 1855;
constexpr uint32_t train_after = 1856;
constexpr uint32_t train_leave = 1857;
constexpr uint32_t train_done = 1858;
constexpr uint32_t boat_start = 1859;
constexpr uint32_t boat_go = 1860;
constexpr uint32_t boat_enter = 1861;
constexpr uint32_t boat_wait = 1862;
constexpr uint32_t boat_ride = 1863;
constexpr uint32_t boat_after = 1864;
constexpr uint32_t boat_leave = 1865;
constexpr uint32_t boat_done = 1866;
constexpr uint32_t live_inside = 1867;
constexpr uint32_t rts_move = 1868;
} // namespace generic_step

// Binds the operations of the unit base's tasks (and the animals' breathing, which idles) to their rows of
// the task catalogue; install_units() calls it once the catalogue is built.
void bind_unit_tasks();

// An animal under attack grows angry, hurt and scared by its own and its attacker's traits (each level capped
// at 100); an attacker that is no animal (or none) counts only the animal's own fierceness.
void take_attack(Unit& u, const Unit* attacker);
