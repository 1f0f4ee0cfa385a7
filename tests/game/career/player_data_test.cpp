/*
 * Tests the player data that outlives a single game: the granted items, unlocked subspecies, zoo
 * names and next profile serial kept in PLAYER.DAT. The PlayerFile fixture sets up a small species
 * and item catalogue and a scratch folder, because reading turns codes into subspecies numbers and
 * grants are drawn from the items that need research. Some tests go through PlayerData alone,
 * others write a file by hand with FileParts or cut a good one short. A read must either take the
 * whole file or refuse it and leave the object unchanged.
 */
#include "data/living/species_res.h"
#include "game/career/player_data.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Subspecies 1 open, 2 and 3 locked; items 1..10 of which 2, 3, 5, 6, 8, 9 and 10 need research.
class PlayerFile : public ::testing::Test {
protected:
    void SetUp() override {
        species_res.subspecies.reset(3);
        name_subspecies(1, "LION", 0);
        name_subspecies(2, "SNOWCAT", 1);
        name_subspecies(3, "PANDA", 1);
        test::ItemCatalogueBuilder items(4, 10);
        // A research speed above zero is what makes these seven items count as needing research;
        // the other three are open from the start.
        for (int i : {2, 3, 5, 6, 8, 9, 10}) items.item(i, "X", 1, 1, 1, 1).research_speed = 1.0f;
    }
    void TearDown() override {
        player_data.clear();
        player_data.granted_percentage = 0;
        player_data.next_serial = 0;
        species_res.deinit();
        item_res.deinit();
    }
    static void name_subspecies(int s, const char* name, uint8_t flags) {
        SubspeciesInfo* entry = species_res.get_subspecies(s);
        // In a helper a failed ASSERT leaves only the helper, so SetUp would carry on with the
        // next name.
        ASSERT_NE(entry, nullptr);
        SubspeciesInfo& info = *entry;
        std::strncpy(info.name, name, sizeof info.name - 1);
        info.flags = flags;
    }
    // A filled object: 50 %, both locked subspecies, two zoo names, serial 17.
    static void fill(PlayerData& p) {
        // Needs the fixture's catalogue: 50 % of its seven researchable items grants three.
        p.draw_granted_items(50.0f);
        p.unlock_subspecies(2);
        p.unlock_subspecies(3);
        p.unlock_zoo_name("Harbour");
        p.unlock_zoo_name("Savannah");
        p.set_next_profile_serial(17);
    }
    std::string file() const { return dir.read("PLAYER.DAT"); }

    test::TempGameDir dir;
};

// PLAYER.DAT pieces put together by hand.
struct FileParts {
    float percentage = 0;
    uint32_t subspecies_word = 0, names_word = 0;
    int16_t subspecies_count = 0, names_count = 0;
    uint32_t serial = 1;
    std::vector<std::string> codes;
    std::string names;

    // Joins the pieces in file order: the header, one piece for each subspecies code, then one
    // piece for all zoo names together. The header fields add up to 4 + 4 + 2 + 4 + 2 + 4 + 2 + 4
    // = 26 bytes. Counts and contents are not compared, which lets tests build headers that
    // contradict what follows.
    std::string bytes() const {
        ByteWriter head;
        head.f32(percentage);
        head.u32(0);
        head.i16(0);
        head.u32(subspecies_word);
        head.i16(subspecies_count);
        head.u32(names_word);
        head.i16(names_count);
        head.u32(serial);
        std::string out = piece(head.buffer());
        for (const std::string& c : codes) out += piece(std::vector<uint8_t>(c.begin(), c.end()));
        // The reference word, not the count, decides whether a names piece follows. A word with no
        // names still gives a piece of length 0.
        if (names_word) out += piece(std::vector<uint8_t>(names.begin(), names.end()));
        return out;
    }
    // Puts a two-byte length in front of the data, low byte first: 26 bytes begin with 1A 00. A
    // piece must stay below 65,536 bytes, since higher bits of the size are lost.
    static std::string piece(const std::vector<uint8_t>& b) {
        std::string out(2, '\0');
        out[0] = static_cast<char>(b.size() & 0xFF);
        out[1] = static_cast<char>(b.size() >> 8);
        return out + std::string(b.begin(), b.end());
    }
};

// Gives a code its fixed width by filling up with zero bytes, as in PANDA with four zeros for 9
// bytes. The name must not be longer than code_size, because the copy does not check.
std::string code(const char* name) {
    std::string c(PlayerData::code_size, '\0');
    std::memcpy(c.data(), name, std::strlen(name));
    return c;
}

