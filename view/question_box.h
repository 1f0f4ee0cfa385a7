#pragma once
// The modal message box the park view asks its questions in (`popup_box`): a text shown as it is, an
// answer handler or none, a button layout (1 OK; 2 OK and cancel) and an icon name ("i_que" for a question,
// "default" for a refusal). The interface installs the box; until it does nothing is shown and no answer
// comes.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

// Called with the answer (1 = OK); its result is not used.
using QuestionAnswer = int32_t (*)(uint8_t answer);

class QuestionBox {
public:
    virtual ~QuestionBox() = default;
    // Opens the box with its own copy of the text; a box already open is replaced.
    virtual void show(const char* text, QuestionAnswer answer, uint8_t layout, const char* icon);
};

QuestionBox& question_box();
void install_question_box(QuestionBox* box);
