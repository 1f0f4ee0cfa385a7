/*
 * Runs a clickable 2D button through set-up, drawing and input. Both set-up routes end in the same
 * start step, which makes the button active; label, help and sound changes are ignored while it is
 * inactive. Drawing registers the hover help, picks the state image and marks the button as drawn,
 * which double-click detection requires. A toggle button reports its press at once, while a push
 * button is armed by one detect call and reports from a later one, on release or on a mouse
 * repeat.
 */
#include "gx2d/button.h"

#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/text/text_encoding.h"
#include "gx2d/font2d.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* default_press_sound = "I_BUTPUS";
constexpr const char* default_release_sound = "I_BUTPOP";

// Copies a text that fits the field (with its terminator); false, and the field unchanged, otherwise.
template <size_t N>
bool copy_if_fits(char (&field)[N], const char* text) {
    if (!text) return false;
    const size_t n = std::strlen(text);
    if (n >= N) return false;
    std::memcpy(field, text, n + 1);
    return true;
}

// Copies a text cut to the field.
template <size_t N>
void copy_cut(char (&field)[N], const char* text) {
    const size_t n = std::min(std::strlen(text), N - 1);
    std::memcpy(field, text, n);
    field[n] = 0;
}

// Keeps the low 16 bits. Sums are formed in 32 bits before the cut, so moving an edge at 100 by
// -30 gives 70.
uint16_t u16(int32_t v) { return uint16_t(v); }

// The key value as the button compares it: characters in upper case, other keys as they are.
int32_t upper_key(uint16_t value) { return value < 256 ? int32_t(to_upper_char(value)) : value; }

} // namespace

// An unframed button takes its size from the first name found in the set, tried in the order
// normal, pressed, over, disabled, and the set-up returns 0 when none is found. A framed button
// uses the given width and height and needs no sprite for that. Only the pointer to the set is
// kept, so the set must live as long as the button draws from it.
int32_t Button::init(int32_t x, int32_t y, const SpriteSet* set, const char* normal, const char* pressed_name,
                     const char* over, const char* disabled, int32_t push, int32_t pressed_now, int32_t scaled,
                     int32_t enabled_now, int32_t visible_now, int32_t framed_now, int32_t width, int32_t height) {
    if (!set) return 0;
    sprite_set = set;
    const char* names[4] = {normal, pressed_name, over, disabled};
    const SpriteEntry* found = nullptr;
    for (const char* name : names)
        if (name && (found = set->find(name))) break;
    int32_t w = width, h = height;
    if (!framed_now) {
        if (!found) return 0;
        w = found->width, h = found->height;
    }
    for (int k = 0; k < 4; ++k) {
        copy_if_fits(states[k].sprite, names[k]);
        states[k].sampling = 0;
    }
    framed = framed_now != 0;
    // A button's hover help is found under the name of its pressed image.
    copy_if_fits(help_key, pressed_name);
    // The far edges are inclusive: x = 10 with a width of 20 gives x2 = 29. For the same reason
    // move gets the width back as x2 - x1 + 1.
    start(x, y, x + w - 1, y + h - 1, push, pressed_now, scaled, enabled_now, visible_now);
    return 1;
}

// For a button without sprites: the callback paints it, and its result tells draw whether the
// button counts as drawn.
int32_t Button::init_plain(int32_t x1_, int32_t y1_, int32_t x2_, int32_t y2_, DrawCallback callback, int32_t push,
                           int32_t pressed_now, int32_t scaled, int32_t enabled_now, int32_t visible_now) {
    draw_callback = callback;
    start(x1_, y1_, x2_, y2_, push, pressed_now, scaled, enabled_now, visible_now);
    return 1;
}

// The hit area starts equal to the visible rectangle with shape 0, so set_hit_rect and
// set_quad_points have to come after the set-up. is_drawn is cleared so that no double click is
// taken before the first draw.
void Button::start(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t push, int32_t pressed_now,
                   int32_t scaled, int32_t enabled_now, int32_t visible_now) {
    x1 = hit_x1 = u16(left);
    y1 = hit_y1 = u16(top);
    x2 = hit_x2 = u16(right);
    y2 = hit_y2 = u16(bottom);
    push_button = push != 0;
    pressed = pressed_now != 0;
    set_flags(scaled, enabled_now, visible_now);
    is_drawn = 0;
    hit_shape = 0;
    help_mode = 1;
    active = 1;
    // Each set-up puts the default sounds back, so a button's own sounds must be set afterwards.
    copy_if_fits(press_sound, default_press_sound);
    copy_if_fits(release_sound, default_release_sound);
}

