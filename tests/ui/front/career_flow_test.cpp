// The career flow on the null device: a scenario table of six tutorial levels and three career levels of
// three difficulties, a PROFILE\ folder with players 1, 3 and 4 beside the shared profile, a recording
// start in place of the game's and a clock the tests move. The flow's decision table, Back and the fades,
// the request a selection number gives, the character creation's points, and the player selection's
// browsing and deleting by profile number.
#include "ui/front/scenario_panel.h"

#include "data/career/scenario_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/app/panel_steps.h"
#include "game/career/player_profile.h"
#include "game/economy/group.h"
#include "game/shell/flow_screens.h"
#include "gx2d/sprite_set.h"
#include "platform/clock.h"
#include "render3d/screen_side.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "ui/front/character_creation_panel.h"
#include "ui/front/character_select_panel.h"
#include "ui/front/front_screens.h"
#include "ui/front/main_menu.h"
#include "ui/popup_box.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t now_ms = 1000;
const platform::ClockSource test_clock{[] { return now_ms; }, [] { return int64_t(1700000000); }};

std::vector<GameRequest> started;
uint8_t loading_mode = 0; // the loading screen's mode while the game started
bool record_start(const GameRequest& request) {
    started.push_back(request);
    loading_mode = progress_screen.mode;
    return true;
}

std::string button_rows(std::initializer_list<const char*> names, int size) {
    std::string rows;
    for (const char* n : names)
        rows += std::string(n) + " | CFTEST | 0 | 0 | " + std::to_string(size - 1) + " | " + std::to_string(size - 1) +
                " | 0 | " + std::to_string(size) + " | " + std::to_string(size) + "\n";
    return rows;
}

// Six tutorial levels and three career levels, three difficulties each.
void load_scenarios(int records) {
    scenario_res.scenarios.clear();
    scenario_res.scenarios.resize(size_t(records));
    for (int i = 0; i < records; ++i) {
        scenario_res.scenarios[size_t(i)].number = uint16_t(i / 3 + 1);
        scenario_res.scenarios[size_t(i)].difficulty = i % 3 + 1;
    }
    scenario_res.level_count = int16_t(records / 3);
    scenario_res.level_count_minus_6 = int16_t(records / 3 - 6);
}

