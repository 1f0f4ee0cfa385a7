/*
 * Turns the matches of a file search into fixed-size records in the list, optionally sorted by
 * name.
 */
#include "engine/files/file_list.h"

#include "platform/fs.h"

#include <strings.h>

#include <cstring>
#include <vector>

FileList::FileList() { DynArray::init(sizeof(FileListEntry), 20, 0); }

FileList::~FileList() { DynArray::free(); }

int FileList::scan(const char* pattern, int sort_names) {
    std::vector<platform::FindEntry> found;
    platform::fs_find(pattern, found);
    for (const platform::FindEntry& f : found) {
        FileListEntry e{};
        // The entry starts zeroed and at most 260 of its 261 name bytes are filled, so the name is
        // terminated.
        std::strncpy(e.name, f.name.c_str(), 260);
        e.size = static_cast<uint32_t>(f.size);
        e.write_time_low = static_cast<uint32_t>(f.write_time);
        e.write_time_high = static_cast<uint32_t>(f.write_time >> 32);
        add(&e);
    }
    if (sort_names) sort(compare_names);
    return count;
}

int FileList::compare_names(const void* a, const void* b) {
    // The name is the entry's first field, so an entry's address also serves as its name's.
    return ::strcasecmp(static_cast<const char*>(a), static_cast<const char*>(b));
}
