#pragma once
// The demo park as ./run starts it with the park view's and the interface's answers installed, so every
// panel is set up by the game's start-up: a running tutorial and its step set by the test, and the
// questions the screens ask recorded rather than shown.
#include "tests/support/game/demo_game.h"
#include "view/question_box.h"

#include <cstdint>
#include <string>

namespace test {

// The question box's last question, its answer handler and how often one was asked.
class RecordedQuestion : public QuestionBox {
public:
    void show(const char* text_, QuestionAnswer answer_, uint8_t layout_, const char* icon_) override {
        text = text_ ? text_ : "";
        answer = answer_;
        layout = layout_;
        icon = icon_ ? icon_ : "";
        ++asked;
    }
    std::string text, icon;
    QuestionAnswer answer = nullptr;
    uint8_t layout = 0;
    int asked = 0;
};

class UiGame : public DemoGame {
protected:
    void SetUp() override;
    void TearDown() override;
    // The tutorial the panels report running (0 none) at that step.
    static void set_tutorial(int number, int step);
    // The tutorial progress flags the panels set since the last call.
    static uint32_t take_tutorial_progress();

    RecordedQuestion question;
};

} // namespace test
