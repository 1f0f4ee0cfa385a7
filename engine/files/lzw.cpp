#include "engine/files/lzw.h"

#include "engine/error_reporter.h"
#include "platform/fs.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

uint32_t BitCounter::read_bits(uint32_t width) {
    position += width;
    return 0;
}

void BitCounter::write_bits(uint32_t, uint32_t width) { position += width; }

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
        position += width;
        return;
    }
    uint32_t word = (data[byte] & ((1u << shift) - 1)) | ((value & ((1u << width) - 1)) << shift);
    uint32_t bytes = (shift + width + 7) / 8;
    for (uint32_t i = 0; i < bytes; ++i) data[byte + i] = static_cast<uint8_t>(word >> (8 * i));
    position += width;
}

namespace {

constexpr uint32_t slot_count = 1u << 16;
constexpr uint32_t slot_mask = slot_count - 1;
constexpr uint32_t empty_key = 0xFFFFFFFF;
constexpr uint32_t code_count = LzwTable::last_code + 1;

inline uint32_t slot_of(uint32_t key) { return (key * 0x9E3779B1u) >> 16; }

// Bit sinks for the encoder, each with put(value, width).

// Counts only, wrapping at 32 bits like BitCounter's position.
struct CountSink {
    uint32_t position;
    void put(uint32_t, uint32_t width) { position += width; }
};

// Any other BitCounter: one virtual call per code.
struct CallSink {
    BitCounter* sink;
    void put(uint32_t value, uint32_t width) { sink->write_bits(value, width); }
};

// Whole bytes are stored as they fill; a code that would pass the end of the buffer is dropped and sets
// overrun, as BitBuffer::write_bits does.
struct BufferSink {
    uint8_t* data;
    uint64_t limit;    // the buffer's size in bits
    uint64_t position; // bits put so far, including the start offset
    uint32_t byte;     // where the pending bits go
    uint64_t pending = 0;
    uint32_t count = 0;
    bool overrun = false;
    bool wrote = false;

    explicit BufferSink(BitBuffer& b)
        : data(b.data), limit(static_cast<uint64_t>(b.size) * 8), position(b.position), byte(b.position >> 3) {
        // The bits below the start in its byte are kept.
        count = b.position & 7;
        if (count && byte < b.size) pending = data[byte] & ((1u << count) - 1);
    }
    void put(uint32_t value, uint32_t width) {
        if (overrun || position + width > limit) {
            overrun = true;
            position += width;
            return;
        }
        position += width;
        wrote = true;
        pending |= static_cast<uint64_t>(value & ((1u << width) - 1)) << count;
        count += width;
        while (count >= 8) {
            data[byte++] = static_cast<uint8_t>(pending);
            pending >>= 8;
            count -= 8;
        }
    }
    // Stores the last part byte, its bits above the stream cleared.
    void finish(BitBuffer& b) {
        if (count && wrote) data[byte] = static_cast<uint8_t>(pending);
        b.position = static_cast<uint32_t>(position);
        if (overrun) b.overrun = true;
    }
};

// Bits into a file through a buffer of whole bytes (owned by the caller, capacity bytes long).
struct FileSink {
    static constexpr uint32_t capacity = 32 * 1024;
    int handle;
    uint8_t* buffer;
    uint32_t used = 0;
    uint64_t pending = 0;
    uint32_t count = 0;
    uint64_t bits = 0;
    bool failed = false;

