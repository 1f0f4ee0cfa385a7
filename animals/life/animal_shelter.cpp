// The animal and the buildings: staying in a shelter of its cage (for a span of game time, while sleepy or
// while rain or snow falls), battering a weak stretch of its cage's fence until it breaks, and frightening
// visitors at the nearest stand.
#include "animals/animal.h"
#include "animals/animal_task_states.h"

#include "data/game_side.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "world/cell_rect.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"

#include <string>
#include <vector>

namespace {

// The finished methods of the shelter and frighten tasks step on with ++task.state, so these
// numbers must stay consecutive and in this order.
constexpr uint32_t shelter_start = 94, shelter_go = 95, shelter_enter = 96, shelter_stay = 97, shelter_failed = 98;
constexpr uint32_t fence_start = 100, fence_go = 101, fence_attack = 102, fence_through = 103, fence_done = 104;
constexpr uint32_t frighten_start = 105, frighten_go = 106, frighten_walk = 107, frighten_done = 108;
// Negative task parameters name a condition to stay for; other values are a span in milliseconds.
constexpr int32_t shelter_while_sleepy = -2, shelter_while_weather = -1;
constexpr int fence_tries = 21, fence_searches = 3, fence_walk_through = 5;
constexpr int frighten_reach = 20;
constexpr int message_fence_broken = 54;

} // namespace

// Shelter

bool UAnimal::shelter_stay_holds() const {
    // Asked on each pass of shelter_stay. A weather stay ends when the park or its environment is
    // absent, since no rain can then be seen falling.
    switch (task.parameter) {
    case shelter_while_sleepy: return block.sleepy_level > 0;
    case shelter_while_weather: {
        const Zoo* park = zoo();
        return park && park->environment && park->environment->is_falling();
    }
    // The bound is inclusive: entered at 100000 with a parameter of 60000, the stay holds up to
    // 160000.
    default: return app_game_time_ms - block.shelter_entry_time <= static_cast<uint32_t>(task.parameter);
    }
}

// Returns 1 once the shelter task is set, to last as long as rain or snow falls, and 0 if the
// animal cannot do it now.
int32_t UAnimal::seek_shelter() {
    if (!can_do_task(animal_task::live_in_shelter)) return 0;
    set_task(animal_task::live_in_shelter, shelter_while_weather);
    return 1;
}

void UAnimal::begin_live_in_shelter() { begin_at(shelter_start); }

void UAnimal::process_live_in_shelter() {
    Zoo* park = zoo();
    switch (task.state) {
    case shelter_start:
    case shelter_failed: notify_task(1); return;
    case shelter_stay:
        // The task ends only once leave_item has succeeded; otherwise the animal stays inside and
        // tries again on the next pass.
        if (!shelter_stay_holds() && leave_item(-1, -1)) end_task(1);
        return;
    case shelter_go: {
        // The shelter remembered from before is preferred as long as it can still be entered; only
        // then is the search skipped.
        Item* shelter = block.shelter_id ? item_array.item(block.shelter_id) : nullptr;
        if (!shelter || !can_enter_shelter(*shelter)) {
            shelter = nullptr;
            const Cage* cage = get_cage();
            // An animal in no cage looks over the whole park. The last rectangle merely fills the
            // case without a park, where no search is made.
            const CellRect area = cage   ? CellRect{cage->x1, cage->z1, cage->x2, cage->z2}
                                  : park ? CellRect{0, 0, park->width - 1, park->depth - 1}
                                         : CellRect{0, 0, -1, -1};
            std::vector<Item*> usable;
            if (park)
                for (Item* it : park->items_in_rect(area, 1))
                    if (can_enter_shelter(*it)) usable.push_back(it);
            if (usable.empty()) {
                // The old id is dropped so that a useless shelter is not kept in mind.
                block.shelter_id = 0;
                notify_task(0);
                return;
            }
            // The draw counts from 1 and the vector from 0: three usable shelters give the indexes
            // 0 to 2.
            shelter = usable[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(usable.size())) - 1)];
        }
        // Stored before the walk, because shelter_enter finds the building again by this id.
        block.shelter_id = shelter->id;
        int16_t group = 0, point = 0;
        InteractPoint door;
        const ItemInfo* info = shelter->info();
        if (!info || !find_interact_point(*shelter, &group, &point, "USE_SHELTER") ||
            !info->get_interact_point(&door, group, point, shelter->x, shelter->y, shelter->orientation)) {
            notify_task(0);
            return;
        }
        // The door's direction goes with the order, as shelter_enter accepts only an animal that
        // stands on the door's cell and faces that way.
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(door.x), static_cast<uint16_t>(door.z), 0, 0, door.direction,
                  0, 0, order_no_height);
        return;
    }
    case shelter_enter: {
        Item* shelter = block.shelter_id ? item_array.item(block.shelter_id) : nullptr;
        const ItemInfo* info = shelter ? shelter->info() : nullptr;
        // Asked again on arrival, since the shelter may have gone or stopped being open to this
        // animal during the walk.
        if (!info || !can_enter_shelter(*shelter)) {
            notify_task(0);
            return;
        }
        const int facing = heading.get_octant();
        // Groups and points count from 1, while the groups array counts from 0. Any entrance that
        // matches cell and facing will do, not just the one chosen for the walk.
        for (int16_t g = 1; g <= info->group_count && g <= ItemInfo::max_groups; ++g)
            for (int16_t p = 1; p <= info->groups[g - 1].count; ++p) {
                InteractPoint door;
                if (!info->get_interact_point(&door, g, p, shelter->x, shelter->y, shelter->orientation)) continue;
                if (door.x != cell_x || door.z != cell_z || door.direction != facing) continue;
                enter_item(*shelter);
                // The span in shelter_stay_holds is measured from here, so this must be set before
                // the state moves on to the stay.
                block.shelter_entry_time = app_game_time_ms;
                notify_task(1);
                return;
            }
        notify_task(0);
        return;
    }
    default: return;
    }
}

