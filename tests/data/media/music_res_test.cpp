// Advertising media and music tracks: the media count as a signed byte, track paths kept in MUSIC\, the
// scenario binding and the pick rule.
#include "data/media/media_res.h"
#include "data/media/music_res.h"

#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Scenarios by their park slot names.
class FakeScenarios : public MusicScenarios {
public:
    explicit FakeScenarios(std::vector<std::vector<std::string>> parks) : parks_(std::move(parks)) {}
    int scenario_count() const override { return static_cast<int>(parks_.size()); }
    // Scenarios count from 1, so scenario 1 reads parks_[0]. A number outside the list, 0
    // included, makes at() throw rather than return false.
    bool has_park_slot(int scenario, const char* name) const override {
        for (const std::string& p : parks_.at(static_cast<size_t>(scenario - 1)))
            if (::strcasecmp(p.c_str(), name) == 0) return true;
        return false;
    }

private:
    std::vector<std::vector<std::string>> parks_;
};

class MusicTracks : public ::testing::Test {
protected:
    void TearDown() override { music_res.deinit(); }

    // The README is there only to make the MUSIC folder exist; with_folder set to false leaves the
    // table without its folder.
    void load(const std::vector<test::TableRow>& rows, bool with_folder = true) {
        test::write_std_set(dir, {{"MUSIC", test::table_image(music_columns, rows)}});
        if (with_folder) dir.write("MUSIC/README", "tracks");
        test::with_std_set([this] { music_res.init(&scenarios); });
    }

    test::TempGameDir dir;
    // Scenario 1 holds "Harbour" and "Reef"; 2 holds "Savanna"; 3 holds "reef".
    FakeScenarios scenarios{{{"Harbour", "Reef"}, {"Savanna"}, {"reef"}}};
};

TEST_F(MusicTracks, PathsThemesAndBinding) {
    // Rows 3, 4, 6 and 7 are dropped and the numbering closes up, so LOST.WMA from row 5 becomes
    // entry 3.
    load({
        {{"THEME", "background"}, {"FILE", "CALM.WMA"}},
        {{"THEME", "MAINMENU"}, {"SCENARI1", "REEF"}, {"SCENARI2", "savanna"}, {"FILE", "SEA.WMA"}},
        {{"THEME", "THEME_WIN"}, {"FILE", "..\\CONFIG.DAT"}},
        {{"THEME", "THEME_LOSE"}, {"FILE", "sub/LOST.WMA"}},
        {{"THEME", "Theme_Lose"}, {"SCENARI2", "Nowhere"}, {"FILE", "LOST.WMA"}},
        {{"THEME", "BACKGRND"}, {"FILE", ""}},
        {{"THEME", "BACKGRND"}, {"SCENARI1", "Savanna"}, {"FILE", "C:LOST.WMA"}},
    });
    // The rows naming a path or no file are not listed.
    ASSERT_EQ(music_res.count, 3);
    struct Want {
        const char* path;
        uint32_t theme;
        // Scenario numbers, 0 for none. REEF is found in scenarios 1 and 3, which fill both
        // places, so scenario 2 of "savanna" is not recorded. "Nowhere" matches no park and leaves
        // both at 0.
        uint16_t s1, s2;
    } want[] = {{"MUSIC\\CALM.WMA", 1, 0, 0}, {"MUSIC\\SEA.WMA", 2, 1, 3}, {"MUSIC\\LOST.WMA", 4, 0, 0}};
    for (int k = 1; k <= 3; ++k) {
        const MusicEntry& e = music_res[k];
        const Want& w = want[k - 1];
        EXPECT_EQ(e.index, k);
        EXPECT_STREQ(e.path, w.path);
        EXPECT_EQ(e.theme, w.theme) << k;
        EXPECT_EQ(e.scenarios[0], w.s1) << k;
        EXPECT_EQ(e.scenarios[1], w.s2) << k;
    }
}

TEST_F(MusicTracks, NoMusicFolderLoadsNothing) {
    load({{{"THEME", "MAINMENU"}, {"FILE", "MENU.WMA"}}}, false);
    // The row itself is valid; without the folder it is still not listed, and pick() answers 0 for
    // no track.
    EXPECT_EQ(music_res.count, 0);
    EXPECT_EQ(music_res.pick(theme_main_menu, 0, 0), 0);
}

TEST_F(MusicTracks, OutOfRangeIsFatal) {
    load({{{"THEME", "MAINMENU"}, {"FILE", "MENU.WMA"}}});
    // One track is loaded, so 0 and 2 are the numbers just outside the valid range.
    for (int k : {0, 2})
        EXPECT_EXIT(
            {
                test::ScriptedDialogs boxes;
                (void)music_res[k];
            },
            ::testing::ExitedWithCode(254), "MusicRes::operator\\[\\]");
}