// Drops the pointers without deleting what they point to. With active at 0, draw does nothing
// until the next set-up.
void Button::reset() {
    sprite_set = nullptr;
    label_font = nullptr;
    draw_callback = nullptr;
    user_data = nullptr;
    active = 0;
}

// With scaled_640 the stored corners are in a 640 by 480 design space. The factors go back to the
// caller because the label and its pressed offset need them too.
Rect2D Button::screen_rect(float& sx, float& sy) const {
    sx = sy = 1.0f;
    const Rect2D r{x1, y1, x2, y2};
    return scaled_640 ? scale_from_design(r, 640, 480, &sx, &sy) : r;
}

// Shape 3 is a quad whose upper corners are A and B and whose lower edge comes from the hit
// rectangle; its points are used as stored. Shape 2 is a circle fitted to the hit rectangle, and
// other values give the rectangle itself.
InputShape Button::hit_area() const {
    if (hit_shape == 3) {
        const int32_t corners[8] = {quad_ax, quad_ay, quad_bx, quad_by, hit_x2, hit_y2, hit_x1, hit_y2};
        return InputShape::make_quad(corners);
    }
    Rect2D r{hit_x1, hit_y1, hit_x2, hit_y2};
    if (scaled_640) r = scale_from_design(r, 640, 480);
    if (hit_shape == 2) return InputShape::make_circle(r.x1, r.y1, r.x2, r.y2);
    return InputShape::make_rect(r.x1, r.y1, r.x2, r.y2);
}

void Button::play(const char* sound) const {
    if (sound[0]) sound_man.play(sound, nullptr);
}

// The first match wins, in the order left button, right button, pad, keyboard, so simultaneous
// presses give one code. A negative hot_key turns the pad check off. Characters are compared in
// upper case, so the keys to match must be given in upper case.
int32_t Button::press_code(int32_t key_a, int32_t key_b, int32_t hot_key, int32_t allow_right) const {
    const InputShape area = hit_area();
    if (input.mouse_down_in(area, BUTTON_LEFT)) return left_click;
    if (allow_right && input.mouse_down_in(area, BUTTON_RIGHT)) return right_click;
    if (hot_key >= 0 && input.pad_button_down(hot_key)) return hot_key_press;
    if (input.key_value) {
        const int32_t k = upper_key(input.key_value);
        if (k == key_a || k == key_b || (key && k == key)) return key_press;
    }
    return no_result;
}

// Must be called repeatedly: for a push button the press itself returns no_result, and only later
// calls, through armed_step, report the click.
int32_t Button::detect(int32_t key_a, int32_t key_b, int32_t hot_key, int32_t allow_right, int32_t set_only,
                       int32_t repeat) {
    if (!can_act()) return no_result;
    if (!push_button) {
        const int32_t code = press_code(key_a, key_b, hot_key, allow_right);
        if (code == no_result) return no_result;
        // With set_only a pressed toggle stays pressed; otherwise each press flips it. The sound
        // follows the new state.
        pressed = set_only ? 1 : !pressed;
        play(pressed ? press_sound : release_sound);
        return code;
    }
    if (pressed) return armed_step(hot_key, repeat);
    switch (press_code(key_a, key_b, hot_key, allow_right)) {
    case left_click: armed_by = armed_by_left; break;
    case right_click: armed_by = armed_by_right; break;
    case hot_key_press: armed_by = armed_by_hot_key; break;
    // The raw key value is stored, not the upper-case one, because armed_step compares it with the
    // raw held key.
    case key_press: armed_by = input.key_value; break;
    default: return no_result;
    }
    pressed = 1;
    play(press_sound);
    press_time_ms = app_real_time_ms;
    return no_result;
}

