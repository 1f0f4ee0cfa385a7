// The animal's side of the staff's work on it: being cured (task 27), in a treatment box on land or at the
// water's surface, and being tranquilized (task 28), collapsing into a transport crate.
#include "animals/animal.h"

#include "animals/animal_staff_side.h"
#include "animals/animal_task_states.h"
#include "data/game_side.h"
#include "data/living/disease_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "world/items/item.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <vector>

namespace {

// A land animal goes from start straight to waiting, while water animals and a koala coming down
// its tree pass through the position step. Then come treatment, the wait for it, the cure and the
// finish; walking off is the way out after a failure. The failure handler compares these numbers
// as a range, so their order matters.
constexpr uint32_t cure_start = 84, cure_climb_down = 85, cure_position = 86, cure_wait = 87, cure_treat = 88,
                   cure_wait_treatment = 89, cure_cured = 90, cure_walk_off = 91, cure_finish = 92;
constexpr uint32_t tranquilized_state = 93;
constexpr uint32_t cure_koala_climb_down = 177;
constexpr uint32_t keeper_treating = 1765, marine_treating = 1794;
constexpr int cure_climb_retries = 6;
constexpr int cure_dry_tries = 100;
constexpr int8_t health_recovering = 6;
constexpr int32_t disease_kind_capping = 1;
constexpr float cure_fast_skill = 100.0f;
constexpr uint16_t item_type_treatment_box = 172, item_type_crate = 87;
constexpr int message_tranquilized = 5;

// The records of an item type in index order.
std::vector<const ItemInfo*> cure_item_infos(uint16_t item_type) {
    std::vector<const ItemInfo*> out;
    for (int i = 1; i <= item_res.items.count(); ++i)
        if (const ItemInfo* it = item_res.get_item_info(i); it && it->item_type == item_type) out.push_back(it);
    return out;
}

// The narrowest treatment box at least as wide as the animal, scanned from the last record; null when none.
const ItemInfo* cure_box_for(int size) {
    const std::vector<const ItemInfo*> boxes = cure_item_infos(item_type_treatment_box);
    const ItemInfo* chosen = nullptr;
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        // A box as wide as the chosen one is passed over, so among equal widths the last record
        // wins. For size 3 and widths 2, 4 and 3 the box of 3 is taken.
        if ((*it)->width < size || (chosen && (*it)->width >= chosen->width)) continue;
        chosen = *it;
        if (chosen->width == size) break;
    }
    return chosen;
}

// The widest crate no wider than the animal, scanned from the first record; null when none.
const ItemInfo* cure_crate_for(int size) {
    const ItemInfo* chosen = nullptr;
    // The strict comparison lets the first record win among crates of equal width.
    for (const ItemInfo* it : cure_item_infos(item_type_crate))
        if (it->width <= size && (!chosen || it->width > chosen->width)) chosen = it;
    return chosen;
}

// The cure of one animal: recovering health, no injury, and a capped hunger and thirst after a disease of
// the capping kind.
void cure_apply(UAnimal& a) {
    a.block.health = health_recovering;
    const Disease* d = a.block.disease ? disease_res.get(a.block.disease) : nullptr;
    if (d && d->cause == disease_kind_capping) {
        // The minimum can only lower a level: 95 drops to somewhere between 75 and 85, while 60
        // stays 60.
        a.block.hungry_level = std::min(a.block.hungry_level, misc.random_float(75.0f, 85.0f));
        a.block.thirsty_level = std::min(a.block.thirsty_level, misc.random_float(75.0f, 85.0f));
    }
    a.block.injured_level = 0;
}

} // namespace

// The link must hold from both sides. A staff member who has turned to another partner no longer
// counts, and the steps that ask for a curer then fail.
Unit* UAnimal::curer() const {
    Unit* p = partner();
    return p && p->is_staff() && p->partner() == this ? p : nullptr;
}

bool UAnimal::in_aquarium_water() const {
    const Tank* t = get_tank(-1, -1);
    return t && !t->reserved_byte;
}

void UAnimal::begin_being_cured() { begin_at(cure_start, false); }

