// The visitors' longer scenes: a rest on a bench or at a picnic table with glances, photos and chats,
// watching an animal with reactions, and a theft from a stall with the run away from it.
#include "data/game_side.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_steps.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_field.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/unit_game_side.h"
#include "units/walking/move_area.h"
#include "world/animal_profile_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo_grid.h"
#include "world/park_view_side.h"

#include <algorithm>
#include <strings.h>

namespace {

namespace visit_action {
constexpr uint16_t see_animal = 32, see_wave_hand = 33, see_clap_hand = 34, see_excited = 35;
constexpr uint16_t picnic_down_l = 46, picnic_down_r = 47, picnic_up_l = 48, picnic_up_r = 49;
constexpr uint16_t bench_down = 50, sit_idle = 51, bench_up = 52, talk_listen = 53, listen_talk = 54;
constexpr uint16_t see_around1 = 55, see_around2 = 56;
// Each photo constant is the first of five consecutive actions: 65 to 69, 70 to 74 and 75 to 79.
// The runs must stay apart, since the photo step finds its place in a run by subtraction.
constexpr uint16_t take_photo1 = 65, sit_photo_l1 = 70, sit_photo_r1 = 75;
constexpr uint16_t steal = 83;
constexpr uint16_t clap_hands = 106, film_video = 107, jump = 108, pensive = 109, point_at = 110, wave_hands = 111;
} // namespace visit_action

constexpr int visit_photo_steps = 5;
constexpr int visit_type_photo_a = 72;
constexpr int visit_type_photo_b = 73;
constexpr int visit_type_camera = 310;
constexpr int visit_type_chat_bench = 117;
constexpr uint32_t visit_task_littoral = 513;
constexpr uint32_t visit_sit_order = 31;

// The photo sequence from its first action: the prop changes between the shots; false for another action.
bool visit_photo_step(Unit& u, uint16_t first) {
    // Counted from 1: with first 65, action 65 is step 1 and 68 is step 4. Action 69 gives 5 and
    // is refused, so the order's own switch has to handle the last action of a run.
    const int step = u.action.kind - first + 1;
    if (step < 1 || step >= visit_photo_steps) return false;
    // Type 72 is held after step 1, 73 after step 2 and 72 again after step 3. Step 4 only takes
    // away, so the fifth action plays without either prop.
    if (step > 1) u.detach_props_of_type(step == 3 ? visit_type_photo_b : visit_type_photo_a, true);
    if (step < 4) order_attach_prop_of_type(u, step == 2 ? visit_type_photo_b : visit_type_photo_a, 1);
    order_apply(u, static_cast<uint16_t>(u.action.kind + 1));
    return true;
}

// Reads the task fields and not the attached props; visit_watch_on needs all three at zero before
// it draws a reaction.
bool visit_hands_free(const Unit& u) {
    return u.task_field(TaskField::carried_umbrella) == 0 && u.task_field(TaskField::carried_food) == 0 &&
           u.task_field(TaskField::carried_balloon) == 0;
}

// Sitting

enum class SeatStyle { none, picnic_left, picnic_right, bench };

// The name of the interact point held by the first reservation decides the style, whatever its
// letter case. No reservation, a vanished item or a point that can't be resolved all give none.
SeatStyle visit_seat_style(const Unit& u) {
    if (u.reservation_count == 0) return SeatStyle::none;
    const InteractReservation& r = u.reservations[0];
    const Item* it = item_array.item(r.item);
    const ItemInfo* info = it ? it->info() : nullptr;
    InteractPoint p{};
    if (!info || !info->get_interact_point(&p, r.group, r.index, it->x, it->y, it->orientation)) return SeatStyle::none;
    if (strcasecmp(p.name, "USE_RESTING_L") == 0) return SeatStyle::picnic_left;
    if (strcasecmp(p.name, "USE_RESTING_R") == 0) return SeatStyle::picnic_right;
    if (strcasecmp(p.name, "USE_RESTING") == 0) return SeatStyle::bench;
    return SeatStyle::none;
}

// The 1 ends the order, and callers pass it straight on; 0 would keep the order running with the
// action just applied.
int visit_leave_seat(Unit& u) {
    u.stand_on_ground();
    u.go_idle();
    return 1;
}

// At a picnic table the visitor sits 1.5 cells ahead and a cell to the side (left +1, right -1).
int visit_sit_at_table(Unit& u, int side) {
    const int octant = u.heading.get_octant();
    // Sound: a diagonal seat has no place at the table; the visitor steps off instead of staying on it.
    if (octant & 1) return visit_leave_seat(u);
    // For octant 0 on the left side x grows by 48 and z falls by 32; on the right side z grows by
    // 32 instead.
    const float ahead = 48.0f, aside = 32.0f * static_cast<float>(side);
    switch (octant) {
    case 0: u.x += ahead, u.z -= aside; break;
    case 2: u.x += aside, u.z += ahead; break;
    case 4: u.x -= ahead, u.z += aside; break;
    // Only octant 6 gets here, because the odd ones have already left.
    default: u.x -= aside, u.z -= ahead; break;
    }
    order_apply(u, visit_action::sit_idle);
    return 0;
}

// A visitor facing this one across the bench, in the same row or column, sitting idle in the same order.
Unit* visit_chat_partner(Unit& u, const Item& bench, const ItemInfo& info) {
    // Occupant groups count from 1, so the last group is included; an empty one gives no unit and
    // is skipped.
    for (int k = 1; k <= info.group_count; ++k) {
        Unit* o = unit_array.get(bench.occupant(k));
        if (!o || o == &u || !o->is_visitor() || o->order_count < 1) continue;
        const OrderQueueEntry& e = o->orders[0];
        if (e.kind != OrderQueueEntry::built_in_order || e.unit_order.id != visit_sit_order) continue;
        // A neighbour in the middle of a glance, a photo or a chat is passed over, so its scene
        // isn't cut short.
        if (o->action.kind != visit_action::sit_idle) continue;
        // The mask wraps negative differences: octants 1 and 5 give -4, which becomes 4, just as 5
        // and 1 do.
        if (((o->heading.get_octant() - u.heading.get_octant()) & 7) != 4) continue;
        if (o->cell_x == u.cell_x || o->cell_z == u.cell_z) return o;
    }
    return nullptr;
}

// Runs each time the idle sitting action ends and picks what follows: end the order, get up,
// glance, take photos, chat or sit on.
int visit_sit_idle(Unit& u) {
    // The order ends with the visitor still seated: no getting-up action is applied and the seat
    // isn't left here.
    if (u.has_refreshment_left()) {
        order_apply(u, visit_action::sit_idle);
        return 1;
    }
    const SeatStyle style = visit_seat_style(u);
    if (u.task_field(TaskField::tiredness) <= 0) {
        if (style == SeatStyle::bench) {
            order_apply(u, visit_action::bench_up);
        } else {
            // Sitting down at the table moved only x and z, so the cell still tells where the
            // visitor came from. The position is restored from it, then the heading makes a half
            // turn, for example from 2 to 6.
            u.set_cell_position(u.cell_x, u.cell_z);
            u.heading.set_octant((u.heading.get_octant() + 4) & 7);
            order_apply(u, style == SeatStyle::picnic_left ? visit_action::picnic_up_l : visit_action::picnic_up_r);
        }
        return 0;
    }
    const Item* seat = item_array.item(order_reserved_item(u));
    // The draws are independent and made in turn, each with a chance of about 16 in 100. A later
    // scene is reached only when the earlier ones missed, so the second glance comes up in about
    // 13 of 100 passes.
    if (misc.random_range(0, 100) <= 15) {
        order_apply(u, visit_action::see_around1);
        return 0;
    }
    if (misc.random_range(0, 100) <= 15) {
        order_apply(u, visit_action::see_around2);
        return 0;
    }
    // Photos are for a visitor sitting alone: with a second occupant this branch fails even on a
    // lucky draw, and the chat is tried next.
    if (misc.random_range(0, 100) <= 15 && seat && seat->occupant_count() <= 1) {
        order_apply(u, misc.random(2) ? visit_action::sit_photo_l1 : visit_action::sit_photo_r1);
        return 0;
    }
    const ItemInfo* info = seat ? seat->info() : nullptr;
    if (info && info->item_type == visit_type_chat_bench)
        if (Unit* o = visit_chat_partner(u, *seat, *info)) {
            // One draw settles both roles, so one visitor talks while the other listens. Both
            // actions are set in this call, which is why the partner had to be sitting idle.
            const bool talks = misc.random(2) != 0;
            order_apply(u, talks ? visit_action::talk_listen : visit_action::listen_talk);
            order_apply(*o, talks ? visit_action::listen_talk : visit_action::talk_listen);
            return 0;
        }
    order_apply(u, visit_action::sit_idle);
    return 0;
}

} // namespace

