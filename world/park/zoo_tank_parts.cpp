// Tank pieces on a tank's rim: placing one with its part record, and keeping that record with the piece
// when it moves within its tank or into another one.
#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/tank_edit_undo.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <vector>

namespace {

// The tank of the first cell of the rectangle (x outer, z inner) that carries a tank id; rim_only keeps to
// the first and last rows and columns.
Tank* tank_parts_first_tank(Zoo& zoo, CellRect r, bool rim_only) {
    for (int x = r.x1; x <= r.x2; ++x)
        for (int z = r.z1; z <= r.z2; ++z) {
            if (rim_only && x != r.x1 && x != r.x2 && z != r.z1 && z != r.z2) continue;
            const ZooCell* c = zoo.cell(x, z);
            if (c && c->tank_id() != 0) return zoo.tanks.get(c->tank_id());
        }
    return nullptr;
}

CellRect tank_parts_footprint(const ItemInfo& info, uint8_t orientation, int x, int z) {
    return {x, z, x + info.get_width(orientation) - 1, z + info.get_height(orientation) - 1};
}

TankPart tank_parts_record(const Item& piece, uint8_t orientation, int x, int z) {
    TankPart p;
    p.item_id = piece.id;
    p.value = static_cast<uint16_t>(piece.info_index);
    p.orientation = orientation;
    p.x = static_cast<int16_t>(x);
    p.z = static_cast<int16_t>(z);
    p.set_texture_variant(piece.texture_variant);
    return p;
}

} // namespace

Item* Zoo::add_tank_part(int16_t info, uint16_t variant, uint8_t orientation, int x, int z, ItemEditUndo* undo) {
    const ItemInfo* ii = item_res.get_item_info(info);
    if (!ii) return nullptr;
    Tank* tank = tank_parts_first_tank(*this, tank_parts_footprint(*ii, orientation, x, z), true);
    if (!tank) return nullptr;
    Item* piece = add_item(info, orientation, x, z, false, false);
    if (!piece) return nullptr;
    piece->texture_variant = variant;
    tank->add_part(tank_parts_record(*piece, orientation, x, z));
    if (undo) undo->add_placed_item(*piece);
    return piece;
}

void Zoo::update_tank_part_record(Item& item, uint8_t orientation, int x, int z) {
    const ItemInfo* ii = item.info();
    if (!ii) return;
    Tank* from = tank_parts_first_tank(*this, item.footprint(), false);
    Tank* to = tank_parts_first_tank(*this, tank_parts_footprint(*ii, orientation, x, z), false);
    if (!from || !to) return;
    if (from == to) {
        for (int32_t k = 1; k <= from->lists[Tank::list_parts].count; ++k) {
            TankPart p;
            if (from->part(k, p) && p.item_id == item.id) {
                p.orientation = orientation;
                p.x = static_cast<int16_t>(x);
                p.z = static_cast<int16_t>(z);
                from->set_part(k, p);
                return;
            }
        }
        return;
    }
    // The record goes with the piece; the place it is moving to is recorded, not the one it leaves.
    from->remove_part(&item);
    from->remove_wall_item(&item);
    to->add_part(tank_parts_record(item, orientation, x, z));
    to->add_wall_item(item.id);
}

int Zoo::can_remove_tank(const Tank& tank) {
    constexpr int msg_tank_part_stays = 113, msg_tank_tutorial = 116;
    int tutorial = 0, step = 0;
    park_view_side().tutorial_state(tutorial, step);
    if (tutorial != 0 && !(tutorial == 6 && step == 4)) {
        show_park_message(msg_tank_tutorial);
        return 0;
    }
    for (int32_t k = tank.lists[Tank::list_parts].count; k >= 1; --k) {
        TankPart p;
        const Item* piece = tank.part(k, p) ? item_array.item(p.item_id) : nullptr;
        if (piece && !can_remove_item(piece, false)) {
            show_park_message(msg_tank_part_stays);
            return 0;
        }
    }
    return 1;
}

namespace {

void tank_parts_grow_box(Tank& tank, CellRect r) {
    tank.x1 = static_cast<int16_t>(std::min<int>(tank.x1, r.x1));
    tank.z1 = static_cast<int16_t>(std::min<int>(tank.z1, r.z1));
    tank.x2 = static_cast<int16_t>(std::max<int>(tank.x2, r.x2));
    tank.z2 = static_cast<int16_t>(std::max<int>(tank.z2, r.z2));
}

CellRect tank_parts_box(const Tank& tank) { return {tank.x1, tank.z1, tank.x2, tank.z2}; }

} // namespace

