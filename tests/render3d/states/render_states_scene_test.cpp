// Mode codes drawn through a real device: the codes reach the fixed-function pipeline and the pixels
// show them (GL); on the null backend the same draws run without pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "render3d/states/render_states.h"
#include "tests/support/platform/image_compare.h"

using namespace d3d;
using test::Image;
using test::pixel_near;

namespace {

constexpr uint32_t size = 64;

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

class RenderStatesSceneTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        dev = std::make_unique<test::TestDevice>(GetParam(), size, size);
        ASSERT_TRUE(*dev);
        D3DCAPS9 caps{};
        (*dev)->GetDeviceCaps(&caps);
        states.attach_states(dev->get(), caps.MaxSimultaneousTextures, caps.MaxTextureBlendStages,
                             (caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE) != 0);
        states.init_codes();
        states.set_default_states();
        (*dev)->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        (*dev)->BeginScene();
    }
    void TearDown() override {
        if (texture) texture->Release();
        dev.reset();
    }

    // Screen vertices (kind 0) over [x0, x1) × [y0, y1).
    void quad(float x0, float y0, float x1, float y1, uint32_t colour) {
        ScreenVertex v[4] = {{x0, y0, 0.5f, 1, colour, 0, 0},
                             {x1, y0, 0.5f, 1, colour, 1, 0},
                             {x0, y1, 0.5f, 1, colour, 0, 1},
                             {x1, y1, 0.5f, 1, colour, 1, 1}};
        states.set_vertex_kind(0);
        states.flush_states(0);
        EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
    }

    bool frame(Image& image) {
        (*dev)->EndScene();
        if (!dev->has_pixels()) return false;
        EXPECT_TRUE(test::read_back(dev->get(), image));
        return true;
    }

    std::unique_ptr<test::TestDevice> dev;
    RenderStates states;
    IDirect3DTexture9* texture = nullptr;
};

TEST_P(RenderStatesSceneTest, AlphaTestAtTheReferenceValues) {
    // Opaque custom blend with the alpha test on; untextured. Each band: alpha one below the reference on
    // the left, the reference itself on the right.
    states.set_blend_mode(0x10000 | 0x200 | D3DBLEND_ONE | D3DBLEND_ZERO << 4);
    states.set_texture_mode(0);
    const struct {
        int32_t raster;
        uint32_t reference;
    } bands[] = {{0x002, 8}, {0x102, 128}, {0x302, 248}, {0x202, 0}};
    for (int i = 0; i < 4; ++i) {
        states.set_raster_mode(bands[i].raster);
        float y0 = float(i * 16), y1 = y0 + 16;
        uint32_t below = bands[i].reference == 0 ? 0 : bands[i].reference - 1;
        quad(0, y0, 32, y1, below << 24 | 0xFFFFFF);
        quad(32, y0, 64, y1, bands[i].reference << 24 | 0xFFFFFF);
    }
    Image image;
    if (!frame(image)) return;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pixel_near(image, 16, uint32_t(i * 16 + 8), 0xFF000000, 0)) << "reference " << bands[i].reference;
        EXPECT_TRUE(pixel_near(image, 48, uint32_t(i * 16 + 8), 0xFFFFFFFF, 0)) << "reference " << bands[i].reference;
    }
    EXPECT_TRUE(pixel_near(image, 16, 56, 0xFFFFFFFF, 0)); // reference 0 lets alpha 0 through
}

TEST_P(RenderStatesSceneTest, TextureFactorTint) {
    states.set_blend_mode(2);
    states.set_raster_mode(2); // no culling
    states.set_texture_mode(0);
    states.set_feature_flags(feature_tint);
    states.set_texture_factor(0xFF00FF00);
    quad(0, 0, 32, 64, 0xFFFFFFFF); // untextured: diffuse × factor

    // Textured: the tint stage follows the texture stage.
    ASSERT_EQ((*dev)->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT r{};
    ASSERT_EQ(texture->LockRect(0, &r, nullptr, 0), D3D_OK);
    const uint32_t texel = 0xFFFF8040;
    std::memcpy(r.pBits, &texel, 4);
    texture->UnlockRect(0);
    states.set_stage_texture(0, texture);
    states.set_texture_mode(1);
    states.set_feature_flags(feature_tint);
    states.set_texture_factor(0xFF80FF00);
    quad(32, 0, 64, 32, 0xFFFFFFFF);

    // Without the flag the factor has no effect.
    states.set_feature_flags(0);
    quad(32, 32, 64, 64, 0xFFFFFFFF);

    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(pixel_near(image, 16, 32, 0xFF00FF00, 2));
    EXPECT_TRUE(pixel_near(image, 48, 16, 0xFF808000, 2));
    EXPECT_TRUE(pixel_near(image, 48, 48, 0xFFFF8040, 2));
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderStatesSceneTest, ::testing::Values(Backend::gl, Backend::null),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::gl ? "gl" : "null";
                         });

} // namespace
