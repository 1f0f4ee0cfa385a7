/*
 * Runs the tasks of five tank mammals from tables, one row to a task. Each call finds the row
 * again from the running task's number; the row's machine picks the code, and the task's state,
 * counted from the row's first state, picks the step. Begin enters the first state, process gives
 * orders or reports a result, finished moves the state on or ends the task, and end undoes the
 * running style of a dash. Two animals acting together run a task each, and the one that gives the
 * orders first checks the other's state.
 */
#include "animals/sea/sea_mammal.h"

#include "animals/species_row.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "units/tasks/task_catalogue.h"
#include "units/tasks/task_res.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

using SM = SeaMachine;
constexpr uint8_t sea_first = sea_store_first;

// Dolphin tasks 335-352.
constexpr SeaTask dolphin_tasks[] = {
    {335, SM::swim_about, 1083, 0, "UNIT_ORDER_MOVE"},
    {336, SM::dash, 1086, sea_first, "UNIT_ORDER_MOVE"},
    {337, SM::trick, 1087, sea_kind_prefix, "AERIAL_SCAN"},
    {338, SM::trick, 1090, sea_kind_prefix, "BACK_DIVE"},
    {339, SM::trick, 1093, sea_first | sea_kind_prefix, "BELLY_FLOP"},
    {340, SM::trick, 1096, sea_first | sea_kind_prefix, "BREACH"},
    {341, SM::trick, 1099, sea_first | sea_kind_prefix, "FLUKE_LIFT"},
    {342, SM::trick, 1102, sea_first | sea_kind_prefix, "FLUKE_WAVE"},
    {343, SM::trick, 1105, sea_first | sea_kind_prefix, "HALF_BREACH"},
    {344, SM::trick, 1108, sea_first | sea_kind_prefix | sea_give_up, "ROLL"},
    {345, SM::trick, 1111, sea_first | sea_kind_prefix, "SPY_HOP"},
    {346, SM::trick, 1114, sea_first | sea_kind_prefix, "TAIL_LOB"},
    {347, SM::trick, 1117, sea_first | sea_kind_prefix, "TAIL_TRASH"},
    {348, SM::trick, 1120, sea_first | sea_kind_prefix, "PECTORAL_WAVE"},
    {349, SM::pair, 1123, sea_first, "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"},
    {350, SM::pair, 1127, sea_first, "ORDER_FIGHT1", "ORDER_FIGHT2"},
    {351, SM::mother, 1131, sea_half_size_dy, "ORDER_DOLPHIN_PLAY_WITH_CHILD", "ORDER_DOLPHIN_PLAY_WITH_MOTHER", 1135},
    {352, SM::calf, 1135, 0, nullptr},
};

// Orca tasks 403-423.
constexpr SeaTask orca_tasks[] = {
    {403, SM::swim_about, 1272, 0, "UNIT_ORDER_MOVE"},
    {404, SM::trick, 1275, 0, "ORDER_ORCA_AERIAL_SCAN"},
    {405, SM::trick, 1278, 0, "ORDER_ORCA_BACK_DIVE"},
    {406, SM::trick, 1281, sea_first, "ORDER_ORCA_BELLY_FLOP"},
    {407, SM::trick, 1284, sea_first, "ORDER_ORCA_BREACH"},
    {408, SM::trick, 1287, sea_first, "ORDER_ORCA_CART_WHEEL"},
    {409, SM::trick, 1290, sea_first, "ORDER_ORCA_FLUKE_LIFT"},
    {410, SM::trick, 1293, sea_first, "ORDER_ORCA_FLUKE_WAVE"},
    {411, SM::trick, 1296, sea_first, "ORDER_ORCA_HALF_BREACH"},
    {412, SM::trick, 1299, sea_first, "ORDER_ORCA_INVERT_PECTORAL_SLAP"},
    {413, SM::trick, 1302, sea_first, "ORDER_ORCA_INVERT_TAIL_LOB"},
    {414, SM::trick, 1305, sea_first, "ORDER_ORCA_PORPOISING"},
    {415, SM::trick, 1308, sea_first, "ORDER_ORCA_SPY_HOP"},
    {416, SM::trick, 1311, sea_first, "ORDER_ORCA_TAIL_LOB"},
    {417, SM::trick, 1314, sea_first, "ORDER_ORCA_TAIL_TRASH"},
    {418, SM::trick, 1317, sea_first, "ORDER_ORCA_PECTORAL_WAVE"},
    {419, SM::trick, 1320, sea_first | sea_search_only, "ORDER_ORCA_DORSAL_FIN_SLAP"},
    {420, SM::pair, 1323, sea_first, "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"},
    {421, SM::trick, 1327, sea_first, "ORDER_ORCA_ROLL"},
    {422, SM::mother, 1330, 0, "ORDER_ORCA_PLAY_WITH_CHILD", "ORDER_ORCA_PLAY_WITH_MOTHER", 1334},
    {423, SM::calf, 1334, 0, nullptr},
};

