// The education centre's panel over a small park with one centre: the programme rows and their scroll
// range, a programme still in research (question mark, text 6, disabled row), the row and window pictures
// by name, the taught counter, and the programme window's arrows over the available programmes only.
#include "data/career/education_res.h"
#include "data/park/item_codes.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/ui/facility_panel_bench.h"
#include "tests/world/zoo_map_fixture.h"
#include "ui/facility/facility_calls.h"
#include "ui/park/park_panels.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/items/attractions/education_center.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace test;

// Each line ends in a newline, so the joined text can serve directly as the body of a sprite
// table; the figures are the same for all names.
std::string sprite_rows(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + " | T | 0 | 0 | 23 | 23 | 0 | 24 | 24\n";
    return out;
}

// A test builds its programmes and the centre with centre(), then opens the panel with show(). The
// programme catalogue and the panel are globals, which is why TearDown has to empty them again.
class EduPanel : public test::ZooMap {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"SCHOOL", 21, item_type_education_center, 3, 3, 0, 0, 2000.0f}});
        test::ZooMap::SetUp();
        // The bench needs the zoo's id, which is read here after the base class has set up; a
        // plain member would be built too early, hence the pointer.
        bench = std::make_unique<FacilityPanelBench>(zoo.zoo_id);
        std::vector<std::string> sprites;
        // Four stems with four state suffixes give sixteen names, from "close_ou" to "right_di".
        for (const char* stem : {"close_", "can_", "left_", "right_"})
            for (const char* s : {"ou", "do", "ov", "di"}) sprites.push_back(std::string(stem) + s);
        test::write_sprite_tables(dir, {{"EDUCEN", sprite_rows(sprites)}});
        test::load_sprite_sets({{&educen_sprites, "EDUCEN"}});
        ASSERT_EQ(edu_center_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    // Undoes SetUp from the panel outwards: the panel goes before its sprites, and the bench
    // before the zoo whose id it was given.
    void TearDown() override {
        if (edu_center_panel.is_open) edu_center_panel.close();
        edu_center_panel.centre_item_id = 0;
        edu_center_panel.deinit();
        educen_sprites.free();
        bench.reset();
        test::ZooMap::TearDown();
        education_res.deinit();
    }

    // A catalogue of programmes named by the list, those in `ready` fully researched, and the centre.
    EducationCenter& centre(std::vector<const char*> names, std::set<int> ready) {
        education_res.programmes.reset(int(names.size()));
        // Programmes are numbered from 1 and the names from 0, hence the k - 1 below.
        for (int k = 1; k <= int(names.size()); ++k) {
            EducationProgramme& p = *education_res.get_programme(k);
            std::strcpy(p.name, names[size_t(k - 1)]);
            std::strcpy(p.title, names[size_t(k - 1)]);
            // The figures are derived from the number so that a test can tell programmes apart:
            // programme 1 gets 10 and 1, programme 2 gets 20 and 2.
            p.panel_value = int16_t(10 * k);
            p.enjoyment = int16_t(k);
            // Research is keyed by kind and programme number. A programme not listed in ready gets
            // no entry here and so counts as still in research.
            if (ready.count(k)) economy.research[{EducationCenter::research_kind, k}] = 100.0f;
        }
        Item* it = zoo.add_item(1, 0, 10, 10, false, false);
        EXPECT_NE(it, nullptr);
        return *it->as_education_center();
    }
    void show(const EducationCenter& c) {
        edu_center_panel.open(c.id);
        edu_center_panel.run_process();
        edu_center_panel.run_draw();
    }
    // Events go to the panel passed in, while the drawing goes through edu_center_panel. The
    // button's place is read before the first draw, so show() must have run.
    static void click(Panel& panel, Button& b) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        edu_center_panel.run_draw();
        press_left(x, y);
        panel.run_detect(0);
        edu_center_panel.run_draw();
        release_left(x, y);
        panel.run_detect(0);
        hold_mouse(BUTTON_LEFT, x, y, false);
    }

    test::TempGameDir dir;
    std::unique_ptr<FacilityPanelBench> bench;
};

