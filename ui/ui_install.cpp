#include "ui/ui_install.h"

#include "ui/ui_settings.h"

namespace {
UiPanelSettings panel_answers;
} // namespace

void install_ui() {
    // The panels ask how long a slide takes.
    panel_answers.forget();
    install_panel_settings(&panel_answers);
}

void uninstall_ui() { install_panel_settings(nullptr); }
