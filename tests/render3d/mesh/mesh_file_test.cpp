// Mesh files: what the writer makes the readers give back, for every version and vertex kind, the texture
// entries, the version-500 sections and detail levels, and files that are refused.
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "render3d/geometry.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/textures/texture_fixture.h"
#include "tests/support/platform/image_fixtures.h"
#include "tools/mesh_writer.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tools;
using test::Bytes;

// The kind-8 vertex as the reader lays it out.
struct SkinVertex8 {
    // Offset of the vertex from the bone of its first influence, stored unweighted; position2
    // holds the same for the second influence.
    Vec3 position;
    // Normalised weights: influences of 3 and 1 are stored as 0.75 and 0.25, and the unused third
    // stays 0.
    float weights[3];
    Vec3 normal;
    Vec3 position2;
    // Three registers belong to each bone, so an entry is three times the bone index: bone 1 is
    // stored as 3.
    int16_t registers[4];
    float normal2[4];
    uint32_t colour;
    float u, v;
};
// The tests cast the mesh's raw vertex memory to this struct, so a different size would shift
// every vertex after the first. The sum is 48 bytes of vectors and weights, 8 of registers, 16 for
// normal2, 4 for the colour and 8 for u and v.
static_assert(sizeof(SkinVertex8) == 84);

// The readers give this to every vertex and also to the material's ambient, whatever the file
// holds. 0xF0 is 240, the default channel value of a material.
constexpr uint32_t default_colour = 0xFFF0F0F0u;

MeshVertex vertex(float x, float y, float u, float v) {
    MeshVertex m;
    m.position = {x, y, 0.0f};
    m.normal = {0.0f, 1.0f, 0.0f};
    m.u = u;
    m.v = v;
    return m;
}

// Weights may have any sum, since the readers normalise them per vertex.
MeshInfluence influence(uint32_t bone, float weight, Vec3 offset, Vec3 normal = {0.0f, 0.0f, 1.0f}) {
    MeshInfluence i;
    i.bone = bone;
    i.weight = weight;
    i.offset = offset;
    i.normal = normal;
    return i;
}

// A square of four vertices in one material: the triangles (0, 1, 2) and (2, 1, 3), or the strip 0, 1, 2, 3
// in version 500. Skinned vertices lean 3 : 1 on bones i % 2 and 1.
MeshFile square(uint32_t version, bool skinned, uint32_t bones = 2) {
    MeshFile f;
    f.version = version;
    f.skinned = skinned;
    f.bone_count = bones;
    MeshMaterial m;
    // Red on purpose: it differs from the default ambient, so the round trip can tell that the
    // reader overwrites it.
    m.ambient = {1.0f, 0.0f, 0.0f, 1.0f};
    m.diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        // The corners run (0, 0), (1, 0), (0, 1), (1, 1). The steps of 0.25 are exact in binary,
        // so the tests may compare coordinates with EXPECT_EQ.
        MeshVertex v = vertex(float(i % 2), float(i / 2), 0.25f * float(i), 1.0f - 0.25f * float(i));
        if (skinned) {
            // Vertices 1 and 3 carry two influences on the same bone, 1. The offsets (i, 0, 0) and
            // (0, i, 0) lie on different axes, which shows in a test which influence a value came
            // from.
            v.influences.push_back(influence(uint32_t(i % 2), 3.0f, {float(i), 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}));
            v.influences.push_back(influence(1, 1.0f, {0.0f, float(i), 0.0f}, {0.0f, 1.0f, 0.0f}));
        }
        m.geometry.vertices.push_back(v);
    }
    // Both forms describe the same triangles: the second step of the strip, 1, 2, 3, has its first
    // two indices swapped and becomes (2, 1, 3).
    if (version == 500) m.geometry.strip = {0, 1, 2, 3};
    else m.geometry.triangles = {{{0, 1, 2}}, {{2, 1, 3}}};
    f.materials.push_back(m);
    return f;
}

// Type 2 is an uncompressed true-colour TGA, and the 8 declares eight alpha bits per pixel. The
// product is taken in size_t, so large sides do not overflow an int.
std::string tga32(uint16_t w, uint16_t h, uint8_t alpha) {
    return test::tga_file(2, w, h, 32, 8, test::repeated_texel({0x40, 0x80, 0xC0, alpha}, size_t(w) * h));
}

std::string tga24(uint16_t w, uint16_t h) {
    return test::tga_file(2, w, h, 24, 0, test::repeated_texel({0x40, 0x80, 0xC0}, size_t(w) * h));
}

// The index list is flat, three per triangle, so triangle i starts at 3 * i.
std::vector<uint16_t> record(const plane& p, int i) {
    const uint16_t* r = p.get_triangles() + i * 3;
    return {r[0], r[1], r[2]};
}

uint32_t argb(const Colour& c) {
    uint32_t v = 0;
    c.to_argb(v);
    return v;
}

// The mesh and the skin data live for the whole test, and repeated reads go into the same objects.
// A test that reads twice therefore also checks that the second read replaces what the first one
// left.
class MeshFileTest : public test::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_textures());
    }
    void TearDown() override {
        // The mesh goes before the texture manager shuts down, because its materials hold
        // references to textures of that manager.
        mesh.reset();
        skin.reset();
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }

    std::string bytes_of(const MeshFile& f) {
        std::string bytes, error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a string. On failure the writer's message is printed
        // and the test goes on with whatever bytes there are.
        EXPECT_TRUE(build_mesh_file(f, bytes, error)) << error;
        return bytes;
    }
    // Writes the bytes to a file in the test directory and opens it through the engine's own path
    // form. The hardware flag only matters to the skinned reader; the static one has no such
    // choice.
    int32_t read_bytes(const std::string& bytes, bool skinned, bool hardware = false) {
        dir.write("MODEL/T.SMO", bytes);
        MemFile file;
        file.open("MODEL\\T.SMO");
        if (!mesh) mesh = std::make_unique<plane>(VERTEX_STANDARD, 0);
        if (!skin) skin = std::make_unique<SkinData>();
        int32_t result = skinned ? mesh->read_skinned_mesh_file(file, *skin, hardware) : mesh->read_mesh_file(file);
        file.close();
        return result;
    }
    int32_t read(const MeshFile& f, bool hardware = false) { return read_bytes(bytes_of(f), f.skinned, hardware); }

    // Valid only while the mesh's vertex_kind is VERTEX_STANDARD, and i must be below the vertex
    // count; nothing here checks either. The hardware accessor needs VERTEX_SKIN in the same way.
    BaseVertex& standard(int i) { return static_cast<BaseVertex*>(mesh->get_vertices())[i]; }
    SkinVertex8& hardware(int i) { return static_cast<SkinVertex8*>(mesh->get_vertices())[i]; }

    std::unique_ptr<plane> mesh;
    std::unique_ptr<SkinData> skin;
};

