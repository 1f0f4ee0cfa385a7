// The specialist's feeding: a hungry group of water animals with no food in reach, one food of their diet,
// a walk to the water's edge (or up a walled tank's stair), a bucket set down and the food poured into the
// tank, then down the stair or away.
#include "people/staff/marine_spec.h"

#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/tank/tank_stair.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <vector>

namespace {

// Here feed_finished names its target state in each transition, so the gap between 1783 and 1786
// does no harm. The range ends just below the cure's first state, 1789.
constexpr uint32_t mfeed_start = 1780, mfeed_choose = 1781, mfeed_climb_up = 1782, mfeed_pour = 1783,
                   mfeed_climb_down = 1786, mfeed_walk_away = 1787, mfeed_finish = 1788;
constexpr int mfeed_edge_tries = 500;
// Shared by refused orders, failed walks and waiting for an occupied stair; they count in the same
// task.counter, which is set to 0 as the round moves from step to step.
constexpr int mfeed_wait_limit = 100;
constexpr int mfeed_food_count = 5;
constexpr float mfeed_pour_drop = 10.0f;

const SubspeciesInfo* mfeed_subspecies(const Unit& a) { return species_res.get_subspecies(a.subspecies()); }

// food_info is an item record index, and 0 stands for no food. A specialist that carries nothing
// therefore matches no diet.
bool mfeed_eats(const Unit& a, int food_info) {
    const SubspeciesInfo* s = mfeed_subspecies(a);
    return s && food_info > 0 && s->find_food(food_info) > 0;
}

// A food item in reach: its item record and the cage and tank its first cell carries.
struct MarineFood {
    int info;
    // An id of 0 means the cell belongs to no cage or no tank.
    uint16_t cage, tank;
    int x, z, orientation;
};

// The group being looked at: a cage (with the tanks in it) or a tank in no cage.
struct MarineGroup {
    // One of the two pointers is set and the other stays null; later code tests cage to tell the
    // kinds apart. The animals are borrowed from the unit array, not owned.
    Cage* cage = nullptr;
    Tank* tank = nullptr;
    std::vector<Unit*> animals;
};

// The ids of the tanks on the cage's cells, each once, in the order met (x outer, z inner).
std::vector<uint16_t> mfeed_tanks_in(const Zoo& zoo, const Cage& cage) {
    std::vector<uint16_t> ids;
    for (int x = cage.x1; x <= cage.x2; ++x)
        for (int z = cage.z1; z <= cage.z2; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            if (!c || c->cage_id() != cage.id || !c->tank_id()) continue;
            if (std::find(ids.begin(), ids.end(), c->tank_id()) == ids.end()) ids.push_back(c->tank_id());
        }
    return ids;
}

// The cell on the unit's left for an axis facing; false for a diagonal one.
bool mfeed_left_cell(const Unit& u, int facing, int& cx, int& cz) {
    cx = static_cast<int>(u.x) / 32, cz = static_cast<int>(u.z) / 32;
    switch (facing) {
    case 0: ++cz; return true;
    case 2: --cx; return true;
    case 4: --cz; return true;
    case 6: ++cx; return true;
    default: return false;
    }
}

} // namespace

// A straight line from uworker_msfmaxhl at skill 0 to uworker_msfminhl at skill 100. Were these 80
// and 40, a skill of 50 would give 80 - 40 * 50 * 0.01 = 60. Animals whose hunger is below the
// result are passed over.
float UMarineSpec::hunger_threshold() const {
    return uworker_msfmaxhl - (uworker_msfmaxhl - uworker_msfminhl) * skills.feed * 0.01f;
}

void UMarineSpec::begin_feed() { task.state = task.result_state = mfeed_start; }

// Resolved from the id at each call, so callers must expect null both before a tank has been
// chosen and after it has gone.
Tank* UMarineSpec::target_tank() const {
    const Zoo* park = zoo();
    return park && feed_tank ? park->tanks.get(feed_tank) : nullptr;
}

