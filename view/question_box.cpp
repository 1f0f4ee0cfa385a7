/*
 * Do-nothing defaults for an interface without a question box, plus the service slot that hands
 * callers the installed one.
 */
#include "view/question_box.h"

#include "engine/service.h"

void QuestionBox::show(const char*, QuestionAnswer, uint8_t, const char*) {}
void QuestionBox::ask_exhibit_name(const char*) {}

QuestionBox& question_box() { return ServiceSlot<QuestionBox>::get(); }
void install_question_box(QuestionBox* box) { ServiceSlot<QuestionBox>::install(box); }
