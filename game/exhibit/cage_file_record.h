#pragma once
// One exhibit design file (EXHIBIT\*.XBT, or EXHIBIT\UNLOCKED\ for the designs that come with the game or
// were unlocked): its header as the exhibit list shows it, and the design's save and load. A file is read
// whole and checked before anything is changed.
#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class CageData;
class View3D;

class CageFileRecord {
public:
    static constexpr uint16_t header_version_written = 3;
    static constexpr uint16_t body_version_written = 4;
    static constexpr int path_size = 261;
    static constexpr int name_size = 101; // the exhibit name: 100 bytes and the terminator
    static constexpr int table_name_size = 33;

    CageFileRecord() = default;
    ~CageFileRecord() { clear(); }
    CageFileRecord(const CageFileRecord&) = delete;
    CageFileRecord& operator=(const CageFileRecord&) = delete;

    // Writes the design under the exhibit name (cut to its field) to the record's path through a temporary
    // file renamed over the old one; the folder is made when missing. False when the write failed.
    bool save(const CageData& data, const char* name);
    // Reads the record's file into the design (cleared first); false, with the design and the record
    // unchanged, for a missing file or one that fails a check.
    bool load(CageData& data);
    // The header fields from the start of a file; false, with the record unchanged, when a check fails.
    bool read_header(ByteReader& in);
    // The view's picture (its top 128 × 96 of a 128 × 128 JPEG) under thumbnail_name; nothing is written
    // when the view cannot render. False when no picture was written.
    bool save_thumbnail(View3D& view) const;
    // The path with everything from its last '.' replaced by ".JPG".
    std::string thumbnail_name() const;
    // Frees the item type list.
    void clear() { item_types.clear(); }

    uint16_t header_version = 0;
    uint16_t body_version = 0;
    char path[path_size] = {};
    uint8_t unlocked = 0;
    uint64_t saved_utc = 0; // file times: 100 ns steps since 1601
    uint64_t saved_local = 0;
    std::vector<uint16_t> item_types; // distinct item_res indices of the design's items
    uint32_t game_day = 0;
    float game_minutes = 0;
    uint32_t base_year = 0;
    char exhibit_name[name_size] = {};
};
