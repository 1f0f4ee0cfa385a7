#pragma once
// The one table of bone names: every bone name met in a skeleton gets a number once, so skeletons compare
// bone by bone as numbers. Names compare without regard to letter case. Ids are 1-based positions; 0 is
// no name. The game seeds it at start-up with the attachment bones, whose ids other code uses directly.
#include "engine/dyn_array.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct BoneNameRecord {
    uint32_t id;
    char name[50]; // a 50-character name has no terminator
    uint8_t pad[2];
};
static_assert(sizeof(BoneNameRecord) == 56);

// The seed names, ids 1 to 11.
enum BoneNameId : uint32_t {
    bone_id_head = 1,
    bone_id_left_hand = 2,
    bone_id_right_hand = 3,
    bone_id_spine = 4,
    bone_id_left_foot = 5,
    bone_id_left_finger = 6,
    bone_id_bip01 = 7,
    bone_id_box01 = 8,
    bone_id_ponytail = 9,
    bone_id_box06 = 10,
    bone_id_object03 = 11,
};
constexpr int bone_name_seed_count = 11;
extern const BoneNameRecord bone_name_seeds[bone_name_seed_count];

class BoneNameRes {
public:
    static constexpr uint32_t grow_step = 30;
    static constexpr int name_size = 50;

    // Empties the table and takes the records as they are (ids included).
    void init(const BoneNameRecord* records, int n);
    void deinit();

    // 0 when absent.
    uint32_t find(const char* name) const;
    // Appends the name (cut to 50 characters) under the next id.
    uint32_t add(const char* name);
    // 0 for a null name; else the name's id, added when new.
    uint32_t intern(const char* name);
    // The empty name for 0 or an unknown id. Valid until the next call.
    const char* name(uint32_t id) const;
    int32_t count() const { return table.count; }

private:
    // A 51-byte copy of a record's name, terminated.
    static void record_name(const BoneNameRecord& r, char out[name_size + 1]);
    // Position in the sorted index where the name is or would go; found tells which.
    size_t lower_bound(const char* name, bool& found) const;

    DynArray table{};
    std::vector<uint32_t> index; // ids sorted by name
    mutable char name_text[name_size + 1] = {};
};

extern BoneNameRes bone_name_res;
