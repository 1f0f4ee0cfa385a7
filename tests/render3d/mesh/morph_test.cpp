// Morphs: .MDA and .MA files read from the animation folder, targets shown and mixed, animations evaluated
// over the game clock, and the shape written into a mesh once per game-clock millisecond.
#include "engine/app_globals.h"
#include "render3d/mesh/morph.h"
#include "render3d/scene/plane.h"
#include "tests/support/platform/test_env.h"
#include "tools/morph_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using ::testing::ExitedWithCode;

namespace {

// Matches the byte layout of a VERTEX_STANDARD vertex, because vertex() casts the mesh's raw
// vertex memory to it. A change in field order or size would make the tests read the wrong bytes.
struct StandardVertex {
    Vec3 position, normal;
    uint32_t diffuse;
    float u, v;
};

// Two groups: group 0 has 4 vertices (1 and 3 morphed), group 1 has 3 (0 and 2 morphed), so the mesh
// vertices 1, 3, 4 and 6 move. Target "Blink" moves each up by its own amount; "Smile" moves vertex 3
// along x. Group 0's records for its vertex 2 and for index 4 name no base vertex of the group.
tools::MorphData two_group_morph() {
    tools::MorphData d;
    // Indices count within their own group, so group 1's records 0 and 2 become mesh vertices 4 +
    // 0 = 4 and 4 + 2 = 6. Each base x equals its final mesh index, which makes a misplaced vertex
    // visible in the expected values.
    d.groups.push_back({4, {{1, {1, 0, 0}, {0, 0, 1}}, {3, {3, 0, 0}, {0, 0, 1}}}});
    d.groups.push_back({3, {{0, {4, 0, 0}, {0, 0, 1}}, {2, {6, 0, 0}, {0, 0, 1}}}});
    tools::MorphTargetData blink{"Blink", {}};
    // The lifts 1, 2, 3 and 4 all differ, so a record that lands on the wrong vertex fails a test.
    // The 9s mark the record that must be dropped.
    blink.groups.push_back(
        {{1, {1, 0, 1}, {0, 1, 0}, {}, {}}, {2, {9, 9, 9}, {0, 1, 0}, {}, {}}, {3, {3, 0, 2}, {0, 1, 0}, {}, {}}});
    blink.groups.push_back({{0, {4, 0, 3}, {0, 1, 0}, {}, {}}, {2, {6, 0, 4}, {0, 1, 0}, {}, {}}});
    tools::MorphTargetData smile{"Smile", {}};
    // Index 4 lies past group 0's own vertices: it is group 1's first morphed vertex, not this group's.
    smile.groups.push_back({{3, {5, 0, 0}, {1, 0, 0}, {}, {}}, {4, {8, 8, 8}, {1, 0, 0}, {8, 8, 8}, {}}});
    d.targets = {blink, smile};
    // Has to run once the targets are in place, since offsets are target minus base: Smile moves
    // vertex 3 from x = 3 to x = 5, an offset of 2.
    tools::fill_morph_offsets(d);
    return d;
}

std::string mda(const tools::MorphData& d) {
    std::string out, error;
    // Non-fatal because the ASSERT macros only work in functions that return void. On failure the
    // writer's message is printed and the test goes on with whatever bytes it got.
    EXPECT_TRUE(tools::mda_file(d, out, error)) << error;
    return out;
}

std::string ma(const tools::MorphAnimationData& d) {
    std::string out, error;
    EXPECT_TRUE(tools::ma_file(d, out, error)) << error;
    return out;
}

void expect_vec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

class MorphTest : public ::testing::Test {
protected:
    // Every test starts with a fresh FACE.MDA. The loader takes the folder and the bare name
    // separately and adds the extension itself.
    void SetUp() override { dir.write("ANIM/FACE.MDA", mda(two_group_morph())); }
    void load(Morph& m) { m.load("face", "ANIM\\", "FACE"); }
    // A mesh of n standard vertices at the origin, normals along +x.
    void make_mesh(int32_t n) {
        mesh.create(n, 0, 1, 1);
        // The +x normal differs from the base's +z and from Blink's +y, so a test can tell whether
        // a normal was written.
        for (int32_t i = 0; i < n; ++i) vertex(i) = {{0, 0, 0}, {1, 0, 0}, 0xFFFFFFFF, 0, 0};
        // Cleared after the vertices are filled, so that a bit found later comes from what the
        // test did.
        mesh.change_bits = 0;
    }
    // Fetches the pointer on each call, so it stays right after a test recreates the mesh. Don't
    // keep the reference across a create.
    StandardVertex& vertex(int32_t i) { return static_cast<StandardVertex*>(mesh.get_vertices())[i]; }

