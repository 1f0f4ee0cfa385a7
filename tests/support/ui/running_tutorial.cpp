#include "tests/support/ui/running_tutorial.h"

#include "ui/ui_view_panels.h"

namespace test {

namespace {
UiViewPanels running_tutorial_panels;
} // namespace

void install_running_tutorial_panels() { install_view_panels(&running_tutorial_panels); }

} // namespace test
