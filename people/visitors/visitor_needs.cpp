// The visitor's needs as the game minutes pass, its litter, its mood over its head, its animation
// condition and what it holds.
#include "people/visitors/visitor.h"

#include "data/game_side.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_field.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"
#include "world/unit_body.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t task_eat = 465;
constexpr uint32_t task_dine_inside = 464;
constexpr uint32_t task_drink = 466;
constexpr uint32_t task_rest = 467;
constexpr uint32_t task_use_restroom = 468;
constexpr int opinion_litter = 12;
constexpr int opinion_low_desire = 37;
// Litter is carried for three and a half game hours before it may be dropped.
constexpr float litter_hold_minutes = 210.0f;
constexpr uint32_t gain_colour = 0xFF00FF00;

// Conditions of the animation table.
constexpr int16_t cond_default = 0;
constexpr int16_t cond_run = 23;
constexpr int16_t cond_run_si = 24;
constexpr int16_t cond_run_steal = 26;
constexpr int16_t cond_throw_rubbish = 27;
constexpr int16_t cond_umbrella = 28;
constexpr int16_t cond_sit = 29;
constexpr int16_t cond_holding_food = 30;
constexpr int16_t cond_sit_with_food = 31;

bool is_umbrella(int t) { return t == UVisitor::item_type_umbrella; }
// The even numbers from 212 to 228 are meant, so 214 counts and 215 does not. They are the same
// nine types as in the meal tables used for resting.
bool is_food_or_drink(int t) { return t >= 212 && t <= 228 && t % 2 == 0; }
bool is_balloon(int t) { return t >= 303 && t <= 305; }
bool is_rubbish_prop(int t) { return t == 79; }

// The sitting animations (on a bench, at a table, in a seat).
bool sitting_action(uint16_t kind) { return (kind >= 46 && kind <= 56) || (kind >= 121 && kind <= 123); }

bool litter_item(const Item* it) {
    const ItemInfo* info = it ? it->info() : nullptr;
    return info && info->item_type == UVisitor::item_type_litter;
}

} // namespace

// Kind 5 is left out on purpose of the list: during it the hands count as busy and a balloon is
// put away.
bool UVisitor::is_walking_or_idle() const {
    switch (action.kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7: return true;
    default: return false;
    }
}

bool UVisitor::running_now() const {
    // The entry's kind is tested before unit_order is read, because the id is compared with
    // built-in orders. An order further back in the queue does not count as running yet.
    if (order_count < 1 || orders[0].kind != OrderQueueEntry::built_in_order) return false;
    const uint32_t order = orders[0].unit_order.id;
    return order == unit_order_id::chasing || order == unit_order_id::chased;
}

bool UVisitor::sitting_now() const { return sitting_action(action.kind); }

// The three find methods return 0 when no such prop is held, so their callers use them as plain
// tests.
int UVisitor::find_umbrella_prop() const { return find_prop(is_umbrella); }
int UVisitor::find_food_prop() const { return find_prop(is_food_or_drink); }
int UVisitor::find_balloon_prop() const { return find_prop(is_balloon); }

void UVisitor::process_derived() { update_needs(); }