// Runs in stages: collect the food lying about and the specialists already feeding, gather the
// hungry animals of each cage or free tank, draw one group, draw a food from one member's diet,
// then find a tank for it and set off. Ending the task at a stage means there is nothing to feed.
void UMarineSpec::choose_feeding() {
    Zoo* park = zoo();
    bool any_region = false;
    for (int32_t id = park ? park->cages.slot_count() : 0; id >= 1 && !any_region; --id)
        any_region = park->cages.get(id);
    for (int32_t id = park ? park->tanks.slot_count() : 0; id >= 1 && !any_region; --id)
        any_region = park->tanks.get(id);
    // any_region can be true only with a park, so this test also guards the uses of park further
    // down.
    if (!any_region || park->list(list_animals).count == 0) {
        end_task(0);
        return;
    }
    const float threshold = hunger_threshold();
    std::vector<MarineFood> foods;
    for (int32_t k = park->list(list_animal_use_items).count; k >= 1; --k) {
        Item* it = park->animal_use_item(k);
        const ZooCell* c = it ? park->cell(it->x, it->y) : nullptr;
        // Portions are read as a signed byte, so a stored 255 counts as -1 and the item is treated
        // as empty.
        if (c && static_cast<int8_t>(it->portions) > 0)
            foods.push_back({it->info_index, c->cage_id(), c->tank_id(), it->x, it->y, it->orientation});
    }
    // The other specialists carrying food to a tank.
    std::vector<const UMarineSpec*> feeders;
    for (int16_t k = static_cast<int16_t>(park->list(list_staff).count); k >= 1; --k) {
        UStaff* member = park->staff_member(k);
        const UMarineSpec* m = member ? member->as_UMarineSpec() : nullptr;
        // A specialist that has just begun its round is listed too, but mfeed_start has zeroed its
        // tank and food, so it holds back no group.
        if (m && m->task.task == task_feed) feeders.push_back(m);
    }
    auto candidate = [&](Unit& a, const MarineGroup& g) {
        const SubspeciesInfo* s = mfeed_subspecies(a);
        // Requiring a diet with at least one entry also keeps the later draw from 0 to food_count
        // - 1 within range.
        if ((!a.is_marine() && !a.is_amphibious()) || a.inside_item || !s || s->food_count == 0 ||
            a.task_field(TaskField::hunger) < threshold)
            return false;
        // Food lying where the animal cannot get at it (by the glass, too shallow) feeds it no more than none.
        for (const MarineFood& f : foods)
            if (mfeed_eats(a, f.info) && (g.cage ? f.cage == a.cell_cage_id() : f.tank == a.cell_tank_id()) &&
                a.can_eat_food_at(static_cast<int16_t>(f.info), f.x, f.z, f.orientation))
                return false;
        if (Tank* own = a.get_tank(-1, -1)) {
            // A single food left in the tank does not count as supply; from two on the animal is
            // left out.
            if (own->food_count > 1) return false;
        } else if (a.is_amphibious() && g.cage) {
            // An amphibious animal out of the water is judged by the tanks of its cage that it can
            // reach.
            for (uint16_t id : mfeed_tanks_in(*park, *g.cage))
                if (Tank* t = park->tanks.get(id); t && t->food_count > 1 && a.reaches_tank(id)) return false;
        }
        for (const UMarineSpec* m : feeders) {
            const Tank* t = m->target_tank();
            if (!t || !mfeed_eats(a, m->carried_food)) continue;
            // For a cage group, a delivery to a tank of that cage counts if the animal eats what
            // is carried; for a free tank it has to be that same tank.
            if (g.cage ? t->cage_id() == g.cage->id : t == g.tank) return false;
        }
        return true;
    };
    MarineGroup chosen;
    auto consider = [&](MarineGroup g, const DynArray& ids) {
        for (int64_t k = ids.count; k >= 1; --k)
            if (Unit* a = unit_array.get(static_cast<int32_t>(ids.id_at(k))); a && candidate(*a, g))
                g.animals.insert(g.animals.begin(), a);
        // Each group with hungry animals has one chance in two to replace the choice so far, so
        // later ones are favoured. With three such groups the last wins in 1/2 of the cases, the
        // second in 1/4, the first in 1/8, and in the remaining 1/8 none is chosen and the round
        // ends.
        if (!g.animals.empty() && misc.random_range(1, 2) == 1) chosen = std::move(g);
    };
    for (int32_t id = park->cages.slot_count(); id >= 1; --id)
        if (Cage* c = park->cages.get(id); c && c->animals.count > 0 && works_in(c))
            consider({c, nullptr, {}}, c->animals);
    for (int32_t id = park->tanks.slot_count(); id >= 1; --id) {
        Tank* t = park->tanks.get(id);
        // Tanks inside a cage are skipped, because their animals were looked at with the cage.
        if (t && t->lists[Tank::list_animals].count > 0 && t->cage_id() == 0 && works_in(t))
            consider({nullptr, t, {}}, t->lists[Tank::list_animals]);
    }
    if (chosen.animals.empty()) {
        end_task(0);
        return;
    }
    const int32_t n = static_cast<int32_t>(chosen.animals.size());
    const SubspeciesInfo* s = mfeed_subspecies(*chosen.animals[static_cast<size_t>(misc.random_range(1, n) - 1)]);
    const ItemInfo* food =
        s ? item_res.random_item_info(s->foods[misc.random_range(0, s->food_count - 1)].item_type) : nullptr;
    // A food without an item record is nothing to carry.
    if (!food) {
        end_task(0);
        return;
    }
    carried_food = food->index;
    Tank* target = chosen.tank;
    if (chosen.cage)
        for (uint16_t id : mfeed_tanks_in(*park, *chosen.cage)) {
            Tank* t = park->tanks.get(id);
            for (const Unit* a : chosen.animals)
                if (t && const_cast<Unit*>(a)->reaches_tank(id)) target = t;
            if (target) break;
        }
    if (!target) {
        end_task(0);
        return;
    }
    // Set before the specialist sets off: feed_finished reads the tank to tell open water from a
    // walled tank, and other specialists see through it that this group is being served.
    feed_tank = target->id;
    if (target->kind != tank_walled) go_to_water_edge(*target);
    else if (is_care_tank(*target)) end_task(1);
    else take_stair(*target);
}

