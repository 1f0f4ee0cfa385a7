/*
 * Follows an opinion from the moment a visitor feels it until it is removed, with fakes standing
 * in for the firm, visitor, game and people. Kinds are loaded from scripts with one or more
 * levels, each with its own condition. Recording puts the opinion's id in the visitor's list 0;
 * once it has been felt as often as the kind requires, the id moves to list 1 and is reported to
 * the firm. opinion_list and opinion_res are globals, so every test ends by emptying both. The
 * facility tests add an item catalogue and a seeded random generator.
 */
#include "data/living/opinion_res.h"

#include "data/game_side.h"
#include "data/people_side.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "tests/data/park/item_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/expression_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps the ids reported and not withdrawn, plus a running sum of criticism. Withdrawing doesn't
// lower the sum, so it shows everything that was ever reported.
struct FakeFirm : OpinionFirm {
    uint16_t id = 3;
    int complaint = 0;
    std::vector<uint16_t> reported;
    std::vector<int> forbidden; // item indices
    uint16_t firm_id() const override { return id; }
    void report_opinion(uint16_t opinion, int criticism) override {
        reported.push_back(opinion);
        complaint += criticism;
    }
    void withdraw_opinion(uint16_t opinion) override {
        reported.erase(std::remove(reported.begin(), reported.end(), opinion), reported.end());
    }
    // -2 marks an item as forbidden and 0 as allowed; the list is consulted for kind 4 alone.
    float research_progress(int kind, int index) const override {
        return kind == 4 && std::find(forbidden.begin(), forbidden.end(), index) != forbidden.end() ? -2.0f : 0.0f;
    }
};

struct FakeVisitor : OpinionVisitor {
    uint16_t id = 9;
    // List 0 holds opinions still below their required frequency, list 1 the reported ones.
    // opinion_ids() hands out a reference, so recording and removing edit these vectors directly.
    std::vector<uint16_t> lists[2];
    FakeFirm* zoo_firm = nullptr;
    uint16_t unit_id() const override { return id; }
    std::vector<uint16_t>& opinion_ids(int list) override { return lists[list]; }
    OpinionFirm* firm() override { return zoo_firm; }
    const void* expression_context() const override { return this; }
};

struct FakeAnimal : OpinionSubject {
    // The placeholder inside the name is there to show that an argument isn't expanded a second
    // time.
    const char* display_name() const override { return "Stripes %1s"; }
    const void* expression_context() const override { return this; }
};

// The game's clock, scenario and firms and the people's visitors as the opinions see them.
struct FakeGame : GameSide {
    // Must be set before opinion_firm() is called, which reads its id; SetUp does so.
    FakeFirm* firm = nullptr;
    // Level 2, because nothing is recorded at level 1.
    uint16_t level = 2;
    uint32_t clock_date() override { return 77u; }
    uint16_t scenario_level() override { return level; }
    OpinionFirm* opinion_firm(uint16_t id) override { return id == firm->id ? firm : nullptr; }
};

// Finds the one visitor by id, which lets a removal reach the visitor's lists from the id stored
// in the opinion.
struct FakePeople : PeopleSide {
    FakeVisitor* visitor = nullptr;
    OpinionVisitor* opinion_visitor(uint16_t id) override { return id == visitor->id ? visitor : nullptr; }
};

class OpinionTest : public ::testing::Test {
protected:
    void SetUp() override {
        visitor.zoo_firm = &firm;
        game.firm = &firm;
        people.visitor = &visitor;
    }
    void TearDown() override {
        // Opinions go before the kinds they refer to, and the fakes are still installed at this
        // point.
        opinion_list.clear();
        opinion_res.deinit();
    }

