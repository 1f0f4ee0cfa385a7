// Skeletons: bone files, the bone name table, re-parenting and the maps from an animation's bones onto a
// model's.
#include "engine/files/file.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/bone_table.h"
#include "tests/support/platform/test_env.h"
#include "tools/skeleton_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using tools::Am3Record;

// The seeded name table while it lives.
struct SeededBoneNames {
    // The name table is one global shared by the whole test program. The seeds fill the ids below
    // 12, so the first new name a test adds gets 12.
    SeededBoneNames() { bone_name_res.init(bone_name_seeds, bone_name_seed_count); }
    // Emptying the global here keeps one test's names from shifting the ids of the next, or the
    // count the refused-file tests expect to be 0.
    ~SeededBoneNames() { bone_name_res.deinit(); }
};

// Passes the string's own bytes and its full size, so zero bytes inside the image don't cut it
// short. Returns 1 when the table was read, 0 when the image was refused.
int read(BoneTable& t, const std::string& image) {
    return t.read_am3(reinterpret_cast<const uint8_t*>(image.data()), image.size());
}

std::vector<int32_t> children(const BoneTable& t, int32_t bone) {
    std::vector<int32_t> out;
    // The size check ends the walk if broken sibling links form a ring: with 3 bones it stops at 4
    // entries, which no correct list can equal.
    for (int32_t c = t.first_child(bone); c != bone_none && out.size() <= size_t(t.bone_count); c = t.next_sibling(c))
        out.push_back(c);
    return out;
}