// Draws random cells from the tank's rectangle grown by one cell on each side until one is a valid
// destination with the tank's water next to it. A tank spanning x 10 to 14 is tried from 9 to 15.
void UMarineSpec::go_to_water_edge(const Tank& t) {
    Zoo* park = zoo();
    MoveArea area(*this);
    area.cage = static_cast<int16_t>(t.cage_id());
    // Each row holds a step in x, a step in z and the octant that looks that way, so the
    // specialist arrives facing the water. From cell 9 beside a tank that starts at 10, the first
    // row matches and gives facing 0. Where several sides touch water, the earlier row wins.
    static const int sides[4][3] = {{1, 0, 0}, {-1, 0, 4}, {0, 1, 2}, {0, -1, 6}};
    for (int k = 0; k < mfeed_edge_tries; ++k) {
        const int cx = misc.random_range(t.x1 - 1, t.x2 + 1), cz = misc.random_range(t.z1 - 1, t.z2 + 1);
        if (!is_valid_destination(cx, cz, area, false, false)) continue;
        for (const auto& side : sides) {
            const ZooCell* c = park->cell(cx + side[0], cz + side[1]);
            if (!c || c->tank_id() != t.id) continue;
            order_or_fail("UNIT_ORDER_MOVE", static_cast<uint16_t>(cx), static_cast<uint16_t>(cz), 0,
                          static_cast<int16_t>(side[2]), order_no_height);
            return;
        }
    }
    notify_task(0);
}

