// The giraffe's tasks: tree and ground meals, the fan and the kick, the calf's laps about its mother, the
// neck fight, the suckling and the idles.
#include "animals/species/giraffe.h"

#include "animals/animal_pairs.h"
#include "animals/animal_task_rows.h"
#include "animals/animal_task_states.h"
#include "animals/species_row.h"
#include "data/game_side.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/world_object.h"
#include <vector>

#include <cstring>
#include <vector>

namespace {

// Named apart from the other numbers because three places need it to agree: the table row below,
// and in on_event both the can_do_task check and set_task.
constexpr uint32_t gir_jump_task = 130;
// First state of each task. A task's states follow on from its first without a gap, so the next
// constant bounds it: the tree meal owns 433 to 436 because the fan starts at 437. The handlers
// work with the state minus this first number, called the step, so inserting a state means moving
// every later constant.
constexpr uint32_t gir_tree_first = 433, gir_fan_first = 437, gir_ground_first = 440, gir_kick_first = 444,
                   gir_laps_first = 447, gir_fight_first = 450, gir_mother_first = 454, gir_calf_first = 458,
                   gir_neck_first = 462, gir_jump_state = 465, gir_look_state = 466;
constexpr uint16_t gir_tree_class = 3;
constexpr int16_t gir_lap_radius = 5;

// Turns a 0.1 share of a need level into an order's repeat count, cutting off the fraction: a
// level of 57 gives 5, and a level below 10 gives 0.
uint16_t gir_repeat(float level) { return static_cast<uint16_t>(static_cast<int>(level * 0.1f)); }

using GiraffeRow = AnimalTaskRow<UGiraffe>;
constexpr auto gir_release_end = &animal_call<UAnimal, &UAnimal::release_points_end>;

// Rows built with own name a process method, which acts on the current step, and a finished
// method, which receives the result and picks the next state. The other rows only name an order
// and leave the stepping to the shared row code. Both meals also carry an end function that gives
// up the reserved interact point.
constexpr GiraffeRow giraffe_tasks[] = {
    GiraffeRow::own(121, gir_tree_first, false, &UGiraffe::process_eat_tree, &UGiraffe::eat_tree_finished,
                    &animal_call<UGiraffe, &UGiraffe::end_eat_tree>),
    {.task = 122,
     .first = gir_fan_first,
     .copy_first = false,
     .shape = RowShape::one_order,
     .order = "ORDER_GIRAFFE_FAN_CHO",
     .count = RowCount::task,
     .end = gir_release_end,
     .done = &UGiraffe::forget_meal},
    GiraffeRow::own(123, gir_ground_first, false, &UGiraffe::process_eat_ground, &UGiraffe::eat_ground_finished,
                    gir_release_end),
    {124, gir_kick_first, false, RowShape::one_order, RowAct::play, "ORDER_GIRAFFE_KICK_BIRD"},
    GiraffeRow::own(125, gir_laps_first, false, &UGiraffe::process_calf_laps, &UGiraffe::calf_laps_finished),
    GiraffeRow::own(126, gir_fight_first, false, &UGiraffe::process_neck_fight, &UGiraffe::neck_fight_finished),
    GiraffeRow::own(127, gir_mother_first, false, &UGiraffe::process_feed_calf, &UGiraffe::feed_calf_finished),
    GiraffeRow::own(128, gir_calf_first, false, &UGiraffe::process_drink_milk, &UGiraffe::drink_milk_finished),
    {129, gir_neck_first, false, RowShape::one_order, RowAct::play, "ORDER_GIRAFFE_IDLE_MOVE_NECK"},
    {gir_jump_task, gir_jump_state, true, RowShape::single, RowAct::play, "ORDER_GIRAFFE_JUMP_AROUND"},
    {131, gir_look_state, true, RowShape::single, RowAct::play, "ORDER_GIRAFFE_IDLE_LOOK_AROUND"},
};

const SpeciesRow giraffe_row{UGiraffe::factory_id, &make_species<UGiraffe>, &bind_task_rows<giraffe_tasks>};

} // namespace

