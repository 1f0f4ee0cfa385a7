/*
 * Turns a condition's text into a flat node list and evaluates it against up to two objects. The
 * text is cut into tokens, TreeBuilder links them into a tree by precedence, and parse writes the
 * tree out in prefix order, resolving names on the way. Simple conditions are also decoded into a
 * short list of terms, which evaluation prefers to walking the nodes. Both routes read their
 * objects from context_first and context_second, which must be set beforehand. The functions at
 * the end put this behind Condition and a check of the names.
 */
#include "units/script/math_expression.h"

#include "engine/text/text_scanner.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// A higher precedence binds tighter, and precedence 8 also marks the operator as taking one
// operand, because the tokenizer derives arity from it.
struct OperatorInfo {
    const char* text;
    int precedence;
    uint16_t id;
};

// Each precedence has to stay below leaf_precedence (9), or TreeBuilder would take the operator
// for a leaf and never split at it. An added operator also needs a case in apply_operator.
constexpr OperatorInfo operators[] = {
    {"!", 8, MathExpression::op_not},         {"+", 5, MathExpression::op_add},
    {"-", 5, MathExpression::op_sub},         {"*", 6, MathExpression::op_mul},
    {"/", 6, MathExpression::op_div},         {"^", 7, MathExpression::op_pow},
    {"<", 4, MathExpression::op_less},        {">", 4, MathExpression::op_greater},
    {"<=", 4, MathExpression::op_less_equal}, {">=", 4, MathExpression::op_greater_equal},
    {"!=", 4, MathExpression::op_not_equal},  {"==", 4, MathExpression::op_equal},
    {"&&", 3, MathExpression::op_and},        {"||", 2, MathExpression::op_or},
};

const OperatorInfo* find_operator(const char* text) {
    for (const OperatorInfo& info : operators) {
        if (std::strcmp(info.text, text) == 0) return &info;
    }
    return nullptr;
}

// Precedence of a leaf: names, and operator words that are in no list.
constexpr uint8_t leaf_precedence = 9;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Reads the leading decimal number of a word, stopping at the first character that does not fit.
float read_number(const char* text) {
    // Stays 0 when no number can be read or it overflows a double, since from_chars then leaves it
    // untouched.
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
    return static_cast<float>(value);
}

// Splits the text into tokens; index 0 of the list is unused so token indices are 1-based.
class ExpressionTokenizer : public TextScanner {
public:
    // The placeholder at index 0 lets a link value of 0 mean that there is no child or sibling.
    ExpressionTokenizer() { tokens.emplace_back(); }

    std::vector<ExpressionToken> tokens;

protected:
    void on_token(const char* text, uint32_t) override { on_word(text); }

private:
    void on_word(const char* text) {
        if (text[0] == 0) return;
        // A ! written against its operand is split off, so !open gives the two tokens ! and open,
        // while != stays whole.
        if (text[0] == '!' && text[1] != '=') {
            add("!");
            if (text[1] != 0) add(text + 1);
            return;
        }
        add(text);
    }

    void add(const char* text) {
        ExpressionToken token;
        token.text = text;
        char c = text[0];
        if (is_digit(c)) {
            token.kind = ExpressionToken::number;
        } else if (is_name_start(c)) {
            token.kind = ExpressionToken::name;
            token.precedence = leaf_precedence;
        } else if (std::strcmp(text, "(") == 0) {
            token.kind = ExpressionToken::open;
        } else if (std::strcmp(text, ")") == 0) {
            token.kind = ExpressionToken::close;
        } else if (std::strcmp(text, ",") == 0) {
            token.kind = ExpressionToken::comma;
        } else {
            token.kind = ExpressionToken::op;
            const OperatorInfo* info = find_operator(text);
            // A word in no list stays a leaf that resolves to nothing.
            token.precedence = info ? static_cast<uint8_t>(info->precedence) : leaf_precedence;
            token.arity = info ? (info->precedence == 8 ? 1 : 2) : 0;
        }
        tokens.push_back(token);
    }
};

// Links tokens into a tree through first_child and next_sibling. The indices are written through
// pointers into the token vector, so no token may be added while building.
class TreeBuilder {
public:
    explicit TreeBuilder(std::vector<ExpressionToken>& tokens) : tokens(tokens) {}

