// The keeper's feeding: the enclosure whose land animals most need food, fed by refilling a feeding
// station's empty slots or by putting food on the ground; and the feeding orders' callbacks.
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "people/staff/staff_game_side.h"
#include "people/staff/zoo_keeper.h"
#include "units/park_tally.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_catalogue.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace keeper_feed {

constexpr int16_t cond_sick = 7, cond_koala_riding_adult_sick = 13, cond_koala_on_tree_sick = 15;
constexpr int message_hungry = 19, message_hungry_young = 44;
constexpr uint16_t item_type_mud_food = 158;
constexpr uint16_t terrain_kind_mud = 10;
constexpr int ground_tries = 101;
// Tries 0 to 50 insist on mud under mud food, while tries 51 to 100 accept other ground, so a cage
// without mud can still be fed.
constexpr int mud_tries = 51;
constexpr int step_back_radius = 7;
constexpr int step_back_shift = 6;

// The tasks during which an animal with a prop is eating.
bool is_eating_task(uint32_t task) {
    static const char* const names[] = {
        "UNIT_TASK_ANIMAL_EAT",
        "UNIT_TASK_BEAR_EAT",
        "UNIT_TASK_CROCODILE_EAT",
        "UNIT_TASK_DEER_EAT_GRASS",
        "UNIT_TASK_ELEPHANT_EAT_WITH_MOUTH",
        "UNIT_TASK_GIRAFFE_EAT_TREE",
        "UNIT_TASK_GIRAFFE_EAT_THING_ON_GROUND",
        "UNIT_TASK_HIPPO_EAT_GRASS",
        "UNIT_TASK_KOALA_EAT_LEAF",
        "UNIT_TASK_LEOPARD_EAT",
        "UNIT_TASK_OSTRICH_EAT_PEBBLES",
        "UNIT_TASK_PANDA_EAT",
        "UNIT_TASK_RHINO_EAT_LEAF",
        "UNIT_TASK_RHINO_EAT_GRASS",
    };
    // Task 0 is settled before the names are looked up, so an animal without a task does not count
    // as eating.
    if (task == 0) return false;
    for (const char* n : names)
        if (static_cast<uint32_t>(find_task_index(n)) == task) return true;
    return false;
}

struct FoodPresent {
    Item* item;
    // A working count that match_food lowers. The item's own portions stay untouched.
    int portions;
};

struct StationEntry {
    FeedingStation* station;
    // Servings needed to fill the usable slots.
    int16_t missing;
    // Slots that are not blocked, which limits how many foods the keeper brings.
    int16_t usable;
    // The group and point are 0 until pick_station_group fills them in.
    int16_t group;
    int16_t point;
};

// What one cage offers the choice.
struct CageNeed {
    Cage* cage = nullptr;
    std::vector<Unit*> hungry;
    std::vector<StationEntry> stations;
    // Set by any sick animal found, hungry or not. It stops the presence of another keeper from
    // counting as crowding.
    bool sick = false;
    // Another keeper has this cage as its feed_cage.
    bool taken = false;
    // Another keeper stands in the cage and no sick animal was found there.
    bool crowded = false;
};

const SubspeciesInfo* subspecies_of(const Unit& animal) { return species_res.get_subspecies(animal.subspecies()); }

bool is_hungry(const Unit& a, float threshold) {
    const SubspeciesInfo* s = subspecies_of(a);
    // Hunger equal to the threshold already counts. An animal whose subspecies lists no food is
    // left out, since nothing could be brought for it.
    if (!s || s->food_count == 0 || a.task_field(TaskField::hunger) < threshold) return false;
    if (a.prop_count > 0 && is_eating_task(a.task.task)) return false;
    // The need must also show in the hunger message, so a high hunger value alone is not enough.
    const int message = staff_game_side().animal_hunger_message(a.subspecies(), a.is_adult());
    return message == message_hungry || message == message_hungry_young;
}

// A human holds one of the item's interaction groups.
bool human_at(const Item& item) {
    const ItemInfo* info = item.info();
    // The group count is capped at the array's size, and an item without info has no groups to
    // check.
    const int groups = info ? std::min<int>(info->group_count, ItemInfo::max_groups) : 0;
    for (int g = 1; g <= groups; ++g) {
        const Unit* u = unit_array.get(item.occupant(g));
        if (u && u->is_human()) return true;
    }
    return false;
}

