// Human types: the table, skill ranges and salary factors from HUMAN.RES, texts from HUMAINFO.RES, and who
// supervises whom.
#include "data/living/human_res.h"

#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// human_res is a global, so TearDown empties it for whichever test comes next. There is no SetUp
// because the scripts and texts come from the test itself, through load().
class HumanTypes : public ::testing::Test {
protected:
    void TearDown() override { human_res.deinit(); }

    void load(const std::vector<tools::PackEntryData>& scripts, const std::vector<tools::PackEntryData>& texts) {
        // Row order gives the index, counted from 1: VISITOR is 1, Keeper 2 and VET 3.
        test::write_std_set(
            dir,
            {{"HUMAN", test::table_image(
                           human_columns,
                           {
                               {{"NAME", "VISITOR"}, {"TITLE", "Besucher"}, {"SIZE", "1"}, {"CANDIDAT", "0"}},
                               {{"NAME", "Keeper"}, {"TITLE", "Zoo W\xC3\xA4rter"}, {"SIZE", "2"}, {"CANDIDAT", "4"}},
                               {{"NAME", "VET"}, {"SIZE", "1"}, {"CANDIDAT", "3"}},
                           })}});
        dir.write("RESOURCE/HUMAN.RES", test::pack_image(scripts));
        dir.write("RESOURCE/HUMAINFO.RES", test::pack_image(texts));
        // init() reads the three files, so it has to come after they are written.
        test::with_std_set([] { human_res.init(); });
    }

    test::TempGameDir dir;
};

TEST_F(HumanTypes, TableScriptsAndTexts) {
    // The script mixes the case of its keys, puts two pairs on one line and holds an unknown key;
    // MAX_CURE after that key must still be read.
    load({{"KEEPER", test::crlf("# skills\nMIN_DILIGENCE 10\nmax_diligence 80.5\nMIN_CLEANING 3 MAX_CLEANING 9\n"
                                "SALARY_ANIMAL_CARE_FACTOR 0.25\nSALARY_100_FACTOR 2\nSALARY_MIN_FACTOR 0.5\n"
                                "SALARY_MAX_FACTOR 3\nNOT_A_KEY 99\nMAX_CURE 7\n")}},
         {{"KEEPER", "Feeds \x82very animal."}, {"VET", test::text_of(5000, 'v')}});
    ASSERT_EQ(human_res.count(), 3);
    EXPECT_EQ(human_res.find_human_type("keeper"), 2);
    EXPECT_EQ(human_res.find_human_type("GUIDE"), 0);
    // 0 and 4 lie just outside the valid indices 1 to 3.
    for (int i : {0, 4}) EXPECT_EQ(human_res.get_human_type(i), nullptr) << i;

    const HumanType& k = *human_res.get_human_type(2);
    EXPECT_EQ(k.index, 2);
    // The UTF-8 bytes C3 A4 of the table have become the single byte E4.
    EXPECT_STREQ(k.title, "Zoo W\xE4rter");
    EXPECT_EQ(k.unit_size, 2);
    EXPECT_EQ(k.candidate_count, 4);
    EXPECT_FLOAT_EQ(k.skills[skill_diligence].min, 10);
    EXPECT_FLOAT_EQ(k.skills[skill_diligence].max, 80.5f);
    EXPECT_FLOAT_EQ(k.skills[skill_cleaning].min, 3);
    EXPECT_FLOAT_EQ(k.skills[skill_cleaning].max, 9);
    EXPECT_FLOAT_EQ(k.skills[skill_cure].max, 7);
    EXPECT_FLOAT_EQ(k.salary_factors[skill_animal_care], 0.25f);
    EXPECT_FLOAT_EQ(k.salary_100_factor, 2);
    EXPECT_FLOAT_EQ(k.salary_min_factor, 0.5f);
    EXPECT_FLOAT_EQ(k.salary_max_factor, 3);
    // Byte 82 of the pack becomes E9, so this text is converted from the DOS character set, while
    // the table is read as UTF-8.
    EXPECT_STREQ(k.info, "Feeds \xE9very animal.");

    const HumanType& v = *human_res.get_human_type(1); // no sections: zero ranges, no text
    for (int s = 0; s < skill_count; ++s) EXPECT_EQ(v.skills[s].max, 0.0f);
    EXPECT_STREQ(v.info, "");
    EXPECT_EQ(std::strlen(human_res.get_human_type(3)->info), 3072u); // cut at 3072
}

// The relation has a direction (10 over 9, not 9 over 10) and does not follow the order of the
// numbers: 11 is over 12 and 5 but not over 6. The call is static, so no table has to be loaded.
TEST(HumanSupervisors, Pairs) {
    struct Case {
        int a, b;
        bool supervises;
    } cases[] = {
        {12, 13, false}, {11, 12, true}, {6, 13, false}, {10, 9, true},  {9, 10, false}, {6, 4, true},  {6, 5, true},
        {6, 2, false},   {7, 2, true},   {8, 3, true},   {7, 12, true},  {8, 13, true},  {7, 4, false}, {11, 9, true},
        {11, 5, true},   {11, 6, false}, {2, 2, false},  {12, 2, false}, {1, 2, false},  {0, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HumanRes::is_supervisor_of(c.a, c.b), c.supervises) << c.a << "," << c.b;
}

} // namespace
