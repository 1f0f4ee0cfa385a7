#pragma once
// The four-state pair tasks that a mother (or either of two animals) drives: start, meet, act, done. The
// driving side meets its partner once the partner reaches its meeting state and gives both their orders
// once it reaches its acting state; the other side only waits, checking that its partner still names it.
#include <cstdint>

class UAnimal;

struct PairDrive {
    uint32_t first;         // the driver's first state
    uint32_t partner_first; // the partner's first state
    int16_t meet_dx, meet_dz;
    uint8_t meet_facing;
    const char* own_order;
    const char* partner_order;
    int16_t own_p5_partner; // non-zero: the driver's order carries the partner's id as its fifth parameter
};

// The driver's step; `repeats` is the count both orders get.
void pair_drive_process(UAnimal& a, const PairDrive& p, uint16_t repeats);
// The waiting side's step.
void pair_wait_process(UAnimal& a, uint32_t first);
// Either side's order result: each state to the next and the done state ends the task with 1; a failure in
// the meet or act state goes to the done state. True when the act state completed.
bool pair_finished(UAnimal& a, uint32_t first, int16_t result);
