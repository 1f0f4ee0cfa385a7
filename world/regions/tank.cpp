/*
 * Maintains the tanks of a zoo: their id lists, terrain counts, heights, depths, water surfaces
 * and dirt, and the slot list that owns them. A cell belongs to a tank when it carries the tank's
 * id, and the bounds x1 to z2 limit the scans that look for such cells. The height range and water
 * depth settled by recal_heights feed the road views and rebuild_glass, so heights come first. The
 * lists store ids that are resolved on use. A tank tied into a zoo needs deinit before deletion,
 * because the destructor frees the tank's own memory and leaves the zoo's water surfaces alone.
 */
#include "world/regions/tank.h"

#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "render3d/scene/actor.h"
#include "world/animal_side.h"
#include "world/human_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_factory.h"
#include "world/items/tank/tank_item.h"
#include "world/object_list.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/regions/water_surface.h"
#include "world/unit_body.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct ListShape {
    uint32_t element_size;
    uint32_t grow_step;
};

// Indexed by the list constants of Tank. A list added there without a row here would get an
// element size of 0.
constexpr ListShape list_shapes[Tank::list_count] = {
    {2, 10}, {2, 20}, {2, 20}, {4, 20}, {4, 20}, {4, 20}, {TankPart::disk_size, 10}, {2, 5},
};

// The list copies as many bytes as its element size, so the id is narrowed first for 2-byte lists
// and must fit 16 bits there. The parts list has larger records and goes through add_part instead.
void add_id(DynArray& l, uint32_t id) {
    if (l.element_size == 2) {
        uint16_t v = static_cast<uint16_t>(id);
        l.add(&v);
    } else {
        l.add(&id);
    }
}

// Index (1-based) of the last entry holding the id, 0 when none.
int32_t find_id(const DynArray& l, uint32_t id) {
    for (int32_t k = l.count; k >= 1; --k)
        if (l.id_at(k) == id) return k;
    return 0;
}

// Packs a part into 4 + 2 + 1 + 2 + 2 + 1 + 1 = 13 bytes. The list keeps parts in this packed form
// in memory too, so decode_part must read the fields in the same order.
void encode_part(const TankPart& p, uint8_t out[TankPart::disk_size]) {
    ByteWriter w(out, TankPart::disk_size);
    w.u32(p.item_id);
    w.u16(p.value);
    w.u8(p.orientation);
    w.i16(p.x);
    w.i16(p.z);
    w.u8(p.extra[0]);
    w.u8(p.extra[1]);
}

TankPart decode_part(const uint8_t* in) {
    ByteReader r(in, TankPart::disk_size);
    TankPart p;
    p.item_id = r.u32();
    p.value = r.u16();
    p.orientation = r.u8();
    p.x = r.i16();
    p.z = r.i16();
    p.extra[0] = r.u8();
    p.extra[1] = r.u8();
    return p;
}

} // namespace

// Construction and lists

Tank::Tank() {
    for (int i = 0; i < list_count; ++i) lists[i].init(list_shapes[i].element_size, list_shapes[i].grow_step, 0);
}

Tank::~Tank() {
    // No call to deinit here: the zoo is not looked up or changed by deleting a tank.
    free_counters();
    for (DynArray& l : lists) l.free();
}

void Tank::free_counters() {
    engine_free(counters);
    // terrain_counter, count_terrain and write test this pointer, so it must not keep pointing at
    // freed memory.
    counters = nullptr;
}

void Tank::init(uint16_t zoo) {
    zoo_id = zoo;
    free_counters();
    counters = static_cast<uint32_t*>(engine_alloc(sizeof(uint32_t) * terrain_counter_count));
    // The counts are zeroed by hand, as the block comes from the engine's allocator as raw memory.
    std::memset(counters, 0, sizeof(uint32_t) * terrain_counter_count);
    counter_count = terrain_counter_count;
    x1 = empty_low;
    z1 = empty_low;
    x2 = 0;
    z2 = 0;
    // recal_heights only widens the range it finds, with min and max, so the range has to start
    // from these presets.
    min_height = unset_min_height;
    max_height = unset_max_height;
    mean_depth = 0;
    dirt = 0;
    water_depth = 100;
    depth_setting1 = 100;
    depth_setting2 = 400;
}

// Takes the tank out of its zoo. The counters go first, as they need no zoo; if the zoo cannot be
// found, there is nothing on the map to undo.
void Tank::deinit() {
    free_counters();
    counter_count = 0;
    Zoo* z = zoo();
    if (!z) return;
    drop_water_surfaces(*z);
    // A box whose low bound lies past its high one has no cells to redraw. The far sides reach one
    // cell further than the tank.
    if (kind == tank_walled && x1 <= x2 && z1 <= z2) park_drawing_side().update_water(*z, {x1, z1, x2 + 1, z2 + 1}, 0);
}

void Tank::drop_water_surfaces(Zoo& z) {
    DynArray& l = lists[list_water_surfaces];
    // Runs downwards so that removing an entry leaves the indexes still to visit intact. An id the
    // zoo does not know gives index 0 and is simply dropped from the list.
    for (int32_t k = l.count; k >= 1; --k) {
        uint32_t sid = l.id_at(k);
        l.remove(k);
        if (int32_t at = z.water_surface_index(sid)) z.remove_water_surface(at);
    }
}