// The hungry land animals of the cage, what food is in it, and its stations that lack food.
void survey_cage(const Zoo& zoo, Cage& cage, float threshold, CageNeed& need, std::vector<FoodPresent>& food) {
    need.cage = &cage;
    for (int64_t k = cage.animals.count; k >= 1; --k) {
        Unit* a = unit_array.get(static_cast<int32_t>(cage.animal_id(k)));
        if (!a || a->is_marine() || a->is_amphibious() || a->inside_item) continue;
        const int16_t c = a->get_condition();
        if (c == cond_sick || c == cond_koala_riding_adult_sick || c == cond_koala_on_tree_sick) need.sick = true;
        if (is_hungry(*a, threshold)) need.hungry.push_back(a);
    }
    const int servings = item_constants.food_servings;
    // This list covers the whole zoo, so each item is matched to the cage through the cell at its
    // corner.
    for (int32_t k = zoo.list(list_animal_use_items).count; k >= 1; --k) {
        Item* it = zoo.animal_use_item(k);
        const ZooCell* c = it ? zoo.cell(it->x, it->y) : nullptr;
        if (!c || c->cage_id() != cage.id) continue;
        FeedingStation* st = it->as_feeding_station();
        // An item that is no feeding station counts as loose food while portions are left. They
        // are read as a signed byte, so a negative count is no food.
        if (!st) {
            if (static_cast<int8_t>(it->portions) > 0) food.push_back({it, static_cast<int8_t>(it->portions)});
            continue;
        }
        // A station in use by a person is skipped whole: it is not offered for refilling and its
        // food is not counted either.
        if (human_at(*st)) continue;
        // Starts as if every slot were empty and then subtracts. With four slots of 10 servings it
        // begins at 40, a blocked slot brings it to 30, and a slot holding 4 portions leaves 26.
        StationEntry e{st, static_cast<int16_t>(FeedingStation::slot_count * servings), FeedingStation::slot_count, 0,
                       0};
        for (int s = 0; s < FeedingStation::slot_count; ++s) {
            if (st->is_slot_blocked(s)) {
                --e.usable;
                e.missing = static_cast<int16_t>(e.missing - servings);
                continue;
            }
            Item* f = st->food_item(s);
            if (f && static_cast<int8_t>(f->portions) > 0) {
                // Food in a station also feeds the hungry, so it joins the loose food for
                // match_food.
                food.push_back({f, static_cast<int8_t>(f->portions)});
                e.missing = static_cast<int16_t>(e.missing - static_cast<int8_t>(f->portions));
            }
        }
        if (e.missing > 0) need.stations.push_back(e);
    }
}

