/*
 * Puts two file-wide objects in place, handed over by address, so they outlive the test that
 * installs them.
 */
#include "tests/support/ui/running_tutorial.h"

#include "ui/ui_answers.h"
#include "ui/ui_view_panels.h"

namespace test {

namespace {
UiViewPanels running_tutorial_panels;
UiTutorialSide running_tutorial_answers;
} // namespace

void install_running_tutorial_panels() {
    install_view_panels(&running_tutorial_panels);
    install_tutorial_side(&running_tutorial_answers);
}

} // namespace test
