#include "game/interface_side.h"
#include "game/shell/message_log.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/engine/installed.h"
#include "world/human_side.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <map>
#include <string>

namespace {

using FirmList = test::Economy;

TEST_F(FirmList, ANewFirmOfAZooJoinsTheZoosGroupWithItsStartingState) {
    group_array.add(5000.0f);
    group_array.add(7000.0f);
    // The 2 is the group the zoo belongs to. Two groups exist, so a firm that simply joined the
    // first one would be noticed.
    Zoo* zoo = zoo_list.add(nullptr, 2, 8, 8);
    ASSERT_NE(zoo, nullptr);
    // Set before the firm is added, because the founding day is taken from the clock at that
    // moment.
    game_clock.day = 2451545;
    Firm* firm = firm_array.add(1, "Dummy Zoo");
    EXPECT_EQ(firm->id, 1);
    EXPECT_EQ(zoo->firm_id, 1);
    EXPECT_EQ(firm->zoo(), zoo);
    EXPECT_EQ(firm->group(), group_array.get(2));
    ASSERT_EQ(group_array.get(2)->firm_count(), 1);
    EXPECT_EQ(group_array.get(2)->firm(1), firm);
    EXPECT_STREQ(firm->name, "Dummy Zoo");
    EXPECT_EQ(firm->founded, 2451545u);
    EXPECT_FLOAT_EQ(firm->fee, 12.0f);
    EXPECT_EQ(firm->state, 0xF7);
    EXPECT_EQ(firm->dirty_b, 0x01);
    EXPECT_EQ(firm->message_count(), 0);
    EXPECT_EQ(firm->opinion_count(), 0);
    EXPECT_EQ(firm->notice_count, 0);
    // The world reaches the firm and its group's cash through the installed economy.
    install_economy();
    EXPECT_EQ(zoo->firm(), firm);
    EXPECT_FLOAT_EQ(economy_side().group_cash(*zoo), 7000.0f);
    EXPECT_EQ(economy_side().visitor_statistics(*zoo, 0), &firm->departures);
    EXPECT_EQ(economy_side().visitor_statistics(*zoo, 1), &group_array.get(2)->departures);
    uninstall_economy();
    // With the zoo gone the firm's index leads nowhere, and the lookup gives null instead of an
    // old pointer.
    zoo_list.clear();
    EXPECT_EQ(firm->zoo(), nullptr);
}

TEST_F(FirmList, LookupsOutsideTheListsAreNull) {
    Firm& firm = firm_in_group(0.0f);
    // Index 0 means no group, and 9 lies past the single group that exists.
    firm.group_index = 0;
    EXPECT_EQ(firm.group(), nullptr);
    firm.group_index = 9;
    EXPECT_EQ(firm.group(), nullptr);
    firm.zoo_index = 3;
    EXPECT_EQ(firm.zoo(), nullptr);
    EXPECT_EQ(group_array.get(1)->firm(0), nullptr);
    EXPECT_EQ(group_array.get(1)->firm(2), nullptr);
    EXPECT_EQ(firm.advertising_budget(1), nullptr) << "no media loaded";
}

TEST_F(FirmList, AFreedSlotIsReusedForTheNextFirm) {
    Firm& first = firm_in_group(0.0f);
    firm_in_group(0.0f);
    firm_in_group(0.0f);
    // The id and the group are taken out first, because first must not be used once its firm is
    // removed.
    const uint16_t first_id = first.id;
    Group* group = first.group();
    firm_array.remove(first_id);
    EXPECT_EQ(firm_array.get(first_id), nullptr);
    EXPECT_EQ(group->firm_count(), 0);
    Firm* next = firm_array.add(0, "Next");
    EXPECT_EQ(next->id, first_id);
    EXPECT_EQ(firm_array.get(2)->id, 2);
    EXPECT_EQ(firm_array.slot_count(), 3);
}

TEST_F(FirmList, ANameIsCutToFitItsFieldAndTerminated) {
    Firm& firm = firm_in_group(0.0f);
    const std::string long_name(100, 'x');
    firm.set_name(long_name.c_str());
    // The field holds 64 characters and a terminator; without the terminator this conversion would
    // read past the name.
    EXPECT_EQ(std::string(firm.name), std::string(64, 'x'));
    firm.set_name(nullptr);
    EXPECT_STREQ(firm.name, "");
}

class MessagePanelStub : public InterfaceSide {
public:
    bool message_panel_open() override { return open; }
    void refresh_message_panel(uint16_t firm) override { refreshed.push_back(firm); }
    bool open = false;
    std::vector<uint16_t> refreshed;
};

TEST_F(FirmList, MessagesPastTheLimitDropTheOldestFirst) {
    Firm& firm = firm_in_group(0.0f);
    std::vector<uint16_t> posted;
    // Six messages of types 10 to 15 go in against the fixture's limit of 5. Type 10 is dropped,
    // from the shared log as well, so position i then holds type 10 + i.
    for (int k = 0; k < 6; ++k) posted.push_back(firm.post_message(10 + k, 0, "Text"));
    ASSERT_EQ(firm.message_count(), 5);
    EXPECT_EQ(message_log.get(posted[0]), nullptr);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_NE(firm.message(i), nullptr);
        EXPECT_EQ(firm.message(i)->type, 10 + i);
        EXPECT_EQ(firm.message(i)->firm, firm.id);
    }
    EXPECT_EQ(firm.new_message, 1);
    EXPECT_EQ(firm.unread_message_count(), 5);
    firm.message(2)->read = 1;
    EXPECT_EQ(firm.unread_message_count(), 4);
    firm.remove_message(1);
    EXPECT_EQ(firm.message_count(), 4);
    // Removing type 11 closes the gap, so type 12 moves to the first position.
    EXPECT_EQ(firm.message(1)->type, 12);
}

