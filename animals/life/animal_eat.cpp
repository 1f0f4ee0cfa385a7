// Eating: the hungry animal takes food it likes in its own cage or tank, first from the slots of feeding
// stations, then from food items lying about, drawn by the weights of its FOOD list; it walks to a free
// eating point, plays its species' eating order and then eats one portion.
#include "animals/animal.h"
#include "animals/animal_task_states.h"
#include "animals/life/food_reach.h"

#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/tasks/task_constants.h"
#include "units/walking/move_area.h"
#include "world/cell_rect.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <vector>

namespace {

constexpr uint32_t eat_state_start = animal_task_state::eat_first; // 17
constexpr uint32_t eat_state_find = eat_state_start + 1;           // 18
constexpr uint32_t eat_state_done = animal_task_state::eat_last;   // 20
constexpr int16_t eat_leopard_own_subspecies = 21;

struct EatCandidate {
    Item* item;
    int16_t group;
    int16_t point;
    int weight;
};

const char* eat_point_name(UAnimal& a) {
    const bool adult = a.block.is_adult != 0;
    if (!adult && a.as_UPanda()) return "USE_PANDA_BABY_EAT";
    if (adult && (a.as_UGorilla() || a.as_UDeer())) return "USE_ANIMAL_EAT_LEFT";
    if (adult && a.as_UElephan()) return "USE_ANIMAL_EAT_ELEPHANT";
    return "USE_ANIMAL_EAT";
}

// Land models eat food items of class 15, sea models those of class 43, amphibious models either.
bool eat_class_fits(const UAnimal& a, uint16_t item_class) {
    if (a.is_amphibious()) return item_class == item_class_feeder || item_class == item_class_water_item;
    return item_class == (a.is_marine() ? item_class_water_item : item_class_feeder);
}

// An eating place the animal uses: its own by species and age, or the plain one of the species' own searches.
bool eat_name_fits(const char* point, const char* own) {
    return ::strcasecmp(point, own) == 0 || ::strcasecmp(point, "USE_ANIMAL_EAT") == 0;
}

// A cell of the animal's area: its cage and tank, or only its cage for an amphibious animal in a cage.
bool eat_cell_in_area(const UAnimal& a, const ZooCell& c) {
    const uint16_t cage = a.cell_cage_id();
    if (a.is_amphibious() && cage) return c.cage_id() == cage;
    return c.cage_id() == cage && c.tank_id() == a.cell_tank_id();
}

// The square would take the animal were no other unit about: on the map, under no item, on cells it may
// enter and stand on.
bool eat_square_open(const UAnimal& a, int x1, int z1, int x2, int z2) {
    const Zoo* park = a.zoo();
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
            if (!c || c->kind() == cell_blocked || c->kind() == cell_blocked_second || !a.can_enter_cell(*c) ||
                !a.can_stand_at(cx, cz, false))
                return false;
        }
    return true;
}

// A bite of food lying in a tank's water lowers the tank's food count, so that the staff feed the tank again
// once its food is eaten; the count never goes below 0.
void eat_from_tank_count(const Zoo* park, const Item& food) {
    const ZooCell* c = park ? park->cell(food.x, food.y) : nullptr;
    Tank* t = c && c->tank_id() ? park->tanks.get(c->tank_id()) : nullptr;
    if (t && t->food_count > 0) --t->food_count;
}

// Food whose last portion is gone leaves the park once nobody holds a place at it any more (the last bite
// could not remove it while a tank mate held another side; left lying it blocked its cell and the staff's
// next feeding for good).
void eat_remove_used_up(Zoo* park, Item* it) {
    if (!park || !it || !it->condemned() || it->portions > 0 || it->as_feeding_station()) return;
    if (park->can_remove_item(it, false)) park->remove_item(it, false, false, true);
}

float eat_surface(const ZooCell& c) { return Zoo::level_to_height(c.water_level()); }
float eat_ground(const ZooCell& c) { return Zoo::level_to_height(c.ground_level()); }

// The highest (ground + half height) over the square of side s at (x, y).
float eat_floor(const Zoo& park, int x, int y, int s, float half) {
    float h = -1e9f;
    for (int cx = x; cx < x + s; ++cx)
        for (int cy = y; cy < y + s; ++cy)
            if (const ZooCell* c = park.cell(cx, cy)) h = std::max(h, eat_ground(*c) + half);
    return h;
}

