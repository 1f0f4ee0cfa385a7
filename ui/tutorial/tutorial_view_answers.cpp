// The park view asks the tutorial's number, step, progress flags and the running step's marks, target
// rectangles, smallest tank extents and wanted exhibits.
#include "ui/tutorial/tutorial_questions.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_answers.h"

void UiTutorialSide::tutorial_state(int& number, int& step) {
    number = ::tutorial_state.tutorial_number;
    step = ::tutorial_state.get_step();
}

void UiTutorialSide::set_tutorial_progress(uint32_t flag) { add_tutorial_progress(flag); }

void UiTutorialSide::tutorial_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]) {
    tutorial_step_marks(x1, z1, x2, z2, tanks);
}

bool UiTutorialSide::tutorial_target(int which, CellRect& area) { return tutorial_step_target(which, area); }

bool UiTutorialSide::tutorial_min_tank_extent(int& width, int& depth) {
    return tutorial_step_min_tank_extent(width, depth);
}

void UiTutorialSide::tutorial_exhibits(int& cage, int& tank) { tutorial_step_exhibits(cage, tank); }
