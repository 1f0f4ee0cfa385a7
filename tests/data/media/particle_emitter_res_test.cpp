// The particle script catalogue: names with case ignored, compilation on first use into one shared
// template, failed scripts, and a game without the pack.
#include "data/media/particle_emitter_res.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/particles/particle_sequence.h"

#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <strings.h>
#include <utility>

namespace {

// Builds a minimal script that compiles to one sequence. The name goes into the ParticleSystem
// header, where a test can make it differ from the pack entry's name, and body lands inside the
// sequence block straight after the lifetime, so an extra key needs no separator before it.
std::string script(const char* name, const char* body = "") {
    return std::string("ParticleSystem \"") + name + "\" 1.00 {\nEventSequence \"[s]\" {\nLifetime = 1 " + body +
           "\n}\n}\n";
}

// The catalogue and the compile message are globals that outlive a test, so both are reset after
// each one. A test must write its pack before calling init(), as init() is what reads it.
class ParticleScripts : public ::testing::Test {
protected:
    void TearDown() override {
        particle_emitter_res.deinit();
        reset_particle_compile_message();
    }
    void write(const std::vector<tools::PackEntryData>& entries) {
        dir.write("RESOURCE/PSCRIPT.RES", test::pack_image(entries, tools::PackKind::long_names));
    }

    test::TempGameDir dir;
};

TEST_F(ParticleScripts, NoPackLeavesItEmpty) {
    particle_emitter_res.init();
    EXPECT_EQ(particle_emitter_res.loaded, 1);
    EXPECT_EQ(particle_emitter_res.count, 0);
    // The second argument asks for the template to be compiled as well as found. With no entries
    // there is nothing to compile, and the answer is still 0, the value for "no such name".
    EXPECT_EQ(particle_emitter_res.find("TRAINSMOKE", true), 0);
    EXPECT_EQ(particle_emitter_res.get_template(1), 0);
}

TEST_F(ParticleScripts, SortedAndFoundInAnyCase) {
    // The pack order is WATERSPLASH, TRAINSMOKE, SHALLOW_BIG and the sorted order is the reverse.
    // TRAINSMOKE is therefore second in both, while SHALLOW_BIG is 1 sorted and 3 in the pack,
    // which shows the two numbers apart.
    write({{"WATERSPLASH", script("a")}, {"TRAINSMOKE", script("b")}, {"SHALLOW_BIG", script("c")}});
    particle_emitter_res.init();
    ASSERT_EQ(particle_emitter_res.count, 3);
    const char* names[] = {"TRAINSMOKE", "trainsmoke", "TrainSmoke", "tRAINsMOKE"};
    for (const char* n : names) EXPECT_EQ(particle_emitter_res.find(n, false), 2) << n;
    const ParticleScriptEntry& e = *particle_emitter_res.entry(2);
    EXPECT_STREQ(e.name, "TRAINSMOKE");
    EXPECT_EQ(e.sorted_index, 2);
    EXPECT_EQ(e.pack_index, 2);
    EXPECT_EQ(e.emitter, nullptr); // nothing compiled yet
    EXPECT_STREQ(particle_emitter_res.entry(1)->name, "SHALLOW_BIG");
    EXPECT_EQ(particle_emitter_res.entry(1)->pack_index, 3);
    // The whole name has to match: a longer name that starts with an entry's name finds nothing.
    EXPECT_EQ(particle_emitter_res.find("TRAINSMOKE2", false), 0);
    EXPECT_EQ(particle_emitter_res.find(nullptr, true), 0);
    // Indexes run from 1 to count, so 0 and 4 are the nearest values outside a catalogue of three,
    // and both give null.
    EXPECT_EQ(particle_emitter_res.entry(0), nullptr);
    EXPECT_EQ(particle_emitter_res.entry(4), nullptr);
}

TEST_F(ParticleScripts, NamesDifferingInCaseGiveTheFirstInSortedOrder) {
    // With case ignored these two names compare equal, so both spellings lead to index 1, even the
    // one that matches the other entry exactly.
    write({{"Smoke", script("a")}, {"SMOKE", script("b")}});
    particle_emitter_res.init();
    ASSERT_EQ(particle_emitter_res.count, 2);
    EXPECT_EQ(particle_emitter_res.find("smoke", false), 1);
    EXPECT_EQ(particle_emitter_res.find("SMOKE", false), 1);
}

TEST_F(ParticleScripts, CompiledOnceIntoATemplateNamedByItsEntry) {
    // The script calls itself SomethingElse while its pack entry is TRAINSMOKE. The template must
    // carry the entry's name, the one that look-ups use.
    write({{"TRAINSMOKE", script("SomethingElse")}});
    particle_emitter_res.init();
    int32_t at = particle_emitter_res.find("trainsmoke", true);
    ASSERT_EQ(at, 1);
    ParticleEmitter* t = particle_emitter_res.entry(at)->emitter;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "TRAINSMOKE");
    EXPECT_EQ(t->sequence_count(), 1);
    // The second request succeeds by handing back the template already stored in the entry. The
    // pointer must stay the same, because callers share it.
    EXPECT_EQ(particle_emitter_res.get_template(at), 1);
    EXPECT_EQ(particle_emitter_res.entry(at)->emitter, t);
}

