// Texture-effect recipes from their token lists: the word table, switches, the bump values and the limits.
#include "data/media/texture_effect_loader.h"
#include "engine/text/text_reader.h"
#include "render3d/textures/texture_effect.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One stage's tokens; bump adds the six values after a "true" switch.
std::string stage_text(const char* bump_switch, bool bump_values, const char* wrap_u = "true") {
    // Tokens come as a label and a value, and the values are taken by position: the shorter labels
    // in the tests below, such as "V:" for "Version:", read the same. The two switch words are
    // inserted as given, so a test can pass a spelling that does not count as true.
    std::string t = "A1: texture A2: diffuse AOp: modulate C1: texture C2: current COp: addsigned X: lerp\n"
                    "Period: 120.5 Frames: 26 Texture: lake\n"
                    "ScrollU: 0.25 WrapU: " +
                    std::string(wrap_u) +
                    " ScrollV: 0.5 WrapV: false\n"
                    "Bump: " +
                    std::string(bump_switch) + "\n";
    // These values have to be present exactly when the switch reads as true. As reading goes by
    // position, a mismatch would shift every token after them.
    if (bump_values) t += "M00: 1.5 M01: 2.5 M10: 3.5 M11: 4.5 LScale: 5.5 LOffset: 6.5\n";
    t += "Reflect: true Projected: no\nOffU: 1 OffV: 2 ScaleU: 3 ScaleV: 4\n";
    return t;
}

// Runs the reader over text held in memory, with the line ends the scripts use. The reader is
// opened on the bytes of a local string, which therefore has to live until read_texture_effect
// returns. On a refusal the reason goes to why, if one was given.
bool read(const std::string& text, TextureEffect& effect, std::string* why = nullptr) {
    TextReader reader;
    std::string bytes = test::crlf(text);
    reader.open_buffer(bytes.data(), uint32_t(bytes.size()));
    return read_texture_effect(reader, effect, why);
}

TEST(TextureEffectScript, NormalWaterFillsTheRecord) {
    TextureEffect e;
    // The pass line holds the stage count between its two whole numbers, so P1 and P3 become
    // pass_values 0 and 1, and PD the decimal.
    ASSERT_TRUE(read(
        "Version: 1 Passes: 1 Name: NormalWater\nP1: 7 Stages: 1 P3: 9 PD: 0.75\n" + stage_text("false", false), e));
    EXPECT_STREQ(e.name, "NormalWater");
    ASSERT_EQ(e.variant_count, 1);
    const TextureEffectVariant& v = e.variants[0];
    EXPECT_EQ(v.stage_count, 1);
    EXPECT_EQ(v.pass_values[0], 7);
    EXPECT_EQ(v.pass_values[1], 9);
    EXPECT_EQ(v.pass_decimal, 0.75f);
    const TextureEffectStage& s = v.stages[0];
    // The stage words are stored as numbers: texture is 2, current 1, diffuse 0, modulate 4 and
    // addsigned 8.
    EXPECT_EQ(s.alpha_arg1, 2u);
    EXPECT_EQ(s.alpha_arg2, 0u);
    EXPECT_EQ(s.alpha_op, 4u);
    EXPECT_EQ(s.colour_arg1, 2u);
    EXPECT_EQ(s.colour_arg2, 1u);
    EXPECT_EQ(s.colour_op, 8u);
    // This 26 is the value of the word lerp after "X:". The frame count below is also 26, but
    // comes from the number after "Frames:".
    EXPECT_EQ(s.extra_word, 26u);
    EXPECT_EQ(s.frame_period_ms, 120.5f);
    EXPECT_EQ(s.frame_count, 26);
    EXPECT_STREQ(s.texture_name, "lake");
    EXPECT_EQ(s.scroll_speed_u, 0.25f);
    EXPECT_EQ(s.scroll_speed_v, 0.5f);
    // A wrap switch of true gives 1 and anything else gives 3, so the two directions differ here.
    EXPECT_EQ(s.address_u, 1u);
    EXPECT_EQ(s.address_v, 3u);
    EXPECT_EQ(s.bump_env_map, 0u);
    EXPECT_EQ(s.bump_matrix[0], 0.0f); // no six decimals without the switch
    EXPECT_EQ(s.reflection, 1u);
    // The word "no" is simply not "true", which is enough to switch the flag off.
    EXPECT_EQ(s.projected, 0u);
    EXPECT_EQ(s.offset_u, 1.0f);
    EXPECT_EQ(s.offset_v, 2.0f);
    EXPECT_EQ(s.scale_u, 3.0f);
    EXPECT_EQ(s.scale_v, 4.0f);
}