class CareerFlow : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        platform::set_clock_source(&test_clock);
        now_ms = 1000;
        test::write_sprite_tables(
            dir,
            {{"SCENARIO",
              button_rows({"can_ou", "can_do", "can_ov", "can_di", "con_ou", "con_do", "con_ov", "con_di"}, 34)},
             {"CREACHAR", button_rows({"left_ou",  "left_do", "left_ov", "left_di", "right_ou", "right_do", "right_ov",
                                       "right_di", "que_ou",  "que_do",  "que_ov",  "que_di",   "M_ou",     "M_do",
                                       "M_ov",     "F_ou",    "F_do",    "F_ov",    "zk_u",     "zk_d",     "zk_o",
                                       "zk_di",    "ms_u",    "ms_d",    "ms_o",    "ms_di",    "bkm_ou",   "bkm_do",
                                       "bkm_ov",   "Can_ou",  "Can_do",  "Can_ov",  "Can_di"},
                                      20)},
             {"CHARSELP",
              button_rows({"prev_u",   "prev_d",   "prev_o",   "prev_di",  "next_u",  "next_d",  "next_o",  "next_di",
                           "ap_u",     "ap_d",     "ap_o",     "ap_di",    "award_u", "award_d", "award_o", "award_di",
                           "add_u",    "add_d",    "add_o",    "add_di",   "del_u",   "del_d",   "del_o",   "del_di",
                           "cancel_u", "cancel_d", "cancel_o", "canceldi", "ok_u",    "ok_d",    "ok_o",    "ok_di"},
                          30)}});
        test::load_sprite_sets(
            {{&scenario_sprites, "SCENARIO"}, {&creachar_sprites, "CREACHAR"}, {&charselp_sprites, "CHARSELP"}});
        dir.write("RESOURCE/T_BASIC.TXR", "Basic\r\n2\r\n# id|section|number|text\r\n1|NAME|1|Robin\r\n"
                                          "2|NAME|4|Trainee\r\n");
        ASSERT_NE(t_basic.load("RESOURCE\\T_BASIC.TXR"), 0);
        load_scenarios(27);
        // Players 1, 3 and 4: the second was deleted.
        player_profile_array.init(true);
        for (const char* name : {"Ada", "Ben", "Cleo", "Dana"}) player_profile_array.create(name);
        player_profile_array.remove_profile(2);
        player_profile.init();
        game.scenario_level = 0;
        game.scenario_result = 0;
        game.first_attempt = 0;
        started.clear();
        popup_box.init();
        ASSERT_EQ(character_creation_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        ASSERT_EQ(character_select_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        ASSERT_EQ(scenario_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        scenario_panel.start_game = record_start;
    }
    void TearDown() override {
        scenario_panel.start_game = nullptr;
        scenario_panel.deinit();
        character_select_panel.deinit();
        character_creation_panel.deinit();
        popup_box.deinit();
        if (main_menu.is_open) main_menu.close();
        player_profile_array.clear();
        player_profile.init();
        player_profile_backup.init();
        scenario_res.scenarios.clear();
        scenario_res.level_count = scenario_res.level_count_minus_6 = 0;
        game.scenario_level = 0;
        game.scenario_variant = 0;
        game.scenario_result = 0;
        game.first_attempt = 0;
        t_basic.free();
        for (SpriteSet* s : {&scenario_sprites, &creachar_sprites, &charselp_sprites}) s->free();
        progress_screen.set_mode(ProgressScreen::mode_off);
        platform::set_clock_source(nullptr);
        input = Input();
        game_app.running = 0;
        game_app.speed = game_app.kept_speed = 0;
        config.shadow_detail = 0;
        OverlayBench::TearDown();
    }

    // A frame of the flow as the park view draws it: the panel, then its buttons' late draw.
    static void draw_flow() {
        scenario_panel.run_draw();
        scenario_panel.draw_buttons();
    }
    static void click_flow(const Button& b) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        draw_flow();
        test::press_left(x, y);
        scenario_panel.run_detect(0);
        draw_flow();
        test::release_left(x, y);
        scenario_panel.run_detect(0);
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
    static void key_flow(uint16_t value) {
        draw_flow();
        test::press_key(value);
        scenario_panel.run_detect(0);
        test::hold_key(0);
    }
};

// A selection number gives its level and variant; numbers outside the records start nothing.
TEST_F(CareerFlow, SelectionNumbersBuildTheirRequestOrAreRefused) {
    struct Row {
        int records, selection;
        bool accepted;
        uint16_t level, variant;
    } rows[] = {{27, 1, true, 1, 1},  {27, 19, true, 7, 1},  {27, 27, true, 9, 3},  {27, 28, false, 0, 0},
                {27, 0, false, 0, 0}, {27, -3, false, 0, 0}, {81, 81, true, 27, 3}, {27, 81, false, 0, 0}};
    for (const Row& r : rows) {
        load_scenarios(r.records);
        started.clear();
        scenario_panel.open(ScenarioPanel::selection_step);
        EXPECT_EQ(scenario_panel.start_selection(r.selection), r.accepted) << r.selection << " of " << r.records;
        if (!r.accepted) {
            EXPECT_TRUE(started.empty());
            EXPECT_TRUE(scenario_panel.is_open) << "a refused number leaves the flow as it was";
            continue;
        }
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].mode, 1);
        EXPECT_EQ(started[0].level, r.level);
        EXPECT_EQ(started[0].variant, r.variant);
        EXPECT_EQ(started[0].restart, 0);
        EXPECT_EQ(started[0].load, 0);
        EXPECT_EQ(started[0].file, nullptr);
        EXPECT_FALSE(scenario_panel.is_open);
    }
}