// Each hungry animal that finds a food it eats takes a portion of it and is no longer hungry; one whose
// every food lies out of its reach stays hungry.
void match_food(std::vector<Unit*>& hungry, std::vector<FoodPresent>& food) {
    // Both lists are walked from the back, so erasing an entry does not shift those still to be
    // visited.
    for (size_t k = hungry.size(); k-- > 0;) {
        if (hungry[k]->unit_variable(UnitVariable::food_out_of_reach) != 0) continue;
        const SubspeciesInfo* s = subspecies_of(*hungry[k]);
        for (size_t f = food.size(); f-- > 0;) {
            if (!s || !s->find_food(food[f].item->info_index)) continue;
            // One portion serves one animal: a food with 2 portions takes two animals off the list
            // and is then removed itself.
            if (--food[f].portions <= 0) food.erase(food.begin() + static_cast<std::ptrdiff_t>(f));
            hungry.erase(hungry.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
}

// Whether the candidate replaces the best cage so far.
bool beats(const CageNeed& c, const CageNeed& best, uint16_t own_cage) {
    // The tests run from strongest to weakest, and the first difference decides. A cage no one is
    // feeding wins over a taken one however many animals are hungry there; the number of hungry
    // animals counts only when the other tests are level, and a draw settles full equality.
    if (c.taken != best.taken) return !c.taken;
    if (c.crowded != best.crowded) return !c.crowded;
    const bool c_own = c.cage->id == own_cage, best_own = best.cage->id == own_cage;
    if (c_own != best_own) return c_own;
    if (c.hungry.size() != best.hungry.size()) return c.hungry.size() > best.hungry.size();
    return misc.random_range(1, 2) == 1;
}

// A free group of the station whose food slot is usable and that has a point to add food from.
bool pick_station_group(StationEntry& e) {
    const ItemInfo* info = e.station->info();
    const int groups = info ? std::min<int>(info->group_count, ItemInfo::max_groups) : 0;
    std::vector<std::pair<int16_t, int16_t>> usable;
    for (int16_t g = 1; g <= groups; ++g) {
        // Group g belongs to slot g - 1, so a group is usable when no one holds it and its slot is
        // open.
        if (e.station->occupant(g) != 0 || e.station->is_slot_blocked(g - 1)) continue;
        const InteractGroup& group = info->groups[g - 1];
        // The first point with the wanted name is enough, which gives each usable group one chance
        // in the draw below.
        for (int16_t p = 1; p <= group.count && group.points; ++p)
            if (::strcasecmp(group.points[p - 1].name, "USE_ADD_FOOD") == 0) {
                usable.emplace_back(g, p);
                break;
            }
    }
    if (usable.empty()) return false;
    // The draw runs from 1 to the size, hence the 1 taken off, and the empty list has been turned
    // away before it.
    const auto& pick = usable[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(usable.size())) - 1)];
    e.group = pick.first;
    e.point = pick.second;
    return true;
}

// The item types the hungry animals eat, by how often random draws of them name each, most first.
std::vector<uint16_t> wanted_food_types(const std::vector<Unit*>& hungry) {
    // As many draws are made as there are hungry animals, and one animal may be drawn more than
    // once. If the draws name hay three times and leaves once, hay comes first. This favours
    // common needs without fixing the order.
    std::vector<std::pair<uint16_t, int>> counts;
    const int32_t n = static_cast<int32_t>(hungry.size());
    for (int32_t k = 0; k < n; ++k) {
        const SubspeciesInfo* s = subspecies_of(*hungry[static_cast<size_t>(misc.random_range(1, n) - 1)]);
        for (int f = 0; s && f < s->food_count; ++f) {
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& c) { return c.first == s->foods[f].item_type; });
            if (it == counts.end()) counts.emplace_back(s->foods[f].item_type, 1);
            else ++it->second;
        }
    }
    // The stable sort keeps types with equal counts in the order they were first drawn.
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<uint16_t> types;
    for (const auto& c : counts) types.push_back(c.first);
    return types;
}

// The first terrain record of the mud kind; record 1 when there is none.
uint8_t mud_terrain() {
    for (int16_t t = 1; t <= terrain_res.terrain_count(); ++t)
        if (terrain_res.get_terrain(t)->terrain_class == terrain_kind_mud) return static_cast<uint8_t>(t);
    return 1;
}

// A corner outside the map or with unknown terrain counts as not mud.
bool corner_is_mud(const Zoo& zoo, int x, int z) {
    const ZooCorner* c = zoo.corner(x, z);
    const TerrainInfo* t = c ? terrain_res.get_terrain(c->terrain_id()) : nullptr;
    return t && t->terrain_class == terrain_kind_mud;
}

} // namespace keeper_feed

float UZooKeeper::hunger_threshold() const {
    // The threshold falls from its upper limit at skill 0 to its lower one at skill 100: with
    // limits 60 and 20, skill 50 gives 40. A skilled keeper therefore brings food to animals that
    // are less hungry.
    return uworker_zkfmaxhl - (uworker_zkfmaxhl - uworker_zkfminhl) * skills.feed * 0.01f;
}

bool UZooKeeper::can_place_food(int16_t food_info, int fx, int fz, int orientation) {
    const ItemInfo* info = item_res.get_item_info(food_info);
    Zoo* z = zoo();
    return info && z && PlacementCheck(*z, *info, orientation, fx, fz, false, nullptr).allowed();
}

void UZooKeeper::begin_feed() { task.state = task.result_state = step_feed_start; }

void UZooKeeper::process_feed() {
    switch (task.state) {
    case step_feed_start:
    case step_feed_done: notify_task(1); break;
    case step_feed_choose: choose_feeding(); break;
    case step_feed_put_down: put_food_down_step(); break;
    case step_feed_step_back: step_back(); break;
    default: break;
    }
}

// There are two ways through the steps. Feeding a station goes from the choice straight to
// stepping back, while ground feeding walks first and puts the food down in a step of its own.
void UZooKeeper::feed_finished(int16_t result) {
    const bool done = result == 1;
    switch (task.state) {
    case step_feed_start:
        if (done) task.state = step_feed_choose;
        break;
    case step_feed_choose:
        if (!done) task.state = step_feed_done;
        else if (reservation_count > 0) {
            // A reservation shows that a station was chosen. Its order has ended by now, so the
            // point is given back for others before the keeper steps away.
            release_interact_points();
            task.state = step_feed_step_back;
        } else {
            task.state = step_feed_put_down;
        }
        break;
    case step_feed_put_down:
        task.state = done ? step_feed_step_back : step_feed_done;
        if (done) park_tally.add("meals served");
        break;
    // Stepping back is not essential, so its failure does not change the outcome.
    case step_feed_step_back: task.state = step_feed_done; break;
    case step_feed_done:
        if (done) end_task(1);
        break;
    default: break;
    }
}

