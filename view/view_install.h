#pragma once
// The park view's answers to what the folders below it ask. The application installs them once at
// start-up, after the folders below, and uninstalls them at the end.
void install_view();
void uninstall_view();