// Called as an action ends, it picks the next by the kind just played: face the seat, sit down,
// idle with small scenes between, get up. 0 keeps the order going and 1 ends it.
int visitor_sit_order_process(Unit& u) {
    using namespace visit_action;
    const uint16_t kind = u.action.kind;
    switch (kind) {
    case action_kind::idle:
    case action_kind::walk: order_face(u, running_unit_order(u).para2); return 0;
    case action_kind::turn_left:
    case action_kind::turn_right: {
        // Goals still left mean that this turn was part of the walk, so the walk goes on and the
        // visitor doesn't sit down yet.
        if (u.walk.goal_count > 0) {
            order_resume(u);
            return 0;
        }
        const SeatStyle style = visit_seat_style(u);
        // A point of no seat style has nothing to sit on: the rest ends where the visitor stands.
        if (style == SeatStyle::none) {
            u.go_idle();
            return 1;
        }
        // Must come before the sitting action; visit_leave_seat undoes it with stand_on_ground
        // when the rest is over.
        u.stand_on_item(item_array.item(order_reserved_item(u)));
        order_apply(u, style == SeatStyle::bench         ? bench_down
                       : style == SeatStyle::picnic_left ? picnic_down_l
                                                         : picnic_down_r);
        return 0;
    }
    case picnic_down_l: return visit_sit_at_table(u, 1);
    case picnic_down_r: return visit_sit_at_table(u, -1);
    case bench_down:
        // Sitting down on a bench ends in a half turn, octant 1 becoming 5. visit_chat_partner
        // compares headings after this turn, as both visitors are idle by then.
        u.heading.set_octant((u.heading.get_octant() - 4) & 7);
        order_apply(u, sit_idle);
        return 0;
    case sit_idle: return visit_sit_idle(u);
    case talk_listen:
    case listen_talk:
    case see_around1:
    case see_around2:
    // Actions 74 and 79 close the two seated photo runs; visit_photo_step refuses them, so they
    // return to idle sitting here.
    case sit_photo_l1 + visit_photo_steps - 1:
    case sit_photo_r1 + visit_photo_steps - 1: order_apply(u, sit_idle); return 0;
    case picnic_up_l:
    case picnic_up_r: return visit_leave_seat(u);
    case bench_up: u.set_cell(u.cell_x, u.cell_z); return visit_leave_seat(u);
    default:
        // The runs don't overlap, so at most one call accepts the action. An action that fits
        // neither ends the order.
        if (visit_photo_step(u, sit_photo_l1) || visit_photo_step(u, sit_photo_r1)) return 0;
        return 1;
    }
}