// Narwhal tasks 390-394.
constexpr SeaTask narwhal_tasks[] = {
    {390, SM::swim_about, 1239, 0, "UNIT_ORDER_MOVE"},
    {391, SM::dash, 1242, sea_first, "UNIT_ORDER_MOVE"},
    {392, SM::trick, 1243, 0, "ORDER_NARWHAL_AERIAL_SCAN"},
    {393, SM::trick, 1246, 0, "ORDER_NARWHAL_ROLL"},
    {394, SM::trick, 1249, sea_search_only | sea_repeat_count, "ORDER_NARWHAL_SPY_HOP"},
};

// Dugong tasks 353-358 and manatee tasks 377-382.
constexpr SeaTask dugong_tasks[] = {
    {353, SM::swim_about, 1139, 0, "UNIT_ORDER_MOVE"},     {354, SM::dash, 1142, sea_first, "UNIT_ORDER_MOVE"},
    {355, SM::trick, 1143, 0, "ORDER_DUGONG_AERIAL_SCAN"}, {356, SM::trick, 1146, 0, "ORDER_DUGONG_ROLL"},
    {357, SM::trick, 1149, 0, "ORDER_DUGONG_BODY_SURF"},   {358, SM::trick, 1152, 0, "ORDER_DUGONG_DIVE"},
};
// The first states leave each machine its room: task 377 starts at 1204 and the dash 378 at 1207,
// so swimming about has three states, while the dash has one, as task 379 starts at 1208. A new
// row must not overlap its neighbours' states.
constexpr SeaTask manatee_tasks[] = {
    {377, SM::swim_about, 1204, 0, "UNIT_ORDER_MOVE"},      {378, SM::dash, 1207, sea_first, "UNIT_ORDER_MOVE"},
    {379, SM::trick, 1208, 0, "ORDER_MANATEE_AERIAL_SCAN"}, {380, SM::trick, 1211, 0, "ORDER_MANATEE_ROLL"},
    {381, SM::trick, 1214, 0, "ORDER_MANATEE_BODY_SURF"},   {382, SM::trick, 1217, 0, "ORDER_MANATEE_PADDLE_DIVE"},
};

// Each row joins a class's factory id to its maker and to the function that binds its table. The
// table is a template argument, so every class gets a binder of its own with the same plain
// signature.
const SpeciesRow dolphin_row{UDolphin::factory_id, &make_species<UDolphin>, &bind_sea_table<dolphin_tasks>};
const SpeciesRow orca_row{UOrca::factory_id, &make_species<UOrca>, &bind_sea_table<orca_tasks>};
const SpeciesRow narwhal_row{UNarwhal::factory_id, &make_species<UNarwhal>, &bind_sea_table<narwhal_tasks>};
const SpeciesRow dugong_row{UDugong::factory_id, &make_species<UDugong>, &bind_sea_table<dugong_tasks>};
const SpeciesRow manatee_row{UManatee::factory_id, &make_species<UManatee>, &bind_sea_table<manatee_tasks>};