// Success steps from start to go, enter and stay. The stay is ended by the process method instead,
// and a failed walk or entry passes through shelter_failed to end the task with 0.
void UAnimal::live_in_shelter_finished(int16_t result) {
    if (result != 0) {
        if (task.state == shelter_start || task.state == shelter_go || task.state == shelter_enter) ++task.state;
        else if (task.state == shelter_failed) end_task(0);
    } else if (task.state == shelter_go || task.state == shelter_enter) {
        task.state = shelter_failed;
    }
}

void UAnimal::leave_shelter_end() {
    // An animal that has already left is let be; one still inside is put out, so the end of the
    // task does not leave it there.
    if (inside_item) leave_item(-1, -1);
}

// Fence attack

bool UAnimal::is_fence_ahead(int x, int y, int octant) const { return can_break_fence(x, y, octant); }

void UAnimal::begin_attack_fence() { begin_at(fence_start, false); }

// Looks for a breakable stretch from inside the cage, walks up to it, batters it and then walks
// out through the gap. Each state reports its outcome, and attack_fence_finished chooses what
// follows.
void UAnimal::process_attack_fence() {
    Zoo* park = zoo();
    switch (task.state) {
    case fence_start:
    case fence_done: notify_task(1); return;
    case fence_go: {
        const Cage* cage = get_cage();
        const int32_t fences = park ? park->list(list_fences).count : 0;
        if (!fences || !cage) {
            // With the counter at its limit, the failure reported next ends the task at once
            // instead of starting another search.
            task.counter = fence_searches;
            notify_task(0);
            return;
        }
        const uint16_t cage_id = cell_cage_id();
        const int s = size;
        for (int k = 0; k < fence_tries; ++k) {
            const Item* f = park->fence(misc.random_range(1, fences));
            // Halving and doubling leaves only the straight octants 0, 2, 4 and 6: a draw of 5
            // gives 4.
            const int o = 2 * (misc.random_range(0, 7) / 2);
            if (!f) continue;
            // The range covers every position in which the animal's square still shares a cell
            // with the fence: a fence on row 10 with size 2 allows 9 and 10.
            const int across_y = misc.random_range(f->y - s + 1, f->y2);
            const int across_x = misc.random_range(f->x - s + 1, f->x2);
            int fx = 0, fy = 0;
            switch (o) {
            // The animal is put on the side from which octant o looks at the fence: facing 0 means
            // facing towards greater x, so it stands s cells before it.
            case 0: fx = f->x - s, fy = across_y; break;
            case 2: fx = across_x, fy = f->y - s; break;
            case 4: fx = f->x2 + 1, fy = across_y; break;
            default: fx = across_x, fy = f->y2 + 1; break;
            }
            const ZooCell* c = park->cell(fx, fy);
            // The place must be in the animal's own cage and have room for its whole square.
            if (!c || c->cage_id() != cage_id || !can_occupy(fx, fy, fx + s - 1, fy + s - 1, false)) continue;
            if (!is_fence_ahead(fx, fy, o)) continue;
            set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(fx), static_cast<uint16_t>(fy), 0, 0,
                      static_cast<int16_t>(o), 0, 0, order_no_height);
            return;
        }
        notify_task(0);
        return;
    }
    case fence_attack:
        // Tested anew before each blow, as the stretch may have changed since the search or the
        // last blow.
        if (is_fence_ahead(cell_x, cell_z, heading.get_octant()))
            set_order("ORDER_ATTACKING", 0, 0, 0, 0, -1, 0, 0, order_no_height);
        else notify_task(0);
        return;
    case fence_through: {
        const int o = heading.get_octant();
        if (o & 1) return; // a diagonal heading waits
        MoveArea area(*this);
        // The search for a destination is centred five cells ahead, beyond the broken fence.
        const int step_x = o == 0 ? fence_walk_through : o == 4 ? -fence_walk_through : 0;
        const int step_y = o == 2 ? fence_walk_through : o == 6 ? -fence_walk_through : 0;
        // The clamp keeps the whole square within the park: a width of 100 with size 2 allows at
        // most 98.
        area.centre_x = static_cast<int16_t>(Misc::clamp(cell_x + step_x, 0, park ? park->width - size : 0));
        area.centre_y = static_cast<int16_t>(Misc::clamp(cell_z + step_y, 0, park ? park->depth - size : 0));
        int16_t dx = 0, dz = 0;
        if (pick_wander_destination(dx, dz, &area, false, false))
            set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(dx), static_cast<uint16_t>(dz), 0, 0, -1, 0, 0,
                      order_no_height);
        else notify_task(0);
        return;
    }
    default: return;
    }
}

