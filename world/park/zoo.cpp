/*
 * Holds the park's map: its cells, corner heights, item blocks and id lists, with the queries and
 * rectangle writers that other code uses to read and change them. Zoo::init builds a map from
 * nothing after calling deinit, and deinit can run repeatedly because it leaves null pointers and
 * zero sizes. Rectangles are in cells and inclusive unless corners are meant, and most writers
 * clip them to the map first. Items are stored by id, in lists counted from 1, and turned into
 * pointers through item_array on each lookup.
 */
#include "world/park/zoo.h"

#include "data/game_play_res.h"
#include "data/living/model_species_res.h"
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park_drawing_side.h"
#include "world/regions/water_surface.h"

#include <algorithm>
#include <cstring>

ZooSettings zoo_settings;

// inner_area reads border_size and the water flood reads min_tank_depth from here, so this has to
// run before either is used.
void zoo_settings_init() {
    zoo_settings.out_tp_size = game_play_res.get_float("ZOO", "OutTPSiz");
    zoo_settings.out_t_size = game_play_res.get_float("ZOO", "OutTSize");
    zoo_settings.road_tx_size = static_cast<int16_t>(game_play_res.get_int("ZOO", "RoadTxSz"));
    zoo_settings.border_size = static_cast<int16_t>(game_play_res.get_int("ZOO", "BorderSz"));
    zoo_settings.min_tank_width = static_cast<int16_t>(game_play_res.get_int("ZOO", "MinTankW"));
    zoo_settings.min_tank_depth = static_cast<int16_t>(game_play_res.get_int("ZOO", "MinTankD"));
}

// ZooCell and ZooCorner

void ZooCell::reset() {
    words[0] &= 0x8000;                        // no road
    words[1] &= static_cast<uint16_t>(~0x1Fu); // free ground, no water
    words[2] = static_cast<uint16_t>((words[2] & 0x8000) | zoo_no_water_level);
    words[3] &= 0x8000;
    words[4] &= 0x8000;
    // Assigned outright, not masked: nothing of the old word survives.
    words[5] = 0x8000; // human passable, no tank
    // The levelled and item-water flags outlive a reset; the other flags of this word are dropped.
    words[6] = static_cast<uint16_t>((words[6] & (cell_levelled | cell_item_water)) | cell_animal_passable |
                                     cell_animal_passable2);
}

void ZooCell::write(ByteWriter& out) const {
    for (uint16_t w : words) out.u16(w);
}

// Reads the words in the order write puts them out. With too few bytes left it returns false and
// the cell stays unchanged.
bool ZooCell::read(ByteReader& in) {
    if (!in.need(disk_size)) return false;
    for (uint16_t& w : words) w = in.u16();
    return true;
}

void ZooCorner::write(ByteWriter& out) const {
    out.f32(height);
    out.u8(flags);
}

bool ZooCorner::read(ByteReader& in) {
    if (!in.need(disk_size)) return false;
    height = in.f32();
    flags = in.u8();
    // A height outside the ground's range (or no number) would be turned into levels and cell indices.
    return height >= static_cast<float>(zoo_min_height) && height <= static_cast<float>(zoo_max_height);
}

// ZooBlock

void ZooBlock::init() {
    // List 0 holds ground items and list 1 the others; both store 4-byte ids.
    lists[0].init(4, 10, 0);
    lists[1].init(4, 10, 0);
}

void ZooBlock::free() {
    lists[0].free();
    lists[1].free();
}

// A non-zero which selects ground items, though they sit in list 0. k counts from 1, and the
// result is null when the list has no such entry.
Item* ZooBlock::item(int64_t k, int which) const {
    const void* e = lists[which ? 0 : 1].get(k);
    if (!e) return nullptr;
    uint32_t id;
    std::memcpy(&id, e, 4);
    return item_array.item(id);
}

// No check for duplicates: adding an item twice stores its id twice.
void ZooBlock::add(const Item* item) {
    uint32_t id = item->id;
    lists[item->is_ground_item() ? 0 : 1].add(&id);
}

