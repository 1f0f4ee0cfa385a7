/*
 * Parses short texts and checks what they evaluate to, mostly through a small provider that
 * records its calls. A text is parsed once into a list of nodes and can then be evaluated
 * repeatedly, with variables looked up on each evaluation. The tables cover operators, malformed
 * input and limits, and later tests look at skipped operands, the node order and the handing over
 * of arguments. The last tests run the game's own providers, first with the contexts they store
 * and then through the factory that has to be installed before conditions can be created.
 */
#include "units/script/math_expression.h"

#include "data/expression_service.h"
#include "tests/support/units/expression_fixtures.h"
#include "tests/support/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// A provider with a variable x, a counting function f (the sum of its arguments), g (the product of its
// arguments) and a named constant ten.
class TestProvider : public MathExpression {
public:
    // These ids must stay below 0x8001, since evaluate_token passes anything from there up to the
    // base class.
    enum : uint16_t { id_x = 1, id_f = 2, id_g = 3 };
    float x = 0;
    int f_calls = 0;
    int g_calls = 0;
    // Starts at -1 so that a call without arguments, which records 0, differs from no call at all.
    int last_f_arity = -1;

protected:
    bool resolve_name(ExpressionNode& node, const ExpressionToken& token) override {
        if (std::strcmp(token.text, "x") == 0) return node.set_id(id_x), true;
        if (std::strcmp(token.text, "f") == 0) return node.set_id(id_f), true;
        if (std::strcmp(token.text, "g") == 0) return node.set_id(id_g), true;
        // A named constant is written into the node at parse time and false is returned, so
        // evaluate_token never treats it as one of the ids above; x * ten gives 30 for x = 3.
        if (std::strcmp(token.text, "ten") == 0) {
            node.set_constant(10);
            return false;
        }
        return MathExpression::resolve_name(node, token);
    }
    float evaluate_token(const ExpressionNode& node, const float* arguments) override {
        if (node.kind != ExpressionNode::resolved || node.id() >= 0x8001)
            return MathExpression::evaluate_token(node, arguments);
        switch (node.id()) {
        // A variable written with arguments, as in x(1), is worth 0.
        case id_x: return node.arity == 0 ? x : 0;
        case id_f: {
            ++f_calls;
            last_f_arity = node.arity;
            float sum = 0;
            // Only arity entries of arguments belong to this call. Without any, the sum is 0, and
            // the product in g is 1.
            for (int i = 0; i < node.arity; ++i) sum += arguments[i];
            return sum;
        }
        case id_g: {
            ++g_calls;
            float product = 1;
            for (int i = 0; i < node.arity; ++i) product *= arguments[i];
            return product;
        }
        }
        return 0;
    }
};

// Each call builds a fresh provider, so nothing carries over from one text to the next.
double value_of(const char* text, float x = 0) {
    TestProvider e;
    e.x = x;
    e.parse(text);
    return e.evaluate();
}

struct Case {
    const char* text;
    double expected;
};

// Rows worth knowing: equal operators group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64 and 3 > 2 >
// 1 is 1 > 1 = 0. Blanks matter after a number: 10 > 4 is 1 but 10>4 is 10. Eight arguments are
// the limit; a call with nine is worth 0, and the rest of the text still counts, giving 1 for the
// row that adds 1.
class ExpressionValue : public ::testing::TestWithParam<Case> {};

TEST_P(ExpressionValue, EvaluatesToExpectedValue) {
    EXPECT_DOUBLE_EQ(value_of(GetParam().text, 3), GetParam().expected) << GetParam().text;
}

