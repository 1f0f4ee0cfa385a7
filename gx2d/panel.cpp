/*
 * Runs a panel's rectangle through opening, sliding, dragging and closing, and decides when it
 * draws and takes input. open and close set is_open and start a slide; run_draw then moves the
 * rectangle by the clock and sets is_drawn, without which run_detect ignores the panel. A closed
 * panel goes on drawing until its slide-out ends, and that end stamps close_time_ms, from which
 * run_process times the release of the background texture. Slides lead to or from the home
 * position, while the rest position records where a drag ended.
 */
#include "gx2d/panel.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "gx2d/panel_settings.h"
#include "gx2d/sprite_draw.h"
#include "render3d/textures/texture_manager.h"

#include <cstdint>
#include <vector>

namespace {

// A wheel turn this frame that does not reverse the previous frame's.
bool wheel_turned() { return input.last_dwheel != 0 && int64_t(input.last_dwheel) * input.prev_dwheel >= 0; }

// Narrows by way of int32_t, because converting a float beyond the int16_t range directly is
// undefined.
int16_t s16(float v) { return int16_t(int32_t(v)); }

// Reads the whitespace-separated whole numbers of a text; false at anything else.
bool read_numbers(const uint8_t* p, const uint8_t* end, std::vector<int32_t>& out) {
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        if (p == end) break;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (p == end || *p < '0' || *p > '9') return false;
        int64_t v = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            v = v * 10 + (*p++ - '0');
            // Clamping at each digit keeps v * 10 within 64 bits however long the number is; the
            // lowest result is -2147483647.
            if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
        }
        out.push_back(int32_t(negative ? -v : v));
    }
    return true;
}

} // namespace

int32_t Panel::init(int32_t x, int32_t y, int32_t w, int32_t h, int32_t scaled, int32_t input_on, int32_t open_now,
                    int32_t can_be_dragged, int32_t reset_home, int32_t direction) {
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    // Edges are inclusive: x 10 and width 100 give x2 109.
    x2 = int16_t(x + w - 1);
    y2 = int16_t(y + h - 1);
    width = int16_t(w);
    height = int16_t(h);
    scaled_640 = scaled & 1;
    takes_input = input_on & 1;
    is_open = open_now & 1;
    draggable = can_be_dragged & 1;
    home_reset = reset_home & 1;
    is_drawn = 0;
    dragging = 0;
    slide_start_ms = close_time_ms = 0;
    slide_direction = direction;
    // Called last, so on_init finds the rectangle and flags in place and can change them.
    if (!on_init()) return 0;
    initialised = 1;
    return 1;
}

int32_t Panel::deinit() {
    shape_mask.clear();
    shape_mask.shrink_to_fit();
    has_shape_mask = 0;
    if (background_texture) texture_manager.release(background_texture);
    background_texture = nullptr;
    sprite_set = nullptr;
    // By now the mask and the texture are gone, even when on_deinit fails.
    if (!on_deinit()) return 0;
    initialised = 0;
    return 1;
}

// Callers must run this before they change slide_state, which tells a panel at rest from one in
// motion.
void Panel::start_slide(uint32_t now) {
    if (slide_state == 0) {
        slide_start_ms = now;
        return;
    }
    // Turning round: the new slide starts where the running one has got to.
    const float total_ms = 1000.0f * panel_settings().slide_seconds();
    const float elapsed = float(uint32_t(now - slide_start_ms));
    float remaining = total_ms - elapsed;
    if (remaining < 0.0f || total_ms <= 0.0f) remaining = 0.0f;
    // Back-dates the start by the time the old slide had left. With 300 ms in total and 100
    // elapsed, the new slide starts 200 ms along and needs 100 more. An overdue slide leaves 0, so
    // the new one starts from its beginning.
    slide_start_ms = now - uint32_t(remaining);
}

void Panel::open() {
    if (slide_direction != 0) {
        start_slide(app_real_time_ms);
        slide_state = 1;
    }
    // No input until run_draw has drawn the reopened panel.
    is_drawn = 0;
    is_open = 1;
    if (draggable && home_reset) {
        go_home();
        rest_x = home_x;
        rest_y = home_y;
        dragging = 0;
    }
}

void Panel::close() {
    if (!is_open) return;
    is_open = 0;
    is_drawn = 0;
    // With a slide, run_draw keeps drawing the closed panel while slide_state is 2; without one it
    // stops at once.
    if (slide_direction != 0) {
        start_slide(app_real_time_ms);
        slide_state = 2;
    }
}

void Panel::go_home() {
    x1 = home_x;
    y1 = home_y;
    x2 = int16_t(x1 + width - 1);
    y2 = int16_t(y1 + height - 1);
}

