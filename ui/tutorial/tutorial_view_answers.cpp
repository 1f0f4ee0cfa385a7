// The park view asks the tutorial's number, step and progress flags through its panel table. (The table
// names its panels as enumerators, so this file cannot see the tutorial box itself.)
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_view_panels.h"

void UiViewPanels::tutorial_state(int& number, int& step) {
    number = ::tutorial_state.tutorial_number;
    step = ::tutorial_state.get_step();
}

void UiViewPanels::set_tutorial_progress(uint32_t flag) { add_tutorial_progress(flag); }
