/*
 * Checks the ratings a firm works out for its zoo, and how they are cached, recorded and averaged.
 * A getter recomputes its value when its dirty bit is set, stores it in a cache and in the current
 * entry of its history series, and otherwise answers from the cache. The fixture builds a 20 x 20
 * zoo with a small item catalogue and constants chosen for hand calculation. Because the tests
 * place items and change inputs directly, they must set the matching dirty bit themselves before
 * asking again. The later tests cover the overall rating, the month's close, the group's means and
 * values held by the park view.
 */
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "game/app/park_view_shell.h"
#include "game/economy/economy_install.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "world/animal_profile_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The animals' happiness and reputation by unit (0 for one not set).
class RatedAnimals : public AnimalProfileSide {
public:
    float happiness(const UnitBody* animal) override { return happy[animal]; }
    float reputation(const UnitBody* animal) override { return fame[animal]; }
    std::map<const UnitBody*, float> happy, fame;
};

// Item types: 1 a rated facility, 2 a second one, 3 a plain ground type, 63 droppings, 64 rubbish, 92 the
// show stage. Items: 1 and 2 of type 1 (decor 10 and -4), 3 of type 2 (decor 6), 4 of type 3, 5 droppings,
// 6 rubbish, 7 the stage.
class Ratings : public test::Economy {
protected:
    static constexpr int side = 20;

    void SetUp() override {
        test::Economy::SetUp();
        FirmConstants& k = firm_constants;
        // With equal weights and a scale of 1 the overall rating becomes a plain mean.
        k.animal_weight = k.reputation_weight = k.variety_weight = k.facility_variety_weight = 1.0f;
        k.decor_weight = k.hygiene_weight = k.satisfaction_weight = k.rating_scale = 1.0f;
        k.min_fee = 10.0f;
        k.max_fee = 30.0f;
        k.land_variety = 40.0f;
        k.water_variety = 20.0f;
        k.animal_number_cap = 30.0f;
        k.animal_number_factor = 5.0f;
        k.facility_type_factor = 60.0f;
        k.facility_number_cap = 30.0f;
        k.facility_number_factor = 4.0f;
        k.decor_value_factor = 2.0f;
        k.decor_density_factor = 100.0f;
        k.zoo_size_factor = 0.5f;
        k.max_hygiene = 90.0f;
        k.rubbish_factor = 3.0f;
        k.dirty_path_factor = 2.0f;
        k.droppings_factor = 5.0f;
        k.hygiene_area = 40.0f;
        k.departed_blend = 0.25f;
        k.awareness_own = 0.6f;
        k.awareness_global = 0.4f;

        test::ItemCatalogueBuilder items(120, 7, item_type_ground);
        items.type(1).flags |= item_type_facility;
        items.type(2).flags |= item_type_facility;
        items.item(1, "BENCH", 1, 1, 1, 1).decoration = 10;
        // The field is unsigned, so -4 is stored as 252. The decor test's sum of 10 - 4 = 6 relies
        // on it being read back as signed.
        items.item(2, "BENCH2", 1, 1, 1, 1).decoration = static_cast<uint8_t>(-4);
        items.item(3, "FOUNTAIN", 1, 2, 1, 1).decoration = 6;
        items.item(4, "ROCK", 1, 3, 1, 1);
        items.item(5, "POO", 1, item_type_droppings, 1, 1);
        items.item(6, "LITTER", 1, item_type_rubbish, 1, 1);
        items.item(7, "STAGE", 1, item_type_animal_theater, 2, 2);

        group_array.add(1000.0f);
        zoo = &park.zoo;
        firm = firm_array.add(1, "Park");
        // All bits start set, so the first call of a getter computes instead of returning an
        // unfilled cache.
        firm->state = 0xFF;
        firm->dirty_b = 0xFF;
    }
    void TearDown() override {
        test::Economy::TearDown();
        item_array.clear();
        item_res.deinit();
        species_res.deinit();
        model_species_res.deinit();
    }

