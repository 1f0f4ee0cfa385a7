#pragma once
// The entries of a folder that match a wildcard pattern, as a DynArray of 273-byte records.
#include "engine/dyn_array.h"

#include <cstdint>

// One found entry: its name, size and last-write time.
#pragma pack(push, 1)
struct FileListEntry {
    char name[261];
    uint32_t size;
    uint32_t write_time_low;
    uint32_t write_time_high;
};
#pragma pack(pop)
static_assert(sizeof(FileListEntry) == 273);

class FileList : public DynArray {
public:
    // An empty list (grow step 20).
    FileList();
    ~FileList();
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    // Appends one entry per match, in the order the file system gives them (the list is not cleared
    // first); sort sorts the whole list by name. Returns the count.
    int scan(const char* pattern, int sort);
    FileListEntry* entry(int64_t i) const { return static_cast<FileListEntry*>(get(i)); }
    // Names compared without regard to case; also a comparator of plain names.
    static int compare_names(const void* a, const void* b);
};