// Whether the animal swims with its footprint at (x, z), as its height step judges it: water under the
// footprint's centre whose surface lies its half height above the footprint's highest corner, or ground it
// cannot stand on.
bool eat_swims_at(const UAnimal& a, const Zoo& park, int x, int z) {
    const ZooCell* centre = park.cell(x + a.size / 2, z + a.size / 2);
    if (!centre || centre->water_kind() == water_none || centre->water_level() == zoo_no_water_level) return false;
    const CellRect foot = CellRect::sized(x, z, a.size, a.size);
    return park.max_corner_height(foot) <= eat_surface(*centre) - a.collision_box.half_extents[2] ||
           !a.is_rect_passable(foot.x1, foot.z1, foot.x2, foot.z2);
}

} // namespace

bool UAnimal::eat_item_in_area(const Item& it) const {
    const Zoo* park = zoo();
    const ZooCell* c = park ? park->cell(it.x, it.y) : nullptr;
    return c && eat_cell_in_area(*this, *c);
}

int eat_weight(const SubspeciesInfo* sub, int16_t food) {
    const int f = sub ? sub->find_food(food) : 0;
    return f > 0 ? static_cast<int8_t>(sub->foods[f - 1].amount) : 0;
}

bool eat_place_free(UAnimal& a, int x, int z) {
    return eat_square_in_area(a, x, z) && a.can_occupy(x, z, x + a.size - 1, z + a.size - 1, false);
}

bool eat_square_in_area(const UAnimal& a, int x, int z) {
    const Zoo* park = a.zoo();
    for (int cx = x; cx < x + a.size; ++cx)
        for (int cz = z; cz < z + a.size; ++cz) {
            const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
            if (!c || !eat_cell_in_area(a, *c)) return false;
        }
    return true;
}

bool can_eat_at(const UAnimal& a, const ItemInfo& info, int group, int x, int z, int orientation, int16_t food) {
    const Zoo* park = a.zoo();
    const ZooCell* at = park ? park->cell(x, z) : nullptr;
    if (!at || eat_weight(species_res.get_subspecies(a.block.subspecies), food) <= 0) return false;
    // Food lying on its own is of a class the model eats, and food lying dry is eaten from dry ground.
    const bool lying = info.index == food;
    if (lying && !eat_class_fits(a, info.item_class)) return false;
    const bool dry_land = at->water_kind() == water_none && !a.is_marine();
    const char* name = eat_point_name(const_cast<UAnimal&>(a));
    const int s = a.size;
    const int last = group ? group : std::min<int>(info.group_count, ItemInfo::max_groups);
    for (int g = group ? group : 1; g <= last && g <= info.group_count; ++g) {
        const InteractGroup& points = info.groups[g - 1];
        for (int16_t p = 1; p <= points.count && points.points; ++p) {
            InteractPoint pt;
            if (points.points[p - 1].size != s || !eat_name_fits(points.points[p - 1].name, name) ||
                !info.get_interact_point(&pt, g, p, x, z, orientation))
                continue;
            const int x2 = pt.x + s - 1, z2 = pt.z + s - 1;
            const bool ground = !lying || (dry_land ? a.is_dry_rect(pt.x, pt.z, x2, z2)
                                                    : a.is_deep_tank_water_rect(pt.x, pt.z, x2, z2));
            if (ground && eat_square_in_area(a, pt.x, pt.z) && eat_square_open(a, pt.x, pt.z, x2, z2)) return true;
        }
    }
    return false;
}

bool UAnimal::can_eat_food_at(int16_t food_info, int x, int z, int orientation) {
    const ItemInfo* info = item_res.get_item_info(food_info);
    return info && can_eat_at(*this, *info, 0, x, z, orientation, food_info);
}

