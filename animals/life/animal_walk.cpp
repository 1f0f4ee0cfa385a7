// Walking about (alone, near a parent, with the herd, into the water), running about, and climbing a tree of
// the animal's cage.
#include "animals/animal.h"
#include "animals/animal_task_states.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include <vector>

#include <vector>

namespace {

constexpr uint32_t walk_task = 7;
// begin_walk_around picks one of these by the animal's kind, and it stays the state for the whole
// task: process_walk_around branches on it and the first result ends the walk.
constexpr uint32_t walk_state_default = 24, walk_state_elephant = 25, walk_state_hippo = 26, walk_state_crocodile = 27,
                   walk_state_zebra = 28, walk_state_tortoise = 31;
constexpr uint32_t run_state = 32;
constexpr uint32_t climb_state_start = 21, climb_state_climb = 22, climb_state_done = 23;
constexpr int walk_deer_subspecies = 11;
constexpr int16_t walk_zebra_radius = 30;
constexpr uint16_t tree_item_class = 3;

// A parent in the same cage that is a deer, null otherwise.
UAnimal* walk_parent_in_cage(const UAnimal& young, int16_t parent_id, const Cage* cage) {
    // An id of 0 or below skips the lookup. The caller may pass a null cage, which gives null even
    // when the id names a deer.
    Unit* u = parent_id > 0 ? unit_array.get(parent_id) : nullptr;
    auto* a = u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
    if (!a || &young == a || !a->as_UDeer() || !cage || a->get_cage() != cage) return nullptr;
    return a;
}

// The name of the interact point a tree must offer this animal. The adult test comes first, so the
// special names go only to the young of the listed kinds; other young share the adults' point.
const char* walk_tree_point(UAnimal& a) {
    if (a.block.is_adult) return "USE_TREE_CLIMB";
    if (a.as_ULeopard() || a.as_UPanther()) return "USE_TREE_LEOPARD_BABY_CLIMB";
    if (a.as_UBear()) return "USE_TREE_BEAR_BABY_CLIMB";
    if (a.as_UMandril()) return "USE_TREE_MANDRILL_BABY_CLIMB";
    return "USE_TREE_CLIMB";
}

} // namespace

// The animal of the same class in the cage with the smallest birth date, young ones included. On
// equal dates the strict comparison keeps the one met first, and the loop counts down: with dates
// 5, 3, 3 at places 1, 2, 3 the animal at place 3 leads. The answer is never null: without a cage
// or a match the animal leads itself.
UAnimal* UAnimal::herd_leader() {
    Cage* cage = get_cage();
    if (!cage) return this;
    UAnimal* leader = nullptr;
    for (int32_t k = cage->animals.count; k >= 1; --k) {
        UAnimal* a = cage->animal(k);
        if (!a || a->unit_class() != unit_class()) continue;
        if (!leader || a->block.birth_date < leader->block.birth_date) leader = a;
    }
    return leader ? leader : this;
}

void UAnimal::begin_walk_around() {
    uint32_t state = walk_state_default;
    if (as_UElephan()) state = walk_state_elephant;
    else if (as_UHippo()) state = walk_state_hippo;
    else if (as_UCrocodile()) state = walk_state_crocodile;
    else if (as_UZebra()) state = walk_state_zebra;
    else if (as_UGTortoise()) state = walk_state_tortoise;
    begin_at(state);
}

void UAnimal::process_walk_around() {
    MoveArea area(*this);
    const int32_t parameter = task.parameter;
    // Only the low 16 bits make the radius: a parameter of 65541 (65536 + 5) gives 5.
    const auto radius = static_cast<int16_t>(parameter & 0xFFFF);
    // Parameter 0 drops the centre to -1, -1; any other value keeps the centre the area was built
    // with and sets its radius.
    auto around_own_cell = [&] {
        if (parameter == 0) area.centre_x = area.centre_y = -1;
        else area.radius = radius;
    };
    bool in_water = false;
    int16_t* target = nullptr;
    switch (task.state) {
    case walk_state_default: {
        around_own_cell();
        in_water = wanders_in_water();
        // A young animal of this subspecies walks about its mother, else its father, else an adult
        // of the subspecies in the cage. The last search counts down and stops at its first hit,
        // so the highest place in the list wins. With none of them the area stays as set above.
        if (!block.is_adult && block.subspecies == walk_deer_subspecies) {
            Cage* cage = get_cage();
            UAnimal* parent = walk_parent_in_cage(*this, block.mother_id, cage);
            if (!parent) parent = walk_parent_in_cage(*this, block.father_id, cage);
            for (int32_t k = cage ? cage->animals.count : 0; !parent && k >= 1; --k) {
                UAnimal* a = cage->animal(k);
                if (a && a != this && a->block.is_adult && a->block.subspecies == walk_deer_subspecies) parent = a;
            }
            if (parent) area.centre_x = parent->cell_x, area.centre_y = parent->cell_z;
        }
        break;
    }
    case walk_state_hippo:
    case walk_state_crocodile:
        around_own_cell();
        area.deep_water = -1;
        break;
    case walk_state_tortoise:
        around_own_cell();
        area.deep_water = 1;
        break;
    case walk_state_elephant:
    case walk_state_zebra: {
        UAnimal* leader = herd_leader();
        // Null when this animal leads itself or its leader keeps no herd target. It then roams
        // without a centre and hands its own target to wander, the pair that followers read from
        // their leader.
        const int16_t* led = leader && leader != this ? leader->herd_walk_target() : nullptr;
        if (!led) {
            area.centre_x = area.centre_y = -1;
            target = herd_walk_target();
            break;
        }
        const bool zebra = task.state == walk_state_zebra;
        // With parameter 0 an elephant roams free even under a leader, while a zebra still
        // follows, within walk_zebra_radius.
        if (!zebra && parameter == 0) {
            area.centre_x = area.centre_y = -1;
            break;
        }
        // The pair -1, -1 means the leader is not under way, so its present cell serves as the
        // centre. A target of 12, 40 centres the area there; with -1, -1 and the leader on cell 8,
        // 9 the centre is 8, 9.
        const bool walking = !(led[0] == -1 && led[1] == -1);
        area.centre_x = walking ? led[0] : leader->cell_x;
        area.centre_y = walking ? led[1] : leader->cell_z;
        area.radius = zebra && parameter == 0 ? walk_zebra_radius : radius;
        break;
    }
    default: return;
    }
    wander(area, in_water, 0, target);
}

