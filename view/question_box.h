#pragma once
// The park view's one way to ask the player: the modal question box (`popup_box`) with a text shown as
// it is, an answer handler or none, a button layout and an icon name ("i_que" for a question, "default"
// for a refusal or a notice), and the name box (`input_box`) that asks for an exhibit's name. The
// interface installs the boxes; until it does nothing is shown and no answer comes.
//
// Layouts: 0 no buttons; 1 OK; 2 OK and cancel; 3 OK, no and a close cross. Answers the handler gets, in
// every frame the box takes input: 0 nothing; 1 OK (the box closes); 2 Enter, or a click on the box,
// that no button took; 3 cancel or the close cross (closes); 4 Escape without a cancel button; 5 no
// (closes). A handler acts on the answers it knows and ignores the rest.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

// Called with the answer; its result is not used.
using QuestionAnswer = int32_t (*)(uint8_t answer);

class QuestionBox {
public:
    virtual ~QuestionBox() = default;
    // Opens the box with its own copy of the text; a box already open is replaced.
    virtual void show(const char* text, QuestionAnswer answer, uint8_t layout, const char* icon);
    // The name box for an exhibit (OK and cancel), proposing the text; its answer and the name typed go to
    // the exhibit modes' save_exhibit_answer.
    virtual void ask_exhibit_name(const char* proposed);
};

QuestionBox& question_box();
void install_question_box(QuestionBox* box);
