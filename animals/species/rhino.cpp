/*
 * Runs the rhino's tasks as small step machines: task.task names the task, and task.state is an
 * absolute step number between the first and last step listed for it. process_task_steps gives the
 * order for the current step, or reports 0 when it cannot. task_steps_finished takes a step's
 * result, applies what eating or drinking changes, and lets the shared steps_finished move the
 * state on. Chases go to the shared chase functions instead, and the boomer ball task is handled
 * apart from the step range. The tables at the end attach these operations to the rhino's task
 * numbers.
 */
#include "animals/species/rhino.h"

#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include <vector>

#include <vector>

namespace {

constexpr uint16_t rhino_leaf_type = 22;
constexpr uint16_t rhino_artificial_animal_type = 139, rhino_barrel_type = 140, rhino_boomer_ball_type = 88;

bool rhino_chase(uint32_t task) { return task == rhino_task::chasing || task == rhino_task::chased; }

} // namespace

bool URhino::ground_destination(int16_t kind, int16_t& out_x, int16_t& out_z) {
    ZooGrid* park = grid_of(zoo());
    const ZooCell* own = park ? park->cell(cell_x, cell_z) : nullptr;
    // The top bit of a cell's cage id is masked off here and in the comparison below, so a cell
    // with that bit set still counts as part of its cage.
    const Cage* cage = own ? park->cages.get(own->cage_id() & 0x7FFF) : nullptr;
    if (!cage || cage->id == 0) return false;
    std::vector<std::pair<int16_t, int16_t>> cells;
    // The cage's bounds are a rectangle that may take in cells of other cages, hence the id test
    // on each cell.
    for (int x = cage->x1; x <= cage->x2; ++x)
        for (int z = cage->z1; z <= cage->z2; ++z) {
            const ZooCell* c = park->cell(x, z);
            if (c && (c->cage_id() & 0x7FFF) == cage->id && terrain_kind(x, z) == kind)
                cells.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(z));
        }
    if (cells.empty()) return false;
    // The draw counts from 1: with 4 matching cells a draw of 4 reads index 3. The empty list has
    // to be refused first.
    const auto& at = cells[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(cells.size())) - 1)];
    MoveArea area(*this);
    area.centre_x = at.first;
    area.centre_y = at.second;
    area.deep_water = 1;
    // The drawn cell is just the centre of the search, so this can still fail although a cell of
    // the kind exists.
    return pick_wander_destination(out_x, out_z, &area, false, false);
}

// Each call draws a new cell, so a repeated try may succeed where the last one failed.
void URhino::ground_step(int16_t kind, const char* order_name, uint16_t param) {
    int16_t tx = 0, tz = 0;
    if (ground_destination(kind, tx, tz))
        order(order_name, static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, param);
    else notify_task(0);
}

void URhino::begin_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    if (rhino_chase(task.task)) chase_begin(s->first);
    else begin_steps();
}