// The decision table after a page or question is done, by the result, the profile and the player's lists.
TEST_F(CareerFlow, NextStepFollowsTheDecisionTable) {
    struct Row {
        const char* name;
        int16_t step;
        uint8_t result; // 1 won, 255 lost
        uint16_t level;
        bool failed, awards, exhibits, maps, species, all_done;
        int16_t next;
        bool failed_after;
    } rows[] = {
        {"title", 3, 1, 7, false, false, false, false, false, false, 2, false},
        {"unused", 14, 1, 7, false, false, false, false, false, false, 2, false},
        {"goals with awards", 4, 1, 7, false, true, false, false, false, false, 5, false},
        {"goals without awards", 4, 1, 7, false, false, false, false, false, false, 7, false},
        {"awards", 5, 1, 7, false, true, false, false, false, false, 7, false},
        {"reputation", 6, 1, 7, false, false, false, false, false, false, 7, false},
        {"lost career", 7, 255, 7, true, false, true, true, true, false, 2, false},
        {"lost tutorial", 7, 255, 3, false, false, true, true, true, false, 2, false},
        {"won, exhibit unlocked", 7, 1, 7, false, false, true, true, true, false, 11, false},
        {"won, map unlocked", 7, 1, 7, false, false, false, true, true, false, 12, false},
        {"won, species unlocked", 7, 1, 7, false, false, false, false, true, false, 13, false},
        {"won, nothing unlocked", 7, 1, 7, false, false, false, false, false, false, 2, false},
        {"won, every goal, last scenario", 7, 1, 9, false, false, false, false, false, true, 15, false},
        {"pause like the question", 8, 1, 7, false, false, false, true, false, false, 12, false},
        {"photo step skips photos", 10, 1, 7, false, false, true, false, false, false, 11, false},
        {"exhibit notice skips exhibits", 11, 1, 7, false, false, true, false, true, false, 13, false},
        {"map notice, species", 12, 1, 7, false, false, false, true, true, false, 13, false},
        {"map notice, none", 12, 1, 7, false, false, false, true, false, false, 2, false},
        {"map notice, lost", 12, 255, 7, false, false, false, true, true, false, 2, false},
        {"species notice", 13, 1, 7, false, false, false, false, true, false, 2, false},
        {"species notice, every scenario played", 13, 1, 9, false, false, false, false, true, true, 15, false},
        {"tutorial 6 won", 7, 1, 6, false, false, false, false, false, false, 2, false},
        {"final grade", 15, 1, 9, false, false, false, false, false, true, 16, false},
    };
    group_array.clear();
    Group* group = group_array.get(group_array.add(1000.0f));
    ASSERT_NE(group, nullptr);
    for (const Row& r : rows) {
        game.scenario_result = r.result;
        game.scenario_level = r.level;
        // The awards the scenario offers, won or not.
        game.scenario_variant = 1;
        ScenarioInfo* record = scenario_res.get_scenario(r.level, 1);
        ASSERT_NE(record, nullptr) << r.name;
        record->awards.clear();
        if (r.awards) record->awards.emplace_back().award = 3;
        group->happy_exhibit_count = r.exhibits ? 1 : 0;
        group->unlocked_name_count = r.maps ? 1 : 0;
        group->bred_locked_count = r.species ? 1 : 0;
        player_profile.completed_count = int16_t(r.all_done ? 3 : 1);
        scenario_panel.step = r.step;
        scenario_panel.failed = r.failed ? 1 : 0;
        EXPECT_EQ(scenario_panel.next_step(), r.next) << r.name;
        EXPECT_EQ(scenario_panel.failed != 0, r.failed_after) << r.name;
    }
    group_array.clear();
}

// The fade's alpha at its start, just before its end and at its end, both ways.
TEST_F(CareerFlow, FadeAlphaAtItsEdges) {
    struct Row {
        uint8_t state;
        uint32_t elapsed;
        uint8_t alpha;
    } rows[] = {{ScenarioPanel::fading_out, 0, 0},      {ScenarioPanel::fading_out, 1999, 254},
                {ScenarioPanel::fading_out, 2000, 255}, {ScenarioPanel::fading_in, 0, 255},
                {ScenarioPanel::fading_in, 1999, 0},    {ScenarioPanel::fading_in, 2000, 0},
                {ScenarioPanel::no_fade, 500, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(ScenarioPanel::fade_alpha(r.state, r.elapsed), r.alpha) << int(r.state) << " at " << r.elapsed;
}

// At the result title a click fades out; the goals step opens only after more than 2 seconds, fading in;
// a second click while the fade runs changes nothing.
TEST_F(CareerFlow, ResultTitleFadesOutThenTheGoalsStepFadesIn) {
    game.scenario_level = 7;
    game.scenario_result = 1;
    scenario_panel.open(ScenarioPanel::result_title_step);
    EXPECT_EQ(scenario_panel.fade_state, ScenarioPanel::no_fade);
    test::click_panel_at(scenario_panel, 400, 300);
    EXPECT_EQ(scenario_panel.fade_state, ScenarioPanel::fading_out);
    EXPECT_EQ(scenario_panel.fade_start, 1000u);
    now_ms = 1500;
    test::click_panel_at(scenario_panel, 400, 300);
    EXPECT_EQ(scenario_panel.fade_start, 1000u) << "a click during the fade restarts nothing";
    now_ms = 3000;
    scenario_panel.run_process();
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::result_title_step) << "2000 ms is not yet past the fade";
    now_ms = 3001;
    scenario_panel.run_process();
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::goals_page_step);
    EXPECT_EQ(scenario_panel.fade_state, ScenarioPanel::fading_in);
    now_ms = 5002;
    scenario_panel.run_process();
    EXPECT_EQ(scenario_panel.fade_state, ScenarioPanel::no_fade);
}

