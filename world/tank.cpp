/*
 * Manages a zoo's tanks: their slots, their lists of animals, humans, items, parts, roads and
 * water surfaces, and questions about their cells. The lists mostly hold ids, which are resolved
 * when asked for, so an entry can outlive its object and accessors may return null. A tank reaches
 * its zoo through zoo_id and finds its own cells by scanning its bounding box for its id. TankList
 * owns the tanks and calls deinit before deleting one, since the destructor only frees memory.
 */
#include "world/tank.h"

#include "data/game_play_res.h"
#include "data/item_res.h"
#include "data/terrain_res.h"
#include "engine/error_reporter.h"
#include "engine/file.h"
#include "platform/byte_stream.h"
#include "render3d/actor.h"
#include "world/item.h"
#include "world/item_array.h"
#include "world/zoo.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Each hook may be unset: the calls here test it for null first and go without its effect.
TankHooks tank_hooks;

namespace {

struct ListShape {
    uint32_t element_size;
    uint32_t grow_step;
};

// Indexed by the list constants, so the order must match them. The element size also tells
// read_u32_at and add_id whether ids in a list take 2 or 4 bytes.
constexpr ListShape list_shapes[Tank::list_count] = {
    {2, 10}, {2, 20}, {2, 20}, {4, 20}, {4, 20}, {4, 20}, {TankPart::disk_size, 10}, {2, 5},
};

uint32_t read_u32_at(const DynArray& l, int64_t k) {
    const void* e = l.get(k);
    // A position outside the list reads as 0, so a caller that must tell this from a stored value
    // checks the entry itself.
    if (!e) return 0;
    if (l.element_size == 2) {
        uint16_t v;
        std::memcpy(&v, e, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, e, 4);
    return v;
}

void add_id(DynArray& l, uint32_t id) {
    if (l.element_size == 2) {
        // A 2-byte list keeps only the low 16 bits: id 0x10005 would be stored as 5.
        uint16_t v = static_cast<uint16_t>(id);
        l.add(&v);
    } else {
        l.add(&id);
    }
}

// Index (1-based) of the last entry holding the id, 0 when none.
int32_t find_id(const DynArray& l, uint32_t id) {
    // With duplicates the last entry is found, so the remove methods built on this drop one entry
    // per call.
    for (int32_t k = l.count; k >= 1; --k)
        if (read_u32_at(l, k) == id) return k;
    return 0;
}

// The list holds packed 13-byte records, not TankPart objects; decode_part must read the fields in
// this same order.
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
    free_counters();
    for (DynArray& l : lists) l.free();
}

void Tank::free_counters() {
    engine_free(counters);
    // deinit and the destructor both come through here, so the pointer is cleared to keep one
    // block from being freed twice.
    counters = nullptr;
}

// Sets the counters, box, heights and depths to their starting values; the id and the lists are
// not touched.
void Tank::init(uint16_t zoo) {
    zoo_id = zoo;
    free_counters();
    counters = static_cast<uint32_t*>(engine_alloc(sizeof(uint32_t) * terrain_counter_count));
    std::memset(counters, 0, sizeof(uint32_t) * terrain_counter_count);
    counter_count = terrain_counter_count;
    x1 = empty_low;
    z1 = empty_low;
    x2 = 0;
    z2 = 0;
    min_height = unset_min_height;
    max_height = unset_max_height;
    mean_depth = 0;
    dirt = 0;
    water_depth = 100;
    depth_setting1 = 100;
    depth_setting2 = 400;
}

void Tank::deinit() {
    free_counters();
    counter_count = 0;
    Zoo* z = zoo();
    // Without its zoo the tank has no water to take out of the world, and its own counters are
    // already freed.
    if (!z) return;
    drop_water_surfaces(*z);
    // The box has inclusive ends but the far corner is passed one past it: columns 8-11 go out as
    // 8 and 12. A box whose low end lies above its high end is skipped.
    if (kind == tank_walled && x1 <= x2 && z1 <= z2 && tank_hooks.update_water)
        tank_hooks.update_water(*z, x1, z1, x2 + 1, z2 + 1);
}

void Tank::drop_water_surfaces(Zoo& z) {
    DynArray& l = lists[list_water_surfaces];
    // Going from the end keeps the positions still to be visited in place as entries are removed.
    for (int32_t k = l.count; k >= 1; --k) {
        uint32_t sid = read_u32_at(l, k);
        if (tank_hooks.remove_water_surface) tank_hooks.remove_water_surface(z, sid);
        l.remove(k);
    }
}

Tank* Tank::create(uint16_t zoo) {
    Zoo* z = zoo_list.zoo(zoo);
    return z ? z->tanks.create(zoo) : nullptr;
}

Zoo* Tank::zoo() const { return zoo_list.zoo(zoo_id); }

TankList::TankList() { slots.init(sizeof(Tank*), 10, 0); }

TankList::~TankList() {
    clear();
    slots.free();
}

Tank* TankList::create(uint16_t zoo) {
    // Works out which slot add will use, the last on the free list or else the one after the end,
    // so a full id range is refused before anything is allocated. With 7 slots and none free that
    // is 8.
    uint32_t next = slots.free_count > 0 ? slots.free_list[slots.free_count - 1].slot
                                         : static_cast<uint32_t>(slots.count) + 1;
    if (next > Tank::max_id) return nullptr;
    Tank* t = new Tank;
    slots.add(&t);
    t->id = static_cast<uint16_t>(slots.current);
    t->init(zoo);
    return t;
}

Tank* TankList::get(uint32_t id) const {
    const void* slot = slots.get(id);
    if (!slot) return nullptr;
    Tank* t;
    std::memcpy(&t, slot, sizeof t);
    return t;
}

void TankList::remove(uint32_t id) {
    Tank* t = get(id);
    if (!t) return;
    // Runs while the slot still holds the tank, so hooks called from deinit can still look it up
    // by id.
    t->deinit();
    delete t;
    slots.remove(id);
}

void TankList::clear() {
    for (int32_t k = slots.count; k >= 1; --k) {
        Tank* t = get(static_cast<uint32_t>(k));
        if (!t) continue;
        t->deinit();
        delete t;
    }
    slots.clear();
}

uint16_t TankList::find_by_wall_item(const Item* item) const {
    if (!item) return 0;
    // If several tanks list the item, the one with the highest id is returned.
    for (int32_t k = slots.count; k >= 1; --k) {
        const Tank* t = get(static_cast<uint32_t>(k));
        if (t && t->find_item(item)) return t->id;
    }
    return 0;
}

bool zoo_tank_kind(const Zoo& zoo, uint16_t tank_id, uint8_t& kind) {
    const Tank* t = zoo.tanks.get(tank_id);
    if (!t) return false;
    // kind is written only when the tank exists; on false the caller's value stays.
    kind = t->kind;
    return true;
}

// Queries

UAnimal* Tank::animal(int64_t k) {
    DynArray& l = lists[list_animals];
    if (!l.get(k)) return nullptr;
    uint16_t unit = static_cast<uint16_t>(read_u32_at(l, k));
    UAnimal* a = tank_hooks.animal_by_id ? tank_hooks.animal_by_id(unit) : nullptr;
    // An id that no longer resolves is dropped from the list during this query. A loop over the
    // animals should therefore run from the last position down.
    if (!a) l.remove(k);
    return a;
}

UHuman* Tank::human(int64_t k) const {
    const DynArray& l = lists[list_humans];
    // Unlike animal, this leaves an entry that does not resolve in the list.
    if (!l.get(k) || !tank_hooks.human_by_id) return nullptr;
    return tank_hooks.human_by_id(static_cast<uint16_t>(read_u32_at(l, k)));
}

Item* Tank::item(int64_t k) const { return item_array.item(read_u32_at(lists[list_wall_items], k)); }

int32_t Tank::find_item(const Item* it) const { return it ? find_id(lists[list_wall_items], it->id) : 0; }

Item* Tank::nearby_item(int64_t k) const { return item_array.item(read_u32_at(lists[list_nearby_items], k)); }

int32_t Tank::find_nearby_item(const Item* it) const { return it ? find_id(lists[list_nearby_items], it->id) : 0; }

bool Tank::part(int64_t k, TankPart& out) const {
    const void* e = lists[list_parts].get(k);
    if (!e) return false;
    out = decode_part(static_cast<const uint8_t*>(e));
    return true;
}

void Tank::set_part(int64_t k, const TankPart& p) {
    // Overwrites the record in place; a position outside the list is ignored.
    void* e = lists[list_parts].get(k);
    if (e) encode_part(p, static_cast<uint8_t*>(e));
}

int32_t Tank::find_part_at(int x, int z) const {
    for (int32_t k = 1; k <= lists[list_parts].count; ++k) {
        TankPart p;
        part(k, p);
        const Item* it = item_array.item(p.item_id);
        // An item's y and y2 run along the map's z axis, hence the comparison with z. Both ends
        // are included, and the first matching part is returned.
        if (it && x >= it->x && x <= it->x2 && z >= it->y && z <= it->y2) return k;
    }
    return 0;
}

RoadTile* Tank::road_v(int64_t k) const {
    const Zoo* z = zoo();
    // Null if the zoo is gone, the position is outside the list or the tile's slot is free.
    return z && lists[list_roads_v].get(k) ? z->road_tiles.tile(read_u32_at(lists[list_roads_v], k)) : nullptr;
}

RoadTile* Tank::road_l(int64_t k) const {
    const Zoo* z = zoo();
    return z && lists[list_roads_l].get(k) ? z->road_tiles.tile(read_u32_at(lists[list_roads_l], k)) : nullptr;
}

uint16_t Tank::item_type() const {
    const ItemInfo* info = look ? item_res.get_item_info(look) : nullptr;
    return info ? info->item_type : 0;
}

float Tank::fill_percent() const {
    // Avoids dividing by zero for a tank without cells. Otherwise 30 water cells of 120 give 25.
    if (cell_count <= 0) return 0.0f;
    return static_cast<float>(tank_water_cells) * 100.0f / static_cast<float>(cell_count);
}

bool Tank::in_tank(int x, int z) const {
    const Zoo* zo = zoo();
    const ZooCell* c = zo ? zo->cell(x, z) : nullptr;
    // The cell's own tank id decides, not the box, which can also enclose cells that are not the
    // tank's.
    return c && c->tank_id() == id;
}

bool Tank::is_wall_cell(int x, int z) const {
    const Zoo* zo = zoo();
    const ZooCell* c = zo ? zo->cell(x, z) : nullptr;
    return c && c->tank_id() == id && c->has_flag(cell_wall_footprint);
}

int16_t Tank::water_height() const {
    const Zoo* z = zoo();
    if (!z) return 0;
    for (int x = x1; x <= x2; ++x)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = z->cell(x, cz);
            // The first of the tank's cells found stands for the whole tank, so one water level
            // across it is assumed.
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
            // Cells without a water level are passed over, so one dry cell does not hide the level
            // of the others.
            if (c && c->tank_id() == id && c->water_level() != zoo_no_water_level) return c->water_level();
        }
    return zoo_no_water_level;
}

