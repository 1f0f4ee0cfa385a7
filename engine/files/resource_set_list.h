#pragma once
// The installed resource sets (RESOURCE\*.SET: packs whose entries are whole DBF tables, with a "HEADER"
// table naming the set) and the open one, from which every catalogue table is loaded by name.
#include "engine/files/resource_pack.h"
#include "engine/files/resource_table.h"

#include <cstdint>

class ResourceSetList {
public:
    struct SetEntry {
        char name[9]; // from the HEADER record, trailing blanks dropped
        char description[61];
        char file_name[261]; // the file the folder scan found; the set is opened by this name
    };

    ResourceSetList() = default;
    ~ResourceSetList();
    ResourceSetList(const ResourceSetList&) = delete;
    ResourceSetList& operator=(const ResourceSetList&) = delete;

    void init();
    // Lists RESOURCE\*.SET in name order and reads each set's HEADER.
    void scan();
    // 1-based index of the first set named exactly so, 0 when none.
    uint16_t find(const char* set_name) const;
    // Opens set i (1..set_count) for the following load_table calls.
    int select(uint16_t i);
    // The named table of the open set; a missing one is fatal ("Error Loading %s"). The table stays valid
    // until the next load_table or close_set.
    ResourceTable* load_table(const char* table_name);
    void close_set();
    void deinit();

    const SetEntry* set(uint16_t i) const;

    uint8_t initialised = 0;
    uint16_t selected = 0;
    uint16_t set_count = 0;
    SetEntry* sets = nullptr;
    ResourcePack pack;
    ResourceTable table;
    uint8_t set_open = 0;
};

extern ResourceSetList resource_set_list;