// Clears what the task may still hold at any step. Resetting feed_cage matters most to colleagues,
// who treat that cage as taken while it is set.
void UZooKeeper::end_feed() {
    detach_props(true);
    release_interact_points();
    feed_cage = 0;
}

void UZooKeeper::choose_feeding() {
    Zoo* z = zoo();
    bool any_cage = false;
    // Cage slots can be empty, so one real cage has to be found before the costlier survey starts.
    for (int32_t id = z ? z->cages.slot_count() : 0; id >= 1 && !any_cage; --id) any_cage = z->cages.get(id);
    if (!any_cage || z->list(list_animals).count == 0) {
        end_task(0);
        return;
    }

    const float threshold = hunger_threshold();
    const uint16_t own_cage = cell_cage_id();
    keeper_feed::CageNeed best;
    for (int32_t id = z->cages.slot_count(); id >= 1; --id) {
        Cage* cage = z->cages.get(id);
        if (!cage || cage->animals.count == 0 || !works_in(cage)) continue;
        keeper_feed::CageNeed need;
        std::vector<keeper_feed::FoodPresent> food;
        keeper_feed::survey_cage(*z, *cage, threshold, need, food);
        // Food already in the cage is handed out first. Only animals it cannot serve keep the cage
        // in the running.
        keeper_feed::match_food(need.hungry, food);
        if (need.hungry.empty()) continue;
        for (int16_t k = static_cast<int16_t>(z->list(list_staff).count); k >= 1; --k) {
            UZooKeeper* other = ::as_UZooKeeper(z->staff_member(k));
            if (!other || other == this) continue;
            // feed_cage marks a colleague from the moment it has chosen, even while it is still
            // walking there.
            if (other->feed_cage == cage->id) need.taken = true;
            if (other->cell_cage_id() == cage->id && !need.sick) need.crowded = true;
        }
        if (!best.cage || keeper_feed::beats(need, best, own_cage)) best = std::move(need);
    }
    // A cage that is taken or crowded is accepted only when the keeper already stands in it. Since
    // beats ranks such cages last, meeting one here means no free cage needed food.
    if (!best.cage || (best.cage->id != own_cage && (best.taken || best.crowded))) {
        end_task(0);
        return;
    }

    if (!best.stations.empty()) {
        keeper_feed::StationEntry* chosen = nullptr;
        for (keeper_feed::StationEntry& e : best.stations) {
            if (!keeper_feed::pick_station_group(e)) continue;
            // The station needing the fewest servings is chosen, and on a tie the later one.
            // Stations without a usable group drop out before the comparison.
            if (!chosen || e.missing <= chosen->missing) chosen = &e;
        }
        if (!chosen) {
            notify_task(0);
            return;
        }
        // Reserved before the walk so the place is kept. feed_finished also reads the reservation
        // to tell this way from ground feeding.
        reserve_interact_point(*chosen->station, chosen->group, chosen->point);
        const std::vector<uint16_t> types = keeper_feed::wanted_food_types(best.hungry);
        // No more foods are prepared than there are open slots. refill_station reads this list
        // when it fills them.
        food_choice_count = static_cast<int16_t>(std::min<size_t>(types.size(), static_cast<size_t>(chosen->usable)));
        for (int i = food_choice_count - 1; i >= 0; --i) {
            const ItemInfo* info = item_res.random_item_info(types[static_cast<size_t>(i)]);
            food_choices[i] = info ? info->index : 0;
        }
        feed_cage = best.cage->id;
        if (!set_order("UNIT_ORDER_ADD_FOOD_TO_SHELTER", static_cast<uint16_t>(chosen->station->x),
                       static_cast<uint16_t>(chosen->station->y), chosen->station->id, 0, -1, 0, 0, -999))
            notify_task(0);
        return;
    }

    // Food on the ground: a random cell of the cage, a food one of its hungry animals eats, and a side of
    // the food where the keeper can stand; mud food only on mud while most of the tries are left.
    const Cage& cage = *best.cage;
    const int32_t n = static_cast<int32_t>(best.hungry.size());
    for (int t = 0; t < keeper_feed::ground_tries; ++t) {
        // The draw covers the cage's bounding rectangle, and since a cage may not fill it, the
        // cell's own cage id is checked afterwards.
        const int fx = misc.random_range(cage.x1, cage.x2);
        const int fz = misc.random_range(cage.z1, cage.z2);
        // Orientations and sides are even octants, so a draw from 0 to 3 is doubled to 0, 2, 4 or
        // 6.
        const int o = misc.random_range(0, 3) * 2;
        const ZooCell* c = z->cell(fx, fz);
        if (!c || c->cage_id() != cage.id) continue;
        Unit& eater = *best.hungry[static_cast<size_t>(misc.random_range(1, n) - 1)];
        const SubspeciesInfo* s = keeper_feed::subspecies_of(eater);
        if (!s || s->food_count == 0) continue;
        const uint16_t type = s->foods[misc.random_range(0, s->food_count - 1)].item_type;
        const ItemInfo* info = item_res.random_item_info(type);
        if (!info || !can_place_food(static_cast<int16_t>(info->index), fx, fz, o)) continue;
        // Food goes where the animal it is for can eat it: put down by the fence, the water or a tree, a bale
        // whose every eating place lay beyond its reach fed no one and kept the enclosure hungry.
        if (!eater.can_eat_food_at(static_cast<int16_t>(info->index), fx, fz, o)) continue;
        const int d = misc.random_range(0, 3) * 2;
        const int w = info->get_width(o), h = info->get_height(o);
        int sx = fx, sz = fz;
        // Places the keeper beside the food with heading d. For food at 10, 20 that is 2 wide and
        // 3 high, a keeper of size 1 stands at 9, 22 for heading 0, at 10, 19 for 2, at 12, 20 for
        // 4 and at 11, 23 for 6. drop_food reverses this sum, so both must change together.
        switch (d) {
        case 0: sx = fx - size, sz = fz + h - size; break;
        case 2: sz = fz - size; break;
        case 4: sx = fx + w; break;
        default: sx = fx + w - size, sz = fz + h; break;
        }
        if (!can_occupy(sx, sz, sx + size - 1, sz + size - 1, false)) continue;
        if (t < keeper_feed::mud_tries && info->item_type == keeper_feed::item_type_mud_food) {
            // Tests the four corners of the cell one step further along the keeper's heading: with
            // fx 10 and heading 0 these are the corners at x 11 and 12.
            const int mx = fx + (d == 0 ? 1 : d == 4 ? -1 : 0);
            const int mz = fz + (d == 2 ? 1 : d == 6 ? -1 : 0);
            if (!keeper_feed::corner_is_mud(*z, mx, mz) || !keeper_feed::corner_is_mud(*z, mx + 1, mz) ||
                !keeper_feed::corner_is_mud(*z, mx, mz + 1) || !keeper_feed::corner_is_mud(*z, mx + 1, mz + 1))
                continue;
        }
        // Set before the walk, so colleagues choosing meanwhile see the cage as taken.
        feed_cage = cage.id;
        // The parameter holds the kind of food, not an item's id, because the food is created when
        // it is put down.
        task.parameter = info->index;
        if (!set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(sx), static_cast<uint16_t>(sz), 0, 0,
                       static_cast<int16_t>(d), 0, 0, -999))
            notify_task(0);
        return;
    }
    // Reached when no try gave a usable place. The failure leads to the done step.
    notify_task(0);
}

