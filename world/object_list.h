#pragma once
// The save record of a slot list of world objects: a 2-byte piece with the slot count, per slot a 1-byte
// piece (1 empty, 0 used) followed by a used slot's own record, then the list's free slots.
#include "engine/files/file.h"
#include "engine/slot_list.h"
#include "platform/byte_stream.h"

#include <cstdint>

// Writes any list of world objects that answers slot_count, get and write_free_list; 1 on success.
template <class List>
int write_object_list(File& file, const List& list) {
    const int32_t n = list.slot_count();
    if (n > 0xFFFF) return 0;
    uint8_t head[2];
    ByteWriter(head, sizeof head).u16(static_cast<uint16_t>(n));
    if (!file.write(head, sizeof head)) return 0;
    for (int32_t k = 1; k <= n; ++k) {
        auto* object = list.get(static_cast<uint32_t>(k));
        uint8_t empty = object ? 0 : 1;
        if (!file.write(&empty, 1)) return 0;
        if (object && !object->write(file)) return 0;
    }
    return list.write_free_list(file);
}

// Reads such a record into an empty list: each used slot's object comes from make(), reads its record,
// and must name the slot it stands in (slot_of); the free slots must be empty slots, each named once.
// 0 at the first fault, with the list as far as it was read.
template <class T, class Make, class SlotOf>
int read_object_list(File& file, SlotList<T>& list, Make make, SlotOf slot_of) {
    uint8_t head[2];
    if (!file.read(head, sizeof head)) return 0;
    const uint16_t n = ByteReader(head, sizeof head).u16();
    for (uint32_t k = 1; k <= n; ++k) {
        uint8_t empty = 0;
        if (!file.read(&empty, 1) || empty > 1) return 0;
        if (empty) {
            list.add_empty();
            continue;
        }
        T* object = make();
        const uint32_t slot = list.add(object);
        if (!object->read(file) || slot != k || static_cast<uint32_t>(slot_of(*object)) != k) return 0;
    }
    return list.read_free_list(file) && list.free_slots_valid() ? 1 : 0;
}
