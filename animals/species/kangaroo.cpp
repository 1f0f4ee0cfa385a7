/*
 * Runs the kangaroo's tasks through one begin, one process and one finished function that branch
 * on the running task. Processing gives the order for the current state, and the result comes back
 * to task_steps_finished, which moves the state on or ends the task. The ball game spans two steps
 * that share the reservation list: the walk reserves a point on a ball, and the play step finds
 * the same ball again through reservations[0], so the walk has to come first. The reservation is
 * released when the task ends.
 */
#include "animals/species/kangaroo.h"

#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include <vector>

#include <vector>

namespace {

// The ball's two places: where every kangaroo walks to, and where a joey plays from.
constexpr const char* kangaroo_ball_point = "USE_BOOMBALL_KANGAROO";
constexpr const char* kangaroo_joey_ball_point = "USE_BOOMBALL_KANGAROO2";

// The far corner is inclusive, so a kangaroo of size 1 tests just the cell it stands on.
bool kangaroo_in_deep_water(const Unit& u) {
    return u.has_deep_water_cell(u.cell_x, u.cell_z, u.cell_x + u.size - 1, u.cell_z + u.size - 1);
}

} // namespace

void UKangaro::begin_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // The idles, the pair tasks and the feeding set only the state; the ball and the look-around set both.
    const bool set_first = task.task == kangaroo_task::play_with_boomer_ball || task.task == kangaroo_task::look_around;
    begin_at(s->first, set_first);
}

void UKangaro::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // Looking around bypasses the shared steps: it acts in its first state only, and fails at once
    // outside a zoo or in deep water.
    if (task.task == kangaroo_task::look_around) {
        if (task.state != s->first) return;
        if (!zoo() || kangaroo_in_deep_water(*this)) notify_task(0);
        else play_in_place("ORDER_KANGAROO_LOOK_AROUND", task_param());
        return;
    }
    // Ends the task with success before steps_process gets to see the last state.
    if (task.task == kangaroo_task::lick_forarm && task.state == s->last) {
        end_task(1);
        return;
    }
    if (!steps_process(s->first, s->last)) return;
    // Counted from the task's first state, so step 1 is the meeting of a fight or the walk to the
    // ball, and later steps are the action itself.
    const uint32_t step = task.state - s->first;
    switch (task.task) {
    case kangaroo_task::scratch:
        // Five of the ten values fall below 5, so the two scratches are equally likely.
        play_in_place(misc.random_range(0, 9) < 5 ? "ORDER_KANGAROO_SCRATCH_STOMACH" : "ORDER_KANGAROO_SCRATCH_BACK",
                      task_param());
        break;
    case kangaroo_task::dig: dig_step(); break;
    case kangaroo_task::lick_forarm: play_in_place("ORDER_KANGAROO_LICK_FORARM", task_param()); break;
    case kangaroo_task::fight:
        if (step == 1) pair_meet(size, 0, 4);
        else pair_act("ORDER_KANGAROO_FIGHT1", "ORDER_KANGAROO_FIGHT2");
        break;
    case kangaroo_task::feed_child:
        feed_child_step(s->first + 1, 579, 580, "ORDER_KANGAROO_FEED_CHILD", "ORDER_KANGAROO_DRINK_MILK", size, 1, 4);
        break;
    case kangaroo_task::drink_milk: drink_milk_step(); break;
    case kangaroo_task::play_with_boomer_ball:
        if (step == 1) ball_walk_step();
        else ball_play_step();
        break;
    default: break;
    }
}

void UKangaro::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    if (task.task == kangaroo_task::look_around) {
        if (task.state == s->first) end_task(result);
        return;
    }
    // Tested before steps_finished changes the state, and only for the third state of the run, so
    // an earlier step that succeeds does not count as a drink.
    if (task.task == kangaroo_task::drink_milk && result != 0 && task.state == s->first + 2) milk_drunk();
    steps_finished(s->first, s->last, result);
}

bool UKangaro::draw_dig_spot(int16_t& out_x, int16_t& out_z) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    // The reach is the same on both sides: at cell 50 with size 1 the range is 30 to 70, twenty
    // cells each way. Inside a cage, its rectangle replaces these bounds altogether.
    int x1 = cell_x - dig_reach, z1 = cell_z - dig_reach;
    int x2 = cell_x + size + dig_reach - 1, z2 = cell_z + size + dig_reach - 1;
    if (const Cage* cage = get_cage()) x1 = cage->x1, z1 = cage->z1, x2 = cage->x2, z2 = cage->z2;
    // A rejected cell uses up a draw, so the search is bounded and can fail even where some sand
    // exists. The out values are written only on success.
    for (int k = 0; k < dig_draws; ++k) {
        const int x = misc.random_range(x1, x2);
        const int z = misc.random_range(z1, z2);
        const ZooCorner* c = park->corner(x, z);
        // A draw off the map gives no corner and is skipped. A height of exactly -20 is also
        // refused.
        if (!c || c->height <= dig_min_height || terrain_kind(x, z) != kind_sand) continue;
        out_x = static_cast<int16_t>(x);
        out_z = static_cast<int16_t>(z);
        return true;
    }
    return false;
}

