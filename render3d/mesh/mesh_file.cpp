// The mesh file readers: static (".SMO") and skinned (".AM1") meshes of versions 0, 50 and 500.
#include "render3d/scene/plane.h"

#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "platform/d3d/d3dx9_image.h"
#include "render3d/geometry.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

using namespace d3d;

namespace {

// Opaque grey of 240 per channel, the same colour default_material_colour gives. The mesh files
// carry no vertex colours, so all vertices get it.
constexpr uint32_t default_vertex_colour = 0xFFF0F0F0u;
// A mesh counts its frames in a byte: more bones than that cannot be posed.
constexpr uint32_t max_bones = 255;
// Detail levels a mesh holds besides itself.
constexpr uint32_t max_levels = plane::lod_levels;
// The top byte is zero, so Material::animate_texture_effect leaves materials with this mode alone.
constexpr uint32_t alpha_texture_mode = 0x20000;

// The hardware-skin vertex: the first influence in position and normal, the second in coordinates 1 and
// 3, the two bones' register indices in coordinate 2.
struct HardwareSkinVertex {
    Vec3 position;
    float weights[3];
    Vec3 normal;
    Vec3 position2;
    int16_t registers[4];
    float normal2[4];
    uint32_t colour;
    float u, v;
};
// Vertices are copied whole into the mesh's vertex memory, so this size and the field order must
// agree with the stride and layout of VERTEX_SKIN.
static_assert(sizeof(HardwareSkinVertex) == 84);

// A file colour component: × 255, truncated toward zero, low 8 bits kept (0 for what no integer holds).
uint8_t colour_byte(float c) {
    // 0.5 gives 127 and 1.0 gives 255. Values beyond 1 wrap instead of saturating: 2.0 gives 510,
    // whose low byte is 254.
    float scaled = c * 255.0f;
    // The negated comparison also catches a NaN, for which every comparison is false; converting
    // such a value to an integer would be undefined.
    if (!(std::fabs(scaled) < 2147483520.0f)) return 0;
    return uint8_t(uint32_t(int32_t(scaled)) & 0xFF);
}

// Version 0 numbers positions and coordinates separately, so a corner names one of each. In the
// file the two alternate, corner by corner.
struct FileTriangle {
    uint16_t vertex[3];
    uint16_t uv[3];
};

// One bone's hold on a vertex: offset is the vertex position belonging to that bone. Files before
// version 500 give no normal here, and the offset stands in for it.
struct Influence {
    uint32_t bone;
    float weight;
    Vec3 offset;
    Vec3 normal;
};

// Builds a mesh from one file image. read_static or read_skinned picks the body for the version,
// which adds materials, textures, vertices and triangles, and finish closes the work. A step
// returns false at the first count or index that the bytes or the mesh cannot hold; the whole read
// then gives 0, and the mesh keeps what was added so far. The order of the reads is the file
// format itself, so none can be moved or dropped, even where the value goes unused.
class MeshReader {
public:
    MeshReader(plane& mesh, MemFile& file, SkinData* skin) : mesh(mesh), file(file), skin(skin) {
        start = file.tell();
        uint32_t size = file.size();
        uint32_t n = size > start ? size - start : 0;
        // A file already in memory is parsed in place, so it must outlive the reader; otherwise
        // the rest of it is read into copy, which r then points into.
        if (file.data()) {
            r = ByteReader(file.data() + start, n);
        } else {
            copy.resize(n);
            if (n) file.read(copy.data(), n);
            r = ByteReader(copy.data(), n);
        }
    }
    // Materials took their own references in set_texture, so the reader's can go. The seek leaves
    // the file just behind the last byte parsed, whatever the constructor's read did to the
    // position.
    ~MeshReader() {
        for (Texture* t : held) texture_manager.release(t);
        file.seek(int32_t(start + r.position()));
    }
    MeshReader(const MeshReader&) = delete;
    MeshReader& operator=(const MeshReader&) = delete;

    int32_t read_static();
    int32_t read_skinned(bool allow_hardware_skinning);

private:
    // The product is taken in 64 bits, so a 32-bit count times a record size cannot wrap. Callers
    // with mixed records pass the summed bytes as count and 1 as each.
    bool fits(uint64_t count, uint64_t each) const { return count * each <= r.remaining(); }
    bool body0();
    bool materials0(uint32_t m, uint32_t t, uint32_t v, uint32_t c, std::vector<FileTriangle>& triangles,
                    std::vector<uint32_t>& ends, std::vector<float>& uvs);
    bool body50();
    bool body500();
    bool skinned0();
    bool skinned50();
    bool skinned500();