void URhino::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // Chases must branch off before steps_process, because chase_process calls it itself with its
    // own four-step range.
    if (rhino_chase(task.task)) {
        chase_process(s->first, task.task == rhino_task::chasing);
        return;
    }
    if (task.task == rhino_task::play_boomer_ball) {
        // One step: its order's result ends the task.
        if (task.state == s->first)
            use_cage_item(rhino_boomer_ball_type, "USE_BOOMBALL_RHINO", "ORDER_RHINO_PLAY_BOOMER_BALL", 0);
        return;
    }
    // False on the first and last steps, which have no action of their own, so the switch below
    // sees middle steps alone.
    if (!steps_process(s->first, s->last)) return;
    const uint32_t step = task.state - s->first;
    switch (task.task) {
    case rhino_task::idle_lie:
        order("ORDER_RHINO_IDLE_LIE", 0, 0, 0, static_cast<uint16_t>(misc.random_range(5, 10)));
        break;
    case rhino_task::stomp_ground:
        order("ORDER_RHINO_STOMP_GROUND", 0, 0, 0, static_cast<uint16_t>(misc.random_range(5, 10)));
        break;
    case rhino_task::roll: ground_step(kind_roll, "ORDER_RHINO_ROLL", task_param()); break;
    case rhino_task::pick_soil: ground_step(kind_soil, "ORDER_RHINO_PICK_SOIL", 0); break;
    case rhino_task::eat_grass: ground_step(kind_grass, "ORDER_RHINO_EAT_GRASS", 0); break;
    case rhino_task::eat_leaf:
        if (Item* it = reserve_zoo_item(false, rhino_leaf_type, "USE_EATLEAF_RHINO"))
            order("ORDER_RHINO_EAT_LEAF", static_cast<uint16_t>(it->x), static_cast<uint16_t>(it->y), it->id,
                  static_cast<uint16_t>(misc.random_range(2, 4)));
        else notify_task(0);
        break;
    case rhino_task::charge: {
        // Only at a visitor, which need not name the rhino in turn.
        Unit* visitor = partner();
        if (!visitor || !visitor->is_visitor()) {
            notify_task(0);
            break;
        }
        // The search is centred on the visitor's cell, and the rhino walks to whatever destination
        // it yields near there.
        MoveArea area(*this);
        area.centre_x = visitor->cell_x;
        area.centre_y = visitor->cell_z;
        area.deep_water = 1;
        int16_t tx = 0, tz = 0;
        if (pick_wander_destination(tx, tz, &area, false, false)) order_move(tx, tz, -1, 0, -999);
        else notify_task(0);
        break;
    }
    case rhino_task::play_with_artificial_animal:
        use_cage_item(rhino_artificial_animal_type, "USE_ARTIFIAN_RHINO", "ORDER_RHINO_PLAY_AI_ANIMAL", task_param());
        break;
    case rhino_task::play_with_barrel:
        use_cage_item(rhino_barrel_type, "USE_BARREL_RHINO", "ORDER_RHINO_PLAY_WITH_BARREL", task_param());
        break;
    case rhino_task::feed_child:
        // 987 and 988 are the states the calf must have reached for the meeting and for the
        // suckling; until then the mother's step gives no order.
        feed_child_step(s->first + 1, 987, 988, "ORDER_FEED_CHILD", "ORDER_DRINK_MILK", -1);
        break;
    case rhino_task::drink_milk: drink_milk_step(); break;
    case rhino_task::play_fight:
        // Step 1 brings the two together with an offset of this rhino's size; the following step
        // starts the fight for both.
        if (step == 1) pair_meet(size);
        else pair_act("ORDER_RHINO_FIGHT1", "ORDER_RHINO_FIGHT2");
        break;
    default: break;
    }
}

void URhino::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    if (rhino_chase(task.task)) {
        chase_finished(s->first, result, &UAnimal::as_URhino);
        return;
    }
    const bool middle = task.state == s->first + 1;
    switch (task.task) {
    case rhino_task::play_boomer_ball:
        if (task.state == s->first) end_task(result);
        return;
    case rhino_task::roll:
    case rhino_task::pick_soil:
    case rhino_task::eat_grass:
        // Three failed tries end the task through its last step.
        if (result == 0 && middle) {
            // The state stays put on failures 1 and 2, so the same step runs again; failure 3
            // clears the counter and falls through to steps_finished, which jumps to the last
            // step.
            if (++task.counter < ground_tries) return;
            task.counter = 0;
        }
        break;
    case rhino_task::eat_leaf:
        if (result != 0 && middle) {
            // Hunger is cleared even if the reserved item can no longer be found; the item is
            // looked up again by its id rather than kept as a pointer between steps.
            if (Item* it = reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr)
                release_interact_point(*it);
            block.hungry_level = 0;
        }
        break;
    case rhino_task::drink_milk:
        // Milk counts at the second middle step; the one before it is the meeting with the mother.
        if (result != 0 && task.state == s->first + 2) milk_drunk();
        break;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}

namespace {

// Tasks absent from this table keep the end operation of the common step operations.
constexpr SpeciesTaskEnd rhino_ends[] = {
    {rhino_task::eat_leaf, &animal_call<USpecies, &USpecies::end_release_points>},
    {rhino_task::play_with_artificial_animal, &animal_call<USpecies, &USpecies::end_release_points>},
    {rhino_task::play_with_barrel, &animal_call<USpecies, &USpecies::end_release_points>},
    {rhino_task::play_boomer_ball, &animal_call<USpecies, &USpecies::end_release_points>},
    {rhino_task::chasing, &animal_call<USpecies, &USpecies::end_stop_running>},
    {rhino_task::chased, &animal_call<USpecies, &USpecies::end_stop_running>},
};

// Tasks are picked by number range, so each rhino task has to lie between idle_lie and eat_grass,
// with no other species' task among them.
void bind_rhino_tasks(bool bind) {
    bind_species_steps(rhino_task::idle_lie, rhino_task::eat_grass, species_step_operations<URhino>(), rhino_ends,
                       bind);
}

const SpeciesRow rhino_row{URhino::factory_id, &make_species<URhino>, &bind_rhino_tasks};

} // namespace
