#pragma once
// The interface's boxes behind the park view's questions, the game's popup notices and its fading notices.
#include "view/question_box.h"

#include <cstdint>

class UiQuestionBox : public QuestionBox {
public:
    // The question box in the body font, white text.
    void show(const char* text, QuestionAnswer answer, uint8_t layout, const char* icon) override;
    // The name box (OK and cancel) with the exhibit prompt and the naming icon.
    void ask_exhibit_name(const char* proposed) override;
};

// The question box with the text, one OK button and no handler.
void show_notice_box(const char* text);
// The fading notice at once, for that long, in that colour (0xAARRGGBB).
void show_fade_notice(const char* text, uint32_t ms, uint32_t colour);