    // Builds the range lo..hi (1-based, inclusive) into the link; an empty or unusable range leaves it unset.
    void build(int lo, int hi, int* link) {
        while (lo < hi) {
            int chosen = 0;
            int depth = 0;
            // Only operators outside brackets count. Taking the last one of the lowest precedence
            // makes equal operators group from the left: 8 - 3 - 2 splits at the second minus,
            // giving (8 - 3) - 2 = 3.
            for (int i = lo; i <= hi; ++i) {
                const ExpressionToken& t = tokens[i];
                if (t.kind == ExpressionToken::open) ++depth;
                else if (t.kind == ExpressionToken::close) --depth;
                else if (depth == 0 && t.kind == ExpressionToken::op && t.precedence < leaf_precedence &&
                         (chosen == 0 || t.precedence <= tokens[chosen].precedence))
                    chosen = i;
            }
            if (chosen != 0) {
                *link = chosen;
                ExpressionToken& op = tokens[chosen];
                if (op.arity == 1) {
                    link = &op.first_child;
                } else {
                    build(lo, chosen - 1, &op.first_child);
                    // The right operand follows the left as its sibling; with no left operand
                    // built it becomes the first child.
                    link = op.first_child != 0 ? &tokens[op.first_child].next_sibling : &op.first_child;
                }
                lo = chosen + 1;
            } else if (tokens[lo].kind == ExpressionToken::open && tokens[hi].kind == ExpressionToken::close) {
                // No operator lies outside brackets here, so in well-formed text the outer pair
                // encloses the whole range and can be peeled off.
                ++lo;
                --hi;
            } else if (tokens[lo].kind == ExpressionToken::name && tokens[hi].kind == ExpressionToken::close) {
                build_call(lo, hi, link);
                return;
            } else {
                return;
            }
        }
        if (lo == hi) *link = lo;
    }

private:
    // Makes the name a node whose children are its arguments, with arity counting those that were
    // built. In f(a, b), tokens 1 to 6, the comma at 4 ends the range 3..3 and the bracket at 6
    // ends 5..5, so arity is 2.
    void build_call(int lo, int hi, int* link) {
        ExpressionToken& name = tokens[lo];
        *link = lo;
        name.arity = 0;
        int* argument_link = &name.first_child;
        int start = lo + 2;
        int depth = 0;
        for (int i = lo + 2; i <= hi; ++i) {
            const ExpressionToken& t = tokens[i];
            if (t.kind == ExpressionToken::open) ++depth;
            else if (t.kind == ExpressionToken::close) --depth;
            bool ends = i == hi || (depth == 0 && t.kind == ExpressionToken::comma);
            if (!ends) continue;
            if (start <= i - 1) {
                build(start, i - 1, argument_link);
                if (*argument_link != 0) {
                    ++name.arity;
                    argument_link = &tokens[*argument_link].next_sibling;
                }
            }
            start = i + 1;
        }
    }

    std::vector<ExpressionToken>& tokens;
};

bool is_punctuation(const ExpressionToken& t) {
    return t.kind == ExpressionToken::open || t.kind == ExpressionToken::close || t.kind == ExpressionToken::comma;
}

} // namespace

float ExpressionNode::constant_value() const { return std::bit_cast<float>(value); }

void ExpressionNode::set_constant(float v) {
    kind = constant;
    value = std::bit_cast<uint32_t>(v);
}

int MathExpression::operator_precedence(const char* text) {
    const OperatorInfo* info = find_operator(text);
    return info ? info->precedence : 0;
}

MathExpression::MathExpression() { nodes.init(sizeof(ExpressionNode), 20, 0); }

MathExpression::~MathExpression() { nodes.free(); }

