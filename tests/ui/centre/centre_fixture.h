#pragma once
// The information centre and the zoo-open box on the null device at 800 x 600, over the built game folder's
// sprite tables and texts: a zoo with its firm in the first group (a second firm of another zoo beside it),
// the park view on the zoo, the interface's answers installed and the centre's panels set up closed as the
// start-up sets them up. Clicks are made on the buttons as the player makes them.
//     CentreBench: report_panel.open(); click(report_management_panel.section_tabs[3]); ...
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/files/resource_set_list.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "gx2d/sprite_set.h"
#include "gx2d/text_field.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/ui/centre_state.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_roster.h"
#include "ui/park/news/zoo_open_panel.h"
#include "ui/ui_install.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace test {

class CentreBench : public ::testing::Test {
protected:
    static constexpr GamePanel centre_panels[] = {
        GamePanel::report_panel,        GamePanel::report_goal_panel,
        GamePanel::report_list_panel,   GamePanel::report_management_panel,
        GamePanel::report_report_panel, GamePanel::report_research_panel,
        GamePanel::zoo_open_panel,
    };

    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* f : {"RESOURCE/INTERFAC.SET", "RESOURCE/T_REPORT.TXR", "RESOURCE/T_FREEG.TXR",
                              "RESOURCE/T_BOTBAR.TXR", "RESOURCE/T_BASIC.TXR"}) {
            fs::create_directories((fs::path(dir.path()) / f).parent_path());
            fs::copy_file(fs::path(game_data_dir()) / f, fs::path(dir.path()) / f);
        }
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        use_display_preset(0);
        device_object.init();
        texture_manager.init();
        overlay_2d.init();
        load_sprite_sets(
            {{&infocen_sprites, "INFOCEN"}, {&repomana_sprites, "REPOMANA"}, {&zoopenin_sprites, "ZOOPENIN"}});
        for (TextRes* t : {&t_report, &t_freeg, &t_botbar, &t_basic}) texts.push_back(t);
        ASSERT_NE(t_report.load("RESOURCE\\T_REPORT.TXR"), 0);
        ASSERT_NE(t_freeg.load("RESOURCE\\T_FREEG.TXR"), 0);
        ASSERT_NE(t_botbar.load("RESOURCE\\T_BOTBAR.TXR"), 0);
        ASSERT_NE(t_basic.load("RESOURCE\\T_BASIC.TXR"), 0);
        install_ui();
        for (GamePanel p : centre_panels) ASSERT_EQ(roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);

        firm_constants.min_fee = 10.0f;
        firm_constants.max_fee = 60.0f;
        group_constants.credit_asset_base = 50000.0f;
        group_constants.credit_multiplier = 2.0f;
        const uint16_t group_id = group_array.add(20000.0f);
        group = group_array.get(group_id);
        zoo = zoo_list.add("HARBOUR", group_id, 8, 8);
        ASSERT_NE(zoo, nullptr);
        firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
        firm->fee = 20.0f;
        other_zoo = zoo_list.add("BAYSIDE", group_id, 8, 8);
        other_firm = firm_array.add(int16_t(other_zoo->zoo_id), "Bayside Zoo");
        zoo->open_flag = other_zoo->open_flag = 1;
        zoo_view.zoo_id = int16_t(zoo->zoo_id);
        game.scenario_level = 0;
        game.scenario_result = 0;
        game_clock.loan_rate = 6.0f;
        app_real_time_ms = 1000;
    }
    void TearDown() override {
        hold_mouse(BUTTON_LEFT, 0, 0, false);
        test::forget_centre_state();
        if (focused_field) focused_field->unfocus();
        for (GamePanel p : centre_panels)
            if (roster_panel(p)->initialised) roster_panel(p)->deinit();
        uninstall_ui();
        zoo_view.zoo_id = 0;
        firm_array.clear();
        zoo_list.clear();
        group_array.clear();
        firm_constants = FirmConstants{};
        group_constants = GroupConstants{};
        game.scenario_level = 0;
        game.scenario_result = 0;
        game_clock.loan_rate = 0;
        game_clock.month = game_clock.year = game_clock.start_year = game_clock.start_day = 0;
        app_real_time_ms = 0;
        for (TextRes* t : texts) t->free();
        for (SpriteSet* s : {&infocen_sprites, &repomana_sprites, &zoopenin_sprites}) s->free();
        overlay_2d.deinit();
        texture_manager.deinit();
        device_object.deinit();
        use_display_preset(1);
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }

protected:
    // A tick of every centre panel, then a frame drawing them in the park view's order.
    static void tick() {
        hold_mouse(BUTTON_LEFT, 1, 1, false);
        for (GamePanel p : centre_panels) roster_panel(p)->run_process();
        frame();
    }
    static void frame() {
        for (GamePanel p : {GamePanel::report_panel, GamePanel::report_goal_panel, GamePanel::report_list_panel,
                            GamePanel::report_management_panel, GamePanel::report_report_panel,
                            GamePanel::report_research_panel, GamePanel::zoo_open_panel})
            roster_panel(p)->run_draw();
    }
    // A click on the button as the frame's input pass offers it: the centre takes it through its page; the
    // zoo-open box first when it is open.
    static void click(const Button& b, int32_t button = BUTTON_LEFT) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        frame();
        press_mouse(button, x, y);
        offer();
        release_mouse(button, x, y);
        offer();
        hold_mouse(button, x, y, false);
    }
    // This frame's input offered as the park view offers it.
    static void offer() {
        if (zoo_open_panel.run_detect(0)) return;
        report_panel.run_detect(0);
    }
    // A key typed: pressed in one frame, let go in the next, each offered.
    static void type(uint16_t key) {
        frame();
        press_key(key);
        input.key_code = key;
        offer();
        frame();
        hold_key(0);
        input.key_code = 0;
        input.key_press_count = 0;
        offer();
    }

    TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
    std::vector<TextRes*> texts;
    Group* group = nullptr;
    Zoo* zoo = nullptr;
    Zoo* other_zoo = nullptr;
    Firm* firm = nullptr;
    Firm* other_firm = nullptr;
};

} // namespace test
