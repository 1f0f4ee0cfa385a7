// The input from scripted device records: clicks, double clicks, keys, the queue, the wheel, the mouse
// range, acceleration, lock keys and controllers.
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/message_box_scope.h"
#include "engine/misc.h"
#include "platform/dinput/dinput_script.h"
#include "platform/native_window.h"

#include <gtest/gtest.h>

namespace {

using namespace dinput;

// Only the address of this integer is used, as a window handle that belongs to no system window.
int fake_window = 0;

// The tests share one global input object, so the fixture starts the script before init and ends
// it only after deinit. A test that needs a different start calls deinit and init again itself.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        script_begin();
        use_display_preset(1);
        input.init(nullptr, &fake_window, nullptr);
        // Fixes the start at (100, 100) with the wheel at 50, since init alone would leave the
        // pointer at the frame's centre. The expected positions and wheel values below count from
        // here.
        input.set_mouse_position(100, 100, 50);
    }
    void TearDown() override {
        input.deinit();
        script_end();
    }
    // A button (1 left, 2 right, 3 middle) going down or up.
    void button(int b, bool down, uint32_t time) {
        // Buttons count from 1 here but the device offsets count from 0, so the middle button, 3,
        // becomes DIMOFS_BUTTON0 + 2. The high bit, 0x80, marks a button as down.
        script_mouse(DIMOFS_BUTTON0 + uint32_t(b - 1), down ? 0x80 : 0, time);
    }
};

struct ClickCase {
    const char* name;
    // Measured from the first press to the second, not from the release at 1050.
    uint32_t gap_ms;
    int32_t dx;
    bool right_between;
    int32_t second_count;
};

class DoubleClick : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClick, CountsBySpaceAndTime) {
    const ClickCase& c = GetParam();
    input.set_mouse_position(200, 200, 50);
    button(1, true, 1000);
    button(1, false, 1050);
    if (c.right_between) {
        button(2, true, 1060);
        button(2, false, 1070);
    }
    input.update();
    // update only moves the device records into the queue. Each next_event then makes one of them
    // the current event, so the counts have to be read between calls.
    input.next_event();
    EXPECT_EQ(input.buttons[1].click_count, 1);
    input.next_event(); // left release
    if (c.right_between) {
        input.next_event();
        // Pressing another button clears the left button's count at once, before any further left
        // press.
        EXPECT_EQ(input.buttons[1].click_count, 0);
        input.next_event();
    }
    // Small moves (below the acceleration threshold) carry the pointer exactly.
    script_mouse(DIMOFS_X, uint32_t(c.dx), 1000 + c.gap_ms);
    // The move has the same time but is scripted first, so the pointer has already moved when the
    // press is handled: with dx 4 the press lands at x 204.
    button(1, true, 1000 + c.gap_ms);
    input.update();
    input.next_event();
    EXPECT_EQ(input.event_kind, INPUT_LEFT_PRESSED);
    EXPECT_EQ(input.buttons[1].click_count, c.second_count);
    InputShape here = InputShape::make_rect(0, 0, 1023, 767);
    EXPECT_EQ(input.mouse_double_clicked_in(here, BUTTON_LEFT), c.second_count == 2 ? 1 : 0);
    EXPECT_EQ(input.mouse_double_clicked_in(here, 3), c.second_count == 2 ? 1 : 0); // 3: any button
    // BUTTON_ANY finds no double click even when the left button has one, although the press,
    // release and click queries in the Click test accept it.
    EXPECT_EQ(input.mouse_double_clicked_in(here, BUTTON_ANY), 0);
}

