/*
 * Runs the bear's tasks as small state machines described by one table. Binding gives the task of
 * each row callbacks that find the bear behind the unit and forward to it. process_bear_task takes
 * the step from task.state less the row's first state and plays an order or reports a result;
 * bear_task_finished then moves the state on, jumps to the last state or ends the task. Between
 * these calls task.value keeps the id of the item in use. The rest answers lightning and snow,
 * reports the condition and stores the carried food.
 */
#include "animals/species/bear.h"

#include "animals/species_row.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/world_object.h"
#include <vector>

#include <algorithm>
#include <vector>

namespace {

// Height limit for two checks: a dig spot's corner must lie above it, and task 69 refuses to play
// when the lowest corner under the bear is below it.
constexpr float bear_deep_ground = -20.0f;
constexpr uint32_t bear_roar = 22, bear_walk_around = 7;
constexpr uint32_t bear_pace = 63, bear_slide_task = 70, bear_steal_drink = 73;
constexpr uint32_t bear_slide_state = 253, bear_carry_drink_state = 266;
// The tries are random draws, not cells scanned, so a search can miss a spot that exists. The
// reach is in cells on each side of the bear.
constexpr int bear_dig_tries = 100, bear_dig_reach = 20;

// How a task's states run.
enum class BearShape : uint8_t {
    water_idle, // start, leave deep water, the order, finish
    one_order,  // start, the order, finish
    single,     // one state: the order, ended with its result
    dig,        // start, find a spot, dig, finish
    use_item,   // start, use an item, finish
    log,        // start, use a log, walk about, finish
    pair,       // start, settle (not the play fight), meet, the pair's orders, finish
    eat,        // the meal of bear_food.cpp
    fish,       // fishing, in bear_food.cpp
    ice,        // the polar bear's tasks, in bear_polar.cpp
    back,
    steal,
};

// Which items a use step takes: of an item class or type, anywhere in the zoo or in the cage only.
enum class BearItems : uint8_t { none, trees, anywhere, in_cage, log };

// One row per task. States are numbered across all tasks, so first tells where this task's own run
// begins: task 49 starts at 166 and uses 166 to 168.
struct BearTask {
    uint32_t task;
    uint32_t first;
    bool copy_first;
    BearShape shape;
    const char* order; // the order a one-order step plays; null where the task's own code names its orders
    BearItems items = BearItems::none;
    // Compared with an item's type, except for trees, which are matched by class; their rows leave
    // it 0.
    uint16_t item_type = 0;
    // Name of the interact point an item must have free to be a candidate; the same name finds the
    // point that is then reserved.
    const char* point = nullptr;
};

constexpr uint16_t bear_tree_class = 3;

// The state ranges adjoin, so a shape that gains a state pushes every later first up. process_dig,
// process_lie_on_log and the state constants of this file name states by number and must be
// changed along with the rows.
constexpr BearTask bear_tasks[] = {
    {47, 158, false, BearShape::water_idle, "ORDER_BEAR_SCRATCH_EAR"},
    {48, 162, false, BearShape::dig, "ORDER_DIG"},
    {49, 166, false, BearShape::use_item, "ORDER_BEAR_CLAW_TREE", BearItems::trees, 0, "USE_TREE_BEAR2"},
    {50, 169, false, BearShape::use_item, "ORDER_BEAR_BITE_TREE", BearItems::trees, 0, "USE_TREE_BEAR2"},
    {51, 172, false, BearShape::pair, nullptr},
    {52, 177, false, BearShape::pair, nullptr},
    {53, 182, false, BearShape::pair, nullptr},
    {54, 187, false, BearShape::pair, nullptr},
    {55, 192, false, BearShape::water_idle, "ORDER_BEAR_IDLE_LIE"},
    {56, 196, false, BearShape::one_order, "ORDER_BEAR_IDLE_SCARED"},
    {57, 199, false, BearShape::water_idle, "ORDER_BEAR_PLAY_WITH_TOE"},
    {58, 203, false, BearShape::use_item, "ORDER_PLAY_WITH_BRANCHES", BearItems::anywhere, 62, "USE_BRANCH_BEAR"},
    {59, 206, false, BearShape::pair, nullptr},
    {60, 210, true, BearShape::use_item, "ORDER_BEAR_PLAY_WITH_BARREL", BearItems::in_cage, 140, "USE_BARREL_BEAR"},
    {61, 213, true, BearShape::use_item, "ORDER_BEAR_PLAY_SCRATCHING_POST", BearItems::in_cage, 145,
     "USE_SCRATCHP_BEAR"},
    {62, 216, true, BearShape::use_item, "ORDER_BEAR_PLAY_WITH_PBEAR_ROCK", BearItems::in_cage, 144,
     "USE_PEARROCK_BEAR"},
    {63, 219, true, BearShape::single, "ORDER_BEAR_SWING_HEAD"},
    {64, 220, true, BearShape::eat, nullptr},
    {65, 225, true, BearShape::water_idle, "ORDER_BEAR_ROLL"},
    {66, 229, true, BearShape::fish, nullptr},
    {67, 235, true, BearShape::water_idle, "ORDER_BEAR_SICK_LIE"},
    {68, 239, true, BearShape::log, "ORDER_BEAR_LIE_ON_LOG", BearItems::log, 68, "USE_LOG_BEAR"},
    {69, 243, true, BearShape::water_idle, "ORDER_BEAR_SCRATCH_USE_LEG"},
    {70, 247, true, BearShape::ice, nullptr},
    {71, 259, true, BearShape::back, nullptr},
    {72, 263, true, BearShape::single, "ORDER_BEAR_SHAKE_HEAD"},
    {73, 264, true, BearShape::steal, nullptr},
};

// Null means the task is not in the table; the begin, process and finished methods then do
// nothing.
const BearTask* bear_task(uint32_t task) {
    for (const BearTask& t : bear_tasks)
        if (t.task == task) return &t;
    return nullptr;
}

// The low 16 bits of the task's parameter are the repeat count: 0x00020005 gives 5.
uint16_t bear_repeat(const TaskRecord& task) { return static_cast<uint16_t>(task.parameter & 0xFFFF); }

constexpr uint32_t bear_play_fight = 59, bear_feed_child = 53, bear_drink_milk = 54;
// The third and fourth states of task 54, which starts at 187. The feeding mother compares her
// young's state with them.
constexpr uint32_t bear_milk_meet_state = 189, bear_milk_drink_state = 190;

// The last state of a task: the states before it run one by one.
uint32_t bear_last_state(const BearTask& t) {
    // Examples: the pair task 51 starts at 172 and ends at 176, while the play fight, which has no
    // settling state, runs from 206 to 209.
    switch (t.shape) {
    case BearShape::single: return t.first;
    case BearShape::one_order:
    case BearShape::use_item: return t.first + 2;
    case BearShape::pair: return t.first + (t.task == bear_play_fight ? 3 : 4);
    // Right for the water_idle, dig, log and back shapes, which have four states. The eat, fish,
    // ice and steal shapes have finish handlers of their own and don't ask here.
    default: return t.first + 3;
    }
}

// The task operations receive a plain Unit. For a unit that is not a bear this gives null and the
// callbacks below do nothing.
UBear* bear_of(Unit& unit) {
    auto* a = dynamic_cast<UAnimal*>(&unit);
    return a ? dynamic_cast<UBear*>(a) : nullptr;
}

void bear_begin(Unit& unit) {
    if (UBear* b = bear_of(unit)) b->begin_bear_task();
}
void bear_process(Unit& unit) {
    if (UBear* b = bear_of(unit)) b->process_bear_task();
}
void bear_finished(Unit& unit, int16_t result) {
    if (UBear* b = bear_of(unit)) b->bear_task_finished(result);
}
void bear_release_end(Unit& unit) {
    if (UBear* b = bear_of(unit)) b->release_points_end();
}
void bear_release_and_detach_end(Unit& unit) {
    if (UBear* b = bear_of(unit)) b->release_and_detach_end();
}

} // namespace

