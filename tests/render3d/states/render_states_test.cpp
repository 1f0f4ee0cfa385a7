/*
 * Drives RenderStates against a recording device and checks which render, stage, sampler and
 * transform values its mode codes turn into, and how few writes that takes. A test requests codes
 * through the setters, flush_states resolves them and sends the differences, and the device is
 * then asked for the values it holds or the writes it counted. A state that was never written
 * reads as -1. Forgetting clears the counts but keeps the values, so a test can settle one mode,
 * forget, and look at the change to the next. Texture effects, the game clock and the mip filter
 * setting are globals, which the fixture puts back after each test.
 */
#include "render3d/states/render_states.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "render3d/textures/texture_effect.h"
#include "tests/render3d/recording_device.h"

using namespace d3d;
using test::RecordingDevice;

namespace {

// Direct3D passes float states such as the bump matrix and the depth bias as raw 32-bit words, so
// expected values are compared as bit patterns. For example, 1.0f is 0x3F800000. Copying the bytes
// avoids an aliasing cast.
uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

class RenderStatesTest : public ::testing::Test {
protected:
    void SetUp() override { start(8, true); }
    // These globals outlive the fixture; left as they are, an effect record, a clock time or a mip
    // filter from one test would change the next.
    void TearDown() override {
        texture_effect_res.clear();
        app_game_time_ms = 0;
        config_mip_filter = 1;
    }

    // A fresh state object on a device with `textures` simultaneous textures, flushed once with the
    // defaults so that every later write is a change.
    void start(uint32_t textures, bool colour_mask) {
        // Tests call start again to get another device. The state object keeps the address of dev,
        // which is a member and so stays put while its contents are replaced.
        dev = RecordingDevice();
        states = RenderStates();
        // The number of blend stages stays at 8 whatever the texture count, so tests with fewer
        // textures exercise only the texture limit.
        states.attach_states(&dev, textures, 8, colour_mask);
        states.init_codes();
        states.set_default_states();
        states.flush_states(0);
        // Only the write counts go; the values of the default modes stay readable, and the blend
        // table relies on them for states that a mode leaves alone.
        dev.forget();
    }

    // Requests one set of codes and flushes them, without any geometry. Flags default to 0, so a
    // draw that names none also withdraws those of the draw before it.
    void draw(int32_t blend, int32_t texture, uint32_t flags = 0, int32_t effect = 0) {
        states.set_blend_mode(blend);
        states.set_texture_mode(texture);
        states.set_feature_flags(flags);
        states.flush_states(effect);
    }

    RecordingDevice dev;
    RenderStates states;
};

// ---- Blend modes ----

struct BlendCase {
    // The state columns are 64 bits wide so that -1 for a state never written, and the marker K,
    // cannot collide with a 32-bit device value.
    int32_t mode;
    uint32_t flags;
    int64_t lighting, z, z_write, blend, src, dest, alpha_test, local_viewer, specular;
    int64_t address0; // stage 0 address U
};

constexpr int64_t K = -2;                 // the state keeps the value blend mode 0 gave it
constexpr int64_t M = D3DTADDRESS_MIRROR; // stage 0 address as the test left it

// In a row such as mode 5, blending is off and both factors are K: the mode leaves them as they
// were, which after mode 0 means never written. The first packed row is 0x10319: source 9,
// destination 1, with Z write and alpha test set. The second is 0x10022, where both bits are
// clear, so Z write and alpha test are 0.
const BlendCase blend_cases[] = {
    {1, 0, 1, 1, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 0, 0, D3DTADDRESS_WRAP},
    {2, 0, 0, 0, 0, 0, K, K, 0, 0, 0, D3DTADDRESS_WRAP},
    {3, 0, 0, 0, 0, 0, K, K, 0, 0, 0, D3DTADDRESS_CLAMP},
    {4, 0, 0, 0, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0, D3DTADDRESS_CLAMP},
    {5, 0, 0, 1, 1, 0, K, K, 0, 0, 0, D3DTADDRESS_WRAP},
    {6, 0, 0, 1, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 0, 0, D3DTADDRESS_WRAP},
    {9, 0, 1, 1, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, K, K, K, D3DTADDRESS_WRAP},
    {10, 0, 0, 0, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1, 0, 0, D3DTADDRESS_WRAP},
    {11, 0, 0, 1, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0, M},
    {12, 0, 0, 1, 0, K, K, K, 0, 0, 0, M},
    {13, 0, 0, 1, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0, M},
    {14, feature_glow, 1, 1, 1, 1, D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, 0, 0, 0, D3DTADDRESS_WRAP},
    {15, 0, 0, 0, 0, 1, D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, 0, 0, 0, D3DTADDRESS_WRAP},
    {16, 0, 0, 0, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1, 0, 0, D3DTADDRESS_WRAP},
    {17, 0, 0, 1, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 0, 0, D3DTADDRESS_WRAP},
    {18, 0, 1, 1, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0, D3DTADDRESS_WRAP},
    {19, 0, 1, 1, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1, 0, 0, D3DTADDRESS_WRAP},
    {20, 0, 0, 0, 0, 1, D3DBLEND_ONE, D3DBLEND_ONE, 0, 0, 0, M},
    {21, 0, 0, 0, 0, 1, D3DBLEND_ONE, D3DBLEND_ONE, 0, 0, 0, D3DTADDRESS_CLAMP},
    {22, 0, 0, 0, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0, D3DTADDRESS_CLAMP},
    // Custom packed mode: source in bits 0-3, destination in 4-7, Z write bit 8, alpha test bit 9.
    {0x10000 | 0x300 | D3DBLEND_DESTCOLOR | D3DBLEND_ZERO << 4, 0, 0, 1, 1, 1, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 1, 0,
     0, M},
    {0x10000 | D3DBLEND_ONE | D3DBLEND_ONE << 4, 0, 0, 1, 0, 1, D3DBLEND_ONE, D3DBLEND_ONE, 0, 0, 0, M},
    // Without dot-3 lighting mode 8 is mode 1.
    {8, 0, 1, 1, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 0, 0, D3DTADDRESS_WRAP},
};

// Joins the fixture, which puts mode 0 on the device, with one table row per test. Every row
// therefore starts from the same state.
class BlendModeTest : public RenderStatesTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendModeTest, ResolvesToDeviceStates) {
    const BlendCase& c = GetParam();
    // Blend mode 0 is on the device (start); stage 0's address differs from both wrap and clamp.
    states.set_address_u(0, D3DTADDRESS_MIRROR);
    draw(c.mode, 1, c.flags);

