/*
 * Runs a firm's hourly step and checks how it moves advertising awareness, the accrued advertising
 * cost and satisfaction. The fixture gives two media records and simple gain and decay values, so
 * the expected results can be worked out by hand. The tests write the firm's fields directly, call
 * hourly() and read the results back. The media records and the zoo list are shared globals, so
 * TearDown empties them.
 */
#include "data/media/media_res.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/people/visitor_fixtures.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

namespace {

class FirmHourly : public test::Economy {
protected:
    void SetUp() override {
        test::Economy::SetUp();
        // The two values sum to 400, so budgets of 100 + 100 buy a share of 0.5.
        media_res.entries.reset(2);
        media_res.entries.get(1)->value = 100.0f;
        media_res.entries.get(2)->value = 300.0f;
        media_res.count = 2;
        firm_constants.advertising_gain = 2.0f;
        firm_constants.advertising_decay = 0.5f;
    }
    void TearDown() override {
        test::Economy::TearDown();
        media_res.deinit();
        zoo_list.clear();
    }
    // Budgets of 100 on each medium: half the reference sum, an hour costing 200 / 24.
    Firm& advertiser(float cash) {
        Firm& f = firm_in_group(cash);
        *f.advertising_budget(1) = 100.0f;
        *f.advertising_budget(2) = 100.0f;
        return f;
    }
};

TEST_F(FirmHourly, APaidHourRaisesAwarenessAndAccruesItsCostWithoutMovingMoney) {
    Firm& firm = advertiser(10000.0f);
    EXPECT_EQ(firm.advertising_budget(3), nullptr);
    firm.hourly();
    EXPECT_FLOAT_EQ(firm.awareness, 0.5f * 2.0f - 0.5f);
    EXPECT_FLOAT_EQ(firm.advertising_spend, 200.0f / 24.0f);
    EXPECT_FLOAT_EQ(group_of(firm).cash(), 10000.0f);
    // 49.9 + 1.0 - 0.5 would be 50.4, so the cap of 0.5 x 100 is what decides.
    firm.awareness = 49.9f;
    firm.hourly();
    EXPECT_FLOAT_EQ(firm.awareness, 50.0f) << "capped at the budget share x 100";
}

TEST_F(FirmHourly, AnHourTheGroupCannotPayOnlyDecays) {
    // A cash of 8 is just under the hour's cost of 200 / 24 = 8.33, so there is neither gain nor
    // spend.
    Firm& firm = advertiser(8.0f);
    firm.awareness = 10.0f;
    firm.hourly();
    EXPECT_FLOAT_EQ(firm.awareness, 9.5f);
    EXPECT_FLOAT_EQ(firm.advertising_spend, 0.0f);
    firm.awareness = 0.2f;
    firm.hourly();
    EXPECT_FLOAT_EQ(firm.awareness, 0.0f) << "never below 0";
}

TEST_F(FirmHourly, SatisfactionMovesTowardsTheWeightedVisitorsAndDeparted) {
    firm_constants.departed_weight = 0.5f;
    firm_constants.satisfaction_tendency = 0.25f;
    // Two visitors at 80 % and 60 % of the most experience, without complaints.
    test::VisitorPark park;
    const float saved_max = uvisitor_maxexp;
    uvisitor_maxexp = 100.0f;
    park.add_visitor(2, 5).exp_point = 80.0f;
    park.add_visitor(3, 5).exp_point = 60.0f;
    Zoo& zoo = park.people.small.zoo;
    zoo.group_id = group_array.add(1000.0f);
    Firm& firm = *firm_array.add(static_cast<int16_t>(zoo.zoo_id), "Park");
    ASSERT_EQ(zoo.list(list_visitors).count, 2);
    firm.departures.departed = 2;
    firm.departed_satisfaction = 50.0f;
    firm.hourly();
    uvisitor_maxexp = saved_max;
    // The two departed count half each: (50 + 140) / (1 + 2) = 63.33. One hour covers a quarter of
    // the way from 0, about 15.83.
    const float target = (2 * 50 * 0.5f + 140) / (2 * 0.5f + 2);
    EXPECT_FLOAT_EQ(firm.satisfaction(), target * 0.25f);
    EXPECT_FLOAT_EQ(firm.ratings[rating_satisfaction].current(), firm.satisfaction());
    EXPECT_FLOAT_EQ(group_of(firm).ratings[rating_satisfaction].current(), firm.satisfaction());
}

TEST_F(FirmHourly, AnEmptyParkWithNobodyDepartedAimsAtZero) {
    firm_constants.satisfaction_tendency = 0.5f;
    Firm& firm = firm_in_group(0.0f);
    firm.smoothed_satisfaction = 40.0f;
    // The target is 0, and half the distance from 40 leaves 20.
    firm.hourly();
    EXPECT_FLOAT_EQ(firm.satisfaction(), 20.0f);
}

} // namespace