TEST(BoneTable, ChildBeyondTheRecordsSizesTheTable) {
    SeededBoneNames names;
    BoneTable t;
    ASSERT_EQ(read(t, tools::build_am3_records({{0, "Bip01", {}}, {1, "Tail", {5}}})), 1);
    // Only bones 0 and 1 have records, but the child index 5 needs a table of 5 + 1 bones.
    ASSERT_EQ(t.bone_count, 6);
    EXPECT_EQ(t.name_id(0), int32_t(bone_id_bip01));
    EXPECT_EQ(t.parent(5), 1);
    // Bones in the gap, neither recorded nor listed as children, hang below the root with name id
    // 0.
    for (int32_t b : {2, 3, 4}) {
        EXPECT_EQ(t.parent(b), bone_root) << b;
        EXPECT_EQ(t.name_id(b), 0) << b;
    }
    EXPECT_EQ(children(t, bone_root), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(children(t, 1), (std::vector<int32_t>{5}));
}

TEST(BoneTable, SecondSkeletonNamesBecomeTheFirstsAndMatchAnyCase) {
    SeededBoneNames names;
    BoneTable t;
    ASSERT_EQ(read(t, tools::build_am3_records({{0, "BIP02 Head", {}}, {1, "bip02", {}}, {2, "Bip02x", {}}})), 1);
    EXPECT_EQ(t.name_id(0), int32_t(bone_id_head));
    EXPECT_EQ(t.name_id(1), int32_t(bone_id_bip01));
    // The prefix is replaced even where no space follows it, and a name outside the seeds is
    // stored in its changed form.
    EXPECT_EQ(std::string(bone_name_res.name(uint32_t(t.name_id(2)))), "Bip01x");
}

TEST(BoneTable, FiftyCharacterNamesAreKeptWhole) {
    SeededBoneNames names;
    // 50 characters fill the name field of a record completely, leaving no room for a terminating
    // zero. The "tail" beyond them must not come back.
    const std::string long_name(50, 'q');
    BoneTable t;
    ASSERT_EQ(read(t, tools::build_am3_records({{0, long_name + "tail", {}}})), 1);
    EXPECT_EQ(std::string(bone_name_res.name(uint32_t(t.name_id(0)))), long_name);
}

TEST(BoneTable, LastListingParentWinsAndLoopsAreRefused) {
    SeededBoneNames names;
    BoneTable t;
    // 3 is listed by 0 and then 1; 0 and 1 list each other; 2 lists itself.
    ASSERT_EQ(read(t, tools::build_am3_records({{0, "", {3, 1}}, {1, "", {3, 0}}, {2, "", {2}}})), 1);
    // Record 0 puts 3 below 0, then record 1 moves it below 1, so 3 must also vanish from the
    // children of 0.
    EXPECT_EQ(t.parent(3), 1);
    EXPECT_EQ(t.parent(1), 0);
    EXPECT_EQ(t.parent(0), bone_root); // under 1 would make it its own ancestor
    EXPECT_EQ(t.parent(2), bone_root);
    EXPECT_EQ(children(t, 0), (std::vector<int32_t>{1}));
    EXPECT_EQ(children(t, 1), (std::vector<int32_t>{3}));
    EXPECT_EQ(children(t, bone_root), (std::vector<int32_t>{0, 2}));
}

TEST(BoneTable, SetParentRelinksSiblings) {
    BoneTable t;
    t.create(4);
    for (int32_t b = 0; b < 4; ++b) t.set_parent(b, bone_root);
    t.set_parent(1, 3);
    EXPECT_EQ(children(t, bone_root), (std::vector<int32_t>{0, 2, 3}));
    // Taking 1 out from between 0 and 2 has to join its neighbours in both directions; the walk in
    // children() follows only the forward links.
    EXPECT_EQ(t.entry(2)->previous_sibling, 0);
    t.set_parent(3, bone_none);
    EXPECT_EQ(children(t, bone_root), (std::vector<int32_t>{0, 2}));
    // 3 was the last child, so detaching it must also move the root's end of the list back to 2.
    EXPECT_EQ(t.entry(bone_root)->last_child, 2);
    EXPECT_EQ(t.parent(1), 3); // 3's children go with it
    t.set_parent(3, 1);        // below its own child: ignored
    EXPECT_EQ(t.parent(3), bone_none);
    t.set_parent(0, 7); // not a bone
    EXPECT_EQ(t.parent(0), bone_root);
}

TEST(BoneTable, FindBoneWithoutNames) {
    BoneTable t;
    t.create(3);
    EXPECT_EQ(t.find_bone(0), 0);
    // Ids are not indices: bones 1 and 2 exist, but without names their ids find nothing.
    for (int32_t id : {1, 2, 11}) EXPECT_EQ(t.find_bone(id), bone_none);
}

TEST(BoneTable, UnnamedTablesMapIndexToIndex) {
    BoneTable model, animation;
    model.create(2);
    animation.create(4);
    EXPECT_EQ(BoneTable::needs_map(model, animation), 1);
    // build_map writes one entry for each bone of the animation, so the array is sized by the
    // animation and not by the model.
    std::vector<int32_t> map(4);
    BoneTable::build_map(model, map.data(), animation);
    EXPECT_EQ(map, (std::vector<int32_t>{0, 1, bone_none, bone_none}));
    // With the roles swapped, both animation bones find themselves at their own index, so no map
    // is needed.
    EXPECT_EQ(BoneTable::needs_map(animation, model), 0);
}

TEST(BoneTable, NamedTablesMapByName) {
    SeededBoneNames names;
    BoneTable model, animation;
    ASSERT_EQ(read(model, tools::build_am3_records({{0, "bip01", {1}}, {1, "bip01 head", {}}})), 1);
    ASSERT_EQ(read(animation, tools::build_am3_records({{0, "Bip01 Head", {}}, {1, "BIP01", {}}, {2, "", {}}})), 1);
    EXPECT_EQ(BoneTable::needs_map(model, animation), 1);
    std::vector<int32_t> map(3);
    BoneTable::build_map(model, map.data(), animation);
    // Entry i is the model's bone for animation bone i: the head, 0 in the animation, is 1 in the
    // model. The unnamed bone 2 matches nothing.
    EXPECT_EQ(map, (std::vector<int32_t>{1, 0, bone_none}));

    BoneTable same;
    ASSERT_EQ(read(same, tools::build_am3_records({{0, "BIP01", {}}})), 1);
    // Fewer bones alone don't call for a map: the one name sits at index 0 in both tables.
    EXPECT_EQ(BoneTable::needs_map(model, same), 0);
}

TEST(BoneTable, CopyIsIndependent) {
    BoneTable a;
    a.create(2);
    a.set_parent(1, bone_root);
    BoneTable b = a;
    b.set_parent(1, 0);
    EXPECT_EQ(a.parent(1), bone_root);
    EXPECT_EQ(b.parent(1), 0);
}

// ---- Refused files ----

std::string u32s(std::initializer_list<uint32_t> values) {
    std::string s;
    // Lowest byte first, whatever the host's order: 0x40000000 becomes 00 00 00 40.
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) s += char(uint8_t(v >> (8 * i)));
    return s;
}