bool UBear::write_species_piece(File& file) const { return write_species_record(file, {carrying_food}); }

bool UBear::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    // A failed read leaves carrying_food as it was.
    if (!read_species_record(file, record_size, bytes)) return false;
    carrying_food = bytes[0];
    return true;
}

int16_t UBear::get_condition() {
    // Carried food comes first, so it hides the sliding condition. The two checks after it need
    // task and state together, as the other states of those tasks use the ordinary condition.
    if (carrying_food) return condition_carrying;
    if (task.task == bear_steal_drink && task.state == bear_carry_drink_state) return condition_carrying;
    if (task.task == bear_slide_task && task.state == bear_slide_state) return condition_sliding;
    return UAnimal::get_condition();
}

int32_t UBear::on_event(uint32_t event, const void* args) {
    if (event == go_event_lightning) {
        // A roll above 70 ignores the lightning. Otherwise the bear roars, or, for subspecies 4 on
        // a second roll of 0, paces. The result is 1 only when the reaction was really set.
        if (misc.random_range(0, 100) > 70) return 0;
        uint32_t reaction = bear_roar;
        if (block.subspecies == 4 && misc.random_range(0, 1) == 0) reaction = bear_pace;
        if (!can_do_task(reaction)) return 0;
        set_task(reaction, 0);
        return 1;
    }
    if (event == go_event_start_snow) return seek_shelter();
    return UAnimal::on_event(event, args);
}

