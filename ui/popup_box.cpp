/*
 * Runs a modal-style question box and a variant with a text field, both built on one panel that is
 * moved and reused for each question. A show fills in the text, handler and buttons; after that
 * `detect` turns each frame's input into one answer, gives it to the handler and then closes the
 * box if the answer ends the question. Button positions follow from the box's corner and from
 * which buttons are visible, so visibility has to be set before the box is moved. The name box
 * reuses this path and adds its field's input, drawing and clean-up around it.
 */
#include "ui/popup_box.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"

#include <cstring>

PopupBox popup_box;
InputBox input_box;

namespace {

constexpr int32_t key_enter = 13, key_escape = 27, no_hot_key = -1;

// Shows the button at (x, y) relative to the box, keeping its size, or to (x2, y2) when given.
void show_button(Button& b, const Panel& box, int32_t x, int32_t y, int32_t x2 = -1, int32_t y2 = -1) {
    b.visible = 1;
    b.is_drawn = 0;
    b.move(box.x1 + x, box.y1 + y, x2 < 0 ? -1 : box.x1 + x2, y2 < 0 ? -1 : box.y1 + y2, 0);
}

void hide_button(Button& b) {
    b.visible = 0;
    b.is_drawn = 0;
}

bool mouse_on(const Button& b) { return input.mouse_in(b.x1, b.y1, b.x2, b.y2); }

void copy_name(char (&out)[9], const char* name) { copy_box_text(out, sizeof out, name); }

} // namespace

// Keeps one byte back for the terminator and never splits a multi-byte character, so a 9-byte icon
// buffer takes at most 8 bytes of name. With size 0 nothing is written, not even the terminator.
void copy_box_text(char* out, size_t size, const char* value) {
    if (size == 0) return;
    const size_t n = whole_char_bytes(value, size - 1);
    if (n) std::memcpy(out, value, n);
    out[n] = 0;
}

void PopupBox::init() {
    const int32_t x = (current_display.width - box_width) / 2, y = (current_display.height - box_height) / 2;
    Panel::init(x, y, box_width, box_height, 0, 1, 0, 1, 1, 0);
    sprite_set = &popup_sprites;
    ok_button.init(x + 288, y + 51, sprite_set, "con_ou", "con_do", "con_ov", "con_di", 1, 0, 0, 1, 1, 0, 0, 0);
    no_button.init(x + 326, y + 51, sprite_set, "can_ou", "can_do", "can_ov", "can_di", 1, 0, 0, 1, 1, 0, 0, 0);
    close_button.init(x + 350, y + 3, sprite_set, "can_ou", "can_do", "can_ov", "can_di", 1, 0, 0, 1, 1, 0, 0, 0);
    ok_button.set_help("TickD");
    no_button.set_help("PopUpNo");
    close_button.set_help("WrongD");
    // These values are not the answer codes: the no button carries 2 here, while `read_answer`
    // reports it as 5.
    ok_button.user_value = 1;
    no_button.user_value = 2;
    close_button.user_value = 3;
    answer_callback = nullptr;
    font = nullptr;
    text[0] = 0;
}

int32_t PopupBox::on_deinit() {
    for (Button* b : {&ok_button, &no_button, &close_button}) b->reset();
    answer_callback = nullptr;
    font = nullptr;
    text[0] = 0;
    return 1;
}

void PopupBox::set_text(const char* value) { copy_box_text(text, sizeof text, value); }

// Works from the current display size on each call, so a box shown after a resolution change is
// centred on the new screen. The far edges are inclusive: at 800 x 600 the box spans x 211 to 588
// and y 253 to 346. The widgets hold screen positions of their own, hence `on_moved` at the end.
void PopupBox::centre_box() {
    x1 = home_x = rest_x = int16_t((current_display.width - box_width) / 2);
    y1 = home_y = rest_y = int16_t((current_display.height - box_height) / 2);
    width = int16_t(box_width);
    height = int16_t(box_height);
    x2 = int16_t(x1 + box_width - 1);
    y2 = int16_t(y1 + box_height - 1);
    on_moved();
}

void PopupBox::place_buttons(uint8_t layout, bool custom) {
    // Hiding all three first means no button is left over from the previous question, and layout 0
    // or an unknown one ends up with none.
    for (Button* b : {&ok_button, &no_button, &close_button}) hide_button(*b);
    switch (layout) {
    case 1: show_button(ok_button, *this, 326, 51, 364, 89); break;
    case 2:
        show_button(ok_button, *this, 288, 51);
        if (custom) {
            show_button(no_button, *this, 326, 51);
        } else {
            show_button(close_button, *this, 326, 51, 364, 89);
            // In layout 2 the close button stands where the no button would be, so it takes that
            // button's hover key. The change outlasts the question, which is why layout 3 sets
            // both keys again.
            close_button.set_help("PopUpNo");
        }
        break;
    case 3:
        show_button(ok_button, *this, 288, 51, 326, 89);
        show_button(no_button, *this, 326, 51);
        show_button(close_button, *this, 350, 3, 370, 23);
        if (!custom) {
            no_button.set_help("PopUpNo");
            close_button.set_help("WrongD");
        }
        break;
    default: break;
    }
}

