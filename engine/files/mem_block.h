#pragma once
// A sized heap block from the engine allocator, freed with its owner.
#include <cstdint>

class MemBlock {
public:
    explicit MemBlock(uint32_t n);
    ~MemBlock();
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;

    uint8_t* data = nullptr;
    uint32_t size = 0;
};