void Tank::depths(float& mean, float& depth) const {
    mean = mean_depth;
    // Measured from the lowest ground to the surface: height 250 over 100 gives 150. A surface
    // below the ground gives a negative number, which is replaced by 100.
    depth = static_cast<float>(water_height()) - min_height;
    if (depth < 0) depth = 100.0f;
}

uint16_t Tank::cage_id() const {
    const Zoo* z = zoo();
    if (!z) return 0;
    for (int x = x1; x <= x2; ++x)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = z->cell(x, cz);
            // The first of the tank's cells that carries a cage id answers for the tank; 0 means
            // none does.
            if (c && c->tank_id() == id && c->cage_id()) return c->cage_id();
        }
    return 0;
}

bool Tank::has_hungry_animal() const {
    const DynArray& l = lists[list_animals];
    if (!tank_hooks.animal_by_id || !tank_hooks.animal_hungry) return false;
    for (int32_t k = l.count; k >= 1; --k) {
        // Looks the animal up directly instead of through animal(), so this const query never
        // shortens the list.
        const UAnimal* a = tank_hooks.animal_by_id(static_cast<uint16_t>(read_u32_at(l, k)));
        if (a && tank_hooks.animal_hungry(*a)) return true;
    }
    return false;
}

int32_t Tank::count_viewing_items() const {
    int32_t n = 0;
    for (int32_t k = 1; k <= lists[list_nearby_items].count; ++k) {
        const Item* it = nearby_item(k);
        const ItemType* t = it ? it->type() : nullptr;
        // Only nearby items whose type has the facility flag count; those whose item or type does
        // not resolve are skipped.
        if (t && (t->flags & item_type_facility)) ++n;
    }
    return n;
}