// Watching an animal

namespace {

// The animal is looked up by its id at each call and no pointer is kept between actions. Id 0, a
// unit that has gone and a unit that is no animal all give null.
Unit* visit_watched(const Unit& u) {
    const uint16_t id = const_cast<Unit&>(u).orders[0].unit_order.para1;
    Unit* a = id ? unit_array.get(id) : nullptr;
    return a && a->is_animal() ? a : nullptr;
}

// The heading toward the animal's world position (the unit's own when they stand on one spot).
Direction visit_toward(const Unit& u, const Unit& animal) {
    Direction d = u.heading;
    if (animal.x != u.x || animal.z != u.z) d.set_from_vector(animal.x - u.x, animal.z - u.z);
    return d;
}

// This task changes two things: an idle visitor starts watching again where others end the order,
// and a reaction is drawn whatever the score or the hands.
bool visit_on_littoral(const Unit& u) { return u.task.task == visit_task_littoral; }

uint16_t visit_reaction() {
    using namespace visit_action;
    // The upper bound of the draw must follow the table: eleven entries, indices 0 to 10. Plain
    // watching is one of them, so a drawn reaction may look like none.
    constexpr uint16_t reactions[] = {see_animal, take_photo1, see_wave_hand, see_clap_hand, see_excited, clap_hands,
                                      film_video, pensive,     point_at,      jump,          wave_hands};
    return reactions[misc.random_range(0, 10)];
}

// Watches on, or (at the reaction test's draw) shows how it likes the animal.
void visit_watch_on(Unit& u, Unit* animal) {
    // The score is 0, 15 or 30, which makes the chance of a reaction 40, 55 or 70 in 100 when the
    // hands are free.
    int score = 0;
    if (animal && animal->task_field(TaskField::comfort) > 50 && animal_profile_side().happiness(animal) > 50)
        score = 15;
    if (u.favourite_animal() == (animal ? animal->subspecies() : 0)) score += 15;
    const int percent = static_cast<int>(misc.random(100)) + 1;
    if (!((visit_hands_free(u) && percent <= score + 40) || visit_on_littoral(u))) {
        order_apply(u, visit_action::see_animal);
        return;
    }
    const uint16_t reaction = visit_reaction();
    // Filming needs its camera before the action starts, and see_animal_order_process removes it
    // when filming stops. The photo run brings its own props step by step.
    if (reaction == visit_action::film_video) order_attach_prop_of_type(u, visit_type_camera, 2);
    order_apply(u, reaction);
}

} // namespace

