#pragma once
// The people's part of start-up: the factory's class makers for the human types and the operations of the
// tasks every person performs. Installed by the application after the units' (whose task catalogue it
// binds into).
void install_people();
void uninstall_people();