// Gives 0 without a zoo or off the map. No ice test and none of the class lists of subspecies 2 to
// 4 accepts 0, so such cells drop out there.
int UBear::terrain_class_at(int x, int y) const {
    const ZooGrid* park = grid_of(zoo());
    const ZooCorner* c = park ? park->corner(x, y) : nullptr;
    return c ? terrain_res.terrain_group(c->terrain_id()) : 0;
}

bool UBear::diggable_class(int terrain_class) const {
    switch (block.subspecies) {
    case 2:
    case 3: return terrain_class == 1;
    case 4: return terrain_class == 7 || terrain_class == 14;
    // Other subspecies take any class, even the 0 of a cell off the map, so the caller has to
    // check that the corner exists.
    default: return true;
    }
}

bool UBear::has_free_point(const Item& item, const char* point) const {
    return find_interact_point(item, nullptr, nullptr, point);
}

void UBear::begin_bear_task() {
    if (const BearTask* t = bear_task(task.task)) begin_at(t->first, t->copy_first);
}

void UBear::leave_deep_water() {
    ZooGrid* park = grid_of(zoo());
    if (!park) {
        notify_task(0);
        return;
    }
    // The corners are inclusive, hence the -1: a bear of size 2 at 10,20 covers 10..11 by 20..21.
    // With no deep water under it the step is done at once.
    if (!has_deep_water_cell(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1)) {
        notify_task(1);
        return;
    }
    MoveArea area(*this);
    area.random = 0;
    area.deep_water = 1;
    int16_t x = 0, y = 0;
    if (pick_wander_destination(x, y, &area, false, false)) {
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0, -1, 0, 0,
                  order_no_height);
    } else {
        notify_task(0);
    }
    notify_task(1);
}

void UBear::process_bear_task() {
    const BearTask* t = bear_task(task.task);
    if (!t) return;
    // The step within the task: state 167 of task 49, which starts at 166, gives 1, the use step.
    const uint32_t s = task.state - t->first;
    switch (t->shape) {
    case BearShape::water_idle:
        // The first and last states have no action and report success at once, which lets the
        // finish handler move on or end the task.
        if (s == 0 || s == 3) notify_task(1);
        else if (s == 1) leave_deep_water();
        else if (s == 2) {
            const ZooGrid* park = grid_of(zoo());
            // Leaving deep water does not guarantee high ground, so task 69 looks at the height
            // again just before its order.
            if (t->task == 69 && park &&
                park->min_corner_height({cell_x, cell_z, cell_x + size - 1, cell_z + size - 1}) < bear_deep_ground)
                notify_task(0);
            else play_in_place(t->order, bear_repeat(task));
        }
        break;
    case BearShape::one_order:
        if (one_order_process(t->first)) play_in_place(t->order, bear_repeat(task));
        break;
    case BearShape::single: play_in_place(t->order, bear_repeat(task)); break;
    case BearShape::dig: process_dig(); break;
    case BearShape::use_item:
        if (s == 0 || s == 2) notify_task(1);
        else if (s == 1) use_step(t->task);
        break;
    case BearShape::log: process_lie_on_log(); break;
    case BearShape::pair: process_pair(t->task); break;
    case BearShape::eat: process_eat_carried(); break;
    case BearShape::fish: process_fish_spot(); break;
    case BearShape::ice: process_lie_on_ice(); break;
    case BearShape::back: process_lie_on_back(); break;
    case BearShape::steal: process_steal_drink(); break;
    }
}

// A value of 0 means no item was noted, which must not count as a vanished one.
bool UBear::used_item_gone() const { return task.value != 0 && !item_array.item(task.value); }

