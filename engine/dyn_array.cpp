#include "engine/dyn_array.h"

#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Storage (capacity × element size bytes) is held to 2 GiB, what a 32-bit save could ever describe.
constexpr uint64_t max_storage_bytes = 0x7FFFFFFFull;

bool storage_fits(uint64_t elements, uint64_t element_size) {
    return elements <= 0xFFFFFFFFull && elements * element_size <= max_storage_bytes;
}

// A count the header cannot hold or storage past the limit is memory the array can never have.
void check_storage(uint64_t elements, uint64_t element_size) {
    if (!storage_fits(elements, element_size)) error_reporter.out_of_memory();
}

int32_t checked_count(uint64_t n) {
    if (n > 0x7FFFFFFFull) error_reporter.out_of_memory();
    return static_cast<int32_t>(n);
}

void copy_element(void* dst, const void* src, uint32_t size) {
    if (src) std::memmove(dst, src, size);
    else std::memset(dst, 0, size);
}

} // namespace

void DynArray::init(uint32_t size, uint32_t grow, uint32_t initial_capacity) {
    element_size = size;
    grow_step = grow;
    capacity = initial_capacity ? initial_capacity : grow;
    check_storage(capacity, element_size);
    storage = static_cast<uint8_t*>(engine_alloc(static_cast<uint64_t>(capacity) * element_size));
    allocated = capacity;
    count = 0;
    current = 0;
    reserved_word = -1;
    reserved_byte = 0;
}

void DynArray::free() {
    engine_free(storage);
    storage = nullptr;
    allocated = 0;
}

void DynArray::resize_storage(uint32_t n) {
    storage = static_cast<uint8_t*>(engine_realloc(storage, static_cast<uint64_t>(n) * element_size));
    allocated = n;
}

// Storage that holds the whole capacity grows with it; storage kept smaller by a read stays as it is
// until elements need it.
void DynArray::set_capacity(uint32_t n) {
    check_storage(n, element_size);
    if (n < allocated || allocated == capacity) resize_storage(n);
    capacity = n;
}

void DynArray::reserve(uint64_t needed) {
    if (needed <= allocated) return;
    uint64_t n = std::max<uint64_t>(needed, static_cast<uint64_t>(allocated) * 2);
    if (n > capacity) n = std::max<uint64_t>(capacity, needed);
    check_storage(n, element_size);
    resize_storage(static_cast<uint32_t>(n));
}

void DynArray::grow_to(uint64_t wanted, uint64_t needed) {
    // A grow step of 0 still makes room for what is needed.
    if (wanted < needed) wanted = needed;
    check_storage(wanted, element_size);
    set_capacity(static_cast<uint32_t>(wanted));
}

void DynArray::grow_for_add() {
    uint64_t n = static_cast<uint64_t>(count) + 1;
    if (n > capacity) grow_to(static_cast<uint64_t>(capacity) + grow_step, n);
    reserve(n);
    count = checked_count(n);
}

void DynArray::add(const void* element) {
    grow_for_add();
    current = static_cast<uint32_t>(count);
    copy_element(get(count), element, element_size);
}

void DynArray::add_unique(const void* element) {
    for (int32_t i = 1; i <= count; ++i) {
        const void* e = get(i);
        bool same = element ? std::memcmp(e, element, element_size) == 0 : [&] {
            for (uint32_t b = 0; b < element_size; ++b)
                if (static_cast<const uint8_t*>(e)[b]) return false;
            return true;
        }();
        if (same) {
            current = static_cast<uint32_t>(i);
            return;
        }
    }
    add(element);
}

void DynArray::insert(uint32_t i, const void* element) {
    if (count == 0 || static_cast<int64_t>(i) > count) {
        add(element);
        return;
    }
    grow_for_add();
    uint8_t* at = storage + static_cast<uint64_t>(i - 1) * element_size;
    std::memmove(at + element_size, at, static_cast<uint64_t>(count - i) * element_size);
    copy_element(at, element, element_size);
}

int DynArray::add_zeroed(uint32_t n) {
    uint64_t first = static_cast<uint64_t>(count) + 1;
    uint64_t new_count = static_cast<uint64_t>(count) + n;
    if (new_count > capacity) grow_to(new_count + grow_step, new_count);
    reserve(new_count);
    count = checked_count(new_count);
    std::memset(storage + (first - 1) * element_size, 0, static_cast<uint64_t>(n) * element_size);
    current = static_cast<uint32_t>(first);
    return 0;
}

void DynArray::set(const void* element, int64_t i) {
    if (i < 0) i = current;
    if (i == 0 || i > count) return;
    copy_element(get(i), element, element_size);
}

void DynArray::remove(int64_t i) {
    if (i < 0) i = current;
    if (i == 0 || i > count) return;
    uint8_t* at = storage + static_cast<uint64_t>(i - 1) * element_size;
    std::memmove(at, at + element_size, static_cast<uint64_t>(count - i) * element_size);
    --count;
    if (current > static_cast<uint32_t>(count)) current = static_cast<uint32_t>(count);
    if (static_cast<int64_t>(count) < static_cast<int64_t>(capacity) - 2 * static_cast<int64_t>(grow_step))
        set_capacity(capacity - grow_step);
}

void DynArray::clear(int shrink) {
    count = 0;
    current = 0;
    if (shrink && capacity != grow_step) set_capacity(grow_step);
}

void DynArray::sort(int (*compare)(const void*, const void*)) {
    if (count > 1) std::qsort(storage, static_cast<size_t>(count), element_size, compare);
}

