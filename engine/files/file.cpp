/*
 * Moves bytes between callers and disk, either through an open handle or from a copy of the file
 * held in memory. File's writes all end in put, which gathers them or passes them straight on, and
 * whatever depends on the real file position flushes first. Reads of both classes go through the
 * shared tagged readers, which are given the object itself. MemFile serves its own buffer or, once
 * attached, forwards raw reads and positioning to the File it was given.
 */
#include "engine/files/file.h"

#include "engine/error_reporter.h"
#include "engine/files/tagged_read.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"

#include <cstring>

int retry_read_prompt(const char* file_name) {
    char text[ErrorReporter::text_size];
    std::snprintf(text, sizeof text, "Error reading file %s, Retry ?", file_name);
    return ask_yes_no(text, nullptr, 0);
}

File::~File() { close(); }

bool File::set_name(const char* n) {
    // The limit matches name, which holds 260 characters and the terminator, so the strcpy below
    // fits.
    if (std::strlen(n) > 260) error_reporter.fatal("%s", "File : file name is too long.");
    // Closing comes before the name changes, so a failed flush is reported under the old file's
    // name.
    close();
    std::strcpy(name, n);
    return true;
}

bool File::start(const char* n, uint32_t report, uint8_t tag, int (*open_handle)(const char*)) {
    set_name(n);
    report_errors = report;
    tagged = tag;
    handle = open_handle(name);
    return handle != -1;
}

int File::open(const char* n, uint32_t report, uint8_t tag) {
    // The search-prefix list holds one entry, the empty prefix.
    if (!start(n, report, tag, platform::fs_open_read)) error_reporter.fatal("Error opening file %s.", name);
    return 1;
}

int File::create(const char* n, uint32_t report, uint8_t tag) {
    if (!start(n, report, tag, platform::fs_create)) error_reporter.fatal("Error creating file %s", name);
    return 1;
}

int File::append(const char* n, uint32_t report, uint8_t tag) {
    if (!start(n, report, tag, platform::fs_open_append)) error_reporter.fatal("Error appending file %s.", name);
    return 1;
}

void File::close() {
    // Gathered bytes need the handle, so they go out before it is closed. Gathering also ends here
    // and must be requested again after the next open.
    flush();
    gathered.reset();
    gathered_count = 0;
    if (handle != -1) platform::fs_close(handle);
    handle = -1;
}

void File::gather_writes() {
    if (!gathered) gathered = std::make_unique<uint8_t[]>(gather_size);
}

bool File::flush_gathered() {
    if (gathered_count == 0) return true;
    const uint32_t n = gathered_count;
    // Cleared before the write, so bytes the disk refuses are dropped and a later flush or close
    // does not try them again.
    gathered_count = 0;
    return platform::fs_write(handle, gathered.get(), n);
}

bool File::flush() {
    const bool ok = flush_gathered();
    if (!ok && report_errors) error_reporter.fatal("Error writing file %s", name);
    return ok;
}

bool File::put(const void* bytes, uint32_t n) {
    if (!gathered) return platform::fs_write(handle, bytes, n);
    // With 65000 bytes gathered, 1000 more would make 66000, past 65536, so the old bytes go out
    // first and the new ones start an empty buffer. A piece larger than the whole buffer is
    // written directly, after that flush, which keeps the file in order.
    if (gathered_count + static_cast<uint64_t>(n) > gather_size) {
        if (!flush_gathered()) return false;
        if (n > gather_size) return platform::fs_write(handle, bytes, n);
    }
    if (n) std::memcpy(gathered.get() + gathered_count, bytes, n);
    gathered_count += n;
    return true;
}

int File::write(const void* buffer, uint32_t n) {
    if (tagged && !write_u16(n < 65536 ? static_cast<uint16_t>(n) : 0)) return 0;
    bool ok = put(buffer, n);
    if (!ok && report_errors) error_reporter.fatal("Error writing file %s", name);
    return ok ? 1 : 0;
}

bool File::raw_read(void* buffer, uint32_t n, uint32_t* got) {
    // Bytes still gathered must reach the file first, or the handle's position would lag behind
    // what was written.
    if (!flush()) return false;
    return platform::fs_read(handle, buffer, n, got);
}

int File::read(void* buffer, uint32_t n) { return tagged_read(*this, buffer, n); }

int File::write_array(const void* buffer, uint32_t count, uint32_t element_size) {
    if (tagged) {
        uint8_t head[12];
        ByteWriter w(head, sizeof head);
        // Two zero words announce the long header, so an array with both values zero has to use it
        // as well. Three elements of 4 bytes take the 4-byte header 3, 4; three of 70000 bytes
        // take the 12-byte header 0, 0, 3, 70000.
        if (count <= 0xFFFF && element_size <= 0xFFFF && (count != 0 || element_size != 0)) {
            w.u16(static_cast<uint16_t>(count));
            w.u16(static_cast<uint16_t>(element_size));
        } else {
            w.u16(0);
            w.u16(0);
            w.u32(count);
            w.u32(element_size);
        }
        if (!put(head, static_cast<uint32_t>(w.position()))) {
            if (report_errors) error_reporter.fatal("Error writing file %s", name);
            return 0;
        }
    }
    uint64_t bytes = static_cast<uint64_t>(count) * element_size;
    bool ok = put(buffer, static_cast<uint32_t>(bytes));
    if (!ok && report_errors) error_reporter.fatal("Error writing file %s", name);
    return ok ? 1 : 0;
}