void UBear::bear_task_finished(int16_t result) {
    const BearTask* t = bear_task(task.task);
    if (!t) return;
    const uint32_t first = t->first;
    // An item used by the order that went while it played ends the task.
    if (result != 0 && task.state == first + 1 && used_item_gone() &&
        (t->shape == BearShape::use_item || t->shape == BearShape::log || t->shape == BearShape::eat ||
         t->shape == BearShape::steal)) {
        // Without this check a success would move the task on as if the item had been used: the
        // log task would go from 240 to its walk at 241.
        end_task(0);
        return;
    }
    switch (t->shape) {
    case BearShape::single: end_task(result); break;
    case BearShape::eat: eat_carried_finished(result); break;
    case BearShape::fish: fish_spot_finished(result); break;
    case BearShape::ice: lie_on_ice_finished(result); break;
    case BearShape::steal: steal_drink_finished(result); break;
    case BearShape::one_order:
    case BearShape::use_item:
        // A walk about instead of the branches reports to the use state too: either result moves it on.
        one_order_finished(first, result);
        break;
    case BearShape::water_idle:
    case BearShape::dig:
    case BearShape::log:
    case BearShape::back:
    case BearShape::pair: {
        // Success steps forward by one and ends the task at the last state. Failure in a middle
        // state jumps to the last one: task 51 failing at 174 goes to 176, whose own success then
        // ends the task with 1.
        const uint32_t last = bear_last_state(*t);
        if (result != 0) {
            // The young bear is fed when its own drink order completes.
            if (t->task == bear_drink_milk && task.state == bear_milk_drink_state) {
                // Has to happen before the state is raised below, since the condition recognises
                // the drink by state 190.
                block.hungry_level = 0;
                block.thirsty_level = 0;
                block.animal_flags |= flag_has_eaten;
            }
            if (task.state >= first && task.state < last) ++task.state;
            else if (task.state == last) end_task(1);
        } else if (task.state > first && task.state < last) {
            task.state = last;
        }
        break;
    }
    }
}

void UBear::process_dig() {
    switch (task.state) {
    case 162:
    case 165: notify_task(1); break;
    case 163: find_dig_spot(); break;
    case 164: {
        bool ground = block.subspecies == 2 || block.subspecies == 3;
        // The search for a spot tested the ground class of one cell only. Here, for subspecies 2
        // and 3, each cell under the bear must be class 1, and the loops stop at the first that is
        // not.
        for (int x = cell_x; ground && x < cell_x + size; ++x)
            for (int y = cell_z; ground && y < cell_z + size; ++y) ground = terrain_class_at(x, y) == 1;
        if (!ground) notify_task(0);
        else play_in_place(bear_task(task.task)->order, bear_repeat(task));
        break;
    }
    default: break;
    }
}

bool UBear::is_ice(int x, int y) const {
    const int c = terrain_class_at(x, y);
    return c == 7 || c == 14;
}

// Both corners are included. With skip_off_map the cells outside the map are passed over, so a
// rectangle wholly outside counts as ice; without it a single such cell makes the answer false.
bool UBear::all_ice(int x1, int y1, int x2, int y2, bool skip_off_map) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            if (!park->corner(x, y)) {
                if (skip_off_map) continue;
                return false;
            }
            if (!is_ice(x, y)) return false;
        }
    return true;
}

// Returns 1 with the outputs set, 0 when no draw hit suitable ground, and -1 when the first
// suitable cell is no valid destination, which stops the search. The outputs are untouched unless
// the result is 1.
int UBear::ground_search(bool ice, int16_t& out_x, int16_t& out_y) {
    ZooGrid* park = grid_of(zoo());
    if (!park) return 0;
    // A bear of size 2 at x 50 covers 50..51 and searches 30..71, twenty cells beyond each side. A
    // cage replaces this box with its own rectangle.
    int x1 = cell_x - bear_dig_reach, y1 = cell_z - bear_dig_reach;
    int x2 = cell_x + size + bear_dig_reach - 1, y2 = cell_z + size + bear_dig_reach - 1;
    if (const Cage* cage = get_cage()) x1 = cage->x1, y1 = cage->z1, x2 = cage->x2, y2 = cage->z2;
    for (int n = 0; n < bear_dig_tries; ++n) {
        const int x = misc.random_range(x1, x2);
        const int y = misc.random_range(y1, y2);
        // The box around a bear near the edge can reach past the map; such a draw uses up one of
        // the tries.
        if (x < 0 || y < 0 || x >= park->width || y >= park->depth) continue;
        const ZooCorner* c = park->corner(x, y);
        const bool counts =
            ice ? is_ice(x, y) : c && c->height > bear_deep_ground && diggable_class(terrain_class_at(x, y));
        if (!counts) continue;
        MoveArea area(*this);
        area.centre_x = static_cast<int16_t>(x);
        area.centre_y = static_cast<int16_t>(y);
        if (!is_valid_destination(x, y, area, false, false)) return -1;
        out_x = static_cast<int16_t>(x), out_y = static_cast<int16_t>(y);
        return 1;
    }
    return 0;
}