    Colour colour(bool with_alpha);
    bool material_colours(int32_t m, bool with_alpha, bool with_emissive);
    bool read_textures(uint32_t count, int version);
    Texture* texture_from_memory(const char* name, const uint8_t* data, uint32_t size);
    bool read_triangles6(uint32_t n, uint32_t vertices, uint32_t uvs, std::vector<FileTriangle>& out);
    bool read_triangles3(plane& p, int32_t material, uint32_t n, int32_t first, uint32_t vertices);
    bool read_strip(plane& p, int32_t material, uint32_t length, int32_t first, uint32_t vertices);
    bool read_vertices32(plane& p, int32_t first, uint32_t n);
    bool skip_levels0(uint32_t levels, uint32_t materials);
    bool skip_levels50(uint32_t levels, uint32_t materials);
    bool read_levels500(uint32_t levels, uint32_t materials);
    bool read_tags(uint32_t materials);
    void apply_triangles0(const std::vector<FileTriangle>& triangles, const std::vector<uint32_t>& ends,
                          const std::vector<float>& uvs);
    bool skinned_vertex(int version, int32_t index, int32_t material);
    void set_uv(int32_t index, float u, float v);
    void finish();

    plane& mesh;
    MemFile& file;
    SkinData* skin;
    ByteReader r;
    std::vector<uint8_t> copy;
    uint32_t start = 0;
    bool skinned = false;
    uint32_t bone_count = 0;
    // Material i of the file is material first_material + i of the mesh; triangles and texture
    // users are shifted by it.
    int32_t first_material = 0;
    std::vector<uint32_t> texture_index; // per material of the file
    std::vector<Texture*> held;          // the reader's own references
    std::vector<uint8_t> warned;         // per material: the three-influence message was shown
    Vec3 centre{};
    float radius = 0.0f;
};

// Takes 12 bytes, or 16 with alpha. Each component is read in its own declarator because that
// fixes the order of the reads.
Colour MeshReader::colour(bool with_alpha) {
    float red = r.f32(), green = r.f32(), blue = r.f32();
    float alpha = with_alpha ? r.f32() : 1.0f;
    Colour c{colour_byte(red), colour_byte(green), colour_byte(blue), with_alpha ? colour_byte(alpha) : uint8_t(255)};
    return c;
}

// Takes three colours, ambient first, or four with emissive: 36 bytes without alpha, 64 with alpha
// and emissive. The material is reset first, so fields the file does not give hold their defaults.
bool MeshReader::material_colours(int32_t m, bool with_alpha, bool with_emissive) {
    Material& mat = mesh.materials[size_t(first_material + m)];
    mat = Material();
    mat.set_ambient(colour(with_alpha));
    mat.set_diffuse(colour(with_alpha));
    mat.set_specular(colour(with_alpha), 0.0f);
    if (with_emissive) mat.set_emissive(colour(with_alpha));
    return r.ok();
}

// Null without a device or for data that cannot be decoded; the entry's materials then go without
// a texture and the mesh still loads.
Texture* MeshReader::texture_from_memory(const char* name, const uint8_t* data, uint32_t size) {
    IDirect3DDevice9* device = device_object.device;
    if (!device) return nullptr;
    IDirect3DTexture9* t = nullptr;
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                   D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                   nullptr, nullptr, &t)) ||
        !t)
        return nullptr;
    Texture2D* texture = texture_manager.new_texture2d();
    texture->set_name(name);
    texture->attach_device(t, Texture::kind_2d);
    // The creation call gave this function one reference, which is no longer needed once the
    // texture object has been attached.
    t->Release();
    return texture;
}

// version: 0, 50 (static: bit 31 keeps the texture from blending), 51 (skinned 50) or 500.
bool MeshReader::read_textures(uint32_t count, int version) {
    // An entry is at least a 20-byte name and a 4-byte size. The test also bounds the list
    // allocated next.
    if (!fits(count, 24)) return false;
    // The materials of each entry, found once.
    std::vector<std::vector<uint32_t>> users(count);
    for (size_t m = 0; m < texture_index.size(); ++m) {
        // In version 50, 0x80000003 means entry 3 without blending. An index at or beyond count
        // matches no entry, and that material stays untextured.
        uint32_t index = version == 50 ? texture_index[m] & 0x7FFFFFFFu : texture_index[m];
        if (index < count) users[index].push_back(uint32_t(m));
    }
    for (uint32_t t = 0; t < count; ++t) {
        char name[21];
        r.fixed_string(name, sizeof name, 20);
        // Names are looked up without extension: "wall.tga" becomes "wall".
        if (char* dot = std::strchr(name, '.')) *dot = 0;
        uint32_t size = r.u32();
        if (!r.ok() || size > r.remaining()) return false;
        // A texture the manager already has wins over the image in the file, whose bytes are
        // skipped below in every case.
        Texture* texture = texture_manager.find(name);
        if (texture) {
            texture_manager.add_ref(texture);
        } else if (size == 0) {
            texture = texture_manager.load(name, Texture::kind_2d);
        } else {
            texture = texture_from_memory(name, r.here(), size);
        }
        r.skip(size);
        // Each pointer in held stands for one reference, from add_ref, load or creation, and the
        // destructor gives it back.
        if (texture) held.push_back(texture);
        for (uint32_t m : users[t]) {
            bool no_blend = version == 50 && (texture_index[m] & 0x80000000u) != 0;
            Material& mat = mesh.materials[size_t(first_material) + m];
            mat.set_texture(0, texture);
            // Textures with alpha turn on blending and move the material to pass 2. Version 500 is
            // left out because its tags, read later, decide this.
            if (version != 500 && !no_blend && texture && texture->has_alpha() > 0) {
                mat.texture_mode = alpha_texture_mode;
                mat.blend_mode = 1;
                mat.pass = 2;
            }
        }
    }
    return r.ok();
}

