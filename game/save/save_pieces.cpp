/*
 * Writes and reads texts and id lists as tagged pieces of a save stream, and opens the file that
 * carries them. Each reader takes the pieces in the order its writer put them. The text readers
 * compare the stored length with the bytes left in the file before they allocate.
 */
#include "game/save/save_pieces.h"

#include "engine/dyn_array.h"

#include "platform/byte_stream.h"
#include "platform/fs.h"

#include <cstring>

int put_text_u32(File& file, const std::string& text) {
    // The terminator is counted, so "abc" stores 4 and an empty text 1; the reader can therefore
    // refuse 0.
    const uint32_t n = static_cast<uint32_t>(text.size()) + 1;
    ByteWriter w;
    w.u32(n);
    return put_piece(file, w) && file.write(text.c_str(), n);
}

bool get_text_u32(File& file, std::string& text, uint32_t limit) {
    uint32_t n = 0;
    if (!get_u32_piece(file, n) || n == 0 || n > limit || n > bytes_left(file)) return false;
    std::vector<uint8_t> bytes;
    if (!get_piece(file, bytes, n)) return false;
    // strnlen drops the terminator and stays within n bytes when the data holds none.
    text.assign(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), n));
    return true;
}

int put_text_u16(File& file, const std::string& text) {
    // Longer texts are cut to 65535 bytes: a size of 65536 would wrap to 0.
    const uint16_t n = static_cast<uint16_t>(text.size() < 0xFFFF ? text.size() : 0xFFFF);
    static const char none = 0;
    return put_u16_piece(file, n) && file.write(n ? text.data() : &none, n);
}

bool get_text_u16(File& file, std::string& text) {
    uint16_t n = 0;
    if (!get_u16_piece(file, n) || n > bytes_left(file)) return false;
    std::vector<uint8_t> bytes;
    if (!get_piece(file, bytes, n)) return false;
    text.assign(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), n));
    return true;
}

bool open_save_file(File& file, const char* name, SaveOpen how, uint8_t tagged) {
    file.close();
    // The name must leave room for its terminator, or strcpy would run past file.name.
    if (!name || std::strlen(name) >= sizeof file.name) return false;
    std::strcpy(file.name, name);
    file.report_errors = 0;
    file.tagged = tagged;
    switch (how) {
    case SaveOpen::read: file.handle = platform::fs_open_read(name); break;
    case SaveOpen::create: file.handle = platform::fs_create(name); break;
    case SaveOpen::append: file.handle = platform::fs_open_append(name); break;
    }
    return file.is_open();
}

int put_id_list(File& file, const std::vector<uint16_t>& ids, uint32_t grow_step) {
    DynArray list;
    list.init(2, grow_step, 0);
    for (uint16_t id : ids) list.add(&id);
    const int ok = list.write(file);
    list.free();
    return ok;
}

bool get_id_list(File& file, std::vector<uint16_t>& ids) {
    DynArray list;
    list.init(2, 1, 0);
    const bool ok = list.read(file) != 0;
    // Emptied even when the read failed, so the caller keeps no old ids.
    ids.clear();
    if (ok)
        for (int32_t i = 1; i <= list.count; ++i) ids.push_back(static_cast<uint16_t>(list.id_at(i)));
    list.free();
    return ok;
}