// ---- Round trips ----

struct RoundTrip {
    const char* name;
    uint32_t version;
    bool skinned;
    // Asks the skinned reader for shader skinning; kind below is the vertex layout expected in
    // return.
    bool hardware;
    VertexKind kind;
};

class MeshRoundTrip : public MeshFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(MeshRoundTrip, TheReaderGivesBackWhatTheWriterWrote) {
    const RoundTrip& c = GetParam();
    ASSERT_EQ(read(square(c.version, c.skinned), c.hardware), 1);
    EXPECT_EQ(mesh->owner_kind, uint32_t(plane::owner_actor));
    EXPECT_EQ(mesh->vertex_kind, c.kind);
    // A skinned mesh gets one frame per bone, and square makes two bones; a static mesh has a
    // single frame.
    EXPECT_EQ(mesh->frame_count, c.skinned ? 2 : 1);
    ASSERT_EQ(mesh->material_count(), 1);
    const Material& m = mesh->materials[0];
    EXPECT_EQ(argb(m.diffuse), 0xFF7F3FFFu); // 0.5 and 0.25 of 255, truncated
    EXPECT_EQ(argb(m.ambient), default_colour) << "the file's ambient is overwritten";
    EXPECT_EQ(m.power, c.version == 500 ? 50.0f : 0.0f); // the specular section turns it on
    ASSERT_EQ(mesh->get_vertex_count(), 4);
    ASSERT_EQ(mesh->get_triangle_count(), 2);
    // The same two triangles are expected from the index lists of versions 0 and 50 and from the
    // unrolled strip of version 500.
    EXPECT_EQ(record(*mesh, 0), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(record(*mesh, 1), (std::vector<uint16_t>{2, 1, 3}));
    EXPECT_EQ(mesh->get_triangle_materials()[1], 0);
    if (c.version == 500) {
        EXPECT_EQ(mesh->strips_on, 1);
        EXPECT_EQ(mesh->strip_indices, (std::vector<uint16_t>{0, 1, 2, 3}));
    }
    for (int i = 0; i < 4; ++i) {
        float u = 0.25f * float(i), v = 1.0f - 0.25f * float(i);
        if (c.kind == VERTEX_SKIN) {
            const SkinVertex8& h = hardware(i);
            EXPECT_EQ(h.u, u);
            EXPECT_EQ(h.v, v);
            EXPECT_EQ(h.colour, default_colour);
            // Vertex i leans on bone i % 2 and on bone 1, and each index is multiplied by the
            // three registers of a bone: 0 or 3, then 3.
            EXPECT_EQ(h.registers[0], 3 * (i % 2));
            EXPECT_EQ(h.registers[1], 3);
            EXPECT_FLOAT_EQ(h.weights[0], 0.75f);
            EXPECT_FLOAT_EQ(h.weights[1], 0.25f);
            EXPECT_EQ(h.weights[2], 0.0f);
            EXPECT_EQ(h.position.x, float(i));
            EXPECT_EQ(h.position2.y, float(i));
        } else {
            const BaseVertex& b = standard(i);
            EXPECT_EQ(b.u, u);
            EXPECT_EQ(b.v, v);
            EXPECT_EQ(b.colour, default_colour);
            // Skinned positions are left out here because they depend on the pose; deform fills
            // them, and the bone frame test below checks them.
            if (!c.skinned) {
                EXPECT_EQ(b.position.x, float(i % 2));
                EXPECT_EQ(b.position.y, float(i / 2));
                EXPECT_EQ(b.normal.y, 1.0f);
            }
        }
    }
    // The skin data is filled for both skinning paths. Vertex 3 is the one to look at because its
    // first influence is on bone 3 % 2 = 1 and its offsets are not zero.
    if (c.skinned) {
        ASSERT_EQ(skin->count, 4);
        const SkinVertex& s = skin->vertices[3];
        ASSERT_EQ(s.count, 2);
        EXPECT_EQ(s.influences[0].bone, 1);
        EXPECT_FLOAT_EQ(s.influences[0].weight, 0.75f);
        EXPECT_EQ(s.influences[0].position.x, 3.0f);
        // Versions 0 and 50 carry no normals: the offset stands in for one.
        Vec3 normal = s.influences[1].normal;
        EXPECT_EQ(normal.y, c.version == 500 ? 1.0f : 3.0f);
    }
}

// Three versions, each read as static, software skinned and hardware skinned. The name in the row
// becomes the suffix of the test name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, MeshRoundTrip,
                         ::testing::Values(RoundTrip{"Static0", 0, false, false, VERTEX_STANDARD},
                                           RoundTrip{"Static50", 50, false, false, VERTEX_STANDARD},
                                           RoundTrip{"Static500", 500, false, false, VERTEX_STANDARD},
                                           RoundTrip{"Skinned0Software", 0, true, false, VERTEX_STANDARD},
                                           RoundTrip{"Skinned50Software", 50, true, false, VERTEX_STANDARD},
                                           RoundTrip{"Skinned500Software", 500, true, false, VERTEX_STANDARD},
                                           RoundTrip{"Skinned0Hardware", 0, true, true, VERTEX_SKIN},
                                           RoundTrip{"Skinned50Hardware", 50, true, true, VERTEX_SKIN},
                                           RoundTrip{"Skinned500Hardware", 500, true, true, VERTEX_SKIN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshFileTest, ASoftwareSkinnedMeshIsPosedThroughItsBoneFrames) {
    ASSERT_EQ(read(square(50, true), false), 1);
    mesh->frames[1].local.m[3][0] = 10.0f;
    // The matrix was written directly, so the frame has to be told by hand that it changed before
    // deform uses it.
    mesh->frames[1].set_dirty();
    skin->deform(*mesh);
    // Vertex 3: three quarters of (3, 0, 0) and a quarter of (0, 3, 0), both on bone 1.
    EXPECT_FLOAT_EQ(standard(3).position.x, 12.25f);
    EXPECT_FLOAT_EQ(standard(3).position.y, 0.75f);
    EXPECT_FLOAT_EQ(standard(3).u, 0.75f) << "the coordinates stay";
    EXPECT_EQ(mesh->world_space, 1u);
}

// Version 0 indexes coordinates per triangle corner, while the mesh keeps one pair per vertex, so
// the last corner read wins. Vertex 1 has (0.25, 0.75) of its own and ends with (0.5, 0.125) from
// the second triangle.
TEST_F(MeshFileTest, Version0VertexTakesTheCoordinatesOfTheLastTriangleRead) {
    MeshFile f = square(0, false);
    f.extra_uvs = {0.5f, 0.125f};
    f.materials[0].geometry.triangles[1].uv[1] = 0; // vertex 1 in the second triangle: the extra pair
    ASSERT_EQ(read(f), 1);
    EXPECT_EQ(standard(1).u, 0.5f);
    EXPECT_EQ(standard(1).v, 0.125f);
    EXPECT_EQ(standard(2).u, 0.5f) << "vertex 2 keeps its own pair";
}

TEST_F(MeshFileTest, Version0ReadsPastItsEmbeddedDetailLevelsWithoutLoadingThem) {
    MeshFile f = square(0, false);
    // The level repeats the square's four vertices. A total of 4 afterwards means that they were
    // passed over and not added to the mesh.
    f.levels.push_back({square(0, false).materials[0].geometry});
    ASSERT_EQ(read(f), 1);
    int32_t n = 1;
    EXPECT_EQ(mesh->get_lod(n, false), nullptr);
    EXPECT_EQ(mesh->get_vertex_count(), 4);
}

TEST_F(MeshFileTest, Static50Bit31KeepsTheTextureButNotTheBlending) {
    MeshFile f = square(50, false);
    // The copy is made before the texture is set, so the two materials differ only in bit 31 of
    // the index.
    f.materials.push_back(f.materials[0]);
    f.materials[0].texture = 0 | mesh_no_blend_bit;
    f.materials[1].texture = 0;
    f.textures.push_back({"Glass.tga", tga32(2, 2, 0x80)});
    ASSERT_EQ(read(f), 1);
    const Material& kept = mesh->materials[0];
    const Material& blended = mesh->materials[1];
    ASSERT_NE(kept.textures[0], nullptr);
    // Both materials point to one texture: the static reader strips bit 31 before the lookup and
    // uses it only to leave out the blending.
    EXPECT_EQ(kept.textures[0], blended.textures[0]);
    EXPECT_STREQ(kept.textures[0]->name, "Glass");
    EXPECT_EQ(kept.pass, 1u);
    EXPECT_EQ(kept.blend_mode, 0u);
    EXPECT_EQ(blended.pass, 2u);
    EXPECT_EQ(blended.blend_mode, 1u);
    EXPECT_EQ(blended.texture_mode, 0x20000u);
}

// The skinned reader does not strip bit 31. The index is then 0x80000000, far beyond the single
// entry, so the material stays without a texture and the file is still accepted.
TEST_F(MeshFileTest, Skinned50ComparesTheWholeTextureIndex) {
    MeshFile f = square(50, true);
    f.materials[0].texture = 0 | mesh_no_blend_bit;
    f.textures.push_back({"Glass", tga32(2, 2, 0x80)});
    ASSERT_EQ(read(f), 1);
    EXPECT_EQ(mesh->materials[0].textures[0], nullptr);
}

struct StripCase {
    const char* name;
    std::vector<uint16_t> strip;
    std::vector<std::vector<uint16_t>> triangles;
};

class MeshStrips : public MeshFileTest, public ::testing::WithParamInterface<StripCase> {};

// A step with a repeated index makes no triangle but still counts for the winding. In 0, 1, 1, 2,
// 3 the steps (0, 1, 1) and (1, 1, 2) are dropped; two flips cancel out, so (1, 2, 3) keeps its
// order.
TEST_P(MeshStrips, DegenerateStepsAreSkippedButFlipTheWinding) {
    // The static and the skinned reader have to unroll strips alike. Both passes fill the same
    // mesh, so the counts match only if nothing from the first pass remains.
    for (bool skinned : {false, true}) {
        MeshFile f = square(500, skinned);
        f.materials[0].geometry.strip = GetParam().strip;
        ASSERT_EQ(read(f), 1);
        ASSERT_EQ(mesh->get_triangle_count(), int32_t(GetParam().triangles.size()));
        for (size_t i = 0; i < GetParam().triangles.size(); ++i)
            EXPECT_EQ(record(*mesh, int(i)), GetParam().triangles[i]) << "skinned " << skinned;
        // The stored length counts steps, including the dropped ones: five indices give 3 even
        // though one triangle comes out.
        EXPECT_EQ(mesh->strip_lengths[0], GetParam().strip.size() - 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshStrips,
                         ::testing::Values(StripCase{"Plain", {0, 1, 2, 3}, {{0, 1, 2}, {2, 1, 3}}},
                                           StripCase{"Degenerate", {0, 1, 1, 2, 3}, {{1, 2, 3}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each material's strip in the file starts from 0. The reader adds the vertices already in the
// mesh, four here, to the triangles and also to the stored strip, so the second 0, 1, 2, 3 becomes
// 4, 5, 6, 7.
TEST_F(MeshFileTest, StripsOfLaterMaterialsCountFromTheirOwnFirstVertex) {
    MeshFile f = square(500, false);
    f.materials.push_back(f.materials[0]);
    ASSERT_EQ(read(f), 1);
    ASSERT_EQ(mesh->get_triangle_count(), 4);
    EXPECT_EQ(record(*mesh, 2), (std::vector<uint16_t>{4, 5, 6}));
    EXPECT_EQ(mesh->get_triangle_materials()[2], 1);
    EXPECT_EQ(mesh->strip_indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Three influences on every vertex of two materials.
MeshFile three_influences() {
    // Three bones, so that the third influence on bone 2 is in range. The weights become 3, 1 and
    // 4, which sum to 8.
    MeshFile f = square(500, true, 3);
    for (MeshVertex& v : f.materials[0].geometry.vertices) v.influences.push_back(influence(2, 4.0f, {}));
    // Copied after the third influence is added, so both materials have it on every vertex.
    f.materials.push_back(f.materials[0]);
    return f;
}

TEST_F(MeshFileTest, HardwareSkinKeepsTwoInfluencesAndSaysSoOncePerMaterial) {
    ASSERT_EQ(read(three_influences(), true), 1);
    ASSERT_EQ(mesh->vertex_kind, VERTEX_SKIN);
    // Eight vertices have a third influence but only two boxes appear, one for each material.
    ASSERT_EQ(boxes.shown_count(), 2u);
    EXPECT_EQ(boxes.text(0), "attached bone count >= 3 !!! in file MODEL\\T.SMO");
    ASSERT_EQ(skin->count, 8);
    EXPECT_EQ(skin->vertices[5].count, 2);
    // The third weight is dropped before normalising: 3 / (3 + 1) = 0.75, where all three would
    // have given 3 / 8.
    EXPECT_FLOAT_EQ(skin->vertices[5].influences[0].weight, 0.75f) << "normalised over the two kept";
}

TEST_F(MeshFileTest, SoftwareSkinKeepsAllThreeInfluencesQuietly) {
    ASSERT_EQ(read(three_influences(), false), 1);
    EXPECT_EQ(mesh->vertex_kind, VERTEX_STANDARD);
    EXPECT_EQ(boxes.shown_count(), 0u);
    EXPECT_EQ(skin->vertices[5].count, 3);
    // Here all three weights share the sum of 8, so the third is 4 / 8.
    EXPECT_FLOAT_EQ(skin->vertices[5].influences[2].weight, 0.5f);
}

struct BoneLimitCase {
    const char* name;
    uint32_t shader_version;
    uint32_t bones;
    // Whether the caller permits hardware skinning; the device and the bone count can still turn
    // it down.
    bool allowed;
    VertexKind kind;
};

class MeshBoneLimits : public MeshFileTest, public ::testing::WithParamInterface<BoneLimitCase> {};

TEST_P(MeshBoneLimits, TheDeviceAndTheBoneCountChooseTheSkinningPath) {
    // The reader picks the vertex layout while it loads, so the device's capabilities have to be
    // in place before the read.
    device_object.caps.VertexShaderVersion = GetParam().shader_version;
    device_object.shader_skinning = 1;
    ASSERT_EQ(read(square(500, true, GetParam().bones), GetParam().allowed), 1);
    EXPECT_EQ(mesh->vertex_kind, GetParam().kind);
    // The choice of path leaves the frames alone: there is one per bone either way.
    EXPECT_EQ(mesh->frame_count, int32_t(GetParam().bones));
}

// Each limit is tried at its last accepted count and one above: 24 and 25 bones for shader 1.1, 40
// and 41 for 2.0. At three registers per bone, that is room for 72 and 120 registers. One bone too
// many is no error; the mesh is skinned in software.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshBoneLimits,
    ::testing::Values(BoneLimitCase{"Shader1With24", d3d::D3DVS_VERSION(1, 1), 24, true, VERTEX_SKIN},
                      BoneLimitCase{"Shader1With25", d3d::D3DVS_VERSION(1, 1), 25, true, VERTEX_STANDARD},
                      BoneLimitCase{"Shader2With40", d3d::D3DVS_VERSION(2, 0), 40, true, VERTEX_SKIN},
                      BoneLimitCase{"Shader2With41", d3d::D3DVS_VERSION(2, 0), 41, true, VERTEX_STANDARD},
                      BoneLimitCase{"NotAllowed", d3d::D3DVS_VERSION(2, 0), 2, false, VERTEX_STANDARD}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshFileTest, WithoutShaderSkinningEveryMeshIsSkinnedInSoftware) {
    device_object.shader_skinning = 0;
    ASSERT_EQ(read(square(500, true), true), 1);
    EXPECT_EQ(mesh->vertex_kind, VERTEX_STANDARD);
}

TEST_F(MeshFileTest, OtherVersionsGiveAnEmptyMesh) {
    for (uint32_t version : {100u, 7u}) {
        for (bool skinned : {false, true}) {
            MeshFile f = square(500, skinned);
            // A good read comes first so that the mesh holds data. The zeros below then show that
            // an unknown version clears it, rather than that it was empty from the start.
            ASSERT_EQ(read(f), 1);
            f.version = version;
            EXPECT_EQ(read(f), 0) << version;
            EXPECT_EQ(mesh->material_count(), 0);
            EXPECT_EQ(mesh->get_vertex_count(), 0);
            EXPECT_EQ(mesh->get_triangle_count(), 0);
            if (skinned) {
                EXPECT_EQ(skin->count, 0);
            }
        }
    }
}

// ---- Texture entries ----

TEST_F(MeshFileTest, AKnownTextureNameIsNeverMadeTwice) {
    // The file is 4 by 4 and the embedded picture 2 by 2, so the width tells which one the
    // material received. The names match without regard to case or extension.
    dir.write("TEXTURE/Bark.TGA", tga24(4, 4));
    Texture* bark = texture_manager.load("Bark", Texture::kind_2d);
    ASSERT_NE(bark, nullptr);
    MeshFile f = square(500, false);
    f.materials[0].texture = 0;
    f.textures.push_back({"BARK.TGA", tga24(2, 2)}); // other bytes under the same name
    ASSERT_EQ(read(f), 1);
    EXPECT_EQ(mesh->materials[0].textures[0], bark);
    EXPECT_EQ(bark->width, 4u);
    EXPECT_EQ(bark->reference_count, 2); // ours and the material's

    // An embedded picture is registered under its name, so the next file finds it.
    MeshFile g = square(50, false);
    g.materials[0].texture = 0;
    g.textures.push_back({"Leaf", tga24(2, 2)});
    ASSERT_EQ(read(g), 1);
    Texture* leaf = mesh->materials[0].textures[0];
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(texture_manager.find("leaf"), leaf);
    // A second mesh beside the first, so that leaf is still held when the name is looked up again.
    // It is destroyed at the end of the test body, before TearDown shuts the manager down.
    plane other(VERTEX_STANDARD, 0);
    dir.write("MODEL/U.SMO", bytes_of(g));
    MemFile file;
    file.open("MODEL\\U.SMO");
    ASSERT_EQ(other.read_mesh_file(file), 1);
    EXPECT_EQ(other.materials[0].textures[0], leaf);
    texture_manager.release(bark);
}

TEST_F(MeshFileTest, AnEntryWithoutAnImageLoadsTheNamedTexture) {
    dir.write("TEXTURE/Stone.TGA", tga24(8, 8));
    MeshFile f = square(0, false);
    f.materials[0].texture = 0;
    // The empty image makes the reader look the texture up by name. The extension in the entry
    // does not count: stone.bmp finds Stone.TGA.
    f.textures.push_back({"stone.bmp", ""});
    ASSERT_EQ(read(f), 1);
    ASSERT_NE(mesh->materials[0].textures[0], nullptr);
    EXPECT_EQ(mesh->materials[0].textures[0]->width, 8u);
    EXPECT_EQ(mesh->materials[0].pass, 2u) << "a TGA has alpha: versions 0 and 50 blend it";
}

// Files exist both below the texture directory and at the root, so a name joined to a path could
// find one. The missing texture shows that a name with either separator is turned down, while the
// mesh itself still loads.
TEST_F(MeshFileTest, TextureNamesWithPathsNeverReachAFile) {
    dir.write("TEXTURE/SUB/X.TGA", tga24(2, 2));
    dir.write("X.TGA", tga24(2, 2));
    for (const char* name : {"SUB\\X", "SUB/X", "\\X", "/X"}) {
        MeshFile f = square(500, false);
        f.materials[0].texture = 0;
        f.textures.push_back({name, ""});
        ASSERT_EQ(read(f), 1);
        EXPECT_EQ(mesh->materials[0].textures[0], nullptr) << name;
    }
}

// The entry states the length of its image, so the reader can step over bytes it cannot decode and
// go on to the sections behind it. Only the texture is lost.
TEST_F(MeshFileTest, AnImageThatCannotBeReadLeavesTheMaterialWithoutTexture) {
    MeshFile f = square(500, false);
    f.materials[0].texture = 0;
    f.textures.push_back({"Junk", "not a picture"});
    ASSERT_EQ(read(f), 1);
    EXPECT_EQ(mesh->materials[0].textures[0], nullptr);
}

// ---- Version 500 sections and detail levels ----

TEST_F(MeshFileTest, Version500SectionsSetBlendingSpecularFacesAndNormals) {
    MeshFile f = square(500, false);
    f.materials.resize(3, f.materials[0]);
    f.materials[0].alpha_index = 0;
    f.materials[0].texture = 0;
    // With a switch of -1 the white specular colour is ignored: the material ends up with black
    // and a power of 0.
    f.materials[0].specular_switch = -1;
    f.materials[0].specular = {1.0f, 1.0f, 1.0f, 1.0f};
    f.materials[1].alpha_index = 0;
    f.materials[1].two_sided = 1;
    f.materials[2].specular = {0.0f, 1.0f, 0.0f, 1.0f};
    // Channels are truncated on the way to bytes, so the alpha of 0.5 is 127.5 and becomes 0x7F.
    f.materials[2].emissive = {0.0f, 0.0f, 1.0f, 0.5f};
    f.textures.push_back({"Cut", tga32(2, 2, 0)});
    // The square's normals point along y, but it lies in the plane z = 0. A normal with z = 1 on
    // every vertex shows that the file's own were replaced.
    f.flat_normals = true;
    ASSERT_EQ(read(f), 1);
    const Material* m = mesh->materials.data();
    EXPECT_EQ(m[0].texture_mode, 0x20000u);
    EXPECT_EQ(m[0].pass, 2u) << "eight alpha bits";
    EXPECT_EQ(argb(m[0].specular), 0xFF000000u);
    EXPECT_EQ(m[0].power, 0.0f);
    EXPECT_EQ(m[1].pass, 2u);
    EXPECT_EQ(m[1].blend_mode, 1u);
    EXPECT_EQ(m[1].cull_code(), 2u);
    EXPECT_EQ(m[2].pass, 1u);
    EXPECT_EQ(m[2].power, 50.0f);
    EXPECT_EQ(argb(m[2].specular), 0xFF00FF00u);
    EXPECT_EQ(argb(m[2].emissive), 0x7F0000FFu);
    for (int i = 0; i < mesh->get_vertex_count(); ++i) EXPECT_EQ(standard(i).normal.z, 1.0f);
}

TEST_F(MeshFileTest, AStaticCutOutWithOneAlphaBitStaysInTheFirstPass) {
    MeshFile f = square(500, false);
    f.materials[0].alpha_index = 0;
    f.materials[0].texture = 0;
    // Five bits for each colour and one for alpha, 0x8000. Four pixels of 16 bits make the 8 bytes
    // of data.
    std::string one_bit = test::dds_file(test::dds_masks(2, 2, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 0x41), Bytes(8, 0xFF));
    f.textures.push_back({"Leaves", one_bit});
    ASSERT_EQ(read(f), 1);
    ASSERT_NE(mesh->materials[0].textures[0], nullptr);
    EXPECT_EQ(mesh->materials[0].textures[0]->alpha_bits(), 1);
    // Blending is switched on as for other cut-outs, but the static reader moves a texture to the
    // second pass only when it has more than one alpha bit. The Cut texture above, with eight
    // bits, goes to pass 2.
    EXPECT_EQ(mesh->materials[0].pass, 1u);
    EXPECT_EQ(mesh->materials[0].blend_mode, 1u);
}

TEST_F(MeshFileTest, SkinnedFilesAlwaysBlendInTheSecondPassAndEndTheirTagsAtThree) {
    MeshFile f = square(500, true);
    f.materials[0].alpha_index = 0;
    ASSERT_EQ(read(f), 1);
    EXPECT_EQ(mesh->materials[0].pass, 2u);
    // A tag 3 ends a skinned file's list; what follows is not read.
    MeshFile g = square(500, true);
    g.write_tag1 = false;
    std::string bytes = bytes_of(g);
    // Tag 2 takes 13 bytes, 4 for the tag itself and 9 for its values, and the end tag takes 4.
    // The 1 appended after the 3 has no values behind it, so a reader that went on past the 3
    // would run out of file.
    bytes.resize(bytes.size() - 4 - 13); // drop tag 2 and the end
    for (uint32_t word : {3u, 1u}) bytes.append(reinterpret_cast<const char*>(&word), 4);
    ASSERT_EQ(read_bytes(bytes, true), 1);
}

TEST_F(MeshFileTest, Version500DetailLevelsShareTheFramesAndUseTheParentsMaterials) {
    MeshFile f = square(500, false);
    f.materials.push_back(f.materials[0]);
    MeshPart small;
    small.vertices = {vertex(0, 0, 0, 0), vertex(1, 0, 1, 0), vertex(0, 1, 0, 1)};
    small.strip = {0, 1, 2};
    // A level holds one part for each material of the parent, in the same order. It has no
    // materials of its own, and its triangles carry the parent's material numbers.
    f.levels.push_back({small, small});
    f.radius = 8.0f;
    ASSERT_EQ(read(f), 1);
    int32_t n = 1;
    plane* level = mesh->get_lod(n, false);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->frames, mesh->frames);
    EXPECT_EQ(level->material_count(), 0);
    ASSERT_EQ(level->get_triangle_count(), 2);
    EXPECT_EQ(level->get_triangle_materials()[1], 1);
    // The second part also starts at 0 in the file and is moved up by the three vertices of the
    // first.
    EXPECT_EQ(record(*level, 1), (std::vector<uint16_t>{3, 4, 5}));
    EXPECT_EQ(level->strips_on, 1);
    EXPECT_EQ(mesh->lod_enabled, 1);
    EXPECT_EQ(mesh->lod_distance, 100.0f);
}

TEST_F(MeshFileTest, SkinnedBoundsComeFromTheFileInVersion500AndFromTheWeightsBefore) {
    MeshFile f = square(500, true, 4);
    f.centre = {1.0f, 2.0f, 3.0f};
    f.radius = 10.0f;
    ASSERT_EQ(read(f), 1);
    EXPECT_EQ(skin->bounds_given, 1u);
    // sphere holds the centre in its first three entries and the radius in the fourth. The reader
    // stores half of the file's radius, 10 / 2.
    EXPECT_EQ(skin->sphere[3], 5.0f);
    EXPECT_EQ(skin->sphere[1], 2.0f);
    // The same skin data is used again, so bounds_given has to fall back to 0 for a version that
    // carries no bounds.
    ASSERT_EQ(read(square(50, true, 4)), 1);
    EXPECT_EQ(skin->bounds_given, 0u);
    EXPECT_FLOAT_EQ(skin->sphere[3], 3.0f); // offset 3 on bone 1: 3 × log2(2)
}

// ---- The writer's bytes, laid out by hand ----

void vec(ByteWriter& w, float x, float y, float z) {
    w.f32(x);
    w.f32(y);
    w.f32(z);
}

// Built from a range, so the zero bytes that fill much of these files do not cut the string short.
std::string as_string(const ByteWriter& w) { return std::string(w.buffer().begin(), w.buffer().end()); }

// One vertex at (1, 2, 3), normal (0, 0, 1), u, v (0.5, 0.25); skinned: one influence on bone 1 and one
// skipped word.
MeshFile one_vertex(uint32_t version, bool skinned) {
    MeshFile f;
    f.version = version;
    f.skinned = skinned;
    f.bone_count = 2;
    MeshMaterial m;
    // All four components differ, so a swapped or missing channel shows up in the bytes.
    m.diffuse = {1.0f, 0.5f, 0.0f, 0.75f};
    m.texture = 0;
    MeshVertex v = vertex(1.0f, 2.0f, 0.5f, 0.25f);
    v.position.z = 3.0f;
    v.normal = {0.0f, 0.0f, 1.0f};
    if (skinned) {
        v.influences.push_back(influence(1, 0.5f, {4.0f, 5.0f, 6.0f}, {0.0f, 1.0f, 0.0f}));
        v.extra_words = 1;
    }
    // Three copies, because one triangle needs three vertices. They are identical, which lets the
    // expected bytes below be written in a loop.
    m.geometry.vertices = {v, v, v};
    if (version == 500) m.geometry.strip = {0, 1, 2};
    else m.geometry.triangles = {{{0, 1, 2}}};
    f.materials.push_back(m);
    f.textures.push_back({"ab", "xy"});
    f.radius = 9.0f;
    return f;
}

void texture_entry(ByteWriter& w) {
    // The name fills a fixed field of 20 bytes, so the image length always stands 20 bytes into
    // the entry. The image bytes follow unchanged; the writer does not mind that xy is no picture.
    w.fixed_string("ab", 20);
    w.u32(2);
    w.bytes("xy", 2);
}

// Versions 0 and 50 store three floats per colour and version 500 stores four, with alpha. Only
// the colour at position 1 is set by one_vertex; the others are black with an alpha of 1.
void colours(ByteWriter& w, bool four, int count) {
    for (int i = 0; i < count; ++i) {
        if (i == 1) vec(w, 1.0f, 0.5f, 0.0f); // diffuse
        else vec(w, 0.0f, 0.0f, 0.0f);
        if (four) w.f32(i == 1 ? 0.75f : 1.0f);
    }
}

// The header takes 32 bytes: four counts, the centre and the radius. The fixed part of a material
// takes another 92: two counts, four colours of 16 bytes, 16 zero bytes and one more word.
TEST(MeshWriterBytes, Static500) {
    ByteWriter w;
    w.u32(500);
    w.u32(1); // materials
    w.u32(1); // textures
    w.u32(0); // detail levels
    vec(w, 0, 0, 0);
    w.f32(9.0f);
    // The length leaves out the first two indices of the strip: three indices are written as 1.
    w.u32(1); // strip length
    w.u32(3); // vertices
    colours(w, true, 4);
    w.zeros(16);
    w.u32(0);
    for (uint16_t i : {0, 1, 2}) w.u16(i);
    for (int i = 0; i < 3; ++i) {
        // Versions 50 and 500 put the normal before the position; version 0 does it the other way
        // round.
        vec(w, 0, 0, 1);
        vec(w, 1, 2, 3);
        w.f32(0.5f);
        w.f32(0.25f);
    }
    texture_entry(w);
    // The tagged sections follow the textures: 1, 2 and 3, each with its values, then a 0 that
    // closes the list.
    w.u32(1);
    w.i32(-1);
    w.i32(-1);
    w.u32(2);
    w.i32(0);
    w.u32(0);
    w.u8(0);
    w.u32(3);
    w.u32(0);
    w.u32(0);
    std::string bytes, error;
    ASSERT_TRUE(build_mesh_file(one_vertex(500, false), bytes, error));
    EXPECT_EQ(bytes, as_string(w));
}

// A bone count comes right after the version and moves the rest of the header by 4 bytes.
// Coordinates open each vertex, and positions exist only as offsets within the influences. The
// list of tags ends after 2, as the flat normals section belongs to static files.
TEST(MeshWriterBytes, Skinned500) {
    ByteWriter w;
    w.u32(500);
    w.u32(2); // bones
    w.u32(1);
    w.u32(1);
    w.u32(0);
    vec(w, 0, 0, 0);
    w.f32(9.0f);
    w.u32(1);
    w.u32(3);
    colours(w, true, 3); // no emissive
    w.zeros(16);
    w.u32(0);
    for (uint16_t i : {0, 1, 2}) w.u16(i);
    for (int i = 0; i < 3; ++i) {
        w.f32(0.5f);
        w.f32(0.25f);
        w.u32(1); // extra words
        w.u32(1); // influences
        // The content of the extra word stands between the two counts and the first influence,
        // which is bone, weight, offset and normal.
        w.u32(0);
        w.u32(1);
        w.f32(0.5f);
        vec(w, 4, 5, 6);
        vec(w, 0, 1, 0);
    }
    texture_entry(w);
    w.u32(1);
    w.i32(-1);
    w.i32(-1);
    w.u32(2);
    w.i32(0);
    w.u32(0);
    w.u8(0);
    w.u32(0);
    std::string bytes, error;
    ASSERT_TRUE(build_mesh_file(one_vertex(500, true), bytes, error));
    EXPECT_EQ(bytes, as_string(w));
}

// Version 50 has no bounds in the header, no alpha in its colours and no tags after the textures.
// Its materials count triangles instead of strip steps.
TEST(MeshWriterBytes, Static50AndSkinned50) {
    ByteWriter w;
    w.u32(50);
    w.u32(1);
    w.u32(1);
    w.u32(0);
    w.u32(1); // triangles
    w.u32(3); // vertices
    colours(w, false, 3);
    w.u32(0);
    for (uint16_t i : {0, 1, 2}) w.u16(i);
    for (int i = 0; i < 3; ++i) {
        vec(w, 0, 0, 1);
        vec(w, 1, 2, 3);
        w.f32(0.5f);
        w.f32(0.25f);
    }
    texture_entry(w);
    std::string bytes, error;
    ASSERT_TRUE(build_mesh_file(one_vertex(50, false), bytes, error));
    EXPECT_EQ(bytes, as_string(w));

    ByteWriter s;
    s.u32(50);
    s.u32(2);
    s.u32(1);
    s.u32(1);
    s.u32(0);
    s.u32(1);
    s.u32(3);
    colours(s, false, 3);
    s.u32(0);
    for (uint16_t i : {0, 1, 2}) s.u16(i);
    for (int i = 0; i < 3; ++i) {
        s.f32(0.5f);
        s.f32(0.25f);
        s.u32(1);
        s.u32(1);
        s.u32(0);
        s.u32(1);
        s.f32(0.5f);
        // The influence ends with the offset; unlike version 500, no normal follows.
        vec(s, 4, 5, 6);
    }
    texture_entry(s);
    ASSERT_TRUE(build_mesh_file(one_vertex(50, true), bytes, error));
    EXPECT_EQ(bytes, as_string(s));
}

// Version 0 keeps vertices and coordinates in shared lists at the end of the file, behind the
// textures. Materials hold only indices, and each triangle corner takes two of them, one for the
// vertex and one for the coordinates.
TEST(MeshWriterBytes, Static0AndSkinned0) {
    ByteWriter w;
    w.u32(0);
    w.u32(1); // materials
    w.u32(1); // textures
    w.u32(4); // coordinates: the vertices' own and one more
    w.u32(3); // vertices
    w.u32(0); // detail levels
    w.u32(1);
    colours(w, false, 3);
    w.u32(0);
    for (uint16_t i : {0, 0, 1, 1, 2, 2}) w.u16(i);
    texture_entry(w);
    for (int i = 0; i < 3; ++i) {
        w.f32(0.5f);
        w.f32(0.25f);
    }
    w.f32(0.75f);
    w.f32(0.125f);
    for (int i = 0; i < 3; ++i) {
        vec(w, 1, 2, 3);
        vec(w, 0, 0, 1);
    }
    MeshFile f = one_vertex(0, false);
    f.extra_uvs = {0.75f, 0.125f};
    std::string bytes, error;
    ASSERT_TRUE(build_mesh_file(f, bytes, error));
    EXPECT_EQ(bytes, as_string(w));

    ByteWriter s;
    s.u32(0);
    s.u32(2);
    s.u32(1); // materials
    s.u32(1); // textures
    s.u32(3); // vertices
    // The skinned header names the vertices before the coordinates, the reverse of the static one
    // above.
    s.u32(4); // coordinates
    s.u32(0);
    s.u32(1);
    colours(s, false, 3);
    s.u32(0);
    for (uint16_t i : {0, 0, 1, 1, 2, 2}) s.u16(i);
    texture_entry(s);
    for (int i = 0; i < 3; ++i) {
        s.f32(0.5f);
        s.f32(0.25f);
    }
    s.f32(0.75f);
    s.f32(0.125f);
    for (int i = 0; i < 3; ++i) {
        // The order differs from version 50: the influence count comes before the extra word
        // count, the offset before the weight, and the extra word itself goes behind the
        // influences.
        s.u32(1); // influences
        s.u32(1); // extra words
        s.u32(1);
        vec(s, 4, 5, 6);
        s.f32(0.5f);
        s.u32(0);
    }
    MeshFile g = one_vertex(0, true);
    g.extra_uvs = {0.75f, 0.125f};
    ASSERT_TRUE(build_mesh_file(g, bytes, error));
    EXPECT_EQ(bytes, as_string(s));
}

// ---- Refused files ----

void put_u32(std::string& bytes, size_t at, uint32_t value) {
    // Writes the lowest byte first, as the files store their numbers. The string must already
    // reach to at + 4; nothing is appended.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(uint8_t(value >> (8 * i)));
}

struct CorruptCase {
    const char* name;
    uint32_t version;
    bool skinned;
    // Changes the mesh before it is written, which leaves a well-formed file with one wrong value.
    // patch works on the finished bytes instead, for lengths and counts that do not match the
    // content. A null entry skips that step.
    std::function<void(MeshFile&)> edit;
    std::function<void(std::string&)> patch;
};

class MeshCorrupt : public MeshFileTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(MeshCorrupt, IsRefused) {
    const CorruptCase& c = GetParam();
    MeshFile f = square(c.version, c.skinned, 2);
    // No material asks for this picture by default; it gives every file a texture entry to cut
    // into or to patch.
    f.textures.push_back({"Pic", tga24(2, 2)});
    if (c.edit) c.edit(f);
    std::string bytes = bytes_of(f);
    if (c.patch) c.patch(bytes);
    EXPECT_EQ(read_bytes(bytes, c.skinned, true), 0);
    // What was added is whole: every index names a vertex of the mesh.
    for (int32_t i = 0; i < mesh->get_triangle_count() * 3; ++i)
        EXPECT_LT(mesh->get_triangles()[i], mesh->get_vertex_count());
    // Even a refused file leaves the mesh with at least one frame.
    EXPECT_GE(mesh->frame_count, 1);
}

auto truncate_by(size_t n) {
    // n must not exceed the length of the file, since the subtraction is unsigned.
    return [n](std::string& b) { b.resize(b.size() - n); };
}

// The square has four vertices and two bones, so 4 and 2 are the first indices out of range.
// Static0CoordinateOutside picks the first extra pair when none was added, which is coordinate 4
// of 4. In HugeStripLength, 0xFFFFFFFE plus the two opening indices wraps to 0 in 32 bits, so the
// sum alone would look harmless.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshCorrupt,
    ::testing::Values(
        CorruptCase{"Static0Short", 0, false, nullptr, truncate_by(5)},
        CorruptCase{"Static50Short", 50, false, nullptr, truncate_by(5)},
        CorruptCase{"Static500NoEndTag", 500, false, nullptr, truncate_by(4)},
        CorruptCase{"Skinned0Short", 0, true, nullptr, truncate_by(3)},
        CorruptCase{"Skinned500NoEndTag", 500, true, nullptr, truncate_by(2)},
        CorruptCase{"Static0VertexOutside", 0, false,
                    [](MeshFile& f) { f.materials[0].geometry.triangles[1].v[2] = 4; }, nullptr},
        CorruptCase{"Static0CoordinateOutside", 0, false,
                    [](MeshFile& f) { f.materials[0].geometry.triangles[0].uv[0] = 0; }, nullptr},
        CorruptCase{"Static50VertexOutside", 50, false,
                    [](MeshFile& f) { f.materials[0].geometry.triangles[0].v[1] = 4; }, nullptr},
        CorruptCase{"Skinned50VertexOutside", 50, true,
                    [](MeshFile& f) { f.materials[0].geometry.triangles[0].v[1] = 9; }, nullptr},
        CorruptCase{"Static500StripOutside", 500, false, [](MeshFile& f) { f.materials[0].geometry.strip[3] = 4; },
                    nullptr},
        CorruptCase{"LevelStripOutside", 500, false,
                    [](MeshFile& f) {
                        // The level starts as a copy of the good part and only its own strip is
                        // changed, so the main mesh reads without trouble and the level has to be
                        // checked by itself.
                        MeshPart p = f.materials[0].geometry;
                        p.strip[0] = 7;
                        f.levels.push_back({p});
                    },
                    nullptr},
        CorruptCase{"Skinned0BoneAtCount", 0, true,
                    [](MeshFile& f) { f.materials[0].geometry.vertices[2].influences[1].bone = 2; }, nullptr},
        CorruptCase{"Skinned50BoneAtCount", 50, true,
                    [](MeshFile& f) { f.materials[0].geometry.vertices[3].influences[0].bone = 2; }, nullptr},
        CorruptCase{"Skinned500BoneBeyond", 500, true,
                    [](MeshFile& f) { f.materials[0].geometry.vertices[0].influences[0].bone = 0x80000000u; },
                    nullptr},
        CorruptCase{"MoreBonesThanFrames", 500, true, [](MeshFile& f) { f.bone_count = 256; }, nullptr},
        CorruptCase{"TooManyLevels", 500, false, [](MeshFile& f) { f.levels.assign(5, {f.materials[0].geometry}); },
                    nullptr},
        // 17 bytes: no material, no texture and sixteen million detail levels, each skipped for nothing.
        CorruptCase{"Static50LevelsWithoutMaterials", 50, false, nullptr,
                    [](std::string& b) {
                        // Version 50 has a header of 16 bytes, so one byte is left behind it. The
                        // material and texture counts stay 0, and offset 12 is the number of
                        // levels.
                        b.assign(17, '\0');
                        put_u32(b, 0, 50);
                        put_u32(b, 12, 0x00FFFFFFu);
                    }},
        CorruptCase{"HugeMaterialCount", 500, false, nullptr, [](std::string& b) { put_u32(b, 4, 0x0FFFFFFFu); }},
        CorruptCase{"HugeTextureCount", 50, false, nullptr, [](std::string& b) { put_u32(b, 8, 0x0FFFFFFFu); }},
        CorruptCase{"HugeVertexCount", 50, false, nullptr, [](std::string& b) { put_u32(b, 20, 0x0FFFFFFFu); }},
        CorruptCase{"HugeStatic0Coordinates", 0, false, nullptr, [](std::string& b) { put_u32(b, 12, 0x10000000u); }},
        CorruptCase{"HugeStripLength", 500, false, nullptr, [](std::string& b) { put_u32(b, 32, 0xFFFFFFFEu); }},
        CorruptCase{"HugeSkinnedVertexCount", 500, true, nullptr,
                    [](std::string& b) { put_u32(b, 40, 0x00FFFFFFu); }},
        // Vertex 0 of a skinned version-500 file: u, v, extra words, then the influence count at 132.
        CorruptCase{"HugeInfluenceCount", 500, true, nullptr, [](std::string& b) { put_u32(b, 132, 0x10000000u); }},
        CorruptCase{"HugeExtraWords", 500, true, nullptr, [](std::string& b) { put_u32(b, 128, 0x40000000u); }},
        CorruptCase{"ImageBeyondTheEnd", 500, false, nullptr,
                    [](std::string& b) {
                        // The one texture entry follows the four 32-byte vertices of the only material.
                        size_t entry = 32 + 92 + 8 + 4 * 32;
                        // The entry starts at 260: 32 bytes of header, 92 for the material, 8 for
                        // four strip indices and 128 for the vertices. The image length stands 20
                        // bytes further on, behind the name.
                        put_u32(b, entry + 20, 0x7FFFFFFFu);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
