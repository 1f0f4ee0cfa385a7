/*
 * Reads and writes design files: a header with save times, item types and the exhibit name, then a
 * body with the ground, water and items. Terrains and items are stored by name and looked up again
 * on reading, so a file does not depend on the index numbers of the game that wrote it.
 * read_header serves the list alone, while load runs it and then read_body on the same reader,
 * since the body starts where the header ends. Both build their results aside and hand them over
 * once the checks have passed. save must write fields in exactly the order these two read them.
 */
#include "game/exhibit/cage_file_record.h"

#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "game/career/player_data.h"
#include "game/exhibit/cage_data.h"
#include "game/save/view_thumbnail.h"
#include "game/shell/game_clock.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr uint64_t file_time_per_second = 10000000ull;
constexpr uint64_t unix_epoch_file_time = 116444736000000000ull; // 1970 in 100 ns steps from 1601
// One stored item without the characters of its own name: name length 2, catalogue name 33,
// orientation 1, x, z and texture variant 2 each, elevation and damage 4 each, 50 bytes in all.
constexpr size_t item_fixed_bytes = 2 + CageFileRecord::table_name_size + 1 + 2 + 2 + 2 + 4 + 4;

// Now as file times in UTC and in local time.
void now_file_times(uint64_t& utc, uint64_t& local) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 give the 100 ns steps of a file time.
    utc = unix_epoch_file_time +
          static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100);
    const std::time_t seconds = std::time(nullptr);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    // An hour east of UTC adds 3600 × 10000000 steps. A negative offset is multiplied as a signed
    // number and wraps in the cast, so the unsigned addition then subtracts it.
    local =
        utc + static_cast<uint64_t>(static_cast<int64_t>(parts.tm_gmtoff) * static_cast<int64_t>(file_time_per_second));
}

// A zero-terminated name in a fixed field; false (and the error state) when the field holds no terminator.
bool table_name(ByteReader& in, char (&out)[CageFileRecord::table_name_size]) {
    // The length test comes first because the search for the terminator looks at the whole field.
    if (!in.need(CageFileRecord::table_name_size)) return false;
    if (!std::memchr(in.here(), 0, CageFileRecord::table_name_size)) return false;
    return in.fixed_string(out, sizeof out, sizeof out);
}

// The parent folders of a game path, made from the outermost in.
void make_folders(const char* path) {
    const std::string p = path;
    // Each backslash ends one folder, so EXHIBIT\UNLOCKED\A.XBT makes EXHIBIT and then
    // EXHIBIT\UNLOCKED; the file name itself is never made a folder. Results are ignored, as a
    // missing folder shows up when the file is written.
    for (size_t at = p.find('\\'); at != std::string::npos; at = p.find('\\', at + 1))
        platform::fs_make_dir(p.substr(0, at).c_str());
}