// Nodes are added to the list without clearing it first, so parse one text per object. A null or
// empty text adds none.
void MathExpression::parse(const char* text) {
    if (text == nullptr) return;
    ExpressionTokenizer tokenizer;
    tokenizer.scan(text);
    std::vector<ExpressionToken>& tokens = tokenizer.tokens;
    int last = static_cast<int>(tokens.size()) - 1;
    if (last < 1) return;
    int root = 0;
    TreeBuilder(tokens).build(1, last, &root);

    // Flattening in prefix order; a node's arity is the number of operands actually built, so a malformed
    // text gives a list that is still consistent.
    struct Flattener {
        MathExpression& owner;
        std::vector<ExpressionToken>& tokens;

        void flatten(int t) {
            const ExpressionToken& token = tokens[t];
            if (is_punctuation(token)) return;
            int children = 0;
            for (int c = token.first_child; c != 0 && !is_punctuation(tokens[c]); c = tokens[c].next_sibling)
                ++children;
            ExpressionNode node;
            // More operands than the argument array of evaluate_node can hold turn the whole call
            // into the constant 0.
            bool too_many = children > max_arguments;
            node.arity = too_many ? 0 : static_cast<uint8_t>(children);
            if (token.kind == ExpressionToken::number) {
                node.set_constant(read_number(token.text));
            } else if (too_many) {
                node.set_constant(0);
            } else if (owner.resolve_name(node, token)) {
                node.kind = ExpressionNode::resolved;
            } else {
                node.kind = ExpressionNode::constant;
            }
            owner.nodes.add(&node);
            if (too_many || node.kind == ExpressionNode::constant) {
                // A constant has no operands; anything hanging from it is dropped.
                if (node.arity == 0) return;
                // The list is 1-based, so index count is the node just added. Its arity must
                // become 0 because its operands are not written, and a walk would otherwise
                // consume the nodes after it.
                ExpressionNode* added = static_cast<ExpressionNode*>(owner.nodes.get(owner.nodes.count));
                added->arity = 0;
                return;
            }
            for (int c = token.first_child; c != 0 && !is_punctuation(tokens[c]); c = tokens[c].next_sibling)
                flatten(c);
        }
    };
    if (root != 0) Flattener{*this, tokens}.flatten(root);
    decode_compact();
}

// Tries to express the whole condition as joined terms of at most one operator each, such as a > 3
// && b. If decoding stops halfway, reads stays false and resetting compact_terms discards the
// terms already stored, which sends evaluation to the nodes.
void MathExpression::decode_compact() {
    compact_terms = 0;
    compact_joiner = 0;
    int index = 1;
    bool reads = false;
    if (nodes.count > 0 && decode_joined(index))
        for (int t = 0; t < compact_terms; ++t) reads = reads || compact[t].a.read || compact[t].b.read;
    // Without a reader the provider may give the operators other meanings: the nodes decide.
    if (!reads) compact_terms = 0;
}

// Terms joined by one connective, in the order the node walk evaluates them: with only "&&" (or only "||")
// in the tree, however it nests, the first false (true) term decides, else the last.
bool MathExpression::decode_joined(int& index) {
    const ExpressionNode* n = node(index);
    if (n == nullptr) return false;
    if (n->kind == ExpressionNode::resolved && n->arity == 2 && (n->id() == op_and || n->id() == op_or)) {
        // a && b || c mixes connectives, so it is refused and left to the node walk.
        if (compact_joiner != 0 && compact_joiner != n->id()) return false;
        compact_joiner = n->id();
        ++index;
        return decode_joined(index) && decode_joined(index);
    }
    return decode_term(index);
}

// Running out of room fails the whole decoding rather than cutting the condition short.
bool MathExpression::decode_term(int& index) {
    if (compact_terms == max_compact_terms) return false;
    const ExpressionNode* n = node(index);
    if (n == nullptr) return false;
    CompactTerm term;
    if (n->kind == ExpressionNode::resolved && n->arity == 2 && n->id() > op_not) {
        term.op = n->id();
        ++index;
        if (!decode_operand(index, term.a) || !decode_operand(index, term.b)) return false;
    } else if (!decode_operand(index, term.a)) {
        return false;
    }
    compact[compact_terms++] = term;
    return true;
}

// Accepts a constant, or a name without arguments that has a reader. An operand that is itself an
// operation, like the sum in a + b < 3, fails here.
bool MathExpression::decode_operand(int& index, CompactOperand& out) const {
    const ExpressionNode* n = node(index);
    if (n == nullptr || n->arity != 0) return false;
    if (n->kind == ExpressionNode::constant) out.constant = n->constant_value();
    else if (n->kind == ExpressionNode::resolved && n->id() < op_not) out.read = variable_reader(n->id());
    if (out.read == nullptr && n->kind != ExpressionNode::constant) return false;
    ++index;
    return true;
}

float MathExpression::operand_value(const CompactOperand& operand) const {
    return operand.read ? operand.read(context_first, context_second) : operand.constant;
}