bool MeshReader::read_triangles6(uint32_t n, uint32_t vertices, uint32_t uvs, std::vector<FileTriangle>& out) {
    if (!fits(n, 12)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        FileTriangle t;
        for (int k = 0; k < 3; ++k) {
            t.vertex[k] = r.u16();
            t.uv[k] = r.u16();
            // These indices later address the vertex memory and the coordinate list directly, so
            // this is the place that keeps them in range.
            if (t.vertex[k] >= vertices || t.uv[k] >= uvs) return false;
        }
        out.push_back(t);
    }
    return r.ok();
}

bool MeshReader::read_triangles3(plane& p, int32_t material, uint32_t n, int32_t first, uint32_t vertices) {
    if (!fits(n, 6)) return false;
    // All indices are read and checked before a triangle is added. They count from the material's
    // own vertices: with first 100, index 5 becomes vertex 105.
    std::vector<uint16_t> indices(size_t(n) * 3);
    for (uint16_t& i : indices) {
        i = r.u16();
        if (i >= vertices) return false;
    }
    int32_t at = p.add_triangles(int32_t(n));
    for (uint32_t i = 0; i < n; ++i)
        p.set_triangle(at + int32_t(i), uint16_t(material), uint16_t(first + indices[i * 3]),
                       uint16_t(first + indices[i * 3 + 1]), uint16_t(first + indices[i * 3 + 2]));
    return r.ok();
}

bool MeshReader::read_strip(plane& p, int32_t material, uint32_t length, int32_t first, uint32_t vertices) {
    // A strip of length 0 has no indices in the file, not even the two leading ones; the callers'
    // byte counts follow the same rule.
    if (length == 0) return true;
    // length counts triangles, so length + 2 indices follow. The strip total of the mesh must also
    // stay within 16 bits.
    if (length > 0xFFFFu - 2 || uint32_t(p.strip_total) + length > 0xFFFFu || !fits(uint64_t(length) + 2, 2))
        return false;
    std::vector<uint16_t> indices(size_t(length) + 2);
    for (uint16_t& i : indices) {
        i = r.u16();
        if (i >= vertices) return false;
    }
    int32_t at = p.reserve_strip(material, int32_t(length));
    // The strip is kept as it is for strip drawing and also unrolled below into separate
    // triangles, so the mesh holds both forms.
    for (size_t k = 0; k < indices.size(); ++k) p.strip_indices[size_t(at) + k] = uint16_t(first + indices[k]);
    std::vector<uint16_t> triangles;
    uint16_t a = indices[0], b = indices[1];
    int parity = 0;
    for (size_t k = 2; k < indices.size(); ++k) {
        uint16_t c = indices[k];
        // Indices 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3): every second triangle swaps two corners
        // to keep its winding. Triangles with a repeated corner are dropped, yet parity still
        // flips, or all later ones would face the wrong way.
        if (a != b && b != c && a != c) {
            if (parity == 0) triangles.insert(triangles.end(), {a, b, c});
            else triangles.insert(triangles.end(), {b, a, c});
        }
        parity ^= 1;
        a = b;
        b = c;
    }
    int32_t n = int32_t(triangles.size() / 3);
    int32_t t0 = p.add_triangles(n);
    for (int32_t i = 0; i < n; ++i)
        p.set_triangle(t0 + i, uint16_t(material), uint16_t(first + triangles[size_t(i) * 3]),
                       uint16_t(first + triangles[size_t(i) * 3 + 1]), uint16_t(first + triangles[size_t(i) * 3 + 2]));
    return true;
}

// n vertices of 32 bytes (normal, position, u, v) into p from vertex first on (already added).
bool MeshReader::read_vertices32(plane& p, int32_t first, uint32_t n) {
    if (!fits(n, 32)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        BaseVertex v;
        // Here the normal comes before the position, the reverse of version 0. Braces make the
        // three reads run left to right, which the arguments of a plain function call would not
        // guarantee.
        v.normal = {r.f32(), r.f32(), r.f32()};
        v.position = {r.f32(), r.f32(), r.f32()};
        v.colour = default_vertex_colour;
        v.u = r.f32();
        v.v = r.f32();
        // The cast holds for the standard vertex kind alone; skinned vertices are written by
        // skinned_vertex instead.
        static_cast<BaseVertex*>(p.get_vertices())[first + int32_t(i)] = v;
    }
    return r.ok();
}

