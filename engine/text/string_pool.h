#pragma once
// Names that live as long as a compiled script, kept in a chain of blocks and freed all at once.
#include <cstdint>

// A chain of 4000-byte blocks; a name never moves once placed.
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
