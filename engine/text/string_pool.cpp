/*
 * Packs names one after another into the last block of a chain and starts a new block when the
 * next one does not fit.
 */
#include "engine/text/string_pool.h"

#include "engine/error_reporter.h"

#include <cstring>

char* StringPool::add(const char* s, int32_t length) {
    uint32_t len = length < 0 ? static_cast<uint32_t>(s ? std::strlen(s) : 0) : static_cast<uint32_t>(length);
    if (len + 1 > block_bytes) return nullptr;
    if (!last || last->used + len + 1 > block_bytes) {
        auto* b = static_cast<Block*>(engine_alloc(sizeof(Block)));
        b->next = nullptr;
        b->used = 0;
        if (last) last->next = b;
        else first = b;
        last = b;
    }
    char* at = last->data + last->used;
    if (s) {
        // A source shorter than the given length is not read past its terminator; zeros fill the
        // rest, including the closing byte.
        size_t have = strnlen(s, len);
        std::memcpy(at, s, have);
        std::memset(at + have, 0, len + 1 - have);
    }
    last->used += len + 1;
    return at;
}

void StringPool::clear() {
    for (Block* b = first; b;) {
        Block* next = b->next;
        engine_free(b);
        b = next;
    }
    first = last = nullptr;
}
