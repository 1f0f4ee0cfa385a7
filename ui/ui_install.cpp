#include "ui/ui_install.h"

#include "ui/ui_settings.h"

namespace {
UiPanelSettings panel_answers;
FieldFocusSteps step_answers;
FieldFocusPanels view_answers;
} // namespace

void install_ui() {
    // The panels ask how long a slide takes and how much hover help to show.
    panel_answers.forget();
    install_panel_settings(&panel_answers);
    // The speed keys, the hot keys and the camera's keys wait while a text field has the focus.
    install_panel_steps(&step_answers);
    install_view_panels(&view_answers);
}

void uninstall_ui() {
    install_view_panels(nullptr);
    install_panel_steps(nullptr);
    install_panel_settings(nullptr);
}