// The changes of this pass are gathered in local sums, scaled for rides, age, rain and meals, and
// applied once at the end. New influences belong between the two tick blocks and the clamping.
// Nothing happens outside the park.
void UVisitor::update_needs() {
    if (!in_park) return;

    // The balloon goes while the hands are busy and comes back after.
    if (has_balloon) {
        // has_balloon stays set while the prop is away, which is how the balloon can return once
        // the hands are free. The two find tests keep it from being attached twice or removed
        // twice.
        const bool hands_free = !find_umbrella_prop() && !find_food_prop() && is_walking_or_idle();
        if (hands_free && !find_balloon_prop()) {
            if (const ItemInfo* info = item_res.random_item_info(balloon_item_type)) attach_prop(info->index, 2, 0);
        } else if (!hands_free && find_balloon_prop()) {
            detach_props_of_type(balloon_item_type, false);
        }
    }

    update_ride_platform();

    const float now = game_side().minute_of_day();
    float desire = 0, hunger = 0, thirst = 0, call = 0, tired = 0;
    // The stamp moves to the present time, not on by one minute, so a gap of three minutes still
    // gives a single tick. On a pass without a tick the sums stay zero and the levels stand still.
    if (minutes_since(now, minute_tick_time) > 1.0f) {
        minute_tick_time = now;
        if (running_now()) {
            thirst = uvisitor_tl_proru;
            tired = uvisitor_ti_proru;
        }
        // Sitting makes the change negative, so tiredness falls.
        if (sitting_now()) tired -= uvisitor_ti_prosi;
    }
    // Both ticks can fall in the same pass. Thirst and tiredness are therefore added to, keeping
    // what the minute tick set, while the other sums are still zero and can be assigned.
    if (minutes_since(now, ten_minute_tick_time) > 10.0f) {
        ten_minute_tick_time = now;
        const bool male = gender == 'M';
        desire = -uvisitor_vd_proco;
        hunger = male ? uvisitor_hl_procm : uvisitor_hl_procf;
        thirst += male ? uvisitor_tl_procm : uvisitor_tl_procf;
        call = uvisitor_nc_proco;
        tired += male ? uvisitor_ti_procm : uvisitor_ti_procf;
    }
    // The factors multiply: a hunger change of 2 becomes 1 on the train or boat, and 1.5 for a
    // rider of age group K.
    if (get_riding_train_station() || get_riding_boat_lake()) {
        hunger *= 0.5f;
        thirst *= 0.5f;
        call *= 0.5f;
        tired = 0;
    }
    if (age_group == 'K') {
        hunger *= 1.5f;
        thirst *= 1.5f;
        tired *= 0.8f;
    }
    // The factor works on recovery too: a change of -2 while sitting becomes -3.
    if (age_group == 'S') tired *= 1.5f;
    // Rain wipes out the whole change, the relief from sitting included.
    if (rain_in_park()) tired = 0;
    // While something is left to eat or drink, that need stops growing.
    if (food_left != 0) hunger = 0;
    if (drink_left != 0) thirst = 0;
    visiting_desire = Misc::clamp_float(visiting_desire + desire, 0, 100);
    hungry_level = Misc::clamp_float(hungry_level + hunger, 0, 100);
    thirsty_level = Misc::clamp_float(thirsty_level + thirst, 0, 100);
    natural_call_level = Misc::clamp_float(natural_call_level + call, 0, 100);
    tired_level = Misc::clamp_float(tired_level + tired, 0, 100);

    // The draw comes last, so it is made just when the other conditions hold. The flag is cleared
    // even when drop_litter puts nothing down, so each load of litter gets one drop.
    if ((visitor_flags & flag_has_litter) && !inside_item && task.task != task_use_rubbish_bin &&
        minutes_since(now, litter_time) > litter_hold_minutes && misc.random_range(0, 100) <= uvisitor_rubbprob) {
        drop_litter();
        visitor_flags &= static_cast<uint8_t>(~flag_has_litter);
    }

    // The flag keeps the low wish to stay from being recorded again on later passes.
    if (!(visitor_flags & flag_low_desire_noted) && visiting_desire < 25.0f) {
        opinion_list.record_facility_opinion(opinion_side);
        opinion_list.record_opinion(opinion_low_desire, opinion_side, nullptr);
        visitor_flags |= flag_low_desire_noted;
    }

    // Moods are spread over nine ticks: visitor 20 leaves a remainder of 2 and has its turn when
    // the tick count leaves 2 as well.
    if (id % 9 == static_cast<int64_t>(visitor_game_side().tick_count() % 9)) show_mood();
}

