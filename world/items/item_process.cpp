// The per-tick step of an item: its own orders, the tank filter, show performers, the service figure,
// the particle effect's on and off cycle, rides and shows.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/colour.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_emitter.h"
#include "world/animal_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo_grid.h"
#include "world/park_drawing_side.h"
#include "world/regions/tank.h"
#include "world/unit_body.h"

#include <strings.h>

#include <cmath>
#include <cstring>

namespace {

// A ride that isn't full waits until this many game ms have passed since last_run. The test in
// process() is a less-than, so a gap of 30000 still waits and 30001 starts the ride.
constexpr uint32_t ride_wait_ms = 30001;

// Id 0 stands for no item, so an empty performer slot or an unset ball comes out as null and
// callers need just the null check.
Item* item_by_id(uint32_t id) { return id ? item_array.item(id) : nullptr; }

// The tank under the filter's footprint, else at one of its "Attachwall" points.
Tank* filter_tank(Item& filter, Zoo& zoo) {
    // Both corners belong to the footprint. The scan runs through y for the lowest x first, and
    // the first cell with a tank decides, even if the filter touches a second tank.
    for (int cx = filter.x; cx <= filter.x2; ++cx)
        for (int cz = filter.y; cz <= filter.y2; ++cz)
            if (const ZooCell* c = grid_of(&zoo)->cell(cx, cz); c && c->tank_id())
                return grid_of(&zoo)->tanks.get(c->tank_id());
    const ItemInfo* info = filter.info();
    if (!info) return nullptr;
    // Groups and points count from 1 while groups[] counts from 0, hence g - 1. The second bound
    // ends the walk at max_groups whatever group_count says.
    for (int g = 1; g <= info->group_count && g <= ItemInfo::max_groups; ++g)
        for (int k = 1; k <= info->groups[g - 1].count; ++k) {
            InteractPoint p{};
            if (!info->get_interact_point(&p, g, k, filter.x, filter.y, filter.orientation)) continue;
            if (strcasecmp(p.name, "Attachwall") != 0) continue;
            // An "Attachwall" point whose cell has no tank doesn't end the search; the next such
            // point is tried.
            if (const ZooCell* c = grid_of(&zoo)->cell(p.x, p.z); c && c->tank_id())
                return grid_of(&zoo)->tanks.get(c->tank_id());
        }
    return nullptr;
}

// The filter's damage sets the dirt level it can hold the tank to. A dirtier tank is brought down
// in one step; one at or below the limit is left alone, so its surfaces and animals aren't touched
// either.
void run_filter(Item& filter) {
    Zoo* zoo = filter.zoo();
    Tank* tank = zoo ? filter_tank(filter, *zoo) : nullptr;
    if (!tank) return;
    const float limit = filter.damage * 0.01f * 4.0f;
    if (!(tank->dirt > limit)) return;
    // The fraction is dropped: damage 60 gives a limit of 2.4 and dirt becomes 2. The next tick
    // finds 2 below 2.4 and returns early, so the fade below isn't restarted until the dirt passes
    // the limit again.
    tank->dirt = std::trunc(limit);
    ParkDrawingSide& drawing = park_drawing_side();
    Colour target;
    target.set_argb(drawing.dirt_colour(tank->dirt));
    const DynArray& surfaces = tank->lists[Tank::list_water_surfaces];
    for (int32_t k = 1; k <= surfaces.count; ++k) {
        uint32_t id = 0;
        // The list holds surface ids as raw elements numbered from 1, so the id is copied out by
        // its bytes.
        std::memcpy(&id, surfaces.get(k), sizeof id);
        Actor* a = drawing.water_surface_actor(*zoo, id);
        if (!a) continue;
        a->set_translucent(1);
        // The fade begins at the colour the actor has now, so one started during an earlier fade
        // goes on without a jump.
        a->start_colour_fade(a->colour, target, 1000);
    }
    for (int32_t k = tank->lists[Tank::list_animals].count; k >= 1; --k)
        if (UnitBody* a = tank->animal_unit(k)) a->mark_water_comfort();
}

// Switches the emitter between running and stopped. effect_minute is stamped at each switch, so
// the same difference measures the on phase and the off phase. With particle_on_time 5, exactly 5
// minutes keeps it running and anything above stops it. The guard comes first because states[0] is
// read below.
void particle_cycle(Item& item) {
    const ItemInfo* info = item.info();
    ParticleEmitter* e = item.emitter;
    if (!e || !info || !info->particle_effect[0] || e->sequence_count() < 1 || !e->states) return;
    const float minutes = minutes_since(static_cast<float>(world_game_minute), static_cast<float>(item.effect_minute));
    if (!e->states[0].stopped) {
        if (minutes > info->particle_on_time) {
            e->stop();
            item.effect_minute = world_game_minute;
        }
    } else if (minutes > info->particle_off_time) {
        e->start();
        item.effect_minute = world_game_minute;
    }
}

void start_on(Item& performer, const char* name, uint16_t repeat = 0) { performer.start_order(name, repeat, -1, 0); }

// One performer's next move or act; false when the show's step ends with it.
bool walrus_step(Item& p) {
    // The draw is made just at position 1, where 1 out of 0 and 1 picks an act. With 0, or
    // anywhere else, the performer gets one of the moves.
    if (p.stage_position == 1 && misc.random_range(0, 1) == 1) {
        static const char* const acts[] = {"ORDER_LW_RUB", "ORDER_LW_SCRATCH", "ORDER_LW_SLEEP"};
        int r = misc.random_range(1, 3);
        start_on(p, acts[r - 1], static_cast<uint16_t>(misc.random_range(1, 5)));
        return false;
    }
    static const char* const moves[] = {"ORDER_LW_MOVE_1", "ORDER_LW_MOVE_2", "ORDER_LW_MOVE_3"};
    start_on(p, moves[misc.random_range(1, 3) - 1]);
    return true;
}

// Position 7 is the decision point: a pending turn back goes before anything else, then an act if
// the seal is on stage, then the chance to turn onto it. Elsewhere it simply moves on.
bool seal_step(Item& p, Item* ball) {
    if (p.stage_position == 7) {
        if (p.turn_back) {
            start_on(p, "ORDER_FSS_TURN_LEFT_ON_STAGE");
            return false;
        }
        if (p.on_stage) {
            // Of the seven rolls, 1 and 2 play ball, 3 and 4 wave, 5 and 6 clap, and 7 idles.
            // Playing also starts the ball's own order so both move together.
            int r = misc.random_range(1, 7);
            if (r <= 2) {
                start_on(p, "ORDER_FSS_PLAY_BALL");
                if (ball) start_on(*ball, "ORDER_FS_BALL_MOVE");
            } else if (r <= 4) {
                start_on(p, "ORDER_FSS_WAVE_ON_STAGE");
            } else if (r <= 6) {
                start_on(p, "ORDER_FSS_CLAP_ON_STAGE");
            } else {
                start_on(p, "ORDER_FSS_IDLE_ON_STAGE");
            }
            return false;
        }
        // Nine of the eleven values, 0 to 8, turn the seal onto the stage; 9 and 10 fall through
        // to an ordinary move.
        if (misc.random_range(0, 10) < 9) {
            start_on(p, "ORDER_FSS_TURN_RIGHT_ON_STAGE");
            return false;
        }
    }
    static const char* const moves[] = {"ORDER_FSS_MOVE_1", "ORDER_FSS_MOVE_2", "ORDER_FSS_MOVE_3", "ORDER_FSS_MOVE_4",
                                        "ORDER_FSS_MOVE_5"};
    start_on(p, moves[misc.random_range(1, 5) - 1]);
    return true;
}

bool dolphin_step(Item& p, Item* ball) {
    if (p.stage_position == 4 && misc.random_range(0, 1) == 1) {
        start_on(p, "ORDER_DDD_PLAY_BALL");
        if (ball) start_on(*ball, "ORDER_DD_BALL_MOVE");
        return false;
    }
    static const char* const moves[] = {"ORDER_DDD_SWIM_MOVE_1", "ORDER_DDD_SWIM_MOVE_2", "ORDER_DDD_SWIM_MOVE_3",
                                        "ORDER_DDD_SWIM_MOVE_4", "ORDER_DDD_SWIM_MOVE_5", "ORDER_DDD_SWIM_MOVE_6"};
    start_on(p, moves[misc.random_range(1, 6) - 1]);
    return true;
}

// Gives new orders to idle performers in slot order. A move lets the round go on to the next slot;
// an act or a turn on stage ends it, so later performers wait for another tick.
void run_show(Item& show, int item_type) {
    const ItemInfo* info = show.info();
    if (!info) return;
    const int slots = std::min<int>(info->show_animal_count, static_cast<int>(std::size(show.performers)));
    Item* ball = item_by_id(show.ball_id);
    for (int k = 1; k <= slots; ++k) {
        Item* p = item_by_id(show.performers[k - 1]);
        // Busy performers and empty slots are passed over without ending the round.
        if (!p || p->busy) continue;
        bool go_on = item_type == item_type_walrus_show ? walrus_step(*p)
                     : item_type == item_type_seal_show ? seal_step(*p, ball)
                                                        : dolphin_step(*p, ball);
        if (!go_on) return;
    }
}

} // namespace