// The zoo's own list makes and owns the tank. Null when there is no such zoo or its ids are used
// up.
Tank* Tank::create(uint16_t zoo) {
    Zoo* z = zoo_list.zoo(zoo);
    return z ? z->tanks.create(zoo) : nullptr;
}

Zoo* Tank::zoo() const { return zoo_list.zoo(zoo_id); }

TankList::TankList() = default;

TankList::~TankList() { clear(); }

Tank* TankList::create(uint16_t zoo) {
    // Tested before anything is allocated, so a refusal leaves nothing to undo.
    if (tanks.next_id() > Tank::max_id) return nullptr;
    Tank* t = new Tank;
    t->id = static_cast<uint16_t>(tanks.add(t));
    t->init(zoo);
    return t;
}

Tank* TankList::get(uint32_t id) const { return tanks.get(id); }

void TankList::remove(uint32_t id) {
    Tank* t = get(id);
    if (!t) return;
    // Must come before the delete, as it needs the tank's surface list and zoo id to clean up the
    // zoo.
    t->deinit();
    delete t;
    tanks.free_slot(id);
}

void TankList::clear() {
    tanks.clear_with([](Tank* t) {
        t->deinit();
        delete t;
    });
}

// Asks the wall lists of the tanks from the highest slot down, without using the tank id kept in
// the item. 0 means that no tank lists it.
uint16_t TankList::find_by_wall_item(const Item* item) const {
    if (!item) return 0;
    for (int32_t k = tanks.slot_count(); k >= 1; --k) {
        const Tank* t = get(static_cast<uint32_t>(k));
        if (t && t->find_item(item)) return t->id;
    }
    return 0;
}

// Writes kind only when the tank exists, so the caller's value survives a miss.
bool zoo_tank_kind(const Zoo& zoo, uint16_t tank_id, uint8_t& kind) {
    const Tank* t = zoo.tanks.get(tank_id);
    if (!t) return false;
    kind = t->kind;
    return true;
}

// Queries

UAnimal* Tank::animal(int64_t k) {
    DynArray& l = lists[list_animals];
    if (!l.get(k)) return nullptr;
    uint16_t unit = static_cast<uint16_t>(l.id_at(k));
    UAnimal* a = animal_side().animal(unit);
    if (!a) l.remove(k);
    return a;
}

UnitBody* Tank::animal_unit(int64_t k) {
    DynArray& l = lists[list_animals];
    if (!l.get(k)) return nullptr;
    uint16_t unit = static_cast<uint16_t>(l.id_at(k));
    // Drops dead entries just as animal does, which the downward loops in recal_heights and
    // update_water_state rely on.
    UnitBody* a = animal_side().animal_body(unit);
    if (!a) l.remove(k);
    return a;
}

// Unlike the animal lookups, this leaves an outdated entry in the list.
UHuman* Tank::human(int64_t k) const {
    const DynArray& l = lists[list_humans];
    if (!l.get(k)) return nullptr;
    return human_side().human(static_cast<uint16_t>(l.id_at(k)));
}

Item* Tank::item(int64_t k) const { return item_array.item(lists[list_wall_items].id_at(k)); }

int32_t Tank::find_item(const Item* it) const { return it ? find_id(lists[list_wall_items], it->id) : 0; }

Item* Tank::nearby_item(int64_t k) const { return item_array.item(lists[list_nearby_items].id_at(k)); }

int32_t Tank::find_nearby_item(const Item* it) const { return it ? find_id(lists[list_nearby_items], it->id) : 0; }

// Hands out a decoded copy, so a change reaches the list only through set_part. On false, out is
// untouched.
bool Tank::part(int64_t k, TankPart& out) const {
    const void* e = lists[list_parts].get(k);
    if (!e) return false;
    out = decode_part(static_cast<const uint8_t*>(e));
    return true;
}

void Tank::set_part(int64_t k, const TankPart& p) {
    void* e = lists[list_parts].get(k);
    if (e) encode_part(p, static_cast<uint8_t*>(e));
}

// Finds the first part whose item covers the cell, edges included. An item's y runs along the
// map's z axis. Parts whose item no longer exists are passed over.
int32_t Tank::find_part_at(int x, int z) const {
    for (int32_t k = 1; k <= lists[list_parts].count; ++k) {
        TankPart p;
        part(k, p);
        const Item* it = item_array.item(p.item_id);
        if (it && x >= it->x && x <= it->x2 && z >= it->y && z <= it->y2) return k;
    }
    return 0;
}

RoadTile* Tank::road_v(int64_t k) const {
    const Zoo* z = zoo();
    // The index is checked with get first, so a bad one gives null and no tile lookup takes place.
    return z && lists[list_roads_v].get(k) ? z->road_tiles.tile(lists[list_roads_v].id_at(k)) : nullptr;
}

RoadTile* Tank::road_l(int64_t k) const {
    const Zoo* z = zoo();
    return z && lists[list_roads_l].get(k) ? z->road_tiles.tile(lists[list_roads_l].id_at(k)) : nullptr;
}

