/*
 * Compresses and expands bytes with LZW, in memory and for whole files. encode replaces repeated
 * strings by table codes and writes them to a bit sink; decode rebuilds the same strings from the
 * codes alone. Both file functions make two passes, the first to learn the output size and the
 * second to fill a buffer. The two directions share one table, hashed by string in encode but
 * indexed by code in decode, so each run starts with allocate and reset.
 */
#include "engine/lzw.h"

#include "engine/error_reporter.h"
#include "platform/fs.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

uint32_t BitCounter::read_bits(uint32_t width) {
    position += width;
    return 0;
}

void BitCounter::write_bits(uint32_t, uint32_t width) { position += width; }

// Fields are packed lowest bit first. At position 9 a 9-bit read starts in byte 1 with shift 1.
// Four bytes are gathered, so a field may have up to 25 bits at any shift. Bits beyond the end
// read as zero and raise overrun, which the caller must test before using the value.
uint32_t BitBuffer::read_bits(uint32_t width) {
    uint32_t byte = position >> 3;
    uint32_t shift = position & 7;
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4 && byte + i < size; ++i) word |= static_cast<uint32_t>(data[byte + i]) << (8 * i);
    if (static_cast<uint64_t>(position) + width > static_cast<uint64_t>(size) * 8) overrun = true;
    position += width;
    return (word >> shift) & ((1u << width) - 1);
}

void BitBuffer::write_bits(uint32_t value, uint32_t width) {
    uint32_t byte = position >> 3;
    uint32_t shift = position & 7;
    if (static_cast<uint64_t>(position) + width > static_cast<uint64_t>(size) * 8) {
        overrun = true;
        // The position moves on although nothing is stored, so the final count is still the full
        // length needed.
        position += width;
        return;
    }
    // Keeps the bits already written below the field and clears those above it, so writes must go
    // forward in order. With shift 1 and width 9, (1 + 9 + 7) / 8 = 2 bytes are stored.
    uint32_t word = (data[byte] & ((1u << shift) - 1)) | ((value & ((1u << width) - 1)) << shift);
    uint32_t bytes = (shift + width + 7) / 8;
    for (uint32_t i = 0; i < bytes; ++i) data[byte + i] = static_cast<uint8_t>(word >> (8 * i));
    position += width;
}

LzwTable::~LzwTable() {
    engine_free(entries);
    engine_free(stack);
}

void LzwTable::allocate() {
    if (!entries) entries = static_cast<Entry*>(engine_alloc(sizeof(Entry) * table_size));
    if (!stack) stack = static_cast<uint8_t*>(engine_alloc(table_size));
}

void LzwTable::reset() {
    // Marking the code is enough, because probe tests it before it looks at prefix and character.
    for (uint32_t i = 0; i < table_size; ++i) entries[i].code = free_code;
    next_code = first_code;
    width = 9;
    largest = 511;
}

// Returns the slot that holds the string, or the free slot where it belongs. Prefix 65 with
// character 66 starts at 8448 ^ 65 = 8513; each collision steps back by table_size - 8513,
// wrapping round. The search ends only at a match or a free slot, so the table must not fill up.
uint32_t LzwTable::probe(uint16_t prefix, uint8_t character) const {
    uint32_t index = ((static_cast<uint32_t>(character) << 7) ^ prefix) & 0xFFFF;
    uint32_t step = index == 0 ? 1 : table_size - index;
    for (;;) {
        const Entry& e = entries[index];
        if (e.code == free_code || (e.prefix == prefix && e.character == character)) return index;
        index = index >= step ? index - step : index + (table_size - step);
    }
}

uint32_t LzwTable::encode(const uint8_t* data, uint32_t n, BitCounter& sink) {
    allocate();
    reset();
    // Empty input starts with the end code, which makes decode return 0 at its first read.
    uint16_t current = n == 0 ? code_end : data[0];
    for (uint32_t i = 1; i < n; ++i) {
        uint8_t c = data[i];
        uint32_t slot = probe(current, c);
        Entry& e = entries[slot];
        if (e.code != free_code) {
            current = e.code;
            continue;
        }
        e = {next_code, current, c};
        ++next_code;
        // The code goes out at the old width; the width changes below apply from the next code on.
        // The decoder depends on this order.
        sink.write_bits(current, width);
        current = c;
        if (next_code > last_code) {
            // After the reset the pending string is the single byte c, so the next code is a
            // literal, as decode requires.
            sink.write_bits(code_reset, width);
            reset();
        } else if (next_code > largest) {
            // When next_code reaches 512, the wider code is written in 9 bits; after it codes take
            // 10 bits and largest becomes 1023.
            sink.write_bits(code_wider, width);
            ++width;
            largest = static_cast<uint16_t>(largest * 2 + 1);
        }
    }
    sink.write_bits(current, width);
    sink.write_bits(code_end, width);
    return sink.position;
}