void see_animal_order_start(Unit& u, UnitOrder& order) {
    // Start of the watching time, which see_animal_order_process compares with the order's extra.
    u.watch_start_minute = game_side().minute_of_day();
    Unit* a = order.para1 ? unit_array.get(order.para1) : nullptr;
    if (a && a->is_animal()) u.walk.turn_to(visit_toward(u, *a));
    else u.go_idle();
}

// Plain watching is the hub: turns lead into it, reactions return to it, and the time limit is
// tested when it ends.
int see_animal_order_process(Unit& u) {
    using namespace visit_action;
    Unit* animal = visit_watched(u);
    switch (u.action.kind) {
    case action_kind::idle:
        if (!visit_on_littoral(u)) return 1;
        order_apply(u, see_animal);
        return 0;
    case action_kind::turn_left:
    case action_kind::turn_right: {
        if (!animal) {
            u.go_idle();
            return 1;
        }
        const Direction to = visit_toward(u, *animal);
        Direction between;
        to.angle_between(between, u.heading);
        // The animal may have moved during the turn. At 75 degrees off the visitor turns again; at
        // 40 the watching begins.
        if (between.get_degree() > 60.0f) u.walk.turn_to(to);
        else order_apply(u, see_animal);
        return 0;
    }
    case see_animal:
        // With extra at 30 the order ends once more than 30 minutes have passed. A reaction
        // already playing finishes first, as the test waits for the next plain watching action.
        if (minutes_since(game_side().minute_of_day(), u.watch_start_minute) >
            static_cast<float>(running_unit_order(u).extra)) {
            u.go_idle();
            return 1;
        }
        visit_watch_on(u, animal);
        return 0;
    case see_wave_hand:
    case see_clap_hand:
    case see_excited:
    case take_photo1 + visit_photo_steps - 1:
    case clap_hands:
    case jump:
    case pensive:
    case point_at:
    case wave_hands: order_apply(u, see_animal); return 0;
    case film_video:
        // An even draw after each round of filming; the camera stays in hand for another round and
        // goes only when the visitor returns to watching.
        if (misc.random_range(0, 1) == 1) {
            order_apply(u, film_video);
        } else {
            u.detach_props_of_type(visit_type_camera, true);
            order_apply(u, see_animal);
        }
        return 0;
    default: return visit_photo_step(u, take_photo1) ? 0 : 1;
    }
}

