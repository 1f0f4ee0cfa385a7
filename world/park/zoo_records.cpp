// A park's save record: the fixed part, the grid, the blocks, the analyser, the cage, tank and road-tile
// lists, the saved id lists, the weather, the traffic and the two tables. Reading checks every size against
// the grid and the bytes left before it allocates, repairs terrain ids and road types the running
// catalogues do not have, rebuilds the road network and the scene, and leaves the run-time parts empty.
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/files/file_pieces.h"
#include "platform/byte_stream.h"
#include "world/nature/environment_system.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/rides/car_system.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The lists rebuilt by the running game rather than saved.
bool saved_list(int k) { return k != list_water_surfaces && k != list_flocks; }

uint16_t blocks_along(int cells) { return static_cast<uint16_t>(((cells - 1) >> 3) + 1); }

// The fixed part as the record holds it; the pointers only say whether their part follows.
struct ZooImage {
    uint16_t zoo_id = 0, group_id = 0, firm_id = 0, avatar_unit_id = 0;
    char name[Zoo::name_size] = {};
    uint8_t outside_terrain = 0;
    bool has_cells = false, has_corners = false, has_blocks = false, has_hot_areas = false;
    int16_t width = 0, depth = 0;
    uint16_t blocks_across = 0, blocks_down = 0;
    int16_t entry_rect[4] = {};
    uint8_t open_flag = 0;
    float last_target_time = 0;
    int16_t visitor_target = 0, visitor_count = 0;
    int8_t extra_visitors = 0;
    bool has_buffer_a = false, has_buffer_b = false;
    uint32_t count_a = 0, count_b = 0;
    uint16_t three_values[3] = {};
    bool has_cars = false, has_cages = false, has_tanks = false, has_road_tiles = false, has_environment = false;
    uint32_t four_values[4] = {};
};

// The four values that close the record: the donations, the departed visitors, their visit hours and the
// average.
std::array<int32_t, 4> zoo_closing_values(const Zoo& zoo) {
    return {zoo.donation_total, zoo.departed_visitors, zoo.total_visit_hours, zoo.average_visit_hours};
}

void write_image(ByteWriter& out, const Zoo& zoo) {
    auto flag = [&](bool present) { out.u32(present ? 1 : 0); };
    auto zeros = [&](int n) {
        for (int i = 0; i < n; ++i) out.u8(0);
    };
    out.u16(zoo.zoo_id);
    out.u16(zoo.group_id);
    out.u16(zoo.firm_id);
    out.u16(zoo.avatar_unit_id);
    out.bytes(zoo.name, Zoo::name_size);
    out.u8(zoo.outside_terrain);
    flag(zoo.cells);
    flag(zoo.corners);
    out.i16(zoo.width);
    out.i16(zoo.depth);
    flag(zoo.blocks);
    out.u16(zoo.blocks_across);
    out.u16(zoo.blocks_down);
    zeros(60); // the park view's terrain drawing
    flag(zoo.hot_areas);
    for (int16_t v : zoo.entry_rect) out.i16(v);
    zeros(25); // the park view's terrain redraw state
    out.u8(zoo.open_flag);
    out.f32(zoo.last_target_time);
    out.i16(zoo.visitor_target);
    out.i16(zoo.visitor_count);
    out.i8(zoo.extra_visitors);
    zeros(5);
    flag(zoo.buffer_a);
    out.u32(zoo.count_a);
    flag(zoo.buffer_b);
    out.u32(zoo.count_b);
    for (uint16_t v : zoo.three_values) out.u16(v);
    flag(true); // the road network, rebuilt on reading
    flag(zoo.car_system);
    flag(true); // cages, tanks and road tiles: the zoo always has the lists
    flag(true);
    flag(true);
    flag(zoo.environment);
    zeros(12); // cloud layers and sun, made by the scene
    for (int32_t v : zoo_closing_values(zoo)) out.u32(static_cast<uint32_t>(v));
}

