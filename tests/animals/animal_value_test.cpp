/*
 * Checks the figures worked out for a single animal: happiness, reputation, rating, fame, resale
 * deduction and hourly advertising, plus the icons and amounts that float over it. A shared
 * fixture builds a world holding one zebra, and the table-driven fixtures derive from it and feed
 * one row at a time to a test body. A body assigns the tuning settings and the animal's block
 * before it calls the method, because the expected numbers are worked out from those inputs. Side
 * effects are read back from the firm in the world, from the animal's effect slots or from a view
 * that records its calls.
 */
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "render3d/scene/actor.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/engine/installed.h"
#include "units/unit_constants.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// A zebra in cage 1 of the animal world, the park's firm with its group.
class AnimalValue : public ::testing::Test {
protected:
    // The subspecies comes first because the model is built on it, the record on the model and the
    // animal on the record. The pointer is taken from the reference that add returns, so it must
    // not be used after the world is gone.
    AnimalValue() {
        zebras = world.subspecies("Zebra", 5);
        animal = &world.add(world.record(world.model(zebras, 'M', 'A', {1, 1, 1})), 2, 2);
    }
    // Returns the live record rather than a copy, so a test changes the zebra's rarity or price by
    // writing through it. It needs the subspecies that the constructor registered.
    SubspeciesInfo& info() { return *species_res.get_subspecies(zebras); }

    test::AnimalWorld world;
    uint16_t zebras = 0;
    UAnimal* animal = nullptr;
};

struct HappinessCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    bool sea;
    int8_t health;
    // The last of these, deno, sets the floor: needs cannot push happiness below comfort divided
    // by it, and 0 means no such floor.
    float hunger, thirst, anger, fear, injury, deno;
    float happiness;
};

// AnimalValue already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Happiness : public AnimalValue, public ::testing::WithParamInterface<HappinessCase> {};

// Comfort 80; every break point 50, hunger and thirst weigh 2, the others 1, poor health costs 10.
TEST_P(Happiness, ComfortLessHealthAndNeeds) {
    uanimal_happhunb = uanimal_happthib = uanimal_happangb = uanimal_happscab = uanimal_happinjb = 50;
    uanimal_happhung = uanimal_happthir = 2;
    uanimal_happangr = uanimal_happscar = uanimal_happinju = 1;
    uanimal_happheal = 10;
    const HappinessCase& c = GetParam();
    uanimal_happdeno = c.deno;
    const uint16_t model = animal->block.model;
    // The flag sits on the model's record, not on the animal, and decides whether thirst counts at
    // all.
    model_species_res.get(model)->marine = c.sea ? 1 : 0;
    animal->block.comfort = 80;
    // Marks the comfort as up to date, so that the 80 just assigned is the figure used.
    animal->block.comfort_dirty = 0;
    animal->block.health = c.health;
    animal->block.hungry_level = c.hunger;
    animal->block.thirsty_level = c.thirst;
    animal->block.angry_level = c.anger;
    animal->block.scared_level = c.fear;
    animal->block.injured_level = c.injury;
    EXPECT_FLOAT_EQ(animal->get_happiness(), c.happiness);
}

