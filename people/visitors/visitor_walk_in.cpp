// The attractions a visitor goes into for a while and pays for on the way out. Walk-through buildings: the
// visitor claims an entrance point, steps further in, goes inside, later comes out on that inner cell and
// walks back out past the entrance. Direct ones: it goes in at the entrance and comes out where there is
// room. Rides (the sky tower, the submarine, the viewing platform) take it in only between rides and let it
// out once the ride it sat in is over. Seated shows: it takes a seat, watches with a gesture now and then,
// and gets up at its entrance point.
#include "data/game_side.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "people/visitors/visitor.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"

namespace {

enum class WalkInShape : uint8_t { walk_through, direct, seated };
enum class WalkInRide : uint8_t { none, queued, after_time };

// An attraction task: its first step, its shape, its entrance point, how far past the entrance a
// walk-through visitor stops (cells ahead and to the side), the game minutes it may last (from the
// task's start; a show's from the moment the visitor sits down) and how it waits for a ride.
struct WalkInRow {
    uint32_t task;
    uint32_t first_step;
    WalkInShape shape;
    const char* point;
    int8_t ahead, aside;
    const float* minutes;
    WalkInRide ride;
};

const WalkInRow walk_in_rows[] = {
    {499, 1612, WalkInShape::walk_through, "USE_BHOUSE", 2, 0, &uvisitor_bh_time, WalkInRide::none},
    {500, 1619, WalkInShape::walk_through, "USE_ARCADE", 1, 0, &uvisitor_ga_time, WalkInRide::none},
    {502, 1633, WalkInShape::walk_through, "USE_SHOWCASE", 2, 0, &uvisitor_ss_time, WalkInRide::none},
    {504, 1645, WalkInShape::walk_through, "USE_AQUARIUM", 3, 0, &uvisitor_aq_time, WalkInRide::none},
    {507, 1660, WalkInShape::walk_through, "USE_FISHSHOP", 3, 2, &uvisitor_fs_time, WalkInRide::none},
    {503, 1640, WalkInShape::direct, "USE_FEEDING", 0, 0, &uvisitor_ff_time, WalkInRide::none},
    {512, 1687, WalkInShape::direct, "USE_SOUVSHOP", 0, 0, &uvisitor_sos_time, WalkInRide::none},
    {516, 1708, WalkInShape::direct, "USE_OCEANDOME", 0, 0, &uvisitor_od_time, WalkInRide::none},
    {494, 1586, WalkInShape::direct, "USE_SKYTOWER", 0, 0, nullptr, WalkInRide::queued},
    {496, 1596, WalkInShape::walk_through, "USE_MARIRIDE", 5, 0, &uvisitor_sr_time, WalkInRide::after_time},
    {501, 1626, WalkInShape::walk_through, "USE_UVPLATFO", 9, 0, &uvisitor_uvp_time, WalkInRide::after_time},
    {514, 1696, WalkInShape::seated, "USE_DOLPHIND", 0, 0, &uvisitor_dd_time, WalkInRide::none},
    {515, 1702, WalkInShape::seated, "USE_FEEDINGSEAL", 0, 0, &uvisitor_fes_time, WalkInRide::none},
};

constexpr int walk_in_tries = 100;

// The steps by shape, counted from the first.
namespace wt {
constexpr uint32_t start = 0, approach = 1, step_in = 2, enter = 3, inside = 4, walk_out = 5, done = 6;
}
namespace dr {
constexpr uint32_t start = 0, approach = 1, enter = 2, inside = 3, done = 4;
}
namespace st {
constexpr uint32_t start = 0, approach = 1, sit_down = 2, watch = 3, get_up = 4, done = 5;
}

const char* const walk_in_gestures[] = {
    "ORDER_VISITOR_SIT_CLAP_HANDS",   "ORDER_VISITOR_SIT_PENSIVE",    "ORDER_VISITOR_SIT_POINT",
    "ORDER_VISITOR_SIT_STRETCH_ARMS", "ORDER_VISITOR_SIT_WAVE_HANDS", "ORDER_VISITOR_SIT_YAWN",
};

const WalkInRow* walk_in_row(uint32_t task) {
    for (const WalkInRow& r : walk_in_rows)
        if (r.task == task) return &r;
    return nullptr;
}

uint32_t walk_in_last(const WalkInRow& row) {
    switch (row.shape) {
    case WalkInShape::walk_through: return wt::done;
    case WalkInShape::direct: return dr::done;
    case WalkInShape::seated: return st::done;
    }
    return 0;
}

// One cell along an axis octant (0 +x, 2 +z, 4 -x, 6 -z).
void walk_in_axis(int octant, int& dx, int& dz) {
    static constexpr int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const int k = (octant & 7) / 2;
    dx = steps[k][0];
    dz = steps[k][1];
}

bool walk_in_is_ride(const WalkInRow& row) { return row.ride != WalkInRide::none; }

} // namespace

