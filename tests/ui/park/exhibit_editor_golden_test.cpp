// The exhibit editor's toolbar over the demo park on Mesa's GL at 800 x 600, one frame per tab: the terrain
// tools, the ground textures, the fences, and the save and load pages. Each frame, reduced by four, is
// compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "engine/files/resource_set_list.h"
#include "game/exhibit/cage_file_array.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct TabCase {
    const char* name;
    int tab;
};

class ExhibitEditorFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<TabCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto [set, table] : sets) set->load(table);
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        if (terrain_editor.initialised) terrain_editor.deinit();
        if (save_load_exhibit_panel.initialised) save_load_exhibit_panel.deinit();
        uninstall_ui();
        cage_file_array.clear();
        for (auto [set, table] : sets) set->free();
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }

    static constexpr std::pair<SpriteSet*, const char*> sets[] = {{&terred_sprites, "TERRED"},
                                                                  {&terbru_sprites, "TERBRU"},
                                                                  {&commonis_sprites, "COMMONIS"},
                                                                  {&stafhire_sprites, "STAFHIRE"},
                                                                  {&newslex_sprites, "NEWSLEX"}};
};

TEST_P(ExhibitEditorFrame, MatchesItsReference) {
    const TabCase& c = GetParam();
    ASSERT_NE(show_demo_park(), nullptr);
    ASSERT_EQ(save_load_exhibit_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    ASSERT_EQ(terrain_editor.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    cage_file_array.init();
    if (c.tab == 3) terrain_editor.open_save_tab();
    else if (c.tab == 4) terrain_editor.open_load_tab();
    else terrain_editor.open(-1, 1);
    if (c.tab == 1) terrain_editor.build_texture_strip(0);
    if (c.tab == 2) terrain_editor.build_fence_strip(0);
    if (c.tab <= 2) terrain_editor.select_tab(c.tab);
    if (c.tab == 0) terrain_editor.select_tool(TerrainEditorPanel::raise_tool);

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image)); // the textures the first frame asked for are in
    ASSERT_EQ(image.width, 800u);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Tabs, ExhibitEditorFrame,
                         ::testing::Values(TabCase{"exhibit_terrain_800", 0}, TabCase{"exhibit_textures_800", 1},
                                           TabCase{"exhibit_fences_800", 2}, TabCase{"exhibit_save_800", 3},
                                           TabCase{"exhibit_load_800", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