    test::TempGameDir dir;
    plane mesh{VERTEX_STANDARD, 1};
};

TEST_F(MorphTest, LoadPlacesGroupsAndTargetRecords) {
    Morph m;
    load(m);
    ASSERT_EQ(m.loaded, 1);
    EXPECT_STREQ(m.name, "face");
    ASSERT_EQ(m.vertex_count, 4);
    EXPECT_EQ(m.vertex_indices, (std::vector<uint32_t>{1, 3, 4, 6}));
    ASSERT_EQ(m.target_count, 2);
    const MorphTarget& blink = m.targets[0];
    // The arrays of a target run parallel to vertex_indices, not to the mesh: entry 1 is mesh
    // vertex 3 and entry 3 is mesh vertex 6.
    expect_vec(blink.positions[1], 3, 0, 2);
    expect_vec(blink.position_offsets[2], 0, 0, 3);
    expect_vec(blink.positions[3], 6, 0, 4);
    // The record for group 0's vertex 2 (no base vertex) went nowhere.
    for (const Vec3& p : blink.positions) EXPECT_NE(p.x, 9.0f);
    // Smile names only vertex 3: the others keep the base with zero offsets.
    const MorphTarget& smile = m.targets[1];
    expect_vec(smile.positions[0], 1, 0, 0);
    expect_vec(smile.position_offsets[0], 0, 0, 0);
    expect_vec(smile.position_offsets[1], 2, 0, 0);
    expect_vec(smile.positions[2], 4, 0, 0); // mesh vertex 4 belongs to group 1
    expect_vec(smile.position_offsets[2], 0, 0, 0);
    // The first target shows.
    EXPECT_EQ(m.current_target, 1);
    expect_vec(m.shape_positions[0], 1, 0, 1);
}

TEST_F(MorphTest, LoadWithAMatrixMovesPointsAndTurnsDirections) {
    Matrix44 shift = Matrix44::identity();
    // Row 3 holds the translation, so this moves points by 10 along x.
    shift.m[3][0] = 10;
    Morph m;
    m.load("face", "ANIM\\", "FACE", &shift);
    expect_vec(m.base_positions[0], 11, 0, 0);
    expect_vec(m.base_normals[0], 0, 0, 1);
    expect_vec(m.targets[0].positions[0], 11, 0, 1);
    // An offset is a direction and must not take up the translation. Otherwise mixing would add
    // the 10 again for each weighted target, on top of the base that has already moved.
    expect_vec(m.targets[0].position_offsets[0], 0, 0, 1);
}

TEST_F(MorphTest, TargetsAreFoundByAnyCase) {
    Morph m;
    load(m);
    // Target numbers start at one, so targets[0] is number 1, and zero is left to mean not found.
    EXPECT_EQ(m.find_target("blink"), 1);
    EXPECT_EQ(m.find_target("SMILE"), 2);
    EXPECT_EQ(m.find_target("sMiLe"), 2);
    EXPECT_EQ(m.find_target("Frown"), 0);
    m.show_target("SMILE");
    EXPECT_EQ(m.current_target, 2);
    expect_vec(m.shape_positions[1], 5, 0, 0);
    m.show_target("Frown"); // unknown: the shape stays
    EXPECT_EQ(m.current_target, 2);
}

TEST_F(MorphTest, AZeroMixIsTheBaseAndWeightsAddOffsets) {
    Morph m;
    load(m);
    const float zero[2] = {0, 0};
    // mix reads one weight per target, in the order of the targets, so the array needs
    // target_count entries.
    m.mix(zero);
    // Zero also stands for a shape that is no single target, here the result of a mix.
    EXPECT_EQ(m.current_target, 0);
    for (int k = 0; k < 4; ++k) {
        expect_vec(m.shape_positions[size_t(k)], m.base_positions[size_t(k)].x, 0, 0);
        expect_vec(m.shape_normals[size_t(k)], 0, 0, 1);
    }
    const float some[2] = {0.5f, 1.0f};
    m.mix(some);
    expect_vec(m.shape_positions[1], 5, 0, 1); // 3 + 2 along x, 0.5 × 2 up
    // Smile does not name vertex 6, so only Blink counts: 0.5 × 4 = 2 up.
    expect_vec(m.shape_positions[3], 6, 0, 2);
    // Normals are mixed by offsets too and are not brought back to unit length: (0, 0, 1) + 0.5 ×
    // (0, 1, -1) + 1 × (1, 0, -1) = (1, 0.5, -0.5).
    expect_vec(m.shape_normals[1], 1, 0.5f, -0.5f);
}

TEST_F(MorphTest, AFileWithoutTargetsShowsItsBase) {
    tools::MorphData d = two_group_morph();
    d.targets.clear();
    dir.write("ANIM/PLAIN.MDA", mda(d));
    Morph m;
    m.load("plain", "ANIM\\", "PLAIN");
    EXPECT_EQ(m.target_count, 0);
    make_mesh(7);
    m.apply(mesh);
    expect_vec(vertex(1).position, 1, 0, 0);
    expect_vec(vertex(6).position, 6, 0, 0);
    expect_vec(vertex(6).normal, 0, 0, 1);
}

TEST_F(MorphTest, ApplyWritesShapeAndSkipsVerticesTheMeshLacks) {
    Morph m;
    load(m);
    make_mesh(5); // vertex 6 is beyond the mesh
    m.apply(mesh);
    expect_vec(vertex(1).position, 1, 0, 1);
    expect_vec(vertex(3).position, 3, 0, 2);
    expect_vec(vertex(4).position, 4, 0, 3);
    expect_vec(vertex(1).normal, 0, 1, 0);
    // Vertex 0 is in no base record, so it keeps what the mesh had.
    expect_vec(vertex(0).position, 0, 0, 0);
    EXPECT_TRUE(mesh.change_bits & plane::changed_vertices);
}

TEST_F(MorphTest, ApplyRunsOncePerGameClockMillisecond) {
    Morph m;
    load(m);
    make_mesh(7);
    app_game_time_ms = 100;
    m.apply(mesh);
    m.show_target("Smile");
    // show_target has already changed the shape, but the write is held back until the clock moves
    // on.
    m.apply(mesh); // the same millisecond: nothing changes
    expect_vec(vertex(3).position, 3, 0, 2);
    app_game_time_ms = 101;
    m.apply(mesh);
    expect_vec(vertex(3).position, 5, 0, 0);
}

TEST_F(MorphTest, ApplyToASharedCopyLeavesTheSourceAlone) {
    Morph m;
    load(m);
    make_mesh(7);
    // The copy starts out sharing its vertices with the source. apply has to give it vertices of
    // its own before writing, which the cleared shared flag shows.
    plane* copy = plane::copy(mesh, true);
    m.apply(*copy);
    EXPECT_EQ(copy->shared, 0);
    expect_vec(static_cast<StandardVertex*>(copy->get_vertices())[1].position, 1, 0, 1);
    expect_vec(vertex(1).position, 0, 0, 0);
    delete copy;
}

TEST_F(MorphTest, ApplyByVertexKind) {
    Morph m;
    load(m);
    // Hardware skin: the position, and the normalised position as the normal.
    plane skinned(VERTEX_SKIN, 1);
    skinned.create(0, 0, 1, 1);
    skinned.add_vertices(7);
    m.apply(skinned);
    uint32_t stride = 0;
    auto* v = static_cast<uint8_t*>(skinned.get_vertices(&stride));
    Vec3 p, n;
    std::memcpy(&p, v + 3 * stride, sizeof p);
    // In this format the normal starts 24 bytes into the vertex, not 12 as in StandardVertex,
    // hence the copies by offset and stride.
    std::memcpy(&n, v + 3 * stride + 24, sizeof n);
    expect_vec(p, 3, 0, 2);
    // Vertex 3 lies at (3, 0, 2), whose length is the root of 9 + 4 = 13.
    const float len = std::sqrt(13.0f);
    expect_vec(n, 3 / len, 0, 2 / len);
    // Without a normal only the position is written.
    plane unlit(VERTEX_UNLIT, 1);
    unlit.create(7, 0, 1, 1);
    v = static_cast<uint8_t*>(unlit.get_vertices(&stride));
    // Fills the vertices with a known byte so that a write past the 12 bytes of the position shows
    // up.
    std::memset(v, 0x11, size_t(7) * stride);
    // The once-per-millisecond limit belongs to the Morph, not to the mesh. Without a new time
    // this second apply would do nothing, although the mesh is a different one.
    app_game_time_ms = 1;
    m.apply(unlit);
    std::memcpy(&p, v + 3 * stride, sizeof p);
    expect_vec(p, 3, 0, 2);
    EXPECT_EQ(v[3 * stride + 12], 0x11); // the diffuse after the position is untouched
}

TEST_F(MorphTest, SoftwareSkinMovesByTheFirstBonesFrame) {
    Morph m;
    load(m);
    // Two frames are asked for, so that bone 1 has a frame while bone 7 has none.
    mesh.create(7, 0, 1, 2);
    Matrix44 up = Matrix44::identity();
    up.m[3][2] = 10;
    mesh.get_frame(1).local = up;
    // The local matrix was written directly, so the frame has to be told that it changed.
    mesh.get_frame(1).set_dirty();
    // Every vertex on bone 1 but vertex 4, on bone 7 (not a frame of the mesh), and vertex 6, without weights.
    std::vector<SkinVertex> skin(7);
    for (int i = 0; i < 7; ++i) {
        skin[size_t(i)].init();
        if (i != 6) skin[size_t(i)].add_bone(i == 4 ? 7 : 1, {0, 0, 0}, {0, 0, 1}, 1.0f);
    }
    m.apply(mesh, skin.data(), 7);
    expect_vec(vertex(1).position, 1, 0, 11);
    // The normal comes from the moved position, (1, 0, 1) lifted by 10 and normalised, not from
    // Blink's own normal (0, 1, 0).
    Vec3 expected{1, 0, 11};
    vector_normalize(expected);
    expect_vec(vertex(1).normal, expected.x, expected.y, expected.z);
    expect_vec(vertex(3).position, 3, 0, 12);
    expect_vec(vertex(4).position, 0, 0, 0);
    expect_vec(vertex(6).position, 0, 0, 0);
    // Skin vertices for part of the mesh only: the rest is left alone.
    app_game_time_ms = 1;
    // Back to the origin, so that the positions checked next can only come from the second apply.
    for (int i = 0; i < 7; ++i) vertex(i).position = {0, 0, 0};
    // The count of 2 covers vertices 0 and 1, so of the morphed vertices only vertex 1 is written.
    m.apply(mesh, skin.data(), 2);
    expect_vec(vertex(1).position, 1, 0, 11);
    expect_vec(vertex(3).position, 0, 0, 0);
}

TEST_F(MorphTest, CopiesAreIndependentAndRunTheirAnimation) {
    Morph source;
    load(source);
    Morph plain;
    plain.copy_from(source);
    plain.show_target("Smile");
    EXPECT_EQ(source.current_target, 1);
    expect_vec(source.shape_positions[1], 3, 0, 2);
    EXPECT_EQ(plain.animated, 0u);

    dir.write("ANIM/FACE_BLINK.MA", ma({1000, {{"Blink", {{0, 0}, {1000, 1}}}}}));
    source.animation = new MorphAnimation;
    source.animation->load("ANIM\\", "FACE_BLINK", source);
    // Set before copying, because the copy's animation starts at the clock's current time.
    app_game_time_ms = 5000;
    Matrix44 shift = Matrix44::identity();
    shift.m[3][0] = 10;
    Morph copy;
    copy.copy_from(source, &shift);
    ASSERT_NE(copy.animation, nullptr);
    EXPECT_NE(copy.animation, source.animation);
    EXPECT_EQ(copy.animated, 1u);
    EXPECT_EQ(copy.animation_start, 5000u);
    expect_vec(copy.base_positions[0], 11, 0, 0);
    make_mesh(7);
    app_game_time_ms = 5250; // a quarter of the way
    copy.apply(mesh);
    // apply evaluates the animation itself: (5250 - 5000) / 1000 = 0.25 of Blink's lift of 1, at
    // the base x of 1 moved by 10.
    expect_vec(vertex(1).position, 11, 0, 0.25f);
}

// Evaluation of the first target's channel; most rows use keys at 0 (weight 0.2), 1000 (1.0) and 1500 (0.8).
struct EvalCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    float length;
    std::vector<tools::MorphKeyData> keys;
    float t;
    bool loop;
    float weight;
};

