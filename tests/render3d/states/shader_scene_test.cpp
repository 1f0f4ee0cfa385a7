// Tiny scenes drawn through linked vertex shader variants and the pixel shaders on Mesa's GL: a lit quad
// against the fixed-function pipeline, a scattering sky, a skinned strip and the glow taps. On the null
// backend the same draws run without pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d3d/d3dx9.h"
#include "render3d/mesh/vertex_kind.h"
#include "tests/render3d/states/shader_fixture.h"

using namespace d3d;

namespace {

constexpr uint32_t size = 64;
constexpr uint32_t background = 0xFF000000;

class ShaderScene : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.device) << "no device on this backend";
        pixels = f.device.has_pixels();
        IDirect3DDevice9* d = f.device.get();
        D3DMATRIX identity = matrix_identity();
        d->SetTransform(D3DTS_WORLD, &identity);
        d->SetTransform(D3DTS_VIEW, &identity);
        // Orthographic: x and y from -2 to 2 across the target, z from 0 to 10.
        D3DMATRIX projection = identity;
        projection._11 = projection._22 = 0.5f;
        projection._33 = 0.1f;
        d->SetTransform(D3DTS_PROJECTION, &projection);
        d->SetRenderState(D3DRS_ZENABLE, 0);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    void begin() {
        f.device->BeginScene();
        f.device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
    }

    void end(test::Image& image) {
        f.device->EndScene();
        if (pixels) {
            ASSERT_TRUE(test::read_back(f.device.get(), image));
        }
    }

    // Binds a variant and uploads its constants, as the flush does.
    void bind(ShaderVariant* v) {
        ASSERT_NE(v, nullptr);
        f.device->SetVertexShader(v->shader);
        f.device->SetVertexDeclaration(v->declaration);
        f.shader.upload_constants(v);
    }

    // A strip of `kind` vertices drawn through the variant, or fixed-function without one.
    void draw_strip(int kind, ShaderVariant* v, const void* vertices, uint32_t triangles, test::Image& image) {
        begin();
        if (v) {
            bind(v);
        } else {
            f.device->SetVertexShader(nullptr);
            f.device->SetFVF(vertex_kind_info(kind)->fvf);
        }
        EXPECT_EQ(f.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, vertices, vertex_kind_info(kind)->stride),
                  D3D_OK);
        end(image);
        f.device->SetVertexShader(nullptr);
    }

    test::ShaderFixture f{GetParam(), size};
    bool pixels = false;
};

struct StandardVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};

