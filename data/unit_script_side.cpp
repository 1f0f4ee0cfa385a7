/*
 * Supplies neutral answers (no condition, index 0) and reaches whichever object is installed
 * through one ServiceSlot shared by getter and installer.
 */
#include "data/unit_script_side.h"

#include "engine/service.h"

std::unique_ptr<Condition> UnitScriptSide::parse_condition(ExpressionProvider, const char*) { return nullptr; }
int UnitScriptSide::task_index(const char*) { return 0; }
int UnitScriptSide::unit_order(const char*) { return 0; }

UnitScriptSide& unit_script_side() { return ServiceSlot<UnitScriptSide>::get(); }
void install_unit_script_side(UnitScriptSide* side) { ServiceSlot<UnitScriptSide>::install(side); }
