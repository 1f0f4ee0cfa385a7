/*
 * Hands condition text to the installed script side; null text gives null.
 */
#include "data/expression_service.h"

#include "data/unit_script_side.h"

std::unique_ptr<Condition> make_condition(ExpressionProvider provider, const char* text) {
    return text ? unit_script_side().parse_condition(provider, text) : nullptr;
}
