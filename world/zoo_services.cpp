/*
 * Defines the global hook tables, whose entries start out null.
 */
#include "world/zoo_services.h"

FirmHooks firm_hooks;
ParkViewHooks park_view_hooks;
ZooPlacementHooks zoo_placement_hooks;
ZooSystemHooks zoo_system_hooks;
void (*poll_input_hook)() = nullptr;