    // The kinds FEE (two levels; the graver one while `grave` is set) and UNHAPPYA, plus NOFOOD never felt.
    void load(const char* fee_condition_2 = "0") {
        opinion_res.load_kinds({
            {"FEE", test::crlf(std::string("CLASS PRICE\nREQ_FREQ 2\nSTR The fee is a bit high.\nSERIOUS 1\n"
                                           "CRITICISM 2\nCOND 1\nSTR The fee is far too high!\nSERIOUS 3\n"
                                           "CRITICISM 10\nCOND ") +
                               fee_condition_2 + "\n")},
            {"unhappya",
             test::crlf("CLASS ANIMAL\nREQ_FREQ 1\nSTR %1s looks unhappy.\nSERIOUS 2\nCRITICISM 4\nCOND 1\n")},
            {"NOFOOD", test::crlf("CLASS FOOD_QUALITY\nREQ_FREQ 1\nSTR No food.\nCOND 0\nSTR None at all.\nCOND 0\n")},
        });
    }

    UnitScriptsInstalled expressions;
    FakeFirm firm;
    FakeVisitor visitor;
    FakeGame game;
    FakePeople people;
    // Declared after game and people, so the scopes are destroyed before the objects they refer
    // to.
    test::Installed<GameSide> game_scope{game};
    test::Installed<PeopleSide> people_scope{people};
};

TEST_F(OpinionTest, KindsAreFoundByIdNotPosition) {
    load();
    ASSERT_EQ(opinion_res.kinds.size(), 3u);
    const OpinionKind* fee = opinion_res.kind(10);
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->opinion_class, 4);
    EXPECT_EQ(fee->required_frequency, 2);
    ASSERT_EQ(fee->levels.size(), 2u);
    EXPECT_STREQ(fee->levels[1].text, "The fee is far too high!");
    EXPECT_EQ(fee->levels[1].seriousness, 3);
    EXPECT_EQ(fee->levels[1].criticism, 10);
    EXPECT_NE(opinion_res.kind(8), nullptr);
    // Three kinds are loaded, so a look-up by position would have found something at 2.
    EXPECT_EQ(opinion_res.kind(2), nullptr);
    EXPECT_EQ(opinion_res.kind(0), nullptr);
    // Names are translated in any case, whether or not such a kind is loaded; an unknown name
    // gives 0.
    EXPECT_EQ(opinion_kind_id("too_many_animal_container"), 37);
    EXPECT_EQ(opinion_kind_id("NOTHING"), 0);
    EXPECT_EQ(opinion_class_id("facility"), 5);
}

TEST_F(OpinionTest, LongTextsAreCut) {
    opinion_res.load_kinds({{"FEE", test::crlf("STR " + std::string(200, 'a') + "\n")}});
    EXPECT_EQ(std::string(opinion_res.kind(10)->levels[0].text), std::string(150, 'a'));
}

// Null is returned in two cases: no level's condition holds, or the id has no loaded kind.
TEST_F(OpinionTest, ConditionsAllZeroRecordNothing) {
    load();
    EXPECT_EQ(opinion_list.record_opinion(1, visitor, nullptr), nullptr);
    EXPECT_EQ(opinion_list.count(), 0);
    EXPECT_EQ(opinion_list.record_opinion(2, visitor, nullptr), nullptr); // no such kind loaded
}

TEST_F(OpinionTest, LevelOneRecordsNothing) {
    load();
    game.level = 1;
    EXPECT_EQ(opinion_list.record_opinion(10, visitor, nullptr), nullptr);
    EXPECT_TRUE(visitor.lists[0].empty());
}

