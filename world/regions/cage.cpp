/*
 * Keeps the cached facts of an enclosure current, answers questions from them, and owns the slot
 * list that holds the cages. Animals are collected by cage id alone, while the terrain, road and
 * item updates scan the map around the bounds, so bounds and heights must be set before those run.
 * Each update empties its own result first and refills it. The lists hold ids rather than
 * pointers, and a query resolves an id when asked, so an object that has gone shows up as null.
 * Saving writes a header, optional counters and six lists in an order that reading repeats
 * exactly.
 */
#include "world/regions/cage.h"

#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/animal_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/object_list.h"
#include "world/park/zoo_grid.h"
#include "world/unit_body.h"

#include <algorithm>
#include <cstring>

CageViewSettings cage_view_settings;

// Fills the shared global on the first call and returns a reference to it. The loaded flag stops
// further lookups, so a later change in the resource goes unnoticed while it stays set.
const CageViewSettings& cage_view_constants() {
    CageViewSettings& s = cage_view_settings;
    if (!s.loaded) {
        s.distance = game_play_res.get_int("UVISITOR", "SEANMDIS");
        s.upper_view = game_play_res.get_float("UVISITOR", "VUPROADH");
        s.lower_view = game_play_res.get_float("UVISITOR", "VLOROADH");
        s.upper_near = game_play_res.get_float("UVISITOR", "UPROADH");
        s.lower_near = game_play_res.get_float("UVISITOR", "LOROADH");
        s.loaded = true;
    }
    return s;
}

namespace {

// Floats, because std::min and std::max need both arguments of one type and the cage heights are
// floats.
constexpr float top_height = static_cast<float>(zoo_max_height);
constexpr float bottom_height = static_cast<float>(zoo_min_height);

struct ListShape {
    uint32_t element_size;
    uint32_t grow_step;
};
// Row i shapes list i of the constructor's array, so both must keep the same order.
constexpr ListShape list_shapes[6] = {{2, 10}, {2, 20}, {2, 20}, {4, 20}, {4, 20}, {13, 10}};

// Entries are raw bytes, hence the copy with memcpy. An index outside the list gives 0, which
// callers read as "no id".
uint16_t u16_at(const DynArray& list, int64_t k) {
    const void* e = list.get(k);
    if (!e) return 0;
    uint16_t v;
    std::memcpy(&v, e, 2);
    return v;
}

// Copies four bytes whatever the list's element size, so it fits only lists of 4-byte entries.
uint32_t u32_at(const DynArray& list, int64_t k) {
    const void* e = list.get(k);
    if (!e) return 0;
    uint32_t v;
    std::memcpy(&v, e, 4);
    return v;
}

} // namespace

Cage::Cage() {
    DynArray* lists[6] = {&animals, &roads_v, &roads_l, &nearby_items, &list5, &list6};
    for (int i = 0; i < 6; ++i) lists[i]->init(list_shapes[i].element_size, list_shapes[i].grow_step, 0);
}

// The lists are freed here because deinit releases only the counters.
Cage::~Cage() {
    deinit();
    for (DynArray* l : {&animals, &roads_v, &roads_l, &nearby_items, &list5, &list6}) l->free();
}

void Cage::init(uint16_t zoo) {
    zoo_id = zoo;
    counter_count = terrain_groups;
    // The trailing () zero-fills the array, and reset frees an earlier one, so a second call
    // restarts the counts without a leak.
    terrain_counters.reset(new uint32_t[terrain_groups]());
}

void Cage::deinit() {
    terrain_counters.reset();
    counter_count = 0;
}

// Queries

float Cage::height_range() const { return std::min(max_height, top_height) - std::max(min_height, bottom_height); }

float Cage::cell_percentage(uint16_t kind) const {
    if (cell_count == 0) return 0.0f;
    int32_t n = kind == water_pond ? pond_cells : tank_water_cells;
    // Multiplying as float first avoids integer division: 30 of 120 cells gives 25, not 0.
    return 100.0f * static_cast<float>(n) / static_cast<float>(cell_count);
}

// Groups count from 1 and the array from 0, so group 42 is entry 41. Also null while the counters
// are not allocated.
uint32_t* Cage::terrain_counter(int16_t group) const {
    if (group < 1 || group > terrain_groups || !terrain_counters) return nullptr;
    return &terrain_counters[group - 1];
}

uint16_t Cage::animal_id(int64_t k) const { return u16_at(animals, k); }
uint32_t Cage::nearby_item_id(int64_t k) const { return u32_at(nearby_items, k); }

