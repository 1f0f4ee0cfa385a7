#include "game/save/save_pieces.h"

#include "engine/dyn_array.h"

#include "platform/byte_stream.h"
#include "platform/fs.h"

#include <cstring>

uint32_t bytes_left(File& file) {
    const uint32_t size = file.size(), at = file.tell();
    return size > at ? size - at : 0;
}

bool count_fits(File& file, uint64_t count, uint32_t min_bytes, uint64_t limit) {
    return count <= limit && count * min_bytes <= bytes_left(file);
}

int put_text_u32(File& file, const std::string& text) {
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
    text.assign(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), n));
    return true;
}

int put_text_u16(File& file, const std::string& text) {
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

int put_empty_list(File& file) { return put_u16_piece(file, 0) && file.write_u32(0); }

bool get_empty_list(File& file) {
    uint16_t slots = 1;
    if (!get_u16_piece(file, slots) || slots != 0 || bytes_left(file) < 4) return false;
    return file.read_u32() == 0;
}

bool open_save_file(File& file, const char* name, SaveOpen how, uint8_t tagged) {
    file.close();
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
    ids.clear();
    if (ok)
        for (int32_t i = 1; i <= list.count; ++i) ids.push_back(static_cast<uint16_t>(list.id_at(i)));
    list.free();
    return ok;
}