// Lightning and the start of snow are answered here and not passed on to UAnimal, even when the
// jump is refused and 0 is returned. All other events go to the base class.
int32_t UGiraffe::on_event(uint32_t event, const void* args) {
    if (event == go_event_lightning) return seek_shelter();
    if (event == go_event_start_snow) {
        if (!can_do_task(gir_jump_task)) return 0;
        set_task(gir_jump_task, 0);
        return 1;
    }
    return UAnimal::on_event(event, args);
}

// The record is one float, which must stay in step with record_size (4) and with the read below.
// Adding a field means changing all three together.
bool UGiraffe::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.f32(last_eat_minute);
    return write_species_record(file, bytes);
}

bool UGiraffe::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    // On failure the method leaves before touching last_eat_minute, so the old value stays.
    if (!read_species_record(file, record_size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    last_eat_minute = in.f32();
    return true;
}

float UGiraffe::task_field(TaskField field) const {
    return field == TaskField::last_eat_minute ? last_eat_minute : UAnimal::task_field(field);
}

// Meals (tasks 121 and 123): start, eat, walk instead, done.

void UGiraffe::meal_failed(uint32_t walk_state, uint32_t done_state) {
    // Draws from 0 to 100 against unit_fwalkcha: with a chance of 30, a draw of 12 sends the
    // giraffe walking and a draw of 70 goes straight to the done state.
    task.state = misc.random_float(0.0f, 100.0f) <= unit_fwalkcha ? walk_state : done_state;
}

// Gathers the usable items of the giraffe's own cage, picks one at random, reserves its interact
// point and gives the eating order. Without a zoo grid, a cage or a matching item it reports
// failure, which the finished methods turn into a walk or the end of the meal.
void UGiraffe::eat_from(bool tree) {
    ZooGrid* park = grid_of(zoo());
    Cage* cage = get_cage();
    const char* point = tree ? "USE_TREE_GIRAFFE2" : "USE_ANIMAL_EAT";
    const SubspeciesInfo* sub = species_res.get_subspecies(block.subspecies);
    std::vector<Item*> found;
    if (park && cage) {
        DynArray items;
        items.init(sizeof(Item*), 10, 10);
        park->collect_items_in_rect(items, CellRect{cage->x1, cage->z1, cage->x2, cage->z2}, 1);
        // The array counts from 1, so the loop runs from count down to 1 and an empty array skips
        // it.
        for (int32_t k = items.count; k >= 1; --k) {
            Item* it = nullptr;
            // The array stores the pointers as raw elements, so get gives the address of a stored
            // pointer, not the item itself.
            std::memcpy(&it, items.get(k), sizeof it);
            const ItemInfo* info = it ? it->info() : nullptr;
            const ZooCell* c = it ? park->cell(it->x, it->y) : nullptr;
            // The rectangle only bounds the cage, so a cell inside it may belong to another cage;
            // the cage id of the item's cell decides.
            if (!info || !c || c->cage_id() != cage->id) continue;
            // A tree qualifies by item class alone, while ground food must be on the subspecies'
            // food list. Without subspecies data no ground food qualifies.
            if (tree ? info->item_class != gir_tree_class : !(sub && sub->find_food(it->info_index) > 0)) continue;
            if (find_interact_point(*it, nullptr, nullptr, point)) found.push_back(it);
        }
        items.free();
    }
    if (found.empty()) {
        notify_task(0);
        return;
    }
    // The draw starts at 1 and is shifted to a zero-based index: with three items found, draws 1
    // to 3 pick entries 0 to 2.
    Item& it = *found[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(found.size())) - 1)];
    int16_t group = 0, index = 0;
    // The search loop only asked whether a point exists; this second call fetches the group and
    // index that the reservation needs.
    find_interact_point(it, &group, &index, point);
    reserve_interact_point(it, group, index);
    set_order(tree ? "ORDER_GIRAFFE_EAT_TREE" : "ORDER_GIRAFFE_EAT_ON_GROUND", static_cast<uint16_t>(it.x),
              static_cast<uint16_t>(it.y), it.id,
              tree ? gir_repeat(block.hungry_level) : static_cast<uint16_t>(task.parameter & 0xFFFF), -1, 0, 0,
              order_no_height);
}

