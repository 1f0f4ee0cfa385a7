// A finely tessellated square drawn on Mesa's GL through the mesh draw path: lit by the game's lights its probe
// pixels match the fixed-function lighting formula worked out here, and device fog, the fog ramp and the
// height-fog texture blend it by distance.
#include "platform/d3d/d3dx9.h"
#include "render3d/scene/fog_block.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <numbers>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace d3d;

namespace {

constexpr uint32_t width = 800, height = 600;
constexpr int cells = 64;
constexpr float plane_z = 5.0f;

struct StandardVertex {
    float x, y, z, nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};

// World x, y of a screen pixel under the orthographic projection below ([-2, 2] on both axes).
float world_x(uint32_t px) { return (float(px) + 0.5f) / float(width) * 4.0f - 2.0f; }
float world_y(uint32_t py) { return 2.0f - (float(py) + 0.5f) / float(height) * 4.0f; }

class LightingScene : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(width, height, 60));
        d3d::set_backend(Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        IDirect3DDevice9* d = device_object.device;
        D3DMATRIX identity = matrix_identity();
        d->SetTransform(D3DTS_VIEW, &identity);
        D3DMATRIX projection = identity;
        projection._11 = projection._22 = 0.5f;
        projection._33 = 0.1f;
        d->SetTransform(D3DTS_PROJECTION, &projection);
        d->SetRenderState(D3DRS_AMBIENT, 0);
        build_square();
    }
    void TearDown() override {
        delete square;
        square = nullptr;
        DeviceObjectFixture::TearDown();
    }

    // cells × cells quads over [-2, 2]² at z = 5 + slope · x, normals toward the camera.
    void build_square(float slope = 0.0f, uint32_t diffuse = 0xFFFFFFFF) {
        delete square;
        square = new plane(VERTEX_STANDARD, 1);
        const int side = cells + 1;
        square->create(side * side, 2 * cells * cells, 1, 1);
        uint32_t stride = 0;
        auto* base = static_cast<uint8_t*>(square->get_vertices(&stride));
        ASSERT_EQ(stride, sizeof(StandardVertex));
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                float x = -2.0f + 4.0f * float(i) / cells, y = -2.0f + 4.0f * float(j) / cells;
                auto* v = reinterpret_cast<StandardVertex*>(base + size_t(j * side + i) * stride);
                *v = {x, y, plane_z + slope * x, 0, 0, -1, diffuse, 0, 0};
            }
        int t = 0;
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                auto at = [&](int di, int dj) { return uint16_t((j + dj) * side + i + di); };
                square->set_triangle(t++, 0, at(0, 0), at(1, 0), at(1, 1));
                square->set_triangle(t++, 0, at(0, 0), at(1, 1), at(0, 1));
            }
        Material& m = square->materials[0];
        m.diffuse = m.ambient = {255, 255, 255, 255};
        m.texture_mode = 0;
        m.blend_mode = 0;
        m.raster_flags = 2; // no culling
        m.pass = 1;
        square->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    }

    void render(test::Image& image, FogBlock* fog = nullptr) {
        IDirect3DDevice9* d = device_object.device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        if (fog) fog->apply(FogBlock::mode_device, -1, 0.0f);
        square->draw(nullptr, 1);
        if (fog) fog->disable();
        d->EndScene();
        ASSERT_TRUE(test::read_back(d, image));
    }

    plane* square = nullptr;
};

// Diffuse term of a device light at a point of the square (normal toward -z, white material).
float diffuse_factor(const D3DLIGHT9& l, float x, float y) {
    const float n[3] = {0, 0, -1};
    if (l.Type == D3DLIGHT_DIRECTIONAL) {
        float len =
            std::sqrt(l.Direction.x * l.Direction.x + l.Direction.y * l.Direction.y + l.Direction.z * l.Direction.z);
        return std::max(0.0f, -(n[2] * l.Direction.z) / len);
    }
    float to[3] = {l.Position.x - x, l.Position.y - y, l.Position.z - plane_z};
    float dist = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    if (dist > l.Range) return 0.0f;
    float lambert = std::max(0.0f, n[2] * to[2] / dist);
    float attenuation = 1.0f / (l.Attenuation0 + l.Attenuation1 * dist + l.Attenuation2 * dist * dist);
    float spot = 1.0f;
    if (l.Type == D3DLIGHT_SPOT) {
        float dl =
            std::sqrt(l.Direction.x * l.Direction.x + l.Direction.y * l.Direction.y + l.Direction.z * l.Direction.z);
        float rho = -(to[0] * l.Direction.x + to[1] * l.Direction.y + to[2] * l.Direction.z) / (dist * dl);
        float cos_theta = std::cos(l.Theta / 2), cos_phi = std::cos(l.Phi / 2);
        if (rho <= cos_phi) spot = 0.0f;
        else if (rho < cos_theta) spot = std::pow((rho - cos_phi) / (cos_theta - cos_phi), l.Falloff);
    }
    return lambert * attenuation * spot;
}

