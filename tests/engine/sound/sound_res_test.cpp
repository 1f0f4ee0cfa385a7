/*
 * Checks how the sound table becomes records, how these are found by name or by group, action and
 * condition, and how their samples are loaded, cached and released. Each test writes its rows and
 * banks to a temporary game folder, and SoundTableScope reads them into the global sound_res. The
 * animation names must be installed before that, since the keys are resolved during the read.
 * Samples are told apart by length: the WAVs that must not be confused have different sample
 * counts, so a count shows which entry was loaded.
 */
#include "engine/sound/sound_res.h"

#include "audio_fixture.h"
#include "engine/sound/audio_system.h"
#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::AudioMode;
using test::AudioScope;
using test::silent_wav;

// category | name | pattern | variants | gain | ref | max | rolloff | loop | group | action | condition | ws | we
const char rows[] = "INTERFAC|I_CLICK|click%1d|  |1.5|1000|90000|1.25|N||||0|0\n"
                    "ANIMAL|ZEBRA1|ZEBRA_CALL1|0|1|800|30000|1|N||||0|0\n"
                    "VISITOR|V_HELLO|HELLO_%1d_%2d|2|1|800|30000|1|N|HNormAM1|WAIT|COND_DEFAULT|0|0\n"
                    "ANIMAL||HOOF%1d|2|1|500|15000|1|N|AZebra|WALK||0|120\n"
                    "ENVIR|E_RAIN1|RAIN%1d|1|1|1000|90000|1|Y||||0|0\n"
                    "ANIMAL||TEMP|1|1|500|15000|1|N|AZebra|SLEEPING|COND_HUNGRY|0|0\n"
                    "ITEM|S_MANY|MANY%1d|14|1|500|15000|1|N||||0|0\n"
                    "VISITOR|V_PAIR|PAIR%1d_%2d|8|1|500|15000|1|N||||0|0\n"
                    "Animal|A_CASE|HOOF%1d|1|1|500|15000|1|N||||0|0\n"
                    "ITEM|S_TEXT|TEXT%1s_%1d|1|1|500|15000|1|N||||0|0\n";

// HOOF1 is in two banks with different lengths, 123 and 200, which shows the bank a record reads.
// No bank holds an entry for MANY or PAIR.
std::vector<std::pair<std::string, std::vector<tools::PackEntryData>>> banks() {
    return {
        {"INTERFAC.RES", {{"CLICK1", silent_wav(100)}, {"HOOF1", silent_wav(123)}}},
        {"ANIMAL.RES", {{"HOOF1", silent_wav(200)}, {"HOOF2", silent_wav(300)}, {"ZEBRA_CALL1", silent_wav(50)}}},
        {"VISITOR.RES",
         {{"HELLO_1_0", silent_wav(10)},
          {"HELLO_1_1", silent_wav(11)},
          {"HELLO_2_0", silent_wav(20)},
          {"HELLO_2_1", silent_wav(21)}}},
        {"ITEM.RES", {{"TEXT_1", silent_wav(7)}}},
        // no ENVIR.RES: the rain's bank is missing
    };
}

class SoundResTest : public ::testing::Test {
protected:
    AudioScope audio{AudioMode::null_output};
    test::TempGameDir dir;
    test::SoundNamesScope names;
    test::SoundTableScope table{dir, rows, banks()};

    // For names that the rows hold, as the result is handed out as a reference.
    SoundInfo& named(const char* name) {
        SoundInfo* r = sound_res.record(sound_res.find_by_name(name));
        EXPECT_NE(r, nullptr) << name;
        return *r;
    }
    // Samples of 16-bit mono: bytes / 2.
    static uint32_t samples_of(AudioBuffer* b) { return b ? b->size / 2 : 0; }
};

TEST_F(SoundResTest, FieldsAreReadAsTheirColumnsSay) {
    SoundInfo& click = named("i_click");
    EXPECT_STREQ(click.category, "INTERFAC");
    // Patterns are upper-cased whole, number marks included, so the code that fills them in has to
    // understand %1D.
    EXPECT_STREQ(click.pattern, "CLICK%1D"); // upper-cased
    EXPECT_EQ(click.variants, 1);            // blank
    EXPECT_FLOAT_EQ(click.gain, 1.5f);
    EXPECT_FLOAT_EQ(click.max_distance, 90000.0f);
    EXPECT_FLOAT_EQ(click.rolloff, 1.25f);
    EXPECT_EQ(click.looping, 0);
    EXPECT_EQ(named("ZEBRA1").variants, 1); // 0
    EXPECT_EQ(named("E_RAIN1").looping, 1);
    // AZebra is group 12 and WALK is action 1; the row's blank condition is stored as 0, the same
    // number as COND_DEFAULT.
    SoundInfo* hoof = sound_res.record(sound_res.find_by_key(12, 1, 0));
    ASSERT_NE(hoof, nullptr);
    EXPECT_STREQ(hoof->pattern, "HOOF%1D");
    EXPECT_EQ(hoof->window_end, 120);
}