TEST_F(OpinionTest, FeltTwiceItMovesAndIsReportedOnce) {
    load();
    Opinion* first = opinion_list.record_opinion(10, visitor, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(first->clock1, 77u);
    EXPECT_EQ(visitor.lists[0], std::vector<uint16_t>{first->id});
    EXPECT_TRUE(firm.reported.empty());

    // The second feeling reaches REQ_FREQ 2. The same record is returned, its id changes lists,
    // and the firm gets level 1's criticism of 2.
    EXPECT_EQ(opinion_list.record_opinion(10, visitor, nullptr), first);
    EXPECT_EQ(first->count, 2);
    EXPECT_TRUE(visitor.lists[0].empty());
    EXPECT_EQ(visitor.lists[1], std::vector<uint16_t>{first->id});
    EXPECT_EQ(firm.reported, std::vector<uint16_t>{first->id});
    EXPECT_EQ(firm.complaint, 2);
    EXPECT_EQ(first->firm, firm.id);

    // A third time only counts.
    EXPECT_EQ(opinion_list.record_opinion(10, visitor, nullptr), first);
    EXPECT_EQ(first->count, 3);
    EXPECT_EQ(firm.reported.size(), 1u);
    EXPECT_EQ(firm.complaint, 2);
}

TEST_F(OpinionTest, AGraverLevelReplacesAndKeepsTheCount) {
    // A level without a condition is not felt, so clearing the second one leaves the mild level to
    // be recorded twice.
    load("1");
    for (OpinionKind& k : opinion_res.kinds)
        if (k.kind == 10) k.levels[1].condition = nullptr; // start with the mild level only
    Opinion* mild = opinion_list.record_opinion(10, visitor, nullptr);
    opinion_list.record_opinion(10, visitor, nullptr);
    ASSERT_EQ(mild->count, 2);
    ASSERT_EQ(firm.complaint, 2);
    // Saved now, because the mild record is replaced below and its pointer must not be used after
    // that.
    uint16_t mild_id = mild->id;

    // Reloading brings back the second condition; the recorded opinion and its count outlive the
    // reload.
    load("1");
    Opinion* grave = opinion_list.record_opinion(10, visitor, nullptr);
    ASSERT_NE(grave, nullptr);
    EXPECT_EQ(grave->level, 2);
    EXPECT_EQ(grave->count, 3);
    EXPECT_STREQ(grave->text(), "The fee is far too high!");
    EXPECT_EQ(opinion_list.count(), 1);
    // The new record may or may not reuse the old id, so the old id must find it exactly when the
    // two are equal.
    EXPECT_EQ(opinion_list.get(mild_id) == grave, grave->id == mild_id);
    EXPECT_EQ(visitor.lists[1], std::vector<uint16_t>{grave->id});
    EXPECT_TRUE(visitor.lists[0].empty());
    EXPECT_EQ(firm.reported, std::vector<uint16_t>{grave->id});
    // 2 for the mild level plus 10 for the grave one.
    EXPECT_EQ(firm.complaint, 12);
}

TEST_F(OpinionTest, UnhappyAnimalTextNamesTheAnimalAsAnArgument) {
    load();
    FakeAnimal animal;
    Opinion* o = opinion_list.record_opinion(opinion_unhappy_animal, visitor, &animal);
    ASSERT_NE(o, nullptr);
    // The name's own "%1s" is not expanded.
    EXPECT_STREQ(o->text(), "Stripes %1s looks unhappy.");
    // REQ_FREQ is 1, so the first feeling already goes to list 1.
    EXPECT_EQ(visitor.lists[1], std::vector<uint16_t>{o->id});
}

TEST_F(OpinionTest, RemovingClearsFirmAndVisitor) {
    load();
    Opinion* o = opinion_list.record_opinion(10, visitor, nullptr);
    opinion_list.record_opinion(10, visitor, nullptr);
    opinion_list.remove(o);
    EXPECT_TRUE(visitor.lists[1].empty());
    EXPECT_TRUE(firm.reported.empty());
    EXPECT_EQ(opinion_list.count(), 0);

    // Counting starts afresh after a removal: one feeling is again below 2, so the id is in list
    // 0. remove_kind() looks in the given list alone, so the call for list 1 leaves it there.
    Opinion* again = opinion_list.record_opinion(10, visitor, nullptr);
    ASSERT_NE(again, nullptr);
    opinion_list.remove_kind(10, visitor, 1);
    EXPECT_EQ(visitor.lists[0].size(), 1u);
    opinion_list.remove_kind(10, visitor, 0);
    EXPECT_TRUE(visitor.lists[0].empty());
    EXPECT_EQ(opinion_list.count(), 0);
}

TEST_F(OpinionTest, TheRecordIsTwentyThreeBytes) {
    Opinion o;
    o.id = 0x0102;
    o.kind = 10;
    o.level = 2;
    o.visitor = 0x0304;
    o.firm = 5;
    o.count = 6;
    o.has_text = true;
    o.clock1 = 0x0A0B0C0D;
    o.clock2 = 7;
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    o.write_record(out);
    ASSERT_EQ(bytes.size(), Opinion::record_size);
    // Numbers are stored low byte first: id 0x0102 starts with 02, visitor 0x0304 has 04 at offset
    // 5, and clock1 begins at 15 with 0D.
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[5], 0x04);
    EXPECT_EQ(bytes[15], 0x0D);
    Opinion back;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.read_record(in));
    EXPECT_EQ(back.visitor, o.visitor);
    EXPECT_EQ(back.clock1, o.clock1);
    EXPECT_TRUE(back.has_text);
    // 20 bytes are fewer than the 23 of a record, so reading must report failure.
    ByteReader short_in(bytes.data(), 20);
    EXPECT_FALSE(back.read_record(short_in));
}

