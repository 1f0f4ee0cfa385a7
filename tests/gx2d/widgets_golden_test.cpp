// A test panel of widgets drawn on Mesa's GL at 800 × 600 from the built game folder's shared pages: image
// buttons and list-row buttons in each of their four states, a slider and a list with its scroll bar, drawn
// through the widgets' own draw operations and their owners' callbacks. Probes check that the states look
// apart and the thumbs sit where the bars compute them; the frame, reduced to 200 × 150, is also compared
// with the committed reference image tests/gx2d/data/widgets_golden.ppm, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image.
#include "engine/input/input.h"
#include "gx2d/button.h"
#include "gx2d/game_fonts.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "tests/gx2d/interface_pages.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

const char* const state_names[4] = {"Up", "Down", "Over", "Off"};

// The state suffix of the shared pages for the button's look: disabled, pressed, under the mouse, else up.
const char* suffix_of(const Button& b) {
    if (!b.enabled) return "Di";
    if (b.pressed) return "D";
    return input.mouse_in(b.x1, b.y1, b.x2, b.y2) ? "O" : "U";
}

class WidgetsGolden : public test::InterfacePagesBench {
protected:
    // A list row: the three-piece bar of its state and its label.
    static int32_t draw_list_row(Button& b) {
        draw_row(b.x1, b.y1, b.x2, "24", suffix_of(b), &commonis_sprites);
        font_verdana_10.draw_text(b.x1 + 14, b.y1 + 6, b.label, 0xFF202020);
        return 1;
    }
    // A horizontal track of caps and a stretched middle with the knob over the thumb's start.
    static int32_t draw_slider(ScrollBar& s) {
        draw_row(s.x1, s.y1, s.x2, "scrollh", "", &commonis_sprites);
        return draw_sprite(s.thumb_start_x(), s.y1 - 3, "sbU", &commonis_sprites);
    }
    // A vertical track: top cap, stretched middle, bottom cap; the knob centred on the thumb.
    static int32_t draw_list_bar(ScrollBar& s) {
        const SpriteEntry* top = commonis_sprites.find("scrollvt");
        const SpriteEntry* bottom = commonis_sprites.find("scrollvb");
        if (!top || !bottom) return 0;
        draw_sprite(s.x1, s.y1, "scrollvt", &commonis_sprites);
        draw_sprite(s.x1, s.y1 + top->height, "scrollvc", &commonis_sprites, 0xFFFFFFFFu, 0, 0, 0, -1, -1, -1, -1, 0,
                    s.x2, s.y2 - bottom->height);
        draw_sprite(s.x1, s.y2 - bottom->height + 1, "scrollvb", &commonis_sprites);
        const int32_t middle = (s.thumb_start_y() + s.thumb_end_y()) / 2;
        return draw_sprite(s.x1 - 3, middle - 9, s.dragging ? "sbD" : "sbU", &commonis_sprites);
    }

    // Buttons in the four states, left to right: up, down, over, off; the mouse is put over the third of
    // each kind while it draws.
    void draw_panel() {
        ASSERT_EQ(draw_frame(150, 100, 649, 499, "PreBg", &commonin_sprites), 9);
        font_verdana_12_bold.draw_text(180, 125, "Widgets", 0xFFFFFFFF);
        for (int k = 0; k < 4; ++k) {
            Button& b = ticks[k];
            ASSERT_EQ(b.init(190 + 60 * k, 160, &commonin_sprites, "tickU", "tickD", "tickO", "tickDi", 1, k == 1, 0,
                             k != 3, 1, 0, 0, 0),
                      1);
            input.mouse_x = k == 2 ? b.x1 + 5 : 0, input.mouse_y = k == 2 ? b.y1 + 5 : 0;
            ASSERT_EQ(b.draw(), 1) << k;
            font_verdana_10.draw_text(b.x1 - 2, 186, state_names[k], 0xFFFFFFFF);
        }
        for (int k = 0; k < 4; ++k) {
            Button& b = rows[k];
            ASSERT_EQ(b.init_plain(180, 220 + 30 * k, 419, 243 + 30 * k, draw_list_row, 1, k == 1, 0, k != 3, 1), 1);
            b.set_label(state_names[k], nullptr, 0, 1, 2, 0, 2, 2);
            input.mouse_x = k == 2 ? b.x1 + 5 : 0, input.mouse_y = k == 2 ? b.y1 + 5 : 0;
            ASSERT_EQ(b.draw(), 1) << k;
        }
        ASSERT_EQ(slider.init_slider(200, 400, 419, 411, 18, draw_slider, 0, 1, 1), 1);
        slider.configure(0, 100, 35);
        ASSERT_EQ(slider.draw(), 1);
        font_verdana_10.draw_text(430, 398, "35", 0xFFFFFFFF);
        list_bar.configure(0, 12, 4);
        for (int k = 0; k < 5; ++k) {
            const int32_t y = 220 + 30 * k;
            draw_row(450, y, 589, "24", "U", &commonis_sprites);
            font_verdana_10.draw_text(464, y + 6, ("Row " + std::to_string(list_bar.position + k + 1)).c_str(),
                                      0xFF202020);
        }
        ASSERT_EQ(list_bar.draw(), 1);
    }

    Button ticks[4], rows[4];
    ScrollBar slider, list_bar;

    void SetUp() override {
        InterfacePagesBench::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(list_bar.init_list(605, 220, 616, 363, 5, draw_list_bar, 0, 1, 1), 1);
    }
};

TEST_F(WidgetsGolden, ButtonsInEachStateASliderAndAListBarInTheSharedStyle) {
    draw_panel();
    test::Image image;
    render(image);

    for (auto [x, y] : {std::pair{100u, 100u}, {700u, 500u}})
        EXPECT_TRUE(test::pixel_near(image, x, y, test::backdrop, 2)) << x << "," << y;
    // The four looks of each kind differ from one another.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const auto centre = [&](const Button& b, int dx) {
                return image.at(uint32_t((b.x1 + b.x2) / 2 + dx), uint32_t((b.y1 + b.y2) / 2));
            };
            EXPECT_GT(test::colour_distance(centre(ticks[i], -6), centre(ticks[j], -6)), 2) << i << " " << j;
            EXPECT_GT(test::colour_distance(centre(rows[i], 60), centre(rows[j], 60)), 2) << i << " " << j;
        }
    // The slider's knob over its thumb at 35 of 100: the free 202 pixels put it 70 pixels along.
    EXPECT_EQ(slider.thumb_start_x(), 270);
    const uint32_t knob = image.at(279, 406), track = image.at(380, 406);
    EXPECT_GT(test::colour_distance(knob, track), 16);
    // The list bar's thumb shows rows 5 to 9 of 13: from 220 + 144 × 4 / 13 to 220 + 144 × 9 / 13 - 1.
    EXPECT_EQ(list_bar.thumb_start_y(), 264);
    EXPECT_EQ(list_bar.thumb_end_y(), 318);
    EXPECT_GT(test::colour_distance(image.at(610, 291), image.at(610, 350)), 16);

    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/gx2d/data/widgets_golden.ppm"));
}

} // namespace