    // The values mode 0 leaves behind, in the same order as names and want; the loop matches the
    // three by index, so a state added to one must be added to all. The two -1 entries are the
    // blend factors, which mode 0 does not write because it does not blend.
    const int64_t mode0[] = {1, 1, 1, 0, -1, -1, 0, 1, 1};
    const uint32_t names[] = {D3DRS_LIGHTING,         D3DRS_ZENABLE,     D3DRS_ZWRITEENABLE,
                              D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,    D3DRS_DESTBLEND,
                              D3DRS_ALPHATESTENABLE,  D3DRS_LOCALVIEWER, D3DRS_SPECULARENABLE};
    const int64_t want[] = {c.lighting, c.z,          c.z_write,      c.blend,   c.src,
                            c.dest,     c.alpha_test, c.local_viewer, c.specular};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(dev.rs(names[i]), want[i] == K ? mode0[i] : want[i]) << "render state " << names[i];
    // Checked apart from the render states because it is a sampler state. Rows marked M must leave
    // the mirror setting from above untouched.
    EXPECT_EQ(dev.samp(0, D3DSAMP_ADDRESSU), c.address0);
    // Mode 8 is stored as the mode it was replaced by, so a later request for mode 1 finds it
    // already current.
    EXPECT_EQ(states.blend_mode, c.mode == 8 ? 1 : c.mode);
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendModeTest, ::testing::ValuesIn(blend_cases),
                         [](const ::testing::TestParamInfo<BlendCase>& info) {
                             // Test names have to be unique, and the index makes sure of it. The
                             // low byte keeps packed modes short: 0x10022 in row 21 becomes
                             // mode_34_21.
                             return "mode_" + std::to_string(info.param.mode & 0xFF) + "_" + std::to_string(info.index);
                         });

TEST_F(RenderStatesTest, DotThreeAndUnglowedModesEndAsModeZeroWithoutWrites) {
    // 7 and 14-without-glow become 0, which is current: nothing reaches the device.
    draw(0, 1);
    // The draw before this settles texture mode 1, so the two draws that follow could only write
    // because of their blend mode.
    dev.forget();
    draw(7, 1);
    draw(14, 1);
    EXPECT_EQ(dev.total_writes, 0u);
}

TEST_F(RenderStatesTest, ColourMaskBlendUsesZeroOneOnlyWithoutMaskCaps) {
    draw(12, 1);
    EXPECT_EQ(dev.rs(D3DRS_ALPHABLENDENABLE), 0); // as mode 0 left it
    EXPECT_EQ(dev.rs(D3DRS_SRCBLEND), -1);

    // Zero for the source and one for the destination leave the target's colour as it was, which
    // is how the mode keeps colour out of the target on a device that cannot mask colour writes.
    start(8, false);
    draw(12, 1);
    EXPECT_EQ(dev.rs(D3DRS_ALPHABLENDENABLE), 1);
    EXPECT_EQ(dev.rs(D3DRS_SRCBLEND), D3DBLEND_ZERO);
    EXPECT_EQ(dev.rs(D3DRS_DESTBLEND), D3DBLEND_ONE);
}

TEST_F(RenderStatesTest, UnknownBlendCodesChangeNothing) {
    // Neither 23 nor a code with 0x20000 set matches a known mode. Texture mode 1 adds no writes
    // either, since its stage states equal the defaults that start flushed.
    draw(23, 1);
    draw(0x20005, 1);
    EXPECT_EQ(dev.total_writes, 0u);
    // The code is remembered as requested even though it resolves to nothing.
    EXPECT_EQ(states.blend_mode, 0x20005);
}

// ---- Texture modes ----

struct StageWrite {
    uint32_t stage;
    uint32_t state; // texture-stage state, or a sampler state + 1000
    uint32_t value;
};

// A texture mode and the stage values that set it apart. The list is a selection: states that a
// row does not mention are not checked.
struct TextureCase {
    const char* name;
    int32_t mode;
    std::vector<StageWrite> expected;
};

// Stage and sampler states are numbered separately and overlap: D3DTSS_COLOROP and
// D3DSAMP_ADDRESSU are both 1. The offset lets one list hold both.
constexpr uint32_t S = 1000; // sampler states

