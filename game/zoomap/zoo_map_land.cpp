// The land sections of a zoo map: the map's terrain name, the entry rectangle, the grid of roads and
// per-cell layers, the height corners and the skipped area list; and the reader's own checks.
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "game/interface_side.h"
#include "game/zoomap/zoo_map_reader.h"
#include "world/park/zoo.h"

#include <strings.h>

#include <vector>

using S = ZooMapSection;

namespace {

// The TERRAIN record whose name matches in any letter case, 0 when none.
uint16_t terrain_named(const std::string& name) {
    // The counter is raised before the comparison, so the first record answers 1, which keeps 0
    // free for no match.
    uint16_t i = 0;
    for (const TerrainInfo& t : terrain_res.terrains) {
        ++i;
        if (::strcasecmp(t.name, name.c_str()) == 0) return i;
    }
    return 0;
}

} // namespace

ZooMapReader::ZooMapReader(Zoo& zoo, const uint8_t* data, size_t size, const char* file)
    : zoo(zoo), in(data, size), file(file ? file : "") {}

bool ZooMapReader::refuse(const std::string& what) {
    if (error.empty()) error = "Zoo map " + file + " cannot be loaded: " + what + ".";
    return false;
}

// The message is set at the first check after the bytes ran out, so values read since the last
// check must not be used before this has answered true.
bool ZooMapReader::in_step() { return in.ok() || refuse("the file ends early"); }

// Called before a count sizes a buffer or drives a loop, so a damaged count is refused first. The
// product is taken in 64 bits: a 32-bit count times these small record sizes cannot wrap.
bool ZooMapReader::room_for(uint64_t count, uint64_t size, const char* what) {
    if (count * size <= in.remaining()) return true;
    return refuse(std::string("it counts more ") + what + " than the file holds");
}

bool ZooMapReader::on_map(int x, int z) const { return zoo.cell(x, z) != nullptr; }

// The result ends at the field's first zero byte, so padding behind it is dropped. The field's n
// bytes are consumed however short the name is.
std::string ZooMapReader::name(size_t n) {
    std::vector<char> text(n);
    in.fixed_string(text.data(), n, n);
    return text.data();
}

// Stops at the first refused section, but what earlier sections put into the zoo stays there. The
// order in the layout table matters: items come before train tracks and boat lakes, which look up
// stations and lakes already placed.
bool ZooMapReader::read_version(int version) {
    const ZooMapVersion* layout = zoo_map::version_layout(version);
    if (!layout) return true;
    for (int k = 0; k < layout->count; ++k) {
        interface_side().progress_step("");
        if (!read_section(layout->sections[k])) return false;
    }
    return true;
}

bool ZooMapReader::read_section(ZooMapSection s) {
    switch (s) {
    case S::T: return read_terrain_name();
    case S::E1: return read_entry_rect(false);
    case S::E2: return read_entry_rect(true);
    case S::G1:
    case S::G2:
    case S::G3:
    case S::G4:
    case S::G5: return read_grid(s);
    case S::C1: return read_corners(true);
    case S::C2: return read_corners(false);
    case S::A1: return skip_area_list(false);
    case S::A2: return skip_area_list(true);
    case S::D: return read_decor();
    case S::R: return read_train_tracks();
    case S::B: return read_boat_lakes();
    case S::K: return read_tanks();
    default: break;
    }
    // These range tests rely on the variants of one letter standing together and in order in
    // ZooMapSection. What passes all three is taken for a staff section.
    if (s >= S::I1 && s <= S::I6) return read_items(s);
    if (s >= S::N1 && s <= S::N9) return read_animals(s);
    if (s >= S::V1 && s <= S::V9) return read_visitors(s);
    return read_staff(s);
}

