// What the advice and response conditions read of real visitors and staff: complaints, satisfaction,
// gender, morale and skill.
#include "data/living/opinion_res.h"
#include "people/staff/staff.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/script/math_expression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads a formula as the advice conditions do, with the given unit as the one its variables are
// taken from.
double advice(const std::string& text, Unit& unit) {
    MXAdvice e;
    e.parse(text.c_str());
    return e.evaluate_for(&unit);
}

class VisitorVariables : public testing::Test {
protected:
    void SetUp() override {
        opinion_res.load_kinds({
            {"NOFOOD", test::crlf("CLASS FOOD_QUALITY\nREQ_FREQ 1\nSTR No food.\nSERIOUS 30\nCOND 1\n")},
            {"NODRINK", test::crlf("CLASS FOOD_QUALITY\nREQ_FREQ 1\nSTR No drink.\nSERIOUS 30\nCOND 1\n")},
        });
        v = &park.add_visitor(2, 5, 'F');
    }
    void TearDown() override {
        // The recorded opinions go before the kinds they were recorded under. Both are shared, so
        // leftovers would reach later tests.
        opinion_list.clear();
        opinion_res.deinit();
    }

    // Declared before the park, so it is set up first and taken down last.
    UnitScriptsInstalled expressions;
    test::VisitorPark park;
    UVisitor* v = nullptr;
};

TEST_F(VisitorVariables, ComplaintsSatisfactionAndGender) {
    EXPECT_EQ(advice("has_opinion_no_food + has_opinion_no_drink", *v), 0);
    ASSERT_NE(opinion_list.record_opinion(opinion_kind_id("NOFOOD"), v->opinion_side, nullptr), nullptr);
    ASSERT_EQ(v->get_opinion_count(1), 1);
    // Times ten gives each complaint its own digit: 10 means food and not drink, 1 would be the
    // reverse and 11 both.
    EXPECT_EQ(advice("has_opinion_no_food * 10 + has_opinion_no_drink", *v), 10);
    EXPECT_FLOAT_EQ(static_cast<float>(advice("visitor_satis", *v)), v->get_satisfaction());
    v->init_visiting_desire = 42;
    EXPECT_EQ(advice("init_visiting_desire", *v), 42);
    MXUnitPair pair;
    // "this" is the first unit of the pair; the formula does not use the second, so it may be
    // null.
    pair.parse("is_female(this)");
    EXPECT_EQ(pair.evaluate_for_pair(static_cast<Unit*>(v), nullptr), 1);
}

// A groundskeeper whose skill the test sets.
class Groundskeeper : public UWorker {
public:
    Groundskeeper() : UWorker(UnitClass::groundskeeper) {}
    // A fixed skill makes the expected value independent of how workers earn theirs.
    float get_skill() const override { return 64; }
};

TEST(StaffVariables, MoraleSkillAndKind) {
    Groundskeeper g;
    g.morale = 25;
    EXPECT_EQ(advice("morale < 30", g), 1);
    EXPECT_EQ(advice("skill", g), 64);
    // The kind fills the tens digit, so 10 also shows that the other two variables are 0 for a
    // groundskeeper.
    EXPECT_EQ(advice("is_groundskeeper * 10 + is_manager + has_preferred_live_inside_office", g), 10);
    // Variables that belong to visitors read as 0 for staff, so one condition can be asked of
    // either.
    EXPECT_EQ(advice("visitor_satis + has_opinion_no_food", g), 0);
}

} // namespace