uint16_t Tank::item_type() const {
    // A look of 0 means none and is not looked up; the type is then 0 as well.
    const ItemInfo* info = look ? item_res.get_item_info(look) : nullptr;
    return info ? info->item_type : 0;
}

float Tank::fill_percent() const {
    if (cell_count <= 0) return 0.0f;
    return static_cast<float>(tank_water_cells) * 100.0f / static_cast<float>(cell_count);
}

// True for the tank's wall cells too; is_wall_cell is the test that singles those out. Off the
// map, or without a zoo, both are false.
bool Tank::in_tank(int x, int z) const {
    const Zoo* zo = zoo();
    const ZooCell* c = zo ? zo->cell(x, z) : nullptr;
    return c && c->tank_id() == id;
}

bool Tank::is_wall_cell(int x, int z) const {
    const Zoo* zo = zoo();
    const ZooCell* c = zo ? zo->cell(x, z) : nullptr;
    return c && c->tank_id() == id && c->has_flag(cell_wall_footprint);
}

// The first tank cell met, column by column, speaks for the whole tank. The height is cut to a
// whole number, and 0 is returned when no cell is found.
int16_t Tank::water_height() const {
    const Zoo* z = zoo();
    if (!z) return 0;
    for (int x = x1; x <= x2; ++x)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = z->cell(x, cz);
            if (c && c->tank_id() == id) return static_cast<int16_t>(Zoo::level_to_height(c->water_level()));
        }
    return 0;
}

uint16_t Tank::water_level() const {
    const Zoo* z = zoo();
    if (!z) return zoo_no_water_level;
    for (int x = x1; x <= x2; ++x)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = z->cell(x, cz);
            // Cells of the tank without a level are skipped, so one dry cell does not hide the
            // level of the others.
            if (c && c->tank_id() == id && c->water_level() != zoo_no_water_level) return c->water_level();
        }
    return zoo_no_water_level;
}

void Tank::depths(float& mean, float& depth) const {
    mean = mean_depth;
    // Depth is measured from the tank's lowest height: water at 120 over a min_height of -30 gives
    // 150. A negative result, such as water at 0 over 50, is replaced by 100, the same depth init
    // starts with.
    depth = static_cast<float>(water_height()) - min_height;
    if (depth < 0) depth = 100.0f;
}

uint16_t Tank::cage_id() const {
    const Zoo* z = zoo();
    if (!z) return 0;
    for (int x = x1; x <= x2; ++x)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = z->cell(x, cz);
            // Keeps looking past tank cells that lie in no cage; 0 means that none of them does.
            if (c && c->tank_id() == id && c->cage_id()) return c->cage_id();
        }
    return 0;
}

bool Tank::has_hungry_animal() const {
    const DynArray& l = lists[list_animals];
    for (int32_t k = l.count; k >= 1; --k) {
        // Reads the body directly and not through animal_unit, which may remove entries and so
        // cannot be called from a const method.
        const UnitBody* a = animal_side().animal_body(static_cast<uint16_t>(l.id_at(k)));
        if (a && a->is_hungry()) return true;
    }
    return false;
}

int32_t Tank::count_viewing_items() const {
    int32_t n = 0;
    for (int32_t k = 1; k <= lists[list_nearby_items].count; ++k) {
        const Item* it = nearby_item(k);
        const ItemType* t = it ? it->type() : nullptr;
        // The nearby list also takes items for their tank_flag, so facilities have to be picked
        // out again here.
        if (t && (t->flags & item_type_facility)) ++n;
    }
    return n;
}

uint32_t* Tank::terrain_counter(int group) const {
    return counters && group >= 1 && group <= counter_count ? counters + (group - 1) : nullptr;
}

// Updates

void Tank::add_animal(uint16_t unit) { add_id(lists[list_animals], unit); }

void Tank::remove_animal(uint16_t unit) {
    if (int32_t k = find_id(lists[list_animals], unit)) lists[list_animals].remove(k);
}

void Tank::add_human(uint16_t unit) { add_id(lists[list_humans], unit); }

void Tank::remove_human(uint16_t unit) {
    if (int32_t k = find_id(lists[list_humans], unit)) lists[list_humans].remove(k);
}

// The link runs both ways: the list names the item and a tank piece names its tank. The id is
// listed even when it resolves to no item.
void Tank::add_wall_item(uint32_t item_id) {
    add_id(lists[list_wall_items], item_id);
    Item* it = item_array.item(item_id);
    if (TankItem* piece = it ? it->as_tank_item() : nullptr) piece->tank_id = id;
}

// Clears both sides of the link that add_wall_item sets.
void Tank::remove_wall_item(Item* it) {
    if (!it) return;
    if (int32_t k = find_id(lists[list_wall_items], it->id)) lists[list_wall_items].remove(k);
    if (TankItem* piece = it->as_tank_item()) piece->tank_id = 0;
}

void Tank::add_part(const TankPart& p) {
    uint8_t bytes[TankPart::disk_size];
    encode_part(p, bytes);
    lists[list_parts].add(bytes);
}