// Takes out one entry, the last that matches, and does nothing if the id is not there. The list is
// chosen by is_ground_item as in add, so that answer must not change while the item is listed.
void ZooBlock::remove(const Item* item) {
    DynArray& l = lists[item->is_ground_item() ? 0 : 1];
    for (int32_t k = l.count; k >= 1; --k) {
        uint32_t id;
        std::memcpy(&id, l.get(k), 4);
        if (id == item->id) {
            l.remove(k);
            return;
        }
    }
}

// Zoo

namespace {

struct IdListShape {
    uint32_t element_size;
    uint32_t grow_step;
};

// The position in the table is the number of the list, so the order must follow the list
// constants. The lists of items and shops need 4-byte elements because their readers copy 4 bytes.
// If zoo_id_list_count grows without a new entry here, the added list gets an element size of 0.
constexpr IdListShape id_list_shapes[zoo_id_list_count] = {
    {4, 210}, {4, 16},  {4, 1},   {4, 20}, {4, 8},  {4, 20}, {4, 20}, {4, 32}, {4, 16}, {4, 8},  {4, 16}, {4, 8},
    {4, 1},   {4, 100}, {4, 100}, {4, 10}, {2, 50}, {2, 25}, {2, 25}, {2, 10}, {4, 50}, {4, 50}, {2, 25}, {2, 25},
};

} // namespace

Zoo::Zoo() {
    init_lists();
    road_tiles.set_zoo(this);
    road_network.set_zoo(this);
}

// deinit clears the id lists for further use; they are freed here, at the end of the zoo's life.
Zoo::~Zoo() {
    deinit();
    for (DynArray& l : id_lists) l.free();
}

void Zoo::init_lists() {
    // Lists that already have storage are left alone, so init can call this again after the
    // constructor did.
    for (int i = 0; i < zoo_id_list_count; ++i)
        if (!id_lists[i].storage) id_lists[i].init(id_list_shapes[i].element_size, id_list_shapes[i].grow_step, 0);
}

// The old map is torn down before the size is checked, so a refused size returns false and leaves
// an empty zoo.
bool Zoo::init(const char* map_source, uint16_t group, int w, int d) {
    deinit();
    if (w < 1 || w > max_side || d < 1 || d > max_side) return false;
    init_lists();

    group_id = group;
    width = static_cast<int16_t>(w);
    depth = static_cast<int16_t>(d);
    // Keeps the top two bits and sets the lower six to 1: 0xC5 becomes 0xC1.
    outside_terrain = static_cast<uint8_t>((outside_terrain & 0xC0) | 1);

    uint64_t n = static_cast<uint64_t>(w) * d;
    cells = static_cast<ZooCell*>(engine_alloc(n * sizeof(ZooCell)));
    // Zeroed first because reset keeps some bits of what it finds, which would be garbage in new
    // memory.
    std::memset(cells, 0, n * sizeof(ZooCell));
    for (uint64_t i = 0; i < n; ++i) cells[i].reset();

    // One more corner than cells each way: a 64 by 64 map has 65 * 65 = 4225 corners.
    uint64_t nc = static_cast<uint64_t>(w + 1) * (d + 1);
    corners = static_cast<ZooCorner*>(engine_alloc(nc * sizeof(ZooCorner)));
    for (uint64_t i = 0; i < nc; ++i) {
        corners[i].height = 0.0f;
        corners[i].flags = 1 | ZooCorner::editable;
    }

    // A block covers 8 by 8 cells and the count is rounded up: 64 cells make (63 >> 3) + 1 = 8
    // blocks, 65 cells make 9.
    blocks_across = static_cast<uint16_t>(((w - 1) >> 3) + 1);
    blocks_down = static_cast<uint16_t>(((d - 1) >> 3) + 1);
    blocks = new ZooBlock[static_cast<size_t>(blocks_across) * blocks_down];
    for (size_t i = 0; i < static_cast<size_t>(blocks_across) * blocks_down; ++i) blocks[i].init();
    hot_areas = new HotAreaAnalyzer;
    hot_areas->init(*this);

    // The name is the file's name without folders and without its last extension:
    // "maps/park.one.dat" gives "park.one". The dot is searched for behind the last slash, so dots
    // in folder names don't matter. Long names are cut to leave room for the final zero, and
    // without a source the old name stays.
    if (map_source) {
        const char* base = map_source;
        for (const char* p = map_source; *p; ++p)
            if (*p == '\\' || *p == '/') base = p + 1;
        size_t len = std::strlen(base);
        if (const char* dot = std::strrchr(base, '.')) len = static_cast<size_t>(dot - base);
        if (len > name_size - 1) len = name_size - 1;
        std::memcpy(name, base, len);
        name[len] = 0;
    }

    // The outermost corners lose the editable flag on all four sides; the loops include w and d
    // because these are corners, not cells.
    for (int x = 0; x <= w; ++x) {
        corner(x, 0)->flags &= static_cast<uint8_t>(~ZooCorner::editable);
        corner(x, d)->flags &= static_cast<uint8_t>(~ZooCorner::editable);
    }
    for (int z = 0; z <= d; ++z) {
        corner(0, z)->flags &= static_cast<uint8_t>(~ZooCorner::editable);
        corner(w, z)->flags &= static_cast<uint8_t>(~ZooCorner::editable);
    }

    entry_rect[0] = entry_rect[1] = 0;
    entry_rect[2] = entry_rect[3] = 3;
    open_flag = 1;
    extra_visitors = 0;

    road_network.clear();
    road_tiles.clear();

    donation_total = 0;
    buffer_a = static_cast<uint8_t*>(engine_alloc(buffer_bytes));
    std::memset(buffer_a, 0, buffer_bytes);
    buffer_b = static_cast<uint8_t*>(engine_alloc(buffer_bytes));
    std::memset(buffer_b, 0, buffer_bytes);
    count_a = count_b = 0;
    departed_visitors = total_visit_hours = average_visit_hours = 0;
    // Comes last, so the drawing side receives a map whose cells, corners and blocks are in place.
    park_drawing_side().create_scene(*this);
    return true;
}

