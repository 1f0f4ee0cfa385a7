// The check of a condition's names for data: unknown names and names called with an argument count they
// do not take, for each provider.
#include "tests/support/units/unit_fixtures.h"
#include "units/script/math_expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The problems must match in number, order and wording; an empty list means the text passes.
struct NamesRow {
    const char* label;
    ExpressionProvider provider;
    const char* text;
    std::vector<std::string> problems;
};

// A wrong count is reported by this text without the name, while an unknown name is reported as
// the name itself.
const std::string wrong = "wrong argument count";

// Names are case-sensitive: morale is known and fails just for its argument, but Morale is
// unknown. Some names take several counts, so TELEPHONE_COUNT passes with one argument and with
// none, while fmodf(7) + fmodf(7, 2) gives a single problem, for the first call.
const NamesRow names_rows[] = {
    {"advice_known", ExpressionProvider::advice, "hungry_level > TASK_START_EAT_LEVEL && cond_id == COND_HAPPY", {}},
    {"advice_unknown", ExpressionProvider::advice, "hunger_level > 5 || Morale", {"hunger_level", "Morale"}},
    {"advice_fmodf_one", ExpressionProvider::advice, "fmodf(7) + fmodf(7, 2)", {wrong}},
    {"advice_variable_called", ExpressionProvider::advice, "morale(1)", {wrong}},
    {"zoo_near_form", ExpressionProvider::zoo, "TELEPHONE_COUNT(2) + TELEPHONE_COUNT", {}},
    {"zoo_no_near_form", ExpressionProvider::zoo, "EXHIBIT_SIGN_COUNT(2)", {wrong}},
    {"pair_known", ExpressionProvider::unit_pair, "is_both_male(this, other) && abs(0 - 5) > UNIT_TASK_IDLE", {}},
    {"pair_one_argument", ExpressionProvider::unit_pair, "is_mother(this)", {wrong}},
    {"scenario_function_alone", ExpressionProvider::scenario, "animal_count >= 4", {wrong}},
    {"scenario_unknown_subspecies",
     ExpressionProvider::scenario,
     "animal_count(SUBSPEC_NONE, GENDER_ANY, AGE_TYPE_ADULT) + NULLITEM",
     {"SUBSPEC_NONE"}},
    {"scenario_optional_arguments", ExpressionProvider::scenario, "animal_sold_count(1) + animal_sold_count(1, 0)", {}},
};

class ConditionNames : public testing::TestWithParam<NamesRow> {
protected:
    // Built anew for each row before the test body runs, and destroyed after it.
    test::BuiltTaskCatalogue catalogue;
};

TEST_P(ConditionNames, Problems) {
    EXPECT_EQ(condition_name_problems(GetParam().provider, GetParam().text), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(ConditionNames, ConditionNames, testing::ValuesIn(names_rows),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
