// The tutorial's answers to the game shell, the application and the park view: starting and ending a
// tutorial (when its step file holds steps) and its number for the speed keys.
#include "game/app/game_app.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_answers.h"

void UiFlowScreens::start_tutorial(int number) {
    if (number < 1 || number > Tutorial::tutorial_count) return;
    tutorial_state.start(number);
    if (!tutorial_state.current_step_record()) {
        // A step file without a step runs no tutorial: the game plays on as an ordinary scenario.
        tutorial_state.reset();
        game_app.resume_game();
        return;
    }
    tutorial_panel.open();
}

int UiPanelSteps::tutorial_number() { return tutorial_state.tutorial_number; }

void UiInterfaceSide::end_tutorial() { tutorial_panel.leave_game(); }
