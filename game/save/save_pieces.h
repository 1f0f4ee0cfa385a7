#pragma once
// The small pieces the save records are made of (each one tagged piece of the record stream), the marker
// before every record, the non-fatal opening of save files, and the bounds a record reader checks before it
// allocates what a count or a length asks for.
#include "engine/files/file.h"
#include "engine/files/file_pieces.h"
#include "engine/slot_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ByteWriter;

constexpr uint32_t save_record_marker = 0x2FACEBEE;

// Texts: a u32 length with the terminator, then the bytes; and a u16 length without terminator.
int put_text_u32(File& file, const std::string& text);
bool get_text_u32(File& file, std::string& text, uint32_t limit);
int put_text_u16(File& file, const std::string& text);
bool get_text_u16(File& file, std::string& text);

// Save files are opened without ending the program: false (file closed) when the file cannot be had.
enum class SaveOpen { read, create, append };
bool open_save_file(File& file, const char* name, SaveOpen how, uint8_t tagged);

// A list of 16-bit ids as a DynArray piece pair (grow step as given), and back.
int put_id_list(File& file, const std::vector<uint16_t>& ids, uint32_t grow_step);
bool get_id_list(File& file, std::vector<uint16_t>& ids);

// Reads a list record into an empty list: read_slot(k) makes and reads the element of used slot k, null
// when it cannot. False at the first fault, with the list as far as it was read.
template <class T, SlotOwnership O, class ReadSlot>
bool read_slot_list(File& file, SlotList<T, O>& list, ReadSlot read_slot) {
    uint16_t n = 0;
    if (!get_u16_piece(file, n) || !count_fits(file, n, 3, 0xFFFF)) return false;
    for (uint32_t k = 1; k <= n; ++k) {
        uint8_t empty = 0;
        if (!get_u8_piece(file, empty) || empty > 1) return false;
        if (empty) {
            list.add_empty();
            continue;
        }
        std::unique_ptr<T> object = read_slot(k);
        if (!object || list.add(object.release()) != k) return false;
    }
    return list.read_free_list(file) && list.free_slots_valid();
}

// Writes a list record whose elements write themselves with write(file).
template <class T, SlotOwnership O>
int write_slot_list(File& file, const SlotList<T, O>& list) {
    const int32_t n = list.slot_count();
    if (n > 0xFFFF || !put_u16_piece(file, static_cast<uint16_t>(n))) return 0;
    for (int32_t k = 1; k <= n; ++k) {
        const T* object = list.get(k);
        if (!put_u8_piece(file, object ? 0 : 1) || (object && !object->write(file))) return 0;
    }
    return list.write_free_list(file);
}