void UZooKeeper::put_food_down_step() {
    const Zoo* z = zoo();
    // The cage is taken from where the keeper now stands. If it is not in one, or the animals have
    // left, no food is put down.
    const Cage* cage = z ? z->cage_at(cell_x, cell_z) : nullptr;
    if (!cage || cage->animals.count == 0 ||
        !set_order("UNIT_ORDER_ADD_FOOD", 0, 0, 0, static_cast<uint16_t>(task.parameter), -1, 0, 0, -999))
        notify_task(0);
}

void UZooKeeper::step_back() {
    MoveArea area(*this);
    area.radius = keeper_feed::step_back_radius;
    int16_t dx = 0, dz = 0;
    octant_step(heading.get_octant(), dx, dz);
    // The search area is moved 6 cells against the heading, so the keeper mostly walks away from
    // what it has just fed. A radius of 7 leaves some room around that centre.
    area.centre_x = static_cast<int16_t>(area.centre_x - dx * keeper_feed::step_back_shift);
    area.centre_y = static_cast<int16_t>(area.centre_y - dz * keeper_feed::step_back_shift);
    int16_t tx = 0, tz = 0;
    if (!pick_wander_destination(tx, tz, &area, false, false) ||
        !set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, 0, -1, 0, 0, -999))
        notify_task(0);
}