float MathExpression::term_value(const CompactTerm& term) const {
    // An op of 0 means that the term is a bare operand, whose own value is returned and not 1 or
    // 0.
    if (term.op == 0) return operand_value(term.a);
    const float operands[2] = {operand_value(term.a), operand_value(term.b)};
    return apply_operator(term.op, 2, operands);
}

// Flattened: a condition's few terms are read without a call for each step.
[[gnu::flatten]] float MathExpression::evaluate_compact() const {
    if (compact_joiner == 0) return term_value(compact[0]);
    const bool any = compact_joiner == op_or;
    // Stops at the first term that settles the result: a nonzero one for ||, a zero one for &&.
    // With && over 2 and 0, the second term returns 0; with || over 0 and 5, it returns 1.
    for (int t = 0; t < compact_terms; ++t)
        if ((term_value(compact[t]) != 0) == any) return any ? 1.0f : 0.0f;
    return any ? 0.0f : 1.0f;
}

double MathExpression::evaluate() {
    if (compact_terms > 0) return evaluate_compact();
    return evaluate_nodes();
}

double MathExpression::evaluate_nodes() {
    if (nodes.count == 0) return 0;
    int index = 1;
    return evaluate_node(index);
}

double MathExpression::evaluate_for(const void* object) {
    context_first = object;
    return evaluate();
}

void MathExpression::evaluate_each(const void* const* objects, size_t count, double* values) {
    if (compact_terms > 0) return evaluate_compact_each(objects, count, values);
    for (size_t i = 0; i < count; ++i) values[i] = evaluate_for(objects[i]);
}

// Flattened: one call for many objects, each read without a call for each step.
[[gnu::flatten]] void MathExpression::evaluate_compact_each(const void* const* objects, size_t count, double* values) {
    for (size_t i = 0; i < count; ++i) {
        context_first = objects[i];
        values[i] = evaluate_compact();
    }
}

double MathExpression::evaluate_for_pair(const void* first, const void* second) {
    context_first = first;
    context_second = second;
    return evaluate();
}

// Evaluates the subtree at index and leaves index just past it, which is how the caller finds its
// next operand. A missing node gives 0.
float MathExpression::evaluate_node(int& index) {
    const ExpressionNode* found = node(index);
    if (found == nullptr) return 0;
    ExpressionNode node = *found;
    ++index;
    if (node.kind == ExpressionNode::resolved && node.arity == 2 && (node.id() == op_and || node.id() == op_or)) {
        bool left = evaluate_node(index) != 0;
        if (node.id() == op_and ? !left : left) {
            // The right operand is not evaluated, but index still has to pass it. In (a && b) + c,
            // stored as +, &&, a, b, c, a zero a leaves index at 4; skipping b moves it to 5,
            // where + finds c.
            skip_subtree(index);
            return left ? 1.0f : 0.0f;
        }
        return evaluate_node(index) != 0 ? 1.0f : 0.0f;
    }
    float arguments[max_arguments] = {};
    for (int i = 0; i < node.arity && i < max_arguments; ++i) arguments[i] = evaluate_node(index);
    return evaluate_token(node, arguments);
}

// pending counts the nodes still owed: each node settles one and adds its arity. For b < 3 it goes
// 1, 2, 1, 0.
void MathExpression::skip_subtree(int& index) const {
    int pending = 1;
    while (pending > 0) {
        const ExpressionNode* found = node(index);
        if (found == nullptr) return;
        ++index;
        pending += found->arity - 1;
    }
}

// Handles constants and operators. A name id that gets here has no value of its own, so it yields
// 0 and sets the flag that misused_names reads.
float MathExpression::evaluate_token(const ExpressionNode& node, const float* arguments) {
    if (node.kind == ExpressionNode::constant) return node.constant_value();
    if (node.kind != ExpressionNode::resolved) return 0;
    if (node.id() < op_not) {
        reached_base = true;
        return 0;
    }
    return apply_operator(node.id(), node.arity, arguments);
}

