// A design built into a zoo: the site tests, the ground and water copied corner by corner, the items
// placed, a water design's own tank, and the money.
#include "data/career/scenario_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/exhibit_frame.h"
#include "game/exhibit/exhibit_undo.h"
#include "game/shell/game.h"
#include "units/unit.h"
#include "world/economy_side.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>

namespace {

// Interface texts of the refusals.
enum ExhibitRefusal : int32_t {
    // These values go to show_park_message as they are. The tests return 0 for a pass, so no
    // refusal may be 0.
    refuse_site = 76,         // off the map or in the zoo's outside area
    refuse_cell_kind = 77,    // a cell, or a neighbour, is not free ground
    refuse_road = 78,         // a cell, or a neighbour, carries a road
    refuse_cage = 79,         // a cell belongs to a cage
    refuse_door_space = 80,   // an item in the free space of a fence door
    refuse_used_place = 81,   // an item over a place where units use an item
    refuse_door_room = 82,    // a door of the design without its free space
    refuse_cash = 83,         // the group cannot pay
    refuse_border = 107,      // a corner on the map's border
    refuse_visitor = 111,     // a visitor stands on the site
    refuse_water_beside = 143 // a neighbour has water
};

// Bounds for a design's corner heights; shape_ground clamps to them before it counts the cost, so
// the charge is for the height really set.
constexpr float lowest_height = -960.0f;
constexpr float highest_height = 448.0f;
// The firm, its group and the undo record must use the same category, or an undo would refund
// another one than was charged.
constexpr int ground_category = 10;
constexpr uint32_t charge_red = 0xFF0000FFu;
constexpr uint32_t refund_green = 0xFF00FF00u;

// Grows a door's footprint along its thin axis, x when it is one cell wide in x and z otherwise,
// to take in the cells in front of and behind it.
CellRect across_door(const CellRect& r, int by) { return r.x1 == r.x2 ? r.grown(by, 0) : r.grown(0, by); }

// Rectangle ends are inclusive: in a zoo 100 cells wide, x2 may be 99 at most.
bool on_map(const Zoo& zoo, const CellRect& r) {
    return r.x1 >= 0 && r.z1 >= 0 && r.x2 < zoo.width && r.z2 < zoo.depth;
}

// One run of a placement or its test.
class ExhibitBuild {
public:
    // With placing false, the same steps add up the costs and leave the zoo unchanged. The costs
    // accumulate in the object, so each test and each placement needs a new one.
    ExhibitBuild(const CageData& data, Zoo& zoo, int x0, int z0, int r, bool placing)
        : data(data), zoo(zoo), frame(data, x0, z0, r), placing(placing) {
        site = CellRect::sized(x0, z0, frame.site_width(), frame.site_depth());
        // Outside a scenario, or when its record is not found, both cost factors stay 1.
        if (game.scenario_level > 0)
            if (const ScenarioInfo* s = scenario_res.get_scenario(game.scenario_level, game.scenario_variant)) {
                height_factor = s->terrain_adjust_cost_ratio;
                texture_factor = s->texture_blend_cost_ratio;
            }
    }

    uint8_t code_at(int x, int z) const {
        int u = 0, v = 0;
        frame.design_cell(x, z, u, v);
        // A map cell beyond the turned design counts as code 0, the same as a cell of the
        // rectangle that is not part of the enclosure.
        return u >= 0 && v >= 0 && u < data.width && v < data.depth ? data.cell(u, v)->code : 0;
    }