void UAnimal::attack_fence_finished(int16_t result) {
    if (result != 0) {
        switch (task.state) {
        case fence_start: task.state = fence_go; break;
        case fence_go: task.state = fence_attack; break;
        case fence_attack:
            // Until the fence gives way the state stays fence_attack, so the next pass strikes
            // again. The message is posted only on the blow that breaks it.
            if (damage_fence_ahead(cell_x, cell_z, heading.get_octant())) {
                const Zoo* park = zoo();
                const std::string name = get_display_name();
                game_side().post_message(message_fence_broken, static_cast<uint16_t>(id), park ? park->firm_id : 0,
                                         name.c_str());
                task.state = fence_through;
            }
            break;
        case fence_through: task.state = fence_done; break;
        case fence_done: end_task(1); break;
        default: break;
        }
        return;
    }
    switch (task.state) {
    case fence_go:
        // Each failure in fence_go adds one, and below the limit the state is kept, so a fresh set
        // of random tries follows.
        if (++task.counter >= fence_searches) task.state = fence_done;
        break;
    case fence_attack:
    case fence_through: task.state = fence_done; break;
    default: break;
    }
}

// Frightening at a stand

void UAnimal::begin_frighten_stand() { begin_at(frighten_start); }

void UAnimal::process_frighten_stand() {
    switch (task.state) {
    case frighten_start:
    case frighten_done: notify_task(1); return;
    // The stroll is a sub-task.
    case frighten_walk: call_sub_task(animal_task::walk_around, 0, false); return;
    case frighten_go: break;
    default: return;
    }
    Zoo* park = zoo();
    Item* nearest = nullptr;
    int32_t best = 0;
    if (park) {
        // The reach is counted from both edges of the animal: at cell 50 with size 2 it covers 30
        // to 71.
        const CellRect area{cell_x - frighten_reach, cell_z - frighten_reach, cell_x + frighten_reach - 1 + size,
                            cell_z + frighten_reach - 1 + size};
        const std::vector<Item*> items = park->items_in_rect(area, 1);
        // Going backwards with a strict comparison lets the later item in the list win when two
        // stands are equally near.
        for (auto k = items.rbegin(); k != items.rend(); ++k) {
            Item* it = *k;
            if (!it->as_shop() || it->damage >= 100.0f) continue;
            // Null outputs only ask whether such a point exists; its numbers are fetched below for
            // the chosen stand alone.
            if (!find_interact_point(*it, nullptr, nullptr, "FRIGHTEN_STDSVR")) continue;
            const int32_t gap =
                Misc::rect_gap(it->x, it->y, it->x2, it->y2, cell_x, cell_z, cell_x + size - 1, cell_z + size - 1);
            if (!nearest || gap < best) nearest = it, best = gap;
        }
    }
    if (!nearest) {
        notify_task(0);
        return;
    }
    int16_t group = 0, point = 0;
    find_interact_point(*nearest, &group, &point, "FRIGHTEN_STDSVR");
    // The point is reserved before the order is given. If the order is refused, the result 0 leads
    // to frighten_done.
    reserve_interact_point(*nearest, group, point);
    if (!set_order("ORDER_ANIMAL_FRIGHTEN_STDSVR", static_cast<uint16_t>(nearest->x), static_cast<uint16_t>(nearest->y),
                   nearest->id, 0, -1, 0, 0, order_no_height))
        notify_task(0);
}

// A failure skips the stroll, yet the task still ends with 1 through frighten_done.
void UAnimal::frighten_stand_finished(int16_t result) {
    if (result != 0) {
        if (task.state == frighten_start || task.state == frighten_go || task.state == frighten_walk) ++task.state;
        else if (task.state == frighten_done) end_task(1);
    } else if (task.state == frighten_go || task.state == frighten_walk) {
        task.state = frighten_done;
    }
}
