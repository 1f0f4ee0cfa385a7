// The scenario selection screen on the null device over a small career: tutorials 1 to 6, a land path of
// seven scenarios (7 to 13) and three marine ones (14 to 16), three difficulties each. The lock and result
// marks per profile, the path filter and the difficulty, the default selection, Go by a double click with
// the request it builds, the last tutorial's question, the hidden unlock key, the detail pane's goal rows,
// award groups, target texts and award help, the description's scrolling, the voice-over on a fake channel,
// and the in-game goals page opened by the career panel and closed with the park's panels.
#include "ui/front/scenario_path_panel.h"

#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "data/living/species_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/app/panel_steps.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "ui/front/front_screens.h"
#include "ui/front/main_menu.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "ui/popup_box.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Sections = std::vector<std::pair<std::string, std::string>>;

// The health goal's target words come from the scenario reader; the fixture writes numbers.
std::string scenario_script(int number, int difficulty) {
    // Indexed by difficulty - 1, so difficulty has to stay within 1 to 3.
    static const char* const words[] = {"EASY", "MEDIUM", "HARD"};
    // The conditions are tried in order, so each only needs its upper bound: 6 gives TUTORIAL, 7
    // falls through to LAND, 13 is still LAND and 14 is the first MARINE.
    const char* type = number <= 6 ? "TUTORIAL" : number <= 13 ? "LAND" : "MARINE";
    std::string s = "SCENARIO_LEVEL " + std::to_string(number) + "\nSCENARIO_TYPE " + type + "\nNAME Scenario " +
                    std::to_string(number) + "\nDIFFICULTY " + words[difficulty - 1] +
                    "\nLOCATION Coast\nMAP_SIZE Small\nPLAYER_CASH 80000\nTIME_LIMIT 24\nZOO_FILE HARBOUR.ZOO\n";
    // Scenario 7 alone gets goals, the same four at each difficulty. GoalTargetsAndAwardHelp and
    // PaneTable depend on their order and on the split into two MAIN and two SIDE, so a goal added
    // here changes the row counts expected there.
    if (number == 7)
        s += "DETAIL A small park by the sea.\nGOAL_STR Reach a rating of 40\nGOAL_TARGET 12345\nGOAL_TYPE MAIN\n"
             "GOAL_STR Keep them healthy\nGOAL_FORMAT health\nGOAL_TARGET 3\nGOAL_TYPE MAIN\n"
             "GOAL_STR Fair health\nGOAL_FORMAT health\nGOAL_TARGET 2\nGOAL_TYPE SIDE\n"
             "GOAL_STR Open the gates\nGOAL_IS_YES_OR_NO Yes\nGOAL_TARGET 7\nGOAL_TYPE SIDE\n";
    return s;
}

// Builds one section per scenario and difficulty, named by number and a letter: scenario 7 gives
// SCENARIO7A, SCENARIO7B and SCENARIO7C. Sixteen scenarios by three difficulties make the 48
// records that SetUp checks for.
Sections career_sections() {
    Sections out;
    // Difficulty runs fastest, so the place in this order, counted from 1, is (n - 1) * 3 + d.
    // Tutorial 2 at medium is fifth, the same number the tests expect as its selection.
    for (int n = 1; n <= 16; ++n)
        for (int d = 1; d <= 3; ++d)
            out.emplace_back("SCENARIO" + std::to_string(n) + char('A' + d - 1), test::crlf(scenario_script(n, d)));
    return out;
}

std::string selescen_rows() {
    std::string rows;
    // Takes a size and writes the last column and row as inclusive edges, hence w - 1 and h - 1: a
    // 20 by 20 sprite runs from 0 to 19 and is followed by its full size, 20 and 20.
    auto add = [&rows](const std::string& name, int w, int h) {
        rows += name + " | SELTEST | 0 | 0 | " + std::to_string(w - 1) + " | " + std::to_string(h - 1) + " | 0 | " +
                std::to_string(w) + " | " + std::to_string(h) + "\n";
    };
    // Seven stems with four suffixes each, 28 sprites in all. They share the same rectangle
    // because the tests look at positions and states, not at pixels.
    for (const char* stem : {"scend_", "sceng_", "load_", "down_", "up_", "left_", "right_"})
        for (const char* s : {"ou", "do", "ov", "di"}) add(std::string(stem) + s, 20, 20);
    add("tutd_do", 20, 20);
    add("tutg_do", 20, 20);
    return rows;
}

