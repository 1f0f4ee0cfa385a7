// A finely tessellated square drawn on Mesa's GL through the mesh draw path: lit by the game's lights its probe
// pixels match the fixed-function lighting formula worked out here, and device fog blends it by distance.
#include "platform/d3d/d3dx9.h"
#include "render3d/fog_block.h"
#include "render3d/light.h"
#include "render3d/plane.h"
#include "tests/render3d/device_object_fixture.h"
#include "tests/support/image_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace d3d;

namespace {

constexpr uint32_t width = 800, height = 600;
// build_square numbers vertices with 16-bit indices: 65 × 65 gives 4225, well inside their range.
// The ceiling is 255 cells, since 256 would need 257 × 257 = 66049 vertices.
constexpr int cells = 64;
constexpr float plane_z = 5.0f;

// Has to match the mesh's vertex layout byte for byte. build_square compares its 36 bytes with the
// stride the mesh reports before writing through a cast pointer.
struct StandardVertex {
    float x, y, z, nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};

// World x, y of a screen pixel under the orthographic projection below ([-2, 2] on both axes).
float world_x(uint32_t px) { return (float(px) + 0.5f) / float(width) * 4.0f - 2.0f; }
// Rows count downward while world y grows upward, hence the subtraction. The half pixel picks the
// pixel's centre, so row 300 lies at about -0.0033 and not at 0.
float world_y(uint32_t py) { return 2.0f - (float(py) + 0.5f) / float(height) * 4.0f; }

class LightingScene : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(width, height, 60));
        d3d::set_backend(Backend::gl);
        // A skip returns from SetUp here with square still null, which the delete in TearDown
        // accepts.
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        IDirect3DDevice9* d = device_object.device;
        D3DMATRIX identity = matrix_identity();
        d->SetTransform(D3DTS_VIEW, &identity);
        D3DMATRIX projection = identity;
        // w stays 1, so there is no perspective: x and y in [-2, 2] map to [-1, 1], and z in [0,
        // 10] maps to depth [0, 1]. The flat square lands at depth 0.5 and the sloped one spans
        // 0.1 to 0.9, inside both clip planes.
        projection._11 = projection._22 = 0.5f;
        projection._33 = 0.1f;
        d->SetTransform(D3DTS_PROJECTION, &projection);
        // The expected colours hold the term of one light and nothing else, so the device's own
        // ambient starts at zero.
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
        // A second call replaces the square, as the fog test does after SetUp has built the flat
        // one.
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
        // White drops out of the product, which leaves light colour × intensity × factor for
        // lit_colour to work out.
        m.diffuse = m.ambient = {255, 255, 255, 255};
        m.texture_mode = 0;
        m.blend_mode = 0;
        m.raster_flags = 2; // no culling
        m.pass = 1;
        square->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    }

    // Fog, when given, is on for this one draw and off again before the scene ends. The picture
    // comes back through a parameter because ASSERT_TRUE needs a function that returns void.
    void render(test::Image& image, FogBlock* fog = nullptr) {
        IDirect3DDevice9* d = device_object.device;
        // Opaque black is also the colour an unlit probe expects, so it is the lit probes that
        // prove the square was drawn.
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
        float len = std::sqrt(l.Direction.x * l.Direction.x + l.Direction.y * l.Direction.y +
                              l.Direction.z * l.Direction.z);
        // With this normal the term is simply Direction.z / len: (0, 0.6, 0.8) gives 0.8, and a
        // light shining back toward the camera is clamped to 0.
        return std::max(0.0f, -(n[2] * l.Direction.z) / len);
    }
    // Runs from the surface to the light. It takes z from plane_z, so the function fits only the
    // flat square, and a light must sit at a smaller z than the square for the Lambert term to
    // exceed 0.
    float to[3] = {l.Position.x - x, l.Position.y - y, l.Position.z - plane_z};
    float dist = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    if (dist > l.Range) return 0.0f;
    float lambert = std::max(0.0f, n[2] * to[2] / dist);
    // With attenuations 0.5, 0.2 and 0.1, a distance of 1.5 gives 1 / (0.5 + 0.3 + 0.225), about
    // 0.98.
    float attenuation = 1.0f / (l.Attenuation0 + l.Attenuation1 * dist + l.Attenuation2 * dist * dist);
    float spot = 1.0f;
    if (l.Type == D3DLIGHT_SPOT) {
        float dl = std::sqrt(l.Direction.x * l.Direction.x + l.Direction.y * l.Direction.y +
                             l.Direction.z * l.Direction.z);
        // The minus turns the vector round to run from the light to the surface, so rho is the
        // cosine of the angle off the light's axis. Theta and Phi are whole cone angles, hence the
        // halving below. A cosine shrinks as its angle grows, so rho at or below cos_phi lies
        // outside the cone.
        float rho = -(to[0] * l.Direction.x + to[1] * l.Direction.y + to[2] * l.Direction.z) / (dist * dl);
        float cos_theta = std::cos(l.Theta / 2), cos_phi = std::cos(l.Phi / 2);
        if (rho <= cos_phi) spot = 0.0f;
        else if (rho < cos_theta) spot = std::pow((rho - cos_phi) / (cos_theta - cos_phi), l.Falloff);
    }
    return lambert * attenuation * spot;
}