TEST_F(EduPanel, TwoProgrammesShowWithoutScrollingFiveScrollToFour) {
    show(centre({"ZEBRATLK", "DOLPHTLK"}, {1, 2}));
    EXPECT_EQ(edu_center_panel.rows.size(), 2u);
    // The range is one less than the number of rows in both halves of this test: 2 gives 1, and 5
    // gives 4.
    EXPECT_EQ(edu_center_panel.list_bar.range, 1);
    edu_center_panel.close();
    // The first catalogue is released before centre() fills a second one; the panel was closed
    // above so that it does not stay open over the change.
    education_res.deinit();
    show(centre({"A1", "A2", "A3", "A4", "A5"}, {1}));
    // Only programme 1 is researched, yet there are five rows: programmes in research are listed
    // too.
    EXPECT_EQ(edu_center_panel.rows.size(), 5u);
    EXPECT_EQ(edu_center_panel.list_bar.range, 4);
}

TEST_F(EduPanel, AProgrammeInResearchShowsTheQuestionMarkAndItsRowIsOff) {
    EducationCenter& c = centre({"ZEBRATLK", "DOLPHTLK"}, {1});
    *c.slot(1) = 1234;
    show(c);
    EXPECT_EQ(edu_center_panel.rows[0].enabled, 1);
    EXPECT_EQ(edu_center_panel.rows[1].enabled, 0);
    using Figures = std::array<std::string, 3>;
    // The first two figures come from centre() for k = 1, 10 * 1 and 1; the third is the 1234 put
    // in the centre's slot, formatted as a number.
    EXPECT_EQ(edu_center_panel.figure_texts(1), (Figures{"10", "1", Misc::number_text(1234, 1)}));
    const std::string unknown = t_educen.get(6);
    // None of the three figures may leak for a programme in research, so each is replaced by the
    // same text.
    EXPECT_EQ(edu_center_panel.figure_texts(2), (Figures{unknown, unknown, unknown}));
    // The disabled row is clicked first, while the programme window is still closed, so a window
    // opened by mistake would be noticed.
    click(edu_center_panel, edu_center_panel.rows[1]);
    EXPECT_FALSE(edu_center_panel.programme_panel.is_open);
    click(edu_center_panel, edu_center_panel.rows[0]);
    EXPECT_TRUE(edu_center_panel.programme_panel.is_open);
    EXPECT_EQ(edu_center_panel.programme_panel.programme, 1);
}

// The cases fix where the swap starts: OWL, with three characters, stays as it is, while SEAL,
// with four, becomes SEsL.
TEST_F(EduPanel, RowPicturesSwapTheThirdCharacterForAnS) {
    const struct {
        const char* name;
        const char* row;
    } cases[] = {{"ZEBRATLK", "ZEsRATLK"}, {"OWL", "OWL"}, {"SEAL", "SEsL"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(programme_row_sprite(c.name), c.row) << c.name;
}

// One step of the window: the programmes researched, the one it starts on, the direction (1 or -1)
// and the one it must end on.
struct StepCase {
    const char* name;
    std::set<int> ready;
    int from;
    int by;
    int to;
};

class EduPanelSteps : public EduPanel, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EduPanelSteps, TheArrowsSkipProgrammesStillInResearch) {
    show(centre({"P1", "P2", "P3", "P4", "P5"}, GetParam().ready));
    EduProgrammePanel& window = edu_center_panel.programme_panel;
    // The window is opened directly by number, so a case can start on a programme whose row would
    // be disabled, as the last one does with 2.
    window.open(GetParam().from);
    window.step(GetParam().by);
    EXPECT_EQ(window.programme, GetParam().to);
}

// With {1, 3, 5} researched, a step from 5 passes the end and lands on 1, and a step from 1 passes
// over 2 to 3. With {3} alone the search comes round to 3 again, and with none it must still end
// and leave 2 in place.
INSTANTIATE_TEST_SUITE_P(Programmes, EduPanelSteps,
                         ::testing::Values(StepCase{"next_wraps_to_one", {1, 3, 5}, 5, 1, 1},
                                           StepCase{"previous_wraps_to_five", {1, 3, 5}, 1, -1, 5},
                                           StepCase{"next_skips_two", {1, 3, 5}, 1, 1, 3},
                                           StepCase{"only_one_stays", {3}, 3, 1, 3},
                                           StepCase{"none_available_stays", {}, 2, -1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EduPanel, ACentreThatGoesClosesThePanel) {
    EducationCenter& c = centre({"ZEBRATLK"}, {1});
    show(c);
    // The centre itself stays in the zoo; the notice alone has to close the panel.
    facility_panels_item_removed(c.id);
    EXPECT_FALSE(edu_center_panel.is_open);
}

} // namespace