void UVisitor::update_ride_platform() {
    Zoo* z0 = zoo();
    const int cx = static_cast<int>(x / zoo_cell_size), cz = static_cast<int>(z / zoo_cell_size);
    ZooBlock* block = z0 ? z0->block_at(cx, cz) : nullptr;
    // A block holds only items of the park's ground list: with none of these kinds there, none can be here.
    if (block && z0->counts_kept() && z0->count_items_of_kind(0, item_type_submarine_ride, 0, 1) == 0 &&
        z0->count_items_of_kind(0, item_type_viewing_platform, 0, 1) == 0)
        block = nullptr;
    if (block) {
        // The block's items are numbered from 1. An item can reach beyond one cell, so the
        // visitor's cell is tested against its whole rectangle, borders included.
        for (int32_t k = block->count(1); k >= 1; --k) {
            const Item* it = block->item(k, 1);
            if (!it || cx < it->x || cx > it->x2 || cz < it->y || cz > it->y2) continue;
            const ItemInfo* info = it->info();
            if (!info || (info->item_type != item_type_submarine_ride && info->item_type != item_type_viewing_platform))
                continue;
            on_ride_platform = 1;
            // Items keep their ground position in x and y, so z is the height to stand at.
            height = it->z;
            return;
        }
    }
    on_ride_platform = 0;
}

void UVisitor::drop_litter() {
    Zoo* z0 = zoo();
    const ZooCell* cell = z0 ? z0->cell(cell_x, cell_z) : nullptr;
    // Litter falls on road tiles inside the area; elsewhere the method leaves without a trace.
    if (!cell || cell->has_flag(cell_outside_area) || cell->road_tile_id() == 0) return;
    RoadTile* tile = z0->road_tiles.tile(cell->road_tile_id());
    if (!tile) return;
    const ItemInfo* info = item_res.random_item_info(item_type_litter);
    const DynArray& ground = z0->id_lists[list_ground_items];
    int lying = 0;
    // Counts litter lying wholly within the tile and stops at 4. The count is the index into
    // uvisitor_trdirtr, so that table needs entries 0 to 4.
    for (int32_t k = ground.count; k >= 1 && lying < 4; --k) {
        const Item* it = item_array.item(ground.id_at(k));
        if (litter_item(it) && it->x >= tile->x && it->x2 <= tile->x2() && it->y >= tile->z && it->y2 <= tile->z2())
            ++lying;
    }
    // A draw within the tile's chance makes the road dirty instead of adding an item, and no
    // opinion is recorded then.
    if (misc.random_range(1, 100) <= uvisitor_trdirtr[lying]) {
        tile->set_dirty(*z0, true);
        return;
    }
    for (int32_t k = ground.count; k >= 1; --k) {
        const Item* it = item_array.item(ground.id_at(k));
        // One piece of litter per cell is enough, so a second one on the same cell is not added.
        if (litter_item(it) && cell_x >= it->x && cell_x <= it->x2 && cell_z >= it->y && cell_z <= it->y2) return;
    }
    if (!info) return;
    // Clearing the lowest bit leaves an even octant: 5 becomes 4 and 4 stays.
    const uint8_t octant = static_cast<uint8_t>(heading.get_octant() & ~1);
    z0->add_item(static_cast<int16_t>(info->index), octant, cell_x, cell_z, false, true);
    opinion_list.record_opinion(opinion_litter, opinion_side, nullptr);
}

// Compares experience and complaints with the values kept from the last call. Those values move on
// even when no model is shown, so a gain made out of sight never gets its number, whereas a
// pending icon waits until the visitor has a model.
void UVisitor::show_mood() {
    const float gain = exp_point - shown_exp_point;
    const bool shown = has_scene_model();
    // Small gains are shown as at least 1, so 0.3 appears as 1.
    if (gain > 0 && shown) visitor_game_side().show_amount(*this, std::max(1.0f, gain), gain_colour);
    if (gain >= uvisitor_hapfexpg) visitor_flags |= flag_happy_pending;
    const int complaint_count = get_opinion_count(1);
    if (complaint_count > shown_complaint_count) visitor_flags |= flag_unhappy_pending;
    shown_exp_point = exp_point;
    shown_complaint_count = complaint_count;
    const uint8_t both = flag_happy_pending | flag_unhappy_pending;
    // Good and bad news waiting together cancel out, and neither icon is shown.
    if ((visitor_flags & both) == both) visitor_flags &= static_cast<uint8_t>(~both);
    if ((visitor_flags & flag_happy_pending) && shown) {
        show_thought_icon("ICON_HAPPY");
        visitor_flags &= static_cast<uint8_t>(~flag_happy_pending);
    }
    if ((visitor_flags & flag_unhappy_pending) && shown) {
        show_thought_icon("ICON_UNHAPPY");
        visitor_flags &= static_cast<uint8_t>(~flag_unhappy_pending);
    }
}

