#pragma once
// The unit runtime's answers to what the folders below it ask (conditions parsed by the expression engine,
// task and built-in order names, the park world's questions about its units). Installed once by the
// application after the world's.
void install_units();
void uninstall_units();
