// The floating amounts: their fade at fixed clock values, the timing a data file may not give, anchors
// clamped into the zoo, entries of a zoo no longer shown ageing unseen, expired entries freed in the walk,
// and an amount the park world shows reaching the display through the view.
#include "data/game_play_res.h"
#include "engine/display_preset.h"
#include "tests/support/engine/installed.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "ui/panel_roster.h"
#include "ui/park/build/action_cost_display.h"
#include "ui/ui_install.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

ActionCostDisplay& costs() { return roster_cost_display(); }

class FloatingCosts : public ::testing::Test {
protected:
    void TearDown() override {
        costs().deinit();
        zoo_view.zoo_id = 0;
        zoo_list.clear();
        game_play_res.release();
    }
    void load_timing(int fade_in, int show, int fade_out) {
        const std::string section = "{DRAWCOST}\r\n[FADEIN] " + std::to_string(fade_in) + "\r\n[SHOWTIME] " +
                                    std::to_string(show) + "\r\n[FADEOUT] " + std::to_string(fade_out) +
                                    "\r\n[YOFFSET] 40\r\n[XOFFSET] 4\r\n[SINCONST] 9.7\r\n";
        dir.write("RESOURCE/GAMEPLAY.RES", test::pack_image({{"DRAWCOST", section}}));
        game_play_res.release();
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    }
    // A 16 x 16 zoo, shown.
    void show_zoo() {
        Zoo* zoo = zoo_list.add("PARK", 1, 16, 16);
        ASSERT_NE(zoo, nullptr);
        zoo_view.zoo_id = zoo->zoo_id;
    }
    void add(int x, int y, int right, int bottom, uint8_t placement = 1, uint8_t kind = 1) {
        const uint8_t red[4] = {255, 0, 0, 255};
        costs().add(x, y, right, bottom, 25.0f, red, placement, kind, 0.0f);
    }

    test::TempGameDir dir;
};

struct FadeCase {
    const char* name;
    int fade_in, show, fade_out;
    std::vector<std::pair<uint32_t, int>> frames; // ms after the first draw, alpha then (-1: freed)
};

class CostFades : public FloatingCosts, public ::testing::WithParamInterface<FadeCase> {};

