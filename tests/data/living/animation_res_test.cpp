// The animation catalogue: the action and condition names, the groups of ANIMGRP.RES and the mapping
// look-up with its fallbacks.
#include "data/data_install.h"
#include "data/living/action_names.h"
#include "data/living/animation_res.h"

#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how animation names and group texts turn into numbers and how a mapping is then chosen.
// Action and condition look-ups give -1 for a miss, since 0 is a real code. The fixture feeds
// group texts straight to the global animation_res, which numbers groups, mappings and files from
// 1 and keeps 0 for none. The look-up tests then ask for a mapping by action and two conditions
// and compare its position. The last test takes the full path instead: files on disk,
// install_data, init, look-ups, deinit, uninstall_data.
constexpr int cond_default = 0, cond_happy = 1, cond_sick = 7, cond_swim = 22;
constexpr int walk = 1, eat_eat = 19, sleeping = 11;

TEST(ActionNames, TablesAndLookUps) {
    EXPECT_EQ(find_action_code("idle"), 0);
    EXPECT_EQ(find_action_code("SLEEPING"), sleeping);
    EXPECT_EQ(find_action_code("EAT_EAT"), eat_eat);
    EXPECT_EQ(find_action_code("MS_FORWARD"), action_name_count - 1);
    EXPECT_STREQ(action_name(action_name_count - 1), "MS_FORWARD");
    // One past the last code gives an empty string rather than null.
    EXPECT_STREQ(action_name(action_name_count), "");
    EXPECT_EQ(find_action_code("NO_SUCH_ACTION"), -1);
    EXPECT_EQ(find_action_code(""), -1);

    EXPECT_EQ(find_condition_index("COND_DEFAULT"), 0);
    EXPECT_EQ(find_condition_index("cond_swim"), cond_swim);
    EXPECT_EQ(find_condition_index("COND_VISITOR_SHORT"), 55);
    EXPECT_EQ(condition_name_count, 56);
    EXPECT_EQ(find_condition_index("COND_NOTHING"), -1);

    // Every name finds its own code: no name hides another.
    for (int i = 0; i < action_name_count; ++i) ASSERT_EQ(find_action_code(action_name(i)), i) << action_name(i);
    for (int i = 0; i < condition_name_count; ++i) ASSERT_EQ(find_condition_index(condition_name(i)), i);
}

class AnimationGroups : public ::testing::Test {
protected:
    // The catalogue is a global object, so groups left in it would be seen by the next test.
    void TearDown() override { animation_res.deinit(); }

    // Raw string literals hold bare line feeds, so each section's text goes through test::crlf
    // before read_groups sees it. Groups are numbered in the order given: the first pair becomes
    // group 1.
    void read(const std::vector<std::pair<std::string, std::string>>& sections) {
        std::vector<std::pair<std::string, std::string>> crlf_sections;
        for (const auto& [name, text] : sections) crlf_sections.emplace_back(name, test::crlf(text));
        animation_res.read_groups(crlf_sections);
    }
};

