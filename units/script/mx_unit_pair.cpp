// The response rules' variables: this unit and the other unit by id, and tests of one or two units named
// by id (kinds, ages, genders, relations, a koala and its young on one tree).
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "units/script/math_expression.h"
#include "units/script/park_variables.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_catalogue.h"
#include "units/tasks/task_field.h"
#include "units/unit.h"

#include <cmath>
#include <cstring>

namespace {

enum : uint16_t {
    // Order matters: evaluate_token takes p_age to p_is_female as tests of one unit and p_can_mate
    // to p_same_tree as tests of two. A new test belongs inside the run that matches its argument
    // count.
    p_this = 2,
    p_other,
    p_abs,
    p_age,
    p_fierceness,
    p_is_staff,
    p_is_visitor,
    p_is_adult,
    p_is_baby,
    p_is_female,
    p_can_mate,
    p_can_chase,
    p_can_supervise,
    p_same_subspecies,
    p_both_male,
    p_both_adult,
    p_both_child,
    p_same_age_group,
    p_is_mother,
    p_is_compatible,
    p_same_tree,
};

// The position gives the id: "age" is at index 3 and so has id 2 + 3 = 5, p_age. The assertion
// below compares only the counts, so both lists must be kept in the same order by hand.
constexpr const char* pair_names[] = {
    "this",
    "other",
    "abs",
    "age",
    "fierceness",
    "is_staff",
    "is_visitor",
    "is_adult",
    "is_baby",
    "is_female",
    "can_mate",
    "can_chase",
    "can_supervise",
    "is_same_subspecies",
    "is_both_male",
    "is_both_adult",
    "is_both_child",
    "is_same_age_group",
    "is_mother",
    "is_compatible",
    "is_on_same_tree",
};
static_assert(sizeof(pair_names) / sizeof(pair_names[0]) == p_same_tree - p_this + 1);

// The koala's species number: its young ride on its back up the tree it is bound to.
constexpr int pair_koala_species = 21;

// Narrows a unit to an animal or null, so the tests below need only one check for both.
Unit* animal_of(Unit* u) { return u && u->is_animal() ? u : nullptr; }

// A koala in a carrying pair: carried by its mother or carrying its young.
bool in_carrying_pair(const Unit& k) { return k.carrying_mother() || k.carried_child(); }

// Both must be koalas and each part of a carrying pair before their trees are compared; otherwise
// two koalas with no carrying between them could match.
float same_tree(Unit* a, Unit* b) {
    if (!a || !b || a->species() != pair_koala_species || b->species() != pair_koala_species) return 0;
    if (!in_carrying_pair(*a) || !in_carrying_pair(*b)) return 0;
    // Opposite roles pass: a mother with no carrier of her own and a young one carrying nobody
    // match on the empty values. Two mothers, or two young, fail both comparisons.
    if (a->carrying_mother() != b->carried_child() && b->carrying_mother() != a->carried_child()) return 0;
    return mx_truth(a->unit_variable(UnitVariable::tree) == b->unit_variable(UnitVariable::tree));
}

// A missing unit or one of the wrong kind gives 0. So is_adult and is_baby are not opposites: for
// a visitor both are 0.
float one_unit(uint16_t id, Unit* u) {
    Unit* animal = animal_of(u);
    switch (id) {
    case p_age: return animal ? animal->task_field(TaskField::age) : 0.0f;
    case p_fierceness: return animal ? animal->fierceness() : 0.0f;
    case p_is_staff: return mx_truth(u && u->is_staff());
    case p_is_visitor: return mx_truth(u && u->is_visitor());
    case p_is_adult: return mx_truth(animal && animal->is_adult());
    case p_is_baby: return mx_truth(animal && !animal->is_adult());
    case p_is_female: {
        // Animals and other units keep their gender in different places; both give a letter code,
        // compared with 'F' below.
        const float gender = animal ? static_cast<float>(animal->animal_gender())
                             : u    ? u->unit_variable(UnitVariable::gender)
                                    : 0;
        return mx_truth(gender == 'F');
    }
    default: return 0;
    }
}

// The first switch holds tests that accept units other than animals or do their own null checks;
// what follows may rely on two animals.
float two_units(uint16_t id, Unit* a, Unit* b) {
    Unit* aa = animal_of(a);
    Unit* ab = animal_of(b);
    switch (id) {
    case p_can_mate: return mx_truth(a && b && a->can_mate(b));
    case p_can_chase: return mx_truth(a && b && a->can_chase(b));
    case p_can_supervise:
        return mx_truth(a && b && a->is_human() && b->is_human() &&
                        HumanRes::is_supervisor_of(a->human_type(), b->human_type()));
    case p_same_tree: return same_tree(aa, ab);
    default: break;
    }
    if (!aa || !ab) return 0;
    switch (id) {
    case p_same_subspecies: return mx_truth(aa->subspecies() == ab->subspecies());
    case p_both_male: return mx_truth(aa->animal_gender() == 'M' && ab->animal_gender() == 'M');
    case p_both_adult: return mx_truth(aa->is_adult() && ab->is_adult());
    case p_both_child: return mx_truth(!aa->is_adult() && !ab->is_adult());
    // True for two adults and also for two young, so it covers both_adult and both_child together.
    case p_same_age_group: return mx_truth(aa->is_adult() == ab->is_adult());
    // The order of arguments counts: the first is the mother, the second the child whose mother id
    // is read.
    case p_is_mother: return mx_truth(ab->unit_variable(UnitVariable::mother) == static_cast<float>(aa->id));
    case p_is_compatible: return mx_truth(mx_relation(aa->subspecies(), ab->subspecies()) == relation_ok);
    default: return 0;
    }
}

} // namespace

// Own names come first, then task names, which turn into constants; true is returned only when the
// node received an id.
bool MXUnitPair::resolve_name(ExpressionNode& node, const ExpressionToken& token) {
    if (token.kind == ExpressionToken::name && token.text) {
        for (uint16_t k = 0; k <= p_same_tree - p_this; ++k)
            if (std::strcmp(pair_names[k], token.text) == 0) {
                node.set_id(static_cast<uint16_t>(p_this + k));
                return true;
            }
        if (int task = find_task_index(token.text)) {
            node.set_constant(static_cast<float>(task));
            return false;
        }
    }
    return MathExpression::resolve_name(node, token);
}

float MXUnitPair::evaluate_token(const ExpressionNode& node, const float* arguments) {
    if (node.kind != ExpressionNode::resolved) return MathExpression::evaluate_token(node, arguments);
    const uint16_t id = node.id();
    const Unit* first = static_cast<const Unit*>(context_first);
    const Unit* second = static_cast<const Unit*>(context_second);
    // Units pass through an expression as ids: is_adult(this) first yields the id here, and
    // mx_unit_of turns it back into a unit for one_unit.
    if (node.arity == 0 && (id == p_this || id == p_other)) {
        const Unit* u = id == p_this ? first : second;
        return u ? u->id : 0.0f;
    }
    if (node.arity == 1 && id == p_abs) return std::fabs(arguments[0]);
    if (node.arity == 1 && id >= p_age && id <= p_is_female) return one_unit(id, mx_unit_of(arguments[0]));
    // A name with the wrong number of arguments matches none of these lines and goes to the base
    // class.
    if (node.arity == 2 && id >= p_can_mate && id <= p_same_tree)
        return two_units(id, mx_unit_of(arguments[0]), mx_unit_of(arguments[1]));
    return MathExpression::evaluate_token(node, arguments);
}