UAnimal* Cage::animal(int64_t k) const {
    uint16_t unit = animal_id(k);
    return unit ? animal_side().animal(unit) : nullptr;
}

bool Cage::has_hungry_animal() const {
    // Units without a body are passed over, so an outdated id in the list does not disturb the
    // answer.
    for (int32_t k = animals.count; k >= 1; --k) {
        const UnitBody* a = animal_side().animal_body(animal_id(k));
        if (a && a->is_hungry()) return true;
    }
    return false;
}

RoadTile* Cage::road_v(const ZooGrid& zoo, int64_t k) const { return zoo.road_tiles.tile(u16_at(roads_v, k)); }
RoadTile* Cage::road_l(const ZooGrid& zoo, int64_t k) const { return zoo.road_tiles.tile(u16_at(roads_l, k)); }

Item* Cage::nearby_item(int64_t k) const {
    uint32_t item = nearby_item_id(k);
    return item ? item_array.item(item) : nullptr;
}

// The index can go straight to remove, and 0 works as false because entries count from 1.
int32_t Cage::find_nearby_item(const Item& item) const {
    for (int32_t k = nearby_items.count; k >= 1; --k)
        if (u32_at(nearby_items, k) == item.id) return k;
    return 0;
}

// Updates

void Cage::count_terrain(const ZooGrid& zoo) {
    // A cage read from a record without counters gets them here. Passing its own zoo_id leaves
    // that field as it was.
    if (!terrain_counters) init(zoo_id);
    std::fill_n(terrain_counters.get(), terrain_groups, 0u);
    for (int x = std::max<int>(x1, 0); x <= std::min<int>(x2, zoo.width - 1); ++x)
        for (int z = std::max<int>(z1, 0); z <= std::min<int>(z2, zoo.depth - 1); ++z) {
            // The bounding box of an irregular cage also covers cells of its neighbours, so each
            // cell is tested.
            if (zoo.cell(x, z)->cage_id() != id) continue;
            // Corners are counted per cell, so shared ones count repeatedly: a block of 2 by 2
            // cage cells adds 16 counts from 9 corners. The corner grid is read up to index width
            // and depth, one past the last cell.
            const int corners[4][2] = {{x, z}, {x, z + 1}, {x + 1, z}, {x + 1, z + 1}};
            for (const auto& c : corners)
                if (uint32_t* counter =
                        terrain_counter(terrain_res.terrain_group(zoo.corner(c[0], c[1])->terrain_id())))
                    ++*counter;
        }
}

// Goes through the zoo's whole animal list and keeps those whose current cell carries this cage's
// id. An animal without a body or off the map is left out.
void Cage::collect_animals(const ZooGrid& zoo) {
    animals.clear(0);
    const DynArray& list = zoo.list(list_animals);
    for (int32_t k = list.count; k >= 1; --k) {
        uint16_t unit = u16_at(list, k);
        const UnitBody* a = animal_side().animal_body(unit);
        if (!a) continue;
        int x = 0, z = 0;
        a->current_cell(x, z);
        const ZooCell* c = zoo.cell(x, z);
        if (c && c->cage_id() == id) animals.add(&unit);
    }
}

namespace {

// The area must already be clipped to the map, since the cells are used without a null test.
bool has_cage_cell(const ZooGrid& zoo, uint16_t id, CellRect area) {
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z)
            if (zoo.cell(x, z)->cage_id() == id) return true;
    return false;
}

} // namespace

void Cage::recal_road_views(const ZooGrid& zoo) {
    roads_v.clear(0);
    roads_l.clear(0);
    const CageViewSettings& s = cage_view_constants();
    const int d = s.distance;
    const int last_x = zoo.width - 1, last_z = zoo.depth - 1;
    // Road tiles start at multiples of 4, so both ends are rounded down to one. With x1 = 10 and d
    // = 3, the scan starts at 7 / 4 * 4 = 4.
    const int from_x = std::max(x1 - d, 0) / 4 * 4, to_x = std::min(x2 + d, last_x) / 4 * 4;
    const int from_z = std::max(z1 - d, 0) / 4 * 4, to_z = std::min(z2 + d, last_z) / 4 * 4;
    for (int x = from_x; x <= to_x; x += 4)
        for (int z = from_z; z <= to_z; z += 4) {
            const ZooCell* c = zoo.cell(x, z);
            if (!c) continue;
            const RoadTile* tile = zoo.road_tiles.tile(c->road_tile_id());
            if (!tile || tile->area == 255 || tile->area == 1) continue; // partly in the outside area
            // A tile covers x to x + 3, so the far side reaches 3 cells further. For x = 8 and d =
            // 5 the columns searched are 3 to 16.
            if (!has_cage_cell(
                    zoo, id,
                    {std::max(x - d, 0), std::max(z - d, 0), std::min(x + d + 3, last_x), std::min(z + d + 3, last_z)}))
                continue;
            float h = zoo.corner(x, z)->height;
            uint16_t tile_id = c->road_tile_id();
            // An overlap test of two height ranges, with the tile's first corner standing for the
            // whole tile. With h = 100, upper_view = 50 and lower_view = 20, the cage must reach
            // above 50 and begin below 120. The next line repeats it with the near limits.
            if (h - s.upper_view < max_height && h + s.lower_view > min_height) roads_v.add(&tile_id);
            if (h - s.upper_near < max_height && h + s.lower_near > min_height) roads_l.add(&tile_id);
        }
}