TEST_F(FirmList, AnOpenMessagePanelIsRefreshedInsteadOfFlagged) {
    Firm& firm = firm_in_group(0.0f);
    MessagePanelStub panel;
    panel.open = true;
    // Declared after panel, so it is destroyed first and does not outlive the stub it refers to.
    test::Installed<InterfaceSide> scope(panel);
    firm.post_message(3, 0, "Hello");
    EXPECT_EQ(firm.new_message, 0);
    ASSERT_FALSE(panel.refreshed.empty());
    EXPECT_EQ(panel.refreshed.back(), firm.id);
}

TEST_F(FirmList, OpinionsMarkTheOpinionCountDirty) {
    Firm& firm = firm_in_group(0.0f);
    firm.dirty_b = 0;
    firm.add_opinion(7);
    firm.add_opinion(9);
    EXPECT_EQ(firm.dirty_b, Firm::dirty_opinions);
    firm.dirty_b = 0;
    // remove_opinion takes a position and withdraw_opinion an id: position 1 drops opinion 7, and
    // 9 is then withdrawn by its own value.
    firm.remove_opinion(1);
    EXPECT_EQ(firm.dirty_b, Firm::dirty_opinions);
    ASSERT_EQ(firm.opinion_count(), 1);
    EXPECT_EQ(firm.opinion_ids[0], 9);
    firm.withdraw_opinion(9);
    EXPECT_EQ(firm.opinion_count(), 0);
}

// Managers whose research slots are complete: unit ids with a slot count.
class Managers : public HumanSide {
public:
    // Gives -1 for an unknown unit or a slot outside 1 to its count. The slots of one unit share a
    // single progress value.
    float research_slot_progress(uint16_t unit, int slot) override {
        auto it = slots.find(unit);
        if (it == slots.end() || slot < 1 || slot > it->second.first) return -1.0f;
        return it->second.second;
    }
    std::map<uint16_t, std::pair<int, float>> slots;
};

