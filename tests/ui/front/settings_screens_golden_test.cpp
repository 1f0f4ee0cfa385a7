// The settings screen's four pages and the load list on Mesa's GL at 800 x 600, from the built game
// folder's GAMEOPT and LOADSAVE pages, the shared COMMONIS page, the fonts and the texts: the load list
// from a scratch save folder of three saves, the selected one with a small thumbnail. Probes check that the
// box, the widgets and the thumbnail are drawn where the screens put them; each frame, reduced by four, is
// compared with its committed reference in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE writes the full frame).
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/config_record.h"
#include "game/save/game_file_array.h"
#include "game/save/save_header.h"
#include "platform/fs.h"
#include "platform/jpeg_encoder.h"
#include "render3d/textures/texture_manager.h"
#include "tests/gx2d/interface_pages.h"
#include "tests/support/platform/test_env.h"
#include "ui/front/game_option_menu.h"
#include "ui/front/save_load_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class SettingsGolden : public test::InterfacePagesBench {
protected:
    void SetUp() override {
        InterfacePagesBench::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        load_game_texts();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        gameopt_sprites.load("GAMEOPT");
        loadsave_sprites.load("LOADSAVE");
        resource_set_list.close_set();
        config.set_defaults();
        game_option_menu.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        save_load_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        started = true;
    }
    void TearDown() override {
        if (started) {
            game_option_menu.deinit();
            save_load_panel.deinit();
            game_file_array.clear();
            saves.reset();
            gameopt_sprites.free();
            loadsave_sprites.free();
            free_game_texts();
            text_pool::free_all();
        }
        InterfacePagesBench::TearDown();
    }

    // The panel's box and the area round it: the box is drawn, the backdrop shows outside it.
    static void expect_framed(const test::Image& image, const Panel& p) {
        EXPECT_TRUE(test::pixel_near(image, uint32_t(p.x1 - 8), uint32_t(p.y1 + 100), test::backdrop, 2));
        EXPECT_GT(test::colour_distance(image.at(uint32_t(p.x1 + 250), uint32_t(p.y1 + 20)), test::backdrop), 16);
        EXPECT_GT(test::colour_distance(image.at(uint32_t(p.x1 + 250), uint32_t(p.y1 + 150)), test::backdrop), 16);
    }

    bool started = false;
    std::unique_ptr<test::TempGameDir> saves;
};

class SettingsPageGolden : public SettingsGolden, public ::testing::WithParamInterface<int32_t> {};

TEST_P(SettingsPageGolden, EachPageInTheSharedStyle) {
    const int32_t page = GetParam();
    game_option_menu.open(page);
    EXPECT_EQ(game_option_menu.run_draw(), 1);
    test::Image image;
    render(image);
    expect_framed(image, game_option_menu);
    for (const Button* b : {&game_option_menu.ok_button, &game_option_menu.cancel_button,
                            &game_option_menu.reset_button, &game_option_menu.close_button})
        EXPECT_TRUE(b->is_drawn);
    // Every widget of the page is drawn, and none of another page.
    const int expected_sliders[5] = {0, 2, 0, 2, 5};
    int sliders = 0;
    for (const ScrollBar& bar : game_option_menu.sliders) sliders += bar.is_drawn;
    EXPECT_EQ(sliders, expected_sliders[page]);
    int boxes = 0;
    for (const Button& b : game_option_menu.boxes) boxes += b.is_drawn;
    const int expected_boxes[5] = {0, 0, 19, 13, 0};
    EXPECT_EQ(boxes, expected_boxes[page]);
    const std::string golden = "tests/ui/data/settings_page" + std::to_string(page) + ".ppm";
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), golden));
    game_option_menu.close();
}

INSTANTIATE_TEST_SUITE_P(Pages, SettingsPageGolden, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "page" + std::to_string(info.param); });