    void put(uint32_t value, uint32_t width) {
        bits += width;
        uint64_t held = pending | static_cast<uint64_t>(value & ((1u << width) - 1)) << count;
        uint32_t n = count + width;
        if (n >= 32) {
            if (used + 4 > capacity) flush();
            uint8_t* to = buffer + used;
            for (int i = 0; i < 4; ++i) to[i] = static_cast<uint8_t>(held >> (8 * i));
            used += 4;
            held >>= 32;
            n -= 32;
        }
        pending = held;
        count = n;
    }
    void flush() {
        if (used && !failed && !platform::fs_write(handle, buffer, used)) failed = true;
        used = 0;
    }
    // Writes out the rest, the last byte padded with zero bits; false when any write failed.
    bool finish() {
        while (count > 0) {
            if (used == capacity) flush();
            buffer[used++] = static_cast<uint8_t>(pending);
            pending >>= 8;
            count = count > 8 ? count - 8 : 0;
        }
        flush();
        return !failed;
    }
};

// Bit sources for the decoder: get(width) returns the next code, or sets overrun when the stream holds
// fewer than width bits more.

// Any BitCounter: one virtual call per code.
struct CallSource {
    BitCounter& source;
    bool overrun = false;
    uint32_t get(uint32_t width) {
        uint32_t value = source.read_bits(width);
        overrun = source.overrun;
        return value;
    }
};

// Bytes come from [next, end); more() refills them (a file) or ends the stream (memory).
template <class Refill>
struct ByteSource {
    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;
    uint64_t pending = 0;
    uint32_t count = 0;
    uint64_t consumed = 0; // bits handed out (or asked for past the end)
    bool overrun = false;
    Refill refill;

    uint32_t get(uint32_t width) {
        if (count < width) {
            fill();
            if (count < width) {
                overrun = true;
                consumed += width;
                return 0;
            }
        }
        uint32_t value = static_cast<uint32_t>(pending) & ((1u << width) - 1);
        pending >>= width;
        count -= width;
        consumed += width;
        return value;
    }
    void fill() {
        while (count <= 56) {
            if (next == end && !refill(next, end)) return;
            pending |= static_cast<uint64_t>(*next++) << count;
            count += 8;
        }
    }
};

struct NoRefill {
    bool operator()(const uint8_t*&, const uint8_t*&) { return false; }
};

// Reads a file in pieces; failed is set by a read error (which then ends the stream).
struct FileRefill {
    int handle = -1;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    bool failed = false;
    bool operator()(const uint8_t*& next, const uint8_t*& end) {
        uint32_t got = 0;
        if (failed || !platform::fs_read(handle, buffer, capacity, &got)) {
            failed = true;
            return false;
        }
        next = buffer;
        end = buffer + got;
        return got > 0;
    }
};

// Outputs for the decoder: place(produced, n) gives where the next n bytes go, or null to refuse them.

struct CountOutput {
    static constexpr bool writes = false;
    uint8_t* place(uint64_t, uint32_t) { return nullptr; }
};

struct BufferOutput {
    static constexpr bool writes = true;
    uint8_t* data;
    uint64_t capacity;
    uint8_t* place(uint64_t produced, uint32_t n) { return produced + n > capacity ? nullptr : data + produced; }
};

struct FileOutput {
    static constexpr bool writes = true;
    // Room for the longest string (at most one byte longer per code since the reset) after a flush.
    static constexpr uint32_t capacity = 32 * 1024;
    static_assert(capacity >= code_count);
    int handle;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(capacity);
    uint32_t used = 0;
    bool failed = false;

    explicit FileOutput(int h) : handle(h) {}
    uint8_t* place(uint64_t, uint32_t n) {
        if (used + n > capacity && !flush()) return nullptr;
        uint8_t* p = buffer.data() + used;
        used += n;
        return p;
    }
    bool flush() {
        if (used && !failed && !platform::fs_write(handle, buffer.data(), used)) failed = true;
        used = 0;
        return !failed;
    }
};

} // namespace

LzwTable::~LzwTable() {
    engine_free(slot_keys);
    engine_free(slot_codes);
    engine_free(pair_codes);
    engine_free(child_hints);
    engine_free(prefixes);
    engine_free(characters);
    engine_free(lengths);
}

void LzwTable::clear_slots() {
    if (slot_keys) std::memset(slot_keys, 0xFF, sizeof(uint32_t) * slot_count);
    if (pair_codes) std::memset(pair_codes, 0, sizeof(uint16_t) * 65536);
}