TEST_F(AnimationGroups, ReadsMappingsWithTheirSettings) {
    // The three CODE lines in the first text open mappings 1, 2 and 3, and the keys after each one
    // set that mapping. WALK and walk give the same action code, and SOME_OTHER_KEY is passed over
    // without disturbing its mapping.
    read({{"AGZebra", R"(// the zebra
CONDITION COND_SICK
AM2_NAME before_any_code
CODE WALK
AM2_NAME zebra_walk
ANIM_NAME WALK
BLEND_TIME 1234567
PARA1 1.2345678
PARA2 -0.5
ANIM_END_SHOW_POS 12
SOME_OTHER_KEY 5
CODE walk
CONDITION COND_SICK
CONDITION2 COND_SWIM
AM2_NAME ZEBRA_WALK
CODE NOT_AN_ACTION
CONDITION COND_NOT_A_CONDITION
AM2_NAME ..\secret
)"},
          {"AGZebraLongName", "CODE IDLE\n\x1A\nCODE WALK\n"}});
    ASSERT_EQ(animation_res.group_count(), 2);
    const AnimationGroup* g = animation_res.group(1);
    EXPECT_STREQ(g->name, "AGZebra");
    ASSERT_EQ(g->mapping_count(), 3); // the keys before the first CODE had nothing to set
    const AnimationMapping& m = g->mappings[0];
    EXPECT_EQ(m.group, 1);
    EXPECT_EQ(m.position, 1);
    EXPECT_EQ(m.action, walk);
    // Mapping 1 has no CONDITION line of its own, and the COND_SICK before the first CODE was
    // dropped, so it stays at 0.
    EXPECT_EQ(m.condition, cond_default);
    EXPECT_STREQ(m.anim_name, "WALK");
    EXPECT_EQ(m.blend_time, 12345);     // at most 5 characters
    EXPECT_FLOAT_EQ(m.para1, 1.23456f); // at most 7
    EXPECT_FLOAT_EQ(m.para2, -0.5f);
    EXPECT_EQ(m.end_show_pos, 12);
    // The same file in another case is the same entry.
    EXPECT_EQ(animation_res.entry_count(), 1);
    EXPECT_EQ(m.file, animation_res.find_entry("zebra_walk"));
    EXPECT_EQ(g->mappings[1].file, m.file);
    EXPECT_EQ(g->mappings[1].condition, cond_sick);
    EXPECT_EQ(g->mappings[1].condition2, cond_swim);
    // Unknown names give -1; a file name that would leave ANIM\ names no file.
    EXPECT_EQ(g->mappings[2].action, -1);
    EXPECT_EQ(g->mappings[2].condition, -1);
    EXPECT_EQ(g->mappings[2].file, 0);
    EXPECT_EQ(g->mappings[2].get_animation(), nullptr);

    // The group name is cut to 8 characters; the section ends at a line beginning with 0x1A.
    EXPECT_STREQ(animation_res.group(2)->name, "AGZebraL");
    EXPECT_EQ(animation_res.group(2)->mapping_count(), 1);
    EXPECT_EQ(animation_res.find_group("agzebra"), 1);
    EXPECT_EQ(animation_res.find_group("AGNone"), 0);

    // A group's first template is the one of its first mapping's file.
    EXPECT_EQ(animation_res.group_first_entry(1), m.file);
    // Group 2 exists but its one mapping names no file, while group 3 does not exist. Both answer
    // 0, so 0 alone does not tell the two apart.
    EXPECT_EQ(animation_res.group_first_entry(2), 0);
    EXPECT_EQ(animation_res.group_template(2), nullptr);
    EXPECT_EQ(animation_res.group_first_entry(3), 0);
}

TEST_F(AnimationGroups, EntriesCutAndKeptOnce) {
    const std::string long_name(40, 'a');
    int16_t e = animation_res.add_entry(long_name.c_str());
    EXPECT_EQ(e, 1);
    EXPECT_EQ(std::string(animation_res.entry(1)->name), std::string(32, 'a'));
    // The cut comes before the comparison: 33 capitals shrink to 32 and match the stored name
    // without regard to case, so no second entry is made and "other" still gets 2.
    EXPECT_EQ(animation_res.add_entry(std::string(33, 'A').c_str()), 1);
    EXPECT_EQ(animation_res.add_entry("other"), 2);
    EXPECT_EQ(animation_res.find_entry("OTHER"), 2);
    EXPECT_EQ(animation_res.find_entry("none"), 0);
}

struct MappingCase {
    const char* name;
    int action, condition, condition2;
    // A negative value also means null, but it stands for the group without mappings.
    int expected; // position in the group, 0 for null
};

// AnimationGroups already derives from Test, so only the parameter interface is added here.
class MappingLookUp : public AnimationGroups, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(MappingLookUp, FallsBackInOrder) {
    // Positions in AGTest: 1 IDLE, 2 WALK default, 3 WALK sick, 4 EAT_EAT default, 5 WALK sick
    // again, 6 an unknown action stored as -1. Position 5 repeats 3, so an exact match has to
    // settle on the earlier one.
    read({{"AGTest", R"(CODE IDLE
CODE WALK
CONDITION COND_DEFAULT
CODE WALK
CONDITION COND_SICK
CODE EAT_EAT
CONDITION COND_DEFAULT
CONDITION2 COND_DEFAULT
CODE WALK
CONDITION COND_SICK
CODE NOT_AN_ACTION
)"},
          {"AGEmpty", "// nothing mapped\n"}});
    const MappingCase& c = GetParam();
    // The expected value also selects the group: below 0 asks AGEmpty (2), 0 asks group 3, which
    // was not read, and a position asks AGTest (1).
    int group = c.expected < 0 ? 2 : c.expected == 0 ? 3 : 1;
    const AnimationMapping* m = animation_res.find_mapping(group, c.action, c.condition, c.condition2);
    if (c.expected <= 0) {
        EXPECT_EQ(m, nullptr);
        return;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->position, c.expected);
}

