// The pixel shader set on the null device: which draws get which shader, loading and reuse, constants.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render3d/mesh/vertex_kind.h"
#include "tests/render3d/states/shader_fixture.h"

using namespace d3d;

namespace {

// Fixture whose device, caps, clip plane count and shader sets all live in f. The assertion in
// SetUp stops a test before its body when no null device could be made.
class PixelShaderSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(f.device); }

    // Reads one four-float register back from the device. The -99 fill makes a read that writes
    // nothing show up as a mismatch instead of passing for zeros.
    std::vector<float> ps_register(uint32_t r) {
        std::vector<float> v(4, -99.0f);
        f.device->GetPixelShaderConstantF(r, v.data(), 1);
        return v;
    }

    test::ShaderFixture f{Backend::null};
};

// One draw and the shader kind it should get. clip_plane_enable is the bit mask of enabled planes,
// while usable_planes is the number the device offers. A kind of pixel_shader_none also means that
// get returns null and stores nothing.
struct KindCase {
    const char* name;
    int vertex_kind;
    int32_t texture_mode;
    uint32_t clip_plane_enable;
    uint32_t usable_planes;
    int32_t kind;
};

class PixelShaderKinds : public PixelShaderSetTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PixelShaderKinds, FollowTheTextureModeAndTheClipPlanes) {
    const KindCase& c = GetParam();
    // The mask goes straight to the device, and the plane count into the fixture's field. Both
    // must be in place before kind_for and get, because the choice depends on them.
    f.device->SetRenderState(D3DRS_CLIPPLANEENABLE, c.clip_plane_enable);
    f.clip_planes = c.usable_planes;
    EXPECT_EQ(f.pixel_shaders.kind_for(c.vertex_kind, c.texture_mode), c.kind);
    PixelShaderRecord* r = f.pixel_shaders.get(c.vertex_kind, 0, c.texture_mode, 0);
    if (c.kind == pixel_shader_none) {
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(f.pixel_shaders.count, 0);
    } else {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_EQ(r->texture_mode, c.texture_mode);
        EXPECT_NE(r->shader, nullptr);
    }
}

// The rows are ordered by what wins: the texture mode decides first, then the clip planes. With
// mask 1 and six usable planes a skinned draw still takes the clip shader, whereas a standard draw
// with mask 3 leaves clipping to the hardware and takes it only when usable_planes is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixelShaderKinds,
    ::testing::Values(KindCase{"OffsetStages", VERTEX_SCREEN, 0x03000402, 0, 6, pixel_shader_glow},
                      KindCase{"OffsetStagesWinOverClipPlanes", VERTEX_SKIN, 0x03000201, 1, 6, pixel_shader_glow},
                      KindCase{"Mode20", VERTEX_SCREEN, 20, 0, 6, pixel_shader_glow_clip},
                      KindCase{"Mode19", VERTEX_SCREEN, 19, 0, 6, pixel_shader_glow_band},
                      KindCase{"SkinnedWithClipPlanes", VERTEX_SKIN, 1, 1, 6, pixel_shader_clip},
                      KindCase{"SkinnedWithoutClipPlanes", VERTEX_SKIN, 1, 0, 6, pixel_shader_none},
                      KindCase{"HardwarePlanesNeedNoShader", VERTEX_STANDARD, 1, 3, 6, pixel_shader_none},
                      KindCase{"NoHardwarePlanes", VERTEX_STANDARD, 1, 1, 0, pixel_shader_clip},
                      KindCase{"PlainDraw", VERTEX_STANDARD, 5, 0, 0, pixel_shader_none}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PixelShaderSetTest, EachTextureModeHasItsRecordAndARepeatReusesIt) {
    PixelShaderRecord* right = f.pixel_shaders.get(VERTEX_SCREEN, 0, 0x03000401, 0);
    PixelShaderRecord* down = f.pixel_shaders.get(VERTEX_SCREEN, 0, 0x03000403, 0);
    PixelShaderRecord* finer = f.pixel_shaders.get(VERTEX_SCREEN, 0, 0x03000801, 0);
    ASSERT_TRUE(right && down && finer);
    EXPECT_NE(right, down);
    EXPECT_NE(right, finer);
    // A different vertex kind and different second and fourth arguments still find the first
    // record, so for these modes the texture mode alone is the key. The count stays at 3.
    EXPECT_EQ(f.pixel_shaders.get(VERTEX_STANDARD, 7, 0x03000401, 0x40), right);
    EXPECT_EQ(f.pixel_shaders.count, 3);
    EXPECT_EQ(f.pixel_shaders.capacity, 4);
    EXPECT_EQ(right->index, 0);
    EXPECT_EQ(finer->index, 2);
    // The shader holds the file's text.
    uint32_t size = 0;
    // The first call passes no buffer and only asks for the size; the second one fills a string of
    // that length.
    ASSERT_EQ(right->shader->GetFunction(nullptr, &size), D3D_OK);
    std::string text(size, '\0');
    right->shader->GetFunction(text.data(), &size);
    EXPECT_NE(text.find("tw_ps_c[3]"), std::string::npos);
    // The device takes shader code as 32-bit words, so the stored text has to fill whole words.
    EXPECT_EQ(size % 4, 0u);

    // Releasing empties the table but leaves the set attached, so the request below loads the
    // shader again. The record pointers taken above must not be used after this.
    f.pixel_shaders.release();
    EXPECT_EQ(f.pixel_shaders.count, 0);
    EXPECT_EQ(f.pixel_shaders.records, nullptr);
    EXPECT_NE(f.pixel_shaders.get(VERTEX_SCREEN, 0, 0x03000401, 0), nullptr);
}

