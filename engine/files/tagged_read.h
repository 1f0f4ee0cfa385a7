#pragma once
// The tagged read rules shared by File and MemFile. Source provides raw_read, seek, tell, size and the fields
// tagged, report_errors and name. A read that the source cannot complete because it ends is a failure
// without a prompt, and the bytes it could not deliver are zeroes; only an I/O error offers to retry.
#include "engine/error_reporter.h"
#include "platform/byte_stream.h"

#include <cstdint>
#include <cstring>

int retry_read_prompt(const char* file_name);

namespace tagged_detail {

// A raw little-endian value; 0 when the source ends before all its bytes.
template <class Source>
ByteReader raw_value(Source& s, uint8_t* bytes, uint32_t n) {
    uint32_t got = 0;
    if (!s.raw_read(bytes, n, &got) && s.report_errors) error_reporter.fatal("Error reading file %s", s.name);
    return ByteReader(bytes, got);
}

enum class Read { complete, ended, failed };

// One attempt at m bytes; got receives the bytes delivered. When the read is not complete the rest of the
// m bytes are zeroed: `ended` when the source simply ran out, `failed` on an I/O error.
template <class Source>
Read read_once(Source& s, void* buffer, uint32_t m, uint32_t& got) {
    got = 0;
    bool ok = s.raw_read(buffer, m, &got);
    if (got > m) got = m;
    if (ok && got == m) return Read::complete;
    std::memset(static_cast<uint8_t*>(buffer) + got, 0, m - got);
    return ok ? Read::ended : Read::failed;
}

// True when the reader is to try a failed read again.
template <class Source>
bool retry(Source& s) {
    return s.report_errors && retry_read_prompt(s.name);
}

// read_once, asking to retry an I/O error from where the read began.
template <class Source>
Read read_retrying(Source& s, void* buffer, uint32_t m, uint32_t& got) {
    uint32_t restart = s.tell();
    for (;;) {
        Read r = read_once(s, buffer, m, got);
        if (r != Read::failed || !retry(s)) return r;
        s.seek(static_cast<int32_t>(restart), 0);
    }
}

// Moves on by n bytes; a stored size that reaches past the end stops at the end instead of wrapping.
template <class Source>
void skip(Source& s, uint64_t n) {
    uint32_t size = s.size(), at = s.tell();
    if (n > (size > at ? size - at : 0u)) s.seek(0, 2);
    else s.seek(static_cast<int32_t>(n), 1);
}

} // namespace tagged_detail

template <class Source>
uint16_t tagged_raw_u16(Source& s) {
    uint8_t b[2];
    return tagged_detail::raw_value(s, b, 2).u16();
}

template <class Source>
uint32_t tagged_raw_u32(Source& s) {
    uint8_t b[4];
    return tagged_detail::raw_value(s, b, 4).u32();
}

template <class Source>
int tagged_read(Source& s, void* buffer, uint32_t n) {
    using tagged_detail::Read;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t start = s.tell();
    for (;;) {
        uint32_t stored = 0, m = n;
        if (s.tagged) {
            stored = tagged_raw_u16(s);
            if (stored != 0 && stored < n) m = stored;
        }
        uint32_t got = 0;
        Read r = tagged_detail::read_once(s, out, m, got);
        if (m < n) std::memset(out + m, 0, n - m);
        if (r == Read::complete) {
            if (s.tagged && stored > m) s.seek(static_cast<int32_t>(stored - m), 1);
            return 1;
        }
        if (r == Read::ended || !tagged_detail::retry(s)) return 0;
        s.seek(static_cast<int32_t>(start), 0); // from the tag again
    }
}

template <class Source>
int tagged_read_array(Source& s, void* buffer, uint32_t count, uint32_t element_size) {
    using tagged_detail::Read;
    if (!s.tagged) return tagged_read(s, buffer, count * element_size);
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t a = tagged_raw_u16(s);
    uint32_t b = tagged_raw_u16(s);
    uint32_t stored_count, stored_size;
    if (a != 0) {
        stored_count = a;
        stored_size = b;
    } else if (b != 0) {
        stored_count = 0;
        stored_size = b;
    } else {
        stored_count = tagged_raw_u32(s);
        stored_size = tagged_raw_u32(s);
    }
    const uint64_t asked_bytes = static_cast<uint64_t>(count) * element_size;
    auto record = [&](uint32_t i) { return out + static_cast<uint64_t>(i) * element_size; };
    // Records from k on are zero: the tail of a read that could not be completed.
    auto fail_from = [&](uint32_t k) {
        if (k < count) std::memset(record(k), 0, asked_bytes - static_cast<uint64_t>(k) * element_size);
        return 0;
    };

    uint32_t k = count < stored_count ? count : stored_count;
    if (stored_size == 0) k = 0;
    else if (asked_bytes < static_cast<uint64_t>(stored_size) * k) k = static_cast<uint32_t>(asked_bytes / stored_size);

    // The first k records in one read, then moved to their asked places.
    if (k > 0) {
        uint32_t got = 0;
        Read r = tagged_detail::read_retrying(s, out, k * stored_size, got);
        if (r != Read::complete) k = got / stored_size; // whole records only
        if (element_size > stored_size) {
            for (uint32_t i = k; i-- > 0;) {
                std::memmove(record(i), out + static_cast<uint64_t>(i) * stored_size, stored_size);
                std::memset(record(i) + stored_size, 0, element_size - stored_size);
            }
        } else if (element_size < stored_size) {
            for (uint32_t i = 0; i < k; ++i)
                std::memmove(record(i), out + static_cast<uint64_t>(i) * stored_size, element_size);
        }
        if (r != Read::complete) return fail_from(k);
    }
    // Records that did not fit in one read: one by one.
    uint32_t part = stored_size < element_size ? stored_size : element_size;
    while (k < count && k < stored_count) {
        uint8_t* rec = record(k);
        uint32_t got = 0;
        if (tagged_detail::read_retrying(s, rec, part, got) != Read::complete) return fail_from(k);
        if (stored_size > part) tagged_detail::skip(s, stored_size - part);
        if (element_size > part) std::memset(rec + part, 0, element_size - part);
        ++k;
    }
    if (k < stored_count) tagged_detail::skip(s, static_cast<uint64_t>(stored_count - k) * stored_size);
    if (k < count) std::memset(record(k), 0, (count - k) * static_cast<uint64_t>(element_size));
    return 1;
}
