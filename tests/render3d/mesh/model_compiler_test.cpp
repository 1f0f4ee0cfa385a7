// The model compiler's geometry: primitives closed and facing out where they are placed, strips that read
// back as the same triangles, bone weights along a blend, key poses and the description's errors.
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "render3d/mesh/morph.h"
#include "render3d/scene/plane.h"
#include "tests/render3d/closed_mesh.h"
#include "tests/support/platform/test_env.h"
#include "tools/model_compiler.h"
#include "tools/texture_gen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tools::CompiledModel;
using tools::ModelMaterial;
using tools::ModelTriangle;
using tools::ModelVertex;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Uses EXPECT, since ASSERT cannot be used in a function that returns a value. A failed compile is
// therefore reported but the caller still gets whatever m holds, which is why tests assert a count
// before they index into the result.
CompiledModel compile(const std::string& source, bool skinned = false) {
    CompiledModel m;
    std::string error;
    EXPECT_TRUE(tools::compile_model(source, skinned, m, error)) << error;
    return m;
}

// Starts inside out, with lo above hi, so the first vertex sets both corners. With no vertices it
// stays inverted and no expected span can match it.
struct Extent {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
};

// Takes every vertex of the material, including one that no triangle refers to, so a stray vertex
// would widen the span.
Extent extent(const ModelMaterial& m) {
    Extent e;
    for (const ModelVertex& v : m.vertices) {
        e.lo = {std::min(e.lo.x, v.position.x), std::min(e.lo.y, v.position.y), std::min(e.lo.z, v.position.z)};
        e.hi = {std::max(e.hi.x, v.position.x), std::max(e.hi.y, v.position.y), std::max(e.hi.z, v.position.z)};
    }
    return e;
}

// Left unnormalised: the length is twice the triangle's area, so 0 means a degenerate face, and
// the direction comes from the winding alone. Swapping two corners flips it.
Vec3 face_normal(const ModelMaterial& m, const ModelTriangle& t) {
    Vec3 a = m.vertices[t.v[0]].position, b = m.vertices[t.v[1]].position, c = m.vertices[t.v[2]].position;
    Vec3 n;
    cross_product(n, sub(b, a), sub(c, a));
    return n;
}

