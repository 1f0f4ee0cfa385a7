#include "engine/files/resource_table.h"

#include "engine/error_reporter.h"
#include "engine/files/read_file_at.h"
#include "platform/byte_stream.h"

#include <cstring>
#include <string>

namespace {

// Header layout: version and date (4), record count (u32), header size (u16), record size (u16).
constexpr size_t count_at = 4, header_size_at = 8, record_size_at = 10;
constexpr size_t descriptor_size = 32;
constexpr uint8_t descriptors_end = 0x0D;

uint32_t header_u32(const uint8_t* h, size_t at) {
    ByteReader r(h, ResourceTable::dbf_header_size);
    r.seek(at);
    return r.u32();
}
uint16_t header_u16(const uint8_t* h, size_t at) {
    ByteReader r(h, ResourceTable::dbf_header_size);
    r.seek(at);
    return r.u16();
}

} // namespace

ResourceTable::ResourceTable(const char* table_name, int load_all) {
    if (table_name) open(table_name, load_all);
}

ResourceTable::~ResourceTable() {
    close();
    File::close();
}

uint32_t ResourceTable::record_count() const { return header_u32(header, count_at); }
uint32_t ResourceTable::header_size() const { return header_u16(header, header_size_at); }
uint32_t ResourceTable::record_size() const { return header_u16(header, record_size_at); }

// The descriptors after the 32-byte header, up to their end mark or the end of the header area. A
// descriptor cut short by the header's end is not listed.
void ResourceTable::read_fields(const uint8_t* descriptors, uint32_t n) {
    field_list.clear();
    ByteReader r(descriptors, n);
    uint32_t offset = 0;
    while (r.remaining() >= descriptor_size && *r.here() != descriptors_end) {
        DbfFieldInfo f{};
        r.fixed_string(f.name, sizeof f.name, 11);
        f.type = static_cast<char>(r.u8());
        r.skip(4); // displacement: the offset is recomputed from the widths
        f.width = r.u8();
        f.decimals = r.u8();
        r.skip(14);
        f.offset = offset;
        offset += f.width;
        field_list.push_back(f);
    }
}

// The header's records must lie inside the bytes there are.
bool ResourceTable::check_header(uint64_t bytes, const char* source) {
    uint64_t end = header_size() + static_cast<uint64_t>(record_count()) * record_size();
    bool ok = header_size() >= dbf_header_size && record_size() >= 1 && end <= bytes;
    if (!ok) {
        std::memset(header, 0, sizeof header);
        error_reporter.fatal("Error reading file %s", source && *source ? source : "(table)");
    }
    return ok;
}

int ResourceTable::open(const char* table_name, int load_all) {
    close();
    File::open(table_name, 1, 0);
    uint32_t bytes = File::size();
    if (bytes < dbf_header_size) error_reporter.fatal("Error reading file %s", name);
    read_file_at(*this, 0, header, dbf_header_size);
    check_header(bytes, name);
    if (header_size() > dbf_header_size) {
        std::string descriptors(header_size() - dbf_header_size, '\0');
        read_file_at(*this, dbf_header_size, descriptors.data(), static_cast<uint32_t>(descriptors.size()));
        read_fields(reinterpret_cast<const uint8_t*>(descriptors.data()), static_cast<uint32_t>(descriptors.size()));
    }
    if (load_all) {
        // Record i's field data is the record size bytes after its deletion flag; the byte after the last
        // record (the file's end mark) may be missing, so the block has one zero byte to spare.
        uint64_t n = static_cast<uint64_t>(record_count()) * record_size();
        char* block = static_cast<char*>(engine_alloc(n + 1));
        uint64_t avail = bytes - header_size() - 1 >= n ? n : bytes - header_size() - 1;
        std::memset(block + avail, 0, n + 1 - avail);
        if (n) read_file_at(*this, header_size() + 1, block, static_cast<uint32_t>(avail));
        File::close();
        data = block;
        owns_data = 1;
    } else {
        record_buffer = static_cast<char*>(engine_alloc(record_size() + 1u));
    }
    current_record = 1;
    return 1;
}

int ResourceTable::open_memory(const void* image, uint32_t n, const char* source) {
    close();
    if (n < dbf_header_size) error_reporter.fatal("Error reading file %s", source && *source ? source : "(table)");
    ByteReader(image, n).bytes(header, dbf_header_size);
    check_header(n, source);
    const char* bytes = static_cast<const char*>(image);
    if (header_size() > dbf_header_size)
        read_fields(reinterpret_cast<const uint8_t*>(bytes) + dbf_header_size, header_size() - dbf_header_size);
    uint64_t records = static_cast<uint64_t>(record_count()) * record_size();
    if (header_size() + records + 1 <= n) {
        data = bytes + header_size() + 1;
    } else {
        // No byte after the last record: a copy with a zero there, so every record has record size bytes.
        char* block = static_cast<char*>(engine_alloc(records + 1));
        if (records > 1) std::memcpy(block, bytes + header_size() + 1, records - 1);
        block[records ? records - 1 : 0] = 0;
        block[records] = 0;
        data = block;
        owns_data = 1;
    }
    current_record = 1;
    return 1;
}

const char* ResourceTable::record(int64_t i) {
    if (i <= 0) i = current_record;
    if (i < 1 || i > record_count()) return nullptr;
    uint64_t at = static_cast<uint64_t>(i - 1) * record_size();
    if (data) return data + at;
    if (!record_buffer || !is_open()) return nullptr;
    if (cached_record != static_cast<uint32_t>(i)) {
        // The last record's final byte lies past the records; it may be missing from the file.
        uint64_t offset = header_size() + at + 1;
        uint32_t bytes = File::size();
        uint32_t n = record_size();
        if (offset + n > bytes) n = static_cast<uint32_t>(bytes - offset);
        record_buffer[n] = 0;
        read_file_at(*this, offset, record_buffer, n);
        record_buffer[record_size()] = 0;
        cached_record = static_cast<uint32_t>(i);
    }
    return record_buffer;
}

void ResourceTable::close() {
    engine_free(record_buffer);
    record_buffer = nullptr;
    if (owns_data) engine_free(const_cast<char*>(data));
    data = nullptr;
    owns_data = 0;
    cached_record = 0xFFFFFFFFu;
    field_list.clear();
}