// Steps 0 and 3 have no action of their own and report success at once, so that eat_tree_finished
// can move on or end the task. Step 2 is the walk taken when no tree meal came about.
void UGiraffe::process_eat_tree() {
    switch (task.state - gir_tree_first) {
    case 0:
    case 3: notify_task(1); break;
    case 1: eat_from(true); break;
    case 2: call_sub_task(animal_task::walk_around, 0, true); break;
    default: break;
    }
}

// Success leads from step 0 to 1, from 1 directly to 3, and from 2 to 3, where the task ends. A
// failed meal at 434 goes to 435 (walk) or 436 (done), and a failed walk goes to 436. Failure at
// steps 0 and 3 changes nothing.
void UGiraffe::eat_tree_finished(int16_t result) {
    const uint32_t step = task.state - gir_tree_first;
    if (task.state < gir_tree_first || step > 3) return;
    if (result == 0) {
        if (step == 1) meal_failed(gir_tree_first + 2, gir_tree_first + 3);
        else if (step == 2) task.state = gir_tree_first + 3;
        return;
    }
    if (step == 3) {
        end_task(1);
        return;
    }
    if (step == 1) {
        // A tree meal clears thirst as well as hunger, and the state then skips the walk step,
        // which belongs to a failed meal.
        block.hungry_level = block.thirsty_level = 0;
        last_eat_minute = game_side().minute_of_day();
        block.animal_flags |= flag_has_eaten;
        task.state = gir_tree_first + 3;
        return;
    }
    ++task.state;
}

void UGiraffe::end_eat_tree() {
    release_interact_points();
    detach_props(false);
}

void UGiraffe::process_eat_ground() {
    switch (task.state - gir_ground_first) {
    case 0:
    case 3: notify_task(1); break;
    case 1: eat_from(false); break;
    case 2: call_sub_task(animal_task::walk_around, 0, true); break;
    default: break;
    }
}

// Moves through the steps as eat_tree_finished does, from 440 to 443, and differs in what a
// completed meal changes.
void UGiraffe::eat_ground_finished(int16_t result) {
    const uint32_t step = task.state - gir_ground_first;
    if (task.state < gir_ground_first || step > 3) return;
    if (result == 0) {
        if (step == 1) meal_failed(gir_ground_first + 2, gir_ground_first + 3);
        else if (step == 2) task.state = gir_ground_first + 3;
        return;
    }
    if (step == 3) {
        end_task(1);
        return;
    }
    if (step == 1) {
        // The ground meal leaves the food and the hunger as they are.
        if (reservation_count > 0)
            if (Item* it = item_array.item(reservations[0].item)) release_interact_point(*it);
        block.animal_flags |= flag_has_eaten;
        last_eat_minute = game_side().minute_of_day();
        task.state = gir_ground_first + 3;
        return;
    }
    ++task.state;
}

// The calf's laps about its mother (125): every walk, done or failed, counts one lap.

void UGiraffe::process_calf_laps() {
    const uint32_t step = task.state - gir_laps_first;
    if (step == 0 || step == 2) {
        notify_task(1);
        return;
    }
    if (step != 1) return;
    // The mother is looked up by id on each walk, and must be in the same zoo. If she is missing
    // the walk fails, which still counts as a lap, so the task runs out instead of waiting for
    // her.
    Unit* mother = block.mother_id > 0 ? unit_array.get(block.mother_id) : nullptr;
    if (!mother || mother->zoo_index != zoo_index) {
        notify_task(0);
        return;
    }
    MoveArea area(*this);
    // The area is centred on the mother's present cell, so the laps follow her when she moves.
    area.centre_x = static_cast<int16_t>(mother->cell_x);
    area.centre_y = static_cast<int16_t>(mother->cell_z);
    area.radius = gir_lap_radius;
    area.deep_water = 1;
    wander(area, false, 0);
}

