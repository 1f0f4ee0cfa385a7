// Animation templates: which file is read (source, compiled, by their times), keys made relative to the
// parent bone, actions found by name, and posing a mesh's frames with loops, held ends, bone maps and
// cross-fades.
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/scene/plane.h"
#include "tests/support/platform/test_env.h"
#include "tools/skeleton_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tools::SkeletonDesc;

constexpr float pi = std::numbers::pi_v<float>;

// Takes the builder as a pointer because the source and bone builders share a signature. build_amt
// has an extra flag, so amt_of wraps it separately.
std::string image_of(bool (*build)(const SkeletonDesc&, std::string&, std::string&), const SkeletonDesc& s) {
    std::string image, error;
    EXPECT_TRUE(build(s, image, error)) << error;
    return image;
}

std::string amt_of(const SkeletonDesc& s, bool relative) {
    std::string image, error;
    EXPECT_TRUE(tools::build_amt(s, relative, image, error)) << error;
    return image;
}

// One bone at the origin that moves from x 0 at time 0 to x 100 at 1000, and to x 999 at 2000.
SkeletonDesc slider() {
    SkeletonDesc s;
    s.bones = {{"Slider", -1, {0, 0, 0}}};
    // Besides the normal action there is one of zero length and one that ends before it starts,
    // for the cases where a loop has no length to wrap by.
    s.actions = {{"CYCLE", 0, 0.0f, 1000.0f}, {"STILL", 0, 500.0f, 500.0f}, {"BACKWARDS", 0, 600.0f, 400.0f}};
    // Position follows time at 0.1 per unit up to 1000, so a pose's x tells which time was
    // sampled: 50 means 500. The key at 999 lies beyond all three actions and would show up if a
    // pose ran past an action's end.
    s.keys = {{0, 0.0f, {}, {0, 0, 0}}, {0, 1000.0f, {}, {100, 0, 0}}, {0, 2000.0f, {}, {999, 0, 0}}};
    return s;
}

// Three bones in a chain that bend as the time goes on; every bone has keys at the same times.
SkeletonDesc chain(Vec3 root_offset = {0, 0, 0}) {
    // root_offset moves only the root bone's keys, which lets a test build two files of the same
    // shape and tell which one was loaded.
    SkeletonDesc s;
    s.bones = {{"bip01", -1, {0, 0, 10}}, {"bip01 spine1", 0, {0, 0, 20}}, {"bip01 head", 1, {10, 0, 20}}};
    s.actions = {{"IDLE", 0, 0.0f, 1000.0f}, {"walk", 1, 1000.0f, 2000.0f}, {"ALL", 0, 0.0f, 2000.0f}};
    const float times[] = {0.0f, 500.0f, 1000.0f, 2000.0f};
    // Rotations and offsets grow with the key's number, not its time, so the last interval, twice
    // as long as the first, turns a bone by the same amount.
    for (int i = 0; i < 4; ++i) {
        float t = times[i];
        s.keys.push_back({0,
                          t,
                          tools::rotation_axis_angle({0, 0, 1}, 0.4f * float(i)),
                          {root_offset.x + 3.0f * float(i), root_offset.y, root_offset.z}});
        s.keys.push_back({1, t, tools::rotation_axis_angle({1, 0, 0}, pi / 4 * float(i)), {0, 0, 0}});
        s.keys.push_back({2, t, tools::rotation_axis_angle({0, 1, 1}, -0.3f * float(i)), {0, float(i), 0}});
    }
    return s;
}

class AnimTemplateTest : public ::testing::Test {
protected:
    void write(const std::string& file, const std::string& bytes) { dir.write("ANIM/" + file, bytes); }
    void write_set(const std::string& name, const SkeletonDesc& s, bool with_bones) {
        write(name + ".AM2", image_of(tools::build_am2, s));
        if (with_bones) write(name + ".AM3", image_of(tools::build_am3, s));
    }
    // Sets a file's time to a base time plus seconds.
    void set_time(const std::string& file, int seconds) {
        // Has to run after the file is written, because writing renews its time.
        fs::last_write_time(fs::path(dir.path()) / "ANIM" / file, base + std::chrono::seconds(seconds));
    }