// The career sheet's goals tab.
std::string career_rows() {
    std::string rows;
    for (const char* s : {"info_ou", "info_do", "info_ov", "info_di"})
        rows += std::string(s) + " | CARTEST | 0 | 0 | 19 | 19 | 0 | 20 | 20\n";
    return rows;
}

// The close button's sprites, in a table of their own because SetUp loads CAREER2 for each test
// here, while CAREER is loaded only by the test that opens the career panel.
std::string career2_rows() {
    std::string rows;
    for (const char* s : {"close_ou", "close_do", "close_ov", "close_di"})
        rows += std::string(s) + " | CARTEST | 0 | 0 | 19 | 19 | 0 | 20 | 20\n";
    return rows;
}

// The voice channel as the tests see it: what was played and stopped, and a settable end of the clip.
class FakeVoice : public ScenarioVoice {
public:
    // Stops and plays go into one list, so a test can check their order as well as their number.
    void stop() override { calls.push_back("stop"); }
    // The entry alone is recorded; the bank name is checked on the spot, so a wrong bank fails
    // whichever test caused the clip to play.
    void play(const char* bank, const char* entry) override {
        calls.push_back(std::string("play ") + entry);
        EXPECT_STREQ(bank, "SOUND\\Wav_sc.res");
    }
    bool bank_exists(const char*) override { return bank; }
    // Stays as the test set it: playing a new clip does not clear it. A test that wants a clip to
    // be still running has to set stopped back to false itself.
    bool finished() override { return stopped; }

    std::vector<std::string> calls;
    bool bank = true, stopped = false;
};

// Filled by record_start, which stands in for the real start of a game so that Go can be tested
// without loading one. It outlives a single test, so SetUp empties it.
std::vector<GameRequest> started;
bool record_start(const GameRequest& request) {
    started.push_back(request);
    return true;
}

using Statuses = std::map<int, uint32_t>;
constexpr uint32_t P = ScenarioPathPanel::playable, W = ScenarioPathPanel::won, A = ScenarioPathPanel::won_all,
                   F = ScenarioPathPanel::failed, L = ScenarioPathPanel::locked;

// Sets up the whole career, the texts, the sprites and the panel for each test. Nearly everything
// it touches is a global, so TearDown has to put back what SetUp or a test changed, or the next
// test would start from it.
class ScenarioSelection : public test::OverlayBench {
protected:
    // The order matters: the base class comes first, the files are written before they are loaded,
    // and the panel is initialised once its data is in place. A failed ASSERT here ends SetUp and
    // the test body does not run.
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_sprite_tables(dir, {{"SELESCEN", selescen_rows()}, {"CAREER2", career2_rows()}});
        test::load_sprite_sets({{&selescen_sprites, "SELESCEN"}, {&career2_sprites, "CAREER2"}});
        // The second line of each text file is its number of rows and has to be changed together
        // with them. The %1d marks are places for numbers, not literal text.
        dir.write("RESOURCE/T_SCENAR.TXR",
                  "Scenario texts\r\n3\r\n# id|section|number|text\r\n"
                  "18|TXT|0|Scenario %1d: \r\n121|TXT|0|Skip ahead?\r\n71|TXT|0|Level %1d\r\n");
        dir.write("RESOURCE/T_WINLOS.TXR", "Win and lose\r\n3\r\n# id|section|number|text\r\n"
                                           "1007|WINLOSIN|16|Yes/No\r\n1008|WINLOSIN|17|Fair\r\n"
                                           "1009|WINLOSIN|18|Good\r\n");
        dir.write("RESOURCE/T_REPORT.TXR", "Report\r\n2\r\n# id|section|number|text\r\n"
                                           "174|TXT|0|Reward\r\n175|TXT|0|Animal\r\n");
        ASSERT_NE(t_scenar.load("RESOURCE\\T_SCENAR.TXR"), 0);
        ASSERT_NE(t_winlos.load("RESOURCE\\T_WINLOS.TXR"), 0);
        ASSERT_NE(t_report.load("RESOURCE\\T_REPORT.TXR"), 0);
        scenario_res.load_scenarios(career_sections());
        ASSERT_EQ(scenario_res.count(), 48);
        // Award types 1 and 2; awards 1 and 2 of type 1 (classes 3 and 4), award 3 of type 2.
        award_res.types.reset(2);
        std::strcpy(award_res.get_award_type(1)->title, "Care");
        std::strcpy(award_res.get_award_type(2)->title, "Crowds");
        award_res.awards.reset(3);
        // Award numbers count from 1 and these arrays from 0, hence the i - 1 below. Award 2 gets
        // type 1 and class 4, award 3 gets type 2 and class 5; the shared type of awards 1 and 2
        // is what the grouping tests rely on.
        const uint16_t types[] = {1, 1, 2}, classes[] = {3, 4, 5};
        for (int i = 1; i <= 3; ++i) {
            award_res.get_award(i)->type = types[i - 1];
            award_res.get_award(i)->award_class = classes[i - 1];
        }
        species_res.subspecies.reset(1);
        std::strcpy(species_res.get_subspecies(1)->title, "Zebra");
        player_profile.init();
        player_profile_array.shared.init();
        main_menu.tutorial_path = 0;
        // The fake is a member of the fixture and is destroyed with it, so TearDown has to pass a
        // null pointer again before then.
        use_scenario_voice(&voice);
        started.clear();
        input = Input{};
        ASSERT_EQ(panel().init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        scenario_panel.start_game = record_start;
    }
    void TearDown() override {
        scenario_panel.start_game = nullptr;
        panel().unlock_all_flag = 0;
        panel().selection = 0;
        panel().deinit();
        // The popup is initialised by a single test, the one about the last tutorial, so it is
        // released only if that happened.
        if (popup_box.initialised) popup_box.deinit();
        use_scenario_voice(nullptr);
        main_menu.tutorial_path = 0;
        player_profile.init();
        player_profile_array.shared.init();
        scenario_res.deinit();
        award_res.deinit();
        species_res.deinit();
        t_scenar.free();
        t_winlos.free();
        t_report.free();
        selescen_sprites.free();
        career2_sprites.free();
        progress_screen.set_mode(ProgressScreen::mode_off);
        input = Input{};
        OverlayBench::TearDown();
    }

