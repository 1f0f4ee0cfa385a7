/*
 * Hands out consecutive stretches of one growing allocation; a pointer from alloc holds only until
 * a later call grows the buffer.
 */
#include "engine/files/byte_buffer.h"

#include "engine/error_reporter.h"

#include <cstdint>

ByteBuffer::~ByteBuffer() { engine_free(data); }

namespace {

// A size the 32-bit fields cannot hold is memory the buffer can never have.
uint32_t buffer_size(uint64_t n) {
    if (n > 0xFFFFFFFFull) error_reporter.out_of_memory();
    return static_cast<uint32_t>(n);
}

} // namespace

void ByteBuffer::reserve(uint32_t n) {
    if (n <= capacity) return;
    // An exact multiple still gains a page: 4096 gives 8192, 4095 gives 4096.
    uint32_t new_capacity = buffer_size((static_cast<uint64_t>(n) / 4096 + 1) * 4096);
    // Kept as an offset because realloc may move the data; -1 means no cursor.
    intptr_t cursor_offset = cursor ? cursor - data : -1;
    data = static_cast<uint8_t*>(engine_realloc(data, new_capacity));
    if (cursor_offset >= 0) cursor = data + cursor_offset;
    capacity = new_capacity;
}

uint8_t* ByteBuffer::alloc(uint32_t n) {
    reserve(buffer_size(static_cast<uint64_t>(used) + n));
    uint8_t* at = data + used;
    used += n;
    return at;
}