// 50 % of 7 is 3.5, cut down to 3. The draw has to repeat exactly for the same percentage, because
// the file keeps the percentage and not the items. Zero and negative percentages grant nothing.
TEST_F(PlayerFile, HalfOfSevenResearchableItemsGrantsThreeAlwaysTheSameThree) {
    PlayerData p;
    p.draw_granted_items(50.0f);
    ASSERT_EQ(p.granted_items.size(), 3u);
    const std::vector<uint16_t> first = p.granted_items;
    for (uint16_t i : first) EXPECT_TRUE(item_res.needs_research(i)) << i;
    p.draw_granted_items(50.0f);
    EXPECT_EQ(p.granted_items, first);
    int granted = 0;
    // is_item_granted is also true for items that need no research, so the second test is needed
    // to count only those drawn.
    for (int i = 1; i <= 10; ++i) granted += p.is_item_granted(i) && item_res.needs_research(i);
    EXPECT_EQ(granted, 3);
    EXPECT_TRUE(p.is_item_granted(1)) << "needs no research";
    p.draw_granted_items(100.0f);
    EXPECT_EQ(p.granted_items.size(), 7u);
    p.draw_granted_items(0.0f);
    EXPECT_TRUE(p.granted_items.empty());
    EXPECT_FALSE(p.is_item_granted(2));
    p.draw_granted_items(-5.0f);
    EXPECT_TRUE(p.granted_items.empty());
}

TEST_F(PlayerFile, OneResearchableItemIsGrantedWithoutAShuffle) {
    // Replaces the fixture's catalogue with three items of which only number 2 needs research, the
    // smallest list a draw can work on.
    test::ItemCatalogueBuilder items(4, 3);
    items.item(2, "X", 1, 1, 1, 1).research_speed = 1.0f;
    PlayerData p;
    p.draw_granted_items(100.0f);
    EXPECT_EQ(p.granted_items, std::vector<uint16_t>{2});
}

TEST_F(PlayerFile, UnlocksListEachSubspeciesAndZooNameOnce) {
    PlayerData p;
    EXPECT_TRUE(p.is_subspecies_available(1));
    EXPECT_FALSE(p.is_subspecies_available(2));
    p.unlock_subspecies(1);
    EXPECT_TRUE(p.unlocked_subspecies.empty()) << "an open subspecies is not listed";
    p.unlock_subspecies(2);
    p.unlock_subspecies(2);
    EXPECT_EQ(p.unlocked_subspecies, std::vector<uint16_t>{2});
    EXPECT_TRUE(p.is_subspecies_available(2));
    p.unlock_zoo_name("Harbour");
    p.unlock_zoo_name("HARBOUR");
    EXPECT_EQ(p.zoo_names.size(), 1u);
    EXPECT_TRUE(p.has_zoo_name("harbour"));
    // Names are compared whole: ignoring case does not make a shorter beginning match.
    EXPECT_FALSE(p.has_zoo_name("Harbou"));
    p.unlock_zoo_name("A name of far more than thirty-two letters");
    // Names are cut to 32 characters, and this text is exactly the first 32 of the one above.
    EXPECT_TRUE(p.has_zoo_name("A name of far more than thirty-t"));
}

TEST_F(PlayerFile, WriteReadWriteGivesTheSameBytesAndTheSameGrants) {
    PlayerData p;
    fill(p);
    ASSERT_TRUE(p.write());
    const std::string written = file();
    PlayerData q;
    ASSERT_TRUE(q.read());
    EXPECT_EQ(q.granted_percentage, 50.0f);
    // Holds only while both objects draw from the same catalogue, as the items are drawn again
    // from the 50 % that was read.
    EXPECT_EQ(q.granted_items, p.granted_items);
    EXPECT_EQ(q.unlocked_subspecies, p.unlocked_subspecies);
    EXPECT_TRUE(q.has_zoo_name("savannah"));
    EXPECT_EQ(q.next_profile_serial(), 17u);
    ASSERT_TRUE(q.write());
    EXPECT_EQ(file(), written);
}

TEST_F(PlayerFile, WithoutAFileInitGivesTheDefaults) {
    PlayerData p;
    fill(p);
    // init must first drop what fill put in; the serial then starts at 1, not 0.
    p.init();
    EXPECT_TRUE(p.granted_items.empty());
    EXPECT_TRUE(p.unlocked_subspecies.empty());
    EXPECT_TRUE(p.zoo_names.empty());
    EXPECT_EQ(p.granted_percentage, 0.0f);
    EXPECT_EQ(p.next_profile_serial(), 1u);
}