    static ScenarioPathPanel& panel() { return scenario_path_panel; }
    // Appends without looking for an earlier entry of the same scenario, so call it once per
    // scenario and profile. The list is rebuilt by opening the panel, so results are added before
    // open.
    static void add_progress(PlayerProfile& profile, int number, uint8_t status) {
        PlayerProfile::Progress p;
        p.level = uint16_t(number);
        p.status = status;
        profile.progress.push_back(p);
    }
    // Keyed by scenario number, which works because a list holds one difficulty at a time and so
    // each number once. It reads the rows as last built and does not rebuild them.
    static Statuses statuses() {
        Statuses out;
        for (const auto& row : panel().rows) out[row->record->number] = row->status;
        return out;
    }
    // Keeps the order of the rows, which the map from statuses would hide by sorting.
    static std::vector<int> row_numbers() {
        std::vector<int> out;
        for (const auto& row : panel().rows) out.push_back(row->record->number);
        return out;
    }
    // A double click on the k-th shown row (from 0), as the player makes it.
    static void double_click_row(int k) {
        panel().run_draw();
        // The scroll position counts from 1 and k from 0. At position 3 with k = 5 the index is 3
        // - 1 + 5 = 7, which is scenario 14 in the full career list.
        const Button& b = panel().rows[size_t(panel().list_bar.position - 1 + k)]->button;
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y, 2);
        panel().run_detect(0);
        // Lets go of the button without another detect pass, so the held state does not leak into
        // the next click.
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
    // Takes a detect pass after the press and another after the release, so it serves buttons that
    // act on either. The draw comes first, so that the corners are read from the layout as it
    // stands now.
    static void click_at(const Button& b) {
        panel().run_draw();
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        panel().run_detect(0);
        test::release_left(x, y);
        panel().run_detect(0);
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }

    FakeVoice voice;
};

// The expected map need not name every row; rows left out are not checked.
struct StatusCase {
    const char* name;
    bool tutorials;
    std::vector<std::pair<int, uint8_t>> progress; // scenario number, state (0 lost, 1 won, 2 every goal)
    bool unlock_all;
    Statuses expected;
};

