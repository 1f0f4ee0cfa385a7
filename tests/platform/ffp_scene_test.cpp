// Tiny scenes through the fixed-function pipeline, read back pixel by pixel on GL; the same draws run on
// the null backend, which keeps no pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/shaders/ffp_pipeline.h"
#include "tests/support/platform/image_compare.h"

using namespace d3d;
using test::Image;
using test::pixel_near;

namespace {

// Under identity transforms, clip x falls on pixel (x + 1) × 32 and clip y on (1 - y) × 32, so
// clip (-0.5, 0.5) is pixel (16, 16). The probe positions in the tests follow from this.
constexpr uint32_t size = 64;
// Allowed difference for colours that go through lighting, fog or blending arithmetic. Probes of
// unmixed colours mostly use 0.
constexpr int tolerance = 3;

// Render states are 32-bit integers, so those with float values take the float's bits, not its
// rounded value.
uint32_t fbits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The fields must stand in the order the vertex format lays down, with no gaps: the draws pass a
// pointer and sizeof as the stride. The same goes for the other vertex structs here.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
constexpr uint32_t screen_fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Goes through the transforms and has a normal but no texture coordinates, so textured draws with
// it need generated ones.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
};
constexpr uint32_t lit_fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

class FfpSceneTest : public ::testing::TestWithParam<Backend> {
protected:
    // Starts each test from unlit, uncullled drawing with no depth test, in which stage 0 passes
    // the vertex colour through and stage 1 ends the chain. The scene is left open so that tests
    // can draw at once.
    void SetUp() override {
        dev = std::make_unique<test::TestDevice>(GetParam(), size, size);
        ASSERT_TRUE(*dev);
        D3DMATRIX identity = matrix_identity();
        for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) (*dev)->SetTransform(t, &identity);
        set(D3DRS_LIGHTING, 0);
        set(D3DRS_CULLMODE, D3DCULL_NONE);
        set(D3DRS_ZENABLE, 0);
        set(D3DRS_AMBIENT, 0);
        stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        stage(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        stage(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        (*dev)->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
        (*dev)->BeginScene();
    }
    void TearDown() override {
        // The textures are released while the device that made them still exists.
        for (IDirect3DTexture9* t : textures) t->Release();
        dev.reset();
    }

    // A failed ASSERT in a helper leaves only the helper, so the test goes on with the state unset
    // and the failure recorded.
    void set(D3DRENDERSTATETYPE s, uint32_t v) { ASSERT_EQ((*dev)->SetRenderState(s, v), D3D_OK); }
    void stage(uint32_t st, D3DTEXTURESTAGESTATETYPE s, uint32_t v) {
        ASSERT_EQ((*dev)->SetTextureStageState(st, s, v), D3D_OK);
    }

    // A screen rectangle [x0, x1) × [y0, y1) in pixels, clockwise as the screen shows it.
    void screen_quad(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0.5f) {
        // Strip order: top left, top right, bottom left, bottom right. An rhw of 1 means no
        // perspective, and the coordinates run from 0 to 1 across the rectangle.
        ScreenVertex v[4] = {{x0, y0, z, 1, colour, 0, 0},
                             {x1, y0, z, 1, colour, 1, 0},
                             {x0, y1, z, 1, colour, 0, 1},
                             {x1, y1, z, 1, colour, 1, 1}};
        (*dev)->SetFVF(screen_fvf);
        EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
    }

    // A rectangle in clip space at depth z, facing the camera.
    void lit_quad(float x0, float y0, float x1, float y1, float z, uint32_t colour) {
        // Clip y points up, so the y1 edge comes first to give the same winding on screen as
        // screen_quad. The normals point along -z, back at an eye that looks along +z.
        LitVertex v[4] = {{x0, y1, z, 0, 0, -1, colour},
                          {x1, y1, z, 0, 0, -1, colour},
                          {x0, y0, z, 0, 0, -1, colour},
                          {x1, y0, z, 0, 0, -1, colour}};
        (*dev)->SetFVF(lit_fvf);
        EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
    }

    // The texture stays owned by the fixture and is released in TearDown; callers must not release
    // it.
    IDirect3DTexture9* texture(uint32_t argb) {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ((*dev)->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        if (!t) return nullptr;
        D3DLOCKED_RECT r{};
        EXPECT_EQ(t->LockRect(0, &r, nullptr, 0), D3D_OK);
        // A single texel, so the row pitch does not matter and any coordinate reads the same
        // colour.
        std::memcpy(r.pBits, &argb, 4);
        t->UnlockRect(0);
        textures.push_back(t);
        return t;
    }

    // The frame so far; false on the null backend.
    bool frame(Image& image) {
        (*dev)->EndScene();
        // The scene is closed for the read-back and opened again, so a test can take several
        // frames. On the null backend `image` is left as it was.
        bool pixels = dev->has_pixels();
        if (pixels) {
            EXPECT_TRUE(test::read_back(dev->get(), image));
        }
        (*dev)->BeginScene();
        return pixels;
    }

    std::unique_ptr<test::TestDevice> dev;
    std::vector<IDirect3DTexture9*> textures;
};

TEST_P(FfpSceneTest, LitAndUnlitQuads) {
    // All zero, so no ambient or emissive part adds to the result. The diffuse colour comes from
    // the vertices through the states set below.
    D3DMATERIAL9 material{};
    ASSERT_EQ((*dev)->SetMaterial(&material), D3D_OK);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.5f, 0.0f, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f}; // into the screen, straight onto the quads
    ASSERT_EQ((*dev)->SetLight(0, &light), D3D_OK);
    ASSERT_EQ((*dev)->LightEnable(0, 1), D3D_OK);
    set(D3DRS_COLORVERTEX, 1);
    set(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);

    set(D3DRS_LIGHTING, 1);
    // The light meets the normal head on, so 0x80 grey × (1, 0.5, 0) gives 0x804000.
    lit_quad(-1, -1, 0, 1, 0.5f, 0xFF808080); // left: grey vertices lit orange
    set(D3DRS_LIGHTING, 0);
    lit_quad(0, -1, 1, 1, 0.5f, 0xFF2040C0); // right: the vertex colour as it is

    // A light from 60 degrees off the normal gives half.
    light.Direction = {0.0f, std::sin(1.0471976f), std::cos(1.0471976f)};
    (*dev)->SetLight(0, &light);
    set(D3DRS_LIGHTING, 1);
    // Drawn over the bottom quarter of the left half, rows 48 to 63. White × (1, 0.5, 0) × 0.5 is
    // 0x804000 again, so both probes on the left expect one colour.
    lit_quad(-1, -1, 0, -0.5f, 0.5f, 0xFFFFFFFF);

    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(pixel_near(image, 16, 16, 0xFF804000, tolerance));
    EXPECT_TRUE(pixel_near(image, 48, 32, 0xFF2040C0, tolerance));
    EXPECT_TRUE(pixel_near(image, 16, 60, 0xFF804000, tolerance));
}

TEST_P(FfpSceneTest, PointLightAttenuatesAndStopsAtItsRange) {
    D3DMATERIAL9 material{};
    // With vertex colours off the white material is used, and the colour 0 given to the quads has
    // no effect.
    material.Diffuse = {1, 1, 1, 1};
    (*dev)->SetMaterial(&material);
    set(D3DRS_COLORVERTEX, 0);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    light.Position = {0, 0, 0};
    // Between the distances of the first two quads, 0.5 and 1.1, so only the first is reached.
    light.Range = 0.6f;
    light.Attenuation0 = 1.0f;
    light.Attenuation1 = 2.0f;
    (*dev)->SetLight(0, &light);
    (*dev)->LightEnable(0, 1);
    set(D3DRS_LIGHTING, 1);
    // Lighting is per vertex: small quads keep their vertices at one distance.
    lit_quad(-0.05f, -0.05f, 0.05f, 0.05f, 0.5f, 0); // distance 0.5: 1 / (1 + 2 × 0.5) = 0.5
    // Around pixel (54, 9). Its distance matches that of the third quad, which makes the range the
    // reason for the black.
    lit_quad(0.65f, 0.65f, 0.75f, 0.75f, 0.5f, 0);   // distance 1.1: beyond the range
    light.Range = 2.0f;
    (*dev)->SetLight(0, &light);
    // Distance 1.109: 0.5 / 1.109 = 0.451 for the angle, times 1 / (1 + 2 × 1.109) = 0.311, is
    // 0.14 of white, or 0x24.
    lit_quad(-0.75f, -0.75f, -0.65f, -0.65f, 0.5f, 0); // in range now: N·L 0.45, attenuation 0.31

    Image image;
    if (!frame(image)) return;
    // A little under 0x80, because the lit points are the corners: at distance 0.505 the
    // attenuation is 0.4975 and N·L 0.990, together 0.4926 or 0x7E.
    EXPECT_TRUE(pixel_near(image, 32, 32, 0xFF7E7E7E, tolerance));
    EXPECT_TRUE(pixel_near(image, 54, 9, 0xFF000000, tolerance));
    EXPECT_TRUE(pixel_near(image, 9, 54, 0xFF242424, tolerance));
}

TEST_P(FfpSceneTest, SpotConeAndSpecularWithLocalViewer) {
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    (*dev)->SetMaterial(&material);
    set(D3DRS_COLORVERTEX, 0);
    set(D3DRS_LIGHTING, 1);
    D3DLIGHT9 spot{};
    spot.Type = D3DLIGHT_SPOT;
    spot.Diffuse = {1, 1, 1, 1};
    spot.Direction = {0, 0, 1};
    spot.Range = 100;
    spot.Attenuation0 = 1;
    // Theta and Phi are whole cone angles, so full light reaches 10 degrees from the axis and none
    // falls beyond 20.
    spot.Theta = 0.35f; // 20 degrees inside, 40 degrees outside
    spot.Phi = 0.70f;
    spot.Falloff = 1;
    (*dev)->SetLight(0, &spot);
    (*dev)->LightEnable(0, 1);
    // Its corners are under 5 degrees off the axis, inside the full cone, so interpolation between
    // them stays at full light.
    lit_quad(-0.03f, -0.03f, 0.03f, 0.03f, 0.5f, 0); // straight ahead of the cone: lit fully
    lit_quad(0.47f, 0.47f, 0.53f, 0.53f, 0.5f, 0);   // 55 degrees off its axis: outside

    // Specular only: black diffuse, a white highlight of half strength where the half vector meets the
    // normal. A local viewer sees the same highlight fade off the axis.
    (*dev)->LightEnable(0, 0);
    // With black diffuse, whatever shows on the quads below comes from the specular term alone.
    material.Diffuse = {0, 0, 0, 1};
    material.Specular = {1, 1, 1, 1};
    material.Power = 10;
    (*dev)->SetMaterial(&material);
    // Put at index 1; the spot at index 0 stays defined but is switched off.
    D3DLIGHT9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Specular = {0.5f, 0.5f, 0.5f, 1};
    sun.Direction = {0, 0, 1};
    (*dev)->SetLight(1, &sun);
    (*dev)->LightEnable(1, 1);
    set(D3DRS_SPECULARENABLE, 1);
    set(D3DRS_LOCALVIEWER, 0);
    // Without a local viewer the direction to the eye is the same everywhere, so the half vector
    // equals the normal even off the axis. The full 0.5 arrives, which is 0x80.
    lit_quad(0.77f, -0.53f, 0.83f, -0.47f, 0.5f, 0);
    set(D3DRS_LOCALVIEWER, 1);
    // Mirror image of the quad above in y, so only the viewer setting differs. 0.856^10 is about
    // 0.21, and half of it is 0x1B.
    lit_quad(0.77f, 0.47f, 0.83f, 0.53f, 0.5f, 0); // half vector 31 degrees off: 0.856^10 of it
    set(D3DRS_SPECULARENABLE, 0);
    // The sun and the specular material are still set; black here shows that SPECULARENABLE alone
    // removes the highlight.
    lit_quad(-0.83f, 0.47f, -0.77f, 0.53f, 0.5f, 0);

    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(pixel_near(image, 32, 32, 0xFFFFFFFF, tolerance));
    EXPECT_TRUE(pixel_near(image, 48, 16, 0xFF000000, tolerance));
    EXPECT_TRUE(pixel_near(image, 57, 48, 0xFF808080, tolerance));
    EXPECT_TRUE(pixel_near(image, 57, 16, 0xFF1B1B1B, tolerance));
    EXPECT_TRUE(pixel_near(image, 6, 16, 0xFF000000, 0));
}

// One row of the stage table: the input colours, the operation and arguments of stages 0 and 1,
// and the colour they must give.
struct StageCase {
    const char* name;
    // A `tex1` of 0 leaves stage 1 without a texture. `factor` is the texture factor that
    // D3DTA_TFACTOR reads.
    uint32_t diffuse, tex0, tex1, factor;
    uint32_t colour_op0, arg1_0, arg2_0;
    uint32_t colour_op1, arg1_1, arg2_1; // op 1 = stage 1 off
    uint32_t expected;
};

// Colours work as fractions of 255 and are clamped. In "blend_by_texture_alpha", alpha 0x40 is a
// quarter: red 0x40 from the texture and blue 0xBF from the diffuse. In "subtract", 0x80 - 0x20 =
// 0x60 and 0xFF - 0x40 = 0xBF, while 0x30 - 0x60 stops at 0. In "second_texture_modulate2x", 2 ×
// 0x80 / 255 is about 1 and leaves the second texture as it is.
const StageCase stage_cases[] = {
    {"modulate", 0xFF80FFFF, 0xFFFF8000, 0, 0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0, 0,
     0xFF808000},
    {"add", 0xFF0064C8, 0xFF640000, 0, 0, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0, 0, 0xFF6464C8},
    {"add_saturates", 0xFFC0C0C0, 0xFF808080, 0, 0, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0, 0,
     0xFFFFFFFF},
    {"modulate_then_add_factor", 0xFF404040, 0xFFFFFFFF, 0, 0xFF000080, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
     D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TFACTOR, 0xFF4040C0},
    {"second_texture_modulate2x", 0xFF000000, 0xFF808080, 0xFF408080, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0,
     D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT, 0xFF408080},
    {"blend_by_texture_alpha", 0xFF0000FF, 0x40FF0000, 0, 0, D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE,
     D3DTOP_DISABLE, 0, 0, 0xFF4000BF},
    {"complement_argument", 0xFF000000, 0xFF30A0FF, 0, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, 0,
     D3DTOP_DISABLE, 0, 0, 0xFFCF5F00},
    {"subtract", 0xFF204060, 0xFF80FF30, 0, 0, D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, 0, 0,
     0xFF60BF00},
};

TEST_P(FfpSceneTest, TextureStageCombinations) {
    for (const StageCase& c : stage_cases) {
        // The cases share one test, so the trace names the one that failed.
        SCOPED_TRACE(c.name);
        (*dev)->SetTexture(0, texture(c.tex0));
        (*dev)->SetTexture(1, c.tex1 ? texture(c.tex1) : nullptr);
        set(D3DRS_TEXTUREFACTOR, c.factor);
        stage(0, D3DTSS_COLOROP, c.colour_op0);
        stage(0, D3DTSS_COLORARG1, c.arg1_0);
        stage(0, D3DTSS_COLORARG2, c.arg2_0);
        stage(1, D3DTSS_COLOROP, c.colour_op1);
        stage(1, D3DTSS_COLORARG1, c.arg1_1);
        stage(1, D3DTSS_COLORARG2, c.arg2_1);
        // The screen vertices carry a single coordinate set, so stage 1 has to read set 0 too.
        stage(1, D3DTSS_TEXCOORDINDEX, 0);
        // Covers the whole target, so what the previous case drew needs no clearing.
        screen_quad(0, 0, size, size, c.diffuse);
        Image image;
        // Goes on to the next case instead of returning, so the null backend also runs every row.
        if (!frame(image)) continue;
        EXPECT_TRUE(pixel_near(image, 32, 32, c.expected, tolerance));
    }
}

// Up to three stages, each with its own texture (0: none) and stage constant; alpha argument 2 is current.
struct ChainStage {
    // A colour, not a handle: the test makes a one-texel texture of it.
    uint32_t texture;
    uint32_t colour_op, colour1, colour2;
    uint32_t alpha_op, alpha1;
    uint32_t constant;
};

// Stages left out of the initialiser are zero, and their colour operation of 0 ends the chain.
struct ChainCase {
    const char* name;
    uint32_t diffuse;
    ChainStage stages[3]; // a colour operation of 0 ends the chain
    uint32_t expected;
};

// Short names keep each stage of the table on one line.
constexpr uint32_t tex = D3DTA_TEXTURE, cur = D3DTA_CURRENT, dif = D3DTA_DIFFUSE, con = D3DTA_CONSTANT;
constexpr uint32_t sel1 = D3DTOP_SELECTARG1, premod = D3DTOP_PREMODULATE;
// The stage's alpha shown as grey.
constexpr ChainStage show_alpha = {0, sel1, cur | D3DTA_ALPHAREPLICATE, 0, sel1, cur, 0};

// In "premodulate_modulates_the_next_result", stage 1 picks its texture 0xFFFF80 and is multiplied
// by stage 0's 0x80FF40, giving 0x80FF20. In "premodulate_passes_current_on", stage 1 sees the
// diffuse 0x4080C0 as current, and half of it is 0x204060. In "premodulate_alpha", 0x80 × 0x80 is
// 0x40, which the added last stage turns into grey.
const ChainCase chain_cases[] = {
    // The premodulating stage hands current on; the next stage's result is modulated by its texture.
    {"premodulate_modulates_the_next_result",
     0xFF000000,
     {{0xFF80FF40, premod, tex, dif, sel1, dif, 0}, {0xFFFFFF80, sel1, tex, cur, sel1, cur, 0}},
     0xFF80FF20},
    {"premodulate_passes_current_on",
     0xFF4080C0,
     {{0xFF808080, premod, tex, dif, sel1, dif, 0}, {0xFFFFFFFF, sel1, cur, tex, sel1, cur, 0}},
     0xFF204060},
    {"premodulate_alpha",
     0xFF0000FF,
     {{0x80FFFFFF, sel1, dif, cur, premod, tex, 0}, {0x80FFFFFF, sel1, cur, tex, sel1, tex, 0}, show_alpha},
     0xFF404040},
    {"premodulate_on_the_last_stage_changes_nothing",
     0xFFFFFFFF,
     {{0xFF408020, D3DTOP_MODULATE, tex, dif, sel1, dif, 0}, {0xFF000000, premod, tex, cur, sel1, cur, 0}},
     0xFF408020},
    // The constant argument reads the stage's own constant.
    {"constant_modulates_diffuse", 0xFF808080, {{0, D3DTOP_MODULATE, con, dif, sel1, dif, 0xFF40C0FF}}, 0xFF206080},
    {"each_stage_its_constant",
     0xFF000000,
     {{0, sel1, con, dif, sel1, dif, 0xFF0000FF}, {0, D3DTOP_ADD, cur, con, sel1, cur, 0xFF00FF00}},
     0xFF00FFFF},
    {"constant_alpha", 0xFFFFFFFF, {{0, sel1, dif, dif, sel1, con, 0x40FFFFFF}, show_alpha}, 0xFF404040},
};

TEST_P(FfpSceneTest, PremodulateAndStageConstants) {
    for (const ChainCase& c : chain_cases) {
        SCOPED_TRACE(c.name);
        bool ended = false;
        // Runs one stage past the three of the table, so that a full chain is ended too.
        for (uint32_t s = 0; s < 4; ++s) {
            const ChainStage* st = s < 3 ? &c.stages[s] : nullptr;
            // Once a chain has ended, the later stages are switched off and lose their textures,
            // so nothing of a longer case before it stays behind. `st` is null only for stage 3.
            if (!st || st->colour_op == 0 || ended) {
                ended = true;
                stage(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
                stage(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
                (*dev)->SetTexture(s, nullptr);
                continue;
            }
            (*dev)->SetTexture(s, st->texture ? texture(st->texture) : nullptr);
            // As before, the vertices have one coordinate set for all stages to share.
            stage(s, D3DTSS_TEXCOORDINDEX, 0);
            stage(s, D3DTSS_COLOROP, st->colour_op);
            stage(s, D3DTSS_COLORARG1, st->colour1);
            stage(s, D3DTSS_COLORARG2, st->colour2);
            stage(s, D3DTSS_ALPHAOP, st->alpha_op);
            stage(s, D3DTSS_ALPHAARG1, st->alpha1);
            stage(s, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
            stage(s, D3DTSS_CONSTANT, st->constant);
        }
        screen_quad(0, 0, size, size, c.diffuse);
        Image image;
        if (!frame(image)) continue;
        EXPECT_TRUE(pixel_near(image, 32, 32, c.expected, tolerance));
    }
}

TEST_P(FfpSceneTest, LinearVertexFogByDepth) {
    set(D3DRS_FOGENABLE, 1);
    set(D3DRS_FOGCOLOR, 0x000000FF);
    set(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    set(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    set(D3DRS_FOGSTART, fbits(0.0f));
    set(D3DRS_FOGEND, fbits(1.0f));
    // Factor (1 - 0.25) / (1 - 0) = 0.75: white keeps 0xBF in red and green, and blue stays full
    // because the fog is blue.
    lit_quad(-1, -1, 0, 1, 0.25f, 0xFFFFFFFF); // a quarter of the way: three quarters of the colour
    // The same at depth 0.75 leaves a quarter, 0x40.
    lit_quad(0, -1, 1, 1, 0.75f, 0xFFFFFFFF);
    // Range fog counts the distance from the eye, not the depth: pixel (13, 13) is 0.876 away.
    set(D3DRS_RANGEFOGENABLE, 1);
    // Pixel centres lie on whole coordinates in Direct3D 9, so pixel 13 is clip -0.594; with y
    // 0.594 and depth 0.25 the length is 0.876. By depth alone it would be as bright as the quad
    // around it.
    lit_quad(-0.62f, 0.58f, -0.58f, 0.62f, 0.25f, 0xFFFFFFFF);
    set(D3DRS_RANGEFOGENABLE, 0);
    set(D3DRS_FOGENABLE, 0);
    // Drawn last over the bottom quarter with fog off; plain white shows that the fog states still
    // set no longer act.
    lit_quad(-1, -1, 1, -0.5f, 0.75f, 0xFFFFFFFF);

    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(pixel_near(image, 16, 16, 0xFFBFBFFF, tolerance));
    EXPECT_TRUE(pixel_near(image, 48, 16, 0xFF4040FF, tolerance));
    EXPECT_TRUE(pixel_near(image, 48, 60, 0xFFFFFFFF, tolerance));
    EXPECT_TRUE(pixel_near(image, 13, 13, 0xFF2020FF, tolerance)); // 1 - 0.876 of the colour
}

TEST_P(FfpSceneTest, VertexFogModeNoneTakesTheSpecularAlpha) {
    // Position, diffuse, specular, as the vertex format set below orders them. The alpha of
    // `specular` is the fog factor, 1 for no fog.
    struct FogVertex {
        float x, y, z;
        uint32_t diffuse, specular;
    };
    set(D3DRS_FOGENABLE, 1);
    set(D3DRS_FOGCOLOR, 0x000000FF);
    set(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    set(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    set(D3DRS_FOGSTART, fbits(0.0f));
    set(D3DRS_FOGEND, fbits(1.0f));
    (*dev)->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    // Left: the factor a quarter, whatever the depth; the specular colour is not added (specular off).
    // Right: a factor of one leaves the colour; bottom: the factor runs from 0 to 1 across the quad.
    auto quad = [&](float x0, float y0, float x1, float y1, float z, uint32_t spec_left, uint32_t spec_right) {
        // Left and right edges take their own specular colour, so the factor can run across the
        // quad.
        FogVertex v[4] = {{x0, y1, z, 0xFFFFFFFF, spec_left},
                          {x1, y1, z, 0xFFFFFFFF, spec_right},
                          {x0, y0, z, 0xFFFFFFFF, spec_left},
                          {x1, y0, z, 0xFFFFFFFF, spec_right}};
        EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(FogVertex)), D3D_OK);
    };
    // Alpha 0x40 keeps a quarter of the white. Linear fog at depth 0.9 would keep only a tenth, so
    // the start and end values set above are seen to be ignored.
    quad(-1, 0, 0, 1, 0.9f, 0x40FF0000, 0x40FF0000);
    quad(0, 0, 1, 1, 0.9f, 0xFF000000, 0xFF000000);
    // Alpha rises from 0 at pixel 0 to one at the right edge: all fog at the left, half at pixel
    // 32.
    quad(-1, -1, 1, 0, 0.1f, 0x00000000, 0xFF000000);

    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(pixel_near(image, 16, 16, 0xFF4040FF, tolerance));
    EXPECT_TRUE(pixel_near(image, 48, 16, 0xFFFFFFFF, tolerance));
    // The factor changes by about 4 steps of 255 per pixel here, hence the wider tolerance.
    EXPECT_TRUE(pixel_near(image, 0, 48, 0xFF0000FF, 6));
    EXPECT_TRUE(pixel_near(image, 32, 48, 0xFF8080FF, 6));
}

TEST_P(FfpSceneTest, StencilMarkThenTest) {
    // Mark the left half without touching the colours, then draw red where the mark is.
    set(D3DRS_STENCILENABLE, 1);
    set(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    set(D3DRS_STENCILREF, 1);
    set(D3DRS_COLORWRITEENABLE, 0);
    // The green must never show, since colour writes are off; the quad only puts 1 into a stencil
    // buffer that SetUp cleared to 0.
    screen_quad(0, 0, size / 2, size, 0xFF00FF00);
    set(D3DRS_COLORWRITEENABLE, 0xF);
    set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    // Covers the whole target, but only pixels whose stencil equals the reference, still 1, pass.
    // KEEP leaves the marks alone.
    screen_quad(0, 0, size, size, 0xFFFF0000);

    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(pixel_near(image, 10, 32, 0xFFFF0000, 0));
    // Column 31 is the last one marked and column 32 the first outside, so these two probes fix
    // the edge exactly.
    EXPECT_TRUE(pixel_near(image, 31, 5, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 32, 32, 0xFF000000, 0));
    EXPECT_TRUE(pixel_near(image, 60, 60, 0xFF000000, 0));
}

TEST_P(FfpSceneTest, CullingFollowsTheScreenWinding) {
    // Left: clockwise on screen; right: counter-clockwise.
    ScreenVertex cw[3] = {
        {4, 4, 0.5f, 1, 0xFFFF0000, 0, 0}, {28, 4, 0.5f, 1, 0xFFFF0000, 0, 0}, {4, 28, 0.5f, 1, 0xFFFF0000, 0, 0}};
    // The same kind of triangle with its last two corners exchanged, which turns the winding
    // round.
    ScreenVertex ccw[3] = {
        {36, 4, 0.5f, 1, 0xFF00FF00, 0, 0}, {36, 28, 0.5f, 1, 0xFF00FF00, 0, 0}, {60, 4, 0.5f, 1, 0xFF00FF00, 0, 0}};
    (*dev)->SetFVF(screen_fvf);
    set(D3DRS_CULLMODE, D3DCULL_CCW);
    (*dev)->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ScreenVertex));
    (*dev)->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ScreenVertex));
    // Moved down by 32 pixels so that the second pass, with the opposite cull mode, has its own
    // area.
    for (ScreenVertex& v : cw) v.y += 32;
    for (ScreenVertex& v : ccw) v.y += 32;
    set(D3DRS_CULLMODE, D3DCULL_CW);
    (*dev)->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ScreenVertex));
    (*dev)->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ScreenVertex));

    Image image;
    if (!frame(image)) return;
    // Upper row: counter-clockwise triangles are culled, so only the red one shows. Lower row: the
    // other way round, only the green one.
    EXPECT_TRUE(pixel_near(image, 8, 8, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 40, 8, 0xFF000000, 0));
    EXPECT_TRUE(pixel_near(image, 8, 40, 0xFF000000, 0));
    EXPECT_TRUE(pixel_near(image, 40, 40, 0xFF00FF00, 0));
}