struct PrimitiveCase {
    const char* name;
    // One primitive line of the description; the test supplies the material and the part it has to
    // sit in.
    const char* line;
    Vec3 lo, hi;
    size_t triangles;
    bool closed; // every face points away from the middle of the extent
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

// The facing check relies on the closed primitives being convex: from a point inside a convex
// solid, the way to any face's centre runs along that face's outward normal.
TEST_P(Primitives, SpanTheirSizeWithFacesAndNormalsOutward) {
    const PrimitiveCase& c = GetParam();
    CompiledModel m = compile(std::string("material m\npart p material=m\n") + c.line + "\n");
    ASSERT_EQ(m.materials.size(), 1u);
    const ModelMaterial& mat = m.materials[0];
    Extent e = extent(mat);
    EXPECT_NEAR(e.lo.x, c.lo.x, 1e-3f);
    EXPECT_NEAR(e.lo.y, c.lo.y, 1e-3f);
    EXPECT_NEAR(e.lo.z, c.lo.z, 1e-3f);
    EXPECT_NEAR(e.hi.x, c.hi.x, 1e-3f);
    EXPECT_NEAR(e.hi.y, c.hi.y, 1e-3f);
    EXPECT_NEAR(e.hi.z, c.hi.z, 1e-3f);
    EXPECT_EQ(mat.triangles.size(), c.triangles);
    Vec3 mid = {(e.lo.x + e.hi.x) / 2, (e.lo.y + e.hi.y) / 2, (e.lo.z + e.hi.z) / 2};
    for (const ModelTriangle& t : mat.triangles) {
        Vec3 n = face_normal(mat, t);
        // Asserted before the facing checks, because a zero-length normal gives a dot product of 0
        // and would be reported as a wrongly turned face instead of an empty one.
        ASSERT_GT(length(n), 1e-6f) << "degenerate triangle";
        const ModelVertex& a = mat.vertices[t.v[0]];
        Vec3 centroid = {(a.position.x + mat.vertices[t.v[1]].position.x + mat.vertices[t.v[2]].position.x) / 3,
                         (a.position.y + mat.vertices[t.v[1]].position.y + mat.vertices[t.v[2]].position.y) / 3,
                         (a.position.z + mat.vertices[t.v[1]].position.z + mat.vertices[t.v[2]].position.z) / 3};
        // For the 4 x 6 x 2 box, a top triangle has normal (0, 0, 24) and a centroid at z = 1, so
        // the product is 24; wound the other way it is -24. The quad is left out because its
        // middle lies in its own plane, which gives 0 whichever way it faces.
        if (c.closed) {
            EXPECT_GT(dot_product(n, sub(centroid, mid)), 0.0f) << "face turned inward";
        }
        // A vertex normal may lean away from the face's own normal, as on a rounded side, but by
        // less than 90 degrees.
        for (uint16_t k : t.v) EXPECT_GT(dot_product(n, mat.vertices[k].normal), 0.0f) << "normal against the face";
    }
    for (const ModelVertex& v : mat.vertices) EXPECT_NEAR(length(v.normal), 1.0f, 1e-4f);
}

// The rows pin the order of placement as well as the sizes: the 4 x 6 box turned 90 degrees about
// z spans 6 x 4 and only then moves to x = 10, giving 7 to 13. A box is centred on its origin,
// while a cylinder or cone rises from z = 0. A four-sided cylinder has 8 side triangles and 4 in
// each cap, 16 in all. The mirrored box has a negative scale, which reverses winding, so its faces
// point out only if the compiler turns them back.
const PrimitiveCase primitive_cases[] = {
    {"Box", "box size=4,6,2", {-2, -3, -1}, {2, 3, 1}, 12, true},
    {"BoxTurnedAndMoved", "box size=4,6,2 rot=0,0,90 at=10,0,5", {7, -2, 4}, {13, 2, 6}, 12, true},
    {"BoxScaled", "box size=1,1,1 scale=2,4,8", {-1, -2, -4}, {1, 2, 4}, 12, true},
    {"BoxMirrored", "box size=1,1,1 scale=-2,1,1", {-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}, 12, true},
    {"Cylinder", "cylinder radius=2 height=10 sides=4", {-2, -2, 0}, {2, 2, 10}, 16, true},
    {"Tapered", "cylinder radius=2 top=1 height=10 sides=4", {-2, -2, 0}, {2, 2, 10}, 16, true},
    {"ConeLaidDown", "cone radius=3 height=6 sides=4 rot=0,90,0", {0, -3, -3}, {6, 3, 3}, 8, true},
    {"Sphere", "sphere radius=5 rings=4 sides=4", {-5, -5, -5}, {5, 5, 5}, 24, true},
    {"Quad", "quad size=8,2 at=0,0,1", {-4, -1, 1}, {4, 1, 1}, 2, false},
};

// The names become part of the test names, so each must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, Primitives, ::testing::ValuesIn(primitive_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The quad alone decides the radius: its corner at (32, 16, 0) lies sqrt(1280), about 35.78, from
// the middle, while the small box reaches less than 1.
TEST(ModelCompiler, QuadFacesUpAndMaterialsKeepTheirSettings) {
    CompiledModel m = compile("material glass diffuse=80c0e0ff texture=Glass alpha shiny two-sided tile=32\n"
                              "material plain diffuse=ff0000\n"
                              "part a material=glass\nquad size=64,32\n"
                              "part b material=plain\nbox size=1,1,1\n");
    ASSERT_EQ(m.materials.size(), 2u);
    const ModelMaterial& g = m.materials[0];
    EXPECT_EQ(g.texture, "Glass");
    EXPECT_TRUE(g.alpha && g.shiny && g.two_sided);
    // Eight digits read as AARRGGBB: in 80c0e0ff the alpha is 80, or 128, the green e0, or 224,
    // and the blue ff.
    EXPECT_NEAR(g.diffuse.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(g.diffuse.g, 224.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(g.diffuse.b, 1.0f);
    EXPECT_GT(face_normal(g, g.triangles[0]).z, 0.0f);
    // Tiled: 64 units over a 32-unit repeat.
    float umax = 0.0f;
    for (const ModelVertex& v : g.vertices) umax = std::max(umax, v.u);
    EXPECT_FLOAT_EQ(umax, 2.0f);
    const ModelMaterial& p = m.materials[1];
    EXPECT_FLOAT_EQ(p.ambient.r, 1.0f); // ambient follows the diffuse colour
    EXPECT_FLOAT_EQ(p.ambient.g, 0.0f);
    EXPECT_FALSE(p.alpha || p.shiny || p.two_sided);
    EXPECT_TRUE(p.texture.empty());
    // The bounding sphere holds both.
    EXPECT_NEAR(m.radius, std::sqrt(32.0f * 32 + 16 * 16), 1e-3f);
}

// A material asks for a colour with a paint (solid when it names no texture): the mesh names the paint's
// picture, one per pattern and colour, which the content build draws; a shadow shows none.
TEST(ModelCompiler, MaterialsShowTheirColourThroughAPaint) {
    CompiledModel m = compile("material plain diffuse=ff0000\n"
                              "material coat paint=cloth diffuse=3a4a70 tile=8\n"
                              "material lamp paint=solid diffuse=a0fff6c8 alpha\n"
                              "material glass texture=Glass alpha\n"
                              "material sleeve paint=cloth diffuse=3a4a70\n"
                              "part a material=plain\nbox size=1,1,1\n"
                              "part b material=coat\nbox size=1,1,1\n"
                              "part c material=lamp\nbox size=1,1,1\n"
                              "part d material=glass\nbox size=1,1,1\n"
                              "part e material=sleeve\nbox size=1,1,1\n"
                              "shadow S\npart hull\nbox size=1,1,1\n");
    ASSERT_EQ(m.materials.size(), 5u);
    // The first material names neither a texture nor a paint, and ends up with the solid paint.
    EXPECT_EQ(m.materials[0].paint, "solid");
    // The picture's name is the paint and the colour in hex: six digits for this opaque red, eight
    // with the alpha in front for the lamp below.
    EXPECT_EQ(tools::material_texture(m.materials[0]), "solid_ff0000");
    EXPECT_EQ(tools::material_texture(m.materials[1]), "cloth_3a4a70");
    EXPECT_EQ(tools::material_texture(m.materials[2]), "solid_a0fff6c8");
    EXPECT_EQ(tools::material_texture(m.materials[3]), "Glass");
    // Listed in order of first use without repeats. Glass is missing because it names a texture of
    // its own, and the second cloth material adds nothing new.
    EXPECT_EQ(tools::model_paints(m), (std::vector<std::string>{"solid_ff0000", "cloth_3a4a70", "solid_a0fff6c8"}));
    tools::MeshFile f;
    std::string error;
    ASSERT_TRUE(tools::model_mesh_file(m, f, error)) << error;
    // Five materials need four pictures: the red, the cloth, the lamp's colour and Glass.
    ASSERT_EQ(f.textures.size(), 4u); // the two cloth materials share their paint
    EXPECT_EQ(f.textures[f.materials[4].texture].name, "cloth_3a4a70");
    // The coat tiles every 8 units and the sleeve sets no tiling, yet they share an entry, because
    // tiling is not part of the picture's name.
    EXPECT_EQ(f.materials[4].texture, f.materials[1].texture);
    for (const ModelMaterial& material : m.materials) {
        tools::TextureDescription paint;
        // Only painted materials are tried: their names must be ones the paint generator accepts,
        // while a named texture has no paint to generate.
        if (material.texture.empty()) {
            EXPECT_TRUE(tools::generate_paint(tools::material_texture(material), paint, error));
        }
    }
    CompiledModel shadow;
    tools::ModelSelect select;
    // Naming a shadow makes the compile return that shadow's geometry in place of the model's,
    // from the same source.
    select.shadow = "S";
    ASSERT_TRUE(tools::compile_model(
        "material plain diffuse=ff0000\npart a material=plain\nbox size=1,1,1\nshadow S\npart hull\nbox size=1,1,1\n",
        false, shadow, error, select))
        << error;
    EXPECT_EQ(tools::material_texture(shadow.materials[0]), "");
    EXPECT_TRUE(tools::model_paints(shadow).empty());
}

// The version-500 reader's strip walk: triangles on even steps as (a, b, c), on odd ones as (b, a, c),
// steps with a repeated index skipped but still counted.
std::vector<ModelTriangle> read_strip(const std::vector<uint16_t>& s) {
    std::vector<ModelTriangle> out;
    // Also guards the two reads below, since an empty strip is a valid input here.
    if (s.size() < 3) return out;
    uint16_t a = s[0], b = s[1];
    int parity = 0;
    for (size_t i = 2; i < s.size(); ++i) {
        uint16_t c = s[i];
        // Two equal corners span no area. The writer uses such steps to get from one triangle to
        // the next without drawing anything.
        if (a != b && b != c && a != c)
            out.push_back(parity == 0 ? ModelTriangle{{a, b, c}} : ModelTriangle{{b, a, c}});
        // Flipped on skipped steps too. The winding depends on a step's place in the strip, so
        // counting only drawn triangles would turn some of them over.
        parity ^= 1;
        a = b;
        b = c;
    }
    return out;
}

// Stricter than comparing winding: the triangles must come back in the same order and start at the
// same corner, so (b, c, a) in place of (a, b, c) fails although it faces the same way. Three
// primitives in one material make the strip cross between separate pieces.
TEST(ModelCompiler, StripReadsBackAsTheSameTrianglesWithTheirWinding) {
    CompiledModel m = compile("material m\npart p material=m\nsphere radius=3 rings=5 sides=7\n"
                              "box size=1,2,3 at=9,0,0\ncone radius=1 height=2 sides=5\n");
    const std::vector<ModelTriangle>& tris = m.materials[0].triangles;
    std::vector<ModelTriangle> back = read_strip(tools::strip_from_triangles(tris));
    // Must stop the test on a mismatch, since the loop indexes back by the positions in tris.
    ASSERT_EQ(back.size(), tris.size());
    for (size_t i = 0; i < tris.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(back[i].v[k], tris[i].v[k]) << "triangle " << i;
    EXPECT_TRUE(tools::strip_from_triangles({}).empty());
}

// Bones are numbered in the order they are declared: root 0, upper 1, lower 2. The shoulder
// cylinder is laid along x from upper's pivot at x = 0 to lower's at x = 10, so a vertex's x gives
// its blend directly. Pose times count from the start of the action above them, so pose 500 of
// WALK falls at 2500. IDLE has no poses.
const char* arm = "material skin\n"
                  "bone root pivot=0,0,0\n"
                  "bone upper parent=root pivot=0,0,10\n"
                  "bone lower parent=upper pivot=10,0,10\n"
                  "part body material=skin bone=root\nbox size=4,4,4\n"
                  "part shoulder material=skin bone=upper blend=lower\n"
                  "cylinder radius=1 height=10 sides=4 rot=0,90,0 at=0,0,10\n"
                  "part forearm material=skin bone=lower\nbox size=2,2,2 at=15,0,10\n"
                  "action IDLE start=0 end=1000\n"
                  "action WALK start=2000 end=3000 mode=1\n"
                  "pose 0\nturn upper 0,0,90\nmove lower 0,0,0\n"
                  "pose 500\nturn upper 0,0,0\nmove lower 0,0,2\n";

TEST(ModelCompiler, BlendedPartsWeighByTheirPlaceBetweenThePivots) {
    CompiledModel m = compile(arm, true);
    bool seen_start = false, seen_middle = false, seen_end = false;
    for (const ModelVertex& v : m.materials[0].vertices) {
        // A second bone of -1 means the vertex has one influence, and its second weight is left
        // out of the sum.
        float sum = v.weight[0] + (v.bone[1] >= 0 ? v.weight[1] : 0.0f);
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        // Height alone picks out the cylinder from the body box, which ends at z = 2, but the
        // forearm box shares its height and is excluded by x, where it starts at 14.
        if (v.position.z < 9.0f || v.position.z > 11.0f || v.position.x > 10.5f) continue; // the blended cylinder
        if (v.position.x < 1e-4f) {
            seen_start = true;
            // At the near pivot the far bone's share is 0, and the vertex keeps a single influence
            // and not a second one of no weight.
            EXPECT_EQ(v.bone[0], 1);
            EXPECT_EQ(v.bone[1], -1);
        } else if (v.position.x > 10.0f - 1e-4f) {
            seen_end = true;
            // At the far pivot the remaining bone moves into the first slot, so slot 0 holds a
            // bone even when the part's own bone has no share.
            EXPECT_EQ(v.bone[0], 2); // all on the far bone
            EXPECT_EQ(v.bone[1], -1);
        }
    }
    // A vertex halfway splits evenly.
    CompiledModel mid = compile("material skin\nbone a pivot=0,0,0\nbone b parent=a pivot=0,0,8\n"
                                "part p material=skin bone=a blend=b\ncylinder radius=1 height=8 sides=3 at=0,0,0\n"
                                "box size=1,1,1 at=0,0,4 scale=0.001\naction IDLE start=0 end=1\n",
                                true);
    // The cylinder has vertices only at its two ends, so the box shrunk to 0.001 units supplies
    // some near z = 4. They lie within 0.0005 of the middle, which shifts the weights from 0.5 by
    // less than the tolerance.
    for (const ModelVertex& v : mid.materials[0].vertices)
        if (std::fabs(v.position.z - 4.0f) < 0.01f) {
            seen_middle = true;
            EXPECT_NEAR(v.weight[0], 0.5f, 1e-3f);
            EXPECT_EQ(v.bone[1], 1);
            EXPECT_NEAR(v.weight[1], 0.5f, 1e-3f);
        }
    // Without these flags the checks above would pass unnoticed if no vertex matched their
    // position tests.
    EXPECT_TRUE(seen_start && seen_middle && seen_end);
}

// An action is keyed at its start, its end and each of its pose times, and every bone gets a key
// at all of them, even one that no pose mentions, such as root.
TEST(ModelCompiler, EveryBoneIsKeyedAtEveryTimeOfEachAction) {
    CompiledModel m = compile(arm, true);
    ASSERT_EQ(m.actions.size(), 2u);
    EXPECT_EQ(m.actions[1].name, "WALK");
    EXPECT_EQ(m.actions[1].mode, 1u);
    // IDLE: 0 and 1000; WALK: 2000, 2500, 3000; three bones.
    ASSERT_EQ(m.keys.size(), 15u);
    // WALK ends at 3000 without a pose there; that key comes from the action's end.
    const float times[] = {0, 1000, 2000, 2500, 3000};
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < 5; ++i) {
            // Keys are grouped by bone and then rise in time, so bone b at time i is entry b * 5 +
            // i. The checks below use this layout: 5 + 3 is upper at 2500 and 10 + 3 is lower at
            // 2500.
            EXPECT_EQ(m.keys[size_t(b * 5 + i)].bone, b);
            EXPECT_EQ(m.keys[size_t(b * 5 + i)].time, times[i]);
        }
    // The turn eases off toward 500 and is held after it.
    EXPECT_FLOAT_EQ(m.keys[5 + 2].turn.z, 90.0f);
    EXPECT_FLOAT_EQ(m.keys[5 + 3].turn.z, 0.0f);
    EXPECT_FLOAT_EQ(m.keys[5 + 4].turn.z, 0.0f);
    EXPECT_FLOAT_EQ(m.keys[10 + 2].move.z, 0.0f);
    EXPECT_FLOAT_EQ(m.keys[10 + 3].move.z, 2.0f);
    EXPECT_FLOAT_EQ(m.keys[5 + 0].turn.z, 0.0f); // IDLE leaves the bone at rest
}

// The chosen corner is weighted to lower alone, so when it follows the turn of upper the motion
// can only have come through the parent chain.
TEST(ModelCompiler, PosesMoveVerticesThroughTheirBoneChain) {
    CompiledModel m = compile(arm, true);
    // The forearm box's corner at (16, 1, 11).
    const ModelVertex* corner = nullptr;
    // Several vertices of the box share this corner, one for each face that meets there. They have
    // the same position and bone, so it does not matter that the last match is kept.
    for (const ModelVertex& v : m.materials[0].vertices)
        if (std::fabs(v.position.x - 16) < 1e-4f && std::fabs(v.position.y - 1) < 1e-4f &&
            std::fabs(v.position.z - 11) < 1e-4f)
            corner = &v;
    ASSERT_NE(corner, nullptr);
    // Time 0 is the start of IDLE, which has no poses, so the vertex must come back exactly where
    // it was modelled.
    Vec3 rest = tools::posed_position(m, *corner, 0.0f);
    EXPECT_NEAR(rest.x, 16, 1e-4f);
    EXPECT_NEAR(rest.y, 1, 1e-4f);
    EXPECT_NEAR(rest.z, 11, 1e-4f);
    // The upper arm turned 90 degrees about z at its pivot (0, 0, 10): (x, y) -> (-y, x).
    Vec3 turned = tools::posed_position(m, *corner, 2000.0f);
    // Measured from upper's pivot, (16, 1) turns into (-1, 16). The height of 11 stays, because
    // the turn is about z.
    EXPECT_NEAR(turned.x, -1, 1e-4f);
    EXPECT_NEAR(turned.y, 16, 1e-4f);
    EXPECT_NEAR(turned.z, 11, 1e-4f);
    // Unturned, the forearm moved up by 2.
    Vec3 moved = tools::posed_position(m, *corner, 3000.0f);
    // 3000 lies after the last pose, at 2500, so that pose is held: no turn, and lower raised by
    // 2, from 11 to 13.
    EXPECT_NEAR(moved.x, 16, 1e-4f);
    EXPECT_NEAR(moved.z, 13, 1e-4f);
}

// The model's own pose function and the skeleton built for writing work out bone matrices
// separately. Comparing them at every key catches a difference in rotation order or parent
// chaining.
TEST(ModelCompiler, TheSkeletonWriterPosesTheBonesAsTheCompilerDoes) {
    // The added pose turns lower about three axes at once, where the order of rotations shows, and
    // turns root, which carries through both child bones. It is written after pose 500 although
    // its time is earlier, so poses need not be in rising order.
    CompiledModel m = compile(std::string(arm) + "pose 250\nturn lower 30,-20,45\nturn root 0,0,-60\n", true);
    tools::SkeletonDesc s = tools::model_skeleton(m);
    std::string error;
    ASSERT_TRUE(tools::check_skeleton(s, error)) << error;
    // Each bone has a key at every time, so walking the keys visits each bone and time pair.
    for (const tools::ModelKey& k : m.keys) {
        Matrix44 ours = tools::model_bone_matrix(m, k.bone, k.time);
        Matrix44 theirs = tools::bone_model_matrix(s, k.bone, k.time);
        // All four rows are compared but only three columns; the fourth column is left unchecked.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(ours.m[r][c], theirs.m[r][c], 1e-4f) << "bone " << k.bone << " at " << k.time;
    }
}

TEST(ModelCompiler, MeshFileCarriesTexturesOnceAndInfluencesInBoneSpace) {
    CompiledModel m = compile("material a texture=zebra.bmp alpha\nmaterial b texture=zebra.bmp two-sided shiny\n"
                              "bone root pivot=0,0,5\nbone tip parent=root pivot=10,0,5\n"
                              "part p material=a bone=root blend=tip\nbox size=10,2,2 at=5,0,5\n"
                              "part q material=b bone=tip\nquad size=2,2 at=12,0,5\n"
                              "action IDLE start=0 end=10\n",
                              true);
    tools::MeshFile f;
    std::string error;
    ASSERT_TRUE(tools::model_mesh_file(m, f, error)) << error;
    EXPECT_EQ(f.version, 500u);
    EXPECT_TRUE(f.skinned);
    EXPECT_EQ(f.bone_count, 2u);
    // Both materials name zebra.bmp, so the file holds one entry and both point at index 0.
    ASSERT_EQ(f.textures.size(), 1u);
    EXPECT_EQ(f.textures[0].name, "zebra.bmp");
    EXPECT_TRUE(f.textures[0].image.empty()); // found by name in the texture folders
    ASSERT_EQ(f.materials.size(), 2u);
    EXPECT_EQ(f.materials[0].texture, 0u);
    EXPECT_EQ(f.materials[1].texture, 0u);
    // In these two fields -1 means the material lacks the effect. The first material has alpha and
    // no shine, the second the reverse, so each field is seen both set and unset.
    EXPECT_NE(f.materials[0].alpha_index, -1);
    EXPECT_EQ(f.materials[1].alpha_index, -1);
    EXPECT_EQ(f.materials[0].specular_switch, -1);
    EXPECT_NE(f.materials[1].specular_switch, -1);
    EXPECT_EQ(f.materials[1].two_sided, 1);
    EXPECT_FLOAT_EQ(f.radius, 2.0f * m.radius); // the game halves a skinned file's radius
    // The quad sits wholly on tip, whose pivot is (10, 0, 5). An influence stores the vertex
    // relative to that pivot: the quad's x of 11 to 13 becomes 1 to 3, and its height of 5 becomes
    // 0.
    for (const tools::MeshVertex& v : f.materials[1].geometry.vertices) {
        ASSERT_EQ(v.influences.size(), 1u);
        EXPECT_EQ(v.influences[0].bone, 1u);
        EXPECT_NEAR(v.influences[0].offset.x, v.position.x - 10.0f, 1e-5f);
        EXPECT_NEAR(v.influences[0].offset.z, v.position.z - 5.0f, 1e-5f);
    }
    // After a b c, the steps b c c, c c c, c c d, c d d and d d e each repeat an index and draw
    // nothing; d e f is then the seventh step, an even one, and keeps its winding. One index fewer
    // in the bridge would turn the second triangle over.
    EXPECT_EQ(f.materials[1].geometry.strip.size(), 9u); // a b c c c d d e f: the second lands on an even step
}

struct BadCase {
    const char* name;
    const char* source;
    bool skinned;
    // Compared as a whole, so rewording a message in the compiler means changing it here. Mistakes
    // tied to a line start with its number, while those found only once the whole description is
    // read, such as a lack of geometry, carry none.
    const char* error;
};

class BadDescriptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDescriptions, AreRefusedWithTheLine) {
    CompiledModel m;
    std::string error;
    EXPECT_FALSE(tools::compile_model(GetParam().source, GetParam().skinned, m, error));
    EXPECT_EQ(error, GetParam().error);
}

// Many rows sit just past a limit: a texture name of 21 letters where 20 are allowed, a morph name
// of 32 where 31 are, a detail of exactly 1, a weight key at 11 in a morph of length 10. Action B
// starts at the very time A ends, which already counts as touching. Moving one of these values can
// make its description valid.
const BadCase bad_cases[] = {
    {"UnknownWord", "material m\ncube size=1,1,1\n", false, "line 2: unknown word cube"},
    {"PrimitiveOutsideAPart", "material m\nbox size=1,1,1\n", false, "line 2: box outside a part"},
    {"MissingMaterial", "part p material=wood\n", false, "line 1: no material named wood"},
    {"TextureWithAFolder", "material m texture=..\\x\n", false,
     "line 1: texture wants a bare file name of 1 to 20 characters"},
    {"LongTexture", "material m texture=abcdefghijklmnopqrstu\n", false,
     "line 1: texture wants a bare file name of 1 to 20 characters"},
    {"BadColour", "material m diffuse=red\n", false, "line 1: diffuse wants RRGGBB or AARRGGBB"},
    {"UnknownPaint", "material m paint=velvet\n", false,
     "line 1: paint wants one of brick, canvas, cloth, earth, hair, hide, meat, metal, plaster, rubber, siding, skin, "
     "solid, straw, wood"},
    {"TextureAndPaint", "material m texture=Glass paint=solid\n", false,
     "line 1: a material shows texture= or paint=, not both"},
    {"UnclosedQuote", "material \"m\n", false, "line 1: a quote is not closed"},
    {"BoneInStaticModel", "bone root\n", false, "line 1: bones belong to a skinned model (.AM1)"},
    {"PartWithoutBone", "material m\nbone root\npart p material=m\n", true,
     "line 3: a part of a skinned model needs bone="},
    {"UnknownParent", "bone a parent=b\n", true, "line 1: no bone named \"b\""},
    {"BoxWithoutSize", "material m\npart p material=m\nbox at=1,2,3\n", false, "line 3: box needs size= above 0"},
    {"BadNumber", "material m\npart p material=m\nbox size=1,x,1\n", false, "line 3: bad value for size"},
    {"OverlappingActions", "bone a\naction A start=0 end=100\naction B start=100 end=200\n", true,
     "line 3: action B touches the time span of A"},
    {"PoseBeyondTheAction", "bone a\naction A start=0 end=100\npose 150\n", true,
     "line 3: pose wants a time from 0 to the action's length"},
    {"TurnOutsideAPose", "bone a\naction A start=0 end=100\nturn a 0,0,1\n", true, "line 3: turn outside a pose"},
    {"NoGeometry", "material m\n", false, "no geometry"},
    {"SkinnedWithoutAction", "material m\nbone a\npart p material=m bone=a\nbox size=1,1,1\n", true,
     "a skinned model needs an action"},
    {"LevelOne", "level 1\n", false, "line 1: level wants a number from 2 to 5"},
    {"LevelDetailOfOne", "level 2 detail=1\n", false, "line 1: level wants detail= above 0 and below 1"},
    {"SecondLevel", "level 3\nlevel 3 detail=0.25\n", false, "line 2: a second level 3"},
    {"ShadowPartWithMaterial", "material m\nshadow S\npart p material=m\n", false,
     "line 3: a shadow's parts share its one material"},
    {"StaticShadowOnABone", "bone a\nshadow S static\npart p bone=a\n", true, "line 3: a static shadow has no bones"},
    {"ShadowNameWithAFolder", "shadow ..\\S\n", false,
     "line 1: shadow wants a file name of 1 to 32 letters, digits, '_' or '-'"},
    {"ShadowAfterTheActions", "bone a\naction A start=0 end=10\nshadow S\n", true,
     "line 3: shadows come before the actions"},
    {"TargetOutsideAMorph", "target T\n", false, "line 1: target outside a morph"},
    {"MorphWithoutLength", "morph M\n", false, "line 1: morph wants length= in milliseconds above 0"},
    {"LongMorphName", "morph ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 length=10\n", false,
     "line 1: morph wants a file name of 1 to 31 letters, digits, '_' or '-'"},
    {"WeightOfAnUnknownTarget", "morph M length=10\ntarget T\nweight U 0=1\n", false,
     "line 3: no target named U in morph M"},
    {"WeightsOutOfOrder", "morph M length=10\ntarget T\nweight T 5=1 2=0\n", false,
     "line 3: weight wants TIME=WEIGHT keys in rising time from 0 to the morph's length"},
    {"WeightPastTheLength", "morph M length=10\ntarget T\nweight T 0=0 11=1\n", false,
     "line 3: weight wants TIME=WEIGHT keys in rising time from 0 to the morph's length"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadDescriptions, ::testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Detail levels, shadows and morphs ----

// Every primitive closes a solid once its seams and poles are welded, as a shadow volume needs.
TEST(ModelCompiler, PrimitivesAreClosedAfterWelding) {
    // Uneven turns, odd side counts and an uneven scale keep corners off round coordinates, so
    // that rounding gets a chance to pull apart points that should meet.
    for (const char* line : {"box size=3,4,5 at=1,2,3 rot=10,20,30", "cylinder radius=2 height=5 sides=7 rot=0,90,0",
                             "cylinder radius=2 top=1 height=5 sides=5 at=3,0,0", "cone radius=2 height=3 sides=6",
                             "sphere radius=3 rings=5 sides=7 scale=2,1,1 at=0,0,9"}) {
        CompiledModel m = compile(std::string("material m\npart p material=m\n") + line + "\n");
        std::vector<Vec3> positions;
        std::vector<std::array<uint32_t, 3>> triangles;
        for (const ModelVertex& v : m.materials[0].vertices) positions.push_back(v.position);
        for (const ModelTriangle& t : m.materials[0].triangles) triangles.push_back({t.v[0], t.v[1], t.v[2]});
        // Positions are passed along with the triangles because a primitive repeats vertices at
        // its seams, poles and hard edges. Edges match up only when vertices at the same place
        // count as one, and an empty result means none was left open.
        EXPECT_EQ(test::open_edges(positions, triangles), "") << line;
    }
}

// The round part has the two primitives that lose sides and rings with detail, and the box cannot
// be reduced, so the two materials show both behaviours.
const char* const level_source = R"(material m
material n
part round material=m
sphere radius=4 rings=6 sides=8
cylinder radius=2 top=1 height=6 sides=8
part block material=n
box size=2,2,2
level 2 detail=0.5
level 4 detail=0.25
)";

TEST(ModelCompiler, LevelsKeepThePartsWithFewerSidesAndRings) {
    CompiledModel full = compile(level_source);
    // Compiling without a selection keeps full detail; the level lines are only recorded.
    ASSERT_EQ(full.levels.size(), 2u);
    EXPECT_EQ(full.levels[0].number, 2);
    EXPECT_FLOAT_EQ(full.levels[0].detail, 0.5f);
    // Sphere: sides × (2 × rings − 2) triangles; tapered cylinder: 4 × sides; box: 12.
    EXPECT_EQ(full.materials[0].triangles.size(), size_t(8 * 10 + 32));
    struct Row {
        float detail;
        size_t round, block;
    };
    // 0.5: rings 3, sides 4; 0.25: rings 2 and sides 3 at their least.
    for (Row r : {Row{0.5f, 4 * 4 + 16, 12}, Row{0.25f, 3 * 2 + 12, 12}}) {
        // A level is compiled from the same source by passing its detail, and not by its number.
        tools::ModelSelect select;
        select.detail = r.detail;
        CompiledModel level;
        std::string error;
        ASSERT_TRUE(tools::compile_model(level_source, false, level, error, select)) << error;
        ASSERT_EQ(level.materials.size(), 2u) << "a level keeps the materials in their order";
        // At 0.5 the sphere gives 4 * (2 * 3 - 2) = 16 triangles and the cylinder 4 * 4 = 16. At
        // 0.25 the 8 sides would become 2, too few for a solid, so they stop at 3: the sphere
        // gives 3 * 2 = 6 and the cylinder 12.
        EXPECT_EQ(level.materials[0].triangles.size(), r.round) << r.detail;
        EXPECT_EQ(level.materials[1].triangles.size(), r.block) << r.detail;
        // The radius may differ a little, since fewer sides and rings put the vertices in other
        // places.
        EXPECT_NEAR(level.radius, full.radius, 0.5f);
    }
}

// The eyes sit on the head bone alone, so blink can move them, while the body blends two bones and
// cannot be morphed. Shadow D has a part named body as the model does; a shadow's parts are its
// own and the names do not clash. The morph and shadows stand before the action, as shadows must.
const char* const animal_source = R"(material coat
material eye
bone root pivot=0,0,4
bone head parent=root pivot=6,0,10
part body material=coat bone=root blend=head
box size=12,4,4 at=0,0,6
part eyes material=eye bone=head
sphere radius=0.5 rings=3 sides=4 at=8,1,11
sphere radius=0.5 rings=3 sides=4 at=8,-1,11
morph blink length=1000
target OPEN
target SHUT
shape eyes scale=1,1,0.5 about=0,0,11 move=0.25,0,0
weight SHUT 0=0 500=1 1000=0
shadow S static
part hull
box size=12,4,8 at=0,0,6
shadow D
part body bone=root blend=head
box size=12,4,4 at=0,0,6
part head bone=head
sphere radius=2 rings=3 sides=5 at=7,0,10
action IDLE start=0 end=1000
)";

TEST(ModelCompiler, ShadowsAreOneMaterialOfTheirOwnParts) {
    CompiledModel model = compile(animal_source, true);
    ASSERT_EQ(model.shadows.size(), 2u);
    EXPECT_TRUE(model.shadows[0].is_static);
    EXPECT_FALSE(model.shadows[1].is_static);
    // A box has 4 vertices on each of its 6 faces, 24 in all. Boxes from the shadows would raise
    // the count.
    EXPECT_EQ(model.materials[0].vertices.size(), 24u) << "the shadows' parts stay out of the model";

    struct Row {
        const char* name;
        bool skinned;
        size_t bones;
    };
    for (Row r : {Row{"S", false, 0}, Row{"D", true, 2}}) {
        tools::ModelSelect select;
        select.shadow = r.name;
        CompiledModel shadow;
        std::string error;
        ASSERT_TRUE(tools::compile_model(animal_source, true, shadow, error, select)) << error;
        // Both compiles ask for a skinned model, but a static shadow overrides that and comes out
        // with no bones, while D keeps the model's two.
        EXPECT_EQ(shadow.skinned, r.skinned) << r.name;
        EXPECT_EQ(shadow.bones.size(), r.bones) << r.name;
        ASSERT_EQ(shadow.materials.size(), 1u) << r.name;
        const ModelMaterial& m = shadow.materials[0];
        EXPECT_TRUE(m.texture.empty());
        EXPECT_TRUE(shadow.parts.empty() && shadow.morphs.empty());
        std::vector<Vec3> positions;
        std::vector<std::array<uint32_t, 3>> triangles;
        for (const ModelVertex& v : m.vertices) {
            positions.push_back(v.position);
            // A first bone of -1 marks a vertex with no bone, which is expected throughout the
            // static shadow.
            EXPECT_EQ(v.bone[0] >= 0, r.skinned) << r.name;
        }
        for (const ModelTriangle& t : m.triangles) triangles.push_back({t.v[0], t.v[1], t.v[2]});
        EXPECT_EQ(test::open_edges(positions, triangles), "") << r.name;
    }
    std::vector<std::string> files;
    std::string why;
    ASSERT_TRUE(tools::model_output_files(animal_source, "MODEL/ANIMAL/pony.AM1", files, why)) << why;
    // The order is part of the check: the model's files, then each shadow's in the order declared,
    // then the morph's pair. The skinned shadow gets an .AM1 and an .AM3, the static one a single
    // .SMO.
    EXPECT_EQ(files, (std::vector<std::string>{"MODEL/ANIMAL/pony.AM1", "MODEL/ANIMAL/pony.AM3", "ANIM/pony.AM2",
                                               "ANIM/pony.AM3", "MODEL/SHADOW/S.SMO", "MODEL/SHADOW/D.AM1",
                                               "MODEL/SHADOW/D.AM3", "ANIM/blink.MDA", "ANIM/blink.MA"}));

    tools::ModelSelect missing;
    missing.shadow = "X";
    CompiledModel none;
    std::string error;
    EXPECT_FALSE(tools::compile_model(animal_source, true, none, error, missing));
    // No line number here: the name comes from the caller's selection and not from a line of the
    // description.
    EXPECT_EQ(error, "no shadow named X");
}

TEST(ModelCompiler, MorphsMoveTheNamedPartsInTheirBonesSpace) {
    CompiledModel model = compile(animal_source, true);
    ASSERT_EQ(model.morphs.size(), 1u);
    tools::MorphData data;
    tools::MorphAnimationData animation;
    std::string error;
    ASSERT_TRUE(tools::model_morph(model, model.morphs[0], data, animation, error)) << error;
    // There is one group for each material of the mesh, moving or not, so a group's number matches
    // its material's.
    ASSERT_EQ(data.groups.size(), 2u);
    EXPECT_EQ(data.groups[0].vertex_count, 24u);
    // A still material keeps its vertex count but stores no base positions.
    EXPECT_TRUE(data.groups[0].base.empty()) << "the coat does not move";
    const ModelMaterial& eye = model.materials[1];
    ASSERT_EQ(data.groups[1].vertex_count, eye.vertices.size());
    ASSERT_EQ(data.groups[1].base.size(), eye.vertices.size());
    ASSERT_EQ(data.targets.size(), 2u);
    EXPECT_EQ(data.targets[0].name, "OPEN");
    EXPECT_TRUE(data.targets[0].groups[1].empty()) << "an empty target is the base shape";
    const auto& shut = data.targets[1].groups[1];
    ASSERT_EQ(shut.size(), eye.vertices.size());
    // The pivot of the head bone, subtracted below because morph positions are stored relative to
    // the bone that carries them.
    const Vec3 head{6, 0, 10};
    for (size_t k = 0; k < shut.size(); ++k) {
        // Looked up through the stored index, which counts within the eye material's own vertices.
        const Vec3& p = eye.vertices[shut[k].index].position;
        // Bone space of the head; squashed toward z = 11, then moved along x.
        EXPECT_NEAR(data.groups[1].base[k].position.z, p.z - head.z, 1e-5f);
        // Take an eye's top at z = 11.5. Its base is 1.5 above the head's pivot; halved toward 11
        // it lands at 11.25, or 1.25 in bone space, an offset of -0.25. Its x gains 0.25 after the
        // squash.
        EXPECT_NEAR(shut[k].position.x, p.x + 0.25f - head.x, 1e-5f);
        EXPECT_NEAR(shut[k].position.z, 11.0f + (p.z - 11.0f) * 0.5f - head.z, 1e-5f);
        EXPECT_NEAR(shut[k].position_offset.z, (11.0f - p.z) * 0.5f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(animation.length, 1000.0f);
    // Only SHUT has a weight line. OPEN is a target without keys and gets no channel.
    ASSERT_EQ(animation.channels.size(), 1u);
    EXPECT_EQ(animation.channels[0].target, "SHUT");
    EXPECT_EQ(animation.channels[0].keys.size(), 3u);

    // A morphed vertex that two bones share has no one bone space to move in.
    CompiledModel blended = compile(
        std::string(animal_source).replace(std::string(animal_source).find("shape eyes"), 10, "shape body"), true);
    // The changed description still compiles; the blended vertices are refused only when the morph
    // is built. The two shape names have the same length, so the replacement swaps exactly that
    // text.
    EXPECT_FALSE(tools::model_morph(blended, blended.morphs[0], data, animation, error));
    EXPECT_EQ(error, "morph blink: a morphed vertex of a skinned model sits on one bone");
}

// Runs the output through the game's own mesh and morph readers, so a mistake shared by the
// compiler's structures and its writer still shows.
TEST(ModelCompiler, WrittenLevelAndMorphLoadThroughTheGameReaders) {
    test::TempGameDir dir;
    const std::string source = std::string(level_source) +
                               "morph ball length=400\ntarget Rest\ntarget Squash\nshape round scale=1,1,0.5\n"
                               "weight Squash 0=0 200=1 400=0\n";
    std::vector<std::string> files;
    std::string error;
    ASSERT_TRUE(tools::model_output_files(source, "MODEL/ITEM/BALL.SMO", files, error)) << error;
    // Each level becomes a file of its own beside the full mesh, with # and the level's number
    // added to the name.
    EXPECT_EQ(files, (std::vector<std::string>{"MODEL/ITEM/BALL.SMO", "MODEL/ITEM/BALL#2.SMO", "MODEL/ITEM/BALL#4.SMO",
                                               "ANIM/ball.MDA", "ANIM/ball.MA"}));
    ASSERT_TRUE(tools::write_model_files(source, dir.path(), "MODEL/ITEM/BALL.SMO", error)) << error;
    for (const std::string& f : files) EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + f)) << f;

    int32_t triangles[2] = {};
    plane mesh{VERTEX_STANDARD, 0};
    for (int k = 0; k < 2; ++k) {
        MemFile file;
        ASSERT_TRUE(file.open(k == 0 ? "MODEL\\ITEM\\BALL.SMO" : "MODEL\\ITEM\\BALL#2.SMO", 0));
        plane level{VERTEX_STANDARD, 0};
        // The full mesh goes into the outer plane because the morph is compared with its vertices
        // later; the level is needed only for its count.
        plane& target = k == 0 ? mesh : level;
        ASSERT_EQ(target.read_mesh_file(file), 1);
        file.close();
        EXPECT_EQ(target.material_count(), 2);
        EXPECT_EQ(target.lod_enabled, 0) << "levels live in their own files";
        triangles[k] = target.get_triangle_count();
        // Only the level is freed here. The full mesh must stay loaded until the end of the test.
        if (k == 1) level.free_all();
    }
    // The sphere's 80, the cylinder's 32 and the box's 12 make 124; at half detail 16, 16 and 12
    // make 44.
    EXPECT_EQ(triangles[0], 8 * 10 + 32 + 12);
    EXPECT_EQ(triangles[1], 4 * 4 + 16 + 12);

    Morph morph;
    morph.load("ball", "ANIM\\", "ball");
    ASSERT_EQ(morph.loaded, 1);
    EXPECT_EQ(morph.target_count, 2);
    // Squash is the second target and is found as 2, in spite of the lower-case name.
    EXPECT_EQ(morph.find_target("squash"), 2);
    // The sphere's 7 × 9 and the cylinder's 2 × 9 side and 2 × 9 cap vertices.
    ASSERT_EQ(morph.vertex_count, 63 + 36);
    // Laid over the raw vertex buffer by a cast, so the fields and their order must match
    // VERTEX_STANDARD exactly: 36 bytes, with the position first.
    struct StandardVertex {
        Vec3 position, normal;
        uint32_t diffuse;
        float u, v;
    };
    const auto* v = static_cast<const StandardVertex*>(mesh.get_vertices());
    for (int32_t k = 0; k < morph.vertex_count; ++k) {
        uint32_t i = morph.vertex_indices[size_t(k)];
        // Stops the test before an index past the end is used to read the buffer on the next line.
        ASSERT_LT(i, uint32_t(mesh.get_vertex_count()));
        EXPECT_NEAR(morph.base_positions[size_t(k)].z, v[i].position.z, 1e-5f) << "the base is the mesh vertex";
    }
    MorphAnimation animation;
    animation.load("ANIM\\", "ball", morph);
    ASSERT_EQ(animation.loaded, 1u);
    // A global clock, set to a nonzero time for the evaluation and put back to 0 below so that
    // later tests do not inherit it.
    app_game_time_ms = 7;
    // At 200 the weight of Squash is at its peak of 1, so the shape is fully squashed. The shape
    // line gives no about point, so heights shrink toward z = 0 and each becomes half its base.
    animation.evaluate(morph, 200.0f, true);
    for (int32_t k = 0; k < morph.vertex_count; ++k)
        EXPECT_NEAR(morph.shape_positions[size_t(k)].z, morph.base_positions[size_t(k)].z * 0.5f, 1e-4f);
    app_game_time_ms = 0;
    animation.release();
    morph.deinit();
    mesh.free_all();
}

} // namespace
