/*
 * Fills an array from the set files of one folder, then keeps one chosen set open and views its
 * tables on request. scan takes the name and description from each pack's header table; select
 * opens a pack by the file name stored there, and must come before load_table. One table object
 * serves both scan and load_table, so each use replaces the view before it.
 */
#include "engine/files/resource_set_list.h"

#include "engine/error_reporter.h"
#include "engine/files/file_list.h"
#include "engine/misc.h"
#include "platform/fs.h"

#include <cstdio>
#include <cstring>
#include <string>

ResourceSetList resource_set_list;

namespace {

constexpr char set_folder[] = "RESOURCE";

// "RESOURCE\" + a name found in the folder; false when the name could leave the folder.
bool set_path(std::string& out, const char* file_name) { return platform::fs_safe_join(out, set_folder, file_name); }

} // namespace

ResourceSetList::~ResourceSetList() { deinit(); }

void ResourceSetList::init() {
    set_open = 0;
    scan();
    initialised = 1;
}

void ResourceSetList::scan() {
    engine_free(sets);
    sets = nullptr;
    set_count = 0;

    FileList files;
    files.scan("RESOURCE\\*.SET", 1);
    uint32_t n = 0;
    for (int64_t i = 1; i <= files.count; ++i) {
        if (files.entry(i)->name[0] != '.') ++n;
    }
    // set_count and the 1-based set numbers are 16-bit, so the list holds at most 65,535 sets.
    if (n > 0xFFFF) n = 0xFFFF;
    sets = static_cast<SetEntry*>(engine_alloc(sizeof(SetEntry) * (n ? n : 1)));
    std::memset(sets, 0, sizeof(SetEntry) * (n ? n : 1));

    // set_path may refuse a name counted above, so set_count can end below n.
    for (int64_t i = 1; i <= files.count && set_count < n; ++i) {
        const char* file_name = files.entry(i)->name;
        std::string path;
        if (file_name[0] == '.' || !set_path(path, file_name)) continue;
        ResourcePack set_pack;
        set_pack.open(path.c_str(), 0);
        uint32_t k = set_pack.find("HEADER");
        if (!k) error_reporter.fatal("Error Loading %s", path.c_str());
        const uint8_t* image = set_pack.load(k);
        std::string source = path + ":HEADER";
        table.open_memory(image, set_pack.entry_size(k), source.c_str());
        const char* first = table.record(1);
        SetEntry& e = sets[set_count++];
        // The record size includes the one-byte deletion flag: 9 is enough for the name, 69 for
        // the description too. With a smaller record the field stays empty from the memset.
        if (first && table.record_size() >= 1 + 8) Misc::copy_field(e.name, first, 8);
        if (first && table.record_size() >= 1 + 68) Misc::copy_field(e.description, first + 8, 60);
        std::snprintf(e.file_name, sizeof e.file_name, "%s", file_name);
        // The table may point into the pack's buffer, so it is closed first.
        table.close();
        set_pack.close();
    }
}

uint16_t ResourceSetList::find(const char* set_name) const {
    if (!set_name) return 0;
    for (uint16_t i = 0; i < set_count; ++i) {
        if (std::strcmp(sets[i].name, set_name) == 0) return static_cast<uint16_t>(i + 1);
    }
    return 0;
}

const ResourceSetList::SetEntry* ResourceSetList::set(uint16_t i) const {
    return i >= 1 && i <= set_count ? &sets[i - 1] : nullptr;
}

int ResourceSetList::select(uint16_t i) {
    const SetEntry* e = set(i);
    TW_ASSERT(e != nullptr);
    std::string path;
    if (!set_path(path, e->file_name)) error_reporter.fatal("Error opening file %s.", e->file_name);
    close_set();
    selected = i;
    pack.open(path.c_str(), 0);
    set_open = 1;
    return 1;
}

ResourceTable* ResourceSetList::load_table(const char* table_name) {
    // With no set open the index is 0, which meets the same fatal error as an unknown name.
    uint32_t k = set_open ? pack.find(table_name) : 0;
    if (!k) error_reporter.fatal("Error Loading %s", table_name);
    const uint8_t* image = pack.load(k);
    std::string source = std::string(pack.name) + ":" + table_name;
    table.open_memory(image, pack.entry_size(k), source.c_str());
    return &table;
}

void ResourceSetList::close_set() {
    table.close();
    pack.close();
    set_open = 0;
}

void ResourceSetList::deinit() {
    // Makes a second call, such as the destructor's after an explicit deinit, do nothing.
    if (!initialised) return;
    close_set();
    engine_free(sets);
    sets = nullptr;
    set_count = 0;
    selected = 0;
    initialised = 0;
}