// The limits sit just inside and just outside: 299 ms and 4 pixels still count as two, while 300
// ms or 5 pixels starts again at one. The last case is quick and still, so only the right press
// can break it.
INSTANTIATE_TEST_SUITE_P(Table, DoubleClick,
                         ::testing::Values(ClickCase{"Within299ms4px", 299, 4, false, 2},
                                           ClickCase{"At300ms", 300, 0, false, 1},
                                           ClickCase{"Moved5px", 100, 5, false, 1},
                                           ClickCase{"RightPressBetween", 100, 0, true, 1}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

struct HoldCase {
    uint32_t held_ms;
    int32_t clicked;
};

class Click : public InputTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(Click, IsARelease200msAfterTheLatest) {
    button(1, true, 5000);
    button(1, false, 5000 + GetParam().held_ms);
    input.update();
    input.next_event();
    EXPECT_EQ(input.mouse_pressed_in(90, 90, 110, 110, BUTTON_ANY), 1);
    // A press alone is not a click; the click is decided when the release becomes the current
    // event.
    EXPECT_EQ(input.mouse_clicked(BUTTON_LEFT), 0);
    input.next_event();
    EXPECT_EQ(input.mouse_released(BUTTON_ANY), 1);
    EXPECT_EQ(input.mouse_clicked(BUTTON_LEFT), GetParam().clicked);
    // Both corners belong to the rectangle, so one with equal corners still holds the single pixel
    // (100, 100). The next one starts a pixel further right and misses.
    EXPECT_EQ(input.mouse_clicked_in(100, 100, 100, 100, BUTTON_ANY), GetParam().clicked);
    EXPECT_EQ(input.mouse_clicked_in(101, 100, 120, 100, BUTTON_ANY), 0);
}

// Released at 5200 the press is a click, at 5201 it is only a release.
INSTANTIATE_TEST_SUITE_P(Table, Click, ::testing::Values(HoldCase{200, 1}, HoldCase{201, 0}));

TEST_F(InputTest, KeyPressCountsReachTwoOnlyForTheSameKeySoon) {
    script_key(30, true, 100); // A
    script_key(30, false, 150);
    // The gap runs from press to press: 250 - 100 = 150 ms gives a count of 2. B at 300 comes even
    // sooner after A but is another key, so it starts at 1.
    script_key(30, true, 250); // A again, 150 ms later
    script_key(48, true, 300); // B
    script_key(48, false, 320);
    script_key(48, true, 700); // B, 400 ms later
    EXPECT_EQ(input.update(), 1);
    const uint16_t expected[][2] = {{'a', 1}, {'a', 2}, {'b', 1}, {'b', 1}};
    // Four calls cover six records, because next_event passes over key releases.
    for (const auto& e : expected) {
        input.next_event();
        EXPECT_EQ(input.key_value, e[0]);
        EXPECT_EQ(input.key_press_count, e[1]);
    }
    EXPECT_TRUE(input.key_pressed('b'));
    EXPECT_FALSE(input.key_double_pressed('b'));
}

TEST_F(InputTest, ControlHeldGivesKeyValueZeroButKeepsTheCode) {
    script_key(29, true, 10);
    script_key(31, true, 20);
    input.update();
    // The first event taken is already key 31, so control's own press is not reported as an event.
    // It shows only in the modifiers.
    input.next_event();
    EXPECT_EQ(input.event_kind, INPUT_KEY_PRESSED);
    EXPECT_EQ(input.key_code, 31);
    EXPECT_EQ(input.key_value, 0);
    EXPECT_EQ(input.modifiers & 0x0004, 0x0004);
}

TEST_F(InputTest, ReleasesAreNeverThisFramesEvent) {
    script_key(30, true, 10);
    input.update();
    input.next_event();
    EXPECT_EQ(input.held_key_code, 30);
    script_key(30, false, 20);
    script_key(31, false, 30);
    input.update();
    // One call uses up both releases and finds no press, which leaves no current event and equal
    // queue indices.
    input.next_event();
    EXPECT_EQ(input.key_code, 0);
    EXPECT_EQ(input.mouse_event, 0);
    // The release still has an effect although it is no event: it ends the hold of key 30.
    EXPECT_EQ(input.held_key_code, 0);
    EXPECT_EQ(input.read_index, input.write_index);
}

TEST_F(InputTest, ATwentiethWaitingEventIsDropped) {
    // Two reads (the keyboard buffers 16 records).
    for (int i = 0; i < 20; ++i) {
        script_key(uint8_t(16 + i % 10), i % 2 == 0, uint32_t(i * 1000));
        // Reading after ten records keeps each batch under the keyboard's buffer size, so the loss
        // tested here happens in the input's own queue.
        if (i == 9 || i == 19) input.update();
    }
    int presses = 0, events = 0;
    // Equal indices mean an empty queue. One call can pass several slots, since releases are
    // skipped, so presses are counted by key_code and not by calls.
    for (; input.read_index != input.write_index; ++events) {
        input.next_event();
        if (input.key_code) ++presses;
    }
    // 19 waited: 10 presses and 9 releases; the 20th record (a release) was dropped.
    EXPECT_EQ(presses, 10);
    EXPECT_EQ(input.write_index, 19);
}

TEST_F(InputTest, WheelStaysInItsRange) {
    // Negative movement travels as the unsigned bit pattern and is read back as signed.
    script_mouse(DIMOFS_Z, uint32_t(-120 * 3), 10);
    input.update();
    // The position starts at 50 and is clamped to 0..100, while last_dwheel keeps the full
    // movement of -360.
    EXPECT_EQ(input.wheel, 0);
    EXPECT_EQ(input.last_dwheel, -360);
    script_mouse(DIMOFS_Z, 1200, 20);
    input.update();
    EXPECT_EQ(input.wheel, 100);
}

TEST_F(InputTest, LeftReleaseRereadsTheMouseRange) {
    input.set_mouse_position(1000, 700, 50);
    // Changing the preset alone does not touch the input's range, so x can still reach 1001 in a
    // frame that is now 800 wide.
    use_display_preset(0);
    script_mouse(DIMOFS_X, 1, 10);
    input.update();
    EXPECT_EQ(input.mouse_x, 1001); // still the old range
    button(1, true, 20);
    button(1, false, 30);
    input.update();
    // The release reads the new range and pulls the pointer into it at once: 1001 becomes 799 and
    // 700 becomes 599.
    EXPECT_EQ(input.range_right, 799);
    EXPECT_EQ(input.mouse_x, 799);
    EXPECT_EQ(input.mouse_y, 599);
    // The preset outlives the input object, so the usual one is put back.
    use_display_preset(1);
}

struct DeltaCase {
    int32_t raw;
    float speed;
    int32_t moved;
};

class Acceleration : public InputTest, public ::testing::WithParamInterface<DeltaCase> {};

// The speed is applied first and the result cut to a whole number, and only then is it compared
// with 8. So 5 × 1.5 = 7.5 gives 7 and stays, while 3 × 2.9 = 8.7 gives 8 and doubles to 16.
// Doubling before cutting would give 17.
TEST_P(Acceleration, DoublesFromEightPixels) {
    input.mouse_speed = GetParam().speed;
    script_mouse(DIMOFS_X, uint32_t(GetParam().raw), 10);
    input.update();
    EXPECT_EQ(input.mouse_x - 100, GetParam().moved);
    EXPECT_EQ(input.last_dx, GetParam().moved);
}

// The -8 case shows that the threshold looks at the size of the move and not its sign.
INSTANTIATE_TEST_SUITE_P(Table, Acceleration,
                         ::testing::Values(DeltaCase{7, 1.0f, 7}, DeltaCase{8, 1.0f, 16}, DeltaCase{-8, 1.0f, -16},
                                           DeltaCase{5, 1.5f, 7}, DeltaCase{3, 2.9f, 16}));

TEST_F(InputTest, LocksAreReadAgainAfterReacquiring) {
    EXPECT_EQ(input.modifiers, 0x0200);
    input.release_devices();
    script_key(30, true, 10); // nothing is read while released
    EXPECT_EQ(input.update(), 0);
    script_locks(true, true, false);
    input.acquire_devices();
    // The key scripted while the devices were released does not turn up later. The same update
    // refreshes the lock bits without counting as an event.
    EXPECT_EQ(input.update(), 0);
    EXPECT_EQ(input.modifiers, 0x0200 | 0x0080 | 0x0040);
    // Pressing caps lock toggles it without an event.
    script_key(58, true, 20);
    EXPECT_EQ(input.update(), 0);
    EXPECT_EQ(input.modifiers & 0x0080, 0);
}

TEST_F(InputTest, WithoutAPointerInTheWindowTheMouseStartsAtTheFramesCentre) {
    // The fixture's window is no system window: where the pointer is cannot be known.
    input.deinit();
    use_display_preset(1);
    input.init(nullptr, &fake_window, nullptr);
    EXPECT_EQ(input.mouse_x, 512);
    EXPECT_EQ(input.mouse_y, 384);
}

TEST_F(InputTest, TheMouseFocusFollowsTheForeground) {
    EXPECT_EQ(input.update(), 0);
    EXPECT_EQ(input.mouse_focus, 1);
    script_foreground(false);
    // The focus changes only in update, so each switch of the foreground needs one before it
    // shows.
    input.update();
    EXPECT_EQ(input.mouse_focus, 0);
    script_foreground(true);
    input.update();
    EXPECT_EQ(input.mouse_focus, 1);
}

TEST_F(InputTest, ControllerActivationsAreKindFiveEvents) {
    // Controllers are found during init, so the scripted one must be added between deinit and
    // init.
    input.deinit();
    int pad = script_add_controller();
    input.init(nullptr, &fake_window, nullptr);
    ASSERT_NE(input.controllers[0].device, nullptr);
    EXPECT_EQ(input.controllers[0].button_count, 10);
    EXPECT_EQ(input.controllers[0].x_axis, 1);
    EXPECT_EQ(input.controllers[0].rz_axis, 4);
    EXPECT_EQ(input.controllers[0].hat_axis, 5);
    const int32_t centred[4] = {0, 0, 0, 0};
    // Button 7 (start) is control 9; holding it activates once.
    script_controller(pad, centred, 0xFFFFFFFFu, 1u << 7);
    EXPECT_EQ(input.update(), 0);
    // A second read with the button still down must not queue another activation; the single
    // next_event below leaves the queue empty.
    input.update();
    input.next_event();
    EXPECT_EQ(input.controller_event, 1);
    EXPECT_EQ(input.event_controller, 0);
    EXPECT_EQ(input.event_control, 9);
    EXPECT_EQ(input.event_state.buttons[7], 1);
    EXPECT_EQ(input.read_index, input.write_index);
}

TEST_F(InputTest, ShapeTests) {
    // Corners run clockwise on screen. At y 9 the slanted sides are at x 1 and 29, so 3 and 27 are
    // inside; at y 2 the left side is at x 8, so 2 is outside.
    const int32_t trapezoid[8] = {10, 0, 20, 0, 30, 10, 0, 10};
    EXPECT_TRUE(point_in_circle(15, 10, 0, 0, 20, 20));
    // This point is inside the 20 by 20 square but in the corner that the circle leaves out.
    EXPECT_FALSE(point_in_circle(18, 18, 0, 0, 20, 20));
    EXPECT_TRUE(point_in_triangle(5, 2, 0, 0, 10, 0, 10, 10));  // clockwise on screen
    EXPECT_FALSE(point_in_triangle(5, 2, 0, 0, 10, 10, 10, 0)); // the other winding
    EXPECT_TRUE(point_in_triangle(10, 5, 0, 0, 10, 0, 10, 10)); // on an edge
    EXPECT_TRUE(point_in_quad(3, 9, trapezoid));
    EXPECT_TRUE(point_in_quad(27, 9, trapezoid));
    EXPECT_FALSE(point_in_quad(2, 2, trapezoid));
}

TEST_F(InputTest, KeyRepeatCountFollowsTheHeldTime) {
    // The repeat count is worked out against the real clock, so the scripted press must carry a
    // time from that same clock.
    uint32_t now = Misc::time_ms();
    script_key(30, true, now - 400);
    input.update();
    input.next_event();
    // (400 - 250) / 50 + 2, give or take the clock moving on.
    EXPECT_GE(input.key_repeat_count(), 5);
    // By the formula a hold of 450 ms gives 6 and one of 500 ms would give 7.
    EXPECT_LE(input.key_repeat_count(), 6);
    script_key(30, false, now);
    input.update();
    input.next_event();
    EXPECT_EQ(input.key_repeat_count(), 0);
}

} // namespace

namespace {

// Stands in for the drawn cursor and records what the input asks of it. The position starts at -1
// so that a real move can be told from none.
struct FakeCursor final : InputCursor {
    bool is_hidden() const override { return hidden; }
    void set_hidden(bool h) override { hidden = h; }
    void move(int32_t x, int32_t y) override {
        last_x = x;
        last_y = y;
        ++moves;
    }
    bool hidden = false;
    int32_t last_x = -1, last_y = -1;
    int moves = 0;
};

TEST_F(InputTest, ASystemBoxHidesTheCursorAndConsumesWhatCameDuringIt) {
    FakeCursor cursor;
    input.cursor = &cursor;
    {
        // Opening the scope hides the cursor and also moves it to the mouse position; closing it
        // shows the cursor again and empties the queue.
        MessageBoxScope box;
        EXPECT_TRUE(cursor.hidden);
        EXPECT_EQ(cursor.last_x, 100);
        // A click and a key while the box is open.
        script_mouse(DIMOFS_BUTTON0, 0x80, 10);
        script_key(30, true, 20);
        input.update();
    }
    EXPECT_FALSE(cursor.hidden);
    EXPECT_EQ(input.read_index, input.write_index);
    EXPECT_EQ(input.key_code, 30); // the key became, and went as, a frame's event
    input.next_event();
    EXPECT_EQ(input.key_code, 0);
    // The global input would otherwise keep a pointer to a local object after the test body ends,
    // and TearDown still uses the input.
    input.cursor = nullptr;
}

TEST_F(InputTest, MouseMovesTheCursorAndHideShowOnlyChangeOnce) {
    FakeCursor cursor;
    input.cursor = &cursor;
    script_mouse(DIMOFS_X, 4, 10);
    script_mouse(DIMOFS_Y, 5, 10);
    input.update();
    // Both axis records are taken in one update and give one move to the final position, not one
    // per axis.
    EXPECT_EQ(cursor.moves, 1);
    EXPECT_EQ(cursor.last_x, 104);
    EXPECT_EQ(cursor.last_y, 105);
    input.hide_cursor();
    input.hide_cursor();
    // Hiding moves the cursor once, and the second hide changes nothing. Showing it again adds the
    // third move.
    EXPECT_EQ(cursor.moves, 2);
    input.show_cursor();
    EXPECT_FALSE(cursor.hidden);
    EXPECT_EQ(cursor.moves, 3);
    input.cursor = nullptr;
}

} // namespace

namespace {

// Real SDL events through the window's message pump, the input layer and the input.
TEST(InputFromTheSystem, RealKeyAndMouseEventsBecomeTheFramesEvents) {
    if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
    use_display_preset(1);
    void* window = platform::window_create("input", 320, 200, nullptr, nullptr, false);
    ASSERT_NE(window, nullptr);
    platform::pump_messages();
    input.init(nullptr, window, nullptr);
    input.set_mouse_position(300, 300, 50);
    ASSERT_TRUE(send_input_mouse_move(6, -4));
    ASSERT_TRUE(send_input_mouse_button(0, true));
    ASSERT_TRUE(send_input_key(48, true)); // B
    // The sent events reach the input only through the pump, so it must run between sending and
    // update. Both moves are under 8 pixels and are not doubled: 300 + 6 and 300 - 4.
    platform::pump_messages();
    EXPECT_EQ(input.update(), 1);
    EXPECT_EQ(input.mouse_x, 306);
    EXPECT_EQ(input.mouse_y, 296);
    input.next_event();
    EXPECT_EQ(input.mouse_down_in(InputShape::make_rect(306, 296, 306, 296), BUTTON_LEFT), 1);
    input.next_event();
    EXPECT_EQ(input.key_code, 48);
    EXPECT_EQ(input.key_value, 'b');
    // The input holds the window's handle, so it is shut down before the window goes. This test
    // has no fixture to do it.
    input.deinit();
    platform::window_destroy(window);
    platform::pump_messages();
}

} // namespace