void UMarineSpec::take_stair(const Tank& t) {
    for (int64_t k = 1; stair_item == no_stair && k <= t.lists[Tank::list_parts].count; ++k) {
        TankPart part;
        Item* it = t.part(k, part) && part.item_id ? item_array.item(part.item_id) : nullptr;
        TankStair* stair = it ? it->as_tank_stair() : nullptr;
        int16_t group = 0, point = 0;
        InteractPoint p;
        if (!stair || !find_interact_point(*stair, &group, &point, "USE_STAIR_OUTSIDE") || !stair->info() ||
            !stair->info()->get_interact_point(&p, group, point, stair->x, stair->y, stair->orientation))
            continue;
        // Paired with release_user in leave_stair. The tests above come first, so a part that is
        // skipped has not been acquired.
        stair->acquire(); // a full stair is taken all the same
        task.counter = 0;
        reserve_interact_point(*stair, group, point);
        stair_item = stair->id;
        floor_height = stair->elevation + stair_floor_offset;
        order_or_fail("UNIT_ORDER_MOVE", static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.z), 0,
                      static_cast<int16_t>(p.direction), 0);
        return;
    }
    notify_task(0);
}

// Searches the reservations for a stair, so it depends on the interact point still being reserved
// and gives null once that is released.
TankStair* UMarineSpec::held_stair() const {
    for (int k = 0; k < reservation_count; ++k)
        if (Item* it = item_array.item(reservations[k].item); it && it->as_tank_stair()) return it->as_tank_stair();
    return nullptr;
}

void UMarineSpec::leave_stair() {
    if (TankStair* stair = held_stair()) {
        // Gives back both things take_stair took, the place on the stair and its interact point.
        // The stair is looked up once, before the reservation that leads to it is dropped.
        stair->release_user();
        release_interact_point(*stair);
    }
    stair_item = no_stair;
}

void UMarineSpec::process_feed() {
    const int facing = heading.get_octant() & ~1;
    switch (task.state) {
    case mfeed_start:
        stair_item = no_stair;
        carried_food = 0;
        feed_tank = 0;
        climbing = 0;
        notify_task(1);
        break;
    case mfeed_choose: choose_feeding(); break;
    case mfeed_climb_up:
        climbing = 1;
        order_or_fail("ORDER_MARINE_CLIMB_UP", 0, 0, static_cast<uint16_t>(facing), -1, order_no_height);
        break;
    case mfeed_pour: {
        // The bucket is set in motion only after the specialist's own order was accepted. If no
        // bucket could be placed, the task ends.
        if (!order_or_fail("ORDER_MARINE_FEED_WITH_BUCKET", 0, 0, static_cast<uint16_t>(facing), -1, order_no_height))
            break;
        Item* bucket = bucket_item > 0 ? item_array.item(static_cast<uint32_t>(bucket_item)) : nullptr;
        if (bucket) bucket->start_order("ORDER_ITEM_BUCKET_FEED", 0, -1, 0);
        else end_task(0);
        break;
    }
    case mfeed_climb_down: {
        const Zoo* park = zoo();
        // Looks at the cell under the unit's lower corner, half its size back from its centre:
        // with size 2 and x = 130 that is (130 - 32) / 32, cell 3.
        const ZooCell* c =
            park ? park->cell((static_cast<int>(x) - 16 * size) / 32, (static_cast<int>(z) - 16 * size) / 32) : nullptr;
        const Tank* t = c && c->tank_id() ? park->tanks.get(c->tank_id()) : nullptr;
        bool found = false;
        for (int64_t k = 1; t && !found && k <= t->lists[Tank::list_parts].count; ++k) {
            TankPart part;
            // The climb down is ordered only if the tank here still has the stair among its parts;
            // otherwise the step fails and counts towards the wait limit.
            found = t->part(k, part) && part.item_id == stair_item;
        }
        if (!found) notify_task(0);
        else order_or_fail("ORDER_MARINE_CLIMB_DOWN", 0, 0, static_cast<uint16_t>(facing), -1, order_no_height);
        break;
    }
    case mfeed_walk_away: {
        MoveArea area(*this);
        int16_t tx = 0, tz = 0;
        if (!pick_wander_destination(tx, tz, &area, false, false)) notify_task(0);
        else
            order_or_fail("UNIT_ORDER_MOVE", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, -1,
                          order_no_height);
        break;
    }
    case mfeed_finish: notify_task(1); break;
    default: break;
    }
}