    // The site tests before the items; 0 when the site passes.
    int32_t test_site() const {
        // This must come first: the loops below, and shape_ground after them, use cells and
        // corners of the site without a null test.
        if (!on_map(zoo, site)) return refuse_site;
        static constexpr int around[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
        for (int x = site.x1; x <= site.x2; ++x)
            for (int z = site.z1; z <= site.z2; ++z) {
                // Cells outside the enclosure and its ring are not tested, so a road may run
                // through an unused part of the rectangle.
                if (code_at(x, z) == 0) continue;
                const ZooCell& c = *zoo.cell(x, z);
                if (c.has_flag(cell_outside_area)) return refuse_site;
                if (c.kind() != cell_free) return refuse_cell_kind;
                if (c.road_tile_id() != 0) return refuse_road;
                if (c.cage_id() != 0) return refuse_cage;
                // A cell has four corners, x to x + 1 by z to z + 1, and one that cannot be edited
                // refuses the site.
                for (int cx = x; cx <= x + 1; ++cx)
                    for (int cz = z; cz <= z + 1; ++cz)
                        if (!zoo.corner(cx, cz)->is_editable()) return refuse_border;
                for (const auto& d : around) {
                    // A neighbour off the map is passed over. Neighbours are tested for kind, road
                    // and water but not for a cage, so a design may touch an existing cage.
                    const ZooCell* n = zoo.cell(x + d[0], z + d[1]);
                    if (!n) continue;
                    if (n->kind() != cell_free) return refuse_cell_kind;
                    if (n->road_tile_id() != 0) return refuse_road;
                    if (n->water_kind() != water_none) return refuse_water_beside;
                }
            }
        // Visitors are held against the whole rectangle, unused cells included. A unit of size 0
        // counts as one cell.
        for (int32_t k = zoo.list(list_visitors).count; k >= 1; --k)
            if (const Unit* u = unit_of(zoo.unit_at(list_visitors, k)))
                if (CellRect::sized(u->cell_x, u->cell_z, std::max<int>(u->size, 1), std::max<int>(u->size, 1))
                        .overlaps(site))
                    return refuse_visitor;
        return 0;
    }

    // The ground, corner by corner; the water of the enclosure's cells is copied on the way.
    void shape_ground() {
        // There is one more row of corners than of cells each way, hence the + 1 on both ends.
        for (int x = site.x1; x <= site.x2 + 1; ++x)
            for (int z = site.z1; z <= site.z2 + 1; ++z) {
                int u = 0, v = 0;
                frame.design_corner(x, z, u, v);
                // Each design cell is reached once, through its lower corner (u, v). Corners with
                // u equal to the width or v equal to the depth have no such cell.
                if (placing && u < data.width && v < data.depth) copy_water(u, v);
                bool shaped = false, painted = false;
                for (int du = -1; du <= 0; ++du)
                    for (int dv = -1; dv <= 0; ++dv) {
                        // Looks at the up to four design cells that meet in the corner: corner (2,
                        // 2) has cells (1, 1), (1, 2), (2, 1) and (2, 2), corner (0, 0) just its
                        // own. A single inside or ring cell is enough to shape it, but painting
                        // takes an inside cell.
                        if (u + du < 0 || v + dv < 0 || u + du >= data.width || v + dv >= data.depth) continue;
                        const uint8_t code = data.cell(u + du, v + dv)->code;
                        shaped |= code == ExhibitCell::inside || code == ExhibitCell::ring;
                        painted |= code == ExhibitCell::inside;
                    }
                if (!shaped) continue;
                ZooCorner& to = *zoo.corner(x, z);
                const ExhibitCorner& from = *data.corner(u, v);
                const float height = std::clamp(from.height, lowest_height, highest_height);
                // Raising and lowering cost the same: going from 32 to 96 or back charges 64 ×
                // terrain_cost × the factor. It is counted before the height is written, as the
                // difference would be 0 afterwards.
                ground_cost += std::fabs(height - to.height) * economy_constants.terrain_cost * height_factor;
                if (placing) to.height = height;
                // A corner that already has the terrain is not charged. The bits of flags outside
                // the terrain mask keep their values.
                if (painted && to.terrain_id() != (from.terrain & ZooCorner::terrain_mask)) {
                    ground_cost += economy_constants.terrain_paint_cost * texture_factor;
                    if (placing)
                        to.flags = static_cast<uint8_t>((to.flags & ~ZooCorner::terrain_mask) |
                                                        (from.terrain & ZooCorner::terrain_mask));
                }
            }
    }

    // Water only from the enclosure and its ring: a dry cell of the design's rectangle outside them
    // leaves the site's own water alone.
    void copy_water(int u, int v) {
        const ExhibitCell& from = *data.cell(u, v);
        if (from.code != ExhibitCell::inside && from.code != ExhibitCell::ring) return;
        int x = 0, z = 0;
        // The map cell must come from the cell mapping, not from the corner being shaped: at r = 2
        // a cell's lower design corner lands on its high x side, one cell off.
        frame.cell(u, v, x, z);
        zoo.set_water_kind({x, z, x, z}, static_cast<uint8_t>(from.water_kind), 0, 0);
        zoo.set_water_level({x, z, x, z}, from.water_level);
    }

    // Where units use an existing item, a new footprint may not come.
    bool covers_used_place(const CellRect& f) const {
        for (int which : {0, 1})
            for (int32_t k = zoo.item_count(which); k >= 1; --k) {
                const Item* other = zoo.item(k, which);
                const ItemInfo* oi = other ? other->info() : nullptr;
                // Items of these kinds do not keep their surroundings free.
                if (!oi || oi->item_class == item_class_feeder || oi->item_type == item_type_feeding_station ||
                    oi->item_type == item_type_group_use_a || oi->item_type == item_type_browse_plant)
                    continue;
                const ItemType* type = item_res.get_item_type(oi->item_type);
                // Nor do items whose type carries this flag, as long as they stand outside a cage.
                if (type && (type->flags & item_type_cell_flag2) && zoo.cell(other->x, other->y) &&
                    zoo.cell(other->x, other->y)->cage_id() == 0)
                    continue;
                // Groups and points count from 1 while the groups array counts from 0. The second
                // limit keeps the index within the array whatever group_count says.
                for (int g = 1; g <= oi->group_count && g <= ItemInfo::max_groups; ++g)
                    for (int p = 1; p <= oi->groups[g - 1].count; ++p) {
                        InteractPoint pt{};
                        if (!oi->get_interact_point(&pt, g, p, other->x, other->y, other->orientation) ||
                            pt.free_for_overlap)
                            continue;
                        // A point covers pt.size cells each way from its first cell, and one
                        // shared cell is enough to refuse the footprint.
                        if (CellRect::sized(pt.x, pt.z, pt.size, pt.size).overlaps(f)) return true;
                    }
            }
        return false;
    }

    // The tests of one item of the design; 0 when it may stand there.
    int32_t test_item(const ItemInfo& info, const CellRect& f) const {
        // Items are tested against the zoo as it stands. Nothing of the design is there yet, so
        // its items are not tested against each other.
        const int space = item_constants.fdf_space_exhibit;
        for (int32_t k = zoo.list(list_fence_doors).count; k >= 1; --k)
            if (const FenceDoor* door = zoo.fence_door(k); door && across_door(door->footprint(), space).overlaps(f))
                return refuse_door_space;
        if (covers_used_place(f)) return refuse_used_place;
        if (info.item_type == item_type_fence_door) {
            // A door in the design brings its own free space, which must lie on the map and hold
            // no blocked cell apart from the door's own footprint.
            const CellRect room = across_door(f, space);
            if (!on_map(zoo, room)) return refuse_door_room;
            for (int x = room.x1; x <= room.x2; ++x)
                for (int z = room.z1; z <= room.z2; ++z)
                    if (!f.contains(x, z) && zoo.cell(x, z)->kind() == cell_blocked) return refuse_door_room;
        }
        return 0;
    }

    // Every researched item of the design: charged, tested or placed. A water design leaves out its tank
    // pieces other than stairs (the tank builds its own walls) and notes the wall type among them.
    int32_t items(ExhibitGround* record, Tank* tank, bool water) {
        for (int32_t i = 1; i <= data.item_count; ++i) {
            const ExhibitItemEntry& e = *data.item_entry(i);
            const ItemInfo* info = item_res.get_item_info(e.info_index);
            // Skipped before the price is added, so an item left out costs nothing in the test or
            // in the placement.
            if (!info || data.item_needs_research(zoo, i)) continue;
            if (water && info->item_class == item_class_tank && info->item_type != item_type_tank_stair) {
                // The first wall part gives the type that place_water falls back on when the
                // design has no wall_type, as in files older than body version 4.
                if (data.kind == CageData::kind_aquarium && info->item_type == item_type_tank_wall_part && !found_wall)
                    found_wall = static_cast<uint16_t>(e.info_index);
                continue;
            }
            // Counted ahead of both branches, so a test that passes and the placement after it add
            // the same prices.
            item_cost += info->price;
            int x = 0, z = 0;
            uint8_t o = 0;
            // The result needs no test: it is false just for an item without a catalogue entry,
            // and those were skipped above.
            frame.item(e, x, z, o);
            const CellRect f = CellRect::sized(x, z, info->get_width(o), info->get_height(o));
            if (!placing) {
                // The first refusal ends the test, so the player sees one message, for the
                // earliest item that fails.
                if (const int32_t refusal = test_item(*info, f)) return refusal;
                continue;
            }
            Item* item = zoo.add_item(e.info_index, o, x, z, false, false);
            if (!item) continue;
            if (e.name) item->set_name(e.name.get());
            item->texture_variant = static_cast<uint16_t>(e.texture_variant);
            item->set_elevation(e.elevation);
            item->set_damage(e.damage);
            if (record) record->add_placed_item(*item);
            // Stairs are real items of the zoo and also parts of the tank, tied to it by the
            // item's id.
            if (tank && info->item_type == item_type_tank_stair) {
                TankPart part;
                part.item_id = item->id;
                part.value = static_cast<uint16_t>(e.info_index);
                part.orientation = o;
                part.x = static_cast<int16_t>(x);
                part.z = static_cast<int16_t>(z);
                // The variant is split with its low byte first: 0x0102 is stored as 2, then 1.
                part.extra[0] = static_cast<uint8_t>(e.texture_variant);
                part.extra[1] = static_cast<uint8_t>(static_cast<uint16_t>(e.texture_variant) >> 8);
                tank->add_part(part);
            }
        }
        return 0;
    }

    // The whole test: the site, the ground's cost, the items, and the group must afford the total.
    float test(bool water) {
        // The order matters: shape_ground needs a site known to be on the map, and the total is
        // complete only after items has run through the whole design.
        if (const int32_t refusal = test_site()) return refuse(refusal);
        shape_ground();
        if (const int32_t refusal = items(nullptr, nullptr, water)) return refuse(refusal);
        const float total = item_cost + ground_cost;
        // Cash equal to the total is enough.
        if (firm_array.group_cash(zoo) < total) return refuse(refuse_cash);
        return total;
    }

    static float refuse(int32_t id) {
        show_park_message(id);
        // A negative value marks failure because 0 is a valid cost, for instance for an empty
        // design on ground that already fits.
        return -1.0f;
    }

    // The end of a placement: the ground settles, the money is booked and shown, the record keeps it.
    float finish(UndoCost& ground_record, UndoCost& item_record) {
        // One cell more on each side, because the cells next to the site share its border corners.
        const CellRect around = site.grown(1, 1);
        zoo.recal_everything_after_adjust_z(around, true, false);
        park_drawing_side().invalidate_area(zoo, around, 7, 0);
        zoo.reset_fence_mesh();
        if (ZooFirm* firm = zoo.firm()) {
            // The same amounts are booked to the firm and to its group: ground as an expense,
            // items as an asset move. Without a firm neither is booked, but the cost is still
            // shown and recorded.
            firm->add_expense(ground_category, ground_cost);
            firm->move_asset(0, 1, item_cost);
            if (ZooAccounts* group = firm->group()) {
                group->add_expense(ground_category, ground_cost);
                group->move_asset(0, 1, item_cost);
            }
        }
        const float total = item_cost + ground_cost;
        park_view_side().show_cost(site, total, CostColour{255, 0, 0, 255});
        // The undo record keeps the same two amounts in the same split, so ground and items can be
        // reversed separately.
        ground_record.set_expense_refund(ground_category, ground_cost, refund_green);
        item_record.set_asset_move(0, 1, item_cost, refund_green);
        return total;
    }

    // A kind-2 design's tank takes the design's water value and is walled in the wall type.
    void wall_tank(Tank& tank, uint16_t wall_type) {
        // Needs the tank's rectangle and the cells' tank ids, which place_water sets first. The
        // tank keeps its variant, and the ground is worked out again after the change of type.
        tank.water_depth = data.water_value;
        tank.change_type(wall_type, tank.variant);
        zoo.recal_everything_after_adjust_z(site.grown(1, 1), true, false);
    }

    // Design and zoo are held by reference, so both must outlive the run.
    const CageData& data;
    Zoo& zoo;
    ExhibitFrame frame;
    bool placing;
    CellRect site;
    float height_factor = 1.0f, texture_factor = 1.0f;
    // Filled by shape_ground and items, then read by test or finish, which must come last.
    float ground_cost = 0.0f, item_cost = 0.0f;
    // Stays 0 until items meets a wall part in a kind-2 design.
    uint16_t found_wall = 0;
};

} // namespace

float CageData::place_land(Zoo& zoo, int16_t x0, int16_t z0, int8_t r, ExhibitPlaceUndo* undo) const {
    // The rotation is tested here because ExhibitFrame would treat an invalid one as unturned.
    if (!ExhibitFrame::valid_rotation(r) || !zoo.cells) return -1.0f;
    ExhibitBuild build(*this, zoo, x0, z0, r, undo != nullptr);
    if (!undo) return build.test(false);
    // The old ground must be saved before shape_ground overwrites it.
    undo->save_rect(build.site);
    build.shape_ground();
    build.items(&undo->ground, nullptr, false);
    return build.finish(undo->cost, undo->item_cost);
}

float CageData::place_water(Zoo& zoo, int16_t x0, int16_t z0, int8_t r, FenceEditUndo* undo) const {
    if (!ExhibitFrame::valid_rotation(r) || !zoo.cells) return -1.0f;
    ExhibitBuild build(*this, zoo, x0, z0, r, undo != nullptr);
    if (!undo) return build.test(true);
    undo->save_terrain_rect(build.site);
    Tank* tank = nullptr;
    // A kind-3 design places its water and items without a tank; so does a kind-2 design when no
    // tank can be created.
    if (kind == kind_aquarium && (tank = Tank::create(zoo.zoo_id)) != nullptr) {
        const CellRect& s = build.site;
        // The site is already turned, so a quarter turn has swapped the design's width and depth
        // here.
        tank->x1 = static_cast<int16_t>(s.x1), tank->z1 = static_cast<int16_t>(s.z1);
        tank->x2 = static_cast<int16_t>(s.x2), tank->z2 = static_cast<int16_t>(s.z2);
        undo->note_created_tank(*tank);
    }
    // The water must be in place before the loop below, which picks the tank's cells by their
    // water kind.
    build.shape_ground();
    if (tank) {
        for (int x = build.site.x1; x <= build.site.x2; ++x)
            for (int z = build.site.z1; z <= build.site.z2; ++z) {
                ZooCell& c = *zoo.cell(x, z);
                // Wet cells of the rectangle join the new tank and dry ones get id 0, so the tank
                // follows the shape of the water and not the full rectangle.
                c.set_tank_id(c.water_kind() != water_none ? tank->id : 0);
            }
        // A wall type stored in the design allows the walls to go up before the items. Without one
        // the type is first known after items has seen the design's wall parts, so the walls
        // follow below.
        if (wall_type) build.wall_tank(*tank, wall_type);
    }
    build.items(&undo->ground, tank, true);
    if (tank && !wall_type) build.wall_tank(*tank, build.found_wall);
    return build.finish(undo->cost, undo->item_cost);
}

float CageData::build(Zoo& zoo, int16_t x0, int16_t z0, int8_t r) const {
    const bool water = kind == kind_aquarium || kind == kind_water;
    // A null record makes this a test, which shows any refusal and changes nothing. The placement
    // below does not test again, so it must follow at once on the same zoo, origin and rotation.
    if ((water ? place_water(zoo, x0, z0, r, nullptr) : place_land(zoo, x0, z0, r, nullptr)) < 0.0f) return -1.0f;
    if (water) {
        auto* undo = new FenceEditUndo(zoo.zoo_id);
        const float cost = place_water(zoo, x0, z0, r, undo);
        // When set_undo returns true the park view has taken the record; otherwise it is still
        // owned here and must be deleted. The design stays built either way.
        if (!park_view_side().set_undo(undo, FenceEditUndo::view_code)) delete undo;
        return cost;
    }
    // Land designs use another record class with its own view code, so the code passed must match
    // the class created.
    auto* undo = new ExhibitPlaceUndo(zoo.zoo_id);
    const float cost = place_land(zoo, x0, z0, r, undo);
    if (!park_view_side().set_undo(undo, ExhibitPlaceUndo::view_code)) delete undo;
    return cost;
}
