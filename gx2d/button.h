#pragma once
// The widget header every button, scroll bar and text field starts with, and the button: a rectangle (or a
// four-point shape) of a panel that shows one of four state images, an optional centred label and hover
// help, and reports clicks, key presses and auto-repeat to its owner. The owner draws it in its panel's
// draw and asks detect in its panel's detect; a button not drawn in the owner's last frame takes no input.
//
/// A button owns no heap memory (owners embed it by value); its sprite set, label font and user data are
/// borrowed.
#include <cstdint>

class Font;
class SpriteSet;
struct InputShape;
struct Rect2D;

struct Widget {
    uint16_t id = 0;        // free for the owner
    uint8_t scaled_640 = 1; // coordinates in the 640 x 480 design space, scaled at every use
    uint8_t enabled = 1;
    uint8_t visible = 1;

    void set_flags(int32_t scaled, int32_t enabled_now, int32_t visible_now) {
        scaled_640 = scaled != 0, enabled = enabled_now != 0, visible = visible_now != 0;
    }
};

struct ButtonStateImage {
    char sprite[9] = {};
    uint32_t colour = 0; // 0xAARRGGBB
    int16_t colour_op = 0, alpha_op = 0, sampling = 0;
};

class Button : public Widget {
public:
    // Returns non-zero when it drew the button; replaces the images and the label.
    using DrawCallback = int32_t (*)(Button& button);

    // Results of detect.
    static constexpr int32_t no_result = 0;
    static constexpr int32_t left_click = 1;
    static constexpr int32_t right_click = 2;
    static constexpr int32_t key_press = 3;
    static constexpr int32_t hot_key_press = 4;
    // State image indices.
    static constexpr int normal_state = 0, pressed_state = 1, over_state = 2, disabled_state = 3;
    // armed_by values other than a key value.
    static constexpr int32_t armed_by_left = 1, armed_by_right = 2, armed_by_hot_key = 5;
    // Auto-repeat: the first step 500 ms after the press, then one each 100 ms.
    static constexpr int32_t repeat_delay_ms = 400, repeat_step_ms = 100;

    // 1 on success; 0 without a set, or when no state sprite is found and the button is not framed.
    int32_t init(int32_t x, int32_t y, const SpriteSet* set, const char* normal, const char* pressed_name,
                 const char* over, const char* disabled, int32_t push, int32_t pressed_now, int32_t scaled,
                 int32_t enabled_now, int32_t visible_now, int32_t framed_now, int32_t width, int32_t height);
    // A button its owner draws through the callback. 1.
    int32_t init_plain(int32_t x1_, int32_t y1_, int32_t x2_, int32_t y2_, DrawCallback callback, int32_t push,
                       int32_t pressed_now, int32_t scaled, int32_t enabled_now, int32_t visible_now);
    // Inactive until the next init; forgets the set, the font, the callback and the user data.
    void reset();
    // A result code (see above), -repeat or -2 x repeat while held over the armed button, 0 for nothing.
    int32_t detect(int32_t key_a, int32_t key_b, int32_t hot_key, int32_t allow_right, int32_t set_only,
                   int32_t repeat);
    // 1 left, 2 right (with allow_right) double click in the hit area, else 0.
    int32_t detect_double_click(int32_t allow_right);
    // 1 when drawn.
    int32_t draw();
    // The hit rectangle; with relative set all four values are from the button's top-left.
    void set_hit_rect(int32_t hx1, int32_t hy1, int32_t hx2, int32_t hy2, int32_t relative);
    // The hit area becomes the circle inscribed in the hit rectangle, the shape a round button is drawn with.
    void set_round_hit() { hit_shape = 2; }
    // A four-point hit shape: its upper corners A and B; the lower ones are the hit rectangle's bottom corners.
    void set_quad_points(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t relative);
    // A rectangle button to (x, y); right or bottom -1 keeps the width or height. A four-point one stays.
    void move(int32_t x, int32_t y, int32_t right, int32_t bottom, int32_t relative);
    void set_label(const char* text, const Font* font, uint32_t colour, int16_t style1, int16_t style2, int16_t style3,
                   int16_t dx, int16_t dy);
    void set_help(const char* key);
    void set_help_text(const char* title, const char* text);
    void set_disabled_help(const char* key);
    void set_press_sound(const char* name);
    void set_release_sound(const char* name);

    int32_t armed_by = 0; // 1 left, 2 right, 5 hot key, else the key value that armed it
    uint8_t active = 0;
    uint16_t x1 = 65535, y1 = 65535, x2 = 65535, y2 = 65535; // inclusive
    uint16_t hit_x1 = 65535, hit_y1 = 65535, hit_x2 = 65535, hit_y2 = 65535;
    uint16_t quad_ax = 0, quad_ay = 0, quad_bx = 0, quad_by = 0;
    uint8_t push_button = 0; // 1 acts at the release over it; 0 a toggle, acting at the press
    uint8_t pressed = 0;     // a push button's armed state, a toggle's on state
    uint8_t is_drawn = 0;
    uint8_t hit_shape = 0; // 0 the hit rectangle, 2 the circle inscribed in it, 3 the four-point shape
    uint8_t framed = 0;    // the state image is a nine-piece frame over the rectangle
    uint8_t help_mode = 0; // 0 none, 1 a help key, 2 an explicit title and text
    uint8_t disabled_help_mode = 0;
    uint32_t press_time_ms = 0;
    uint16_t key = 0; // a character of its own that presses it
    const SpriteSet* sprite_set = nullptr;
    ButtonStateImage states[4]; // normal, pressed, over, disabled
    char press_sound[33] = {};
    char release_sound[33] = {};
    char help_key[9] = {};
    char help_title[81] = {};
    char help_text[201] = {};
    char disabled_help_key[9] = {};
    char disabled_help_title[81] = {};
    char disabled_help_text[201] = {};
    char label[257] = {};
    const Font* label_font = nullptr;
    uint32_t label_colour = 0;
    int16_t label_style[3] = {};
    int16_t press_dx = 0, press_dy = 0; // the label's move while pressed, in the button's units
    DrawCallback draw_callback = nullptr;
    int32_t user_value = 0;
    void* user_data = nullptr;

private:
    // What both inits set: the rectangles, the kind and flags, the default help and sounds; active.
    void start(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t push, int32_t pressed_now,
               int32_t scaled, int32_t enabled_now, int32_t visible_now);
    bool can_act() const { return active && visible && enabled && is_drawn; }
    InputShape hit_area() const;
    // The rectangle on the screen, with the factors from the design space (1 when not scaled).
    Rect2D screen_rect(float& sx, float& sy) const;
    // What this frame's input does to the button at rest: a result code, 0 for nothing.
    int32_t press_code(int32_t key_a, int32_t key_b, int32_t hot_key, int32_t allow_right) const;
    // A press armed the push button: fire, cancel, wait or repeat.
    int32_t armed_step(int32_t hot_key, int32_t repeat);
    int32_t repeat_step(int32_t value);
    void register_help(const Rect2D& r) const;
    void play(const char* sound) const;
};
