// The resting orders of the animals: sleeping (on the ground, sitting, in a tree, floating or swimming
// about), lying down or sitting for a while, and resting on a cat rock, a sun rock or a Komodo dragon's
// rock or log.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_steps.h"
#include "units/tasks/task_res.h"
#include "units/unit.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

namespace {

constexpr uint32_t rest_sleep_task = 1;

// Species whose classes the sleep orders tell apart.
constexpr int rest_species_panther = 18;
constexpr int rest_species_kangaroo = 20;
constexpr int rest_species_leopard = 22;
constexpr int rest_species_panther2 = 34;
constexpr int rest_species_sea_lion = 41;
constexpr int rest_species_sea_otter = 42;
constexpr int rest_species_turtle = 46;
constexpr int rest_species_walrus = 47;

namespace sleep_action {
constexpr uint16_t sleep_up = 8;
constexpr uint16_t sleep_down = 9;
constexpr uint16_t sleep_special = 10;
constexpr uint16_t sleeping = 11;
constexpr uint16_t on_tree = 12;
constexpr uint16_t on_tree_idle = 13;
constexpr uint16_t on_tree_up = 14;
constexpr uint16_t climb_tree1 = 29;
constexpr uint16_t climb_tree3 = 31;
constexpr uint16_t sit_down = 121;
constexpr uint16_t sit_up = 123;
constexpr uint16_t idle_to_float = 1103;
constexpr uint16_t floating = 1104;
constexpr uint16_t float_to_idle = 1105;
} // namespace sleep_action

// Sleep

bool rest_tree_sleeper(const Unit& u) {
    const int s = u.species();
    return (s == rest_species_leopard || s == rest_species_panther || s == rest_species_panther2) &&
           u.reservation_count > 0;
}
bool rest_kangaroo(const Unit& u) { return u.species() == rest_species_kangaroo; }
bool rest_land_animal(const Unit& u) { return !u.is_marine() && !u.is_amphibious(); }
bool rest_marine_animal(const Unit& u) { return u.is_marine() && !u.is_amphibious(); }
bool rest_turtle(const Unit& u) { return u.species() == rest_species_turtle; }
// The floaters that float only in water.
bool rest_water_floater(const Unit& u) {
    const int s = u.species();
    return s == rest_species_sea_otter || s == rest_species_sea_lion || s == rest_species_walrus;
}
bool rest_floater(const Unit& u) { return rest_water_floater(u) || rest_turtle(u); }

// Awake again: flag and posture cleared, walking speed, idle.
void rest_wake_up(Unit& u) {
    u.wake();
    u.speed = u.walk.walk_distance(1);
    u.go_idle();
}

// The height a swimmer sleeps at: the sleep task's depth below the surface, -999 for none.
int16_t rest_sleep_depth(const Unit& u) {
    const AnimalTaskList* list = task_res.find_task_list(u.subspecies());
    const AnimalTaskEntry* entry = list ? list->find_task(rest_sleep_task) : nullptr;
    const int w = entry ? entry->water_delta : 0;
    float surface = 0;
    if (w < 0 && u.get_water_surface(surface)) return static_cast<int16_t>(surface + static_cast<float>(w));
    return order_no_height;
}

int16_t rest_surface_height(const Unit& u) {
    float h = -999.0f;
    u.get_water_surface(h);
    return static_cast<int16_t>(h);
}

bool rest_draw_swim_place(Unit& u, bool tank_mode, int16_t& x, int16_t& z) {
    MoveArea area(u);
    area.centre_x = -1;
    area.centre_y = -1;
    return u.pick_wander_destination(x, z, &area, tank_mode, false);
}

// A sleeping swimmer draws its next place in the tank and swims there, in mode 1 at its sleeping depth
// (when deep_in_mode1) and in mode 2 at the surface; another mode applies nothing. 2 when no place is
// found (it is woken), else 0.
int rest_swim_on(Unit& u, int mode, bool deep_in_mode1) {
    int16_t x = 0, z = 0;
    if (!rest_draw_swim_place(u, true, x, z)) {
        rest_wake_up(u);
        return 2;
    }
    if (mode == 1) u.walk.move_to(x, z, 1, deep_in_mode1 ? rest_sleep_depth(u) : order_no_height);
    else if (mode == 2) u.walk.move_to(x, z, 1, rest_surface_height(u));
    return 0;
}

// The sleep that starts on the ground where the animal stands.
void rest_lie_down_to_sleep(Unit& u) {
    order_apply(u, rest_kangaroo(u) ? sleep_action::sit_down : sleep_action::sleep_down);
}

} // namespace

