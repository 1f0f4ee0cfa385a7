// A ride on the touring train or a touring boat: the unit walks to the station or the lake's dock, goes
// inside, waits for the vehicle, rides (a visitor looks around, takes photos, talks), waits a moment,
// pays (visitors) and comes out. The park world seats the waiting units and tells their tasks when they
// boarded and when the ride is over. The two tasks are twins; the boat has no settle step.
//
// The task parameter is the station's or lake's item id until the unit is inside, then a countdown in game
// milliseconds; the task value holds the game time the wait began, then the time the ride began.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit.h"
#include "units/unit_game_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/rides/boat.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"

namespace {

using namespace generic_step;

constexpr int ride_max_attempts = 100;
constexpr int ride_message_enters = 57;

enum class RidePhase { start, go, enter, settle, wait, ride, after, leave, done, none };

struct RideKind {
    uint32_t first;    // the start step
    bool settle;       // a settle step between entering and waiting
    const char* point; // the interaction point walked to
    int fare_kind;     // 0 train, 1 boat
    int opinion_board; // a visitor's opinions on boarding and after the ride
    int opinion_end;
};

constexpr RideKind ride_train{train_start, true, "USE_TRAIN", 0, 13, 15};
constexpr RideKind ride_boat{boat_start, false, "USE_BOAT", 1, 14, 16};

RidePhase ride_phase(const RideKind& k, uint32_t state) {
    if (state < k.first) return RidePhase::none;
    uint32_t d = state - k.first;
    if (!k.settle && d >= 3) ++d;
    return d <= 8 ? static_cast<RidePhase>(d) : RidePhase::none;
}

uint32_t ride_step(const RideKind& k, RidePhase phase) {
    auto d = static_cast<uint32_t>(phase);
    if (!k.settle && d >= 4) --d;
    return k.first + d;
}

// The ride's item (station or lake) when the item is one of that kind.
Item* ride_item(const RideKind& k, uint32_t id) {
    Item* it = id ? item_array.item(id) : nullptr;
    if (!it) return nullptr;
    const bool right_kind = k.fare_kind == 0 ? it->as_train_station() != nullptr : it->as_boat_lake() != nullptr;
    return right_kind ? it : nullptr;
}

bool ride_open(const RideKind& k, Item& it) {
    return k.fare_kind == 0 ? it.as_train_station()->is_open() : it.as_boat_lake()->is_open();
}

float ride_fare(const RideKind& k, Item& it) {
    return k.fare_kind == 0 ? it.as_train_station()->admission : it.as_boat_lake()->admission;
}

uint32_t ride_wait_limit(const RideKind& k) {
    return k.fare_kind == 0 ? train_constants.max_visitor_wait : static_cast<uint32_t>(boat_settings.visitor_wait);
}

int32_t ride_pause() { return misc.random_range(3, 9) * 1000; }

// The unit's seat number within its car of the train (seats restart at 1 in each car); 0 when not seated.
int ride_train_seat(TrainStation& station, Unit& u) {
    TrainSystem* train = station.train.get();
    for (int32_t i = 0; train && i < train->vehicle_count; ++i)
        if (TrainVehicle* v = train->vehicle(i))
            for (int k = 1; k <= v->seat_count; ++k)
                if (v->seat_unit(k) == &u) return k;
    return 0;
}

Boat* ride_boat_of(BoatLake& lake, const Unit& u) { return lake.fleet ? lake.fleet->find_boat_of(&u) : nullptr; }

int ride_boat_seat(Boat& boat, const Unit& u) {
    for (int k = 1; k <= static_cast<int>(boat.seats.size()); ++k)
        if (boat.seat_unit(k) == &u) return k;
    return 0;
}

void ride_order(Unit& u, const char* name) { u.set_order(name, 0, 0, 0, 0, -1, 0, 0, order_no_height); }

void ride_photo(Unit& u, bool left) { ride_order(u, left ? "ORDER_SIT_TAKE_PHOTO_L" : "ORDER_SIT_TAKE_PHOTO_R"); }

// A visitor's look around, one of two ways.
void ride_look_around(Unit& u) { ride_order(u, misc.random(2) ? "ORDER_SIT_SEE_AROUND1" : "ORDER_SIT_SEE_AROUND2"); }

void ride_train_activity(Unit& u, TrainStation& station) {
    if (misc.random(2) == 0) {
        ride_look_around(u);
        return;
    }
    if (!station.train || station.train->is_stopped()) return;
    if (const int seat = ride_train_seat(station, u)) ride_photo(u, seat % 2 == 0);
}

// A visitor in a boat: half the draws look around, the others act by the boat's kind: a photo in a small
// boat, a talk with the passenger opposite in a big one (or a photo when it carries two at most).
void ride_boat_activity(Unit& u, Boat& boat) {
    if (misc.random(2) == 0) {
        ride_look_around(u);
        return;
    }
    const int seats = static_cast<int>(boat.seats.size());
    const int occupied = seats - boat.free_seats();
    const int own = ride_boat_seat(boat, u);
    if (boat.kind == Boat::kind_small) {
        if (occupied > 1 && own) ride_photo(u, own % 2 == 0);
        else if (occupied <= 1) ride_photo(u, misc.random(2) != 0);
        return;
    }
    if (boat.kind != Boat::kind_big) return;
    if (occupied >= 2 && u.queue_empty() && own && seats > 0) {
        int opposite = (seats / 2 + own) % seats;
        if (opposite == 0) opposite = seats;
        Unit* other = unit_of(boat.seat_unit(opposite));
        if (other && other != &u && other->queue_empty() && misc.random(2)) {
            const bool talks = misc.random(2) != 0;
            ride_order(u, talks ? "ORDER_SIT_TALK_LISTEN" : "ORDER_SIT_LISTEN_TALK");
            ride_order(*other, talks ? "ORDER_SIT_LISTEN_TALK" : "ORDER_SIT_TALK_LISTEN");
            return;
        }
    }
    if (occupied <= 2) ride_photo(u, misc.random(2) != 0);
}

// Whether the unit still sits in the ride's vehicle.
bool ride_seated(const RideKind& k, Item& it, Unit& u) {
    if (k.fare_kind == 0) {
        TrainStation& station = *it.as_train_station();
        return station.train && ride_train_seat(station, u) != 0;
    }
    return ride_boat_of(*it.as_boat_lake(), u) != nullptr;
}

void ride_process(Unit& u, const RideKind& k) {
    switch (ride_phase(k, u.task.state)) {
    case RidePhase::start:
    case RidePhase::done: u.notify_task(1); return;
    case RidePhase::go: {
        Item* it = ride_item(k, static_cast<uint32_t>(u.task.parameter));
        const Zoo* park = it ? it->zoo() : nullptr;
        const ZooCell* c = park ? grid_of(park)->cell(it->x, it->y) : nullptr;
        if (!it || !ride_open(k, *it) || it->zoo_id != u.zoo_index || !c || c->cage_id() != 0 || it->damage >= 100) {
            u.notify_task(0);
            return;
        }
        int16_t group = 0, point = 0;
        InteractPoint p;
        const ItemInfo* info = it->info();
        if (!u.find_interact_point(*it, &group, &point, k.point) || !info ||
            !info->get_interact_point(&p, group, point, it->x, it->y, it->orientation)) {
            u.notify_task(1);
            return;
        }
        u.reserve_interact_point(*it, group, point);
        u.order_move(p.x, p.z, p.direction, 0, order_no_height);
        return;
    }
    case RidePhase::enter: {
        Item* it = ride_item(k, static_cast<uint32_t>(u.task.parameter));
        if (!it || it->inside_count >= it->max_inside_count() || !ride_open(k, *it)) {
            u.notify_task(0);
            return;
        }
        u.release_interact_points();
        u.enter_item(*it);
        if (u.is_animal()) {
            const Zoo* park = it->zoo();
            const std::string name = u.display_name();
            unit_game_side().post_unit_message(ride_message_enters, static_cast<uint16_t>(u.id),
                                               park ? grid_of(park)->firm_id : 0, name.c_str(), it->display_name());
        }
        u.notify_task(1);
        return;
    }
    case RidePhase::settle:
        u.task.parameter -= static_cast<int32_t>(world_frame_game_ms);
        if (u.task.parameter <= 0) u.notify_task(1);
        return;
    case RidePhase::wait:
        if (app_game_time_ms - u.task.value > ride_wait_limit(k)) u.notify_task(0);
        return;
    case RidePhase::ride: {
        // A vehicle or item gone under the rider ends the ride.
        Item* it = ride_item(k, u.inside_item);
        if (!it || !ride_seated(k, *it, u)) {
            u.notify_task(0);
            return;
        }
        if (!u.is_visitor() || misc.random_range(0, 1000) > 15) return;
        if (k.fare_kind == 0) ride_train_activity(u, *it->as_train_station());
        else if (Boat* boat = ride_boat_of(*it->as_boat_lake(), u)) ride_boat_activity(u, *boat);
        return;
    }
    case RidePhase::after: {
        Item* it = ride_item(k, u.inside_item);
        if (it && ride_open(k, *it)) {
            u.task.parameter -= static_cast<int32_t>(world_frame_game_ms);
            if (u.task.parameter <= 0) u.notify_task(1);
        } else {
            u.notify_task(1);
        }
        return;
    }
    case RidePhase::leave:
        if (u.leave_item(-1, -1)) u.notify_task(1);
        return;
    case RidePhase::none: return;
    }
}

// Off the vehicle: props dropped, a visitor's orders and motion stopped (the task goes on), out of the
// scene at once and let go by the vehicle; then the pause inside.
void ride_get_off(Unit& u, const RideKind& k, bool rode) {
    u.detach_props(false);
    if (u.is_visitor()) {
        const uint32_t held = u.task.task;
        u.task.task = 0;
        u.stop_task(0);
        u.task.task = held;
        if (rode) u.record_opinion(k.opinion_end);
    }
    u.remove_from_scene(false);
    static constexpr float zero[3] = {};
    u.attach_to(nullptr, 0, zero, zero);
    u.task.state = ride_step(k, RidePhase::after);
    u.task.parameter = ride_pause();
}

// A visitor's fare for the ride it had, booked once as the ride ends.
void ride_pay(Unit& u, const RideKind& k) {
    Item* it = ride_item(k, u.inside_item);
    if (!u.is_visitor() || !it) return;
    const float fare = ride_fare(k, *it);
    if (Zoo* park = it->zoo()) unit_game_side().book_ride(*park, k.fare_kind, fare);
    u.add_money_spent(fare);
    u.log_ride(u.task, *it);
}

void ride_finished(Unit& u, const RideKind& k, int16_t result) {
    TaskRecord& t = u.task;
    const RidePhase phase = ride_phase(k, t.state);
    const auto to = [&](RidePhase p) { t.state = ride_step(k, p); };
    if (result) {
        switch (phase) {
        case RidePhase::start: to(RidePhase::go); break;
        case RidePhase::go:
            if (u.reservation_count > 0) {
                t.counter = 0;
                to(RidePhase::enter);
            } else if (++t.counter >= ride_max_attempts) {
                to(RidePhase::done);
            }
            break;
        case RidePhase::enter:
            if (k.settle) {
                to(RidePhase::settle);
                t.parameter = ride_pause();
            } else {
                to(RidePhase::wait);
                t.value = app_game_time_ms;
            }
            break;
        case RidePhase::settle:
            to(RidePhase::wait);
            t.value = app_game_time_ms;
            break;
        case RidePhase::wait:
            if (u.is_visitor()) u.record_opinion(k.opinion_board);
            to(RidePhase::ride);
            t.value = app_game_time_ms;
            break;
        case RidePhase::ride:
            ride_get_off(u, k, true);
            ride_pay(u, k);
            break;
        case RidePhase::after: to(RidePhase::leave); break;
        case RidePhase::leave: to(RidePhase::done); break;
        case RidePhase::done: u.end_task(1); break;
        case RidePhase::none: break;
        }
        return;
    }
    switch (phase) {
    case RidePhase::go:
    case RidePhase::leave: to(RidePhase::done); break;
    case RidePhase::enter:
        if (++t.counter >= ride_max_attempts) to(RidePhase::done);
        break;
    case RidePhase::wait:
        to(RidePhase::after);
        t.parameter = ride_pause();
        break;
    case RidePhase::ride: ride_get_off(u, k, false); break;
    default: break;
    }
}

} // namespace

void Unit::train_begin() { task.state = task.result_state = train_start; }
void Unit::train_process() { ride_process(*this, ride_train); }
void Unit::train_finished(int16_t result) { ride_finished(*this, ride_train, result); }
void Unit::boat_begin() { task.state = task.result_state = boat_start; }
void Unit::boat_process() { ride_process(*this, ride_boat); }
void Unit::boat_finished(int16_t result) { ride_finished(*this, ride_boat, result); }

void Unit::ride_end() {
    detach_props(false);
    release_interact_points();
    leave_item(-1, -1);
    if (attach_owner()) {
        remove_from_scene(false);
        static constexpr float zero[3] = {};
        attach_to(nullptr, 0, zero, zero);
    }
}

std::optional<uint32_t> Unit::ride_start_time() const {
    if (!inside_item) return std::nullopt;
    if ((task.task == base_task::use_touring_train && task.state == train_ride) ||
        (task.task == base_task::use_touring_boat && task.state == boat_ride))
        return task.value;
    return std::nullopt;
}