TEST_P(FfpSceneTest, ProgramsAreCompiledOncePerState) {
    // The counters are compared by difference, since the pipeline is reached through a global
    // accessor and may have counted other draws.
    FfpPipeline& pipeline = ffp_pipeline();
    uint32_t before = pipeline.compile_count();
    // The program for this state must not have been compiled before the test starts, or the first
    // difference below would be 0.
    screen_quad(0, 0, size, size, 0xFF102030);
    uint32_t after_first = pipeline.compile_count();
    screen_quad(0, 0, size, size, 0xFF405060);
    set(D3DRS_TEXTUREFACTOR, 0xFF00FF00); // a uniform, not a new program
    // Neither the new vertex colours nor the new factor value may lead to another program.
    screen_quad(0, 0, size, size, 0xFF405060);
    EXPECT_EQ(pipeline.compile_count(), after_first);
    // Which argument a stage reads is part of the program itself, so this draw needs a second one.
    stage(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    screen_quad(0, 0, size, size, 0xFF405060);
    Image image;
    bool pixels = frame(image);
    // The null backend compiles nothing, so both differences are 0 there.
    EXPECT_EQ(after_first - before, pixels ? 1u : 0u);
    EXPECT_EQ(pipeline.compile_count() - after_first, pixels ? 1u : 0u);
    if (pixels) {
        EXPECT_TRUE(pixel_near(image, 32, 32, 0xFF00FF00, 0));
    }
}

// Three coordinates per vertex, for cube directions and for projection by the third.
struct TexturedVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v, w;
};
constexpr uint32_t textured_fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0);