// A need costs its weight times the part above its break point. Hunger 100 costs (100 - 50) * 2 =
// 100, which would take 80 below zero, so the floor of 80 / 4 = 20 holds, or 0 without one. Anger
// 60, fear 55 and injury 70 cost 10 + 5 + 20, leaving 45. Health 3 brings the charge of 10, while
// 1 and 2 are free.
INSTANTIATE_TEST_SUITE_P(Table, Happiness,
                         ::testing::Values(HappinessCase{"content", false, 1, 40, 40, 40, 40, 40, 4, 80},
                                           HappinessCase{"starving_keeps_a_quarter", false, 1, 100, 0, 0, 0, 0, 4, 20},
                                           HappinessCase{"starving_without_a_floor", false, 1, 100, 0, 0, 0, 0, 0, 0},
                                           HappinessCase{"in_poor_health", false, 3, 0, 0, 0, 0, 0, 4, 70},
                                           HappinessCase{"thirsty_on_land", false, 2, 0, 60, 0, 0, 0, 4, 60},
                                           HappinessCase{"thirsty_at_sea", true, 2, 0, 60, 0, 0, 0, 4, 80},
                                           HappinessCase{"angry_scared_injured", false, 1, 0, 0, 60, 55, 70, 4, 45}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReputationCase {
    const char* name;
    float potential, sighting, advertising, sales, performance;
    float reputation;
    bool star;
};

class Reputation : public AnimalValue, public ::testing::WithParamInterface<ReputationCase> {};

TEST_P(Reputation, WeighsTheFamesForTrainableAndUntrainableAnimals) {
    uanimal_repseeaw = 0.5f;
    // Slot 0 of each pair serves an animal with no training potential, slot 1 one with some; the
    // sighting weight is common to both.
    uanimal_repadv[0] = 0.2f, uanimal_repadv[1] = 0.1f;
    uanimal_repsal[0] = 0.3f, uanimal_repsal[1] = 0.2f;
    uanimal_repper[0] = 0.0f, uanimal_repper[1] = 0.4f;
    const ReputationCase& c = GetParam();
    animal->block.training_potential = c.potential;
    animal->block.sighting_fame = c.sighting;
    animal->block.advertising_level = c.advertising;
    animal->block.sales_fame = c.sales;
    animal->block.performance_fame = c.performance;
    EXPECT_FLOAT_EQ(animal->get_reputation(), c.reputation);
    EXPECT_EQ(animal->is_star(), c.star);
}

// Untrainable: 40 * 0.5 + 50 * 0.2 + 20 * 0.3 = 36, with the performance fame weighted 0.
// Trainable: 20 + 5 + 4 + 30 * 0.4 = 41, however small the potential. The capped row sums to 120
// and is cut to 100, and a star needs the full 100, so 99.8 falls short.
INSTANTIATE_TEST_SUITE_P(Table, Reputation,
                         ::testing::Values(ReputationCase{"untrainable", 0, 40, 50, 20, 30, 36, false},
                                           ReputationCase{"trainable", 0.5f, 40, 50, 20, 30, 41, false},
                                           ReputationCase{"star_at_exactly_100", 1, 100, 100, 100, 50, 100, true},
                                           ReputationCase{"just_below", 1, 100, 100, 100, 49.5f, 99.8f, false},
                                           ReputationCase{"capped", 1, 100, 100, 100, 100, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RatingCase {
    const char* name;
    uint8_t rarity;
    float sighting; // reputation = sighting fame
    bool special;
    float scale;
    float rating;
};

class Rating : public AnimalValue, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(Rating, RarityAndReputationWithinTheBound) {
    // A weight of 1 makes the reputation equal the sighting fame, so a row can state it directly.
    uanimal_repseeaw = 1.0f;
    uanimal_ratirari = 0.8f;
    uanimal_ratirepu = 0.6f;
    uanimal_ratiboun = 50.0f;
    const RatingCase& c = GetParam();
    uanimal_ratiscal = c.scale;
    info().rarity = c.rarity;
    // Bit 0 of the flags lifts the bound for this subspecies.
    info().flags = c.special ? 1 : 0;
    animal->block.sighting_fame = c.sighting;
    EXPECT_FLOAT_EQ(animal->get_rating(), c.rating);
}

// The plain row is half of 50 * 0.8 + 20 * 0.6 = 52, so 26 at scale 100. With both inputs at 100
// the half sum is 70, which the bound cuts to 50 unless the subspecies is special. A scale of 0
// brings the rating to 0.
INSTANTIATE_TEST_SUITE_P(Table, Rating,
                         ::testing::Values(RatingCase{"plain", 50, 20, false, 100, 26},
                                           RatingCase{"at_the_bound", 100, 100, false, 100, 50},
                                           RatingCase{"special_passes_the_bound", 100, 100, true, 100, 70},
                                           RatingCase{"no_scale", 50, 20, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalValue, FamesGrowToAHundredAndSalesAndShowsMarkTheFirm) {
    uanimal_repuitsa = 10.0f;
    uanimal_repuperf = 4.0f;
    uanimal_repseean = 2.0f;
    // A reference, so the checks below see each change the fame calls make to the firm.
    uint8_t& state = world.economy.park_firm.state;
    animal->block.sales_fame = 95.0f;
    // Three sales at 10 each would give 125; the fame stops at 100 and the new level is returned.
    EXPECT_EQ(animal->add_sales_fame(3), 100.0f);
    EXPECT_EQ(state & 0x02, 0x02);
    // Clearing the state shows that a sale at full fame, which changes nothing, leaves the firm
    // unmarked.
    state = 0;
    EXPECT_EQ(animal->add_sales_fame(3), 100.0f);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(animal->add_performance_fame(2), 8.0f);
    EXPECT_EQ(state & 0x02, 0x02);
    EXPECT_EQ(animal->add_sighting_fame(1.5f), 3.0f);
    animal->block.sighting_fame = 100.0f;
    EXPECT_EQ(animal->add_sighting_fame(1.5f), 100.0f);
}

// The floating figures the view is asked to show.
class CostRecorder : public ParkViewSide {
public:
    // Only stores the arguments, in call order, so that a test can check them after the calls.
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t kind, float height) override {
        shown.push_back({area, amount, colour, kind, height});
    }
    struct Shown {
        CellRect area;
        float amount;
        CostColour colour;
        uint8_t kind;
        float height;
    };
    std::vector<Shown> shown;
};

// A visitor's delight floats in green over the footprint of an animal that is shown, full fame or not; the
// figure is at least 1.
TEST_F(AnimalValue, ASightingFloatsItsFameInGreenOverAShownAnimal) {
    // Declared before the scope that installs it, so it is destroyed after that scope has ended.
    CostRecorder view;
    test::Installed<ParkViewSide> scope(view);
    uanimal_repseean = 2.0f;
    animal->add_sighting_fame(1.5f);
    EXPECT_TRUE(view.shown.empty()); // no actor: nothing to float over
    // An actor of the list, standing 7.5 high.
    Actor* actor = actor_list.create_actor(ActorCreateInfo{});
    ASSERT_NE(actor, nullptr);
    actor->set_position(64.0f, 64.0f, 7.5f);
    animal->actor = actor;
    // The delight of 1.5 adds 3 to the fame and floats 30. The next call, with 0.01, would come to
    // 0.2 and is raised to 1.
    animal->add_sighting_fame(1.5f);
    animal->add_sighting_fame(0.01f);
    animal->block.sighting_fame = 100.0f;
    animal->add_sighting_fame(1.5f);
    // The animal lets go of its actor before the list destroys it. Both steps come ahead of the
    // fatal size check, which would leave the test early and skip them.
    animal->actor = nullptr;
    actor_list.destroy_all();
    ASSERT_EQ(view.shown.size(), 3u);
    EXPECT_EQ(view.shown[0].amount, 30.0f);
    EXPECT_EQ(view.shown[1].amount, 1.0f);
    EXPECT_EQ(view.shown[2].amount, 30.0f);
    const CellRect& at = view.shown[0].area;
    EXPECT_EQ((std::array<int, 4>{at.x1, at.z1, at.x2, at.z2}), (std::array<int, 4>{2, 2, 2, 2}));
    const CostColour& c = view.shown[0].colour;
    EXPECT_EQ((std::array<int, 4>{c.r, c.g, c.b, c.a}), (std::array<int, 4>{0, 255, 0, 255}));
    // It floats with the animal icon at the height the animal stands.
    EXPECT_EQ(view.shown[0].kind, 1);
    EXPECT_EQ(view.shown[0].height, 7.5f);
    EXPECT_EQ(animal->block.sighting_fame, 100.0f);
}

// An exhibit edit that raises an animal's comfort shows the happy icon over it, one that lowers it the unhappy
// one; an unchanged or unshown animal shows none.
TEST_F(AnimalValue, AnExhibitEditShowsTheMoodIconOverTheAnimal) {
    UAnimal& other = world.add(world.record(animal->block.model), 4, 4);
    Actor actor, other_actor;
    // These actors are locals that die before the fixture's world, so the pointers to them are
    // cleared again further down.
    animal->actor = &actor;
    other.actor = &other_actor;
    for (UAnimal* a : {animal, &other}) {
        a->block.comfort = 50;
        a->block.comfort_dirty = 0;
    }
    // The watch is built before the comfort changes and ends with the lambda, so it spans exactly
    // one edit and can compare the comfort on both sides of it.
    auto edit = [&](float comfort, float other_comfort) {
        AnimalMoodWatch watch(world.park.zoo);
        animal->block.comfort = comfort;
        other.block.comfort = other_comfort;
    };
    // The first edit lifts the zebra from 50 to 60, the second drops it to 40, and the other
    // animal stays at 50. The third raises both, but by then neither has an actor.
    edit(60, 50);
    edit(40, 50);
    animal->actor = other.actor = nullptr;
    edit(50, 60);
    // Fatal on a mismatch, since the next lines read the first two effect slots.
    ASSERT_EQ(animal->effect_count, 2);
    EXPECT_STREQ(animal->effects[0].object->particle_script, "ICON_HAPPY");
    EXPECT_STREQ(animal->effects[1].object->particle_script, "ICON_UNHAPPY");
    EXPECT_EQ(other.effect_count, 0);
}

struct ResaleCase {
    const char* name;
    int8_t health;
    float deduction;
};

class Resale : public AnimalValue, public ::testing::WithParamInterface<ResaleCase> {};

// Price 1000, resale value 600, a very sick animal fetches half of it; a rating of 60 and the health score
// weigh half each.
TEST_P(Resale, RatingAndHealthWeighTheValueKept) {
    uanimal_ratirari = 1;
    uanimal_ratiscal = uanimal_ratiboun = 100;
    info().rarity = 60;
    info().price = 1000;
    info().resale_value = 600;
    AnimalResaleWeights& w = world.game.resale;
    w.rating_weight = w.health_weight = 0.5f;
    // Indexed by the health value: 1 scores 100, 4 and 5 score 10, and 6 scores 50.
    const float scores[] = {0, 100, 80, 40, 10, 10, 50, 30};
    std::copy(std::begin(scores), std::end(scores), w.health_scores);
    w.very_sick_share = 0.5f;
    animal->block.health = GetParam().health;
    EXPECT_FLOAT_EQ(animal->get_resale_deduction(), GetParam().deduction);
}

// Half of 600, that is 300, is kept in any case, and the other 300 is scaled by the weighted
// score. Excellent: 0.5 * 60 + 0.5 * 100 = 80, so 300 + 240 = 540 is kept and 1000 - 540 = 460
// deducted. Very sick: 35 keeps 405, and recovering: 55 keeps 465.
INSTANTIATE_TEST_SUITE_P(Table, Resale,
                         ::testing::Values(ResaleCase{"excellent", 1, 460}, ResaleCase{"very_sick", 4, 595},
                                           ResaleCase{"dead_scores_as_very_sick", 5, 595},
                                           ResaleCase{"recovering", 6, 535}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AdvertisingCase {
    const char* name;
    float budget, level, max_advertising;
    bool has_group;
    float cash;
    float new_level, firm_cost, group_cost;
};

class Advertising : public AnimalValue, public ::testing::WithParamInterface<AdvertisingCase> {};

// A budget of 240 a day against MAXADVER 1200 and ADVESPEC 10 gains 2 an hour for 10 an hour.
TEST_P(Advertising, AnHourPaidWhenTheCashCoversIt) {
    const AdvertisingCase& c = GetParam();
    uanimal_maxadver = c.max_advertising;
    uanimal_advespec = 10.0f;
    animal->block.advertising_budget = c.budget;
    animal->block.advertising_level = c.level;
    world.economy.cash = c.cash;
    test::AnimalWorldFirm& firm = world.economy.park_firm;
    // With a group the same cost is also booked to the group's accounts; without one those stay at
    // 0.
    firm.has_group = c.has_group;
    EXPECT_FLOAT_EQ(animal->update_advertising(), c.new_level);
    EXPECT_FLOAT_EQ(animal->block.advertising_level, c.new_level);
    EXPECT_FLOAT_EQ(firm.own.expenses[7], c.firm_cost);
    EXPECT_FLOAT_EQ(firm.group_accounts.expenses[7], c.group_cost);
    // The firm is marked only when the level moved, which relies on the bit being clear in a fresh
    // world.
    EXPECT_EQ((firm.state & 0x02) != 0, c.new_level != c.level);
}

// The hour costs 240 / 24 = 10 and gains 240 / 1200 * 10 = 2. From 99 only 1 is left to gain, so
// half the hour is paid for, 5. A full level, a budget of 0 or a maximum of 0 gains nothing and
// costs nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Advertising,
    ::testing::Values(AdvertisingCase{"cash_just_covers", 240, 50, 1200, true, 10.01f, 52, 10, 10},
                      AdvertisingCase{"cash_just_short", 240, 50, 1200, true, 9.99f, 50, 0, 0},
                      AdvertisingCase{"firm_without_group", 240, 50, 1200, false, 10.01f, 52, 10, 0},
                      AdvertisingCase{"reaches_100_within_the_hour", 240, 99, 1200, true, 100, 100, 5, 5},
                      AdvertisingCase{"full", 240, 100, 1200, true, 100, 100, 0, 0},
                      AdvertisingCase{"no_budget", 0, 50, 1200, true, 100, 50, 0, 0},
                      AdvertisingCase{"no_cap", 240, 50, 0, true, 100, 50, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
