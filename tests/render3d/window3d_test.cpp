// The 3D window: start-up and shut-down in order, the input and the cursor with the activation, its
// messages, the end of a frame, lost devices, and screen captures (read back through stb_image).
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "platform/d3d/device_cursor.h"
#include "platform/dialog.h"
#include "platform/dinput/dinput_script.h"
#include "platform/fs.h"
#include "platform/native_window.h"
#include "render3d/mouse_cursor.h"
#include "render3d/overlay_2d.h"
#include "render3d/park_scene_side.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "render3d/window3d.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/render3d/cursor_fixtures.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace test;

// Base for the window tests. It replaces the input devices with scripted ones, so keys arrive only
// when a test sends them, and it skips where there is no display to open a window on.
class Window3DInput : public DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        // GTEST_SKIP returns from this SetUp alone. A derived SetUp carries on after the call, so
        // it has to ask IsSkipped() itself before it touches a window. GoogleTest runs TearDown
        // even after a skip.
        if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
        copy_game_cursor_files(dir);
        dinput::script_begin();
    }
    void TearDown() override {
        dinput::script_end();
        DeviceObjectFixture::TearDown();
    }
};

// Follows one window through create, losing the activation, regaining it and deinit. The
// activation messages go straight to handle_message, so their effects can be checked as soon as
// the call returns.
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
    // The device's cursor has to start where the input believes the mouse is, otherwise the first
    // movement would make it jump.
    EXPECT_EQ(c.x, input.mouse_x);
    EXPECT_EQ(c.y, input.mouse_y);

    // Losing the activation releases the devices: nothing is read until it comes back.
    app.handle_message(app.window_handle, platform::WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(app.paused, 1);
    EXPECT_EQ(input.devices_released, 1);
    // Key 30 is pressed while the devices are released. update() returns 0 for it, and the key
    // must not turn up after the resume either.
    dinput::script_key(30, true, 10);
    EXPECT_EQ(input.update(), 0);
    // Cleared so that the 1 checked below can only come from the activation message.
    app.redraw = 0;
    // Shape 2 differs from the start shape 1, so the check after the resume tells a kept shape
    // from one put back to its start value.
    mouse_cursor.set_shape(2);
    app.handle_message(app.window_handle, platform::WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(app.paused, 0);
    EXPECT_EQ(app.redraw, 1);
    EXPECT_EQ(input.devices_released, 0);
    EXPECT_EQ(input.lock_resync, 1);
    EXPECT_EQ(mouse_cursor.shape, 2);
    // A different code from the key pressed during the pause: if key 30 had been queued,
    // next_event() would hand it out first and key_code would be 30 instead of 31.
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

// ---- Bring-up and teardown, messages, pause and resume, end of frame, captures ----

namespace {

using namespace test;
using Steps = std::vector<std::string>;

// The park's fading models, as the window's teardown empties them.
struct FadingPark : ParkSceneSide {
    void clear_fading_models() override {
        if (log) log->push_back("fade_out_list cleared");
    }
    // Not owned. It points at the same list as the window's step_log, so the park's call is
    // recorded in its place among the window's own steps.
    Steps* log = nullptr;
};

// The order in which create() logs its parts. Whole lists are compared, so an added, missing or
// moved step fails the test and must be changed here too.
const Steps bring_up = {"device",    "display_format", "surfaces", "texture_manager", "main_scene",
                        "main_view", "overlay_2d",     "input",    "mouse_cursor"};
// Bring-up in reverse, each released part marked with a minus. Two differences: display_format
// logs no step on the way down, and the fading models, fade_out_list and actors are released
// between main_scene and texture_manager although bring-up logs nothing for them.
const Steps full_teardown = {
    "-mouse_cursor",  "-input",  "-overlay_2d",      "-main_view", "-main_scene", "fade_out_list cleared",
    "-fade_out_list", "-actors", "-texture_manager", "-surfaces",  "-device"};

// Everything the window wires is back in its start state.
void expect_all_down() {
    // Used after a full teardown and after a failed create alike, so it checks state and not
    // steps. This is also the only check that display_format was reset, since its release is not
    // in the step list.
    EXPECT_EQ(mouse_cursor.initialised, 0);
    EXPECT_EQ(input.initialised, 0);
    EXPECT_EQ(overlay_2d.overlay_scene, nullptr);
    EXPECT_EQ(main_view.frame, nullptr);
    EXPECT_EQ(main_view.scene, nullptr);
    EXPECT_EQ(screen_surface.surface, nullptr);
    EXPECT_EQ(depth_surface.surface, nullptr);
    EXPECT_FALSE(display_format.is_initialised());
    EXPECT_EQ(device_object.state, DeviceObject::state_none);
    EXPECT_EQ(device_object.device, nullptr);
}

// Adds the step log and a park that writes to it. Tests that compare steps also have to set
// app.step_log to the same list.
class Window3DLife : public Window3DInput {
protected:
    void SetUp() override {
        Window3DInput::SetUp();
        // The base may have skipped; then nothing is installed.
        if (IsSkipped()) return;
        park.log = &steps;
        install_park_scene_side(&park);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture goes away. A window must be shut down before this point for its call to the park
        // to be logged.
        install_park_scene_side(nullptr);
        Window3DInput::TearDown();
    }
    Steps steps;
    FadingPark park;
};

struct TeardownCase {
    const char* name;
    bool from_destroy_message; // the window is destroyed from outside: deinit runs inside WM_DESTROY
};

class Window3DTeardown : public Window3DLife, public ::testing::WithParamInterface<TeardownCase> {};

// Runs once for each way of closing. Both must give the same steps and the same end state, whether
// the window is closed by deinit or deinit is set off by the window's destruction.
TEST_P(Window3DTeardown, BringsTheEngineUpAndDownInOrder) {
    Window3D app;
    app.step_log = &steps;
    ASSERT_TRUE(app.create(nullptr, "Tidewild"));
    EXPECT_EQ(steps, bring_up);
    // The surface wrappers refer to the device's own buffers and hold no copies, which is why they
    // must be detached before the device goes and attached again after a reset.
    EXPECT_EQ(screen_surface.surface, device_object.back_buffer);
    EXPECT_EQ(depth_surface.surface, device_object.depth_surface);
    EXPECT_TRUE(display_format.is_initialised());
    EXPECT_EQ(display_format.palette_loaded, 1);
    EXPECT_EQ(main_view.scene, &main_scene);
    EXPECT_EQ(main_view.target, &screen_surface);
    EXPECT_EQ(main_view.x1, current_display.view_right);
    EXPECT_EQ(main_view.y1, current_display.view_bottom);
    EXPECT_NE(overlay_2d.overlay_scene, nullptr);
    EXPECT_TRUE(overlay_2d.can_render());

    // Drops the bring-up steps, so that the comparison below sees the teardown alone.
    steps.clear();
    if (GetParam().from_destroy_message) platform::window_destroy(app.window_handle);
    else app.deinit();
    EXPECT_EQ(steps, full_teardown);
    EXPECT_EQ(app.initialised, 0);
    EXPECT_EQ(app.closing, 1);
    expect_all_down();

    // A second deinit (the destructor's) finds nothing left to release.
    steps.clear();
    app.deinit();
    EXPECT_TRUE(steps.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, Window3DTeardown,
                         ::testing::Values(TeardownCase{"deinit_closes_the_window", false},
                                           TeardownCase{"window_destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A way to make the device step fail. The lambdas capture nothing, so they convert to the plain
// function pointer.
struct FailCase {
    const char* name;
    void (*break_device)(d3d::NullDeviceKnobs&);
};

class Window3DInitFailure : public Window3DLife, public ::testing::WithParamInterface<FailCase> {};

// Create stops at the first step in both cases. The step is logged even though it fails, and
// deinit still releases the device, as it may be half made: with no_depth_surface the device
// itself was not refused. The fade-out list and the actors are emptied regardless, while parts
// never reached, such as the input, leave no teardown step.
TEST_P(Window3DInitFailure, ReleasesOnlyWhatWasSetUp) {
    // The knobs must be set before create(), which is where the device is made.
    GetParam().break_device(d3d::null_device_knobs());
    Window3D app;
    app.step_log = &steps;
    EXPECT_FALSE(app.create(nullptr, "Tidewild"));
    EXPECT_EQ(steps, Steps{"device"});

    steps.clear();
    app.deinit();
    EXPECT_EQ(steps, (Steps{"fade_out_list cleared", "-fade_out_list", "-actors", "-device"}));
    expect_all_down();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, Window3DInitFailure,
    ::testing::Values(FailCase{"no_device",
                               [](d3d::NullDeviceKnobs& k) { k.create_device_result = d3d::D3DERR_NOTAVAILABLE; }},
                      FailCase{"no_depth_surface", [](d3d::NullDeviceKnobs& k) { k.depth_surface_fails = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// What reaches the default processing.
std::vector<uint32_t>* default_seen = nullptr;
// Stands in for the default window processing. It returns 7 so that a test can tell a result
// passed back from here from the window's own 0. It is a plain function without access to the
// fixture, hence the global pointer to the list.
intptr_t watch_default(void*, uint32_t message, uintptr_t, intptr_t) {
    if (default_seen) default_seen->push_back(message);
    return 7;
}

class Window3DMessages : public Window3DLife {
protected:
    void SetUp() override {
        Window3DLife::SetUp();
        if (IsSkipped()) return;
        default_seen = &seen;
        // default_proc is shared by all windows, so the old one is kept and put back in TearDown.
        // Otherwise later tests would still call watch_default.
        old_default = Window::default_proc;
        Window::default_proc = watch_default;
    }
    void TearDown() override {
        Window::default_proc = old_default;
        default_seen = nullptr;
        Window3DLife::TearDown();
    }
    std::vector<uint32_t> seen;
    Window::DefaultProc old_default = nullptr;
};

TEST_F(Window3DMessages, MonitorPowerMinimisesThenGoesOnLanguageRequestIsRefused) {
    Window3D app;
    ASSERT_TRUE(app.create(nullptr, "Tidewild"));
    // Creating the window may already have sent messages through the default processing; they must
    // not count.
    seen.clear();
    // Only a posted message carries the monitor's power saving.
    platform::window_post_message(app.window_handle, platform::WM_SYSCOMMAND, platform::SC_MONITORPOWER, 2);
    // Posting only queues the message. The window changes state when pump_messages() delivers it,
    // so it is still open here.
    EXPECT_FALSE(platform::window_is_minimized(app.window_handle));
    platform::pump_messages();
    EXPECT_TRUE(platform::window_is_minimized(app.window_handle));
    // Only the first entry is checked, because minimising may send further messages of its own.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], platform::WM_SYSCOMMAND);

    seen.clear();
    // The window answers 0 itself and the message never reaches watch_default, which would have
    // given 7.
    EXPECT_EQ(app.handle_message(app.window_handle, platform::WM_INPUTLANGCHANGEREQUEST, 0, 0), 0);
    EXPECT_TRUE(seen.empty());

    // Another system command goes on without minimising.
    EXPECT_EQ(app.handle_message(app.window_handle, platform::WM_SYSCOMMAND, 0xF020 + 1, 0), 7);
    // The 7 above and this single entry show that the command was passed on once, with its result
    // handed back unchanged.
    EXPECT_EQ(seen, std::vector<uint32_t>{platform::WM_SYSCOMMAND});
    app.deinit();
}

// Holds a window that is already up when the test body starts. A failed create is a fatal failure
// in SetUp, so the body does not run then.
class Window3DFrames : public Window3DLife {
protected:
    void SetUp() override {
        Window3DLife::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(app.create(nullptr, "Tidewild"));
    }
    void TearDown() override {
        // The window goes down first, while the park and the scripted input are still in place for
        // its teardown steps.
        app.deinit();
        Window3DLife::TearDown();
    }
    void activate(bool on) { app.handle_message(app.window_handle, platform::WM_ACTIVATEAPP, on ? 1 : 0, 0); }
    bool batch_empty() { return overlay_2d.batch()->get_vertex_count() == 0; }
    // Only adds a quad to the overlay's batch. Nothing reaches the device before end_frame(),
    // which lets the tests compare the draw count around that call.
    void draw_something() { overlay_2d.draw_quad(10, 10, 40, 40, Colour{255, 0, 0, 255}); }

    Window3D app;
};

// A pause with a healthy device must cost no reset: the back buffer is the same object before and
// after.
TEST_F(Window3DFrames, HealthyResumeResetsNothing) {
    activate(false);
    EXPECT_EQ(input.devices_released, 1);
    d3d::IDirect3DSurface9* back = screen_surface.surface;
    activate(true);
    EXPECT_EQ(input.devices_released, 0);
    EXPECT_EQ(d3d::null_device_knobs().resets, 0u);
    EXPECT_EQ(screen_surface.surface, back);
}

TEST_F(Window3DFrames, LostDeviceIsResetOnResumeAndTheSurfacesFollow) {
    activate(false);
    mouse_cursor.set_shape(2);
    // The device reports that it is lost but can be reset now. The resume is what notices this and
    // resets it, exactly once.
    d3d::null_device_knobs().cooperative_level = d3d::D3DERR_DEVICENOTRESET;
    activate(true);
    EXPECT_EQ(d3d::null_device_knobs().resets, 1u);
    ASSERT_NE(device_object.back_buffer, nullptr);
    // A reset replaces the device's buffers, so the wrappers are compared with the device's
    // current pointers and not with ones saved earlier.
    EXPECT_EQ(screen_surface.surface, device_object.back_buffer);
    EXPECT_EQ(depth_surface.surface, device_object.depth_surface);
    EXPECT_EQ(mouse_cursor.shape, 2);
    EXPECT_EQ(input.devices_released, 0);
}

TEST_F(Window3DFrames, FailedResetLeavesTheSurfacesDetachedAndFramesUnpresented) {
    d3d::null_device_knobs().cooperative_level = d3d::D3DERR_DEVICENOTRESET;
    // The device asks for a reset but the reset itself fails, so there are no buffers to attach
    // and both wrappers must stay empty.
    d3d::null_device_knobs().reset_result = d3d::D3DERR_DEVICELOST;
    activate(false);
    activate(true);
    EXPECT_EQ(screen_surface.surface, nullptr);
    EXPECT_EQ(depth_surface.surface, nullptr);
    const uint32_t presents = d3d::null_device_knobs().presents;
    const uint32_t draws = d3d::null_device_knobs().draws;
    draw_something();
    app.end_frame();
    // The batch is emptied although nothing is drawn or presented. Otherwise quads would pile up
    // for as long as the device stays lost.
    EXPECT_TRUE(batch_empty());
    EXPECT_EQ(d3d::null_device_knobs().presents, presents);
    EXPECT_EQ(d3d::null_device_knobs().draws, draws);

    // A later reset that works brings the frames back.
    d3d::null_device_knobs().reset_result = d3d::D3D_OK;
    // The reset is tried on regaining the activation, so a second pause and resume is needed to
    // try it again.
    activate(false);
    activate(true);
    d3d::null_device_knobs().cooperative_level = d3d::D3D_OK;
    EXPECT_NE(screen_surface.surface, nullptr);
    app.end_frame();
    // One more than before the failed frame: that frame added nothing, and this one is the first
    // to be shown.
    EXPECT_EQ(d3d::null_device_knobs().presents, presents + 1);
}

// Three frames with one quad each. The first is drawn and shown, the second only shown, the third
// neither, so the present count goes up by 1, then to 2, and stays there.
TEST_F(Window3DFrames, EndFrameDrawsTheOverlayWhenItCanRenderElseOnlyEmptiesIt) {
    const uint32_t presents = d3d::null_device_knobs().presents;
    uint32_t draws = d3d::null_device_knobs().draws;
    draw_something();
    app.end_frame();
    EXPECT_TRUE(batch_empty());
    EXPECT_GT(d3d::null_device_knobs().draws, draws);
    EXPECT_EQ(d3d::null_device_knobs().presents, presents + 1);

    // A viewport outside the screen: the batch is dropped, the frame still shown.
    overlay_2d.set_viewport(nullptr, nullptr, 0, 0, screen_surface.width, screen_surface.height);
    ASSERT_FALSE(overlay_2d.can_render());
    // Read again because the first frame has raised the count.
    draws = d3d::null_device_knobs().draws;
    draw_something();
    app.end_frame();
    EXPECT_TRUE(batch_empty());
    EXPECT_EQ(d3d::null_device_knobs().draws, draws);
    EXPECT_EQ(d3d::null_device_knobs().presents, presents + 2);

    // Device not ready: nothing at all.
    device_object.initialised = 0;
    draw_something();
    app.end_frame();
    // Set back before the checks, so that a failure cannot leave the device marked as not ready
    // for the teardown. The quad is still in the batch, unlike after a frame on a lost device,
    // since end_frame() did nothing at all.
    device_object.initialised = 1;
    EXPECT_FALSE(batch_empty());
    EXPECT_EQ(d3d::null_device_knobs().presents, presents + 2);
}

// ---- Captures ----

struct CaptureCase {
    const char* name;
    std::vector<std::string> present; // files already in the folder
    bool marker;                      // "output_jpg.sys"
    bool lost;
    const char* expected; // "" for no new file
};

class Window3DCapture : public Window3DFrames, public ::testing::WithParamInterface<CaptureCase> {
protected:
    // The names in the folder that begin with TWD, in no particular order. rfind with position 0
    // looks at the start only, so output_jpg.sys is not counted.
    std::vector<std::string> captures() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            std::string n = e.path().filename().string();
            if (n.rfind("TWD", 0) == 0) out.push_back(n);
        }
        return out;
    }
};

TEST_P(Window3DCapture, WritesTheFirstFreeNumber) {
    const CaptureCase& c = GetParam();
    for (const std::string& f : c.present) dir.write(f, "x");
    if (c.marker) dir.write("output_jpg.sys", "");
    // Lost for the capture call alone; the level is put back right after it, before the checks and
    // the teardown.
    if (c.lost) d3d::null_device_knobs().cooperative_level = d3d::D3DERR_DEVICELOST;
    const size_t before = captures().size();
    const size_t boxes_before = boxes.shown_count();

    const bool written = app.capture_screen();
    d3d::null_device_knobs().cooperative_level = d3d::D3D_OK;

    const std::string expected = c.expected;
    EXPECT_EQ(written, !expected.empty());
    // No capture means no trace: neither a new file nor a message box.
    if (expected.empty()) {
        EXPECT_EQ(captures().size(), before);
        EXPECT_EQ(boxes.shown_count(), boxes_before);
        return;
    }
    ASSERT_EQ(captures().size(), before + 1);
    const std::string file = dir.read(expected);
    ASSERT_GE(file.size(), 4u);
    // The content must match the extension: a BMP file begins with the letters BM, a JPEG with the
    // bytes FF D8.
    if (expected.ends_with(".BMP")) EXPECT_EQ(file.substr(0, 2), "BM");
    else EXPECT_EQ(file.substr(0, 2), "\xff\xd8");
    ASSERT_EQ(boxes.shown_count(), boxes_before + 1);
    // Boxes are numbered from 0, so the count taken before the capture is the index of the new
    // one.
    EXPECT_EQ(boxes.text(boxes_before), "The current screen has been captured to file " + expected + ".");
    EXPECT_EQ(boxes.caption(boxes_before), "Tidewild");
    EXPECT_NE(boxes.style(boxes_before) & platform::MB_ICONQUESTION, 0u);
}

// Fills the whole range, TWD000.BMP to TWD999.BMP, which leaves no number for a capture. Each name
// is 10 characters and the ending zero, so 16 bytes are enough.
std::vector<std::string> all_bmps() {
    std::vector<std::string> out;
    char name[16];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof name, "TWD%03d.BMP", i);
        out.push_back(name);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Window3DCapture,
    ::testing::Values(CaptureCase{"next_bmp", {"TWD000.BMP", "TWD001.BMP"}, false, false, "TWD002.BMP"},
                      CaptureCase{"gap_filled_first", {"TWD000.BMP", "TWD002.BMP"}, false, false, "TWD001.BMP"},
                      CaptureCase{"jpeg_ignores_bmps", {"TWD000.BMP", "TWD001.BMP"}, true, false, "TWD000.JPG"},
                      CaptureCase{"all_taken", all_bmps(), false, false, ""},
                      CaptureCase{"lost_device", {}, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Names a format by its marker file. The pixel test below uses it as well, where no write is made
// to fail.
struct FailingWriteCase {
    const char* name;
    bool marker;
};

class Window3DCaptureFailure : public Window3DFrames, public ::testing::WithParamInterface<FailingWriteCase> {};

TEST_P(Window3DCaptureFailure, FailedWriteLeavesNoFileAndNoBox) {
    if (GetParam().marker) dir.write("output_jpg.sys", "");
    const size_t boxes_before = boxes.shown_count();
    // One failed write is armed for the capture, then disarmed so that the second capture can
    // succeed.
    platform::fs_fail_next_writes(1);
    EXPECT_FALSE(app.capture_screen());
    platform::fs_fail_next_writes(0);
    EXPECT_EQ(boxes.shown_count(), boxes_before);
    // A file that was opened and then not filled would count as taken, and the next capture would
    // skip its number.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string().rfind("TWD", 0), 0u) << e.path();
    // The number stays free for the next capture.
    EXPECT_TRUE(app.capture_screen());
    EXPECT_TRUE(std::filesystem::exists(dir.path() + (GetParam().marker ? "/TWD000.JPG" : "/TWD000.BMP")));
}

INSTANTIATE_TEST_SUITE_P(Formats, Window3DCaptureFailure,
                         ::testing::Values(FailingWriteCase{"bmp", false}, FailingWriteCase{"jpeg", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ---- Capture pixels on GL ----

namespace {

// Runs on the GL backend, because real pixels are read back and compared. It checks no steps, so
// it needs neither the log nor the park.
class Window3DGlCapture : public Window3DInput, public ::testing::WithParamInterface<FailingWriteCase> {
protected:
    void SetUp() override {
        Window3DInput::SetUp();
        if (IsSkipped()) return;
        // Chosen before create(), which makes the device on the current backend.
        d3d::set_backend(d3d::Backend::gl);
        if (!app.create(nullptr, "Tidewild")) GTEST_SKIP() << "no OpenGL 3.3 here";
    }
    void TearDown() override {
        app.deinit();
        Window3DInput::TearDown();
    }
    // Three flat blocks on a dark frame.
    static uint32_t frame_colour(int x, int y) {
        // Must agree with the rectangles and colours in draw_frame(). The right and bottom edges
        // are outside the block: the first covers x 100 to 299 and y 80 to 199.
        if (x >= 100 && x < 300 && y >= 80 && y < 200) return 0xFFE03020;
        if (x >= 400 && x < 700 && y >= 300 && y < 500) return 0xFF20C060;
        if (x >= 50 && x < 250 && y >= 400 && y < 560) return 0xFF4080F0;
        return 0xFF102040;
    }
    void draw_frame() {
        d3d::IDirect3DDevice9* device = device_object.device;
        // The frame is made of clears alone, so no texture, shader or filter can alter a colour.
        // The background goes first, as it would wipe the blocks.
        device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF102040, 1.0f, 0);
        const d3d::D3DRECT blocks[] = {{100, 80, 300, 200}, {400, 300, 700, 500}, {50, 400, 250, 560}};
        const uint32_t colours[] = {0xFFE03020, 0xFF20C060, 0xFF4080F0};
        for (int i = 0; i < 3; ++i) device->Clear(1, &blocks[i], d3d::D3DCLEAR_TARGET, colours[i], 1.0f, 0);
        app.end_frame();
    }
    // The cursor's square is left out of the comparison.
    bool under_cursor(int x, int y) const {
        // A square of 80 by 80 around the mouse. With the mouse at (400, 300) it leaves out x 360
        // to 439 and y 260 to 339.
        return x >= input.mouse_x - 40 && x < input.mouse_x + 40 && y >= input.mouse_y - 40 && y < input.mouse_y + 40;
    }

    Window3D app;
};

TEST_P(Window3DGlCapture, SavesTheFrameAsThePlayerSeesIt) {
    const bool jpeg = GetParam().marker;
    if (jpeg) dir.write("output_jpg.sys", "");
    draw_frame();
    ASSERT_TRUE(app.capture_screen());

    const std::string file = dir.read(jpeg ? "TWD000.JPG" : "TWD000.BMP");
    int w = 0, h = 0, n = 0;
    // Asks for 3 channels, so the pixels come as packed red, green, blue with the top row first,
    // whichever format the file has.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.data()), int(file.size()), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, screen_surface.width);
    EXPECT_EQ(h, screen_surface.height);

    // The player sees the frame through the gamma ramp, so each drawn colour is passed through the
    // same ramp before it is compared with the file.
    d3d::D3DGAMMARAMP ramp{};
    device_object.device->GetGammaRamp(0, &ramp);
    double sum = 0;
    size_t count = 0, wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (under_cursor(x, y)) continue;
            const uint32_t c = frame_colour(x, y);
            // Splits the colour into red, green and blue and drops the alpha: 0xFFE03020 gives
            // 224, 48, 32.
            const uint8_t drawn[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
            for (int k = 0; k < 3; ++k) {
                const int want = gamma_lookup(ramp, k, drawn[k]);
                const int got = pixels[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)];
                // Both measures are gathered for either format: the squared error for the JPEG,
                // the count of differing channels for the BMP.
                sum += double(got - want) * double(got - want);
                ++count;
                if (got != want) ++wrong;
            }
        }
    stbi_image_free(pixels);
    // JPEG loses detail, so it is judged by its signal-to-noise ratio, which must be above 30 dB.
    // That means a mean squared error below about 65, as 65025 / 65.025 = 1000 gives exactly 30.
    // An error of 0 would divide by zero and counts as 99.
    if (jpeg) {
        const double mse = sum / double(count);
        EXPECT_GT(mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse), 30.0);
    } else {
        // BMP is stored without loss, so a single differing channel is a failure.
        EXPECT_EQ(wrong, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Window3DGlCapture,
                         ::testing::Values(FailingWriteCase{"bmp", false}, FailingWriteCase{"jpeg", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
