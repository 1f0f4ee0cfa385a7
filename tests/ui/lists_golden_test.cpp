// The information centre's lists page over the demo park on Mesa's GL, drawn by the application's frame: the
// star animals with the chosen one turning in its preview, the animal ranking by strength with its profile
// (at 800 x 600 and at 1024 x 768) and the thought balloons. Each frame, reduced by four, is compared with
// its committed reference image in tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1)
// and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "animals/animal.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "gx2d/sprite_set.h"
#include "tests/support/ui/centre_state.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct ListsFrameCase {
    const char* name;
    uint32_t width, height;
    int16_t kind;
};

const GamePanel panels[] = {GamePanel::report_panel,        GamePanel::report_goal_panel,
                            GamePanel::report_list_panel,   GamePanel::report_management_panel,
                            GamePanel::report_report_panel, GamePanel::report_research_panel};

class ListsFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<ListsFrameCase> {
protected:
    void SetUp() override {
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        infocen_sprites.load("INFOCEN");
        repolist_sprites.load("REPOLIST");
        commonis_sprites.load("COMMONIS");
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        if (app_started) {
            for (GamePanel p : panels)
                if (roster_panel(p)->initialised) roster_panel(p)->deinit();
            report_list_panel.star_row = report_list_panel.ranking_row = 0;
            report_list_panel.current_criterion = 0;
            test::forget_centre_state();
            uninstall_ui();
            firm_array.clear();
            group_array.clear();
            for (SpriteSet* s : {&infocen_sprites, &repolist_sprites, &commonis_sprites}) s->free();
        }
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        for (GamePanel p : panels) roster_panel(p)->run_process();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(ListsFrame, MatchesItsReference) {
    const ListsFrameCase& c = GetParam();
    misc.set_seed(2468);
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    firm_array.clear();
    group_array.clear();
    zoo->group_id = group_array.add(48250.0f);
    ASSERT_NE(firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo"), nullptr);
    for (GamePanel p : panels) ASSERT_EQ(roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);

    // Chosen values: strength from 55 up, the first two animals stars (the zebra first, when there is one).
    const int n = zoo->list(list_animals).count;
    ASSERT_GE(n, 3);
    ASSERT_GT(uanimal_repseeaw, 0.0f);
    int stars = 0;
    for (int k = 1; k <= n; ++k) {
        UAnimal* a = zoo->animal(int16_t(k));
        if (!a) continue;
        a->block.strength = 55.0f + 6.0f * float(k);
        a->block.fierceness = 30.0f + 9.0f * float(k % 5);
        a->block.activeness = uint8_t(40 + 7 * k);
        a->block.playfulness = uint8_t(90 - 8 * k);
        a->block.sighting_fame = stars < 2 ? 1.0e9f : 0.0f;
        ++stars;
    }
    report_panel.current_page = ReportPanel::lists_page;
    report_list_panel.current_criterion = 1;
    report_panel.open();
    ASSERT_TRUE(report_list_panel.is_open);
    report_list_panel.select_kind(c.kind);

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, c.width);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ListsFrame,
    ::testing::Values(ListsFrameCase{"lists_stars_800", 800, 600, ReportListPanel::star_kind},
                      ListsFrameCase{"lists_ranking_800", 800, 600, ReportListPanel::ranking_kind},
                      ListsFrameCase{"lists_balloons_800", 800, 600, ReportListPanel::balloon_kind},
                      ListsFrameCase{"lists_ranking_1024", 1024, 768, ReportListPanel::ranking_kind}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