// A file that is not whole 32-bit words, or a shader the device refuses, stores nothing; the next
// request reads the file again.
TEST_F(PixelShaderSetTest, AFileThatGivesNoShaderLeavesNoRecord) {
    test::TempGameDir dir;
    // Six bytes are not whole words. Four zero bytes are exactly one word, so they pass the length
    // check and it is the device that refuses them.
    for (const std::string& bytes : {std::string("abcdef"), std::string(4, '\0')}) {
        dir.write("SHADER/gloweff.pso", bytes);
        EXPECT_EQ(f.pixel_shaders.get(VERTEX_SCREEN, 0, 0x03000401, 0), nullptr) << bytes.size();
        EXPECT_EQ(f.pixel_shaders.count, 0);
    }
    // This text is 16 bytes, four whole words, so it gets past the length check. Index 0 below
    // shows that the two failed loads used up no slot.
    dir.write("SHADER/gloweff.pso", "void main() { }\n");
    PixelShaderRecord* r = f.pixel_shaders.get(VERTEX_SCREEN, 0, 0x03000401, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index, 0);
    EXPECT_EQ(f.pixel_shaders.count, 1);
}

TEST_F(PixelShaderSetTest, NoPixelShadersBelowVersion1) {
    // The version is lowered after the fixture is set up, so the set has to look at the caps on
    // each request. Mode 20 would otherwise get the glow clip shader.
    f.caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
    EXPECT_EQ(f.pixel_shaders.get(VERTEX_SCREEN, 0, 20, 0), nullptr);
}

TEST_F(PixelShaderSetTest, GlowTapsWeighFiveFourThreeAndTwoTwentySixths) {
    f.pixel_shaders.set_constants(f.pixel_shaders.get(VERTEX_SCREEN, 0, 0x03000401, 0), false);
    for (uint32_t k = 0; k < 4; ++k) {
        // Registers 0 to 3 hold 5/26, 4/26, 3/26 and 2/26, each repeated in all four components.
        float w = float(5 - k) / 26.0f;
        EXPECT_EQ(ps_register(k), std::vector<float>(4, w)) << k;
    }
}

TEST_F(PixelShaderSetTest, ClipShaderTintsByTheTextureFactor) {
    f.device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    PixelShaderRecord* clip = f.pixel_shaders.get(VERTEX_SKIN, 0, 1, 0);
    ASSERT_NE(clip, nullptr);
    // The factor is packed as ARGB but the register is ordered RGBA: red 0xFF gives 1.0, green
    // 0x33 gives 0.2, blue 0x66 gives 0.4 and alpha 0x80 gives about 0.502. Without the tint
    // argument the register is plain white.
    f.states.texture_factor = 0x80FF3366;
    f.pixel_shaders.set_constants(clip, false);
    EXPECT_EQ(ps_register(0), std::vector<float>(4, 1.0f));
    f.pixel_shaders.set_constants(clip, true);
    std::vector<float> c = ps_register(0);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(c[2], 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(c[3], 0x80 / 255.0f);
}

TEST_F(PixelShaderSetTest, GlowSourceTakesTheSunsColourShare) {
    PixelShaderRecord* r = f.pixel_shaders.get(VERTEX_SCREEN, 0, 20, 0);
    ASSERT_NE(r, nullptr);
    ScatteringParams p;
    p.sun_colour[0] = p.sun_colour[1] = p.sun_colour[2] = 0.2f;
    f.shader.set_scattering(p);
    f.pixel_shaders.set_constants(r, false);
    std::vector<float> c = ps_register(0);
    // The three components add up to 0.6, so each share is a third; the dim sun raises it by
    // 1.2142857 to about 0.405. The colours below add up to 1 and come through unscaled.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], 0.333333f * 1.2142857f, 1e-5f);
    EXPECT_EQ(c[3], 0.0f);

    // A bright sun keeps its plain shares.
    p.sun_colour[0] = 0.6f, p.sun_colour[1] = 0.3f, p.sun_colour[2] = 0.1f;
    f.shader.set_scattering(p);
    f.pixel_shaders.set_constants(r, false);
    c = ps_register(0);
    EXPECT_NEAR(c[0], 0.6f, 1e-6f);
    EXPECT_NEAR(c[1], 0.3f, 1e-6f);
    EXPECT_NEAR(c[2], 0.1f, 1e-6f);

    // Without a vertex shader manager nothing is set; a black sun gives no colour.
    float marker[4] = {5, 5, 5, 5};
    f.device->SetPixelShaderConstantF(0, marker, 1);
    PixelShaderSet lone;
    lone.attach(f.device.get(), &f.caps, &f.states, &f.clip_planes, nullptr);
    // The record comes from the other set: set_constants works from the record it is given, so
    // this set needs none of its own.
    lone.set_constants(r, false);
    EXPECT_EQ(ps_register(0), std::vector<float>(4, 5.0f));
    // The shares of a black sun would be zero divided by zero; the register must come out as 0,
    // not NaN.
    p.sun_colour[0] = p.sun_colour[1] = p.sun_colour[2] = 0.0f;
    f.shader.set_scattering(p);
    f.pixel_shaders.set_constants(r, false);
    EXPECT_EQ(ps_register(0), std::vector<float>(4, 0.0f));
}

TEST_F(PixelShaderSetTest, TheBandShaderSetsNothingAndNullDoesNothing) {
    float marker[4] = {5, 5, 5, 5};
    // The marker tells an untouched register from one that was written with zeros or white.
    f.device->SetPixelShaderConstantF(0, marker, 1);
    f.pixel_shaders.set_constants(f.pixel_shaders.get(VERTEX_SCREEN, 0, 19, 0), true);
    f.pixel_shaders.set_constants(nullptr, true);
    EXPECT_EQ(ps_register(0), std::vector<float>(4, 5.0f));
}

} // namespace
