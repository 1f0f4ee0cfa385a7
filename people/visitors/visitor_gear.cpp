// Water and weather: running from an elephant's water shot, opening and putting away the umbrella, and
// the outfit a locker room prepares, put on as the visitor comes out.
#include "people/visitors/visitor.h"

#include "people/visitors/visitor_game_side.h"
#include "units/walking/move_area.h"

namespace {

constexpr uint32_t run_from_shot_step = 1459;
constexpr uint32_t umbrella_up_step = 1869, umbrella_down_step = 1870;
constexpr int shot_run_shift = 5;

} // namespace

// ---- running from the water shot -------------------------------------------------------------------------

void UVisitor::begin_run_from_shot() {
    task.state = task.result_state = run_from_shot_step;
    visitor_flags |= flag_running_from_shot;
    detach_props_of_type(item_type_umbrella, false);
}

void UVisitor::process_run_from_shot() {
    if (task.state != run_from_shot_step) return;
    MoveArea area(*this);
    // Away along the shot when it was fired along an axis; a diagonal shot leaves the area where it is.
    switch (task.parameter) {
    case 0: area.centre_x = static_cast<int16_t>(area.centre_x + shot_run_shift); break;
    case 2: area.centre_y = static_cast<int16_t>(area.centre_y + shot_run_shift); break;
    case 4: area.centre_x = static_cast<int16_t>(area.centre_x - shot_run_shift); break;
    case 6: area.centre_y = static_cast<int16_t>(area.centre_y - shot_run_shift); break;
    default: break;
    }
    int16_t x = 0, z = 0;
    const uint32_t running = task.task, step = task.state;
    if (!pick_wander_destination(x, z, &area, false, false) ||
        (!order_move(x, z, -1, 0, order_no_height) && task.task == running && task.state == step))
        notify_task(0);
}

void UVisitor::run_from_shot_finished(int16_t result) {
    if (task.state == run_from_shot_step) end_task(result);
}

void UVisitor::end_run_from_shot() { visitor_flags &= static_cast<uint8_t>(~flag_running_from_shot); }

// ---- the umbrella ----------------------------------------------------------------------------------------

void UVisitor::begin_umbrella() {
    task.state = task.result_state = task.task == task_umbrella_up ? umbrella_up_step : umbrella_down_step;
}

void UVisitor::process_umbrella() {
    const bool up = task.state == umbrella_up_step;
    if (!up && task.state != umbrella_down_step) return;
    const uint32_t running = task.task, step = task.state;
    if (!set_order(up ? "ORDER_VISITOR_UM_PICK_UP" : "ORDER_VISITOR_UM_PICK_DOWN", 0, 0, 0, 0, -1, 0, 0,
                   order_no_height) &&
        task.task == running && task.state == step)
        notify_task(0);
}

void UVisitor::umbrella_finished(int16_t result) {
    if (task.state == umbrella_up_step || task.state == umbrella_down_step) end_task(result);
}

// ---- the outfit ------------------------------------------------------------------------------------------

void UVisitor::prepare_change_of_clothes() {
    change_into_swimwear = in_swimwear ? 0 : 1;
    change_out_of_swimwear = in_swimwear ? 1 : 0;
}

void UVisitor::put_on_prepared_clothes() {
    const bool into = change_into_swimwear && !in_swimwear;
    const bool out = !into && change_out_of_swimwear && in_swimwear;
    change_into_swimwear = change_out_of_swimwear = 0;
    if (!into && !out) return;
    in_swimwear = into ? 1 : 0;
    visitor_view_side().show_outfit(*this);
}