// Adds textures and coordinate quads to the scene fixture. As a suite of its own it needs its own
// instantiation at the end.
class FfpTextureSceneTest : public FfpSceneTest {
protected:
    // A rectangle in clip space whose vertices all carry one texture coordinate.
    void coord_quad(float x0, float y0, float x1, float y1, float u, float v, float w) {
        // Equal coordinates at all corners make the whole quad read one place of the texture, so
        // the probe's colour tells which texel the tested state led to.
        TexturedVertex q[4] = {{x0, y1, 0.5f, 0xFFFFFFFF, u, v, w},
                               {x1, y1, 0.5f, 0xFFFFFFFF, u, v, w},
                               {x0, y0, 0.5f, 0xFFFFFFFF, u, v, w},
                               {x1, y0, 0.5f, 0xFFFFFFFF, u, v, w}};
        (*dev)->SetFVF(textured_fvf);
        EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TexturedVertex)), D3D_OK);
    }

    // One texel per face, in the colours of `faces`.
    IDirect3DCubeTexture9* coloured_cube() {
        // The caller owns the cube, unlike the textures of the fixture, and must unbind and
        // release it. Null if it cannot be made.
        IDirect3DCubeTexture9* cube = nullptr;
        if (FAILED((*dev)->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr)))
            return nullptr;
        // Faces are locked by number in the order +x, -x, +y, -y, +z, -z, so the face constants
        // can index `faces` in the checks.
        for (uint32_t f = 0; f < 6; ++f) {
            D3DLOCKED_RECT r{};
            EXPECT_EQ(cube->LockRect(f, 0, &r, nullptr, 0), D3D_OK);
            std::memcpy(r.pBits, &faces[f], 4);
            cube->UnlockRect(f, 0);
        }
        return cube;
    }
    // Six different colours, so a wrong face cannot pass for the right one.
    static constexpr uint32_t faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

    // Two texels: red on the left half of u, green on the right; point sampled.
    IDirect3DTexture9* red_green(uint32_t sampler) {
        // Owned by the fixture, like those from texture(). The sampler states are set on the given
        // sampler and stay there.
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ((*dev)->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT r{};
        t->LockRect(0, &r, nullptr, 0);
        const uint32_t texels[2] = {0xFFFF0000, 0xFF00FF00};
        std::memcpy(r.pBits, texels, 8);
        t->UnlockRect(0);
        textures.push_back(t);
        // 1 is point filtering. Linear filtering would mix the two texels, and the exact colours
        // the tests expect would be lost.
        for (D3DSAMPLERSTATETYPE f : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER}) (*dev)->SetSamplerState(sampler, f, 1);
        (*dev)->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        return t;
    }
};

