// Tips: the two tables, and the queue filled at each game start by mode and level.
#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/media/tips_res.h"

#include "tests/data/catalogue_fixture.h"
#include "tests/support/engine/installed.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The running game's scenario level.
struct LevelGame : GameSide {
    // Level 0 stands for the free game and 1 upwards for scenarios. fill() goes by this value, so
    // a test changes the mode by setting it.
    uint16_t level = 0;
    uint16_t scenario_level() override { return level; }
};

class Tips : public ::testing::Test {
protected:
    void SetUp() override {
        // Types: 1 general, 2 scenario only, 3 free game only.
        test::write_std_set(
            dir, {
                     {"TIPSTYPE",
                      test::table_image(tip_type_columns, {{{"CODE", "GENERAL"}, {"NAME", "Allgemein f\xC3\xBCr alle"}},
                                                           {{"CODE", "SCENARIO"}, {"NAME", "Scenario"}},
                                                           {{"CODE", "FREE"}, {"NAME", "Free game"}}})},
                     {"TIPS", test::table_image(
                                  tip_columns,
                                  {
                                      {{"TYPE", "GENERAL"}, {"LEVEL", "0"}, {"TEXT", "Build paths first."}},     // 1
                                      {{"TYPE", "SCENARIO"}, {"LEVEL", "0"}, {"TEXT", "Read your goals."}},      // 2
                                      {{"TYPE", "FREE"}, {"LEVEL", "0"}, {"TEXT", "Money is endless here."}},    // 3
                                      {{"TYPE", "GENERAL"}, {"LEVEL", "1"}, {"TEXT", "Hire a vet."}},            // 4
                                      {{"TYPE", "general"}, {"LEVEL", "2"}, {"TEXT", "Unknown code, level 2."}}, // 5
                                      {{"TYPE", "FREE"}, {"LEVEL", "2"}, {"TEXT", "Free, level 2."}},            // 6
                                      {{"TYPE", "GENERAL"}, {"LEVEL", "-1"}, {"TEXT", "Below zero."}},           // 7
                                      {{"TYPE", "GENERAL"}, {"LEVEL", "0"}, {"TEXT", ""}},                       // 8
                                      {{"TYPE", "NOSUCH"}, {"LEVEL", "0"}, {"TEXT", "Unknown code, level 0."}},  // 9
                                      {{"TYPE", "SCENARIO"}, {"LEVEL", "2"}, {"TEXT", "Scenario, level 2."}},    // 10
                                  })},
                 });
        test::with_std_set([] { tips_res.init(); });
    }
    void TearDown() override {
        tip_queue.deinit();
        tips_res.deinit();
    }

    // Gathers the tips of the used slots and passes over the empty ones. A set hides order and
    // repeats, so a test that cares about doubles has to look at pending_count() as well.
    static std::set<int> queued() {
        std::set<int> tips;
        for (const auto& s : tip_queue.slots)
            if (s) tips.insert(s->tip);
        return tips;
    }

    test::TempGameDir dir;
    LevelGame game;
    // Declared after game, which it refers to, so that it is destroyed first and the installed
    // object is still alive at that moment.
    test::Installed<GameSide> game_scope{game};
};

TEST_F(Tips, Tables) {
    ASSERT_EQ(tips_res.type_count(), 3);
    ASSERT_EQ(tips_res.tip_count(), 10);
    EXPECT_EQ(tips_res.find_type("FREE"), 3);
    EXPECT_EQ(tips_res.find_type("free"), 0); // codes are exact
    // The table was written with the two-byte UTF-8 form of the letter, and the loaded name holds
    // it as one byte, so its length in bytes differs from the source.
    EXPECT_STREQ(tips_res.get_type(1)->name, "Allgemein f\xFCr alle");
    const TipInfo& t = *tips_res.get_tip(7);
    EXPECT_EQ(t.index, 7);
    // A tip keeps the number of its type, not the code: GENERAL is the first type row, hence 1.
    EXPECT_EQ(t.type, 1);
    EXPECT_EQ(t.level, -1);
    EXPECT_STREQ(t.text, "Below zero.");
    // Neither "general" nor "NOSUCH" equals a code in the type table. Such a tip is kept, with
    // type 0.
    EXPECT_EQ(tips_res.get_tip(5)->type, 0);
    EXPECT_EQ(tips_res.get_tip(9)->type, 0);
}