TEST_P(ShaderScene, ALitQuadMatchesTheFixedFunctionPipeline) {
    IDirect3DDevice9* d = f.device.get();
    // A mesh turned and moved, seen by a moved camera; normals tilted apart so the light varies.
    D3DMATRIX world = matrix_identity();
    float a = 0.35f;
    world._11 = std::cos(a), world._13 = -std::sin(a), world._31 = std::sin(a), world._33 = std::cos(a);
    world._41 = 0.2f, world._43 = 4.0f;
    D3DMATRIX view = matrix_identity();
    view._41 = -0.1f, view._43 = 1.0f;
    d->SetTransform(D3DTS_WORLD, &world);
    d->SetTransform(D3DTS_VIEW, &view);
    D3DMATERIAL9 m{};
    m.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m.Ambient = {0.3f, 0.2f, 0.1f, 1.0f};
    m.Specular = {0.4f, 0.4f, 0.4f, 1.0f};
    m.Power = 6.0f;
    d->SetMaterial(&m);
    d->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    d->SetRenderState(D3DRS_SPECULARENABLE, 1);
    d->SetRenderState(D3DRS_LOCALVIEWER, 1);
    D3DLIGHT9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    sun.Specular = {0.5f, 0.5f, 0.5f, 1.0f};
    sun.Direction = {0.3f, -0.4f, 0.866f};
    D3DLIGHT9 lamp{};
    lamp.Type = D3DLIGHT_POINT;
    lamp.Diffuse = {0.2f, 0.5f, 0.7f, 1.0f};
    lamp.Position = {1.0f, 1.0f, 2.0f};
    lamp.Range = 100.0f;
    lamp.Attenuation0 = 1.0f;
    lamp.Attenuation1 = 0.2f;
    for (const D3DLIGHT9* l : {&sun, &lamp}) {
        uint32_t i = f.light_slots++;
        d->SetLight(i, l);
        d->LightEnable(i, 1);
    }
    const float s = 0.4f;
    StandardVertex quad[4] = {
        {-1.5f, 1.5f, 0.0f, -s, s, -1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
        {1.5f, 1.5f, 0.0f, s, s, -1.0f, 0xFFFFC0A0, 1.0f, 0.0f},
        {-1.5f, -1.5f, 0.0f, -s, -s, -1.0f, 0xFFA0C0FF, 0.0f, 1.0f},
        {1.5f, -1.5f, 0.0f, s, -s, -1.0f, 0xFFFFFFFF, 1.0f, 1.0f},
    };
    for (StandardVertex& v : quad) {
        float n = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
        v.nx /= n, v.ny /= n, v.nz /= n;
    }

    test::Image fixed, shaded;
    draw_strip(VERTEX_STANDARD, nullptr, quad, 2, fixed);
    ShaderVariant* v = f.shader.create_variant(vertex_kind_info(VERTEX_STANDARD), 0, -1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->directional_lights, 1);
    EXPECT_EQ(v->point_lights, 1);
    draw_strip(VERTEX_STANDARD, v, quad, 2, shaded);
    if (!pixels) return;
    // Lit, not flat: the corners differ.
    EXPECT_GT(test::colour_distance(fixed.at(12, 12), fixed.at(50, 50)), 20);
    EXPECT_NE(fixed.at(32, 32), background);
    EXPECT_TRUE(test::images_near(fixed, shaded, 3, 8));
}

// Without lighting the device passes the vertex colour whatever the colour-vertex state and the material
// sources say; a fog-texture variant of the same draw must too.
TEST_P(ShaderScene, AnUnlitQuadKeepsItsVertexColoursAsTheFixedFunctionPipeline) {
    IDirect3DDevice9* d = f.device.get();
    f.set_lighting(false);
    D3DMATERIAL9 m{};
    m.Diffuse = {0.2f, 0.4f, 0.6f, 1.0f};
    m.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    d->SetMaterial(&m);
    d->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
    StandardVertex quad[4] = {
        {-1.5f, 1.5f, 2.0f, 0, 0, -1, 0xFFFF0000, 0, 0},
        {1.5f, 1.5f, 2.0f, 0, 0, -1, 0xFF00FF00, 1, 0},
        {-1.5f, -1.5f, 2.0f, 0, 0, -1, 0xFF0000FF, 0, 1},
        {1.5f, -1.5f, 2.0f, 0, 0, -1, 0xFFFFFF00, 1, 1},
    };
    struct Case {
        uint32_t colour_vertex, diffuse_source;
    };
    for (Case c : {Case{0, D3DMCS_COLOR1}, Case{1, D3DMCS_MATERIAL}, Case{1, D3DMCS_COLOR1}}) {
        d->SetRenderState(D3DRS_COLORVERTEX, c.colour_vertex);
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.diffuse_source);
        test::Image fixed, shaded;
        draw_strip(VERTEX_STANDARD, nullptr, quad, 2, fixed);
        ShaderVariant* v = f.shader.create_variant(vertex_kind_info(VERTEX_STANDARD), 0x004, 2);
        ASSERT_NE(v, nullptr);
        draw_strip(VERTEX_STANDARD, v, quad, 2, shaded);
        if (!pixels) continue;
        // Red towards the top left, yellow towards the bottom right.
        EXPECT_GT(test::colour_distance(fixed.at(10, 10), fixed.at(54, 54)), 100);
        EXPECT_TRUE(test::images_near(fixed, shaded, 3, 8)) << c.colour_vertex << " " << c.diffuse_source;
    }
}

struct UvwVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v, w;
};