FoodReach food_reach(const UAnimal& a) {
    const Zoo* park = a.zoo();
    if (!park) return FoodReach::none;
    const SubspeciesInfo* sub = species_res.get_subspecies(a.block.subspecies);
    bool seen = false;
    for (int32_t k = park->list(list_animal_use_items).count; k >= 1; --k) {
        Item* it = park->animal_use_item(k);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (!info || !a.eat_item_in_area(*it)) continue;
        if (const FeedingStation* station = it->as_feeding_station()) {
            for (int slot = 1; slot <= FeedingStation::slot_count && slot <= info->group_count; ++slot) {
                const Item* food = station->food_item(slot - 1);
                if (!food || static_cast<int8_t>(food->portions) <= 0 || eat_weight(sub, food->info_index) <= 0)
                    continue;
                seen = true;
                if (can_eat_at(a, *info, slot, it->x, it->y, it->orientation, food->info_index))
                    return FoodReach::in_reach;
            }
        } else if (static_cast<int8_t>(it->portions) > 0 && eat_weight(sub, it->info_index) > 0 &&
                   eat_class_fits(a, info->item_class)) {
            seen = true;
            if (can_eat_at(a, *info, 0, it->x, it->y, it->orientation, it->info_index)) return FoodReach::in_reach;
        }
    }
    return seen ? FoodReach::out_of_reach : FoodReach::none;
}

void UAnimal::begin_eat() { begin_at(eat_state_start); }

void UAnimal::process_eat() {
    if (task.state == eat_state_start || task.state == eat_state_done) {
        notify_task(1);
        return;
    }
    if (task.state != eat_state_find) return;
    Zoo* park = zoo();
    if (!park) {
        notify_task(0);
        return;
    }
    const SubspeciesInfo* sub = species_res.get_subspecies(block.subspecies);
    const char* name = eat_point_name(*this);
    const int s = size;
    std::vector<EatCandidate> found;

    // Feeding stations: slot k belongs to group k.
    for (int32_t k = park->list(list_animal_use_items).count; k >= 1; --k) {
        Item* it = park->animal_use_item(k);
        FeedingStation* station = it ? it->as_feeding_station() : nullptr;
        const ItemInfo* info = station ? station->info() : nullptr;
        if (!info || !eat_item_in_area(*station)) continue;
        for (int16_t slot = 1; slot <= FeedingStation::slot_count && slot <= info->group_count; ++slot) {
            const Item* food = station->food_item(slot - 1);
            if (!food || food->portions == 0 || station->occupant(slot) != 0) continue;
            const int weight = eat_weight(sub, food->info_index);
            if (weight <= 0) continue;
            const InteractGroup& g = info->groups[slot - 1];
            for (int16_t p = 1; p <= g.count && g.points; ++p) {
                InteractPoint pt;
                if (g.points[p - 1].size != s || ::strcasecmp(g.points[p - 1].name, name) != 0) continue;
                if (!info->get_interact_point(&pt, slot, p, station->x, station->y, station->orientation)) break;
                if (eat_place_free(*this, pt.x, pt.z)) found.push_back({station, slot, p, weight});
                break;
            }
        }
    }

    // Food items, only when no station offered a place.
    if (found.empty()) {
        for (int32_t k = park->list(list_animal_use_items).count; k >= 1; --k) {
            Item* it = park->animal_use_item(k);
            const ItemInfo* info = it ? it->info() : nullptr;
            const ZooCell* at = it ? park->cell(it->x, it->y) : nullptr;
            if (!info || !at || it->portions == 0 || !eat_item_in_area(*it)) continue;
            const int weight = eat_weight(sub, it->info_index);
            if (!eat_class_fits(*this, info->item_class) || weight <= 0) continue;
            // Food on dry ground is eaten from dry ground, by an amphibious animal too (one that only took
            // points in deep water would never reach hay on its enclosure's land and starve).
            const bool dry_land = at->water_kind() == water_none && !is_marine();
            const int groups = std::min<int>(info->group_count, ItemInfo::max_groups);
            for (int16_t g = 1; g <= groups; ++g) {
                if (it->occupant(g) != 0) continue;
                const InteractGroup& group = info->groups[g - 1];
                for (int16_t p = 1; p <= group.count && group.points; ++p) {
                    InteractPoint pt;
                    if (group.points[p - 1].size != s || ::strcasecmp(group.points[p - 1].name, name) != 0) continue;
                    if (!info->get_interact_point(&pt, g, p, it->x, it->y, it->orientation)) continue;
                    const bool cells_ok = dry_land ? is_dry_rect(pt.x, pt.z, pt.x + s - 1, pt.z + s - 1)
                                                   : is_deep_tank_water_rect(pt.x, pt.z, pt.x + s - 1, pt.z + s - 1);
                    if (cells_ok && eat_place_free(*this, pt.x, pt.z)) found.push_back({it, g, p, weight});
                }
            }
        }
    }

    if (found.empty()) {
        Tank* t = live_food_tank();
        if (!t || !hunt_in_tank(*t)) notify_task(0);
        return;
    }
    int total = 0;
    for (const EatCandidate& c : found) total += c.weight;
    int r = misc.random_range(1, total);
    const EatCandidate* chosen = &found.front();
    for (auto c = found.rbegin(); c != found.rend(); ++c) {
        r -= c->weight;
        if (r <= 0) {
            chosen = &*c;
            break;
        }
    }
    eat_at(*chosen->item, chosen->group, chosen->point);
}