void sleep_order_start(Unit& u, UnitOrder& order) {
    const int mode = u.task.parameter;
    if (rest_tree_sleeper(u)) {
        order_face(u, order.para2);
    } else if (rest_land_animal(u)) {
        rest_lie_down_to_sleep(u);
    } else if (rest_marine_animal(u)) {
        u.set_asleep(true);
        if (mode == 1) {
            u.set_surface_mode();
            int16_t x = 0, z = 0;
            if (rest_draw_swim_place(u, false, x, z)) u.walk.move_to(x, z, 1, rest_sleep_depth(u));
        } else {
            u.go_idle();
        }
    } else {
        u.set_asleep(true);
        if (rest_floater(u) || mode == 3) order_apply(u, sleep_action::idle_to_float);
        else u.go_idle();
    }
}

int sleep_order_process(Unit& u) {
    const uint16_t kind = u.action.kind;
    const int mode = u.task.parameter;
    const bool idle_or_walk = kind == action_kind::idle || kind == action_kind::walk;
    const bool turned = is_turn_action(kind);
    const float sleepiness = u.sleepiness();

    if (kind == action_kind::idle && (rest_water_floater(u) || mode == 3)) {
        if (!u.in_water) return 2;
        u.set_asleep(true);
        order_apply(u, sleep_action::idle_to_float);
        return 0;
    }
    if (idle_or_walk && rest_turtle(u)) {
        u.set_asleep(true);
        if (sleepiness <= 0) {
            rest_wake_up(u);
            return 1;
        }
        u.go_idle();
        return 0;
    }
    if (idle_or_walk && rest_land_animal(u)) {
        order_face(u, running_unit_order(u).para2);
        return 0;
    }
    if (idle_or_walk && rest_marine_animal(u)) {
        u.set_asleep(true);
        if (sleepiness <= 0) {
            rest_wake_up(u);
            return 1;
        }
        if (mode == 2) u.set_surface_mode();
        if (mode == 1 || mode == 2) return rest_swim_on(u, mode, true);
        u.go_idle();
        return 0;
    }
    if (idle_or_walk) { // amphibious
        if (kind == action_kind::walk) return 0;
        if (sleepiness <= 0) {
            u.set_asleep(false);
            u.go_idle();
            u.speed = u.walk.walk_distance(1);
            return 1;
        }
        u.go_idle();
        return 0;
    }
    if (turned && u.walk.goal_count > 0) {
        if (rest_land_animal(u)) {
            order_resume(u);
        } else {
            const UnitGoal* bottom = u.walk.goal(1);
            u.walk.move_to(bottom->x, bottom->z, 0, bottom->height);
        }
        return 0;
    }
    if (turned && rest_land_animal(u)) {
        // At the sleeping place: only a tree sleeper climbs; the others lie down where they stand.
        if (rest_tree_sleeper(u)) {
            u.stand_on_item(item_array.item(order_reserved_item(u)));
            order_apply(u, sleep_action::climb_tree1);
        } else {
            rest_lie_down_to_sleep(u);
        }
        return 0;
    }
    if (turned && !u.is_marine()) { // amphibious
        if (sleepiness <= 0) {
            rest_wake_up(u);
            return 1;
        }
        u.go_idle();
        return 0;
    }
    if (turned) { // with the marine flag
        if (sleepiness <= 0) {
            rest_wake_up(u);
            return 1;
        }
        if (mode == 0) {
            u.go_idle();
            return 0;
        }
        return rest_swim_on(u, mode, false);
    }

    switch (kind) {
    case sleep_action::sleep_up:
        if (rest_tree_sleeper(u)) {
            order_apply(u, sleep_action::climb_tree3);
            return 0;
        }
        if (rest_kangaroo(u)) {
            order_apply(u, sleep_action::sit_up);
            return 0;
        }
        u.go_idle();
        return 1;
    case sleep_action::sleep_down:
    case sleep_action::sleep_special: order_apply(u, sleep_action::sleeping); return 0;
    case sleep_action::sleeping:
        if (sleepiness <= 0) order_apply(u, sleep_action::sleep_up);
        else if (misc.random_range(1, 14) == 1) order_apply(u, sleep_action::sleep_special);
        else order_apply(u, sleep_action::sleeping);
        return 0;
    case sleep_action::on_tree: order_apply(u, sleep_action::on_tree_idle); return 0;
    case sleep_action::on_tree_idle:
        order_apply(u, sleepiness <= 0 ? sleep_action::on_tree_up : sleep_action::on_tree_idle);
        return 0;
    case sleep_action::on_tree_up:
        u.heading.set_octant((u.heading.get_octant() - 4) & 7);
        order_apply(u, sleep_action::climb_tree3);
        return 0;
    case sleep_action::climb_tree1: order_apply(u, sleep_action::on_tree); return 0;
    case sleep_action::climb_tree3:
        u.stand_on_ground();
        u.go_idle();
        return 1;
    case sleep_action::sit_down: order_apply(u, sleep_action::sleep_down); return 0;
    case sleep_action::sit_up: u.go_idle(); return 1;
    case sleep_action::idle_to_float: order_apply(u, sleep_action::floating); return 0;
    case sleep_action::floating:
        if (sleepiness <= 0) {
            u.set_asleep(false);
            order_apply(u, sleep_action::float_to_idle);
        } else {
            order_apply(u, sleep_action::floating);
        }
        return 0;
    case sleep_action::float_to_idle: u.go_idle(); return 1;
    default: return 1;
    }
}