uint32_t* Tank::terrain_counter(int group) const {
    // Groups count from 1, so group 1 is counters[0]. The pointer leads into the tank's own block
    // and is dead after the next init or deinit.
    return counters && group >= 1 && group <= counter_count ? counters + (group - 1) : nullptr;
}

// Updates

void Tank::add_animal(uint16_t unit) { add_id(lists[list_animals], unit); }

void Tank::remove_animal(uint16_t unit) {
    // find_id gives 0 for an id not listed, so removing an absent animal does nothing.
    if (int32_t k = find_id(lists[list_animals], unit)) lists[list_animals].remove(k);
}

void Tank::add_human(uint16_t unit) { add_id(lists[list_humans], unit); }

void Tank::remove_human(uint16_t unit) {
    if (int32_t k = find_id(lists[list_humans], unit)) lists[list_humans].remove(k);
}

void Tank::add_wall_item(uint32_t item_id) {
    add_id(lists[list_wall_items], item_id);
    Item* it = item_array.item(item_id);
    // The list and the item's own tank reference change together; remove_wall_item resets the
    // reference to 0.
    if (it && tank_hooks.set_item_tank) tank_hooks.set_item_tank(*it, id);
}

void Tank::remove_wall_item(Item* it) {
    if (!it) return;
    if (int32_t k = find_id(lists[list_wall_items], it->id)) lists[list_wall_items].remove(k);
    // Done even when the list did not hold the item.
    if (tank_hooks.set_item_tank) tank_hooks.set_item_tank(*it, 0);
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
            // Stops after one record, so the loop never goes on over the changed list; an earlier
            // record of the same item would stay.
            return;
        }
    }
}

void Tank::add_water_surface(uint32_t sid) { add_id(lists[list_water_surfaces], sid); }

void Tank::remove_water_surface(uint32_t sid) {
    // Only forgets the id; drop_water_surfaces is what also calls the hook to remove the surface
    // itself.
    if (int32_t k = find_id(lists[list_water_surfaces], sid)) lists[list_water_surfaces].remove(k);
}

void Tank::remove_nearby_item(Item* it) {
    if (!it) return;
    Zoo* z = zoo();
    // The ground under the item's cells is recalculated whether or not the item was in the list.
    if (z && tank_hooks.recal_ground_height) tank_hooks.recal_ground_height(*z, it->x, it->y, it->x2, it->y2);
    if (int32_t k = find_nearby_item(it)) lists[list_nearby_items].remove(k);
}