// A water level that holds no water.
bool sea_level_dry(int level) { return level == 0 || level == zoo_no_water_level; }

// Turns a member function into a plain function on a Unit. The member is a template argument, so
// each instance has an address that fits a TaskOperations slot. A unit that is no USeaMammal fails
// the cast and is left alone.
template <void (USeaMammal::*Op)()>
void sea_call(Unit& unit) {
    if (auto* m = dynamic_cast<USeaMammal*>(&unit)) (m->*Op)();
}

// The finished step carries a result, so it can't go through sea_call, whose members take no
// argument.
void sea_call_finished(Unit& unit, int16_t result) {
    if (auto* m = dynamic_cast<USeaMammal*>(&unit)) m->sea_finished(result);
}

} // namespace

// ---- The machines ----

const SeaTask* USeaMammal::sea_task(uint32_t number) const {
    // The answer points into the class's constant table, not into the span, so it stays valid
    // after the call.
    for (const SeaTask& row : sea_tasks())
        if (row.task == number) return &row;
    return nullptr;
}

// A task number without a row changes nothing here, and the same holds for the process, finished
// and end steps.
void USeaMammal::sea_begin() {
    if (const SeaTask* row = sea_task(task.task)) {
        begin_at(row->state, (row->flags & sea_store_first) != 0);
        // Resting and running are switched in one assignment, so the animal never carries both
        // flags from here. sea_end calls run_style_end for the same machine.
        if (row->machine == SM::dash)
            block.animal_flags = static_cast<uint8_t>((block.animal_flags & ~flag_resting_in_water) | flag_running);
    }
}

void USeaMammal::sea_process() {
    const SeaTask* row = sea_task(task.task);
    if (!row) return;
    switch (row->machine) {
    case SM::swim_about: process_swim_about(*row); break;
    case SM::dash: process_dash(*row); break;
    case SM::trick: process_trick(*row); break;
    case SM::pair: process_pair(*row); break;
    case SM::mother: process_mother(*row); break;
    case SM::calf: process_calf(*row); break;
    }
}

// Swimming about and tricks share the one-order ending, and the three machines for two animals
// share the four-state one. A dash has a single state, so any result that arrives in it ends the
// task with that same result.
void USeaMammal::sea_finished(int16_t result) {
    const SeaTask* row = sea_task(task.task);
    if (!row) return;
    switch (row->machine) {
    case SM::swim_about:
    case SM::trick: one_order_finished(row->state, result); break;
    case SM::dash:
        if (task.state == row->state) end_task(result);
        break;
    case SM::pair:
    case SM::mother:
    case SM::calf: four_state_finished(*row, result); break;
    }
}

// Only the dash changes the animal's style in sea_begin, so only the dash has something to undo.
void USeaMammal::sea_end() {
    const SeaTask* row = sea_task(task.task);
    if (row && row->machine == SM::dash) run_style_end();
}

// The wander order is given only when one_order_process lets the step through. The area's centre
// is set to -1, -1 instead of a cell, unlike the dash, which searches around the cell it was
// given.
void USeaMammal::process_swim_about(const SeaTask& row) {
    if (!one_order_process(row.state)) return;
    MoveArea area(*this);
    area.centre_x = area.centre_y = -1;
    wander(area, true, 0);
}

// Works only from a positive parameter, which packs the cell to dash around. With none, or when no
// destination is found near that cell, the task gets result 0, which sea_finished turns into its
// end.
void USeaMammal::process_dash(const SeaTask& row) {
    if (task.state != row.state) return;
    MoveArea area = get_move_area(0);
    int16_t x = 0, y = 0;
    if (task.parameter > 0) {
        // The column sits in the high 16 bits and the row in the low 16: 327690 is 5 * 65536 + 10
        // and gives x 5, y 10.
        area.centre_x = static_cast<int16_t>(task.parameter >> 16);
        area.centre_y = static_cast<int16_t>(task.parameter & 0xFFFF);
        if (pick_wander_destination(x, y, &area, false, false)) {
            set_order(row.order, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0, -1, 2, 0, order_no_height);
            return;
        }
    }
    notify_task(0);
}

