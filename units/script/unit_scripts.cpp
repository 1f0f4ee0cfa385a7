/*
 * Forwards each script word to the engine or table that knows it and keeps no state; an unknown
 * task name gives 0.
 */
#include "units/script/unit_scripts.h"

#include "units/orders/unit_order_names.h"
#include "units/script/math_expression.h"
#include "units/tasks/task_table.h"

std::unique_ptr<Condition> UnitScripts::parse_condition(ExpressionProvider provider, const char* text) {
    return create_condition(provider, text);
}

int UnitScripts::task_index(const char* name) { return task_table.find(name); }

int UnitScripts::unit_order(const char* name) { return find_unit_order(name); }
