/*
 * Restores a boat lake's route from tile copies taken when the record was made. The undo first
 * matches the copies with the lake's present tiles slot by slot, marking copies that need carving
 * and removing tiles that have no copy. It then refills the tile list from the copies, carves the
 * channel, puts the removed piers back and books the two costs. Slot numbers tie these steps
 * together, so empty slots are carried along until the list is rebuilt.
 */
#include "world/park/edit/item_parts_undo.h"

#include "data/park/item_res.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/rides/boat_lake.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstddef>

// Slots count from 1, and an empty one is stored as empty, so copy k and lake tile k stay
// comparable in undo().
ItemPartsUndo::ItemPartsUndo(BoatLake& lake) : ZooUndo(kind), zoo_id(lake.zoo_id), item_id(lake.id) {
    for (int32_t k = 1; k <= lake.route_tile_count(false); ++k) {
        const BoatRouteTile* t = lake.route_tile(static_cast<uint32_t>(k));
        if (t) route_copies.add(new BoatRouteTile(*t));
        else route_copies.add_empty();
    }
}

void ItemPartsUndo::add_removed_dock(const Item& dock) {
    DockRecord d;
    d.named = dock.has_name();
    // Only a pier's own name is kept; one without stays unnamed when undo() places it again.
    if (d.named) d.name = dock.display_name();
    d.item_info = dock.info_index;
    d.orientation = static_cast<int8_t>(dock.orientation);
    d.x = dock.x;
    d.y = dock.y;
    d.elevation = dock.elevation;
    d.texture_variant = static_cast<int16_t>(dock.texture_variant);
    docks.push_back(std::move(d));
}

void ItemPartsUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    Item* item = item_array.item(item_id);
    BoatLake* lake = item ? item->as_boat_lake() : nullptr;
    if (!zoo || !lake || lake->zoo() != zoo) return;
    // An open lake keeps its route as it is (its tiles cannot be removed while boats run): it is closed
    // first.
    if (lake->is_open()) lake->close();
    lake->flag_route_corners(true);

    const int32_t L = lake->route_tile_count(false), R = route_copies.slot_count();
    int x_min = 1000, z_min = 1000, x_max = 0, z_max = 0;
    auto differs = [](const BoatRouteTile& a, const BoatRouteTile& b) {
        return a.id != b.id || a.lake != b.lake || a.kind != b.kind || a.link_a != b.link_a || a.link_b != b.link_b;
    };
    // The mark is set on the copy, not on the lake's tile, because the copy later overwrites the
    // tile and brings the mark into the rebuilt route before the channel is carved.
    auto compare = [&](int32_t k) {
        BoatRouteTile* copy = route_copies.tile(static_cast<uint32_t>(k));
        const BoatRouteTile* own = lake->route_tile(static_cast<uint32_t>(k));
        if (copy && own && differs(*own, *copy)) copy->needs_carve = 1;
    };
    auto vanished = [&](int32_t k) {
        BoatRouteTile* copy = route_copies.tile(static_cast<uint32_t>(k));
        if (copy && !lake->route_tile(static_cast<uint32_t>(k))) copy->needs_carve = 1;
    };
    auto extra = [&](int32_t k) {
        const BoatRouteTile* own = lake->route_tile(static_cast<uint32_t>(k));
        if (!own || route_copies.tile(static_cast<uint32_t>(k))) return;
        x_min = std::min<int>(x_min, own->x), z_min = std::min<int>(z_min, own->z);
        x_max = std::max<int>(x_max, own->x), z_max = std::max<int>(z_max, own->z);
        lake->remove_route_tile(static_cast<uint32_t>(k), nullptr, false);
    };
    if (L < R) {
        for (int32_t k = 1; k <= R; ++k) extra(k), compare(k);
        for (int32_t k = 1; k <= R; ++k) vanished(k);
    } else {
        for (int32_t k = 1; k <= L; ++k) vanished(k), compare(k);
        for (int32_t k = 1; k <= L; ++k) extra(k);
    }
    // The bounds start inverted (1000 and 0), so with no tile removed 1000 <= 7 fails and nothing
    // is recalculated. One removed tile at x 40, z 24 gives cells 40 to 47 by 24 to 31, cut to the
    // map.
    if (x_min <= x_max + 7 && z_min <= z_max + 7)
        zoo->recal_everything_after_adjust_z({std::max(x_min, 0), std::max(z_min, 0),
                                              std::min<int>(x_max + 7, zoo->width - 1),
                                              std::min<int>(z_max + 7, zoo->depth - 1)},
                                             true, false);

    lake->tiles.clear();
    lake->start_tile = lake->end_tile = 0;
    // A (-1, -1) placeholder stands in for each empty slot so that later tiles get their old
    // numbers: with slot 2 empty, copy 3 still lands in slot 3. The assignment then restores the
    // tile's fields, links included.
    for (int32_t k = 1; k <= R; ++k) {
        const BoatRouteTile* copy = route_copies.tile(static_cast<uint32_t>(k));
        const uint16_t tid = copy ? lake->add_route_tile(copy->x, copy->z) : lake->add_route_tile(-1, -1);
        if (BoatRouteTile* t = copy ? lake->route_tile(tid) : nullptr) *t = *copy;
    }
    // Placeholders only kept the numbering: they leave the list without touching the map or its piers.
    for (int32_t k = 1; k <= lake->route_tile_count(false); ++k)
        if (!route_copies.tile(static_cast<uint32_t>(k))) {
            lake->tiles.remove(static_cast<uint32_t>(k));
            if (lake->start_tile == k) lake->start_tile = 0;
            if (lake->end_tile == k) lake->end_tile = 0;
        }

    lake->route_complete = lake->route_is_complete();
    if (lake->route_complete) lake->trace_route();
    else lake->clear_route_flags();
    lake->carve_channel();

    // The piers come back last removed first, each through the pier test; one that may no longer stand
    // there keeps its entry.
    for (size_t k = docks.size(); k-- > 0;) {
        // The index runs down, so the erase below drops entry k without shifting the entries still
        // to be visited.
        const DockRecord& d = docks[k];
        const ItemInfo* info = item_res.get_item_info(d.item_info);
        if (!info || !zoo->can_place_dock(*info, d.orientation, d.x, d.y, false)) continue;
        Item* dock = zoo->add_boat_lake_dock(d.item_info, static_cast<uint8_t>(d.orientation), d.x, d.y, false);
        if (!dock) continue;
        dock->set_elevation(d.elevation);
        dock->texture_variant = static_cast<uint16_t>(d.texture_variant);
        if (d.named) dock->set_name(d.name.c_str());
        docks.erase(docks.begin() + static_cast<std::ptrdiff_t>(k));
    }
    lake->flag_route_corners(false);

    cost.book(*zoo);
    second_cost.book(*zoo);
    // Both costs are booked by now; equal amounts only skip the display.
    const float difference = cost.amount - second_cost.amount;
    if (difference == 0.0f) return;
    UndoCost::show({0, 0, zoo->width - 1, zoo->depth - 1}, difference, cost.colour);
}