    test::TempGameDir dir;
    // An hour back, so the small offsets used by the tests stay in the past.
    fs::file_time_type base = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

// The tolerance is absolute for each element, rotation and translation alike.
void expect_near(const Matrix44& a, const Matrix44& b, const std::string& where) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << where << " [" << r << "][" << c << "]";
}

// A mesh whose only content is n transform frames.
struct FrameMesh {
    explicit FrameMesh(int32_t n, bool chained) : mesh(VERTEX_STANDARD, 0) {
        mesh.create(0, 0, 0, n);
        // Links each frame to the one before it, the same parents that chain() gives its bones:
        // none, 0 and 1.
        if (chained)
            for (int32_t i = 1; i < n; ++i) mesh.frames[i].set_parent(&mesh.frames[i - 1]);
    }
    // Translation sits in the fourth row, and this reads the local matrix, so parents have no part
    // in it.
    float x(int32_t i) { return mesh.frames[i].local.m[3][0]; }
    plane mesh;
};

// ---- Which file is read ----

enum class Compiled { whole, fewer_tracks, cut };

struct ChoiceCase {
    const char* name;
    int compiled_time;             // seconds after the source
    std::optional<int> bones_time; // the bone file and its time, when there is one
    Compiled compiled = Compiled::whole;
    bool expect_compiled = false;
};

class AnimTemplateChoiceTest : public AnimTemplateTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AnimTemplateChoiceTest, ReadsTheRightFile) {
    const ChoiceCase& c = GetParam();
    // The compiled skeleton differs only in its shifted root, so the first key's position shows
    // which file was read.
    SkeletonDesc source = chain(), compiled = chain({1, 2, 3});
    bool with_bones = c.bones_time.has_value();
    write_set("ZEBRA", source, with_bones);
    std::string amt = amt_of(compiled, true);
    if (c.compiled == Compiled::fewer_tracks) {
        // The bone's keys go with it, so the file stays consistent and differs from the source
        // only in having two tracks instead of three.
        compiled.bones.pop_back();
        std::erase_if(compiled.keys, [](const tools::BoneKeyDesc& k) { return k.bone == 2; });
        amt = amt_of(compiled, true);
    } else if (c.compiled == Compiled::cut) {
        // Loses its last 8 bytes but keeps the newer time, so the time alone would still choose
        // it.
        amt.resize(amt.size() - 8);
    }
    write("ZEBRA.AMT", amt);
    set_time("ZEBRA.AM2", 0);
    set_time("ZEBRA.AMT", c.compiled_time);
    if (with_bones) set_time("ZEBRA.AM3", *c.bones_time);

    AnimTemplate t;
    // Loading succeeds in every case of the table: a compiled file that is cut short or has
    // another track count is passed over for the source, not treated as an error.
    ASSERT_TRUE(t.load("ANIM\\", "ZEBRA"));
    bone_name_res.deinit();
    EXPECT_EQ(t.state, AnimTemplate::loaded);
    ASSERT_EQ(t.track_count, 3);
    ASSERT_EQ(t.tracks.size(), 3u);
    EXPECT_EQ(t.action_count, 3);
    EXPECT_EQ(t.bones != nullptr, with_bones);
    // The root bone's first key tells the files apart: at its pivot, or moved by (1, 2, 3).
    const Vec3 p = t.tracks[0].keys.at(0).position;
    const Vec3 want = c.expect_compiled ? Vec3{1, 2, 13} : Vec3{0, 0, 10};
    EXPECT_NEAR(p.x, want.x, 1e-5f);
    EXPECT_NEAR(p.y, want.y, 1e-5f);
    EXPECT_NEAR(p.z, want.z, 1e-5f);
    // Compiled keys keep the file's flag; source keys become relative when there is a bone file.
    EXPECT_EQ(t.keys_relative, c.expect_compiled ? 1u : with_bones ? 1u : 0u);
}

