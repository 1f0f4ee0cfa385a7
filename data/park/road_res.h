#pragma once
// The road surfaces that can be laid: the table ROAD of the selected resource set, then one surface per
// bitmap the player put in USERDATA\PATH\. Records are 1-based; a road tile's type is an index here.
// Loaded once at start-up; road_res owns its records.
#include "data/catalogue_table.h"

#include <cstdint>
#include <vector>

struct RoadType {
    uint16_t index = 0;
    char code[9] = {}; // empty for the player's own
    char display_name[33] = {};
    char texture_name[34] = {}; // a player's bitmap name may use all 33 characters
};

class RoadRes {
public:
    static constexpr int max_user_name = 33;

    void init();
    void deinit();

    // 1-based index of the first record whose texture name equals the name in any letter case; 0 for none.
    uint16_t find(const char* texture_name) const;
    const RoadType* get(int i) const { return i >= 1 && i <= count() ? &types[static_cast<size_t>(i - 1)] : nullptr; }
    int count() const { return static_cast<int>(types.size()); }

    std::vector<RoadType> types;
};

extern RoadRes road_res;
extern const TableColumns<RoadType> road_columns;