// A std::string must not be built from a null pointer, and the rows of calves have a null order.
std::string USeaMammal::trick_order(const SeaTask& row) const { return row.order ? row.order : ""; }

// With a surface at 64 and a water_delta of -24 the trick starts at 40. A cell that is null or dry
// counts as a surface of 0, so the delta alone decides there.
int16_t USeaMammal::trick_height(uint32_t number, int x, int y) const {
    const ZooGrid* park = grid_of(zoo());
    const ZooCell* c = park ? park->cell(x, y) : nullptr;
    const int level = c ? c->water_level() : 0;
    const int surface = sea_level_dry(level) ? 0 : static_cast<int>(ZooGrid::level_to_height(level));
    // A trick started without a list entry (a directed one) is played at the surface.
    const AnimalTaskEntry* entry = task_entry(number);
    return static_cast<int16_t>(surface + (entry ? entry->water_delta : 0));
}

// Settles in turn whether the trick needs a cell at all, what its parameter means, which cell it
// goes to and at what height, then gives one order. Every way out that gives no order reports
// result 0, so the task can't hang in its acting state.
void USeaMammal::process_trick(const SeaTask& row) {
    if (!one_order_process(row.state)) return;
    const std::string order = trick_order(row);
    // Cell 0, 0 here is no target: the order goes out without a height and with 0 in the slot
    // where the order to a cell has 2.
    const auto play_in_place = [&] { set_order(order.c_str(), 0, 0, 0, 0, -1, 0, 0, order_no_height); };
    if (row.flags & sea_in_place) {
        play_in_place();
        return;
    }
    int16_t x = 0, y = 0;
    uint16_t repeat = 0;
    if (row.flags & sea_repeat_count) {
        // A negative repeat count could never be played: the task gives up rather than wait for ever.
        if (task.parameter < 0) {
            notify_task(0);
            return;
        }
        // A parameter of 3 plays the order with a repeat of 3. The parameter is then used up as a
        // count, so the cell always comes from the search below.
        repeat = static_cast<uint16_t>(task.parameter & 0xFFFF);
    }
    // A packed cell off the map names no target: the trick searches one as without a parameter.
    const bool packed =
        task.parameter != 0 && !(row.flags & (sea_search_only | sea_repeat_count)) && unpack_cell(task.parameter, x, y);
    // Reached with a zero parameter, with a row that never reads a cell from it, or with a cell
    // that can't be unpacked. The search fills x and y, and if it finds nothing the trick ends
    // with result 0.
    if (!packed) {
        MoveArea area(*this);
        area.centre_x = area.centre_y = -1;
        if (!pick_wander_destination(x, y, &area, true, false)) {
            notify_task(0);
            return;
        }
    }
    // Measured over the target cell, not over the cell the animal is in now, since the water may
    // stand at another level there.
    const int16_t height = trick_height(row.task, x, y);
    if (row.flags & sea_below_surface) {
        // Only a depth below the surface sends the animal to its cell; otherwise it performs where it is.
        const AnimalTaskEntry* entry = task_entry(row.task);
        // A computed height that happens to equal order_no_height would be read as no height at
        // all, so that case is played in place too.
        if (!entry || entry->water_delta >= 0 || height == order_no_height) {
            play_in_place();
            return;
        }
    }
    const int queued =
        set_order(order.c_str(), static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, repeat, -1, 2, 0, height);
    // Zero from set_order means a refused order. The state is checked again because a result may
    // only be reported while the task is still in its acting state: 1109 for task 344, whose first
    // state is 1108.
    if (queued == 0 && (row.flags & sea_give_up) && task.state == row.state + 1u) notify_task(0);
}

