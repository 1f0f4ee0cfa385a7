// Scroll bars and sliders: the positions a bar accepts, the thumb's edges for lists and sliders (empty, a
// range smaller than the page, a thumb as long as the track), dragging clamped to the ends, jumps to a press
// on the track, the wheel inside and outside its area, and bars that may not react.
#include "gx2d/scroll_bar.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "tests/support/gx2d/scripted_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These tests put one bar through its whole cycle: set it up as a list or slider, configure its
// positions, draw it, feed scripted input and read back the position and the result of the detect
// call. This callback stands in for the owner's drawing and reports success, which the bar needs
// before it takes input. A list derives its thumb from the rows seen, while a slider is given a
// fixed thumb length. The expected pixels follow from a track of 200 pixels in both cases, so the
// helpers and the tables have to be changed together.
int32_t drawn_ok(ScrollBar&) { return 1; }

// The tests run on the 800 x 600 layout, since the wheel areas below depend on the screen size;
// layout 1 is put back afterwards.
class ScrollBars : public ::testing::Test {
protected:
    void SetUp() override { use_display_preset(0); }
    void TearDown() override { use_display_preset(1); }

    // A vertical list bar on the track (600, 100)-(615, 299): 200 pixels, 5 rows seen.
    void list(int32_t minimum, int32_t range, int32_t position = 0) {
        // A fresh bar drops any drag, flags and wheel area left by the previous row. The order is
        // fixed: init gives track and page, configure the positions, and the draw makes the bar
        // ready for input.
        bar = ScrollBar{};
        ASSERT_EQ(bar.init_list(600, 100, 615, 299, 5, drawn_ok, 0, 1, 1), 1);
        bar.configure(minimum, range, position);
        ASSERT_EQ(bar.draw(), 1);
    }
    // A horizontal slider on (100, 50)-(299, 59) with a thumb of 20: the thumb's start moves over 180 pixels.
    void slider(int32_t minimum, int32_t range, int32_t position, int32_t thumb = 20) {
        bar = ScrollBar{};
        ASSERT_EQ(bar.init_slider(100, 50, 299, 59, thumb, drawn_ok, 0, 1, 1), 1);
        bar.configure(minimum, range, position);
        ASSERT_EQ(bar.draw(), 1);
    }

    ScrollBar bar;
};

// The range is the last position, not a count: 0 to 20 is 21 rows, and with 5 seen the highest
// first row is 20 + 1 - 5 = 16. A slider has no page and can reach the range itself. The minimum
// is applied last because a short list has a highest position below it: the empty list gives 0 + 1
// - 5 = -4, which becomes its minimum, 1.
TEST_F(ScrollBars, PositionsAreClampedToTheHighestAndThenTheMinimum) {
    struct Case {
        const char* name;
        bool is_list;
        int32_t minimum, range, asked, stored, max;
    } cases[] = {
        {"list of 20 rows by 5: the last first row", true, 0, 20, 16, 16, 16},
        {"list: beyond the end", true, 0, 20, 30, 16, 16},
        {"list: before the start", true, 0, 20, -3, 0, 16},
        {"list: shorter than its page", true, 0, 3, 2, 0, 0},
        {"list: empty", true, 1, 0, 5, 1, 1},
        {"slider: its maximum", false, 0, 101, 101, 101, 101},
        {"slider: beyond", false, 0, 101, 102, 101, 101},
        {"slider: below its minimum", false, 10, 50, 3, 10, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.is_list) list(c.minimum, c.range);
        else slider(c.minimum, c.range, 0);
        EXPECT_EQ(bar.set_position(c.asked), c.stored);
        EXPECT_EQ(bar.position, c.stored);
        EXPECT_EQ(bar.max_position(), c.max);
    }
}

// Both ends of the thumb are included. In the list, 5 of 21 rows on 200 pixels are 47.6, cut to
// 47, so the thumb runs from 100 to 146. In the slider, 50 of 100 on 180 free pixels gives 90, so
// it starts at 190. A thumb that fills the track leaves no free pixels; its place then stands for
// the minimum instead of causing a division by zero.
TEST_F(ScrollBars, TheThumbShowsTheVisibleShareOrTheSlidersValue) {
    struct Case {
        const char* name;
        bool is_list;
        int32_t minimum, range, position, thumb;
        int32_t start, end;
        int32_t from_start; // the position whose thumb starts at `start`
    } cases[] = {
        {"list at the top: 5 of 21 rows", true, 0, 20, 0, 0, 100, 146, 0},
        {"list at the end", true, 0, 20, 16, 0, 252, 299, 16},
        {"list shorter than its page: the whole track", true, 0, 3, 0, 0, 100, 299, 0},
        {"empty list: the whole track", true, 1, 0, 9, 0, 100, 299, 1},
        {"slider half way", false, 0, 100, 50, 20, 190, 209, 50},
        {"slider at its maximum", false, 0, 100, 100, 20, 280, 299, 100},
        {"slider with a minimum", false, 10, 110, 60, 20, 190, 209, 60},
        {"slider with a thumb as long as the track", false, 0, 100, 50, 200, 100, 299, 0},
        {"slider with a thumb longer than the track", false, 0, 100, 50, 250, 100, 299, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.is_list) {
            list(c.minimum, c.range, c.position);
            EXPECT_EQ(bar.thumb_start_y(), c.start);
            EXPECT_EQ(bar.thumb_end_y(), c.end);
            // The way back has to round: row 16 starts at 252, which is 152 pixels down or 15.96
            // rows, and cutting the fraction would give 15.
            EXPECT_EQ(bar.position_from_y(c.start), c.from_start);
        } else {
            slider(c.minimum, c.range, c.position, c.thumb);
            EXPECT_EQ(bar.thumb_start_x(), c.start);
            EXPECT_EQ(bar.thumb_end_x(), c.end);
            EXPECT_EQ(bar.position_from_x(c.start), c.from_start);
        }
    }
}

