#pragma once
// The variables of the task lists' expressions (frequency, condition, task_para): the unit choosing a task
// (its needs, age, health, place, what it carries, its species' states) and the zoo around it (weather,
// season, time of day, its firm's rating, crowding), and four functions (if_else, random_range, fmodf,
// info_duration). Names are exact and case-sensitive; task names, condition names, health state names and
// LIVE_INSIDE_SHELTER_REASON_RAIN_OR_SNOW become constants when the text is parsed. The context is the
// unit (evaluate_for); a variable that its class does not have, or read with no unit, is 0.
#include "units/script/math_expression.h"

#include <cstdint>

class MXTask : public MathExpression {
public:
    // Provider ids: the variables and functions are 2..87.
    static constexpr uint16_t first_id = 2;
    static constexpr uint16_t last_id = 87;

protected:
    float evaluate_token(const ExpressionNode& node, const float* arguments) override;
    bool resolve_name(ExpressionNode& node, const ExpressionToken& token) override;
};
