#pragma once
// The unit runtime's answers to what the folders below it ask (conditions parsed by the expression engine,
// built-in orders named by the order table). Installed once by the application after the world's.
void install_units();
void uninstall_units();
