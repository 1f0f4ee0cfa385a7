/*
 * Keeps the list of zoo maps that the game can look up by name or by number. Filling it reads just
 * the start of each file, enough for the header fields; the map itself is loaded later through the
 * record. Records are numbered from 1, and pointers handed out stay good until their record is
 * removed or the list is cleared or filled again.
 */
#include "game/zoomap/zoo_file_array.h"

#include "game/zoomap/zoo_map_layout.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"

#include <strings.h>

#include <cstdio>
#include <string>

ZooFileArray zoo_file_array;

void ZooFileArray::init() {
    clear();
    std::vector<platform::FindEntry> found;
    platform::fs_find("ZOO\\*.ZOO", found);
    for (auto e = found.rbegin(); e != found.rend(); ++e) {
        const std::string path = "ZOO\\" + e->name;
        if (e->is_dir || !add(path.c_str()))
            std::fprintf(stderr, "Zoo map %s skipped: not a readable file\n", path.c_str());
    }
}

ZooFileRecord* ZooFileArray::add(const char* path) {
    auto record = std::make_unique<ZooFileRecord>();
    if (path) {
        platform::FindEntry entry;
        if (!platform::fs_stat(path, entry) || entry.is_dir) return nullptr;
        const int handle = platform::fs_open_read(path);
        if (handle == -1) return nullptr;
        uint8_t header[zoo_map::sized_header_bytes] = {};
        uint32_t got = 0;
        // A file shorter than the buffer is no failure here: the reader below is limited to the
        // bytes that arrived.
        const bool read = platform::fs_read(handle, header, sizeof header, &got);
        platform::fs_close(handle);
        if (!read) return nullptr;
        record->set_path(path);
        ByteReader in(header, got);
        record->read_header(in); // a short header leaves the fields it lacks at 0
    }
    records.push_back(std::move(record));
    return records.back().get();
}

// A number outside the list is ignored. The later records move down by one, so numbers held for
// them no longer fit.
void ZooFileArray::remove(int32_t i) {
    if (i >= 1 && i <= count()) records.erase(records.begin() + (i - 1));
}

void ZooFileArray::clear() {
    while (!records.empty()) records.pop_back();
    records.shrink_to_fit();
}

ZooFileRecord* ZooFileArray::record(int32_t i) const {
    return i >= 1 && i <= count() ? records[static_cast<size_t>(i - 1)].get() : nullptr;
}

// The whole name must match apart from letter case: "savanna" finds ZOO\SAVANNA.ZOO but not
// ZOO\SAVANNA2.ZOO.
ZooFileRecord* ZooFileArray::find(const char* map_name) const {
    if (!map_name) return nullptr;
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        if (::strcasecmp((*r)->map_name().c_str(), map_name) == 0) return r->get();
    return nullptr;
}
