/*
 * A single-line text input box: it keeps the text, turns keys and mouse presses into edits, and
 * draws the text with a caret and a selection. The text is a zero-terminated byte buffer of fixed
 * capacity, with caret and anchor as byte indexes whose span is the selection. init comes first,
 * then detect handles input and draw shows the result. An empty buffer stands for a field not yet
 * set up or already freed, and most methods then do nothing. The focus and the blink clock are
 * shared by all fields through two globals.
 */
#include "gx2d/text_field.h"

#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"
#include "gx2d/font2d.h"
#include "gx2d/sprite_draw.h"
#include "render3d/colour.h"
#include "render3d/overlay_2d.h"

#include <algorithm>
#include <cstring>

// The field that receives keys, or null. It must agree with the focused flag of that field, so
// change both through focus and unfocus.
TextField* focused_field = nullptr;
uint32_t caret_blink_start_ms = 0;

namespace {

Colour colour_of(uint32_t argb) {
    Colour c;
    c.set_argb(argb);
    return c;
}

// Whether the character is one byte of the active code page that stays one character whatever follows
// it (the field keeps one byte a character; a lead byte would swallow its neighbour).
bool single_byte_char(uint32_t c) {
    char probe[8] = {};
    if (text_encoding.put_char(probe, c) - probe != 1) return false;
    // A following letter exposes a lead byte: the decoder would join the two into another
    // character or step over both bytes.
    probe[1] = 'a';
    return text_encoding.current_char(probe) == c && text_encoding.advance(probe) == probe + 1;
}

} // namespace

void TextField::init(int32_t left, int32_t top, int32_t right, const char* initial, int16_t capacity,
                     const Font* text_font, uint32_t colour, int32_t style1, int32_t style2, int32_t style3,
                     uint8_t align, uint8_t scaled) {
    x1 = int16_t(left);
    y1 = int16_t(top);
    x2 = int16_t(right);
    font = text_font;
    // The ink height: from the highest inked glyph top to the lowest inked glyph bottom.
    y2 = int16_t(top + (font ? font->box_height : 0) - 1);
    // Clears the focus of whichever field holds it, not just of this one.
    unfocus();
    selecting = false;
    caret = anchor = 0;
    key_repeats = 0;
    text_colour = caret_colour = colour;
    text_style[0] = style1, text_style[1] = style2, text_style[2] = style3;
    alignment = align;
    scaled_640 = scaled;
    // A negative capacity counts as 0. The extra byte holds the terminator, and the zero fill
    // makes the text a valid empty string before set_text runs, which does nothing on an unsized
    // buffer.
    max_length = std::max<int16_t>(capacity, 0);
    buffer.assign(size_t(max_length) + 1, 0);
    if (initial) set_text(initial);
}

void TextField::init_box(int32_t left, int32_t top, int32_t right, int32_t bottom_edge, const char* initial,
                         int16_t capacity, const Font* text_font, uint32_t colour, int32_t style1, int32_t style2,
                         int32_t style3, uint8_t flags, uint8_t scaled) {
    const int32_t h = text_font ? text_font->box_height : 0;
    int32_t y = top;
    // The high four bits of flags choose the vertical place and the low four go to init as the
    // horizontal alignment. With top 10, bottom 49 and a font height of 20, centring gives 10 + 20
    // / 2 = 20, a margin of 10 on both sides; the bottom case gives 30.
    switch (flags & 0xF0) {
    case 0x20: y = top + (bottom_edge - top - h + 1) / 2; break;
    case 0x30: y = bottom_edge - h + 1; break;
    default: break;
    }
    init(left, y, right, initial, capacity, text_font, colour, style1, style2, style3, uint8_t(flags & 0x0F), scaled);
    // init has set y2 from the font's height, so the box's real bottom must be put back after it.
    y2 = int16_t(bottom_edge);
}

void TextField::free() {
    // unfocus acts on whichever field has the focus, so without this test freeing one field would
    // take the focus from another.
    if (focused_field == this) unfocus();
    buffer.clear();
    buffer.shrink_to_fit();
}

