#pragma once
// The capture of escaped animals, shared by the zoo keeper and the marine specialist: the carer squares up
// to an axis, picks the nearest loose animal, walks out of the cage it stands in, arms itself with the gun
// (or the car when its subdue skill allows and there is room to park it beside it), closes in and shoots
// until the animal sleeps, and puts its equipment away once no loose animal is left. The task ends with 0.
//
// Its seven steps follow the class's first capture step: start, square up, choose and arm, approach and
// shoot, wander, put away, square up to finish.
#include <cstdint>

class Unit;

// The task an animal is on: its most recently saved one while it has saved tasks, else its current one.
uint32_t carer_animal_task(const Unit& animal);
// An animal that a carer may work on: not in a koala's climbing, mating or loading task, and no young
// riding its mother.
bool carer_may_handle(const Unit& animal);
// Loose in the park: not inside an item, on dry ground outside every cage and tank, neither being cured
// nor tranquilized, and a carer may handle it.
bool is_loose_animal(const Unit& animal);
// Whether another staff member of the carer's zoo runs the task with the animal as its partner.
bool staff_works_on(const Unit& carer, uint32_t task, const Unit& animal);
// The distance between the centres of two units' footprints, squared, in cells; and whether the
// footprints share a cell.
float footprint_distance_sq(const Unit& a, const Unit& b);
bool footprints_overlap(const Unit& a, const Unit& b);

template <class Carer>
void capture_begin(Carer& carer);
template <class Carer>
void capture_process(Carer& carer);
template <class Carer>
void capture_finished(Carer& carer, int16_t result);
// The footprint back to the human type's size, the props dropped and the parked car taken away.
template <class Carer>
void capture_end(Carer& carer);
// The approach walk's stop test: 1 once the quarry is within shooting range (or no longer worth chasing).
template <class Carer>
int capture_stop_in_range(Carer& carer);