bool ZooMapReader::read_terrain_name() {
    const std::string n = name(zoo_map::terrain_name_size);
    if (!in_step()) return false;
    uint16_t index = 0;
    if (!n.empty()) index = terrain_named(n);
    // A name the terrain table lacks falls back to record 1, while an empty name keeps 0. Only the
    // terrain bits of outside_terrain are replaced below.
    if (!n.empty() && index == 0) index = 1;
    zoo.outside_terrain =
        static_cast<uint8_t>((zoo.outside_terrain & ~ZooCorner::terrain_mask) | (index & ZooCorner::terrain_mask));
    return true;
}

bool ZooMapReader::read_entry_rect(bool with_visitor_target) {
    uint16_t r[4];
    for (uint16_t& v : r) v = in.u16();
    const uint16_t target = with_visitor_target ? in.u16() : 0;
    if (!in_step()) return false;
    // The coordinates are unsigned and ordered, so testing the far corner covers the near one: 5,
    // 3, 9, 7 passes when cell (9, 7) exists. The zoo is written only after this check.
    if (r[0] > r[2] || r[1] > r[3] || !on_map(r[2], r[3])) return refuse("its entry rectangle leaves the map");
    for (int i = 0; i < 4; ++i) zoo.entry_rect[i] = static_cast<int16_t>(r[i]);
    if (with_visitor_target) zoo.visitor_target = static_cast<int16_t>(target);
    return true;
}

template <class Lookup>
bool ZooMapReader::read_name_table(size_t width, const char* what, std::vector<uint16_t>& out, Lookup lookup) {
    const uint16_t n = in.u16();
    if (!in_step() || !room_for(n, width, what)) return false;
    // One entry more than there are names, so the file's one-based numbers index it directly. Two
    // names, the first found as record 7 and the second unknown, give 0, 7, 1.
    out.assign(static_cast<size_t>(n) + 1, 0);
    for (uint16_t i = 1; i <= n; ++i) {
        const uint16_t found = lookup(name(width));
        out[i] = found ? found : 1;
    }
    return true;
}

template <class Apply>
bool ZooMapReader::read_runs(bool wide, Apply apply) {
    const int w = zoo.width, d = zoo.depth;
    // The run left over is carried from one column into the next. On a grid 3 wide and 2 deep, the
    // runs (5, 4 cells) and (0, 2 cells) give columns 0 and 1 the value 5 and column 2 the value
    // 0.
    uint32_t left = 0;
    uint16_t value = 0;
    for (int x = 0; x < w; ++x)
        for (int z = 0; z < d; ++z) {
            if (left == 0) {
                value = wide ? in.u16() : in.u8();
                const uint8_t count = in.u8();
                if (!in_step()) return false;
                // A count byte of 0 stands for 256 cells, the one length up to 256 that a byte
                // cannot hold otherwise.
                left = count ? count : 256;
            }
            apply(x, z, value);
            --left;
        }
    // The last run has to end exactly on the last cell.
    return left == 0 || refuse("a run-length layer runs past the grid");
}