TEST_P(FfpTextureSceneTest, TextureTransformsAndProjection) {
    (*dev)->SetTexture(0, red_green(0));
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    D3DMATRIX shift = matrix_identity();
    shift._31 = 0.5f; // third row: the translation of two-component coordinates
    (*dev)->SetTransform(D3DTS_TEXTURE0, &shift);

    // The matrix is set but the transform flags are still off, so 0.25 stays in the red half.
    coord_quad(-1, 0, -0.5f, 1, 0.25f, 0.5f, 1.0f); // no transform: red
    stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // The third coordinate, 1, brings in the third row: 0.25 + 1 × 0.5 = 0.75.
    coord_quad(-0.5f, 0, 0, 1, 0.25f, 0.5f, 1.0f); // shifted by half: green
    D3DMATRIX identity = matrix_identity();
    (*dev)->SetTransform(D3DTS_TEXTURE0, &identity);
    // Back to the identity, so the division by the third coordinate is the only change to the
    // coordinates.
    stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    coord_quad(0, 0, 0.5f, 1, 0.6f, 0.2f, 2.0f); // divided by the third: u 0.3, red
    stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    // The same coordinates as the quad before; only the PROJECTED flag is gone, and the colour
    // changes with it.
    coord_quad(0.5f, 0, 1, 1, 0.6f, 0.2f, 2.0f); // not divided: u 0.6, green
    stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    (*dev)->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    // u 1.25 stops at the edge and reads the last texel; wrapped, the quad after it reads 0.25,
    // the first.
    coord_quad(-1, -1, 0, 0, 1.25f, 0.5f, 1.0f); // clamped past the edge: green
    (*dev)->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    coord_quad(0, -1, 1, 0, 1.25f, 0.5f, 1.0f); // wrapped: red

    Image image;
    if (!frame(image)) return;
    // The top row holds four quads of 16 columns each and the bottom row two of 32; each is probed
    // near its middle.
    EXPECT_TRUE(pixel_near(image, 4, 8, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 20, 8, 0xFF00FF00, 0));
    EXPECT_TRUE(pixel_near(image, 36, 8, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 52, 8, 0xFF00FF00, 0));
    EXPECT_TRUE(pixel_near(image, 16, 48, 0xFF00FF00, 0));
    EXPECT_TRUE(pixel_near(image, 48, 48, 0xFFFF0000, 0));
}

