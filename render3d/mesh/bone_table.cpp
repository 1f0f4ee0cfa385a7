/*
 * Holds a skeleton as an array of entries whose parent, child and sibling links are bone numbers,
 * and pairs the bones of two skeletons by name id. Reading a file first collects names and links
 * in local lists, then creates the table, hangs the bones under the root and applies the links
 * through set_parent, which keeps both directions of each link in step. Lookups go through entry,
 * which gives null outside the table, bone_none included.
 */
#include "render3d/mesh/bone_table.h"

#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "render3d/mesh/bone_name_res.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Bone index, 50-byte name and child count.
constexpr size_t am3_record_head = 58;

} // namespace

// Slot i + 1 holds bone i, so the root, -1, sits in slot 0 and a table of 3 bones has 4 slots. A
// negative n counts as 0, which still leaves the root.
void BoneTable::create(int32_t n) {
    if (n < 0) n = 0;
    bone_count = n;
    storage.assign(static_cast<size_t>(n) + 1, BoneEntry{});
    for (int32_t i = bone_root; i < n; ++i)
        storage[static_cast<size_t>(i + 1)] = {i, 0, bone_none, bone_none, bone_none, bone_none, bone_none};
}

void BoneTable::clear() {
    bone_count = 0;
    storage.clear();
    storage.shrink_to_fit();
}

// The storage test matters before create and after clear: bone_count is 0 then, so -1 passes valid
// although there is no root entry.
const BoneEntry* BoneTable::entry(int32_t i) const {
    return valid(i) && static_cast<size_t>(i + 1) < storage.size() ? &storage[static_cast<size_t>(i + 1)] : nullptr;
}

BoneEntry* BoneTable::at(int32_t i) { return const_cast<BoneEntry*>(entry(i)); }

int32_t BoneTable::parent(int32_t bone) const {
    const BoneEntry* e = entry(bone);
    return e ? e->parent : bone_none;
}

int32_t BoneTable::first_child(int32_t bone) const {
    const BoneEntry* e = entry(bone);
    return e ? e->first_child : bone_none;
}

int32_t BoneTable::next_sibling(int32_t bone) const {
    const BoneEntry* e = entry(bone);
    return e ? e->next_sibling : bone_none;
}

int32_t BoneTable::name_id(int32_t bone) const {
    const BoneEntry* e = entry(bone);
    return e ? e->name_id : 0;
}

void BoneTable::set_parent(int32_t bone, int32_t new_parent) {
    if (bone < 0 || !entry(bone)) return;
    if (new_parent != bone_none) {
        if (!entry(new_parent)) return;
        // The new parent must not be the bone or lie below it. The walk up is bounded by the bone count,
        // whatever the links hold.
        int32_t p = new_parent;
        for (int32_t steps = 0; p >= 0 && steps <= bone_count; ++steps) {
            if (p == bone) return;
            p = parent(p);
        }
        // The walk ends with p negative at the root or at an unlinked top. If p is still a bone
        // here, the links run in a circle and the move is refused.
        if (p >= 0) return;
    }
    BoneEntry& b = *at(bone);
    // Unlinking closes the gap in the old parent's list; on a side without a neighbour, that end
    // of the parent's list moves instead.
    if (BoneEntry* old = at(b.parent); old && b.parent != bone_none) {
        if (BoneEntry* prev = b.previous_sibling != bone_none ? at(b.previous_sibling) : nullptr)
            prev->next_sibling = b.next_sibling;
        else old->first_child = b.next_sibling;
        if (BoneEntry* next = b.next_sibling != bone_none ? at(b.next_sibling) : nullptr)
            next->previous_sibling = b.previous_sibling;
        else old->last_child = b.previous_sibling;
    }
    b.parent = bone_none;
    b.previous_sibling = bone_none;
    b.next_sibling = bone_none;
    if (new_parent == bone_none) return;
    BoneEntry& p = *at(new_parent);
    b.parent = new_parent;
    b.previous_sibling = p.last_child;
    if (BoneEntry* last = p.last_child != bone_none ? at(p.last_child) : nullptr) last->next_sibling = bone;
    else p.first_child = bone;
    p.last_child = bone;
}