void LzwTable::reset() {
    clear_slots();
    next_code = first_code;
    width = 9;
    largest = 511;
}

void LzwTable::begin_encode(EncodeState& state) {
    if (!slot_keys) {
        slot_keys = static_cast<uint32_t*>(engine_alloc(sizeof(uint32_t) * slot_count));
        slot_codes = static_cast<uint16_t*>(engine_alloc(sizeof(uint16_t) * slot_count));
        pair_codes = static_cast<uint16_t*>(engine_alloc(sizeof(uint16_t) * 65536));
        child_hints = static_cast<uint32_t*>(engine_alloc(sizeof(uint32_t) * code_count));
    }
    reset();
    state = EncodeState{};
}

template <class Sink>
void LzwTable::encode_piece(EncodeState& state, const uint8_t* data, uint64_t n, Sink& sink_out) {
    if (n == 0) return;
    // A copy the byte stores cannot alias, so its fields stay in registers.
    Sink sink = sink_out;
    const uint8_t* p = data;
    const uint8_t* end = data + n;
    if (!state.started) {
        state.started = true;
        state.current = *p++;
    }
    // Locals, so the byte stores of the sink cannot make the compiler reload them.
    uint32_t* keys = slot_keys;
    uint16_t* codes = slot_codes;
    uint32_t current = state.current;
    uint32_t next = next_code;
    uint32_t bits = width;
    uint32_t top = largest;
    uint16_t* pairs = pair_codes;
    uint32_t* hints = child_hints;
    while (p < end) {
        uint32_t c = *p++;
        uint32_t key = current << 8 | c;
        if (current < 256) {
            // Two-byte strings are looked up directly.
            uint32_t code = pairs[key];
            if (code) {
                current = code;
                continue;
            }
            pairs[key] = static_cast<uint16_t>(next);
        } else {
            // The child of the current string used last is tried first.
            uint32_t hint = hints[current];
            if ((hint & 0xFF) == c && hint != 0) {
                current = hint >> 8;
                continue;
            }
            uint32_t slot = slot_of(key);
            uint32_t found;
            while ((found = keys[slot]) != key && found != empty_key) slot = (slot + 1) & slot_mask;
            if (found == key) {
                hints[current] = codes[slot] << 8 | c;
                current = codes[slot];
                continue;
            }
            keys[slot] = key;
            codes[slot] = static_cast<uint16_t>(next);
            hints[current] = next << 8 | c;
        }
        hints[next] = 0;
        ++next;
        sink.put(current, bits);
        current = c;
        if (next > last_code) {
            sink.put(code_reset, bits);
            clear_slots();
            next = first_code;
            bits = 9;
            top = 511;
        } else if (next > top) {
            sink.put(code_wider, bits);
            ++bits;
            top = top * 2 + 1;
        }
    }
    sink_out = sink;
    state.current = current;
    next_code = static_cast<uint16_t>(next);
    width = bits;
    largest = static_cast<uint16_t>(top);
}

template <class Sink>
void LzwTable::end_encode(EncodeState& state, Sink& sink) {
    sink.put(state.started ? state.current : code_end, width);
    sink.put(code_end, width);
}

uint32_t LzwTable::encode(const uint8_t* data, uint32_t n, BitCounter& sink) {
    EncodeState state;
    begin_encode(state);
    if (typeid(sink) == typeid(BitBuffer)) {
        auto& buffer = static_cast<BitBuffer&>(sink);
        BufferSink fast(buffer);
        encode_piece(state, data, n, fast);
        end_encode(state, fast);
        fast.finish(buffer);
    } else if (typeid(sink) == typeid(BitCounter)) {
        CountSink fast{sink.position};
        encode_piece(state, data, n, fast);
        end_encode(state, fast);
        sink.position = fast.position;
    } else {
        CallSink calls{&sink};
        encode_piece(state, data, n, calls);
        end_encode(state, calls);
    }
    return sink.position;
}

