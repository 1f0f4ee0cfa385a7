/*
 * Keeps the area signs a worker is bound to, raises its skills and launches the sub-tasks of its
 * main task. Signs are stored as item ids and looked up afresh on each query, so a sign that has
 * gone resolves to null instead of a dangling pointer. Training works on the skills in two stages,
 * the managers' teaching first and the paid gains after it. The step starters push the main task
 * before they try a sub-task, and a refusal restores it and reports result 0 to it.
 */
#include "people/staff/animal_carers.h"

#include "data/park/item_codes.h"
#include "engine/misc.h"
#include "people/staff/manager.h"
#include "people/staff/staff.h"
#include "people/staff/worker_training.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/small_items.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"

#include <algorithm>

WorkAreas::WorkAreas() { ids.init(4, grow_step, grow_step); }

WorkAreas::~WorkAreas() { ids.free(); }

void WorkAreas::clear() {
    ids.free();
    ids.init(4, grow_step, grow_step);
}

ExhibitMarker* WorkAreas::get(int k) const {
    const uint32_t item_id = ids.id_at(k);
    Item* it = item_id ? item_array.item(item_id) : nullptr;
    return it ? it->as_exhibit_marker() : nullptr;
}

int WorkAreas::find(const Item& sign) const {
    for (int k = ids.count; k >= 1; --k)
        if (ids.id_at(k) == sign.id) return k;
    return 0;
}

void WorkAreas::add(const Item& sign) {
    const uint32_t item_id = sign.id;
    ids.add(&item_id);
}

void WorkAreas::remove(const Item& sign) {
    // An unlisted sign gives place 0 and nothing is removed; a sign listed twice needs two calls.
    if (const int k = find(sign)) ids.remove(k);
}

template <class Match>
ExhibitMarker* WorkAreas::last_sign_where(const Zoo* zoo, Match matches) const {
    const ZooGrid* grid = grid_of(zoo);
    if (!grid) return nullptr;
    // Backward, so of two signs in one cage the one added last wins. A sign of another zoo is
    // skipped, because its coordinates would be read against the wrong grid.
    for (int k = ids.count; k >= 1; --k) {
        ExhibitMarker* sign = get(k);
        if (!sign || sign->zoo_id != grid->zoo_id) continue;
        // The sign's cell is read only when it lies on the map.
        const ZooCell* c = grid->cell(sign->x, sign->y);
        if (c && matches(*c)) return sign;
    }
    return nullptr;
}

ExhibitMarker* WorkAreas::sign_in_cage(const Zoo* zoo, const Cage* cage) const {
    if (!cage) return nullptr;
    return last_sign_where(zoo, [cage](const ZooCell& c) { return c.cage_id() == cage->id; });
}

ExhibitMarker* WorkAreas::sign_in_tank(const Zoo* zoo, const Tank* tank) const {
    if (!tank) return nullptr;
    return last_sign_where(zoo, [tank](const ZooCell& c) { return c.tank_id() == tank->id; });
}

int WorkAreas::write(File& file) const { return ids.write(file); }

int WorkAreas::read(File& file) { return ids.read(file); }

int16_t find_prop_of_type(const Unit& unit, uint16_t item_type) {
    // Props are indexed from 0 but the result from 1, which leaves 0 free to mean none: a match at
    // k = 2 returns 3.
    for (int k = 0; k < unit.prop_count; ++k)
        if (unit.prop_type(k) == item_type) return static_cast<int16_t>(k + 1);
    return 0;
}

float* CarerSkills::field(StaffSkill which) {
    switch (which) {
    case StaffSkill::subdue: return &subdue;
    case StaffSkill::animal_care: return &animal_care;
    case StaffSkill::feed: return &feed;
    case StaffSkill::cure: return &cure;
    default: return nullptr;
    }
}

