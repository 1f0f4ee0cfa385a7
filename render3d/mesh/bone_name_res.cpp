/*
 * Keeps bone names in a table addressed by 1-based id, with a second list of the ids in case-blind
 * name order. Searches halve that list and read each name through the table. Adding appends the
 * record and slips its id into the list at the place the search gave, so a record keeps its
 * position and an id stays good until the table is emptied.
 */
#include "render3d/mesh/bone_name_res.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

BoneNameRes bone_name_res;

namespace {

constexpr BoneNameRecord seed(uint32_t id, const char* text) {
    // The record starts zeroed, so a text shorter than 50 characters ends in zeros; a longer one
    // is cut.
    BoneNameRecord r{id, {}, {0, 0}};
    for (int i = 0; i < 50 && text[i]; ++i) r.name[i] = text[i];
    return r;
}

} // namespace

const BoneNameRecord bone_name_seeds[bone_name_seed_count] = {
    seed(1, "bip01 head"),      seed(2, "bip01 L Hand"),    seed(3, "bip01 R Hand"), seed(4, "bip01 spine1"),
    seed(5, "bip01 L Foot"),    seed(6, "Bip01 L Finger0"), seed(7, "bip01"),        seed(8, "Box01"),
    seed(9, "Bip01 Ponytail1"), seed(10, "Box06"),          seed(11, "Object03"),
};

void BoneNameRes::record_name(const BoneNameRecord& r, char out[name_size + 1]) {
    std::memcpy(out, r.name, name_size);
    out[name_size] = 0;
}

void BoneNameRes::init(const BoneNameRecord* records, int n) {
    deinit();
    table.init(sizeof(BoneNameRecord), grow_step, 0);
    for (int i = 0; i < n; ++i) table.add(&records[i]);
    index.clear();
    // The index holds ids, but lookups hand them to table.get as positions, so the records must
    // carry the ids 1, 2, 3 … in order.
    for (int32_t i = 1; i <= table.count; ++i) index.push_back(static_cast<BoneNameRecord*>(table.get(i))->id);
    std::stable_sort(index.begin(), index.end(), [this](uint32_t a, uint32_t b) {
        char na[name_size + 1], nb[name_size + 1];
        const auto* ra = static_cast<const BoneNameRecord*>(table.get(a));
        const auto* rb = static_cast<const BoneNameRecord*>(table.get(b));
        if (!ra || !rb) return ra != nullptr && rb == nullptr;
        record_name(*ra, na);
        record_name(*rb, nb);
        return strcasecmp(na, nb) < 0;
    });
}

void BoneNameRes::deinit() {
    table.free();
    table = DynArray{};
    index.clear();
    index.shrink_to_fit();
    name_text[0] = 0;
}

size_t BoneNameRes::lower_bound(const char* name, bool& found) const {
    // The key is cut as the stored names are, so a name of more than 50 characters still finds its
    // record.
    char key[name_size + 1];
    std::strncpy(key, name, name_size);
    key[name_size] = 0;
    size_t lo = 0, hi = index.size();
    found = false;
    // With the eleven seeds the index runs 7, 1, 6, 5, 2, 9, 3, 4, 8, 10, 11: "BIP01 HEAD" is
    // compared at positions 5, 2 and 1, and matches there with id 1.
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        char text[name_size + 1] = {};
        if (const auto* r = static_cast<const BoneNameRecord*>(table.get(index[mid]))) record_name(*r, text);
        int c = strcasecmp(text, key);
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

uint32_t BoneNameRes::find(const char* name) const {
    if (!name) return 0;
    bool found;
    size_t at = lower_bound(name, found);
    return found ? index[at] : 0;
}

uint32_t BoneNameRes::add(const char* name) {
    if (!table.storage) table.init(sizeof(BoneNameRecord), grow_step, 0);
    BoneNameRecord r{};
    r.id = static_cast<uint32_t>(table.count) + 1;
    std::strncpy(r.name, name ? name : "", name_size);
    bool found;
    // A name already present gives its own place and is stored a second time; intern searches
    // first to avoid that.
    size_t at = lower_bound(r.name[0] ? name : "", found);
    table.add(&r);
    if (index.size() == index.capacity()) index.reserve(index.size() + grow_step);
    index.insert(index.begin() + static_cast<std::ptrdiff_t>(at), r.id);
    return r.id;
}

uint32_t BoneNameRes::intern(const char* name) {
    if (!name) return 0;
    uint32_t id = find(name);
    return id ? id : add(name);
}

const char* BoneNameRes::name(uint32_t id) const {
    name_text[0] = 0;
    if (const auto* r = static_cast<const BoneNameRecord*>(table.get(id))) record_name(*r, name_text);
    return name_text;
}
