/*
 * Loads a zoo map file into a park that has already been made. The header is read and checked
 * first, then the map reader fills the zoo, and a finishing step flattens the border, opens
 * stations and lakes and recalculates the park. A failure leaves its text in the record's error,
 * and add_map_zoo reports it and takes the new zoo and firm away again. The park must have the
 * size the header gives, so that size has to be known before the zoo is created.
 */
#include "game/zoomap/zoo_file_record.h"

#include "engine/error_reporter.h"
#include "game/economy/firm.h"
#include "game/interface_side.h"
#include "game/zoomap/zoo_map_reader.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Fields are stored only after their reads succeeded. A sized header cut off after 6 bytes sets
// format and version, leaves width, depth and group as they were, and answers false; other formats
// end after the version.
bool ZooFileRecord::read_header(ByteReader& in) {
    const int16_t format = in.i16();
    const uint16_t v = in.u16();
    if (!in.ok()) return false;
    header_format = format;
    version = v;
    if (format != zoo_map::sized_header) return true;
    const uint16_t w = in.u16(), d = in.u16(), g = in.u16();
    if (!in.ok()) return false;
    width = w, depth = d, group_id = g;
    return true;
}

// Clearing the buffer and copying one byte less than it holds keeps the path terminated; a longer
// path is cut.
void ZooFileRecord::set_path(const char* text) {
    std::memset(path, 0, sizeof path);
    if (text) std::strncpy(path, text, sizeof path - 1);
}

std::string ZooFileRecord::map_name() const {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    std::string name = base;
    // Only the last dot counts, so ZOO\Big.Park.ZOO gives "Big.Park".
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

bool ZooFileRecord::refuse(const std::string& what) {
    error = std::string("Zoo map ") + path + " cannot be loaded: " + what + ".";
    return false;
}

bool ZooFileRecord::load(Zoo& zoo, bool keep_units) {
    platform::FindEntry entry;
    if (!platform::fs_stat(path, entry) || entry.is_dir) return refuse("the file cannot be opened");
    const int handle = platform::fs_open_read(path);
    if (handle == -1) return refuse("the file cannot be opened");
    const int64_t size = platform::fs_size(handle);
    // A negative size becomes an empty buffer, which load_bytes then refuses as ending early.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
    uint32_t got = 0;
    const bool read = platform::fs_read(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
    platform::fs_close(handle);
    if (!read || got != bytes.size()) return refuse("the file cannot be read");
    return load_bytes(zoo, keep_units, bytes.data(), bytes.size());
}

namespace {

// Takes every unit out of the zoo, from the last of its unit list to the first, nothing booked.
void drop_map_units(Zoo& zoo) {
    DynArray& units = zoo.list(list_units);
    // Removing one unit may shorten the list by more than one entry, so k is held within the
    // current count. An id without a unit is struck from the list itself.
    for (int32_t k = units.count; k >= 1; k = std::min(k - 1, units.count))
        if (Unit* u = unit_array.get(static_cast<int32_t>(units.id_at(k)))) zoo_remove_unit(zoo, *u, false, false);
        else units.remove(k);
}

} // namespace

bool ZooFileRecord::load_bytes(Zoo& zoo, bool keep_units, const uint8_t* data, size_t size) {
    error.clear();
    ByteReader in(data, size);
    // The header is read again from these bytes and replaces what the record held from the
    // listing.
    if (!read_header(in)) return refuse("the file ends early");
    if (header_format == zoo_map::sized_header && (width != zoo.width || depth != zoo.depth))
        return refuse("its size is not the size of the park made for it");
    // The road grid and the corners alone take this much of any version's file.
    const uint64_t least =
        static_cast<uint64_t>(zoo.width) * zoo.depth * 2 + static_cast<uint64_t>(zoo.width + 1) * (zoo.depth + 1) * 6;
    // For a park of 100 by 100 the least is 20000 + 61206 = 81206 bytes after the header. The test
    // is made before the reader touches the zoo, so refusing here leaves no units to drop.
    if (zoo_map::version_layout(version) && least > in.remaining())
        return refuse("its header asks for a larger map than the file holds");
    ZooMapReader reader(zoo, in.here(), in.remaining(), path);
    if (!reader.read_version(version)) {
        error = reader.problem();
        // A refused map leaves no unit behind.
        drop_map_units(zoo);
        return false;
    }
    finish(zoo, reader.stations_to_open());
    // A free game starts without the map's residents.
    if (!keep_units) drop_map_units(zoo);
    return true;
}

void ZooFileRecord::finish(Zoo& zoo, const std::vector<uint32_t>& stations_to_open) {
    const int w = zoo.width, d = zoo.depth;
    // There is one more corner than cells along each side, hence the loops up to and including w
    // and d. The whole border is set to height 0.
    for (int x = 0; x <= w; ++x) zoo.corner(x, 0)->height = zoo.corner(x, d)->height = 0.0f;
    for (int z = 0; z <= d; ++z) zoo.corner(0, z)->height = zoo.corner(w, z)->height = 0.0f;

    const DynArray& stations = zoo.list(list_train_stations);
    for (int32_t k = 1; k <= stations.count; ++k) {
        Item* it = item_array.item(stations.id_at(k));
        TrainStation* station = it ? it->as_train_station() : nullptr;
        // A station is opened only if the reader listed it and it can open now; the others are
        // left as loaded.
        if (station && std::count(stations_to_open.begin(), stations_to_open.end(), station->id) && station->can_open())
            station->open();
    }
    const DynArray& lakes = zoo.list(list_boat_lakes);
    for (int32_t k = 1; k <= lakes.count; ++k) {
        Item* it = item_array.item(lakes.id_at(k));
        BoatLake* lake = it ? it->as_boat_lake() : nullptr;
        if (!lake || !lake->is_open()) continue;
        // The loaded flag is cleared first, so that a lake which can't open ends up closed instead
        // of keeping the file's word.
        lake->flags &= static_cast<uint8_t>(~BoatLake::flag_open);
        if (lake->can_open()) lake->open();
    }
    zoo.create_car_system();
    // The edges have just changed height, so the recalculation covers the whole park; the
    // rectangle names cells and ends at w - 1 and d - 1.
    zoo.recal_everything_after_adjust_z({0, 0, w - 1, d - 1}, true, false);
    if (version < 20) zoo.recal_is_outside_area();
    park_drawing_side().invalidate_area(zoo, {0, 0, w - 1, d - 1}, 7, 0);
    interface_side().rebuild_staff_lists();
}

// Without a record the result is an empty zoo of the given size with its firm. With one, a failed
// load gives null and undoes both additions.
Zoo* add_map_zoo(ZooFileRecord* record, uint16_t group_id, int width, int depth, bool keep_units) {
    Zoo* zoo = zoo_list.add(record ? record->path : nullptr, group_id, width, depth);
    if (!zoo) return nullptr;
    // The game names the firm once the park is in play.
    firm_array.add(static_cast<int16_t>(zoo_list.count()), "Dummy Zoo");
    if (!record) return zoo;
    if (record->load(*zoo, keep_units)) return zoo;
    error_reporter.message("%s", record->error.c_str());
    // The firm goes first because its id is read from the zoo, which the next call removes.
    firm_array.remove(zoo->firm_id);
    zoo_list.remove_last();
    return nullptr;
}
