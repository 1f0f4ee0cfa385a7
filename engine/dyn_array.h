#pragma once
// The one list type: a growable array of fixed-size elements addressed from 1 (0 and out-of-range give
// null), with a grow step and a current index; the slot array that keeps its elements' indices; the shared
// scratch list. Plain structures: owners call init and free.
#include <cstdint>
#include <cstring>

class File;

class DynArray {
public:
    static constexpr uint32_t header_size = 29; // bytes of the header in a file

    void init(uint32_t element_size, uint32_t grow_step, uint32_t initial_capacity);
    void free();

    void* get(int64_t i) const {
        return i < 1 || i > count ? nullptr : storage + static_cast<uint64_t>(i - 1) * element_size;
    }
    // Element i read as a 16-bit or 32-bit id (by the element size); 0 when there is none.
    uint32_t id_at(int64_t i) const {
        const void* e = get(i);
        if (!e) return 0;
        if (element_size == 2) {
            uint16_t v;
            std::memcpy(&v, e, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, e, 4);
        return v;
    }
    void add(const void* element);
    void add_unique(const void* element);
    void insert(uint32_t i, const void* element);
    int add_zeroed(uint32_t n);
    void set(const void* element, int64_t i);
    void remove(int64_t i);
    void clear(int shrink);
    void set_capacity(uint32_t n);
    void sort(int (*compare)(const void*, const void*));
    // The 29 header bytes as one record, then the elements as a second one (when there are any).
    int write(File& file) const;
    // Takes capacity, grow step and elements from the file; 0, with the array as it was, for a short
    // file, a failed read or a header that does not describe this array. The stored capacity is kept as
    // a number (it is written back as it was read); storage is made only for the elements read.
    int read(File& file);

    // Header, in file order.
    uint32_t capacity = 0;
    uint32_t grow_step = 0;
    uint32_t current = 0;
    int32_t count = 0;
    uint32_t element_size = 0;
    int32_t reserved_word = 0;
    uint8_t reserved_byte = 0;
    uint8_t* storage = nullptr;
    // Elements the storage holds: the capacity, or fewer after a read that stored more room than
    // elements, grown (doubling, up to the capacity) as elements are added.
    uint32_t allocated = 0;

protected:
    // count + 1, growing by one grow step when full.
    void grow_for_add();
    // Storage for `wanted` elements (at least `needed`); growth past the storage limit (2 GiB) or the
    // header's 32-bit fields is out of memory, never a wrapped size.
    void grow_to(uint64_t wanted, uint64_t needed);
    // Storage for at least `needed` elements (never past the capacity).
    void reserve(uint64_t needed);
    void resize_storage(uint32_t n);
};

// A DynArray whose removed elements keep their (zeroed) slot and are handed out again, most recently
// freed first, so an element's index never changes.
class SlotArray : public DynArray {
public:
    struct FreeEntry {
        uint32_t slot;
        uint32_t unused;
    };

    void init(uint32_t element_size, uint32_t grow_step, uint32_t initial_capacity);
    void free();
    void add(const void* element);
    void remove(int64_t i);
    void clear();
    int write_free_list(File& file) const;
    int read_free_list(File& file);

    FreeEntry* free_list = nullptr;
    uint32_t free_capacity = 0;
    uint32_t free_count = 0;
    uint8_t free_pad = 0;
};

// The shared temporary result list of park-area queries (4-byte elements).
extern DynArray scratch_list;

// Empties the list (keeping its storage) when the guarding scope ends.
class ScratchListGuard {
public:
    ScratchListGuard(DynArray* list, const char* source_file, int line);
    ~ScratchListGuard();
    ScratchListGuard(const ScratchListGuard&) = delete;
    ScratchListGuard& operator=(const ScratchListGuard&) = delete;

private:
    DynArray* list;
};

#define SCRATCH_LIST_GUARD() ScratchListGuard scratch_guard_(&scratch_list, __FILE__, __LINE__)