// Three-float coordinates reach the pixel stage whole: a cube texture shows the face they point at.
TEST_P(ShaderScene, ThreeFloatCoordinatesPassWhole) {
    IDirect3DDevice9* d = f.device.get();
    const uint32_t faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(d->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    for (uint32_t face = 0; face < 6; ++face) {
        D3DLOCKED_RECT r{};
        ASSERT_EQ(cube->LockRect(face, 0, &r, nullptr, 0), D3D_OK);
        std::memcpy(r.pBits, &faces[face], 4);
        cube->UnlockRect(face, 0);
    }
    d->SetTexture(0, cube);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Every vertex points mostly along -z.
    UvwVertex quad[4] = {{-1.5f, 1.5f, 2.0f, 0xFFFFFFFF, 0.2f, 0.1f, -1.0f},
                         {1.5f, 1.5f, 2.0f, 0xFFFFFFFF, 0.2f, 0.1f, -1.0f},
                         {-1.5f, -1.5f, 2.0f, 0xFFFFFFFF, 0.2f, 0.1f, -1.0f},
                         {1.5f, -1.5f, 2.0f, 0xFFFFFFFF, 0.2f, 0.1f, -1.0f}};
    test::Image fixed, shaded;
    draw_strip(VERTEX_UVW, nullptr, quad, 2, fixed);
    ShaderVariant* v = f.shader.create_variant(vertex_kind_info(VERTEX_UVW), 0x004, 2);
    ASSERT_NE(v, nullptr);
    draw_strip(VERTEX_UVW, v, quad, 2, shaded);
    d->SetTexture(0, nullptr);
    cube->Release();
    if (!pixels) return;
    EXPECT_TRUE(test::pixel_near(fixed, 32, 32, faces[D3DCUBEMAP_FACE_NEGATIVE_Z], 0));
    EXPECT_TRUE(test::pixel_near(shaded, 32, 32, faces[D3DCUBEMAP_FACE_NEGATIVE_Z], 0));
}

// A particle (position, size, colour) drawn as a point sprite: the variant's size and the fixed pixel
// stage's sprite coordinates give what the fixed-function pipeline gives.
TEST_P(ShaderScene, PointSpritesThroughAVariantMatchTheFixedFunctionPipeline) {
    IDirect3DDevice9* d = f.device.get();
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT r{};
    ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), D3D_OK);
    const uint32_t texels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch, texels[y], 8);
    t->UnlockRect(0);
    d->SetTexture(0, t);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
    struct {
        float x, y, z, size;
        uint32_t diffuse;
    } particle = {0.0f, 0.0f, 2.0f, 21.0f, 0xFFFFFFFF};
    ASSERT_EQ(vertex_kind_info(VERTEX_POINT)->stride, sizeof particle);
    ShaderVariant* v = f.shader.create_variant(vertex_kind_info(VERTEX_POINT), 0x004, 2);
    ASSERT_NE(v, nullptr);
    test::Image images[2];
    for (int shaded = 0; shaded < 2; ++shaded) {
        begin();
        if (shaded) {
            bind(v);
        } else {
            d->SetVertexShader(nullptr);
            d->SetFVF(vertex_kind_info(VERTEX_POINT)->fvf);
        }
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &particle, sizeof particle), D3D_OK);
        end(images[shaded]);
        d->SetVertexShader(nullptr);
    }
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
    d->SetTexture(0, nullptr);
    t->Release();
    if (!pixels) return;
    for (const test::Image& image : images) {
        EXPECT_TRUE(test::pixel_near(image, 27, 27, 0xFFFF0000, 0));
        EXPECT_TRUE(test::pixel_near(image, 37, 27, 0xFF00FF00, 0));
        EXPECT_TRUE(test::pixel_near(image, 27, 37, 0xFF0000FF, 0));
        EXPECT_TRUE(test::pixel_near(image, 37, 37, 0xFFFFFFFF, 0));
        EXPECT_TRUE(test::pixel_near(image, 32, 43, background, 0));
    }
}

// The colour scattering gives a white surface at distance s along a view making angle theta with the
// direction to the sun, after the documented model: the inscattered light, plus the surface's own sunlight
// through the extinction weighted by the extinction term's multiplier, which the engine uploads as 0.
struct Rgb {
    double r, g, b;
};

