// The unit tuning constants: every key of the seven sections read from the demo data into its global, the
// typed readings, and a missing key stopping the start-up.
#include "data/game_play_res.h"
#include "tests/support/platform/test_env.h"
#include "units/unit_constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

class UnitConstants : public ::testing::Test {
protected:
    void SetUp() override { game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0); }
    void TearDown() override { game_play_res.release(); }

    // A key of the loaded constants, to rewrite; null when the demo data lacks it.
    static GamePlayEntry* entry(const char* section, const char* key) {
        for (GamePlaySection* s : game_play_res.sections)
            if (std::strcmp(s->name, section) == 0)
                for (GamePlayEntry* e : s->entries)
                    if (std::strcmp(e->key, key) == 0) return e;
        return nullptr;
    }

    test::GameDataRoot root;
};

TEST_F(UnitConstants, EveryKeyOfTheDemoDataReachesItsGlobal) {
    load_unit_constants(); // a missing key would stop here
    // A key of each section and each kind of global, at its start and end.
    EXPECT_FLOAT_EQ(unit_walkmult, 48.0f);
    EXPECT_EQ(unit_pfindmax, 8000);
    EXPECT_EQ(unit_maxdname, 20);
    EXPECT_FLOAT_EQ(uanimal_strconst, 50.0f);
    EXPECT_FLOAT_EQ(uanimal_sloplim, 24.0f);
    EXPECT_FLOAT_EQ(uanimal_repadv[0], 1.0f);
    EXPECT_FLOAT_EQ(uanimal_repadv[1], 1.5f);
    EXPECT_FLOAT_EQ(uanimal_amaxadve, 100.0f);
    EXPECT_FLOAT_EQ(uhuman_sloplim, 16.0f);
    EXPECT_FLOAT_EQ(uvisitor_party[3], 15.0f);
    EXPECT_FLOAT_EQ(uvisitor_trdirtr[4], 40.0f);
    EXPECT_EQ(uvisitor_hotdada[2], 32);
    EXPECT_FLOAT_EQ(uvisitor_bgoods_money_pct, 0.3f);
    EXPECT_FLOAT_EQ(uvisitor_eat_lt, 120.0f);
    EXPECT_EQ(uvisitor_mrcount, 3);
    EXPECT_FLOAT_EQ(ustaff_morade_money, 0.0f);
    EXPECT_FLOAT_EQ(ustaff_moradefv, 2.0f);
    EXPECT_FLOAT_EQ(umanager_mrsrchfm, 1.0f);
    EXPECT_EQ(uworker_zkcmaxlc, 4);
    EXPECT_FLOAT_EQ(uworker_wsupagcl, 0.1f);
}

struct TypedCase {
    const char* label;
    const char* section;
    const char* key;
    const char* text;
    std::function<bool()> read_as_expected;
};

class TypedReadings : public UnitConstants, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedReadings, EachKeyKeepsItsType) {
    const TypedCase& c = GetParam();
    GamePlayEntry* e = entry(c.section, c.key);
    ASSERT_NE(e, nullptr) << c.key;
    std::strcpy(e->value, c.text);
    load_unit_constants();
    EXPECT_TRUE(c.read_as_expected());
}

const TypedCase typed_cases[] = {
    {"IntegerDropsTheFraction", "UNIT", "PFindMax", "12.9", [] { return unit_pfindmax == 12; }},
    {"IntegerStoredAsFloatDropsTheFraction", "UVISITOR", "BurgerE", "12.9", [] { return uvisitor_burgere == 12.0f; }},
    {"FloatFromAWholeNumber", "UNIT", "WALKMULT", "12", [] { return unit_walkmult == 12.0f; }},
    {"FloatKeepsTheFraction", "UANIMAL", "CFCPWei1", "0.25", [] { return uanimal_cfcpwei1 == 0.25f; }},
    {"SixteenBitsKeepTheLowBits", "UNIT", "MaxChase", "40000", [] { return unit_maxchase == -25536; }},
    {"EightBitsKeepTheLowBits", "UWORKER", "ZKCMaxLC", "300", [] { return uworker_zkcmaxlc == 44; }},
    {"ThirtyTwoBitArray", "UVISITOR", "HotDADA0", "-7", [] { return uvisitor_hotdada[0] == -7; }},
};
INSTANTIATE_TEST_SUITE_P(Kinds, TypedReadings, testing::ValuesIn(typed_cases),
                         [](const auto& info) { return std::string(info.param.label); });

using UnitConstantsDeathTest = UnitConstants;

TEST_F(UnitConstantsDeathTest, AMissingKeyNamesSectionAndKey) {
    GamePlayEntry* e = entry("UNIT", "MaxDName");
    ASSERT_NE(e, nullptr);
    e->key[7] = 'f'; // "MaxDNamf" keeps its place among the sorted keys
    EXPECT_EXIT(load_unit_constants(), ::testing::ExitedWithCode(254), "MaxDName.*UNIT");
}

} // namespace
