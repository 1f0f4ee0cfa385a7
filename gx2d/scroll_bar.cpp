/*
 * Turns a scroll position into thumb edges on the screen and mouse input back into a position,
 * with one set of formulas for lists and sliders. An owner calls an init, sets the range, and then
 * calls draw and one of the detect operations; detect ignores a bar that draw has not yet shown.
 * For a list, range is the last row's index, so is_list adds the 1 that makes span the number of
 * rows. A slider has page 0, which makes its highest position the range itself.
 */
#include "gx2d/scroll_bar.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "gx2d/sprite_draw.h"

namespace {

// Wraps, so -1 is stored as 65535, the other value that keeps_size accepts.
uint16_t u16(int32_t v) { return uint16_t(v); }

// A right or bottom edge that keeps the old size.
bool keeps_size(int32_t edge) { return edge == -1 || edge == 65535; }

} // namespace

// Shared by both inits. The minimum, range and position keep their values, while wheel_enabled is
// cleared, so an owner must set it after the init.
void ScrollBar::start(int32_t left, int32_t top, int32_t right, int32_t bottom, DrawCallback callback, int32_t scaled,
                      int32_t enabled_now, int32_t visible_now) {
    x1 = u16(left), y1 = u16(top), x2 = u16(right), y2 = u16(bottom);
    draw_callback = callback;
    set_flags(scaled, enabled_now, visible_now);
    active = 1;
    is_drawn = 0;
    wheel_enabled = 0;
    dragging = 0;
    wheel_scaled = scaled_640;
    wheel_x1 = wheel_y1 = 0;
    // The wheel area starts as the whole screen, in the same space as the track.
    wheel_x2 = u16(scaled_640 ? 639 : current_display.width - 1);
    wheel_y2 = u16(scaled_640 ? 479 : current_display.height - 1);
}

int32_t ScrollBar::init_list(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t rows,
                             DrawCallback callback, int32_t scaled, int32_t enabled_now, int32_t visible_now) {
    start(left, top, right, bottom, callback, scaled, enabled_now, visible_now);
    page = rows;
    // No fixed length: a list's thumb gets its size from page in thumb_edge.
    thumb_length = 0;
    is_list = 1;
    return 1;
}

int32_t ScrollBar::init_slider(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t thumb,
                               DrawCallback callback, int32_t scaled, int32_t enabled_now, int32_t visible_now) {
    start(left, top, right, bottom, callback, scaled, enabled_now, visible_now);
    page = 0;
    thumb_length = u16(thumb);
    is_list = 0;
    return 1;
}

int32_t ScrollBar::reset() {
    draw_callback = nullptr;
    active = 0;
    return 1;
}

int32_t ScrollBar::set_position(int32_t p) {
    position = p;
    if (position > highest()) position = highest();
    // The minimum is applied last and wins. Five rows with range 4 and page 10 give a highest
    // position of -5, and the bar stays at 0.
    if (position < minimum) position = minimum;
    return position;
}

void ScrollBar::set_range(int32_t r) {
    range = r;
    set_position(position);
}

void ScrollBar::set_minimum(int32_t m) {
    minimum = m;
    set_position(position);
}

void ScrollBar::configure(int32_t new_minimum, int32_t new_range, int32_t new_position) {
    set_range(new_range);
    set_minimum(new_minimum);
    // Set last, because the two calls before it may have clamped the old position and the new one
    // needs both limits in place.
    set_position(new_position);
}

// With rows 0 to 19 and a page of 5 this is 15, which puts row 19 at the bottom.
int32_t ScrollBar::max_position() const { return is_empty() ? minimum : Misc::clamp(highest(), minimum, range); }

void ScrollBar::move(int32_t x, int32_t y, int32_t right, int32_t bottom) {
    // The old size must be read before the edges are overwritten.
    const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    x1 = u16(x), y1 = u16(y);
    x2 = u16(keeps_size(right) ? x + w - 1 : right);
    y2 = u16(keeps_size(bottom) ? y + h - 1 : bottom);
}

void ScrollBar::set_wheel_area(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t w = wheel_x2 - wheel_x1 + 1, h = wheel_y2 - wheel_y1 + 1;
    wheel_x1 = u16(left), wheel_y1 = u16(top);
    wheel_x2 = u16(keeps_size(right) ? left + w - 1 : right);
    wheel_y2 = u16(keeps_size(bottom) ? top + h - 1 : bottom);
}

