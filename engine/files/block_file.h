#pragma once
// A data file of size-prefixed blocks addressed by byte offset, read whole (the cursor images of
// I_CURSOR.RES are read this way at offsets from a table).
#include "engine/files/file.h"

#include <cstdint>

class BlockFile : public File {
public:
    BlockFile() = default;
    ~BlockFile();

    // Reads the whole file into one owned block and closes it (missing: fatal). load_all and
    // shared_buffer are always 1 and 0.
    int open(const char* name, int load_all = 1, int shared_buffer = 0);
    // The data of the block at this byte offset (after its u32 size); null when the block does not lie
    // inside the file. size_out, when given, receives the block's size.
    const uint8_t* load(uint32_t offset, uint32_t* size_out = nullptr) const;
    void close();

    uint8_t* block = nullptr;
    uint32_t block_size = 0;
};