TEST_F(SettingsGolden, TheLoadListWithAThumbnail) {
    // The page's texture first: the save folder is a scratch one.
    save_load_panel.background_texture = texture_manager.load("LOADSAVE", 1);
    ASSERT_NE(save_load_panel.background_texture, nullptr);
    saves = std::make_unique<test::TempGameDir>();
    platform::fs_make_dir("SAVE");
    struct Save {
        const char* file;
        const char* name;
        uint8_t kind;
        uint16_t level;
    };
    const Save list[] = {{"SAVE\\TWD0000.SAV", "Harbour Park in spring", 0, 0},
                         {"SAVE\\TWD0001.SAV", "Tutorial lessons", 1, 2},
                         {"SAVE\\AUTOSAV.SAV", "Autosave Harbour Park", 0, 0}};
    uint64_t when = 133500000000000000ull;
    for (const Save& s : list) {
        SaveHeader h;
        h.saved_utc = h.saved_local = when;
        when += 36000000000ull;
        h.day = 2460420;
        h.base_year = 2024;
        h.set_save_name(s.name);
        h.set_firm_name("Harbour Park");
        h.game_kind = s.kind;
        h.scenario_level = s.level;
        h.scenario_variant = s.level ? 1 : 0;
        h.save_kind = s.file[5] == 'A' ? save_kind_auto : save_kind_player;
        uint8_t bytes[SaveHeader::size];
        h.to_bytes(bytes);
        std::string file(bytes, bytes + sizeof bytes);
        for (uint32_t v : {SaveHeader::size, save_tag_current})
            for (int k = 0; k < 4; ++k) file.push_back(char((v >> (8 * k)) & 0xFF));
        const int handle = platform::fs_create(s.file);
        ASSERT_GE(handle, 0);
        platform::fs_write(handle, file.data(), uint32_t(file.size()));
        platform::fs_close(handle);
    }
    // A thumbnail of sea over sand, as the park view would leave one.
    const int handle = platform::fs_create("SAVE\\TWD0000.JPG");
    ASSERT_GE(handle, 0);
    platform::JpegEncoder encoder;
    ASSERT_TRUE(encoder.start(handle, 128, 128, 85));
    std::vector<uint8_t> row(128 * 3);
    for (uint32_t y = 0; y < 128; ++y) {
        for (uint32_t x = 0; x < 128; ++x) {
            const bool sea = y < 40 + x / 8;
            row[x * 3] = sea ? 40 : 220, row[x * 3 + 1] = sea ? 130 : 200, row[x * 3 + 2] = sea ? 190 : 140;
        }
        ASSERT_TRUE(encoder.write_row(row.data()));
    }
    ASSERT_TRUE(encoder.finish());
    platform::fs_close(handle);
    game_file_array.scan("SAVE\\", 0);
    ASSERT_EQ(game_file_array.count(), 3);

    save_load_panel.open(SaveLoadPanel::load_mode, 0, SaveLoadPanel::no_action);
    save_load_panel.fill_list(game_file_array.find("SAVE\\TWD0000.SAV")->id);
    ASSERT_NE(save_load_panel.thumbnail, nullptr);
    EXPECT_EQ(save_load_panel.run_draw(), 1);
    test::Image image;
    render(image);
    expect_framed(image, save_load_panel);
    const int32_t x = save_load_panel.x1, y = save_load_panel.y1;
    // The thumbnail's sea at the top left of the well, its sand at the bottom.
    EXPECT_TRUE(test::pixel_near(image, uint32_t(x + 45), uint32_t(y + 48), 0xFF2882BE, 24));
    EXPECT_TRUE(test::pixel_near(image, uint32_t(x + 45), uint32_t(y + 134), 0xFFDCC88C, 24));
    EXPECT_EQ(save_load_panel.rows.size(), 3u);
    for (const auto& row_button : save_load_panel.rows) EXPECT_TRUE(row_button->is_drawn);
    EXPECT_TRUE(save_load_panel.ok_button.enabled);
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/load_list.ppm"));
    save_load_panel.close();
}

} // namespace