// A lost career scenario marks the flow failed at its title; a lost tutorial and a won scenario do not.
TEST_F(CareerFlow, OnlyALostCareerScenarioMarksTheFlowFailed) {
    struct Row {
        uint16_t level;
        uint8_t result;
        uint8_t failed;
    } rows[] = {{7, 255, 1}, {3, 255, 0}, {7, 1, 0}};
    for (const Row& r : rows) {
        scenario_panel.failed = 0;
        game.scenario_level = r.level;
        game.scenario_result = r.result;
        scenario_panel.open(ScenarioPanel::result_title_step);
        EXPECT_EQ(scenario_panel.failed, r.failed) << r.level << " " << int(r.result);
    }
}

// Back from the creation and from the selection with no scenario loaded goes to the main menu; from the
// selection with a scenario loaded it asks first and cancel keeps everything.
TEST_F(CareerFlow, BackLeavesForTheMenuOrAsksWhileAScenarioIsLoaded) {
    for (int16_t step : {ScenarioPanel::creation_step, ScenarioPanel::selection_step}) {
        main_menu.tutorial_path = 0;
        scenario_panel.open(step);
        scenario_panel.run_process();
        click_flow(scenario_panel.back_button);
        EXPECT_FALSE(scenario_panel.is_open) << step;
        EXPECT_FALSE(character_creation_panel.is_open) << step;
    }
    game.scenario_level = 7;
    scenario_panel.open(ScenarioPanel::selection_step);
    scenario_panel.run_process();
    click_flow(scenario_panel.back_button);
    EXPECT_TRUE(scenario_panel.is_open);
    ASSERT_TRUE(popup_box.is_open);
    popup_box.answer_callback(PopupBox::answer_close);
    EXPECT_TRUE(scenario_panel.is_open) << "cancel leaves the flow as it was";
    popup_box.close();
}

// Go at the selection: nothing chosen does nothing; tutorial 6 before tutorials 1 to 5 were tried asks,
// and its OK starts it; a chosen career scenario starts at once.
TEST_F(CareerFlow, GoStartsTheChosenScenario) {
    scenario_panel.open(ScenarioPanel::selection_step);
    scenario_path_panel.selection = 0;
    scenario_panel.run_process();
    EXPECT_FALSE(scenario_panel.go_button.enabled);
    key_flow(13);
    EXPECT_TRUE(started.empty());

    scenario_path_panel.selection = 17;
    key_flow(13);
    EXPECT_TRUE(started.empty());
    ASSERT_TRUE(popup_box.is_open);
    popup_box.answer_callback(PopupBox::answer_ok);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].level, 6);
    EXPECT_EQ(started[0].variant, 2);
    popup_box.close();

    started.clear();
    scenario_panel.open(ScenarioPanel::selection_step);
    scenario_path_panel.selection = 20;
    scenario_panel.run_process();
    click_flow(scenario_panel.go_button);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].level, 7);
    EXPECT_EQ(started[0].variant, 2);
    EXPECT_EQ(loading_mode, ProgressScreen::mode_start_scenario);
    scenario_path_panel.selection = 0;
}

