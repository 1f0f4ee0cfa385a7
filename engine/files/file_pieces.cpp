/*
 * Writes and reads single values, each as one File record, so in tagged mode every value carries
 * its own size prefix. The put functions encode through a ByteWriter and the get functions decode
 * through a ByteReader. The last two functions let a reader check a stored count against the bytes
 * remaining.
 */
#include "engine/files/file_pieces.h"

#include "platform/byte_stream.h"

#include <cstring>

int put_piece(File& file, const ByteWriter& w) {
    // An empty vector's data may be null, so a real address stands in for it.
    static const uint8_t none = 0;
    const std::vector<uint8_t>& b = w.buffer();
    return file.write(b.empty() ? &none : b.data(), static_cast<uint32_t>(b.size()));
}

int put_u8_piece(File& file, uint8_t v) { return file.write(&v, 1); }

int put_u16_piece(File& file, uint16_t v) {
    ByteWriter w;
    w.u16(v);
    return put_piece(file, w);
}

int put_u32_piece(File& file, uint32_t v) {
    ByteWriter w;
    w.u32(v);
    return put_piece(file, w);
}

int put_f32_piece(File& file, float v) {
    ByteWriter w;
    w.f32(v);
    return put_piece(file, w);
}

bool get_piece(File& file, std::vector<uint8_t>& out, uint32_t n) {
    out.assign(n, 0);
    static uint8_t none = 0;
    return file.read(n ? out.data() : &none, n) != 0;
}

namespace {

// n must be 1, 2 or 4. On failure v is untouched, and so is the caller's value.
bool get_value(File& file, uint32_t n, uint64_t& v) {
    uint8_t b[8] = {};
    if (!file.read(b, n)) return false;
    ByteReader r(b, n);
    v = n == 1 ? r.u8() : n == 2 ? r.u16() : r.u32();
    return true;
}

} // namespace

bool get_u8_piece(File& file, uint8_t& v) {
    uint64_t x = 0;
    if (!get_value(file, 1, x)) return false;
    v = static_cast<uint8_t>(x);
    return true;
}

bool get_u16_piece(File& file, uint16_t& v) {
    uint64_t x = 0;
    if (!get_value(file, 2, x)) return false;
    v = static_cast<uint16_t>(x);
    return true;
}

bool get_u32_piece(File& file, uint32_t& v) {
    uint64_t x = 0;
    if (!get_value(file, 4, x)) return false;
    v = static_cast<uint32_t>(x);
    return true;
}

bool get_f32_piece(File& file, float& v) {
    uint32_t bits = 0;
    if (!get_u32_piece(file, bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

uint32_t bytes_left(File& file) {
    const uint32_t size = file.size(), at = file.tell();
    // A position at or past the end gives 0 instead of wrapping.
    return size > at ? size - at : 0;
}

bool count_fits(File& file, uint64_t count, uint32_t min_bytes, uint64_t limit) {
    // 100 items of at least 8 bytes need 800 bytes left. Checking the limit first keeps the
    // product within 64 bits for limits up to 0xFFFFFFFF.
    return count <= limit && count * min_bytes <= bytes_left(file);
}