// The compiled file must be strictly newer than the source and, when there is one, the bone file;
// a tie goes to the source. Compiled at 10 loses to bones at 10 and wins against bones at 5.
INSTANTIATE_TEST_SUITE_P(Times, AnimTemplateChoiceTest,
                         ::testing::Values(ChoiceCase{"CompiledNewer", 10, std::nullopt, Compiled::whole, true},
                                           ChoiceCase{"CompiledAsOld", 0, std::nullopt, Compiled::whole, false},
                                           ChoiceCase{"CompiledOlder", -10, std::nullopt, Compiled::whole, false},
                                           ChoiceCase{"BonesNewerThanCompiled", 10, 20, Compiled::whole, false},
                                           ChoiceCase{"BonesAsOldAsCompiled", 10, 10, Compiled::whole, false},
                                           ChoiceCase{"CompiledNewerThanBoth", 10, 5, Compiled::whole, true},
                                           ChoiceCase{"CompiledWithOtherTrackCount", 10, std::nullopt,
                                                      Compiled::fewer_tracks, false},
                                           ChoiceCase{"CompiledCutShort", 10, std::nullopt, Compiled::cut, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Relative keys ----

struct ChainCase {
    const char* name;
    bool bones;    // a bone file beside the source: keys made relative
    bool compiled; // a newer compiled file (relative when there are bones)
};

class AnimTemplateChainTest : public AnimTemplateTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(AnimTemplateChainTest, PosesTheSkeletonsWorldMatrices) {
    const ChainCase& c = GetParam();
    SkeletonDesc s = chain();
    write_set("CHAIN", s, c.bones);
    if (c.compiled) {
        write("CHAIN.AMT", amt_of(s, c.bones));
        // Ten seconds separate the files, so the compiled one is the one chosen.
        set_time("CHAIN.AM2", 0);
        if (c.bones) set_time("CHAIN.AM3", 0);
        set_time("CHAIN.AMT", 10);
    }
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "CHAIN"));
    bone_name_res.deinit();
    EXPECT_EQ(t.keys_relative, c.bones ? 1u : 0u);
    // Relative keys pose frames linked as the skeleton is; model-space keys pose unlinked frames.
    FrameMesh m(3, c.bones);
    // This action starts at 0, so elapsed time and key time are the same number.
    uint16_t all = t.find_action("all");
    // The first four times fall exactly on keys, where relative and model-space keys must agree;
    // between keys the two would blend differently. 2600 lies past the end and must hold the pose
    // of 2000.
    for (float time : {0.0f, 500.0f, 1000.0f, 2000.0f, 2600.0f}) {
        t.apply(m.mesh, all, time, false);
        for (int32_t b = 0; b < 3; ++b)
            expect_near(m.mesh.frames[b].world_matrix(), tools::bone_model_matrix(s, b, time),
                        "bone " + std::to_string(b) + " at " + std::to_string(time));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AnimTemplateChainTest,
                         ::testing::Values(ChainCase{"SourceModelSpace", false, false},
                                           ChainCase{"SourceMadeRelative", true, false},
                                           ChainCase{"CompiledModelSpace", false, true},
                                           ChainCase{"CompiledRelative", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Posing ----

TEST_F(AnimTemplateTest, LoopPastItsFirstCycleSkipsTheCrossFade) {
    write_set("SLIDE", slider(), false);
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "SLIDE"));
    FrameMesh m(1, false);
    // A pose far from the slider's range, with no rotation, so any share of it in the result is
    // plain to see.
    AnimKey from{0.0f, {0, 0, 0, 1}, {-1000, 0, 0}};
    uint16_t cycle = t.find_action("CYCLE");
    // 2500 wraps to 500 in the third cycle, which gives 50. Any blend with the given pose would
    // pull x far below zero.
    t.apply(m.mesh, cycle, 2500.0f, true, nullptr, 0, &from, 1, 200.0f);
    EXPECT_NEAR(m.x(0), 50.0f, 1e-3f);
    // In the first cycle the same call fades in from the given pose toward the key at 1000.
    t.apply(m.mesh, cycle, 100.0f, true, nullptr, 0, &from, 1, 200.0f);
    EXPECT_NEAR(m.x(0), -1000.0f * 0.9f + 100.0f * 0.1f, 1e-2f);
    // A held action is always in its first cycle.
    t.apply(m.mesh, cycle, 100.0f, false, nullptr, 0, &from, 1, 200.0f);
    EXPECT_NEAR(m.x(0), -890.0f, 1e-2f);
    // Past the target key's time the tracks alone pose.
    t.apply(m.mesh, cycle, 1000.0f, false, nullptr, 0, &from, 1, 200.0f);
    EXPECT_NEAR(m.x(0), 100.0f, 1e-3f);
}

TEST_F(AnimTemplateTest, ShortActionFadesTowardItsEnd) {
    write_set("SLIDE", slider(), false);
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "SLIDE"));
    FrameMesh m(1, false);
    AnimKey from{0.0f, {0, 0, 0, 1}, {-1000, 0, 0}};
    // Length 1000 within a blend time of 1500: the target is the key at the action's end.
    t.apply(m.mesh, t.find_action("CYCLE"), 500.0f, false, nullptr, 0, &from, 1, 1500.0f);
    EXPECT_NEAR(m.x(0), -1000.0f * 0.5f + 100.0f * 0.5f, 1e-2f);
}

struct TimeCase {
    const char* name;
    const char* action;
    float elapsed;
    bool loop;
    float x;
};

class AnimTemplateTimeTest : public AnimTemplateTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(AnimTemplateTimeTest, PosesAtTheActionsTime) {
    write_set("SLIDE", slider(), false);
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "SLIDE"));
    FrameMesh m(1, false);
    // Cleared first, so the check below shows that apply itself marks the frame for its matrix to
    // be worked out again.
    m.mesh.frames[0].dirty = 0;
    t.apply(m.mesh, t.find_action(GetParam().action), GetParam().elapsed, GetParam().loop);
    EXPECT_NEAR(m.x(0), GetParam().x, 1e-3f);
    EXPECT_NE(m.mesh.frames[0].dirty, 0);
}