bool ZooMapReader::read_grid(ZooMapSection variant) {
    const int w = zoo.width, d = zoo.depth;
    std::vector<uint16_t> types;
    if (!read_name_table(zoo_map::road_name_size, "road names", types,
                         [](const std::string& n) { return road_res.find(n.c_str()); }))
        return false;
    const size_t n = types.size() - 1;
    if (!room_for(static_cast<uint64_t>(w) * d, 2, "road cells")) return false;
    // The indices are collected and checked before the first road is set, so a bad one refuses the
    // map with no road placed by this section. Index 0 passes and maps to entry 0 of the table,
    // which is 0.
    std::vector<uint16_t> roads(static_cast<size_t>(w) * d);
    for (uint16_t& r : roads) {
        r = in.u16();
        if (r > n) return refuse("a road index names no road of its table");
    }
    // The cells are stored column by column: with a depth of 10, cell (2, 3) is entry 23.
    size_t k = 0;
    for (int x = 0; x < w; ++x)
        for (int z = 0; z < d; ++z) zoo.set_road(x, z, types[roads[k++]]);

    // G1 ends after the roads and G2 after the next layer, so the recalculation at the end runs
    // for G3 to G5 only.
    if (variant == S::G1) return true;
    // The values are dropped, but the runs must still be read to bring the reader to what follows.
    if (!read_runs(false, [](int, int, uint16_t) {})) return false; // the letters of older maps
    if (variant == S::G2) return true;
    if (!read_runs(false, [this](int x, int z, uint16_t v) { zoo.cell(x, z)->set_flag(cell_outside_area, v & 1); }))
        return false;
    if (variant == S::G4 || variant == S::G5) {
        if (!read_runs(false, [this](int x, int z, uint16_t v) {
                zoo.cell(x, z)->set_water_kind(static_cast<uint8_t>(v & 3));
            }))
            return false;
        // The level is two bytes in G5 and one byte in G4; the run count is one byte in both.
        if (!read_runs(variant == S::G5, [this](int x, int z, uint16_t v) { zoo.cell(x, z)->set_water_level(v); }))
            return false;
    }
    // A slot may answer null, so each id is tested before its area is recalculated. This waits
    // until the outside flags and water layers are in the cells.
    for (int32_t id = zoo.road_tiles.slot_count(); id >= 1; --id)
        if (RoadTile* t = zoo.road_tiles.tile(static_cast<uint32_t>(id))) t->recal_area(zoo);
    // The strips were classified as the tiles came, before the outside area was known: a strip across the
    // park's fence stayed "inside" until a load classified it again.
    zoo.road_network.classify_nodes();
    return true;
}

bool ZooMapReader::read_corners(bool double_grid) {
    const int w = zoo.width, d = zoo.depth;
    std::vector<uint16_t> terrains;
    // The double grid reads this table just to get past it, because its corners carry the terrain
    // value themselves.
    if (!read_name_table(zoo_map::terrain_name_size, "terrain names", terrains, terrain_named)) return false;
    const size_t n = terrains.size() - 1;
    const int step = double_grid ? 2 : 1;
    // Corners number one more than cells each way. A 4 by 3 map has 5 by 4 corners, or 9 by 7 on
    // the double grid, each stored as six bytes.
    const int across = w * step + 1, down = d * step + 1;
    if (!room_for(static_cast<uint64_t>(across) * down, 6, "corners")) return false;
    for (int gx = 0; gx < across; ++gx)
        for (int gz = 0; gz < down; ++gz) {
            const uint8_t terrain = in.u8();
            const float height = in.f32();
            const uint8_t flags = in.u8();
            // On the double grid only even positions are real corners, so (4, 6) becomes corner
            // (2, 3). The skip comes after the three reads, so the dropped entries are still
            // consumed.
            if (gx % step || gz % step) continue;
            uint16_t kind = terrain;
            if (!double_grid) {
                if (terrain > n) return refuse("a corner's terrain index names no terrain of its table");
                if (terrain == 0) continue; // names nothing: the corner stays as it is
                kind = terrains[terrain];
            }
            // Written as a negated range test so that a NaN height, which fails both comparisons,
            // is refused too.
            if (!(height >= static_cast<float>(zoo_min_height) && height <= static_cast<float>(zoo_max_height)))
                return refuse("a corner's height lies outside the ground's range");
            ZooCorner& c = *zoo.corner(gx / step, gz / step);
            c.height = height;
            // Of the corner's old flags only the locked bit survives; terrain and editable come
            // from the file.
            c.flags = static_cast<uint8_t>((c.flags & ZooCorner::locked) | (kind & ZooCorner::terrain_mask) |
                                           ((flags & 1) ? ZooCorner::editable : 0));
        }
    return in_step();
}

bool ZooMapReader::skip_area_list(bool flag_list) {
    // The first form stores a count and then the records; the second puts a nonzero byte before
    // each record and ends with a zero byte.
    if (!flag_list) {
        const uint16_t n = in.u16();
        return in_step() && room_for(n, zoo_map::area_record_size, "areas") &&
               in.skip(static_cast<size_t>(n) * zoo_map::area_record_size);
    }
    while (in.u8() != 0) in.skip(zoo_map::area_record_size);
    return in_step();
}
