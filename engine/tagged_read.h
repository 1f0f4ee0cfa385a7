/*
 * Reads values whose stored size may differ from the size asked for. In a tagged source a length
 * precedes the data: shorter data is padded with zeros, longer data is cut and the surplus
 * skipped, so the position ends behind the stored item. An untagged source is read plainly. A
 * failed data read prompts for a retry when report_errors is set, and a retry seeks back before
 * reading again.
 */
#pragma once
// The tagged read rules shared by File and MemFile. Source provides raw_read, seek, tell and the fields
// tagged, report_errors and name.
#include "engine/error_reporter.h"

#include <cstdint>
#include <cstring>

int retry_read_prompt(const char* file_name);

// Builds the value low byte first, whatever the machine's byte order. A failure here is fatal when
// errors are reported and is not retried.
template <class Source>
uint16_t tagged_raw_u16(Source& s) {
    uint8_t b[2] = {0, 0};
    uint32_t got = 0;
    if (!s.raw_read(b, 2, &got) && s.report_errors) error_reporter.fatal("Error reading file %s", s.name);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

template <class Source>
uint32_t tagged_raw_u32(Source& s) {
    uint8_t b[4] = {0, 0, 0, 0};
    uint32_t got = 0;
    if (!s.raw_read(b, 4, &got) && s.report_errors) error_reporter.fatal("Error reading file %s", s.name);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Reads m bytes; on an I/O error asks to retry (back to `restart`). Returns 0 when given up.
template <class Source>
int tagged_read_with_retry(Source& s, void* buffer, uint32_t m, uint32_t restart) {
    uint32_t got = 0;
    for (;;) {
        if (s.raw_read(buffer, m, &got)) return 1;
        if (!s.report_errors || !retry_read_prompt(s.name)) return 0;
        s.seek(static_cast<int32_t>(restart), 0);
    }
}

template <class Source>
int tagged_read(Source& s, void* buffer, uint32_t n) {
    // Taken before the tag, so a retry reads the tag again too.
    uint32_t start = s.tell();
    for (;;) {
        uint32_t stored = 0, m = n;
        if (s.tagged) {
            stored = tagged_raw_u16(s);
            // With n = 4, a tag of 2 reads 2 bytes and clears 2, and a tag of 10 reads 4 and skips
            // 6. A tag of 0 reads all 4 and skips nothing.
            if (stored != 0 && stored < n) m = stored;
        }
        uint32_t got = 0;
        if (s.raw_read(buffer, m, &got)) {
            if (s.tagged && stored > m) s.seek(static_cast<int32_t>(stored - m), 1);
            if (m < n) std::memset(static_cast<uint8_t*>(buffer) + m, 0, n - m);
            return 1;
        }
        if (!s.report_errors || !retry_read_prompt(s.name)) return 0;
        s.seek(static_cast<int32_t>(start), 0);
    }
}

template <class Source>
int tagged_read_array(Source& s, void* buffer, uint32_t count, uint32_t element_size) {
    if (!s.tagged) return tagged_read(s, buffer, count * element_size);
    auto* out = static_cast<uint8_t*>(buffer);
    // The header is a 16-bit count and element size. A zero count with a size is an empty array;
    // two zeros announce a 32-bit pair.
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
    // The block read must fit the caller's buffer. For 10 elements of 4 bytes stored as 8, the
    // buffer holds 40 bytes, so 5 records come in one read and the other 5 singly.
    uint64_t asked_bytes = static_cast<uint64_t>(count) * element_size;
    uint32_t k = count < stored_count ? count : stored_count;
    if (stored_size == 0) k = 0;
    else if (asked_bytes < static_cast<uint64_t>(stored_size) * k) k = static_cast<uint32_t>(asked_bytes / stored_size);

    // The first k records in one read, then moved to their asked places.
    if (k > 0) {
        uint32_t restart = s.tell();
        if (!tagged_read_with_retry(s, out, k * stored_size, restart)) return 0;
        if (element_size > stored_size) {
            // Widening runs from the last record down: going from 2 to 4 bytes, record 1 lands on
            // bytes 4 to 7, where record 2 was read.
            for (uint32_t i = k; i-- > 0;) {
                std::memmove(out + static_cast<uint64_t>(i) * element_size, out + static_cast<uint64_t>(i) * stored_size,
                             stored_size);
                std::memset(out + static_cast<uint64_t>(i) * element_size + stored_size, 0, element_size - stored_size);
            }
        } else if (element_size < stored_size) {
            // Narrowing moves records towards the front, so it must run upwards.
            for (uint32_t i = 0; i < k; ++i)
                std::memmove(out + static_cast<uint64_t>(i) * element_size, out + static_cast<uint64_t>(i) * stored_size,
                             element_size);
        }
    }
    // Records that did not fit in one read: one by one.
    uint32_t part = stored_size < element_size ? stored_size : element_size;
    while (k < count && k < stored_count) {
        uint8_t* rec = out + static_cast<uint64_t>(k) * element_size;
        uint32_t restart = s.tell();
        if (!tagged_read_with_retry(s, rec, part, restart)) return 0;
        if (stored_size > part) s.seek(static_cast<int32_t>(stored_size - part), 1);
        if (element_size > part) std::memset(rec + part, 0, element_size - part);
        ++k;
    }
    // Skips stored records beyond the count asked for, leaving the source behind the array.
    if (k < stored_count)
        s.seek(static_cast<int32_t>(static_cast<uint64_t>(stored_count - k) * stored_size), 1);
    if (k < count) std::memset(out + static_cast<uint64_t>(k) * element_size, 0, (count - k) * static_cast<uint64_t>(element_size));
    return 1;
}
