// Light stages and weather records from their scripts: blocks, keys, comments, names and limits.
#include "data/park/environment_sys_res.h"
#include "tests/support/data/data_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Sections = std::vector<std::pair<std::string, std::string>>;

class EnvironmentScripts : public ::testing::Test {
protected:
    void TearDown() override { environment_sys_res.deinit(); }

    // Loads one light stage. The result refers into the global list, so it lasts until the next
    // load or TearDown.
    const LightStage& stage(const std::string& text) {
        environment_sys_res.load_light_stages({{"STAGE", test::crlf(text)}});
        return environment_sys_res.light_stages.at(0);
    }
    // The stages are loaded first, because a weather record stores the numbers of the stages its
    // script names. DAY becomes 1 and RAIN 2, the numbers the weather test expects.
    const WeatherInfo& weather(const std::string& text) {
        environment_sys_res.load_light_stages(
            {{"DAY", test::crlf("LightSetting\n~\n")}, {"RAIN", test::crlf("FogColor\nRed 1\n~\n")}});
        environment_sys_res.load_weathers({{"PARK", test::crlf(text)}});
        return environment_sys_res.weathers.at(0);
    }
};

TEST_F(EnvironmentScripts, LightSettingsTakeTheirSlotsInOrder) {
    // AMBIENT is stored as 0 and DIRECTIONAL as 1. Angles are written in degrees and kept in
    // radians, so 90 becomes about 1.5708. Colours lose their fraction although the field is a
    // float: 200.9 gives 200.
    const LightStage& s = stage("LightSetting\nType AMBIENT\nRed 70\nGreen 60\n~\n"
                                "LightSetting\nType DIRECTIONAL\nBlue 200.9\nHDir 90\nVDir 45\n~\n");
    EXPECT_EQ(s.setting_count, 2);
    EXPECT_EQ(s.settings[0].enabled, 1);
    EXPECT_EQ(s.settings[0].type, 0);
    EXPECT_EQ(s.settings[0].red, 70.0f);
    EXPECT_EQ(s.settings[0].green, 60.0f);
    EXPECT_EQ(s.settings[1].type, 1);
    EXPECT_EQ(s.settings[1].blue, 200.0f); // integers
    EXPECT_NEAR(s.settings[1].hdir, 1.5707963, 1e-7);
    EXPECT_NEAR(s.settings[1].vdir, 0.78539816, 1e-7);
    EXPECT_EQ(s.has_fog, 0);
}

TEST_F(EnvironmentScripts, ThirdLightSettingIsReadAndDropped) {
    // A stage has room for two settings. The third block must still be read up to its "~",
    // otherwise its Red 3 or its end mark would be taken for something else and the fog block
    // after it would suffer.
    const LightStage& s = stage("LightSetting\nRed 1\n~\nLightSetting\nRed 2\n~\nLightSetting\nRed 3\n~\n"
                                "FogColor\nRed 9\n~\n");
    EXPECT_EQ(s.setting_count, 2);
    EXPECT_EQ(s.settings[0].red, 1.0f);
    EXPECT_EQ(s.settings[1].red, 2.0f);
    EXPECT_EQ(s.has_fog, 1); // reading went on past the dropped block
    EXPECT_EQ(s.fog_red, 9.0f);
}

TEST_F(EnvironmentScripts, UnknownTypeWordKeepsAmbient) {
    // Type words are matched with case, so "directional" is unknown and the type stays at 0, the
    // value of AMBIENT.
    EXPECT_EQ(stage("LightSetting\nType directional\n~\n").settings[0].type, 0);
}

TEST_F(EnvironmentScripts, CommentInsideABlockDoesNotEndIt) {
    // The "~" inside the comment must not count as the end of the block. If it did, Green 20 would
    // fall outside the block and the fog would be left without it.
    const LightStage& s = stage("FogColor\nRed 10\n// a note ~ here\n# another\nGreen 20\n~\n");
    EXPECT_EQ(s.fog_red, 10.0f);
    EXPECT_EQ(s.fog_green, 20.0f);
}