void UKangaro::dig_step() {
    int16_t x = 0, z = 0;
    if (!draw_dig_spot(x, z)) {
        notify_task(0);
        return;
    }
    // The first spot drawn decides: one the kangaroo cannot stand on ends the search.
    MoveArea area(*this);
    area.centre_x = x;
    area.centre_y = z;
    if (!is_valid_destination(x, z, area, false, false)) {
        notify_task(0);
        return;
    }
    // A refused order fails the step only if no order is queued; with one still queued, the step
    // is left for it to finish.
    if (!order("ORDER_KANGAROO_DIG", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, task_param()) &&
        order_count == 0)
        notify_task(0);
}

void UKangaro::ball_walk_step() {
    ZooGrid* park = grid_of(zoo());
    const Cage* cage = park ? get_cage() : nullptr;
    std::vector<Item*> balls;
    if (cage) {
        const std::vector<Item*> items = park->items_in_rect(CellRect{cage->x1, cage->z1, cage->x2, cage->z2}, 1);
        // The rectangle can reach into other cages, so the ball's own cell must carry this cage's
        // id. Balls on which the walking point is not found are dropped here, before the draw.
        for (auto k = items.size(); k-- > 0;) {
            Item* it = items[k];
            const ItemInfo* info = it ? it->info() : nullptr;
            const ZooCell* c = info ? park->cell(it->x, it->y) : nullptr;
            if (c && c->cage_id() == cage->id && info->item_type == boomer_ball_type &&
                find_interact_point(*it, nullptr, nullptr, kangaroo_ball_point))
                balls.push_back(it);
        }
    }
    if (balls.empty()) {
        notify_task(0);
        return;
    }
    Item& ball = *balls[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(balls.size())) - 1)];
    int16_t group = 0, index = 0;
    InteractPoint pt{};
    // The point is searched again because the list kept only the balls, not the group and index.
    // Reserving comes before the walk, so the place is held while the kangaroo is on its way.
    if (!find_interact_point(ball, &group, &index, kangaroo_ball_point) ||
        !reserve_interact_point(ball, group, index) ||
        !ball.info()->get_interact_point(&pt, group, index, ball.x, ball.y, ball.orientation)) {
        notify_task(0);
        return;
    }
    order_move(pt.x, pt.z, pt.direction, 0, order_no_height);
}

void UKangaro::ball_play_step() {
    // The ball is looked up again by id because it may have gone during the walk; without it, or
    // without a reservation, the step fails.
    Item* ball = reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr;
    if (!ball || !ball->info()) {
        notify_task(0);
        return;
    }
    const auto bx = static_cast<uint16_t>(ball->x), bz = static_cast<uint16_t>(ball->y);
    if (block.is_adult) {
        if (!order("ORDER_KANGAROO_PLAY_BOOMER_BALL", bx, bz, ball->id) && order_count == 0) notify_task(0);
        return;
    }
    // A joey plays from its own place on the ball, which it does not reserve.
    int16_t group = 0, index = 0;
    InteractPoint pt{};
    // These checks must all pass before set_cell_position, which puts the joey on the spot
    // directly instead of walking it there.
    if (!find_interact_point(*ball, &group, &index, kangaroo_joey_ball_point) ||
        !ball->info()->get_interact_point(&pt, group, index, ball->x, ball->y, ball->orientation) ||
        !can_stand_at(pt.x, pt.z, false) || !step_stays_home(*this, pt.x, pt.z, pt.x + size - 1, pt.z + size - 1)) {
        notify_task(0);
        return;
    }
    set_cell_position(pt.x, pt.z);
    if (!order("ORDER_KANGAROO_PLAY_BOOMER_BALLB", bx, bz, ball->id) && order_count == 0) notify_task(0);
}

namespace {

// Gives back the point reserved by ball_walk_step; the play step leaves it held.
constexpr SpeciesTaskEnd kangaroo_ends[] = {
    {kangaroo_task::play_with_boomer_ball, &animal_call<USpecies, &USpecies::end_release_points>},
};

// One call binds the whole run of ids from scratch to look_around, and with bind false takes the
// binding away again.
void bind_kangaroo_tasks(bool bind) {
    bind_species_steps(kangaroo_task::scratch, kangaroo_task::look_around, species_step_operations<UKangaro>(),
                       kangaroo_ends, bind);
}

const SpeciesRow kangaroo_row{UKangaro::factory_id, &make_species<UKangaro>, &bind_kangaroo_tasks};

} // namespace
