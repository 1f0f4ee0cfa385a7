// The shared looks: three-part bands with their unequal caps, the list row's state, and the scroll-bar
// skins' tracks and thumbs. Every sprite lies in its own column of one sheet, so a drawn quad tells by its
// texels which sprite it shows.
#include "engine/input/input.h"
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/sprite_set.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "ui/panel_skins.h"
#include "ui/shell_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The sprites of the sheet, each 8 texels wide at 8 x k.
const char* const sheet_sprites[] = {"28l",      "28c",      "28r",      "28l_ou", "28c_ou",   "28r_ou",   "24lU",
                                     "24cU",     "24rU",     "24lO",     "24cO",   "24rO",     "24lD",     "24cD",
                                     "24rD",     "24lDi",    "24cDi",    "24rDi",  "scrollvt", "scrollvc", "scrollvb",
                                     "scrollhl", "scrollhc", "scrollhr", "sbU",    "sbO",      "sbD",      "sbDi"};

class PanelSkins : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_plain_texture(dir, "SKINS", 256, 16);
        sheet = texture_manager.load("SKINS", 1);
        ASSERT_NE(sheet, nullptr);
        std::string rows;
        int k = 0;
        for (const char* name : sheet_sprites) {
            column[name] = 8 * k;
            rows += std::string(name) + " | SKINS | " + std::to_string(8 * k) + " | 0 | " + std::to_string(8 * k + 7) +
                    " | 15 | 0 | 8 | 16\n";
            ++k;
        }
        test::write_sprite_tables(dir,
                                  {{"COMMONIS", rows}, {"LACKING", "28l | SKINS | 0 | 0 | 7 | 15 | 0 | 8 | 16\n"}});
        test::load_sprite_sets({{&commonis_sprites, "COMMONIS"}, {&lacking, "LACKING"}});
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        overlay_2d.reset_batch();
    }
    void TearDown() override {
        commonis_sprites.free();
        lacking.free();
        texture_manager.release(sheet);
        OverlayBench::TearDown();
    }
    struct Drawn {
        std::string sprite;
        int x1, y1, x2, y2;
    };
    std::vector<Drawn> drawn() {
        std::vector<Drawn> out;
        for (const test::BatchQuad& q : test::batch_quads(sheet)) {
            std::string name = "?";
            for (const auto& [n, left] : column)
                if (left == q.tx[0]) name = n;
            out.push_back({name, q.x1, q.y1, q.x2, q.y2});
        }
        overlay_2d.reset_batch();
        return out;
    }

    Texture* sheet = nullptr;
    SpriteSet lacking;
    std::map<std::string, int> column;
};

// A band 100 pixels wide: an 18-pixel left cap, the stretched middle and a 25-pixel right cap, one pixel
// less than the band is high; the strip and the button take the panel's own set.
TEST_F(PanelSkins, TheBandsCapsAreEighteenAndTwentyFivePixelsWide) {
    ShellPanel panel;
    panel.sprite_set = &commonis_sprites;
    draw_three_part_strip(panel, 459, 40, 558, 68);
    const std::vector<Drawn> strip = drawn();
    ASSERT_EQ(strip.size(), 3u);
    EXPECT_EQ(strip[0].sprite, "28l");
    EXPECT_EQ((std::vector<int>{strip[0].x1, strip[0].x2, strip[1].x1, strip[1].x2, strip[2].x1, strip[2].x2}),
              (std::vector<int>{459, 476, 477, 533, 534, 558}));
    for (const Drawn& d : strip) {
        EXPECT_EQ(d.y1, 40);
        EXPECT_EQ(d.y2, 67);
    }
    draw_three_part_button(panel, 459, 40, 558, 68);
    const std::vector<Drawn> button = drawn();
    ASSERT_EQ(button.size(), 3u);
    EXPECT_EQ(button[2].sprite, "28r_ou");
    // A set without the middle and right caps draws the left cap alone.
    panel.sprite_set = &lacking;
    draw_three_part_strip(panel, 459, 40, 558, 68);
    EXPECT_EQ(drawn().size(), 1u);
}

struct RowCase {
    const char* name;
    bool enabled, pressed, mouse_over;
    const char* left_sprite;
};

class ListRows : public PanelSkins, public ::testing::WithParamInterface<RowCase> {};

