/*
 * Keeps short text in fixed arrays and growing data on the engine heap. FixedString cuts input to
 * its capacity and stays terminated, while substr and upper can answer through one static buffer
 * shared by all instances. StringPool's blocks never move, so its pointers hold until clear;
 * ByteBuffer may move its data when it grows, so a pointer from alloc holds only until then.
 */
#include "engine/fixed_string.h"

#include "engine/error_reporter.h"
#include "engine/misc.h"

#include <cctype>
#include <cstring>

namespace {
char shared_result[FixedString::max_length + 1];
}

void FixedString::set(const char* s) {
    size_t n = std::strlen(s);
    if (n > max_length) n = max_length;
    // memmove, because s may be a tail of this same text, as substr can return.
    std::memmove(text, s, n);
    text[n] = 0;
}

void FixedString::append(const char* s) {
    size_t have = std::strlen(text);
    size_t n = std::strlen(s);
    if (n > max_length - have) n = max_length - have;
    std::memmove(text + have, s, n);
    text[have + n] = 0;
}

void FixedString::set_number(int32_t value) { set(Misc::number_text(value, 1)); }
void FixedString::append_number(int32_t value) { append(Misc::number_text(value, 1)); }
void FixedString::copy(const FixedString& other) { std::memcpy(text, other.text, sizeof text); }
int FixedString::length() const { return static_cast<int>(std::strlen(text)); }

const char* FixedString::substr(int start, int len) const {
    int total = length();
    if (start < 0) start = 0;
    if (start >= total) {
        shared_result[0] = 0;
        return shared_result;
    }
    // With "ABCDE", (1, 2) copies "BC" to the shared buffer, while (3, 2) reaches the end and
    // returns "DE" inside text itself. A length below 1 means the rest of the text.
    if (len < 1 || start + len >= total) return text + start;
    std::memcpy(shared_result, text + start, static_cast<size_t>(len));
    shared_result[len] = 0;
    return shared_result;
}

const char* FixedString::upper() const {
    std::memcpy(shared_result, text, sizeof text);
    for (char* p = shared_result; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return shared_result;
}

int FixedString::find(const char* s) const {
    const char* at = std::strstr(text, s);
    return at ? static_cast<int>(at - text) : -1;
}

char* StringPool::add(const char* s, int32_t length) {
    uint32_t len = length < 0 ? static_cast<uint32_t>(s ? std::strlen(s) : 0) : static_cast<uint32_t>(length);
    if (len + 1 > block_bytes) return nullptr;
    // Only the last block is tried; room left in earlier ones stays unused.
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
        // A text shorter than length is padded: "AB" with length 5 gives 2 characters and 4
        // zeroes.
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
    // Rounds up past n: 5000 gives 8192, and so does 4096. In 64 bits the sum cannot wrap before
    // buffer_size checks it.
    uint32_t new_capacity = buffer_size((static_cast<uint64_t>(n) / 4096 + 1) * 4096);
    // Taken before the reallocation, which may free the old block; -1 keeps a null cursor null.
    intptr_t cursor_offset = cursor ? cursor - data : -1;
    data = static_cast<uint8_t*>(engine_realloc(data, new_capacity));
    if (cursor_offset >= 0) cursor = data + cursor_offset;
    capacity = new_capacity;
}

uint8_t* ByteBuffer::alloc(uint32_t n) {
    reserve(buffer_size(static_cast<uint64_t>(used) + n));
    // Computed after reserve, which may have moved data.
    uint8_t* at = data + used;
    used += n;
    return at;
}

MemBlock::MemBlock(uint32_t n) : data(static_cast<uint8_t*>(engine_alloc(n))), size(n) {}
MemBlock::~MemBlock() { engine_free(data); }