void PopupBox::show(const Font* text_font, const char* message_text, QuestionAnswer callback, uint8_t layout,
                    uint32_t colour, const char* icon_name) {
    ++shows;
    Panel::open();
    copy_name(icon, icon_name);
    font = text_font;
    set_text(message_text);
    answer_callback = callback;
    // A drawing left from `show_custom` would otherwise still take over in `draw` and hide the new
    // text.
    custom_draw = nullptr;
    // Has to come before `centre_box`, whose `on_moved` reads the visible flags to decide where
    // the buttons go.
    place_buttons(layout, false);
    centre_box();
    text_colour = colour;
}

void PopupBox::show_custom(CustomDraw drawing, uint8_t layout, const char* icon_name) {
    ++shows;
    Panel::open();
    custom_draw = drawing;
    copy_name(icon, icon_name);
    place_buttons(layout, true);
    on_moved();
}

// Centring here undoes any drag, and `show_custom` depends on it because it opens the box wherever
// it stands. `detect` calls this after the handler, so the handler can still read the text and the
// user values.
void PopupBox::close() {
    Panel::close();
    centre_box();
    answer_callback = nullptr;
    custom_draw = nullptr;
    user_value = 0;
    user_data = nullptr;
    text[0] = 0;
}

// Recognises the layout by the visible flags alone. With the box at x1 = 211, OK beside close goes
// to 499 and close to 537, while OK on its own goes to 537.
void PopupBox::on_moved() {
    if (ok_button.visible && no_button.visible && close_button.visible) {
        ok_button.move(x1 + 288, y1 + 51, -1, -1, 0);
        no_button.move(x1 + 326, y1 + 51, -1, -1, 0);
        close_button.move(x1 + 350, y1 + 3, -1, -1, 0);
    } else if (ok_button.visible && close_button.visible) {
        ok_button.move(x1 + 288, y1 + 51, -1, -1, 0);
        close_button.move(x1 + 326, y1 + 51, -1, -1, 0);
    } else {
        ok_button.move(x1 + 326, y1 + 51, -1, -1, 0);
    }
}

bool PopupBox::can_drag() { return !mouse_on(ok_button) && !mouse_on(no_button) && !mouse_on(close_button); }

// The order decides the answer. The OK and close buttons are offered their keys before the plain
// key tests, or Enter and Escape would be reported as 2 and 4 without reaching them. The body
// comes last because the buttons lie inside its rectangle, and a click on one would otherwise
// count as a press on the box.
uint8_t PopupBox::read_answer() {
    if (ok_button.detect(key_enter, 0, no_hot_key, 0, 0, 0)) return answer_ok;
    if (input.key_value == key_enter) return answer_inside;
    if (close_button.detect(key_escape, 0, no_hot_key, 0, 0, 0)) return answer_close;
    if (input.key_value == key_escape) return answer_escape;
    if (no_button.detect(0, 0, no_hot_key, 0, 0, 0)) return answer_no;
    const InputShape box = InputShape::make_rect(x1, y1, x2, y2);
    if (input.mouse_down_in(box, BUTTON_LEFT) || input.mouse_released_in(box, BUTTON_LEFT)) return answer_inside;
    return answer_none;
}

// The handler is called on every unblocked frame, with 0 when nothing happened, so it must check
// the answer before acting.
int32_t PopupBox::detect(int32_t blocked) {
    if (blocked) return 0;
    const uint8_t answer = read_answer();
    // Taken just before the handler runs: if the count was 4 and the handler shows a new question,
    // it becomes 5 and the close below is skipped.
    const uint32_t shows_before = shows;
    if (answer_callback) answer_callback(answer);
    // A handler that showed the box again has a new question open: that one stays.
    if ((answer == answer_ok || answer == answer_close || answer == answer_no) && shows == shows_before) close();
    // A press on the body reports 2 to the handler but leaves the driver free to start a drag; the
    // driver swallows it all the same.
    if (answer == answer_inside && input.key_value != key_enter) return 0;
    // An Enter that OK did not take arrives here and returns 2, since only a press on the body has
    // to leave room for a drag.
    return answer;
}

// Called from the drawing code, so the texture is loaded at the first draw and kept for later
// ones; a load that gave null is tried again at the next draw.
void PopupBox::hold_texture() {
    if (!background_texture) background_texture = texture_manager.load("popup", 1);
}