void UGiraffe::calf_laps_finished(int16_t result) {
    const uint32_t step = task.state - gir_laps_first;
    if (step == 1) {
        ++task.counter;
        // With a parameter of 3, the first two walks keep state 448 and the third moves to 449.
        // The count rises before the test, so even a parameter of 0 gives one walk.
        if (task.counter >= task.parameter) task.state = gir_laps_first + 2;
        return;
    }
    if (result == 0) return;
    if (step == 0) task.state = gir_laps_first + 1;
    else if (step == 2) end_task(1);
}

// The neck fight (126).

int UGiraffe::plays_first_neck(const Unit& other) const {
    switch (heading.get_octant()) {
    case 0: return cell_z <= other.cell_z ? 1 : 0;
    case 2: return cell_x > other.cell_x ? 1 : 0;
    case 4: return cell_z > other.cell_z ? 1 : 0;
    case 6: return cell_x <= other.cell_x ? 1 : 0;
    default: return -1;
    }
}

void UGiraffe::process_neck_fight() {
    const uint32_t step = task.state - gir_fight_first;
    if (step == 0 || step == 3) {
        notify_task(1);
        return;
    }
    // partner() is dereferenced on the next line without a null check, which rests on
    // partner_ready having returned 1.
    if ((step != 1 && step != 2) || partner_ready(false) != 1) return;
    Unit& other = *partner();
    if (step == 1) {
        start_meeting(other, 0, static_cast<int16_t>(-size), 0, 0);
        return;
    }
    const int first = plays_first_neck(other);
    if (first < 0) return;
    // One count of 2 to 4 goes into both orders, and the two neck parts are opposite, so the pair
    // plays matching halves for the same number of rounds.
    const auto n = static_cast<uint16_t>(misc.random_range(2, 4));
    const char* own = first ? "ORDER_GIRAFFE_FIGHT_WITH_NECK1" : "ORDER_GIRAFFE_FIGHT_WITH_NECK2";
    const char* theirs = first ? "ORDER_GIRAFFE_FIGHT_WITH_NECK2" : "ORDER_GIRAFFE_FIGHT_WITH_NECK1";
    set_order(own, 0, 0, 0, n, static_cast<int16_t>(other.id), 0, 0, order_no_height);
    other.set_order(theirs, 0, 0, 0, n, static_cast<int16_t>(id), 0, 0, order_no_height);
}

void UGiraffe::neck_fight_finished(int16_t result) {
    const uint32_t step = task.state - gir_fight_first;
    // The step is unsigned, so a state below 450 wraps to a huge number and is turned away here
    // too.
    if (step > 3) return;
    if (result == 0) {
        // A failed meeting or fight skips to 453, from where the task closes normally.
        if (step == 1 || step == 2) task.state = gir_fight_first + 3;
        return;
    }
    if (step == 3) end_task(1);
    else ++task.state;
}

// Suckling: the mother (127) and the calf (128).

void UGiraffe::process_feed_calf() {
    const Unit* calf = partner();
    // The cast to UAnimal is valid only after is_animal; a partner that is missing or no animal
    // gives a repeat count of 0.
    const auto* young = calf && calf->is_animal() ? static_cast<const UAnimal*>(calf) : nullptr;
    // The mother drives both sides: the calf's hunger sets the repeat count, while the calf's own
    // process method only waits.
    pair_drive_process(*this,
                       {gir_mother_first, gir_calf_first, 0, static_cast<int16_t>(size), 6, "ORDER_GIRAFFE_FEED_CHILD",
                        "ORDER_GIRAFFE_DRINK_MILK", 0},
                       young ? gir_repeat(young->block.hungry_level) : 0);
}

void UGiraffe::feed_calf_finished(int16_t result) { pair_finished(*this, gir_mother_first, result); }

void UGiraffe::process_drink_milk() { pair_wait_process(*this, gir_calf_first); }

void UGiraffe::drink_milk_finished(int16_t result) {
    // Hunger and thirst are cleared only when pair_finished returns true. Unlike the two meals,
    // suckling leaves last_eat_minute alone.
    if (!pair_finished(*this, gir_calf_first, result)) return;
    block.hungry_level = block.thirsty_level = 0;
    block.animal_flags |= flag_has_eaten;
}