// Adds two cash machine items and the one facility kind that complains of their absence. The base
// SetUp runs first and the base TearDown last.
class FacilityOpinionTest : public OpinionTest {
protected:
    void SetUp() override {
        OpinionTest::SetUp();
        test::ItemCatalogue c;
        c.classes = {{6, "OTHER"}};
        // ATM (60) weighs 80 against the closing entry's 20; the other facility types are absent.
        c.types = {{60, "OTHER", "ATM", "Y", "N", "N", "", 80}};
        c.items = {{{"CLASS", "OTHER"}, {"TYPE", "ATM"}, {"NAME", "Atm_a"}},
                   {{"CLASS", "OTHER"}, {"TYPE", "ATM"}, {"NAME", "Atm_b"}}};
        c.write(dir);
        test::load_item_res();
        opinion_res.load_kinds(
            {{"FACILITY_NO_ATM", test::crlf("CLASS FACILITY\nREQ_FREQ 5\nSTR No cash machine.\nCOND 1\n")}});
        misc.set_seed(99);
    }
    void TearDown() override {
        item_res.deinit();
        OpinionTest::TearDown();
    }
    test::TempGameDir dir;
};

// The weights 80 and 20 give 80 in 100, so about 1600 of 2000 draws, with 100 allowed either way.
// Removing the opinion after each hit keeps its count below 5; otherwise it would move to list 1
// and later hits would go unseen.
TEST_F(FacilityOpinionTest, DrawnByWeight) {
    int felt = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        opinion_list.record_facility_opinion(visitor);
        if (!visitor.lists[0].empty()) {
            ++felt;
            opinion_list.remove_kind(26, visitor, 0);
        }
    }
    EXPECT_NEAR(felt, draws * 4 / 5, draws / 20);
}

TEST_F(FacilityOpinionTest, NothingWhenEveryItemIsForbidden) {
    firm.forbidden = {item_res.find_item_info("Atm_a"), item_res.find_item_info("Atm_b")};
    for (int i = 0; i < 200; ++i) opinion_list.record_facility_opinion(visitor);
    EXPECT_TRUE(visitor.lists[0].empty());
    // Allows Atm_b again; one permitted item is enough for the opinion to be felt.
    firm.forbidden.pop_back();
    for (int i = 0; i < 200; ++i) opinion_list.record_facility_opinion(visitor);
    // Felt again and again: counted, and reported once it reached its frequency of 5.
    ASSERT_TRUE(visitor.lists[0].empty());
    ASSERT_EQ(visitor.lists[1].size(), 1u);
    EXPECT_GT(opinion_list.get(visitor.lists[1][0])->count, 5);
    EXPECT_EQ(firm.reported.size(), 1u);
}

} // namespace