// x is 3 throughout.
const Case value_cases[] = {
    {"1 + 2 * 3", 7},
    {"(1 + 2) * 3", 9},
    {"8 - 4 - 2", 2},
    {"2 ^ 3 ^ 2", 64},
    {"1 < 2 < 3", 1},
    {"3 > 2 > 1", 0},
    {"10/4", 2.5},
    {"10 > 4", 1},
    {"10>4", 10},
    {"!0", 1},
    {"! 5", 0},
    {"!x == 0", 1},
    {"! ! x", 0},
    {"! ! 0", 1},
    {"!x", 0},
    {"0 || 3", 1},
    {"2 && 5", 1},
    {"0 && 5", 0},
    {"1.5e1", 15},
    {"3abc", 3},
    {".5", 0},
    {"-1", 0},
    {"0 - 1", -1},
    {"x * ten", 30},
    {"unknown_name + 2", 2},
    {"x >= 3 && x <= 3 && x != 4 && x == 3", 1},
    {"2 <= 1 || 5 < 4", 0},
    {"f ( )", 0},
    {"f(g(1, 2), 3)", 5},
    {"f(1, 2, 3, 4, 5, 6, 7, 8)", 36},
    {"((((x))))", 3},
    {"x // a comment to the end", 3},
    {"x /* a comment */ + 1", 4},
    // Malformed text yields 0 or a partial value, never a fault.
    {"", 0},
    {"   ", 0},
    {"// only a comment", 0},
    {"- 1", 0},
    {"1 +", 0},
    {"(", 0},
    {")", 0},
    {",", 0},
    {"( 1", 0},
    {"1 + (", 0},
    {"()", 0},
    {"f(1, 2, 3, 4, 5, 6, 7, 8, 9)", 0},
    {"f(1, 2, 3, 4, 5, 6, 7, 8, 9) + 1", 1},
    {"f(1,,2)", 3},
    {"1 + + 2", 2}, // (1 + nothing) + 2
    {"&&", 0},
    {"! !", 0},
    {"\"quoted\" + 1", 1},
    {"{ } : 4", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ExpressionValue, ::testing::ValuesIn(value_cases));

// A skipped operand must not reach the provider. In (0 && f(g(1, 2), f(3))) + f(4) both inner
// calls of f are passed over, leaving 0 + 4 and one call.
TEST(MathExpression, ShortCircuitSkipsProviderCalls) {
    struct Row {
        const char* text;
        double expected;
        int f_calls;
    };
    const Row rows[] = {
        {"0 && f(1)", 0, 0},
        {"1 || f(1)", 1, 0},
        {"1 && f(1)", 1, 1},
        {"0 || f(0)", 0, 1},
        // The skipped operand is a whole subtree; what follows still evaluates.
        {"(0 && f(g(1, 2), f(3))) + f(4)", 4, 1},
        {"(1 || f(1) * f(2) + !f(3)) + f(5)", 6, 1},
    };
    for (const Row& row : rows) {
        // A new provider for each row starts f_calls at 0.
        TestProvider e;
        e.parse(row.text);
        EXPECT_DOUBLE_EQ(e.evaluate(), row.expected) << row.text;
        EXPECT_EQ(e.f_calls, row.f_calls) << row.text;
    }
}

TEST(MathExpression, ArgumentsReachTheirCalls) {
    TestProvider e;
    e.parse("f ( )");
    e.evaluate();
    EXPECT_EQ(e.f_calls, 1);
    EXPECT_EQ(e.last_f_arity, 0);

    TestProvider nested;
    nested.parse("f(g(2, 5), 3)");
    // g gives 2 * 5 = 10 and f adds 3. The nested call's two arguments must collapse into one for
    // f, which therefore sees an arity of 2.
    EXPECT_DOUBLE_EQ(nested.evaluate(), 13);
    EXPECT_EQ(nested.g_calls, 1);
    EXPECT_EQ(nested.last_f_arity, 2);
}

// Nodes are stored in prefix order, an operator ahead of its operands: &&, then > with x and 50,
// then ! with x.
TEST(MathExpression, PrefixListOfTheExample) {
    TestProvider e;
    e.parse("x > 50 && !x");
    struct Expected {
        uint32_t kind;
        uint16_t id;
        float constant;
        uint8_t arity;
    };
    const Expected expected[] = {
        {ExpressionNode::resolved, MathExpression::op_and, 0, 2},
        {ExpressionNode::resolved, MathExpression::op_greater, 0, 2},
        {ExpressionNode::resolved, TestProvider::id_x, 0, 0},
        {ExpressionNode::constant, 0, 50, 0},
        {ExpressionNode::resolved, MathExpression::op_not, 0, 1},
        {ExpressionNode::resolved, TestProvider::id_x, 0, 0},
    };
    // Stops here if the count is off, so that the loop does not ask for nodes that do not exist.
    // Node numbers start at 1, hence i + 1 below.
    ASSERT_EQ(e.node_count(), 6);
    for (int i = 0; i < 6; ++i) {
        const ExpressionNode* node = e.node(i + 1);
        EXPECT_EQ(node->kind, expected[i].kind) << i;
        EXPECT_EQ(node->arity, expected[i].arity) << i;
        // A node is either resolved, with an id, or a constant, with a value; the unused column of
        // the table is 0 and is not compared.
        if (node->kind == ExpressionNode::resolved) EXPECT_EQ(node->id(), expected[i].id) << i;
        else EXPECT_FLOAT_EQ(node->constant_value(), expected[i].constant) << i;
    }
}

// One parse serves four values of x. At 55 both sides hold; at 60 the first still holds but the
// negated comparison turns the result to 0.
TEST(MathExpression, ContextChangesBetweenEvaluations) {
    TestProvider e;
    e.parse("x > 50 && !(x == 60)");
    const std::pair<float, double> rows[] = {{10, 0}, {55, 1}, {60, 0}, {61, 1}};
    for (auto [x, expected] : rows) {
        e.x = x;
        EXPECT_DOUBLE_EQ(e.evaluate(), expected) << x;
    }
}

TEST(MathExpression, DivisionByZeroGivesTheFloatingPointResult) {
    EXPECT_TRUE(std::isinf(value_of("1 / 0")));
    EXPECT_GT(value_of("1 / 0"), 0);
    EXPECT_TRUE(std::isnan(value_of("0 / 0")));
}

// 500 additions to 1 give 501, and 300 nested brackets leave the 2 as it is. The call with 301
// arguments is far over the limit of eight and yields 0.
TEST(MathExpression, DeepAndLongTextsDoNotFault) {
    std::string chain = "1";
    for (int i = 0; i < 500; ++i) chain += " + 1";
    EXPECT_DOUBLE_EQ(value_of(chain.c_str()), 501);
    std::string nested(300, '(');
    nested += "2";
    nested += std::string(300, ')');
    EXPECT_DOUBLE_EQ(value_of(nested.c_str()), 2);
    std::string many = "f(";
    for (int i = 0; i < 300; ++i) many += "1, ";
    many += "1)";
    EXPECT_DOUBLE_EQ(value_of(many.c_str()), 0);
}

TEST(MathExpression, ProvidersStoreTheirContext) {
    // Owners free providers through the base.
    std::unique_ptr<MathExpression> owned = std::make_unique<MXZoo>();
    owned->parse("visitor_count + 2");
    int a = 0, b = 0;
    // visitor_count reads 0 here, which leaves the 2.
    EXPECT_DOUBLE_EQ(owned->evaluate_for_pair(&a, &b), 2);

    MXScenario scenario;
    scenario.parse("goal_money > 0 || 1");
    // The result is 1 whatever goal_money holds, because the right operand is true.
    EXPECT_DOUBLE_EQ(scenario.evaluate(uint8_t{1}), 1);
    // The advice context is a unit.
    test::FixtureUnit visitor(UnitClass::visitor);
    visitor.fields[TaskField::hunger] = 60;
    MXAdvice advice;
    advice.parse("hungry_level > 50");
    EXPECT_DOUBLE_EQ(advice.evaluate_for(&visitor), 1);
    visitor.fields[TaskField::hunger] = 40;
    // The same parsed condition follows the unit's field: 40 is no longer above 50.
    EXPECT_DOUBLE_EQ(advice.evaluate_for(&visitor), 0);
    MXUnitPair pair;
    pair.parse("!is_in_cage");
    EXPECT_DOUBLE_EQ(pair.evaluate_for_pair(&a, &b), 1);
}

TEST(MathExpression, CataloguesCreateConditionsThroughTheInstalledFactory) {
    // Must come before the installation: without a factory, make_condition returns null.
    EXPECT_EQ(make_condition(ExpressionProvider::zoo, "1"), nullptr);
    UnitScriptsInstalled installed;
    const ExpressionProvider providers[] = {ExpressionProvider::advice, ExpressionProvider::zoo,
                                            ExpressionProvider::unit_pair, ExpressionProvider::scenario};
    for (ExpressionProvider provider : providers) {
        std::unique_ptr<Condition> c = make_condition(provider, "2 * 3 > 5");
        ASSERT_NE(c, nullptr);
        // 6 > 5 needs no variables, so the three ways to evaluate agree even with null contexts.
        EXPECT_DOUBLE_EQ(c->evaluate_flag(0), 1);
        EXPECT_DOUBLE_EQ(c->evaluate_for(nullptr), 1);
        EXPECT_DOUBLE_EQ(c->evaluate_for_pair(nullptr, nullptr), 1);
    }
}

} // namespace