// Skill points as the buttons and pips spend them, for both types.
TEST_F(CareerFlow, SkillPointsSpendAndComeBack) {
    CharacterCreationPanel& c = character_creation_panel;
    struct Op {
        enum Kind { plus, minus, plus_all, minus_all, pip, type } kind;
        int row, value;
    };
    struct Row {
        const char* name;
        std::vector<Op> ops;
        int16_t points_left;
        uint16_t levels[4];
    } rows[] = {
        {"right plus at level 1", {{Op::plus_all, 0, 0}}, 1, {5, 1, 1, 1}},
        {"right minus at 5", {{Op::plus_all, 0, 0}, {Op::minus_all, 0, 0}}, 5, {1, 1, 1, 1}},
        {"one each", {{Op::plus, 0, 0}, {Op::plus, 1, 0}, {Op::plus, 2, 0}, {Op::plus, 3, 0}}, 1, {2, 2, 2, 2}},
        {"plus with none left", {{Op::plus_all, 0, 0}, {Op::plus, 1, 0}, {Op::plus, 2, 0}}, 0, {5, 2, 1, 1}},
        {"minus at level 1", {{Op::minus, 2, 0}}, 5, {1, 1, 1, 1}},
        {"third pip with one point", {{Op::plus_all, 0, 0}, {Op::pip, 1, 3}}, 0, {5, 2, 1, 1}},
        {"first pip at 4", {{Op::pip, 1, 4}, {Op::pip, 1, 1}}, 5, {1, 1, 1, 1}},
        {"pip past 5", {{Op::pip, 2, 9}}, 1, {1, 1, 5, 1}},
        {"specialist's clean row takes none", {{Op::type, 0, 1}, {Op::pip, 3, 5}}, 5, {1, 1, 1, 1}},
        {"type change resets", {{Op::plus, 0, 0}, {Op::type, 0, 1}}, 5, {1, 1, 1, 1}},
        {"same type keeps", {{Op::plus, 0, 0}, {Op::type, 0, 0}}, 4, {2, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        c.reset();
        c.set_character_type(0);
        c.reset_skills();
        for (const Op& op : r.ops) {
            switch (op.kind) {
            case Op::plus: c.change_row(op.row, 1, false); break;
            case Op::minus: c.change_row(op.row, -1, false); break;
            case Op::plus_all: c.change_row(op.row, 1, true); break;
            case Op::minus_all: c.change_row(op.row, -1, true); break;
            case Op::pip:
                c.set_skill_level(op.row, op.value);
                c.store_skill(op.row);
                c.update_skill_buttons();
                break;
            case Op::type: c.choose_type(uint8_t(op.value)); break;
            }
        }
        EXPECT_EQ(c.points_left, r.points_left) << r.name;
        int total = c.points_left;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(c.rows[k].level, r.levels[k]) << r.name << " row " << k;
            total += c.rows[k].level - 1;
            EXPECT_FLOAT_EQ(player_profile.skills[CharacterCreationPanel::profile_skill(k)], 20.0f * r.levels[k])
                << r.name << " row " << k;
        }
        EXPECT_EQ(total, 5) << r.name;
    }
}

// Five unspent points: every minus off, every plus on; all spent: every plus off.
TEST_F(CareerFlow, SkillButtonsFollowThePoints) {
    CharacterCreationPanel& c = character_creation_panel;
    c.reset();
    c.reset_skills();
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(c.rows[k].minus.enabled);
        EXPECT_TRUE(c.rows[k].plus.enabled);
    }
    c.change_row(0, 1, true);
    c.change_row(1, 1, false);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(c.rows[k].plus.enabled) << k;
    EXPECT_TRUE(c.rows[0].minus.enabled);
    EXPECT_FALSE(c.rows[2].minus.enabled);
}

// The explanation picture of each row and type; the specialist has no clean picture.
TEST_F(CareerFlow, ExplanationPicturePerSkill) {
    struct Row {
        uint8_t type;
        int row;
        const char* name;
    } rows[] = {{0, 1, "zkSubdue"}, {0, 2, "zkFeed"}, {0, 3, "zkHeal"}, {0, 4, "zkClean"}, {1, 1, "msSubdue"},
                {1, 2, "msFeed"},   {1, 3, "msHeal"}, {1, 4, nullptr},  {0, 0, nullptr},   {0, 5, nullptr}};
    for (const Row& r : rows) {
        const char* got = CharacterCreationPanel::picture_name(r.type, r.row);
        if (!r.name) EXPECT_EQ(got, nullptr) << int(r.type) << " " << r.row;
        else EXPECT_STREQ(got, r.name) << int(r.type) << " " << r.row;
    }
}