int64_t LzwTable::decode(BitCounter& source, uint8_t* output, uint64_t capacity) {
    allocate();
    reset();
    uint64_t produced = 0;
    // Without an output buffer the bytes are only counted and the capacity is ignored, which is
    // how expand_file measures the result.
    auto emit = [&](uint8_t byte) {
        if (output) {
            if (produced >= capacity) return false;
            output[produced] = byte;
        }
        ++produced;
        return true;
    };

    uint32_t old = source.read_bits(width);
    if (source.overrun) return -1;
    if (old == code_end) return 0;
    for (;;) {
        // A literal opens the stream and follows every reset.
        if (old > 255 || !emit(static_cast<uint8_t>(old))) return -1;
        uint8_t first = static_cast<uint8_t>(old);
        bool restart = false;
        while (!restart) {
            uint32_t code = source.read_bits(width);
            if (source.overrun) return -1;
            if (code == code_end) return static_cast<int64_t>(produced);
            if (code == code_wider) {
                if (width >= max_width) return -1;
                ++width;
                continue;
            }
            if (code == code_reset) {
                // Also returns the width to 9, so it must come before the read of the next
                // literal.
                reset();
                old = source.read_bits(width);
                if (source.overrun) return -1;
                if (old == code_end) return static_cast<int64_t>(produced);
                restart = true;
                continue;
            }
            if (code > next_code) return -1;
            // Unwind the string onto the stack, last character first.
            uint32_t depth = 0;
            uint32_t c = code;
            // The code may name the entry that is only completed below. For "aaa" the encoder
            // writes 'a' and then first_code; that string is the previous one plus its own first
            // character, "aa".
            if (code == next_code) {
                stack[depth++] = first;
                c = old;
            }
            while (c > 255) {
                // Values from 256 up to first_code stand for no string, so a damaged stream is
                // rejected here.
                if (c < first_code || depth >= table_size) return -1;
                stack[depth++] = entries[c].character;
                c = entries[c].prefix;
            }
            stack[depth++] = static_cast<uint8_t>(c);
            first = static_cast<uint8_t>(c);
            while (depth > 0)
                if (!emit(stack[--depth])) return -1;
            if (next_code > last_code) return -1;
            // The new string is the previous one plus the first character of the current one,
            // known only after unwinding. Its prefix is a smaller code, so unwinding always ends.
            entries[next_code] = {next_code, static_cast<uint16_t>(old), first};
            ++next_code;
            old = code;
            // An encoder never lets the output grow past what 32-bit sizes hold.
            if (produced > 0xFFFFFFF0u) return -1;
        }
    }
}

uint32_t LzwTable::compressed_bits(const uint8_t* data, uint32_t n) {
    BitCounter counter;
    return encode(data, n, counter);
}

uint32_t LzwTable::compress(const uint8_t* data, uint32_t n, uint8_t* output, uint32_t capacity) {
    BitBuffer sink(output, capacity);
    return encode(data, n, sink);
}

int64_t LzwTable::expand(const uint8_t* input, uint32_t size, uint8_t* output, uint64_t capacity) {
    BitBuffer source(input, size);
    return decode(source, output, capacity);
}

namespace {

// The part after the last separator.
const char* base_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

bool read_whole(const char* name, std::vector<uint8_t>& out) {
    int h = platform::fs_open_read(name);
    if (h < 0) return false;
    int64_t size = platform::fs_size(h);
    // The limit keeps the size within the 32-bit count that fs_read takes; a short read counts as
    // failure.
    bool ok = size >= 0 && size <= 0x7FFFFFFF;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        uint32_t got = 0;
        ok = platform::fs_read(h, out.data(), static_cast<uint32_t>(size), &got) && got == size;
    }
    platform::fs_close(h);
    return ok;
}

// Writes to target + ".tmp" and renames it over target only when every byte was written.
bool write_replacing(const std::string& target, const uint8_t* data, uint32_t n) {
    std::string temp = target + ".tmp";
    int h = platform::fs_create(temp.c_str());
    if (h < 0) return false;
    bool ok = platform::fs_write(h, data, n);
    platform::fs_close(h);
    if (ok) ok = platform::fs_replace(temp.c_str(), target.c_str());
    // Covers a failed write and a failed rename, so the temporary file is not left beside the
    // target.
    if (!ok) platform::fs_remove(temp.c_str());
    return ok;
}

} // namespace

int LzwFile::compress_file(const char* name) {
    platform::FindEntry info;
    if (!name || !platform::fs_stat(name, info) || info.is_dir || info.size == 0) return 0;
    const char* base = base_name(name);
    const char* dot = std::strrchr(base, '.');
    if ((dot && strcasecmp(dot, ".lzw") == 0) || strcasecmp(base, "compress.exe") == 0) return 0;

    std::vector<uint8_t> input;
    if (!read_whole(name, input) || input.empty()) return 0;
    // Up to 15 bits a byte (and the odd control code) must fit the 32-bit bit count.
    if (input.size() > max_compress_input) return 0;
    uint32_t n = static_cast<uint32_t>(input.size());
    uint32_t bits = compressed_bits(input.data(), n);
    // Rounds up to whole bytes: a one-byte file takes two 9-bit codes, 18 bits, hence 3 bytes.
    uint32_t bytes = (bits + 7) / 8;
    std::vector<uint8_t> output(bytes + 7, 0);
    compress(input.data(), n, output.data(), bytes);
    return write_replacing(std::string(name) + ".lzw", output.data(), bytes) ? 1 : 0;
}

int LzwFile::expand_file(const char* name) {
    if (!name) return 0;
    std::vector<uint8_t> input;
    if (!read_whole(name, input)) return 0;
    uint32_t size = static_cast<uint32_t>(input.size());
    int64_t n = expand(input.data(), size, nullptr, 0);
    if (n < 0) return 0;
    std::vector<uint8_t> output(static_cast<size_t>(n) + 5);
    if (expand(input.data(), size, output.data(), static_cast<uint64_t>(n)) != n) return 0;

    // X.SAV.lzw goes to X.SAV; X.SAV (no other '.') is expanded over itself.
    std::string target = name;
    const char* base = base_name(name);
    const char* last = std::strrchr(base, '.');
    // Only the file name is searched for a second dot, so dots in directory names do not shorten
    // the target.
    if (last && std::memchr(base, '.', static_cast<size_t>(last - base)))
        target.resize(static_cast<size_t>(last - name));
    return write_replacing(target, output.data(), static_cast<uint32_t>(n)) ? 1 : 0;
}