// The first match wins, so the order is the ranking. Sitting on a ride comes before stealing, food
// or a balloon before the umbrella, and a lively visitor of group K before the rubbish prop.
int16_t UVisitor::get_condition() {
    if (get_riding_train_station() || get_riding_boat_lake() || seated) return cond_sit;
    if (visitor_flags & flag_stealing) return cond_run_steal;
    if (visitor_flags & flag_running_from_shot) return cond_run;
    if (find_food_prop() || find_balloon_prop()) return sitting_now() ? cond_sit_with_food : cond_holding_food;
    if (find_umbrella_prop()) return cond_umbrella;
    if (age_group == 'K' && tired_level < 30.0f) return cond_run_si;
    if (find_prop(is_rubbish_prop)) return cond_throw_rubbish;
    return cond_default;
}

VisitorNeedUrgency UVisitor::need_urgency() const {
    VisitorNeedUrgency out;
    // The levels and the thresholds must stay in the same order, since the index n is also the
    // place in urgency that the checks below use.
    const float levels[4] = {hungry_level, thirsty_level, natural_call_level, tired_level};
    const float* thresholds[4] = {task_constants.visitor_eat, task_constants.visitor_drink, task_constants.visitor_pee,
                                  task_constants.visitor_rest};
    for (int n = 0; n < 4; ++n) {
        // Searches from the highest threshold down: with thresholds 30, 50 and 80, a level of 60
        // gives urgency 1. A level equal to a threshold does not pass it.
        for (int t = 2; t >= 0; --t)
            if (levels[n] > thresholds[n][t]) {
                out.urgency[n] = t;
                out.felt = true;
                break;
            }
    }
    auto can = [&](uint32_t t) { return can_do_task(t); };
    // A need that no task can serve now is lowered to 0, so it does not press. Dining inside
    // serves hunger and thirst alike. The felt mark stays set even when the urgency is lowered.
    if (out.urgency[0] > 0 && !can(task_eat) && !can(task_dine_inside)) out.urgency[0] = 0;
    if (out.urgency[1] > 0 && !can(task_drink) && !can(task_dine_inside)) out.urgency[1] = 0;
    if (out.urgency[2] > 0 && !can(task_use_restroom)) out.urgency[2] = 0;
    if (out.urgency[3] > 0 && !can(task_rest)) out.urgency[3] = 0;
    return out;
}

float UVisitor::task_field(TaskField f) const {
    switch (f) {
    case TaskField::hunger: return hungry_level;
    case TaskField::thirst: return thirsty_level;
    case TaskField::visiting_desire: return visiting_desire;
    case TaskField::natural_call: return natural_call_level;
    case TaskField::tiredness: return tired_level;
    case TaskField::shopping_desire: return shopping_desire;
    case TaskField::exp_point: return exp_point;
    case TaskField::has_litter: return (visitor_flags & flag_has_litter) ? 1.0f : 0.0f;
    // The carried fields hand on what the find methods return, so anything other than 0 means that
    // such a prop is held.
    case TaskField::carried_umbrella: return static_cast<float>(find_umbrella_prop());
    case TaskField::carried_food: return static_cast<float>(find_food_prop());
    case TaskField::carried_balloon: return static_cast<float>(find_balloon_prop());
    case TaskField::in_swimwear: return in_swimwear;
    default: return 0;
    }
}