// The bond must hold from both sides, so an animal whose partner has since paired with another
// fails here. The failure is already reported when null comes back: callers must only return,
// without reporting again.
Unit* USeaMammal::sea_partner() {
    Unit* other = partner();
    if (!other || other->partner() != this || other->zoo_index != zoo_index ||
        other->cell_tank_id() != cell_tank_id()) {
        notify_task(0);
        return nullptr;
    }
    return other;
}

// Both animals run the same row through four states: the first and the last only report 1 to move
// on, the second brings the two together and the third plays. For task 349 these are 1123 to 1126.
void USeaMammal::process_pair(const SeaTask& row) {
    const uint32_t s = row.state;
    if (task.state == s || task.state == s + 3) {
        notify_task(1);
        return;
    }
    if (task.state != s + 1 && task.state != s + 2) return;
    Unit* other = sea_partner();
    // Two animals seldom reach a state in the same step. The one ahead does nothing until the
    // other has caught up, and whichever is then processed gives the orders for both.
    if (!other || other->task.state != task.state) return;
    if (task.state == s + 1) {
        start_meeting(*other, static_cast<int16_t>(size), 0, 4, 0);
    } else {
        // The animal processed first takes the row's own order and its partner the other one. Each
        // order carries the other animal's id in the slot that holds the repeat count for a trick.
        set_order(row.order, 0, 0, 0, static_cast<uint16_t>(other->id), -1, 0, 0, order_no_height);
        other->set_order(row.partner_order, 0, 0, 0, static_cast<uint16_t>(id), -1, 0, 0, order_no_height);
    }
}

// The mother leads: she starts the meeting and gives both orders, while the calf runs a task of
// its own with its own states.
void USeaMammal::process_mother(const SeaTask& row) {
    const uint32_t s = row.state;
    if (task.state == s || task.state == s + 3) {
        notify_task(1);
        return;
    }
    if (task.state != s + 1 && task.state != s + 2) return;
    Unit* calf = sea_partner();
    // The calf must be as far into its task as the mother is into hers. For the dolphin a mother
    // in 1132 is one past 1131, so her calf has to be in 1136, one past 1135.
    const uint32_t calf_state = row.partner_state + (task.state - s);
    if (!calf || calf->task.state != calf_state) return;
    if (task.state == s + 1) {
        // Whole-number division: sizes 4 and 2 give an offset of 1, sizes 3 and 2 give 0.
        const int dy = (row.flags & sea_half_size_dy) ? (size - calf->size) / 2 : 0;
        start_meeting(*calf, static_cast<int16_t>(size), static_cast<int16_t>(dy), 4, 0);
    } else {
        // One draw serves both orders, so mother and calf play with the same count. That count
        // takes the slot where a pair puts the partner's id, so here the ids move to the next
        // argument.
        const auto n = static_cast<uint16_t>(misc.random_range(2, 5));
        set_order(row.order, 0, 0, 0, n, static_cast<int16_t>(calf->id), 0, 0, order_no_height);
        calf->set_order(row.partner_order, 0, 0, 0, n, static_cast<int16_t>(id), 0, 0, order_no_height);
    }
}

// The call to sea_partner is made for its check alone: a calf that loses its mother in the middle
// states gets result 0 and doesn't wait for ever.
void USeaMammal::process_calf(const SeaTask& row) {
    const uint32_t s = row.state;
    if (task.state == s || task.state == s + 3) notify_task(1);
    else if (task.state == s + 1 || task.state == s + 2) sea_partner(); // waits while the mother acts
}

// A nonzero result moves the state on by one and ends the task from the last. A zero in either
// middle state skips to the last one, so task 349 failing in 1124 goes to 1126, where process_pair
// reports 1 and the task ends with 1. A zero in the first or last state is ignored.
void USeaMammal::four_state_finished(const SeaTask& row, int16_t result) {
    const uint32_t s = row.state;
    if (result == 0) {
        if (task.state == s + 1 || task.state == s + 2) task.state = s + 3;
        return;
    }
    if (task.state == s + 3) end_task(1);
    else if (task.state >= s && task.state < s + 3) ++task.state;
}

