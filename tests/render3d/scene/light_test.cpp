// Lights: defaults and frames by kind, the device block, the active-ambient table and its ambient colour,
// device light indices, and copying for the render order.
#include "render3d/geometry.h"
#include "render3d/scene/light.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <cmath>
#include <numbers>

namespace {

class LightTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
    }
    // Reads the ambient colour back from the device, so the tests check what enable() and
    // disable() really set there and not just the table's own sum.
    uint32_t ambient_state() {
        uint32_t v = 0;
        device_object.device->GetRenderState(d3d::D3DRS_AMBIENT, &v);
        return v;
    }
};

// Red is 200 + 100 = 300, held at 255; green is 100 + 100 = 200 (0xC8); blue is 0 + 100 = 100
// (0x64). With no light left the colour is black, but alpha stays 0xFF.
TEST_F(LightTest, AmbientLightsAddUpCappedPerChannel) {
    Light a, b;
    a.set_kind(Light::ambient);
    b.set_kind(Light::ambient);
    a.colour = {200, 100, 0, 255};
    b.colour = {100, 100, 100, 255};
    a.enable();
    b.enable();
    EXPECT_EQ(ambient_state(), 0xFFFFC864u); // (255, 200, 100)
    a.disable();
    EXPECT_EQ(ambient_state(), 0xFF646464u);
    a.disable(); // not in the table: the colour is set again from the table
    EXPECT_EQ(ambient_state(), 0xFF646464u);
    EXPECT_EQ(active_ambient_lights.count, 1);
    b.disable();
    EXPECT_EQ(ambient_state(), 0xFF000000u);
}

// Each light adds 1 to red, so the red byte of the summed colour equals the number of lights in
// the table.
TEST_F(LightTest, TheTableRefusesASeventeenthLightAndOneAlreadyIn) {
    Light lights[17];
    for (Light& l : lights) {
        l.set_kind(Light::ambient);
        l.colour = {1, 0, 0, 255};
    }
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(active_ambient_lights.add(&lights[i]));
    EXPECT_FALSE(active_ambient_lights.add(&lights[16]));
    EXPECT_EQ(active_ambient_lights.count, 16);
    EXPECT_TRUE(active_ambient_lights.remove(&lights[3]));
    // There is room again after the removal, so this refusal can only come from the light being in
    // the table already.
    EXPECT_FALSE(active_ambient_lights.add(&lights[0]));
    EXPECT_EQ(active_ambient_lights.lights[3], &lights[4]); // the gap is closed
    // 16 lights less the removed one leave 15, a red of 0x0F.
    EXPECT_EQ(active_ambient_lights.ambient_argb(), 0xFF0F0000u);
    // The table holds addresses of this test's local array, so it is emptied before the array goes
    // out of scope.
    active_ambient_lights.clear();
}

TEST_F(LightTest, SpotLightsHaveAFrameAndABlockAlongTheirView) {
    Light none;
    // The kind is written straight to the field, bypassing set_kind(), so the spot light has no
    // frame and is not usable even though it is enabled.
    none.kind = Light::spot;
    none.enabled = 1;
    EXPECT_FALSE(none.is_usable());
    Light spot;
    spot.set_kind(Light::spot);
    ASSERT_NE(spot.get_frame(), nullptr);
    EXPECT_TRUE(spot.is_usable());
    spot.position[0] = 3;
    spot.colour = {255, 0, 0, 255};
    spot.intensity = 0.5f;
    // The fields above are written directly, so the light has to be told that its block is out of
    // date.
    spot.mark_changed();
    EXPECT_TRUE(spot.update());
    EXPECT_EQ(spot.d3d_light.Type, d3d::D3DLIGHT_SPOT);
    EXPECT_FLOAT_EQ(spot.d3d_light.Position.x, 3.0f);
    // Colour scaled by intensity: 255 / 255 × 0.5.
    EXPECT_FLOAT_EQ(spot.d3d_light.Diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(spot.d3d_light.Ambient.r, 0.0f);
    EXPECT_FLOAT_EQ(spot.d3d_light.Range, 10000.0f);
    EXPECT_FLOAT_EQ(spot.d3d_light.Phi, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(spot.d3d_light.Direction.x, 0.0f, 1e-5f); // yaw 0, pitch π/2: straight down
    EXPECT_NEAR(spot.d3d_light.Direction.z, -1.0f, 1e-5f);
    // Nothing has changed since the last call, so update() reports no rebuild.
    EXPECT_FALSE(spot.update());
    // Moving the frame's parent marks it changed.
    TransformFrame parent;
    spot.get_frame()->set_parent(&parent);
    matrix_translation(parent.local, {0, 10, 0});
    // The matrix was written in place; marking the parent dirty is what lets the change reach the
    // child frame and the light.
    parent.set_dirty();
    EXPECT_TRUE(spot.update());
    EXPECT_FLOAT_EQ(spot.d3d_light.Position.y, 10.0f);
    // The parent is declared after the light and so is destroyed first; detaching keeps the
    // light's frame from pointing at a dead parent.
    spot.get_frame()->set_parent(nullptr);
}

TEST_F(LightTest, AnUnchangedLightWithoutFrameKeepsItsBlock) {
    Light sun;
    sun.set_kind(Light::directional);
    ASSERT_TRUE(sun.update());
    sun.d3d_light.Range = 5.0f; // a mark the rebuild would wipe
    EXPECT_FALSE(sun.update());
    EXPECT_EQ(sun.d3d_light.Range, 5.0f);
}

// A light holds its index only while enabled; 0xFFFFFFFF stands for none.
TEST_F(LightTest, OtherKindsTakeAndGiveBackADeviceIndex) {
    Light a, b;
    a.set_kind(Light::point);
    b.set_kind(Light::directional);
    a.enable();
    b.enable();
    EXPECT_EQ(a.get_device_index(), 0u);
    EXPECT_EQ(b.get_device_index(), 1u);
    a.disable();
    EXPECT_EQ(a.get_device_index(), 0xFFFFFFFFu);
    Light c;
    c.set_kind(Light::spot);
    c.enable();
    EXPECT_EQ(c.get_device_index(), 0u); // the freed index is taken again
    // The device's slot 0 must now hold the spot light's block, not the one left by the point
    // light.
    d3d::D3DLIGHT9 block{};
    device_object.device->GetLight(0, &block);
    EXPECT_EQ(block.Type, d3d::D3DLIGHT_SPOT);
    b.disable();
    c.disable();
}

TEST_F(LightTest, CopyFromMatchesAndTheFrameIsPlacedWhereTheOtherIs) {
    Light a, b;
    a.set_kind(Light::point);
    a.position[1] = 7;
    a.range = 12;
    a.update();
    b.set_kind(Light::directional);
    EXPECT_FALSE(b.equals(a));
    b.copy_from(a);
    EXPECT_TRUE(b.equals(a));
    ASSERT_NE(b.get_frame(), nullptr);
    // Row 3 of the matrix holds the translation, so m[3][1] is the y copied from the other light's
    // position.
    EXPECT_FLOAT_EQ(b.get_frame()->world_matrix().m[3][1], 7.0f);
    // Even the spare field takes part in the comparison.
    b.spare = 1.0f;
    EXPECT_FALSE(b.equals(a));
    Light ambient;
    ambient.set_kind(Light::ambient);
    // An ambient light has no frame, so copying one also takes away the frame gained from the
    // point light.
    b.copy_from(ambient);
    EXPECT_EQ(b.get_frame(), nullptr);
}

} // namespace
