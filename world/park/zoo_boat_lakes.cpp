// The zoo's side of boat lakes: where route tiles may go, piers placed and listed in their lake, and the
// deletion that takes a pier out of its lake again.
#include "data/item_res.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/rides/boat_lake.h"
#include "world/zoo_services.h"

namespace {

constexpr int msg_off_map = 2;
constexpr int msg_occupied = 8;
constexpr int msg_boat_route = 11;

bool refuse(int message) {
    if (park_view_hooks.show_message) park_view_hooks.show_message(message);
    return false;
}

template <class Visit>
void each_lake(const Zoo& zoo, Visit visit) {
    const DynArray& lakes = zoo.list(list_boat_lakes);
    for (int32_t k = lakes.count; k >= 1; --k) {
        Item* it = item_array.item(lakes.id_at(k));
        if (BoatLake* lake = it ? it->as_boat_lake() : nullptr) visit(*lake);
    }
}

} // namespace

bool Zoo::can_place_route_tile(uint16_t, int x1, int z1, int x2, int z2) {
    if (x1 < 0 || z1 < 0 || x2 >= width || z2 >= depth || x1 > x2 || z1 > z2) return refuse(msg_off_map);
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z)
            if (cell(x, z)->has_flag(cell_outside_area)) return refuse(msg_off_map);
    bool route = false;
    each_lake(*this, [&](BoatLake& lake) {
        for (int32_t k = 1; k <= lake.route_tile_count(false) && !route; ++k) {
            const BoatRouteTile* t = lake.route_tile(static_cast<uint32_t>(k));
            route = t && t->x <= x2 && x1 < t->x + BoatRouteTile::size && t->z <= z2 && z1 < t->z + BoatRouteTile::size;
        }
    });
    if (route) return refuse(msg_boat_route);
    for (int which = 0; which <= 1; ++which)
        for (int32_t k = item_count(which); k >= 1; --k) {
            const Item* it = item(k, which);
            if (it && it->overlaps(x1, z1, x2, z2)) return refuse(msg_occupied);
        }
    return true;
}

Item* Zoo::add_boat_lake_dock(int16_t info, uint8_t orientation, int x, int z, bool pay) {
    Item* dock = add_item(info, orientation, x, z, pay, false);
    if (!dock) return nullptr;
    BoatLake* owner = nullptr;
    each_lake(*this, [&](BoatLake& lake) {
        for (int32_t k = 1; k <= lake.route_tile_count(false) && !owner; ++k) {
            const BoatRouteTile* t = lake.route_tile(static_cast<uint32_t>(k));
            if (t && dock->overlaps(t->x, t->z, t->x + BoatRouteTile::size - 1, t->z + BoatRouteTile::size - 1))
                owner = &lake;
        }
    });
    if (owner) owner->add_dock(*dock);
    return dock;
}

void Zoo::delete_item(Item* item, bool fade) {
    if (!item) return;
    const ItemInfo* info = item->info();
    if (info && info->item_type == BoatLake::dock_item_type)
        each_lake(*this, [&](BoatLake& lake) { lake.remove_dock(*item); });
    remove_item(item, true, false, fade);
}
