#pragma once
// Little-endian bytes in and out. Every binary reader and writer goes through these two cursors, so byte
// order and bounds are handled in one place. A reader that runs past its span sets its error state,
// answers zeros from then on and never reads outside the span; callers check ok() once after a record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size) : base(static_cast<const uint8_t*>(data)), length(data ? size : 0) {}

    bool ok() const { return !failed; }
    size_t size() const { return length; }
    size_t position() const { return at; }
    size_t remaining() const { return length - at; }
    // A pointer to the next byte (valid while the span lives); null for an empty span.
    const uint8_t* here() const { return base ? base + at : nullptr; }

    // Moves to an absolute offset; past the end is an error and leaves the position.
    bool seek(size_t offset) {
        if (offset > length) return fail();
        at = offset;
        return true;
    }
    bool skip(size_t n) { return n <= remaining() ? (at += n, true) : fail(); }
    // True when n more bytes are there; otherwise sets the error state.
    bool need(size_t n) { return n <= remaining() || fail(); }

    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    uint64_t u64() { return take(8); }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    float f32() {
        uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double f64() {
        uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }

    // Copies n bytes out; on overrun the output is zero-filled and the error state set.
    bool bytes(void* out, size_t n) {
        if (n == 0) return ok();
        if (!need(n)) {
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, base + at, n);
        at += n;
        return true;
    }
    // A fixed field of n bytes into out[out_size]: stops at the first zero, always terminated, cut to fit.
    bool fixed_string(char* out, size_t out_size, size_t n) {
        if (!need(n)) {
            if (out_size) out[0] = 0;
            return false;
        }
        size_t len = 0;
        while (len < n && base[at + len] != 0) ++len;
        if (out_size) {
            size_t copy = len < out_size - 1 ? len : out_size - 1;
            std::memcpy(out, base + at, copy);
            out[copy] = 0;
        }
        at += n;
        return true;
    }
    std::string fixed_string(size_t n) {
        if (!need(n)) return {};
        size_t len = 0;
        while (len < n && base[at + len] != 0) ++len;
        std::string s(reinterpret_cast<const char*>(base + at), len);
        at += n;
        return s;
    }

private:
    bool fail() {
        failed = true;
        return false;
    }
    uint64_t take(size_t n) {
        if (!need(n)) return 0;
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(base[at + i]) << (8 * i);
        at += n;
        return v;
    }

    const uint8_t* base = nullptr;
    size_t length = 0;
    size_t at = 0;
    bool failed = false;
};

// Appends little-endian values to a growing buffer, or writes into a fixed span (overrun sets the error
// state and writes nothing more).
class ByteWriter {
public:
    ByteWriter() : owned(&store) {}
    explicit ByteWriter(std::vector<uint8_t>& out) : owned(&out) {}
    ByteWriter(void* span, size_t size) : fixed(static_cast<uint8_t*>(span)), length(size) {}
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    bool ok() const { return !failed; }
    size_t position() const { return owned ? owned->size() : at; }
    const std::vector<uint8_t>& buffer() const { return *owned; }
    std::vector<uint8_t> take() { return std::move(*owned); }

    void u8(uint8_t v) { put(v, 1); }
    void u16(uint16_t v) { put(v, 2); }
    void u32(uint32_t v) { put(v, 4); }
    void u64(uint64_t v) { put(v, 8); }
    void i8(int8_t v) { put(static_cast<uint8_t>(v), 1); }
    void i16(int16_t v) { put(static_cast<uint16_t>(v), 2); }
    void i32(int32_t v) { put(static_cast<uint32_t>(v), 4); }
    void i64(int64_t v) { put(static_cast<uint64_t>(v), 8); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put(bits, 4);
    }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        put(bits, 8);
    }
    void bytes(const void* data, size_t n) {
        uint8_t* p = room(n);
        if (p && n) std::memcpy(p, data, n);
    }
    void zeros(size_t n) {
        uint8_t* p = room(n);
        if (p && n) std::memset(p, 0, n);
    }
    // A fixed field of n bytes: the text cut to n, the rest zero (no terminator when it fills the field).
    void fixed_string(const char* text, size_t n) {
        uint8_t* p = room(n);
        if (!p) return;
        size_t len = text ? strnlen(text, n) : 0;
        if (len) std::memcpy(p, text, len);
        std::memset(p + len, 0, n - len);
    }

private:
    uint8_t* room(size_t n) {
        if (failed) return nullptr;
        if (owned) {
            size_t old = owned->size();
            // insert, not resize: GCC 12 misreads the bounds of resize's fill once inlined (-Warray-bounds).
            owned->insert(owned->end(), n, uint8_t(0));
            return owned->data() + old;
        }
        if (n > length - at) {
            failed = true;
            return nullptr;
        }
        uint8_t* p = fixed + at;
        at += n;
        return p;
    }
    void put(uint64_t v, size_t n) {
        uint8_t* p = room(n);
        if (!p) return;
        for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }

    std::vector<uint8_t> store;
    std::vector<uint8_t>* owned = nullptr;
    uint8_t* fixed = nullptr;
    size_t length = 0;
    size_t at = 0;
    bool failed = false;
};
