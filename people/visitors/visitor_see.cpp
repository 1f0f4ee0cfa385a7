// Watching the animals of an exhibit or a tank from the road (task 470): the visitor notes the road tile it
// stands on with the enclosure of the chosen animal, moves to a free cell of that tile and watches one of the
// enclosure's animals for a while, again and again until half an hour has passed since it began. Then it
// logs the last animal seen with the enjoyment it gave, and its wish to stay falls once.
#include "data/game_side.h"
#include "data/living/opinion_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/road_tile.h"
#include <vector>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Locate, go and watch must stay consecutive, because see_animal_finished reaches the next step by
// adding 1.
constexpr uint32_t see_start = 1491, see_locate = 1492, see_go = 1493, see_watch = 1494, see_done = 1495;
constexpr int see_cell_picks = 5;
constexpr float see_least_minutes = 30.0f;
constexpr int32_t see_least_watch = 10, see_most_watch = 20;
constexpr uint16_t see_item_type_show_stage = 92;
constexpr uint16_t see_prop_photo_a = 72, see_prop_photo_b = 73;
constexpr int see_opinion_kind = 8;

// The animal of that unit id; null when it is gone or no animal.
Unit* see_animal_unit(int32_t id) {
    // Task parameters are wider than unit ids, so the range is checked before the lookup.
    Unit* u = id > 0 && id <= 0xFFFF ? unit_array.get(id) : nullptr;
    return u && u->is_animal() ? u : nullptr;
}

// A watched animal as the opinion store sees it: its name and the unit its conditions read.
class SeenAnimal : public OpinionSubject {
public:
    // The name is copied, but the unit is held by reference, so the object must not outlive the
    // animal. It is meant for a single call to the opinion list.
    explicit SeenAnimal(const Unit& animal) : unit(animal), name(animal.display_name()) {}
    const char* display_name() const override { return name.c_str(); }
    const void* expression_context() const override { return &unit; }

private:
    const Unit& unit;
    std::string name;
};

bool see_on_show_stage(const Unit& animal) {
    const Item* it = animal.inside_item ? item_array.item(animal.inside_item) : nullptr;
    const ItemInfo* info = it ? it->info() : nullptr;
    return info && info->item_type == see_item_type_show_stage;
}

} // namespace

// Resetting view_desire_spent lets the wish to stay fall once for each new watch.
void UVisitor::begin_see_animal() {
    view_desire_spent = 0;
    task.state = task.result_state = see_start;
}

void UVisitor::end_see_animal() {
    // The noted spot is cleared so that a later watch starts by locating afresh and does not take
    // over this tile and enclosure.
    view_road_tile = view_cage = view_tank = 0;
    detach_props_of_type(see_prop_photo_a, false);
    detach_props_of_type(see_prop_photo_b, false);
}

uint16_t UVisitor::watched_animal_id() const {
    // The range is tested before narrowing, since 70000 would otherwise turn into the id 4464.
    // With another task running the answer is 0.
    return task.task == task_see_animal && task.parameter > 0 && task.parameter <= 0xFFFF
               ? static_cast<uint16_t>(task.parameter)
               : 0;
}

bool UVisitor::pick_viewing_cell(int& x, int& z) const {
    const ZooGrid* park = grid_of(zoo());
    const RoadTile* tile = park ? park->road_tiles.tile(view_road_tile) : nullptr;
    if (!tile) return false;
    // The visitor's whole footprint stays on the tile, whatever its size.
    const int x0 = tile->x, z0 = tile->z;
    // The corner may move as far as the size allows on a tile of 4 cells: size 1 gives offsets 0
    // to 3, size 2 gives 0 to 2, and size 4 or more gives 0.
    const int span = std::max(0, 4 - std::max<int>(size, 1));
    // Five random picks are made, so the search can fail while a free cell remains. In that case x
    // and z are left as they were.
    for (int pick = 0; pick < see_cell_picks; ++pick) {
        const int cx = misc.random_range(x0, x0 + span), cz = misc.random_range(z0, z0 + span);
        const ZooCell* c = park->cell(cx, cz);
        if (!c) continue;
        // The visitor's own reservation must not count against it, or it could not stay on the
        // cell it already holds.
        const bool own = cx == reserved_cell_x && cz == reserved_cell_z;
        if (own || !c->has_flag(cell_visitor_reserved)) {
            x = cx;
            z = cz;
            return true;
        }
    }
    return false;
}

std::vector<uint16_t> UVisitor::animals_in_view() const {
    std::vector<uint16_t> out;
    const ZooGrid* park = grid_of(zoo());
    if (!park) return out;
    // Drops ids that no longer lead to an animal, and animals on a show stage, which are not on
    // view in the enclosure.
    auto take = [&](uint16_t id) {
        const Unit* a = see_animal_unit(id);
        if (a && !see_on_show_stage(*a)) out.push_back(id);
    };
    // A cage takes precedence, and the tank is looked at when no cage is found. With neither, the
    // list is empty and the watching ends.
    if (const Cage* cage = view_cage ? park->cages.get(view_cage) : nullptr) {
        for (int32_t k = cage->animals.count; k >= 1; --k) take(static_cast<uint16_t>(cage->animals.id_at(k)));
    } else if (const Tank* tank = view_tank ? park->tanks.get(view_tank) : nullptr) {
        const DynArray& ids = tank->lists[Tank::list_animals];
        for (int32_t k = ids.count; k >= 1; --k) take(static_cast<uint16_t>(ids.id_at(k)));
    }
    return out;
}