// Coordinate indices with high bits ask for generated coordinates: 0x30001 is the camera-space
// reflection vector with set 1, and 0x20000 the camera-space position with set 0. Transform flags
// 2 and 3 are the number of coordinates produced. The digits of a packed mode are codes of their
// own, not D3DTOP values: in 0x10024 the 4 gives MODULATE4X, which is 6, and the 2 selects the
// first alpha argument. In 0x3000401 the 4 is the number of stages and the 1 a direction.
const TextureCase texture_cases[] = {
    {"untextured",
     0,
     {{0, D3DTSS_COLOROP, D3DTOP_SELECTARG2},
      {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
      {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2},
      {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
      {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE}}},
    {"splat3",
     3,
     {{0, D3DTSS_COLOROP, D3DTOP_MODULATE},
      {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
      {1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA},
      {2, D3DTSS_ALPHAOP, D3DTOP_ADDSMOOTH},
      {2, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
      {3, D3DTSS_COLOROP, D3DTOP_DISABLE}}},
    {"detail",
     5,
     {{0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
      {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
      {1, D3DTSS_COLORARG2, D3DTA_CURRENT},
      {2, D3DTSS_COLOROP, D3DTOP_DISABLE}}},
    {"alpha_from_second",
     6,
     {{1, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
      {1, D3DTSS_COLORARG1, D3DTA_CURRENT},
      {1, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
      {2, D3DTSS_COLOROP, D3DTOP_DISABLE}}},
    {"bump_reflection",
     10,
     {{0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP},
      {0, D3DTSS_BUMPENVMAT00, 0x3F800000},
      {0, D3DTSS_BUMPENVMAT10, 0x3F800000},
      {0, D3DTSS_BUMPENVLSCALE, 0x3F800000},
      {0, D3DTSS_TEXTURETRANSFORMFLAGS, 0},
      {1, D3DTSS_TEXCOORDINDEX, 0x30001},
      {1, D3DTSS_TEXTURETRANSFORMFLAGS, 3},
      {1, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
      {2, D3DTSS_ALPHAOP, D3DTOP_DISABLE}}},
    {"complement_alpha",
     11,
     {{0, D3DTSS_TEXCOORDINDEX, 0},
      {1, D3DTSS_TEXCOORDINDEX, 0},
      {1, D3DTSS_ALPHAOP, D3DTOP_ADDSIGNED},
      {1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT}}},
    {"cube_reflection",
     12,
     {{0, D3DTSS_COLOROP, D3DTOP_SELECTARG2},
      {1, D3DTSS_TEXCOORDINDEX, 0x30000},
      {1, D3DTSS_TEXTURETRANSFORMFLAGS, 3},
      {2, D3DTSS_COLOROP, D3DTOP_DISABLE}}},
    {"three_stage_blend",
     15,
     {{1, D3DTSS_TEXCOORDINDEX, 0},
      {1, D3DTSS_COLOROP, D3DTOP_BLENDDIFFUSEALPHA},
      {2, D3DTSS_COLOROP, D3DTOP_MODULATE},
      {2, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
      {3, D3DTSS_COLOROP, D3DTOP_DISABLE}}},
    {"clamped_second",
     16,
     {{1, D3DTSS_COLORARG1, D3DTA_CURRENT}, {1, D3DTSS_COLORARG2, D3DTA_TEXTURE}, {1, S + D3DSAMP_ADDRESSU, 3}}},
    {"four_stage",
     17,
     {{2, D3DTSS_TEXCOORDINDEX, 1},
      {2, S + D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
      {3, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
      {4, D3DTSS_COLOROP, D3DTOP_DISABLE}}},
    {"factor_blend",
     18,
     {{0, D3DTSS_TEXCOORDINDEX, 0x30001},
      {1, D3DTSS_TEXTURETRANSFORMFLAGS, 3},
      {1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA},
      {1, D3DTSS_COLORARG1, D3DTA_CURRENT}}},
    {"specular_modulate",
     21,
     {{0, D3DTSS_COLORARG2, D3DTA_SPECULAR}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {1, D3DTSS_COLOROP, 1}}},
    {"packed1_modulate4x_select",
     0x10000 | 0x20 | 4,
     {{0, D3DTSS_COLOROP, D3DTOP_MODULATE4X},
      {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
      {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
      {1, D3DTSS_COLOROP, D3DTOP_DISABLE}}},
    {"packed2_select_diffuse",
     0x20000 | 0x10 | 1,
     {{0, D3DTSS_COLOROP, D3DTOP_SELECTARG2},
      {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
      {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2},
      {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE}}},
    {"projected_two",
     0x2000002,
     {{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
      {0, D3DTSS_TEXCOORDINDEX, 0x20000},
      {0, S + D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER},
      {0, S + D3DSAMP_BORDERCOLOR, 0},
      {1, D3DTSS_ALPHAOP, D3DTOP_ADD},
      {1, D3DTSS_TEXTURETRANSFORMFLAGS, 3},
      {2, D3DTSS_COLOROP, D3DTOP_DISABLE}}},
    {"offset_stages",
     0x3000401,
     {{0, S + D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
      {3, D3DTSS_TEXTURETRANSFORMFLAGS, 2},
      {3, D3DTSS_TEXCOORDINDEX, 0}}},
};

class TextureModeTest : public RenderStatesTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(TextureModeTest, ResolvesToStageStates) {
    const TextureCase& c = GetParam();
    // Blend mode 5 leaves the addressing of stages above 0 alone.
    draw(5, 1);
    dev.forget();
    // Blend mode 5 is already current, so what changes on the device here comes from the texture
    // mode.
    draw(5, c.mode);
    for (const StageWrite& w : c.expected) {
        // Compares the value the device holds, whether this draw wrote it or an earlier one did.
        // Subtracting S turns the number back into a sampler state.
        int64_t got = w.state >= S ? dev.samp(w.stage, w.state - S) : dev.tss(w.stage, w.state);
        EXPECT_EQ(got, int64_t(w.value)) << "stage " << w.stage << " state " << w.state;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TextureModeTest, ::testing::ValuesIn(texture_cases),
                         [](const ::testing::TestParamInfo<TextureCase>& info) { return info.param.name; });

TEST_F(RenderStatesTest, OffsetStagesShiftEachStageByItsFraction) {
    draw(5, 0x3000000 | 4 << 8 | 4); // four stages, direction 4: -k/n into _32
    for (int k = 0; k < 4; ++k) {
        // With two texture coordinates the third matrix row holds the translation, so _31 moves u
        // and _32 moves v. Stages 0 to 3 move v by 0, -0.25, -0.5 and -0.75.
        const D3DMATRIX& m = dev.transforms[D3DTS_TEXTURE0 + k];
        EXPECT_FLOAT_EQ(m._32, -float(k) / 4.0f);
        EXPECT_FLOAT_EQ(m._31, 0.0f);
        EXPECT_FLOAT_EQ(m._11, 1.0f);
    }
}

TEST_F(RenderStatesTest, SplatIsLimitedToTheSimultaneousTextures) {
    // Mode 3 needs three stages, but only stages 0 and 1 exist here. Stage 2 must be switched off
    // rather than given its blend, because the disabled stage is what ends the chain.
    start(2, true);
    draw(0, 3);
    EXPECT_EQ(dev.tss(1, D3DTSS_COLOROP), D3DTOP_BLENDTEXTUREALPHA);
    EXPECT_EQ(dev.tss(2, D3DTSS_COLOROP), D3DTOP_DISABLE);
    EXPECT_EQ(dev.tss(2, D3DTSS_ALPHAOP), D3DTOP_DISABLE);
}

TEST_F(RenderStatesTest, SecondCoordinateSetComesBackAfterModeTwenty) {
    draw(5, 20);
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXCOORDINDEX), 0);
    // Mode 20 pointed stage 1 at coordinate set 0. If that stayed, the detail texture of mode 5
    // would be sampled with the base texture's coordinates.
    draw(5, 5);
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXCOORDINDEX), 1);
}

// Sphere-map coordinates on stage 1, asked for after the texture mode of each draw.
TEST_F(RenderStatesTest, TheSphereMapTexgenOwnsStageOneOnlyForTheDrawsThatAskForIt) {
    // The rows run in order on one state object, so each is also a check on what the row before
    // left behind.
    struct Row {
        const char* name;
        int32_t texture_mode;
        uint32_t texgen;
        int64_t coord_index; // stage 1 after the draw
        int64_t transform;
    } rows[] = {
        {"LakeMirror", 10, texgen_sphere_map, D3DTSS_TCI_SPHEREMAP | 1, D3DTTFF_DISABLE},
        {"SameModeWithout", 10, texgen_none, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1, D3DTTFF_COUNT3},
        {"OnAPlainMode", 5, texgen_sphere_map, D3DTSS_TCI_SPHEREMAP | 1, D3DTTFF_DISABLE},
        {"PlainModeAfter", 5, texgen_none, 1, D3DTTFF_DISABLE},
        {"LakeMirrorAgain", 10, texgen_sphere_map, D3DTSS_TCI_SPHEREMAP | 1, D3DTTFF_DISABLE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        states.set_blend_mode(1);
        states.set_texture_mode(r.texture_mode);
        // The request has to follow set_texture_mode, which takes back the previous one. Rows with
        // texgen_none make no call at all, so their return to normal coordinates comes from the
        // texture mode alone.
        if (r.texgen != texgen_none) states.set_texgen_mode(r.texgen);
        states.flush_states(0);
        EXPECT_EQ(dev.tss(1, D3DTSS_TEXCOORDINDEX), r.coord_index);
        EXPECT_EQ(dev.tss(1, D3DTSS_TEXTURETRANSFORMFLAGS), r.transform);
        // Only stage 1 is taken over; the base texture keeps its own coordinates throughout.
        EXPECT_EQ(dev.tss(0, D3DTSS_TEXCOORDINDEX), 0);
    }
    // A draw that sets only its texture mode (the render order's) gets no generated coordinates.
    states.set_texgen_mode(texgen_sphere_map);
    states.flush_states(0);
    states.set_texture_mode(10);
    states.flush_states(0);
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1);
    // After a device reset the mesh's generated coordinates are sent again.
    states.set_texgen_mode(texgen_sphere_map);
    states.flush_states(0);
    dev.SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1); // a reset device is back at its defaults
    // The write above went past the cache, which still believes the sphere map is set. Without
    // this call the flush would find nothing to send.
    states.invalidate_states();
    states.flush_states(0);
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_SPHEREMAP | 1);
}

TEST_F(RenderStatesTest, ReflectionModeTurnsTheInverseViewIntoCubeAxes) {
    // A view that swaps x and y and moves the camera: the translation is dropped, the rotation transposed.
    D3DMATRIX view{};
    view._12 = 1;
    view._21 = -1;
    view._33 = 1;
    view._44 = 1;
    view._41 = 5;
    view._42 = 6;
    view._43 = 7;
    // The cube axes are derived from the view held by the device when the draw is flushed, so it
    // must be set first.
    dev.SetTransform(D3DTS_VIEW, &view);
    draw(5, 12);
    const D3DMATRIX& m = dev.transforms[D3DTS_TEXTURE1];
    // transpose(view rotation) = [[0,-1,0],[1,0,0],[0,0,1]] times rows (0,0,1),(-1,0,0),(0,1,0).
    const float want[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    // For the first row, -1 times (-1,0,0) gives (1,0,0). The last row is (0,0,0,1), which shows
    // that the camera offset of 5, 6, 7 did not get through.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], want[r][c]) << r << "," << c;
    // Blend mode 5 on its own turns the local viewer off; the reflection mode has the last word.
    EXPECT_EQ(dev.rs(D3DRS_LOCALVIEWER), 1);
}

// ---- Feature flags and stage roles ----

TEST_F(RenderStatesTest, ScatteringReplacesEveryOtherFlagOnlyWithItsTextureModes) {
    // The factor must differ from white here, because a tint by white is dropped anyway and the
    // test could not tell which rule removed it.
    states.set_texture_factor(0x80FFFFFF);
    draw(0, 13, feature_scattering | feature_tint);
    EXPECT_EQ(states.feature_flags(), uint32_t(feature_scattering));

    // The factor is asked for again: a draw without a tint took it back to the device's.
    EXPECT_EQ(states.requested_texture_factor, 0xFFFFFFFFu);
    states.set_texture_factor(0x80FFFFFF);
    // Texture mode 1 does not belong to scattering, so that flag goes and the tint, no longer
    // displaced, stays.
    draw(0, 1, feature_scattering | feature_tint);
    EXPECT_EQ(states.feature_flags(), uint32_t(feature_tint));

    // Multiplying by opaque white changes nothing, so the tint flag is removed to save its stage.
    // Unrelated bits such as 0x200 pass through.
    states.set_texture_factor(0xFFFFFFFF);
    draw(0, 1, feature_scattering | feature_tint | 0x200);
    EXPECT_EQ(states.feature_flags(), 0x200u);
}

TEST_F(RenderStatesTest, FogTextureStageNeedsBothFogFlags) {
    // One fog flag alone gives no stage, and it is also cleared from the resolved flags so that
    // nothing later acts on it.
    draw(0, 1, feature_linear_fog_texture);
    EXPECT_EQ(states.fog_stage(), -1);
    EXPECT_EQ(states.feature_flags(), 0u);

    dev.forget();
    draw(0, 1, feature_linear_fog_texture | feature_height_fog_texture);
    // Mode 1 uses stage 0 only, so the fog texture takes the next one. The stage after it is
    // switched off to end the chain.
    EXPECT_EQ(states.fog_stage(), 1);
    EXPECT_EQ(dev.tss(1, D3DTSS_COLOROP), D3DTOP_BLENDTEXTUREALPHA);
    EXPECT_EQ(dev.tss(1, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    EXPECT_EQ(dev.samp(1, D3DSAMP_MIPFILTER), D3DTEXF_NONE);
    EXPECT_EQ(dev.samp(1, D3DSAMP_ADDRESSU), D3DTADDRESS_CLAMP);
    EXPECT_EQ(dev.tss(2, D3DTSS_COLOROP), D3DTOP_DISABLE);
}

TEST_F(RenderStatesTest, FogTextureStageBeyondTheDeviceIsDropped) {
    // Mode 2 already fills stages 0 and 1, the last this device has, so the fog would need index
    // 2. Both flags are dropped together with the stage.
    start(2, true);
    draw(0, 2, feature_linear_fog_texture | feature_height_fog_texture); // stage 2 of 2
    EXPECT_EQ(states.fog_stage(), -1);
    EXPECT_EQ(states.feature_flags(), 0u);
}

TEST_F(RenderStatesTest, FlatBlendModesDropVertexAndTextureFog) {
    // Both fog texture flags are given, so it is the blend mode and not an incomplete pair that
    // removes them.
    draw(2, 1, feature_vertex_fog | feature_linear_fog_texture | feature_height_fog_texture);
    EXPECT_EQ(states.feature_flags(), 0u);
    EXPECT_EQ(states.fog_stage(), -1);
}

TEST_F(RenderStatesTest, TintOnUntexturedDrawModulatesDiffuseByTheFactor) {
    states.set_texture_factor(0x80FF0000);
    draw(0, 0, feature_tint);
    EXPECT_EQ(dev.rs(D3DRS_TEXTUREFACTOR), 0x80FF0000);
    // Without a texture stage to follow, the tint takes stage 0 itself and multiplies the factor
    // by the vertex colour.
    EXPECT_EQ(dev.tss(0, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(dev.tss(0, D3DTSS_COLORARG1), D3DTA_TFACTOR);
    EXPECT_EQ(dev.tss(0, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);

    // Textured: the tint follows the texture stage and the next one is switched off.
    draw(0, 1, feature_tint);
    // The factor is not set again for this draw: a tinted draw keeps the requested one, while a
    // draw without a tint puts it back to white.
    EXPECT_EQ(dev.tss(1, D3DTSS_COLORARG1), D3DTA_TFACTOR);
    EXPECT_EQ(dev.tss(1, D3DTSS_COLORARG2), D3DTA_CURRENT);
    EXPECT_EQ(dev.tss(2, D3DTSS_COLOROP), D3DTOP_DISABLE);
}

TEST_F(RenderStatesTest, FactorWithoutTintStaysAsTheDeviceHasIt) {
    states.set_texture_factor(0x80FF0000);
    draw(0, 1, 0);
    // -1 means the factor never reached the device. The request falls back to white, so a later
    // tinted draw has to set its factor again.
    EXPECT_EQ(dev.rs(D3DRS_TEXTUREFACTOR), -1);
    EXPECT_EQ(states.requested_texture_factor, 0xFFFFFFFFu);
}

TEST_F(RenderStatesTest, UnderseaProjectionFollowsTheTextureStages) {
    states.set_projection_offset(256.0f, 128.0f, 5.0f);
    draw(0, 1, feature_undersea);
    // Mode 1 leaves stage 1 free. Index 0x20001 feeds it the camera-space position, and three
    // coordinates go through the matrix checked below.
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXCOORDINDEX), 0x20001);
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXTURETRANSFORMFLAGS), 3);
    EXPECT_EQ(dev.tss(1, D3DTSS_COLOROP), D3DTOP_ADD);
    EXPECT_EQ(dev.tss(1, D3DTSS_COLORARG2), D3DTA_CURRENT);
    EXPECT_EQ(dev.tss(1, D3DTSS_ALPHAOP), D3DTOP_SELECTARG2);
    EXPECT_EQ(dev.samp(1, D3DSAMP_ADDRESSW), D3DTADDRESS_CLAMP);
    EXPECT_EQ(dev.tss(2, D3DTSS_COLOROP), D3DTOP_DISABLE);
    // The view is the zero matrix the device started with: its inverse falls back to the identity.
    const D3DMATRIX& m = dev.transforms[D3DTS_TEXTURE1];
    // Coordinates are scaled by 1/128, and the first two offsets with them: -256/128 is -2 and
    // -128/128 is -1. The third offset, 5, goes in unscaled.
    EXPECT_FLOAT_EQ(m._11, 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(m._33, -1.0f);
    EXPECT_FLOAT_EQ(m._41, -2.0f);
    EXPECT_FLOAT_EQ(m._42, -1.0f);
    EXPECT_FLOAT_EQ(m._43, 5.0f);

    // Leaving the projection restores the stage's own coordinates.
    draw(0, 1, 0);
    // Texture mode 1 does not use this stage, so the values have to be put back when the
    // projection ends, or the next mode with a second texture would inherit them.
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXCOORDINDEX), 1);
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXTURETRANSFORMFLAGS), 0);
    EXPECT_EQ(dev.samp(1, D3DSAMP_ADDRESSW), D3DTADDRESS_WRAP);
}

// ---- Texture effects ----

class TextureEffectTest : public RenderStatesTest {
protected:
    // Builds on the base SetUp, which leaves a settled state object, and then installs one effect
    // record with index 1. Variant 1 has a scrolling stage followed by a bump stage.
    void SetUp() override {
        RenderStatesTest::SetUp();
        // The array is handed to texture_effect_res at the end and is not deleted here; the base
        // TearDown clears that table.
        auto* records = new TextureEffect[1];
        TextureEffect& e = records[0];
        e.index = 1;
        e.variant_count = 2;
        TextureEffectVariant& v = e.variants[1];
        v.stage_count = 2;
        // Becomes the top byte of the texture factor over white, 0x40FFFFFF, which stage 0 reads
        // as its alpha.
        v.factor_alpha = 0x40;
        TextureEffectStage& s0 = v.stages[0];
        s0.colour_op = D3DTOP_MODULATE;
        s0.colour_arg1 = D3DTA_TEXTURE;
        s0.colour_arg2 = D3DTA_DIFFUSE;
        s0.alpha_op = D3DTOP_SELECTARG1;
        s0.alpha_arg1 = D3DTA_TFACTOR;
        s0.address_u = D3DTADDRESS_CLAMP;
        s0.address_v = D3DTADDRESS_WRAP;
        s0.scroll_speed_u = 2.0f; // a period of 500 ms
        s0.offset_v = 0.25f;
        s0.scale_u = 2.0f;
        TextureEffectStage& s1 = v.stages[1];
        s1.colour_op = D3DTOP_BUMPENVMAP;
        s1.alpha_op = D3DTOP_SELECTARG2;
        s1.bump_env_map = 1;
        s1.bump_matrix[1] = 0.5f;
        s1.luminance_scale = 2.0f;
        s1.address_u = s1.address_v = D3DTADDRESS_WRAP;
        texture_effect_res.adopt(records, 1);
    }
};

TEST_F(TextureEffectTest, StagesComeFromTheEffectRecord) {
    app_game_time_ms = 1300; // 1300 mod 500 = 300 ms into the scroll
    // The code names the effect in its low digits and the variant above them: 0x1010001 is variant
    // 1 of effect 1.
    draw(0, 0x1010001, 0, 7);
    EXPECT_EQ(dev.rs(D3DRS_TEXTUREFACTOR), 0x40FFFFFF);
    EXPECT_EQ(dev.tss(0, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(dev.tss(0, D3DTSS_ALPHAARG1), D3DTA_TFACTOR);
    EXPECT_EQ(dev.tss(0, D3DTSS_TEXCOORDINDEX), 0);
    EXPECT_EQ(dev.samp(0, D3DSAMP_ADDRESSU), D3DTADDRESS_CLAMP);
    EXPECT_EQ(dev.tss(0, D3DTSS_TEXTURETRANSFORMFLAGS), 2);
    const D3DMATRIX& m = dev.transforms[D3DTS_TEXTURE0];
    EXPECT_FLOAT_EQ(m._11, 2.0f);
    // The 300 ms phase times the speed of 2 per second gives an offset of 0.6. Using the remainder
    // instead of the full time keeps the offset small however long the game runs.
    EXPECT_FLOAT_EQ(m._31, 300 * 2.0f * 0.001f);
    EXPECT_FLOAT_EQ(m._32, 0.25f);

    EXPECT_EQ(dev.tss(1, D3DTSS_COLOROP), D3DTOP_BUMPENVMAP);
    EXPECT_EQ(dev.tss(1, D3DTSS_BUMPENVMAT01), bits(0.5f));
    EXPECT_EQ(dev.tss(1, D3DTSS_BUMPENVLSCALE), bits(2.0f));
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXTURETRANSFORMFLAGS), 0);
    EXPECT_EQ(dev.tss(2, D3DTSS_COLOROP), D3DTOP_DISABLE);
}

TEST_F(TextureEffectTest, ScrollPeriodsFromAnySpeed) {
    // The period is 1000 divided by the speed, in whole milliseconds. Speed 0.5 gives 2000 ms, so
    // 1300 ms is still in the first period and the offset is 0.65. Speed -2 gives -500 ms, the
    // remainder is still 300 and the offset is -0.6. Speed 2000 gives half a millisecond, which
    // truncates to 0 and must not be used as a divisor.
    struct Case {
        float speed;
        float u; // _31 at 1300 ms
    } cases[] = {
        {0.5f, 1300 * 0.5f * 0.001f},  // a 2000 ms period
        {-2.0f, 300 * -2.0f * 0.001f}, // a period of -500 ms
        {2000.0f, 0.0f},               // a zero period
        {1e-30f, 0.0f},                // a period beyond any time: the time is the phase
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
    };
    app_game_time_ms = 1300;
    for (const Case& c : cases) {
        texture_effect_res.records[0].variants[1].stages[0].scroll_speed_u = c.speed;
        // Leaving the effect puts stage 0's offset back to 0, so no result can carry over from the
        // case before.
        draw(0, 1);
        draw(0, 0x1010001, 0, 7);
        EXPECT_NEAR(dev.transforms[D3DTS_TEXTURE0]._31, c.u, 1e-6f) << c.speed;
    }
}

TEST_F(TextureEffectTest, RolesSitAfterTheEffectStages) {
    // Variant 1 fills stages 0 and 1, so the fog texture lands on stage 2; extra stages are
    // counted from the variant's own stage count.
    draw(0, 0x1010001, feature_linear_fog_texture | feature_height_fog_texture, 7);
    EXPECT_EQ(states.fog_stage(), 2);
}

TEST_F(TextureEffectTest, WithoutAnEffectIdTheTransformsAreOff) {
    draw(0, 1);
    // Transforms are switched on by hand for the four stages, so that a 0 read afterwards has to
    // come from the flush with effect id 0.
    for (int s = 0; s < 4; ++s) states.set_transform_flags(s, D3DTTFF_COUNT2);
    dev.forget();
    draw(0, 0x1010001, 0, 0);
    // Stage 0 then gets its scroll transform back from the effect; the others keep 0.
    for (int s = 1; s < 4; ++s) EXPECT_EQ(dev.tss(s, D3DTSS_TEXTURETRANSFORMFLAGS), 0) << s;
}

TEST_F(TextureEffectTest, MissingEffectOrVariantDrawsNoStage) {
    draw(0, 0x1040001, 0, 7); // variant 4 is beyond the record's two
    EXPECT_EQ(dev.tss(0, D3DTSS_COLOROP), D3DTOP_DISABLE);
    draw(0, 0x1000009, 0, 7); // effect 9 does not exist
    // The requested code is kept although no record answers to it; only the drawing is switched
    // off, at stage 0.
    EXPECT_EQ(states.texture_mode, 0x1000009);
    EXPECT_EQ(dev.tss(0, D3DTSS_COLOROP), D3DTOP_DISABLE);
}

TEST_F(TextureEffectTest, LeavingAnEffectRestoresWrapAndCoordinates) {
    draw(0, 0x1010001, 0, 7);
    draw(0, 1);
    // Clamping, scroll and generated transforms belong to the effect. If they stayed, the next
    // plain texture would be clamped and shifted.
    EXPECT_EQ(dev.samp(0, D3DSAMP_ADDRESSU), D3DTADDRESS_WRAP);
    EXPECT_EQ(dev.tss(0, D3DTSS_TEXTURETRANSFORMFLAGS), 0);
    EXPECT_FLOAT_EQ(dev.transforms[D3DTS_TEXTURE0]._31, 0.0f);
    EXPECT_EQ(dev.tss(1, D3DTSS_TEXCOORDINDEX), 1);
}

// ---- Filter and raster modes ----

TEST_F(RenderStatesTest, FilterModesSetEveryStage) {
    // Must be set before the mode is resolved. Mode 1 takes the mip filter of the stages above 0
    // from this setting, and 0 means point.
    config_mip_filter = 0;
    states.set_filter_mode(1);
    states.flush_states(0);
    EXPECT_EQ(dev.samp(0, D3DSAMP_MINFILTER), D3DTEXF_POINT);
    EXPECT_EQ(dev.samp(0, D3DSAMP_MIPFILTER), D3DTEXF_POINT);
    EXPECT_EQ(dev.samp(7, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(dev.samp(7, D3DSAMP_MIPFILTER), D3DTEXF_POINT); // the configuration's mip filter

    // Mode 2 is the reverse of mode 1: stage 0 is filtered linearly, while the stages above it use
    // point sampling without mipmaps.
    states.set_filter_mode(2);
    states.flush_states(0);
    EXPECT_EQ(dev.samp(0, D3DSAMP_MINFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(dev.samp(1, D3DSAMP_MAGFILTER), D3DTEXF_POINT);
    EXPECT_EQ(dev.samp(1, D3DSAMP_MIPFILTER), D3DTEXF_NONE);

    states.set_filter_mode(3);
    states.flush_states(0);
    EXPECT_EQ(dev.samp(4, D3DSAMP_MIPFILTER), D3DTEXF_NONE);
    EXPECT_EQ(dev.samp(4, D3DSAMP_MINFILTER), D3DTEXF_LINEAR);
}

// The mode holds three hex digits: cull in the lowest, then bias, then alpha reference. For 0x211
// that is cull 1 for CCW, bias 1 for -1.0 and reference 2 for 0. Reference digits 0, 1, 2 and 3
// stand for 8, 128, 0 and 248.
struct RasterCase {
    int32_t mode;
    int64_t cull, bias, alpha_ref;
};

// Raster mode 0 (cull CW, bias 0, reference 8) is on the device before each case.
const RasterCase raster_cases[] = {
    {0x211, D3DCULL_CCW, bits(-1.0f), 0}, {0x002, D3DCULL_NONE, 0, 8}, {0x320, D3DCULL_CW, bits(-2.0f), 248},
    {0x130, D3DCULL_CW, 0x37FBA882, 128}, {0xF4F, D3DCULL_CW, 0, 8}, // unknown cull and reference leave the states; an
                                                                     // unknown bias is 0
};

class RasterModeTest : public RenderStatesTest, public ::testing::WithParamInterface<RasterCase> {};

TEST_P(RasterModeTest, BitFieldsGiveCullBiasAndReference) {
    const RasterCase& c = GetParam();
    states.set_raster_mode(c.mode);
    states.flush_states(0);
    EXPECT_EQ(dev.rs(D3DRS_CULLMODE), c.cull);
    // The bias is stored as the bits of a float, and goes into the slope-scaled state only; the
    // constant depth bias stays at 0 in each case.
    EXPECT_EQ(dev.rs(D3DRS_SLOPESCALEDEPTHBIAS), c.bias);
    EXPECT_EQ(dev.rs(D3DRS_DEPTHBIAS), 0);
    EXPECT_EQ(dev.rs(D3DRS_ALPHAREF), c.alpha_ref);
}

INSTANTIATE_TEST_SUITE_P(Modes, RasterModeTest, ::testing::ValuesIn(raster_cases));

// ---- Caching ----

TEST_F(RenderStatesTest, RequestingTheCurrentCodesSendsNothing) {
    draw(5, 1);
    dev.forget();
    states.set_blend_mode(5);
    // A request for the current code is already dropped in the setter, so no dirty bit is raised
    // and the flush has nothing to resolve.
    EXPECT_EQ(states.dirty, 0u);
    states.flush_states(0);
    EXPECT_EQ(dev.total_writes, 0u);
}

TEST_F(RenderStatesTest, EachStateOfABlendModeIsWrittenAtMostOnce) {
    states.set_blend_mode(5);
    states.set_blend_mode(5);
    states.flush_states(0);
    // The third part of the key is the state number, printed to show which state was written
    // twice.
    for (auto& [key, n] : dev.counts) EXPECT_EQ(n, 1u) << std::get<2>(key);
    EXPECT_EQ(dev.rs(D3DRS_ZWRITEENABLE), 1);

    dev.forget();
    states.flush_states(0);
    states.flush_states(0);
    EXPECT_EQ(dev.total_writes, 0u);
}

TEST_F(RenderStatesTest, SwitchingBackAndForthSendsOnlyTheDifferences) {
    draw(1, 5);
    draw(6, 5);
    dev.forget();
    draw(1, 5); // 1 and 6 differ only in lighting, local viewer and specular
    EXPECT_EQ(dev.writes(RecordingDevice::render, 0, D3DRS_LIGHTING), 1u);
    EXPECT_EQ(dev.writes(RecordingDevice::render, 0, D3DRS_ALPHABLENDENABLE), 0u);
    // The blend table gives 0 for local viewer and specular in both modes, so lighting is the
    // single write; the texture mode does not change either.
    EXPECT_EQ(dev.total_writes, 1u);
}

TEST_F(RenderStatesTest, AfterADeviceResetTheNextFlushAppliesEverythingAgain) {
    states.set_raster_mode(0x100);
    draw(1, 5);
    dev.forget();
    // Drops what is believed to be on the device but keeps the requested codes, so the next flush
    // can rebuild everything without the caller asking again.
    states.invalidate_states();
    states.flush_states(0);
    EXPECT_EQ(dev.rs(D3DRS_ALPHABLENDENABLE), 1);
    EXPECT_EQ(dev.rs(D3DRS_ALPHAREF), 128);
    EXPECT_EQ(dev.tss(1, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(states.blend_mode, 1);
    EXPECT_EQ(states.texture_mode, 5);
}

TEST_F(RenderStatesTest, EveryDrawTakesTheFixedFunctionPathWithItsKindsFormat) {
    states.set_vertex_kind(9);
    EXPECT_EQ(states.flush_states(0), nullptr);
    // 0x156 is a position with one blend weight, a normal, a diffuse colour and one texture
    // coordinate set; 0x144 below is a transformed position with a diffuse colour and one set. The
    // null return means that no vertex shader was chosen.
    EXPECT_EQ(dev.fvf, 0x156u);
    EXPECT_EQ(states.vertex_shader_active, 0);
    states.set_vertex_kind(0);
    states.flush_states(0);
    EXPECT_EQ(dev.fvf, 0x144u);
}

TEST_F(RenderStatesTest, StageTextureCacheBindsOnce) {
    // The device's own address stands in for a texture. It is only stored and compared, so neither
    // the cache nor the recording device may call through it.
    auto* fake = reinterpret_cast<IDirect3DBaseTexture9*>(&dev);
    states.set_stage_texture(2, fake);
    states.set_stage_texture(2, fake);
    EXPECT_EQ(dev.texture_sets, 1u);
    EXPECT_EQ(dev.textures[2], fake);
    // With the remembered pointer gone, binding the same texture has to reach the device again, as
    // it must after something else may have changed the bindings.
    states.clear_caches();
    states.set_stage_texture(2, fake);
    EXPECT_EQ(dev.texture_sets, 2u);
}

TEST_F(RenderStatesTest, DefaultStatesAreCullNoneLinearFilteringAndReferenceEight) {
    dev.forget();
    // The defaults go to the device at once, with no flush in between. They differ from raster
    // mode 0, which culls clockwise and was put there by the flush in start.
    states.set_default_states();
    EXPECT_EQ(dev.rs(D3DRS_CULLMODE), D3DCULL_NONE);
    EXPECT_EQ(dev.rs(D3DRS_ALPHAREF), 8);
    // With reference 8 and this comparison, alpha 8 is drawn and alpha 7 is rejected.
    EXPECT_EQ(dev.rs(D3DRS_ALPHAFUNC), D3DCMP_GREATEREQUAL);
    for (uint32_t s = 0; s < 8; ++s) EXPECT_EQ(dev.samp(s, D3DSAMP_MIPFILTER), D3DTEXF_LINEAR);
}

} // namespace
