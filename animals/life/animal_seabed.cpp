// Searching the seabed (task 35) and the jet move (task 36): two swims through the animal's tank.
#include "animals/animal.h"

#include "engine/misc.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"
#include "world/regions/tank.h"

#include <array>
#include <utility>

namespace {

constexpr uint32_t seabed_start = 117, seabed_dive = 118, seabed_finish = 119;
constexpr uint32_t jet_start = 120;
constexpr uint16_t jet_action = 1099;
constexpr uint16_t seabed_cell_no_search = 0x20; // a cell flag that ends the scan of its column
constexpr int seabed_spot_count = 5;

} // namespace

int UAnimal::compare_seabed_spots(const SeabedSpot& a, const SeabedSpot& b) {
    if (a.height > b.height) return 1;
    if (a.height < b.height) return -1;
    switch (misc.random_range(0, 2)) {
    case 0: return 0;
    case 1: return -1;
    default: return 1;
    }
}

void UAnimal::begin_search_seabed() { begin_at(seabed_start, false); }

void UAnimal::process_search_seabed() {
    if (task.state == seabed_start || task.state == seabed_finish) {
        notify_task(1);
        return;
    }
    if (task.state != seabed_dive) return;
    MoveArea area(*this);
    area.centre_x = area.centre_y = -1;
    const Tank* tank = get_tank(-1, -1);
    const ZooGrid* park = grid_of(zoo());
    if (!tank || !park) {
        notify_task(0);
        return;
    }
    std::array<SeabedSpot, seabed_spot_count> spots{};
    for (int x = tank->x1 + 1; x <= tank->x2 - size; ++x)
        for (int y = tank->z1 + 1; y <= tank->z2 - size; ++y) {
            // A footprint cell outside the tank (or marked against the search) ends this column.
            bool open = true;
            for (int fx = x; open && fx < x + size; ++fx)
                for (int fy = y; open && fy < y + size; ++fy) {
                    const ZooCell* c = park->cell(fx, fy);
                    open = c && c->tank_id() == tank->id && !c->has_flag(seabed_cell_no_search);
                }
            if (!open) break;
            const float h = max_ground_height(x, y, x + size - 1, y + size - 1);
            SeabedSpot& last = spots[seabed_spot_count - 1];
            if (h > last.height || (h == last.height && misc.random_range(0, 1) != 1)) continue;
            last = SeabedSpot{static_cast<int16_t>(x), static_cast<int16_t>(y), h};
            // An insertion sort: sound whatever the comparator answers for equal floors.
            for (int i = 1; i < seabed_spot_count; ++i)
                for (int j = i; j > 0 && compare_seabed_spots(spots[j - 1], spots[j]) > 0; --j)
                    std::swap(spots[j - 1], spots[j]);
        }
    int filled = 0; // the empty spots, above any ground, sort last
    while (filled < seabed_spot_count && spots[filled].height < SeabedSpot{}.height) ++filled;
    const ZooCell* centre = park->cell(cell_x + size / 2, cell_z + size / 2);
    const float surface = centre ? ZooGrid::level_to_height(centre->water_level()) : 0.0f;
    // Only the spots filled weigh, deepest most, never below 0; without any weight the deepest is taken.
    std::array<float, seabed_spot_count> weights{};
    float total = 0;
    for (int i = 0; i < filled; ++i) {
        const float w = (surface - spots[i].height) * static_cast<float>(seabed_spot_count - i);
        weights[i] = w > 0 ? w : 0;
        total += weights[i];
    }
    int start = 0;
    if (total > 0) {
        const float r = misc.random_float(0, total);
        float sum = 0;
        for (int i = 0; i < filled; ++i) {
            sum += weights[i];
            if (sum > r) {
                start = i;
                break;
            }
        }
    }
    const SeabedSpot* chosen = nullptr;
    for (int i = start; i < filled && !chosen; ++i)
        if (is_valid_destination(spots[i].x, spots[i].y, area, true, false)) chosen = &spots[i];
    if (!chosen) {
        notify_task(0);
        return;
    }
    const auto depth = static_cast<int16_t>(chosen->height + collision_box.half_extents[2] + 2.0f);
    const int queued = set_order("ORDER_ANIMAL_SEARCH_SEABED", static_cast<uint16_t>(chosen->x),
                                 static_cast<uint16_t>(chosen->y), 0, 0, -1, 0, 0, depth);
    // The task waits in its last state while the dive runs; a refused dive ends it there at once.
    if (task.state == seabed_dive) notify_task(0);
    if (queued == 0 && task.state == seabed_finish) notify_task(0);
}

void UAnimal::search_seabed_finished(int16_t result) {
    if (task.state == seabed_finish) {
        end_task(1);
        return;
    }
    if (task.state == seabed_dive) task.state = seabed_finish;
    else if (task.state == seabed_start && result != 0) task.state = seabed_dive;
}

void UAnimal::begin_jet_move() { begin_at(jet_start, false); }

void UAnimal::process_jet_move() {
    if (!one_order_process(jet_start)) return;
    MoveArea area(*this);
    area.centre_x = area.centre_y = -1;
    int16_t x = 0, y = 0;
    if (!pick_wander_destination(x, y, &area, true, false)) {
        notify_task(0);
        return;
    }
    if (set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0, -1, 0, 0,
                  order_no_height) == 0)
        return;
    // The dart plays its own animation over the move.
    ActionRecord dart;
    dart.set(jet_action, 0, 0, 0, order_no_height);
    apply_action(dart, 0, 1, 0);
}

void UAnimal::jet_move_finished(int16_t result) { one_order_finished(jet_start, result); }