void MeshReader::set_uv(int32_t index, float u, float v) {
    // Works for both vertex kinds: the stride comes from the mesh and the offset from the layout
    // in use.
    uint8_t* base = static_cast<uint8_t*>(mesh.get_vertices());
    uint32_t stride = 0;
    mesh.get_vertices(&stride);
    size_t at = mesh.vertex_kind == VERTEX_SKIN ? offsetof(HardwareSkinVertex, u) : offsetof(BaseVertex, u);
    float uv[2] = {u, v};
    std::memcpy(base + size_t(index) * stride + at, uv, sizeof uv);
}

// Version 0: triangles material by material; each corner's vertex takes the coordinates it names.
void MeshReader::apply_triangles0(const std::vector<FileTriangle>& triangles, const std::vector<uint32_t>& ends,
                                  const std::vector<float>& uvs) {
    int32_t at = mesh.add_triangles(int32_t(triangles.size()));
    // ends holds running totals. With ends 2, 2, 5, triangle 2 moves m from 0 past the empty
    // material 1 to 2, which is why the step is a loop.
    size_t m = 0;
    for (size_t i = 0; i < triangles.size(); ++i) {
        while (m < ends.size() && i >= ends[m]) ++m;
        const FileTriangle& t = triangles[i];
        // A vertex shared by several corners keeps the coordinates of the last one. The vertices
        // must have been added by now, and this must come after they are written, or zeros would
        // replace the coordinates.
        for (int k = 0; k < 3; ++k) set_uv(t.vertex[k], uvs[size_t(t.uv[k]) * 2], uvs[size_t(t.uv[k]) * 2 + 1]);
        mesh.set_triangle(at + int32_t(i), uint16_t(first_material + int32_t(m)), t.vertex[0], t.vertex[1],
                          t.vertex[2]);
    }
}

// Detail levels of this version are not kept, but their sizes must be walked through so that the
// file position ends behind the mesh. Each level takes at least 8 bytes, so a false level count
// runs out of data and fails.
bool MeshReader::skip_levels0(uint32_t levels, uint32_t materials) {
    for (uint32_t l = 0; l < levels; ++l) {
        if (!fits(1, 8)) return false;
        uint32_t c = r.u32(), v = r.u32();
        if (!fits(uint64_t(c) * 8 + uint64_t(v) * 24, 1)) return false;
        r.skip(size_t(c) * 8 + size_t(v) * 24);
        for (uint32_t m = 0; m < materials; ++m) {
            if (!fits(1, 4)) return false;
            uint32_t n = r.u32();
            if (!fits(n, 12)) return false;
            r.skip(size_t(n) * 12);
        }
    }
    return r.ok();
}

bool MeshReader::skip_levels50(uint32_t levels, uint32_t materials) {
    for (uint32_t l = 0; l < levels; ++l)
        for (uint32_t m = 0; m < materials; ++m) {
            if (!fits(1, 8)) return false;
            uint32_t n = r.u32(), v = r.u32();
            // Summing in 64 bits before the test lets the skip use the same numbers without a
            // wrap.
            if (!fits(uint64_t(n) * 6 + uint64_t(v) * 32, 1)) return false;
            r.skip(size_t(n) * 6 + size_t(v) * 32);
        }
    return r.ok();
}

// Version 0's materials with their triangles, then the texture entries and the coordinate list.
bool MeshReader::materials0(uint32_t m, uint32_t t, uint32_t v, uint32_t c, std::vector<FileTriangle>& triangles,
                            std::vector<uint32_t>& ends, std::vector<float>& uvs) {
    // v and c come from the header and are needed here because the triangles precede the lists
    // they point into.
    first_material = mesh.add_materials(int32_t(m));
    texture_index.assign(m, 0);
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t n = r.u32();
        if (!material_colours(int32_t(i), false, false)) return false;
        texture_index[i] = r.u32();
        if (!read_triangles6(n, v, c, triangles)) return false;
        // The total so far, not this material's own count; apply_triangles0 relies on that.
        ends.push_back(uint32_t(triangles.size()));
    }
    if (!read_textures(t, 0) || !fits(c, 8)) return false;
    uvs.resize(size_t(c) * 2);
    for (float& f : uvs) f = r.f32();
    return true;
}