// walk with cond_happy has no mapping and falls back to the default one at 2; eat_eat with
// cond_swim lands on 4. Action -1 is matched like a code and finds 6. 0x10001 has 1, the code of
// walk, in its low 16 bits, so a look-up that cut it to 16 bits would answer 2 instead of the
// group's first mapping.
INSTANTIATE_TEST_SUITE_P(AnimationRes, MappingLookUp,
                         ::testing::Values(MappingCase{"ExactMatch", walk, cond_sick, 0, 3},
                                           MappingCase{"FirstConditionDropped", walk, cond_happy, 0, 2},
                                           MappingCase{"BothConditionsDropped", eat_eat, cond_default, cond_swim, 4},
                                           MappingCase{"UnknownActionName", -1, 0, 0, 6},
                                           MappingCase{"ActionBeyondTheCodes", 0x10001, 0, 0, 1},
                                           MappingCase{"UnmappedActionSickTakesFirst", sleeping, cond_sick, 0, 1},
                                           MappingCase{"UnmappedActionSwimTakesFirst", sleeping, 0, cond_swim, 1},
                                           MappingCase{"EmptyGroupIsNull", walk, 0, 0, -1},
                                           MappingCase{"UnknownGroupIsNull", walk, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationGroups, MappingsAddedAfterALookUpAreFound) {
    read({{"AGTest", "CODE IDLE\nCODE WALK\n"}});
    AnimationGroup& g = animation_res.groups[0];
    // find gives a position, with 0 for a miss. This miss must not be remembered, or the mapping
    // pushed below would stay hidden.
    EXPECT_EQ(g.find(eat_eat, 0, 0), 0);
    AnimationMapping m;
    m.action = eat_eat;
    m.position = 3;
    g.mappings.push_back(m);
    EXPECT_EQ(g.find(eat_eat, 0, 0), 3);
    EXPECT_EQ(g.find(walk, 0, 0), 2);
}

TEST(AnimationCatalogue, LoadsFilesAndGroupsAndAnswersTheEngine) {
    test::TempGameDir dir;
    dir.write("ANIM/zebra_idle.AM2", "x");
    dir.write("ANIM/Zebra_Walk.am2", "x");
    dir.write("ANIM/notes.txt", "x");
    dir.write("ANIM/SUB/deeper.AM2", "x");
    // The archive has to be in place before init reads it. Its second mapping names a file that is
    // not in ANIM, which still gets an entry, numbered after the listed ones.
    dir.write("RESOURCE/ANIMGRP.RES",
              test::pack_image(
                  {{"AGZebra", test::crlf("CODE IDLE\nAM2_NAME zebra_idle\nCODE WALK\nAM2_NAME dolphin_swim\n")}},
                  tools::PackKind::long_names));
    install_data();
    animation_res.init();
    EXPECT_EQ(animation_res.entry_count(), 3); // two listed (no sub-folders), one added by the group
    // Plain byte order would put the capital Z of Zebra_Walk first, so this 2 needs a listing
    // order that ignores case.
    EXPECT_EQ(animation_res.find_entry("zebra_walk"), 2);
    EXPECT_EQ(animation_res.find_entry("dolphin_swim"), 3);
    EXPECT_EQ(animation_res.find_mapping(1, walk, 0, 0)->file, 3);

    EXPECT_EQ(animation_names().find_group("AGZEBRA"), 1);
    EXPECT_EQ(animation_names().find_action_index("sleeping"), sleeping);
    EXPECT_EQ(animation_names().find_condition_index("COND_SWIM"), cond_swim);
    animation_res.deinit();
    EXPECT_EQ(animation_names().find_group("AGZebra"), 0);
    EXPECT_EQ(animation_res.entry_count(), 0);
    uninstall_data();
    // The action names are not part of what deinit cleared; it is uninstall_data that makes
    // animation_names() answer with a miss here.
    EXPECT_EQ(animation_names().find_action_index("sleeping"), -1);
}

} // namespace