void ScrollBar::track(bool vertical, int32_t& first, int32_t& last, float& scale) const {
    float sx = 1.0f, sy = 1.0f;
    Rect2D r{x1, y1, x2, y2};
    if (scaled_640) r = scale_from_design(r, 640, 480, &sx, &sy);
    first = vertical ? r.y1 : r.x1;
    last = vertical ? r.y2 : r.x2;
    scale = vertical ? sy : sx;
}

int32_t ScrollBar::free_length(bool vertical, int32_t& first, int32_t& last) const {
    float s;
    track(vertical, first, last, s);
    // For a list this is the whole track, as thumb_length is 0.
    return last - first - Misc::round(thumb_length * double(s)) + 1;
}

int32_t ScrollBar::thumb_edge(bool vertical, bool end) const {
    int32_t first, last;
    const int32_t free = free_length(vertical, first, last);
    if (is_empty()) return end ? last : first;
    const int32_t thumb = last - first + 1 - free;
    const int64_t along = end ? position + page - minimum : position - minimum;
    // A list on track 100 to 199 with 20 rows, page 5 and position 10 gives 150 to 174. A slider
    // on 0 to 99 with thumb 20, range 10 and position 5 gives 40 to 59. The product is 64-bit so
    // that long lists do not overflow.
    const int32_t edge = first + int32_t(int64_t(free) * along / span()) + (end ? thumb - 1 : 0);
    return Misc::clamp(edge, first, last);
}

int32_t ScrollBar::position_from(bool vertical, int32_t c) const {
    int32_t first, last;
    const int64_t free = free_length(vertical, first, last);
    // A thumb as long as its track leaves nothing to move over.
    if (is_empty() || free <= 0) return minimum;
    const int64_t d = c - first;
    // Rounds to the nearest position by adding a half in whole numbers. With 80 free pixels and a
    // span of 10, 43 pixels along gives 5 and 44 gives 6.
    const int32_t p = int32_t((free + 2 * int64_t(span()) * d) / free / 2) + minimum;
    return Misc::clamp(p, minimum, max_position());
}

int32_t ScrollBar::detect(bool vertical) {
    if (!active || !visible || !enabled || !is_drawn) return 0;
    if (dragging) {
        // The release still moves the thumb this frame.
        if (!input.mouse_held(BUTTON_LEFT)) dragging = 0;
        previous_position = position;
        const int32_t mouse = vertical ? input.mouse_y : input.mouse_x;
        // Measured from the start of the drag, so rounding does not build up and the thumb keeps
        // its place under the mouse. The track is not tested, so the drag goes on outside it.
        position = position_from(vertical, drag_thumb - drag_mouse + mouse);
        return position != previous_position ? took_input : dragging_still;
    }
    Rect2D r{x1, y1, x2, y2};
    if (scaled_640) r = scale_from_design(r, 640, 480);
    if (input.mouse_pressed_in(r.x1, r.y1, r.x2, r.y2, BUTTON_LEFT)) {
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        const int32_t p = vertical ? left.press_y : left.press_x;
        const int32_t thumb_start = thumb_edge(vertical, false), thumb_end = thumb_edge(vertical, true);
        // Outside the thumb: the thumb jumps to centre on the press, and the drag goes on from there.
        if (p < thumb_start || p > thumb_end) position = position_from(vertical, p - (thumb_end - thumb_start) / 2);
        dragging = 1;
        drag_mouse = u16(p);
        // Read again after the jump, since the thumb settles on a whole position and not exactly
        // where the press asked.
        drag_thumb = u16(thumb_edge(vertical, false));
        previous_position = position;
        return took_input;
    }
    const int32_t delta = input.last_dwheel;
    // A turn against the previous frame's direction is ignored; a previous turn of 0 passes.
    if (wheel_enabled && delta != 0 && int64_t(delta) * input.prev_dwheel >= 0) {
        Rect2D w{wheel_x1, wheel_y1, wheel_x2, wheel_y2};
        if (wheel_scaled) w = scale_from_design(w, 640, 480);
        if (input.mouse_in(w.x1, w.y1, w.x2, w.y2)) {
            const int32_t step = input.wheel_granularity > 0 ? input.wheel_granularity : 120;
            // A delta of 240 with a step of 120 moves two positions.
            const int32_t n = delta / step;
            // Turning the wheel away from the user scrolls a vertical list back toward its start.
            set_position(vertical ? position - n : position + n);
            return took_input;
        }
    }
    return 0;
}

int32_t ScrollBar::draw() {
    if (!active) return 0;
    if (!visible) {
        // A bar shown again takes no input until it has been drawn.
        is_drawn = 0;
        return 0;
    }
    if (!draw_callback || !draw_callback(*this)) return 0;
    is_drawn = 1;
    return 1;
}