struct CorruptCase {
    // Ends up as the suffix of the gtest name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string image;
};

// drop must not exceed the size: the unsigned difference would wrap and substr would return the
// whole string.
std::string cut(std::string s, size_t drop) { return s.substr(0, s.size() - drop); }

std::vector<CorruptCase> corrupt_cases() {
    std::string one = tools::build_am3_records({{0, "a", {1, 2}}});
    // The large values also probe overflow: 0x40000000 children of 4 bytes are 2^32 bytes, 0 in 32
    // bits; bone 0xFFFFFFFF plus one wraps to 0; and 0xFFFFFFF0 is -16 as a signed index.
    return {
        {"Empty", ""},
        {"EndsInChildren", cut(one, 2)},
        {"EndsInName", cut(tools::build_am3_records({{0, "a", {}}}), 30)},
        {"CountBeyondBytes", u32s({1000}) + one.substr(4)},
        {"ChildCountBeyondBytes", u32s({1, 0}) + std::string(50, '\0') + u32s({0x40000000u})},
        {"BoneNoMeshHolds", tools::build_am3_records({{uint32_t(BoneTable::max_bones), "a", {}}})},
        {"HugeBone", tools::build_am3_records({{0xFFFFFFFFu, "a", {}}})},
        {"HugeChild", tools::build_am3_records({{0, "a", {0xFFFFFFF0u}}})},
    };
}

class BoneTableCorruptTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(BoneTableCorruptTest, RefusedAndTableKept) {
    BoneTable t;
    t.create(3);
    // Gives the table a state of its own, so that a read which changes it before refusing the
    // image shows up.
    t.set_parent(2, bone_root);
    EXPECT_EQ(read(t, GetParam().image), 0);
    EXPECT_EQ(t.bone_count, 3);
    EXPECT_EQ(t.parent(2), bone_root);
    // Several images carry the name "a", which a refused read must not leave behind.
    EXPECT_EQ(bone_name_res.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BoneTableCorruptTest, ::testing::ValuesIn(corrupt_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoneTable, HighestBoneAMeshHoldsIsRead) {
    BoneTable t;
    // The counterpart of BoneNoMeshHolds, one index lower: max_bones - 1 is the last index
    // accepted.
    ASSERT_EQ(read(t, tools::build_am3_records({{uint32_t(BoneTable::max_bones - 1), "", {}}})), 1);
    EXPECT_EQ(t.bone_count, BoneTable::max_bones);
}

// ---- The name table ----

TEST(BoneNameRes, SeedsThenNewNamesAnyCase) {
    SeededBoneNames names;
    EXPECT_EQ(bone_name_res.find("BIP01 L HAND"), uint32_t(bone_id_left_hand));
    EXPECT_EQ(bone_name_res.find("Object03"), uint32_t(bone_id_object03));
    EXPECT_EQ(bone_name_res.find("Zebra Tail"), 0u);
    EXPECT_EQ(bone_name_res.intern("Zebra Tail"), 12u);
    EXPECT_EQ(bone_name_res.intern("ZEBRA TAIL"), 12u);
    // Ids follow the order of adding, not of the alphabet. The lookups after this check that a
    // name sorting before an older one leaves both findable.
    EXPECT_EQ(bone_name_res.intern("Aardvark"), 13u);
    EXPECT_EQ(bone_name_res.find("aardvark"), 13u);
    EXPECT_EQ(bone_name_res.find("zebra tail"), 12u);
    EXPECT_EQ(bone_name_res.intern(nullptr), 0u);
    // The first spelling is kept; interning the upper-case one only returned its id.
    EXPECT_STREQ(bone_name_res.name(12), "Zebra Tail");
    EXPECT_STREQ(bone_name_res.name(0), "");
    EXPECT_STREQ(bone_name_res.name(99), "");
}

TEST(BoneNameRes, ManyNamesStaySearchable) {
    SeededBoneNames names;
    // Added from "bone 99" down to "bone 0", so "bone 99" gets id 12 and "bone 0" id 111. Each
    // string dies with its statement, so the table has to hold its own copy.
    for (int i = 0; i < 100; ++i) bone_name_res.add(("bone " + std::to_string(99 - i)).c_str());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(bone_name_res.find(("BONE " + std::to_string(99 - i)).c_str()), uint32_t(12 + i));
    EXPECT_EQ(bone_name_res.find("bip01 head"), 1u);
}

// ---- Written skeletons ----

TEST(BoneTable, WrittenSkeletonReadsBack) {
    SeededBoneNames names;
    tools::SkeletonDesc s;
    // The second value is the parent's index, -1 for a bone below the root.
    s.bones = {{"bip01", -1, {0, 0, 10}},
               {"bip01 spine1", 0, {0, 0, 12}},
               {"bip01 head", 1, {4, 0, 14}},
               {"Zebra Tail", 0, {-4, 0, 12}}};
    std::string image, error;
    ASSERT_TRUE(tools::build_am3(s, image, error)) << error;
    BoneTable t;
    ASSERT_EQ(read(t, image), 1);
    ASSERT_EQ(t.bone_count, 4);
    EXPECT_EQ(children(t, bone_root), (std::vector<int32_t>{0}));
    EXPECT_EQ(children(t, 0), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(t.parent(2), 1);
    EXPECT_EQ(t.name_id(2), int32_t(bone_id_head));
    EXPECT_STREQ(bone_name_res.name(uint32_t(t.name_id(3))), "Zebra Tail");
}

TEST(BoneTable, ReadsFromAFilesPosition) {
    SeededBoneNames names;
    test::TempGameDir dir;
    dir.write("MODEL/ZEBRA.AM3", "HEAD" + tools::build_am3_records({{0, "bip01", {1}}, {1, "bip01 head", {}}}));
    MemFile f;
    ASSERT_EQ(f.open("MODEL\\ZEBRA.AM3"), 1);
    // Skips the four bytes of "HEAD"; read_am3 starts at the file's position, not at its
    // beginning.
    f.seek(4);
    BoneTable t;
    ASSERT_EQ(t.read_am3(f), 1);
    EXPECT_EQ(t.bone_count, 2);
    EXPECT_EQ(t.parent(1), 0);
    EXPECT_EQ(t.name_id(1), int32_t(bone_id_head));
    // From here the count is made of "AD" and the first two bytes of the real count, 02 00. That
    // is 0x00024441, or 148545 records, far more than the file holds.
    f.seek(2);
    EXPECT_EQ(t.read_am3(f), 0);
}

TEST(SkeletonWriter, RefusesWhatNoFileCanHold) {
    struct Case {
        const char* what;
        tools::SkeletonDesc s;
    };
    // Each entry lists bones, actions and keys, and breaks one rule: 51 characters is one over the
    // name field, and the key names bone 1 where only bone 0 exists. Comparisons of order with NaN
    // are false, so a plain "end before start" check would let the last one through.
    const Case cases[] = {
        {"empty name", {{{"", -1, {}}}, {}, {}}},
        {"long name", {{{std::string(51, 'a'), -1, {}}}, {}, {}}},
        {"parent outside", {{{"a", 1, {}}}, {}, {}}},
        {"loop", {{{"a", 1, {}}, {"b", 0, {}}}, {}, {}}},
        {"own parent", {{{"a", 0, {}}}, {}, {}}},
        {"key of no bone", {{{"a", -1, {}}}, {}, {{1, 0.0f, {}, {}}}}},
        {"action without an end", {{{"a", -1, {}}}, {{"IDLE", 0, 10.0f, std::nanf("")}}, {}}},
    };
    for (const Case& c : cases) {
        std::string image, error;
        EXPECT_FALSE(tools::build_am2(c.s, image, error)) << c.what;
        // A refusal must also say why, since callers print this text.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
