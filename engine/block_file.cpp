/*
 * Reads a whole file into one owned block and serves length-prefixed records as pointers into it,
 * which the next open or close makes invalid.
 */
#include "engine/block_file.h"

#include "engine/error_reporter.h"
#include "engine/read_file_at.h"

#include <cstring>

BlockFile::~BlockFile() { close(); }

int BlockFile::open(const char* file_name, int, int) {
    close();
    File::open(file_name, 1, 0);
    uint32_t n = File::size();
    block = static_cast<uint8_t*>(engine_alloc(n));
    read_file_at(*this, 0, block, n, &block_size);
    File::close();
    return 1;
}

const uint8_t* BlockFile::load(uint32_t offset, uint32_t* size_out) const {
    // The 64-bit sum keeps an offset near the 32-bit limit from wrapping round and passing.
    if (!block || static_cast<uint64_t>(offset) + 4 > block_size) return nullptr;
    const uint8_t* b = block + offset;
    // The length is little-endian and leaves out its own four bytes.
    uint32_t n = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    if (static_cast<uint64_t>(offset) + 4 + n > block_size) return nullptr;
    if (size_out) *size_out = n;
    return b + 4;
}

void BlockFile::close() {
    engine_free(block);
    block = nullptr;
    block_size = 0;
    File::close();
}