// Follows only the input that armed the button; other buttons and keys cannot end the press.
int32_t Button::armed_step(int32_t hot_key, int32_t repeat) {
    int32_t fired = no_result;
    bool ended = false;
    if (armed_by == armed_by_left || armed_by == armed_by_right) {
        const int32_t b = armed_by == armed_by_left ? BUTTON_LEFT : BUTTON_RIGHT;
        const InputShape area = hit_area();
        if (input.mouse_released_in(area, b)) {
            fired = armed_by, ended = true;
        } else if (input.mouse_released(b) || !input.mouse_held(b)) {
            // Let go outside the area, or no longer held without a release seen here: the press
            // ends with the release sound but without a result.
            ended = true;
        } else if (!area.contains(input.mouse_x, input.mouse_y)) {
            // Dragged off while held, the button stays armed, so sliding back in can still
            // complete the click.
            return no_result;
        } else {
            // The right button repeats with twice the amount: a repeat of 5 returns -5 for the
            // left button and -10 for the right.
            return repeat_step(armed_by == armed_by_left ? repeat : 2 * repeat);
        }
    } else if (armed_by == armed_by_hot_key) {
        // Pad and keyboard have no area to leave, so letting go fires.
        if (input.pad_button_down(hot_key)) return no_result;
        fired = hot_key_press, ended = true;
    } else {
        if (input.held_key_value == armed_by) return no_result;
        fired = key_press, ended = true;
    }
    if (ended) {
        pressed = 0;
        play(release_sound);
    }
    return fired;
}

int32_t Button::repeat_step(int32_t value) {
    if (value == 0) return no_result;
    const uint32_t now = app_real_time_ms;
    // Signed: a press less than the delay ago gives a negative wait, not a huge one.
    if (int32_t(now - press_time_ms - uint32_t(repeat_delay_ms)) < repeat_step_ms) return no_result;
    // Back-dating the press leaves only the step to wait next time. If the delay were 500 and the
    // step 100, a press at 1000 would fire at 1600, store 1100 and fire again at 1700.
    press_time_ms = now - uint32_t(repeat_delay_ms);
    return -value;
}

// Reports at once instead of on release. It leaves the button pressed and armed, so the next
// detect of a push button goes on in armed_step.
int32_t Button::detect_double_click(int32_t allow_right) {
    if (!active || !enabled || !visible || !is_drawn) return 0;
    const InputShape area = hit_area();
    int32_t code = 0;
    if (input.mouse_double_clicked_in(area, BUTTON_LEFT)) code = 1;
    else if (allow_right && input.mouse_double_clicked_in(area, BUTTON_RIGHT)) code = 2;
    if (!code) return 0;
    armed_by = code;
    pressed = 1;
    play(press_sound);
    return code;
}

// Runs before the drawing callback, so callback buttons get hover help too. A disabled button uses
// its own mode and texts, and a mode other than 1 or 2 registers nothing.
void Button::register_help(const Rect2D& r) const {
    const uint8_t mode = enabled ? help_mode : disabled_help_mode;
    const char* k = enabled ? help_key : disabled_help_key;
    const char* title = enabled ? help_title : disabled_help_title;
    const char* text = enabled ? help_text : disabled_help_text;
    if (hit_shape == 3) {
        // A and B, then C and D as the shape values; a key's area is the shape's bounding rectangle.
        if (mode == 1) ::help_text.hover_key(hit_x1, std::min(quad_ay, quad_by), hit_x2, hit_y2, k);
        else if (mode == 2)
            ::help_text.hover_text(quad_ax, quad_ay, quad_bx, quad_by, title, text, hit_x2, hit_y2, hit_x1, hit_y2);
        return;
    }
    if (mode == 1) ::help_text.hover_key(r.x1, r.y1, r.x2, r.y2, k);
    else if (mode == 2) ::help_text.hover_text(r.x1, r.y1, r.x2, r.y2, title, text);
}

int32_t Button::draw() {
    if (!active) return 0;
    if (!visible) {
        is_drawn = 0;
        return 0;
    }
    float sx, sy;
    const Rect2D r = screen_rect(sx, sy);
    register_help(r);
    if (draw_callback) {
        if (!draw_callback(*this)) return 0;
        is_drawn = 1;
        return 1;
    }
    // Disabled wins over pressed and pressed over hover, so a held button still shows its pressed
    // image when the pointer has slid off.
    int state = normal_state;
    if (!enabled) state = disabled_state;
    else if (pressed) state = pressed_state;
    else if (hit_shape != 0 ? hit_area().contains(input.mouse_x, input.mouse_y)
                            : input.mouse_in(r.x1, r.y1, r.x2, r.y2))
        state = over_state;
    const ButtonStateImage& s = states[state];
    if (!s.sprite[0] || !sprite_set) return 0;
    if (framed) draw_frame(r.x1, r.y1, r.x2, r.y2, s.sprite, sprite_set, s.colour, s.colour_op, s.alpha_op, s.sampling);
    else
        draw_sprite(r.x1, r.y1, s.sprite, sprite_set, s.colour, s.colour_op, s.alpha_op, s.sampling, -1, -1, -1, -1, 0,
                    r.x2, r.y2);
    is_drawn = 1;
    if (label[0] && label_font) {
        // The offset is in design units: 2 at a factor of 1.5 becomes 3 pixels.
        const int32_t ox = pressed ? Misc::round(press_dx * double(sx)) : 0;
        const int32_t oy = pressed ? Misc::round(press_dy * double(sy)) : 0;
        // Only the left and top edges move: a pressed label shifts by half the offset.
        label_font->draw_aligned(r.x1 + ox, r.y1 + oy, r.x2, r.y2, label, label_colour, 0, 0, label_style[0],
                                 label_style[1], label_style[2], sx, sy, 2);
    }
    return 1;
}

