// Message types: keyword columns in any case, the human type looked up, the three flags and the numbers.
#include "data/living/human_res.h"
#include "data/media/message_res.h"

#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

namespace {

// Loads a MESSAGE table written into a temporary game folder and checks what each record holds
// afterwards. load() writes the HUMAN table beside it and starts human_res before message_res,
// because the HUMAN column of a message is turned into the number of a human type. TearDown
// releases the two in the opposite order, so each test starts with neither loaded.
class MessageTypes : public ::testing::Test {
protected:
    void TearDown() override {
        message_res.deinit();
        human_res.deinit();
    }

    void load(const std::vector<test::TableRow>& rows) {
        // The row order fixes the human numbers the tests expect: VISITOR is 1 and KEEPER is 2.
        test::write_std_set(dir,
                            {{"HUMAN", test::table_image(human_columns, {{{"NAME", "VISITOR"}}, {{"NAME", "KEEPER"}}})},
                             {"MESSAGE", test::table_image(message_columns, rows)}});
        dir.write("RESOURCE/HUMAN.RES", test::pack_image({}));
        dir.write("RESOURCE/HUMAINFO.RES", test::pack_image({}));
        test::with_std_set([] {
            human_res.init();
            message_res.init();
        });
    }

    test::TempGameDir dir;
};

TEST_F(MessageTypes, ColumnsAsTable) {
    struct Row {
        const char* name;
        test::TableRow row;
        // 0 stands for a blank column as well as for a word that is not known, so "LOUD", "DAY"
        // and the absent human "PILOT" all give 0.
        int16_t kind, level, repeat, human;
        // One bit per Y column: NOREPEAT alone gives 2, FLAG with OPENZOO gives 5, all three give
        // 7. Only y or Y sets a bit; "x" and "1" leave it clear.
        uint8_t flags;
    } rows[] = {
        {"upper words",
         {{"KIND", "ANIMAL"},
          {"LEVEL", "URGENT"},
          {"REPEAT", "HALFHOUR"},
          {"HUMAN", "KEEPER"},
          {"FLAG", "Y"},
          {"NOREPEAT", "Y"},
          {"OPENZOO", "Y"}},
         2,
         1,
         1,
         2,
         7},
        {"lower words",
         {{"KIND", "environ"},
          {"LEVEL", "minor"},
          {"REPEAT", "hour"},
          {"HUMAN", "visitor"},
          {"FLAG", "y"},
          {"NOREPEAT", "N"},
          {"OPENZOO", "y"}},
         6,
         3,
         2,
         1,
         5},
        {"mixed case", {{"KIND", "Staff"}, {"LEVEL", "Normal"}, {"REPEAT", "4Hour"}, {"NOREPEAT", "y"}}, 5, 2, 4, 0, 2},
        {"other words",
         {{"KIND", "PEOPLE"},
          {"LEVEL", "LOUD"},
          {"REPEAT", "DAY"},
          {"HUMAN", "PILOT"},
          {"FLAG", "N"},
          {"NOREPEAT", "x"},
          {"OPENZOO", "1"}},
         0,
         0,
         0,
         0,
         0},
        {"blank", {}, 0, 0, 0, 0, 0},
        {"last words", {{"KIND", "GLOBAL"}, {"REPEAT", "SKIP"}}, 1, 0, 6, 0, 0},
        {"month", {{"KIND", "BUSINESS"}, {"REPEAT", "MONTH"}}, 3, 0, 5, 0, 0},
    };
    std::vector<test::TableRow> table;
    for (const Row& r : rows) table.push_back(r.row);
    load(table);
    ASSERT_EQ(message_res.count(), static_cast<int>(std::size(rows)));
    // Records are numbered from 1, so rows[0] is compared with get(1).
    for (size_t i = 0; i < std::size(rows); ++i) {
        const MessageType& m = *message_res.get(static_cast<int>(i + 1));
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(m.index, i + 1);
        EXPECT_EQ(m.kind, rows[i].kind);
        EXPECT_EQ(m.level, rows[i].level);
        EXPECT_EQ(m.repeat, rows[i].repeat);
        EXPECT_EQ(m.human_type, rows[i].human);
        EXPECT_EQ(m.flags, rows[i].flags);
    }
    // With seven rows the valid numbers are 1 to 7; both neighbours, 0 and 8, must give null.
    EXPECT_EQ(message_res.get(0), nullptr);
    EXPECT_EQ(message_res.get(static_cast<int>(std::size(rows)) + 1), nullptr);
}

// The table holds UTF-8 and the records hold one byte per letter: C3 B6 becomes F6 and C3 A0
// becomes E0.
TEST_F(MessageTypes, TextsAndThresholds) {
    load({{{"NAME", "SICK"},
           {"TITLE", "Tierarzt n\xC3\xB6tig"},
           {"TEXT", "%1s is ill (%2d%%)."},
           {"TEXT2", "Call the vet \xC3\xA0 once."},
           {"LOW", "-5"},
           {"HIGH", "120000"}}});
    const MessageType& m = *message_res.get(1);
    EXPECT_STREQ(m.name, "SICK");
    EXPECT_STREQ(m.title, "Tierarzt n\xF6tig");
    EXPECT_STREQ(m.text, "%1s is ill (%2d%%).");
    EXPECT_STREQ(m.second_text, "Call the vet \xE0 once.");
    // The cast reads the stored threshold back as a signed number, so the -5 of the table can be
    // compared directly.
    EXPECT_EQ(static_cast<int32_t>(m.low), -5);
    EXPECT_EQ(m.high, 120000u);
    // An animal's name is an argument, never a format of its own.
    EXPECT_STREQ(format_message(m, "Rex %2d%s", 7), "Rex %2d%s is ill (7%).");
    // Without arguments the placeholders vanish, while %% still gives its percent sign.
    EXPECT_STREQ(format_message(m), " is ill (%).");
}

TEST_F(MessageTypes, EmptyTable) {
    load({});
    EXPECT_EQ(message_res.count(), 0);
    EXPECT_EQ(message_res.get(1), nullptr);
    // A table without rows still counts as loaded.
    EXPECT_EQ(message_res.loaded, 1);
}

} // namespace