void Tank::remove_part(const Item* it) {
    if (!it) return;
    for (int32_t k = lists[list_parts].count; k >= 1; --k) {
        TankPart p;
        part(k, p);
        if (p.item_id == it->id) {
            lists[list_parts].remove(k);
            // One record at most is removed, and leaving at once avoids walking a list that has
            // just changed.
            return;
        }
    }
}

void Tank::add_water_surface(uint32_t sid) { add_id(lists[list_water_surfaces], sid); }

void Tank::remove_water_surface(uint32_t sid) {
    if (int32_t k = find_id(lists[list_water_surfaces], sid)) lists[list_water_surfaces].remove(k);
}

void Tank::remove_nearby_item(Item* it) {
    if (!it) return;
    Zoo* z = zoo();
    // collect_nearby_items wrote ground levels and cell kinds under this item, so the zoo is asked
    // to work out the ground of the footprint again.
    if (z) z->recal_ground_height({it->x, it->y, it->x2, it->y2});
    if (int32_t k = find_nearby_item(it)) lists[list_nearby_items].remove(k);
}

// Shared helpers of the tank algorithms

namespace {

// The box clipped to the map; false when nothing of it is left.
bool clip_box(const Zoo& z, int& bx1, int& bz1, int& bx2, int& bz2) {
    // Changes the caller's values in place: on a map 4 cells wide, columns -3 to 5 become 0 to 3.
    // A box that was inverted from the start also gives false.
    bx1 = std::max(bx1, 0);
    bz1 = std::max(bz1, 0);
    bx2 = std::min(bx2, z.width - 1);
    bz2 = std::min(bz2, z.depth - 1);
    return bx1 <= bx2 && bz1 <= bz2;
}

// A value of the visitors' constants; 0 when the constants do not have it.
float lowest_corner(const Zoo& z, int x, int cz) {
    // Also reads the corners at x + 1 and cz + 1, so the cell itself must lie on the map.
    return std::min(std::min(z.corner(x, cz)->height, z.corner(x + 1, cz)->height),
                    std::min(z.corner(x, cz + 1)->height, z.corner(x + 1, cz + 1)->height));
}

} // namespace

// Terrain counts, animals, road views

void Tank::count_terrain() {
    // A tank without counters stays without them; init or read is what allocates them.
    if (!counters) return;
    // Cleared before the zoo and bounds are checked, so an early return leaves zeros and not old
    // counts.
    std::memset(counters, 0, sizeof(uint32_t) * static_cast<size_t>(counter_count));
    Zoo* z = zoo();
    int bx1 = x1, bz1 = z1, bx2 = x2, bz2 = z2;
    if (!z || !z->corners || !clip_box(*z, bx1, bz1, bx2, bz2)) return;
    for (int x = bx1; x <= bx2; ++x)
        for (int cz = bz1; cz <= bz2; ++cz) {
            const ZooCell* c = z->cell(x, cz);
            // Wall cells are left out, so the counts describe the inside of the tank.
            if (c->tank_id() != id || c->has_flag(cell_wall_footprint)) continue;
            // A corner shared by several inside cells is counted once for each, so a lone cell
            // adds four counts and a corner amid four cells counts four times.
            const ZooCorner* corners[4] = {z->corner(x, cz), z->corner(x, cz + 1), z->corner(x + 1, cz),
                                           z->corner(x + 1, cz + 1)};
            for (const ZooCorner* k : corners) {
                const TerrainInfo* t = terrain_res.get_terrain(k->terrain_id());
                if (uint32_t* n = t ? terrain_counter(t->terrain_class) : nullptr) ++*n;
            }
        }
}

void Tank::collect_animals() {
    DynArray& l = lists[list_animals];
    l.clear(0);
    Zoo* z = zoo();
    if (!z) return;
    // The :: picks the zoo's list index; without it the name would mean the tank's own constant.
    const DynArray& all = z->list(::list_animals);
    for (int32_t k = all.count; k >= 1; --k) {
        uint16_t unit = static_cast<uint16_t>(all.id_at(k));
        const UnitBody* a = animal_side().animal_body(unit);
        // Membership comes from the tank the animal itself names, not from the cell it is on.
        if (a && a->own_tank() == id) add_id(l, unit);
    }
}

