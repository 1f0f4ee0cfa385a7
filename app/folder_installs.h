#pragma once
// Every folder's answers to what the folders below it ask, installed bottom-up from one list at start-up
// and uninstalled top-down at the end. The game and its headless park run install the same list.
void install_folders();
// Uninstalls what install_folders installed, in the reverse order.
void uninstall_folders();