TEST_P(FfpTextureSceneTest, CubeTextureByDirectionAndByCameraSpaceNormal) {
    IDirect3DCubeTexture9* cube = coloured_cube();
    ASSERT_NE(cube, nullptr);
    (*dev)->SetTexture(0, cube);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The three coordinates are a direction here, and its longest axis picks the face.
    coord_quad(-1, 0, 0, 1, 1, 0, 0); // +x
    coord_quad(0, 0, 1, 1, 0, -1, 0); // -y
    // From here the coordinates come from the normals, so lit_quad can be used although its
    // vertices have none.
    stage(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    lit_quad(-1, -1, 1, 0, 0.5f, 0xFFFFFFFF); // normals face the camera: -z
    Image image;
    // The result is kept so that the cube is unbound and released on both backends before the null
    // one returns.
    bool pixels = frame(image);
    (*dev)->SetTexture(0, nullptr);
    cube->Release();
    if (!pixels) return;
    EXPECT_TRUE(pixel_near(image, 16, 16, faces[D3DCUBEMAP_FACE_POSITIVE_X], 0));
    EXPECT_TRUE(pixel_near(image, 48, 16, faces[D3DCUBEMAP_FACE_NEGATIVE_Y], 0));
    EXPECT_TRUE(pixel_near(image, 32, 48, faces[D3DCUBEMAP_FACE_NEGATIVE_Z], 0));
}

TEST_P(FfpTextureSceneTest, CameraSpacePositionAndReflectionCoordinates) {
    // Camera-space x as u over a wrapping red/green texture: x -0.75 and 0.25 read red, -0.25 and 0.75 green.
    (*dev)->SetTexture(0, red_green(0));
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    (*dev)->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // The view is the identity, so camera x runs from -1 to 1 across the target. Wrapping turns
    // -0.75 into 0.25 and -0.25 into 0.75, which gives four stripes, probed at columns 8, 24, 40
    // and 56.
    lit_quad(-1, 0, 1, 1, 0.5f, 0xFFFFFFFF);

    // The reflection of the view on a face turned 45 degrees to the left points along -x.
    IDirect3DCubeTexture9* cube = coloured_cube();
    ASSERT_NE(cube, nullptr);
    (*dev)->SetTexture(0, cube);
    stage(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    set(D3DRS_LOCALVIEWER, 0);
    // The view direction is (0, 0, 1) and N is (n, 0, n), so R = I - 2 (N·I) N = (0, 0, 1) - (1,
    // 0, 1) = (-1, 0, 0). lit_quad cannot be used because its normals are fixed.
    const float n = -0.70710678f;
    LitVertex v[4] = {{-1, 0, 0.5f, n, 0, n, 0xFFFFFFFF},
                      {1, 0, 0.5f, n, 0, n, 0xFFFFFFFF},
                      {-1, -1, 0.5f, n, 0, n, 0xFFFFFFFF},
                      {1, -1, 0.5f, n, 0, n, 0xFFFFFFFF}};
    (*dev)->SetFVF(lit_fvf);
    (*dev)->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex));

    Image image;
    bool pixels = frame(image);
    (*dev)->SetTexture(0, nullptr);
    cube->Release();
    if (!pixels) return;
    EXPECT_TRUE(pixel_near(image, 8, 16, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 24, 16, 0xFF00FF00, 0));
    EXPECT_TRUE(pixel_near(image, 40, 16, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 56, 16, 0xFF00FF00, 0));
    EXPECT_TRUE(pixel_near(image, 32, 48, faces[D3DCUBEMAP_FACE_NEGATIVE_X], 0));
}

