// The task constants of the game-play group TASK with their derived levels, and the task descriptions of
// the table TDESC.
#include "data/game_play_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_desc_res.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The group TASK with every key at 50 but EAT and DRINK.
std::string task_group(const std::string& eat, const std::string& drink) {
    // Only EAT and DRINK are parameters, because the tests work out derived levels from these two.
    std::string text = "{TASK}\n[EAT] " + eat + "\n[DRINK] " + drink + "\n";
    for (const char* key : {"OR_C", "SLEEP", "MATING", "VDRINK", "VDRINK2", "VDRINK3", "VEAT", "VEAT2", "VEAT3", "VPEE",
                            "VPEE2", "VPEE3", "VREST", "VREST2", "VREST3"})
        text += std::string("[") + key + "] 50\n";
    return test::crlf(text);
}

// Writes a game-play pack holding just the group TASK into a scratch folder and reads the
// constants from there, independent of the built game data.
class TaskConstantsTest : public testing::Test {
protected:
    ~TaskConstantsTest() override { game_play_res.release(); }
    // The order matters: the file must exist before the pack is opened, and the pack must be open
    // before the constants are read from it.
    void load(const std::string& group) {
        dir.write("RESOURCE/GAMEPLAY.RES", test::pack_image({{"TASK", group}}));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        load_task_constants();
    }
    test::TempGameDir dir;
};

TEST_F(TaskConstantsTest, TheDerivedLevelsLieAThirdAndTwoThirdsOfTheWayTo100) {
    // With EAT at 40 there are 60 left to 100: a third adds 20 and gives 60, two thirds add 40 and
    // give 80. DRINK at 100 has nothing left to climb, so both its levels stay at 100.
    load(task_group("40", "100"));
    EXPECT_FLOAT_EQ(task_constants.eat, 40.0f);
    EXPECT_FLOAT_EQ(task_constants.eat_level2, 60.0f);
    EXPECT_FLOAT_EQ(task_constants.eat_level3, 80.0f);
    EXPECT_FLOAT_EQ(task_constants.drink_level2, 100.0f);
    EXPECT_FLOAT_EQ(task_constants.drink_level3, 100.0f);
    EXPECT_FLOAT_EQ(task_constants.visitor_rest[2], 50.0f);
}

TEST_F(TaskConstantsTest, AMissingKeyIsFatal) {
    std::string group = task_group("40", "40");
    // VREST3 is the last key task_group writes, so cutting from its bracket to the end removes
    // that key alone and leaves the others in place.
    group.erase(group.find("[VREST3]"));
    // The load ends the process, so it runs as a death test. The exit code must be 254 and the
    // error output must name the lost key.
    EXPECT_EXIT(load(group), testing::ExitedWithCode(254), "VREST3");
}

// Builds a TDESC table from the rows of a test and loads it through the same init as the game
// data. The destructor empties the global records for the next test.
class TaskDescriptions : public testing::Test {
protected:
    ~TaskDescriptions() override { task_desc_res.clear(); }
    void load(const std::vector<test::TableRow>& rows) {
        test::write_std_set(dir, {{"TDESC", test::table_image(task_desc_columns, rows)}});
        test::with_std_set([] { task_desc_res.init(); });
    }
    test::TempGameDir dir;
};

TEST_F(TaskDescriptions, RowKPlusOneDescribesTaskK) {
    // 553 rows are task 0 and the tasks 1 to 552. Rows not filled in below stay empty, which is
    // what text(5) looks at.
    std::vector<test::TableRow> rows(553);
    rows[0] = {{"NAME", "NO_TASK"}, {"TEXT", "Nothing much"}};
    rows[1] = {{"TEXT", "Sleeping"}, {"VALUE", "2.5"}};
    rows[2] = {{"TEXT", "Dozing   "}};          // trailing blanks dropped
    rows[3] = {{"TEXT", std::string(40, 'x')}}; // the longest a row holds
    rows[4] = {{"TEXT", "Caf\xC3\xA9 break"}};  // code page 850 in the table
    rows[552] = {{"TEXT", "Catching a sea animal"}, {"VALUE", "7"}};
    load(rows);

    ASSERT_EQ(task_desc_res.records.size(), 553u);
    EXPECT_EQ(task_desc_res.loaded, 1);
    EXPECT_STREQ(task_desc_res.text(0), "Nothing much");
    EXPECT_STREQ(task_desc_res.text(1), "Sleeping");
    EXPECT_FLOAT_EQ(task_desc_res.viewing_value(1), 2.5f);
    EXPECT_STREQ(task_desc_res.text(2), "Dozing");
    EXPECT_EQ(std::string(task_desc_res.text(3)), std::string(40, 'x'));
    // The two UTF-8 bytes C3 A9 of the source text come back as the single byte E9, so the text is
    // converted on its way through the table.
    EXPECT_STREQ(task_desc_res.text(4), "Caf\xE9 break"); // Windows-1252
    EXPECT_STREQ(task_desc_res.text(5), " ");             // an empty description is one blank
    EXPECT_STREQ(task_desc_res.text(552), "Catching a sea animal");
    EXPECT_FLOAT_EQ(task_desc_res.viewing_value(552), 7.0f);
    // Rows count from 1 and records from 0, so record 552 comes from row 553.
    EXPECT_EQ(task_desc_res.records[552].row, 553);
}

TEST_F(TaskDescriptions, ATaskPastTheTableHasNoText) {
    // Two rows cover the tasks 0 and 1, which makes 2 the first index past the end. Outside the
    // table the text is empty, unlike the single blank of an empty row inside it, and a negative
    // task is caught as well.
    load({{{"TEXT", "None"}}, {{"TEXT", "Sleeping"}, {"VALUE", "3"}}});
    EXPECT_STREQ(task_desc_res.text(2), "");
    EXPECT_FLOAT_EQ(task_desc_res.viewing_value(2), 0.0f);
    EXPECT_STREQ(task_desc_res.text(-1), "");
}

} // namespace