void UAnimal::eat_at(Item& it, int16_t group, int16_t point) {
    Zoo* park = zoo();
    reserve_interact_point(it, group, point);
    const auto p4 = static_cast<uint16_t>(static_cast<int>(block.hungry_level * 0.1f));
    const float half = std::floor(half_height());
    const ItemInfo* info = it.info();
    InteractPoint pt{};
    if (info) info->get_interact_point(&pt, group, point, it.x, it.y, it.orientation);
    const ZooCell* at = park->cell(it.x, it.y);
    // The height of a swimmer eating at an item under water: at most the surface less its half height,
    // at least its half height above the ground of the point's cells.
    auto swim_height = [&]() {
        float h = it.z;
        if (at) h = std::min(h, eat_surface(*at) - half);
        return static_cast<int16_t>(std::max(h, eat_floor(*park, pt.x, pt.z, size, half)));
    };
    const char* order = "ORDER_EAT";
    uint16_t para1 = p4, para3 = 0;
    int16_t h = order_no_height;
    // In water a plain animal plays the built-in eating order unless its list asks for the data one.
    auto in_water = [&](int16_t height) {
        h = height;
        if (task.parameter != 1) order = "UNIT_ORDER_EAT", para1 = 0, para3 = 1;
    };
    if (as_ULeopard() && block.subspecies != eat_leopard_own_subspecies) {
        order = "ORDER_LEOPARD_EAT";
    } else if (as_UElephan()) {
        order = "ORDER_EAT_ELEPHANT";
    } else if (!block.is_adult && as_UPenguin()) {
        order = "ORDER_EAT_BABY_PENGUIN";
    } else if (as_USeaOtter()) {
        order = "ORDER_EAT_SEAOTTER";
        h = swim_height();
    } else if (is_marine()) {
        const ZooCell* own = park->cell(cell_x, cell_z);
        float top = it.z;
        if (own) top = eat_surface(*own) - half;
        in_water(static_cast<int16_t>(it.z > top ? top : std::max(it.z, eat_floor(*park, pt.x, pt.z, size, half))));
    } else if (is_amphibious() && at && at->water_kind() != water_none) {
        if (as_USeaLion()) order = "ORDER_SEALION_EAT", h = swim_height();
        else if (eat_swims_at(*this, *park, pt.x, pt.z)) in_water(swim_height());
        // Too shallow to swim at its place (a shelving bank): it eats there as on land. The swimmers' order
        // would keep it standing at the food for good.
    }
    if (!set_order(order, static_cast<uint16_t>(it.x), static_cast<uint16_t>(it.y), it.id, para1, -1, para3, 0, h))
        notify_task(0);
}

Tank* UAnimal::live_food_tank() {
    Zoo* park = zoo();
    if (!park) return nullptr;
    if (Tank* own = park->tanks.get(cell_tank_id()); own && own->live_food > 0) return own;
    const Cage* cage = is_amphibious() ? get_cage() : nullptr;
    if (!cage) return nullptr;
    // The distinct tanks of the cage's cells, in the order the cells are met.
    std::vector<uint16_t> seen;
    for (int cx = cage->x1; cx <= cage->x2; ++cx)
        for (int cz = cage->z1; cz <= cage->z2; ++cz) {
            const ZooCell* c = park->cell(cx, cz);
            if (!c || c->cage_id() != cage->id || c->tank_id() == 0) continue;
            const uint16_t id = c->tank_id();
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
            seen.push_back(id);
            Tank* t = park->tanks.get(id);
            if (t && t->live_food > 0 && can_reach_tank(*t)) return t;
        }
    return nullptr;
}