    // Puts an item straight into the array and the zoo's ground list and returns its id. The array
    // takes over the raw pointer; nothing here deletes it. No dirty bit is touched, so a test that
    // has already read a rating must set the bit after placing more.
    uint32_t place(int info, int x, int y) {
        auto* it = new Item;
        it->info_index = static_cast<int16_t>(info);
        it->x = static_cast<int16_t>(x);
        it->y = static_cast<int16_t>(y);
        it->zoo_id = 1;
        uint32_t id = item_array.add(it);
        zoo->list(list_ground_items).add(&id);
        return id;
    }
    // An animal of the park, in a row along z = 2.
    test::FixtureUnit& animal(float happiness, float reputation = 0) {
        // x counts up from 2, so the animals stand on separate cells and a side of 20 has room for
        // 18 of them.
        test::FixtureUnit& u = park.add_unit(UnitClass::animal, 2 + animals++, 2);
        rated.happy[&u] = happiness;
        rated.fame[&u] = reputation;
        return u;
    }

    test::SmallZoo park{side, side};
    Zoo* zoo = nullptr;
    Firm* firm = nullptr;
    int animals = 0;
    RatedAnimals rated;
    // Declared after the object it installs, so it is destroyed before it.
    test::Installed<AnimalProfileSide> rated_scope{rated};
};

TEST_F(Ratings, HappinessAndReputationAreMeansOverTheAnimalsOffTheStage) {
    const uint32_t stage = place(7, 0, 0);
    test::FixtureUnit& first = animal(30.0f, 10.0f);
    test::FixtureUnit& second = animal(60.0f, 40.0f);
    // Counting this animal would raise the happiness mean from 45 to (30 + 60 + 99) / 3 = 63.
    animal(99.0f, 99.0f).inside_item = stage;
    EXPECT_FLOAT_EQ(firm->animal_happiness_rating(), 45.0f);
    EXPECT_FLOAT_EQ(firm->reputation_rating(), 25.0f);
    EXPECT_EQ(firm->animal_count_stat(), 2);
    EXPECT_FLOAT_EQ(firm->ratings[rating_happiness].current(), 45.0f);
    EXPECT_EQ(firm->animal_counts.current(), 2);
    EXPECT_EQ(firm->state & (Firm::dirty_happiness | Firm::dirty_reputation | Firm::dirty_animal_count), 0);

    // Only the source value changes here. Without the dirty bit the getter cannot notice, and once
    // it is set the mean becomes (90 + 60) / 2 = 75.
    rated.happy[&first] = 90.0f;
    EXPECT_FLOAT_EQ(firm->animal_happiness_rating(), 45.0f) << "clean: the cache";
    firm->state |= Firm::dirty_happiness;
    EXPECT_FLOAT_EQ(firm->animal_happiness_rating(), 75.0f);

    first.inside_item = stage;
    second.inside_item = stage;
    firm->state |= Firm::dirty_happiness | Firm::dirty_animal_count;
    EXPECT_FLOAT_EQ(firm->animal_happiness_rating(), 0.0f) << "every animal on the stage";
    EXPECT_EQ(firm->animal_count_stat(), 0);
    // The zoo still has animals, so the zero is a finished result and the bit is cleared. With no
    // animals at all the bit stays set, as the next test shows.
    EXPECT_EQ(firm->state & Firm::dirty_happiness, 0);
}

// One rating whose input can be missing. The member pointer and the plain function pointer let a
// single loop check the cache, the series and the dirty bit of different ratings.
struct EmptyInput {
    const char* name;
    float (*getter)(Firm&);
    float Firm::*cache;
    RatingSeries series;
    uint8_t bit;
};

