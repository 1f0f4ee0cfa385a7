/*
 * Turns an in-memory mesh into the bytes of one of three file layouts, chosen by its version word.
 * build_mesh_file runs check over the whole mesh first, so a refused mesh leaves the caller's
 * bytes as they were; then it writes the version word, the bone count of a skinned mesh, and
 * passes one ByteWriter to that version's writer. The ByteWriter is the one thing the helpers
 * share, and each of them appends to its end, so the order of the calls is the file's layout.
 * Counts go out before the data they count, and nothing is patched afterwards. write_mesh_file
 * puts the finished bytes into a host file.
 */
#include "tools/mesh_writer.h"

#include "platform/byte_stream.h"
#include "tools/pack_writer.h"

namespace tools {
namespace {

// With 65535 vertices the highest index is 65534, which fits the 16-bit indices written in every
// version.
constexpr size_t max_vertices = 0xFFFF;

void vec3(ByteWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}

void colour3(ByteWriter& w, const MeshColour& c) {
    w.f32(c.r);
    w.f32(c.g);
    w.f32(c.b);
}

// Version 500's colours: alpha follows the three floats, so a colour takes 16 bytes where the
// older versions take 12.
void colour4(ByteWriter& w, const MeshColour& c) {
    colour3(w, c);
    w.f32(c.a);
}

// An entry with an empty image still writes its length, 0, and then no bytes: it is a name alone.
void textures(ByteWriter& w, const MeshFile& mesh) {
    for (const MeshTexture& t : mesh.textures) {
        w.fixed_string(t.name.c_str(), 20);
        w.u32(uint32_t(t.image.size()));
        w.bytes(t.image.data(), t.image.size());
    }
}

// Normal, position, u, v: the 32-byte vertex of versions 50 and 500.
void vertex32(ByteWriter& w, const MeshVertex& v) {
    vec3(w, v.normal);
    vec3(w, v.position);
    w.f32(v.u);
    w.f32(v.v);
}

void triangles3(ByteWriter& w, const MeshPart& part) {
    for (const MeshTriangle& t : part.triangles)
        for (uint16_t i : t.v) w.u16(i);
}

// Counts the steps of a strip, not its indices: n indices make n - 2 triangles, degenerate ones
// included, so 10 indices give 8. The size is tested first because size() is unsigned and 0 - 2
// would wrap to a huge count.
uint32_t strip_length(const MeshPart& part) { return part.strip.size() >= 3 ? uint32_t(part.strip.size() - 2) : 0; }

// The header before it holds strip_length, two less than the number of indices written here; a
// header count of 0 goes with no indices at all.
void strip(ByteWriter& w, const MeshPart& part) {
    if (strip_length(part) == 0) return;
    for (uint16_t i : part.strip) w.u16(i);
}

// The vertex's own position and normal are not written: a skinned vertex exists only as offsets in
// its bones' spaces. Version 0 leaves out u, v too, because write_version0 puts them in a separate
// list, and orders an influence bone, offset, weight. Versions 50 and 500 start with u, v, put the
// extra words before the influences and order them bone, weight, offset, with a normal added in
// 500.
void skinned_vertex(ByteWriter& w, const MeshVertex& v, uint32_t version) {
    if (version == 0) {
        w.u32(uint32_t(v.influences.size()));
        w.u32(v.extra_words);
        for (const MeshInfluence& b : v.influences) {
            w.u32(b.bone);
            vec3(w, b.offset);
            w.f32(b.weight);
        }
        // extra_words counts 32-bit words, so 3 of them become 12 zero bytes.
        w.zeros(size_t(v.extra_words) * 4);
        return;
    }
    w.f32(v.u);
    w.f32(v.v);
    w.u32(v.extra_words);
    w.u32(uint32_t(v.influences.size()));
    w.zeros(size_t(v.extra_words) * 4);
    for (const MeshInfluence& b : v.influences) {
        w.u32(b.bone);
        w.f32(b.weight);
        vec3(w, b.offset);
        if (version == 500) vec3(w, b.normal);
    }
}

// Version 0: the first vertex of each material in the one list, and the list's size.
std::vector<size_t> first_vertices(const std::vector<const MeshPart*>& parts, size_t& total) {
    // Parts of 4, 6 and 2 vertices give first = 0, 4, 10 and total = 12. The lists must later be
    // written in the same order of parts, or the offsets point at the wrong vertices.
    std::vector<size_t> first;
    total = 0;
    for (const MeshPart* p : parts) {
        first.push_back(total);
        total += p->vertices.size();
    }
    return first;
}

// Version 0's six-word triangles of every material, indices into the one vertex list and the uv list.
void triangles6(ByteWriter& w, const MeshPart& part, size_t first, size_t uv_base) {
    for (const MeshTriangle& t : part.triangles)
        for (int k = 0; k < 3; ++k) {
            w.u16(uint16_t(first + t.v[k]));
            // Coordinates have a numbering of their own. With uv_base = 12, a uv of 2 names the
            // third extra pair and is written as 14; a uv of -1 takes the vertex's index, because
            // the vertices' own pairs stand in the same order as the vertices.
            w.u16(uint16_t(t.uv[k] >= 0 ? uv_base + size_t(t.uv[k]) : first + t.v[k]));
        }
}

// The pointers lead into mesh.materials, so they hold only while the mesh stays unchanged. This
// gives the main geometry the same form as a detail level, and first_vertices can serve both.
std::vector<const MeshPart*> parts_of(const MeshFile& mesh) {
    std::vector<const MeshPart*> parts;
    for (const MeshMaterial& m : mesh.materials) parts.push_back(&m.geometry);
    return parts;
}

// Everything that can be refused is refused here, since the version writers return nothing and
// cannot report an error.
bool check(const MeshFile& mesh, std::string& error) {
    auto check_part = [&](const MeshPart& p) {
        if (p.vertices.size() > max_vertices) {
            error = "a material has more than 65535 vertices";
            return false;
        }
        if (!p.strip.empty() && p.strip.size() < 3) {
            error = "a strip needs at least three indices";
            return false;
        }
        return true;
    };
    for (const MeshMaterial& m : mesh.materials)
        if (!check_part(m.geometry)) return false;
    for (const auto& level : mesh.levels) {
        // The files carry no material number in a level's parts: a part belongs to a material by
        // its position alone, so the counts must agree.
        if (level.size() != mesh.materials.size()) {
            error = "a detail level needs one part per material";
            return false;
        }
        for (const MeshPart& p : level)
            if (!check_part(p)) return false;
    }
    // Version 0 numbers its vertices through the whole mesh, so the limit for one material is not
    // enough: two materials of 40000 vertices each pass the check above and are refused here with
    // 80000. Two floats of extra_uvs make one coordinate.
    if (mesh.version == 0) {
        size_t total = 0;
        for (const MeshMaterial& m : mesh.materials) total += m.geometry.vertices.size();
        if (total + mesh.extra_uvs.size() / 2 > max_vertices) {
            error = "a version-0 mesh has more than 65535 vertices or coordinates";
            return false;
        }
    }
    return true;
}

// The triangles come before the lists they index, so the offsets and totals are worked out before
// the first word is written.
void write_version0(ByteWriter& w, const MeshFile& mesh) {
    std::vector<const MeshPart*> parts = parts_of(mesh);
    size_t total = 0;
    std::vector<size_t> first = first_vertices(parts, total);
    uint32_t uv_count = uint32_t(total + mesh.extra_uvs.size() / 2);
    uint32_t m = uint32_t(mesh.materials.size()), t = uint32_t(mesh.textures.size());
    // The two kinds order their counts differently: skinned has vertices before coordinates,
    // static has coordinates before vertices.
    if (mesh.skinned) {
        w.u32(m);
        w.u32(t);
        w.u32(uint32_t(total));
        w.u32(uv_count);
        w.u32(0);
    } else {
        w.u32(m);
        w.u32(t);
        w.u32(uv_count);
        w.u32(uint32_t(total));
        w.u32(uint32_t(mesh.levels.size()));
    }
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        const MeshMaterial& mat = mesh.materials[i];
        w.u32(uint32_t(mat.geometry.triangles.size()));
        colour3(w, mat.ambient);
        colour3(w, mat.diffuse);
        colour3(w, mat.specular);
        w.u32(mat.texture);
        triangles6(w, mat.geometry, first[i], total);
    }
    textures(w, mesh);
    for (const MeshPart* p : parts)
        for (const MeshVertex& v : p->vertices) {
            w.f32(v.u);
            w.f32(v.v);
        }
    // A lone last float is dropped, in step with uv_count above, where size() / 2 rounds down: 5
    // floats give 2 pairs in both places.
    for (size_t i = 0; i + 1 < mesh.extra_uvs.size(); i += 2) {
        w.f32(mesh.extra_uvs[i]);
        w.f32(mesh.extra_uvs[i + 1]);
    }
    for (const MeshPart* p : parts)
        for (const MeshVertex& v : p->vertices) {
            if (mesh.skinned) {
                skinned_vertex(w, v, 0);
            } else {
                // Position comes before normal here, the reverse of vertex32.
                vec3(w, v.position);
                vec3(w, v.normal);
            }
        }
    // The skinned header gave a level count of 0, so no level block may follow.
    if (mesh.skinned) return;
    for (const auto& level : mesh.levels) {
        std::vector<const MeshPart*> lp;
        for (const MeshPart& p : level) lp.push_back(&p);
        size_t level_total = 0;
        std::vector<size_t> level_first = first_vertices(lp, level_total);
        // The coordinate count and the vertex count of the level; they are equal because a level
        // writes one pair for each vertex and no extra pairs.
        w.u32(uint32_t(level_total));
        w.u32(uint32_t(level_total));
        for (const MeshPart* p : lp)
            for (const MeshVertex& v : p->vertices) {
                w.f32(v.u);
                w.f32(v.v);
            }
        for (const MeshPart* p : lp)
            for (const MeshVertex& v : p->vertices) {
                vec3(w, v.position);
                vec3(w, v.normal);
            }
        // A level's triangles follow its lists, unlike the main mesh, and count from the level's
        // own first vertex.
        for (size_t i = 0; i < lp.size(); ++i) {
            w.u32(uint32_t(lp[i]->triangles.size()));
            triangles6(w, *lp[i], level_first[i], level_total);
        }
    }
}

// A material's vertices stand right behind its triangles, so the indices stay relative to that
// material and go out unchanged.
void write_version50(ByteWriter& w, const MeshFile& mesh) {
    w.u32(uint32_t(mesh.materials.size()));
    w.u32(uint32_t(mesh.textures.size()));
    w.u32(mesh.skinned ? 0u : uint32_t(mesh.levels.size()));
    for (const MeshMaterial& mat : mesh.materials) {
        const MeshPart& p = mat.geometry;
        w.u32(uint32_t(p.triangles.size()));
        w.u32(uint32_t(p.vertices.size()));
        colour3(w, mat.ambient);
        colour3(w, mat.diffuse);
        colour3(w, mat.specular);
        w.u32(mat.texture);
        triangles3(w, p);
        for (const MeshVertex& v : p.vertices) {
            if (mesh.skinned) skinned_vertex(w, v, 50);
            else vertex32(w, v);
        }
    }
    textures(w, mesh);
    if (mesh.skinned) return;
    for (const auto& level : mesh.levels)
        for (const MeshPart& p : level) {
            w.u32(uint32_t(p.triangles.size()));
            w.u32(uint32_t(p.vertices.size()));
            triangles3(w, p);
            for (const MeshVertex& v : p.vertices) vertex32(w, v);
        }
}

// Reads the strips and not the triangles of a part: geometry given as triangles alone would go out
// with a strip count of 0.
void write_version500(ByteWriter& w, const MeshFile& mesh) {
    w.u32(uint32_t(mesh.materials.size()));
    w.u32(uint32_t(mesh.textures.size()));
    w.u32(mesh.skinned ? 0u : uint32_t(mesh.levels.size()));
    vec3(w, mesh.centre);
    w.f32(mesh.radius);
    for (const MeshMaterial& mat : mesh.materials) {
        const MeshPart& p = mat.geometry;
        w.u32(strip_length(p));
        w.u32(uint32_t(p.vertices.size()));
        colour4(w, mat.ambient);
        colour4(w, mat.diffuse);
        colour4(w, mat.specular);
        if (!mesh.skinned) colour4(w, mat.emissive);
        w.zeros(16);
        w.u32(mat.texture);
        strip(w, p);
        for (const MeshVertex& v : p.vertices) {
            if (mesh.skinned) skinned_vertex(w, v, 500);
            else vertex32(w, v);
        }
    }
    textures(w, mesh);
    if (!mesh.skinned) {
        for (const auto& level : mesh.levels)
            for (const MeshPart& p : level) {
                w.u32(strip_length(p));
                w.u32(uint32_t(p.vertices.size()));
                strip(w, p);
                for (const MeshVertex& v : p.vertices) vertex32(w, v);
            }
    }
    // The tagged sections carry no length or record count. Their size follows from the number of
    // materials: 8 bytes for each in tag 1 and 9 in tag 2, so the fields here cannot change
    // without changing what a tag means.
    if (mesh.write_tag1) {
        w.u32(1);
        for (const MeshMaterial& mat : mesh.materials) {
            w.i32(mat.alpha_index);
            w.i32(mat.second_texture);
        }
    }
    if (mesh.write_tag2) {
        w.u32(2);
        for (const MeshMaterial& mat : mesh.materials) {
            w.i32(mat.specular_switch);
            w.u32(0);
            w.u8(mat.two_sided);
        }
    }
    if (mesh.write_tag3 && !mesh.skinned) {
        w.u32(3);
        w.u32(mesh.flat_normals ? 1u : 0u);
    }
    w.u32(0); // ends the list
}

} // namespace

bool build_mesh_file(const MeshFile& mesh, std::string& bytes, std::string& error) {
    if (!check(mesh, error)) return false;
    ByteWriter w;
    w.u32(mesh.version);
    if (mesh.skinned) w.u32(mesh.bone_count);
    switch (mesh.version) {
    case 0: write_version0(w, mesh); break;
    case 50: write_version50(w, mesh); break;
    case 500: write_version500(w, mesh); break;
    default: break; // a version readers refuse: the header alone
    }
    const std::vector<uint8_t>& out = w.buffer();
    bytes.assign(reinterpret_cast<const char*>(out.data()), out.size());
    return true;
}

// The bytes are complete before the host file is touched, so a mesh that is refused leaves an
// existing file alone.
bool write_mesh_file(const std::string& host_path, const MeshFile& mesh, std::string& error) {
    std::string bytes;
    if (!build_mesh_file(mesh, bytes, error)) return false;
    return write_host_file(host_path, bytes, error);
}

} // namespace tools
