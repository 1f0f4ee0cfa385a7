/*
 * Reverses an exhibit placement from records taken while it was made. The ground is saved before
 * it changes, while placed items and a created tank are noted by id, so undoing looks each one up
 * again and skips what is gone. Both undo steps go through the shared ground record in one order:
 * things off, corners back, water back, redraw, money. Saved values carry no coordinates, so
 * saving and restoring must walk the rectangle in the same way.
 */
#include "game/exhibit/exhibit_undo.h"

#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>

namespace {

// The lowest byte becomes the first component: 0x80FF4020 gives 0x20, 0x40, 0xFF, 0x80.
CostColour undo_colour(uint32_t rgba) {
    return CostColour{static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba >> 16),
                      static_cast<uint8_t>(rgba >> 24)};
}

// The ground around the rectangle settles again and is drawn anew.
void refresh_ground(Zoo& zoo, CellRect area) {
    const CellRect around = area.grown(1, 1);
    zoo.recal_everything_after_adjust_z(around, true, false);
    park_drawing_side().invalidate_area(zoo, around, 7, 1);
    zoo.reset_fence_mesh();
}

// An id alone may by now stand for another item, so the creation stamp has to match too.
Item* live_item(uint32_t id, uint32_t created_at) {
    Item* item = item_array.item(id);
    return item && item->created_at == created_at ? item : nullptr;
}

} // namespace

// Cells 3..5 by 7..8 have corners 3..6 by 7..9, which makes 12 entries.
void ExhibitGround::save_corners(const Zoo& zoo, CellRect rect) {
    area = rect;
    corners.clear();
    for (int x = rect.x1; x <= rect.x2 + 1; ++x)
        for (int z = rect.z1; z <= rect.z2 + 1; ++z) {
            // A missing corner still gets an entry, or the later ones would shift by a place.
            const ZooCorner* c = zoo.corner(x, z);
            corners.push_back(c ? SavedCorner{c->height, c->terrain_id()} : SavedCorner{0.0f, 0});
        }
}

void ExhibitGround::add_placed_item(const Item& item) { placed.push_back({item.id, item.created_at}); }

void ExhibitGround::remove_placed_items(Zoo& zoo) const {
    // Testing before decrementing ends the unsigned index cleanly: three items give 2, 1, 0, and
    // an empty list gives no turn.
    for (size_t k = placed.size(); k-- > 0;)
        if (Item* item = live_item(placed[k].id, placed[k].created_at); item && zoo.can_remove_item(item, false))
            zoo.remove_item(item, false, false, true);
}

void ExhibitGround::restore_corners(Zoo& zoo) const {
    size_t k = 0;
    for (int x = area.x1; x <= area.x2 + 1; ++x)
        for (int z = area.z1; z <= area.z2 + 1; ++z, ++k) {
            ZooCorner* c = zoo.corner(x, z);
            // k advances in the loop header, so a skipped corner keeps the rest aligned. The size
            // test covers a record that was never saved, whose default area still yields corner 0,
            // 0.
            if (!c || k >= corners.size()) continue;
            c->height = corners[k].height;
            c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | corners[k].terrain);
        }
}

void ExhibitPlaceUndo::save_rect(CellRect area) {
    if (const Zoo* zoo = zoo_list.zoo(zoo_id)) ground.save_corners(*zoo, area);
}

void ExhibitPlaceUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo || !zoo->cells) return;
    const CellRect area = ground.area;
    ground.remove_placed_items(*zoo);
    ground.restore_corners(*zoo);
    // Only the rectangle's own cells are dried: the cells beyond its far corners may be a neighbour's pond.
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z)
            if (ZooCell* c = zoo->cell(x, z)) {
                c->set_water_kind(water_none);
                zoo->set_water_level({x, z, x, z}, zoo_no_water_level);
            }
    refresh_ground(*zoo, area);
    cost.book(*zoo);
    item_cost.book(*zoo);
    if (cost.amount + item_cost.amount != 0.0f)
        park_view_side().show_cost(area.grown(1, 1), cost.amount + item_cost.amount, undo_colour(cost.colour));
}

void FenceEditUndo::save_terrain_rect(CellRect area) {
    const Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo) return;
    ground.save_corners(*zoo, area);
    water_kinds.clear();
    tank_marks.clear();
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell* c = zoo->cell(x, z);
            // One entry per cell, not per corner; a missing cell is entered as 0 and unmarked to
            // keep the order.
            water_kinds.push_back(c ? c->water_kind() : uint8_t{0});
            tank_marks.push_back(c && c->tank_id() != 0);
        }
}

void FenceEditUndo::note_created_tank(const Tank& tank) {
    new_tank = 1;
    tank_id = tank.id;
    tank_look = tank.look;
    tank_variant = tank.variant;
}

void FenceEditUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo || !zoo->cells) return;
    const CellRect area = ground.area;

    // If the tank has already gone, its steps are skipped and the ground is still restored.
    Tank* tank = new_tank ? zoo->tanks.get(tank_id) : nullptr;
    if (tank) {
        // Counting down keeps the lower positions valid while removals shorten the list.
        for (int32_t k = tank->lists[Tank::list_parts].count; k >= 1; --k) {
            TankPart p;
            if (!tank->part(k, p)) continue;
            if (Item* stair = item_array.item(p.item_id)) zoo->remove_item(stair, false, false, true);
        }
        for (int32_t k = tank->lists[Tank::list_wall_items].count; k >= 1; --k)
            if (Item* piece = tank->item(k)) zoo->remove_item(piece, false, false, true);
        for (int which : {0, 1})
            for (int32_t k = zoo->item_count(which); k >= 1; --k) {
                // With k at 7 and a list cut to 5, the walk resumes at 5.
                k = std::min(k, zoo->item_count(which)); // a removal may take others with it
                if (k < 1) break;
                Item* item = zoo->item(k, which);
                if (item && tank->in_tank(item->x, item->y)) zoo->remove_item(item, false, false, true);
            }
        // The bounds may take in cells of another tank, so the id is compared. The tank itself
        // goes last because its fields are read until then.
        for (int x = tank->x1; x <= tank->x2; ++x)
            for (int z = tank->z1; z <= tank->z2; ++z)
                if (ZooCell* c = zoo->cell(x, z); c && c->tank_id() == tank_id) c->set_tank_id(0);
        zoo->tanks.remove(tank_id);
    }
    // Items placed away from the new tank's water go as well.
    ground.remove_placed_items(*zoo);
    ground.restore_corners(*zoo);

    size_t k = 0;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z, ++k) {
            ZooCell* c = zoo->cell(x, z);
            if (!c || k >= water_kinds.size()) continue;
            c->set_water_kind(water_kinds[k]);
            if (water_kinds[k] == water_none) zoo->set_water_level({x, z, x, z}, zoo_no_water_level);
            // The kind tested here is the one just restored: a cell unmarked before the edit loses
            // its mark unless it is pool again.
            if (!tank_marks[k] && c->water_kind() != water_pool) c->set_tank_id(0);
        }
    refresh_ground(*zoo, area);

    cost.book(*zoo);
    item_cost.book(*zoo);
    // The larger amount sets the colour: 300 for ground and -450 for items gives the item colour,
    // a tie the ground's.
    const uint32_t colour = std::fabs(item_cost.amount) > std::fabs(cost.amount) ? item_cost.colour : cost.colour;
    if (cost.amount + item_cost.amount != 0.0f)
        park_view_side().show_cost(area.grown(1, 1), cost.amount + item_cost.amount, undo_colour(colour));
}
