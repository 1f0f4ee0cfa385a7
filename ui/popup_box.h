#pragma once
// The question box and the name box, in front of every other panel: a text beside an icon with up to
// three buttons, whose answer goes to a handler every frame the box takes input; the name box adds a
// text field. Both are 378 x 94 screen pixels, centred, draggable, drawn from the set "POPUP" over the
// texture "popup". A handler that shows its box again from inside keeps it open, so questions can chain.
//
/// A box owns its copy of the text (cut to text_size); its font, sprite set and user data are borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/text_field.h"
#include "view/question_box.h"

#include <cstddef>
#include <cstdint>

class Font;

class PopupBox : public Panel {
public:
    static constexpr int32_t box_width = 378, box_height = 94;
    static constexpr size_t text_size = 1024; // the text's buffer, its terminator included
    // Answers: 1 OK, 3 close and 5 no close the box; 2 (Enter down, or a press or release on the box
    // that no button took) and 4 (Escape down) leave it open; 0 nothing.
    static constexpr uint8_t answer_none = 0, answer_ok = 1, answer_inside = 2, answer_close = 3, answer_escape = 4,
                             answer_no = 5;
    // Draws the whole box in place of the standard drawing; non-zero when it drew.
    using CustomDraw = int32_t (*)();

    int32_t on_init() override { return 1; }
    int32_t on_deinit() override;
    // The answer (a press or release on the body, answered 2, returns 0 so that it may start a drag).
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}
    void on_moved() override;
    bool can_drag() override;

    // Set up closed and centred with its three buttons.
    void init();
    // Opens centred with a copy of the text and the buttons of the layout: 0 none, 1 OK, 2 OK and cancel
    // (answer 3), 3 OK, no (answer 5) and a small close cross (answer 3). The handler may be null.
    void show(const Font* text_font, const char* message, QuestionAnswer callback, uint8_t layout, uint32_t colour,
              const char* icon_name);
    // Opens with a drawing of its own, where the box is, keeping the handler, font and text; layout 2 is
    // OK and no here.
    void show_custom(CustomDraw drawing, uint8_t layout, const char* icon_name);
    // Closes, back to the centre, forgetting the handler, the drawing, the user values and the text.
    void close();
    const char* message() const { return text; }

    Button ok_button, no_button, close_button;
    QuestionAnswer answer_callback = nullptr;
    CustomDraw custom_draw = nullptr;
    uint32_t text_colour = 0;
    const Font* font = nullptr;
    char icon[9] = {};
    int32_t user_value = 0;
    void* user_data = nullptr;

protected:
    // This frame's answer, before the handler sees it.
    uint8_t read_answer();
    // The rectangle, home and rest centred on the screen; the widgets follow.
    void centre_box();
    // Loads the texture "popup" once; the box holds it.
    void hold_texture();
    void set_text(const char* value);
    void place_buttons(uint8_t layout, bool custom);

    char text[text_size] = {};
    uint32_t shows = 0; // counts the shows, so that a handler's own show is told from the answer's close
};

class InputBox : public PopupBox {
public:
    static constexpr int16_t field_capacity = 200;

    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void on_moved() override;
    bool can_drag() override;

    void init();
    // Opens centred with the prompt, the field holding the initial text all selected and focused; layout
    // 1 OK, 2 OK and cancel, 0 none. The handler reads the field when it gets answer 1.
    void show(const Font* prompt_font, const char* prompt, QuestionAnswer callback, const Font* field_font,
              const char* initial_text, uint8_t layout, uint32_t colour, uint32_t field_colour, const char* icon_name);
    // The field emptied, without the focus.
    void clear();
    // Closed and cleared.
    void close();

    TextField field;
    char input_icon[9] = {};
};

extern PopupBox popup_box;
extern InputBox input_box;

// Copies as many whole characters of the text as the buffer of that size holds (null: empty).
void copy_box_text(char* out, size_t size, const char* value);