TEST_P(FfpTextureSceneTest, BumpEnvironmentMapShiftsTheNextStage) {
    IDirect3DTexture9* bump = nullptr;
    ASSERT_EQ((*dev)->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump, nullptr), D3D_OK);
    // Handed to the fixture at once, so it is released even if an assertion below ends the test.
    textures.push_back(bump);
    D3DLOCKED_RECT r{};
    ASSERT_EQ(bump->LockRect(0, &r, nullptr, 0), D3D_OK);
    // V8U8 holds signed bytes, with 127 for one: 64 / 127 is 0.504. dv is 0, so only the first
    // matrix entry matters.
    const int8_t duv[2] = {64, 0}; // du about +0.5
    std::memcpy(r.pBits, duv, 2);
    bump->UnlockRect(0);
    (*dev)->SetTexture(0, bump);
    (*dev)->SetTexture(1, red_green(1));
    // Stage 0 adds no colour of its own to the result; its texture moves the coordinates with
    // which stage 1 reads.
    stage(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Both stages start from the same coordinates, those coord_quad gives.
    stage(1, D3DTSS_TEXCOORDINDEX, 0);
    stage(0, D3DTSS_BUMPENVMAT00, fbits(0.0f));
    // Shows that the operation by itself moves nothing, so the green of the next quad must come
    // from the matrix.
    coord_quad(-1, -1, 0, 1, 0.25f, 0.5f, 0); // a zero matrix leaves the coordinates: red
    stage(0, D3DTSS_BUMPENVMAT00, fbits(1.0f));
    // 0.25 + 0.504 × 1 = 0.754, in the green half.
    coord_quad(0, -1, 1, 1, 0.25f, 0.5f, 0); // u + du: green
    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(pixel_near(image, 16, 32, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 48, 32, 0xFF00FF00, 0));
}