// The fixed part of either layout; false when the piece ends early.
bool read_image(ByteReader& in, ZooImage& z, bool older) {
    auto flag = [&] { return in.u32() != 0; };
    z.zoo_id = in.u16();
    z.group_id = in.u16();
    z.firm_id = in.u16();
    z.avatar_unit_id = in.u16();
    in.bytes(z.name, Zoo::name_size);
    z.name[Zoo::name_size - 1] = 0;
    z.outside_terrain = in.u8();
    z.has_cells = flag();
    z.has_corners = flag();
    z.width = in.i16();
    z.depth = in.i16();
    z.has_blocks = flag();
    z.blocks_across = in.u16();
    z.blocks_down = in.u16();
    in.skip(60);
    z.has_hot_areas = flag();
    for (int16_t& v : z.entry_rect) v = in.i16();
    in.skip(25);
    z.open_flag = in.u8();
    z.last_target_time = in.f32();
    z.visitor_target = in.i16();
    z.visitor_count = in.i16();
    z.extra_visitors = in.i8();
    in.skip(5);
    z.has_buffer_a = flag();
    z.count_a = in.u32();
    z.has_buffer_b = flag();
    z.count_b = in.u32();
    for (uint16_t& v : z.three_values) v = in.u16();
    flag();
    z.has_cars = flag();
    z.has_cages = flag();
    z.has_tanks = flag();
    z.has_road_tiles = flag();
    z.has_environment = flag();
    in.skip(12);
    if (!older)
        for (uint32_t& v : z.four_values) v = in.u32();
    return in.ok();
}

// Whether the sizes fit the world and the file: a grid the world accepts, blocks made for it, and the grid
// pieces within the bytes left.
bool image_fits(const ZooImage& z, uint16_t slot, File& file) {
    if (z.zoo_id != slot || !z.has_cells || !z.has_corners || !z.has_blocks) return false;
    if (z.width < 1 || z.width > Zoo::max_side || z.depth < 1 || z.depth > Zoo::max_side) return false;
    if (z.blocks_across != blocks_along(z.width) || z.blocks_down != blocks_along(z.depth)) return false;
    const uint64_t cells = static_cast<uint64_t>(z.width) * z.depth * ZooCell::disk_size;
    const uint64_t corners = static_cast<uint64_t>(z.width + 1) * (z.depth + 1) * ZooCorner::disk_size;
    return cells + corners <= bytes_left(file);
}

bool write_piece(File& file, const ByteWriter& w) { return put_piece(file, w) != 0; }

// The cell or corner grid as one piece.
template <class T>
bool read_grid(File& file, T* grid, uint64_t n) {
    std::vector<uint8_t> bytes;
    if (!get_piece(file, bytes, static_cast<uint32_t>(n * T::disk_size))) return false;
    ByteReader in(bytes.data(), bytes.size());
    for (uint64_t i = 0; i < n; ++i)
        if (!grid[i].read(in)) return false;
    return true;
}

bool read_table(File& file, uint8_t*& buffer, uint32_t& count, bool present) {
    if (!present) {
        engine_free(buffer);
        buffer = nullptr;
        count = 0;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!get_piece(file, bytes, Zoo::buffer_bytes) || !get_u32_piece(file, count)) return false;
    if (!buffer) buffer = static_cast<uint8_t*>(engine_alloc(Zoo::buffer_bytes));
    std::memcpy(buffer, bytes.data(), Zoo::buffer_bytes);
    return true;
}

bool write_table(File& file, const uint8_t* buffer, uint32_t count) {
    return !buffer || (file.write(buffer, Zoo::buffer_bytes) && put_u32_piece(file, count));
}

// The weather of a zoo without a scene has nowhere to go: its pieces are passed over.
bool skip_environment(File& file) {
    std::vector<uint8_t> bytes;
    for (uint32_t size : {2u, 4u, 4u, 4u, 4u})
        if (!get_piece(file, bytes, size)) return false;
    return true;
}

} // namespace

// Blocks

int ZooBlock::write(File& file) const { return lists[0].write(file) && lists[1].write(file); }

int ZooBlock::read(File& file) { return lists[0].read(file) && lists[1].read(file); }

// Road tiles

int RoadTileList::write(File& file) const {
    const int32_t n = tiles.slot_count();
    if (n > 0xFFFF || !put_u16_piece(file, static_cast<uint16_t>(n))) return 0;
    for (int32_t k = 1; k <= n; ++k) {
        const RoadTile* t = tiles.get(static_cast<uint32_t>(k));
        if (!put_u8_piece(file, t ? 0 : 1)) return 0;
        if (!t) continue;
        ByteWriter w;
        t->write(w);
        if (!put_piece(file, w)) return 0;
    }
    return tiles.write_free_list(file);
}

