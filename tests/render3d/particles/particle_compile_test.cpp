/*
 * Compiles short particle scripts held in strings and checks the return value, the message left
 * behind and the emitter that results. Tables drive the scripts that must fail, those that must
 * pass and the trimming of names; single tests look at stored values, event order, fade links and
 * repeated compiles. Two globals are shared by the tests, the compile message and the game's
 * random generator, so the fixtures put back what they touch. Sequences and events are fetched by
 * numbers that start at 1.
 */
#include "engine/misc.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/particles/particle_event.h"
#include "render3d/particles/particle_sequence.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Seeds the game generator and leaves it, and the compile message, as they were found.
class ParticleCompile : public ::testing::Test {
protected:
    // A fixed seed makes the random draws of a compile repeatable from run to run.
    void SetUp() override {
        old_seed = misc.get_seed();
        misc.set_seed(20261214);
    }
    void TearDown() override {
        misc.set_seed(old_seed);
        reset_particle_compile_message();
    }

    uint32_t old_seed = 0;
};

// Leaves the system block open, so a script built on it must add its own closing brace unless it
// tests the end of the text. It has to stay above the tables: objects at namespace scope are
// initialised in the order they are defined, and the tables read this string while they are built.
const std::string head = "ParticleSystem \"Fx\" 1.00 {\n";

// A system block holding one sequence with the given body.
std::string with_sequence(const std::string& body) { return head + "EventSequence \"[s]\" {\n" + body + "\n}\n}\n"; }

// One script that must fail, with the exact text of the message it leaves.
struct MessageCase {
    const char* name;
    std::string script;
    const char* message;
};

class ParticleCompileMessages : public ::testing::TestWithParam<MessageCase> {
protected:
    void TearDown() override { reset_particle_compile_message(); }
};

// The count of 0 matters for scripts that fail inside or after a sequence block: a sequence
// already begun must not remain in the emitter.
TEST_P(ParticleCompileMessages, RejectsTheScriptWithItsMessage) {
    ParticleEmitter e;
    EXPECT_FALSE(e.compile(GetParam().script.c_str()));
    EXPECT_STREQ(particle_compile_message, GetParam().message);
    EXPECT_EQ(e.sequence_count(), 0);
}

const char* version_message = "Version number mismatched.  The program currently supports version 1.00.";

