#pragma once
// A font test bench: the null device (or GL) with the screen surfaces, the texture manager and the 2D
// overlay up, a scratch game folder, and a small hand-made .FIN font "TESTFONT" whose metrics are easy to
// add up: letters a-z 10 wide and 12 high at y offset 2, digits 8 wide, '.' 2 wide, '_' 8 wide, no
// capitals; space 5, line height 12, box height 14. The batch's quads can be read back.
#include "engine/display_preset.h"
#include "gx2d/font2d.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tools/font_gen.h"
#include "tools/image_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// A quad of the batch as screen pixels (inclusive), its colour and the texel of its top-left source corner.
struct DrawnQuad {
    int32_t x1, y1, x2, y2;
    uint32_t colour;
    int32_t tx, ty;
};

// The hand-made font: its glyph table and a texture whose glyph rectangles are inked, nothing else.
inline tools::GeneratedFont test_font_data() {
    tools::GeneratedFont f;
    f.picture.width = 288;
    f.picture.height = 32;
    f.picture.argb.assign(size_t(288) * 32, 0);
    f.glyphs.resize(127 - 32 + 1);
    for (uint32_t c = 32; c <= 127; ++c) f.glyphs[c - 32].code = c;
    auto put = [&](uint32_t c, int x, int y, int w) {
        tools::GeneratedGlyph& g = f.glyphs[c - 32];
        g.tx1 = uint16_t(x), g.ty1 = uint16_t(y), g.tx2 = uint16_t(x + w - 1), g.ty2 = uint16_t(y + 11);
        g.width = int16_t(w), g.height = 12, g.y_offset = 2;
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < w; ++i) f.picture.at(uint32_t(x + i), uint32_t(y + j)) = 0x80FFFFFFu + uint32_t(c);
    };
    for (uint32_t c = 'a'; c <= 'z'; ++c) put(c, int(c - 'a') * 11, 0, 10);
    for (uint32_t c = '0'; c <= '9'; ++c) put(c, int(c - '0') * 9, 16, 8);
    put('.', 100, 16, 2);
    put('_', 110, 16, 8);
    f.max_width = 10;
    f.max_height = 12;
    f.box_height = 14;
    f.space_width = 5;
    return f;
}

inline std::string test_font_fin(const std::string& texture_name, uint32_t first = 32, uint32_t last = 127) {
    tools::FontDescription d;
    d.first = first;
    d.last = last;
    return tools::fin_file(test_font_data(), d, texture_name);
}

class FontBench : public DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", video_record(800, 600, 60));
        use_display_preset(0);
        if (use_gl) d3d::set_backend(d3d::Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no device here";
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        texture_manager.init();
        overlay_2d.init();
        dir.write("FONT/TESTFONT.FIN", test_font_fin("TESTFONT"));
        dir.write("TEXTURE/TESTFONT.TGA", tools::tga_file(test_font_data().picture, 32));
    }
    void TearDown() override {
        font.free();
        overlay_2d.deinit();
        texture_manager.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        DeviceObjectFixture::TearDown();
    }
    void load_test_font() { ASSERT_EQ(font.load("TESTFONT", 1, 0), 1); }

    std::vector<DrawnQuad> quads() const {
        std::vector<DrawnQuad> out;
        for (const BatchQuad& q : batch_quads(font.texture))
            out.push_back({q.x1, q.y1, q.x2, q.y2, q.colour, q.tx[0], q.ty[0]});
        return out;
    }

    bool use_gl = false;
    Font font;
};

} // namespace test
