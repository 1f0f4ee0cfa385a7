// A sample box of the interface drawn on Mesa's GL at 800 × 600 from the built game folder's shared pages:
// the nine-piece frame, the caption, the close cross, a field and list rows in their states, with text in
// the game's fonts. Probes check the layout; the frame, reduced to 200 × 150, is also compared with the
// committed reference image tests/gx2d/data/panel_golden.ppm, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image.
#include "engine/files/resource_set_list.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "tests/gx2d/font_fixture.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr uint32_t backdrop = 0xFF203040;

class PanelGolden : public test::FontBench {
protected:
    void SetUp() override {
        use_gl = true;
        FontBench::SetUp();
        if (IsSkipped()) return;
        root = std::make_unique<test::GameDataRoot>();
        resource_set_list.init();
        const uint16_t set = resource_set_list.find("INTERFAC");
        ASSERT_NE(set, 0);
        resource_set_list.select(set);
        commonin_sprites.load("COMMONIN");
        commonis_sprites.load("COMMONIS");
        resource_set_list.close_set();
        for (const char* page : {"COMMONIN", "COMMONIS"}) {
            Texture* t = texture_manager.load(page, 1);
            ASSERT_NE(t, nullptr) << page;
            pages.push_back(t);
        }
        make_game_fonts();
    }
    void TearDown() override {
        if (root) {
            free_game_fonts();
            for (Texture* t : pages) texture_manager.release(t);
            commonis_sprites.free();
            commonin_sprites.free();
            resource_set_list.deinit();
            root.reset();
        }
        FontBench::TearDown();
    }

    // A row of three pieces prefix+"l"/"c"/"r"+state, the centre stretched to fill the width.
    static void draw_row(int32_t x1, int32_t y, int32_t x2, const char* height, const char* state,
                         const SpriteSet* set) {
        const std::string l = std::string(height) + "l" + state, c = std::string(height) + "c" + state,
                          r = std::string(height) + "r" + state;
        const SpriteEntry* left = set->find(l.c_str());
        const SpriteEntry* right = set->find(r.c_str());
        ASSERT_NE(left, nullptr) << l;
        ASSERT_NE(right, nullptr) << r;
        draw_sprite(x1, y, l.c_str(), set);
        draw_sprite(x1 + left->width, y, c.c_str(), set, 0xFFFFFFFFu, 0, 0, 0, -1, -1, -1, -1, 0, x2 - right->width,
                    y + left->height - 1);
        draw_sprite(x2 - right->width + 1, y, r.c_str(), set);
    }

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

    std::unique_ptr<test::GameDataRoot> root;
    std::vector<Texture*> pages;
};

TEST_F(PanelGolden, ASampleBoxIsFramedCaptionedAndReadable) {
    draw_sample_box();
    d3d::IDirect3DDevice9* d = device_object.device;
    d->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, backdrop, 1.0f, 0);
    overlay_2d.render();
    test::Image image;
    ASSERT_TRUE(test::read_back(d, image));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(out);

    // Outside the box the backdrop stays; inside, the frame covers it from edge to edge (its corners are
    // rounded).
    for (auto [x, y] : {std::pair{100u, 100u}, {700u, 500u}, {190u, 300u}, {610u, 300u}})
        EXPECT_TRUE(test::pixel_near(image, x, y, backdrop, 2)) << x << "," << y;
    for (auto [x, y] : {std::pair{203u, 300u}, {595u, 300u}, {400u, 300u}, {400u, 446u}})
        EXPECT_FALSE(test::pixel_near(image, x, y, backdrop, 8)) << x << "," << y;
    // The panel's body is one colour away from the pieces drawn on it.
    const uint32_t body = image.at(400, 440);
    EXPECT_TRUE(test::pixel_near(image, 260, 440, body, 4));
    // Each list row state looks different from the others.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(test::pixel_near(image, 400, uint32_t(316 + i * 30), image.at(400, uint32_t(316 + j * 30)), 2))
                << i << " " << j;

    const test::Image small = test::reduced(image, 4);
    const std::string reference = test::source_path("tests/gx2d/data/panel_golden.ppm");
    if (std::getenv("TW_UPDATE_GOLDEN")) {
        ASSERT_TRUE(small.save_ppm(reference));
        return;
    }
    test::Image golden;
    ASSERT_TRUE(test::read_ppm(reference, golden)) << reference;
    // Rasterisers may differ along edges: a few blocks of the frame.
    EXPECT_TRUE(test::images_near(small, golden, 8, small.width * small.height / 100));
}

} // namespace