// The item's own orders run before the record is looked up, so they advance even if info() gives
// null; everything after that needs the record.
void Item::process() {
    process_orders();
    const ItemInfo* i = info();
    if (!i) return;
    const int item_type = i->item_type;

    if (item_type == item_type_tank_filter) run_filter(*this);

    if (item_type == item_type_seal_show || item_type == item_type_walrus_show || item_type == item_type_dolphin_show) {
        for (uint16_t id : performers) {
            // The first empty slot ends the list, so performers stored behind a gap aren't stepped
            // here.
            if (!id) break;
            if (Item* p = item_by_id(id)) p->process_orders();
        }
        if (item_type != item_type_dolphin_show)
            if (Item* ball = item_by_id(ball_id)) ball->process_orders();
    }

    if (server) {
        server->turn_step(world_frame_game_ms);
        server->process_orders();
    }

    particle_cycle(*this);

    switch (item_type) {
    case item_type_seal_show:
    case item_type_walrus_show:
    case item_type_dolphin_show: run_show(*this, item_type); return;
    default: break;
    }
    // A ride still carrying out an order isn't started again; the wait and the passenger count
    // matter once it is idle.
    if (busy) return;
    const char* ride = item_type == item_type_sky_tower        ? "ORDER_SKYTOWER_MOVE"
                       : item_type == item_type_submarine_ride ? "ORDER_SUBMARINE_RIDE_MOVE"
                       : item_type == item_type_lift_ride      ? "ORDER_UVP_MOVE"
                                                               : nullptr;
    if (!ride || inside_count < 1) return;
    // A full ride leaves at once, a partly filled one after the wait. An empty one was already
    // turned away above, however long it stood.
    if (app_game_time_ms - last_run < ride_wait_ms && inside_count != max_inside_count()) return;
    const uint16_t repeat = item_type == item_type_sky_tower ? 0 : item_type == item_type_submarine_ride ? 2 : 100;
    start_order(ride, repeat, -1, 0);
    // Stamped at the start of the run, so the time the ride is moving counts towards the next
    // wait.
    last_run = app_game_time_ms;
}
