#pragma once
// Installs the expression engine for the catalogues for one scope, as the game does at start-up.
#include "data/expression_service.h"
#include "units/math_expression.h"

class ConditionFactoryGuard {
public:
    ConditionFactoryGuard() { install_condition_factory(); }
    ~ConditionFactoryGuard() { condition_factory = nullptr; }
    ConditionFactoryGuard(const ConditionFactoryGuard&) = delete;
    ConditionFactoryGuard& operator=(const ConditionFactoryGuard&) = delete;
};