// A loop wraps by the action's length, 2500 to 500, and a held action stops at its end, so 5000
// gives 100 and not 999. With a zero or negative length both fall back to the start: 500 for STILL
// and 600 for BACKWARDS.
INSTANTIATE_TEST_SUITE_P(Actions, AnimTemplateTimeTest,
                         ::testing::Values(TimeCase{"LoopThousandAtTwentyFiveHundred", "CYCLE", 2500.0f, true, 50.0f},
                                           TimeCase{"EndHeld", "CYCLE", 5000.0f, false, 100.0f},
                                           TimeCase{"HeldInside", "cycle", 250.0f, false, 25.0f},
                                           TimeCase{"ZeroLengthLoopPosesItsStart", "STILL", 123.0f, true, 50.0f},
                                           TimeCase{"NegativeLengthLoopPosesItsStart", "BACKWARDS", 777.0f, true,
                                                    60.0f},
                                           TimeCase{"NegativeLengthHeldAtItsStart", "BACKWARDS", 777.0f, false, 60.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimTemplateTest, BoneMapChoosesFramesAndSkipsTheRest) {
    SkeletonDesc s = slider();
    s.bones.push_back({"Second", -1, {0, 0, 0}});
    s.bones.push_back({"Third", -1, {0, 0, 0}});
    // A single key holds at all times, so the values 7 and 8 identify tracks 1 and 2 wherever they
    // land.
    s.keys.push_back({1, 0.0f, {}, {7, 0, 0}});
    s.keys.push_back({2, 0.0f, {}, {8, 0, 0}});
    write_set("MAPPED", s, false);
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "MAPPED"));
    FrameMesh m(4, false);
    // A value no track produces, so an untouched frame can be told from one posed at 0.
    for (int32_t i = 0; i < 4; ++i) m.mesh.frames[i].local.m[3][0] = -5.0f;

    // Track 0 to nothing, track 1 to frame 3; track 2 lies beyond the map.
    const int32_t map[] = {bone_none, 3};
    t.apply(m.mesh, t.find_action("CYCLE"), 0.0f, false, map, 2);
    EXPECT_EQ(m.x(0), -5.0f);
    EXPECT_EQ(m.x(1), -5.0f);
    EXPECT_EQ(m.x(2), -5.0f);
    EXPECT_EQ(m.x(3), 7.0f);

    // Frames outside the mesh are skipped.
    const int32_t far[] = {4, 100, -1};
    t.apply(m.mesh, t.find_action("CYCLE"), 0.0f, false, far, 3);
    EXPECT_EQ(m.x(3), 7.0f);

    // Without a map, track i poses frame i.
    t.apply(m.mesh, t.find_action("CYCLE"), 0.0f, false);
    EXPECT_EQ(m.x(0), 0.0f);
    EXPECT_EQ(m.x(1), 7.0f);
    EXPECT_EQ(m.x(2), 8.0f);
    // There are three tracks for four frames, so the last frame still holds the 7 from the mapped
    // call.
    EXPECT_EQ(m.x(3), 7.0f);
}