// Clamping comes before the scaling to bytes, so an overbright channel saturates at 255 instead of
// spilling into its neighbour. A channel of 200 at intensity 1 and factor 0.5 becomes 100.
uint32_t lit_colour(const Light& light, float factor) {
    auto channel = [&](uint8_t c) {
        return uint32_t(std::lround(std::clamp(float(c) / 255.0f * light.intensity * factor, 0.0f, 1.0f) * 255));
    };
    return 0xFF000000u | channel(light.colour.r) << 16 | channel(light.colour.g) << 8 | channel(light.colour.b);
}

struct LightCase {
    const char* name;
    uint32_t kind;
    // Runs after the kind and colour are set and before mark_changed and enable, so its settings
    // are in place when the light is switched on.
    std::function<void(Light&)> place;
    // Probe pixels and whether each is expected lit.
    struct Probe {
        uint32_t x, y;
        bool lit;
    } probes[3];
};

// GoogleTest finds this overload by name and uses it to print the parameter in failure messages,
// in place of the struct's raw bytes.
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
        // The formula reads the device light that Light itself filled in, so this checks the
        // drawing against that block and not how pitch and yaw become a direction.
        float factor = c.kind == Light::ambient ? 1.0f : diffuse_factor(light.d3d_light, x, y);
        // Guards the table itself: a lit probe must expect a visible colour, or a black picture
        // would match it too.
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
    {"Directional", Light::directional,
     [](Light& l) {
         l.pitch = 0.6f; // tilted down from straight ahead
         l.yaw = 0.3f;
     },
     {{400, 300, true}, {50, 50, true}, {700, 500, true}}},
    {"PointAttenuated", Light::point,
     [](Light& l) {
         l.position[0] = 0.5f;
         l.position[2] = plane_z - 1.5f;
         l.attenuation0 = 0.5f;
         l.attenuation1 = 0.2f;
         l.attenuation2 = 0.1f;
     },
     {{500, 300, true}, {300, 200, true}, {50, 550, true}}},
    {"SpotInsideAndOutsideItsCone", Light::spot,
     [](Light& l) {
         // From 2 units away the three probes sit about 0.00, 0.36 and 0.56 radians off the axis,
         // against half angles of 0.25 for theta and 0.45 for phi.
         l.position[2] = plane_z - 2.0f;
         l.pitch = 0.0f; // straight at the square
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
    // build_square has already flagged the materials as changed and nothing has been drawn since,
    // so this edit needs no flag of its own.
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
        // Measured along the ray from the eye, not as plain depth, and the near probe tells the
        // two apart. It has z 1.105 but distance 2.24, so f is 0.96 and red 245, where depth alone
        // would give 255, beyond the tolerance of 5. The far probe is 9.0 away and fully blue.
        float distance = std::sqrt(x * x + z * z);
        float f = std::clamp((fog.end - distance) / (fog.end - fog.start), 0.0f, 1.0f);
        uint32_t red = uint32_t(std::lround(255 * f)), blue = uint32_t(std::lround(255 * (1 - f)));
        EXPECT_TRUE(test::pixel_near(image, probe.x, 300, 0xFF000000u | red << 16 | blue, 5)) << probe.name;
    }
    fog.deinit();
}

} // namespace
