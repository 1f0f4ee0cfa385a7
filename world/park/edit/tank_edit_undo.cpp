/*
 * Reverts an edit of a tank by restoring a saved rectangle of ground corners, water and cell tank
 * ids, together with the tanks and items the edit touched. save_rect() must have stored at least
 * one cell, otherwise undo() does nothing. A tank the edit made is taken away, removed tanks are
 * created anew under fresh ids, and the saved cells are translated to those ids before items
 * return. Ground and water follow, then walls, animals and money. Whether an item record exists
 * decides how the removed tanks get their walls and stairs back.
 */
#include "world/park/edit/tank_edit_undo.h"

#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park_drawing_side.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <map>

TankEditUndo::TankEditUndo(uint16_t zoo, bool all) : ZooUndo(kind_code), zoo_id(zoo), all_items(all ? 1 : 0) {}

TankEditUndo::~TankEditUndo() = default;

// The record is made on first use, and its mere existence switches undo() to the item record for
// walls and stairs. It takes no tank ids and books no money, because the tank record restores the
// cells and books the costs itself.
ItemEditUndo& TankEditUndo::removed_items() {
    if (!items) {
        items = std::make_unique<ItemEditUndo>(zoo_id, false);
        items->book_money = 0;
    }
    return *items;
}

// Corners are one more than cells in each direction: a 3 by 2 area stores 4 * 3 = 12 corners and 6
// cells. undo() reads both lists with a running index, so its loops must keep this order, x
// outside and z inside. When nothing can be saved the lists stay empty.
void TankEditUndo::save_rect(CellRect area) {
    const Zoo* zoo = zoo_list.zoo(zoo_id);
    corners.clear();
    cells.clear();
    rect = {0, 0, -1, -1};
    if (!zoo || !zoo->cells || !zoo->corners) return;
    area = area.clipped(zoo->width, zoo->depth);
    if (area.x1 > area.x2 || area.z1 > area.z2) return;
    rect = area;
    for (int x = area.x1; x <= area.x2 + 1; ++x)
        for (int z = area.z1; z <= area.z2 + 1; ++z) corners.push_back(*zoo->corner(x, z));
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell& c = *zoo->cell(x, z);
            cells.push_back({c.water_kind(), c.water_level(), c.tank_id()});
        }
}

TankEditUndo::SavedTank TankEditUndo::copy_of(const Tank& tank) {
    SavedTank s;
    s.id = tank.id;
    s.look = tank.look, s.variant = tank.variant;
    s.x1 = tank.x1, s.z1 = tank.z1, s.x2 = tank.x2, s.z2 = tank.z2;
    s.anchor_x = tank.anchor_x, s.anchor_z = tank.anchor_z;
    s.water_depth = tank.water_depth;
    s.min_height = tank.min_height, s.max_height = tank.max_height;
    s.kind = tank.kind;
    s.dissolved = tank.dissolved;
    TankPart p;
    for (int32_t k = 1; tank.part(k, p); ++k) {
        // The item id is dropped, so a part added back by undo() refers to no item.
        p.item_id = 0;
        s.parts.push_back(p);
    }
    return s;
}

// The created flag picks the way back: undo() removes a created tank, and gives an existing one
// its saved box, heights and look.
void TankEditUndo::set_edited_tank(const Tank& tank, bool created) {
    edited = copy_of(tank);
    new_tank = created ? 1 : 0;
}

void TankEditUndo::add_removed_tank(const Tank& tank) { removed_tanks.push_back(copy_of(tank)); }

// The tank's own pieces, then the items standing in its water, then its mark on the cells.
void TankEditUndo::take_away_made_tank(Zoo& zoo, Tank& tank) const {
    // The ids are copied out first so that removing an item cannot disturb the list being read.
    DynArray& walls = tank.lists[Tank::list_wall_items];
    std::vector<uint32_t> pieces;
    for (int32_t k = walls.count; k >= 1; --k) pieces.push_back(walls.id_at(k));
    for (uint32_t id : pieces)
        if (Item* it = item_array.item(id)) zoo.remove_item(it, false, false, true);
    const CellRect box = CellRect{tank.x1, tank.z1, tank.x2, tank.z2}.clipped(zoo.width, zoo.depth);
    // Items are found by the tank id on their cell, so this must run before the marks are cleared
    // below. Counting down keeps the remaining indexes valid as items go.
    for (int which = 0; which <= 1; ++which)
        for (int32_t k = zoo.item_count(which); k >= 1; --k) {
            Item* it = zoo.item(k, which);
            const ItemInfo* info = it ? it->info() : nullptr;
            const ZooCell* c = it ? zoo.cell(it->x, it->y) : nullptr;
            if (!info || !c || c->tank_id() != tank.id) continue;
            if (all_items || (info->more_flags & item_only_in_water)) zoo.remove_item(it, false, false, true);
        }
    for (int x = box.x1; x <= box.x2; ++x)
        for (int z = box.z1; z <= box.z2; ++z)
            if (ZooCell* c = zoo.cell(x, z); c->tank_id() == tank.id) c->set_tank_id(0);
    zoo.tanks.remove(tank.id);
}

void TankEditUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo || !zoo->cells || !zoo->corners || cells.empty()) return;
    if (rect.x2 >= zoo->width || rect.z2 >= zoo->depth) return; // the map changed size since

    Tank* made = edited.id && new_tank ? zoo->tanks.get(edited.id) : nullptr;
    if (made) take_away_made_tank(*zoo, *made);

    // The merged tanks come back under new ids.
    std::map<uint16_t, Tank*> again;
    for (auto it = removed_tanks.rbegin(); it != removed_tanks.rend(); ++it) {
        Tank* t = zoo->tanks.create(zoo_id);
        if (!t) continue;
        t->look = it->look, t->variant = it->variant;
        t->x1 = it->x1, t->z1 = it->z1, t->x2 = it->x2, t->z2 = it->z2;
        t->anchor_x = it->anchor_x, t->anchor_z = it->anchor_z;
        t->water_depth = it->water_depth;
        t->min_height = it->min_height, t->max_height = it->max_height;
        t->kind = it->kind;
        t->dissolved = it->dissolved;
        // A merged tank's stairs come back with its walls; a removed tank's with the items record.
        if (!items)
            for (const TankPart& p : it->parts) t->add_part(p);
        again[it->id] = t;
    }

    size_t k = 0;
    for (int x = rect.x1; x <= rect.x2; ++x)
        for (int z = rect.z1; z <= rect.z2; ++z) {
            // If tank 5 came back as tank 9, cells saved with 5 get 9. Cells saved with the made
            // tank's own id get 0, and other ids stay as saved.
            uint16_t id = cells[k++].tank_id;
            if (auto found = again.find(id); found != again.end()) id = found->second->id;
            else if (new_tank && id == edited.id) id = 0;
            zoo->cell(x, z)->set_tank_id(id);
        }

    // The items removed with a tank come back on its cells, and its walls and stairs join it again.
    if (items) {
        items->undo();
        for (auto& [old_id, t] : again)
            for (int which = 0; which <= 1; ++which)
                for (int32_t n = 1; n <= zoo->item_count(which); ++n) {
                    Item* it = zoo->item(n, which);
                    const ItemInfo* info = it ? it->info() : nullptr;
                    // A find_item() result of 0 means the piece is not in the tank yet, so one
                    // that already joined is not added twice.
                    if (info && info->item_class == item_class_tank && t->in_tank(it->x, it->y) &&
                        t->find_item(it) == 0)
                        t->add_wall_item(it->id);
                }
    }

    k = 0;
    for (int x = rect.x1; x <= rect.x2 + 1; ++x)
        for (int z = rect.z1; z <= rect.z2 + 1; ++z) *zoo->corner(x, z) = corners[k++];
    k = 0;
    for (int x = rect.x1; x <= rect.x2; ++x)
        for (int z = rect.z1; z <= rect.z2; ++z) {
            const SavedCell& s = cells[k++];
            zoo->set_water_kind({x, z, x, z}, s.water_kind, 0, 0);
            zoo->set_water_level({x, z, x, z}, s.water_level);
        }

    Tank* kept = edited.id && !new_tank ? zoo->tanks.get(edited.id) : nullptr;
    if (kept && !kept->dissolved) {
        kept->x1 = edited.x1, kept->z1 = edited.z1, kept->x2 = edited.x2, kept->z2 = edited.z2;
        kept->anchor_x = edited.anchor_x, kept->anchor_z = edited.anchor_z;
        kept->water_depth = edited.water_depth;
        kept->min_height = edited.min_height, kept->max_height = edited.max_height;
    }

    // Corners on the edge of the rectangle also belong to the neighbouring cells, so the area
    // grows by one cell: 10 to 12 becomes 9 to 13.
    const CellRect around = rect.grown(1, 1).clipped(zoo->width, zoo->depth);
    zoo->recal_everything_after_adjust_z(around, true, false);
    park_drawing_side().invalidate_area(*zoo, around, 7, 1);
    zoo->reset_fence_mesh();
    if (kept && !kept->dissolved) kept->change_type(edited.look, edited.variant);
    // Merged tanks build their walls again; a removed tank got its own pieces back from the item record.
    if (!items)
        for (auto& [old_id, t] : again)
            if (!t->dissolved) t->change_type(t->look, t->variant);
    // The animals return to the water that is back.
    for (auto it = removed_animals.rbegin(); it != removed_animals.rend(); ++it) (*it)->undo();

    cost.book(*zoo);
    second_cost.book(*zoo);
    // The colour follows the larger amount by size: 300 and -500 show -200 in the second cost's
    // colour, and a tie takes the first's.
    const UndoCost& shown = std::abs(second_cost.amount) > std::abs(cost.amount) ? second_cost : cost;
    if (zoo->firm() && cost.amount + second_cost.amount != 0.0f)
        UndoCost::show(around, cost.amount + second_cost.amount, shown.colour);
}
