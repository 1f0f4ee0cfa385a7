#pragma once
// Conditions in the catalogues are texts parsed and evaluated by the expression engine of the units layer
// (`UnitScriptSide`, data/unit_script_side.h). Without an installed engine every condition reads 0.
#include <cstddef>
#include <cstdint>
#include <memory>

// Whose variables an expression reads.
enum class ExpressionProvider : uint8_t { advice, zoo, unit_pair, scenario };

class Condition {
public:
    virtual ~Condition() = default;
    // For advice: the unit.
    virtual double evaluate_for(const void* object) = 0;
    // evaluate_for of many objects at once: values[i] of objects[i].
    virtual void evaluate_each(const void* const* objects, size_t count, double* values) {
        for (size_t i = 0; i < count; ++i) values[i] = evaluate_for(objects[i]);
    }
    // For visitor opinions (visitor, subject) and respond rules (this unit, other unit).
    virtual double evaluate_for_pair(const void* first, const void* second) = 0;
    // For scenario goals and awards.
    virtual double evaluate_flag(uint8_t flag) = 0;
};

// A parsed condition, or null when no engine is installed.
std::unique_ptr<Condition> make_condition(ExpressionProvider provider, const char* text);