int BoneTable::read_am3(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    uint32_t n = r.u32();
    if (!r.ok() || n > r.remaining() / am3_record_head || n > static_cast<uint32_t>(max_bones)) return 0;

    struct Named {
        int32_t bone;
        std::string name;
    };
    std::vector<Named> names;
    std::vector<std::pair<int32_t, int32_t>> links; // (bone, child) in file order
    names.reserve(n);
    // Children count as well as records: bones 0 and 1, with 1 naming child 4, give highest 4 and
    // a table of 5 bones.
    uint32_t highest = 0;
    bool any = false;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t bone = r.u32();
        char name[51];
        r.fixed_string(name, sizeof name, 50);
        uint32_t children = r.u32();
        if (!r.ok() || bone >= static_cast<uint32_t>(max_bones) || children > r.remaining() / 4) return 0;
        for (uint32_t c = 0; c < children; ++c) {
            uint32_t child = r.u32();
            if (child >= static_cast<uint32_t>(max_bones)) return 0;
            links.emplace_back(static_cast<int32_t>(bone), static_cast<int32_t>(child));
            highest = std::max(highest, child);
        }
        highest = std::max(highest, bone);
        any = true;
        // Second-skeleton names ("Bip02 …") are stored as the first skeleton's ("Bip01 …").
        if (name[0] && name[1] && name[2] && name[3] && name[4] &&
            std::tolower(static_cast<unsigned char>(name[0])) == 'b' &&
            std::tolower(static_cast<unsigned char>(name[1])) == 'i' &&
            std::tolower(static_cast<unsigned char>(name[2])) == 'p' && name[3] == '0' && name[4] == '2')
            name[4] = '1';
        names.push_back({static_cast<int32_t>(bone), name});
    }
    if (!r.ok()) return 0;

    int32_t count = any ? static_cast<int32_t>(highest) + 1 : 0;
    // The table is first touched here, after the whole file has been read, which is what keeps it
    // unchanged when a check above returns 0.
    create(std::max(count, static_cast<int32_t>(n)));
    for (const Named& b : names)
        if (!b.name.empty()) at(b.bone)->name_id = static_cast<int32_t>(bone_name_res.intern(b.name.c_str()));
    // Every bone starts under the root, in number order, so one that no link names still has a
    // parent. Links then move their children away, later links overriding earlier ones.
    for (int32_t i = 0; i < bone_count; ++i) set_parent(i, bone_root);
    for (const auto& [bone, child] : links) set_parent(child, bone);
    return 1;
}

int BoneTable::read_am3(MemFile& file) {
    uint32_t at_byte = file.tell(), total = file.size();
    if (at_byte > total) return 0;
    if (!file.attached) {
        if (!file.data()) return 0;
        file.seek(0, 2);
        return read_am3(file.data() + at_byte, total - at_byte);
    }
    std::vector<uint8_t> bytes(total - at_byte);
    // The parse is bounded by got, not by the size asked for, so a short read is judged by the
    // bytes that arrived.
    uint32_t got = 0;
    if (!bytes.empty() && !file.raw_read(bytes.data(), static_cast<uint32_t>(bytes.size()), &got)) return 0;
    return read_am3(bytes.data(), got);
}

int32_t BoneTable::find_bone(int32_t id) const {
    for (int32_t i = 0; i < bone_count; ++i)
        if (entry(i)->name_id == id) return i;
    return bone_none;
}

bool BoneTable::has_names() const {
    for (int32_t i = 0; i < bone_count; ++i)
        if (entry(i)->name_id != 0) return true;
    return false;
}

int BoneTable::needs_map(const BoneTable& model, const BoneTable& animation) {
    if (animation.bone_count > model.bone_count) return 1;
    // Without names on both sides bones can only be paired by number, which needs no map while the
    // animation's bones fit the model.
    if (!model.has_names() || !animation.has_names()) return 0;
    for (int32_t i = 0; i < animation.bone_count; ++i) {
        int32_t id = animation.entry(i)->name_id;
        if (id != 0 && id != model.name_id(i)) return 1;
    }
    return 0;
}

void BoneTable::build_map(const BoneTable& model, int32_t* map, const BoneTable& animation) {
    // map must have room for animation.bone_count entries. Without names, 5 animation bones on a
    // model of 3 give 0, 1, 2, bone_none, bone_none.
    if (!model.has_names() || !animation.has_names()) {
        for (int32_t i = 0; i < animation.bone_count; ++i) map[i] = i < model.bone_count ? i : bone_none;
        return;
    }
    for (int32_t i = 0; i < animation.bone_count; ++i) {
        // Id 0 is kept from find_bone, which would otherwise match the model's first unnamed bone.
        int32_t id = animation.entry(i)->name_id;
        map[i] = id != 0 ? model.find_bone(id) : bone_none;
    }
}