// The panel swallows a press, release or wheel turn over it even when no widget uses it, so that
// the caller can keep it from what lies behind.
int32_t Panel::run_detect(int32_t blocked) {
    if (!initialised || !is_open || !is_drawn || slide_state != 0 || blocked || !takes_input) return 0;
    Rect2D test{x1, y1, x2, y2};
    if (scaled_640) test = scale_from_design(test, 640, 480);
    bool consumed = false;
    if (!click_through) {
        if (has_shape_mask) {
            consumed = shape_hit(input.mouse_x, input.mouse_y) &&
                       (input.mouse_down(BUTTON_LEFT) || input.mouse_released(BUTTON_LEFT) || wheel_turned());
        } else {
            const InputShape shape = InputShape::make_rect(test.x1, test.y1, test.x2, test.y2);
            consumed = input.mouse_down_in(shape, BUTTON_LEFT) || input.mouse_released_in(shape, BUTTON_LEFT) ||
                       (input.mouse_in(test.x1, test.y1, test.x2, test.y2) && wheel_turned());
        }
    }
    // The widgets go first: a drag is considered when detect leaves the input alone.
    const int32_t r = detect(0);
    if (r == 0 && drag_hit()) {
        if (input.mouse_pressed_in(x1, y1, x2, y2, BUTTON_LEFT)) {
            drag_x = int16_t(input.mouse_x);
            drag_y = int16_t(input.mouse_y);
            dragging = 1;
            consumed = true;
        }
        // The rest position is updated at the end of a drag, not during it.
        if (input.mouse_released(BUTTON_LEFT) || !input.mouse_held(BUTTON_LEFT)) {
            dragging = 0;
            rest_x = x1;
            rest_y = y1;
        } else if (dragging) {
            // Movement since the previous frame, not since the press. The mouse is stored before
            // the clamping below, so a panel pushed against an edge moves again as soon as the
            // mouse turns back.
            const int32_t dx = input.mouse_x - drag_x, dy = input.mouse_y - drag_y;
            drag_x = int16_t(input.mouse_x);
            drag_y = int16_t(input.mouse_y);
            x1 = int16_t(x1 + dx), x2 = int16_t(x2 + dx);
            y1 = int16_t(y1 + dy), y2 = int16_t(y2 + dy);
            const int32_t sw = current_display.width, sh = current_display.height;
            if (x1 < 0) x1 = 0, x2 = int16_t(width - 1);
            if (y1 < 0) y1 = 0, y2 = int16_t(height - 1);
            // Checked after the left edge, so a panel wider than the screen ends flush with the
            // right one.
            if (x2 > sw - 1) x2 = int16_t(sw - 1), x1 = int16_t(x2 - width + 1);
            if (y2 > sh - 1) y2 = int16_t(sh - 1), y1 = int16_t(y2 - height + 1);
            on_moved();
            return 1;
        }
    }
    return consumed || r != 0 ? 1 : 0;
}

bool Panel::drag_hit() {
    if (!draggable) return false;
    // A running drag goes on wherever the mouse is, and can_drag is not asked again.
    if (dragging) return true;
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    // Tests where the button went down, not where the mouse is now, so a press begun elsewhere and
    // pulled onto the panel starts no drag.
    return input.mouse_held(BUTTON_LEFT) &&
           point_in_rect(left.press_x, left.press_y, rest_x, rest_y, rest_x + width, rest_y + height) && can_drag();
}

int32_t Panel::run_draw() {
    if (!initialised) return 0;
    // Tests slide_state as well, since a closed panel must still be drawn while it slides out.
    if (!is_open && slide_state == 0) {
        is_drawn = 0;
        return 0;
    }
    if (!slide_step()) {
        is_drawn = 0;
        return 0;
    }
    if (!draw()) return 0;
    is_drawn = 1;
    return 1;
}

