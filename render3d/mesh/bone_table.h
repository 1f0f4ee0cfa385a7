#pragma once
// A skeleton: bones numbered from 0, each with a name id of bone_name_res and a place in a hierarchy of
// parent, sibling and child links. Entry -1 is the root, the common parent of the top-level bones. Read
// from a bone file (.AM3); the model handle maps an animation's bones onto a model's through two tables.
#include <cstddef>
#include <cstdint>
#include <vector>

class MemFile;

// The "none" link and the root entry's index.
constexpr int32_t bone_none = -999;
constexpr int32_t bone_root = -1;

struct BoneEntry {
    int32_t index;
    int32_t name_id;
    int32_t parent;
    int32_t previous_sibling;
    int32_t next_sibling;
    int32_t first_child;
    int32_t last_child;
};

/// Owns its entries.
class BoneTable {
public:
    // A skinned vertex addresses its bone's constant registers as 3 × bone in 16 bits, so no mesh can
    // hold a bone at or beyond this index.
    static constexpr int32_t max_bones = 0xFFFF / 3 + 1;

    // n + 1 entries numbered -1, 0 … n - 1, all unlinked and unnamed.
    void create(int32_t n);
    void clear();

    // Reads a bone file image; 0 (the table as it was) for a file that ends early, a count the bytes
    // cannot hold or a bone index no mesh could hold.
    int read_am3(const uint8_t* data, size_t size);
    // The same from the file's current position to its end.
    int read_am3(MemFile& file);

    // Moves the bone under parent (-1 the root) as its last child, or only unlinks it for bone_none. A
    // link that would make the bone its own ancestor, or a bone or parent outside the table, is ignored.
    void set_parent(int32_t bone, int32_t parent);
    int32_t parent(int32_t bone) const;
    int32_t first_child(int32_t bone) const;
    int32_t next_sibling(int32_t bone) const;
    int32_t name_id(int32_t bone) const;
    // The first bone with that name id, or bone_none.
    int32_t find_bone(int32_t name_id) const;

    // 1 when animation bones must be mapped onto the model's bones by name.
    static int needs_map(const BoneTable& model_table, const BoneTable& animation_table);
    // One model bone (or bone_none) per animation bone into map[0 … animation bone count - 1].
    static void build_map(const BoneTable& model_table, int32_t* map, const BoneTable& animation_table);

    // Entry -1 … bone_count - 1; null outside.
    const BoneEntry* entry(int32_t i) const;
    bool has_names() const;

    int32_t bone_count = 0;
    std::vector<BoneEntry> storage; // bone_count + 1 entries, the root first

private:
    BoneEntry* at(int32_t i);
    bool valid(int32_t i) const { return i >= bone_root && i < bone_count; }
};