// The pairs of cases show the rules. With 7 merely won, 10 opens and 11 stays locked; with every
// goal of 7 reached and 10 won, 11 and 12 are both open and 13 is locked. Among the tutorials a
// loss on 2 keeps 3 locked, even with every goal of 1 reached.
const StatusCase status_cases[] = {
    {"FirstCareer",
     false,
     {},
     false,
     {{7, P}, {8, P}, {9, P}, {10, L}, {11, L}, {12, L}, {13, L}, {14, P}, {15, P}, {16, P}}},
    {"WinningSevenOpensTen", false, {{7, 1}}, false, {{7, W}, {8, P}, {9, P}, {10, P}, {11, L}, {14, P}}},
    {"EveryGoalAndAWinOpenTheNextLocked",
     false,
     {{7, 2}, {10, 1}},
     false,
     {{7, A}, {10, W}, {11, P}, {12, P}, {13, L}}},
    {"LosingUnlocksNothing", false, {{7, 0}}, false, {{7, F}, {10, L}}},
    {"AMarineWinSkipsTheLandPath", false, {{13, 1}, {14, 1}}, false, {{13, W}, {14, W}, {15, P}, {16, P}}},
    {"UnlockAllOpensWhatHasNoResult", false, {{8, 0}}, true, {{8, F}, {10, P}, {13, P}}},
    {"FirstTutorials", true, {}, false, {{1, P}, {2, L}, {3, L}, {4, L}, {5, L}, {6, P}}},
    {"TutorialWinOpensTheNext", true, {{1, 1}}, false, {{1, W}, {2, P}, {3, L}}},
    {"TutorialLossOpensNothing", true, {{1, 2}, {2, 0}}, false, {{1, A}, {2, F}, {3, L}}},
    {"TutorialsUnlockedAll", true, {}, true, {{2, P}, {5, P}}},
};

class RowStatusTable : public ScenarioSelection, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(RowStatusTable, MarksEachRowByTheProfilesProgress) {
    const StatusCase& c = GetParam();
    main_menu.tutorial_path = c.tutorials ? 1 : 0;
    // The career counts in the player's profile, the tutorials in the shared one.
    PlayerProfile& progress = c.tutorials ? player_profile_array.shared : player_profile;
    // The other profile gets a loss for all sixteen scenarios. If the panel read the wrong one,
    // the rows would come out as failed and the case would not pass by chance.
    PlayerProfile& other = c.tutorials ? player_profile : player_profile_array.shared;
    for (auto [number, state] : c.progress) add_progress(progress, number, state);
    for (int n = 1; n <= 16; ++n) add_progress(other, n, 0); // never looked at
    panel().unlock_all_flag = c.unlock_all ? 1 : 0;
    panel().open();
    const Statuses got = statuses();
    for (auto [number, status] : c.expected) {
        // Fatal on purpose: at() below would throw for a scenario missing from the list, while
        // this names the number.
        ASSERT_TRUE(got.count(number)) << number;
        EXPECT_EQ(got.at(number), status) << "scenario " << number;
    }
}

