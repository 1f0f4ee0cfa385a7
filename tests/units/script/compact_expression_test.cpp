// The compact form of conditions: which texts get one, and that it gives the node walk's value, bit for bit,
// for every unit state, reading the provider's variables in the walk's order and no more often.
#include "tests/support/units/unit_fixtures.h"
#include "units/script/math_expression.h"
#include "units/tasks/task_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;

// After the parse, compact is what is_compact() must return for the text. The label becomes the
// end of the test's name, and googletest takes just letters, digits and underscores there, with no
// duplicates.
struct CompactCase {
    const char* label;
    const char* text;
    bool compact;
};

// The rows mark the edge of the compact form: up to four terms joined by one kind of connective,
// each a plain value or one operator between two plain operands. Brackets do no harm while the
// connective stays the same. A fifth term, && mixed with ||, a not, a function call, arithmetic
// inside a comparison or a text without a name must give false.
const CompactCase compact_cases[] = {
    {"comparison", "hungry_level > 60", true},
    {"complaint", "has_opinion_no_food == 1", true},
    {"constant_first", "60 < hungry_level", true},
    {"value_alone", "hungry_level", true},
    {"two_variables", "cage_same_subspecies_count < best_companion_count", true},
    {"and_pair", "is_in_cage == 1 && comfort_by_water_ratio < 50", true},
    {"or_chain", "hungry_level > 60 || thirsty_level > 60 || morale < 15", true},
    {"and_nested_left", "(hungry_level > 60 && thirsty_level > 10) && morale < 30", true},
    {"and_nested_right", "hungry_level >= 60 && (thirsty_level <= 10 && is_marine == 0)", true},
    {"bare_values_joined", "hungry_level && thirsty_level", true},
    {"arithmetic_term", "hungry_level - thirsty_level", true},
    {"division", "hungry_level / thirsty_level", true},
    {"not_equal", "thirsty_level != hungry_level", true},
    {"power", "hungry_level ^ 2", true},
    {"named_constant", "hungry_level > TASK_START_EAT_LEVEL2", true},
    {"unknown_name_reads_0", "hungry_level > no_such_name", true},
    {"four_terms", "hungry_level > 1 && thirsty_level > 1 && morale > 1 && health > 1", true},
    {"five_terms", "hungry_level > 1 && thirsty_level > 1 && morale > 1 && health > 1 && skill > 1", false},
    {"mixed_connectives", "hungry_level > 60 && thirsty_level > 60 || morale < 15", false},
    {"not", "!hungry_level", false},
    {"nested_arithmetic", "hungry_level + thirsty_level > 50", false},
    {"function", "fmodf(hungry_level, 7) > 1", false},
    {"constants_only", "2 > 1", false},
    {"empty", "", false},
};

// Unit states: a visitor, an animal and a keeper with needs at, below and above the thresholds, NaN and
// zero (for the division), and no unit.
struct UnitState {
    UnitClass cls;
    float hunger, thirst, morale;
    float complaint;
};

// Columns are class, hunger, thirst, morale, complaint. The first two rows straddle a threshold:
// hungry_level > 60 holds for 61 and fails for 60, and the first also divides 61 by 0 in the
// division row.
const UnitState unit_states[] = {
    {UnitClass::visitor, 61, 0, 0, 0},    {UnitClass::visitor, 60, 60, 0, 1},
    {UnitClass::visitor, 0, 10, 0, 1},    {UnitClass::visitor, std::numeric_limits<float>::quiet_NaN(), 70, 0, 0},
    {species_class(49), 90, 5, 0, 0},     {species_class(49), 2, 2, 0, 0},
    {UnitClass::zoo_keeper, 0, 0, 14, 0}, {UnitClass::zoo_keeper, 0, 0, 31, 0},
};