bool UAnimal::hunt_in_tank(Tank& t) {
    if (!can_reach_tank(t)) return false;
    MoveArea area(*this);
    area.centre_x = area.centre_y = -1;
    area.tank = static_cast<int16_t>(t.id);
    for (int k = 0; k < 100; ++k) {
        int16_t dx = 0, dz = 0;
        if (!pick_wander_destination(dx, dz, &area, true, false)) continue;
        if (!is_deep_tank_water_rect(dx, dz, dx + size - 1, dz + size - 1)) continue;
        task.value = t.id; // the tank whose live food the meal takes
        const auto x = static_cast<uint16_t>(dx), z = static_cast<uint16_t>(dz);
        const char* order = as_USeaLion()         ? "ORDER_SEALION_EAT"
                            : as_USeaOtter()      ? "ORDER_EAT_SEAOTTER"
                            : task.parameter == 1 ? "ORDER_EAT"
                                                  : nullptr;
        return order ? set_order(order, x, z, 0, 0, -1, 0, 0, order_no_height)
                     : set_order("UNIT_ORDER_EAT", x, z, 0, 0, -1, 1, 0, order_no_height);
    }
    return false;
}

void UAnimal::eat_finished(int16_t result) {
    if (task.state == eat_state_start) {
        if (result != 0) task.state = eat_state_find;
        return;
    }
    if (task.state == eat_state_done) {
        if (result != 0) end_task(1);
        return;
    }
    if (task.state != eat_state_find) return;
    task.state = eat_state_done;
    if (result == 0) return;
    if (reservation_count != 1) {
        // A hunt: one of the tank's live food, when there is still any.
        Zoo* park = zoo();
        Tank* t = park ? park->tanks.get(static_cast<uint16_t>(task.value)) : nullptr;
        if (!t || t->live_food <= 0) return;
        --t->live_food;
        block.hungry_level = 0;
        block.animal_flags |= flag_has_eaten;
        return;
    }
    Item* it = item_array.item(reservations[0].item);
    if (!it) {
        // The food left the park on the way: nothing was eaten.
        release_interact_points();
        end_task(0);
        return;
    }
    const int16_t group = static_cast<int16_t>(reservations[0].group);
    release_interact_point(*it);
    if (FeedingStation* station = it->as_feeding_station()) {
        Item* food = station->food_item(group - 1);
        if (!food || food->portions == 0) return;
        if (--food->portions == 0) station->set_food(group - 1, 0);
    } else if (task_constants.eat > 0 && it->portions == 0) {
        // Another eater at another side took the last portion first: nothing is left to eat.
        eat_remove_used_up(zoo(), it);
        return;
    } else {
        if (task_constants.eat > 0) {
            eat_from_tank_count(zoo(), *it);
            const ItemInfo* info = it->info();
            --it->portions;
            if (info && info->item_class == item_class_water_item) it->release_models(true);
            if (it->portions == 0) {
                it->condemn();
                Zoo* park = zoo();
                if (park && park->can_remove_item(it, false)) park->remove_item(it, false, false, true);
            }
        }
    }
    block.hungry_level = 0;
    block.animal_flags |= flag_has_eaten;
}

void UAnimal::eat_end() {
    std::vector<uint32_t> held;
    for (int k = 0; k < reservation_count; ++k) held.push_back(reservations[k].item);
    release_interact_points();
    for (uint32_t id : held) eat_remove_used_up(zoo(), item_array.item(id));
}

void take_food_portion(UAnimal& a, Item& it, int16_t group) {
    a.release_interact_point(it);
    if (FeedingStation* station = it.as_feeding_station()) {
        Item* food = station->food_item(group - 1);
        if (food && food->portions > 0 && --food->portions < 1) station->set_food(group - 1, 0);
    } else if (it.portions > 0) {
        eat_from_tank_count(a.zoo(), it);
        if (--it.portions < 1) {
            it.condemn();
            Zoo* park = a.zoo();
            if (park && park->can_remove_item(&it, false)) park->remove_item(&it, false, false, true);
        }
    }
}