// The case name becomes part of the test's name, so it has to be unique within the table and made
// of letters and digits. The same holds for the other tables.
INSTANTIATE_TEST_SUITE_P(Progress, RowStatusTable, ::testing::ValuesIn(status_cases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

struct ListCase {
    const char* name;
    bool tutorials;
    int16_t filter, difficulty;
    std::vector<int> numbers;
};

// The Tutorials case sets the land filter and the hard difficulty to show that neither applies
// there: the list is still 1 to 6, with records of difficulty 1.
const ListCase list_cases[] = {
    {"AllPaths", false, ScenarioPathPanel::all_paths, 2, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {"Land", false, ScenarioPathPanel::land_path, 1, {7, 8, 9, 10, 11, 12, 13}},
    {"Marine", false, ScenarioPathPanel::marine_path, 3, {14, 15, 16}},
    {"MixedHasNone", false, ScenarioPathPanel::mixed_path, 2, {}},
    {"Tutorials", true, ScenarioPathPanel::land_path, 3, {1, 2, 3, 4, 5, 6}},
};

class ListTable : public ScenarioSelection, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListTable, HoldsTheRecordsOfTheModePathAndDifficulty) {
    const ListCase& c = GetParam();
    main_menu.tutorial_path = c.tutorials ? 1 : 0;
    panel().open();
    panel().filter = c.filter;
    panel().difficulty = c.difficulty;
    // The fields were written directly, past the panel's own controls, so the list has to be
    // rebuilt by hand before it is read.
    panel().build_list(true);
    EXPECT_EQ(row_numbers(), c.numbers);
    for (const auto& row : panel().rows)
        EXPECT_EQ(row->record->difficulty, c.tutorials ? 1 : c.difficulty) << row->record->number;
    // Seven rows or more scroll; six or fewer do not.
    const int count = int(c.numbers.size());
    // The range is the number of scroll positions with six rows in view: ten rows give 5, seven
    // give 2, and six or none give 1, which leaves nothing to scroll.
    EXPECT_EQ(panel().list_bar.range, count < 7 ? 1 : count - 5);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListTable, ::testing::ValuesIn(list_cases),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(ScenarioSelection, OpensOnTheFirstPlayableScenarioOfTheMode) {
    player_profile_array.shared.progress.clear();
    add_progress(player_profile_array.shared, 1, 1);
    main_menu.tutorial_path = 1;
    panel().open();
    EXPECT_EQ(panel().selection, 2 * 3 - 1) << "tutorial 2, medium";
    EXPECT_EQ(panel().view, 1);
    panel().close();
    main_menu.tutorial_path = 0;
    add_progress(player_profile, 7, 1);
    panel().open();
    // Scenario 7 is won and so no longer counts as playable, which makes 8 the first one. The
    // selection left from the tutorials is dropped on the change of mode.
    EXPECT_EQ(panel().selection, make_selection(8, 2));
    EXPECT_EQ(panel().last_number, 8);
}

TEST_F(ScenarioSelection, WithEveryScenarioPlayedTheSelectionIsARowOfTheShownList) {
    main_menu.tutorial_path = 1;
    panel().open();
    // Makes sure a tutorial is really selected before the mode changes; otherwise the check for a
    // stale selection below would prove nothing.
    ASSERT_EQ(selection_scenario(panel().selection), 1);
    panel().close();
    for (int n = 7; n <= 16; ++n) add_progress(player_profile, n, 1);
    main_menu.tutorial_path = 0;
    panel().open();
    const ScenarioInfo* record = panel().selected_record();
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->type, 1) << "not the tutorial left from before";
    // find_row gives 0 for a scenario that is not in the list.
    EXPECT_NE(panel().find_row(record->number), 0);
    EXPECT_EQ(record->difficulty, panel().difficulty);
}

TEST_F(ScenarioSelection, ChoosingAPathSelectsItsFirstPlayableScenario) {
    panel().open();
    panel().drop_down_open = 1;
    panel().run_draw();
    // The entries other than the current one (all paths): land, marine, mixed; marine is the second.
    const int32_t x = panel().lx(600), y = panel().ly(58 + 14 * 1 + 5);
    // The press alone is enough: the list closes and the filter changes without a release.
    test::press_left(x, y);
    panel().run_detect(0);
    EXPECT_EQ(panel().filter, ScenarioPathPanel::marine_path);
    EXPECT_EQ(panel().drop_down_open, 0);
    EXPECT_EQ(row_numbers(), (std::vector<int>{14, 15, 16}));
    EXPECT_EQ(panel().selection, make_selection(14, 2));
    EXPECT_EQ(panel().list_bar.position, 1);
}

TEST_F(ScenarioSelection, DifficultyKeepsTheScenarioAndStopsAtBothEnds) {
    add_progress(player_profile, 7, 1);
    panel().open();
    ASSERT_EQ(panel().selection, make_selection(8, 2));
    click_at(panel().harder);
    EXPECT_EQ(panel().difficulty, 3);
    EXPECT_EQ(panel().selection, make_selection(8, 3));
    EXPECT_FALSE(panel().harder.enabled);
    EXPECT_EQ(panel().rows.front()->record->difficulty, 3);
    // The progress entry holds a scenario number and no difficulty, so the win on 7 shows in the
    // hard list too.
    EXPECT_EQ(statuses().at(7), W) << "the marks are the scenario's, whatever the difficulty";
    click_at(panel().easier);
    click_at(panel().easier);
    EXPECT_EQ(panel().difficulty, 1);
    EXPECT_EQ(panel().selection, make_selection(8, 1));
    EXPECT_FALSE(panel().easier.enabled);
    EXPECT_TRUE(panel().harder.enabled);
}

struct GoCase {
    const char* name;
    bool tutorials;
    int row; // shown row, from 0
    int16_t difficulty;
    uint16_t level, variant;
};

// FirstTutorial expects variant 2 although tutorial rows hold records of difficulty 1, so the
// request has to follow the panel's difficulty and not the row's record.
const GoCase go_cases[] = {
    {"CareerMedium", false, 1, 2, 8, 2},
    {"CareerHard", false, 2, 3, 9, 3},
    {"MarineEasyScrolled", false, 7, 1, 14, 1},
    {"FirstTutorial", true, 0, 2, 1, 2},
};

class GoTable : public ScenarioSelection, public ::testing::WithParamInterface<GoCase> {};

TEST_P(GoTable, ADoubleClickStartsTheRowsScenario) {
    const GoCase& c = GetParam();
    main_menu.tutorial_path = c.tutorials ? 1 : 0;
    panel().open();
    panel().difficulty = c.difficulty;
    panel().build_list(true);
    // Six rows are in view, so a row from 6 on needs scrolling. Position 3 hides the first two
    // rows, which is why 2 is taken off below: row 7 becomes shown row 5, the last one visible.
    panel().list_bar.set_position(c.row >= 6 ? 3 : 1);
    double_click_row(c.row >= 6 ? c.row - 2 : c.row);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].mode, 1);
    EXPECT_EQ(started[0].level, c.level);
    EXPECT_EQ(started[0].variant, c.variant);
    EXPECT_FALSE(panel().is_open) << "the screen closes with the career flow";
}