void Tank::recal_road_views() {
    // Emptied before the checks, so a tank without usable bounds ends up with no roads at all.
    lists[list_roads_v].clear(0);
    lists[list_roads_l].clear(0);
    Zoo* z = zoo();
    if (!z || !z->cells || x1 > x2 || z1 > z2) return;
    const CageViewSettings& view = cage_view_constants();
    const int d = view.distance;
    const float v_up = view.upper_view, v_low = view.lower_view;
    const float up = view.upper_near, low = view.lower_near;
    const int w = z->width, dp = z->depth;
    // Visits road tiles by their first cell, at multiples of 4. With x1 = 9 and d = 2 the first
    // column is 4 * (7 / 4) = 4. The clamp to 0 comes before the division, so no negative index
    // arises.
    for (int x = 4 * (std::max(x1 - d, 0) / 4); x <= 4 * (std::min(x2 + d, w - 1) / 4); x += 4)
        for (int cz = 4 * (std::max(z1 - d, 0) / 4); cz <= 4 * (std::min(z2 + d, dp - 1) / 4); cz += 4) {
            const ZooCell* c = z->cell(x, cz);
            const RoadTile* tile = c ? z->road_tiles.tile(c->road_tile_id()) : nullptr;
            if (!tile || tile->area == 255 || tile->area == 1) continue;
            bool seen = false;
            // Searches the tile's 4 by 4 cells widened by d on each side and clipped to the map.
            // The tile counts as soon as one cell of this tank turns up.
            for (int sx = std::max(x - d, 0); sx <= std::min(x + d + 3, w - 1) && !seen; ++sx)
                for (int sz = std::max(cz - d, 0); sz <= std::min(cz + d + 3, dp - 1) && !seen; ++sz)
                    seen = z->cell(sx, sz)->tank_id() == id;
            if (!seen) continue;
            const float h = z->corner(x, cz)->height;
            // The range from h - v_up to h + v_low must overlap the tank's heights. With h = 60,
            // v_up = 40 and v_low = 10, the tank has to reach above 20 and start below 70. The
            // near list uses its own pair of limits.
            if (h - v_up < max_height && h + v_low > min_height) add_id(lists[list_roads_v], c->road_tile_id());
            if (h - up < max_height && h + low > min_height) add_id(lists[list_roads_l], c->road_tile_id());
        }
}

// Nearby items raise the ground under their footprint to their own height.

void Tank::collect_nearby_items() {
    Zoo* z = zoo();
    DynArray& near = lists[list_nearby_items];
    // Has to happen before the list is cleared, because the list is what tells which footprints
    // the last run changed.
    for (int32_t k = 1; k <= near.count; ++k) {
        const Item* it = nearby_item(k);
        if (it && z) z->recal_ground_height({it->x, it->y, it->x2, it->y2});
    }
    near.clear(0);
    if (!z || !z->cells || x1 > x2 || z1 > z2) return;
    const int d = cage_view_constants().distance;
    int bx1 = x1 - d, bz1 = z1 - d, bx2 = x2 + d, bz2 = z2 + d;
    // The box is clipped before the zoo is asked, and a tank wholly off the map collects nothing.
    if (!clip_box(*z, bx1, bz1, bx2, bz2)) return;

    DynArray found;
    found.init(sizeof(Item*), 20, 0);
    z->collect_items_in_rect(found, {bx1, bz1, bx2, bz2}, 1);
    for (int32_t k = found.count; k >= 1; --k) {
        Item* it;
        std::memcpy(&it, found.get(k), sizeof it);
        const ItemInfo* info = it->info();
        const ItemType* type = it->type();
        if (!info) continue;
        // An item qualifies as a facility or by its own tank_flag; water attractions are turned
        // away on the next line even then.
        bool wanted = (type && (type->flags & item_type_facility)) || info->tank_flag;
        if (!wanted || item_kind_for(*info) == ItemKind::water_attraction) continue;
        // The tank's box can reach items that are far from its actual cells, so the item's widened
        // footprint must itself meet a cell of the tank, sampled at every second column and row.
        int fx1 = it->x - d, fz1 = it->y - d, fx2 = it->x2 + d, fz2 = it->y2 + d;
        if (!clip_box(*z, fx1, fz1, fx2, fz2)) continue;
        bool beside = false;
        for (int x = fx1; x <= fx2 && !beside; x += 2)
            for (int cz = fz1; cz <= fz2 && !beside; cz += 2) beside = z->cell(x, cz)->tank_id() == id;
        if (!beside) continue;
        add_id(near, it->id);

        const float item_z = it->z;
        // An item at height 40 with a min_water_depth of 60 gives 100 plus zoo_level_offset. The
        // clamp keeps the result non-negative and small enough for the 16-bit cast below.
        const int level = std::clamp(static_cast<int>(item_z + info->min_water_depth + zoo_level_offset), 0, 0x7FFF);
        const bool walk_on = (info->flags & item_walk_on) != 0;
        int ix1 = it->x, iz1 = it->y, ix2 = it->x2, iz2 = it->y2;
        if (!clip_box(*z, ix1, iz1, ix2, iz2)) continue;
        for (int x = ix1; x <= ix2; ++x)
            for (int cz = iz1; cz <= iz2; ++cz) {
                ZooCell* c = z->cell(x, cz);
                c->set_ground_level(static_cast<uint16_t>(level));
                // Applies to a cell of any tank, not just this one.
                if (c->tank_id()) c->set_flag(cell_animal_passable, false);
                // Remembers that a unit occupies the cell, so changing its kind below does not
                // lose it.
                const bool unit_here = c->kind() == cell_free_unit || c->kind() == cell_walkable_unit;
                // On dry ground a walk-on item makes the cell walkable, so cell_free_unit turns
                // into cell_walkable_unit, and any other item blocks it. In water a walk-on item
                // frees the cell unless a unit is there, while any other item only lifts an
                // existing block.
                if (c->water_kind() == water_none) {
                    c->set_kind(!walk_on ? cell_blocked : unit_here ? cell_walkable_unit : cell_walkable);
                } else if (!walk_on) {
                    if (c->kind() == cell_blocked) c->set_kind(cell_free);
                } else if (!unit_here) {
                    c->set_kind(cell_free);
                }
            }
    }
    found.free();
}