Rgb scattered(const ScatteringParams& p, double s, double cos_theta) {
    double out[3];
    for (int i = 0; i < 3; ++i) {
        double rm = p.rayleigh_multiplier, mm = p.mie_multiplier, g = p.phase_g;
        double beta = 100.0 * rm * p.rayleigh[i] + 100.0 * mm * (p.mie1[i] + p.mie2[i]);
        double extinction = std::exp(-beta * p.distance_modifier * s);
        double rayleigh = 5.9683104 * rm * p.rayleigh[i] * (1.0 + cos_theta * cos_theta);
        double mie = 7.957747 * mm * p.mie1[i] * (1.0 - g * g) / std::pow(1.0 + g - 2.0 * g * cos_theta, 1.5);
        double sun = p.sun_colour[i] * p.sun_intensity;
        double inscattering = (rayleigh + mie) / beta * (1.0 - extinction) * sun * p.inscattering_multiplier;
        const double extinction_multiplier = 0.0;
        out[i] = std::min(1.0, p.terrain_reflectance[i] * sun * extinction * extinction_multiplier + inscattering);
    }
    return {out[0], out[1], out[2]};
}

uint32_t to_argb(const Rgb& c) {
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

TEST_P(ShaderScene, ASkyQuadTakesTheScatteredColour) {
    IDirect3DDevice9* d = f.device.get();
    // Far away, in orthographic view: x and y from -2000 to 2000, z up to 10000.
    D3DMATRIX projection = matrix_identity();
    projection._11 = projection._22 = 1.0f / 2000.0f;
    projection._33 = 1.0f / 10000.0f;
    d->SetTransform(D3DTS_PROJECTION, &projection);
    // The pixel shows the specular output: what the scattering gives a white surface.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    ShaderVariant* v = f.shader.get_variant(VERTEX_STANDARD, 0, 13, 0x040);
    ASSERT_NE(v, nullptr);

    // A quad straight ahead at 3000 units: its corners share their distance and their angle to the sun,
    // so the whole quad takes their colour. The sun ahead of the camera, then behind it.
    StandardVertex quad[4] = {
        {-400.0f, 400.0f, 3000.0f, 0, 0, -1, 0xFFFFFFFF, 0, 0},
        {400.0f, 400.0f, 3000.0f, 0, 0, -1, 0xFFFFFFFF, 1, 0},
        {-400.0f, -400.0f, 3000.0f, 0, 0, -1, 0xFFFFFFFF, 0, 1},
        {400.0f, -400.0f, 3000.0f, 0, 0, -1, 0xFFFFFFFF, 1, 1},
    };
    const double distance = std::sqrt(3000.0 * 3000.0 + 2.0 * 400.0 * 400.0);
    ScatteringParams p;
    p.sun_intensity = 10.0f;
    uint32_t ahead = 0, behind = 0;
    for (float z : {-1.0f, 1.0f}) {
        p.sun_direction[0] = p.sun_direction[1] = 0.0f;
        p.sun_direction[2] = z; // the direction the sunlight travels
        f.shader.set_scattering(p);
        test::Image image;
        begin();
        bind(v);
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(StandardVertex)), D3D_OK);
        end(image);
        if (!pixels) continue;
        uint32_t expected = to_argb(scattered(p, distance, -z * 3000.0 / distance));
        EXPECT_TRUE(test::pixel_near(image, 32, 32, expected, 3));
        (z < 0 ? ahead : behind) = image.at(32, 32);
        EXPECT_EQ(image.at(4, 4), background);
    }
    if (!pixels) return;
    // Mie light gathers towards the sun.
    EXPECT_GT(test::colour_distance(ahead, behind), 5);
    EXPECT_GT(ahead & 0xFF, behind & 0xFF);
}

struct SkinVertex {
    float x, y, z;
    float weights[3];
    float nx, ny, nz;
    float t1[3];
    int16_t bones[4];
    float t3[4];
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(SkinVertex) == 84);