int File::read_array(void* buffer, uint32_t count, uint32_t element_size) {
    return tagged_read_array(*this, buffer, count, element_size);
}

bool File::write_raw(const void* bytes, uint32_t n) {
    bool ok = put(bytes, n);
    if (!ok && report_errors) error_reporter.fatal("Error writing file %s", name);
    return ok;
}

int File::write_u16(uint16_t value) {
    uint8_t b[2];
    ByteWriter(b, sizeof b).u16(value);
    return write_raw(b, sizeof b) ? 1 : 0;
}

int File::write_u32(uint32_t value) {
    uint8_t b[4];
    ByteWriter(b, sizeof b).u32(value);
    return write_raw(b, sizeof b) ? 1 : 0;
}

uint16_t File::read_u16() { return tagged_raw_u16(*this); }
uint32_t File::read_u32() { return tagged_raw_u32(*this); }

uint32_t File::seek(int32_t offset, int origin) {
    // Like SetFilePointer, an unknown move method fails and leaves the position.
    if (origin > 2) return 0xFFFFFFFFu;
    // The handle does not count gathered bytes, so a move relative to the current position or the
    // end would land short without this.
    flush();
    int64_t r = platform::fs_seek(handle, offset, origin < 0 ? 0 : origin);
    return r < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(r);
}

uint32_t File::tell() {
    flush();
    int64_t r = platform::fs_seek(handle, 0, 1);
    return r < 0 ? 0 : static_cast<uint32_t>(r);
}

uint32_t File::size() {
    flush();
    int64_t r = platform::fs_size(handle);
    return r < 0 ? 0 : static_cast<uint32_t>(r);
}

// MemFile

MemFile::~MemFile() { close(); }

void MemFile::close() {
    // Only a buffer made by open is owned; an attached File is left open for its owner.
    if (owns_buffer) engine_free(buffer_start);
    std::memset(name, 0, sizeof name);
    tagged = report_errors = owns_buffer = 0;
    current = nullptr;
    buffer_start = nullptr;
    byte_size = 0;
    attached = nullptr;
}

int MemFile::open(const char* n, uint8_t report, uint8_t tag) {
    close();
    File file;
    // Opened untagged, so size prefixes in the file are loaded as ordinary bytes; the tag mode
    // applies later, when records are read from memory.
    file.open(n, report, 0);
    std::strcpy(name, file.name);
    report_errors = report;
    tagged = tag;
    byte_size = file.size();
    buffer_start = static_cast<uint8_t*>(engine_alloc(byte_size));
    owns_buffer = 1;
    // Bytes a failed or short read leaves are zeroes, never what the allocator held.
    std::memset(buffer_start, 0, byte_size);
    int ok = file.read(buffer_start, byte_size); // with the retry prompt when reporting
    current = buffer_start;
    return ok;
}

int MemFile::attach(File* file) {
    close();
    if (!file) return 0;
    std::strcpy(name, file->name);
    // Reduced to 0 or 1 because a plain cast to 8 bits would turn 256 into 0.
    report_errors = static_cast<uint8_t>(file->report_errors != 0);
    tagged = file->tagged;
    byte_size = file->size();
    // The File is borrowed and must outlive this window; the two share one position, so reading
    // through either moves both.
    attached = file;
    return 1;
}

void MemFile::copy_out(void* buffer, uint32_t n, uint32_t* out_count) {
    uint32_t pos = static_cast<uint32_t>(current - buffer_start);
    // With 10 bytes in all and the position at 7, a request for 5 copies 3 and reports 3.
    uint32_t left = pos < byte_size ? byte_size - pos : 0;
    uint32_t k = n < left ? n : left;
    if (k) std::memcpy(buffer, current, k);
    current += k;
    if (out_count) *out_count = k;
}

bool MemFile::raw_read(void* buffer, uint32_t n, uint32_t* got) {
    if (attached) return attached->raw_read(buffer, n, got);
    // Reading from memory cannot fail; a short read shows only in the count.
    copy_out(buffer, n, got);
    return true;
}

int MemFile::read(void* buffer, uint32_t n) { return tagged_read(*this, buffer, n); }

int MemFile::read_array(void* buffer, uint32_t count, uint32_t element_size) {
    return tagged_read_array(*this, buffer, count, element_size);
}

uint16_t MemFile::read_u16() { return tagged_raw_u16(*this); }
uint32_t MemFile::read_u32() { return tagged_raw_u32(*this); }

uint32_t MemFile::seek(int32_t offset, int origin) {
    if (attached) return attached->seek(offset, origin);
    int64_t base;
    switch (origin) {
    case -1:
    case 0: base = 0; break;
    case 1: base = current - buffer_start; break;
    case 2: base = byte_size; break;
    default: return tell();
    }
    int64_t pos = base + offset;
    // Positions are clamped, not refused: in a 10-byte file, 20 before the end gives 0 and 5 past
    // the end gives 10.
    if (pos < 0) pos = 0;
    if (pos > byte_size) pos = byte_size;
    current = buffer_start + pos;
    return static_cast<uint32_t>(pos);
}

uint32_t MemFile::tell() {
    if (attached) return attached->tell();
    return static_cast<uint32_t>(current - buffer_start);
}

uint32_t MemFile::size() {
    if (attached) return attached->size();
    return byte_size;
}