// Depths and heights

int32_t Tank::recal_mean_depth() {
    Zoo* z = zoo();
    int bx1 = x1, bz1 = z1, bx2 = x2, bz2 = z2;
    int32_t n = 0;
    double sum = 0;
    float surface = 0;
    if (z && z->cells && clip_box(*z, bx1, bz1, bx2, bz2)) {
        for (int x = bx1; x <= bx2; ++x)
            for (int cz = bz1; cz <= bz2; ++cz) {
                const ZooCell* c = z->cell(x, cz);
                if (c->water_kind() == water_none || c->tank_id() != id || c->has_flag(cell_wall_footprint)) continue;
                // Depth is taken at the cell's low corner (x, cz), which the cell diagonally
                // before it shares. If that one is a wall cell, this cell is skipped. On the first
                // row or column of the bounds the direct neighbour inside them is tested instead.
                bool wall_before;
                if (x > x1 && cz > z1) wall_before = is_wall_cell(x - 1, cz - 1);
                else if (x > x1) wall_before = is_wall_cell(x - 1, cz);
                else if (cz > z1) wall_before = is_wall_cell(x, cz - 1);
                else wall_before = false;
                if (wall_before) continue;
                // The level of the first counted cell serves for the rest. With a surface at 100
                // and corners at 40 and 60, the sum is 60 + 40 and the mean depth 50.
                if (n == 0) surface = Zoo::level_to_height(c->water_level());
                sum += surface - z->corner(x, cz)->height;
                ++n;
            }
    }
    // Without a counted cell the mean is 0, which avoids a division by zero; the returned count
    // lets the caller tell that case apart.
    mean_depth = n ? static_cast<float>(sum / n) : 0.0f;
    return n;
}

void Tank::recal_heights() {
    // The counts restart from zero, but the height range does not: it is only widened below.
    cell_count = 0;
    tank_water_cells = 0;
    Zoo* z = zoo();
    int bx1 = x1, bz1 = z1, bx2 = x2, bz2 = z2;
    if (!z || !z->cells || !clip_box(*z, bx1, bz1, bx2, bz2)) return;
    for (int x = bx1; x <= bx2; ++x)
        for (int cz = bz1; cz <= bz2; ++cz) {
            const ZooCell* c = z->cell(x, cz);
            if (c->tank_id() != id) continue;
            if (c->has_flag(cell_wall_footprint)) {
                // Wall cells set the height range, from the lowest corner up to the top of the
                // cell, cut to whole numbers. The other cells are the ones counted.
                min_height = std::min(min_height, std::trunc(lowest_corner(*z, x, cz)));
                max_height = std::max(max_height, std::trunc(z->cell_top_height(x, cz)));
            } else {
                ++cell_count;
                if (kind == tank_walled && c->water_kind() == water_pool) ++tank_water_cells;
            }
        }
    if (kind == tank_walled) {
        // Water stands at least 25 above max_height. With min_height 0, max_height 40 and
        // water_depth 50, the larger of 50 and 65 is taken, so water_depth becomes 65 and
        // surface_height -15, provided zoo_max_level does not cap it.
        const float w = std::max(water_depth + min_height, max_height + 25.0f);
        // The cap applies to levels, which include the offset, so the offset is added for the
        // comparison and then taken off again.
        const int level =
            std::min(static_cast<int>(std::trunc(zoo_level_offset + w)), zoo_max_level) - zoo_level_offset;
        water_depth = static_cast<float>(level) - min_height;
        surface_height = static_cast<float>(level - 80);
    }
    // The wall pieces share one elevation, which is why this waits until the cell scan has settled
    // max_height.
    for (int32_t k = lists[list_wall_items].count; k >= 1; --k) {
        Item* it = item(k);
        if (!it) continue;
        it->elevation = max_height; // seated once, below
        it->reseat();
    }
    for (int32_t k = 1; k <= lists[list_parts].count; ++k) {
        TankPart p;
        part(k, p);
        Item* it = item_array.item(p.item_id);
        // Parts are given no elevation of their own here, only seated again.
        if (it) it->reseat();
    }
    for (int32_t k = lists[list_animals].count; k >= 1; --k) {
        UnitBody* a = animal_unit(k);
        if (!a) continue;
        int ax1 = 0, az1 = 0, ax2 = 0, az2 = 0;
        a->footprint_rect(ax1, az1, ax2, az2);
        if (!clip_box(*z, ax1, az1, ax2, az2)) continue;
        bool found = false;
        float surface = 0;
        for (int x = ax1; x <= ax2 && !found; ++x)
            for (int cz = az1; cz <= az2 && !found; ++cz) {
                const ZooCell* c = z->cell(x, cz);
                // The first cell under the animal that belongs to this tank and has a level
                // supplies the surface. That is the level stored in the cells, which rebuild_glass
                // and not this method brings up to date.
                if (c->tank_id() == id && c->water_level() != zoo_no_water_level) {
                    found = true;
                    surface = Zoo::level_to_height(c->water_level());
                }
            }
        // Lowers a swimmer that stands above the surface; one below it keeps its height.
        if (found && a->swims() && a->standing_height() > surface) a->set_standing_height(surface);
    }
}