class MorphEvaluate : public MorphTest, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(MorphEvaluate, GivesTheWeight) {
    const EvalCase& c = GetParam();
    dir.write("ANIM/E.MA", ma({c.length, {{"blink", c.keys}}}));
    Morph m;
    load(m);
    MorphAnimation a;
    a.load("ANIM\\", "E", m);
    // There is a channel for each of the Morph's targets, although the file has a record for Blink
    // alone. The lower-case name in the record still finds its target.
    ASSERT_EQ(a.channel_count, 2);
    a.evaluate(m, c.t, c.loop);
    EXPECT_EQ(m.current_target, 0);
    // Blink lifts vertex 0 by 1 at full weight.
    EXPECT_NEAR(m.shape_positions[0].z, c.weight, 1e-5f);
}

// Weights between keys are linear: at 250 the result is 0.2 + 0.25 × 0.8 = 0.4, and at 500 it is
// 0.2 + 0.5 × 0.8 = 0.6.
const std::vector<tools::MorphKeyData> three_keys = {{0, 0.2f}, {1000, 1.0f}, {1500, 0.8f}};

INSTANTIATE_TEST_SUITE_P(
    Keys, MorphEvaluate,
    ::testing::Values(EvalCase{"OnAKey", 2000, three_keys, 1000, true, 1.0f},
                      EvalCase{"BetweenKeys", 2000, three_keys, 250, true, 0.4f},
                      EvalCase{"LoopWrapsLength2000At2500To500", 2000, three_keys, 2500, true, 0.6f},
                      EvalCase{"PastTheLastKeyKeepsItsWeight", 2000, three_keys, 1800, true, 0.8f},
                      EvalCase{"WithoutLoopPastTheEndTakesTheLastKey", 2000, three_keys, 2500, false, 0.8f},
                      EvalCase{"BeforeTheFirstKeyIsZero", 2000, {{500, 1.0f}, {1000, 0.5f}}, 200, true, 0.0f},
                      EvalCase{"LengthZeroEvaluatesAtZero", 0, {{0, 0.3f}, {100, 1.0f}}, 2500, true, 0.3f},
                      EvalCase{"NegativeLengthEvaluatesAtZero", -5, {{0, 0.3f}, {100, 1.0f}}, 50, false, 0.3f},
                      EvalCase{"NoKeysIsZero", 2000, {}, 700, true, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MorphTest, EvaluationWaitsWhenAppliedThisMillisecond) {
    dir.write("ANIM/E.MA", ma({2000, {{"Blink", {{0, 1}}}}}));
    Morph m;
    load(m);
    MorphAnimation a;
    a.load("ANIM\\", "E", m);
    make_mesh(7);
    app_game_time_ms = 9;
    m.apply(mesh);
    // This millisecond's shape has already been written to a mesh, so evaluate leaves the Morph as
    // it is until the clock changes.
    a.evaluate(m, 0, true);
    EXPECT_EQ(m.current_target, 1); // still the first target, not the mix
    app_game_time_ms = 10;
    a.evaluate(m, 0, true);
    EXPECT_EQ(m.current_target, 0);
}

TEST_F(MorphTest, AnAnimationRecordForAnUnknownTargetIsPassedOver) {
    // The unknown record comes first and has three keys, so the reader must step over exactly
    // those keys to find the next record. The weight of 5 would give away a key that slipped
    // through.
    dir.write("ANIM/SKIP.MA", ma({1000, {{"Frown", {{0, 5}, {10, 5}, {20, 5}}}, {"SMILE", {{0, 0.5f}}}}}));
    Morph m;
    load(m);
    MorphAnimation a;
    a.load("ANIM\\", "SKIP", m);
    ASSERT_EQ(a.loaded, 1u);
    // Channels follow the order of the Morph's targets, not of the file: entry 0 is Blink, which
    // has no record here, and entry 1 is Smile.
    EXPECT_TRUE(a.channels[0].keys.empty());
    ASSERT_EQ(a.channels[1].keys.size(), 1u);
    EXPECT_EQ(a.channels[1].keys[0].weight, 0.5f);
    EXPECT_EQ(a.length, 1000.0f);
}

TEST_F(MorphTest, AnimationNamesOf31CharactersLoad) {
    // The longest name accepted; one more character ends the program, as the death test below
    // shows.
    const std::string name(31, 'A');
    dir.write("ANIM/" + name + ".MA", ma({100, {{"Blink", {{0, 1}}}}}));
    Morph m;
    load(m);
    MorphAnimation a;
    a.load("ANIM\\", name.c_str(), m);
    EXPECT_EQ(a.loaded, 1u);
    EXPECT_EQ(std::string(a.name), name);
}

// The death tests run in a fresh process: a fork of one whose GL threads are running can hang or crash.
class MorphDeathTest : public MorphTest {
protected:
    void SetUp() override {
        // Must be set before the first EXPECT_EXIT. In this style the child process runs the test
        // again from its start, so SetUp and the file writes happen there as well.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        MorphTest::SetUp();
    }
};

TEST_F(MorphDeathTest, AnimationNamesOf32CharactersStopTheProgram) {
    const std::string name(32, 'A');
    // The file does exist, so the exit can only come from the length of the name.
    dir.write("ANIM/" + name + ".MA", ma({100, {{"Blink", {{0, 1}}}}}));
    Morph m;
    load(m);
    MorphAnimation a;
    EXPECT_EXIT(a.load("ANIM\\", name.c_str(), m), ExitedWithCode(254), "Morph Animation Name too long: A{32}");
}

TEST_F(MorphDeathTest, MissingFilesStopTheProgram) {
    Morph m;
    // The expected message is a regular expression: four backslashes in the source match one in
    // the text. The load runs in the child process, so m is still unused when the next line loads
    // it.
    EXPECT_EXIT(m.load("x", "ANIM\\", "NONE"), ExitedWithCode(254), "Error loading Morph Data : ANIM\\\\NONE\\.MDA");
    load(m);
    MorphAnimation a;
    EXPECT_EXIT(a.load("ANIM\\", "NONE", m), ExitedWithCode(254), "Error loading Morph Animation : ANIM\\\\NONE\\.MA");
}

TEST_F(MorphDeathTest, NamesThatLeaveTheFolderAreRefused) {
    // Valid files are put one level above ANIM, where the names with dots would lead. The refusal
    // is therefore not just a missing file.
    dir.write("FACE.MDA", mda(two_group_morph()));
    dir.write("E.MA", ma({100, {}}));
    Morph m;
    EXPECT_EXIT(m.load("x", "ANIM\\", "..\\FACE"), ExitedWithCode(254), "Error loading Morph Data");
    load(m);
    MorphAnimation a;
    EXPECT_EXIT(a.load("ANIM\\", "..\\E", m), ExitedWithCode(254), "Error loading Morph Animation");
}

// Files cut short or with counts beyond their bytes end with a read error, never a huge allocation.
struct BadFile {
    const char* name;
    // The file's extension, which also chooses the loader to run.
    const char* file;
    std::string bytes;
};

std::string cut(std::string s, size_t n) { return s.substr(0, n); }
std::string with_u32_at(std::string s, size_t at, uint32_t v) {
    // Overwrites four bytes in place, lowest byte first, and keeps the size. The position plus 4
    // must lie within the string.
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i));
    return s;
}