bool MeshReader::body0() {
    if (!fits(1, 20)) return false;
    // Coordinates are counted before vertices here, whereas skinned0 has the two the other way
    // round.
    uint32_t m = r.u32(), t = r.u32(), c = r.u32(), v = r.u32(), l = r.u32();
    // A least size for everything announced, tested before memory is taken. A material needs 44
    // bytes: triangle count, three colours of 12 and a texture index. Material numbers must fit 16
    // bits because triangles store them so.
    if (m > 0xFFFF || v > uint32_t(max_mesh_vertices) ||
        !fits(uint64_t(m) * 44 + uint64_t(t) * 24 + uint64_t(c) * 8 + uint64_t(v) * 24, 1))
        return false;
    std::vector<FileTriangle> triangles;
    std::vector<uint32_t> ends;
    std::vector<float> uvs;
    if (!materials0(m, t, v, c, triangles, ends, uvs)) return false;
    // The bytes of triangles and texture images were not part of the first test, so the vertex
    // list is measured again against what is left.
    if (!fits(v, 24)) return false;
    int32_t first = mesh.add_vertices(int32_t(v));
    for (uint32_t i = 0; i < v; ++i) {
        BaseVertex vertex;
        vertex.position = {r.f32(), r.f32(), r.f32()};
        vertex.normal = {r.f32(), r.f32(), r.f32()};
        vertex.colour = default_vertex_colour;
        vertex.u = vertex.v = 0.0f;
        static_cast<BaseVertex*>(mesh.get_vertices())[first + int32_t(i)] = vertex;
    }
    apply_triangles0(triangles, ends, uvs);
    return skip_levels0(l, m);
}

bool MeshReader::body50() {
    if (!fits(1, 12)) return false;
    uint32_t m = r.u32(), t = r.u32(), l = r.u32();
    // 48 bytes per material: two counts, 36 of colours and the texture index.
    if (m > 0xFFFF || l > max_levels || !fits(uint64_t(m) * 48 + uint64_t(t) * 24, 1)) return false;
    first_material = mesh.add_materials(int32_t(m));
    texture_index.assign(m, 0);
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t n = r.u32(), v = r.u32();
        if (!material_colours(int32_t(i), false, false)) return false;
        texture_index[i] = r.u32();
        if (uint64_t(mesh.get_vertex_count()) + v > uint64_t(max_mesh_vertices) ||
            !fits(uint64_t(n) * 6 + uint64_t(v) * 32, 1))
            return false;
        // Every material brings its own vertices. The test above is made against the running
        // total, since triangles address the whole mesh with 16-bit numbers.
        int32_t first = mesh.add_vertices(int32_t(v));
        if (!read_triangles3(mesh, first_material + int32_t(i), n, first, v)) return false;
        if (!read_vertices32(mesh, first, v)) return false;
    }
    // The textures come after all materials because their entries look up users in the completed
    // texture_index.
    return read_textures(t, 50) && skip_levels50(l, m);
}

bool MeshReader::read_levels500(uint32_t levels, uint32_t materials) {
    for (uint32_t l = 1; l <= levels; ++l) {
        int32_t n = int32_t(l);
        plane* level = mesh.get_lod(n, false);
        // An existing level is reused and emptied; a missing one is made. Levels number their
        // materials as the mesh does, through first_material.
        if (!level) level = mesh.set_lod(int32_t(l), nullptr);
        level->create(0, 0, 0, 0);
        for (uint32_t j = 0; j < materials; ++j) {
            if (!fits(1, 8)) return false;
            uint32_t s = r.u32(), v = r.u32();
            uint64_t strip_bytes = s ? (uint64_t(s) + 2) * 2 : 0;
            if (uint64_t(level->get_vertex_count()) + v > uint64_t(max_mesh_vertices) ||
                !fits(strip_bytes + uint64_t(v) * 32, 1))
                return false;
            int32_t first = level->add_vertices(int32_t(v));
            if (!read_strip(*level, first_material + int32_t(j), s, first, v)) return false;
            if (!read_vertices32(*level, first, v)) return false;
        }
        level->use_strips(true);
        level->set_changed(0xFFFFFFFF);
        level->group_by_material(false);
    }
    if (levels > 0) {
        // The number of levels doubles as the switch. A radius of 10 gives a distance of 125; 400
        // stands in when the file gives no radius.
        mesh.lod_enabled = uint8_t(levels);
        mesh.lod_distance = radius == 0.0f ? 400.0f : radius * 12.5f;
    }
    return true;
}