uint32_t lit_colour(const Light& light, float factor) {
    auto channel = [&](uint8_t c) {
        return uint32_t(std::lround(std::clamp(float(c) / 255.0f * light.intensity * factor, 0.0f, 1.0f) * 255));
    };
    return 0xFF000000u | channel(light.colour.r) << 16 | channel(light.colour.g) << 8 | channel(light.colour.b);
}

struct LightCase {
    const char* name;
    uint32_t kind;
    std::function<void(Light&)> place;
    // Probe pixels and whether each is expected lit.
    struct Probe {
        uint32_t x, y;
        bool lit;
    } probes[3];
};

void PrintTo(const LightCase& c, std::ostream* out) { *out << c.name; }

class LightKinds : public LightingScene, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LightKinds, ProbesFollowTheLightingFormula) {
    const LightCase& c = GetParam();
    Light light;
    light.set_kind(c.kind);
    light.colour = {200, 120, 60, 255};
    c.place(light);
    light.mark_changed();
    light.enable();
    if (c.kind != Light::ambient) {
        ASSERT_NE(light.get_device_index(), 0xFFFFFFFFu);
    }
    test::Image image;
    render(image);
    for (const auto& probe : c.probes) {
        float x = world_x(probe.x), y = world_y(probe.y);
        float factor = c.kind == Light::ambient ? 1.0f : diffuse_factor(light.d3d_light, x, y);
        if (probe.lit) {
            EXPECT_GT(factor, 0.05f) << "probe " << probe.x << ", " << probe.y;
        } else {
            EXPECT_EQ(factor, 0.0f) << "probe " << probe.x << ", " << probe.y;
        }
        EXPECT_TRUE(test::pixel_near(image, probe.x, probe.y, lit_colour(light, factor), 4))
            << "probe " << probe.x << ", " << probe.y;
    }
    light.disable();
}

const LightCase light_cases[] = {
    {"Ambient", Light::ambient, [](Light&) {}, {{400, 300, true}, {50, 50, true}, {700, 500, true}}},
    {"Directional",
     Light::directional,
     [](Light& l) {
         l.pitch = -0.97f; // tilted from straight at the square
         l.yaw = 0.3f;
     },
     {{400, 300, true}, {50, 50, true}, {700, 500, true}}},
    {"PointAttenuated",
     Light::point,
     [](Light& l) {
         l.position[0] = 0.5f;
         l.position[2] = plane_z - 1.5f;
         l.attenuation0 = 0.5f;
         l.attenuation1 = 0.2f;
         l.attenuation2 = 0.1f;
     },
     {{500, 300, true}, {300, 200, true}, {50, 550, true}}},
    {"SpotInsideAndOutsideItsCone",
     Light::spot,
     [](Light& l) {
         l.position[2] = plane_z - 2.0f;
         l.pitch = -std::numbers::pi_v<float> / 2; // straight at the square (up the z axis)
         l.theta = 0.5f;
         l.phi = 0.9f;
         l.attenuation0 = 1.0f;
         l.attenuation1 = 0.0f;
     },
     // Centre (inside theta), in the falloff ring, and well outside phi.
     {{400, 300, true}, {400 + 150, 300, true}, {400 + 250, 300, false}}},
};

INSTANTIATE_TEST_SUITE_P(Table, LightKinds, ::testing::ValuesIn(light_cases),
                         [](const ::testing::TestParamInfo<LightCase>& info) { return info.param.name; });

// Linear device fog by the distance from the eye: a square sloping away from the camera turns from its
// own colour near the camera to the fog colour beyond the fog's end.
TEST_F(LightingScene, DeviceFogBlendsByDistance) {
    const float slope = 2.0f; // z from 1 at the left edge to 9 at the right
    build_square(slope, 0xFFFF0000);
    Material& m = square->materials[0];
    m.blend_mode = 5; // unlit, depth tested
    // The fixed-function path: vertex fog computed by the device.
    device_object.use_vertex_shaders = 0;
    FogBlock fog;
    fog.init();
    if (!(fog.supported_modes() & FogBlock::mode_device)) GTEST_SKIP() << "no device fog";
    fog.set_linear({0, 0, 255, 255}, 2.0f, 8.0f);
    test::Image image;
    render(image, &fog);
    const struct {
        const char* name;
        uint32_t x;
    } probes[] = {{"near", 10}, {"middle", 400}, {"far", 780}};
    for (const auto& probe : probes) {
        float x = world_x(probe.x), z = plane_z + slope * x;
        float distance = std::sqrt(x * x + z * z);
        float f = std::clamp((fog.end - distance) / (fog.end - fog.start), 0.0f, 1.0f);
        uint32_t red = uint32_t(std::lround(255 * f)), blue = uint32_t(std::lround(255 * (1 - f)));
        EXPECT_TRUE(test::pixel_near(image, probe.x, 300, 0xFF000000u | red << 16 | blue, 5)) << probe.name;
    }
    fog.deinit();
}