template <class Source, class Output>
int64_t LzwTable::decode_with(Source& source, Output& output) {
    if (!prefixes) {
        prefixes = static_cast<uint16_t*>(engine_alloc(sizeof(uint16_t) * code_count));
        characters = static_cast<uint8_t*>(engine_alloc(code_count));
        lengths = static_cast<uint16_t*>(engine_alloc(sizeof(uint16_t) * code_count));
        for (uint32_t i = 0; i < 256; ++i) lengths[i] = 1;
    }
    reset();
    uint64_t produced = 0;

    uint32_t old = source.get(width);
    if (source.overrun) return -1;
    if (old == code_end) return 0;
    for (;;) {
        // A literal opens the stream and follows every reset.
        if (old > 255) return -1;
        if constexpr (Output::writes) {
            uint8_t* to = output.place(produced, 1);
            if (!to) return -1;
            *to = static_cast<uint8_t>(old);
        }
        ++produced;
        uint32_t first = old; // the first character of the last string
        for (;;) {
            uint32_t code = source.get(width);
            if (source.overrun) return -1;
            uint32_t length;
            if (code < 256) {
                length = 1;
            } else if (code >= first_code) {
                if (code > next_code) return -1;
                // The code just being defined is the last string and its own first character.
                length = code == next_code ? lengths[old] + 1u : lengths[code];
            } else if (code == code_end) {
                return static_cast<int64_t>(produced);
            } else if (code == code_wider) {
                if (width >= max_width) return -1;
                ++width;
                continue;
            } else {
                reset();
                old = source.get(width);
                if (source.overrun) return -1;
                if (old == code_end) return static_cast<int64_t>(produced);
                break;
            }
            if constexpr (Output::writes) {
                uint8_t* to = output.place(produced, length);
                if (!to) return -1;
                // Following the prefixes gives the string backwards: fill it from its end.
                uint8_t* at = to + length - 1;
                uint32_t c = code;
                if (code == next_code) {
                    *at-- = static_cast<uint8_t>(first);
                    c = old;
                }
                while (c > 255) {
                    *at-- = characters[c];
                    c = prefixes[c];
                }
                *at = static_cast<uint8_t>(c);
                first = c;
            }
            produced += length;
            if (next_code > last_code) return -1;
            prefixes[next_code] = static_cast<uint16_t>(old);
            characters[next_code] = static_cast<uint8_t>(first);
            lengths[next_code] = static_cast<uint16_t>(lengths[old] + 1);
            ++next_code;
            old = code;
            // An encoder never lets the output grow past what 32-bit sizes hold.
            if (produced > 0xFFFFFFF0u) return -1;
        }
    }
}