// Glass water surfaces of a walled tank

void Tank::rebuild_glass() {
    if (kind != tank_walled) return;
    Zoo* z = zoo();
    if (!z || !z->cells) return;
    // The same rule as in recal_heights, but the level keeps its offset because cells store levels
    // and not heights.
    const float h = std::max(min_height + water_depth, max_height + 25.0f);
    const int level = std::min(static_cast<int>(std::trunc(zoo_level_offset + h)), zoo_max_level);
    int bx1 = x1, bz1 = z1, bx2 = x2, bz2 = z2;
    if (clip_box(*z, bx1, bz1, bx2, bz2))
        for (int x = bx1; x <= bx2; ++x)
            for (int cz = bz1; cz <= bz2; ++cz) {
                const ZooCell* c = z->cell(x, cz);
                if (c->tank_id() != id || c->water_kind() == water_none || c->water_level() == level) continue;
                // A cell holds water if its lowest corner lies under the surface; otherwise it is
                // made dry. Cells already at the target level were skipped above.
                if (lowest_corner(*z, x, cz) < static_cast<float>(level - zoo_level_offset))
                    z->set_water_level({x, cz, x, cz}, level);
                else z->set_water_kind({x, cz, x, cz}, water_none, 0, zoo_no_water_level);
            }
    // The old surfaces must leave the zoo before new ones are added, or each rebuild would leave
    // another set behind.
    drop_water_surfaces(*z);
    for (int32_t k = 1; k <= lists[list_wall_items].count; ++k) {
        const Item* it = item(k);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (!info || (info->item_type != item_type_tank_wall && info->item_type != item_type_tank_wall2)) continue;
        // Orientation 4 moves the pane one cell along z and 6 one cell along x; others stay on the
        // footprint. A wall at columns 5 to 5 with orientation 6 gets its pane at column 6.
        int sx = 0, sz = 0;
        if (it->orientation == 4) sz = 1;
        else if (it->orientation == 6) sx = 1;
        // The surface id is kept in the tank so that drop_water_surfaces can find it later; a null
        // result adds nothing.
        if (const WaterSurface* s =
                z->add_water_surface({it->x + sx, it->y + sz, it->x2 + sx, it->y2 + sz}, water_surface_glass, level,
                                     static_cast<int16_t>(id), it->orientation))
            add_water_surface(s->id);
    }
    // One cell of margin on each side takes in the panes that were moved off their walls.
    park_drawing_side().update_water(*z, {x1 - 1, z1 - 1, x2 + 1, z2 + 1}, 0);
}

// Water dirt: filters limit it, glass panes show it.

void Tank::update_water_state(float elapsed) {
    Zoo* z = zoo();
    if (!z) return;
    int limit = 5;
    for (int32_t k = 1; k <= z->item_count(1); ++k) {
        const Item* it = z->item(k, 1);
        const ItemInfo* info = it ? it->info() : nullptr;
        // Filters count when the cell at their own position belongs to this tank.
        if (!info || info->item_type != item_type_tank_filter || !in_tank(it->x, it->y)) continue;
        // Each filter can lower the limit but not raise it. If damage * 100 is 10, a limit of 5
        // falls to 2, and a second such filter gives 10 / 2 = 5 and changes nothing. The test
        // guards the division once the limit has reached 0.
        if (limit > 0)
            limit = std::min(limit, static_cast<int>(std::trunc(it->damage * 100.0f / static_cast<float>(limit))));
    }
    // Without filters dirt stops at 4. A limit of 0 gives a cap of -1, which the next line lifts
    // to 0.
    dirt = std::min(dirt + elapsed, static_cast<float>(limit - 1));
    if (dirt < 0) dirt = 0;

    ParkDrawingSide& drawing = park_drawing_side();
    Colour target;
    target.set_argb(drawing.dirt_colour(dirt));
    for (int32_t k = 1; k <= lists[list_water_surfaces].count; ++k) {
        // A surface without an actor is skipped. For the others the fade starts from the colour
        // the actor has now, so there is no jump at each update.
        Actor* a = drawing.water_surface_actor(*z, lists[list_water_surfaces].id_at(k));
        if (!a) continue;
        a->set_translucent(1);
        a->start_colour_fade(a->colour, target, 1000);
    }

    // Looked up once before the loop, since it scans the map.
    const uint16_t cage = cage_id();
    for (int32_t k = lists[list_animals].count; k >= 1; --k) {
        UnitBody* a = animal_unit(k);
        if (!a) continue;
        bool here = a->own_tank() == id;
        // An animal on the tank's list that names another tank still counts while it stands in the
        // cage around this one. If the tank lies in no cage, this second test is left out.
        if (!here && cage) {
            int ax = 0, az = 0;
            a->current_cell(ax, az);
            const ZooCell* c = z->cell(ax, az);
            here = c && c->cage_id() == cage;
        }
        if (here) a->mark_water_comfort();
    }
}

// Save record

