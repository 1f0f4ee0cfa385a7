/*
 * Routes questions, name entry and notices to three shared boxes: the popup box, the input box and
 * the fade box. Question answers come back through the handler given to show; the exhibit name has
 * a handler of its own here.
 */
#include "ui/ui_question_box.h"

#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "ui/fade_io_box.h"
#include "ui/popup_box.h"
#include "view/modes/exhibit_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int text_exhibit_name = 51; // of t_gameop

// The typed name is read from the input box when the answer arrives, then goes with the answer to
// the exhibit modes.
int32_t exhibit_name_answer(uint8_t answer) {
    return zoo_view.modes().exhibit_modes().save_exhibit_answer(answer, input_box.field.text());
}

} // namespace

void UiQuestionBox::show(const char* text, QuestionAnswer answer, uint8_t layout, const char* icon) {
    popup_box.show(&font_verdana_10, text, answer, layout, white, icon);
}

void UiQuestionBox::ask_exhibit_name(const char* proposed) {
    input_box.show(&font_verdana_12_bold, t_gameop.get(text_exhibit_name), exhibit_name_answer, &font_verdana_12_bold,
                   proposed, 2, white, white, "i_save");
}

void show_notice_box(const char* text) { popup_box.show(&font_verdana_10, text, nullptr, 1, white, "default"); }

void show_fade_notice(const char* text, uint32_t ms, uint32_t colour) {
    fade_io_box.show(&font_verdana_12_bold, text, 0, ms, colour);
}
