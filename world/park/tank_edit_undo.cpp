/*
 * Records the state of a rectangle of ground and of the tanks on it before an edit, and writes it
 * back on undo. The save calls fill flat arrays with x as the outer and z as the inner loop, and
 * undo() walks the same rectangle in the same order, so a running index pairs each saved value
 * with its corner or cell. save_rect() must have run, or undo() does nothing. Zoo and tanks are
 * held by id and looked up again when needed.
 */
#include "world/park/tank_edit_undo.h"

#include "data/item_codes.h"
#include "data/item_res.h"
#include "world/items/item.h"
#include "world/park/item_edit_undo.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

namespace {

constexpr int tank_undo_no_water_level = 1409;
constexpr uint8_t tank_undo_pool_water = 2;

} // namespace

TankEditUndo::TankEditUndo(const Zoo& zoo) : ZooUndo(kind_code), zoo_id(zoo.zoo_id) {}

// Defined here, where ItemEditUndo is complete, because the header only forward declares it and
// unique_ptr needs the full type to delete it.
TankEditUndo::~TankEditUndo() = default;

void TankEditUndo::add_removed_tank(const Tank& tank) {
    RemovedTank e{tank.look,       tank.variant,     {tank.x1, tank.z1, tank.x2, tank.z2},
                  tank.anchor_x,   tank.anchor_z,    tank.min_height,
                  tank.max_height, tank.water_depth, tank.kind};
    // The anchor copied above is overwritten by each cell that belongs to the tank, so the last
    // one stays. With a box of x 2..3 and z 5..6, that is (3, 6), or (3, 5) if (3, 6) is not in
    // the tank. undo() finds the remade tank through this cell.
    for (int x = tank.x1; x <= tank.x2; ++x)
        for (int z = tank.z1; z <= tank.z2; ++z)
            if (tank.in_tank(x, z)) e.anchor_x = int16_t(x), e.anchor_z = int16_t(z);
    removed_tanks.push_back(e);
}

ItemEditUndo& TankEditUndo::removed_items() {
    if (!items) {
        items = std::make_unique<ItemEditUndo>(zoo_id, false);
        items->book_money = 0;
    }
    return *items;
}

void TankEditUndo::save_rect(CellRect area) {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo) return;
    rect = area;
    // Emptied first, so a second call replaces the earlier rectangle instead of adding to it.
    corners.clear();
    water_kinds.clear();
    tank_marks.clear();
    water_levels.clear();
    // Corners run one past the cells on both axes: 3 by 2 cells have 4 by 3 corners, 12 entries
    // against 6. A missing corner or cell still gets an entry, which keeps the index in step.
    for (int x = area.x1; x <= area.x2 + 1; ++x)
        for (int z = area.z1; z <= area.z2 + 1; ++z) {
            const ZooCorner* c = zoo->corner(x, z);
            corners.push_back(c ? SavedCorner{c->height, c->flags} : SavedCorner{0.0f, 0});
        }
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell* c = zoo->cell(x, z);
            water_kinds.push_back(c ? c->water_kind() : 0);
            tank_marks.push_back(c && c->tank_id() ? 1 : 0);
            water_levels.push_back(c ? c->water_level() : uint16_t(tank_undo_no_water_level));
        }
}

void TankEditUndo::save_tank(const Tank& tank) {
    tank_id = tank.id;
    tank_look = tank.look;
    tank_variant = tank.variant;
    box[0] = tank.x1, box[1] = tank.z1, box[2] = tank.x2, box[3] = tank.z2;
    min_height = tank.min_height;
    max_height = tank.max_height;
    water_depth = tank.water_depth;
}

void TankEditUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    // The default rectangle has x2 below x1, so a record without a saved area stops here, before
    // its items are touched.
    if (!zoo || rect.x2 < rect.x1) return;
    // Removed tanks come back, last first, over the cells that carried them, and their pieces on the dry
    // ground before the water does.
    for (auto e = removed_tanks.rbegin(); e != removed_tanks.rend(); ++e) {
        Tank* made = zoo->tanks.create(zoo->zoo_id);
        if (!made) continue;
        made->look = e->look, made->variant = e->variant;
        made->x1 = e->box[0], made->z1 = e->box[1], made->x2 = e->box[2], made->z2 = e->box[3];
        made->anchor_x = e->anchor_x, made->anchor_z = e->anchor_z;
        made->min_height = e->min_height, made->max_height = e->max_height;
        made->water_depth = e->water_depth;
        made->kind = e->kind;
        // k advances for every cell of the rectangle, also those outside this tank's box, because
        // tank_marks covers the whole rectangle.
        size_t k = 0;
        for (int x = rect.x1; x <= rect.x2; ++x)
            for (int z = rect.z1; z <= rect.z2; ++z, ++k)
                if (ZooCell* c = zoo->cell(x, z);
                    c && tank_marks[k] && x >= e->box[0] && x <= e->box[2] && z >= e->box[1] && z <= e->box[3])
                    c->set_tank_id(made->id);
    }
    if (items) items->undo();
    // A second pass, since the pieces exist again only after the item undo. The new tank's id
    // comes from its anchor cell, marked in the first pass.
    for (const RemovedTank& e : removed_tanks) {
        const ZooCell* anchor = zoo->cell(e.anchor_x, e.anchor_z);
        Tank* made = anchor ? zoo->tanks.get(anchor->tank_id()) : nullptr;
        if (!made) continue;
        // Its walls and stairs join it again.
        for (int which = 0; which <= 1; ++which)
            for (int32_t n = 1; n <= zoo->item_count(which); ++n) {
                Item* it = zoo->item(n, which);
                const ItemInfo* info = it ? it->info() : nullptr;
                if (info && info->item_class == item_class_tank && made->in_tank(it->x, it->y) &&
                    made->find_item(it) == 0)
                    made->add_wall_item(it->id);
            }
    }
    size_t k = 0;
    for (int x = rect.x1; x <= rect.x2 + 1; ++x)
        for (int z = rect.z1; z <= rect.z2 + 1; ++z, ++k)
            if (ZooCorner* c = zoo->corner(x, z); c && k < corners.size()) {
                c->height = corners[k].height;
                // Only the bits under terrain_mask come from the record; the corner's other flags
                // keep their present values.
                c->flags =
                    uint8_t((c->flags & ~ZooCorner::terrain_mask) | (corners[k].flags & ZooCorner::terrain_mask));
            }
    Tank* tank = tank_id ? zoo->tanks.get(tank_id) : nullptr;
    k = 0;
    for (int x = rect.x1; x <= rect.x2; ++x)
        for (int z = rect.z1; z <= rect.z2; ++z, ++k) {
            ZooCell* c = zoo->cell(x, z);
            if (!c || k >= water_kinds.size()) continue;
            c->set_water_kind(water_kinds[k]);
            // A cell saved as dry takes the no-water level whatever level was recorded for it.
            c->set_water_level(water_kinds[k] == 0 ? uint16_t(tank_undo_no_water_level) : water_levels[k]);
            // Cells that had no tank lose the id the edit gave them, except where the restored
            // water kind is 2.
            if (!tank_marks[k] && c->water_kind() != tank_undo_pool_water) c->set_tank_id(0);
            // Only cells still without an id join the edited tank, so those given to a remade tank
            // above keep theirs.
            if (tank_marks[k] && !c->tank_id() && tank) c->set_tank_id(tank->id);
        }
    if (tank) {
        tank->x1 = box[0], tank->z1 = box[1], tank->x2 = box[2], tank->z2 = box[3];
        tank->anchor_x = box[0], tank->anchor_z = box[1];
        tank->min_height = min_height;
        tank->max_height = max_height;
        tank->water_depth = water_depth;
    }
    // One cell wider on each side, as the edge corners are shared with the neighbouring cells: x
    // 4..6 becomes 3..7.
    const CellRect grown{rect.x1 - 1, rect.z1 - 1, rect.x2 + 1, rect.z2 + 1};
    zoo->recal_everything_after_adjust_z(grown, true, false);
    park_drawing_side().invalidate_area(*zoo, grown, 7, 1);
    zoo->reset_fence_mesh();
    // Comes last, when the ground, box, heights and depth of the tank are already back.
    if (tank) tank->change_type(tank_look, tank_variant);
}
