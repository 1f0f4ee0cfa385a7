#pragma once
// The animals' part of start-up: the factory's makers for every species and the animals' answers to the
// park world. Installed by the application after
// the units' and the people's.
void install_animals();
void uninstall_animals();