void UAnimal::walk_around_finished(int16_t result) { end_task(result); }

// Puts the herd target back to -1, -1. Otherwise followers would go on gathering round a
// destination the leader has already left behind.
void UAnimal::end_walk_around() {
    if (int16_t* target = herd_walk_target()) target[0] = target[1] = -1;
}

// Running is a plain walk_task sub task done with flag_running set, so the flag has to be in place
// before process_run_around starts the walk.
void UAnimal::begin_run_around() {
    task.state = run_state;
    block.animal_flags = static_cast<uint8_t>((block.animal_flags & ~flag_resting_in_water) | flag_running);
}

void UAnimal::process_run_around() {
    if (task.state == run_state) call_sub_task(walk_task, 0, false);
}

void UAnimal::run_around_finished(int16_t result) {
    if (task.state == run_state) end_task(result);
}

void UAnimal::begin_climb_tree() { begin_at(climb_state_start); }

// The start and done states only report 1 to move the task on; the tree is chosen and the order
// given in the climb state.
void UAnimal::process_climb_tree() {
    if (task.state == climb_state_start || task.state == climb_state_done) {
        notify_task(1);
        return;
    }
    if (task.state != climb_state_climb) return;
    ZooGrid* park = grid_of(zoo());
    const char* point = walk_tree_point(*this);
    const uint16_t cage_id = cell_cage_id();
    std::vector<Item*> trees;
    for (int32_t k = park ? park->item_count(1) : 0; k >= 1; --k) {
        Item* it = park->item(k, 1);
        const ItemInfo* info = it ? it->info() : nullptr;
        const ZooCell* c = it ? park->cell(it->x, it->y) : nullptr;
        if (!info || !c || info->item_class != tree_item_class || c->cage_id() != cage_id) continue;
        // Asked without outputs, this only tests that the tree has a fitting point. The group and
        // index are fetched again below, for the drawn tree alone.
        if (find_interact_point(*it, nullptr, nullptr, point)) trees.push_back(it);
    }
    // No tree to climb: by chance the animal walks about instead, else the step reports 0. Either
    // result leads to the done state.
    if (trees.empty()) {
        if (misc.random_float(0.0f, 100.0f) > unit_fwalkcha) notify_task(0);
        else call_sub_task(walk_task, 0, false);
        return;
    }
    Item& tree = *trees[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(trees.size())) - 1)];
    int16_t group = 0, index = 0;
    find_interact_point(tree, &group, &index, point);
    reserve_interact_point(tree, group, index);
    const char* order = as_ULeopard() || as_UPanther() ? "ORDER_CAT_CLIMB_TREE" : "ORDER_CLIMB_TREE";
    set_order(order, static_cast<uint16_t>(tree.x), static_cast<uint16_t>(tree.y), tree.id,
              static_cast<uint16_t>(task.parameter & 0xFFFF), -1, 0, 0, -999);
}

// A failed climb also moves to the done state, whose own report then ends the task with 1. So the
// task's result does not tell whether a tree was climbed.
void UAnimal::climb_tree_finished(int16_t result) {
    if (result != 0) {
        if (task.state == climb_state_start) task.state = climb_state_climb;
        else if (task.state == climb_state_climb) {
            release_interact_points();
            task.state = climb_state_done;
        } else if (task.state == climb_state_done) end_task(1);
    } else if (task.state == climb_state_climb) {
        task.state = climb_state_done;
    }
}
