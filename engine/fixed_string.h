#pragma once
// Paths and messages in fixed capacity: at most 400 characters, cut silently. Also the string pool for
// names that live as long as a compiled script, the growing byte buffer and a sized heap block.
#include <cstdint>

class FixedString {
public:
    static constexpr int max_length = 400;

    FixedString() { text[0] = 0; }
    explicit FixedString(const char* s) { set(s); }

    void clear() { text[0] = 0; }
    void set(const char* s);
    void append(const char* s);
    void set_number(int32_t value);
    void append_number(int32_t value);
    void copy(const FixedString& other);
    // 0-based; results of substr and upper live in one shared buffer until the next such call,
    // except that a substr reaching the end is the string's own tail.
    const char* substr(int start, int length) const;
    const char* upper() const;
    int find(const char* s) const;
    int length() const;
    const char* c_str() const { return text; }

    char text[max_length + 1];
};

// Names kept in a chain of 4000-byte blocks, freed all at once.
class StringPool {
public:
    static constexpr uint32_t block_bytes = 4000;
    struct Block {
        Block* next;
        uint32_t used;
        char data[block_bytes];
    };

    StringPool() = default;
    ~StringPool() { clear(); }
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // length -1: the text's length. A null text only reserves the room. Null when it cannot fit a block.
    char* add(const char* text, int32_t length = -1);
    void clear();

    Block* first = nullptr;
    Block* last = nullptr;
};

// Grows in 4 KB pages; keeps the owner's cursor pointing at the same byte when the data moves.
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

class MemBlock {
public:
    explicit MemBlock(uint32_t n);
    ~MemBlock();
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;

    uint8_t* data = nullptr;
    uint32_t size = 0;
};