// Lying down and sitting

namespace {

struct LieActions {
    uint16_t down, loop, up;
    uint16_t variations[3];
    int variation_count;
    int threshold; // a variation is played when a draw of 1..20 is below it
};

constexpr LieActions lie_actions[] = {
    {246, 247, 248, {249, 250, 251}, 3, 2}, // lion
    {316, 317, 318, {319, 320}, 2, 2},      // tiger
    {446, 448, 447, {449}, 1, 2},           // hippopotamus
    {169, 170, 174, {173, 171, 172}, 3, 7}, // gorilla
    {720, 721, 718, {719, 722}, 2, 7},      // deer
    {647, 648, 649, {650}, 1, 7},           // camel
    {924, 925, 927, {926}, 1, 2},           // Komodo dragon
};

} // namespace

void lie_order_start(Unit& u, int which) { order_apply(u, lie_actions[which].down); }

int lie_order_process(Unit& u, int which) {
    const LieActions& a = lie_actions[which];
    const uint16_t kind = u.action.kind;
    bool variation = false;
    for (int k = 0; k < a.variation_count; ++k) variation = variation || kind == a.variations[k];
    if (kind == a.down || variation) {
        order_apply(u, a.loop);
        return 0;
    }
    if (kind == a.loop) {
        const UnitOrder& order = running_unit_order(u);
        if (order_time_over(order, order.para1)) {
            order_apply(u, a.up);
            return 0;
        }
        for (int k = 0; k < a.variation_count; ++k)
            if (misc.random_range(1, 20) < a.threshold) {
                order_apply(u, a.variations[k]);
                return 0;
            }
        order_apply(u, a.loop);
        return 0;
    }
    if (kind == a.up) u.go_idle();
    return 1;
}

// Resting on an item

