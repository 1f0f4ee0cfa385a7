/*
 * Feeds short script texts to ParticleTokenizer and checks the kind given to a word, the line
 * noted for a token and the way the cursor moves. Scanning fills a list that at() reads by number
 * from 1, while current(), advance() and next() walk the same list from a place before its first
 * token. The last test covers the conversion of floats to integers, including values that no
 * integer can hold.
 */
#include "render3d/particles/particle_tokenizer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct KindCase {
    const char* name;
    const char* word;
    uint32_t kind;
};

class ParticleTokenKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ParticleTokenKinds, ClassifiesTheWord) {
    ParticleTokenizer t;
    t.scan(GetParam().word);
    // The whole word must come out as one token; otherwise the kind checked below would be that of
    // its first piece only.
    ASSERT_EQ(t.count(), 1);
    EXPECT_EQ(t.at(1)->kind, GetParam().kind) << GetParam().word;
}

// Letter case does not matter. A number is known by its start, a digit or a minus sign, so 4abc
// counts as one and .5 and +5 do not. The prefixes color_ and alpha_ decide before the keyword
// table, while ColorOp, without the underscore, is found in it. Size=5 without spaces stays one
// unknown word.
const KindCase kind_cases[] = {
    {"Decimal", "1.5", ptk_number},
    {"Negative", "-3", ptk_number},
    {"Exponent", "2e3", ptk_number},
    {"DigitThenLetters", "4abc", ptk_number},
    {"LeadingPointIsNotANumber", ".5", ptk_unknown},
    {"LeadingPlusIsNotANumber", "+5", ptk_unknown},
    {"String", "\"smoke\"", ptk_string},
    {"ColourOpAnyCase", "color_Whatever", ptk_colour_op_value},
    {"AlphaOpAnyCase", "Alpha_vertex", ptk_alpha_op_value},
    {"ColourPrefixBeatsTheTable", "COLOR_", ptk_colour_op_value},
    {"Equals", "=", ptk_equals},
    {"Comma", ",", ptk_comma},
    {"OpenParen", "(", ptk_open_paren},
    {"CloseBrace", "}", ptk_close_brace},
    {"SlashIsNoKeyword", "/", ptk_unknown},
    {"ColonIsNoKeyword", ":", ptk_unknown},
    {"ParticleSystemLower", "particlesystem", ptk_particle_system},
    {"EventSequenceMixed", "EventSequence", ptk_event_sequence},
    {"Random", "Random", ptk_random},
    {"Xyz", "xyz", ptk_xyz},
    {"Rgba", "RGBA", ptk_rgba},
    {"Texture", "Texture", ptk_texture},
    {"Model", "model", ptk_model},
    {"Fade", "FADE", ptk_fade},
    {"So", "so", ptk_so},
    {"At", "At", ptk_at},
    {"Initial", "initial", ptk_initial},
    {"Final", "Final", ptk_final},
    {"Position", "position", ptk_position},
    {"RotationSpeedIsNumeric", "Rotation_Speed", ptk_numeric_property},
    {"RotationCenterIsVector", "rotation_center", ptk_vector_property},
    {"RotationAxisIsVector", "ROTATION_AXIS", ptk_vector_property},
    {"HasRotation", "has_rotation", ptk_numeric_property},
    {"ColorOp", "ColorOp", ptk_colour_op},
    {"AlphaOp", "alphaop", ptk_alpha_op},
    {"Size", "Size", ptk_particle_number},
    {"VelocityZ", "velocityz", ptk_particle_number},
    {"Velocity", "Velocity", ptk_particle_vector},
    {"Color", "color", ptk_particle_colour},
    {"ColorRed", "ColorRed", ptk_particle_number},
    {"EqualsJoinedToAWord", "Size=5", ptk_unknown},
    {"UnknownWord", "Sparkle", ptk_unknown},
};

// Each name becomes part of a test name and so must be unique within the table.
INSTANTIATE_TEST_SUITE_P(Words, ParticleTokenKinds, ::testing::ValuesIn(kind_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleTokenizer, DropsEmptyTextsAndKeepsLines) {
    ParticleTokenizer t;
    t.scan("ParticleSystem\n\"fx\" // note\n1.00 ");
    ASSERT_EQ(t.count(), 3);
    EXPECT_STREQ(t.at(1)->text, "ParticleSystem");
    EXPECT_EQ(t.at(1)->line, 1u);
    EXPECT_EQ(t.at(2)->line, 2u);
    EXPECT_EQ(t.at(3)->line, 3u);
}

TEST(ParticleTokenizer, TheCursorStartsBeforeTheFirstTokenAndStopsAtTheLast) {
    ParticleTokenizer t;
    t.scan("a b");
    EXPECT_EQ(t.current(), nullptr);
    EXPECT_EQ(t.advance(), 1);
    EXPECT_STREQ(t.current()->text, "a");
    EXPECT_EQ(t.advance(), 1);
    EXPECT_STREQ(t.current()->text, "b");
    // At the last token advance() returns 0 and the cursor stays on b, so current() remains
    // usable.
    EXPECT_EQ(t.advance(), 0);
    EXPECT_STREQ(t.current()->text, "b");
    // Where advance() returns 0, next() throws. The error is caught by hand so that its message
    // can be compared as well.
    try {
        t.next();
        FAIL() << "no error at the last token";
    } catch (const ParticleScriptError& e) {
        EXPECT_EQ(e.message, "Unexpected end-of-file.");
    }
}

// With nothing to move to, the cursor stays before the start and current() remains null.
TEST(ParticleTokenizer, AnEmptyTextHasNoTokenToMoveTo) {
    ParticleTokenizer t;
    t.scan("");
    EXPECT_EQ(t.count(), 0);
    EXPECT_EQ(t.advance(), 0);
    EXPECT_EQ(t.current(), nullptr);
}

// A plain cast of NaN or of a float outside the integer's range is undefined in C++. Here NaN
// gives 0 and values too large or too small stop at the ends of the 64-bit range: -1e30 is far
// below INT64_MIN. Ordinary values drop their fraction towards zero, so -2.9 gives -2.
TEST(ParticleTokenizer, TruncationToIntegersHasNoUndefinedCases) {
    EXPECT_EQ(truncate_to_integer(2.9f), 2);
    EXPECT_EQ(truncate_to_integer(-2.9f), -2);
    EXPECT_EQ(truncate_to_integer(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(truncate_to_integer(std::numeric_limits<float>::infinity()), INT64_MAX);
    EXPECT_EQ(truncate_to_integer(-1e30f), INT64_MIN);
}

} // namespace