TEST_F(SoundResTest, UnnamedRecordsAreInTheKeyIndexOnly) {
    EXPECT_EQ(sound_res.key_count, sound_res.count);
    EXPECT_LT(sound_res.name_count, sound_res.count);
    for (int i = 0; i < sound_res.name_count; ++i) EXPECT_NE(sound_res.name_index[i].name[0], 0);
    // An empty name finds nothing, rather than one of the unnamed records.
    EXPECT_EQ(sound_res.find_by_name(""), 0);
    EXPECT_EQ(sound_res.find_by_name("NOSUCH"), 0);
    // Ordered by group, then action, then condition. Equal keys may stand side by side, as rows
    // without a group do, hence less-or-equal.
    for (int i = 1; i < sound_res.key_count; ++i) {
        const auto& a = sound_res.key_index[i - 1];
        const auto& b = sound_res.key_index[i];
        EXPECT_LE(std::tie(a.group, a.action, a.condition), std::tie(b.group, b.action, b.condition));
    }
}

TEST_F(SoundResTest, UnknownNamesGiveKeysThatNoUnitHas) {
    // "SLEEPING" is known, "COND_HUNGRY" too; an unknown group gives 0, an unknown action −1.
    test::SoundNamesScope fewer;
    // WALK is now unknown while the group names stay. Keys are resolved once, when the table is
    // read, so it has to be read again to see the change.
    fewer.names.actions = {"IDLE"};
    sound_res.deinit();
    sound_res.init();
    SoundInfo* hoof = nullptr;
    // Searched by pattern, since the key itself is what changes. A_CASE has the same pattern, and
    // the group tells the two apart.
    for (int16_t i = 1; i <= sound_res.count; ++i)
        if (std::string(sound_res.record(i)->pattern) == "HOOF%1D" && sound_res.record(i)->group == 12)
            hoof = sound_res.record(i);
    ASSERT_NE(hoof, nullptr);
    EXPECT_EQ(hoof->action, -1);
    EXPECT_EQ(hoof->condition, 0); // blank
}

// One row for HNormAM1 yields 11 records, the original and a copy for each of groups 2 to 11. The
// keys use action 2, WAIT, and condition 0.
TEST_F(SoundResTest, TheFirstHumanGroupsSoundsAreCopiedToTheTenOtherHumanModels) {
    int copies = 0;
    for (int16_t i = 1; i <= sound_res.count; ++i)
        if (std::string(sound_res.record(i)->pattern) == "HELLO_%1D_%2D") ++copies;
    EXPECT_EQ(copies, 11);
    for (int16_t group = 1; group <= 11; ++group) {
        SoundInfo* r = sound_res.record(sound_res.find_by_key(group, 2, 0));
        ASSERT_NE(r, nullptr) << "group " << group;
        EXPECT_STREQ(r->pattern, "HELLO_%1D_%2D");
        // V_HELLO is the third row of the table, counted from 1.
        EXPECT_EQ(r->number, 3); // copies keep the row they copy
    }
}

TEST_F(SoundResTest, NamesMatchInAnyCaseButTheBankCategoryOnlyExactly) {
    EXPECT_EQ(sound_res.find_by_name("zebra1"), sound_res.find_by_name("ZEBRA1"));
    EXPECT_STREQ(SoundRes::bank_file(named("ZEBRA1")), "SOUND\\ANIMAL.RES");
    EXPECT_STREQ(SoundRes::bank_file(named("A_CASE")), "SOUND\\INTERFAC.RES");
    // "Animal" reads the interface bank, whose HOOF1 is 123 samples long.
    EXPECT_EQ(samples_of(named("A_CASE").get_sample(1, true)), 123u);
}

// The slot is the variant less one, plus the number of variants for the male half: with 2
// variants, male variant 2 lands in 1 + 2 = 3. In the entry name the second number is 0 for female
// and 1 for male, as in HELLO_2_1.
TEST_F(SoundResTest, GenderedRecordsKeepTheMaleVariantsAfterTheFemaleOnes) {
    SoundInfo& hello = named("V_HELLO");
    ASSERT_EQ(hello.gendered, 1);
    EXPECT_EQ(hello.slot(1, false), 0);
    EXPECT_EQ(hello.slot(2, false), 1);
    EXPECT_EQ(hello.slot(1, true), 2);
    EXPECT_EQ(hello.slot(2, true), 3);
    EXPECT_EQ(samples_of(hello.get_sample(2, false)), 20u);
    EXPECT_EQ(samples_of(hello.get_sample(2, true)), 21u);
    EXPECT_EQ(samples_of(hello.get_sample(1, true)), 11u);
    EXPECT_EQ(hello.get_sample(2, true), hello.cache[3]); // cached
    // Without the gender mark the male flag picks the same slot.
    EXPECT_EQ(named("I_CLICK").slot(1, true), 0);
}