// A negative subspecies adds to the total alone, so total can exceed the sum of the single counts.
// Counting subspecies 3 first grows the table to four entries.
void Zoo::AnimalDepartures::count(int subspecies) {
    if (subspecies >= 0) {
        if (by_subspecies.size() <= size_t(subspecies)) by_subspecies.resize(size_t(subspecies) + 1, 0);
        ++by_subspecies[size_t(subspecies)];
    }
    ++total;
}

// A subspecies never counted gives 0, whether or not the table reaches that far.
int32_t Zoo::AnimalDepartures::of(int subspecies) const {
    return subspecies >= 0 && size_t(subspecies) < by_subspecies.size() ? by_subspecies[size_t(subspecies)] : 0;
}

void Zoo::deinit() {
    sold = released = AnimalDepartures{};
    release_decor_and_traffic();
    if (scene) park_drawing_side().release_scene(*this); // only a zoo with a drawing has scenes
    release_environment();
    tanks.clear(); // first: a tank's release redraws the map's water
    release_water_surfaces();
    road_network.clear();
    road_tiles.clear();
    cages.clear();
    for (DynArray& l : id_lists)
        if (l.storage) l.clear(1);

    engine_free(cells);
    cells = nullptr;
    engine_free(corners);
    corners = nullptr;
    width = depth = 0;
    if (blocks) {
        // The number of blocks is worked out from blocks_across and blocks_down, so those are
        // zeroed only after this loop.
        for (size_t i = 0; i < static_cast<size_t>(blocks_across) * blocks_down; ++i) blocks[i].free();
        delete[] blocks;
        blocks = nullptr;
    }
    blocks_across = blocks_down = 0;
    delete hot_areas;
    hot_areas = nullptr;
    engine_free(buffer_a);
    engine_free(buffer_b);
    buffer_a = buffer_b = nullptr;
    count_a = count_b = 0;
    donation_total = departed_visitors = total_visit_hours = average_visit_hours = 0;
}

// Coordinates off the map are moved to the nearest cell, so the result is null only when there are
// no blocks. With 8 blocks across, cell (17, 9) lies in block 1 * 8 + 2 = 10.
ZooBlock* ZooGrid::block_at(int x, int z) const {
    if (!blocks) return nullptr;
    x = std::clamp(x, 0, width - 1);
    z = std::clamp(z, 0, depth - 1);
    return blocks + (static_cast<size_t>(z >> 3) * blocks_across + (x >> 3));
}

// The border is taken off once per side length, not once per edge: 64 by 64 with a border of 10
// gives 54 * 54 = 2916.
int64_t ZooGrid::inner_area() const {
    int b = zoo_settings.border_size;
    if (width <= b || depth <= b) return 0;
    return static_cast<int64_t>(width - b) * (depth - b);
}