void UAnimal::process_being_cured() {
    switch (task.state) {
    case cure_start:
    case cure_finish: notify_task(1); break;
    case cure_climb_down: call_sub_task(cure_koala_climb_down, 0, true); break;
    case cure_position: {
        Tank* t = get_tank(-1, -1);
        // Land animals, and amphibious ones outside aquarium water, are dealt with on the ground
        // here; sea animals and amphibious ones in a real tank go on to the surface below.
        if (!is_marine() && (!t || t->reserved_byte || !is_amphibious())) {
            if (is_amphibious() && t && t->reserved_byte) {
                // Out of the cage's pond onto dry ground.
                MoveArea area(*this);
                area.centre_x = -1;
                area.tries = 1;
                for (int k = 0; k < cure_dry_tries; ++k) {
                    int16_t x = 0, z = 0;
                    // Each pick is accepted only if the whole footprint is dry: for size 2 at (10,
                    // 7) that means cells 10 to 11 by 7 to 8. After 100 misses the step fails.
                    if (pick_wander_destination(x, z, &area, false, false) &&
                        is_dry_rect(x, z, x + size - 1, z + size - 1)) {
                        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1, 0, 0,
                                  order_no_height);
                        return;
                    }
                }
                notify_task(0);
            } else {
                // Already on land, so the move goes to its own cell.
                set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(cell_x), static_cast<uint16_t>(cell_z), 0, 0, -1, 0,
                          0, order_no_height);
            }
            break;
        }
        // Up to the surface.
        if (!t) {
            end_task(0);
            break;
        }
        MoveArea area(*this);
        int16_t x = 0, z = 0;
        // Finding no place to swim to is reported as success. For a sea animal the finish handler
        // still checks the height, so it stays at this step until it has reached the surface.
        if (!pick_wander_destination(x, z, &area, false, false)) {
            notify_task(1);
            break;
        }
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0,
                  static_cast<int16_t>(axis_octant()), 0, 0, t->water_height());
        break;
    }
    case cure_wait:
        // Only the loss of the curer is noticed here. While the curer is there, nothing in this
        // step moves the animal on.
        if (!curer()) notify_task(0);
        break;
    case cure_treat: {
        Unit* c = curer();
        if (!c) notify_task(0);
        else if (c->is_marine_specialist()) notify_task(1);
        else {
            const bool fast = c->is_zoo_keeper() && animal_staff_side().cure_skill(*c) >= cure_fast_skill;
            play_in_place(fast ? "ORDER_BEING_CURED_FAST" : "ORDER_BEING_CURED");
        }
        break;
    }
    case cure_wait_treatment: {
        Unit* p = partner();
        if (!p || p->partner() != this) {
            notify_task(0);
        } else if (p->task.state == keeper_treating || p->task.state == marine_treating) {
            // On to the cure, which the curer's report applies once its treatment is over.
            notify_task(1);
            p->notify_task(1);
        }
        break;
    }
    case cure_cured: {
        Unit* p = partner();
        if (!p || p->partner() != this) notify_task(0);
        break;
    }
    case cure_walk_off: call_sub_task(animal_task::walk_around, size * 3, true); break;
    default: break;
    }
}

void UAnimal::place_treatment_box() {
    // In open water no box is put down, and the animal goes straight on to wait for the treatment.
    if (is_marine() || (is_amphibious() && in_aquarium_water())) {
        task.state = cure_wait_treatment;
        return;
    }
    const ItemInfo* box = cure_box_for(size);
    // With no box wide enough the treatment goes on without one.
    if (!box) {
        task.state = cure_wait_treatment;
        return;
    }
    const Unit* c = curer();
    // Faces the box the opposite way to the curer: octant 2 becomes 6, and 6 becomes (6 + 4) & 7 =
    // 2. Without a curer it is 0.
    const int f = c ? (c->heading.get_octant() + 4) & 7 : 0;
    int x = cell_x, z = cell_z;
    const int w = box->width;
    // A box wider than the animal is shifted so that it still covers the animal's cells. With size
    // 2, width 4 and direction 0, x moves by -2 and z by -1.
    if (w > size) {
        switch (f) {
        case 0: x += size - w, z -= (w - size) / 2; break;
        case 2: x -= (w - size + 1) / 2, z += size - w; break;
        case 4: z -= (w - size + 1) / 2; break;
        case 6: x -= (w - size) / 2; break;
        default: return; // tried again on the next result
        }
    }
    Zoo* park = zoo();
    // The animal gives up its cells before the placement is checked, as the box is to stand on
    // them. If no box is placed, set_cell below must put it back.
    clear_occupancy();
    Item* placed = park && PlacementCheck(*park, *box, f, x, z, false, nullptr).allowed()
                       ? park->add_item(static_cast<int16_t>(box->index), static_cast<uint8_t>(f), x, z, false, false)
                       : nullptr;
    if (!placed) {
        set_cell(cell_x, cell_z);
        task.state = cure_walk_off;
        return;
    }
    enter_item(*placed);
    task.state = cure_wait_treatment;
}