// The body as the record's body version stores it, into an empty design; false when a check fails.
bool read_body(ByteReader& in, uint16_t version, CageData& d) {
    if (version < 1 || version > 4) return false;
    // The sides are held as int until they pass the range test, so a stored 65535 is refused as
    // too large and does not turn negative in the design's int16_t.
    const int width = in.u16(), depth = in.u16();
    if (!in.ok() || width < 1 || depth < 1 || width > ZooGrid::max_side || depth > ZooGrid::max_side) return false;
    d.width = static_cast<int16_t>(width);
    d.depth = static_cast<int16_t>(depth);
    // Older bodies lack these fields and keep the defaults of an empty design: kind 0, water value
    // 0 and, before version 4, wall type 0.
    if (version >= 3) {
        d.kind = in.u8();
        d.water_value = in.i16();
        if (d.kind > CageData::kind_water) return false;
    }
    if (version >= 4) {
        d.wall_type = in.u16();
        if (d.wall_type > item_res.items.count()) return false;
    }
    const uint16_t terrain_names = in.u16();
    if (!in.ok() || !in.need(static_cast<size_t>(terrain_names) * CageFileRecord::table_name_size)) return false;
    // Translates the file's terrain ids into the running game's: if the file's third name is
    // terrain 5 here, corners stored as 3 become 5. Entry 0 stays 0, and a name not found becomes
    // terrain 1.
    std::vector<uint8_t> terrains(terrain_names + 1u, 0);
    for (uint16_t t = 1; t <= terrain_names; ++t) {
        char name[CageFileRecord::table_name_size];
        if (!table_name(in, name)) return false;
        const uint16_t found = terrain_res.find_terrain_by_name(name);
        terrains[t] = static_cast<uint8_t>(found ? found : 1);
    }

    const size_t corner_count = static_cast<size_t>(width + 1) * static_cast<size_t>(depth + 1);
    const size_t cell_count = static_cast<size_t>(width) * static_cast<size_t>(depth);
    const size_t cell_bytes = version >= 3 ? 5 : 1;
    // Tested before the buffers are allocated, so a short file cannot ask for large ones. A 4 × 3
    // design of version 3 or later needs 20 corners × 5 + 12 cells × 5 + 4 bytes for the item
    // count = 164.
    if (!in.need(corner_count * 5 + cell_count * cell_bytes + 4)) return false;
    d.corners = std::make_unique<ExhibitCorner[]>(corner_count);
    d.cells = std::make_unique<ExhibitCell[]>(cell_count);
    // The file runs through z for each x, while the buffer lies row by row along u; save uses the
    // same loop order, so the two must change together.
    for (int x = 0; x <= width; ++x)
        for (int z = 0; z <= depth; ++z) {
            const uint8_t terrain = in.u8();
            if (terrain > terrain_names) return false;
            d.corner(x, z)->terrain = terrains[terrain];
            d.corner(x, z)->height = in.f32();
            // The placement brings a height into the ground's range; a height that is no number it cannot.
            if (!std::isfinite(d.corner(x, z)->height)) return false;
        }
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z) {
            ExhibitCell& c = *d.cell(x, z);
            c.code = in.u8();
            c.water_kind = version >= 3 ? in.u16() : 0;
            c.water_level = version >= 3 ? in.u16() : zoo_no_water_level;
            if (c.water_kind > 3 || c.water_level > zoo_no_water_level) return false;
        }

    const uint32_t count = in.u32();
    const size_t item_bytes = item_fixed_bytes + (version == 1 ? 1 : 0);
    // Dividing the bytes left avoids an overflow that count × item_bytes could have. Version 1
    // items are one byte longer, 51 at the least.
    if (!in.ok() || count > in.remaining() / item_bytes) return false;
    // Room for the stored count; item_count below counts the items kept, so these stand at the
    // front without gaps and the tail may stay unused.
    d.items = std::make_unique<ExhibitItemEntry[]>(count);
    for (uint32_t k = 0; k < count; ++k) {
        const uint16_t length = in.u16();
        if (!in.need(length)) return false;
        std::unique_ptr<char[]> own;
        // The file holds the length without a terminator, so one is added here. Length 0 leaves
        // the name null.
        if (length > 0) {
            own = std::make_unique<char[]>(length + 1u);
            in.bytes(own.get(), length);
            own[length] = 0;
        }
        char record[CageFileRecord::table_name_size];
        if (!table_name(in, record)) return false;
        ExhibitItemEntry e;
        e.orientation = in.u8();
        e.x = in.i16();
        e.z = in.i16();
        e.texture_variant = in.i16();
        e.elevation = in.f32();
        e.damage = in.f32();
        // Version 1 has one more byte here; it must be read past or the next item would start one
        // byte early.
        if (version == 1) in.u8();
        if (!in.ok() || e.orientation > 7) return false;
        e.info_index = static_cast<int16_t>(item_res.find_item_info(record));
        if (e.info_index == 0) continue; // an item the running game lacks is dropped
        e.name = std::move(own);
        d.items[static_cast<size_t>(d.item_count++)] = std::move(e);
    }
    return in.ok();
}

} // namespace

bool CageFileRecord::read_header(ByteReader& in) {
    // Values are gathered in locals and assigned after the last check, which keeps the record
    // unchanged on failure. The body version is stored untested: a file with an unknown one can be
    // listed, and load then refuses it.
    const uint16_t header = in.u16(), body = in.u16();
    const uint64_t utc = in.u64(), local = in.u64();
    const uint16_t type_count = in.u16();
    if (!in.ok() || header < 1 || header > 3 || !in.need(static_cast<size_t>(type_count) * table_name_size))
        return false;
    std::vector<uint16_t> types;
    for (uint16_t k = 0; k < type_count; ++k) {
        char name[table_name_size];
        if (!table_name(in, name)) return false;
        // Types the running game does not know are left out, so the list can be shorter than the
        // file's.
        if (const uint16_t found = item_res.find_item_info(name)) types.push_back(found);
    }
    const uint32_t day = in.u32();
    const float minutes = in.f32();
    const uint32_t year = header >= 2 ? in.u32() : 0;
    if (!in.need(name_size) || !std::memchr(in.here(), 0, name_size)) return false;
    header_version = header;
    body_version = body;
    saved_utc = utc;
    saved_local = local;
    item_types = std::move(types);
    game_day = day;
    game_minutes = minutes;
    base_year = year;
    return in.fixed_string(exhibit_name, sizeof exhibit_name, name_size);
}

