// The end of a scenario on the null device over the built game folder: the result screen's goal list, its
// idle close (also across the clock's wrap) and its hiding under the month's report, the months-left texts;
// the awards grouped in tiers with their pictures, rewards and stars, and the shadow setting a page keeps;
// the notices walking their lists and the special maps' numbers; the ending's picture names and its
// timeline at fixed clock values with its clips.
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/career/player_profile.h"
#include "game/economy/group.h"
#include "platform/clock.h"
#include "tests/ui/centre/goals_fixture.h"
#include "ui/ending/ending_screen.h"
#include "ui/ending/scenario_question_popup.h"
#include "ui/ending/scenario_result_page.h"
#include "ui/front/scenario_detail.h"
#include "ui/front/scenario_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the end-of-scenario screens on top of the goals bench, with three more text files and two
// sprite sets loaded. The screens, the profile, the config and the clock used here are globals, so
// a test that changes one puts it back itself or leaves it to TearDown.
class ScenarioEnd : public test::GoalsBench {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The texts are copied into the test's own folder because the loads below use relative
        // paths. copy_file throws when its target already exists, so the base bench must not place
        // these three files itself.
        for (const char* f : {"RESOURCE/T_SCENAR.TXR", "RESOURCE/T_CAREER.TXR", "RESOURCE/T_ANIMAL.TXR"}) {
            fs::create_directories((fs::path(dir.path()) / f).parent_path());
            fs::copy_file(fs::path(test::game_data_dir()) / f, fs::path(dir.path()) / f);
        }
        GoalsBench::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone. Without this
        // check the loads below would go on over a half-built bench.
        if (HasFatalFailure()) return;
        ASSERT_NE(t_scenar.load("RESOURCE\\T_SCENAR.TXR"), 0);
        ASSERT_NE(t_career.load("RESOURCE\\T_CAREER.TXR"), 0);
        ASSERT_NE(t_animal.load("RESOURCE\\T_ANIMAL.TXR"), 0);
        for (TextRes* t : {&t_scenar, &t_career, &t_animal}) texts.push_back(t);
        test::load_sprite_sets({{&monrpt_sprites, "MONRPT"}, {&scenwl_sprites, "SCENWL"}});
        // The screen is a global, so it is released first and then initialised again, now that its
        // sprite sets are loaded.
        win_lose_screen.deinit();
        ASSERT_EQ(win_lose_screen.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        player_profile.init();
    }
    // The profile's awards and the shadow detail are changed by tests and would leak into the next
    // one. The sprite sets loaded here are freed before the base takes its own part down.
    void TearDown() override {
        player_profile.init();
        config.shadow_detail = 0;
        for (SpriteSet* s : {&monrpt_sprites, &scenwl_sprites}) s->free();
        GoalsBench::TearDown();
    }
    // A page of the career flow's size, set up as the flow sets it up.
    static void init_page(Panel& page, int32_t w, int32_t h) {
        // The page is centred on an 800 x 600 screen: a page 600 wide would start at x 100. A
        // failing ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(page.init((800 - w) / 2, (600 - h) / 2, w, h, 0, 1, 0, 0, 1, 0), 1);
    }
};