void Cage::collect_nearby_items(const ZooGrid& zoo) {
    nearby_items.clear(0);
    const int d = cage_view_constants().distance;
    DynArray found;
    found.init(sizeof(Item*), 20, 0);
    zoo.collect_items_in_rect(found, {x1 - d, z1 - d, x2 + d, z2 + d}, 1);
    for (int32_t k = found.count; k >= 1; --k) {
        Item* item;
        // The list stores the pointers themselves as bytes, so each one is copied out before use.
        std::memcpy(&item, found.get(k), sizeof item);
        const ItemType* type = item->type();
        if (!type || !(type->flags & item_type_facility)) continue;
        // The search box surrounds the cage's bounds, which may be far from its real cells at a
        // corner. The test is therefore repeated from the item's side: its own footprint, widened
        // by d, has to meet a cell of this cage.
        const int fx1 = std::max(item->x - d, 0), fz1 = std::max(item->y - d, 0);
        const int fx2 = std::min(item->x2 + d, zoo.width - 1), fz2 = std::min(item->y2 + d, zoo.depth - 1);
        bool near = false;
        // Samples every second cell in both directions and stops at the first hit.
        for (int x = fx1; x <= fx2 && !near; x += 2)
            for (int z = fz1; z <= fz2 && !near; z += 2) near = zoo.cell(x, z)->cage_id() == id;
        if (near) nearby_items.add(&item->id);
    }
    found.free();
}

void Cage::remove_animal(uint16_t unit_id) {
    for (int32_t k = animals.count; k >= 1; --k)
        if (u16_at(animals, k) == unit_id) {
            // Leaves at once, so the shortened list is not walked further and at most one entry
            // goes.
            animals.remove(k);
            return;
        }
}

void Cage::remove_nearby_item(const Item& item) {
    if (int32_t k = find_nearby_item(item)) nearby_items.remove(k);
}

// Save record

int Cage::write(File& file) const {
    // The fields are written one by one and add up to the 59 bytes of header_size. A new field
    // changes that size and must be added to read at the same place.
    uint8_t head[header_size];
    ByteWriter w(head, sizeof head);
    w.u16(id);
    w.u16(zoo_id);
    w.bytes(reserved, sizeof reserved);
    w.u8(feeder_count);
    w.i16(x1);
    w.i16(z1);
    w.i16(x2);
    w.i16(z2);
    w.f32(min_height);
    w.f32(max_height);
    w.i32(cell_count);
    w.i32(pond_cells);
    w.i32(tank_water_cells);
    // Only the presence of the counters is stored; read uses it to decide whether a block of 42 *
    // 4 = 168 bytes follows.
    w.u32(terrain_counters ? 1 : 0);
    w.i32(counter_count);
    w.u8(exhibit_flag);
    w.u8(flags);
    w.u32(route_parent ? 1 : 0);
    w.u32(route_door ? 1 : 0);
    if (!file.write(head, header_size)) return 0;
    if (terrain_counters) {
        uint8_t counters[terrain_groups * 4];
        ByteWriter c(counters, sizeof counters);
        for (int i = 0; i < terrain_groups; ++i) c.u32(terrain_counters[i]);
        if (!file.write(counters, sizeof counters)) return 0;
    }
    for (const DynArray* l : {&animals, &roads_v, &roads_l, &nearby_items, &list5, &list6})
        if (!l->write(file)) return 0;
    return 1;
}