TEST_F(PlayerFile, UnknownCodesAreDroppedAndNamesTerminated) {
    FileParts parts;
    parts.subspecies_word = 1;
    parts.subspecies_count = 2;
    // GRIFFIN is not in the catalogue and is skipped without refusing the file, while PANDA
    // becomes subspecies 3.
    parts.codes = {code("GRIFFIN"), code("PANDA")};
    parts.names_word = 1;
    parts.names_count = 1;
    // Fills all 33 bytes and leaves no terminator. Reading must put a zero in the last one, which
    // gives the length 32 below.
    parts.names = std::string(PlayerData::zoo_name_size, 'Z');
    dir.write("PLAYER.DAT", parts.bytes());
    PlayerData p;
    ASSERT_TRUE(p.read());
    EXPECT_EQ(p.unlocked_subspecies, std::vector<uint16_t>{3});
    ASSERT_EQ(p.zoo_names.size(), 1u);
    EXPECT_EQ(std::strlen(p.zoo_names[0].data()), 32u);
}

TEST_F(PlayerFile, EveryTruncationIsRefusedAndLeavesTheObjectAsItWas) {
    PlayerData p;
    fill(p);
    ASSERT_TRUE(p.write());
    const std::string whole = file();
    // header 2 + 26, two codes 2 + 9 each, the names 2 + 66.
    const size_t cuts[] = {0, 1, 2, 27, 28, 29, 30, 38, 39, 40, 50, 51, 52, 53, whole.size() - 1};
    for (size_t cut : cuts) {
        dir.write("PLAYER.DAT", whole.substr(0, cut));
        PlayerData q;
        // These values differ from those in the file, so a read that stored anything before
        // failing would show.
        q.unlock_zoo_name("Kept");
        q.set_next_profile_serial(5);
        EXPECT_FALSE(q.read()) << cut;
        EXPECT_TRUE(q.has_zoo_name("Kept")) << cut;
        EXPECT_TRUE(q.unlocked_subspecies.empty()) << cut;
        EXPECT_EQ(q.next_profile_serial(), 5u) << cut;
    }
    dir.write("PLAYER.DAT", whole + "x");
    PlayerData q;
    EXPECT_FALSE(q.read()) << "bytes after the last piece";
}

TEST_F(PlayerFile, InconsistentHeadersAreRefused) {
    struct Bad {
        const char* name;
        FileParts parts;
    };
    FileParts huge_subspecies;
    huge_subspecies.subspecies_count = 30000;
    FileParts negative_subspecies;
    negative_subspecies.subspecies_count = -1;
    FileParts huge_names;
    huge_names.names_word = 1;
    // Claims 30,000 names but brings the bytes of just one, so the count must be checked against
    // the piece.
    huge_names.names_count = 30000;
    huge_names.names = std::string(PlayerData::zoo_name_size, 'a');
    FileParts stray_word;
    stray_word.names_word = 0x00401000;
    FileParts names_without_word;
    names_without_word.names_count = 1;
    FileParts not_a_number;
    not_a_number.percentage = std::numeric_limits<float>::quiet_NaN();
    const Bad cases[] = {
        {"huge subspecies count", huge_subspecies},
        {"negative subspecies count", negative_subspecies},
        {"huge zoo-name count", huge_names},
        {"reference word without names", stray_word},
        {"names without the reference", names_without_word},
        {"percentage not a number", not_a_number},
    };
    for (const Bad& c : cases) {
        dir.write("PLAYER.DAT", c.parts.bytes());
        PlayerData p;
        // The files carry serial 1, so a 9 afterwards proves that the refused header was not taken
        // over.
        p.set_next_profile_serial(9);
        EXPECT_FALSE(p.read()) << c.name;
        EXPECT_EQ(p.next_profile_serial(), 9u) << c.name;
    }
}

TEST_F(PlayerFile, AFailedWriteKeepsTheOldFile) {
    PlayerData p;
    fill(p);
    ASSERT_TRUE(p.write());
    const std::string old = file();
    p.unlock_zoo_name("Polar");
    // Arms one failure. The check that none is pending afterwards shows that this write really ran
    // into it, so the unchanged file means something.
    platform::fs_fail_next_writes(1);
    EXPECT_FALSE(p.write());
    EXPECT_FALSE(platform::fs_failures_pending());
    EXPECT_EQ(file(), old);
}

} // namespace
