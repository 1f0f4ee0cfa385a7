#pragma once
// A growing byte buffer: grows in 4 KB pages and keeps the owner's cursor pointing at the same byte when
// the data moves. A size past its 32-bit fields is out of memory.
#include <cstdint>

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    void reserve(uint32_t n);
    uint8_t* alloc(uint32_t n);

    uint8_t* data = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0;
    uint8_t* cursor = nullptr;
};