// The sum is not divided by the weights, so they set its scale: four weights of 0.25 turn skills
// of 80, 60, 40 and 20 into 50.
float carer_skill(const CarerSkills& s, const CarerTraining& t) {
    return t.skill_weights[0] * s.subdue + t.skill_weights[1] * s.animal_care + t.skill_weights[2] * s.feed +
           t.skill_weights[3] * s.cure;
}

void train_carer(UWorker& worker, CarerSkills& skills, const CarerTraining& training) {
    if (worker.is_player_character()) return;
    const ZooGrid* zoo = grid_of(worker.zoo());
    if (!zoo) return;
    constexpr float managers_share = 0.6f;
    for (int16_t k = static_cast<int16_t>(zoo->list(list_staff).count); k >= 1; --k) {
        UStaff* member = zoo->staff_member(k);
        UManager* m = member ? member->as_UManager() : nullptr;
        if (!m) continue;
        if (m->as_UCurator()) {
            // Teaching changes the live skill at once and costs nothing here, so it stays even
            // when the paid part below is refused.
            m->train_other(skills.subdue, worker, training.rates[0] * managers_share);
            m->train_other(skills.animal_care, worker, training.rates[1] * managers_share);
        } else if (m->as_UVet()) {
            m->train_other(skills.feed, worker, training.rates[2] * managers_share);
            m->train_other(skills.cure, worker, training.rates[3] * managers_share);
        } else if (m->as_UEducDir()) {
            m->train_other(worker.diligence, worker, training.rates[4] * managers_share);
        }
    }

    // The five gains start from the values the managers have just raised and add their prices to
    // one cost. They wait in locals until the payment succeeds, so the worker gets all the bought
    // gains or none.
    float cost = 0;
    const float budget = worker.training_budget;
    const CarerSkills trained{UStaff::training_gain(skills.subdue, budget, ustaff_traincon, cost),
                              UStaff::training_gain(skills.animal_care, budget, ustaff_traincon, cost),
                              UStaff::training_gain(skills.feed, budget, ustaff_traincon, cost),
                              UStaff::training_gain(skills.cure, budget, ustaff_traincon, cost)};
    const float diligence = UStaff::training_gain(worker.diligence, budget, ustaff_traidcon, cost);
    if (!pay_for_training(worker, cost)) return;
    skills = trained;
    worker.diligence = diligence;
}

void gain_skill(const UWorker& worker, float& skill, float amount) {
    if (!worker.is_player_character()) skill = std::min(100.0f, skill + amount);
}

// The push comes first so that the sub-task does not overwrite the main task. On refusal the pop
// must precede notify_task, or the result would go to the pushed copy and not to the main task's
// step.
void start_chain_task(Unit& unit, uint32_t task, int32_t parameter) {
    unit.push_task();
    if (unit.can_do_task(task)) {
        unit.set_task(task, parameter);
        return;
    }
    unit.pop_task();
    unit.notify_task(0);
}

void start_idle_step(Unit& unit) {
    // The second roll is made only when the first fails, so the odds are 10% walk, 30% special and
    // 60% plain idle; right after a special idle they are 10% and 90%.
    if (misc.random_range(1, 10) == 1) {
        start_chain_task(unit, UHuman::task_walk_around, 0);
    } else if (unit.last_task.task != UHuman::task_idle_special && misc.random_range(1, 3) == 1) {
        start_chain_task(unit, UHuman::task_idle_special, 0);
    } else {
        const int32_t minutes = misc.random_range(2, 4);
        start_chain_task(unit, base_task::idle, minutes);
    }
}

// Cells of other regions leave the count alone instead of resetting it: from 5, the fifth cell met
// in the watched region returns 1, even if the walk left that region in between.
int count_down_in_region(uint16_t region, uint16_t watched, int16_t& count) {
    if (region != watched) return 0;
    --count;
    return count <= 0 ? 1 : 0;
}

bool carer_can_enter(const ZooCell& cell) {
    return cell.has_flag(cell_animal_passable) && cell.water_kind() != water_pool;
}