// Changes the caller's rectangle in place and returns false when nothing is left. After true, the
// cells inside can be used without a null test.
bool ZooGrid::clip(CellRect& area) const {
    area = area.clipped(width, depth);
    return !area.empty();
}

// Heights

template <class Pick>
static float corner_extreme(const ZooGrid& zoo, CellRect area, Pick pick) {
    // Starts at the corner of the map nearest to the area's first one. An area wholly off the map
    // therefore gives that corner's height, and a zoo without a map gives 0.
    const ZooCorner* start = zoo.corner(std::clamp(area.x1, 0, static_cast<int>(zoo.width)),
                                        std::clamp(area.z1, 0, static_cast<int>(zoo.depth)));
    if (!start) return 0.0f;
    float h = start->height;
    // The area is in cells, so its corners run to x2 + 1 and z2 + 1; a single cell compares its
    // four corners.
    for (int x = std::max(area.x1, 0); x <= std::min(area.x2 + 1, static_cast<int>(zoo.width)); ++x)
        for (int z = std::max(area.z1, 0); z <= std::min(area.z2 + 1, static_cast<int>(zoo.depth)); ++z)
            h = pick(h, zoo.corner(x, z)->height);
    return h;
}

float ZooGrid::min_corner_height(CellRect area) const {
    return corner_extreme(*this, area, [](float a, float b) { return std::min(a, b); });
}

float ZooGrid::max_corner_height(CellRect area) const {
    return corner_extreme(*this, area, [](float a, float b) { return std::max(a, b); });
}

// A plain mean over the corners of the cells; corners off the map don't count. The sum is a double
// so that large areas lose little precision.
float ZooGrid::avg_corner_height(CellRect area) const {
    double sum = 0;
    int n = 0;
    for (int x = std::max(area.x1, 0); x <= std::min(area.x2 + 1, static_cast<int>(width)); ++x)
        for (int z = std::max(area.z1, 0); z <= std::min(area.z2 + 1, static_cast<int>(depth)); ++z) {
            sum += corner(x, z)->height;
            ++n;
        }
    if (n == 0) { // an empty range: the height of its first corner on the map
        const ZooCorner* c =
            corner(std::clamp(area.x1, 0, static_cast<int>(width)), std::clamp(area.z1, 0, static_cast<int>(depth)));
        return c ? c->height : 0.0f;
    }
    return static_cast<float>(sum / n);
}

float ZooGrid::cell_top_height(int x, int z) const {
    if (!cell(x, z)) return 0.0f;
    return std::max(std::max(corner(x, z)->height, corner(x + 1, z)->height),
                    std::max(corner(x, z + 1)->height, corner(x + 1, z + 1)->height));
}

// No water gives 0, which is also the height of level zoo_level_offset, so callers must test for
// zoo_no_water_level where the difference matters. Heights are capped at zoo_max_height.
float ZooGrid::level_to_height(int level) {
    if (level == zoo_no_water_level) return 0.0f;
    return static_cast<float>(std::min(level - zoo_level_offset, zoo_max_height));
}

// The cast cuts off the fraction, so converting there and back can lower a height by almost 1.
// Nothing is clamped here.
int ZooGrid::height_to_level(float height) { return static_cast<int>(height + static_cast<float>(zoo_level_offset)); }

// The shallowest depth in the area, measured from the highest corner of each cell: a surface at 50
// over a top of 30 gives 20. One dry cell makes it 0, and an area off the map gives 10000. Unlike
// water_depth it can go negative where the ground rises above the surface.
float ZooGrid::min_water_depth(CellRect area) const {
    float depth_min = 10000.0f;
    if (!clip(area)) return depth_min;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell* c = cell(x, z);
            if (c->water_kind() == water_none) return 0.0f;
            depth_min = std::min(depth_min, level_to_height(c->water_level()) - cell_top_height(x, z));
        }
    return depth_min;
}

float ZooGrid::max_ground_height(CellRect area) const {
    auto ground = [&](int x, int z) {
        // Uses the level stored in the cell, not its corner heights. Cells off the map count as
        // the lowest possible ground, so the area needs no clipping.
        const ZooCell* c = cell(x, z);
        return c ? static_cast<float>(c->ground_level() - zoo_level_offset) : static_cast<float>(zoo_min_height);
    };
    float high = ground(area.x1, area.z1);
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) high = std::max(high, ground(x, z));
    return high;
}

