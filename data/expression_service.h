#pragma once
// Conditions in the catalogues are texts parsed and evaluated by the expression engine of the units layer,
// which installs itself here at start-up. Without an installed engine every condition reads 0.
#include <cstdint>
#include <memory>

// Whose variables an expression reads.
enum class ExpressionProvider : uint8_t { advice, zoo, unit_pair, scenario };

class Condition {
public:
    virtual ~Condition() = default;
    // For advice: the unit.
    virtual double evaluate_for(const void* object) = 0;
    // For visitor opinions (visitor, subject) and respond rules (this unit, other unit).
    virtual double evaluate_for_pair(const void* first, const void* second) = 0;
    // For scenario goals and awards.
    virtual double evaluate_flag(uint8_t flag) = 0;
};

using ConditionFactory = std::unique_ptr<Condition> (*)(ExpressionProvider provider, const char* text);

// Installed by the units layer; null until then.
extern ConditionFactory condition_factory;

// A parsed condition, or null when no engine is installed.
std::unique_ptr<Condition> make_condition(ExpressionProvider provider, const char* text);
