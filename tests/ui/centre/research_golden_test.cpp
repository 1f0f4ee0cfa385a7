// The research page and the research-topic picker over the demo park on Mesa's GL, drawn by the application's
// frame at 800 x 600: the page with two running topics and its category list unfolded, a topic's description
// box, and the picker with a topic chosen. Each frame, reduced by four, is compared with its committed
// reference image in tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as
// an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "gx2d/sprite_set.h"
#include "people/staff/manager.h"
#include "tests/ui/centre/centre_fixture.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

enum Shown { show_dropdown, show_description, show_picker };

struct ResearchFrameCase {
    const char* name;
    Shown shown;
};

const GamePanel panels[] = {GamePanel::report_panel,        GamePanel::report_goal_panel,
                            GamePanel::report_list_panel,   GamePanel::report_management_panel,
                            GamePanel::report_report_panel, GamePanel::report_research_panel,
                            GamePanel::research_panel};

class ResearchFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<ResearchFrameCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto& [set, name] : sets) set->load(name);
        resource_set_list.close_set();
        install_ui();
        saved[0] = umanager_rsrchspa, saved[1] = umanager_rsrchspi, saved[2] = umanager_rsrchcna;
        saved[3] = umanager_rsrchcnb;
        umanager_rsrchspa = 0.5f, umanager_rsrchspi = 3.0f, umanager_rsrchcna = 1.0f, umanager_rsrchcnb = 0.5f;
    }
    void TearDown() override {
        research_panel.close();
        // The hired managers with the map's residents, before the zoos they stand in.
        unit_array.clear();
        umanager_rsrchspa = saved[0], umanager_rsrchspi = saved[1], umanager_rsrchcna = saved[2];
        umanager_rsrchcnb = saved[3];
        if (app_started) {
            for (GamePanel p : panels)
                if (roster_panel(p)->initialised) roster_panel(p)->deinit();
            test::forget_centre_state();
            uninstall_ui();
            firm_array.clear();
            group_array.clear();
            for (auto& [set, name] : sets) set->free();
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
    // The first record of the kind with research figures, after the one given.
    static int16_t topic(uint32_t kind, int count, int16_t after = 0) {
        for (int i = after + 1; i <= count; ++i) {
            const ResearchTopic t{kind, int16_t(i)};
            if (t.get_speed() > 0 && t.get_max_price() > t.get_min_price()) return int16_t(i);
        }
        return 0;
    }

    std::vector<Unit*> hired;
    float saved[4] = {};
    const std::vector<std::pair<SpriteSet*, const char*>> sets = {
        {&infocen_sprites, "INFOCEN"},   {&reporese_sprites, "REPORESE"}, {&reseprev_sprites, "RESEPREV"},
        {&resecent_sprites, "RESECENT"}, {&reporepo_sprites, "REPOREPO"}, {&commonis_sprites, "COMMONIS"},
    };
};

TEST_P(ResearchFrame, MatchesItsReference) {
    const ResearchFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    firm_array.clear();
    group_array.clear();
    const uint16_t group_id = group_array.add(48250.0f);
    zoo->group_id = group_id;
    ASSERT_NE(firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo"), nullptr);
    for (GamePanel p : panels) ASSERT_EQ(roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);

    misc.set_seed(2468);
    for (int type : {7, 6})
        if (Unit* u = zoo_add_staff(*zoo, 20, 20, type, 'F', nullptr)) hired.push_back(u);
    ASSERT_EQ(hired.size(), 2u);
    UManager* curator = ::as_UManager(hired[0]);
    UManager* facility = ::as_UManager(hired[1]);
    ASSERT_TRUE(curator && facility);
    curator->knowledge = 70, curator->diligence = 85, curator->morale = 60;
    facility->knowledge = 40, facility->diligence = 55, facility->morale = 90;
    // The park view's start loads the item catalogue: the topics are items.
    const int16_t fence = topic(4, int(item_res.items.count()));
    const int16_t railing = topic(4, int(item_res.items.count()), fence);
    const int16_t third = topic(4, int(item_res.items.count()), railing);
    ASSERT_TRUE(fence && railing && third);
    auto add = [](UManager& m, uint32_t kind, int16_t index, float progress, bool active) {
        ResearchSlot& s = m.research_slots.emplace_back();
        s.topic = ResearchTopic{kind, index};
        s.progress = progress;
        s.active = active ? 1 : 0;
        s.budget = s.topic.get_min_price() + 1250.0f;
    };
    add(*curator, 4, railing, 35, true);
    add(*curator, 4, third, 0, false);
    add(*facility, 4, fence, 70, true);

    report_panel.current_page = ReportPanel::research_page;
    report_panel.open();
    ASSERT_TRUE(report_research_panel.is_open);
    ASSERT_EQ(report_research_panel.entries.size(), 2u);
    if (c.shown == show_dropdown) report_research_panel.dropdown_open = 1;
    if (c.shown == show_description) {
        report_research_panel.selected = 1;
        report_research_panel.description_shown = 1;
        report_research_panel.description_scroll.configure(1, 1, 1);
    }
    if (c.shown == show_picker) {
        research_panel.open();
        ASSERT_EQ(research_panel.choices.size(), 1u);
        research_panel.selected = 1;
    }

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, ResearchFrame,
                         ::testing::Values(ResearchFrameCase{"research_page_dropdown_800", show_dropdown},
                                           ResearchFrameCase{"research_description_800", show_description},
                                           ResearchFrameCase{"research_picker_800", show_picker}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
