#pragma once
// Installs the units layer's script answers (the expression engine for the catalogues' conditions, the
// built-in unit orders) for one scope, as the game does at start-up.
#include "tests/support/engine/installed.h"
#include "units/script/unit_scripts.h"

class UnitScriptsInstalled {
public:
    UnitScriptsInstalled() = default;
    UnitScriptsInstalled(const UnitScriptsInstalled&) = delete;
    UnitScriptsInstalled& operator=(const UnitScriptsInstalled&) = delete;

private:
    UnitScripts scripts;
    test::Installed<UnitScriptSide> scope{scripts};
};