float ZooGrid::water_depth(int x, int z) const {
    const ZooCell* c = cell(x, z);
    if (!c || c->water_level() == zoo_no_water_level) return 0.0f;
    return std::max(0.0f, level_to_height(c->water_level()) - cell_top_height(x, z));
}

// Field writers

void Zoo::set_cell_kind(CellRect area, uint8_t kind) {
    if (!clip(area)) return;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) cell(x, z)->set_kind(kind);
}

void Zoo::set_water_level(CellRect area, int level) {
    // The no-water value must get past the clamp unchanged, or it could turn into an ordinary
    // level.
    if (level != zoo_no_water_level) level = std::clamp(level, 0, zoo_max_level);
    if (!clip(area)) return;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) cell(x, z)->set_water_level(static_cast<uint16_t>(level));
}

// Sets the kind alone for water that stays; the level has to be set separately. The level argument
// serves only to find the matching surface when make_surface is set.
void Zoo::set_water_kind(CellRect area, uint8_t kind, int make_surface, int level) {
    constexpr float no_surface_height = -20.0f;
    kind &= 3;
    if (!clip(area)) return;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            ZooCell* c = cell(x, z);
            c->set_water_kind(kind);
            uint8_t tank_kind = 0;
            // A cell that stops being pool water leaves its tank, unless the tank is walled or its
            // kind can't be found.
            if (kind != water_pool && c->tank_id() && zoo_tank_kind(*this, c->tank_id(), tank_kind) &&
                tank_kind != tank_walled)
                c->set_tank_id(0);
            if (make_surface && kind == water_pool) {
                float height = no_surface_height;
                // Searches from the newest entry and stops at the first surface that is not glass,
                // has the wanted level and covers this cell. With no match the drawing side gets
                // no_surface_height.
                for (int32_t k = list(list_water_surfaces).count; k >= 1; --k) {
                    const WaterSurface* s = water_surface(k);
                    if (s && s->kind != water_surface_glass && s->level == level && s->overlaps({x, z, x, z})) {
                        height = s->height;
                        break;
                    }
                }
                park_drawing_side().set_water_surface_height(*this, x, z, height);
            }
        }
    // Dry cells must not keep a level, because other code takes a level as a sign of water without
    // asking for the kind.
    if (kind == water_none) set_water_level(area, zoo_no_water_level);
}

// Only the lowest bit of value counts: 1 sets the flag, 0 clears it.
void Zoo::set_flag_rect(CellRect area, uint16_t flag, int value) {
    if (!clip(area)) return;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) cell(x, z)->set_flag(flag, value & 1);
}

// The area is in corners, inclusive, and may reach width and depth. A clip limit of 0 means no
// limit on that side, so four zeros apply the change to the whole area.
void Zoo::set_corner_lock(CellRect area, int value, int clip_x1, int clip_z1, int clip_x2, int clip_z2) {
    for (int x = std::max(area.x1, 0); x <= std::min(area.x2, static_cast<int>(width)); ++x) {
        if ((clip_x1 && x < clip_x1) || (clip_x2 && x > clip_x2)) continue;
        for (int z = std::max(area.z1, 0); z <= std::min(area.z2, static_cast<int>(depth)); ++z) {
            if ((clip_z1 && z < clip_z1) || (clip_z2 && z > clip_z2)) continue;
            ZooCorner* c = corner(x, z);
            c->flags = static_cast<uint8_t>(value ? c->flags | ZooCorner::locked : c->flags & ~ZooCorner::locked);
        }
    }
}

// Marks cells as taken or free while remembering whether they were walkable: cell_walkable turns
// into cell_walkable_unit and back again. Fence and wall cells are skipped, and a non-zero tank
// restricts the change to cells of that tank. No count is kept, so one call with occupied at 0
// frees a cell however often it was marked.
void Zoo::flag_unit_cells(CellRect area, int occupied, uint16_t tank) {
    if (!clip(area)) return;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            ZooCell* c = cell(x, z);
            if (c->has_flag(cell_fence | cell_wall_footprint)) continue;
            if (tank && c->tank_id() != tank) continue;
            bool on_item = c->kind() == cell_walkable || c->kind() == cell_walkable_unit;
            if (occupied) c->set_kind(on_item ? cell_walkable_unit : cell_free_unit);
            else c->set_kind(on_item ? cell_walkable : cell_free);
        }
}