int32_t PopupBox::draw() {
    hold_texture();
    if (custom_draw) return custom_draw();
    draw_sprite(x1, y1, "panel", sprite_set);
    if (icon[0]) draw_sprite(x1 + 12, y1 + 7, icon, sprite_set);
    help_text.hover_key(x1, y1, x2, y2, "");
    ok_button.draw();
    close_button.draw();
    no_button.draw();
    if (font && text[0])
        font->draw_wrapped(x1 + 98, y1 + 5, x1 + 328, y1 + 49, text, text_colour, 0, 0, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1,
                           0);
    return 1;
}

// The base goes first because the field is placed from the x1 and y1 it sets.
void InputBox::init() {
    PopupBox::init();
    field.init_box(x1 + 104, y1 + 26, x1 + 353, y1 + 39, "", field_capacity, &font_verdana_10, 0xFFFFFFFFu, 1, 2, 0,
                   0x11, 0);
    input_icon[0] = 0;
}

int32_t InputBox::on_deinit() {
    PopupBox::on_deinit();
    field.free();
    return 1;
}

void InputBox::show(const Font* prompt_font, const char* prompt, QuestionAnswer callback, const Font* field_font,
                    const char* initial_text, uint8_t layout, uint32_t colour, uint32_t field_colour,
                    const char* icon_name) {
    // Repeats the steps of the question box's show instead of calling it, so it must raise the
    // count itself for a handler to be able to chain name questions.
    ++shows;
    Panel::open();
    copy_name(input_icon, icon_name);
    font = prompt_font;
    set_text(prompt);
    answer_callback = callback;
    custom_draw = nullptr;
    for (Button* b : {&ok_button, &no_button, &close_button}) hide_button(*b);
    if (layout == 1) {
        show_button(ok_button, *this, 326, 51);
    } else if (layout == 2) {
        show_button(ok_button, *this, 288, 51);
        show_button(close_button, *this, 326, 51);
    }
    // Reaches the name box's own `on_moved`, so the field is centred along with the buttons.
    centre_box();
    text_colour = colour;
    field.font = field_font;
    field.text_colour = field.caret_colour = field_colour;
    // The text goes in before `select_all`, so that the selection covers the new text and not the
    // old.
    field.set_text(initial_text);
    field.select_all();
    field.focus();
}

void InputBox::clear() {
    field.set_text("");
    if (field.focused) field.unfocus();
}

void InputBox::close() {
    PopupBox::close();
    clear();
}

// The base runs first, so the handler sees the field as it was before this frame's input reached
// it. A press inside the field is also a press on the body, for which the base returns 0; when the
// field takes it the result becomes 1, so no drag starts.
int32_t InputBox::detect(int32_t blocked) {
    if (blocked) return 0;
    int32_t result = PopupBox::detect(0);
    if (field.detect(true) != 0) result = 1;
    // Covers a close by the answer as well as one by the handler, and comes after the handler has
    // had its chance to read the field.
    if (!is_open) clear();
    return result;
}

void InputBox::on_moved() {
    PopupBox::on_moved();
    field.move(x1 + 104, y1 + 26, -1, -1, false);
}

bool InputBox::can_drag() { return PopupBox::can_drag() && !input.mouse_in(field.x1, field.y1, field.x2, field.y2); }

int32_t InputBox::draw() {
    hold_texture();
    draw_sprite(x1, y1, "panel", sprite_set);
    if (input_icon[0]) draw_sprite(x1 + 12, y1 + 7, input_icon, sprite_set);
    // The field's frame: left cap, stretched middle, right cap, one row short of the bottom.
    const int32_t fx1 = x1 + 98, fy1 = y1 + 21, fx2 = x1 + 363, fy2 = y1 + 50 - 1;
    // The pieces meet without sharing a column: with x1 = 211 the left cap covers 309 to 326, the
    // middle 327 to 549 and the right cap 550 to 574. Only the middle changes if the frame is made
    // wider.
    draw_sprite(fx1, fy1, "28l", sprite_set, 0xFFFFFFFFu, 0, 0, 0, -1, -1, -1, -1, 0, fx1 + 17, fy2);
    draw_sprite(fx1 + 18, fy1, "28c", sprite_set, 0xFFFFFFFFu, 0, 0, 0, -1, -1, -1, -1, 0, fx2 - 25, fy2);
    draw_sprite(fx2 - 24, fy1, "28r", sprite_set, 0xFFFFFFFFu, 0, 0, 0, -1, -1, -1, -1, 0, fx2, fy2);
    help_text.hover_key(x1, y1, x2, y2, "");
    ok_button.draw();
    close_button.draw();
    no_button.draw();
    if (font && text[0]) font->draw_text(x1 + 98, y1 + 5, text, text_colour, x1 + 358, 0, 1, 2, 0);
    field.draw(true, true);
    return 1;
}
