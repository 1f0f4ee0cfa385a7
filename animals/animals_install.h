#pragma once
// The animals' part of start-up: the factory's makers for every species (by the species rows,
// animals/species_row.h), the tasks of the animals and of every species class, and the animals' answers to the
// park world. Installed by the application after the units' and the people's.
void install_animals();
void uninstall_animals();