// Items and regions

Item* ZooGrid::item(int64_t k, int which) const {
    const void* e = id_lists[which ? list_ground_items : list_other_items].get(k);
    if (!e) return nullptr;
    uint32_t id;
    std::memcpy(&id, e, 4);
    return item_array.item(id);
}

namespace {

// With all three keys below 1 every item matches; otherwise every non-zero key must match.
bool item_matches(const Item* it, int item_class, int item_type, int entry) {
    const ItemInfo* info = it->info();
    // An item without info matches nothing, not even when all keys are 0.
    if (!info) return false;
    if (item_class < 1 && item_type < 1 && entry < 1) return true;
    return (item_class == 0 || info->item_class == item_class) && (item_type == 0 || info->item_type == item_type) &&
           (entry == 0 || info->index == entry);
}

} // namespace

int32_t Zoo::count_shops_with_goods_category(int category) const {
    const DynArray& shops = id_lists[list_shops];
    int32_t n = 0;
    for (int32_t k = 1; k <= shops.count; ++k) {
        uint32_t id;
        std::memcpy(&id, shops.get(k), 4);
        const Item* shop = item_array.item(id);
        if (shop && economy_side().shop_sells_category(*shop, category)) ++n;
    }
    return n;
}

// With all keys below 1 this is just the length of the list. Otherwise it walks the list, and
// while counts are being kept it stores the result for the next call with the same keys.
int32_t Zoo::count_items_of_kind(int item_class, int item_type, int entry, int which) const {
    if (item_class < 1 && item_type < 1 && entry < 1) return item_count(which);
    // Made 0 or 1 so that different non-zero values find the same kept count.
    which = which ? 1 : 0;
    if (keeping_counts)
        for (int k = 0; k < kept_count_used; ++k) {
            const KeptItemCount& c = kept_counts[k];
            if (c.item_class == item_class && c.item_type == item_type && c.entry == entry && c.which == which)
                return c.count;
        }
    int32_t n = 0;
    for (int32_t k = item_count(which); k >= 1; --k) {
        const Item* it = item(k, which);
        if (it && item_matches(it, item_class, item_type, entry)) ++n;
    }
    if (keeping_counts) {
        if (kept_count_used < kept_count_slots)
            kept_counts[kept_count_used++] = {item_class, item_type, entry, which, n};
        else {
            // Once the slots are full they are replaced in turn, starting over after the last one.
            kept_counts[kept_count_next] = {item_class, item_type, entry, which, n};
            kept_count_next = (kept_count_next + 1) % kept_count_slots;
        }
    }
    return n;
}

// Needed whenever an item is added or removed while counts are kept, or count_items_of_kind goes
// on returning the old number. The item must still have its info, since the matching depends on
// it.
void Zoo::forget_kept_counts(const Item& item) {
    // Only the counts of kinds the item matches change; the rest stay true.
    int kept = 0;
    for (int k = 0; k < kept_count_used; ++k) {
        const KeptItemCount& c = kept_counts[k];
        // Closes the gaps in place; kept never runs ahead of k, so no count is overwritten before
        // it has been looked at.
        if (!item_matches(&item, c.item_class, c.item_type, c.entry)) kept_counts[kept++] = c;
    }
    // The gaps have shifted the slots, so replacement starts again at the first one.
    if (kept < kept_count_used) kept_count_next = 0;
    kept_count_used = kept;
}

// Switching either way empties the kept counts, so nothing from an earlier period is reused.
void Zoo::keep_item_counts(bool on) {
    keeping_counts = on;
    kept_count_used = 0;
}

int32_t Zoo::count_items_of_kind_near(int item_class, int item_type, int entry, int which, CellRect area,
                                      int max_distance) const {
    int32_t n = 0;
    for (int32_t k = item_count(which); k >= 1; --k) {
        const Item* it = item(k, which);
        if (!it || !item_matches(it, item_class, item_type, entry)) continue;
        // The distance is inclusive. An item's y is the map's z here.
        if (Misc::rect_gap(area.x1, area.z1, area.x2, area.z2, it->x, it->y, it->x2, it->y2) <= max_distance) ++n;
    }
    return n;
}