void UVisitor::process_see_animal() {
    switch (task.state) {
    case see_start:
    case see_done: notify_task(1); break;
    case see_locate: {
        // On later rounds the spot noted before is kept while it still holds, so the visitor stays
        // with the same tile and enclosure.
        if (is_viewing_spot(view_road_tile, view_cage, view_tank)) {
            notify_task(1);
            return;
        }
        const Unit* a = see_animal_unit(task.parameter);
        ZooGrid* park = grid_of(zoo());
        // The animal's whole footprint must lie within the park: in a park 100 cells wide, an
        // animal of size 2 may stand at 98 but not at 99.
        if (!a || !park || a->cell_x < 0 || a->cell_z < 0 || a->cell_x + a->size - 1 >= park->width ||
            a->cell_z + a->size - 1 >= park->depth) {
            notify_task(0);
            return;
        }
        const ZooCell* here = park->cell(cell_x, cell_z);
        const ZooCell* there = park->cell(a->cell_x, a->cell_z);
        // The tile comes from the visitor's cell, the enclosure from the animal's. Zeros are
        // allowed through here, as the next step tests the spot before using it.
        view_road_tile = here ? here->road_tile_id() : 0;
        view_cage = there ? there->cage_id() : 0;
        view_tank = there ? there->tank_id() : 0;
        notify_task(1);
        break;
    }
    case see_go: {
        int x = cell_x, z = cell_z;
        if (!is_viewing_spot(view_road_tile, view_cage, view_tank)) {
            notify_task(0);
            return;
        }
        // With every pick taken by others the visitor watches from where it stands.
        if (!pick_viewing_cell(x, z)) {
            notify_task(1);
            return;
        }
        // The cell is reserved before the move is ordered, so other visitors pass it over while
        // this one is still walking.
        reserve_cell(x, z);
        const uint32_t running = task.task, step = task.state;
        if (!set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1, 0, 0,
                       order_no_height) &&
            task.task == running && task.state == step)
            notify_task(0);
        break;
    }
    case see_watch: {
        // The list is built anew for each watch, because animals may have left since the last
        // round. A spot that no longer holds gives an empty list and so a failure.
        const std::vector<uint16_t> animals =
            is_viewing_spot(view_road_tile, view_cage, view_tank) ? animals_in_view() : std::vector<uint16_t>();
        if (animals.empty()) {
            notify_task(0);
            return;
        }
        const uint16_t id = animals[static_cast<size_t>(misc.random_range(1, static_cast<int>(animals.size())) - 1)];
        // The drawn animal replaces the one first chosen. watched_animal_id, the next round and
        // the closing entry all go by this value.
        task.parameter = id;
        // The subspecies is read before the order, while the id has just been found to lead to an
        // animal. Afterwards the unit is not needed again.
        const uint16_t subspecies = see_animal_unit(id)->subspecies();
        const uint32_t running = task.task, step = task.state;
        if (!set_order("UNIT_ORDER_SEE_ANIMAL", 0, 0, 0, id, -1, 0,
                       static_cast<uint16_t>(misc.random_range(see_least_watch, see_most_watch)), order_no_height) &&
            task.task == running && task.state == step) {
            notify_task(0);
            return;
        }
        // A refused watch has returned above, so it does not mark the subspecies as seen. Each
        // subspecies is entered once.
        if (!has_seen_subspecies(subspecies)) seen_subspecies.push_back(subspecies);
        break;
    }
    default: break;
    }
}

void UVisitor::see_animal_finished(int16_t result) {
    switch (task.state) {
    case see_start: task.state = see_locate; break;
    case see_locate:
    case see_go: task.state = result == 1 ? task.state + 1 : see_done; break;
    case see_watch:
        // A failed watch goes straight to the end, with no log entry and no loss of the wish to
        // stay.
        if (result != 1) {
            task.state = see_done;
            break;
        }
        // The time counts from the start of the task and is tested after a finished watch. At 29
        // minutes another whole round follows, so the visit can last longer than half an hour.
        if (minutes_since(game_side().minute_of_day(), task.start_minute) < see_least_minutes) {
            task.state = see_locate;
            break;
        }
        see_animal_close();
        task.state = see_done;
        break;
    case see_done: end_task(1); break;
    default: break;
    }
}

void UVisitor::see_animal_close() {
    // An animal that has left the enclosure watched is no longer in view: a plain entry.
    Unit* animal = see_animal_unit(task.parameter);
    // The enclosure noted decides which id is compared: the cage when there is one, otherwise the
    // tank.
    if (animal && (view_cage ? animal->cell_cage_id() != view_cage : animal->cell_tank_id() != view_tank))
        animal = nullptr;
    if (animal) {
        const std::string name = animal->display_name();
        const auto animal_task = static_cast<int32_t>(animal->task.task);
        // The entry is made first and its place kept, so that the enjoyment worked out below can
        // be written into it.
        const int16_t at = log_activity(task, animal->subspecies(), name.c_str(), &animal_task);
        // The guide's bonus is paid out once and then set to zero, so it cannot count again for a
        // later animal. With no animal in view it is left untouched.
        exp_point += uvisitor_tguidsaf * tour_guide_bonus;
        tour_guide_bonus = 0;
        set_log_value(at, enjoy(animal, animal->task.task));
        const SeenAnimal seen(*animal);
        opinion_list.record_opinion(see_opinion_kind, opinion_side, &seen);
    } else {
        log_activity(task, 0, nullptr, nullptr);
    }
    // Applies with or without an animal in view. The wish stops at 0, so a wish of 3 and a cost of
    // 5 give 0, and the mark prevents a second fall in the same task.
    if (view_desire_spent == 0) {
        visiting_desire = std::max(0.0f, visiting_desire - uvisitor_seeanvsd);
        view_desire_spent = 1;
    }
}
