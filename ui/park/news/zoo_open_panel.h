#pragma once
// The zoo-open box: a small centred window that tells the player a zoo was opened or closed, or asks
// whether to close a zoo that still has visitors. It shows a gate picture (open or shut), the message and
// one or two buttons, plays the gate's sound when confirmed, and reports every frame's answer to the
// opener's callback: 0 nothing, 1 confirmed (a click or Enter: the box closes), 2 Enter that did not
// confirm, 3 cancelled (the box closes), 4 Esc (the box stays).
//
/// The box owns its copy of the message; its sprite set is borrowed. The one box, zoo_open_panel, is the
/// roster's.
#include "gx2d/button.h"
#include "gx2d/panel.h"

#include <cstdint>
#include <string>

class ZooOpenPanel : public Panel {
public:
    using Answer = int32_t (*)(uint8_t answer);
    static constexpr int32_t box_width = 475, box_height = 305;
    static constexpr uint8_t opening = 1, closing = 2;
    static constexpr uint8_t answer_none = 0, answer_confirm = 1, answer_enter = 2, answer_cancel = 3,
                             answer_escape = 4;
    static constexpr size_t sound_name_size = 33;

    ~ZooOpenPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    // The answer of this frame (0 while closed or blocked, when the callback is not called either).
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    // Opens (or, open already, changes) the box: selector 1 the opening gate, any other the closing one;
    // a question shows Confirm and Cancel, a notice Confirm alone. The callback may be null; zoo_id names
    // the zoo the question is about (0 none), which confirm_close_zoo closes.
    void open(uint8_t selector, uint8_t question_flag, const char* message, Answer callback, int16_t zoo_id = 0);
    // The sound a confirmed closing (opening) box plays: a name of up to 32 characters replaces it; null or
    // longer leaves it.
    void set_closing_sound(const char* name);
    void set_opening_sound(const char* name);
    const char* message() const { return text.c_str(); }

    Button cancel_button, confirm_button;
    Answer callback = nullptr;
    uint8_t mode = closing;
    uint8_t question = 0;
    int16_t asked_zoo = 0;
    char closing_sound[sound_name_size] = {};
    char opening_sound[sound_name_size] = {};

private:
    // The buttons of the question or the notice, placed and with their help.
    void place_buttons();

    std::string text;
};

// The question's answer: Confirm closes the zoo the question was asked about (every visitor leaves, their
// admission refunded), nothing else does. 1 for the answers that close the box, else 0.
int32_t confirm_close_zoo(uint8_t answer);

extern ZooOpenPanel zoo_open_panel;
