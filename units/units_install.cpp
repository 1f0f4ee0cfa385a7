#include "units/units_install.h"

#include "units/unit_scripts.h"

namespace {
UnitScripts scripts;
} // namespace

void install_units() {
    // The catalogues' conditions are parsed by the expression engine, and the order description table
    // names built-in unit orders.
    install_unit_script_side(&scripts);
}

void uninstall_units() { install_unit_script_side(nullptr); }
