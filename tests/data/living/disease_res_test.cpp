// The disease catalogue: rows into records, which animals a disease can strike, and the weighted choice.
#include "data/living/disease_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Species types MAMMAL (1) and MARINE (2); species ZEBRA (mammal) and DOLPHIN (marine); subspecies 1 ZEBRA,
// 2 DOLPHIN, 3 GREVY (a zebra), 29 OTTER (a mammal).
class Diseases : public ::testing::Test {
protected:
    // Builds the chain the disease rules follow: a subspecies names its species, and a species
    // names its type. The tables count from 1. The 29 subspecies first get filler names as zebras,
    // so each slot is valid, and then the four that matter are overwritten.
    void SetUp() override {
        species_res.types.reset(2);
        for (auto [k, name] : {std::pair<int, const char*>{1, "MAMMAL"}, {2, "MARINE"}}) {
            auto* type = species_res.types.get(k);
            ASSERT_NE(type, nullptr);
            std::strcpy(type->name, name);
        }
        species_res.species.reset(2);
        species(1, "ZEBRA", 1);
        species(2, "DOLPHIN", 2);
        species_res.subspecies.reset(29);
        for (int i = 1; i <= 29; ++i) subspecies(i, ("SUB" + std::to_string(i)).c_str(), 1);
        subspecies(1, "ZEBRA", 1);
        subspecies(2, "DOLPHIN", 2);
        subspecies(3, "GREVY", 1);
        subspecies(29, "OTTER", 1);
    }
    void TearDown() override {
        disease_res.deinit();
        species_res.deinit();
    }
    static void species(int i, const char* name, uint8_t type) {
        auto* record = species_res.species.get(i);
        // A fatal assertion leaves only this helper, not the test, but it does keep a null record
        // from being written to.
        ASSERT_NE(record, nullptr);
        std::strcpy(record->name, name);
        record->species_type = type;
    }
    static void subspecies(int i, const char* name, uint16_t sp) {
        auto* record = species_res.subspecies.get(i);
        ASSERT_NE(record, nullptr);
        std::strcpy(record->name, name);
        record->species = sp;
    }
    // The species tables must be filled before this runs, because init turns the SPECTYPE and
    // SUBSPEC words of the rows into their numbers. SetUp takes care of that.
    void load(const std::vector<test::TableRow>& rows) {
        test::write_std_set(dir, {{"DISEASE", test::table_image(disease_columns, rows)}});
        test::with_std_set([] { disease_res.init(); });
    }
    // Columns in more are written last, so one that repeats NAME, CAUSE or WEIGHT replaces the
    // value given by the parameter.
    static test::TableRow row(const std::string& name, const std::string& cause, int weight,
                              std::map<std::string, std::string> more = {}) {
        test::TableRow r = {{"NAME", name}, {"CAUSE", cause}, {"WEIGHT", std::to_string(weight)}};
        for (auto& [k, v] : more) r[k] = v;
        return r;
    }
    test::TempGameDir dir;
};

TEST_F(Diseases, RowsBecomeRecords) {
    // The SPECTYPE and SUBSPEC columns are numbered and may have gaps. Row 1 fills some of them
    // out of reach of each other and uses one unknown type, BIRDS; row 2 leaves the optional
    // columns blank and spells its cause in small letters.
    load({row("COLIC", "NUTRITIO", 3,
              {{"TITLE", "Colic"},
               {"FATAL", "y"},
               {"WATER", "Y"},
               {"CONTAGIOUS", "N"},
               {"RESSPEED", "0.5"},
               {"RESMINCOST", "500"},
               {"RESMAXCOST", "1500"},
               {"SPECTYPE2", "MARINE"},
               {"SPECTYPE4", "BIRDS"},
               {"SUBSPEC3", "GREVY"},
               {"SUBSPEC30", "ZEBRA"},
               {"DESC", "Belly pains."}}),
          row("ODD", "nutritio", 0)});
    ASSERT_EQ(disease_res.count(), 2);
    const Disease* d = disease_res.get(1);
    EXPECT_EQ(d->index, 1);
    EXPECT_EQ(d->cause, disease_nutrition);
    EXPECT_STREQ(d->title, "Colic");
    EXPECT_EQ(d->weight, 3);
    // The lower-case y counts as yes, as the capital does, and CONTAGIOUS with N sets no flag.
    EXPECT_EQ(d->flags, disease_fatal | disease_of_water_animals);
    EXPECT_EQ(d->research_min_cost, 500.0f);
    EXPECT_EQ(d->spec_types, std::vector<uint16_t>({2})); // blank and unknown columns left out
    // The list follows the column order, not the numbers: SUBSPEC3 gives GREVY (3) and SUBSPEC30
    // gives ZEBRA (1).
    EXPECT_EQ(d->subspecies, std::vector<uint16_t>({3, 1}));
    EXPECT_EQ(d->description, "Belly pains.");
    EXPECT_TRUE(disease_res.needs_research(1));
    // Row 2 has no research columns, and 3 is past the last row; neither needs research.
    EXPECT_FALSE(disease_res.needs_research(2));
    EXPECT_FALSE(disease_res.needs_research(3));
    EXPECT_EQ(disease_res.get(2)->cause, disease_cause_none); // cause words are exact
    // Disease names are found in any case, unlike the cause words, and a miss gives 0.
    EXPECT_EQ(disease_res.find_disease("colic"), 1);
    EXPECT_EQ(disease_res.find_disease("FLU"), 0);
}