TEST_F(EnvironmentScripts, NoScatteringBlockLeavesZeros) {
    // Without the block the scattering values are plain zeros, not the defaults of
    // ScatteringParams. Those come in only when a script opens the block, as the next test shows.
    const LightStage& s = stage("LightSetting\n~\n");
    EXPECT_EQ(s.scattering.rayleigh_multiplier, 0.0f);
    EXPECT_EQ(s.scattering.sun_intensity, 0.0f);
    EXPECT_EQ(s.scattering.sun_direction[2], 0.0f);
}

TEST_F(EnvironmentScripts, ScatteringBlockStartsFromDefaultsAndNormalisesTheDirection) {
    // The direction (3, 0, -4) has length 5, so it is stored as (0.6, 0, -0.8). Keys that the
    // block leaves out, such as the Mie multiplier, keep their defaults.
    const LightStage& s = stage("ScatteringConstants\nRayleigh 0.5\nG -0.9\nRed 0.25\n"
                                "DirectionX 3\nDirectionY 0\nDirectionZ -4\n~\n");
    ScatteringParams defaults;
    EXPECT_EQ(s.scattering.rayleigh_multiplier, 0.5f);
    EXPECT_EQ(s.scattering.phase_g, -0.9f);
    EXPECT_EQ(s.scattering.sun_colour[0], 0.25f);
    EXPECT_EQ(s.scattering.mie_multiplier, defaults.mie_multiplier);
    EXPECT_EQ(s.scattering.sun_intensity, defaults.sun_intensity);
    EXPECT_NEAR(s.scattering.sun_direction[0], 0.6f, 1e-6f);
    EXPECT_NEAR(s.scattering.sun_direction[2], -0.8f, 1e-6f);
}

TEST_F(EnvironmentScripts, ZeroScatteringDirectionKeepsTheDefault) {
    const LightStage& s = stage("ScatteringConstants\nDirectionX 0\nDirectionY 0\nDirectionZ 0\n~\n");
    ScatteringParams defaults;
    for (int i = 0; i < 3; ++i) {
        // A direction of length zero cannot be normalised: dividing by the length would give NaN.
        // The default direction is kept instead.
        EXPECT_FALSE(std::isnan(s.scattering.sun_direction[i]));
        EXPECT_EQ(s.scattering.sun_direction[i], defaults.sun_direction[i]);
    }
}

struct FollowCase {
    const char* name;
    const char* value;
    uint8_t expected;
};

class FollowCam : public EnvironmentScripts, public ::testing::WithParamInterface<FollowCase> {};