TEST(TextureEffectScript, BumpSwitchReadsSixValues) {
    TextureEffect e;
    ASSERT_TRUE(read("V: 1 P: 1 N: Bumpy\nP1: 0 S: 1 P3: 0 PD: 0\n" + stage_text("true", true), e));
    const TextureEffectStage& s = e.variants[0].stages[0];
    EXPECT_EQ(s.bump_env_map, 1u);
    EXPECT_EQ(s.bump_matrix[0], 1.5f);
    // The matrix is stored in file order, M00, M01, M10, M11, so index 3 is M11.
    EXPECT_EQ(s.bump_matrix[3], 4.5f);
    EXPECT_EQ(s.luminance_scale, 5.5f);
    EXPECT_EQ(s.luminance_offset, 6.5f);
    // Reflect and the scales come after the six bump values. Their being right shows that all six
    // were consumed, no more and no fewer.
    EXPECT_EQ(s.reflection, 1u);
    EXPECT_EQ(s.scale_v, 4.0f);
}

TEST(TextureEffectScript, CapitalTrueIsFalse) {
    TextureEffect e;
    // The bump switch is spelled "True" and no bump values follow. Were it taken as true, the
    // reader would use up the Reflect and offset tokens as decimals.
    ASSERT_TRUE(read("V: 1 P: 1 N: Caps\nP1: 0 S: 1 P3: 0 PD: 0\n" + stage_text("True", false, "True"), e));
    const TextureEffectStage& s = e.variants[0].stages[0];
    EXPECT_EQ(s.address_u, 3u);
    EXPECT_EQ(s.bump_env_map, 0u);
    EXPECT_EQ(s.reflection, 1u); // the stream stayed in step
}

struct WordCase {
    const char* word;
    uint32_t value;
};

class StageWords : public ::testing::TestWithParam<WordCase> {};