struct AffectCase {
    const char* name;
    std::map<std::string, std::string> columns;
    int subspecies;
    // Says whether the animal lives in water. It is passed in by the caller and kept apart from
    // the disease's own WATER column.
    bool water;
    bool expected;
};

class DiseaseTargets : public Diseases, public ::testing::WithParamInterface<AffectCase> {};

TEST_P(DiseaseTargets, CanAffect) {
    load({row("D", "ANYCOND", 1, GetParam().columns)});
    EXPECT_EQ(disease_res.get(1)->can_affect(GetParam().subspecies, GetParam().water), GetParam().expected);
}

// The disease's WATER setting has to agree with the animal's flag, apart from subspecies 29, which
// a water disease can strike with the flag false. After that, either a listed subspecies or a
// listed species type is enough. For BySpeciesType, subspecies 3 leads to species 1 and type 1,
// which is MAMMAL. Subspecies 99 lies beyond the 29 records and is refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, DiseaseTargets,
    ::testing::Values(AffectCase{"ListedLand", {{"SUBSPEC1", "ZEBRA"}}, 1, false, true},
                      AffectCase{"ListedButWaterAnimal", {{"SUBSPEC1", "ZEBRA"}}, 1, true, false},
                      AffectCase{"WaterDiseaseLandAnimal", {{"SUBSPEC1", "ZEBRA"}, {"WATER", "Y"}}, 1, false, false},
                      AffectCase{"WaterDiseaseWaterAnimal", {{"SUBSPEC1", "DOLPHIN"}, {"WATER", "Y"}}, 2, true, true},
                      AffectCase{"WaterDiseaseSubspecies29", {{"SUBSPEC1", "OTTER"}, {"WATER", "Y"}}, 29, false, true},
                      AffectCase{"Subspecies29ByType", {{"SPECTYPE1", "MAMMAL"}, {"WATER", "Y"}}, 29, false, true},
                      AffectCase{"BySpeciesType", {{"SPECTYPE1", "MAMMAL"}}, 3, false, true},
                      AffectCase{"OtherSpeciesType", {{"SPECTYPE1", "MARINE"}}, 3, false, false},
                      AffectCase{"NotListed", {{"SUBSPEC1", "ZEBRA"}}, 3, false, false},
                      AffectCase{"UnknownSubspecies", {{"SPECTYPE1", "MAMMAL"}}, 99, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Diseases, FittingListsEachDiseaseOnceByCause) {
    // A names the zebra both directly and through its type, yet must appear once. B fits the
    // animal but has another cause. C fits by type alone. The dolphin, of type 2, matches none of
    // them.
    load({row("A", "POORENVI", 1, {{"SUBSPEC1", "ZEBRA"}, {"SPECTYPE1", "MAMMAL"}}),
          row("B", "NUTRITIO", 1, {{"SUBSPEC1", "ZEBRA"}}), row("C", "POORENVI", 1, {{"SPECTYPE1", "MAMMAL"}})});
    EXPECT_EQ(disease_res.fitting(1, disease_poor_environment, false), std::vector<uint16_t>({1, 3}));
    EXPECT_EQ(disease_res.fitting(2, disease_poor_environment, false), std::vector<uint16_t>());
}

// r is the draw handed to pick; here it runs from 1 to 4, the sum of the weights.
struct DrawCase {
    int32_t r;
    uint16_t expected;
};

class DiseaseDraws : public Diseases, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DiseaseDraws, WeightsOneAndThree) {
    // The results fit a walk from the end of the list that takes each weight off r until nothing
    // is left. HEAVY is last with weight 3, so 1, 2 and 3 give disease 2; with 4, one remains and
    // LIGHT takes it.
    load({row("LIGHT", "SPECIAL", 1, {{"SUBSPEC1", "ZEBRA"}}), row("HEAVY", "SPECIAL", 3, {{"SUBSPEC1", "ZEBRA"}})});
    EXPECT_EQ(disease_res.pick(disease_res.fitting(1, disease_special, false), GetParam().r), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Draws, DiseaseDraws,
                         ::testing::Values(DrawCase{1, 2}, DrawCase{2, 2}, DrawCase{3, 2}, DrawCase{4, 1}));

TEST_F(Diseases, AllZeroWeights) {
    load({row("A", "SPECIAL", 0, {{"SUBSPEC1", "ZEBRA"}}), row("B", "SPECIAL", 0, {{"SUBSPEC1", "ZEBRA"}})});
    std::vector<uint16_t> list = disease_res.fitting(1, disease_special, false);
    // With weights of 0, a draw of 0 is used up at once by the last entry, giving 2. A draw of 1
    // is not used up by any entry and gives 0, no disease.
    EXPECT_EQ(disease_res.pick(list, 0), 2);
    EXPECT_EQ(disease_res.pick(list, 1), 0);
    misc.set_seed(77);
    for (int i = 0; i < 20; ++i) {
        uint16_t d = disease_res.random_disease(1, disease_special, false);
        // Disease 1 cannot come up: the draws that give a disease at all stop at the last entry.
        EXPECT_TRUE(d == 0 || d == 2) << d;
    }
}

TEST_F(Diseases, SeededDrawsFollowTheWeights) {
    load({row("LIGHT", "SPECIAL", 1, {{"SUBSPEC1", "ZEBRA"}}), row("HEAVY", "SPECIAL", 3, {{"SUBSPEC1", "ZEBRA"}})});
    // The fixed seed makes the run repeatable, so the count below does not vary from one run to
    // the next.
    misc.set_seed(4242);
    int heavy = 0;
    for (int i = 0; i < 400; ++i) {
        uint16_t d = disease_res.random_disease(1, disease_special, false);
        ASSERT_TRUE(d == 1 || d == 2);
        heavy += d == 2;
    }
    // Weight 3 of 4 makes about 300 of 400 draws heavy. The standard deviation is near 8.7, so a
    // margin of 50 leaves room for another generator or seed but still catches equal weights,
    // which would give about 200.
    EXPECT_GT(heavy, 250);
    EXPECT_LT(heavy, 350);
    // An empty list of fitting diseases gives 0.
    EXPECT_EQ(disease_res.random_disease(2, disease_special, true), 0); // nothing fits the dolphin
}

// The health state table both ways: names in any case to codes, codes back to the one spelling.
struct HealthCodeCase {
    // Names the test case. name cannot serve for that, since it is null in one case and test names
    // must be unique and free of odd characters.
    const char* label;
    const char* name;
    int code;
    // Null skips the check of the way back, as in the cases where name is not found.
    const char* spelled; // health_code_name(code)
};

class HealthCodes : public ::testing::TestWithParam<HealthCodeCase> {};

TEST_P(HealthCodes, NameAndCode) {
    const HealthCodeCase& c = GetParam();
    EXPECT_EQ(find_health_code(c.name), c.code);
    if (c.spelled) {
        EXPECT_STREQ(health_code_name(c.code), c.spelled);
    }
}

// health_weak finds 7 but comes back in capitals, which is why spelled is kept apart from name.
// HEALTH_ alone begins each real name and must not match one. A null name is allowed and gives 0,
// the same as an unknown word.
INSTANTIATE_TEST_SUITE_P(Table, HealthCodes,
                         ::testing::Values(HealthCodeCase{"excellent", "HEALTH_EXCELLENT", 1, "HEALTH_EXCELLENT"},
                                           HealthCodeCase{"very_sick", "HEALTH_VERY_SICK", 4, "HEALTH_VERY_SICK"},
                                           HealthCodeCase{"death", "HEALTH_DEATH", 5, "HEALTH_DEATH"},
                                           HealthCodeCase{"weak_lower_case", "health_weak", 7, "HEALTH_WEAK"},
                                           HealthCodeCase{"unknown", "HEALTH_FINE", 0, nullptr},
                                           HealthCodeCase{"prefix_only", "HEALTH_", 0, nullptr},
                                           HealthCodeCase{"null", nullptr, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(HealthCodeNames, OutsideOneToSevenIsNull) {
    // 0, the answer for an unknown name, has no spelling of its own, so a failed look-up passed on
    // to health_code_name gives null. 0 and 8 are the nearest codes on either side of the table.
    for (int code : {-1, 0, 8, 255}) EXPECT_EQ(health_code_name(code), nullptr) << code;
}

} // namespace