// Disabled over pressed over hover; the row reports itself drawn whatever its sprites.
TEST_P(ListRows, ChooseTheirStateAndCountAsDrawn) {
    const RowCase& c = GetParam();
    Button row;
    ASSERT_EQ(row.init_plain(100, 200, 299, 223, draw_list_row, 1, c.pressed, 0, c.enabled, 1), 1);
    test::hold_mouse(BUTTON_LEFT, c.mouse_over ? 299 : 300, 223, false);
    EXPECT_EQ(row.draw(), 1);
    EXPECT_EQ(row.is_drawn, 1);
    const std::vector<Drawn> d = drawn();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].sprite, c.left_sprite);
    EXPECT_EQ(d[2].x2, 299);
    // Without its sprites the row still counts as drawn, so its input keeps working.
    commonis_sprites.free();
    row.is_drawn = 0;
    EXPECT_EQ(row.draw(), 1);
    EXPECT_EQ(row.is_drawn, 1);
    EXPECT_TRUE(drawn().empty());
}

INSTANTIATE_TEST_SUITE_P(States, ListRows,
                         ::testing::Values(RowCase{"Up", true, false, false, "24lU"},
                                           RowCase{"OverItsCorner", true, false, true, "24lO"},
                                           RowCase{"PressedUnderTheMouse", true, true, true, "24lD"},
                                           RowCase{"DisabledPressedUnderTheMouse", false, true, true, "24lDi"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ThumbCase {
    const char* name;
    ScrollBar::DrawCallback skin;
    bool vertical;
    int lift; // how far above the computed top the thumb sits (vertical)
    bool enabled, dragging, mouse_over;
    const char* thumb;
};

class ScrollSkins : public PanelSkins, public ::testing::WithParamInterface<ThumbCase> {};

// The track's caps at the bar's ends, the stretched track between them and the thumb at the bar's own
// computed thumb edge, in the state the skin shows.
TEST_P(ScrollSkins, DrawTheTrackAndTheThumbAtItsEdge) {
    const ThumbCase& c = GetParam();
    ScrollBar bar;
    if (c.vertical) bar.init_slider(300, 100, 309, 299, 20, c.skin, 0, c.enabled, 1);
    else bar.init_slider(100, 300, 299, 309, 20, c.skin, 0, c.enabled, 1);
    bar.configure(0, 10, 4);
    bar.dragging = c.dragging;
    // The far corner of the bar, edges included.
    test::hold_mouse(BUTTON_LEFT, c.mouse_over ? (c.vertical ? 309 : 299) : 400,
                     c.mouse_over ? (c.vertical ? 299 : 309) : 400, false);
    EXPECT_EQ(c.skin(bar), 1);
    const std::vector<Drawn> d = drawn();
    ASSERT_EQ(d.size(), 4u);
    if (c.vertical) {
        EXPECT_EQ(d[0].sprite, "scrollvt");
        EXPECT_EQ((std::vector<int>{d[0].y1, d[1].y1, d[1].y2, d[2].y1}), (std::vector<int>{100, 108, 290, 291}));
        EXPECT_EQ(d[3].x1, 297);
        EXPECT_EQ(d[3].y1, bar.thumb_start_y() - c.lift);
    } else {
        EXPECT_EQ(d[0].sprite, "scrollhl");
        EXPECT_EQ((std::vector<int>{d[0].x1, d[1].x1, d[1].x2, d[2].x1}), (std::vector<int>{100, 108, 290, 291}));
        EXPECT_EQ(d[3].x1, bar.thumb_start_x());
        EXPECT_EQ(d[3].y1, 297);
    }
    EXPECT_EQ(d[3].sprite, c.thumb);
}

INSTANTIATE_TEST_SUITE_P(
    Skins, ScrollSkins,
    ::testing::Values(ThumbCase{"Horizontal", draw_hscroll_bar, false, 0, true, false, false, "sbU"},
                      ThumbCase{"HorizontalDisabledShowsHover", draw_hscroll_bar, false, 0, false, false, true, "sbO"},
                      ThumbCase{"HorizontalDragged", draw_hscroll_bar, false, 0, true, true, true, "sbD"},
                      ThumbCase{"ListEightAbove", draw_vscroll_bar, true, 8, true, false, true, "sbO"},
                      ThumbCase{"ListDisabledUnderTheMouse", draw_vscroll_bar, true, 8, false, true, true, "sbDi"},
                      ThumbCase{"Flush", draw_vscroll_bar_flush, true, 0, true, true, false, "sbD"},
                      ThumbCase{"AdviceNineAbove", draw_advice_scrollbar, true, 9, true, false, false, "sbU"},
                      ThumbCase{"NoteFiveAbove", draw_note_scrollbar, true, 5, true, false, false, "sbU"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
