#pragma once
// A one-line text entry on a panel: a bounded text with a caret and a selection, edited by keys (with
// auto-repeat while a key is held) and placed or selected with the mouse. One field at a time has the
// keyboard focus (focused_field); the park view's hot keys stay off while one has it. The owner calls
// detect in its panel's detect and draw in its panel's draw, and reads the text when it needs it.
//
/// A field owns its text buffer; its font is borrowed.
#include "gx2d/button.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Font;

// The bytes of the longest run of whole characters at the text's start that fits in max_bytes; 0 for null.
size_t whole_char_bytes(const char* text, size_t max_bytes);

class TextField : public Widget {
public:
    // Key values the field handles besides the characters.
    static constexpr int32_t key_backspace = 8;
    static constexpr int32_t key_enter = 13;
    static constexpr int32_t key_escape = 27;
    static constexpr int32_t key_home = 0x4700;
    static constexpr int32_t key_left = 0x4B00;
    static constexpr int32_t key_right = 0x4D00;
    static constexpr int32_t key_end = 0x4F00;
    static constexpr int32_t key_delete = 0x5300;
    static constexpr uint32_t blink_ms = 400; // hidden for the first half, shown for the second

    TextField() = default;
    ~TextField() { free(); }
    TextField(const TextField&) = delete;
    TextField& operator=(const TextField&) = delete;

    // The text row from (x1, y1) to x2, as high as the font's ink; takes the keyboard focus from whichever
    // field has it. Alignment 1 left, 2 centred, 3 right.
    void init(int32_t left, int32_t top, int32_t right, const char* initial, int16_t capacity, const Font* text_font,
              uint32_t colour, int32_t style1, int32_t style2, int32_t style3, uint8_t align, uint8_t scaled);
    // The text row inside a box: the flags' high nibble places it (0x10 top, 0x20 centred, 0x30 bottom),
    // the low nibble aligns it; the field then reaches down to the box's bottom.
    void init_box(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* initial, int16_t capacity,
                  const Font* text_font, uint32_t colour, int32_t style1, int32_t style2, int32_t style3, uint8_t flags,
                  uint8_t scaled);
    // Releases the buffer (and the focus, when this field has it).
    void free();

    // At most max_length bytes of the text, cut on a whole character.
    void set_text(const char* value);
    void clear();
    void select_all();
    void focus();
    // Nobody has the focus afterwards.
    void unfocus();
    // As a button moves: absolute, or by (x, y) when relative; a right or bottom of -1 keeps the width or
    // height, another value sets (absolute) or moves (relative) that edge.
    void move(int32_t x, int32_t y, int32_t right, int32_t bottom, bool relative);

    // This frame's input: 0 nothing, the key value of a handled key, 1 a handled mouse action.
    int32_t detect(bool allow_escape);
    void draw(bool show_text, bool show_caret);

    // The screen x of the caret before character i.
    int32_t x_of_index(int32_t i) const;
    // The caret on the last character boundary at or left of the screen x (0 when none is).
    void set_caret_from_x(int32_t x);
    int16_t bottom() const { return y2; }
    // The text, empty before init.
    const char* text() const { return buffer.empty() ? "" : buffer.data(); }
    int32_t length() const;

    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // inclusive
    const Font* font = nullptr;
    uint32_t text_colour = 0;
    int32_t text_style[3] = {};
    uint8_t alignment = 1;
    bool focused = false;
    bool selecting = false; // a mouse selection drag runs
    int16_t max_length = 0;
    int16_t caret = 0;
    uint32_t caret_colour = 0;
    int16_t anchor = 0; // the selection runs between it and the caret
    uint16_t key_repeats = 0;

private:
    float scale() const;
    void clamp();
    int32_t detect_keys(bool allow_escape);
    int32_t detect_mouse();
    // Removes [lo, hi).
    void erase(int32_t lo, int32_t hi);

    std::vector<char> buffer; // max_length + 1 bytes, zero-terminated
};

// The field with the keyboard focus, or null.
extern TextField* focused_field;
// The system clock at the start of the current caret blink.
extern uint32_t caret_blink_start_ms;