void UBear::find_dig_spot() {
    int16_t x = 0, y = 0;
    // Both 0 and -1 mean there is nowhere to go, so either fails the step.
    if (ground_search(false, x, y) > 0)
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0, -1, 0, 0,
                  order_no_height);
    else notify_task(0);
}

// Gathers the items that fit the row and have the named point free, picks one at random, reserves
// its point and gives the order. With no candidate the step fails, apart from the walk that task
// 58 may take instead.
void UBear::use_step(uint32_t task_id) {
    const BearTask* t = bear_task(task_id);
    ZooGrid* park = grid_of(zoo());
    if (!t || !park) {
        notify_task(0);
        return;
    }
    std::vector<Item*> candidates;
    auto fits = [&](const Item& it) {
        const ItemInfo* info = it.info();
        if (!info) return false;
        const bool kind =
            t->items == BearItems::trees ? info->item_class == bear_tree_class : info->item_type == t->item_type;
        return kind && has_free_point(it, t->point);
    };
    const Cage* cage = get_cage();
    // A cage-only task of a bear without a cage collects nothing and so fails. The log task
    // without a cage falls through to the search of the whole zoo.
    if (t->items == BearItems::in_cage || (t->items == BearItems::log && cage)) {
        if (cage)
            for (Item* it : park->items_in_rect({cage->x1, cage->z1, cage->x2, cage->z2}, 1)) {
                const ZooCell* c = park->cell(it->x, it->y);
                // A log counts anywhere in the cage's rectangle; the other toys on the cage's own cells.
                if (fits(*it) && (t->items == BearItems::log || (c && c->cage_id() == cage->id)))
                    candidates.push_back(it);
            }
    } else {
        // Items are numbered from 1, so the count itself is a valid index and 0 is not.
        for (int32_t k = park->item_count(1); k >= 1; --k)
            if (Item* it = park->item(k, 1); it && fits(*it)) candidates.push_back(it);
    }
    if (candidates.empty()) {
        if (t->task == 58 && misc.random_float(0, 100) <= unit_fwalkcha) {
            // The branch task is put aside before the walk replaces it. If the walk can't be done,
            // the pop brings it back, so that the failure below is reported for the right task.
            push_task();
            if (can_do_task(bear_walk_around)) {
                set_task(bear_walk_around, 0);
                return;
            }
            pop_task();
        }
        notify_task(0);
        return;
    }
    // The draw runs from 1 to the count and is shifted to an index: three candidates give 1..3, so
    // 0..2. The list must not be empty here.
    Item& it = *candidates[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(candidates.size())) - 1)];
    int16_t group = 0, point = 0;
    // The earlier test only asked whether a point was free; this call also fetches its group and
    // number for the reservation. The end operation of the task releases it.
    find_interact_point(it, &group, &point, t->point);
    reserve_interact_point(it, group, point);
    // Lets used_item_gone notice, when the order finishes, that the item has disappeared.
    task.value = it.id;
    set_order(t->order, static_cast<uint16_t>(it.x), static_cast<uint16_t>(it.y), it.id, bear_repeat(task), -1, 0, 0,
              order_no_height);
}

