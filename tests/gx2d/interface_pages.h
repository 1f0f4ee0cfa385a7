#pragma once
// The built game folder's shared interface pages on Mesa's GL at 800 x 600: the sets COMMONIN and COMMONIS
// with their textures and the game's fonts, for images of the interface; and a backdrop colour to clear to.
#include "engine/files/resource_set_list.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "tests/gx2d/font_fixture.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

constexpr uint32_t backdrop = 0xFF203040;

class InterfacePagesBench : public FontBench {
protected:
    void SetUp() override {
        use_gl = true;
        FontBench::SetUp();
        if (IsSkipped()) return;
        root = std::make_unique<GameDataRoot>();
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

    // Clears to the backdrop, draws the overlay's batch and reads the frame back.
    void render(Image& image) {
        d3d::IDirect3DDevice9* d = device_object.device;
        d->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, backdrop, 1.0f, 0);
        overlay_2d.render();
        ASSERT_TRUE(read_back(d, image));
        if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(out);
    }

    std::unique_ptr<GameDataRoot> root;
    std::vector<Texture*> pages;
};

} // namespace test