int RoadTileList::read(File& file, const Zoo& owner, int& repaired) {
    clear();
    uint16_t n = 0;
    if (!get_u16_piece(file, n) || static_cast<uint64_t>(n) * 3 > bytes_left(file)) return 0;
    const int types = road_res.count();
    for (uint32_t k = 1; k <= n; ++k) {
        uint8_t empty = 0;
        if (!get_u8_piece(file, empty) || empty > 1) return 0;
        if (empty) {
            tiles.add_empty();
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!get_piece(file, bytes, RoadTile::disk_size)) return 0;
        ByteReader in(bytes.data(), bytes.size());
        auto* t = new RoadTile;
        if (!t->read(in, k, owner)) {
            delete t;
            return 0;
        }
        if (tiles.add(t) != k) return 0;
        t->node = 0; // the road network is built anew
        if (t->road_type() > types && t->road_type() != 1) {
            t->type = static_cast<uint16_t>((t->type & ~RoadTile::type_mask) | 1);
            ++repaired;
        }
    }
    return tiles.read_free_list(file) && tiles.free_slots_valid() ? 1 : 0;
}

// Zoo

int Zoo::write_record(File& file) const {
    ByteWriter image;
    write_image(image, *this);
    if (!write_piece(file, image)) return 0;
    if (cells) {
        ByteWriter w;
        for (int64_t i = 0; i < static_cast<int64_t>(width) * depth; ++i) cells[i].write(w);
        if (!write_piece(file, w)) return 0;
    }
    if (corners) {
        ByteWriter w;
        for (int64_t i = 0; i < static_cast<int64_t>(width + 1) * (depth + 1); ++i) corners[i].write(w);
        if (!write_piece(file, w)) return 0;
    }
    if (blocks)
        for (size_t i = 0; i < static_cast<size_t>(blocks_across) * blocks_down; ++i)
            if (!blocks[i].write(file)) return 0;
    if (hot_areas && !hot_areas->write(file)) return 0;
    if (!cages.write(file) || !tanks.write(file) || !road_tiles.write(file)) return 0;
    for (int k = 0; k < zoo_id_list_count; ++k)
        if (saved_list(k) && !id_lists[k].write(file)) return 0;
    if (environment && !environment->write(file)) return 0;
    if (car_system && !car_system->write(file)) return 0;
    if (!write_table(file, buffer_a, count_a) || !write_table(file, buffer_b, count_b)) return 0;
    for (uint16_t v : three_values)
        if (!put_u16_piece(file, v)) return 0;
    for (int32_t v : zoo_closing_values(*this))
        if (!put_u32_piece(file, static_cast<uint32_t>(v))) return 0;
    return 1;
}

