// The SDL window: its messages, the frame fitted into it and mouse positions mapped back.
#include "platform/dialog.h"
#include "platform/native_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace platform;

struct FitCase {
    int dw, dh, fw, fh;
    FrameRect expected;
};

class FitFrame : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitFrame, KeepsTheAspectAndCentres) {
    const FitCase& c = GetParam();
    FrameRect r = fit_frame(c.dw, c.dh, c.fw, c.fh);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(Table, FitFrame,
                         ::testing::Values(FitCase{800, 600, 800, 600, {0, 0, 800, 600}},
                                           FitCase{1920, 1080, 800, 600, {240, 0, 1440, 1080}}, // pillars
                                           FitCase{1280, 1024, 1024, 768, {0, 32, 1280, 960}},  // bars
                                           FitCase{0, 600, 800, 600, {0, 0, 0, 0}}));

struct Recorder {
    std::vector<uint32_t> messages;
};

intptr_t record(void* context, WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    static_cast<Recorder*>(context)->messages.push_back(message);
    return default_window_proc(window, message, wparam, lparam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (display_count() <= 0) GTEST_SKIP() << "no video system";
    }
};

TEST_F(WindowTest, CreationAndCloseSendTheirMessages) {
    Recorder r;
    WindowHandle w = window_create("test", 320, 200, record, &r);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(window_exists(w));
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.front(), WM_CREATE);
    // Default processing of WM_CLOSE destroys the window.
    default_window_proc(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(window_exists(w));
    EXPECT_EQ(r.messages.back(), WM_DESTROY);
    window_destroy(w); // a destroyed window is left alone
    EXPECT_EQ(r.messages.size(), 2u);
}

TEST_F(WindowTest, QuitMessageStopsThePumpOnce) {
    post_quit_message(0);
    EXPECT_TRUE(quit_message_posted());
    EXPECT_FALSE(pump_messages());
    EXPECT_FALSE(quit_message_posted());
    EXPECT_TRUE(pump_messages());
}

// Headless, nothing says where the system pointer is: the position is reported unknown and left alone
// (the input then starts the game's mouse at the frame's centre, not at a corner that scrolls the park).
TEST_F(WindowTest, APointerOutsideOrUnknownIsNotReported) {
    WindowHandle w = window_create("test", 320, 200, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(window_has_mouse_focus(w));
    int x = -7, y = -9;
    EXPECT_FALSE(window_cursor_position(w, x, y));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -9);
    window_destroy(w);
    EXPECT_FALSE(window_has_mouse_focus(w));
    EXPECT_FALSE(window_cursor_position(w, x, y));
}

TEST_F(WindowTest, FullScreenFrameMapsWindowPointsBackIntoTheFrame) {
    unsetenv("TW_WINDOWED");
    WindowHandle w = window_create("test", 640, 480, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    window_show_frame(w, 800, 600, 60);
    EXPECT_EQ(window_frame_width(w), 800);
    EXPECT_EQ(window_frame_height(w), 600);
    int dw = 0, dh = 0;
    window_drawable_size(w, dw, dh);
    FrameRect r = window_frame_rect(w);
    FrameRect expected = fit_frame(dw, dh, 800, 600);
    EXPECT_EQ(r.width, expected.width);
    // The window's centre is the frame's centre; a point beyond the frame is held at its edge.
    int fx = 0, fy = 0;
    window_to_frame(w, r.x + r.width / 2, r.y + r.height / 2, fx, fy);
    EXPECT_NEAR(fx, 400, 1);
    EXPECT_NEAR(fy, 300, 1);
    window_to_frame(w, -50, dh + 50, fx, fy);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 599);
    window_destroy(w);
}

TEST(ChoiceBox, ScriptedAnswersPickAnIndexOrCancel) {
    dialog_script_begin();
    std::vector<std::string> choices = {"800 x 600 x 32 60Hz", "1024 x 768 x 32 60Hz"};
    dialog_script_answer(0);
    dialog_script_answer(-1);
    dialog_script_answer(5);
    EXPECT_EQ(choice_box(nullptr, "Select Device and Video Mode", "Select Device", choices, 1), 0);
    EXPECT_EQ(choice_box(nullptr, "Select Device and Video Mode", "Select Device", choices, 1), choice_cancelled);
    EXPECT_EQ(choice_box(nullptr, "Select Device and Video Mode", "Select Device", choices, 1),
              choice_failed);                                                                       // no such choice
    EXPECT_EQ(choice_box(nullptr, "Select Device and Video Mode", "Select Device", choices, 1), 1); // the default
    ASSERT_EQ(dialog_script_shown().size(), 4u);
    EXPECT_EQ(dialog_script_shown()[0].caption, "Select Device");
    dialog_script_end();
}

} // namespace
