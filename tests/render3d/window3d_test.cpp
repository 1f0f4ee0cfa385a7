// The 3D window with the input and the cursor: start-up, activation and shut-down.
#include "engine/input.h"
#include "platform/d3d/device_cursor.h"
#include "platform/dinput/dinput_script.h"
#include "platform/window.h"
#include "render3d/mouse_cursor.h"
#include "render3d/window3d.h"
#include "tests/render3d/device_object_fixture.h"
#include "tests/support/cursor_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace test;

class Window3DInput : public DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
        copy_game_cursor_files(dir);
        dinput::script_begin();
    }
    void TearDown() override {
        dinput::script_end();
        DeviceObjectFixture::TearDown();
    }
};

TEST_F(Window3DInput, StartsTheInputAndTheCursorAndFollowsTheActivation) {
    Window3D app;
    ASSERT_TRUE(app.create(nullptr, "Tidewild"));
    EXPECT_EQ(app.initialised, 1);
    EXPECT_EQ(input.initialised, 1);
    EXPECT_EQ(input.cursor, &mouse_cursor);
    EXPECT_EQ(mouse_cursor.shape, 1);
    d3d::DeviceCursor c;
    ASSERT_TRUE(d3d::device_cursor(device_object.device, c));
    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.x, input.mouse_x);
    EXPECT_EQ(c.y, input.mouse_y);

    // Losing the activation releases the devices: nothing is read until it comes back.
    app.handle_message(app.window_handle, platform::WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(app.paused, 1);
    EXPECT_EQ(input.devices_released, 1);
    dinput::script_key(30, true, 10);
    EXPECT_EQ(input.update(), 0);
    app.redraw = 0;
    mouse_cursor.set_shape(2);
    app.handle_message(app.window_handle, platform::WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(app.paused, 0);
    EXPECT_EQ(app.redraw, 1);
    EXPECT_EQ(input.devices_released, 0);
    EXPECT_EQ(input.lock_resync, 1);
    EXPECT_EQ(mouse_cursor.shape, 2);
    dinput::script_key(31, true, 20);
    EXPECT_EQ(input.update(), 1);
    input.next_event();
    EXPECT_EQ(input.key_code, 31);

    app.deinit();
    EXPECT_EQ(app.closing, 1);
    EXPECT_EQ(app.initialised, 0);
    EXPECT_EQ(input.initialised, 0);
    EXPECT_EQ(input.cursor, nullptr);
    EXPECT_EQ(mouse_cursor.initialised, 0);
    EXPECT_EQ(device_object.state, DeviceObject::state_none);
}

} // namespace