// A result of 1 means that a press was accepted or the position changed, 2 that a drag goes on or
// ends without a change, and 0 that nothing was taken. The slider starts at 50 with its thumb on
// 190 to 209, so a press at 195 or 200 takes hold of the thumb without moving it. From there 18 of
// the 180 free pixels make 10 positions. A press on the track outside the thumb centres it there
// and starts a drag as well.
TEST_F(ScrollBars, PressesDragTheThumbWithinTheEndsOrJumpItToThePress) {
    enum Event { press, hold, release };
    struct Step {
        Event event;
        int32_t x;
        int32_t result, position;
        uint8_t dragging;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"dragged past the right end",
         {{press, 195, 1, 50, 1}, {hold, 195, 2, 50, 1}, {hold, 1000, 1, 100, 1}, {release, 1000, 2, 100, 0}}},
        {"dragged past the left end", {{press, 195, 1, 50, 1}, {hold, -500, 1, 0, 1}, {release, 105, 2, 0, 0}}},
        {"dragged by 18 pixels: 10 steps", {{press, 200, 1, 50, 1}, {hold, 218, 1, 60, 1}}},
        {"released after a move: one more update",
         {{press, 195, 1, 50, 1}, {release, 213, 1, 60, 0}, {hold, 250, 0, 60, 0}}},
        // The thumb (19 wide) centred on 280: it starts at 271, position 95.
        {"a jump to the right, then a drag from there",
         {{press, 280, 1, 95, 1}, {hold, 290, 1, 100, 1}, {release, 290, 2, 100, 0}}},
        {"a jump to the left end", {{press, 101, 1, 0, 1}}},
        {"a press beside the track", {{press, 300, 0, 50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider(0, 100, 50);
        input.deinit();
        // The bar and its drag carry over from step to step; only a new row starts afresh.
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const Step& s = c.steps[k];
            if (s.event == press) test::press_left(s.x, 55);
            else if (s.event == hold) test::hold_left_at(s.x, 55);
            else test::release_left(s.x, 55);
            EXPECT_EQ(bar.detect_horizontal(), s.result) << k;
            EXPECT_EQ(bar.position, s.position) << k;
            EXPECT_EQ(bar.dragging, s.dragging) << k;
        }
    }
    // A vertical list bar jumps along y: the thumb (47 high) centred on 250 starts at 227, row 13.
    list(0, 20);
    test::press_left(605, 250);
    EXPECT_EQ(bar.detect_vertical(), 1);
    EXPECT_EQ(bar.position, 13);
    // The drag continues from where the thumb really stands. Row 13 starts at 100 + 13 x 200 / 21,
    // cut to 223, and not at the 227 worked out from the press.
    EXPECT_EQ(bar.drag_thumb, bar.thumb_start_y());
}

// The bar's track is at x 600, so every turn here acts away from the bar, through the wheel area
// alone. Turning away from the user lowers a vertical position and raises a horizontal one. Half a
// notch is still reported as taken although it moves nothing, whereas a turn against the previous
// frame's is left alone.
TEST_F(ScrollBars, TheWheelMovesABarOnlyInsideItsAreaWhenAllowed) {
    struct Case {
        const char* name;
        bool vertical, enabled, scaled_area;
        int32_t mouse_x, delta, previous;
        int32_t result, position;
    } cases[] = {
        {"vertical: away from the user scrolls up", true, true, false, 300, 120, 0, 1, 9},
        {"vertical: toward the user scrolls down", true, true, false, 300, -120, -120, 1, 11},
        {"vertical: three notches", true, true, false, 300, -360, 0, 1, 13},
        {"horizontal: away from the user goes right", false, true, false, 300, 120, 0, 1, 11},
        {"less than a notch", true, true, false, 300, 60, 0, 1, 10},
        {"reversing the last frame's turn", true, true, false, 300, 120, -120, 0, 10},
        {"outside the wheel area", true, true, false, 500, 120, 0, 0, 10},
        {"the wheel not wanted", true, false, false, 300, 120, 0, 0, 10},
        // (200, 200)-(399, 399) of the design space is (250, 250)-(499, 499) on 800 x 600.
        {"scaled area: inside on the screen", true, true, true, 450, 120, 0, 1, 9},
        {"scaled area: beyond it on the screen", true, true, true, 520, 120, 0, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list(0, 40, 10);
        bar.wheel_enabled = c.enabled;
        bar.wheel_scaled = c.scaled_area;
        bar.set_wheel_area(200, 200, 399, 399);
        input.deinit();
        // Set after the input is taken down, so that it holds for this row. It is the delta of one
        // step: -360 / 120 gives three rows down, from 10 to 13.
        input.wheel_granularity = 120;
        test::wheel_at(c.mouse_x, 300, c.delta, c.previous);
        EXPECT_EQ(c.vertical ? bar.detect_vertical() : bar.detect_horizontal(), c.result);
        EXPECT_EQ(bar.position, c.position);
    }
}

// Each change is made to a bar that was drawn and would react. The press at y 290 is on the track
// far below the thumb of row 10, so accepting it would change the position. The row with reset()
// also shows that the position survives a reset.
TEST_F(ScrollBars, ABarThatIsDisabledHiddenInactiveOrNotDrawnTakesNoInput) {
    struct Case {
        const char* name;
        void (*change)(ScrollBar&);
    } cases[] = {
        {"disabled", [](ScrollBar& b) { b.enabled = 0; }},
        {"hidden, then drawn", [](ScrollBar& b) { b.visible = 0, b.draw(); }},
        {"not drawn in the owner's last frame", [](ScrollBar& b) { b.is_drawn = 0; }},
        {"no callback, then drawn", [](ScrollBar& b) { b.draw_callback = nullptr, b.is_drawn = 0, b.draw(); }},
        {"reset", [](ScrollBar& b) { b.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list(0, 40, 10);
        // The wheel is allowed and its area is still the whole screen from init, so the refused
        // turn below comes from the change alone.
        bar.wheel_enabled = 1;
        c.change(bar);
        test::press_left(605, 290);
        EXPECT_EQ(bar.detect_vertical(), 0);
        test::wheel_at(605, 290, 120, 0);
        EXPECT_EQ(bar.detect_vertical(), 0);
        EXPECT_EQ(bar.position, 10);
        EXPECT_EQ(bar.dragging, 0);
    }
}

// Minus one and 65535 are the same value in the 16-bit fields, and both mean that the size is
// kept. The track is 16 x 200, so moving it to (50, 60) ends it at (65, 259). Width and height are
// decided separately: the second move gives a right edge of 9 but keeps the 200 rows, ending at
// 199.
TEST_F(ScrollBars, MovingKeepsTheSizeWhereAskedAndLeavesTheWheelArea) {
    list(0, 20);
    bar.set_wheel_area(10, 20, 109, 219);
    bar.move(50, 60, -1, -1);
    EXPECT_EQ((std::vector<uint16_t>{bar.x1, bar.y1, bar.x2, bar.y2}), (std::vector<uint16_t>{50, 60, 65, 259}));
    bar.move(0, 0, 9, 65535);
    EXPECT_EQ((std::vector<uint16_t>{bar.x1, bar.y1, bar.x2, bar.y2}), (std::vector<uint16_t>{0, 0, 9, 199}));
    EXPECT_EQ((std::vector<uint16_t>{bar.wheel_x1, bar.wheel_y1, bar.wheel_x2, bar.wheel_y2}),
              (std::vector<uint16_t>{10, 20, 109, 219}));
    // The wheel area follows the same rule with its own size of 100 x 200.
    bar.set_wheel_area(30, 40, 65535, -1);
    EXPECT_EQ((std::vector<uint16_t>{bar.wheel_x1, bar.wheel_y1, bar.wheel_x2, bar.wheel_y2}),
              (std::vector<uint16_t>{30, 40, 129, 239}));
    // A new init makes the whole screen the wheel area: the design space's when scaled.
    bar.init_list(0, 0, 9, 99, 5, drawn_ok, 0, 1, 1);
    EXPECT_EQ((std::vector<uint16_t>{bar.wheel_x1, bar.wheel_y1, bar.wheel_x2, bar.wheel_y2}),
              (std::vector<uint16_t>{0, 0, 799, 599}));
    bar.init_slider(0, 0, 99, 9, 10, drawn_ok, 1, 1, 1);
    EXPECT_EQ((std::vector<uint16_t>{bar.wheel_x1, bar.wheel_y1, bar.wheel_x2, bar.wheel_y2}),
              (std::vector<uint16_t>{0, 0, 639, 479}));
    EXPECT_EQ(bar.wheel_scaled, 1);
    // The bar was a list of 5 rows a moment ago, so setting it up as a slider has to clear the
    // page, or the highest position would be reckoned as for a list.
    EXPECT_EQ(bar.page, 0);
}

} // namespace
