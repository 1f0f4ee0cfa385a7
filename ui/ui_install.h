#pragma once
// The interface's answers to what the folders below it ask. The application installs them once at
// start-up, last in the folders' list, and uninstalls them first at the end.
void install_ui();
void uninstall_ui();
