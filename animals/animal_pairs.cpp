/*
 * Runs a pair task for two animals whose states lie in separate blocks of four, so progress is
 * compared as an offset from each side's own first state. The driver starts the meeting, and later
 * gives both orders, once the partner stands at the same offset. The waiting side only checks the
 * link, and order results move each side on separately.
 */
#include "animals/animal_pairs.h"

#include "animals/animal.h"

void pair_drive_process(UAnimal& a, const PairDrive& p, uint16_t repeats) {
    const uint32_t step = a.task.state - p.first;
    if (a.task.state < p.first || step > 3) return;
    if (step == 0 || step == 3) {
        a.notify_task(1);
        return;
    }
    if (a.partner_ready(false) < 0) return;
    Unit& other = *a.partner();
    if (other.task.state != p.partner_first + step) return;
    if (step == 1) {
        a.start_meeting(other, p.meet_dx, p.meet_dz, p.meet_facing, 0);
        return;
    }
    if (!other.is_animal()) {
        a.notify_task(0);
        return;
    }
    a.set_order(p.own_order, 0, 0, 0, repeats, p.own_p5_partner ? static_cast<int16_t>(other.id) : -1, 0, 0,
                order_no_height);
    other.set_order(p.partner_order, 0, 0, 0, repeats, static_cast<int16_t>(a.id), 0, 0, order_no_height);
}

void pair_wait_process(UAnimal& a, uint32_t first) {
    const uint32_t step = a.task.state - first;
    if (a.task.state < first || step > 3) return;
    if (step == 0 || step == 3) a.notify_task(1);
    else a.partner_ready(false); // waits while the other side drives
}

bool pair_finished(UAnimal& a, uint32_t first, int16_t result) {
    const uint32_t step = a.task.state - first;
    if (a.task.state < first || step > 3) return false;
    if (result == 0) {
        // A failure in step 0 or 3 leaves the state unchanged.
        if (step == 1 || step == 2) a.task.state = first + 3;
        return false;
    }
    if (step == 3) a.end_task(1);
    else ++a.task.state;
    // The step was taken before the state advanced, so 2 here means the act has just completed.
    return step == 2;
}