void UVisitor::walk_in_inside_point(int x, int z, int direction, int ahead, int aside, int& out_x, int& out_z) {
    // A diagonal entrance steps in along the axis octant just before it.
    const int d = (direction & 7) & ~1;
    int ax = 0, az = 0, sx = 0, sz = 0;
    walk_in_axis(d, ax, az);
    walk_in_axis(d + 2, sx, sz);
    out_x = x + ahead * ax + aside * sx;
    out_z = z + ahead * az + aside * sz;
}

bool UVisitor::is_walk_in_task(uint32_t task_id) { return walk_in_row(task_id) != nullptr; }

std::vector<uint32_t> UVisitor::walk_in_tasks() {
    std::vector<uint32_t> out;
    for (const WalkInRow& r : walk_in_rows) out.push_back(r.task);
    return out;
}

void UVisitor::begin_walk_in() {
    const WalkInRow* row = walk_in_row(task.task);
    if (!row) return;
    task.state = task.result_state = row->first_step;
    task.value = 0; // failed tries to come out on the inner cell
}

void UVisitor::end_walk_in() {
    ride_queued = 0;
    end_inside_task();
    seated = 0;
    seated_since = 0;
}

// Claims a free entrance point and walks there: a failed try when none is free, a failure when the item
// may not be used.
static void walk_in_approach(UVisitor& v, const WalkInRow& row) {
    Item* it = v.usable_item(v.task.parameter);
    const ItemInfo* info = it ? it->info() : nullptr;
    if (!info) {
        v.notify_task(0);
        return;
    }
    int16_t group = 0, point = 0;
    InteractPoint at{};
    if (!v.find_interact_point(*it, &group, &point, row.point) ||
        !info->get_interact_point(&at, group, point, it->x, it->y, it->orientation) ||
        !v.reserve_interact_point(*it, group, point)) {
        v.notify_task(1); // a failed try
        return;
    }
    if (row.shape != WalkInShape::direct) {
        v.use_point_x = static_cast<int16_t>(at.x);
        v.use_point_y = static_cast<int16_t>(at.z);
        v.use_point_dir = static_cast<int8_t>(at.direction & 7);
    }
    v.walk_in_move(at.x, at.z, at.direction);
}

void UVisitor::walk_in_move(int x, int z, int facing) {
    const uint32_t running = task.task, step = task.state;
    if (!order_move(x, z, facing, 0, order_no_height) && task.task == running && task.state == step) notify_task(0);
}

void UVisitor::walk_in_board(bool ride) {
    const WalkInRow* row = walk_in_row(task.task);
    Item* it = item_array.item(static_cast<uint32_t>(task.parameter));
    if (!it) {
        // Gone while the visitor walked there: nothing to wait for.
        release_interact_points();
        task.state = row->first_step + walk_in_last(*row);
        notify_task(1);
        return;
    }
    if (it->inside_count >= it->max_inside_count() || (ride && it->busy)) {
        release_interact_points();
        notify_task(0);
        return;
    }
    if (ride && it->inside_count < 1) it->last_run = app_game_time_ms;
    release_interact_points();
    enter_item(*it);
    if (ride) ride_finished = 0;
    if (row->shape == WalkInShape::seated) {
        seated = 1;
        seated_since = game_side().minute_of_day();
    }
    notify_task(1);
}

bool UVisitor::walk_in_come_out(int x, int z) {
    const uint32_t item = inside_item;
    if (!item || !item_array.item(item)) {
        // The attraction is gone: out at once, without a visit.
        if (item) leave_item(-1, -1);
        seated = 0;
        seated_since = 0;
        const WalkInRow* row = walk_in_row(task.task);
        task.state = row->first_step + walk_in_last(*row);
        notify_task(1);
        return false;
    }
    if (!leave_item(static_cast<int16_t>(x), static_cast<int16_t>(z))) return false;
    task.parameter = static_cast<int32_t>(item);
    seated = 0;
    seated_since = 0;
    notify_task(1);
    return true;
}