int Zoo::read_record(File& file, uint16_t slot, bool older_layout, ZooRepairs& repairs) {
    std::vector<uint8_t> bytes;
    if (!get_piece(file, bytes, older_layout ? older_image_size : image_size)) return 0;
    ByteReader in(bytes.data(), bytes.size());
    ZooImage z;
    if (!read_image(in, z, older_layout) || !image_fits(z, slot, file)) return 0;

    // A fresh grid of the record's size; the scene is built once the record is read.
    if (!init(nullptr, z.group_id, z.width, z.depth)) return 0;
    if (scene) park_drawing_side().release_scene(*this);
    release_environment();
    zoo_id = z.zoo_id;
    firm_id = z.firm_id;
    avatar_unit_id = z.avatar_unit_id;
    std::memcpy(name, z.name, sizeof name);
    outside_terrain = z.outside_terrain;
    std::memcpy(entry_rect, z.entry_rect, sizeof entry_rect);
    open_flag = z.open_flag;
    last_target_time = z.last_target_time;
    visitor_target = z.visitor_target;
    visitor_count = z.visitor_count;
    extra_visitors = z.extra_visitors;
    std::memcpy(three_values, z.three_values, sizeof three_values);

    if (!read_grid(file, cells, static_cast<uint64_t>(width) * depth) ||
        !read_grid(file, corners, static_cast<uint64_t>(width + 1) * (depth + 1)))
        return 0;
    for (size_t i = 0; i < static_cast<size_t>(blocks_across) * blocks_down; ++i)
        if (!blocks[i].read(file)) return 0;
    if (z.has_hot_areas) {
        if (!hot_areas->read(file, *this)) return 0;
    } else {
        delete hot_areas;
        hot_areas = nullptr;
    }
    if (z.has_cages && !cages.read(file)) return 0;
    if (z.has_tanks && !tanks.read(file, zoo_id)) return 0;
    if (z.has_road_tiles && !road_tiles.read(file, *this, repairs.road_types)) return 0;
    for (int k = 0; k < zoo_id_list_count; ++k)
        if (saved_list(k) && !id_lists[k].read(file)) return 0;

    const int terrains = terrain_res.terrain_count();
    for (int64_t i = 0; i < static_cast<int64_t>(width + 1) * (depth + 1); ++i)
        if (corners[i].terrain_id() > terrains && corners[i].terrain_id() != 1) {
            corners[i].flags = static_cast<uint8_t>((corners[i].flags & ~ZooCorner::terrain_mask) | 1);
            ++repairs.terrains;
        }
    road_network.clear();
    for (int32_t k = road_tiles.slot_count(); k >= 1; --k)
        if (RoadTile* t = road_tiles.tile(static_cast<uint32_t>(k))) road_network.add_tile(*t);
    park_drawing_side().create_scene(*this);

    if (z.has_environment && !(environment ? environment->read(file) : skip_environment(file))) return 0;
    if (z.has_cars) {
        car_system = new CarSystem;
        if (!car_system->read(file)) return 0;
    }
    if (!read_table(file, buffer_a, count_a, z.has_buffer_a) || !read_table(file, buffer_b, count_b, z.has_buffer_b))
        return 0;
    for (uint16_t& v : three_values)
        if (!get_u16_piece(file, v)) return 0;
    int32_t* const closing[] = {&donation_total, &departed_visitors, &total_visit_hours, &average_visit_hours};
    if (older_layout) {
        // The older record kept the visit figures as the three 16-bit values and no donations.
        *closing[0] = 0;
        for (int i = 0; i < 3; ++i)
            *closing[i + 1] = std::max(0, static_cast<int>(static_cast<int16_t>(three_values[i])));
        return 1;
    }
    for (int32_t* v : closing) {
        uint32_t word = 0;
        if (!get_u32_piece(file, word)) return 0;
        *v = static_cast<int32_t>(std::min<uint32_t>(word, INT32_MAX - 1)); // counts, never negative
    }
    return 1;
}

// The zoo list

int ZooList::write(File& file) const {
    if (zoos.size() > 0xFFFF || !put_u16_piece(file, static_cast<uint16_t>(zoos.size()))) return 0;
    for (const Zoo* z : zoos)
        if (!put_u8_piece(file, 0) || !z->write_record(file)) return 0;
    return file.write_u32(0); // no free slots: the list has no gaps
}

void ZooList::release_keeping_decor() {
    // The decor list is read before the zoos: the ids the zoos list name the decor just read, which stay.
    for (Zoo* z : zoos) {
        z->list(list_decor).clear(1);
        z->deinit();
        delete z;
    }
    zoos.clear();
}

int ZooList::read(File& file, bool older_layout) {
    release_keeping_decor();
    uint16_t n = 0;
    ZooRepairs repairs;
    bool ok = get_u16_piece(file, n) && static_cast<uint64_t>(n) * 3 <= bytes_left(file);
    for (uint32_t k = 1; ok && k <= n; ++k) {
        uint8_t empty = 1;
        ok = get_u8_piece(file, empty) && empty == 0;
        if (!ok) break;
        Zoo* z = new Zoo;
        zoos.push_back(z);
        z->zoo_id = static_cast<uint16_t>(zoos.size());
        ok = z->read_record(file, static_cast<uint16_t>(k), older_layout, repairs) != 0;
    }
    ok = ok && file.read_u32() == 0;
    if (!ok) {
        release_keeping_decor();
        return 0;
    }
    if (repairs.terrains || repairs.road_types)
        std::fprintf(stderr, "Saved parks repaired: %d corner terrains and %d road types the game does not have\n",
                     repairs.terrains, repairs.road_types);
    return 1;
}
