#pragma once
// A slot list of owned objects: the id of an object is its 1-based slot, freed slots are handed out again
// (most recently freed first), and a free slot or an id past the list resolves to null.
#include "engine/dyn_array.h"

#include <cstdint>
#include <cstring>
#include <vector>

template <class T>
class SlotList {
public:
    explicit SlotList(uint32_t grow_step) { slots.init(sizeof(T*), grow_step, 0); }
    ~SlotList() {
        clear();
        slots.free();
    }
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;

    // Takes ownership; returns the object's id.
    uint32_t add(T* object) {
        slots.add(&object);
        return slots.current;
    }
    T* get(uint32_t id) const {
        const void* slot = slots.get(id);
        if (!slot) return nullptr;
        T* object;
        std::memcpy(&object, slot, sizeof object);
        return object;
    }
    // The slot is emptied before the object goes, so what its release looks up finds no freed object.
    void remove(uint32_t id) {
        T* object = get(id);
        if (!object) return;
        slots.remove(id);
        delete object;
    }
    // Deletes every object, the highest id first, and empties the list.
    void clear() {
        for (int32_t k = slots.count; k >= 1; --k) {
            T* object = get(static_cast<uint32_t>(k));
            if (!object) continue;
            std::memset(slots.get(k), 0, sizeof object);
            delete object;
        }
        slots.clear();
    }
    int32_t slot_count() const { return slots.count; }
    // An empty slot at the end (a list read back keeps its gaps).
    void add_empty() { slots.add_zeroed(1); }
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
    SlotArray slots;
};