int32_t TextField::length() const { return buffer.empty() ? 0 : int32_t(std::strlen(buffer.data())); }

// Measures the longest run of whole characters that fits. With a limit of 3, two characters of two
// bytes each give 2, since the second would end at 4. Null text gives 0.
size_t whole_char_bytes(const char* text, size_t max_bytes) {
    size_t n = 0;
    if (text)
        for (const char* p = text; text_encoding.current_char(p) != 0;) {
            const char* next = text_encoding.advance(p);
            if (size_t(next - text) > max_bytes) break;
            n = size_t(next - text);
            p = next;
        }
    return n;
}

void TextField::set_text(const char* value) {
    // Caret and anchor are not moved here; detect and draw clamp them to the new length. A null
    // value empties the text. Unlike typing, this does not check the width against the box.
    if (buffer.empty()) return;
    // Whole characters only, as many as fit.
    const size_t n = whole_char_bytes(value, size_t(max_length));
    if (n) std::memcpy(buffer.data(), value, n);
    buffer[n] = 0;
}

void TextField::clear() {
    if (!buffer.empty()) buffer[0] = 0;
    caret = anchor = 0;
}

void TextField::select_all() {
    anchor = 0;
    caret = int16_t(length());
}

void TextField::focus() {
    // One caret at most: the field that had the focus loses it.
    if (focused_field && focused_field != this) focused_field->focused = false;
    focused = true;
    focused_field = this;
}

void TextField::unfocus() {
    if (focused_field) focused_field->focused = false;
    focused = false;
    focused_field = nullptr;
}

void TextField::move(int32_t x, int32_t y, int32_t right, int32_t bottom_edge, bool relative) {
    // Taken before the corner moves, so that -1 for right or bottom keeps the size in both modes.
    // For a box from 10 to 59 moved by 5, a right of -1 gives 15 to 64, while a relative right of
    // 0 leaves 59 in place.
    const int32_t w = x2 - x1, h = y2 - y1;
    if (relative) {
        x1 = int16_t(x1 + x), y1 = int16_t(y1 + y);
        x2 = int16_t(right == -1 ? x1 + w : x2 + right);
        y2 = int16_t(bottom_edge == -1 ? y1 + h : y2 + bottom_edge);
    } else {
        x1 = int16_t(x), y1 = int16_t(y);
        x2 = int16_t(right == -1 ? x1 + w : right);
        y2 = int16_t(bottom_edge == -1 ? y1 + h : bottom_edge);
    }
}

// Only the horizontal factor is returned. draw uses it for both directions, so the glyphs keep
// their proportions on a screen of another shape.
float TextField::scale() const {
    if (!scaled_640) return 1.0f;
    float sx = 1.0f;
    scale_from_design({x1, y1, x2, y2}, 640, 480, &sx, nullptr);
    return sx;
}

// The text may have become shorter since the last call. Indexes past its end would make erase move
// bytes from beyond the terminator.
void TextField::clamp() {
    const int16_t n = int16_t(length());
    caret = std::min(caret, n);
    anchor = std::min(anchor, n);
}

// The screen x just before byte i; i equal to the length gives the end of the text. For a box from
// 100 to 199, a text 40 wide and 15 before i, centring gives 100 + 59 / 2 + 15 = 144 and right
// alignment 199 - 40 + 15 = 174.
int32_t TextField::x_of_index(int32_t i) const {
    if (!font) return x1;
    const float sx = scale();
    const Rect2D box = scaled_640 ? scale_from_design({x1, y1, x2, y2}, 640, 480) : Rect2D{x1, y1, x2, y2};
    const int32_t w = font->text_width(text(), i, 0, 0, sx);
    if (alignment == 2) return box.x1 + (box.x2 - box.x1 - font->text_width(text(), -1, 0, 0, sx)) / 2 + w;
    if (alignment == 3) return box.x2 - font->text_width(text(), -1, 0, 0, sx) + w;
    return box.x1 + w;
}