bool CageFileRecord::load(CageData& data) {
    std::vector<uint8_t> bytes;
    if (!read_game_file(path, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    // Scratch objects take the whole file, so an error in the last item still leaves the caller's
    // design and this record untouched. Neither class can be copied, so a new field must also be
    // added to the transfers below.
    CageFileRecord header;
    CageData body;
    if (!header.read_header(in) || !read_body(in, header.body_version, body)) return false;
    data.clear();
    data.corners = std::move(body.corners);
    data.cells = std::move(body.cells);
    data.width = body.width;
    data.depth = body.depth;
    data.items = std::move(body.items);
    data.item_count = body.item_count;
    data.kind = body.kind;
    data.water_value = body.water_value;
    data.wall_type = body.wall_type;
    // The buffers have moved out, so the counts go to 0 to match before the scratch design is
    // destroyed.
    body.width = body.depth = 0;
    body.item_count = 0;
    header_version = header.header_version;
    body_version = header.body_version;
    saved_utc = header.saved_utc;
    saved_local = header.saved_local;
    item_types = std::move(header.item_types);
    game_day = header.game_day;
    game_minutes = header.game_minutes;
    base_year = header.base_year;
    std::memcpy(exhibit_name, header.exhibit_name, sizeof exhibit_name);
    return true;
}

bool CageFileRecord::save(const CageData& data, const char* name) {
    // The header is written from the record's own fields, so these are set first and keep the new
    // values even when the write fails.
    header_version = header_version_written;
    body_version = body_version_written;
    now_file_times(saved_utc, saved_local);
    game_day = game_clock.day;
    game_minutes = game_clock.minutes;
    base_year = game_clock.base_year;
    char cut[name_size] = {}; // the name may be this record's own
    // At most 100 bytes go into a zeroed 101-byte buffer, so the terminator is always there; a
    // null name gives an empty one.
    if (name) std::strncpy(cut, name, sizeof cut - 1);
    std::memcpy(exhibit_name, cut, sizeof exhibit_name);
    item_types.clear();
    for (int32_t i = 1; i <= data.item_count; ++i) {
        const uint16_t index = static_cast<uint16_t>(data.item_entry(i)->info_index);
        if (std::find(item_types.begin(), item_types.end(), index) == item_types.end()) item_types.push_back(index);
    }

    auto record_name = [](int index) {
        const ItemInfo* info = item_res.get_item_info(index);
        return info ? info->name : "";
    };
    ByteWriter out;
    // A field added, dropped or moved from here on needs a new version number and a matching
    // branch in read_header or read_body.
    out.u16(header_version);
    out.u16(body_version);
    out.u64(saved_utc);
    out.u64(saved_local);
    out.u16(static_cast<uint16_t>(item_types.size()));
    for (uint16_t index : item_types) out.fixed_string(record_name(index), table_name_size);
    out.u32(game_day);
    out.f32(game_minutes);
    out.u32(base_year);
    out.fixed_string(exhibit_name, name_size);

    out.u16(static_cast<uint16_t>(data.width));
    out.u16(static_cast<uint16_t>(data.depth));
    out.u8(data.kind);
    out.i16(data.water_value);
    out.u16(data.wall_type);
    const int16_t terrain_count = terrain_res.terrain_count();
    out.u16(static_cast<uint16_t>(terrain_count));
    // Names are written in index order, so the corners' own terrain ids serve as positions in this
    // table.
    for (int t = 1; t <= terrain_count; ++t) out.fixed_string(terrain_res.get_terrain(t)->name, table_name_size);
    for (int x = 0; x <= data.width; ++x)
        for (int z = 0; z <= data.depth; ++z) {
            out.u8(data.corner(x, z)->terrain);
            out.f32(data.corner(x, z)->height);
        }
    for (int x = 0; x < data.width; ++x)
        for (int z = 0; z < data.depth; ++z) {
            out.u8(data.cell(x, z)->code);
            out.u16(data.cell(x, z)->water_kind);
            out.u16(data.cell(x, z)->water_level);
        }
    out.u32(static_cast<uint32_t>(data.item_count));
    for (int32_t i = 1; i <= data.item_count; ++i) {
        const ExhibitItemEntry& e = *data.item_entry(i);
        // No name and an empty name are both written as length 0 and come back as null.
        const uint16_t length = static_cast<uint16_t>(e.name ? std::strlen(e.name.get()) : 0);
        out.u16(length);
        out.bytes(e.name.get(), length);
        out.fixed_string(record_name(e.info_index), table_name_size);
        out.u8(e.orientation);
        out.i16(e.x);
        out.i16(e.z);
        out.i16(e.texture_variant);
        out.f32(e.elevation);
        out.f32(e.damage);
    }
    make_folders(path);
    const std::vector<uint8_t>& bytes = out.buffer();
    // The file is complete in memory before the disk is touched.
    return platform::fs_write_replacing(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string CageFileRecord::thumbnail_name() const {
    std::string name = path;
    // The picture shares the design's stem: EXHIBIT\Lion0000.XBT gives EXHIBIT\Lion0000.JPG. A
    // path without a dot just gets the ending added.
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".JPG";
}

bool CageFileRecord::save_thumbnail(View3D& view) const { return save_view_thumbnail(view, thumbnail_name().c_str()); }