void UAnimal::being_cured_finished(int16_t result) {
    // Failures come first. A failed climb down is repeated six times and the seventh failure gives
    // up; the steps from position to cured lead to walking off, and a failed walk goes to the
    // finish. A failure at the start or the finish leaves the state as it is.
    if (result == 0) {
        if (task.state == cure_climb_down) {
            if (task.counter < cure_climb_retries) ++task.counter;
            else task.counter = 0, task.state = cure_finish;
        } else if (task.state >= cure_position && task.state <= cure_cured) {
            task.state = cure_walk_off;
        } else if (task.state == cure_walk_off) {
            task.state = cure_finish;
        }
        return;
    }
    // Any success clears the retry count, so failures from an earlier step do not carry over.
    task.counter = 0;
    KoalaPerch* koala = perch();
    switch (task.state) {
    case cure_start:
        if (koala && koala->tree_id && koala->aloft) task.state = cure_climb_down;
        else task.state = is_marine() || is_amphibious() ? cure_position : cure_wait;
        break;
    case cure_climb_down:
        if (koala) koala->aloft = 0;
        task.state = cure_position;
        break;
    case cure_position: {
        const Tank* t = get_tank(-1, -1);
        // A sea animal stays at this step until its height reaches the water surface, and gets
        // another move order each time the step is processed.
        if (is_marine() && (!t || height < static_cast<float>(t->water_height()))) break;
        task.state = cure_wait;
        break;
    }
    case cure_wait: task.state = cure_treat; break;
    case cure_treat: place_treatment_box(); break;
    case cure_wait_treatment: task.state = cure_cured; break;
    case cure_cured:
        // The cure takes effect only here, after a successful result in the cured step, so a
        // treatment broken off earlier changes nothing. A koala's carried young is cured along
        // with it.
        cure_apply(*this);
        if (koala)
            if (Unit* baby = carried_child(); baby && baby->is_animal()) cure_apply(*static_cast<UAnimal*>(baby));
        task.state = cure_finish;
        break;
    case cure_walk_off: task.state = cure_finish; break;
    case cure_finish: end_task(1); break;
    default: break;
    }
}

void UAnimal::begin_being_tranquilized() {
    begin_at(tranquilized_state, false);
    KoalaPerch* koala = perch();
    if (!koala) return;
    // A koala lets go of its tree and of its young, who is tranquilized too.
    release_interact_points();
    koala->tree_id = 0;
    koala->aloft = 0;
    Unit* baby = carried_child();
    if (!baby) return;
    // Set down on the nearest spot that no one holds.
    MoveArea area(*baby);
    area.random = 0;
    area.strict = 1;
    int16_t x = 0, z = 0;
    // If no free spot is found the young keeps its position, but it is still taken off its mother
    // and tranquilized below.
    if (baby->pick_wander_destination(x, z, &area, false, false)) baby->set_cell_position(x, z);
    take_off_mother(*baby);
    baby->set_task(animal_task::tranquilized, 0);
}

void UAnimal::process_being_tranquilized() {
    if (task.state == tranquilized_state) play_in_place("UNIT_ORDER_BEING_TRANQUILIZED");
}

void UAnimal::being_tranquilized_finished(int16_t result) {
    if (task.state != tranquilized_state) return;
    if (result == 0) {
        end_task(0);
        return;
    }
    Zoo* park = zoo();
    const ItemInfo* crate = cure_crate_for(size);
    // Without a crate that fits, or room for it, the animal keeps its place.
    if (!park || !crate) {
        end_task(0);
        return;
    }
    // The direction is read before the animal gives up its cells. As with the treatment box, the
    // cells are cleared for the placement check and taken again if no crate can be placed.
    const int f = axis_octant();
    clear_occupancy();
    Item* placed =
        PlacementCheck(*park, *crate, f, cell_x, cell_z, false, nullptr).allowed()
            ? park->add_item(static_cast<int16_t>(crate->index), static_cast<uint8_t>(f), cell_x, cell_z, false, false)
            : nullptr;
    if (!placed) {
        set_cell(cell_x, cell_z);
        end_task(0);
        return;
    }
    enter_item(*placed);
    // Posted only once the animal is inside the crate, so a failed attempt sends no message.
    game_side().post_message(message_tranquilized, static_cast<uint16_t>(id), park->firm_id,
                             get_display_name().c_str());
    end_task(1);
}
