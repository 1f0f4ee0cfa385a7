// A sample box of the interface drawn on Mesa's GL at 800 × 600 from the built game folder's shared pages:
// the nine-piece frame, the caption, the close cross, a field and list rows in their states, with text in
// the game's fonts. Probes check the layout; the frame, reduced to 200 × 150, is also compared with the
// committed reference image tests/gx2d/data/panel_golden.ppm, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image.
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "tests/gx2d/interface_pages.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class PanelGolden : public test::InterfacePagesBench {
protected:
    void draw_sample_box() {
        ASSERT_EQ(draw_frame(200, 150, 599, 449, "PreBg", &commonin_sprites), 9);
        ASSERT_EQ(draw_sprite(320, 160, "Title", &commonin_sprites), 1);
        ASSERT_EQ(draw_sprite(569, 160, "Close_ou", &commonin_sprites), 1);
        font_verdana_12_bold.draw_text(230, 210, "Harbour Zoo", 0xFFFFFFFF);
        font_verdana_10.draw_text(230, 232, "Visitors today: 1,204", 0xFFFFCC00);
        draw_row(230, 260, 569, "28", "_ou", &commonin_sprites);
        font_verdana_10.draw_text(244, 268, "Penguin Point", 0xFF202020);
        const char* states[] = {"U", "O", "D", "Di"};
        for (int i = 0; i < 4; ++i) {
            draw_row(230, 304 + i * 30, 569, "24", states[i], &commonis_sprites);
            font_verdana_10.draw_text(244, 310 + i * 30, states[i], 0xFF202020);
        }
        ASSERT_EQ(draw_sprite(540, 420, "tickU", &commonin_sprites), 1);
    }
};

TEST_F(PanelGolden, ASampleBoxIsFramedCaptionedAndReadable) {
    draw_sample_box();
    test::Image image;
    render(image);

    // Outside the box the backdrop stays; inside, the frame covers it from edge to edge (its corners are
    // rounded).
    for (auto [x, y] : {std::pair{100u, 100u}, {700u, 500u}, {190u, 300u}, {610u, 300u}})
        EXPECT_TRUE(test::pixel_near(image, x, y, test::backdrop, 2)) << x << "," << y;
    for (auto [x, y] : {std::pair{203u, 300u}, {595u, 300u}, {400u, 300u}, {400u, 446u}})
        EXPECT_FALSE(test::pixel_near(image, x, y, test::backdrop, 8)) << x << "," << y;
    // The panel's body is one colour away from the pieces drawn on it.
    const uint32_t body = image.at(400, 440);
    EXPECT_TRUE(test::pixel_near(image, 260, 440, body, 4));
    // Each list row state looks different from the others.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(test::pixel_near(image, 400, uint32_t(316 + i * 30), image.at(400, uint32_t(316 + j * 30)), 2))
                << i << " " << j;

    const test::Image small = test::reduced(image, 4);
    EXPECT_TRUE(test::matches_golden(small, "tests/gx2d/data/panel_golden.ppm"));
}

} // namespace
