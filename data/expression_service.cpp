#include "data/expression_service.h"

ConditionFactory condition_factory = nullptr;

std::unique_ptr<Condition> make_condition(ExpressionProvider provider, const char* text) {
    if (condition_factory == nullptr || text == nullptr) return nullptr;
    return condition_factory(provider, text);
}