// The whole value has to be the single letter, in either case. "YES" begins with it and still
// leaves the switch off.
TEST_P(FollowCam, OnlyYSwitchesItOn) {
    EXPECT_EQ(weather(std::string("DLIGHT_FOLLOW_CAM ") + GetParam().value + "\n").dlight_follow_cam,
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Words, FollowCam,
                         ::testing::Values(FollowCase{"Upper", "Y", 1}, FollowCase{"Lower", "y", 1},
                                           FollowCase{"Yes", "YES", 0}, FollowCase{"No", "N", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnvironmentScripts, WeatherRecordReadsPlanAndPrecipitation) {
    // Each block runs to its own "~", and keys outside the blocks belong to the record itself. The
    // second change starts earlier than the first and names no known stage, to show that changes
    // are neither sorted by time nor dropped.
    const WeatherInfo& w = weather("// the park\nSkyMesh SKY1\nCloudTexture1 cloud1\n"
                                   "LightStageChange\nStageName DAY\nStartTime 450\n~\n"
                                   "LightStageChange\nStageName MISSING\nStartTime 100.5\n~\n"
                                   "Rain\nProbability 20\nPercentage 70.5\nPE RAIN\nLightStage RAIN\n~\n"
                                   "Snow\nLightStage day\n~\n");
    EXPECT_STREQ(w.name, "PARK");
    EXPECT_STREQ(w.sky_mesh, "SKY1");
    EXPECT_STREQ(w.cloud_texture1, "cloud1");
    ASSERT_EQ(w.changes.size(), 2u); // file order
    EXPECT_EQ(w.changes[0].stage, 1);
    EXPECT_EQ(w.changes[0].start_time, 450.0f);
    EXPECT_EQ(w.changes[1].stage, 0); // unknown stage
    // Unlike the light colours, start times and percentages keep their fraction.
    EXPECT_EQ(w.changes[1].start_time, 100.5f);
    EXPECT_EQ(w.rain.probability, 20.0f);
    EXPECT_EQ(w.rain.percentage, 70.5f);
    // RAIN appears twice in the block with different treatment: PE is kept as text, while
    // LightStage is looked up and stored as the stage's number, 2.
    EXPECT_STREQ(w.rain.pe, "RAIN");
    EXPECT_EQ(w.rain.light_stage, 2);
    EXPECT_EQ(w.snow.light_stage, 0); // names are case-sensitive
}

TEST_F(EnvironmentScripts, LongValuesAreCutTo32Characters) {
    // Eight characters too long, and used both for a key of the record and for one inside a block,
    // as both have to be cut.
    std::string long_name(40, 'k');
    const WeatherInfo& w = weather("SkyMesh " + long_name + "\nRain\nPE " + long_name + "\n~\n");
    EXPECT_EQ(std::string(w.sky_mesh), long_name.substr(0, 32));
    EXPECT_EQ(std::string(w.rain.pe), long_name.substr(0, 32));
}

struct NameCase {
    const char* name;
    const char* entry;
    const char* record;
};

class RecordNames : public EnvironmentScripts, public ::testing::WithParamInterface<NameCase> {};

// The folder part and everything from the first dot on are removed, so "DUSK.A.B" becomes DUSK and
// not "DUSK.A". What is left is cut to 32 characters: the long entry has 34 and loses its last
// two. Look-ups go by this shortened name.
TEST_P(RecordNames, EntryNameBetweenLastBackslashAndFirstDot) {
    environment_sys_res.load_light_stages({{GetParam().entry, ""}});
    EXPECT_STREQ(environment_sys_res.light_stages.at(0).name, GetParam().record);
    EXPECT_EQ(environment_sys_res.find_light_stage(GetParam().record), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RecordNames,
    ::testing::Values(NameCase{"Bare", "DUSK", "DUSK"}, NameCase{"Folder", "SKY\\OLD\\DUSK.TXT", "DUSK"},
                      NameCase{"TwoDots", "DUSK.A.B", "DUSK"},
                      NameCase{"Long", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCD", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJAB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnvironmentScripts, LookUpsAreExactAndOneBased) {
    environment_sys_res.load_light_stages({{"DAWN", ""}, {"DAY", ""}});
    EXPECT_EQ(environment_sys_res.find_light_stage("DAY"), 2);
    EXPECT_EQ(environment_sys_res.find_light_stage("day"), 0);
    // DAY is a light stage, and the weather look-up searches its own list.
    EXPECT_EQ(environment_sys_res.find_weather("DAY"), 0);
    // With two stages, 0 and 3 are the nearest numbers outside the range, and both give null.
    EXPECT_EQ(environment_sys_res.light_stage(0), nullptr);
    EXPECT_EQ(environment_sys_res.light_stage(3), nullptr);
    EXPECT_EQ(environment_sys_res.light_stage(2)->index, 2);
}

using EnvironmentDeathTest = EnvironmentScripts;

TEST_F(EnvironmentDeathTest, MoreEntriesThanTheCountHoldsIsFatal) {
    // One more than 32767, the largest number a signed 16-bit count can hold. The load must end
    // the program with a message naming the pack instead of letting the count wrap round to a
    // negative value.
    Sections many(32768);
    EXPECT_EXIT(environment_sys_res.load_light_stages(many), ::testing::ExitedWithCode(254), "LIGHTSTG.RES");
}

} // namespace