// In over the fade-in, full until the fade-out starts, then multiplied down again every frame; gone after
// the show time.
TEST_P(CostFades, FadeByTheClock) {
    const FadeCase& c = GetParam();
    load_timing(c.fade_in, c.show, c.fade_out);
    costs().init();
    show_zoo();
    add(3, 3, 3, 3);
    const uint32_t start = 5000;
    costs().draw(start);
    for (const auto& [t, alpha] : c.frames) {
        costs().draw(start + t);
        if (alpha < 0) {
            EXPECT_TRUE(costs().entries.empty()) << t;
            continue;
        }
        ASSERT_EQ(costs().entries.size(), 1u) << t;
        EXPECT_EQ(costs().entries[0]->colour[3], alpha) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timings, CostFades,
    ::testing::Values(
        FadeCase{"InFullAndCompoundedOut",
                 300,
                 2500,
                 1700,
                 {{0, 0}, {150, 127}, {299, 254}, {1000, 255}, {2100, 127}, {2300, 31}, {2500, 0}, {2501, -1}}},
        FadeCase{"NoFadeInIsFullAtOnce", 0, 2500, 1700, {{0, 255}, {1699, 255}}},
        FadeCase{"FadeOutAtTheShowTimeIsNone", 300, 2500, 2500, {{1000, 255}, {2500, 255}, {2600, -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadTiming {
    const char* name;
    int fade_in, show, fade_out;
};

class CostTimingErrors : public FloatingCosts, public ::testing::WithParamInterface<BadTiming> {};

// A fade-in as long as the whole life or a negative time is a data error when read, not a division by zero
// when drawn.
TEST_P(CostTimingErrors, AreReportedWhenRead) {
    const BadTiming& c = GetParam();
    load_timing(c.fade_in, c.show, c.fade_out);
    EXPECT_EXIT(costs().init(), ::testing::ExitedWithCode(254), "DRAWCOST");
}

INSTANTIATE_TEST_SUITE_P(Timings, CostTimingErrors,
                         ::testing::Values(BadTiming{"FadeInAsLongAsTheLife", 2500, 2500, 2500},
                                           BadTiming{"NoLifeAtAll", 0, 0, 0},
                                           BadTiming{"NegativeFadeOut", 300, 2500, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing floats without a zoo; an anchor outside the zoo is clamped to its size and the corners ordered.
TEST_F(FloatingCosts, AnchorsAreClampedIntoTheShownZoo) {
    load_timing(300, 2500, 1700);
    costs().init();
    add(3, 3, 4, 4);
    EXPECT_TRUE(costs().entries.empty());
    show_zoo();
    add(-5, 40, 3, 2);
    add(20, 7, 9, 9);
    ASSERT_EQ(costs().entries.size(), 2u);
    const auto corners = [](const ActionCostDisplay::Entry& e) {
        return std::array<int, 4>{e.left, e.top, e.right, e.bottom};
    };
    EXPECT_EQ(corners(*costs().entries[0]), (std::array<int, 4>{0, 2, 3, 16}));
    EXPECT_EQ(corners(*costs().entries[1]), (std::array<int, 4>{9, 7, 16, 9}));
    EXPECT_EQ(costs().entries[0]->start, -1.0f) << "its life starts at its first draw";
}

// An entry of a zoo no longer shown, or whose anchor is not on the screen, is not drawn but ages: it is
// gone after its show time like the others, and the walk frees it among live ones.
TEST_F(FloatingCosts, UnseenEntriesAgeAndExpiredOnesAreFreedInTheWalk) {
    load_timing(300, 2500, 1700);
    costs().init();
    show_zoo();
    add(3, 3, 3, 3, 0); // over the park: no view to show it
    add(4, 4, 4, 4, 1);
    costs().draw(1000);
    const uint16_t shown = zoo_view.zoo_id;
    zoo_view.zoo_id = 0;
    costs().draw(2000);
    zoo_view.zoo_id = shown;
    add(5, 5, 5, 5, 1);
    costs().draw(3000);
    costs().draw(3501);
    ASSERT_EQ(costs().entries.size(), 1u);
    EXPECT_EQ(costs().entries[0]->left, 5);
    EXPECT_EQ(costs().entries[0]->start, 3000.0f);
}

// What the park world shows goes through the view's answer to the display, with its kind and height.
TEST_F(FloatingCosts, AWorldAmountReachesTheDisplay) {
    load_timing(300, 2500, 1700);
    costs().init();
    show_zoo();
    ViewParkSide side;
    test::Installed<ParkViewSide> view(side);
    install_ui();
    park_view_side().show_cost({2, 3, 4, 5}, 12.5f, CostColour{0, 255, 0, 255}, 2, 7.5f);
    uninstall_ui();
    park_view_side().show_cost({2, 3, 4, 5}, 1.0f, CostColour{0, 255, 0, 255});
    ASSERT_EQ(costs().entries.size(), 1u);
    const ActionCostDisplay::Entry& e = *costs().entries[0];
    EXPECT_EQ((std::array<int, 4>{e.left, e.top, e.right, e.bottom}), (std::array<int, 4>{2, 3, 4, 5}));
    EXPECT_EQ(e.amount, 12.5f);
    EXPECT_EQ(e.kind, 2);
    EXPECT_EQ(e.height, 7.5f);
    EXPECT_EQ(e.placement, 0);
    EXPECT_EQ((std::array<int, 4>{e.colour[0], e.colour[1], e.colour[2], e.colour[3]}),
              (std::array<int, 4>{0, 255, 0, 255}));
}

} // namespace