// The cache has ten slots. A plain record may use them all, so 14 becomes 10; a gendered one needs
// two halves, so 8 becomes 5 and male variant 5 takes the last slot, 9.
TEST_F(SoundResTest, VariantsAreHeldToTheCacheSlots) {
    EXPECT_EQ(named("S_MANY").variants, 10);
    EXPECT_EQ(named("V_PAIR").variants, 5);
    EXPECT_EQ(named("V_PAIR").slot(5, true), 9);
    // A variant out of range gives null, unlike a missing entry, which gives an empty buffer.
    EXPECT_EQ(named("S_MANY").get_sample(11, false), nullptr);
}

TEST_F(SoundResTest, APatternGetsOnlyItsTwoNumbers) {
    // "%1s" asks for a text where a number is given: it writes nothing.
    EXPECT_EQ(samples_of(named("S_TEXT").get_sample(1, false)), 7u);
}

TEST_F(SoundResTest, AMissingBankOrEntryLeavesASilentEmptyBuffer) {
    AudioBuffer* rain = named("E_RAIN1").get_sample(1, false);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->size, 0u);
    // Here the bank exists and just the entry is missing; the result is the same as for the rain,
    // whose whole bank is absent.
    AudioBuffer* missing = named("V_PAIR").get_sample(3, true);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->size, 0u);
}

TEST_F(SoundResTest, IdleSamplesAreReleasedOnEvery401stCallAndQueuedOnesSurvive) {
    SoundInfo& click = named("I_CLICK");
    SoundInfo& zebra = named("ZEBRA1");
    ASSERT_NE(click.get_sample(1, false), nullptr);
    AudioBuffer* held = zebra.get_sample(1, false);
    AudioSource* s = audio_system.new_source();
    // A queued buffer is in use by its source, so the sweep must leave it alone.
    s->queue(held);
    // 400 calls that release nothing; the sweep comes with the next one.
    for (int i = 1; i < 401; ++i) sound_res.release_idle_samples();
    EXPECT_NE(click.cache[0], nullptr);
    sound_res.release_idle_samples(); // the 401st
    EXPECT_EQ(click.cache[0], nullptr);
    EXPECT_EQ(zebra.cache[0], held);

    // Once flushed, the zebra's buffer counts as idle. The click is loaded again so that the
    // second sweep has both to release, and the count starts anew after the first.
    s->stop_and_flush();
    click.get_sample(1, false);
    for (int i = 1; i < 401; ++i) sound_res.release_idle_samples();
    EXPECT_NE(click.cache[0], nullptr);
    EXPECT_NE(zebra.cache[0], nullptr);
    sound_res.release_idle_samples(); // the 802nd
    EXPECT_EQ(click.cache[0], nullptr);
    EXPECT_EQ(zebra.cache[0], nullptr);
}

// 100 rows of the first human group become 1,100 with their ten copies: the array doubles as it fills,
// so its last growth left more room than a fixed step of 64 rows would.
TEST(SoundResCopies, ManyCopiedRowsGrowTheRecordsByDoubling) {
    AudioScope audio(AudioMode::off);
    test::TempGameDir dir;
    test::SoundNamesScope names;
    std::string many;
    // The rows have no name and belong to HNormAM1, so each becomes 11 records.
    for (int i = 0; i < 100; ++i)
        many += "VISITOR||HELLO" + std::to_string(i) + "|1|1|800|30000|1|N|HNormAM1|WAIT||0|0\n";
    test::SoundTableScope table(dir, many, {});
    ASSERT_EQ(sound_res.count, 1100);
    EXPECT_GE(sound_res.room(), sound_res.count);
    // Growth in steps of 64 would leave at most 63 records to spare, so more than 64 can only come
    // from larger steps.
    EXPECT_GT(sound_res.room(), sound_res.count + 64);
    // The last record is a copy of the first row, which pins the order in which copies are added.
    EXPECT_STREQ(sound_res.record(1100)->pattern, "HELLO0");
}

TEST(SoundResOff, WithoutAudioTheTableLoadsAndNoSampleIsMade) {
    AudioScope audio(AudioMode::off);
    test::TempGameDir dir;
    test::SoundNamesScope names;
    test::SoundTableScope table(dir, rows, banks());
    ASSERT_NE(sound_res.find_by_name("I_CLICK"), 0);
    // With audio off the result is null, not an empty buffer, so callers must check for it.
    EXPECT_EQ(sound_res.record(sound_res.find_by_name("I_CLICK"))->get_sample(1, false), nullptr);
}

} // namespace
