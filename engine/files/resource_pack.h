#pragma once
// Read-only packs of named entries: ResourcePack (names of up to 8 characters, u16 count) and
// LongNamePack (up to 33 characters, u32 count). The directory holds N + 1 entries {name, absolute
// offset}; the last one only marks the end of the data. Entries are found by exact, case-sensitive name
// through a name-sorted copy of the directory.
#include "engine/files/file.h"

#include <cstdint>

// The shared body of both pack kinds. NameSize counts the terminator.
template <int NameSize>
class PackReader : public File {
public:
    static constexpr int name_size = NameSize;

    struct Entry {
        char name[NameSize];
        uint32_t offset; // in the sorted copy: the 0-based position in the file's directory
    };

    PackReader() = default;
    ~PackReader();

    // Opens a pack file (missing: fatal). load_all reads the whole data area and closes the file;
    // otherwise entries are read on demand. A directory that does not fit the file is fatal, naming it.
    int open(const char* name, int load_all = 0);
    // Frees everything; closing a closed pack does nothing.
    void close();

    // 1-based index of the entry with exactly this name, 0 when none.
    uint32_t find(const char* entry_name) const;
    // The bytes of entry i (1-based), null outside 1..count. On demand, valid until another entry is loaded.
    const uint8_t* load(uint32_t i);
    // find then load; null when the name is missing.
    const uint8_t* load_named(const char* entry_name);
    // Directory entry i, null outside 1..count.
    const Entry* entry(uint32_t i) const;
    // Bytes of entry i (0 outside 1..count).
    uint32_t entry_size(uint32_t i) const;

    void build_sorted();
    static int compare_names(const void* a, const void* b);

    Entry* directory = nullptr;    // count + 1 entries as in the file
    uint8_t* entry_data = nullptr; // the loaded data area or the own buffer
    uint32_t buffer_capacity = 0;
    Entry* sorted = nullptr;
    uint8_t is_open_flag = 0;
    uint8_t load_all = 0;
    uint32_t count = 0;
    uint32_t cached_entry = 0xFFFFFFFFu; // 0-based

private:
    bool read_directory();
};

// 8-character names; the count is a u16 read as signed (at most 32,767 entries).
class ResourcePack : public PackReader<9> {};
// 33-character names; the count is a u32.
class LongNamePack : public PackReader<34> {};

extern template class PackReader<9>;
extern template class PackReader<34>;