TEST_P(ShaderScene, ASkinnedStripFollowsItsTwoBones) {
    IDirect3DDevice9* d = f.device.get();
    f.set_lighting(false);
    ShaderVariant* v = f.shader.get_variant(VERTEX_SKIN, 0, 1, 0);
    ASSERT_NE(v, nullptr);
    auto vertex = [](float x, float y, int16_t bone, float w) {
        SkinVertex s{};
        s.x = x, s.y = y, s.z = 5.0f;
        s.weights[0] = w;
        s.weights[1] = 1.0f - w;
        s.nz = -1.0f;
        // Each influence in its own bone's space (here the same point for both), and each bone by its
        // first register, as mesh files lay skinned vertices out.
        s.t1[0] = x, s.t1[1] = y, s.t1[2] = 5.0f;
        s.t3[2] = -1.0f;
        s.bones[0] = int16_t(3 * bone);
        s.bones[1] = int16_t(3 * (bone == 2 ? 5 : 2));
        s.diffuse = 0xFFFFFFFF;
        return s;
    };
    // The left column on bone 2, the right on bone 5, the middle half and half.
    SkinVertex strip[6] = {vertex(-1.5f, 1.0f, 2, 1.0f),  vertex(-1.5f, -1.0f, 2, 1.0f), vertex(-1.0f, 1.0f, 2, 0.5f),
                           vertex(-1.0f, -1.0f, 2, 0.5f), vertex(-0.5f, 1.0f, 5, 1.0f),  vertex(-0.5f, -1.0f, 5, 1.0f)};
    // Six bones, three registers each (the transposed matrix, rows 0 to 2); all but 2 and 5 squash the
    // vertex to the origin, bone 5 moves it 2 units right.
    std::vector<float> bones(6 * 12, 0.0f);
    for (int b : {2, 5}) {
        float* r = &bones[size_t(b) * 12];
        r[0] = r[5] = r[10] = 1.0f;
        r[3] = b == 5 ? 2.0f : 0.0f;
    }
    test::Image image;
    begin();
    bind(v);
    ASSERT_GE(f.shader.set_constant(v, sc_hardware_bone_matrix, bones.data(), 18, 0), 0);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4, strip, sizeof(SkinVertex)), D3D_OK);
    end(image);
    if (!pixels) return;
    // x from -1.5 to 1.5 covers pixels 8 to 56; y from -1 to 1 pixels 16 to 48.
    for (uint32_t x : {10u, 20u, 30u, 40u, 54u}) EXPECT_TRUE(test::pixel_near(image, x, 32, 0xFFFFFFFF, 2)) << x;
    for (uint32_t x : {4u, 60u}) EXPECT_EQ(image.at(x, 32), background) << x;
    EXPECT_EQ(image.at(32, 10), background);
}

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

TEST_P(ShaderScene, GlowTapsWeighAsTheirConstants) {
    IDirect3DDevice9* d = f.device.get();
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture9* textures[4] = {};
    for (int s = 0; s < 4; ++s) {
        ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[s], nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(textures[s]->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &colours[s], 4);
        textures[s]->UnlockRect(0);
        d->SetTexture(uint32_t(s), textures[s]);
    }
    PixelShaderRecord* glow = f.pixel_shaders.get(VERTEX_SCREEN, 0, 0x03000401, 0);
    ASSERT_NE(glow, nullptr);
    d->SetPixelShader(glow->shader);
    f.pixel_shaders.set_constants(glow, false);
    d->SetVertexShader(nullptr);
    d->SetFVF(vertex_kind_info(VERTEX_SCREEN)->fvf);
    ScreenVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                            {float(size), 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                            {0, float(size), 0.5f, 1, 0xFFFFFFFF, 0, 1},
                            {float(size), float(size), 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    test::Image image;
    begin();
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    end(image);
    d->SetPixelShader(nullptr);
    for (IDirect3DTexture9* t : textures) t->Release();
    if (!pixels) return;
    // Red 5 + white 2, green 4 + 2, blue 3 + 2 twenty-sixths of 255.
    uint32_t expected = 0xFF000000u | uint32_t(std::lround(255.0 * 7 / 26)) << 16 |
                        uint32_t(std::lround(255.0 * 6 / 26)) << 8 | uint32_t(std::lround(255.0 * 5 / 26));
    EXPECT_TRUE(test::pixel_near(image, 32, 32, expected, 2));
    EXPECT_TRUE(test::pixel_near(image, 1, 62, expected, 2));
}

INSTANTIATE_TEST_SUITE_P(Backends, ShaderScene, ::testing::Values(Backend::gl, Backend::null),
                         [](const auto& info) { return info.param == Backend::gl ? "Gl" : "Null"; });

} // namespace