// Walks back from the end to the last position that is not right of x. A press on a glyph
// therefore puts the caret before it, and a press left of the text gives 0.
void TextField::set_caret_from_x(int32_t x) {
    caret = int16_t(length());
    while (caret > 0 && x_of_index(caret) > x) --caret;
}

// Removes the bytes from lo up to but not including hi, and moves the terminator along. Erasing 1
// to 3 in "abcdef" moves 4 bytes and leaves "adef". It needs 0 <= lo <= hi <= length, and the
// caller must set the caret.
void TextField::erase(int32_t lo, int32_t hi) {
    char* t = buffer.data();
    std::memmove(t + lo, t + hi, size_t(length() - hi) + 1);
}

int32_t TextField::detect(bool allow_escape) {
    if (!visible || !enabled || buffer.empty()) return 0;
    clamp();
    if (focused) {
        // Losing the focus comes before the keys are read, so the same call does not type into a
        // field just left. When another field is pressed, the order of their detect calls does not
        // matter: either this one lets go first or focus takes it away.
        if (input.mouse_down(BUTTON_RIGHT)) {
            unfocus();
            return 0;
        }
        const MouseButtonRecord& press = input.buttons[BUTTON_LEFT];
        if (input.mouse_down(BUTTON_LEFT) && !point_in_rect(press.press_x, press.press_y, x1, y1, x2, y2)) {
            unfocus();
            return 0;
        }
    }
    int32_t result = detect_keys(allow_escape);
    if (result == 0) result = detect_mouse();
    // Puts the clock half a period back, so that the caret is in its visible phase right after an
    // edit or a press.
    if (result != 0) caret_blink_start_ms = Misc::time_ms() - blink_ms / 2;
    return result;
}

int32_t TextField::detect_keys(bool allow_escape) {
    if (!focused) return 0;
    int32_t key;
    bool shift;
    // A new key event takes its modifiers from the event and restarts the repeat count. A held key
    // uses the modifiers of the moment.
    if (input.key_code != 0) {
        key = input.key_value;
        key_repeats = 1;
        shift = (input.event_modifiers & KEYMOD_SHIFT) != 0;
    } else if (input.key_repeat_count() > key_repeats) {
        key = input.held_key_value;
        // Each call takes one repeat, so if the input has counted three and one is used up, the
        // next two calls act on the key.
        ++key_repeats;
        shift = (input.modifiers & KEYMOD_SHIFT) != 0;
    } else {
        return 0;
    }
    if (key == 0) return 0;

    const int32_t n = length();
    const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    // Both this range and its failures return, so a code from 32 to 255 does not reach the switch
    // below.
    if (key >= 32 && key < 256) {
        if (!single_byte_char(uint32_t(key))) return 0;
        // The selection counts as already gone: with a limit of 5, a full text with 2 bytes
        // selected passes as 5 - 2 + 1 = 4. In a full field the key is reported as handled but
        // changes nothing.
        if (n - (hi - lo) + 1 > max_length) return key;
        // Kept so that a character too wide for the box can be undone together with the removal of
        // the selection. Caret and anchor have not moved by then and still fit the old text.
        const std::vector<char> old = buffer;
        erase(lo, hi);
        char* t = buffer.data();
        // Opens a gap of one byte, terminator included. Typing x over the middle of "abcd" first
        // leaves "ad", then moves 2 bytes and gives "axd".
        std::memmove(t + lo + 1, t + lo, size_t(n - (hi - lo) - lo) + 1);
        t[lo] = char(key);
        // Measured at scale 1 against the unscaled box, so the limit is the same at any screen
        // size. A box from 10 to 59 takes text up to 49 wide.
        if (!font || font->text_width(t, -1, 0, 0, 1.0f) < x2 - x1 + 1) {
            caret = anchor = int16_t(lo + 1);
        } else {
            buffer = old;
        }
        return key;
    }
    switch (key) {
    case key_delete:
        if (lo != hi) {
            erase(lo, hi);
            caret = anchor = int16_t(lo);
        } else if (caret < n) {
            erase(caret, caret + 1);
        }
        return key;
    case key_backspace:
        if (lo != hi) {
            erase(lo, hi);
            caret = anchor = int16_t(lo);
        } else if (caret > 0) {
            erase(caret - 1, caret);
            caret = anchor = int16_t(caret - 1);
        }
        return key;
    case key_left:
    case key_right:
    case key_home:
    case key_end:
        if (key == key_left) caret = int16_t(std::max(caret - 1, 0));
        else if (key == key_right) caret = int16_t(std::min(caret + 1, n));
        else if (key == key_home) caret = 0;
        else caret = int16_t(n);
        // Without shift the anchor follows and the selection collapses; with shift it stays and
        // the selection grows or shrinks from there.
        if (!shift) anchor = caret;
        return key;
    case key_escape:
        // Returning 0 leaves the key unclaimed, and detect goes on to the mouse. When allowed,
        // escape empties the text but keeps the focus.
        if (!allow_escape) return 0;
        clear();
        return key;
    case key_enter: unfocus(); return key;
    default: return 0;
    }
}

