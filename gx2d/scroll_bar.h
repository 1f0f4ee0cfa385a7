#pragma once
// One widget for two uses: a list scroll bar, whose position is the first visible row and whose thumb shows
// the visible share of the list, and a slider, whose position is a value from a minimum to a maximum under
// a thumb of fixed length. It drags its thumb, jumps to a press on the track and follows the mouse wheel,
// across or down; its owner draws it through a callback from the thumb's screen edges.
//
/// Owns nothing; owners embed it by value.
#include "gx2d/button.h"

#include <cstdint>

class ScrollBar : public Widget {
public:
    // Returns non-zero when it drew the bar.
    using DrawCallback = int32_t (*)(ScrollBar& bar);

    // Results of the detect operations.
    static constexpr int32_t took_input = 1, dragging_still = 2;

    // A list of that many visible rows. 1.
    int32_t init_list(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t rows, DrawCallback callback,
                      int32_t scaled, int32_t enabled_now, int32_t visible_now);
    // A slider whose thumb is that long along the track (shorter than the track). 1.
    int32_t init_slider(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t thumb, DrawCallback callback,
                        int32_t scaled, int32_t enabled_now, int32_t visible_now);
    // Inactive until the next init. 1.
    int32_t reset();
    // The range, then the minimum, then the position.
    void configure(int32_t new_minimum, int32_t new_range, int32_t new_position);
    void set_range(int32_t r);
    void set_minimum(int32_t m);
    // The stored position: lowered to the highest position, then raised to the minimum.
    int32_t set_position(int32_t p);
    int32_t max_position() const;
    bool is_empty() const { return span() <= 0; }
    // The track to (x, y); right or bottom -1 keeps the width or height. The wheel area stays.
    void move(int32_t x, int32_t y, int32_t right, int32_t bottom);
    // The area the mouse must lie in for the wheel to move the bar; the same rule as move.
    void set_wheel_area(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // The thumb's first and last screen coordinates along the track.
    int32_t thumb_start_x() const { return thumb_edge(false, false); }
    int32_t thumb_end_x() const { return thumb_edge(false, true); }
    int32_t thumb_start_y() const { return thumb_edge(true, false); }
    int32_t thumb_end_y() const { return thumb_edge(true, true); }
    // The position whose thumb starts at that screen coordinate.
    int32_t position_from_x(int32_t x) const { return position_from(false, x); }
    int32_t position_from_y(int32_t y) const { return position_from(true, y); }

    // 0 nothing, 1 took the input (or the drag moved the position), 2 dragging without a change.
    int32_t detect_horizontal() { return detect(false); }
    int32_t detect_vertical() { return detect(true); }
    // 1 when the owner's callback drew it.
    int32_t draw();

    uint8_t active = 0;
    uint16_t x1 = 65535, y1 = 65535, x2 = 65535, y2 = 65535; // the track, inclusive
    uint16_t thumb_length = 0;                               // a slider's; 0 for lists
    uint8_t is_drawn = 0;
    uint8_t wheel_enabled = 0; // set by the owner where the wheel is wanted
    uint8_t wheel_scaled = 0;  // the wheel area is in the design space
    uint16_t wheel_x1 = 0, wheel_y1 = 0, wheel_x2 = 0, wheel_y2 = 0;
    uint8_t is_list = 0; // 1 list, 0 slider; it counts in the arithmetic
    int32_t minimum = 0, range = 0, page = 0, position = 0;
    uint8_t dragging = 0;
    uint16_t drag_mouse = 0; // the mouse along the track when the drag began
    uint16_t drag_thumb = 0; // the thumb's start then
    int32_t previous_position = 0;
    DrawCallback draw_callback = nullptr;

private:
    void start(int32_t left, int32_t top, int32_t right, int32_t bottom, DrawCallback callback, int32_t scaled,
               int32_t enabled_now, int32_t visible_now);
    int32_t span() const { return is_list + range - minimum; }
    int32_t highest() const { return is_list - page + range; }
    // The track's first and last screen coordinates and the scale along it.
    void track(bool vertical, int32_t& first, int32_t& last, float& scale) const;
    // The track length the thumb's start moves over.
    int32_t free_length(bool vertical, int32_t& first, int32_t& last) const;
    int32_t thumb_edge(bool vertical, bool end) const;
    int32_t position_from(bool vertical, int32_t c) const;
    int32_t detect(bool vertical);
};