// Places the panel for the current time, from the elapsed share u of the slide. The position comes
// from the home position and the clock, not from the previous frame, so the frame rate does not
// alter the path.
bool Panel::slide_step() {
    if (slide_direction == 0 || slide_state == 0) return true;
    // Held: the rectangle stays as it is, but the widgets are laid out again.
    if (slide_state == 3) {
        relayout();
        return true;
    }
    if (slide_state != 1 && slide_state != 2) return true;
    if (slide_direction < 1 || slide_direction > 4) return false;
    const float total = panel_settings().slide_seconds();
    const float t = float(uint32_t(app_real_time_ms - slide_start_ms)) / 1000.0f;
    // A slide of no length (or less) is over at once.
    const bool over = total <= 0.0f || t >= total;
    const float u = over ? 1.0f : t / total;
    const int32_t sw = current_display.width, sh = current_display.height;
    // The distance between home and just beyond the edge. From the left with home_x 10 and width
    // 200 it is 210: x1 runs from -200, where x2 is -1, to 10.
    float travel = 0.0f;
    switch (slide_direction) {
    case 1: travel = float(home_x + width); break;
    case 2: travel = float(sh - home_y); break;
    case 3: travel = float(sw - home_x); break;
    default: travel = float(home_y + height); break;
    }
    auto follow = [this] {
        x2 = int16_t(x1 + width - 1);
        y2 = int16_t(y1 + height - 1);
    };
    if (slide_state == 1) {
        // Fast at first, then slowing. With a travel of 210, u 0.5 gives d 157.5, and for width
        // 200 x1 is -42.
        const float d = travel * (2.0f * u - u * u);
        switch (slide_direction) {
        case 1: x1 = s16(d - float(width)), y1 = home_y; break;
        case 2: y1 = s16(float(sh) - d), x1 = home_x; break;
        case 3: x1 = s16(float(sw) - d), y1 = home_y; break;
        default: y1 = s16(d - float(height)), x1 = home_x; break;
        }
        follow();
        const bool home = (slide_direction == 1 && x1 >= home_x) || (slide_direction == 2 && y1 <= home_y) ||
                          (slide_direction == 3 && x1 <= home_x) || (slide_direction == 4 && y1 >= home_y);
        // Truncation may reach home before the time is up, as -0.4 becomes 0 for home_x 0; go_home
        // then sets the exact rectangle.
        if (over || home) {
            go_home();
            slide_state = 0;
        }
        relayout();
        return true;
    }
    // Slow at first, the mirror of the slide-in, which lets start_slide turn a slide round without
    // a jump: a third of the way in time the panel is 5/9 in, and the slide-out at two thirds is
    // 4/9 out, the same place.
    const float d = travel * u * u;
    switch (slide_direction) {
    case 1: x1 = s16(float(home_x) - d), y1 = home_y; break;
    case 2: y1 = s16(float(home_y) + d), x1 = home_x; break;
    case 3: x1 = s16(float(home_x) + d), y1 = home_y; break;
    default: y1 = s16(float(home_y) - d), x1 = home_x; break;
    }
    follow();
    const bool on_screen = (slide_direction == 1 && x2 >= 0) || (slide_direction == 2 && y1 <= sh - 1) ||
                           (slide_direction == 3 && x1 <= sw - 1) || (slide_direction == 4 && y2 >= 0);
    if (!over && on_screen) {
        relayout();
        return true;
    }
    // The rectangle returns to home although nothing is drawn there; a panel of the right edge is
    // parked with x1 on the screen's last column instead.
    go_home();
    if (slide_direction == 3) {
        x1 = int16_t(sw - 1);
        x2 = int16_t(x1 + width - 1);
    }
    slide_state = 0;
    // Starts the wait that run_process measures.
    close_time_ms = app_real_time_ms;
    return false;
}

void Panel::run_process() {
    process();
    // The unsigned difference stays right when the millisecond clock wraps; a stamp of 0 means
    // that nothing is waiting.
    if (is_open || close_time_ms == 0 || uint32_t(app_real_time_ms - close_time_ms) <= texture_keep_ms) return;
    if (background_texture) texture_manager.release(background_texture);
    background_texture = nullptr;
    close_time_ms = 0;
}

bool Panel::load_shape_mask(const char* file_name) {
    if (!shape_mask.empty()) return false;
    MemFile file;
    std::vector<int32_t> values;
    const bool read = file_name && Misc::file_exists(file_name) && file.open(file_name, 0) &&
                      read_numbers(file.data(), file.data() + file.size(), values);
    // The mask must cover the panel exactly: its size and width x height values.
    const bool fits = read && values.size() >= 2 && values[0] == width && values[1] == height && width > 0 &&
                      height > 0 && values.size() - 2 >= size_t(width) * size_t(height);
    if (!fits) {
        error_reporter.message("Cannot load the file %s", file_name ? file_name : "");
        return false;
    }
    const size_t row_bytes = (size_t(width) + 7) / 8;
    shape_mask.assign(row_bytes * size_t(height), 0);
    for (int32_t k = 0; k < height; ++k) {
        // The file lists its rows from the bottom up, so its first row goes to the mask's last.
        uint8_t* row = &shape_mask[row_bytes * size_t(height - 1 - k)];
        for (int32_t x = 0; x < width; ++x)
            if (values[2 + size_t(k) * size_t(width) + size_t(x)] != 0) row[x / 8] |= uint8_t(1u << (x % 8));
    }
    has_shape_mask = 1;
    return true;
}

// Measures from the current x1 and y1, so the mask follows a dragged panel. Bits count from the
// lowest: at width 10 a row takes 2 bytes, and column 9 is bit 1 of the second.
bool Panel::shape_hit(int32_t x, int32_t y) const {
    if (shape_mask.empty() || x < x1 || x > x2 || y < y1 || y > y2) return false;
    const size_t row_bytes = (size_t(width) + 7) / 8;
    const size_t col = size_t(x - x1), row = size_t(y - y1);
    // A panel dragged or resized since the mask was read reads nothing outside it.
    if (col >= size_t(width) || row * row_bytes + col / 8 >= shape_mask.size()) return false;
    return (shape_mask[row * row_bytes + col / 8] >> (col % 8)) & 1;
}
