#pragma once
// What the catalogues ask of the units layer about the words of their scripts: conditions parsed by its
// expression engine, task names and the names of the built-in unit orders. The units layer installs its
// answers at start-up; until it does no condition parses (every condition reads 0) and no name is known.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "data/expression_service.h"

#include <memory>

class UnitScriptSide {
public:
    virtual ~UnitScriptSide() = default;
    // The parsed condition on a provider's variables, null when none can be made.
    virtual std::unique_ptr<Condition> parse_condition(ExpressionProvider provider, const char* text);
    // The task index of a task name, 0 for none.
    virtual int task_index(const char* name);
    // The built-in unit order of a name (1-based, any case), 0 for none.
    virtual int unit_order(const char* name);
};

// The installed answers (the neutral ones while none are); installing null restores the neutral ones.
UnitScriptSide& unit_script_side();
void install_unit_script_side(UnitScriptSide* side);