void UBear::process_pair(uint32_t task_id) {
    const BearTask& t = *bear_task(task_id);
    const uint32_t s = task.state - t.first, last = bear_last_state(t) - t.first;
    const bool settles = task_id != bear_play_fight;
    // The play fight meets at step 1 and finishes at 3; the other pairs settle at 1, meet at 2 and
    // finish at 4.
    const uint32_t meet = settles ? 2 : 1;
    if (s == 0 || s == last) {
        notify_task(1);
        return;
    }
    if (settles && s == 1) {
        // A walk to its own cell brings the bear to a standstill.
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(cell_x), static_cast<uint16_t>(cell_z), 0, 0, -1, 0, 0,
                  order_no_height);
        return;
    }
    // Every waiting state checks that the partner is still there and paired with this bear.
    if (partner_ready(false) < 0) return;
    if (task_id == bear_drink_milk) return; // the mother leads
    Unit& other = *partner();
    // In tasks 51, 52 and 59 both bears run the same task, so their states must be equal. Feeding
    // is paired with task 54 instead: the mother at 184 waits for 189, and at 185 for 190.
    uint32_t wanted = task.state;
    if (task_id == bear_feed_child) wanted = s == meet ? bear_milk_meet_state : bear_milk_drink_state;
    if (other.task.state != wanted) return;
    if (s == meet) {
        // For size 2 the offset is 2,0 in task 51, 3,0 in the play fight and 2,1 for feeding. In
        // task 52 the sign follows the caller's age: 2,1 from an adult and 2,-1 from a young bear.
        int16_t dx = size, dy = 0;
        if (task_id == bear_play_fight) dx = static_cast<int16_t>(size + 1);
        else if (task_id == bear_feed_child) dy = 1;
        else if (task_id == 52) dy = block.is_adult ? 1 : -1;
        start_meeting(other, dx, dy, 4, 0);
        return;
    }
    // Each order that needs the other bear gets its id as a parameter, so the two ids must not be
    // swapped between a bear's own order and the partner's.
    const auto me = static_cast<int16_t>(id), them = static_cast<int16_t>(other.id);
    auto give = [&](const char* order, int p4, int16_t p5) {
        other.set_order(order, 0, 0, 0, static_cast<uint16_t>(p4), p5, 0, 0, order_no_height);
    };
    switch (task_id) {
    case 51:
        play_in_place("ORDER_BEAR_TOUCH_HEAD1", bear_repeat(task), them);
        give("ORDER_BEAR_TOUCH_HEAD2", bear_repeat(task), me);
        break;
    case 52:
        // The issuer's age gives the roles; the young role's order names the bear playing the adult.
        if (block.is_adult) {
            play_in_place("ORDER_BEAR_PLAY_WITH_CHILD", 0, -1);
            give("ORDER_BEAR_PLAY_WITH_ADULT", me, -1);
        } else {
            give("ORDER_BEAR_PLAY_WITH_CHILD", 0, -1);
            play_in_place("ORDER_BEAR_PLAY_WITH_ADULT", them, -1);
        }
        break;
    case bear_feed_child: {
        const auto* young = dynamic_cast<const UAnimal*>(&other);
        // A fifth of the young's hunger, cut to a whole number and at least 1: hunger 62 gives 12,
        // hunger 3 gives 1. Both orders take the same count.
        const int n = std::max(1, young ? static_cast<int>(young->block.hungry_level * 0.2f) : 1);
        play_in_place("ORDER_FEED_CHILD", n, -1);
        give("ORDER_BEAR_DRINK_MILK", n, me);
        break;
    }
    case bear_play_fight:
        play_in_place("ORDER_BEAR_PLAY_FIGHT1", them, -1);
        give("ORDER_BEAR_PLAY_FIGHT2", me, -1);
        break;
    default: break;
    }
}

void UBear::process_lie_on_log() {
    // After the log, whether the lying succeeded or not, the states lead to 242: success passes
    // through the walk at 241, failure skips it.
    switch (task.state) {
    case 239:
    case 242: notify_task(1); break;
    case 240: use_step(68); break;
    case 241: call_sub_task(bear_walk_around, 0, true); break;
    default: break;
    }
}

namespace {

// Binds (and, with bind false, unbinds) the bear tasks at their catalogue rows.
void bind_bear_tasks(bool bind) {
    for (const BearTask& t : bear_tasks) {
        TaskOperations ops;
        if (bind) {
            ops.begin = &bear_begin;
            ops.process = &bear_process;
            ops.order_finished = &bear_finished;
            // The end operation must match what the task took: these two shapes reserve an
            // interact point in use_step, and it would stay reserved if the end did not release
            // it.
            if (t.shape == BearShape::use_item || t.shape == BearShape::log) ops.end = &bear_release_end;
            if (t.shape == BearShape::eat || t.shape == BearShape::fish || t.shape == BearShape::steal)
                ops.end = &bear_release_and_detach_end;
        }
        // With bind false the operations are still empty, and binding them clears the row.
        bind_task_operations(t.task, ops);
    }
}

const SpeciesRow bear_row{UBear::factory_id, &make_species<UBear>, &bind_bear_tasks};

} // namespace