TEST_F(Tips, FillByModeAndLevel) {
    struct Case {
        const char* name;
        int level;
        std::set<int> tips;
    } cases[] = {
        // Free game: levels 0 and below, never type 2; unknown codes are never skipped; empty texts never queued.
        {"free game", 0, {1, 3, 7, 9}},
        {"scenario level 1", 1, {1, 2, 4, 7, 9}},
        {"scenario level 2", 2, {1, 2, 4, 5, 7, 9, 10}},
    };
    for (const Case& c : cases) {
        // fill() adds to what is already queued, so without this the tips of the case before would
        // still be there.
        tip_queue.clear();
        game.level = c.level;
        tip_queue.fill();
        EXPECT_EQ(queued(), c.tips) << c.name;
    }
}

// The first fill queues 1, 3, 7 and 9. The second, at level 2, adds 2, 4, 5 and 10, which makes 8.
// Tip 3 is for the free game and would not be picked at level 2, yet it stays, because filling
// does not take tips out.
TEST_F(Tips, SecondFillAddsOnlyTheMissing) {
    game.level = 0;
    tip_queue.fill();
    const uint16_t first = tip_queue.find(3);
    ASSERT_NE(first, 0);
    // Marks the slot, so that a tip removed and queued again would be noticed by its cleared mark.
    tip_queue.get(first)->shown = 1;
    game.level = 2;
    tip_queue.fill();
    EXPECT_EQ(queued(), (std::set<int>{1, 2, 3, 4, 5, 7, 9, 10}));
    EXPECT_EQ(tip_queue.pending_count(), 8); // no tip twice
    EXPECT_EQ(tip_queue.find(3), first);
    EXPECT_EQ(tip_queue.get(first)->shown, 1);
}

TEST_F(Tips, QueueSlots) {
    // add() does not look for a tip that is already queued: tip 4 ends up in slots 1 and 3.
    // Keeping tips single is the work of fill(). Slot ids start at 1, which leaves 0 to mean "not
    // found".
    const uint16_t a = tip_queue.add(4), b = tip_queue.add(9), c = tip_queue.add(4);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(tip_queue.find(4), c); // searched from the last slot
    EXPECT_EQ(tip_queue.find(5), 0);
    EXPECT_EQ(tip_queue.get(b)->shown, 0);
    EXPECT_EQ(tip_queue.get(b)->tip, 9);
    // Removing a tip frees its slot, and the next add() takes slot 2 again instead of going on to
    // 4. An id kept after the removal can therefore come to mean another tip.
    tip_queue.remove(b);
    EXPECT_EQ(tip_queue.get(b), nullptr);
    EXPECT_EQ(tip_queue.find(9), 0);
    EXPECT_EQ(tip_queue.add(6), b); // the freed id again
    tip_queue.clear();
    EXPECT_EQ(tip_queue.find(4), 0);
    EXPECT_EQ(tip_queue.add(1), 1);
}

TEST(TipQueueConstants, ReadFromGamePlay) {
    test::TempGameDir dir;
    dir.write("RESOURCE/GAMEPLAY.RES", test::pack_image({{"TIPS", test::crlf("{TIPS}\n[TIPRANGE] 45\n")}}));
    // The constants are read out of the open game play pack, so this has to come before
    // read_constants().
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    tip_queue.read_constants();
    EXPECT_EQ(tip_queue.tip_range, 45);
    // The script has no key for this one, and it reads as 0.
    EXPECT_EQ(tip_queue.tip_range_extra, 0);
    tip_queue.deinit();
    game_play_res.release();
}

} // namespace
