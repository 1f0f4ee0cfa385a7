#pragma once
// A slot list of objects: the id of an object is its 1-based slot, which stays while the object lives;
// freed slots are handed out again (most recently freed first), and a free slot or an id past the list
// resolves to null. The storage starts with the first slot and grows by the grow step.
#include "engine/dyn_array.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Who deletes a list's objects: the list (remove, clear and its destructor delete them) or the list's
// owner (the list only hands out and frees slots).
enum class SlotOwnership : uint8_t { list_deletes, owner_deletes };

template <class T, SlotOwnership ownership = SlotOwnership::list_deletes>
class SlotList {
public:
    static constexpr bool deletes = ownership == SlotOwnership::list_deletes;

    constexpr explicit SlotList(uint32_t grow_step) : grow(grow_step) {}
    ~SlotList() {
        if constexpr (deletes) clear();
        slots.free();
    }
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;

    // Stores the object in the next id's slot; returns that id.
    uint32_t add(T* object) {
        start();
        slots.add(&object);
        return slots.current;
    }
    T* get(int64_t id) const {
        const void* slot = slots.get(id);
        if (!slot) return nullptr;
        T* object;
        std::memcpy(&object, slot, sizeof object);
        return object;
    }
    // The id the next add hands out: the most recently freed slot, else one past the list.
    uint32_t next_id() const {
        return slots.free_count > 0 ? slots.free_list[slots.free_count - 1].slot
                                    : static_cast<uint32_t>(slots.count) + 1;
    }
    // Empties a used slot for a later add, without deleting what it held; a free slot or an id past the
    // list is left alone.
    void free_slot(int64_t id) {
        if (get(id)) slots.remove(id);
    }
    // The slot is emptied before the object goes, so what its release looks up finds no freed object.
    void remove(int64_t id) requires deletes {
        T* object = get(id);
        if (!object) return;
        slots.remove(id);
        delete object;
    }
    // Deletes every object, the highest id first (each slot emptied before its object goes), and empties
    // the list.
    void clear() requires deletes {
        for (int32_t k = slots.count; k >= 1; --k) {
            T* object = get(k);
            if (!object) continue;
            std::memset(slots.get(k), 0, sizeof object);
            delete object;
        }
        slots.clear();
    }
    // Hands every object to release, the highest id first, with the slots as they are; then empties the
    // list.
    template <class Release>
    void clear_with(Release release) {
        for (int32_t k = slots.count; k >= 1; --k)
            if (T* object = get(k)) release(object);
        slots.clear();
    }
    // Frees the storage without deleting any object: the list is as new.
    void release_storage() {
        slots.free();
        slots = SlotArray();
    }
    int32_t slot_count() const { return slots.count; }
    int32_t used_count() const { return slots.count - static_cast<int32_t>(slots.free_count); }
    // An empty slot at the end (a list read back keeps its gaps).
    void add_empty() {
        start();
        slots.add_zeroed(1);
    }
    int write_free_list(File& file) const { return slots.write_free_list(file); }
    int read_free_list(File& file) { return slots.read_free_list(file); }
    // True when every free slot read back is an empty slot named once (a later add fills it).
    bool free_slots_valid() const {
        std::vector<bool> named(static_cast<size_t>(slots.count < 0 ? 0 : slots.count) + 1, false);
        for (uint32_t i = 0; i < slots.free_count; ++i) {
            const uint32_t slot = slots.free_list[i].slot;
            if (slot >= named.size() || get(slot) || named[slot]) return false;
            named[slot] = true;
        }
        return true;
    }

private:
    void start() {
        if (slots.element_size == 0) slots.init(sizeof(T*), grow, 0);
    }

    uint32_t grow;
    SlotArray slots;
};