int DynArray::write(File& file) const {
    uint8_t head[header_size];
    ByteWriter w(head, sizeof head);
    w.u32(capacity);
    w.u32(grow_step);
    w.u32(current);
    w.i32(count);
    w.u32(element_size);
    w.i32(reserved_word);
    w.u8(reserved_byte);
    w.u32(0); // the storage pointer slot: meaningless in a file
    if (!file.write(head, header_size)) return 0;
    if (count >= 1 && !file.write(storage, static_cast<uint32_t>(count) * element_size)) return 0;
    return 1;
}

// Everything is checked, and the elements read into new storage, before the array changes: a refused or
// failed read leaves it exactly as it was.
int DynArray::read(File& file) {
    uint8_t head[header_size];
    if (!file.read(head, header_size)) return 0;
    ByteReader r(head, sizeof head);
    uint32_t cap = r.u32();
    uint32_t grow = r.u32();
    r.u32(); // the stored current index: the read makes the first element current
    int32_t n = r.i32();
    uint32_t size = r.u32();
    int32_t word = r.i32();
    uint8_t byte = r.u8();
    // A header that does not describe this array, or whose next growth passes the storage limit, is
    // refused; so are more elements than the rest of the file holds.
    if (grow == 0 || size != element_size || n < 0 || static_cast<uint32_t>(n) > cap ||
        !storage_fits(static_cast<uint64_t>(cap) + grow, size))
        return 0;
    uint64_t data_bytes = static_cast<uint64_t>(n) * size;
    uint32_t file_size = file.size(), pos = file.tell();
    if (data_bytes > (file_size > pos ? file_size - pos : 0u)) return 0;

    // Only the elements read get storage: a header may claim any room up to the limit.
    auto* block = static_cast<uint8_t*>(engine_alloc(data_bytes));
    if (n > 0 && !file.read(block, static_cast<uint32_t>(data_bytes))) {
        engine_free(block);
        return 0;
    }
    engine_free(storage);
    storage = block;
    allocated = static_cast<uint32_t>(n);
    capacity = cap;
    grow_step = grow;
    count = n;
    reserved_word = word;
    reserved_byte = byte;
    current = count < 1 ? static_cast<uint32_t>(count) : 1;
    return 1;
}

// SlotArray

void SlotArray::init(uint32_t size, uint32_t grow, uint32_t initial_capacity) {
    DynArray::init(size, grow, initial_capacity);
    free_list = nullptr;
    free_capacity = 0;
    free_count = 0;
    free_pad = 0;
}

void SlotArray::free() {
    engine_free(free_list);
    free_list = nullptr;
    free_capacity = 0;
    free_count = 0;
    DynArray::free();
}

void SlotArray::add(const void* element) {
    if (free_count > 0) {
        current = free_list[--free_count].slot;
    } else {
        grow_for_add();
        current = static_cast<uint32_t>(count);
    }
    copy_element(get(current), element, element_size);
}

void SlotArray::remove(int64_t i) {
    if (i < 0) i = current;
    if (i == 0 || i > count) return;
    if (free_count >= free_capacity) {
        uint64_t grown = static_cast<uint64_t>(free_capacity) + (grow_step ? grow_step : 1);
        check_storage(grown, sizeof(FreeEntry));
        free_list = static_cast<FreeEntry*>(engine_realloc(free_list, grown * sizeof(FreeEntry)));
        free_capacity = static_cast<uint32_t>(grown);
    }
    free_list[free_count++] = FreeEntry{static_cast<uint32_t>(i), 0};
    std::memset(get(i), 0, element_size);
}

void SlotArray::clear() {
    DynArray::clear(1);
    free_count = 0;
}

int SlotArray::write_free_list(File& file) const {
    if (!file.write_u32(free_count)) return 0;
    if (free_count < 1) return 1;
    ByteWriter w;
    for (uint32_t i = 0; i < free_count; ++i) {
        w.u32(free_list[i].slot);
        w.u32(free_list[i].unused);
    }
    return file.write(w.buffer().data(), static_cast<uint32_t>(w.position()));
}

int SlotArray::read_free_list(File& file) {
    uint32_t n = file.read_u32();
    // More free slots than slots, or than the rest of the file holds, or a slot outside the array would
    // make a later add write outside it.
    if (n > static_cast<uint32_t>(count < 0 ? 0 : count)) return 0;
    if (n < 1) {
        engine_free(free_list);
        free_list = nullptr;
        free_capacity = free_count = 0;
        return 1;
    }
    uint32_t file_size = file.size(), pos = file.tell();
    if (static_cast<uint64_t>(n) * 8 > (file_size > pos ? file_size - pos : 0u)) return 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(n) * 8);
    if (!file.read(bytes.data(), static_cast<uint32_t>(bytes.size()))) return 0;
    std::vector<FreeEntry> entries(n);
    ByteReader r(bytes.data(), bytes.size());
    for (FreeEntry& e : entries) {
        e.slot = r.u32();
        e.unused = r.u32();
        if (e.slot < 1 || e.slot > static_cast<uint32_t>(count)) return 0;
    }
    free_list = static_cast<FreeEntry*>(engine_realloc(free_list, static_cast<uint64_t>(n) * sizeof(FreeEntry)));
    std::memcpy(free_list, entries.data(), static_cast<size_t>(n) * sizeof(FreeEntry));
    free_capacity = free_count = n;
    return 1;
}

// scratch_list

DynArray scratch_list;

namespace {
struct ScratchListInit {
    ScratchListInit() { scratch_list.init(4, 100, 100); }
    ~ScratchListInit() { scratch_list.free(); }
} scratch_list_init;
} // namespace

ScratchListGuard::ScratchListGuard(DynArray* l, const char*, int) : list(l) {}

ScratchListGuard::~ScratchListGuard() {
    list->clear(0);
    list = nullptr;
}
