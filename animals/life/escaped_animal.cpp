/*
 * Carries out the steps of three tasks for an animal outside a cage: a theft followed by a throw,
 * a ride, and damage to an item. The process functions pick a target from the park's lists, then
 * give an order or push a sub-task; the finished functions apply the order's result and move
 * task.state on. A point reserved while processing must stay reserved until the finished step has
 * looked up its item.
 */
#include "animals/life/escaped_animal.h"

#include "animals/species/species_frame.h"
#include "data/game_side.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/tasks/generic_tasks.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include <vector>

#include <string>
#include <vector>

namespace {

// Both rectangles include their last cell, hence the minus 1: an animal of size 2 at cell 10
// covers 10 and 11.
int32_t escape_gap(const Unit& a, const Item& it) {
    const CellRect f = it.footprint();
    return Misc::rect_gap(f.x1, f.z1, f.x2, f.z2, a.cell_x, a.cell_z, a.cell_x + a.size - 1, a.cell_z + a.size - 1);
}

bool escape_reserve(Unit& a, Item& it, const char* point) {
    int16_t group = 0, index = 0;
    return a.find_interact_point(it, &group, &index, point) && a.reserve_interact_point(it, group, index);
}

// The item of the first reservation, looked up again (it may have gone meanwhile).
Item* escape_reserved_item(const Unit& a) {
    return a.reservation_count > 0 ? item_array.item(a.reservations[0].item) : nullptr;
}

// The park comes from the item when there is one, otherwise from the animal; without a park the
// firm is 0. A theft whose item has gone takes the plain form, as there is no item name to add.
void escape_post(const USpecies& a, int type, Item* it) {
    const ZooGrid* park = grid_of(it ? it->zoo() : a.zoo());
    const std::string name = a.get_display_name();
    const uint16_t firm = park ? park->firm_id : 0;
    // The theft names the item it stole from too.
    if (type == escape::message_banana && it) {
        game_side().post_message_with(type, static_cast<uint16_t>(a.id), firm, name.c_str(), it->display_name());
    } else {
        game_side().post_message(type, static_cast<uint16_t>(a.id), firm, name.c_str());
    }
}

} // namespace

void escape_steal_process(USpecies& a, uint32_t first, const EscapeNames& names) {
    if (!a.steps_process(first, first + 3)) return;
    ZooGrid* park = grid_of(a.zoo());
    if (a.get_cage() || !park) {
        a.notify_task(0);
        return;
    }
    if (a.task.state == first + 2) {
        a.order(names.throw_order);
        return;
    }
    Item* best = nullptr;
    // Starting at the limit with a strict comparison makes it exclusive: a gap of 80 qualifies, 81
    // does not. On equal gaps the higher list index wins, because the walk runs downwards.
    int32_t best_gap = escape::banana_reach;
    for (int64_t k = park->list(list_ground_items).count; k >= 1; --k) {
        Item* it = park->item(k, 1);
        const ItemInfo* info = it ? it->info() : nullptr;
        int16_t group = 0, index = 0;
        if (!info || info->item_type != escape::banana_type ||
            !a.find_interact_point(*it, &group, &index, names.steal_point))
            continue;
        InteractPoint pt{};
        // The animal's whole square must fit at the point: size 2 at (10, 20) needs cells 10 to 11
        // by 20 to 21.
        if (!info->get_interact_point(&pt, group, index, it->x, it->y, it->orientation) ||
            !a.can_occupy(pt.x, pt.z, pt.x + a.size - 1, pt.z + a.size - 1, false))
            continue;
        const int32_t gap = escape_gap(a, *it);
        if (gap < best_gap) best = it, best_gap = gap;
    }
    // The loop only looks points up; the reservation is made here, for the nearest item alone.
    if (!best || !escape_reserve(a, *best, names.steal_point)) {
        a.notify_task(0);
        return;
    }
    a.order(names.steal_order, static_cast<uint16_t>(best->x), static_cast<uint16_t>(best->y), best->id);
}