TEST(AnimTemplateSample, UnorderedKeysStillGiveABracketingPair) {
    AnimTrack track;
    // The contract is only that the pair brackets the time. At 60 both 0 to 900 and 50 to 1000 are
    // neighbouring keys that do so, and the checks accept either. The upper key must be strictly
    // later, which keeps the weight below 1.
    for (float time : {0.0f, 900.0f, 100.0f, 50.0f, 1000.0f}) track.keys.push_back({time, {0, 0, 0, 1}, {time, 0, 0}});
    for (float t : {1.0f, 60.0f, 500.0f, 999.0f}) {
        KeySample s = AnimTemplate::sample(track, t);
        ASSERT_EQ(s.count, 2) << t;
        EXPECT_LE(s.a->time, t);
        EXPECT_GT(s.b->time, t);
        EXPECT_GE(s.weight, 0.0f);
        EXPECT_LT(s.weight, 1.0f);
    }
    // With no keys the count is 0, so a caller has to check it before using a or b.
    EXPECT_EQ(AnimTemplate::sample(AnimTrack{}, 5.0f).count, 0);
}

// ---- Actions ----

TEST_F(AnimTemplateTest, ActionsFoundInAnyCase) {
    write_set("CHAIN", chain(), false);
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "CHAIN"));
    EXPECT_STREQ(t.name, "CHAIN");
    EXPECT_STREQ(t.folder, "ANIM\\");
    uint16_t walk = t.find_action("WALK");
    // Ids count from 1 in file order, and 0 and anything past the last action give null. Here IDLE
    // is 1, walk is 2 and ALL is 3.
    ASSERT_EQ(walk, 2);
    EXPECT_EQ(t.get_action(walk)->mode, 1u);
    EXPECT_EQ(t.get_action(walk)->start, 1000.0f);
    EXPECT_EQ(t.find_action("idle"), 1);
    EXPECT_EQ(t.find_action("All"), 3);
    EXPECT_EQ(t.get_action(0), nullptr);
    EXPECT_EQ(t.get_action(4), nullptr);
    // No such file exists, and trying to read a missing source would end the program, so returning
    // true shows that the disk was not touched.
    EXPECT_TRUE(t.load("ANIM\\", "OTHER")); // already loaded: nothing read
    EXPECT_STREQ(t.name, "CHAIN");
}

TEST_F(AnimTemplateTest, WrittenFilesLoadWithFullLengthNames) {
    SkeletonDesc s = chain();
    const std::string long_name(50, 'W');
    // Takes id 4, after the three actions of chain(). Its mode and end differ from theirs, so
    // finding the wrong entry would show.
    s.actions.push_back({long_name, 7, 3.0f, 4.0f});
    std::string error;
    ASSERT_TRUE(tools::write_skeleton_files(s, dir.path() + "/ANIM", "WRITTEN", false, false, error)) << error;
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "WRITTEN"));
    bone_name_res.deinit();
    ASSERT_NE(t.bones, nullptr);
    EXPECT_EQ(t.bones->parent(2), 1);
    EXPECT_EQ(t.keys_relative, 1u);
    uint16_t n = t.find_action(long_name.c_str());
    EXPECT_EQ(t.get_action(n)->mode, 7u);
    EXPECT_EQ(t.get_action(n)->end, 4.0f);
}

TEST_F(AnimTemplateTest, UnknownActionEndsTheProgram) {
    write_set("CHAIN", chain(), false);
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "CHAIN"));
    // The exit happens in a child process, so the test run goes on. A failed lookup never returns
    // an id to its caller, and the message is matched against the child's error output.
    EXPECT_EXIT(t.find_action("SWIM"), ::testing::ExitedWithCode(254),
                "Cannot find a action for ACTION_ID: SWIM in CHAIN!");
}

TEST_F(AnimTemplateTest, TwentyCharacterNameIsNotKept) {
    const std::string name = "ABCDEFGHIJKLMNOPQRST";
    write_set(name, chain(), false);
    AnimTemplate t;
    // The files are still found, because the path comes from the argument and not from the stored
    // name. Only the name kept for messages stays empty, as the exit text below shows.
    ASSERT_TRUE(t.load("ANIM\\", name.c_str()));
    EXPECT_STREQ(t.name, "");
    EXPECT_EXIT(t.find_action("SWIM"), ::testing::ExitedWithCode(254), "ACTION_ID: SWIM in !");
}