// With exclude 0, pick() returns the first entry bound to the scenario, whatever its theme.
// Otherwise, or when none is bound, it draws among the entries of the theme that are free or bound
// to this scenario, leaving out the excluded one. For scenario 2 with entry 2 excluded that leaves
// 1, 3 and 6; with no candidate the answer is 0.
TEST_F(MusicTracks, PickRule) {
    load({
        {{"THEME", "BACKGROUND"}, {"FILE", "B1.WMA"}},                          // 1
        {{"THEME", "MAINMENU"}, {"SCENARI1", "Savanna"}, {"FILE", "S2.WMA"}},   // 2: bound to 2
        {{"THEME", "BACKGROUND"}, {"FILE", "B3.WMA"}},                          // 3
        {{"THEME", "BACKGRUND"}, {"SCENARI1", "Harbour"}, {"FILE", "H4.WMA"}},  // 4: bound to 1, misspelt
        {{"THEME", "THEME_WIN"}, {"FILE", "W5.WMA"}},                           // 5
        {{"THEME", "BACKGROUND"}, {"SCENARI1", "Savanna"}, {"FILE", "S6.WMA"}}, // 6: bound to 2
        {{"THEME", "BACKGRUND"}, {"FILE", "X7.WMA"}},                           // 7: misspelt
    });
    ASSERT_EQ(music_res.count, 7);
    struct Case {
        const char* name;
        uint32_t theme;
        // Entries count from 1, so exclude 0 rules out nothing.
        int scenario, exclude;
        std::set<int> results;
    } cases[] = {
        {"bound entry at once whatever its theme", theme_background, 2, 0, {2}},
        {"bound entry at once for its scenario, misspelt theme", theme_win, 1, 0, {4}},
        {"bound entries of the scenario take part by theme", theme_background, 2, 2, {1, 3, 6}},
        {"misspelt bound entry never picked by theme", theme_background, 1, 1, {3}},
        {"scenario 0 never takes a bound entry", theme_main_menu, 0, 0, {0}},
        {"scenario 0 among the free ones", theme_background, 0, 0, {1, 3}},
        {"only candidate excluded", theme_win, 0, 5, {0}},
        {"other scenarios' entries passed over", theme_main_menu, 3, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> seen;
        // The fixed seed makes the 60 draws the same on every run.
        misc.set_seed(12345);
        for (int i = 0; i < 60; ++i) seen.insert(music_res.pick(c.theme, c.scenario, c.exclude));
        // Comparing whole sets catches a candidate that never comes up as well as one that should
        // not.
        EXPECT_EQ(seen, c.results);
    }
}

TEST_F(MusicTracks, SeededChoiceAmongCandidates) {
    load({
        {{"THEME", "BACKGROUND"}, {"FILE", "A.WMA"}},
        {{"THEME", "MAINMENU"}, {"FILE", "M.WMA"}},
        {{"THEME", "BACKGROUND"}, {"FILE", "B.WMA"}},
        {{"THEME", "BACKGROUND"}, {"FILE", "C.WMA"}},
    });
    // The candidates are 1, 3 and 4 in order; the draw picks among them with the game's generator.
    for (uint32_t seed : {1u, 77u, 4000u}) {
        misc.set_seed(seed);
        Misc expected;
        // A second generator with the same seed foretells the draw. This holds only while pick()
        // makes its choice with the first number drawn, over the range 1 to 3.
        expected.set_seed(seed);
        const int order[] = {1, 3, 4};
        // The draw is a place in the candidate list, not an entry number: a 2 means order[1],
        // which is entry 3.
        EXPECT_EQ(music_res.pick(theme_background, 0, 0), order[expected.random_range(1, 3) - 1]) << seed;
    }
}

class MediaTable : public ::testing::Test {
protected:
    void TearDown() override { media_res.deinit(); }
    test::TempGameDir dir;
};

TEST_F(MediaTable, NamesValuesAndTheSignedByteCount) {
    struct Case {
        // Rows written and entries expected. 127 is the largest signed byte, so 128 and 300 rows
        // both end at 127.
        int rows, count;
    } cases[] = {{0, 0}, {3, 3}, {127, 127}, {128, 127}, {300, 127}};
    for (const Case& c : cases) {
        std::vector<test::TableRow> rows;
        for (int i = 1; i <= c.rows; ++i)
            rows.push_back({{"NAME", i == 1 ? "Zeitung f\xC3\xBCr alle" : "Medium " + std::to_string(i)},
                            {"VALUE", std::to_string(i * 10) + ".5"}});
        test::write_std_set(dir, {{"MEDIA", test::table_image(media_columns, rows)}});
        // The loop calls init() again without a deinit() between, so each load has to replace the
        // one before.
        test::with_std_set([] { media_res.init(); });
        EXPECT_EQ(media_res.count, c.count) << c.rows;
        // With 128 or 300 rows the table does have a row 128, yet get(128) must be null.
        EXPECT_EQ(media_res.get(c.count + 1), nullptr) << c.rows;
        if (c.count > 0) {
            EXPECT_STREQ(media_res.get(1)->name, "Zeitung f\xFCr alle");
            // For 300 rows this is entry 127 with 1270.5, which shows that the first rows are the
            // ones kept.
            EXPECT_FLOAT_EQ(media_res.get(c.count)->value, c.count * 10 + 0.5f);
            EXPECT_EQ(media_res.get(c.count)->index, c.count);
        }
    }
}

} // namespace