TEST_P(FfpSceneTest, VertexBlendingWithOneWeight) {
    // The weight follows the position directly, as XYZB1 lays it out. It applies to world 0; world
    // 1 gets what is left up to 1.
    struct BlendVertex {
        float x, y, z, weight;
        uint32_t diffuse;
    };
    D3DMATRIX right = matrix_identity(), left = right;
    // With row vectors the fourth row holds the translation: half a clip unit, or 16 pixels, to
    // each side.
    right._41 = 0.5f;
    left._41 = -0.5f;
    (*dev)->SetTransform(D3DTS_WORLD, &right);
    (*dev)->SetTransform(D3DTS_WORLD1, &left);
    set(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    (*dev)->SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    // One small quad at the centre, drawn with weights 1 (all world 0) and 0 (all world 1), and a quad in
    // the top row whose weight 0.75 puts it a quarter of the way from the first to the second world.
    for (float weight : {1.0f, 0.0f}) {
        uint32_t colour = weight == 1.0f ? 0xFFFF0000 : 0xFF00FF00;
        // Both quads have the same positions around the centre, so only the weight can send them
        // to different places.
        BlendVertex v[4] = {{-0.1f, 0.1f, 0.5f, weight, colour},
                            {0.1f, 0.1f, 0.5f, weight, colour},
                            {-0.1f, -0.1f, 0.5f, weight, colour},
                            {0.1f, -0.1f, 0.5f, weight, colour}};
        (*dev)->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(BlendVertex));
    }
    // x moves by 0.75 × 0.5 + 0.25 × -0.5 = 0.25. The positions reach from the top edge to about
    // row 6, clear of the other quads.
    BlendVertex v[4] = {{-0.1f, 1.0f, 0.5f, 0.75f, 0xFF0000FF},
                        {0.1f, 1.0f, 0.5f, 0.75f, 0xFF0000FF},
                        {-0.1f, 0.8f, 0.5f, 0.75f, 0xFF0000FF},
                        {0.1f, 0.8f, 0.5f, 0.75f, 0xFF0000FF}};
    (*dev)->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(BlendVertex));
    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(pixel_near(image, 48, 32, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 16, 32, 0xFF00FF00, 0));
    // The centre must stay black: a draw that ignored the world matrices would land there.
    EXPECT_TRUE(pixel_near(image, 32, 32, 0xFF000000, 0));
    EXPECT_TRUE(pixel_near(image, 40, 3, 0xFF0000FF, 0)); // x = 0.25 × 64 / 2 + 32
}

// The size stands between position and colour, where the vertex format puts it.
struct PointVertex {
    float x, y, z, size;
    uint32_t diffuse;
};
constexpr uint32_t point_fvf = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

// A point of odd size centred on a pixel covers whole pixels: `half` on each side of its centre.
::testing::AssertionResult point_extent(const Image& image, uint32_t cx, uint32_t cy, uint32_t half, uint32_t colour) {
    // Nine probes: the centre, the last covered pixel on each side and the first one past it, so a
    // point one pixel too large or too small fails. The coordinates are unsigned, so the point
    // must lie more than `half` pixels from the left and top edges.
    const uint32_t black = 0xFF000000;
    const struct {
        uint32_t x, y, want;
    } probes[] = {{cx, cy, colour},           {cx - half, cy, colour},    {cx + half, cy, colour},
                  {cx, cy - half, colour},    {cx, cy + half, colour},    {cx - half - 1, cy, black},
                  {cx + half + 1, cy, black}, {cx, cy - half - 1, black}, {cx, cy + half + 1, black}};
    for (const auto& p : probes) {
        ::testing::AssertionResult r = pixel_near(image, p.x, p.y, p.want, tolerance);
        // Stops at the first wrong probe and adds which point it belongs to.
        if (!r) return r << " (point at " << cx << ", " << cy << ", half size " << half << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_P(FfpSceneTest, PointSizesFromTheVertexTheStatesAndTheDistance) {
    // Identity transforms: clip x -0.5 is pixel 16, 0.5 pixel 48 (y likewise, downwards).
    auto point = [&](float x, float y, float z, float point_size, uint32_t colour) {
        PointVertex v = {x, y, z, point_size, colour};
        (*dev)->SetFVF(point_fvf);
        EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v), D3D_OK);
    };
    // Size 9 covers the centre and 4 pixels on each side.
    point(-0.5f, 0.5f, 0.5f, 9, 0xFFFF0000); // the vertex's size in pixels
    set(D3DRS_POINTSIZE_MAX, fbits(5.0f));
    // 9 is cut to 5, 2 pixels on each side. The maximum is raised again afterwards so that it does
    // not limit the later points.
    point(0.5f, 0.5f, 0.5f, 9, 0xFF00FF00); // clamped to the maximum
    set(D3DRS_POINTSIZE_MAX, fbits(64.0f));
    set(D3DRS_POINTSIZE_MIN, fbits(7.0f));
    // 2 becomes 7, 3 pixels on each side.
    point(0.5f, -0.5f, 0.5f, 2, 0xFF0000FF); // raised to the minimum
    set(D3DRS_POINTSIZE_MIN, fbits(1.0f));
    // Scaled: viewport height × size × sqrt(1 / (A + B·d + C·d²)); d = sqrt(0.75) from the eye.
    set(D3DRS_POINTSCALEENABLE, 1);
    set(D3DRS_POINTSCALE_A, fbits(0.0f));
    set(D3DRS_POINTSCALE_B, fbits(0.0f));
    set(D3DRS_POINTSCALE_C, fbits(1.0f));
    // The size is chosen to undo the scaling: 64 × (13 × sqrt(0.75) / 64) / sqrt(0.75) = 13
    // pixels, 6 on each side.
    point(-0.5f, -0.5f, 0.5f, 13.0f * std::sqrt(0.75f) / 64.0f, 0xFFFFFF00);
    set(D3DRS_POINTSCALEENABLE, 0);
    // Without a size in the vertex the point-size state gives it.
    set(D3DRS_POINTSIZE, fbits(3.0f));
    // The format has no size field, so the state's 3 pixels apply, without scaling because that is
    // off again.
    struct {
        float x, y, z;
        uint32_t diffuse;
    } plain = {0.0f, 0.0f, 0.5f, 0xFFFFFFFF};
    (*dev)->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &plain, sizeof plain), D3D_OK);

    Image image;
    if (!frame(image)) return;
    EXPECT_TRUE(point_extent(image, 16, 16, 4, 0xFFFF0000));
    EXPECT_TRUE(point_extent(image, 48, 16, 2, 0xFF00FF00));
    EXPECT_TRUE(point_extent(image, 48, 48, 3, 0xFF0000FF));
    EXPECT_TRUE(point_extent(image, 16, 48, 6, 0xFFFFFF00));
    EXPECT_TRUE(point_extent(image, 32, 32, 1, 0xFFFFFFFF));
}