bool UZooKeeper::drop_food(int16_t food_info) {
    const ItemInfo* info = item_res.get_item_info(food_info);
    Zoo* z = zoo();
    const int facing = heading.get_octant();
    // The placement sums below exist for the four straight headings, so a diagonal one is refused.
    if (!info || !z || facing % 2 != 0) return false;
    // The first orientation that can be placed is used. The position is worked out again for each,
    // because width and height depend on the orientation.
    for (int o : {6, 4, 2, 0}) {
        const int w = info->get_width(o), h = info->get_height(o);
        int fx = cell_x, fz = cell_z;
        // The food's corner is found from the keeper's cell so that the food touches the footprint
        // in front. A keeper of size 1 at 9, 22 with heading 0 puts food 3 high at 10, 20.
        switch (facing) {
        case 0: fx = cell_x + size, fz = cell_z + size - h; break;
        case 2: fz = cell_z + size; break;
        case 4: fx = cell_x - w; break;
        default: fx = cell_x + size - w, fz = cell_z - h; break;
        }
        if (!can_place_food(food_info, fx, fz, o)) continue;
        Item* food = z->add_item(food_info, static_cast<uint8_t>(o), fx, fz, false, true);
        // A refused item ends the attempt at once, and no further orientation is tried.
        if (!food) return false;
        food->portions = item_constants.food_servings;
        // The place where the food lies decides whether a cage or a tank counts it. The tank's
        // count stops at 255 instead of wrapping to 0.
        if (Cage* cage = z->cage_at(fx, fz)) ++cage->feeder_count;
        else if (Tank* tank = z->tank_at(fx, fz))
            tank->feeding_count = static_cast<uint8_t>(std::min(tank->feeding_count + 1, 255));
        if (info->item_type == keeper_feed::item_type_mud_food) {
            const uint8_t mud = keeper_feed::mud_terrain();
            bool changed = false;
            // Terrain is stored at corners, and cells have one more corner than their number in
            // each direction: food two cells wide touches three. Hence the added 1.
            for (int cx = food->x; cx <= food->x2 + 1; ++cx)
                for (int cz = food->y; cz <= food->y2 + 1; ++cz) {
                    ZooCorner* c = z->corner(cx, cz);
                    if (!c || c->terrain_id() == mud) continue;
                    // The terrain number shares this byte with other flags, so only its bits are
                    // replaced.
                    c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | mud);
                    changed = true;
                }
            // The redraw is asked for only when a corner changed, with a border of one cell
            // because neighbouring cells share those corners.
            if (changed)
                park_drawing_side().invalidate_area(*z, {food->x - 1, food->y - 1, food->x2 + 1, food->y2 + 1}, 2, 0);
        }
        gain_skill(*this, skills.feed, uworker_wsupazfd);
        return true;
    }
    return false;
}

bool UZooKeeper::refill_station(uint32_t station_id) {
    Item* it = item_array.item(station_id);
    FeedingStation* st = it ? it->as_feeding_station() : nullptr;
    Zoo* z = zoo();
    if (!st) return false;
    Cage* cage = z ? z->cage_at(cell_x, cell_z) : nullptr;
    int k = 0;
    // Goes over the open slots, puts food into those that have none and fills every food found to
    // full servings, including what was already there.
    for (int s = 0; s < FeedingStation::slot_count; ++s) {
        if (st->is_slot_blocked(s)) continue;
        if (!st->food_item(s) && food_choice_count > 0) {
            // The choices are used in turn, and the first is repeated when they run out: two
            // choices for three empty slots give 0, 1, 0.
            st->set_food(s, static_cast<int16_t>(food_choices[k < food_choice_count ? k : 0]));
            if (k < food_choice_count) ++k;
        }
        // Counted for each open slot, whether or not it received new food.
        if (cage) ++cage->feeder_count;
        if (Item* f = st->food_item(s)) f->portions = item_constants.food_servings;
    }
    // Skill is gained once for the whole station, however many slots were filled.
    gain_skill(*this, skills.feed, uworker_wsupazfd);
    return true;
}
