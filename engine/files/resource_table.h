#pragma once
// A read-only table in dBASE III (DBF) layout, read record by 1-based record number. Fields are
// fixed-width text (convert them with Misc's field helpers and text fields with dos_to_win_text). The field
// descriptors are listed as read, for loaders that check a table against the columns they expect.
#include "engine/files/file.h"

#include <cstdint>
#include <vector>

// One field descriptor of a table.
struct DbfFieldInfo {
    char name[11];
    char type; // 'C', 'N', 'F', 'L', 'D'
    uint8_t width;
    uint8_t decimals;
    uint32_t offset; // start within a record's field data: the sum of the widths before it
};

class ResourceTable : public File {
public:
    static constexpr uint32_t dbf_header_size = 32;

    // A closed table; opens the file when a name is given.
    explicit ResourceTable(const char* name = nullptr, int load_all = 1);
    ~ResourceTable();

    // Opens a table file (missing: fatal). load_all reads every record and closes the file; otherwise
    // records are read one at a time. A header that does not fit the file is fatal, naming the file.
    int open(const char* name, int load_all = 1);
    // Views a table image of n bytes in memory (the image must outlive the view). source names the image
    // in error reports.
    int open_memory(const void* image, uint32_t n, const char* source = nullptr);
    void close();

    // Field data of record i (the deletion flag skipped); i <= 0 means the current record; null outside
    // 1..record_count. Without load_all the pointer is valid until the next call. At least record_size
    // bytes can be read from it.
    const char* record(int64_t i);

    uint32_t record_count() const;
    uint32_t header_size() const;
    uint32_t record_size() const;
    // The field descriptors in table order (empty for a table without any).
    const std::vector<DbfFieldInfo>& fields() const { return field_list; }

    uint8_t header[dbf_header_size] = {};
    char* record_buffer = nullptr;
    uint32_t current_record = 1;
    uint32_t cached_record = 0xFFFFFFFFu;
    const char* data = nullptr;
    uint8_t owns_data = 0;

private:
    bool check_header(uint64_t bytes, const char* source);
    void read_fields(const uint8_t* descriptors, uint32_t n);

    std::vector<DbfFieldInfo> field_list;
};