// The match is exact in case, and a word outside the table gives 0, as does an empty one. Since
// diffuse is stored as 0 too, the result alone does not tell an unknown word from that one.
TEST_P(StageWords, MapToDeviceValues) { EXPECT_EQ(texture_effect_word(GetParam().word), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Table, StageWords,
                         ::testing::Values(WordCase{"disable", 1}, WordCase{"modulate4", 6}, WordCase{"lerp", 26},
                                           WordCase{"force_dword", 0x7FFFFFFFu}, WordCase{"complement", 18},
                                           WordCase{"alphareplicate", 32}, WordCase{"tfactor", 3},
                                           WordCase{"Modulate", 0}, WordCase{"unknown", 0}, WordCase{"", 0}));

// The head is the recipe's text up to the line with the bad count. The stages it announces are
// left out, because reading must stop before it reaches them.
struct LimitCase {
    const char* name;
    const char* head;
    const char* why;
};

class EffectLimits : public ::testing::TestWithParam<LimitCase> {};

// Both counts are checked at both ends: too large would run past the record's fixed space, and a
// negative one is no count at all. The reason quotes the number as read.
TEST_P(EffectLimits, CountsBeyondTheRecordAreRefused) {
    TextureEffect e;
    std::string why;
    EXPECT_FALSE(read(GetParam().head, e, &why));
    EXPECT_EQ(why, GetParam().why);
}

// Passes are counted from 1 in the message, so a bad stage count in the first pass reads "in pass
// 1".
INSTANTIATE_TEST_SUITE_P(Counts, EffectLimits,
                         ::testing::Values(LimitCase{"SixPasses", "V: 1 P: 6 N: Big\n", "pass count 6"},
                                           LimitCase{"NegativePasses", "V: 1 P: -1 N: Neg\n", "pass count -1"},
                                           LimitCase{"FiveStages", "V: 1 P: 1 N: Wide\nA: 0 S: 5 B: 0 D: 0\n",
                                                     "stage count 5 in pass 1"},
                                           LimitCase{"NegativeStages", "V: 1 P: 1 N: Neg\nA: 0 S: -2 B: 0 D: 0\n",
                                                     "stage count -2 in pass 1"}),
                         [](const auto& info) { return std::string(info.param.name); });

class TextureEffectPack : public ::testing::Test {
protected:
    // Closing the loader also empties the global effect table, so the next test starts with
    // neither an open pack nor old records.
    void TearDown() override { texture_effect_loader.deinit(); }
    test::TempGameDir dir;
};

TEST_F(TextureEffectPack, LoadsEveryEntryAndKeepsThePackOpen) {
    // Flat has no passes at all, which is a valid recipe and takes its place in the table like any
    // other. The second entry's name differs from the name inside its recipe, to show which of the
    // two the look-up uses.
    dir.write("RESOURCE/TEXTEFF.RES",
              test::pack_image({{"Flat", test::crlf("V: 1 P: 0 N: Flat\n")},
                                {"WaterEntry", test::crlf("V: 1 P: 1 N: NormalWater\nA: 0 S: 1 B: 0 D: 0\n" +
                                                          stage_text("false", false))}},
                               tools::PackKind::long_names));
    texture_effect_loader.init();
    EXPECT_TRUE(texture_effect_loader.pack_open);
    EXPECT_EQ(texture_effect_res.count, 2);
    EXPECT_EQ(texture_effect_res.find("NormalWater"), 2); // the recipe's own name, not the entry's
    EXPECT_EQ(texture_effect_res.find("WaterEntry"), 0);
    // Records know their own place, counted from 1, and it equals the number that find() gave.
    EXPECT_EQ(texture_effect_res.get(2)->index, 2);
    texture_effect_loader.deinit();
    EXPECT_FALSE(texture_effect_loader.pack_open);
    EXPECT_EQ(texture_effect_res.count, 0);
}

// At exit the globals go in an order of their own: a loader destroyed after the table must not free the
// records the table freed already, so its destruction leaves the table alone.
TEST_F(TextureEffectPack, ALoadersDestructionLeavesTheTablesRecordsToTheTable) {
    dir.write("RESOURCE/TEXTEFF.RES",
              test::pack_image({{"Flat", test::crlf("V: 1 P: 0 N: Flat\n")}}, tools::PackKind::long_names));
    {
        // A second loader fills the same global table as the global one does. The inner block ends
        // its life while the table still holds the record.
        TextureEffectLoader loader;
        loader.init();
        EXPECT_TRUE(loader.pack_open);
    }
    EXPECT_EQ(texture_effect_res.count, 1);
    EXPECT_EQ(texture_effect_res.find("Flat"), 1);
    // The loader that filled the table is gone, so the test empties the table itself.
    texture_effect_res.clear();
}

using TextureEffectPackDeathTest = TextureEffectPack;

TEST_F(TextureEffectPackDeathTest, BadRecipeIsFatalNamingTheEntry) {
    dir.write("RESOURCE/TEXTEFF.RES",
              test::pack_image({{"TooMany", test::crlf("V: 1 P: 6 N: X\n")}}, tools::PackKind::long_names));
    // The init() call runs in a child process that is expected to end with code 254, so the test
    // process lives on. The pattern wants the pack entry's name first and the reader's reason
    // after it, as the recipe's own name, X, would not lead to the entry.
    EXPECT_EXIT(texture_effect_loader.init(), ::testing::ExitedWithCode(254), "TooMany.*pass count 6");
}

} // namespace
