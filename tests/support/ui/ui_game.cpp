#include "tests/support/ui/ui_game.h"

#include "engine/app_globals.h"
#include "tests/support/ui/centre_state.h"
#include "ui/ui_answers.h"
#include "ui/ui_install.h"
#include "view/view_install.h"
#include "view/zoo_view.h"

namespace test {

namespace {

// The tutorial a test sets and the progress flags set, over the interface's other tutorial answers.
class TestTutorial : public UiTutorialSide {
public:
    void tutorial_state(int& n, int& s) override { n = number, s = step; }
    void set_tutorial_progress(uint32_t flag) override { progress |= flag; }
    int number = 0, step = 0;
    uint32_t progress = 0;
};

TestTutorial test_tutorial;

} // namespace

void UiGame::SetUp() {
    install_view();
    install_ui();
    test_tutorial = TestTutorial();
    install_tutorial_side(&test_tutorial);
    install_question_box(&question);
    DemoGame::SetUp();
}

void UiGame::TearDown() {
    DemoGame::TearDown();
    // The game's start made the park view's views.
    zoo_view.deinit();
    zoo_view.zoo_id = 0;
    install_question_box(nullptr);
    // The game's start set up the staff window; the filter and choices a test made there go with the game.
    forget_staff_choices();
    uninstall_ui();
    uninstall_view();
    app_quit_requested = 0;
}

void UiGame::set_tutorial(int number, int step) {
    test_tutorial.number = number;
    test_tutorial.step = step;
}

uint32_t UiGame::take_tutorial_progress() {
    const uint32_t flags = test_tutorial.progress;
    test_tutorial.progress = 0;
    return flags;
}

} // namespace test