// Go on the creation adds the character as a new profile, takes the freed number 2, selects it and saves it.
TEST_F(CareerFlow, CreatedProfileKeepsTheCharacter) {
    CharacterCreationPanel& c = character_creation_panel;
    c.reset();
    scenario_panel.open(ScenarioPanel::creation_step);
    c.choose_type(1);
    player_profile.gender = 'F';
    c.change_row(0, 1, true);
    c.change_row(2, 1, false);
    player_profile.set_name("Marina");
    scenario_panel.run_process();
    c.run_process();
    EXPECT_TRUE(scenario_panel.go_button.enabled);
    scenario_panel.finish_creation();
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::selection_step);
    const PlayerProfile* made = player_profile_array.get(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(player_profile_array.current_index, 2);
    EXPECT_STREQ(made->name(), "Marina");
    EXPECT_EQ(made->gender, 'F');
    EXPECT_EQ(made->character, 'M');
    EXPECT_FLOAT_EQ(made->creation_value, 100.0f);
    EXPECT_FLOAT_EQ(made->skills[0], 100.0f); // subdue
    EXPECT_FLOAT_EQ(made->skills[1], 20.0f);  // clean: no row for a specialist
    EXPECT_FLOAT_EQ(made->skills[2], 20.0f);  // feed
    EXPECT_FLOAT_EQ(made->skills[3], 40.0f);  // heal
    EXPECT_FALSE(dir.read("PROFILE/PROF0002.DAT").empty());
    EXPECT_STREQ(player_profile.name(), "Marina");
}

// Go stays off while points are left or the name is empty; a long name is cut to 32 characters.
TEST_F(CareerFlow, GoNeedsAllPointsAndAName) {
    CharacterCreationPanel& c = character_creation_panel;
    c.reset();
    scenario_panel.open(ScenarioPanel::creation_step);
    c.run_process();
    EXPECT_FALSE(scenario_panel.go_button.enabled);
    c.change_row(0, 1, true);
    c.change_row(1, 1, false);
    c.run_process();
    EXPECT_TRUE(scenario_panel.go_button.enabled);
    player_profile.set_name("");
    c.run_process();
    EXPECT_FALSE(scenario_panel.go_button.enabled);
    const std::string long_name(40, 'x');
    c.name_field.set_text(long_name.c_str());
    c.take_name();
    EXPECT_EQ(std::string(player_profile.name()).size(), 32u);
}

// Browsing the players 1, 3 and 4 wraps over the deleted slot.
TEST_F(CareerFlow, PlayerSelectionWrapsOverEmptySlots) {
    CharacterSelectPanel& s = character_select_panel;
    s.open();
    EXPECT_EQ(s.profile_index, 1);
    EXPECT_STREQ(s.shown_profile.name(), "Ada");
    struct Row {
        int16_t from;
        int step, to;
    } rows[] = {{1, 1, 3}, {3, 1, 4}, {4, 1, 1}, {1, -1, 4}, {4, -1, 3}, {3, -1, 1}};
    for (const Row& r : rows) {
        s.profile_index = r.from;
        EXPECT_EQ(s.neighbour(r.step), r.to) << r.from << " " << r.step;
    }
    s.close();
}

// Deleting removes the shown player's own file, whatever its row; the selected one removed leaves none
// selected; the last one removed leads to the creation.
TEST_F(CareerFlow, DeletingRemovesTheShownProfileByItsNumber) {
    CharacterSelectPanel& s = character_select_panel;
    player_profile_array.select(3);
    s.open();
    s.profile_index = 3;
    s.delete_shown();
    EXPECT_EQ(player_profile_array.get(3), nullptr);
    EXPECT_TRUE(dir.read("PROFILE/PROF0003.DAT").empty());
    EXPECT_FALSE(dir.read("PROFILE/PROF0004.DAT").empty());
    EXPECT_FALSE(dir.read("PROFILE/PROF0001.DAT").empty());
    EXPECT_EQ(player_profile_array.current_index, 0);
    EXPECT_EQ(s.profile_index, 4);
    s.delete_shown();
    EXPECT_EQ(s.profile_index, 1);
    s.delete_shown();
    EXPECT_FALSE(s.is_open);
    EXPECT_TRUE(scenario_panel.is_open);
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::creation_step);
}