// The goals are given as side, main, side, main, so a list that kept the record's order would
// fail. The six rows are the two headings and the four goal indices, with the order inside each
// group kept.
TEST_F(ScenarioEnd, GoalListPutsMainGoalsFirstUnderTheirHeadings) {
    set_goals({{0, 10, 5}, {ScenarioGoal::main_goal, 10, 20}, {0, 1, 1}, {ScenarioGoal::main_goal, 5, 1}});
    win_lose_screen.open(2, 1);
    ASSERT_TRUE(win_lose_screen.is_open);
    EXPECT_EQ(win_lose_screen.kind, 2);
    EXPECT_EQ(win_lose_screen.flag, 1);
    // Entries are zero-based goal indices. Goals 1 and 3 are the main ones and come under the
    // first heading, 0 and 2 under the second.
    EXPECT_EQ(win_lose_screen.goal_list, (std::vector<int16_t>{goal_heading, 1, 3, goal_heading, 0, 2}));
    EXPECT_EQ(win_lose_screen.main_goal_count, 2);
    EXPECT_EQ(win_lose_screen.side_goal_count, 2);
    EXPECT_EQ(win_lose_screen.goal_bar.range, 1) << "nine rows show everything";
    // The bands count from the group's heading, not from the top of the list. Row 4 is the first
    // goal of the second group and is dark, although row 2, also even, is light.
    EXPECT_STREQ(win_lose_screen.row_band(1), "darkbar");
    EXPECT_STREQ(win_lose_screen.row_band(2), "lightbar");
    EXPECT_STREQ(win_lose_screen.row_band(4), "darkbar") << "each group starts dark";

    // The different kind makes an ignored call visible: had the second open gone through, kind
    // would read 1.
    win_lose_screen.open(1, 0);
    EXPECT_EQ(win_lose_screen.kind, 2) << "a second open while open does nothing";
    win_lose_screen.close();
    // Ten main goals, one side goal and two headings make 13 rows. With nine in view the bar has
    // 13 - 9 + 1 = 5 positions, which is the 13 - 8 expected below.
    std::vector<test::GoalSpec> many(10, test::GoalSpec{ScenarioGoal::main_goal, 1, 1});
    many.push_back({0, 1, 0});
    set_goals(many);
    win_lose_screen.open(1, 0);
    EXPECT_EQ(win_lose_screen.goal_list.size(), 13u);
    EXPECT_EQ(win_lose_screen.goal_bar.range, 13 - 8);
}

TEST_F(ScenarioEnd, FreeGameOrLevelPastTheRecordsHasNoGoals) {
    // Level 0 is the free game and level 2 lies past the records. The level is set after the
    // goals, so a goal does exist and the list must still come out empty.
    for (uint16_t level : {uint16_t(0), uint16_t(2)}) {
        set_goals({{ScenarioGoal::main_goal, 1, 1}});
        game.scenario_level = level;
        win_lose_screen.open(2, 1);
        EXPECT_TRUE(win_lose_screen.goal_list.empty()) << level;
        EXPECT_EQ(win_lose_screen.draw(), 1) << "the frame still draws";
        win_lose_screen.close();
    }
}

// One run of the idle clock. The wait counts from the last input, which is the opening of the
// screen or, when moved is set, the mouse move 30 s later.
struct IdleCase {
    const char* name;
    uint32_t start;
    bool career_open;
    bool moved; // the mouse moves 30 s in
    uint32_t wait;
    bool closed;
};

class WinLoseIdle : public ScenarioEnd, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(WinLoseIdle, ClosesOnlyAfterFiftySecondsWithoutInputOutsideTheFlow) {
    const IdleCase& c = GetParam();
    // The clock is set by hand before the screen opens, so the idle time starts from a known
    // value.
    app_real_time_ms = c.start;
    win_lose_screen.open(2, 1);
    // The flag alone stands for the career flow; the panel itself is not opened. It is cleared
    // again below because the panel is a global that later tests see too.
    scenario_panel.is_open = c.career_open ? 1 : 0;
    uint32_t last = c.start;
    // The move has to be seen by a run_process at its own time. Without that call the screen would
    // first notice the new mouse position at the end of the wait and take the input as just made.
    if (c.moved) {
        app_real_time_ms = last = c.start + 30000;
        input.mouse_x += 7;
        win_lose_screen.run_process();
    }
    // The sum may wrap. From 0xFFFFF000, which is 4096 ms before the end of the range, 50001 ms
    // later the clock reads 45905. Only the unsigned difference of the two times still gives
    // 50001.
    app_real_time_ms = last + c.wait;
    win_lose_screen.run_process();
    scenario_panel.is_open = 0;
    EXPECT_EQ(!win_lose_screen.is_open, c.closed);
}