// Stealing

void thief_flee_centre(int width, int depth, int x, int z, int octant, int16_t& out_x, int16_t& out_z) {
    // Diagonal octants leave both steps at zero, so the centre is then the thief's own cell.
    int16_t dx = 0, dz = 0;
    if (!(octant & 1)) Unit::octant_step(octant, dx, dz);
    // Kept inside the grid: x 95 with a step of 1 and width 100 gives 105, cut to 99. A width of 0
    // still leaves a valid range, from 0 to 0.
    out_x = static_cast<int16_t>(std::clamp(x + dx * 10, 0, std::max(0, width - 1)));
    out_z = static_cast<int16_t>(std::clamp(z + dz * 10, 0, std::max(0, depth - 1)));
}

namespace {

int visit_escape_failed(Unit& u) {
    u.go_idle();
    return 2;
}

// The theft is booked and shown; the thief turns three quarters, steps aside and runs for the roads
// ten cells further on.
int visit_steal_and_run(Unit& u) {
    u.stand_on_ground();
    Zoo* park = u.zoo();
    const Item* stall = item_array.item(running_unit_order(u).item);
    const float amount = misc.random_float(uvisitor_steaacmn, uvisitor_steaacmx);
    // Sound: a stall that has gone meanwhile has nothing to take.
    if (park && stall) {
        // Booked before the escape is tried, so a thief who finds no way out has still taken the
        // money.
        unit_game_side().book_theft(*park, amount);
        park_view_side().show_cost({stall->x, stall->y, stall->x2, stall->y2}, amount, CostColour{255, 0, 0, 255});
    }
    // Adding 270 degrees equals a quarter turn the other way; the octant for the side step and the
    // flight is read after it.
    u.heading.set_degree(u.heading.get_degree() + 270.0f);
    const int octant = u.heading.get_octant();
    // A step along an axis octant; a diagonal one stays on its cell.
    int16_t dx = 0, dz = 0;
    if (!(octant & 1)) Unit::octant_step(octant, dx, dz);
    const int sx = u.cell_x + dx, sz = u.cell_z + dz;
    if (!u.can_step_to(sx, sz)) return visit_escape_failed(u);
    u.set_cell_position(sx, sz);
    MoveArea area(u);
    thief_flee_centre(park ? grid_of(park)->width : 0, park ? grid_of(park)->depth : 0, sx, sz, octant, area.centre_x,
                      area.centre_y);
    area.cage = 0;
    area.roads_only = 1;
    int16_t tx = 0, tz = 0;
    if (!u.pick_wander_destination(tx, tz, &area, false, false)) return visit_escape_failed(u);
    u.walk.cancel_motion();
    // Set only after the failing exits, so the flag goes with a flight under way. The order's
    // process reads it to tell this run from the walk to the stall, and clears it.
    u.set_fleeing(true);
    u.walk.move_to(tx, tz, 1, order_no_height);
    return 0;
}

} // namespace

// The walk to the stall and the flight from it pass through the same cases; the fleeing flag tells
// them apart.
int visitor_steal_order_process(Unit& u) {
    UnitOrder& order = running_unit_order(u);
    switch (u.action.kind) {
    case action_kind::idle:
    case action_kind::walk: order_face(u, order.para2); return 0;
    case action_kind::turn_left:
    case action_kind::turn_right:
        if (u.walk.goal_count > 0) {
            order_resume(u);
            return 0;
        }
        // The run is over: the flag is cleared before the order ends, so that it doesn't outlast
        // the theft.
        if (u.fleeing()) {
            u.set_fleeing(false);
            u.go_idle();
            return 1;
        }
        u.stand_on_item(item_array.item(order_reserved_item(u)));
        order_apply(u, visit_action::steal);
        // The server's part starts together with the thief's action; a stall without a server is
        // robbed without it.
        if (Item* stall = item_array.item(order.item); stall && stall->server)
            stall->server->start_order("ORDER_STDSVR_STEAL", 0, -1, 0);
        return 0;
    case visit_action::steal: return visit_steal_and_run(u);
    default: return 1;
    }
}
