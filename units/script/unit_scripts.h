#pragma once
// The units layer's answers to the catalogues' script words: conditions parsed by the expression engine,
// task names of the task catalogue and the built-in unit orders by name. Installed by `install_units()`; tests install
// their own.
#include "data/unit_script_side.h"

class UnitScripts : public UnitScriptSide {
public:
    std::unique_ptr<Condition> parse_condition(ExpressionProvider provider, const char* text) override;
    int task_index(const char* name) override;
    int unit_order(const char* name) override;
};
