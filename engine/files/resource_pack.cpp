/*
 * Opens a pack of named entries and hands out their bytes by number or by name. Opening checks the
 * directory, then builds a copy sorted by name, which find searches to turn a name into an entry
 * number. Numbers start at 1, so 0 can mean not found. Entry data is either read whole at open,
 * after which the file is closed, or read one entry at a time into a single reused buffer.
 */
#include "engine/files/resource_pack.h"

#include "engine/error_reporter.h"
#include "engine/files/read_file_at.h"
#include "platform/byte_stream.h"

#include <cstdlib>
#include <cstring>
#include <vector>

template <int NameSize>
PackReader<NameSize>::~PackReader() {
    close();
}

// Reads the count and the directory and checks them against the file: offsets ascending, the first at the
// directory's end, the last within the file.
template <int NameSize>
bool PackReader<NameSize>::read_directory() {
    const uint32_t file_bytes = File::size();
    constexpr uint32_t count_bytes = NameSize == 9 ? 2 : 4;
    constexpr uint32_t entry_bytes = NameSize + 4;
    if (file_bytes < count_bytes) return false;
    uint8_t head[count_bytes];
    read_file_at(*this, 0, head, count_bytes);
    ByteReader h(head, count_bytes);
    if constexpr (count_bytes == 2) {
        int16_t n = h.i16();
        if (n < 0) return false;
        count = static_cast<uint32_t>(n);
    } else {
        count = h.u32();
    }
    // The directory has one entry more than count; its offset marks the end of the last entry's
    // data. With 9-byte names and 3 entries this is 2 + 13 * 4 = 54. The sum is 64-bit so that a
    // huge count cannot wrap and pass the size check below.
    uint64_t directory_end = count_bytes + static_cast<uint64_t>(entry_bytes) * (static_cast<uint64_t>(count) + 1);
    if (directory_end > file_bytes) return false;

    std::vector<uint8_t> raw(static_cast<size_t>(directory_end - count_bytes));
    read_file_at(*this, count_bytes, raw.data(), static_cast<uint32_t>(raw.size()));
    ByteReader r(raw.data(), raw.size());
    directory = static_cast<Entry*>(engine_alloc(sizeof(Entry) * (static_cast<uint64_t>(count) + 1)));
    bool ok = true;
    for (uint32_t i = 0; i <= count; ++i) {
        r.bytes(directory[i].name, NameSize);
        // Forces a terminator, because the names are later compared with strcmp.
        directory[i].name[NameSize - 1] = 0;
        directory[i].offset = r.u32();
        // Ascending offsets keep the subtraction in entry_size from wrapping, and with the check
        // on the last offset they hold every entry inside the file.
        if (i == 0 ? directory[i].offset != directory_end : directory[i].offset < directory[i - 1].offset) ok = false;
    }
    if (!r.ok() || directory[count].offset > file_bytes) ok = false;
    return ok;
}

template <int NameSize>
int PackReader<NameSize>::open(const char* pack_name, int all) {
    close();
    File::open(pack_name, 1, 0);
    if (!read_directory()) {
        close();
        error_reporter.fatal("Error reading file %s", name);
    }
    build_sorted();
    load_all = all ? 1 : 0;
    if (load_all) {
        uint32_t first = directory[0].offset;
        uint32_t bytes = directory[count].offset - first;
        entry_data = static_cast<uint8_t*>(engine_alloc(bytes));
        if (bytes) read_file_at(*this, first, entry_data, bytes);
        File::close();
    }
    is_open_flag = 1;
    cached_entry = 0xFFFFFFFFu;
    return 1;
}

template <int NameSize>
void PackReader<NameSize>::close() {
    // The pointers are nulled after freeing because close runs again on reopening and in the
    // destructor.
    engine_free(sorted);
    engine_free(directory);
    engine_free(entry_data);
    sorted = nullptr;
    directory = nullptr;
    entry_data = nullptr;
    buffer_capacity = 0;
    count = 0;
    cached_entry = 0xFFFFFFFFu;
    is_open_flag = 0;
    load_all = 0;
    File::close();
}

template <int NameSize>
int PackReader<NameSize>::compare_names(const void* a, const void* b) {
    // Unsigned bytes: upper and lower case differ.
    return std::strcmp(static_cast<const Entry*>(a)->name, static_cast<const Entry*>(b)->name);
}

template <int NameSize>
void PackReader<NameSize>::build_sorted() {
    engine_free(sorted);
    sorted = static_cast<Entry*>(engine_alloc(sizeof(Entry) * (count ? count : 1)));
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(sorted[i].name, directory[i].name, NameSize);
        // In the sorted copy, offset holds the entry's index in the directory, not a file
        // position.
        sorted[i].offset = i;
    }
    if (count > 1) std::qsort(sorted, count, sizeof(Entry), compare_names);
}

// Narrows lo and hi until they are adjacent or equal, then tests both, since the loop itself never
// stops on a match. With one entry both are 0 and the loop is skipped.
template <int NameSize>
uint32_t PackReader<NameSize>::find(const char* key) const {
    if (!sorted || count == 0 || !key) return 0;
    uint32_t lo = 0, hi = count - 1;
    while (hi - lo > 1) {
        uint32_t mid = (lo + hi) / 2;
        if (std::strcmp(sorted[mid].name, key) <= 0) lo = mid;
        else hi = mid;
    }
    if (std::strcmp(sorted[lo].name, key) == 0) return sorted[lo].offset + 1;
    if (std::strcmp(sorted[hi].name, key) == 0) return sorted[hi].offset + 1;
    return 0;
}

// Without load_all, the returned pointer holds good only until another entry is loaded, which
// overwrites or reallocates the buffer.
template <int NameSize>
const uint8_t* PackReader<NameSize>::load(uint32_t i) {
    if (!is_open_flag || i < 1 || i > count) return nullptr;
    const Entry& e = directory[i - 1];
    if (load_all) return entry_data + (e.offset - directory[0].offset);
    if (cached_entry == i - 1) return entry_data;
    uint32_t n = entry_size(i);
    // The buffer only grows: after a 100-byte entry, a 40-byte one reuses it and capacity stays
    // 100.
    if (!entry_data || buffer_capacity < n) {
        entry_data = static_cast<uint8_t*>(engine_realloc(entry_data, n));
        buffer_capacity = n;
    }
    if (n) read_file_at(*this, e.offset, entry_data, n);
    cached_entry = i - 1;
    return entry_data;
}

template <int NameSize>
const uint8_t* PackReader<NameSize>::load_named(const char* entry_name) {
    uint32_t i = find(entry_name);
    return i ? load(i) : nullptr;
}

template <int NameSize>
const typename PackReader<NameSize>::Entry* PackReader<NameSize>::entry(uint32_t i) const {
    return directory && i >= 1 && i <= count ? &directory[i - 1] : nullptr;
}

template <int NameSize>
uint32_t PackReader<NameSize>::entry_size(uint32_t i) const {
    // The extra directory entry makes directory[i] valid even for the last entry, when i equals
    // count.
    return directory && i >= 1 && i <= count ? directory[i].offset - directory[i - 1].offset : 0;
}

// The template bodies are defined here, so each name size in use needs its own instantiation.
template class PackReader<9>;
template class PackReader<34>;
