// The window base: activation, painting, the destruction path and the refused layout switch.
#include "engine/input/window.h"
#include "platform/native_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

// Counts the virtual calls a window receives and lists, in order, the messages that reached
// default processing.
struct Calls {
    int pauses = 0, resumes = 0, deinits = 0, closes = 0;
    std::vector<uint32_t> defaulted;
};

// Global because the default procedure gets no context argument. TestWindow uses it unchecked, so
// its windows must be gone before TearDown clears it; as locals of the test body they are.
Calls* calls = nullptr;

intptr_t watch_default(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (calls) calls->defaulted.push_back(message);
    return default_window_proc(window, message, wparam, lparam);
}

// Declared early because create_window passes it on, while its body needs the complete TestWindow.
intptr_t route(void* context, WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam);

class TestWindow : public Window {
public:
    // Called here while the object is still a TestWindow, so the counting override runs and adds
    // one more deinit at the end of each test.
    ~TestWindow() override { deinit(); }
    int create_window() override { return window_create("window test", 64, 48, route, this, false) != nullptr; }
    void deinit() override {
        ++calls->deinits;
        Window::deinit();
    }
    void close() override {
        ++calls->closes;
        Window::close();
    }
    void pause() override {
        ++calls->pauses;
        Window::pause();
    }
    void resume() override {
        ++calls->resumes;
        Window::resume();
    }
};

intptr_t route(void* context, WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // The cast holds because create_window passes its own this as the context.
    return static_cast<TestWindow*>(context)->handle_message(w, message, wparam, lparam);
}

class WindowBase : public ::testing::Test {
protected:
    void SetUp() override {
        calls = &seen;
        old_default = Window::default_proc;
        // The default procedure is static and shared by all windows, so the old one is saved and
        // put back in TearDown.
        Window::default_proc = watch_default;
    }
    void TearDown() override {
        Window::default_proc = old_default;
        calls = nullptr;
        while (quit_message_posted()) pump_messages();
    }
    Calls seen;
    Window::DefaultProc old_default = nullptr;
};

TEST_F(WindowBase, ActivationPausesOncePerMessageAndResumeRaisesRedraw) {
    TestWindow w;
    // No real window is needed, since the messages are handed straight to the object.
    void* handle = reinterpret_cast<void*>(0x1);
    w.handle_message(handle, WM_ACTIVATEAPP, 0, 0);
    w.handle_message(handle, WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(seen.pauses, 2);
    EXPECT_EQ(w.paused, 1);
    EXPECT_EQ(w.redraw, 0);
    // Only the low byte of wParam counts.
    w.handle_message(handle, WM_ACTIVATEAPP, 0x100, 0);
    // 0x100 has a zero low byte, so it counts as losing activation and pauses a third time.
    EXPECT_EQ(seen.pauses, 3);
    w.handle_message(handle, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(seen.resumes, 1);
    EXPECT_EQ(w.active, 1);
    EXPECT_EQ(w.paused, 0);
    EXPECT_EQ(w.redraw, 1);
    // Cleared so that the next check can only be met by WM_PAINT, not by the earlier resume.
    w.redraw = 0;
    w.handle_message(handle, WM_PAINT, 0, 0);
    EXPECT_EQ(w.redraw, 1);
    EXPECT_EQ(seen.defaulted,
              (std::vector<uint32_t>{WM_ACTIVATEAPP, WM_ACTIVATEAPP, WM_ACTIVATEAPP, WM_ACTIVATEAPP, WM_PAINT}));
}

TEST_F(WindowBase, LayoutSwitchNeverReachesDefaultProcessing) {
    TestWindow w;
    // Returning 0 without passing the message on is what refuses the switch.
    EXPECT_EQ(w.handle_message(reinterpret_cast<void*>(0x1), WM_INPUTLANGCHANGEREQUEST, 1, 0), 0);
    EXPECT_TRUE(seen.defaulted.empty());
}

TEST_F(WindowBase, AWindowThatIsNotDerivedNeverInitialises) {
    Window w;
    // With create_window not overridden, init fails and leaves the flag clear.
    EXPECT_EQ(w.init(nullptr), 0);
    EXPECT_EQ(w.initialised, 0);
}

TEST_F(WindowBase, DeinitDestroysTheWindowAndTheNestedCallOnlyClearsTheFlag) {
    if (display_count() <= 0) GTEST_SKIP() << "no video system";
    TestWindow w;
    ASSERT_EQ(w.init(reinterpret_cast<void*>(0x400000)), 1);
    EXPECT_EQ(w.initialised, 1);
    // Copied now because deinit clears the member, and the old handle is still needed to ask
    // whether the window exists.
    void* handle = w.window_handle;
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(window_exists(handle));

    w.deinit();
    EXPECT_FALSE(window_exists(handle));
    EXPECT_EQ(w.window_handle, nullptr);
    EXPECT_EQ(w.initialised, 0);
    EXPECT_EQ(w.destroying, 0);
    // The outer deinit and the one from WM_DESTROY; close ran once and did not pump.
    EXPECT_EQ(seen.deinits, 2);
    EXPECT_EQ(seen.closes, 1);
    // The quit message is still waiting here, and TearDown pumps until it is gone so the next test
    // does not find it.
    EXPECT_TRUE(quit_message_posted());
}

} // namespace