// ---- The species ----

UDolphin::UDolphin() : USeaMammal(species_class(factory_id)) { set_trick_range(337, 347); }

std::span<const SeaTask> UDolphin::sea_tasks() const { return dolphin_tasks; }

// The name is compared without regard to case, and a null name counts as any other kind.
// ORDER_CDOLPHINS_ serves twice: for adults of the DOLPHIN subspecies and for the young of the
// others.
const char* UDolphin::order_prefix(const char* subspecies_name, bool adult) {
    const bool dolphin = subspecies_name && ::strcasecmp(subspecies_name, "DOLPHIN") == 0;
    if (dolphin) return adult ? "ORDER_CDOLPHINS_" : "ORDER_DOLPHIN_";
    return adult ? "ORDER_CDOLPHIN_" : "ORDER_CDOLPHINS_";
}

// Row 344 holds just ROLL, so an adult of the DOLPHIN subspecies plays ORDER_CDOLPHINS_ROLL. Rows
// without the prefix flag already hold a whole order and go to the base class.
std::string UDolphin::trick_order(const SeaTask& row) const {
    if (!(row.flags & sea_kind_prefix)) return USeaMammal::trick_order(row);
    const SubspeciesInfo* sub = species_res.get_subspecies(block.subspecies);
    return std::string(order_prefix(sub ? sub->name : "", block.is_adult != 0)) + (row.order ? row.order : "");
}

void UDolphin::update_height() {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return;
    // The position is the middle of the footprint, so half its width is taken off to reach the
    // corner cell: size 2 at x 160 gives (160 - 32) / 32, cell 4.
    const int cx = static_cast<int>((x - 16.0f * static_cast<float>(size)) / 32.0f),
              cz = static_cast<int>((z - 16.0f * static_cast<float>(size)) / 32.0f);
    const ZooCell* c = park->cell(cx, cz);
    if (!c || sea_level_dry(c->water_level())) return;
    const float surface = ZooGrid::level_to_height(c->water_level());
    const float floor = park->min_corner_height(CellRect{cx, cz, cx, cz});
    // std::clamp needs a lower bound no higher than the upper one. Where the floor rises to 96
    // over a surface at 64, both bounds become 64 and the dolphin is held at the surface.
    height = std::clamp(height, std::min(floor, surface), surface);
}

UOrca::UOrca() : USeaMammal(species_class(factory_id)) {
    set_body_half_extents(224.0f, 64.0f, 64.0f);
    set_trick_range(404, 417);
}

std::span<const SeaTask> UOrca::sea_tasks() const { return orca_tasks; }

// Task 394 lies outside this range; it is the one narwhal trick whose parameter is a repeat count.
UNarwhal::UNarwhal() : USeaMammal(species_class(factory_id)) { set_trick_range(392, 393); }

std::span<const SeaTask> UNarwhal::sea_tasks() const { return narwhal_tasks; }

UManatee::UManatee() : USeaMammal(species_class(factory_id)) { set_body_half_extents(96.0f, 32.0f, 48.0f); }

std::span<const SeaTask> UManatee::sea_tasks() const { return manatee_tasks; }

UDugong::UDugong() : USeaMammal(species_class(factory_id)) { set_trick_range(355, 356); }

std::span<const SeaTask> UDugong::sea_tasks() const { return dugong_tasks; }

// ---- Binding ----

void bind_sea_rows(std::span<const SeaTask> rows, bool bind) {
    // Left as constructed when bind is false, so the loop below unbinds by binding empty
    // operations.
    TaskOperations ops;
    if (bind) {
        ops.begin = &sea_call<&USeaMammal::sea_begin>;
        ops.process = &sea_call<&USeaMammal::sea_process>;
        ops.order_finished = &sea_call_finished;
        ops.end = &sea_call<&USeaMammal::sea_end>;
    }
    // All rows get the same four functions, which is why each of them must look up its row by the
    // running task's number.
    for (const SeaTask& row : rows) bind_task_operations(row.task, ops);
}