TEST_F(Ratings, WithoutAnimalsOrDecorTheCacheIsZeroAndTheBitStays) {
    const EmptyInput cases[] = {
        {"happiness", [](Firm& f) { return f.animal_happiness_rating(); }, &Firm::happiness_cache, rating_happiness,
         Firm::dirty_happiness},
        {"decor", [](Firm& f) { return f.decor_rating(); }, &Firm::decor_cache, rating_decor, Firm::dirty_decor},
    };
    place(4, 1, 1); // not rated
    for (const EmptyInput& c : cases) {
        // The same stale 55 goes into the cache and the history, so the checks can tell that the
        // first is overwritten with 0 while the second is left alone.
        firm->*c.cache = 55.0f;
        firm->ratings[c.series].current() = 55.0f;
        EXPECT_FLOAT_EQ(c.getter(*firm), 0.0f) << c.name;
        EXPECT_FLOAT_EQ(firm->*c.cache, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(firm->ratings[c.series].current(), 55.0f) << c.name << ": the history is kept";
        EXPECT_NE(firm->state & c.bit, 0) << c.name << ": asked again next time";
    }
}

TEST_F(Ratings, VarietyWeighsLandAndWaterSubspeciesAndTheNumberOfAnimals) {
    // Subspecies 1, 2 and 3 on land, 4 in the sea; 5 locked and so left out.
    species_res.subspecies.reset(5);
    species_res.get_subspecies(5)->flags = 1;
    model_species_res.init_records(5);
    for (int s = 1; s <= 5; ++s) {
        SpeciesModelInfo& m = *model_species_res.get(s);
        m.subspecies = static_cast<int16_t>(s);
        m.gender = 'M';
        m.variant = 'A';
    }
    model_species_res.get(4)->marine = 1;
    // Two animals share subspecies 1, so the four animals cover only two of the three land
    // subspecies, plus the one in the sea.
    animal(0).species_model_row = 1;
    animal(0).species_model_row = 1;
    animal(0).species_model_row = 2;
    animal(0).species_model_row = 4;
    // nL 3, nW 1: wL = 3/4 x 40 = 30, wW = 1/4 x 20 = 5. land = min(2/3 x 30, 20) = 20, water = min(1 x 5, 40)
    // = 5, number = min(4 x 5, 30) = 20.
    EXPECT_FLOAT_EQ(firm->variety_rating(), 45.0f);

    // The sea subspecies now counts as a fourth on land, three of them present. The number part
    // stays at min(4 x 5, 30) = 20, so the total falls from 45 to 40.
    model_species_res.get(4)->marine = 0;
    firm->state |= Firm::dirty_variety;
    // Every kind on land: wL = 40, land = min(3/4 x 40, 20) = 20, no water part.
    EXPECT_FLOAT_EQ(firm->variety_rating(), 40.0f);
}

TEST_F(Ratings, FacilityVarietyCountsRatedTypesPresentAndRatedItems) {
    // Both benches are of type 1, so they make one type present but two rated items. The rock's
    // type lacks the facility flag and adds to neither part.
    place(1, 1, 1);
    place(2, 2, 2);
    place(4, 3, 3);
    // Two rated types available, one present: 1/2 x 60 + min(2 x 4, 30).
    EXPECT_FLOAT_EQ(firm->facility_variety_rating(), 38.0f);
    // The fountain brings in the second rated type: 2/2 x 60 + min(3 x 4, 30) = 72.
    place(3, 4, 4);
    firm->state |= Firm::dirty_facility_variety;
    EXPECT_FLOAT_EQ(firm->facility_variety_rating(), 72.0f);
}

TEST_F(Ratings, DecorTakesTheRatedItemsOutsideCagesAndTheirDensity) {
    place(1, 1, 1);
    place(2, 2, 2);
    place(3, 5, 5);
    // The cage takes the fountain out of the sum. Counted in, it would give a mean of 4 and a
    // density of 12 / 200 = 0.06, so 4 x 2 + 0.06 x 100 = 14 instead of 9.
    zoo->cell(5, 5)->set_cage_id(3);
    // n 2, s 6: density = 6 / (400 x 0.5) = 0.03; decor = 3 x 2 + 0.03 x 100.
    EXPECT_FLOAT_EQ(firm->decor_rating(), 9.0f);
    EXPECT_EQ(firm->state & Firm::dirty_decor, 0);
}

TEST_F(Ratings, HygieneLosesRubbishDroppingsAndDirtyRoads) {
    place(6, 1, 1);
    place(6, 2, 2);
    place(5, 3, 3);
    const uint16_t road = zoo->road_tiles.create(1, 4, 4, 1);
    zoo->road_tiles.tile(road)->type |= RoadTile::dirty;
    // This road tile stays unflagged and adds nothing, so only dirty tiles are counted.
    zoo->road_tiles.create(1, 8, 8, 1);
    // dirt = (2 x 3 + 1 x 2 + 1 x 5) / (400 / 40) = 1.3.
    EXPECT_FLOAT_EQ(firm->hygiene_rating(), 88.7f);
    // Together with the two from before this makes 402 pieces of rubbish, a dirt of (1206 + 2 + 5)
    // / 10 = 121.3. That is above the limit of 90, so the rating stops at 0 and does not go
    // negative. They share one cell, which shows that items are counted and not littered cells.
    for (int k = 0; k < 400; ++k) place(6, 10, 10);
    firm->state |= Firm::dirty_hygiene;
    EXPECT_FLOAT_EQ(firm->hygiene_rating(), 0.0f) << "dirt at most MAXHYG";
}

// A fee with its bounds and the rating expected from them.
struct FeeCase {
    const char* name;
    float min_fee, max_fee, fee, expected;
};

TEST_F(Ratings, TheFeeRatingScalesBetweenTheBoundsAndAnEmptyRangeGivesZero) {
    const FeeCase cases[] = {
        {"inside", 10, 30, 15, 25},         {"at the top", 10, 30, 30, 100},   {"above", 10, 30, 45, 100},
        {"below the bottom", 10, 30, 5, 0}, {"an empty range", 20, 20, 25, 0},
    };
    for (const FeeCase& c : cases) {
        // Inside the range the rating is the fee's share of the way up: (15 - 10) / (30 - 10) x
        // 100 = 25. With equal bounds the divisor would be 0, and the expected result is 0 even
        // though the fee of 25 lies above both.
        firm_constants.min_fee = c.min_fee;
        firm_constants.max_fee = c.max_fee;
        firm->fee = c.fee;
        // The fee's bit is kept in dirty_b, not in state with the bits of the other ratings.
        firm->dirty_b |= Firm::dirty_fee;
        EXPECT_FLOAT_EQ(firm->fee_rating(), c.expected) << c.name;
        EXPECT_FLOAT_EQ(firm->ratings[rating_fee].current(), c.expected) << c.name;
        EXPECT_EQ(firm->dirty_b & Firm::dirty_fee, 0) << c.name;
    }
}

TEST_F(Ratings, WithEqualWeightsTheRatingIsTheMeanOfTheSeven) {
    animal(70.0f, 35.0f);
    // The seventh part is written directly, because satisfaction is a smoothed value that the
    // hourly step moves and not one recomputed through a dirty bit here.
    firm->smoothed_satisfaction = 49.0f;
    firm->fee = 20.0f;
    // Only the number of ids matters for this test; no opinions with these ids are created.
    firm->opinion_ids = {4, 5, 6};
    const float a = firm->animal_happiness_rating(), r = firm->reputation_rating(), v = firm->variety_rating();
    const float f = firm->facility_variety_rating(), d = firm->decor_rating(), h = firm->hygiene_rating();
    // The getters above have filled the caches, so the bits are set again to make calc_rating()
    // compute the parts afresh.
    firm->state |= 0xFF;
    const float rating = firm->calc_rating();
    EXPECT_FLOAT_EQ(rating, (a + r + v + f + d + h + 49.0f) / 7.0f);
    EXPECT_FLOAT_EQ(firm->rating_cache, rating);
    EXPECT_FLOAT_EQ(firm->ratings[rating_overall].current(), rating);
    EXPECT_FLOAT_EQ(firm->fee_rating_cache, 50.0f) << "the fee is refreshed beside it";
    EXPECT_EQ(firm->opinion_counts.current(), 3);

    // The task variables read it through the installed economy.
    install_economy();
    EXPECT_FLOAT_EQ(economy_side().firm_rating(*zoo), rating);
    uninstall_economy();

    firm_constants.rating_scale = 0.0f;
    EXPECT_FLOAT_EQ(firm->calc_rating(), 0.0f) << "weights summing to 0";
}

TEST_F(Ratings, TheMonthsCloseRatesTheFirmBeforeTheMonthEnds) {
    animal(70.0f, 35.0f);
    firm->smoothed_satisfaction = 49.0f;
    firm->fee = 20.0f;
    // No getter has run before this call, so any value found in the closed month must have been
    // computed by monthly() itself. It has to rate first and advance the series afterwards, or the
    // results would land in the new month and at(-1) would miss them.
    firm->monthly();
    EXPECT_GT(firm->rating_cache, 0.0f);
    EXPECT_FLOAT_EQ(firm->ratings[rating_overall].at(-1), firm->rating_cache) << "the closed month's rating";
    EXPECT_FLOAT_EQ(firm->ratings[rating_happiness].at(-1), 70.0f);
    EXPECT_FLOAT_EQ(firm->ratings[rating_fee].at(-1), 50.0f);
    EXPECT_EQ(firm->animal_counts.at(-1), 1);
}

TEST_F(Ratings, TheGroupKeepsTheMeanOfItsFirms) {
    zoo_list.add(nullptr, 1, side, side);
    Firm& second = *firm_array.add(2, "Second");
    Group& g = *firm->group();
    ASSERT_EQ(g.firm_count(), 2);
    firm->fee = 14.0f;  // 20
    second.fee = 26.0f; // 80
    firm->dirty_b |= Firm::dirty_fee;
    second.dirty_b |= Firm::dirty_fee;
    // Either getter updates the group's series too. After both, the mean is (20 + 80) / 2 = 50.
    firm->fee_rating();
    second.fee_rating();
    EXPECT_FLOAT_EQ(g.ratings[rating_fee].current(), 50.0f);
    // Only the second firm is rated below, so the group must take the first firm's part from its
    // cache. The planted 40 makes that part visible.
    firm->rating_cache = 40.0f;
    second.smoothed_satisfaction = 100.0f;
    const float rating = second.calc_rating();
    EXPECT_FLOAT_EQ(g.ratings[rating_overall].current(), (rating + firm->rating_cache) / 2.0f);
    // The second firm has no complaints, so the group's mean is 30 / 2 = 15.
    firm->add_complaint(30.0f);
    EXPECT_FLOAT_EQ(g.ratings[rating_complaints].current(), 15.0f);
    EXPECT_FLOAT_EQ(firm->ratings[rating_complaints].current(), 30.0f);
    // The first firm's count comes out as 0 and this cached 3 stands for the second, giving 3 / 2
    // = 1.5 before the truncation to an integer.
    second.staff_count_cache = 3;
    firm->state |= Firm::dirty_staff_count;
    EXPECT_EQ(firm->staff_count_stat(), 0);
    EXPECT_EQ(g.staff_counts.current(), 1) << "the mean 1.5 truncated";
}

// A park view that answers for all series. The value differs by series, so a getter that asked for
// the wrong one would fail its check.
class HeldRatings : public ParkViewShell {
public:
    bool rating_override(int series, float& value) override {
        value = 7.0f + static_cast<float>(series);
        return true;
    }
};

TEST_F(Ratings, TheParkViewsHeldValuesComeFirst) {
    HeldRatings view;
    test::Installed<ParkViewShell> shown(view);
    // The animal's 70 and the complaints of 60 are what the getters would otherwise work from, so
    // the held values have something to win over.
    animal(70.0f);
    firm->complaints = 60.0f;
    struct Held {
        float (*getter)(Firm&);
        RatingSeries series;
    };
    const Held cases[] = {
        {[](Firm& f) { return f.animal_happiness_rating(); }, rating_happiness},
        {[](Firm& f) { return f.reputation_rating(); }, rating_reputation},
        {[](Firm& f) { return f.variety_rating(); }, rating_variety},
        {[](Firm& f) { return f.facility_variety_rating(); }, rating_facility_variety},
        {[](Firm& f) { return f.decor_rating(); }, rating_decor},
        {[](Firm& f) { return f.hygiene_rating(); }, rating_hygiene},
        {[](Firm& f) { return f.fee_rating(); }, rating_fee},
    };
    for (const Held& c : cases) EXPECT_FLOAT_EQ(c.getter(*firm), 7.0f + static_cast<float>(c.series)) << c.series;
    EXPECT_FLOAT_EQ(firm->satisfaction(), 7.0f + static_cast<float>(rating_satisfaction));
    EXPECT_FLOAT_EQ(firm->complaint_level(), 7.0f + static_cast<float>(rating_complaints));
    // A computed rating would have cleared its bit, so an unchanged state proves that the held
    // value is taken before any calculation.
    EXPECT_EQ(firm->state, 0xFF) << "nothing computed";
}

TEST_F(Ratings, DeparturesBlendTheirSatisfactionAndComplaintsStopAt100) {
    firm->departed_satisfaction = 40.0f;
    // The departing visitor moves the value a quarter of the way: 40 + 0.25 x (80 - 40) = 50.
    firm->record_departure_satisfaction(80.0f);
    EXPECT_FLOAT_EQ(firm->departed_satisfaction, 50.0f);
    EXPECT_EQ(firm->departures_blended, 1);
    // The limit applies to the blended result, not to the input: 50 + 0.25 x (500 - 50) = 162.5 is
    // cut to 100, while an input cut to 100 first would have given 62.5.
    firm->record_departure_satisfaction(500.0f);
    EXPECT_FLOAT_EQ(firm->departed_satisfaction, 100.0f);
    firm->add_complaint(70.0f);
    firm->add_complaint(70.0f);
    EXPECT_FLOAT_EQ(firm->complaint_level(), 100.0f);
    firm->awareness = 50.0f;
    // Only the firm's own part counts here, 0.6 x 50 = 30; the global part adds nothing.
    EXPECT_FLOAT_EQ(firm->visitor_awareness(), 30.0f);
}

} // namespace
