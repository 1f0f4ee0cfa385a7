/*
 * Reads a whole file of size-prefixed blocks into memory once, after which lookups only check
 * bounds and return pointers into that memory, valid until close or the next open.
 */
#include "engine/files/block_file.h"

#include "engine/error_reporter.h"
#include "engine/files/read_file_at.h"
#include "platform/byte_stream.h"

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
    if (!block) return nullptr;
    ByteReader r(block, block_size);
    r.seek(offset);
    uint32_t n = r.u32();
    // At offset 10, a stored size of 5 needs 19 bytes in all.
    if (!r.ok() || !r.need(n)) return nullptr;
    if (size_out) *size_out = n;
    return r.here();
}

void BlockFile::close() {
    engine_free(block);
    block = nullptr;
    block_size = 0;
    File::close();
}
