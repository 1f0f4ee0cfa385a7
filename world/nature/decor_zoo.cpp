// The zoo's decor, its shore test and its traffic.
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/nature/decor.h"
#include "world/park/zoo.h"
#include "world/rides/car_system.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr float underwater_height = -20.0f;
} // namespace

// The decor lives in decor_array and the zoo keeps its id. A water wave also marks its cell as an
// obstacle, a mark remove_decor takes off again.
Decor* Zoo::add_decor(int16_t type, int16_t model, int x, int z, const float position[3], float heading) {
    int16_t id =
        decor_array.add(zoo_id, type, model, static_cast<uint16_t>(x), static_cast<uint16_t>(z), position, heading);
    Decor* d = decor_array.get(id);
    auto stored = static_cast<uint32_t>(id);
    id_lists[list_decor].add(&stored);
    if (d && d->kind() == decor_water_wave)
        if (ZooCell* c = cell(x, z)) c->set_flag(cell_decor_obstacle, true);
    return d;
}

Decor* Zoo::decor(int64_t k) const { return decor_array.get(id_lists[list_decor].id_at(k)); }

// Here k is the 1-based position in the zoo's list, not a decor id. A position out of range does
// nothing, and an id without an object still loses its entry.
void Zoo::remove_decor(int64_t k, bool fade) {
    DynArray& list = id_lists[list_decor];
    if (k < 1 || k > list.count) return;
    uint32_t id = list.id_at(k);
    if (Decor* d = decor_array.get(id)) {
        if (d->kind() == decor_water_wave)
            if (ZooCell* c = cell(d->cell_x, d->cell_y)) c->set_flag(cell_decor_obstacle, false);
        // The model goes first because decor_array.remove would release it without knowing about
        // the fade.
        d->release_model(fade);
        decor_array.remove(id);
    }
    list.remove(k);
}

void Zoo::remove_flagged_decor() {
    // Walking from the end keeps the positions still to be visited unchanged when an entry is
    // removed.
    for (int32_t k = decor_count(); k >= 1; --k)
        if (Decor* d = decor(k); d && d->is_leaving()) remove_decor(k, true);
}

// The whole footprint must stand above the water line, while the footprint widened by one cell,
// cut at the map's edge, must reach below it. A lowest corner at exactly -20 fails both tests.
bool Zoo::is_shore_plant_ground(CellRect foot) const {
    constexpr float water_line = -20.0f;
    const CellRect around{std::max(foot.x1 - 1, 0), std::max(foot.z1 - 1, 0), std::min(foot.x2 + 1, width - 1),
                          std::min(foot.z2 + 1, depth - 1)};
    return min_corner_height(foot) > water_line && min_corner_height(around) < water_line;
}

bool Zoo::is_shore_cell(int x, int z) const {
    const ZooCell* c = cell(x, z);
    if (!c || c->water_kind() != water_pond) return false;
    int under = 0;
    for (int dz = 0; dz <= 1; ++dz)
        for (int dx = 0; dx <= 1; ++dx)
            if (const ZooCorner* k = corner(x + dx, z + dz); k && k->height < underwater_height) ++under;
    // Four corners under water is open pond and one or none is land, so neither counts as shore.
    return under == 2 || under == 3;
}

// Without an entrance or a road piece car_system stays null, and arrivals_allowed then lets
// everyone in.
void Zoo::create_car_system() {
    if (car_system) return;
    // The entrance: the ground items last first (then the others, where a catalogue lists it there).
    const Item* entrance = nullptr;
    for (int which = 1; which >= 0 && !entrance; --which)
        for (int32_t k = item_count(which); k >= 1 && !entrance; --k) {
            const Item* it = item(k, which);
            const ItemInfo* i = it ? it->info() : nullptr;
            if (i && i->item_type == item_type_entrance) entrance = it;
        }
    if (!entrance) return;

    // The road pieces last first; of two as near to the entrance, the one visited later (listed earlier).
    std::vector<Decor*> roads;
    for (int32_t k = decor_count(); k >= 1; --k)
        if (Decor* d = decor(k); d && d->kind() == decor_road) roads.push_back(d);
    Decor* nearest = nullptr;
    int best = 0;
    for (Decor* d : roads) {
        int distance = std::abs(d->cell_x - entrance->x) + std::abs(d->cell_y - entrance->y);
        // With pieces at positions 8 and 3 both 5 cells away, 8 is met first and the equal
        // distance lets 3 replace it.
        if (!nearest || distance <= best) {
            nearest = d;
            best = distance;
        }
    }
    if (!nearest) return;
    car_system = new CarSystem;
    car_system->init(zoo_id, *nearest, true);
    std::vector<const Decor*> used{nearest};
    for (Decor* d : roads) {
        if (car_system->stream_count >= CarSystem::max_streams) break;
        bool apart = true;
        // Another stream may share neither column nor row with one in use: beside (10, 4), a piece
        // at (10, 9) is refused and (12, 9) passes. The nearest piece refuses itself this way.
        for (const Decor* u : used) apart = apart && d->cell_x != u->cell_x && d->cell_y != u->cell_y;
        if (!apart) continue;
        car_system->init(zoo_id, *d, false);
        used.push_back(d);
    }
}

bool Zoo::arrivals_allowed() const { return !car_system || car_system->bus_waiting(); }

void Zoo::release_decor_and_traffic() {
    delete car_system;
    car_system = nullptr;
    DynArray& list = id_lists[list_decor];
    if (!list.storage) return;
    for (int32_t k = list.count; k >= 1; --k) decor_array.remove(list.id_at(k));
    list.clear(1);
}