// Optional blocks after the textures, each led by a tag. A tag that is not handled ends the list,
// so a file must close with one; running out of bytes first is a failure. The textures must
// already be set, since tag 1 looks at their alpha.
bool MeshReader::read_tags(uint32_t materials) {
    for (;;) {
        if (!fits(1, 4)) return false;
        uint32_t tag = r.u32();
        if (tag == 1) {
            if (!fits(materials, 8)) return false;
            for (uint32_t i = 0; i < materials; ++i) {
                int32_t alpha = r.i32();
                r.i32(); // a second texture: not used
                // -1 leaves the material as it was.
                if (alpha == -1) continue;
                Material& mat = mesh.materials[size_t(first_material) + i];
                mat.texture_mode = alpha_texture_mode;
                mat.blend_mode = 1;
                Texture* texture = mat.textures[0];
                // In a static mesh a texture with one alpha bit stays in pass 1; other alpha
                // materials, and those of a skinned mesh, go to pass 2.
                mat.pass = !skinned && texture && texture->alpha_bits() == 1 ? 1 : 2;
            }
        } else if (tag == 2) {
            if (!fits(materials, 9)) return false;
            for (uint32_t i = 0; i < materials; ++i) {
                int32_t specular = r.i32();
                r.u32();
                uint8_t flags = r.u8();
                Material& mat = mesh.materials[size_t(first_material) + i];
                // -1 gives black specular with no power; otherwise the colour from the material
                // record stays and gets a power of 50.
                if (specular == -1) mat.set_specular({0, 0, 0, 255}, 0.0f);
                else mat.power = 50.0f;
                // Sets the cull code in the low four bits to 2, no culling, and keeps the higher
                // bits: 0x11 becomes 0x12.
                if (flags) mat.raster_flags = (mat.raster_flags & ~0xDu) | 0x2u;
            }
        } else if (tag == 3 && !skinned) {
            // A non-zero value points all normals of the mesh along +z; its detail levels keep
            // theirs. In a skinned mesh tag 3 ends the list, as its vertices may not be
            // BaseVertex.
            uint32_t flat = r.u32();
            if (flat && mesh.get_vertex_count() > 0) {
                auto* v = static_cast<BaseVertex*>(mesh.get_vertices());
                for (int32_t i = 0; i < mesh.get_vertex_count(); ++i) v[i].normal = {0.0f, 0.0f, 1.0f};
            }
        } else {
            return r.ok();
        }
    }
}

bool MeshReader::body500() {
    if (!fits(1, 28)) return false;
    uint32_t m = r.u32(), t = r.u32(), l = r.u32();
    centre = {r.f32(), r.f32(), r.f32()};
    radius = r.f32();
    // 92 bytes per material: two counts, four colours of 16, 16 skipped bytes and the texture
    // index.
    if (m > 0xFFFF || l > max_levels || !fits(uint64_t(m) * 92 + uint64_t(t) * 24, 1)) return false;
    first_material = mesh.add_materials(int32_t(m));
    texture_index.assign(m, 0);
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t s = r.u32(), v = r.u32();
        if (!material_colours(int32_t(i), true, true)) return false;
        r.skip(16);
        texture_index[i] = r.u32();
        uint64_t strip_bytes = s ? (uint64_t(s) + 2) * 2 : 0;
        if (uint64_t(mesh.get_vertex_count()) + v > uint64_t(max_mesh_vertices) ||
            !fits(strip_bytes + uint64_t(v) * 32, 1))
            return false;
        int32_t first = mesh.add_vertices(int32_t(v));
        if (!read_strip(mesh, first_material + int32_t(i), s, first, v)) return false;
        if (!read_vertices32(mesh, first, v)) return false;
    }
    mesh.use_strips(true);
    // The order is that of the file, and it also lets the levels use the radius and the tags the
    // textures.
    return read_textures(t, 500) && read_levels500(l, m) && read_tags(m);
}

