// Expressions: evaluating a ten-node condition whose provider function is called on every evaluation.
#include "units/script/math_expression.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Supplies the names level and clamp and leaves all others to MathExpression: resolve_name turns a
// name into an id, and evaluate_token turns that id into a value.
class BenchProvider : public MathExpression {
public:
    float level = 60;

protected:
    bool resolve_name(ExpressionNode& node, const ExpressionToken& token) override {
        if (std::strcmp(token.text, "level") == 0) return node.set_id(1), true;
        if (std::strcmp(token.text, "clamp") == 0) return node.set_id(2), true;
        return MathExpression::resolve_name(node, token);
    }
    float evaluate_token(const ExpressionNode& node, const float* arguments) override {
        if (node.kind == ExpressionNode::resolved && node.id() == 1) return level;
        // With two arguments clamp yields the smaller one, so clamp(60, 100) is 60.
        if (node.kind == ExpressionNode::resolved && node.id() == 2 && node.arity == 2)
            return arguments[0] < arguments[1] ? arguments[0] : arguments[1];
        return MathExpression::evaluate_token(node, arguments);
    }
};

void BM_TenNodeCondition(benchmark::State& state) {
    BenchProvider e;
    // && > clamp level 100 50 ! == level 3: ten nodes.
    e.parse("clamp(level, 100) > 50 && !(level == 3)");
    if (e.node_count() != 10) state.SkipWithError("the condition is not ten nodes");
    for (auto _ : state) {
        // Switching between 60 and 61 changes the input on every pass, while both values keep the
        // condition true: above 50 and not 3.
        e.level = e.level == 60 ? 61 : 60;
        benchmark::DoNotOptimize(e.evaluate());
    }
}
BENCHMARK(BM_TenNodeCondition);

} // namespace

BENCHMARK_MAIN();
