// The fog block's texture fog: the alpha ramp, the height-fog rows for a camera inside, below and above
// the layer, re-fitting the texture range to the scene, and the device fog states.
#include "render3d/scene/fog_block.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <cstring>

namespace {

using namespace d3d;

struct RowCase {
    const char* name;
    float h, p; // camera and point heights; the layer runs from 0 to 10, d = 0.1
    float s, t;
};

class FogRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(FogRowTest, StartAndStep) {
    float s = -1, t = -1;
    FogBlock::height_fog_row(GetParam().h, GetParam().p, 0.0f, 10.0f, 0.1f, s, t);
    EXPECT_NEAR(s, GetParam().s, 1e-6f);
    EXPECT_NEAR(t, GetParam().t, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FogRowTest,
    ::testing::Values(RowCase{"InsideToInside", 5, 5, 0, 0.1f}, RowCase{"InsideToBelow", 5, -5, 0, 0.05f},
                      RowCase{"InsideToAbove", 5, 20, 0, 0.1f / 3}, RowCase{"AtTheBottomToInside", 0, 8, 0, 0.1f},
                      RowCase{"BelowToBelow", -10, -20, 0, 0}, RowCase{"BelowToAbove", -10, 20, -0.1f / 3, 0.1f / 3},
                      RowCase{"BelowToInside", -10, 5, -0.1f / 1.5f, 0.05f / 1.5f},
                      RowCase{"AboveToAbove", 20, 30, 0, 0}, RowCase{"AboveToBottom", 20, 0, -0.05f, 0.05f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FogValues, AlphaOfAValueAndOfTheRamp) {
    EXPECT_EQ(FogBlock::fog_value_alpha(-0.5f), 0);
    EXPECT_EQ(FogBlock::fog_value_alpha(0.5f), 127);
    EXPECT_EQ(FogBlock::fog_value_alpha(1.5f), 255);
    EXPECT_EQ(FogBlock::ramp_alpha(0, 128), 0);
    EXPECT_EQ(FogBlock::ramp_alpha(127, 128), 253);
}

class FogBlockTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        fog.init();
    }
    void TearDown() override {
        fog.deinit();
        DeviceObjectFixture::TearDown();
    }
    // The texel (x, y) of a fog texture as 0xAARRGGBB.
    static uint32_t texel(IDirect3DTexture9* t, int x, int y) {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(t->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        uint32_t v = 0;
        std::memcpy(&v, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        t->UnlockRect(0);
        return v;
    }
    FogBlock fog;
};

TEST_F(FogBlockTest, TheRampRunsFromClearToAlmostOpaqueInTheFogColour) {
    ASSERT_NE(fog.supported_modes() & FogBlock::mode_ramp, 0u);
    fog.set_linear({0x10, 0x20, 0x30, 255}, 10, 100);
    fog.apply(FogBlock::mode_ramp, 1, 0.0f);
    ASSERT_NE(fog.ramp_texture, nullptr);
    EXPECT_EQ(device_object.stage_textures[1], fog.ramp_texture);
    EXPECT_EQ(texel(fog.ramp_texture, 0, 0), 0x00102030u);
    EXPECT_EQ(texel(fog.ramp_texture, 127, 0), 0xFD102030u);
    fog.set_linear({0x10, 0x20, 0x31, 255}, 10, 100); // a new colour fills the ramp again
    fog.apply(FogBlock::mode_ramp, 1, 0.0f);
    EXPECT_EQ(texel(fog.ramp_texture, 127, 0), 0xFD102031u);
}

TEST_F(FogBlockTest, HeightFogRowsFollowTheCamera) {
    const float low[3] = {0, 0, -100}, high[3] = {0, 0, 156};
    fog.set_height_fog(0xFF405060u, 0.01f, 0.0f, 10.0f, low, high);
    EXPECT_EQ(fog.range_bottom, -100.0f);
    EXPECT_EQ(fog.range_top, 156.0f);
    EXPECT_EQ(fog.range_length, 256.0f);
    // Row r stands for height r - 100; one column covers one unit, d = 0.01.
    fog.apply(FogBlock::mode_height, 0, 5.0f);                                 // camera inside the layer
    EXPECT_EQ(texel(fog.height_texture, 50, 105) >> 24, uint32_t(0.5f * 255)); // inside: 50 × 0.01
    EXPECT_EQ(texel(fog.height_texture, 255, 105), 0xFF405060u);
    // Height 50 above the layer: 5 of the 45 units of height are inside, alpha (255 × 0.01 × 5 / 45) × 255.
    EXPECT_EQ(texel(fog.height_texture, 255, 150) >> 24, 72u);
    fog.apply(FogBlock::mode_height, 0, -50.0f); // below: nothing below the layer, the rest later
    EXPECT_EQ(fog.texture_camera_height, -50.0f);
    EXPECT_EQ(texel(fog.height_texture, 255, 40) >> 24, 0u);
    float s = 0, t = 0;
    FogBlock::height_fog_row(-50.0f, 50.0f, 0.0f, 10.0f, 0.01f, s, t);
    EXPECT_LT(s, 0.0f);
    EXPECT_EQ(texel(fog.height_texture, 0, 150) >> 24, 0u); // the ray has not entered the layer yet
    EXPECT_EQ(texel(fog.height_texture, 255, 150) >> 24, uint32_t(int32_t((s + 255 * t) * 255)));
}

TEST_F(FogBlockTest, AnUnchangedLayerWithAnotherBoxChangesNothing) {
    const float low[3] = {0, 0, -100}, high[3] = {0, 0, 156};
    fog.set_height_fog(0xFF405060u, 0.01f, 0.0f, 10.0f, low, high);
    fog.apply(FogBlock::mode_height, 0, 5.0f);
    const float other_low[3] = {-1000, 0, -5}, other_high[3] = {1000, 0, 5};
    fog.set_height_fog(0xFF405060u, 0.01f, 0.0f, 10.0f, other_low, other_high);
    EXPECT_EQ(fog.range_length, 256.0f);
    EXPECT_EQ(fog.height_valid, 1u);
    // A box within a quarter of the old keeps the range; a new layer with a far larger box re-fits it.
    const float near_low[3] = {0, 0, -90}, near_high[3] = {0, 0, 150};
    fog.set_height_fog(0xFF405060u, 0.02f, 0.0f, 10.0f, near_low, near_high);
    EXPECT_EQ(fog.height_valid, 0u);
    EXPECT_EQ(fog.range_bottom, -100.0f);
    fog.set_height_fog(0xFF405060u, 0.03f, 0.0f, 10.0f, other_low, other_high);
    EXPECT_EQ(fog.range_bottom, -5.0f);
}

TEST_F(FogBlockTest, DeviceFogIsSetOnceAndSwitchedOffAtTheFrameStart) {
    fog.set_linear({0x10, 0x20, 0x30, 255}, 10, 100);
    fog.apply(FogBlock::mode_device, -1, 0.0f);
    uint32_t on = 0, start = 0, colour = 0;
    device_object.device->GetRenderState(D3DRS_FOGENABLE, &on);
    device_object.device->GetRenderState(D3DRS_FOGSTART, &start);
    device_object.device->GetRenderState(D3DRS_FOGCOLOR, &colour);
    EXPECT_EQ(on, 1u);
    float f = 0;
    std::memcpy(&f, &start, 4);
    EXPECT_EQ(f, 10.0f);
    EXPECT_EQ(colour, 0xFF102030u);
    fog.begin_frame();
    device_object.device->GetRenderState(D3DRS_FOGENABLE, &on);
    EXPECT_EQ(on, 0u);
    EXPECT_EQ(fog.device_fog_on, 0);
}

// A fixed-function draw gets the linear vertex fog; only a draw through a vertex shader leaves the
// amount to the shader (else the device reads it from a specular alpha our meshes lack: all fog).
TEST_F(FogBlockTest, DeviceFogVertexModeFollowsTheDrawsVertexPath) {
    device_object.caps.RasterCaps |= D3DPRASTERCAPS_DITHER;
    fog.set_linear({0x10, 0x20, 0x30, 255}, 10, 100);
    const struct {
        uint8_t shader_active;
        uint32_t vertex_mode;
    } cases[] = {{0, D3DFOG_LINEAR}, {1, D3DFOG_NONE}, {0, D3DFOG_LINEAR}};
    for (const auto& c : cases) {
        device_object.vertex_shader_active = c.shader_active;
        fog.apply(FogBlock::mode_device, -1, 0.0f);
        uint32_t vertex = 99, table = 99;
        device_object.device->GetRenderState(D3DRS_FOGVERTEXMODE, &vertex);
        device_object.device->GetRenderState(D3DRS_FOGTABLEMODE, &table);
        EXPECT_EQ(vertex, c.vertex_mode) << "shader active " << int(c.shader_active);
        EXPECT_EQ(table, uint32_t(D3DFOG_NONE));
    }
    device_object.vertex_shader_active = 0;
}

} // namespace