class MorphBadFile : public MorphDeathTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MorphBadFile, IsAReadError) {
    const BadFile& c = GetParam();
    dir.write(std::string("ANIM/BAD.") + c.file, c.bytes);
    Morph m;
    if (std::string(c.file) == "MDA") {
        // The dot between folder and name matches either kind of path separator.
        EXPECT_EXIT(m.load("x", "ANIM\\", "BAD"), ExitedWithCode(254), "Error reading file ANIM.BAD\\.MDA");
    } else {
        // An animation is loaded against a Morph's targets, so a good one is needed first and the
        // error can only come from the animation file.
        load(m);
        MorphAnimation a;
        EXPECT_EXIT(a.load("ANIM\\", "BAD", m), ExitedWithCode(254), "Error reading file ANIM.BAD\\.MA");
    }
}

const std::string good_mda = mda(two_group_morph());
const std::string good_ma = ma({100, {{"Blink", {{0, 1}, {50, 0}}}}});

// The positions follow the file layout. In the MDA, 4 bytes of group count, two group headers of 8
// and four base records of 28 put the target count at 4 + 16 + 112 = 132, and byte 30 falls inside
// the first base record, which spans 12 to 40. In the MA, the first record starts at 8 and its key
// count lies 50 bytes further on. A change to the format or to two_group_morph must be carried
// over here.
INSTANTIATE_TEST_SUITE_P(
    Files, MorphBadFile,
    ::testing::Values(BadFile{"Empty", "MDA", ""}, BadFile{"CutInAGroup", "MDA", cut(good_mda, 30)},
                      BadFile{"CutInATarget", "MDA", cut(good_mda, good_mda.size() - 10)},
                      BadFile{"HugeGroupCount", "MDA", with_u32_at(good_mda, 0, 0x40000000)},
                      BadFile{"HugeBaseCount", "MDA", with_u32_at(good_mda, 8, 0x7FFFFFFF)},
                      BadFile{"HugeTargetCount", "MDA", with_u32_at(good_mda, 4 + 2 * 8 + 4 * 28, 0xFFFFFFFF)},
                      BadFile{"MaCut", "MA", cut(good_ma, good_ma.size() - 1)},
                      BadFile{"MaHugeRecordCount", "MA", with_u32_at(good_ma, 0, 0x10000000)},
                      BadFile{"MaHugeKeyCount", "MA", with_u32_at(good_ma, 8 + 50, 0x20000000)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
