// Whether one unit may chase or mate with another, how two units start a meeting, and the small state
// queries other behaviours share.
#include "data/game_side.h"
#include "data/living/action_names.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "units/orders/unit_order_table.h"
#include "units/unit.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <initializer_list>

namespace {

// Decides which pairs of units may interact and sets up the meeting itself. The pair tests only
// answer yes or no; start_meeting does not repeat them, so a caller that depends on them runs them
// first. It then fills the meeting state of both units, gives each the walking task and links them
// as partners. The queries read queued orders, tasks and action kinds, and several look past the
// unit's own current action to its item, its mother or a saved task.
constexpr int leopard_species = 22;
constexpr int rhino_species = 37;
constexpr uint16_t leopard_never_chases = 21; // a subspecies of the leopard class
constexpr float chase_min_stamina = 30.0f;
constexpr uint32_t walk_to_other_task = 542;
constexpr int sleeping_item_class = 6;
// The tasks that make an animal run around.
constexpr uint32_t run_around_tasks[] = {8, 125, 278, 279};

// The conditions in which an animal never chases, by their names in the condition table.
const char* const no_chase_conditions[] = {"COND_EXCITED", "COND_SLEEPY", "COND_KOALA_RIDING_ADULT",
                                           "COND_KOALA_ON_TREE"};

// Only a free unit without the footprint mark fails; a unit that is not free passes whatever its
// flags.
bool marked_if_free(const Unit& u) { return !u.is_free() || (u.flags & Unit::flag_footprint_marked); }

bool one_of(uint16_t kind, std::initializer_list<uint16_t> kinds) {
    for (uint16_t k : kinds)
        if (k == kind) return true;
    return false;
}

} // namespace

// The tests run from place to kind to fitness, and the first that fails refuses. The answer is
// one-way: a true result says nothing about whether the other unit may chase this one.
bool Unit::can_chase(const Unit* other) {
    if (!other || other == this || other->zoo_index != zoo_index) return false;
    if (inside_item || other->inside_item) return false;
    if (!marked_if_free(*this) || !marked_if_free(*other)) return false;
    if (cell_cage_id() != other->cell_cage_id()) return false;
    // The far corners are inclusive, hence the - 1: a unit of size 3 at cell 10 covers cells 10 to
    // 12.
    const int gap = Misc::rect_gap(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1, other->cell_x, other->cell_z,
                                   other->cell_x + other->size - 1, other->cell_z + other->size - 1);
    if (gap >= unit_maxchase) return false;
    if (is_visitor()) return false;
    // Staff are settled here, so the age, condition, stamina and strength tests below apply to
    // animals alone.
    if (is_staff()) return other->is_animal();
    if (!is_animal() || !is_adult()) return false;
    const int16_t condition = get_condition();
    for (const char* name : no_chase_conditions)
        if (condition == find_condition_index(name)) return false;
    // Stamina of exactly 30 is still too low, while the weighted sum below passes when it equals
    // its threshold.
    if (other->is_staff() || stamina() <= chase_min_stamina) return false;
    if (uanimal_chasestm * strength() + uanimal_chasefim * fierceness() < uanimal_chasecmp) return false;
    // Staff were refused above, so a target that is no animal needs no entry in the relation
    // table.
    if (!other->is_animal()) return true;
    // Two leopards never reach the relation table: subspecies 21 on either side means no, any
    // other pairing means yes.
    if (species() == leopard_species && other->species() == leopard_species)
        return subspecies() != leopard_never_chases && other->subspecies() != leopard_never_chases;
    // Only rhinos of the same subspecies pass here; a mixed pair falls through to the relation
    // table.
    if (species() == rhino_species && other->species() == rhino_species && subspecies() == other->subspecies())
        return true;
    // The lookup goes from chaser to target, so swapping the two asks another question. A missing
    // relation counts as no chase.
    const uint32_t* relation = species_res.get_relation(subspecies(), other->subspecies());
    return relation && *relation == relation_kill;
}

bool Unit::can_mate(const Unit* other) const {
    if (!other || other == this || !is_animal() || !other->is_animal()) return false;
    if (subspecies() != other->subspecies() || animal_gender() == other->animal_gender()) return false;
    if (!is_adult() || !other->is_adult()) return false;
    // Both partners must pass: health state 1 or 2 and no injury at all.
    for (const Unit* u : {this, other})
        if ((u->health_state() != 1 && u->health_state() != 2) || u->injury() > 0) return false;
    const SubspeciesInfo* info = species_res.get_subspecies(subspecies());
    if (!info || !info->in_mating_season(calendar.date_part(static_cast<int32_t>(game_side().clock_date()), 'M')))
        return false;
    if (zoo_index != other->zoo_index) return false;
    // Marine animals must share a tank and land animals a cage, while for amphibious ones either
    // is enough.
    const bool same_tank = cell_tank_id() == other->cell_tank_id(), same_cage = cell_cage_id() == other->cell_cage_id();
    if (is_marine()) return same_tank;
    if (is_amphibious()) return same_tank || same_cage;
    return same_cage;
}