int Cage::read(File& file) {
    uint8_t head[header_size];
    if (!file.read(head, header_size)) return 0;
    ByteReader r(head, sizeof head);
    // Everything is read into a temporary cage, so a failure at any point leaves this one
    // unchanged.
    Cage in;
    in.id = r.u16();
    in.zoo_id = r.u16();
    r.bytes(in.reserved, sizeof in.reserved);
    in.feeder_count = r.u8();
    in.x1 = r.i16();
    in.z1 = r.i16();
    in.x2 = r.i16();
    in.z2 = r.i16();
    in.min_height = r.f32();
    in.max_height = r.f32();
    in.cell_count = r.i32();
    in.pond_cells = r.i32();
    in.tank_water_cells = r.i32();
    bool has_counters = r.u32() != 0;
    in.counter_count = r.i32();
    in.exhibit_flag = r.u8();
    in.flags = r.u8();
    r.u32(); // the route scratch: meaningless in a file
    r.u32();
    if (in.counter_count != terrain_groups) return 0;
    if (has_counters) {
        uint8_t counters[terrain_groups * 4];
        if (!file.read(counters, sizeof counters)) return 0;
        ByteReader c(counters, sizeof counters);
        // Not zeroed, because the loop below sets all entries.
        in.terrain_counters.reset(new uint32_t[terrain_groups]);
        for (int i = 0; i < terrain_groups; ++i) in.terrain_counters[i] = c.u32();
    }
    DynArray* lists[6] = {&in.animals, &in.roads_v, &in.roads_l, &in.nearby_items, &in.list5, &in.list6};
    for (DynArray* l : lists)
        if (!l->read(file)) return 0;

    // Nothing below can fail on the file any more, so the new values are taken over.
    id = in.id;
    zoo_id = in.zoo_id;
    std::memcpy(reserved, in.reserved, sizeof reserved);
    feeder_count = in.feeder_count;
    x1 = in.x1;
    z1 = in.z1;
    x2 = in.x2;
    z2 = in.z2;
    min_height = in.min_height;
    max_height = in.max_height;
    cell_count = in.cell_count;
    pond_cells = in.pond_cells;
    tank_water_cells = in.tank_water_cells;
    terrain_counters = std::move(in.terrain_counters);
    counter_count = in.counter_count;
    exhibit_flag = in.exhibit_flag;
    flags = in.flags;
    // Pointers from an earlier route search mean nothing for the cage just loaded.
    route_parent = nullptr;
    route_door = nullptr;
    DynArray* own[6] = {&animals, &roads_v, &roads_l, &nearby_items, &list5, &list6};
    // Swapping hands the old lists to the temporary, whose destructor frees them on return.
    for (int i = 0; i < 6; ++i) std::swap(*own[i], *lists[i]);
    return 1;
}

// CageList

CageList::CageList() = default;

CageList::~CageList() { clear(); }

Cage* CageList::get(int64_t id) const { return cages.get(id); }

Cage* CageList::create(uint16_t zoo_id) {
    if (cages.next_id() > 0x7FFF) return nullptr; // cells hold 15 bits of cage id
    Cage* cage = new Cage;
    // The slot returned by add becomes the id, which is what makes get(cage->id) find this cage.
    cage->id = static_cast<uint16_t>(cages.add(cage));
    cage->init(zoo_id);
    return cage;
}

void CageList::remove(int64_t id) {
    Cage* cage = get(id);
    // An id without a cage is ignored, so a repeated removal does nothing.
    if (!cage) return;
    delete cage;
    cages.free_slot(id);
}

void CageList::clear() {
    cages.clear_with([](Cage* cage) { delete cage; });
}

int CageList::write(File& file) const { return write_object_list(file, cages); }

int CageList::read(File& file) {
    clear();
    if (!read_slots(file)) {
        // Drops the cages read before the failure, so the caller is left with an empty list and
        // not a partial one.
        clear();
        return 0;
    }
    return 1;
}

int CageList::read_slots(File& file) {
    uint8_t count_bytes[2];
    if (!file.read(count_bytes, 2)) return 0;
    uint16_t n = ByteReader(count_bytes, 2).u16();
    // The counter is wider than n: a 16-bit one would wrap at n = 65535 and never end the loop.
    for (uint32_t slot = 1; slot <= n; ++slot) {
        uint8_t empty;
        if (!file.read(&empty, 1)) return 0;
        if (empty) {
            // An empty slot still takes its place, so the cages after it keep their ids.
            cages.add_empty();
            continue;
        }
        if (slot > 0x7FFF) return 0; // no cell could name it
        auto* cage = new Cage;
        // The cage is not in the list yet, so a failure has to delete it here; clear would not
        // reach it.
        if (!cage->read(file) || cage->id != slot) {
            delete cage;
            return 0;
        }
        cages.add(cage);
    }
    return cages.read_free_list(file);
}