TEST_P(FfpTextureSceneTest, PointSpritesSpanTheTextureAcrossEachPoint) {
    // Red, green / blue, white: the sprite shows the texture upright, (0, 0) at its top left.
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ((*dev)->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    // In the fixture's list before the lock, so a failed assertion cannot leave it unreleased.
    textures.push_back(t);
    D3DLOCKED_RECT r{};
    ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), D3D_OK);
    const uint32_t texels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    // Copied row by row, because the distance between rows is the texture's pitch, which may
    // exceed the 8 bytes of two texels.
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch, texels[y], 8);
    t->UnlockRect(0);
    for (D3DSAMPLERSTATETYPE f : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER}) (*dev)->SetSamplerState(0, f, D3DTEXF_POINT);
    (*dev)->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    (*dev)->SetTexture(0, t);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);

    // The vertex of a point with coordinates: size and colour as in PointVertex, then one
    // two-component set.
    struct SpriteVertex {
        float x, y, z, size;
        uint32_t diffuse;
        float u, v;
    };
    // A particle's vertex: position, size and colour, no coordinates of its own.
    (*dev)->SetFVF(point_fvf);
    set(D3DRS_POINTSPRITEENABLE, 1);
    // Centred on pixel (16, 16), it covers 6 to 26 both ways, so the probes at 11 and 21 fall in
    // different quarters of the texture.
    PointVertex sprite = {-0.5f, 0.5f, 0.5f, 21, 0xFFFFFFFF};
    EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &sprite, sizeof sprite), D3D_OK);
    // Without sprites the whole point reads the vertex's coordinates: the white texel.
    (*dev)->SetFVF(point_fvf | D3DFVF_TEX1);
    set(D3DRS_POINTSPRITEENABLE, 0);
    // Centred on pixel (48, 48). Probes at 43 and 53 would read red and white if the point were
    // still a sprite; both must be white.
    SpriteVertex plain = {0.5f, -0.5f, 0.5f, 21, 0xFFFFFFFF, 0.75f, 0.75f};
    EXPECT_EQ((*dev)->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &plain, sizeof plain), D3D_OK);
    // Sprites on, triangles keep their own coordinates.
    set(D3DRS_POINTSPRITEENABLE, 1);
    // (0.75, 0.25) is the green texel. Coordinates made up per pixel would show several colours
    // over this quad.
    coord_quad(0, 0, 1, 1, 0.75f, 0.25f, 0);

    Image image;
    if (!frame(image)) return;
    // One probe in each quarter fixes the orientation: a flip in either direction would exchange
    // two of these colours.
    EXPECT_TRUE(pixel_near(image, 11, 11, 0xFFFF0000, 0));
    EXPECT_TRUE(pixel_near(image, 21, 11, 0xFF00FF00, 0));
    EXPECT_TRUE(pixel_near(image, 11, 21, 0xFF0000FF, 0));
    EXPECT_TRUE(pixel_near(image, 21, 21, 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixel_near(image, 27, 16, 0xFF000000, 0)); // size 21: 10 pixels each side
    EXPECT_TRUE(pixel_near(image, 43, 43, 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixel_near(image, 53, 53, 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixel_near(image, 48, 16, 0xFF00FF00, 0));
}

// Every operation, argument modifier, coordinate source and fog and light kind makes a program that links.
TEST_P(FfpSceneTest, EveryOperationLinks) {
    FfpPipeline& pipeline = ffp_pipeline();
    // Taken first and compared at the end, so failures counted before this test do not matter.
    uint32_t failures = pipeline.link_failures();
    (*dev)->SetTexture(0, texture(0xFF808080));
    (*dev)->SetTexture(1, texture(0x80404040));
    stage(1, D3DTSS_TEXCOORDINDEX, 0);
    // The operation constants are consecutive, so the loop meets each from SELECTARG1 to LERP.
    for (uint32_t op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op) {
        stage(0, D3DTSS_COLOROP, op);
        // The two bump operations exist only for colour; the alpha side takes a plain one in their
        // place.
        stage(0, D3DTSS_ALPHAOP, op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE ? D3DTOP_SELECTARG1 : op);
        // Argument 0 is read by the operations with three operands, MULTIPLYADD and LERP.
        stage(0, D3DTSS_COLORARG0, D3DTA_SPECULAR);
        stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
        stage(0, D3DTSS_COLORARG2, D3DTA_TEMP | D3DTA_COMPLEMENT);
        stage(1, D3DTSS_COLOROP, op);
        stage(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        stage(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        // Set in the first round and kept, so from then on stage 1 writes to the temporary
        // register that stage 0 names as its second argument.
        stage(1, D3DTSS_RESULTARG, D3DTA_TEMP);
        screen_quad(0, 0, size, size, 0xFF808080);
    }
    // Ends the sweep over operations and sends stage 1's result back to current, so the lit draws
    // below vary only in lighting, fog and coordinates.
    stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    stage(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    stage(1, D3DTSS_RESULTARG, D3DTA_CURRENT);
    set(D3DRS_LIGHTING, 1);
    set(D3DRS_SPECULARENABLE, 1);
    set(D3DRS_LOCALVIEWER, 1);
    set(D3DRS_FOGENABLE, 1);
    D3DLIGHT9 light{};
    light.Range = 10;
    for (D3DLIGHTTYPE type : {D3DLIGHT_POINT, D3DLIGHT_SPOT, D3DLIGHT_DIRECTIONAL}) {
        // The type's value, 1 to 3, also serves as the light's index, so all three kinds are on
        // together.
        light.Type = type;
        (*dev)->SetLight(type, &light);
        (*dev)->LightEnable(type, 1);
    }
    // Pairs of vertex mode and table mode; one of the two is NONE in each.
    const uint32_t fogs[][2] = {{D3DFOG_LINEAR, D3DFOG_NONE}, {D3DFOG_EXP, D3DFOG_NONE}, {D3DFOG_EXP2, D3DFOG_NONE},
                                {D3DFOG_NONE, D3DFOG_LINEAR}, {D3DFOG_NONE, D3DFOG_EXP}, {D3DFOG_NONE, D3DFOG_EXP2}};
    const uint32_t sources[] = {0, D3DTSS_TCI_CAMERASPACENORMAL, D3DTSS_TCI_CAMERASPACEPOSITION,
                                D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTSS_TCI_SPHEREMAP};
    // Six draws step through several lists at once: the five sources with the first used twice,
    // transform counts 1, 2, 3, 4, 1, 2, and projection and clip planes on odd rounds. 0x21
    // enables planes 0 and 5.
    for (int i = 0; i < 6; ++i) {
        set(D3DRS_FOGVERTEXMODE, fogs[i][0]);
        set(D3DRS_FOGTABLEMODE, fogs[i][1]);
        stage(0, D3DTSS_TEXCOORDINDEX, sources[i % 5]);
        stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, (i % 4 + 1) | (i % 2 ? D3DTTFF_PROJECTED : 0));
        set(D3DRS_CLIPPLANEENABLE, i % 2 ? 0x21 : 0);
        lit_quad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    }
    Image image;
    // Only linking matters here, so neither the pixels nor the returned flag is looked at.
    frame(image);
    EXPECT_EQ(pipeline.link_failures(), failures);
}

// Gives the parameter a readable suffix; gtest allows only letters, digits and underscores in test
// names.
std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::gl ? "gl" : "null";
}

// A parameterised suite runs only if it is instantiated under its own class, so the derived
// fixture needs the second line although it inherits from the first.
INSTANTIATE_TEST_SUITE_P(Backends, FfpSceneTest, ::testing::Values(Backend::gl, Backend::null), backend_name);
INSTANTIATE_TEST_SUITE_P(Backends, FfpTextureSceneTest, ::testing::Values(Backend::gl, Backend::null), backend_name);

} // namespace