// Adds to what out already holds, so several calls can share one list, as the water test does. The
// elements must be item pointers.
void ZooGrid::collect_items_in_rect(DynArray& out, CellRect area, int which) const {
    TW_ASSERT(out.element_size == sizeof(Item*));
    // The rectangle as asked for is kept for the overlap test; the clipped one only decides which
    // blocks are visited.
    int qx1 = area.x1, qz1 = area.z1, qx2 = area.x2, qz2 = area.z2;
    if (!blocks || !clip(area)) return;
    // Rounds down to the start of a block: cells 13..17 visit the blocks starting at 8 and 16.
    for (int bz = area.z1 & ~7; bz <= area.z2; bz += 8)
        for (int bx = area.x1 & ~7; bx <= area.x2; bx += 8) {
            const ZooBlock* b = block_at(bx, bz);
            for (int32_t k = b->count(which); k >= 1; --k) {
                Item* it = b->item(k, which);
                if (!it || !it->overlaps({qx1, qz1, qx2, qz2})) continue;
                bool listed = false;
                // An item listed in several blocks comes up more than once. Each find is compared
                // with the whole list, so the cost grows with the square of the number found.
                for (int32_t j = 1; j <= out.count && !listed; ++j) {
                    Item* other;
                    std::memcpy(&other, out.get(j), sizeof other);
                    listed = other == it;
                }
                if (!listed) out.add(&it);
            }
        }
}

// Returns a separate vector of the pointers, so the caller need not free anything and may shorten
// it freely.
std::vector<Item*> ZooGrid::items_in_rect(CellRect area, int which) const {
    DynArray found;
    found.init(sizeof(Item*), 10, 10);
    collect_items_in_rect(found, area, which);
    std::vector<Item*> items;
    for (int32_t k = 1; k <= found.count; ++k) {
        Item* it = nullptr;
        std::memcpy(&it, found.get(k), sizeof it);
        if (it) items.push_back(it);
    }
    found.free();
    return items;
}

// 0 means no road, which is how callers use it as a yes or no.
uint16_t ZooGrid::road_type(const ZooCell& c) const {
    const RoadTile* t = road_tiles.tile(c.road_tile_id());
    return t ? t->road_type() : 0;
}

// A cell off the map counts as no road. An empty rectangle gives 1, as no cell contradicts it.
int ZooGrid::is_road_rect(CellRect area) const {
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell* c = cell(x, z);
            if (!c || road_type(*c) == 0) return 0;
        }
    return 1;
}

// The rules go from special to ordinary: marine models pass in pool water, amphibious ones in
// water deep enough, and what remains is decided by the passable flags. The 'M' model of the
// subspecies is looked up in every case.
int Zoo::is_cell_passable_for_model(const ZooCell& c, uint16_t subspecies, char variant) const {
    const SpeciesModelInfo* m = model_species_res.get(model_species_res.find_model(subspecies, 'M', variant));
    if (!m) return c.has_flag(cell_animal_passable) ? 1 : 0; // no model: the ordinary animal rule
    if (m->marine && c.water_kind() == water_pool) return 1;
    if (!m->amphibious) {
        // These models follow the second passable flag alone and never reach the ordinary one.
        if (m->first_flag) return c.has_flag(cell_animal_passable2) ? 1 : 0;
    } else if (c.water_kind() != water_none) {
        // Depth runs from the cell's stored ground level to the surface. With sizes[2] at 0.5 the
        // water must be at least half a cell size deep; in shallower water the ordinary flag
        // decides.
        float water_depth = level_to_height(c.water_level()) - static_cast<float>(c.ground_level() - zoo_level_offset);
        if (static_cast<float>(m->sizes[2]) * zoo_cell_size <= water_depth) return 1;
    }
    return c.has_flag(cell_animal_passable) ? 1 : 0;
}

// Converting to the base class needs the full definition of Zoo, so callers that know the types by
// name alone can use these two. A null pointer stays null.
ZooGrid* grid_of(Zoo* zoo) { return zoo; }

const ZooGrid* grid_of(const Zoo* zoo) { return zoo; }