// One skinned vertex record at mesh vertex index of the given file material.
bool MeshReader::skinned_vertex(int version, int32_t index, int32_t material) {
    float u = 0.0f, v = 0.0f;
    uint32_t count = 0, extra = 0;
    // Version 0 has no coordinates in the vertex, and its two counts stand in the opposite order
    // to later versions.
    if (version == 0) {
        if (!fits(1, 8)) return false;
        count = r.u32();
        extra = r.u32();
    } else {
        if (!fits(1, 16)) return false;
        u = r.f32();
        v = r.f32();
        extra = r.u32();
        count = r.u32();
    }
    // Bone, weight and offset take 20 bytes; version 500 adds a normal of 12.
    uint32_t each = version == 500 ? 32 : 20;
    if (!fits(uint64_t(extra) * 4 + uint64_t(count) * each, 1)) return false;
    if (version == 0) {
        std::vector<Influence> list(count);
        for (Influence& in : list) {
            in.bone = r.u32();
            in.offset = {r.f32(), r.f32(), r.f32()};
            in.normal = in.offset;
            in.weight = r.f32();
        }
        // The extra words are passed over. They follow the influences in version 0 and precede
        // them in later versions.
        r.skip(size_t(extra) * 4);
        for (const Influence& in : list) {
            // Bone numbers turn into shader registers below, so one outside the skeleton fails the
            // file.
            if (in.bone >= bone_count) return false;
            // Influences go to the last skin vertex, so callers must add one just before each
            // call.
            skin->add_bone(skin->count - 1, int32_t(in.bone), in.offset, in.normal, in.weight);
        }
    } else {
        r.skip(size_t(extra) * 4);
        for (uint32_t k = 0; k < count; ++k) {
            Influence in;
            in.bone = r.u32();
            in.weight = r.f32();
            in.offset = {r.f32(), r.f32(), r.f32()};
            in.normal = version == 500 ? Vec3{r.f32(), r.f32(), r.f32()} : in.offset;
            if (in.bone >= bone_count) return false;
            skin->add_bone(skin->count - 1, int32_t(in.bone), in.offset, in.normal, in.weight);
        }
    }
    SkinVertex& sv = skin->vertices[skin->count - 1];
    bool hardware = mesh.vertex_kind == VERTEX_SKIN;
    // The hardware vertex has room for two influences. The cut comes before normalize, which then
    // works on the kept ones alone, and the message appears once per material, not once per
    // vertex.
    if (version == 500 && hardware && count >= 3) {
        if (sv.count > 2) sv.count = 2;
        if (!warned[size_t(material)]) {
            warned[size_t(material)] = 1;
            error_reporter.message("attached bone count >= 3 !!! in file %s", file.name);
        }
    }
    skin->normalize(skin->count - 1);
    uint32_t stride = 0;
    uint8_t* at = static_cast<uint8_t*>(mesh.get_vertices(&stride)) + size_t(index) * stride;
    if (hardware) {
        // Zeroed first, so a vertex with a single influence has weight 0 and register 0 for the
        // second.
        HardwareSkinVertex hv{};
        for (int k = 0; k < 2 && k < sv.count; ++k) {
            const SkinInfluence& in = sv.influences[k];
            if (k == 0) {
                hv.position = in.position;
                hv.normal = in.normal;
            } else {
                hv.position2 = in.position;
                hv.normal2[0] = in.normal.x;
                hv.normal2[1] = in.normal.y;
                hv.normal2[2] = in.normal.z;
            }
            // Each bone takes three constant registers: bone 5 starts at register 15.
            hv.registers[k] = int16_t(3 * in.bone);
            hv.weights[k] = in.weight;
        }
        hv.colour = default_vertex_colour;
        hv.u = u;
        hv.v = v;
        std::memcpy(at, &hv, sizeof hv);
    } else {
        // Position and normal stay zero here; the influences kept in skin hold the data for them.
        BaseVertex bv{};
        bv.colour = default_vertex_colour;
        bv.u = u;
        bv.v = v;
        std::memcpy(at, &bv, sizeof bv);
    }
    return r.ok();
}

bool MeshReader::skinned0() {
    if (!fits(1, 20)) return false;
    uint32_t m = r.u32(), t = r.u32(), v = r.u32(), c = r.u32();
    r.u32();
    if (m > 0xFFFF || v > uint32_t(max_mesh_vertices) ||
        !fits(uint64_t(m) * 44 + uint64_t(t) * 24 + uint64_t(c) * 8 + uint64_t(v) * 8, 1))
        return false;
    warned.assign(m, 0);
    std::vector<FileTriangle> triangles;
    std::vector<uint32_t> ends;
    std::vector<float> uvs;
    if (!materials0(m, t, v, c, triangles, ends, uvs)) return false;
    int32_t first = mesh.add_vertices(int32_t(v));
    for (uint32_t i = 0; i < v; ++i) {
        // One skin vertex per mesh vertex, added in the same order, so that the two lists run side
        // by side.
        skin->add_vertices(1);
        if (!skinned_vertex(0, first + int32_t(i), 0)) return false;
    }
    // Must follow the loop, which writes whole vertices with coordinates of zero.
    apply_triangles0(triangles, ends, uvs);
    return true;
}

bool MeshReader::skinned50() {
    if (!fits(1, 12)) return false;
    uint32_t m = r.u32(), t = r.u32();
    r.u32();
    if (m > 0xFFFF || !fits(uint64_t(m) * 48 + uint64_t(t) * 24, 1)) return false;
    first_material = mesh.add_materials(int32_t(m));
    texture_index.assign(m, 0);
    warned.assign(m, 0);
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t n = r.u32(), v = r.u32();
        if (!material_colours(int32_t(i), false, false)) return false;
        texture_index[i] = r.u32();
        if (uint64_t(mesh.get_vertex_count()) + v > uint64_t(max_mesh_vertices) ||
            !fits(uint64_t(n) * 6 + uint64_t(v) * 16, 1))
            return false;
        int32_t first = mesh.add_vertices(int32_t(v));
        if (!read_triangles3(mesh, first_material + int32_t(i), n, first, v)) return false;
        for (uint32_t k = 0; k < v; ++k) {
            skin->add_vertices(1);
            if (!skinned_vertex(50, first + int32_t(k), int32_t(i))) return false;
        }
    }
    // 51 blends as version 50 does but gives bit 31 of a texture index no special meaning.
    return read_textures(t, 51);
}