// Leaves the visible rectangle alone and also ends a quad shape. Relative values count from the
// top left corner: 5 with x1 = 100 gives 105.
void Button::set_hit_rect(int32_t hx1, int32_t hy1, int32_t hx2, int32_t hy2, int32_t relative) {
    hit_shape = 0;
    const int32_t dx = relative ? x1 : 0, dy = relative ? y1 : 0;
    hit_x1 = u16(hx1 + dx), hit_y1 = u16(hy1 + dy);
    hit_x2 = u16(hx2 + dx), hit_y2 = u16(hy2 + dy);
}

// Sets only the upper two corners. Call it after set_hit_rect, which supplies the lower ones but
// puts the shape back to 0.
void Button::set_quad_points(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t relative) {
    hit_shape = 3;
    const int32_t dx = relative ? x1 : 0, dy = relative ? y1 : 0;
    quad_ax = u16(ax + dx), quad_ay = u16(ay + dy);
    quad_bx = u16(bx + dx), quad_by = u16(by + dy);
}

// A right or bottom of -1 keeps the size, so in relative mode it cannot mean one pixel less. An
// absolute move makes the hit area equal to the visible rectangle again. Quad buttons are not
// moved.
void Button::move(int32_t x, int32_t y, int32_t right, int32_t bottom, int32_t relative) {
    if (hit_shape == 3) return;
    const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (!relative) {
        x1 = hit_x1 = u16(x);
        y1 = hit_y1 = u16(y);
        x2 = hit_x2 = u16(right == -1 ? x + w - 1 : right);
        y2 = hit_y2 = u16(bottom == -1 ? y + h - 1 : bottom);
        return;
    }
    x1 = u16(x1 + x), hit_x1 = u16(hit_x1 + x);
    y1 = u16(y1 + y), hit_y1 = u16(hit_y1 + y);
    // w was measured before x1 changed, so the width survives the move: 10..29 moved by 5 becomes
    // 15..34.
    if (right == -1) x2 = u16(x1 + w - 1), hit_x2 = u16(hit_x1 + w - 1);
    else x2 = u16(x2 + right), hit_x2 = u16(hit_x2 + right);
    if (bottom == -1) y2 = u16(y1 + h - 1), hit_y2 = u16(hit_y1 + h - 1);
    else y2 = u16(y2 + bottom), hit_y2 = u16(hit_y2 + bottom);
}

// A null or overlong text keeps the old label, while font, colour, style and offset still change.
void Button::set_label(const char* text, const Font* font, uint32_t colour, int16_t style1, int16_t style2,
                       int16_t style3, int16_t dx, int16_t dy) {
    if (!active) return;
    copy_if_fits(label, text);
    label_font = font;
    label_colour = colour;
    label_style[0] = style1, label_style[1] = style2, label_style[2] = style3;
    press_dx = dx, press_dy = dy;
}

void Button::set_help(const char* k) {
    if (!active) return;
    copy_if_fits(help_key, k);
    help_mode = 1;
}

// Overlong texts are cut, not refused, and a null one keeps its old value. The last call of this
// and set_help decides which kind of help is shown.
void Button::set_help_text(const char* title, const char* text) {
    if (!active) return;
    if (title) copy_cut(help_title, title);
    if (text) copy_cut(help_text, text);
    help_mode = 2;
}

void Button::set_disabled_help(const char* k) {
    if (!active) return;
    copy_if_fits(disabled_help_key, k);
    disabled_help_mode = 1;
}

void Button::set_press_sound(const char* name) {
    if (active) copy_if_fits(press_sound, name);
}

void Button::set_release_sound(const char* name) {
    if (active) copy_if_fits(release_sound, name);
}