TEST_F(ParticleScripts, ABadScriptGivesZeroThenOne) {
    // The version in the header is refused, so the first request gives 0 and leaves the reason in
    // the global message. An emitter without sequences is stored all the same; the next request
    // finds it and gives 1. A 1 therefore means that a template exists, and sequence_count() tells
    // whether it holds anything.
    write({{"BROKEN", "ParticleSystem \"x\" 2.00 { }"}});
    particle_emitter_res.init();
    EXPECT_EQ(particle_emitter_res.get_template(1), 0);
    EXPECT_STREQ(particle_compile_message, "Version number mismatched.  The program currently supports version 1.00.");
    ParticleEmitter* t = particle_emitter_res.entry(1)->emitter;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sequence_count(), 0);
    EXPECT_EQ(particle_emitter_res.get_template(1), 1);
    EXPECT_EQ(particle_emitter_res.entry(1)->emitter, t);
}

TEST_F(ParticleScripts, LongNamesAreCutTo32) {
    // One character more than an entry keeps. The entry is still listed, under its first 32
    // characters.
    std::string name(33, 'A');
    write({{name, script("a")}});
    particle_emitter_res.init();
    ASSERT_EQ(particle_emitter_res.count, 1);
    EXPECT_EQ(std::string(particle_emitter_res.entry(1)->name), std::string(32, 'A'));
}

TEST_F(ParticleScripts, ASecondInitStartsAfresh) {
    write({{"WATERSPLASH", script("a")}});
    particle_emitter_res.init();
    // Compiles a template into the first catalogue, so that the null emitter checked after the
    // second init() shows that nothing was carried over.
    particle_emitter_res.find("WATERSPLASH", true);
    write({{"A", script("a")}, {"B", script("b")}});
    particle_emitter_res.init();
    EXPECT_EQ(particle_emitter_res.count, 2);
    EXPECT_EQ(particle_emitter_res.entry(1)->emitter, nullptr);
}

} // namespace

namespace {

TEST(ParticleScriptContent, EveryDemoScriptCompiles) {
    test::GameDataRoot root;
    particle_emitter_res.init();
    const char* named[] = {"SPRINKLERSYSTEM", "WATERSPLASH", "SHALLOW_SMALL", "SHALLOW_BIG",
                           "TRAINSMOKE",      "ICON_HAPPY",  "ICON_UNHAPPY"};
    for (const char* n : named) EXPECT_NE(particle_emitter_res.find(n, false), 0) << n;
    // No pack is written here, the scripts come from the data root. Without this check an empty
    // catalogue would pass the loop below with nothing compiled.
    ASSERT_GT(particle_emitter_res.count, 0);
    for (int32_t i = 1; i <= particle_emitter_res.count; ++i) {
        // This is the first request for each entry, since the look-ups above passed false. That
        // matters because a failed script gives 0 once and 1 from then on.
        EXPECT_EQ(particle_emitter_res.get_template(i), 1)
            << particle_emitter_res.entry(i)->name << ": " << particle_compile_message;
        EXPECT_GT(particle_emitter_res.entry(i)->emitter->sequence_count(), 0);
    }
    // There is no fixture here, so the globals are put back by hand for the tests that follow.
    particle_emitter_res.deinit();
    reset_particle_compile_message();
}

} // namespace

namespace {

// The mood icons an animal shows when its happiness changes each draw their own picture.
TEST(ParticleScriptContent, MoodIconsDrawTheirOwnPictures) {
    test::GameDataRoot root;
    particle_emitter_res.init();
    for (auto [script, texture] : {std::pair{"ICON_HAPPY", "IconHap"}, std::pair{"ICON_UNHAPPY", "IconUnh"}}) {
        const int32_t i = particle_emitter_res.find(script, false);
        ASSERT_NE(i, 0) << script;
        ASSERT_EQ(particle_emitter_res.get_template(i), 1) << script << ": " << particle_compile_message;
        const ParticleEmitter& e = *particle_emitter_res.entry(i)->emitter;
        // Exactly one sequence is required, so the texture of sequence 1, the first, is the whole
        // picture of the icon.
        ASSERT_EQ(e.sequence_count(), 1) << script;
        EXPECT_STREQ(e.sequence(1)->texture_name, texture) << script;
    }
    particle_emitter_res.deinit();
    reset_particle_compile_message();
}

} // namespace