// Messages are compared letter for letter, spelling included, so a changed wording must be changed
// here too. Spaces count in places: "Size=5" is read as one word and "=Random" is not an equals
// sign, while a bracket or comma needs no space. The version is matched as written, so 1.0 and 1
// fail although they equal 1.00 as numbers. A property known elsewhere but given in the wrong
// block gets either an "Unknown" or an "Unexpected" message, depending on the property. Model
// shares its missing-filename message with Texture.
const MessageCase message_cases[] = {
    {"EmptyText", "", "This script is too small to be valid."},
    {"CommentsOnly", "// nothing\n/* here */", "This script is too small to be valid."},
    {"OneToken", "ParticleSystem", "This script is too small to be valid."},
    {"FirstWord", "System \"x\" 1.00 { }", "First word must be ParticleSystem."},
    {"NoName", "ParticleSystem 1.00 { }", "Must name particle system."},
    {"NoVersion", "ParticleSystem \"x\" { }", "Must have version number."},
    {"Version1_0", "ParticleSystem \"x\" 1.0 { }", version_message},
    {"Version1", "ParticleSystem \"x\" 1 { }", version_message},
    {"NoOpeningBrace", "ParticleSystem \"x\" 1.00 Position", "Missing opening brace for ParticleSystem block."},
    {"EndAfterTheHead", "ParticleSystem \"x\" 1.00", "Unexpected end-of-file."},
    {"EndAfterAValue", head + "SourceBlending = 1", "Unexpected end-of-file."},
    {"SystemPropertyAfterSequence", head + "EventSequence \"[s]\" { } DestBlending = 1 }",
     "Cannot specify any particle system properties after specifying sequences."},
    {"SystemNoEquals", head + "SourceBlending 1 }", "Expected equals sign!"},
    {"LifetimeInTheSystem", head + "Lifetime = 1 }", "Unknown particle system property!"},
    {"UnexpectedInTheSystem", head + "Gravity = XYZ(0, 0, 0) }", "Unexpected \"Gravity\" in Particle System Block!"},
    {"SequenceWithoutName", head + "EventSequence { } }", "Must name particle sequence block!"},
    {"SequenceWithoutBrace", head + "EventSequence \"[s]\" Lifetime = 1 }",
     "Expected opening brace for particle sequence block!"},
    {"SequenceBraceLast", head + "EventSequence \"[s]\" { Lifetime = 1 }", "Unexpected end-of-file."},
    {"PropertyAfterEvent", with_sequence("Initial Size = 1 Lifetime = 2"),
     "Cannot specify any sequence properties after specifying events."},
    {"SequenceNoEquals", with_sequence("Lifetime 2"), "Expected equals sign!"},
    {"TextureWithoutString", with_sequence("Texture = smoke"), "Expected filename after texture sequence property."},
    {"ModelWithoutString", with_sequence("Model = 3"), "Expected filename after texture sequence property."},
    {"SourceBlendingInASequence", with_sequence("SourceBlending = 1"), "Unknown sequence numeric property!"},
    {"PositionInASequence", with_sequence("Position = XYZ(0, 0, 0)"), "Unexpected \"Position\" in Sequence Block!"},
    {"EqualsJoinedToTheWord", with_sequence("Initial Size=5"), "Expecting particle property after time specifier!"},
    {"JoinedPropertyInSequence", with_sequence("Size=5"), "Unexpected \"Size=5\" in Sequence Block!"},
    {"TimeWithoutProperty", with_sequence("Initial Lifetime = 1"), "Expecting particle property after time specifier!"},
    {"FadingEventTimer", with_sequence("Fade So At 1 EventTimer = 0"), "Fading is not supported on this event."},
    {"SizeNoEquals", with_sequence("Initial Size 1"), "Expecting = after Size."},
    {"ColorNoEquals", with_sequence("Initial Color 1"), "Expecting = after Color."},
    {"ColorRedNoEquals", with_sequence("Initial ColorRed 1"), "Expecting = after ColorRed."},
    {"ColorGreenNoEquals", with_sequence("Initial ColorGreen 1"), "Expecting = after ColorGreen."},
    {"ColorBlueNoEquals", with_sequence("Initial ColorBlue 1"), "Expecting = after ColorBlue."},
    {"ColorAlphaNoEquals", with_sequence("Initial ColorAlpha 1"), "Expecting = after ColorAlpha."},
    {"VelocityNoEquals", with_sequence("Initial Velocity 1"), "Expecting = after Velocity."},
    {"VelocityXNoEquals", with_sequence("Initial VelocityX 1"), "Expecting = after VelocityX."},
    {"VelocityYNoEquals", with_sequence("Initial VelocityY 1"), "Expecting = after VelocityY."},
    {"VelocityZNoEquals", with_sequence("Initial VelocityZ 1"), "Expecting = after VelocityZ."},
    {"EventTimerNoEquals", with_sequence("Initial EventTimer 1"), "Expecting = after EventTimer."},
    {"EventValueMissing", head + "EventSequence \"[s]\" { Initial Size =", "Unexpected end-of-file."},
    {"FadeWithoutSo", with_sequence("Fade At 1 Size = 1"), "Expecting \"so\" after \"fade\"."},
    {"FadeSoInitial", with_sequence("Fade So Initial Size = 1"),
     "Cannot use \"fade so\" modifier on \"initial\" times."},
    {"FadeSoNothing", with_sequence("Fade So Size = 1"),
     "Expected time specifier: \"[fade so] at\", \"initial\", or \"[fade so] final\""},
    {"NumberExpected", with_sequence("Lifetime = Size"), "Expecting either Random(...) or a number value."},
    {"JoinedRandom", with_sequence("Lifetime =Random(1, 2)"), "Expected equals sign!"},
    {"RandomWithoutParen", with_sequence("Lifetime = Random 1"), "Expecting opening paren after Random keyword."},
    {"RandomFirstNumber", with_sequence("Lifetime = Random(x, 2)"), "Expecting first number within Random(...)."},
    {"RandomComma", with_sequence("Lifetime = Random(1 2)"), "Expecting comma within Random(...)."},
    {"RandomSecondNumber", with_sequence("Lifetime = Random(1, )"), "Expecting second number within Random(...)."},
    {"RandomCloseParen", with_sequence("Lifetime = Random(1, 2 Size"), "Missing close paren on Random(...)."},
    {"VectorExpected", with_sequence("Gravity = 1"), "Expecting XYZ(...)!"},
    {"VectorWithoutParen", with_sequence("Gravity = XYZ 1"), "Expecting ( after XYZ!"},
    {"VectorComma", with_sequence("Gravity = XYZ(1 2, 3)"), "Vector components must be seperated by a comma."},
    {"VectorCloseParen", with_sequence("Gravity = XYZ(1, 2, 3 Size"), "Expecting ) to close vector."},
    {"ColourExpected", with_sequence("Initial Color = XYZ(1, 2, 3)"), "Expecting RGBA(...)!"},
    {"ColourWithoutParen", with_sequence("Initial Color = RGBA 1"), "Expecting ( after RGBA!"},
    {"ColourComma", with_sequence("Initial Color = RGBA(1, 2 3, 4)"), "Color components must be seperated by a comma."},
    {"ColourCloseParen", with_sequence("Initial Color = RGBA(1, 2, 3, 4 Size"), "Expecting ) to close vector."},
    {"ColourOpExpected", with_sequence("ColorOp = ALPHA_VERTEX"),
     "Expecting color op mode (COLOR_MODULATE, COLOR_VERTEX or COLOR_TEXTURE)."},
    {"ColourOpInvalid", with_sequence("ColorOp = COLOR_ADD"), "Invalid color op mode!"},
    {"AlphaOpExpected", with_sequence("AlphaOp = 16"),
     "Expecting alpha op mode (ALPHA_MODULATE, ALPHA_VERTEX or ALPHA_TEXTURE)."},
    {"AlphaOpInvalid", with_sequence("AlphaOp = ALPHA_ADD"), "Invalid alpha op mode!"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ParticleCompileMessages, ::testing::ValuesIn(message_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AcceptCase {
    const char* name;
    std::string script;
};

// Needs no seed, because only the success flag and the message are checked, not a drawn value.
class ParticleCompileAccepts : public ::testing::TestWithParam<AcceptCase> {
protected:
    void TearDown() override { reset_particle_compile_message(); }
};

TEST_P(ParticleCompileAccepts, CompilesTheScript) {
    ParticleEmitter e;
    EXPECT_TRUE(e.compile(GetParam().script.c_str()));
    EXPECT_STREQ(particle_compile_message, "0 error(s), you're good to go!");
}

// Keywords are accepted in any case, and nothing after the brace that closes the system block is
// read, so the unbalanced text there does no harm to the result. The long case puts its sequence
// properties before its first event, since a property after an event is an error.
const AcceptCase accept_cases[] = {
    {"NoSequence", "ParticleSystem \"x\" 1.00 { }"},
    {"LowerCase", "particlesystem \"x\" 1.00 { eventsequence \"[s]\" { lifetime = random(1,2) initial size = 1 } }"},
    {"UpperCase", "PARTICLESYSTEM \"x\" 1.00 { EVENTSEQUENCE \"[s]\" { LIFETIME = RANDOM(1,2) } }"},
    {"TextAfterTheBlock", "ParticleSystem \"x\" 1.00 { } EventSequence ( garbage {{"},
    {"EveryProperty", with_sequence("Lifetime = Random(1, 2) EmitRate = 10 NumParticles = 20 Loop = 1 "
                                    "TimeDelay = 0.5 FollowCamera = 2 SelfRotation = 1 SelfRotSpeed = Random(1, 2) "
                                    "Has_Rotation = 1 Rotation_Speed = 3 IsSmo = 0 TextureNumber = 4 "
                                    "TexturePeriod = 0.25 RChange = 1 Orir = 90 SpawnDir = XYZ(0, 0, Random(1, 2)) "
                                    "EmitRadius = XYZ(1, 1, 0) Gravity = XYZ(0, 0, -9.8) Orientation = XYZ(0, 0, 1) "
                                    "SelfRotAxis = XYZ(0, 1, 0) Rotation_Center = XYZ(0, 0, 0) "
                                    "Rotation_Axis = XYZ(0, 0, 1) Offset = XYZ(0, 0, 2) Texture = \"[smoke]\" "
                                    "ColorOp = COLOR_TEXTURE AlphaOp = ALPHA_TEXTURE "
                                    "Initial Size = 1 Initial Color = RGBA(255, 255, 255, 255) "
                                    "Initial Velocity = XYZ(0, 0, 1) At 0.5 VelocityX = 1 At 0.5 VelocityY = 1 "
                                    "At 0.5 VelocityZ = 1 Fade So Final ColorRed = 0 Fade So Final ColorGreen = 0 "
                                    "Fade So Final ColorBlue = 0 Fade So Final ColorAlpha = 0 At 2 EventTimer = 0")},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ParticleCompileAccepts, ::testing::ValuesIn(accept_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Numbers lose their fraction and then keep only the bits that fit the field. 65541 is 65536 + 5
// and leaves 5 in 16 bits, and -1 becomes 65535. 257.9 is cut to 257 and leaves 1 in 8 bits.
TEST_F(ParticleCompile, SystemSettingsKeepTheirLowBits) {
    ParticleEmitter e;
    ASSERT_TRUE(e.compile((head + "SourceBlending = 65541 DestBlending = -1 NeedOnWater = 257.9 }").c_str()));
    EXPECT_EQ(e.src_blend, 5);
    EXPECT_EQ(e.dest_blend, 65535);
    EXPECT_EQ(e.need_on_water, 1);
    EXPECT_STREQ(e.name, "Fx");
}

// Each kind of value has its own storage rule: Random keeps both bounds, a plain number serves as
// the bound on either side, and counts and flags are cut to whole numbers.
TEST_F(ParticleCompile, SequencePropertiesAreStoredByKind) {
    ParticleEmitter e;
    ASSERT_TRUE(
        e.compile(with_sequence("Lifetime = Random(2, 4) EmitRate = 12.5 NumParticles = 40.9 "
                                "FollowCamera = 258 RChange = -1 TimeDelay = 1.5 TexturePeriod = 0.25 "
                                "SpawnDir = XYZ(Random(-1, 1), 2, Random(3, 5)) Offset = XYZ(Random(7, 8), 0, 1) "
                                "ColorOp = color_vertex AlphaOp = ALPHA_VERTEX")
                      .c_str()));
    ASSERT_EQ(e.sequence_count(), 1);
    const ParticleSequence& s = *e.sequence(1);
    EXPECT_EQ(s.initialised, 1);
    EXPECT_FLOAT_EQ(s.lifetime.low, 2.0f);
    EXPECT_FLOAT_EQ(s.lifetime.high, 4.0f);
    EXPECT_FLOAT_EQ(s.emit_rate.high, 12.5f);
    EXPECT_EQ(s.num_particles, 40);
    // Stored in 8 bits: 258 - 256 = 2, and the -1 of RChange below becomes 255.
    EXPECT_EQ(s.follow_camera, 2);
    EXPECT_EQ(s.rchange, 255);
    // The delay is written as 1.5 and stored multiplied by 1000, while the texture period below
    // keeps the number as written.
    EXPECT_FLOAT_EQ(s.time_delay, 1500.0f);
    EXPECT_FLOAT_EQ(s.texture_period, 0.25f);
    EXPECT_FLOAT_EQ(s.spawn_dir.low_x, -1.0f);
    EXPECT_FLOAT_EQ(s.spawn_dir.high_x, 1.0f);
    EXPECT_FLOAT_EQ(s.spawn_dir.low_y, 2.0f);
    EXPECT_FLOAT_EQ(s.spawn_dir.high_z, 5.0f);
    EXPECT_FLOAT_EQ(s.offset[0], 7.0f); // the low corner only
    EXPECT_FLOAT_EQ(s.offset[2], 1.0f);
    // Lower-case color_vertex gives the same mode as the upper-case word.
    EXPECT_EQ(s.color_op, 1u);
    EXPECT_EQ(s.alpha_op, 16u);
}

// Neither letter case nor spaces around the brackets and the comma change the two bounds.
TEST_F(ParticleCompile, RandomIsTheSameValueInAnySpelling) {
    for (const char* value : {"Random(1.5, 2)", "RANDOM(1.5,2)", "random ( 1.5 , 2 )"}) {
        ParticleEmitter e;
        ASSERT_TRUE(e.compile(with_sequence(std::string("Lifetime = ") + value).c_str())) << value;
        EXPECT_FLOAT_EQ(e.sequence(1)->lifetime.low, 1.5f) << value;
        EXPECT_FLOAT_EQ(e.sequence(1)->lifetime.high, 2.0f) << value;
    }
}

// Each bound is cut to a whole number and then to its low 8 bits, not clamped: 256 gives 0, -1
// gives 255, and 300.9 gives 300 - 256 = 44. The bounds are not put in order either, so blue keeps
// a low of 44 above a high of 10.
TEST_F(ParticleCompile, ColourBoundsAreCutToEightBits) {
    ParticleEmitter e;
    ASSERT_TRUE(e.compile(with_sequence("Initial Color = RGBA(256, -1, Random(300.9, 10), 255)").c_str()));
    // The cast is unchecked and holds only because the script's single event is a Color event.
    const auto* c = static_cast<const ColorEvent*>(e.sequence(1)->event(1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value.low.r, 0);
    EXPECT_EQ(c->value.low.g, 255);
    EXPECT_EQ(c->value.low.b, 44);
    EXPECT_EQ(c->value.high.b, 10);
    EXPECT_EQ(c->value.high.a, 255);
}

struct NameCase {
    const char* name;
    const char* written; // the string token as written, quotes included
    const char* stored;
};

class ParticleCompileNames : public ::testing::TestWithParam<NameCase> {
protected:
    void TearDown() override { reset_particle_compile_message(); }
};

// The two characters at each end are counted on the token with its quotes, so the usual "[name]"
// loses a quote and a bracket. "abcd" in quotes leaves bc, as the brackets are not looked for, and
// a text of two characters or fewer leaves an empty name. The long case keeps 32 of its 36
// characters.
TEST_P(ParticleCompileNames, SequenceAndTextureNamesLoseTwoCharactersAtEachEnd) {
    std::string w = GetParam().written;
    ParticleEmitter e;
    ASSERT_TRUE(e.compile((head + "EventSequence " + w + " { Texture = " + w + " } }").c_str()));
    EXPECT_STREQ(e.sequence(1)->name, GetParam().stored);
    EXPECT_STREQ(e.sequence(1)->texture_name, GetParam().stored);
}

const NameCase name_cases[] = {
    {"FourCharacters", "\"abcd\"", "bc"},
    {"TwoCharacters", "\"ab\"", ""},
    {"OneCharacter", "\"a\"", ""},
    {"Empty", "\"\"", ""},
    {"Bracketed", "\"[smoke_puff]\"", "smoke_puff"},
    {"LongNameIsCut", "\"[abcdefghijklmnopqrstuvwxyz0123456789]\"", "abcdefghijklmnopqrstuvwxyz012345"},
};

INSTANTIATE_TEST_SUITE_P(Strings, ParticleCompileNames, ::testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cut tokens are one to four characters long, quote included, so taking two from each end
// leaves nothing, or would take more than there is. The compile has to end with the end-of-file
// message in each of these cases.
TEST_F(ParticleCompile, AStringCutOffByTheEndOfTheTextNamesNothing) {
    for (const char* cut : {"\"", "\"a", "\"ab", "\"abc"}) {
        ParticleEmitter sequence_name;
        EXPECT_FALSE(sequence_name.compile((head + "EventSequence " + cut).c_str())) << cut;
        EXPECT_STREQ(particle_compile_message, "Unexpected end-of-file.") << cut;
        ParticleEmitter texture_name;
        EXPECT_FALSE(texture_name.compile((head + "EventSequence \"[s]\" { Texture = " + cut).c_str())) << cut;
        EXPECT_STREQ(particle_compile_message, "Unexpected end-of-file.") << cut;
    }
    // The system name drops one character at each end, whatever they are.
    ParticleEmitter cut;
    // The name is stored before the compile fails, so it can still be read. With no closing quote,
    // the last letter is dropped in its place and "Fx" becomes F.
    EXPECT_FALSE(cut.compile("ParticleSystem \"Fx"));
    EXPECT_STREQ(cut.name, "F");
    ParticleEmitter lone_quote;
    EXPECT_FALSE(lone_quote.compile("ParticleSystem \""));
    EXPECT_STREQ(lone_quote.name, "");
}

// Final takes the upper bound of the lifetime, so Random(2, 4) puts the event at 4. With no
// Lifetime given the bound is still 0, and so is the event's time.
TEST_F(ParticleCompile, FinalIsTheLifetimeReadSoFar) {
    ParticleEmitter e;
    ASSERT_TRUE(e.compile(with_sequence("Final Size = 1").c_str()));
    EXPECT_FLOAT_EQ(e.sequence(1)->event(1)->time, 0.0f);

    ParticleEmitter later;
    ASSERT_TRUE(later.compile(with_sequence("Lifetime = Random(2, 4) Fade So Final Size = 0").c_str()));
    const ParticleEvent* ev = later.sequence(1)->event(1);
    EXPECT_FLOAT_EQ(ev->time, 4.0f);
    EXPECT_EQ(ev->fade, 1);
}

// A second generator with the same seed repeats the calls the compile should make, so a change in
// their order or number shows up as different values.
TEST_F(ParticleCompile, RandomTimesAndThePositionAreDrawnOnceInOrder) {
    const char* script = "ParticleSystem \"Fx\" 1.00 { Position = XYZ(Random(1, 2), 5, Random(-4, -2)) "
                         "EventSequence \"[s]\" { At Random(1, 3) Size = 1 At Random(5, 6) Size = 2 } }";
    Misc expected;
    expected.set_seed(misc.get_seed());
    // Event times from the last event to the first, then x, y, z of the position.
    float second_time = expected.random_float(5, 6);
    float first_time = expected.random_float(1, 3);
    float x = expected.random_float(1, 2);
    // The fixed y is drawn too, with equal bounds, to make the same calls as the compile does.
    float y = expected.random_float(5, 5);
    float z = expected.random_float(-4, -2);

    ParticleEmitter e;
    ASSERT_TRUE(e.compile(script)) << particle_compile_message;
    const ParticleSequence& s = *e.sequence(1);
    EXPECT_FLOAT_EQ(s.event(1)->time, first_time);
    EXPECT_FLOAT_EQ(s.event(2)->time, second_time);
    EXPECT_FLOAT_EQ(e.position[0], x);
    EXPECT_FLOAT_EQ(e.position[1], y);
    EXPECT_FLOAT_EQ(e.position[2], z);
    // The box keeps the bounds as written, while position holds the one value drawn from them.
    EXPECT_FLOAT_EQ(e.position_box.low_z, -4.0f);
    EXPECT_FLOAT_EQ(e.position_box.high_z, -2.0f);
    // Equal seeds show that the compile left the generator just where these five calls leave it.
    EXPECT_EQ(misc.get_seed(), expected.get_seed());
}

// The events are written at times 3, 9, 1, 0 and 2 and must come out in rising order, with Final
// standing for the lifetime of 9. Each event also has to point back to the sequence that holds it.
TEST_F(ParticleCompile, EventsAreSortedByTime) {
    ParticleEmitter e;
    ASSERT_TRUE(e.compile(with_sequence("Lifetime = 9 At 3 Size = 3 Final ColorRed = 9 At 1 Size = 1 "
                                        "Initial EventTimer = 0 At 2 VelocityX = 2")
                              .c_str()));
    const ParticleSequence& s = *e.sequence(1);
    ASSERT_EQ(s.event_count(), 5);
    const int32_t properties[] = {pp_event_timer, pp_size, pp_velocity_x, pp_size, pp_colour_red};
    const float times[] = {0, 1, 2, 3, 9};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.event(i + 1)->property, properties[i]) << i;
        EXPECT_FLOAT_EQ(s.event(i + 1)->time, times[i]) << i;
        EXPECT_EQ(s.event(i + 1)->sequence, &s);
    }
}

TEST_F(ParticleCompile, EachEventLinksToTheNextFadingEventOfItsProperty) {
    ParticleEmitter e;
    ASSERT_TRUE(e.compile(with_sequence("Initial Size = 1 At 0.5 ColorRed = 1 At 1 Size = 2 "
                                        "Fade So At 1.5 ColorRed = 9 Fade So At 2 Size = 3 At 3 Size = 4 "
                                        "Fade So At 4 ColorBlue = 1")
                              .c_str()));
    const ParticleSequence& s = *e.sequence(1);
    ASSERT_EQ(s.event_count(), 7);
    // Sorted: size 0, red 0.5, size 1, red 1.5 (fade), size 2 (fade), size 3, blue 4 (fade).
    const uint16_t links[] = {5, 4, 5, 0, 0, 0, 0};
    // A link is the number of the next fading event of the same property, and 0 means there is
    // none. Event 1, a size, links to 5 and passes over the size at 3, which does not fade. Event
    // 5 has only a plain size after it and gets 0, and so does the lone blue fade at the end.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.event(i + 1)->fade_link, links[i]) << i;
}

// The message belongs to no emitter: each compile overwrites it, whichever object runs it. An
// emitter whose compile failed can also be used again.
TEST_F(ParticleCompile, TheLastCompilationLeavesItsMessage) {
    ParticleEmitter bad;
    ParticleEmitter good;
    EXPECT_FALSE(bad.compile("ParticleSystem"));
    EXPECT_TRUE(good.compile(with_sequence("Lifetime = 1").c_str()));
    EXPECT_STREQ(particle_compile_message, "0 error(s), you're good to go!");
    EXPECT_FALSE(bad.compile(with_sequence("Lifetime = x").c_str()));
    EXPECT_STREQ(particle_compile_message, "Expecting either Random(...) or a number value.");
}

// The name and the system settings are stored as they are read and survive the error. The
// sequences do not: "[a]" was complete when "[b]" failed, and it is dropped as well.
TEST_F(ParticleCompile, AFailureKeepsTheNameAndSettingsButNoSequence) {
    ParticleEmitter e;
    std::string script = "ParticleSystem \"Smoke\" 1.00 { SourceBlending = 5 NeedOnWater = 1 "
                         "EventSequence \"[a]\" { Lifetime = 1 Initial Size = 1 } "
                         "EventSequence \"[b]\" { Initial Size = 1 Initial Sparkle = 2 } }";
    EXPECT_FALSE(e.compile(script.c_str()));
    EXPECT_STREQ(particle_compile_message, "Expecting particle property after time specifier!");
    EXPECT_STREQ(e.name, "Smoke");
    EXPECT_EQ(e.src_blend, 5);
    EXPECT_EQ(e.need_on_water, 1);
    EXPECT_EQ(e.sequence_count(), 0);
}

// A second compile starts its list of sequences afresh, so the count goes from 2 to 1 and not to
// 3.
TEST_F(ParticleCompile, CompilingAgainReplacesTheSequences) {
    ParticleEmitter e;
    ASSERT_TRUE(e.compile((head + "EventSequence \"[a]\" { } EventSequence \"[b]\" { } }").c_str()));
    ASSERT_EQ(e.sequence_count(), 2);
    ASSERT_TRUE(e.compile(with_sequence("Lifetime = 1").c_str()));
    ASSERT_EQ(e.sequence_count(), 1);
    EXPECT_FLOAT_EQ(e.sequence(1)->lifetime.high, 1.0f);
}

// The message field holds 255 characters. The opening words and quote take 12 of them, which
// leaves room for 243 of the letters, and the closing quote and the rest are lost. The expected
// text relies on max_token_length being at least 243.
TEST_F(ParticleCompile, TheUnexpectedTokenMessageIsCutToTheMessageField) {
    ParticleEmitter e;
    std::string word(300, 'q');
    EXPECT_FALSE(e.compile((head + word + " }").c_str()));
    std::string expected = "Unexpected \"" + std::string(TextScanner::max_token_length, 'q');
    EXPECT_EQ(std::string(particle_compile_message), expected.substr(0, 255));
}

// A bare name gets the model folder put before it. For that one the path is checked, not whether a
// file was loaded.
TEST_F(ParticleCompile, ModelsLoadOnlyAsBareNamesUnderTheModelFolder) {
    ParticleEmitter e;
    ASSERT_TRUE(e.compile((head + "EventSequence \"[a]\" { IsSmo = 1 Model = \"[SPLASH.MOD]\" } "
                                  "EventSequence \"[b]\" { Model = \"[..\\SAVE\\X]\" } "
                                  "EventSequence \"[c]\" { Model = \"[/etc/passwd]\" } "
                                  "EventSequence \"[d]\" { Model = \"[]\" } }")
                              .c_str()));
    ASSERT_EQ(e.sequence_count(), 4);
    ASSERT_NE(e.sequence(1)->model, nullptr);
    EXPECT_EQ(e.sequence(1)->model->path(), "MODEL\\SPLASH.MOD");
    EXPECT_EQ(e.sequence(1)->is_smo, 1);
    // Names with a folder in them, written with either kind of slash, still get a handle, but its
    // path is empty and nothing is loaded.
    for (int i : {2, 3}) {
        ASSERT_NE(e.sequence(i)->model, nullptr) << i;
        EXPECT_EQ(e.sequence(i)->model->path(), "") << i;
        EXPECT_FALSE(e.sequence(i)->model->loaded()) << i;
    }
    // The name itself is kept as the script gave it, even when it is refused as a path.
    EXPECT_STREQ(e.sequence(2)->model_name, "..\\SAVE\\X");
    EXPECT_EQ(e.sequence(4)->model, nullptr); // an empty name loads nothing
}

// In a locale with a decimal comma, the C library's number functions stop at the point and would
// read 2.75 as 2. The compile must not depend on that setting, for plain numbers or for ones with
// an exponent.
TEST_F(ParticleCompile, NumbersIgnoreTheProcessLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
    // Copied into a string because later setlocale calls may overwrite the text behind the
    // returned pointer.
    std::string old = std::setlocale(LC_NUMERIC, nullptr);
    const char* used = nullptr;
    for (const char* n : names) {
        // Locale names differ between systems, so the first one that can be set is used. A failed
        // call changes nothing, which is why the skip below has nothing to restore.
        if (std::setlocale(LC_NUMERIC, n)) {
            used = n;
            break;
        }
    }
    if (!used) GTEST_SKIP() << "no locale with a decimal comma installed";
    ParticleEmitter e;
    bool ok = e.compile(with_sequence("Lifetime = 2.75 TexturePeriod = 1e-1").c_str());
    // Restored before the checks: a failing ASSERT returns at once and would leave the comma
    // locale set for the tests that follow.
    std::setlocale(LC_NUMERIC, old.c_str());
    ASSERT_TRUE(ok) << particle_compile_message;
    EXPECT_FLOAT_EQ(e.sequence(1)->lifetime.low, 2.75f) << used;
    EXPECT_FLOAT_EQ(e.sequence(1)->texture_period, 0.1f) << used;
}

} // namespace