int32_t TextField::detect_mouse() {
    const InputShape shape = InputShape::make_rect(x1, y1, x2, y2);
    const int32_t press_x = input.buttons[BUTTON_LEFT].press_x;
    if (!focused) {
        if (!input.mouse_down_in(shape, BUTTON_LEFT)) return 0;
        focus();
        set_caret_from_x(press_x);
        anchor = caret;
        // unfocus does not reset this flag, so a drag cut short by losing the focus would
        // otherwise resume here.
        selecting = false;
        return 1;
    }
    if (selecting) {
        // The release still moves the caret once more, to where the mouse is now, before the drag
        // ends. The anchor stays where the press put it.
        if (!input.mouse_held(BUTTON_LEFT)) selecting = false;
        set_caret_from_x(input.mouse_x);
        return 1;
    }
    const int32_t clicks = input.mouse_down_in(shape, BUTTON_LEFT);
    if (clicks == 1) {
        set_caret_from_x(press_x);
        selecting = true;
        anchor = caret;
        return 1;
    }
    if (clicks >= 2) {
        select_all();
        return 1;
    }
    return 0;
}

void TextField::draw(bool show_text, bool show_caret) {
    if (!visible || buffer.empty()) return;
    clamp();
    const float sx = scale();
    const Rect2D box = scaled_640 ? scale_from_design({x1, y1, x2, y2}, 640, 480) : Rect2D{x1, y1, x2, y2};
    if (show_text && font) {
        const int32_t s1 = text_style[0], s2 = text_style[1], s3 = text_style[2];
        if (alignment == 2)
            font->draw_text_centred(box.x1, box.y1, box.x2, box.y2, text(), text_colour, 0, s1, s2, s3, sx, sx);
        else if (alignment == 3) font->draw_text_right(box.x2, box.y1, text(), text_colour, 0, s1, s2, s3, sx, sx);
        else font->draw_text(box.x1, box.y1, text(), text_colour, box.x2, 0, s1, s2, s3, sx, sx);
    }
    if (!focused) return;
    const uint32_t now = Misc::time_ms();
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps round.
    const uint32_t t = now - caret_blink_start_ms;
    if (t >= blink_ms || t < 1) caret_blink_start_ms = now;
    const Colour colour = colour_of(caret_colour);
    const int32_t cx = x_of_index(caret);
    // The caret shows in the second half of the period: if blink_ms were 1000, it would be hidden
    // up to 499 and drawn from 500. A caret outside the box is not drawn.
    if (t >= blink_ms / 2 && show_caret && cx >= box.x1 && cx <= box.x2)
        overlay_2d.draw_line(cx, box.y1, cx, box.y2, colour, colour);
    const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    // The selection is a line along the bottom of the box, drawn while the field has the focus,
    // whatever the blink phase or show_caret.
    if (lo != hi) overlay_2d.draw_line(x_of_index(lo), box.y2, x_of_index(hi), box.y2, colour, colour);
}
