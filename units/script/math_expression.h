#pragma once
// Small arithmetic and logical expressions from the data: parsed once into a flat prefix list of nodes, then
// evaluated as often as needed against a stored context. What a name means is up to a provider subclass.
// A provider that reads its variables through plain readers also gets the common shapes (one value or one
// comparison, or such terms all joined by "&&" or all by "||") decoded into a compact form that evaluates
// without walking the nodes; both forms apply the same operators and readers.
#include "data/expression_service.h"
#include "engine/dyn_array.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ExpressionToken {
    enum Kind : uint32_t { op = 1, name = 2, number = 3, open = 4, close = 5, comma = 6 };

    const char* text = nullptr;
    uint32_t kind = 0;
    uint8_t precedence = 0;
    int first_child = 0;  // token index, 0 for none
    int next_sibling = 0; // token index, 0 for none
    uint8_t arity = 0;
};

struct ExpressionNode {
    enum Kind : uint32_t { resolved = 1, constant = 2 };

    uint32_t kind = 0;
    uint32_t value = 0; // f32 bits of a constant, or the id in the low half
    uint8_t arity = 0;

    uint16_t id() const { return static_cast<uint16_t>(value); }
    float constant_value() const;
    void set_constant(float v);
    void set_id(uint16_t id) { value = id; }
};

class MathExpression {
public:
    // Operator ids.
    enum : uint16_t {
        op_not = 0x8001,
        op_add,
        op_sub,
        op_mul,
        op_div,
        op_pow,
        op_less,
        op_greater,
        op_less_equal,
        op_greater_equal,
        op_not_equal,
        op_equal,
        op_and,
        op_or
    };
    // Operands and arguments a node may have; a call with more yields 0.
    static constexpr int max_arguments = 8;
    // Terms the compact form holds.
    static constexpr int max_compact_terms = 4;

    // What a variable of a provider reads from the stored context (first, second).
    using VariableReader = float (*)(const void*, const void*);

    MathExpression();
    virtual ~MathExpression();
    MathExpression(const MathExpression&) = delete;
    MathExpression& operator=(const MathExpression&) = delete;

    // Appends the nodes of the text to the prefix list. Malformed text never faults; it yields 0 or a
    // partial expression.
    void parse(const char* text);

    // The value against the stored context: by the compact form when the text has one, else by the nodes.
    double evaluate();
    double evaluate_for(const void* object);
    // evaluate_for of each object in turn: values[i] of objects[i].
    void evaluate_each(const void* const* objects, size_t count, double* values);
    double evaluate_for_pair(const void* first, const void* second);
    // The value by walking the nodes even when a compact form exists (to check one form against the other).
    double evaluate_nodes();
    bool is_compact() const { return compact_terms > 0; }

    // An operator (op_not .. op_or) applied to its operands; arity 1 only for op_not, 2 for the rest, any
    // other arity yields 0. Both forms evaluate operators through it.
    static float apply_operator(uint16_t id, int arity, const float* operands);

    int node_count() const { return nodes.count; }
    const ExpressionNode* node(int i) const { return static_cast<const ExpressionNode*>(nodes.get(i)); }

    // The operator's precedence (1..8), or 0 for a text that is no operator.
    static int operator_precedence(const char* text);

    // For checking data: the names the provider did not know (each became a constant), and how many of
    // its names the text calls with an argument count they do not take (each reads 0). Working out the
    // count evaluates every name once without a context.
    const std::vector<std::string>& unknown_names() const { return unknown; }
    int misused_names();

protected:
    // The value of one node given its operands' values.
    virtual float evaluate_token(const ExpressionNode& node, const float* arguments);
    // Resolves an operator or name: fills the node's id and returns true, or returns false and the node
    // becomes a constant holding whatever value was written into it (0 when none).
    virtual bool resolve_name(ExpressionNode& node, const ExpressionToken& token);
    // The reader of a resolved name of arity 0 whose evaluate_token value is that reader's on the stored
    // context, or null when the name has none. A provider that returns any reader also leaves the meaning
    // of the operators to the base, so the compact form may apply them.
    virtual VariableReader variable_reader(uint16_t) const { return nullptr; }

    // Context stored by the evaluate entry points; it stays after an evaluation.
    const void* context_first = nullptr;
    const void* context_second = nullptr;
    uint8_t context_flag = 0;

private:
    // An operand of a compact term: a reader of the context, or a constant when the reader is null.
    struct CompactOperand {
        VariableReader read = nullptr;
        float constant = 0;
    };
    // The operand alone (op 0) or op applied to both operands.
    struct CompactTerm {
        uint16_t op = 0;
        CompactOperand a, b;
    };

    float evaluate_node(int& index);
    void skip_subtree(int& index) const;
    void decode_compact();
    bool decode_joined(int& index);
    bool decode_term(int& index);
    bool decode_operand(int& index, CompactOperand& out) const;
    float operand_value(const CompactOperand& operand) const;
    float term_value(const CompactTerm& term) const;
    float evaluate_compact() const;
    void evaluate_compact_each(const void* const* objects, size_t count, double* values);

    CompactTerm compact[max_compact_terms];
    uint8_t compact_terms = 0;   // 0: no compact form
    uint16_t compact_joiner = 0; // op_and or op_or, 0 for a single term

    DynArray nodes;
    std::vector<std::string> unknown;
    bool reached_base = false; // a name of the provider was left to the base
};

// Variables of advice entries; the context is the unit. A variable of another kind of unit reads 0.
class MXAdvice : public MathExpression {
protected:
    float evaluate_token(const ExpressionNode& node, const float* arguments) override;
    bool resolve_name(ExpressionNode& node, const ExpressionToken& token) override;
    VariableReader variable_reader(uint16_t id) const override;
};

// Zoo values for visitor opinions; the context is the visitor and the opinion's subject (both units, the
// subject null for most opinions).
class MXZoo : public MathExpression {
protected:
    float evaluate_token(const ExpressionNode& node, const float* arguments) override;
    bool resolve_name(ExpressionNode& node, const ExpressionToken& token) override;
};

// Two units for respond rules: this unit and the other unit. Functions take units by id; an id of no live
// unit, or a unit of another kind, reads 0.
class MXUnitPair : public MathExpression {
protected:
    float evaluate_token(const ExpressionNode& node, const float* arguments) override;
    bool resolve_name(ExpressionNode& node, const ExpressionToken& token) override;
};

// Scenario goals and awards over the player's zoos (group 1); the context is a one-byte flag: set, the
// month figures read the last closed month.
class MXScenario : public MathExpression {
public:
    using MathExpression::evaluate;
    double evaluate(uint8_t flag);

protected:
    float evaluate_token(const ExpressionNode& node, const float* arguments) override;
    bool resolve_name(ExpressionNode& node, const ExpressionToken& token) override;
};

// A condition of the catalogues below on one of these providers, parsed from its text.
std::unique_ptr<Condition> create_condition(ExpressionProvider provider, const char* text);

// What is wrong with the names of a condition text for a provider: each unknown name, and
// "wrong argument count" for each name called with a count it does not take. Empty when all is well.
std::vector<std::string> condition_name_problems(ExpressionProvider provider, const char* text);