// The fog-texture stage: the vertex stage writes the linear fog amount a = (distance − start) / (end − start)
// as the stage's u (and 0.5 as v); the stage blends the fog texture's colour by its alpha over the colour
// below. The expected alpha follows the texture linearly between texel centres.
class FogTextureScene : public LightingScene {
protected:
    static constexpr float slope = 2.0f, start = 2.0f, end = 8.0f;
    struct Probe {
        const char* name;
        uint32_t x;
    };
    static constexpr Probe probes[] = {{"near", 10}, {"middle", 400}, {"far", 780}};

    void SetUp() override {
        LightingScene::SetUp();
        if (IsSkipped()) return;
        if (!device_object.shader) GTEST_SKIP() << "no vertex shaders";
        // The vertex shader fragments of the built game folder.
        for (const char* name : {"VS2_0.RES", "VS1_1.RES"}) {
            std::ifstream in(test::game_data_dir() + "/RESOURCE/" + name, std::ios::binary);
            ASSERT_TRUE(in) << name;
            dir.write(std::string("RESOURCE/") + name,
                      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        build_square(slope, 0xFFFF0000);
        Material& m = square->materials[0];
        m.blend_mode = 5;   // unlit, depth tested
        m.texture_mode = 1; // one texture stage: the fog texture takes stage 1
    }
    // Fog amount the vertex stage writes at a probe.
    static float amount(uint32_t px) {
        float x = world_x(px), z = plane_z + slope * x;
        return std::clamp((std::sqrt(x * x + z * z) - start) / (end - start), 0.0f, 1.0f);
    }
    // Alpha of a texture row of n texels at u under linear filtering, clamped at the edges.
    static float filtered(const std::function<float(int)>& texel, int n, float u) {
        float c = std::clamp(u * float(n) - 0.5f, 0.0f, float(n - 1));
        int i = int(c);
        float f = c - float(i);
        return texel(i) * (1 - f) + texel(std::min(i + 1, n - 1)) * f;
    }
    static uint32_t blend(float alpha, uint32_t fog_rgb) {
        float a = alpha / 255.0f;
        auto channel = [&](uint32_t fog, uint32_t below) {
            return uint32_t(std::lround(float(fog) * a + float(below) * (1 - a)));
        };
        return 0xFF000000u | channel(fog_rgb >> 16 & 0xFF, 0xFF) << 16 | channel(fog_rgb >> 8 & 0xFF, 0) << 8 |
               channel(fog_rgb & 0xFF, 0);
    }
};

// A view with texture fog hands its fog kind to the draw: the stage gets the ramp, whose alpha rises with
// the distance from the camera.
TEST_F(FogTextureScene, TheRampStageBlendsByDistance) {
    View3D view;
    view.init();
    if (!(view.fog->supported_modes() & FogBlock::mode_ramp)) GTEST_SKIP() << "no texture fog";
    view.set_fog_colour(0, 0, 255, 255);
    view.set_fog_range(start, end);
    view.set_fog_mode(FogBlock::mode_ramp | FogBlock::mode_height);
    view.set_fog_enabled(1);
    IDirect3DDevice9* d = device_object.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d->BeginScene();
    view.fog->apply_cached(); // as the view's render begins
    square->draw(&view, 1);
    EXPECT_EQ(device_object.fog_stage(), 1);
    EXPECT_EQ(device_object.stage_textures[1], view.fog->ramp_texture);
    d->EndScene();
    test::Image image;
    ASSERT_TRUE(test::read_back(d, image));
    for (const Probe& probe : probes) {
        float alpha = filtered([](int i) { return float(FogBlock::ramp_alpha(i, 128)); }, 128, amount(probe.x));
        EXPECT_TRUE(test::pixel_near(image, probe.x, 300, blend(alpha, 0x0000FF), 6))
            << probe.name << " alpha " << alpha;
    }
    view.fog->disable();
    view.deinit();
}

// The height-fog texture on the fog stage: the vertex stage's u picks the column (distance) and v = 0.5 the
// row of the middle height; with the camera below the layer the fog starts only where the ray enters the
// layer, and the alpha then rises along the row. The caller sets the states, as model handles do.
TEST_F(FogTextureScene, TheHeightFogStageBlendsByTheLayer) {
    FogBlock fog;
    fog.init();
    if (!(fog.supported_modes() & FogBlock::mode_height)) GTEST_SKIP() << "no texture fog";
    fog.set_linear({0, 0, 0, 255}, start, end);
    const float box_min[3] = {-8, -8, 0}, box_max[3] = {8, 8, 10};
    fog.set_height_fog(0xFF00FF00, 0.1f, 4.0f, 9.0f, box_min, box_max);
    const float camera_height = 1.0f;
    IDirect3DDevice9* d = device_object.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d->BeginScene();
    // The dynamic buffers hold the square, as a model handle's own draw would leave them.
    device_object.put_vertices(VERTEX_STANDARD, square->get_vertices(), uint32_t(square->get_vertex_count()));
    device_object.put_indices(square->get_triangles(), uint32_t(square->get_triangle_count()) * 3, 0);
    device_object.set_vertex_kind(VERTEX_STANDARD);
    D3DMATERIAL9 block;
    square->materials[0].to_d3d(block);
    d->SetMaterial(&block);
    device_object.set_stage_texture(0, nullptr);
    device_object.set_blend_mode(5);
    device_object.set_texture_mode(1);
    device_object.set_filter_mode(0);
    device_object.set_raster_mode(2);
    device_object.set_feature_flags(FogBlock::mode_ramp | FogBlock::mode_height);
    fog.apply(FogBlock::mode_height, 1, camera_height);
    square->draw_group_prepared(nullptr, 1, 0, 0);
    EXPECT_EQ(device_object.fog_stage(), 1);
    d->EndScene();
    test::Image image;
    ASSERT_TRUE(test::read_back(d, image));
    // Row 128 stands for the middle height of the texture's range.
    float p = fog.range_bottom + 128.0f * (fog.range_top - fog.range_bottom) / 256.0f;
    float column = fog.range_length * fog.layer_density / 256.0f;
    float s = 0, t = 0;
    FogBlock::height_fog_row(camera_height, p, fog.layer_bottom, fog.layer_top, column, s, t);
    ASSERT_LT(s, 0.0f); // the ray starts below the layer
    auto texel = [&](int c) { return float(FogBlock::fog_value_alpha(s + float(c) * t)); };
    float alphas[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Probe& probe = probes[i];
        alphas[i] = filtered(texel, 256, amount(probe.x));
        EXPECT_TRUE(test::pixel_near(image, probe.x, 300, blend(alphas[i], 0x00FF00), 6))
            << probe.name << " alpha " << alphas[i];
    }
    EXPECT_LT(alphas[0], 8.0f);
    EXPECT_GT(alphas[1], alphas[0] + 40.0f);
    EXPECT_GT(alphas[2], alphas[1] + 40.0f);
    fog.deinit();
}

// A user clip plane keeping x ≥ 0.5 cuts the square on both vertex paths: in world space for the
// fixed-function draw and in clip space for a draw through a vertex shader (texture fog asks for one).
TEST_F(FogTextureScene, UserClipPlanesCutBothVertexPaths) {
    View3D view;
    view.init();
    view.set_fog_colour(0, 0, 255, 255);
    view.set_fog_range(100.0f, 200.0f); // the square lies before the fog starts
    view.add_clip_plane({1, 0, 0, -0.5f});
    IDirect3DDevice9* d = device_object.device;
    for (bool shaded : {false, true}) {
        view.set_fog_mode(FogBlock::mode_ramp | FogBlock::mode_height);
        view.set_fog_enabled(shaded ? 1 : 0);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        view.fog->apply_cached();
        view.apply_user_clip_planes();
        square->draw(&view, 1);
        EXPECT_EQ(device_object.vertex_shader_active, shaded ? 1 : 0);
        view.remove_user_clip_planes();
        d->EndScene();
        test::Image image;
        ASSERT_TRUE(test::read_back(d, image));
        // x = 0.5 is pixel 500.
        EXPECT_TRUE(test::pixel_near(image, 300, 300, 0xFF000000, 4)) << shaded;
        EXPECT_TRUE(test::pixel_near(image, 490, 300, 0xFF000000, 4)) << shaded;
        EXPECT_TRUE(test::pixel_near(image, 510, 300, 0xFFFF0000, 4)) << shaded;
        EXPECT_TRUE(test::pixel_near(image, 700, 300, 0xFFFF0000, 4)) << shaded;
    }
    view.fog->disable();
    view.deinit();
}

} // namespace