void UMarineSpec::feed_finished(int16_t result) {
    const bool done = result == 1;
    Tank* target = target_tank();
    // A tank that has gone gives a null target and so does not count as open water.
    const bool open_water = target && target->kind != tank_walled;
    // An order that keeps failing, or a stair gone while the specialist waits, ends the round.
    auto retry = [this] {
        if (++task.counter >= mfeed_wait_limit) task.state = mfeed_finish;
    };
    switch (task.state) {
    case mfeed_start:
        if (done) task.state = mfeed_choose;
        break;
    case mfeed_choose:
        if (!done) {
            if (!open_water) leave_stair();
            task.state = mfeed_finish;
        } else if (open_water) {
            int cx = 0, cz = 0;
            const ZooCell* c =
                mfeed_left_cell(*this, heading.get_axis_octant(), cx, cz) && zoo() ? zoo()->cell(cx, cz) : nullptr;
            // The bucket needs a cell of kind 0 on the left. Without one the round starts over,
            // with a new choice of group and place.
            if (c && c->kind() == 0) {
                place_at_left(bucket_item, item_type_bucket);
                task.state = mfeed_pour;
            } else {
                task.state = mfeed_start;
            }
        } else {
            const TankStair* stair = held_stair();
            // take_stair also takes an occupied stair, so this is where the specialist waits for
            // it to become free, up to the limit.
            if (stair && stair->is_free()) task.state = mfeed_climb_up, task.counter = 0;
            else retry();
        }
        break;
    case mfeed_climb_up:
        if (!done) retry();
        else if (held_stair()) {
            place_at_left(bucket_item, item_type_bucket);
            task.state = mfeed_pour;
            task.counter = 0;
        }
        break;
    case mfeed_pour: {
        if (!done) {
            retry();
            break;
        }
        height -= mfeed_pour_drop;
        // Turns the specialist about, for example from 6 to (6 + 4) & 7 = 2, before the next step
        // reads the facing.
        heading.set_octant((heading.get_octant() + 4) & 7);
        const ItemInfo* food = carried_food ? item_res.get_item_info(carried_food) : nullptr;
        Zoo* park = zoo();
        if (food && target && park) {
            const CellRect box{target->x1, target->z1, target->x2, target->z2};
            // The lowest corner height of the tank's rectangle is cut to a whole number, so 12.7
            // becomes 12. With the tank or the food record gone, nothing is scattered, but the
            // round still goes on.
            park->scatter_food(food->name, box, static_cast<float>(static_cast<int>(park->min_corner_height(box))),
                               static_cast<float>(target->water_height()), mfeed_food_count, target);
        }
        remove_held(bucket_item);
        // With 0 here mfeed_eats fails for this specialist, so from now on it no longer keeps
        // others from feeding the same animals.
        carried_food = 0;
        task.state = open_water ? mfeed_walk_away : mfeed_climb_down;
        task.counter = 0;
        break;
    }
    case mfeed_climb_down:
        if (!done) {
            retry();
            break;
        }
        climbing = 0;
        leave_stair();
        task.state = mfeed_walk_away;
        task.counter = 0;
        break;
    case mfeed_walk_away:
        if (done) task.state = mfeed_finish;
        else retry();
        break;
    case mfeed_finish:
        if (!done) break;
        feed_tank = 0;
        // The pour lowered height by hand, so it is brought up to date before the task ends.
        update_height();
        end_task(1);
        break;
    default: break;
    }
}

void UMarineSpec::end_feed() {
    remove_held(bucket_item);
    detach_props(true);
    // A round cut short gives its stair place back too.
    if (stair_item != no_stair) leave_stair();
    // Has to come after leave_stair, which finds the stair through its reservation. The other way
    // round, held_stair would return null and release_user would not be called.
    release_interact_points();
    climbing = 0;
    feed_tank = 0;
}