float Zoo::build_tank(uint16_t look, uint16_t variant, int ax, int az, int bx, int bz, bool extend,
                      TankEditUndo* undo) {
    // The rectangle, corners in either order, kept to the map.
    const CellRect r{std::max(std::min(ax, bx), 0), std::max(std::min(az, bz), 0),
                     std::min(std::max(ax, bx), width - 1), std::min(std::max(az, bz), depth - 1)};
    if (!cells || r.x1 > r.x2 || r.z1 > r.z2) return 0.0f;

    if (extend) {
        Tank* tank = tank_parts_first_tank(*this, r, false);
        if (!tank || tank->dissolved) return 0.0f;
        if (undo) {
            undo->save_rect(r.united(tank_parts_box(*tank)).grown(1, 1));
            undo->set_edited_tank(*tank, false);
        }
        for (int x = r.x1; x <= r.x2; ++x)
            for (int z = r.z1; z <= r.z2; ++z) {
                ZooCell* c = cell(x, z);
                c->set_tank_id(0);
                c->set_water_kind(water_none);
            }
        tank_parts_grow_box(*tank, r);
        return tank->change_type(look, variant);
    }

    std::vector<uint16_t> found;
    for (int x = r.x1; x <= r.x2; ++x)
        for (int z = r.z1; z <= r.z2; ++z) {
            const uint16_t id = cell(x, z)->tank_id();
            if (id && std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
        }
    Tank* only = found.size() == 1 ? tanks.get(found[0]) : nullptr;
    const bool grows = only && !only->dissolved;
    if (undo) {
        // Every cell that may change: the rectangle and the boxes of the tanks under it.
        CellRect touched = r;
        for (uint16_t id : found)
            if (const Tank* t = tanks.get(id)) touched = touched.united(tank_parts_box(*t));
        undo->save_rect(touched.grown(1, 1));
        if (grows) undo->set_edited_tank(*only, false);
        else
            for (uint16_t id : found)
                if (const Tank* t = tanks.get(id)) undo->add_removed_tank(*t);
    }
    Tank* tank = nullptr;
    if (grows) {
        // Building over one tank enlarges it; it keeps its own look and variant.
        tank = only;
        tank_parts_grow_box(*tank, r);
        tank->anchor_x = tank->x1;
        tank->anchor_z = tank->z1;
        look = tank->look;
        variant = tank->variant;
    } else {
        tank = tanks.create(zoo_id);
        if (!tank) return 0.0f;
        tank->x1 = static_cast<int16_t>(r.x1), tank->z1 = static_cast<int16_t>(r.z1);
        tank->x2 = static_cast<int16_t>(r.x2), tank->z2 = static_cast<int16_t>(r.z2);
        // The tanks built over merge into the new one, with their pieces' records; the first live one
        // found gives the look.
        for (auto id = found.rbegin(); id != found.rend(); ++id) {
            Tank* old = tanks.get(*id);
            if (!old) continue;
            if (!old->dissolved) look = old->look, variant = old->variant;
            for (int32_t k = old->lists[Tank::list_wall_items].count; k >= 1; --k) {
                Item* it = old->item(k);
                old->lists[Tank::list_wall_items].remove(k);
                if (it) remove_item(it, false, false, true);
            }
            // A record whose piece went keeps no id that a later item could take.
            TankPart p;
            for (int32_t k = 1; old->part(k, p); ++k) {
                if (!item_array.item(p.item_id)) p.item_id = 0;
                tank->add_part(p);
            }
            const CellRect box = tank_parts_box(*old);
            for (int x = std::max<int>(box.x1, 0); x <= std::min<int>(box.x2, width - 1); ++x)
                for (int z = std::max<int>(box.z1, 0); z <= std::min<int>(box.z2, depth - 1); ++z)
                    if (ZooCell* c = cell(x, z); c->tank_id() == old->id) c->set_tank_id(tank->id);
            tank_parts_grow_box(*tank, box);
            tanks.remove(old->id);
        }
    }
    for (int x = r.x1; x <= r.x2; ++x)
        for (int z = r.z1; z <= r.z2; ++z) cell(x, z)->set_tank_id(tank->id);
    set_water_kind(r, water_pool, 0, 0);
    if (undo && !grows) undo->set_edited_tank(*tank, true);
    return tank->change_type(look, variant);
}