INSTANTIATE_TEST_SUITE_P(Go, GoTable, ::testing::ValuesIn(go_cases),
                         [](const ::testing::TestParamInfo<GoCase>& info) { return info.param.name; });

TEST_F(ScenarioSelection, ALockedRowIgnoresClicksAndDoubleClicks) {
    panel().open();
    const int16_t before = panel().selection;
    // The full list starts at 7, so index 3 is scenario 10, which needs a win before it opens.
    double_click_row(3); // scenario 10, locked
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(panel().selection, before);
    click_at(panel().rows[3]->button);
    EXPECT_EQ(panel().selection, before);
}

TEST_F(ScenarioSelection, TheLastTutorialAsksFirstWhileAnEarlierOneHasNoResult) {
    popup_box.init();
    main_menu.tutorial_path = 1;
    panel().open();
    double_click_row(5);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(popup_box.is_open);
    EXPECT_EQ(panel().selection, 6 * 3 - 1);
    EXPECT_EQ(ScenarioPathPanel::start_tutorial_answer(3), 1);
    EXPECT_TRUE(started.empty()) << "cancel starts nothing";
    // The answer is called directly and not through the popup's buttons, so the popup stays open
    // and is closed by hand below. Answer 1 starts the tutorial, answer 3 cancels.
    ScenarioPathPanel::start_tutorial_answer(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].level, 6);
    popup_box.close();

    started.clear();
    // Tutorial 3 gets a loss and the others a win: any result counts as having played it, so the
    // question no longer comes up.
    for (int n = 1; n <= 5; ++n) add_progress(player_profile_array.shared, n, n == 3 ? 0 : 1);
    panel().open();
    double_click_row(5);
    ASSERT_EQ(started.size(), 1u) << "every earlier tutorial has a result: no question";
    EXPECT_FALSE(popup_box.is_open);
}

TEST_F(ScenarioSelection, TheUnlockKeyOpensEveryScenarioWithoutAResultWithThePanelOpenOrNot) {
    install_ui();
    add_progress(player_profile, 10, 0);
    panel().open();
    EXPECT_EQ(statuses().at(11), L);
    panel_steps().unlock_all_scenarios();
    panel_steps().build_scenario_list();
    EXPECT_EQ(statuses().at(11), P);
    EXPECT_EQ(statuses().at(10), F) << "a result keeps its mark";
    panel().close();
    // Locks the scenarios again, so that the second half tests the key with the panel closed and
    // not what is left of the first half. Here open builds the list, so no separate rebuild is
    // needed.
    panel().unlock_all_flag = 0;
    panel_steps().unlock_all_scenarios();
    panel().open();
    EXPECT_EQ(statuses().at(13), P);
    uninstall_ui();
}

TEST_F(ScenarioSelection, ClosingStopsTheVoiceAndTheGoalsPage) {
    // The goals page is opened with a level only and takes the difficulty from the running game,
    // so the game needs a valid variant first.
    game.scenario_variant = 1;
    panel().open();
    panel().goals_page.open(7);
    ASSERT_TRUE(panel().goals_page.is_open);
    panel().first_clip_started = panel().second_clip_started = 1;
    // Drops the calls made while opening, so that the list below holds only what close does: a
    // single stop.
    voice.calls.clear();
    panel().close();
    EXPECT_FALSE(panel().is_open);
    EXPECT_FALSE(panel().goals_page.is_open);
    EXPECT_EQ(panel().first_clip_started + panel().second_clip_started, 0);
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"stop"}));
    game.scenario_variant = 0;
}

