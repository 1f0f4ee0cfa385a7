#pragma once
// Every folder's answers to what the folders below it ask, installed bottom-up from one list at start-up
// and uninstalled top-down at the end. The game installs them all; the headless park run installs the
// ones its park runs with for now (not the units', the economy's nor the park view's).
enum class FolderRun { game, headless_park };

void install_folders(FolderRun run = FolderRun::game);
// Uninstalls what install_folders installed, in the reverse order.
void uninstall_folders();
