#pragma once
// One zoo map file of ZOO\: its header, and the load that builds a new zoo from it (the sections of the
// file's version, then the finishing steps). Maps are read only; the project's own are written by the
// map writer of tools/.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class Zoo;

class ZooFileRecord {
public:
    static constexpr int path_size = 261;

    // Reads the header format and the version and, for the sized format, width, depth and group id;
    // false when the bytes end first (what was read is kept, the rest stays as it was).
    bool read_header(ByteReader& in);
    // Reads the record's file into a zoo just made with the record's size, then finishes the zoo. False
    // when the file cannot be read or is refused: error says why, naming the file, and the zoo holds what
    // was built up to there.
    bool load(Zoo& zoo, bool keep_units);
    // The same from the whole file already in memory.
    bool load_bytes(Zoo& zoo, bool keep_units, const uint8_t* data, size_t size);
    // Path "ZOO\" + name (cut to fit).
    void set_path(const char* text);
    // The file name without folder and extension.
    std::string map_name() const;

    int16_t header_format = 0;
    uint16_t version = 0;
    char path[path_size] = {};
    uint16_t width = 0;
    uint16_t depth = 0;
    uint16_t group_id = 0;
    std::string error; // why the last load failed, "" after a good one

private:
    bool refuse(const std::string& what);
    void finish(Zoo& zoo, const std::vector<uint32_t>& stations_to_open);
};

// A new zoo at the end of the zoo list, width × depth cells for the group, built from the record's map
// when one is given. A map that cannot be loaded is reported in a message box naming the file and what
// was wrong, and its half-built zoo is removed again: null, as for a size the world refuses.
Zoo* add_map_zoo(ZooFileRecord* record, uint16_t group_id, int width, int depth, bool keep_units);