// The arguments describe the meeting from this unit's side, with facing in octants. The other unit
// gets the same arrangement seen from its own side, so its facing is the opposite turn: 2 becomes
// 6, 6 becomes 2, and 0 and 4 stay.
void Unit::start_meeting(Unit& other, int16_t dx, int16_t dz, uint8_t facing, uint8_t flag) {
    meeting.leader = 1;
    other.meeting.leader = 0;
    meeting.offset_x = dx;
    meeting.offset_z = dz;
    meeting.facing = facing;
    meeting.flag = flag;
    // The size difference corrects for positions being measured from a footprint's lowest corner.
    // With sizes 2 and 3, d is 1; offset (2, 0) at facing 2 gives the other (0, 3) at facing 6.
    // Feeding that back with d = -1 returns (2, 0) at facing 2, a check that any changed case
    // should still meet.
    const int d = other.size - size;
    MeetingState& m = other.meeting;
    switch (facing) {
    case 0: m.offset_x = static_cast<int16_t>(-dx), m.offset_z = static_cast<int16_t>(-dz), m.facing = 0; break;
    case 2: m.offset_x = static_cast<int16_t>(-dz), m.offset_z = static_cast<int16_t>(d + dx), m.facing = 6; break;
    case 4: m.offset_x = static_cast<int16_t>(d + dx), m.offset_z = static_cast<int16_t>(d + dz), m.facing = 4; break;
    case 6: m.offset_x = static_cast<int16_t>(d + dz), m.offset_z = static_cast<int16_t>(-dx), m.facing = 2; break;
    // Another facing gives neither unit a task or a partner, though the fields written above keep
    // their new values.
    default: return;
    }
    m.flag = flag;
    for (Unit* u : {this, &other}) {
        u->push_task();
        u->set_task(walk_to_other_task, 0);
    }
    set_partner(&other);
    other.set_partner(this);
}

// Queries

bool Unit::is_sleeping() const {
    // Inside an item only the item's class counts, and an item that cannot be found means not
    // sleeping.
    if (inside_item) {
        const Item* it = item_array.item(inside_item);
        const ItemInfo* info = it ? it->info() : nullptr;
        return info && info->item_class == sleeping_item_class;
    }
    // A carried young one follows its mother's action and its own is ignored.
    if (const Unit* mother = carrying_mother()) return one_of(mother->action.kind, {8, 9, 10, 11});
    if (is_animal() && is_asleep() && task.task == unit_task::animal_sleep) return true;
    return one_of(action.kind, {8, 9, 10, 11, 12, 13, 14, 741, 742, 743});
}

bool Unit::is_running() const {
    if (is_unit_order_queued(unit_order_id::chasing, 1) || is_unit_order_queued(unit_order_id::chased, 1)) return true;
    // With saved tasks present, the last one saved is judged instead of the current task.
    const uint32_t t = saved_task_count > 0 ? saved_tasks[saved_task_count - 1].task : task.task;
    for (uint32_t run : run_around_tasks)
        if (t == run) return true;
    return false;
}

bool Unit::is_fighting() const {
    return is_data_order_queued("ORDER_ATTACKING", 1) || is_data_order_queued("ORDER_ATTACKED", 1);
}

bool Unit::is_sitting() const {
    return (action.kind >= 46 && action.kind <= 56) || (action.kind >= 121 && action.kind <= 123);
}

// Writes out only when it returns true, so a caller can preset a fallback height, as add_effect
// does.
bool Unit::get_water_surface(float& out) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    auto pool = [&](int cx, int cz) {
        const ZooCell* c = park->cell(cx, cz);
        if (!c || c->water_level() == zoo_no_water_level || c->water_kind() != water_pool) return false;
        out = ZooGrid::level_to_height(c->water_level());
        return true;
    };
    // The middle cell is tried first, so its level wins where pools of different levels lie under
    // the footprint.
    if (pool(cell_x + size / 2, cell_z + size / 2)) return true;
    for (int cx = cell_x; cx < cell_x + size; ++cx)
        for (int cz = cell_z; cz < cell_z + size; ++cz)
            if (pool(cx, cz)) return true;
    return false;
}

// Octant 0 points along +x and 2 along +z; octants four apart are exact opposites. A number
// outside 0 to 7 leaves dx and dz as they were.
void Unit::octant_step(int octant, int16_t& dx, int16_t& dz) {
    static constexpr int16_t steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    if (octant < 0 || octant > 7) return;
    dx = steps[octant][0];
    dz = steps[octant][1];
}