bool MeshReader::skinned500() {
    if (!fits(1, 28)) return false;
    uint32_t m = r.u32(), t = r.u32();
    r.u32();
    centre = {r.f32(), r.f32(), r.f32()};
    radius = r.f32();
    // 76 bytes per material: as in the static form but without the emissive colour.
    if (m > 0xFFFF || !fits(uint64_t(m) * 76 + uint64_t(t) * 24, 1)) return false;
    first_material = mesh.add_materials(int32_t(m));
    texture_index.assign(m, 0);
    warned.assign(m, 0);
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t s = r.u32(), v = r.u32();
        if (!material_colours(int32_t(i), true, false)) return false;
        r.skip(16);
        texture_index[i] = r.u32();
        uint64_t strip_bytes = s ? (uint64_t(s) + 2) * 2 : 0;
        if (uint64_t(mesh.get_vertex_count()) + v > uint64_t(max_mesh_vertices) ||
            !fits(strip_bytes + uint64_t(v) * 16, 1))
            return false;
        int32_t first = mesh.add_vertices(int32_t(v));
        if (!read_strip(mesh, first_material + int32_t(i), s, first, v)) return false;
        for (uint32_t k = 0; k < v; ++k) {
            skin->add_vertices(1);
            if (!skinned_vertex(500, first + int32_t(k), int32_t(i))) return false;
        }
    }
    mesh.use_strips(true);
    return read_textures(t, 500) && read_tags(m);
}

void MeshReader::finish() {
    // Replaces the ambient colour read from the file, in all materials of the mesh.
    for (Material& m : mesh.materials) m.ambient = default_material_colour();
    mesh.set_changed(0xFFFFFFFF);
    mesh.group_by_material(false);
}

int32_t MeshReader::read_static() {
    // The mesh is emptied before anything is checked, so its former contents are gone even when
    // the result is 0. The vertex kind must be set before vertices are added.
    mesh.create(0, 0, 0, 1);
    mesh.set_vertex_kind(VERTEX_STANDARD);
    mesh.owner_kind = plane::owner_actor;
    if (!r.need(4)) return 0;
    uint32_t version = r.u32();
    bool ok = false;
    switch (version) {
    case 0: ok = body0(); break;
    case 50: ok = body50(); break;
    case 500: ok = body500(); break;
    default: return 0;
    }
    if (!ok) return 0;
    finish();
    return 1;
}

int32_t MeshReader::read_skinned(bool allow_hardware_skinning) {
    skinned = true;
    uint32_t version = r.u32();
    bone_count = r.u32();
    // The result is held back until the mesh has been set up; a bad header then returns 0 with an
    // empty mesh of one frame.
    bool header = r.ok() && bone_count <= max_bones;
    // At least one frame, so that the mesh can always be placed.
    mesh.create(0, 0, 0, header && bone_count > 0 ? int32_t(bone_count) : 1);
    // At three registers per bone, 24 bones take 72 constants and 40 take 120. A skeleton above
    // the limit gets standard vertices instead.
    uint32_t limit = D3DSHADER_VERSION_MAJOR(device_object.caps.VertexShaderVersion) < 2 ? 24 : 40;
    bool hardware = allow_hardware_skinning && device_object.shader_skinning && bone_count <= limit;
    mesh.set_vertex_kind(hardware ? VERTEX_SKIN : VERTEX_STANDARD);
    skin->deinit();
    mesh.owner_kind = plane::owner_actor;
    if (!header) return 0;
    bool ok = false;
    switch (version) {
    case 0: ok = skinned0(); break;
    case 50: ok = skinned50(); break;
    case 500: ok = skinned500(); break;
    default: return 0;
    }
    if (!ok) return 0;
    finish();
    if (version == 500) {
        skin->sphere[0] = centre.x;
        skin->sphere[1] = centre.y;
        skin->sphere[2] = centre.z;
        // The sphere gets half the file's radius: 3 becomes 1.5. Older versions carry no sphere,
        // so theirs is computed from the skin.
        skin->sphere[3] = radius * 0.5f;
        skin->bounds_given = 1;
    } else {
        skin->compute_bounds();
    }
    return 1;
}

} // namespace

int32_t plane::read_mesh_file(MemFile& file) {
    // The static path does not touch the skin, so it can be null. The file position is set when
    // reader goes out of scope, after the result is known.
    MeshReader reader(*this, file, nullptr);
    return reader.read_static();
}

int32_t plane::read_skinned_mesh_file(MemFile& file, SkinData& skin, bool allow_hardware_skinning) {
    MeshReader reader(*this, file, &skin);
    return reader.read_skinned(allow_hardware_skinning);
}