// The voice-over: "N" at once, "D" when the channel reports the first one ended, once each per scenario.
TEST_F(ScenarioSelection, VoiceOverPlaysNameThenDescriptionOnce) {
    panel().open();
    panel().run_draw();
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"stop", "play SC_07N"}));
    panel().run_draw();
    EXPECT_EQ(voice.calls.size(), 2u) << "still playing";
    // The fake keeps reporting an ended clip, so the second of the two draws shows that the
    // description is not started again.
    voice.stopped = true;
    panel().run_draw();
    panel().run_draw();
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"stop", "play SC_07N", "stop", "play SC_07D"}));
    // Another scenario starts again; the same one does not.
    voice.calls.clear();
    voice.stopped = false;
    // Row 0 is scenario 7, already selected, so its clips are not reset. Row 1 below is scenario
    // 8, a real change, and its name clip starts.
    click_at(panel().rows[0]->button);
    panel().run_draw();
    EXPECT_TRUE(voice.calls.empty());
    click_at(panel().rows[1]->button);
    panel().run_draw();
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"stop", "play SC_08N"}));
}

TEST_F(ScenarioSelection, WithoutTheBankTheScreenIsSilentAndTheClipsCountAsPlayed) {
    voice.bank = false;
    voice.stopped = true;
    panel().open();
    panel().run_draw();
    // Both clips go through their stop in a single draw, as the channel already reports an end,
    // but nothing is played. Both flags are set all the same, so later draws do not try again.
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"stop", "stop"}));
    EXPECT_EQ(panel().first_clip_started + panel().second_clip_started, 2);
    voice.calls.clear();
    main_menu.tutorial_path = 1;
    panel().open();
    panel().run_draw();
    EXPECT_TRUE(voice.calls.empty()) << "tutorials have no voice-over";
}

// Awards of the first record of scenario 7 by award number (1 and 2 share a type).
void set_awards(ScenarioInfo& s, const std::vector<uint16_t>& awards) {
    s.awards.clear();
    for (uint16_t a : awards) {
        s.awards.emplace_back();
        s.awards.back().award = a;
    }
}

// total_rows grows with the groups, not with the awards: a heading and one row per group are added
// to the 6 goal rows. Four awards of one type make 6 + 1 + 1 = 8, two types make 6 + 1 + 2 = 9.
struct PaneCase {
    const char* name;
    std::vector<uint16_t> awards;
    std::vector<size_t> group_sizes;
    int total_rows;
};

// Scenario 7 has two main and two side goals: 1 + 2 + 1 + 2 = 6 rows before its awards.
const PaneCase pane_cases[] = {
    {"NoAwards", {}, {}, 6},
    {"OneAward", {3}, {1}, 8},
    {"TwoOfAType", {1, 2}, {2}, 8},
    {"FourOfATypeAllKept", {1, 2, 1, 2}, {4}, 8},
    {"TypesInterleaved", {1, 3, 2}, {2, 1}, 9},
};