int Tank::write(File& file) const {
    // The record starts with a fixed-size header whose fields must keep the order in which read
    // takes them.
    uint8_t head[header_size];
    ByteWriter w(head, sizeof head);
    w.u16(id);
    w.u16(zoo_id);
    w.u16(look);
    w.u16(variant);
    w.i16(x1);
    w.i16(z1);
    w.i16(x2);
    w.i16(z2);
    w.f32(min_height);
    w.f32(max_height);
    w.f32(mean_depth);
    w.f32(surface_height);
    w.i16(anchor_x);
    w.i16(anchor_z);
    w.u8(kind);
    w.f32(water_depth);
    w.f32(depth_setting1);
    w.f32(depth_setting2);
    w.i32(cell_count);
    w.i32(tank_water_cells);
    w.u32(counters ? 1 : 0); // a presence flag in the file
    w.i32(counter_count);
    w.u8(reserved_byte);
    w.f32(dirt);
    w.bytes(reserved, sizeof reserved);
    if (!file.write(head, header_size)) return 0;
    if (counters) {
        // This writer grows as needed, so the block is counter_count * 4 bytes long.
        ByteWriter cw;
        for (int32_t i = 0; i < counter_count; ++i) cw.u32(counters[i]);
        if (!file.write(cw.buffer().data(), static_cast<uint32_t>(cw.position()))) return 0;
    }
    // The lists of humans and water surfaces are written as well, although read empties them, so
    // the record has one layout.
    for (const DynArray& l : lists)
        if (!l.write(file)) return 0;
    return 1;
}

int Tank::read(File& file) {
    uint8_t head[header_size];
    // Fills this tank directly, so after a failure it is partly overwritten; TankList::read
    // deletes such a tank.
    if (!file.read(head, header_size)) return 0;
    ByteReader r(head, sizeof head);
    id = r.u16();
    zoo_id = r.u16();
    look = r.u16();
    variant = r.u16();
    x1 = r.i16();
    z1 = r.i16();
    x2 = r.i16();
    z2 = r.i16();
    min_height = r.f32();
    max_height = r.f32();
    mean_depth = r.f32();
    surface_height = r.f32();
    anchor_x = r.i16();
    anchor_z = r.i16();
    kind = r.u8();
    water_depth = r.f32();
    depth_setting1 = r.f32();
    depth_setting2 = r.f32();
    cell_count = r.i32();
    tank_water_cells = r.i32();
    const bool has_counters = r.u32() != 0;
    counter_count = r.i32();
    reserved_byte = r.u8();
    dirt = r.f32();
    r.bytes(reserved, sizeof reserved);
    free_counters();
    if (has_counters) {
        // The buffer below has a fixed size, so another count could not be read into it.
        if (counter_count != terrain_counter_count) return 0;
        uint8_t bytes[sizeof(uint32_t) * terrain_counter_count];
        uint32_t file_size = file.size(), pos = file.tell();
        // The first comparison keeps the unsigned subtraction from wrapping when the position lies
        // past the end. Memory for the counters is taken only after the bytes have arrived.
        if (file_size < pos || file_size - pos < sizeof bytes || !file.read(bytes, sizeof bytes)) return 0;
        ByteReader cr(bytes, sizeof bytes);
        counters = static_cast<uint32_t*>(engine_alloc(sizeof bytes));
        for (int32_t i = 0; i < counter_count; ++i) counters[i] = cr.u32();
    }
    for (DynArray& l : lists)
        if (!l.read(file)) return 0;
    // The list still had to be read to move past it in the file; its content is not kept.
    lists[list_humans].clear(0);
    lists[list_water_surfaces].clear(0); // the zoo makes its surfaces anew and links them
    return 1;
}

int TankList::write(File& file) const { return write_object_list(file, tanks); }

int TankList::read(File& file, uint16_t zoo) {
    // The old tanks go first and through deinit, so their surfaces leave the zoo before any record
    // is read.
    clear();
    uint8_t count_bytes[2];
    if (!file.read(count_bytes, sizeof count_bytes)) return 0;
    const uint16_t n = ByteReader(count_bytes, sizeof count_bytes).u16();
    // Once ok turns false, the loop ends and the steps after it are skipped, down to the common
    // cleanup.
    bool ok = n <= Tank::max_id;
    for (uint32_t k = 1; ok && k <= n; ++k) {
        uint8_t empty = 0;
        ok = file.read(&empty, 1) != 0;
        Tank* t = nullptr;
        if (ok && !empty) {
            t = new Tank;
            // The stored id must equal the slot, because get finds a tank by its slot and the
            // cells name it by its id.
            ok = t->read(file) && t->id == k;
            // The caller's zoo replaces the zoo id found in the file.
            if (ok) t->zoo_id = zoo;
            if (!ok) delete t;
        }
        // An empty slot is added as null, so the tanks after it keep their numbers.
        if (ok) tanks.add(t);
    }
    // Every free slot must be an empty one, named once: a later add fills it.
    if (ok) ok = tanks.read_free_list(file) != 0 && tanks.free_slots_valid();
    if (!ok) {
        // Deletes without deinit: the tanks just read have had their surface lists emptied, so
        // they have nothing to take out of the zoo.
        tanks.clear_with([](Tank* t) { delete t; });
        return 0;
    }
    return 1;
}