void UVisitor::process_walk_in() {
    const WalkInRow* row = walk_in_row(task.task);
    if (!row) return;
    const uint32_t step = task.state - row->first_step;
    if (step == wt::start || step == walk_in_last(*row)) {
        notify_task(1);
        return;
    }
    if (step == wt::approach) {
        walk_in_approach(*this, *row);
        return;
    }
    const float now = game_side().minute_of_day();
    auto time_over = [&](float since) { return !row->minutes || minutes_since(now, since) > *row->minutes; };
    const bool ride = walk_in_is_ride(*row);
    auto ride_over = [&] {
        const Item* it = item_array.item(inside_item);
        return !ride || !it || (!it->busy && ride_finished);
    };
    switch (row->shape) {
    case WalkInShape::walk_through:
        switch (step) {
        case wt::step_in: {
            int x = 0, z = 0;
            walk_in_inside_point(use_point_x, use_point_y, use_point_dir, row->ahead, row->aside, x, z);
            inside_point_x = static_cast<int16_t>(x);
            inside_point_y = static_cast<int16_t>(z);
            walk_in_move(x, z, use_point_dir);
            break;
        }
        case wt::enter: walk_in_board(ride); break;
        case wt::inside:
            // An inner cell the visitor can never come out on (off the map, built over) keeps it in for a
            // hundred tries; then it comes out wherever there is room.
            if (time_over(task.start_minute) && ride_over() && !walk_in_come_out(inside_point_x, inside_point_y) &&
                task.task == row->task && task.state == row->first_step + wt::inside && ++task.value >= walk_in_tries)
                walk_in_come_out(-1, -1);
            break;
        case wt::walk_out: walk_in_move(use_point_x, use_point_y, (use_point_dir + 4) & 7); break;
        default: break;
        }
        break;
    case WalkInShape::direct:
        if (step == dr::enter) walk_in_board(ride);
        else if (step == dr::inside && time_over(task.start_minute) && ride_over()) walk_in_come_out(-1, -1);
        break;
    case WalkInShape::seated:
        switch (step) {
        case st::sit_down: walk_in_board(false); break;
        case st::watch:
            if (!item_array.item(inside_item)) {
                walk_in_come_out(-1, -1);
            } else if (misc.random_range(0, 10) == 0) {
                const char* gesture = walk_in_gestures[misc.random_range(1, 6) - 1];
                set_order(gesture, 0, 0, 0, 0, -1, 0, 0, order_no_height);
            } else {
                notify_task(1);
            }
            break;
        case st::get_up: walk_in_come_out(use_point_x, use_point_y); break;
        default: break;
        }
        break;
    }
}

void UVisitor::walk_in_finished(int16_t result) {
    const WalkInRow* row = walk_in_row(task.task);
    if (!row) return;
    const uint32_t first = row->first_step, last = walk_in_last(*row);
    const uint32_t step = task.state - first;
    auto go = [&](uint32_t s) { task.state = first + s; };
    auto failed_step = [&] {
        if (++task.counter >= walk_in_tries) go(last);
    };
    if (step == last) {
        if (result == 1) end_task(1);
        return;
    }
    if (step == wt::start) {
        if (result == 1) go(wt::approach);
        return;
    }
    if (step == wt::approach) {
        if (result != 1) {
            go(last);
        } else if (reservation_count > 0 && !(row->ride == WalkInRide::queued && walk_in_ride_running())) {
            ride_queued = 0;
            task.counter = 0;
            go(step + 1);
        } else {
            // Queued at the entrance of a running ride: the point is claimed again on the next try.
            if (row->ride == WalkInRide::queued) ride_queued = 1;
            release_interact_points();
            failed_step();
        }
        return;
    }
    // The step that comes out of the attraction: the visit counted and the fee paid.
    const uint32_t out_step = row->shape == WalkInShape::walk_through ? wt::inside
                              : row->shape == WalkInShape::direct     ? dr::inside
                                                                      : st::get_up;
    if (result != 1) {
        if (row->shape == WalkInShape::seated && step == st::watch) return; // a gesture that failed
        failed_step();
        return;
    }
    if (row->shape == WalkInShape::seated && step == st::watch) {
        if (minutes_since(game_side().minute_of_day(), seated_since) > *row->minutes) go(st::get_up);
        return;
    }
    if (step == out_step) {
        if (Item* it = item_array.item(static_cast<uint32_t>(task.parameter))) {
            count_visit(*it, 0);
            pay_fee(*it);
        }
    }
    go(step + 1);
}

bool UVisitor::walk_in_ride_running() const {
    const Item* it = item_array.item(static_cast<uint32_t>(task.parameter));
    return it && it->busy;
}