int64_t LzwTable::decode(BitCounter& source, uint8_t* output, uint64_t capacity) {
    if (typeid(source) == typeid(BitBuffer)) {
        auto& buffer = static_cast<BitBuffer&>(source);
        ByteSource<NoRefill> fast;
        fast.consumed = buffer.position;
        uint32_t start = buffer.position >> 3;
        if (start < buffer.size) {
            fast.next = buffer.data + start;
            fast.end = buffer.data + buffer.size;
            // Skip the bits below the start in its byte.
            uint32_t skip = buffer.position & 7;
            fast.pending = *fast.next++ >> skip;
            fast.count = 8 - skip;
        }
        int64_t result;
        if (output) {
            BufferOutput out{output, capacity};
            result = decode_with(fast, out);
        } else {
            CountOutput out;
            result = decode_with(fast, out);
        }
        buffer.position = static_cast<uint32_t>(fast.consumed);
        if (fast.overrun) buffer.overrun = true;
        return result;
    }
    CallSource calls{source};
    if (output) {
        BufferOutput out{output, capacity};
        return decode_with(calls, out);
    }
    CountOutput out;
    return decode_with(calls, out);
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

// Owns a file handle from the game file system.
struct Handle {
    int value;
    explicit Handle(int h) : value(h) {}
    ~Handle() {
        if (value >= 0) platform::fs_close(value);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// A temporary file beside the target, renamed over it by commit and removed when not committed.
class Replacement {
public:
    explicit Replacement(const std::string& target)
        : target(target), temp(target + ".tmp"), handle(platform::fs_create(temp.c_str())) {}
    ~Replacement() {
        if (handle.value >= 0) {
            platform::fs_close(handle.value);
            handle.value = -1;
            platform::fs_remove(temp.c_str());
        }
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    int fd() const { return handle.value; }
    bool commit() {
        platform::fs_close(handle.value);
        handle.value = -1;
        if (platform::fs_replace(temp.c_str(), target.c_str())) return true;
        platform::fs_remove(temp.c_str());
        return false;
    }

private:
    std::string target;
    std::string temp;
    Handle handle;
};

constexpr uint32_t read_piece = 32 * 1024;

} // namespace

int LzwFile::compress_file(const char* name) {
    platform::FindEntry info;
    if (!name || !platform::fs_stat(name, info) || info.is_dir || info.size == 0) return 0;
    const char* base = base_name(name);
    const char* dot = std::strrchr(base, '.');
    if ((dot && strcasecmp(dot, ".lzw") == 0) || strcasecmp(base, "compress.exe") == 0) return 0;
    // Up to 15 bits a byte (and the odd control code) must fit the 32-bit bit count.
    if (info.size > max_compress_input) return 0;

    Handle in(platform::fs_open_read(name));
    if (in.value < 0) return 0;
    std::vector<uint8_t> piece(read_piece);
    // Both passes read the file the same way; false on a read error or a file larger than allowed.
    auto pass = [&](auto& sink, uint64_t& total) {
        EncodeState state;
        begin_encode(state);
        total = 0;
        for (;;) {
            uint32_t got = 0;
            if (!platform::fs_read(in.value, piece.data(), read_piece, &got)) return false;
            total += got;
            if (total > max_compress_input) return false;
            if (got == 0) break;
            encode_piece(state, piece.data(), got, sink);
        }
        end_encode(state, sink);
        return true;
    };

    // The counting pass sizes the stream; the writing pass must give exactly that many bits of the same
    // number of bytes, or the file changed under us.
    CountSink counter{0};
    uint64_t size = 0;
    if (!pass(counter, size) || size == 0) return 0;
    if (platform::fs_seek(in.value, 0, 0) != 0) return 0;
    Replacement out(std::string(name) + ".lzw");
    if (out.fd() < 0) return 0;
    std::vector<uint8_t> written(FileSink::capacity);
    FileSink sink{out.fd(), written.data()};
    uint64_t again = 0;
    if (!pass(sink, again) || !sink.finish() || again != size || sink.bits != counter.position) return 0;
    return out.commit() ? 1 : 0;
}

int LzwFile::expand_file(const char* name) {
    if (!name) return 0;
    Handle in(platform::fs_open_read(name));
    if (in.value < 0) return 0;
    std::vector<uint8_t> piece(read_piece);
    auto source = [&] {
        ByteSource<FileRefill> s;
        s.refill = FileRefill{in.value, piece.data(), read_piece};
        return s;
    };

    // The counting pass checks the whole stream before anything is created.
    auto counting = source();
    CountOutput count;
    int64_t n = decode_with(counting, count);
    if (n < 0 || counting.refill.failed) return 0;
    if (platform::fs_seek(in.value, 0, 0) != 0) return 0;

    // X.SAV.lzw goes to X.SAV; X.SAV (no other '.') is expanded over itself.
    std::string target = name;
    const char* base = base_name(name);
    const char* last = std::strrchr(base, '.');
    if (last && std::memchr(base, '.', static_cast<size_t>(last - base)))
        target.resize(static_cast<size_t>(last - name));

    Replacement out(target);
    if (out.fd() < 0) return 0;
    auto writing = source();
    FileOutput output(out.fd());
    if (decode_with(writing, output) != n || writing.refill.failed || !output.flush()) return 0;
    return out.commit() ? 1 : 0;
}