TEST_F(AnimTemplateTest, MissingSourceEndsTheProgram) {
    AnimTemplate t;
    // A source that is absent ends the program, unlike one that is present but malformed, for
    // which load returns false.
    EXPECT_EXIT(t.load("ANIM\\", "NOTHERE"), ::testing::ExitedWithCode(254), "Error loading Animation : ");
}

TEST_F(AnimTemplateTest, DeinitEmptiesAndAllowsAnotherLoad) {
    write_set("CHAIN", chain(), true);
    write_set("SLIDE", slider(), false);
    AnimTemplate t;
    ASSERT_TRUE(t.load("ANIM\\", "CHAIN"));
    // Without this the next load would return true at once and keep CHAIN. Going from three tracks
    // with bones to one track without them would expose anything left behind.
    t.deinit();
    EXPECT_EQ(t.state, AnimTemplate::empty);
    EXPECT_EQ(t.track_count, 0);
    EXPECT_EQ(t.bones, nullptr);
    ASSERT_TRUE(t.load("ANIM\\", "SLIDE"));
    EXPECT_EQ(t.track_count, 1);
    bone_name_res.deinit();
}

// ---- Refused files and names ----

std::string u32s(std::initializer_list<uint32_t> values) {
    std::string s;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) s += char(uint8_t(v >> (8 * i)));
    return s;
}

struct BadCase {
    const char* name;
    std::string source;
    std::string bones; // empty: no bone file
};

std::vector<BadCase> bad_cases() {
    // A valid image to damage. The header is its first 16 bytes, four values beginning with the
    // track and action counts, so substr(16) leaves the body to follow a forged header. Those
    // counts, and the key count after one_bone_header, claim far more records than the bytes can
    // hold.
    std::string good = image_of(tools::build_am2, slider());
    std::string one_bone_header = u32s({1, 0, 0, 0});
    return {
        {"EmptySource", "", ""},
        {"HeaderCut", u32s({1, 0}), ""},
        {"ActionsBeyondBytes", u32s({1, 1000000, 0, 0}) + good.substr(16), ""},
        {"TracksBeyondBytes", u32s({0x7FFFFFFF, 0, 0, 0}) + u32s({0}), ""},
        {"KeysBeyondBytes", one_bone_header + u32s({0x10000000}) + std::string(52, '\0'), ""},
        {"EndsInAKey", good.substr(0, good.size() - 5), ""},
        {"BadBoneFile", good, u32s({5})},
    };
}

class AnimTemplateBadFileTest : public AnimTemplateTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(AnimTemplateBadFileTest, RefusedAndLeftEmpty) {
    write("BAD.AM2", GetParam().source);
    if (!GetParam().bones.empty()) write("BAD.AM3", GetParam().bones);
    AnimTemplate t;
    // A bad bone file refuses the whole load even though its source is good.
    EXPECT_FALSE(t.load("ANIM\\", "BAD"));
    EXPECT_EQ(t.state, AnimTemplate::empty);
    EXPECT_EQ(t.track_count, 0);
    // Whatever was read before the fault must be gone, so that apply below finds no tracks and
    // leaves the frame alone.
    EXPECT_TRUE(t.tracks.empty());
    EXPECT_TRUE(t.actions.empty());
    FrameMesh m(1, false);
    t.apply(m.mesh, 1, 0.0f, false); // nothing to pose
    EXPECT_EQ(m.x(0), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Files, AnimTemplateBadFileTest, ::testing::ValuesIn(bad_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimTemplateTest, NamesThatLeaveTheFolderAreRefused) {
    write_set("SLIDE", slider(), false);
    // Puts a valid file one folder up, where the two names with dots would lead. Their refusal
    // must therefore come from the name itself, not from a file that was not found.
    dir.write("SLIDE.AM2", image_of(tools::build_am2, slider()));
    for (const char* name : {"..\\SLIDE", "../SLIDE", "ANIM\\SLIDE", "C:SLIDE"}) {
        AnimTemplate t;
        EXPECT_FALSE(t.load("ANIM\\", name)) << name;
        EXPECT_EQ(t.state, AnimTemplate::empty) << name;
    }
}

} // namespace