// Equality by == would fail for NaN and would accept 0.0 for -0.0. Two NaNs match here whatever
// their payload; other values must have the same bits.
bool same_value(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

class CompactConditions : public testing::TestWithParam<CompactCase> {};

TEST_P(CompactConditions, GiveTheNodeWalksValue) {
    // task_constants is shared by the whole program, so the level is set just for the parse and
    // put back before anything is evaluated.
    const TaskConstants kept = task_constants;
    task_constants.eat_level2 = 60;
    MXAdvice e;
    e.parse(GetParam().text);
    task_constants = kept;
    EXPECT_EQ(e.is_compact(), GetParam().compact);
    // Each unit has its own allocation because objects keeps raw pointers to them: growing the
    // vector moves the unique_ptrs, not the units.
    std::vector<std::unique_ptr<FixtureUnit>> units;
    std::vector<const void*> objects;
    std::vector<double> values;
    for (size_t k = 0; k < std::size(unit_states); ++k) {
        const UnitState& s = unit_states[k];
        FixtureUnit& u = *units.emplace_back(std::make_unique<FixtureUnit>(s.cls));
        u.fields = {{TaskField::hunger, s.hunger}, {TaskField::thirst, s.thirst}};
        u.variables = {{UnitVariable::morale, s.morale}, {UnitVariable::complaint_no_food, s.complaint}};
        const double fast = e.evaluate_for(&u);
        // evaluate_nodes takes no unit and works on the one that evaluate_for has just stored, so
        // the fast call has to come first.
        EXPECT_TRUE(same_value(fast, e.evaluate_nodes())) << "state " << k << ": " << fast;
        objects.push_back(&u);
        values.push_back(fast);
    }
    // A null unit is a valid context and must also give the same value by both routes.
    const double without_unit = e.evaluate_for(nullptr);
    EXPECT_TRUE(same_value(without_unit, e.evaluate_nodes()));
    objects.push_back(nullptr);
    values.push_back(without_unit);
    // All the states at once, each its own value.
    std::vector<double> each(objects.size(), -7.0);
    // The slots start at -7, so a result that the batch call failed to write shows up as a
    // mismatch.
    e.evaluate_each(objects.data(), objects.size(), each.data());
    for (size_t k = 0; k < each.size(); ++k) EXPECT_TRUE(same_value(each[k], values[k])) << "state " << k;
}

INSTANTIATE_TEST_SUITE_P(Texts, CompactConditions, testing::ValuesIn(compact_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// A provider whose variables a, b and c count their reads.
class CountingProvider : public MathExpression {
public:
    // The context object itself: v holds the values of a, b and c, and reads counts how often each
    // was fetched.
    struct Values {
        float v[3] = {};
        int reads[3] = {};
    };

protected:
    // Takes one-letter names alone, as the second character must be the terminator; b gets id 2,
    // and a name such as ab goes on to the base class.
    bool resolve_name(ExpressionNode& node, const ExpressionToken& token) override {
        for (uint16_t i = 0; i < 3; ++i)
            if (token.text[0] == 'a' + i && token.text[1] == 0) return node.set_id(i + 1), true;
        return MathExpression::resolve_name(node, token);
    }
    // The node walk fetches its variables through the same readers that variable_reader hands out,
    // so both routes raise the same counters. context_first is the object given to evaluate_for.
    float evaluate_token(const ExpressionNode& node, const float* arguments) override {
        if (node.kind == ExpressionNode::resolved && node.id() >= 1 && node.id() <= 3)
            return variable_reader(node.id())(context_first, nullptr);
        return MathExpression::evaluate_token(node, arguments);
    }
    VariableReader variable_reader(uint16_t id) const override {
        // Ids start at 1 and the array at 0: id 2 picks read<1>, which returns v[1], the value of
        // b.
        static const VariableReader readers[3] = {&read<0>, &read<1>, &read<2>};
        return id >= 1 && id <= 3 ? readers[id - 1] : nullptr;
    }

private:
    template <int I>
    static float read(const void* values, const void*) {
        // Readers get a const pointer, yet counting has to write. The cast is valid because the
        // Values objects passed in are not const.
        Values& v = *static_cast<Values*>(const_cast<void*>(values));
        ++v.reads[I];
        return v.v[I];
    }
};

// The short circuit must match, not just the value. For a > 1 && b > 1 && c > 1 with 2, 0, 2 the
// reads are 1, 1, 0, as the failing b ends the work; a < b reads both variables in each state.
TEST(CompactConditionReads, StopWhereTheNodeWalkStops) {
    const char* texts[] = {"a > 1 && b > 1 && c > 1", "a > 1 || (b > 1 || c > 1)", "a && b", "a < b"};
    const float states[][3] = {{0, 2, 2}, {2, 0, 2}, {2, 2, 0}, {2, 2, 2}, {0, 0, 0}};
    for (const char* text : texts) {
        CountingProvider e;
        e.parse(text);
        // Without a compact form the two routes compared below would not differ, and equal counts
        // would prove nothing.
        EXPECT_TRUE(e.is_compact()) << text;
        for (const auto& state : states) {
            CountingProvider::Values fast, walk;
            std::memcpy(fast.v, state, sizeof fast.v);
            std::memcpy(walk.v, state, sizeof walk.v);
            const double value = e.evaluate_for(&fast);
            e.evaluate_for(&walk); // stores the context for the walk
            // Storing the context by evaluate_for also counted reads, so the counters are cleared
            // before the walk that is measured. The assignment clears v too, hence the second
            // copy; the object's address, which the expression holds, stays the same.
            walk = CountingProvider::Values{};
            std::memcpy(walk.v, state, sizeof walk.v);
            EXPECT_EQ(value, e.evaluate_nodes()) << text << " " << state[0] << state[1] << state[2];
            EXPECT_TRUE(std::equal(fast.reads, fast.reads + 3, walk.reads))
                << text << " " << state[0] << state[1] << state[2];
        }
    }
}

} // namespace