// OK selects the shown player and goes on to the scenario selection with it as the working profile.
TEST_F(CareerFlow, OkSelectsTheShownPlayer) {
    scenario_panel.open(ScenarioPanel::player_step);
    CharacterSelectPanel& s = character_select_panel;
    s.profile_index = 4;
    s.profile_changed = 1;
    scenario_panel.run_draw();
    test::click_button(s, s.ok_button);
    EXPECT_EQ(player_profile_array.current_index, 4);
    EXPECT_STREQ(player_profile.name(), "Dana");
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::selection_step);
    EXPECT_FALSE(s.is_open);
}

// A skill raised by the share of scenarios finished, and every skill at 100 once all are.
TEST_F(CareerFlow, SkillsRiseWithTheCareer) {
    struct Row {
        float skill;
        int finished, scenarios, raised;
    } rows[] = {{40.0f, 0, 3, 40}, {40.0f, 1, 3, 60}, {40.0f, 3, 3, 100}, {20.0f, 2, 0, 20}, {55.0f, 1, 2, 77}};
    for (const Row& r : rows)
        EXPECT_EQ(CharacterSelectPanel::raised_skill(r.skill, r.finished, r.scenarios), r.raised)
            << r.skill << " " << r.finished << "/" << r.scenarios;
}

} // namespace

namespace {

// The game's end-of-scenario checks and the debug keys reach the flow's result title through the installed
// answers.
TEST_F(CareerFlow, TheGameAndTheDebugKeysOpenTheResultTitle) {
    install_ui();
    game.scenario_level = 7;
    game.scenario_result = 1;
    flow_screens().open_scenario_panel(3);
    EXPECT_TRUE(scenario_panel.is_open);
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::result_title_step);
    scenario_panel.close();
    game.scenario_result = 255;
    panel_steps().open_scenario_panel(3);
    EXPECT_TRUE(scenario_panel.is_open);
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::result_title_step);
    EXPECT_EQ(scenario_panel.failed, 1);
    EXPECT_TRUE(screen_side().menu_scene_open());
    uninstall_ui();
}

} // namespace

namespace {

// A drag turns the head's camera by its distance, at most 30 degrees a frame, its pitch kept in 0..45.
TEST_F(CareerFlow, DraggingTurnsTheHeadWithinItsLimits) {
    FaceWidget& face = character_select_panel.face;
    struct Row {
        int32_t dx, dy;
        float yaw_turn, pitch_after;
    } rows[] = {{100, 0, 0.5235988f, 0.2f},
                {50, 0, 0.5f, 0.2f},
                {-20, 40, -0.2f, 0.3f},
                {0, 400, 0.0f, 0.3745329f},
                {0, -400, 0.0f, 0.0254671f}};
    for (const Row& r : rows) {
        Camera c;
        face.get_camera(c);
        c.yaw = 3.0f;
        c.pitch = 0.2f;
        face.set_camera(c);
        face.turn_by(r.dx, r.dy);
        face.get_camera(c);
        EXPECT_NEAR(3.0f - c.yaw, r.yaw_turn, 1e-5f) << r.dx << " " << r.dy;
        EXPECT_NEAR(c.pitch, r.pitch_after, 1e-5f) << r.dx << " " << r.dy;
    }
    Camera c;
    face.get_camera(c);
    c.pitch = 0.05f;
    face.set_camera(c);
    face.turn_by(0, -400);
    face.get_camera(c);
    EXPECT_FLOAT_EQ(c.pitch, 0.0f) << "the pitch stays at or above level";
}

} // namespace

namespace {

// The menu's career button goes to the player selection while players exist and to the creation once none
// is left; the tutorial button always goes to the scenario selection on the tutorial path, its name reset.
TEST_F(CareerFlow, TheMenuEntersTheFlowByItsPlayers) {
    main_menu.enter_career_flow(false);
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::player_step);
    EXPECT_EQ(main_menu.tutorial_path, 0);
    EXPECT_TRUE(character_select_panel.is_open);
    character_select_panel.close();
    scenario_panel.close();
    for (int n : {1, 3, 4}) player_profile_array.remove_profile(n);
    main_menu.enter_career_flow(false);
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::creation_step);
    EXPECT_STREQ(player_profile.name(), "Robin");
    scenario_panel.close();
    main_menu.enter_career_flow(true);
    EXPECT_EQ(scenario_panel.step, ScenarioPanel::selection_step);
    EXPECT_EQ(main_menu.tutorial_path, 1);
    EXPECT_STREQ(player_profile.name(), "Trainee");
    scenario_panel.close();
}

} // namespace