TEST_F(FirmList, ResearchNoticesAreRefusedPastTwentyAndForSlotsNotComplete) {
    Firm& firm = firm_in_group(0.0f);
    Managers managers;
    managers.slots[5] = {2, 100.0f};
    managers.slots[6] = {2, 60.0f};
    test::Installed<HumanSide> scope(managers);
    EXPECT_EQ(firm.add_research_notice(99, 1, 0), 0) << "unknown unit";
    EXPECT_EQ(firm.add_research_notice(5, 3, 0), 0) << "no such slot";
    EXPECT_EQ(firm.add_research_notice(6, 1, 0), 0) << "not complete";
    // A successful call returns the new notice's position, and 0 means refused.
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(firm.add_research_notice(5, 1, static_cast<uint8_t>(k)), k);
    // Slot 2 of unit 5 exists and is complete, so only the limit of 20 can refuse it.
    EXPECT_EQ(firm.add_research_notice(5, 2, 0), 0) << "the 21st";
    EXPECT_EQ(firm.notice_count, 20);
}

TEST_F(FirmList, TheNextNoticeSkipsAndDropsThoseWhoseManagerWent) {
    Firm& firm = firm_in_group(0.0f);
    Managers managers;
    managers.slots[5] = {1, 100.0f};
    managers.slots[8] = {1, 100.0f};
    test::Installed<HumanSide> scope(managers);
    firm.add_research_notice(5, 1, 1);
    firm.add_research_notice(8, 1, 2);
    // The first notice now points to a unit with no slots. Asking for the next notice changes the
    // list: it discards that entry, so the count falls from 2 to 1 before unit 8 is returned.
    managers.slots.erase(5); // fired
    ResearchNotice* next = firm.next_research_notice();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->unit, 8);
    EXPECT_EQ(firm.notice_count, 1);
    firm.remove_research_notice(1);
    EXPECT_EQ(firm.notice_count, 0);
    EXPECT_EQ(firm.notices[0].unit, 0) << "the freed entry is zeroed";
    EXPECT_EQ(firm.next_research_notice(), nullptr);
}

TEST_F(FirmList, EachStepRunsOnEveryFirmAndGroup) {
    Firm& a = firm_in_group(100000.0f);
    Firm& b = firm_in_group(100000.0f);
    a.complaints = 10.0f;
    b.complaints = 1.0f;
    firm_constants.complaint_decay = 2.0f;
    // Each firm loses 2 complaints, but not below zero: 10 becomes 8, and 1 becomes 0 instead of
    // -1.
    firm_array.hourly();
    EXPECT_FLOAT_EQ(a.complaints, 8.0f);
    EXPECT_FLOAT_EQ(b.complaints, 0.0f);
    a.this_year[ledger_sales] = 5.0f;
    group_of(b).this_year[ledger_sales] = 6.0f;
    firm_array.yearly();
    group_array.yearly();
    EXPECT_FLOAT_EQ(a.last_year_category(ledger_sales), 5.0f);
    EXPECT_FLOAT_EQ(group_of(b).last_year_category(ledger_sales), 6.0f);
}

TEST_F(FirmList, TheDebugKeyAddsCashToTheFirstGroup) {
    debug_add_cash(); // no group: nothing
    create_company_groups(20000.0f, 1000000.0f);
    ASSERT_EQ(group_array.slot_count(), 2);
    EXPECT_FLOAT_EQ(group_array.get(1)->cash(), 20000.0f);
    EXPECT_FLOAT_EQ(group_array.get(2)->cash(), 1000000.0f);
    // The key adds 100000 to group 1 only, so 20000 becomes 120000 and the second group keeps its
    // cash.
    debug_add_cash();
    EXPECT_FLOAT_EQ(group_array.get(1)->cash(), 120000.0f);
    EXPECT_FLOAT_EQ(group_array.get(2)->cash(), 1000000.0f);
}

} // namespace
