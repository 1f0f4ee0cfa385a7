#pragma once
// The career sheet on the null device at 800 x 600 over the built game folder's sprite tables and texts, on
// the centre's bench (a zoo with its firm in the first group, the interface's answers installed): the
// sheet and its pages set up closed, the working profile cleared, a scenario game of level 7. Clicks are
// made on the buttons as the player makes them, offered to the open page before the sheet as the park view
// offers them.
//     CareerBench: open_sheet(); click(sheet().buttons[CareerPanel::cash_tab]); ...
#include "engine/input/input.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "tests/ui/centre/centre_fixture.h"
#include "ui/career/career_panel.h"
#include "ui/park/park_panels.h"

#include <filesystem>

namespace test {

class CareerBench : public CentreBench {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(dir.path()) / "RESOURCE");
        fs::copy_file(fs::path(game_data_dir()) / "RESOURCE/T_CAREER.TXR",
                      fs::path(dir.path()) / "RESOURCE/T_CAREER.TXR");
        CentreBench::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(t_career.load("RESOURCE\\T_CAREER.TXR"), 0);
        texts.push_back(&t_career);
        load_sprite_sets({{&career_sprites, "CAREER"},
                          {&career2_sprites, "CAREER2"},
                          {&stafhire_sprites, "STAFHIRE"},
                          {&commonis_sprites, "COMMONIS"},
                          {&animgood_sprites, "ANIMGOOD"},
                          {&awardres_sprites, "AWARDRES"}});
        saved_profile.copy_from(player_profile);
        player_profile.clear();
        player_profile.cash = 0;
        player_profile.gender = 'M';
        game.game_kind = 1;
        game.scenario_level = 7;
        career_panel.cash_page.transfer_amount = 0; // the amount outlives the page's closing
        ASSERT_EQ(career_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        hold_mouse(BUTTON_RIGHT, 0, 0, false);
        if (career_panel.is_open) career_panel.close();
        if (career_panel.initialised) career_panel.deinit();
        player_profile.copy_from(saved_profile);
        game.game_kind = 0;
        for (SpriteSet* s : {&career_sprites, &career2_sprites, &stafhire_sprites, &commonis_sprites, &animgood_sprites,
                             &awardres_sprites})
            s->free();
        CentreBench::TearDown();
    }

    static CareerPanel& sheet() { return career_panel; }
    static void open_sheet() {
        career_panel.open();
        career_panel.run_draw();
    }
    // A frame of the sheet (its pages drawn in it).
    static void draw_sheet() {
        career_panel.run_process();
        career_panel.run_draw();
    }
    // This frame's input offered to the pages, then to the sheet.
    static void offer_sheet() {
        for (Panel* page :
             {static_cast<Panel*>(&career_panel.animals_page), static_cast<Panel*>(&career_panel.awards_page),
              static_cast<Panel*>(&career_panel.cash_page)})
            if (page->run_detect(0)) return;
        career_panel.run_detect(0);
    }
    static void click_at(int32_t x, int32_t y, int32_t button = BUTTON_LEFT, int32_t clicks = 1) {
        draw_sheet();
        press_mouse(button, x, y, clicks);
        offer_sheet();
        release_mouse(button, x, y);
        offer_sheet();
        hold_mouse(button, x, y, false);
    }
    static void click(const Button& b, int32_t button = BUTTON_LEFT) {
        click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, button);
    }

    PlayerProfile saved_profile;
};

} // namespace test
