/*
 * Serialises morph data and morph animations into in-memory byte strings. Each writer fills a
 * local ByteWriter in file order, checks names and list counts as it reaches them, and assigns the
 * output only after the last record, so a failed call leaves it untouched. mda_file writes the
 * offsets it finds, so fill_morph_offsets has to run before it when they are to be derived from
 * the positions and normals.
 */
#include "tools/morph_writer.h"

#include "platform/byte_stream.h"

namespace tools {

namespace {

constexpr size_t name_size = 50;

void put_vec3(ByteWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}

std::string bytes_of(const ByteWriter& w) {
    const std::vector<uint8_t>& b = w.buffer();
    return std::string(b.begin(), b.end());
}

} // namespace

// An offset is target minus base: a base x of 2 and a target x of 5 give 3. The first base vertex
// with the same index wins, and lists beyond the last group are ignored.
void fill_morph_offsets(MorphData& data) {
    for (MorphTargetData& t : data.targets)
        for (size_t g = 0; g < t.groups.size() && g < data.groups.size(); ++g)
            for (MorphTargetVertex& v : t.groups[g])
                for (const MorphBaseVertex& b : data.groups[g].base)
                    if (b.index == v.index) {
                        v.position_offset = {v.position.x - b.position.x, v.position.y - b.position.y,
                                             v.position.z - b.position.z};
                        v.normal_offset = {v.normal.x - b.normal.x, v.normal.y - b.normal.y, v.normal.z - b.normal.z};
                        break;
                    }
}

bool mda_file(const MorphData& data, std::string& out, std::string& error) {
    ByteWriter w;
    w.u32(uint32_t(data.groups.size()));
    for (const MorphGroupData& g : data.groups) {
        w.u32(g.vertex_count);
        w.u32(uint32_t(g.base.size()));
        for (const MorphBaseVertex& v : g.base) {
            w.u32(v.index);
            put_vec3(w, v.position);
            put_vec3(w, v.normal);
        }
    }
    w.u32(uint32_t(data.targets.size()));
    for (const MorphTargetData& t : data.targets) {
        // A name of exactly 50 characters still passes.
        if (t.name.size() > name_size) {
            error = "target name longer than 50 characters: " + t.name;
            return false;
        }
        if (t.groups.size() > data.groups.size()) {
            error = "target " + t.name + " has more record lists than there are groups";
            return false;
        }
        w.fixed_string(t.name.c_str(), name_size);
        for (size_t g = 0; g < data.groups.size(); ++g) {
            // Each target carries one count per group, so a missing list is written as a zero
            // count. With three groups and one list, two zeros follow that list's records.
            if (g >= t.groups.size()) {
                w.u32(0);
                continue;
            }
            w.u32(uint32_t(t.groups[g].size()));
            for (const MorphTargetVertex& v : t.groups[g]) {
                w.u32(v.index);
                put_vec3(w, v.position);
                put_vec3(w, v.normal);
                put_vec3(w, v.position_offset);
                put_vec3(w, v.normal_offset);
            }
        }
    }
    out = bytes_of(w);
    return true;
}

bool ma_file(const MorphAnimationData& data, std::string& out, std::string& error) {
    ByteWriter w;
    w.u32(uint32_t(data.channels.size()));
    w.f32(data.length);
    for (const MorphChannelData& c : data.channels) {
        if (c.target.size() > name_size) {
            error = "target name longer than 50 characters: " + c.target;
            return false;
        }
        w.fixed_string(c.target.c_str(), name_size);
        w.u32(uint32_t(c.keys.size()));
        for (const MorphKeyData& k : c.keys) {
            w.f32(k.time);
            w.f32(k.weight);
        }
    }
    out = bytes_of(w);
    return true;
}

} // namespace tools
