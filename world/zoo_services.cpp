#include "world/zoo_services.h"

UnitHooks unit_hooks;