// The limit is strict: 50000 ms keeps the screen open and 50001 closes it, with or without a move
// before. The 20000 ms case guards the other side of the wrap, where a clock that reads less than
// the start must not count as a long wait.
INSTANTIATE_TEST_SUITE_P(Cases, WinLoseIdle,
                         ::testing::Values(IdleCase{"AtFiftySecondsStaysOpen", 1000, false, false, 50000, false},
                                           IdleCase{"JustOverCloses", 1000, false, false, 50001, true},
                                           IdleCase{"AMoveRestartsTheWait", 1000, false, true, 50000, false},
                                           IdleCase{"AfterTheMoveItCloses", 1000, false, true, 50001, true},
                                           IdleCase{"NeverInsideTheCareerFlow", 1000, true, false, 90000, false},
                                           IdleCase{"AcrossTheClocksWrap", 0xFFFFF000u, false, false, 50001, true},
                                           IdleCase{"NotEarlyAcrossTheWrap", 0xFFFFF000u, false, false, 20000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenarioEnd, HiddenAndDeafUnderTheMonthsReport) {
    set_goals({{ScenarioGoal::main_goal, 1, 1}});
    // The report closes every panel as it opens; a result screen opened while it is up waits beneath it.
    end_of_month_report.open(0);
    win_lose_screen.open(2, 1);
    ASSERT_TRUE(win_lose_screen.is_open);
    // The screen counts as open but neither draws nor takes input while the report is up. Closing
    // the report is enough to bring it back, with no second open.
    EXPECT_EQ(win_lose_screen.draw(), 0);
    EXPECT_EQ(win_lose_screen.detect(0), 0);
    end_of_month_report.close();
    EXPECT_EQ(win_lose_screen.draw(), 1);
}

// The count is twelve times the difference in years plus the difference in months. From 2004-11 to
// 2005-2 that is 12 - 9 = 3, and a deadline one month past gives -1, not 0.
TEST_F(ScenarioEnd, MonthsLeftAndTheirTexts) {
    struct Row {
        int32_t year, month, deadline_year, deadline_month, left;
    } rows[] = {{2004, 11, 2005, 2, 3},
                {2004, 3, 2004, 5, 2},
                {2004, 5, 2004, 5, 0},
                {2005, 1, 2004, 12, -1},
                {2004, 1, 2006, 1, 24}};
    for (const Row& r : rows)
        EXPECT_EQ(WinLoseScreen::months_left(r.year, r.month, r.deadline_year, r.deadline_month), r.left)
            << r.year << "-" << r.month;
    // One, two and three months left have texts of their own in the section, numbered by the count
    // itself.
    for (int n = 1; n <= 3; ++n)
        EXPECT_STREQ(WinLoseScreen::months_left_text(n), t_winlos.get_in_section("WINLOSIN", n));
    for (int n : {0, -2, 4, 17}) {
        // The formatter writes a negative number in brackets: "(2)".
        const std::string text = WinLoseScreen::months_left_text(n);
        const std::string number = n < 0 ? "(" + std::to_string(-n) + ")" : std::to_string(n);
        // The number is searched for inside the text, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(text.find(number), std::string::npos) << text;
    }
}

// A group holds one-based award numbers in three tiers, with 0 for an empty tier. Types 1, 2, 1
// give {1, 3, 0} and {2, 0, 0}, the groups standing in the order their types first appear. A
// fourth award of a type overwrites the last tier, so awards 1 to 4 end as {1, 2, 4}.
TEST_F(ScenarioEnd, AwardsGroupByTypeInThreeTiers) {
    struct Row {
        const char* name;
        std::vector<uint16_t> types;
        std::vector<AwardTiers> groups;
        int32_t range;
    } rows[] = {
        {"none", {}, {}, 1},
        {"two types", {1, 2, 1}, {{1, 3, 0}, {2, 0, 0}}, 1},
        {"a fourth replaces the third", {1, 1, 1, 1, 2}, {{1, 2, 4}, {5, 0, 0}}, 1},
        {"five groups", {1, 2, 3, 4, 5}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, 4},
    };
    ScenarioResultPage page;
    init_page(page, ScenarioResultPage::page_width, ScenarioResultPage::page_height);
    for (const Row& r : rows) {
        // The scenario's awards and the award table are both emptied for each row, so that the
        // numbers in the expected groups start at 1 again.
        scenario().awards.clear();
        award_res.awards.reset(0);
        for (uint16_t t : r.types) add_award(t, 0, 100);
        page.rebuild_awards();
        EXPECT_EQ(page.award_list, r.groups) << r.name;
        // Two groups need no scrolling and give 1, while five give 4, as a view of two groups at a
        // time does: 5 - 2 + 1.
        EXPECT_EQ(page.award_bar.range, r.range) << r.name;
        // The selection is one-based as well, so 0 is free to mean that there is no group to
        // select.
        EXPECT_EQ(page.selected_group, r.groups.empty() ? 0 : 1) << r.name;
    }
    page.deinit();
}

TEST_F(ScenarioEnd, GroupPictureShowsTheFirstTierWonElseTheShadow) {
    add_award(1, 0, 100);
    add_award(1, 0, 200);
    add_award(1, 2, 0);
    // Awards 2 and 3 get different classes, so the picture's name tells which tier was chosen.
    award_res.awards.get(2)->award_class = 7;
    award_res.awards.get(3)->award_class = 9;
    const AwardTiers group{1, 2, 3};
    EXPECT_EQ(ScenarioResultPage::group_picture(scenario(), group), "shad1");
    // A won award is matched by scenario level and award number. With number 3 alone in the
    // profile, the two unwon tiers before it are passed over and its class 9 is shown.
    player_profile.awards.push_back({uint16_t(game.scenario_level), 3, 0, 0, 0.0f, 0, 0});
    EXPECT_EQ(ScenarioResultPage::group_picture(scenario(), group), "class9");
    player_profile.awards.push_back({uint16_t(game.scenario_level), 2, 0, 0, 0.0f, 0, 0});
    EXPECT_EQ(ScenarioResultPage::group_picture(scenario(), group), "class7") << "tier 2 comes before tier 3";
    player_profile.awards.clear();
    // The award number matches but the level is one too high, so the group falls back to the
    // shadow picture.
    player_profile.awards.push_back({uint16_t(game.scenario_level + 1), 2, 0, 0, 0.0f, 0, 0});
    EXPECT_EQ(ScenarioResultPage::group_picture(scenario(), group), "shad1") << "won in another scenario";

    // These indices are zero-based, unlike the tiers: awards[2] is the third award added, the one
    // without a sum, and shows a name under text 116. The second shows its sum of 200 under text
    // 117. An empty tier reaches this as null and gives an empty text.
    EXPECT_EQ(ScenarioResultPage::reward_text(&scenario().awards[2]), std::string(t_scenar.get(116)) + " : Sea Otter");
    EXPECT_EQ(ScenarioResultPage::reward_text(&scenario().awards[1]), std::string(t_scenar.get(117)) + " : 200");
    EXPECT_EQ(ScenarioResultPage::reward_text(nullptr), "");
}

// The row moves left by half a step of 45 for each star after the first. Five stars give 4 * 45 /
// 2 = 90, and two give 45 / 2 = 22 in whole numbers, hence 418 - 22 = 396.
TEST_F(ScenarioEnd, StarsCentreOnTheirBox) {
    EXPECT_EQ(ScenarioResultPage::first_star_x(100, 1), 100 + 418);
    EXPECT_EQ(ScenarioResultPage::first_star_x(100, 5), 100 + 418 - 90);
    EXPECT_EQ(ScenarioResultPage::first_star_x(100, 2), 100 + 396);
}

TEST_F(ScenarioEnd, APageKeepsTheShadowSettingWhileOpen) {
    ScenarioResultPage page;
    init_page(page, ScenarioResultPage::page_width, ScenarioResultPage::page_height);
    config.shadow_detail = 1;
    // Closing before the first open must not write back a setting that was never saved.
    page.close();
    EXPECT_EQ(config.shadow_detail, 1) << "a page never opened changes nothing";
    // Opening keeps the old value of 1 and sets 3 for as long as the page is up; closing gives the
    // 1 back and empties the award list.
    page.open(ScenarioResultPage::awards_kind);
    EXPECT_EQ(config.shadow_detail, 3);
    page.close();
    EXPECT_EQ(config.shadow_detail, 1);
    EXPECT_TRUE(page.award_list.empty());
    // The goals page leaves its list to the global result screen, opened as kind 1. Closing the
    // page has to close that screen too, or it would stay up on its own.
    page.open(ScenarioResultPage::goals_kind);
    page.draw();
    EXPECT_TRUE(win_lose_screen.is_open) << "the goals page shows the result screen";
    EXPECT_EQ(win_lose_screen.kind, 1);
    page.close();
    EXPECT_FALSE(win_lose_screen.is_open);
    EXPECT_EQ(win_lose_screen.slide_direction, 1);
    page.deinit();
}

TEST_F(ScenarioEnd, NoticesWalkTheirListInOrder) {
    Group* player = group_array.get(1);
    ASSERT_NE(player, nullptr);
    player->happy_exhibit_count = 3;
    ScenarioQuestionPopup popup;
    init_page(popup, ScenarioQuestionPopup::popup_width, ScenarioQuestionPopup::popup_height);
    std::vector<int16_t> shown;
    // An index of -1 stands before the first entry. Each open steps to the next one, close keeps
    // the index, and next_entry() looks ahead without moving. If it moved as well, the walk would
    // skip entries and not give 0, 1, 2.
    popup.entry_index = -1;
    do {
        popup.open(ScenarioQuestionPopup::exhibit_kind);
        shown.push_back(popup.entry_index);
        popup.close();
    } while (popup.next_entry() >= 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{0, 1, 2}));
    player->happy_exhibit_count = 100; // a count past the list's room reads no further than the room
    // The index is put on the last slot of the list. The count of 100 promises more, but the room
    // ends here, so there is no next entry.
    popup.entry_index = int16_t(Group::happy_exhibit_room - 1);
    EXPECT_EQ(popup.next_entry(), -1);
    popup.open(ScenarioQuestionPopup::go_on_kind);
    EXPECT_EQ(popup.next_entry(), -1) << "a question has no list";
    player->happy_exhibit_count = 0;
    popup.deinit();
}

// The first five characters are skipped and a number is read from the rest, with a space before it
// allowed. A name of five characters or fewer has no number, and a shorter one such as "SP" must
// not be read past its end.
TEST_F(ScenarioEnd, SpecialMapNumbersAreReadAfterTheFifthCharacter) {
    struct Row {
        const char* name;
        bool read;
        int32_t number;
    } rows[] = {{"SPMAP7", true, 7}, {"SPMAP 12", true, 12}, {"SPMAP", false, 0},
                {"SP", false, 0},    {"SPMAPx", false, 0},   {"", false, 0}};
    for (const Row& r : rows) {
        char name[Group::unlocked_name_size] = {};
        // The buffer starts zeroed and one byte is held back, so the copy is terminated whatever
        // the length of the name.
        std::strncpy(name, r.name, sizeof name - 1);
        int32_t number = -5;
        EXPECT_EQ(ScenarioQuestionPopup::map_number(name, number), r.read) << r.name;
        // The number is compared only when the read succeeds; after a failed read its value is
        // left open.
        if (r.read) {
            EXPECT_EQ(number, r.number) << r.name;
        }
    }
    char unterminated[Group::unlocked_name_size];
    // Digits fill the whole field with no terminator, as a name of full length may. The value is
    // not compared, since so many nines do not fit in 32 bits.
    std::memset(unterminated, '9', sizeof unterminated);
    int32_t number = 0;
    EXPECT_TRUE(ScenarioQuestionPopup::map_number(unterminated, number)) << "read within the name's 33 characters";

    Group* player = group_array.get(1);
    ASSERT_NE(player, nullptr);
    std::strcpy(player->unlocked_names[0], "SPMAP8");
    std::strcpy(player->unlocked_names[1], "SPMAPZ");
    player->unlocked_name_count = 2;
    ScenarioQuestionPopup popup;
    init_page(popup, ScenarioQuestionPopup::popup_width, ScenarioQuestionPopup::popup_height);
    popup.entry_index = -1;
    popup.open(ScenarioQuestionPopup::map_kind);
    EXPECT_EQ(popup.entry_name(), t_freeg.get_in_section("SPECIAL", 8));
    // A second open without a close steps on to the next name, "SPMAPZ". It has no digits, so the
    // general text takes the place of a map's name.
    popup.open(ScenarioQuestionPopup::map_kind);
    EXPECT_EQ(popup.entry_name(), t_scenar.get(122)) << "no number shows the no-name text";
    player->unlocked_name_count = 0;
    popup.deinit();
}

// The clips asked for, in order.
class RecordedVoice : public ScenarioVoice {
public:
    void stop() override {}
    void play(const char* bank, const char* entry) override { played.push_back(std::string(bank) + ":" + entry); }
    // One flag answers for every bank, so a test can take the sound away as a whole.
    bool bank_exists(const char*) override { return exists; }
    // Every clip counts as ended at once, which leaves the timeline to the clock alone.
    bool finished() override { return true; }
    std::vector<std::string> played;
    bool exists = true;
};

// The clock's lambdas capture nothing, so the time they hand out has to live at namespace scope.
// The menu counter is here for the same reason.
uint32_t ending_now = 0;
const platform::ClockSource ending_clock{[] { return ending_now; }, [] { return int64_t(1700000000); }};
int menus_opened = 0;

// Page 1 picks its pictures by stars and grade, page 2 by gender. Values without a picture of
// their own fall back to the plain name: no stars give "normal_ending", grade X "letter1" and
// gender Z "good_end". A slot that a page lacks, or page 0, gives an empty name.
TEST_F(ScenarioEnd, EndingPictureNamesFollowStarsGradeAndGender) {
    struct Row {
        int page, slot, stars;
        char grade, gender;
        // Chooses between the two sizes of a picture, whose names differ in their ending: "_800"
        // or "8" for the small one, nothing or "1" for the large.
        bool large;
        const char* name;
    } rows[] = {
        {1, EndingScreen::background_slot, 3, 'A', 'M', false, "normal_ending_3_800"},
        {1, EndingScreen::background_slot, 5, 'A', 'M', true, "normal_ending_5"},
        {1, EndingScreen::background_slot, 0, 'A', 'M', true, "normal_ending"},
        {1, EndingScreen::letter_slot, 3, 'B', 'M', false, "letter_B8"},
        {1, EndingScreen::letter_slot, 3, 'S', 'M', true, "letter_S1"},
        {1, EndingScreen::letter_slot, 3, 'X', 'M', true, "letter1"},
        {1, EndingScreen::top_band_slot, 3, 'A', 'M', false, "end_top_800"},
        {1, EndingScreen::bottom_band_1_slot, 2, 'A', 'M', false, "end_bot_2_8"},
        {1, EndingScreen::bottom_band_2_slot, 2, 'C', 'M', true, "end_bot_C_1"},
        {2, EndingScreen::background_slot, 5, 'S', 'F', false, "good_end_female_800"},
        {2, EndingScreen::background_slot, 5, 'S', 'M', true, "good_end_male"},
        {2, EndingScreen::background_slot, 5, 'S', 'Z', true, "good_end"},
        {2, EndingScreen::top_band_slot, 5, 'S', 'F', true, "endF_top"},
        {2, EndingScreen::bottom_band_1_slot, 5, 'S', 'M', false, "endM_bot_800"},
        {2, EndingScreen::bottom_band_1_slot, 5, 'S', 'Z', false, "end_bot_800"},
        {2, EndingScreen::letter_slot, 5, 'S', 'M', false, ""},
        {2, EndingScreen::bottom_band_2_slot, 5, 'S', 'M', false, ""},
        {0, EndingScreen::background_slot, 5, 'S', 'M', false, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(EndingScreen::page_texture_name(r.page, r.slot, r.stars, r.grade, r.gender, r.large), r.name)
            << r.name;
}

// One ending played from open to close. The bank flag is what the voice answers when asked whether
// the sound bank exists, and clips lists what must have been played by the end, in order.
struct TimelineCase {
    const char* name;
    bool best;
    bool bank;
    // (ms after the open, the step expected after that frame)
    std::vector<std::pair<uint32_t, int>> frames;
    std::vector<std::string> clips;
};

class EndingTimeline : public ScenarioEnd, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(EndingTimeline, StepsAtTheirTimes) {
    const TimelineCase& c = GetParam();
    RecordedVoice voice;
    voice.exists = c.bank;
    use_scenario_voice(&voice);
    platform::set_clock_source(&ending_clock);
    menus_opened = 0;
    EndingScreen ending;
    ending.open_main_menu = [] { ++menus_opened; };
    ASSERT_EQ(ending.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    // This is 256 ms before the wrap, so every frame after the first lies past it: 1400 ms after
    // the open the clock reads 1144. Steps timed by anything but the unsigned difference would go
    // wrong here.
    ending_now = 0xFFFFFF00u; // the sequence runs across the clock's wrap
    const uint32_t opened = ending_now;
    ending.open(c.best);
    // Each frame sets the clock and draws once, since drawing is what moves the steps on. A step's
    // time counts from the frame that entered it, so the times in the tables build on one another.
    for (const auto& [at, step] : c.frames) {
        ending_now = opened + at;
        ending.draw();
        EXPECT_EQ(int(ending.step), step) << c.name << " at " << at;
    }
    EXPECT_EQ(voice.played, c.clips) << c.name;
    // The last step closes the screen by itself and calls the menu callback exactly once.
    EXPECT_FALSE(ending.is_open) << c.name;
    EXPECT_EQ(menus_opened, 1) << c.name;
    ending.deinit();
    // The clock and the voice are taken out before the test returns. The voice is a local, and a
    // pointer left behind would outlive it.
    platform::set_clock_source(nullptr);
    use_scenario_voice(nullptr);
}

// Each page rises at 0.000028 x 600 pixels a millisecond at 800 x 600: "ending_1" from 539 passes -420
// after about 57 s, "ending_2" passes -250 after about 47 s (so its 46 s run out first) and the credits
// from 549 pass -1024 after about 94 s (their 90 s run out first).
const std::vector<std::pair<uint32_t, int>> normal_frames = {
    {0, 1},
    {1400, 1},
    {1600, 2},
    {2500, 2},
    {3200, 3},
    {3200 + 50000, 3},
    {3200 + 57200, 4},
    {60400 + 46001, 8},
    {106401 + 90001, 9},
    {196402 + 10, 10},
};
// The best ending goes from step 3 to 5, where the normal one goes to 4. Step 5 is entered at
// 60400, still holds 1400 ms later and is over after 1501, at 61901. Step 6 holds for 1900 ms and
// is over after 2099, at 64000. From step 7 on, the 46 s and 90 s waits are the normal ending's.
const std::vector<std::pair<uint32_t, int>> best_frames = {
    {0, 1},           {1600, 2},         {3200, 3},  {60400, 5},         {60400 + 1400, 5},
    {61901, 6},       {61901 + 1900, 6}, {64000, 7}, {64000 + 46001, 8}, {110001 + 90001, 9},
    {200002 + 1, 10},
};

// The run without the bank expects the same frames as the normal one and no clips, so missing
// sound must not change the timing. Both endings ask for the same two clips.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndingTimeline,
    ::testing::Values(
        TimelineCase{"Normal", false, true, normal_frames, {"SOUND\\ENDING.RES:END01", "SOUND\\ENDING.RES:END02"}},
        TimelineCase{"Best", true, true, best_frames, {"SOUND\\ENDING.RES:END01", "SOUND\\ENDING.RES:END02"}},
        TimelineCase{"SilentWithoutTheBank", false, false, normal_frames, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenarioEnd, EscapeLeavesTheEndingWithoutTakingTheInput) {
    platform::set_clock_source(&ending_clock);
    menus_opened = 0;
    EndingScreen ending;
    ending.open_main_menu = [] { ++menus_opened; };
    ASSERT_EQ(ending.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    ending.open(false);
    input.key_value = 27;
    EXPECT_EQ(ending.detect(1), 0);
    EXPECT_TRUE(ending.is_open) << "blocked: no escape";
    // The return value stays 0 although the key closes the ending: the input is not claimed, so
    // whatever is asked next still sees it.
    EXPECT_EQ(ending.detect(0), 0);
    EXPECT_FALSE(ending.is_open);
    EXPECT_EQ(menus_opened, 1);
    // The input state is a global, and a key left in it would act on the next test's screen.
    input.key_value = 0;
    ending.deinit();
    platform::set_clock_source(nullptr);
}

} // namespace
