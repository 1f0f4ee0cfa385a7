#pragma once
// The game's answers to the application and the folders below it: the shell (with the answers to the units,
// the animals, the staff and the visitors, and the park's figures), the economy and the input polled during
// long searches. The application installs them once at start-up, after the folders below and before the
// folders above, and uninstalls them at the end.
void install_game();
// Uninstalls what install_game put in place.
void uninstall_game();