// With first at 100, a theft that succeeds in state 101 goes on to the throw in 102, while a
// failed one skips to 103. The throw leads to 103 whatever its result.
void escape_steal_finished(USpecies& a, uint32_t first, int16_t result) {
    const uint32_t s = a.task.state;
    if (s == first + 1) {
        // The message must come before the release, because the item is found through the first
        // reservation.
        if (result != 0) escape_post(a, escape::message_banana, escape_reserved_item(a));
        a.release_interact_points();
        a.task.state = result != 0 ? first + 2 : first + 3;
        return;
    }
    if (s == first + 2) {
        a.detach_props(true);
        a.task.state = first + 3;
        return;
    }
    a.steps_finished(first, first + 3, result);
}

void escape_steal_end(USpecies& a) {
    a.detach_props(true);
    a.release_interact_points();
}

void escape_ride_process(USpecies& a, uint32_t first, bool train) {
    if (!a.steps_process(first, first + 2)) return;
    ZooGrid* park = grid_of(a.zoo());
    if (a.get_cage() || !park) {
        a.notify_task(0);
        return;
    }
    std::vector<Item*> open;
    const int32_t count = park->list(train ? list_train_stations : list_boat_lakes).count;
    for (int32_t k = count; k >= 1; --k) {
        if (train) {
            if (TrainStation* t = park->train_station(k); t && t->is_open()) open.push_back(t);
        } else if (BoatLake* b = park->boat_lake(k); b && b->is_open()) {
            open.push_back(b);
        }
    }
    if (open.empty()) {
        a.notify_task(0);
        return;
    }
    // The draw runs from 1 to the size, so 1 is taken off for the index; an empty list has to be
    // turned away first.
    Item* chosen = open[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(open.size())) - 1)];
    // The push comes first so that the ride is set as a sub-task and does not replace this one.
    a.push_task();
    a.set_task(train ? base_task::use_touring_train : base_task::use_touring_boat, static_cast<int32_t>(chosen->id));
}

void escape_damage_process(USpecies& a, uint32_t first, const EscapeNames& names) {
    if (!a.steps_process(first, first + 2)) return;
    ZooGrid* park = grid_of(a.zoo());
    if (a.get_cage() || !park) {
        a.notify_task(0);
        return;
    }
    std::vector<Item*> kept;
    for (int32_t k = park->list(list_animal_use_items).count; k >= 1; --k) {
        Item* it = park->animal_use_item(k);
        const ZooCell* c = it ? park->cell(it->x, it->y) : nullptr;
        // Damage of exactly 60 still passes, and one visit then makes it 100. A gap of 20 is near
        // enough, 21 is not. Cage id 0 limits the choice to items standing outside cages.
        if (!c || it->damage > escape::damage_most || c->cage_id() != 0 || escape_gap(a, *it) >= escape::damage_reach)
            continue;
        if (a.find_interact_point(*it, nullptr, nullptr, names.damage_point)) kept.push_back(it);
    }
    Item* chosen =
        kept.empty() ? nullptr : kept[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(kept.size())) - 1)];
    if (!chosen || !escape_reserve(a, *chosen, names.damage_point)) {
        a.notify_task(0);
        return;
    }
    a.order(names.damage_order, static_cast<uint16_t>(chosen->x), static_cast<uint16_t>(chosen->y), chosen->id);
}

// The damage step moves on to first + 2 after success and failure alike, but the damage and its
// message need a result other than 0.
void escape_damage_finished(USpecies& a, uint32_t first, int16_t result) {
    if (a.task.state == first + 1) {
        // The item is looked up again: one removed meanwhile is not damaged.
        if (Item* it = result != 0 ? escape_reserved_item(a) : nullptr) {
            it->set_damage(it->damage + escape::damage_added);
            escape_post(a, escape::message_damage, it);
        }
        a.release_interact_points();
        a.task.state = first + 2;
        return;
    }
    a.steps_finished(first, first + 2, result);
}
