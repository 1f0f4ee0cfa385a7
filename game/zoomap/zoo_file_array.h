#pragma once
// The zoo maps found in ZOO\ at start-up, each with its header read, so that the game flow finds a map by
// name and knows its size before it makes the zoo. The list owns its records.
#include "game/zoomap/zoo_file_record.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZooFileArray {
public:
    // Empties the list, then lists "ZOO\*.ZOO" from the last entry of the folder to the first. Folders and
    // files that cannot be read are skipped, each named once on the error output.
    void init();
    // A new zero-filled record at the end; with a path, the path and the header of that file. Null, and
    // nothing added, when the path names no readable file.
    ZooFileRecord* add(const char* path);
    // Drops record i (1..count).
    void remove(int32_t i);
    // Drops every record, the last first.
    void clear();

    int32_t count() const { return static_cast<int32_t>(records.size()); }
    // Record i (1..count), null outside.
    ZooFileRecord* record(int32_t i) const;
    // The map of that name (the file name without folder and extension, in any letter case), searched from
    // the last record to the first; null when none has it.
    ZooFileRecord* find(const char* map_name) const;

private:
    std::vector<std::unique_ptr<ZooFileRecord>> records;
};

extern ZooFileArray zoo_file_array;