class PaneTable : public ScenarioSelection, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(PaneTable, GroupsAwardsByTypeAndCountsTheGoalRows) {
    const PaneCase& c = GetParam();
    set_awards(*scenario_res.get_scenario(7, 2), c.awards);
    panel().open();
    // The awards were put into the medium record of scenario 7, so the checks below mean something
    // only if that is the one selected.
    ASSERT_EQ(panel().selection, make_selection(7, 2));
    std::vector<size_t> sizes;
    for (const AwardGroupRow& g : panel().award_groups) sizes.push_back(g.awards.size());
    EXPECT_EQ(sizes, c.group_sizes);
    EXPECT_EQ(panel().main_goal_count, 2);
    EXPECT_EQ(panel().side_goal_count, 2);
    EXPECT_EQ(panel().award_group_count, int16_t(c.group_sizes.size()));
    // Eight rows show; a ninth scrolls by one.
    EXPECT_EQ(panel().goals_bar.range, c.total_rows >= 9 ? c.total_rows - 7 : 1);
    if (!c.awards.empty()) {
        // A group holds positions in the scenario's award list, counted from 0, and not award
        // numbers. For awards 1, 3, 2 the first group holds positions 0 and 2, which lead back to
        // awards 1 and 2.
        const std::vector<int16_t>& first = panel().award_groups[0].awards;
        for (size_t k = 0; k < first.size(); ++k)
            EXPECT_EQ(scenario_res.get_scenario(7, 2)->awards[size_t(first[k])].award,
                      c.awards[0] == 3 ? 3 : (k % 2 ? 2 : 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Awards, PaneTable, ::testing::ValuesIn(pane_cases),
                         [](const ::testing::TestParamInfo<PaneCase>& info) { return info.param.name; });

TEST_F(ScenarioSelection, GoalTargetsAndAwardHelp) {
    const ScenarioInfo& s = *scenario_res.get_scenario(7, 1);
    ASSERT_EQ(s.goals.size(), 4u);
    // In order: a plain number gets a thousands separator, health 3 and 2 become words, and a yes
    // or no goal shows its fixed text whatever its target, here 7.
    const char* expected[] = {"12,345", "Good", "Fair", "Yes/No"};
    for (size_t k = 0; k < 4; ++k) EXPECT_STREQ(goal_target_text(s.goals[k]), expected[k]) << k;

    ScenarioAward animal, money, nothing;
    animal.gives_animal = 1, animal.subspecies = 1;
    // The fraction tells cutting off from rounding: 2500.9 has to show as 2500, where rounding
    // would give 2501.
    money.gives_money = 1, money.money = 2500.9f;
    std::strcpy(money.display_name, "Happy %s animals");
    EXPECT_STREQ(award_help_title(&animal), "Animal : Zebra");
    EXPECT_STREQ(award_help_title(&money), "Reward : 2500");
    EXPECT_STREQ(award_help_title(&nothing), "Reward : 0");
    EXPECT_STREQ(award_help_text(&money), "Happy %s animals") << "data text is never a format";
    EXPECT_STREQ(award_help_text(nullptr), "");
}

TEST_F(ScenarioSelection, PreviewNameIsTheLastTwoOfTheParksFirstSevenLetters) {
    ScenarioInfo s;
    s.zoo_count = 1;
    // Names shorter than seven letters are covered as well: the last two are taken from what there
    // is, so TUT01 gives 01 and AB is kept whole.
    const std::pair<const char*, const char*> cases[] = {{"HARBOUR", "UR"}, {"TUT01", "01"}, {"AB", "AB"}, {"", ""}};
    for (auto [file, name] : cases) {
        std::strcpy(s.zoos[0].zoo_file, file);
        char out[8];
        preview_sprite_name(s, out);
        EXPECT_STREQ(out, name) << file;
    }
}

// The goals page: from the career panel with the game's level, rows and icon places, closed with the park's
// panels.
TEST_F(ScenarioSelection, CareerPanelOpensTheGoalsPageOfTheRunningScenario) {
    set_awards(*scenario_res.get_scenario(7, 3), {1, 2, 3});
    game.game_kind = 0;
    game.scenario_level = 0;
    test::write_sprite_tables(dir, {{"CAREER", career_rows()}});
    test::load_sprite_sets({{&career_sprites, "CAREER"}});
    ASSERT_EQ(career_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    const Button& goals_tab = career_panel.buttons[CareerPanel::goals_tab];
    career_panel.open();
    test::click_button(career_panel, goals_tab);
    EXPECT_FALSE(panel().goals_page.is_open) << "a free game has no goals page";
    // The click leaves the tab pressed even though no page opened; it is the next process step
    // that releases it.
    career_panel.run_process();
    EXPECT_EQ(goals_tab.pressed, 0) << "the tab lets go of a page that did not open";
    career_panel.close();
    game.game_kind = 1;
    game.scenario_level = 7;
    game.scenario_variant = 3;
    career_panel.open();
    EXPECT_FALSE(panel().goals_page.is_open) << "the sheet opens without a page";
    test::click_button(career_panel, goals_tab);
    CareerGoalsPage& page = panel().goals_page;
    ASSERT_TRUE(page.is_open);
    EXPECT_EQ(page.selection, make_selection(7, 3));
    ASSERT_EQ(page.award_groups.size(), 2u);
    // 1 + 2 + 1 + 2 + 1 + 2 rows: nine, seven shown.
    EXPECT_EQ(page.goals_bar.range, 9 - 6);
    // The page is 625 wide and centred on an 800 wide screen; integer division makes the left edge
    // 87.
    EXPECT_EQ(page.x1, (800 - 625) / 2);
    EXPECT_EQ(CareerGoalsPage::award_icon_x(0, 1, 0), 495);
    EXPECT_EQ(CareerGoalsPage::award_icon_x(0, 2, 1), 502);
    EXPECT_EQ(CareerGoalsPage::award_icon_x(0, 3, 2), 511);
    EXPECT_EQ(career_panel.run_draw(), 1);

    install_ui();
    voice.calls.clear();
    close_view_panels(0, 0);
    EXPECT_FALSE(page.is_open);
    EXPECT_FALSE(career_panel.is_open);
    EXPECT_EQ(voice.calls.front(), "stop");
    uninstall_ui();
    // TearDown knows nothing of the career panel or its sprites, so this test releases them itself
    // and puts the game's fields back.
    career_panel.deinit();
    career_sprites.free();
    game.game_kind = 0;
    game.scenario_level = game.scenario_variant = 0;
}

} // namespace
