#pragma once
// The game's answers to the application and the folders below it: the shell (with the answers to the units,
// the animals, the staff and the visitors, and the park's figures), the economy and the input polled during
// long searches. The application installs them once at start-up, after the folders below and before the
// folders above, and uninstalls them at the end.
void install_game();
// The headless park run's part for now: everything but the economy's answers.
void install_game_without_economy();
// Uninstalls what either install put in place.
void uninstall_game();
