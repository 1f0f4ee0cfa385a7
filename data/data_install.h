#pragma once
// The game data's answers to what the folders below it ask: the engine's models find their catalogue
// entries, shadow models and animation groups in the model and animation catalogues, and the sound table
// keys its unit sounds by the animation names. They answer from whatever the catalogues hold (nothing
// before they load). The application installs them once at start-up, after the folders below and before
// the folders above, and uninstalls them at the end.
void install_data();
void uninstall_data();
