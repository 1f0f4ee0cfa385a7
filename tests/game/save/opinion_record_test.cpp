// The visitors' opinions in a save: each comes back in its slot with its text, freed slots stay free.
#include "data/game_side.h"
#include "data/living/opinion_res.h"
#include "data/people_side.h"
#include "tests/game/save/save_fixture.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/opinion_guest.h"
#include "tests/support/units/expression_fixtures.h"

namespace {

using Visitor = test::OpinionGuest;

// Answers the opinions' firm lookups from the real firm_array, so ids resolve to the firms of the
// test world.
struct Firms : GameSide {
    OpinionFirm* opinion_firm(uint16_t id) override { return firm_array.get(id); }
};

struct Visitors : PeopleSide {
    Visitor* list[2] = {};
    // Empty places are skipped, and an id that matches no visitor gives null.
    OpinionVisitor* opinion_visitor(uint16_t id) override {
        for (Visitor* v : list)
            if (v && v->id == id) return v;
        return nullptr;
    }
};

class OpinionRecords : public test::SaveGame {
protected:
    void SetUp() override {
        SaveGame::SetUp();
        opinion_res.load_kinds({{"FEE", test::crlf("CLASS PRICE\nREQ_FREQ 1\nSTR The fee is high.\nSERIOUS 1\n"
                                                   "CRITICISM 3\nCOND 1\n")}});
        for (int i = 0; i < 2; ++i) {
            // The ids are 20 and 21, so the visitor number read back tells which of the two
            // opinions survived.
            visitor[i].id = static_cast<uint16_t>(20 + i);
            visitor[i].zoo_firm = firm;
            visitors.list[i] = &visitor[i];
        }
    }
    void TearDown() override {
        // The opinions go first, while the kinds they were recorded from are still loaded.
        opinion_list.clear();
        opinion_res.deinit();
        SaveGame::TearDown();
    }

    UnitScriptsInstalled expressions;
    Visitor visitor[2];
    Firms firms;
    Visitors visitors;
    // Declared after the objects they refer to: members are destroyed in reverse order, so each
    // scope ends before its object does.
    test::Installed<GameSide> firms_scope{firms};
    test::Installed<PeopleSide> visitors_scope{visitors};
};

TEST_F(OpinionRecords, ComeBackInTheirSlotsWithTheirTexts) {
    Opinion* first = opinion_list.record_opinion(10, visitor[0], nullptr);
    Opinion* second = opinion_list.record_opinion(10, visitor[1], nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Differs from the text in the loaded kind, so a load that rebuilt the text from the kind
    // instead of reading it would fail.
    second->formatted = "The fee is far too high.";
    second->has_text = true;
    // The id is copied because the pointer must not be used once the list is cleared.
    const uint16_t kept = second->id;
    // Leaves a gap in front of the second opinion. The load must keep that gap and not move the
    // survivor down: slot 1 stays null and the opinion is found under its old id.
    opinion_list.remove(first);
    const std::string stream = write_stream("opinions.bin");

    opinion_list.clear();
    ASSERT_TRUE(read_stream("opinions.bin"));
    EXPECT_EQ(opinion_list.count(), 1);
    EXPECT_EQ(opinion_list.get(1), nullptr);
    const Opinion* back = opinion_list.get(kept);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->formatted, "The fee is far too high.");
    EXPECT_EQ(back->visitor, 21);
    // -1 means that no byte differs, so the freed slot is also written the same way again.
    EXPECT_EQ(first_difference(write_stream("again.bin"), stream), -1);
}

} // namespace