namespace {

struct RestActions {
    uint16_t begin, loop, end, special;  // special 0: none (the cat rocks)
    int8_t landing_grown, landing_young; // cells jumped down along the heading; 0 for the Komodo family
};

constexpr RestActions rest_actions[] = {
    {255, 256, 257, 0, 9, 9},   // lion, cat rock
    {237, 238, 239, 0, 9, 7},   // leopard
    {658, 659, 660, 0, 9, 7},   // puma
    {671, 672, 673, 0, 9, 7},   // cheetah
    {695, 696, 697, 0, 9, 8},   // panther
    {477, 478, 479, 0, 11, 11}, // hippopotamus, sun rock
    {908, 909, 911, 910, 0, 0}, // Komodo dragon, head on a rock
    {912, 913, 915, 914, 0, 0}, // climbing a rock
    {916, 917, 919, 918, 0, 0}, // climbing the sun-bathing rock
    {920, 921, 923, 922, 0, 0}, // crawling into a hollow log
};

void rest_turn_around(Unit& u) { u.heading.set_octant((u.heading.get_octant() + 4) % 8); }

// Off the item and idle: the rest is over.
int rest_step_off(Unit& u) {
    u.stand_on_ground();
    u.go_idle();
    return 1;
}

// A cat's jump down from its rock along its heading; 1 when the rest ends without one.
int rest_jump_down(Unit& u, const RestActions& a) {
    const int octant = u.heading.get_octant();
    // Sound: a diagonal heading has no landing cell, and the cat must not stay on the rock's surface.
    if (octant & 1) return rest_step_off(u);
    int d = u.is_adult() ? a.landing_grown : a.landing_young;
    int16_t dx = 0, dz = 0;
    Unit::octant_step(octant, dx, dz);
    // Sound: the jump ends inside the cat's own cage (the cells between the rock and a fence nearer than its
    // distance), never over the fence.
    const ZooGrid* park = grid_of(u.zoo());
    const uint16_t cage = u.cell_cage_id();
    const auto in_own_cage = [&](int cx, int cz) {
        const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
        return c && c->cage_id() == cage;
    };
    const int full = d;
    while (d > 0 && !in_own_cage(u.cell_x + dx * d, u.cell_z + dz * d)) --d;
    if (d == 0) return rest_step_off(u);
    if (d < full) {
        // Sound: a shortened jump takes the farthest of those cells the cat can stand on; the nearer ones may be
        // the rock itself, which would keep the cat on it for ever. With none the cat steps off where it lies.
        while (d > 0 && !(in_own_cage(u.cell_x + dx * d, u.cell_z + dz * d) &&
                          u.can_step_to(u.cell_x + dx * d, u.cell_z + dz * d)))
            --d;
        if (d == 0) return rest_step_off(u);
    }
    const int x = u.cell_x + dx * d, z = u.cell_z + dz * d;
    if (!u.can_step_to(x, z)) {
        order_apply(u, a.loop);
        return 0;
    }
    u.set_cell_position(x, z);
    order_apply(u, a.end);
    return 0;
}

// The Komodo dragon's way off the sun-bathing rock: to the rock's free end point, once it can step there.
int rest_leave_sun_rock(Unit& u, const RestActions& a) {
    const Item* item = item_array.item(order_reserved_item(u));
    const ItemInfo* info = item ? item->info() : nullptr;
    int16_t group = 0, point = 0;
    InteractPoint p;
    if (!info || !u.find_interact_point(*item, &group, &point, "USE_SUNBROCK_KDRAGON_END") ||
        !info->get_interact_point(&p, group, point, item->x, item->y, item->orientation) || !u.can_step_to(p.x, p.z))
        return 0;
    u.set_cell_position(p.x, p.z);
    if (u.is_animal() && !u.is_adult()) rest_turn_around(u);
    order_apply(u, a.end);
    return 0;
}

int rest_end(Unit& u, int which) {
    const RestActions& a = rest_actions[which];
    switch (which) {
    case rest_kdragon_head: order_apply(u, a.end); return 0;
    case rest_kdragon_rock:
    case rest_kdragon_log:
        rest_turn_around(u);
        order_apply(u, a.end);
        return 0;
    case rest_kdragon_sb_rock: return rest_leave_sun_rock(u, a);
    default: return rest_jump_down(u, a);
    }
}

} // namespace

int rest_order_process(Unit& u, int which) {
    const RestActions& a = rest_actions[which];
    const uint16_t kind = u.action.kind;
    UnitOrder& order = running_unit_order(u);
    if (kind == action_kind::idle || kind == action_kind::walk) {
        order_face(u, order.para2);
        return 0;
    }
    if (is_turn_action(kind)) {
        if (u.walk.goal_count > 0) {
            order_resume(u);
            return 0;
        }
        u.stand_on_item(item_array.item(order_reserved_item(u)));
        order_apply(u, a.begin);
        return 0;
    }
    if (kind == a.begin) {
        order.start_ms = app_game_time_ms;
        order_apply(u, a.loop);
        return 0;
    }
    if (a.special && kind == a.special) {
        order_apply(u, a.loop);
        return 0;
    }
    if (kind == a.loop) {
        if (order_time_over(order, order.para1)) return rest_end(u, which);
        order_apply(u, a.special && misc.random_range(1, 20) == 1 ? a.special : a.loop);
        return 0;
    }
    if (kind == a.end) return rest_step_off(u);
    return 1;
}
