/*
 * Raises a worker's skill and diligence each hour, first through the zoo's managers for free and
 * then through the training budget. The paid part is worked out in full, charged, and only then
 * written to the worker.
 */
#include "people/staff/worker_training.h"

#include "people/staff/manager.h"
#include "people/staff/staff.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"

bool pay_for_training(UWorker& worker, float cost) {
    Zoo* zoo = worker.zoo();
    if (cost <= 0 || !zoo) return false;
    ZooFirm* firm = grid_of(zoo)->firm();
    ZooAccounts* group = firm ? firm->group() : nullptr;
    // The tests all come before the first booking, so firm and group are charged the same sum or
    // neither is.
    if (!group || economy_side().group_cash(*zoo) < cost) return false;
    firm->add_expense(UStaff::expense_training, cost);
    group->add_expense(UStaff::expense_training, cost);
    return true;
}

void train_single_skill(UWorker& worker, float& skill, TeacherTest teaches, float skill_rate, float diligence_rate) {
    if (worker.is_player_character()) return;
    Zoo* zoo = worker.zoo();
    if (!zoo) return;
    constexpr float managers_share = 0.6f;
    for (int16_t k = static_cast<int16_t>(grid_of(zoo)->list(list_staff).count); k >= 1; --k) {
        UStaff* member = grid_of(zoo)->staff_member(k);
        UManager* m = member ? member->as_UManager() : nullptr;
        if (!m) continue;
        // A rate of 0.5 teaches 0.3 here. A manager that passes the test does not go on to the
        // diligence branch.
        if (teaches(*m)) m->train_other(skill, worker, skill_rate * managers_share);
        else if (m->as_UEducDir()) m->train_other(worker.diligence, worker, diligence_rate * managers_share);
    }
    float cost = 0;
    const float budget = worker.training_budget;
    // Both gains share one cost and wait in locals. They start from the values the managers have
    // just raised.
    const float trained = UStaff::training_gain(skill, budget, ustaff_traincon, cost);
    const float diligence = UStaff::training_gain(worker.diligence, budget, ustaff_traidcon, cost);
    // A refused payment drops the bought gains, but what the managers taught stays.
    if (!pay_for_training(worker, cost)) return;
    skill = trained;
    worker.diligence = diligence;
}
