// The tutorial's answers to the game shell, the application and the park view: starting and ending a
// tutorial, its number for the speed keys, and its step and progress flags for the park view's rules.
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_answers.h"

void UiFlowScreens::start_tutorial(int number) {
    if (number < 1 || number > Tutorial::tutorial_count) return;
    tutorial_state.start(number);
    tutorial_panel.open();
}

int UiPanelSteps::tutorial_number() { return tutorial_state.tutorial_number; }

void UiInterfaceSide::end_tutorial() { tutorial_panel.leave_game(); }