// Truth is 1 or 0, and any nonzero operand counts as true. With one operand only op_not has a
// meaning; other counts or ids give 0.
float MathExpression::apply_operator(uint16_t id, int arity, const float* operands) {
    if (arity == 1) return id == op_not ? (operands[0] == 0 ? 1.0f : 0.0f) : 0.0f;
    if (arity != 2) return 0;
    float a = operands[0];
    float b = operands[1];
    switch (id) {
    case op_add: return a + b;
    case op_sub: return a - b;
    case op_mul: return a * b;
    case op_div: return a / b;
    case op_pow: return std::pow(a, b);
    case op_less: return a < b ? 1.0f : 0.0f;
    case op_greater: return a > b ? 1.0f : 0.0f;
    case op_less_equal: return a <= b ? 1.0f : 0.0f;
    case op_greater_equal: return a >= b ? 1.0f : 0.0f;
    case op_not_equal: return a != b ? 1.0f : 0.0f;
    case op_equal: return a == b ? 1.0f : 0.0f;
    case op_and: return a != 0 && b != 0 ? 1.0f : 0.0f;
    case op_or: return a != 0 || b != 0 ? 1.0f : 0.0f;
    default: return 0;
    }
}

// Resolves operators only. A name that arrives here is recorded in unknown, and returning false
// makes the caller store a constant in its place.
bool MathExpression::resolve_name(ExpressionNode& node, const ExpressionToken& token) {
    if (token.kind == ExpressionToken::name && token.text) unknown.emplace_back(token.text);
    if (token.kind != ExpressionToken::op) return false;
    const OperatorInfo* info = find_operator(token.text);
    if (info == nullptr) return false;
    node.set_id(info->id);
    return true;
}

// Counts the resolved names whose evaluation falls through to the base evaluate_token, for example
// because their arity is not accepted. Each is tried by itself with null objects and zero
// arguments, so a provider's evaluate_token has to cope with both.
int MathExpression::misused_names() {
    const void* kept[2] = {context_first, context_second};
    context_first = context_second = nullptr;
    const float zeros[max_arguments] = {};
    int misused = 0;
    for (int i = 1; i <= nodes.count; ++i) {
        const ExpressionNode& n = *node(i);
        if (n.kind != ExpressionNode::resolved || n.id() >= op_not) continue;
        reached_base = false;
        evaluate_token(n, zeros);
        misused += reached_base ? 1 : 0;
    }
    context_first = kept[0];
    context_second = kept[1];
    return misused;
}

namespace {

// A parsed provider object behind the catalogues' interface.
template <class Provider>
class ConditionOf : public Condition {
public:
    explicit ConditionOf(const char* text) { expression.parse(text); }
    double evaluate_for(const void* object) override { return expression.evaluate_for(object); }
    void evaluate_each(const void* const* objects, size_t count, double* values) override {
        expression.evaluate_each(objects, count, values);
    }
    double evaluate_for_pair(const void* first, const void* second) override {
        return expression.evaluate_for_pair(first, second);
    }
    double evaluate_flag(uint8_t flag) override {
        // Only the scenario provider takes the flag; the others ignore it. The if constexpr keeps
        // the call from being compiled for providers that have no evaluate(flag).
        if constexpr (std::is_same_v<Provider, MXScenario>) return expression.evaluate(flag);
        else return expression.evaluate();
    }

private:
    Provider expression;
};

} // namespace

// The caller owns the result, and a value outside the enumeration gives null. A new provider needs
// a case here and in condition_name_problems.
std::unique_ptr<Condition> create_condition(ExpressionProvider provider, const char* text) {
    switch (provider) {
    case ExpressionProvider::advice: return std::make_unique<ConditionOf<MXAdvice>>(text);
    case ExpressionProvider::zoo: return std::make_unique<ConditionOf<MXZoo>>(text);
    case ExpressionProvider::unit_pair: return std::make_unique<ConditionOf<MXUnitPair>>(text);
    case ExpressionProvider::scenario: return std::make_unique<ConditionOf<MXScenario>>(text);
    }
    return nullptr;
}

namespace {

// Parses into a temporary provider and lists the unknown names first, then one entry for each node
// that misused_names counted.
template <class Provider>
std::vector<std::string> problems_of(const char* text) {
    Provider e;
    e.parse(text);
    std::vector<std::string> found = e.unknown_names();
    for (int k = e.misused_names(); k > 0; --k) found.emplace_back("wrong argument count");
    return found;
}

} // namespace

std::vector<std::string> condition_name_problems(ExpressionProvider provider, const char* text) {
    switch (provider) {
    case ExpressionProvider::advice: return problems_of<MXAdvice>(text);
    case ExpressionProvider::zoo: return problems_of<MXZoo>(text);
    case ExpressionProvider::unit_pair: return problems_of<MXUnitPair>(text);
    case ExpressionProvider::scenario: return problems_of<MXScenario>(text);
    }
    return {};
}
