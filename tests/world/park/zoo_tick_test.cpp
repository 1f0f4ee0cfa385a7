/*
 * Drives a Zoo with fake units and checks what a park tick, the removal of leaving units, the
 * closing of the park and the mood watch bring about. The fake units and the firm write to one log
 * of strings, so a test can compare the order of calls across both as a single list. The economy
 * and panel hooks reach the running test through a file-wide pointer, which the fixture sets
 * before the zoo is set up and clears afterwards. The last test works without the fixture and so
 * without these hooks.
 */
#include "engine/display_preset.h"
#include "tests/support/engine/installed.h"
#include "tests/support/world/fake_units.h"
#include "tests/support/world/park_ticks.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The firm of the tests, without a group: logs what is booked.
struct LogFirm : ZooFirm {
    explicit LogFirm(std::vector<std::string>& log) : log(log) {}
    void move_asset(int from, int to, float v) override {
        // Moves between other accounts are left out of the log. Amounts are cut to whole numbers,
        // so 900.0 is logged as "900".
        if (from == 1 && to == 0) log.push_back("to cash " + std::to_string(int(v)));
    }
    void add_expense(int c, float v) override {
        log.push_back("expense " + std::to_string(c) + " " + std::to_string(int(v)));
    }
    void add_income(int c, float v) override {
        log.push_back("income " + std::to_string(c) + " " + std::to_string(int(v)));
    }
    ZooAccounts* group() override { return nullptr; }
    void record_departure_satisfaction(float s) override { log.push_back("departed " + std::to_string(int(s))); }
    std::vector<std::string>& log;
};

// The units of one test and a log of what the zoo asked of them and of the firm.
struct Park {
    Zoo zoo;
    test::FakeUnits units;
    // Another name for the log inside units, which firm binds to as well. The order of declaration
    // matters: units must exist before log, and log before firm.
    std::vector<std::string>& log = units.log;
    LogFirm firm{log};
    VisitorStatistics firm_stats, group_stats;
    bool report_showing = false;
    bool research_ready = false;
    std::vector<ResearchBox> boxes;

    // Puts the id both in the list of all units and in the list of its kind, as the zoo walks
    // either one. A kind other than staff or animal lands among the visitors.
    test::FakeUnit& add(uint16_t id, UnitKind kind) {
        zoo.list(list_units).add(&id);
        ZooIdList own = kind == UnitKind::staff ? list_staff : kind == UnitKind::animal ? list_animals : list_visitors;
        zoo.list(own).add(&id);
        return units.add(id, kind);
    }
};
// Null outside a ZooTick test. The hooks below use it without a check, so they may run only
// between SetUp and TearDown.
Park* park = nullptr;

std::string name(const UnitBody* u) { return std::to_string(test::FakeUnits::of(u).id); }

// Removes every entry with this id, not just the first. Positions count from 1, and walking down
// from the last keeps a removal from shifting entries still to be visited.
void drop_id(DynArray& list, uint16_t id) {
    for (int32_t k = list.count; k >= 1; --k) {
        uint16_t v;
        std::memcpy(&v, list.get(k), 2);
        if (v == id) list.remove(k);
    }
}

// The economy and the panels as the zoo sees them, answering from the park of the test.
struct ParkEconomy : EconomySide {
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &park->firm : nullptr; }
    // The hook itself must take the member of staff off both lists that Park::add filled;
    // otherwise the id would stay in the zoo after the dismissal.
    void dismiss(Zoo& zoo, UnitBody* u) override {
        park->log.push_back("dismiss " + name(u));
        for (ZooIdList l : {list_units, list_staff}) drop_id(zoo.list(l), test::FakeUnits::of(u).id);
    }
    VisitorStatistics* visitor_statistics(const Zoo&, int which) override {
        return which ? &park->group_stats : &park->firm_stats;
    }
    // Answers true on each call while research_ready is set, since nothing here clears it. Only an
    // open box or the report can then hold back another announcement.
    bool research_to_announce(const Zoo&, ResearchNews& news) override {
        if (!park->research_ready) return false;
        news.kind = 1;
        news.researcher = 12;
        news.entry = 4;
        return true;
    }
};

struct ParkPanels : ParkViewSide {
    // A recorded box counts as open for the rest of the test, as boxes is not emptied.
    bool popup_showing() override { return !park->boxes.empty(); }
    bool end_of_month_report_showing() override { return park->report_showing; }
    void open_research_box(const ResearchBox& box) override { park->boxes.push_back(box); }
};

class ZooTick : public ::testing::Test {
protected:
    void SetUp() override {
        park = &p;
        ASSERT_TRUE(p.zoo.init(nullptr, 1, 16, 16));
        // Matches the one id that ParkEconomy::firm answers; with another id the zoo would get no
        // firm and nothing would be booked.
        p.zoo.firm_id = 1;
    }
    void TearDown() override { park = nullptr; }
    Park p;
    ParkEconomy economy;
    ParkPanels panels;
    // Declared after the objects they install, so these scopes are destroyed first and no
    // installed hook outlives its object.
    test::Installed<EconomySide> economy_scope{economy};
    test::Installed<ParkViewSide> panels_scope{panels};
    test::InstalledUnits units{p.units};
};

TEST_F(ZooTick, EmptyTickDoesNothing) {
    p.zoo.process();
    EXPECT_TRUE(p.log.empty());
    EXPECT_TRUE(p.boxes.empty());
    EXPECT_EQ(p.zoo.open_flag, 1);
}

// Ticking until: the count of park ticks it took, and a failure naming what never came.
TEST_F(ZooTick, TickUntilCountsTicksAndFailsWhenTheBudgetRunsOut) {
    p.add(1, UnitKind::visitor);
    // The condition is tested before the first tick, so one that already holds costs 0 ticks.
    EXPECT_EQ(test::tick_until(p.zoo, 10, [&] { return p.log.empty(); }), 0);
    EXPECT_EQ(test::tick_until(p.zoo, 10, [&] { return p.log.size() == 3; }), 3);
    int ticks = 0;
    EXPECT_NONFATAL_FAILURE(ticks = test::tick_until(
                                p.zoo, 5, [] { return false; }, "the sunset"),
                            "the sunset did not come within 5 park ticks");
    EXPECT_EQ(ticks, -1);
    // One visitor logs one line per tick: 3 lines from the second call and 5 from the one that ran
    // out of ticks.
    EXPECT_EQ(p.log.size(), 8u);
}

TEST_F(ZooTick, UnitLeavingInItsTickGoesAfterAllTicked) {
    p.add(1, UnitKind::visitor);
    p.add(2, UnitKind::visitor).leaves_in_tick = true;
    p.add(3, UnitKind::visitor);
    p.zoo.process();
    // The visitor's satisfaction goes into the firm's rating with its removal (the units' part).
    std::vector<std::string> want = {"tick 3", "tick 2", "tick 1", "remove 2 refund"};
    EXPECT_EQ(p.log, want);
    EXPECT_EQ(p.zoo.list(list_units).count, 2);
    EXPECT_EQ(p.firm_stats.departed, 1);
}

// Ids go in as staff, animal, visitor but leave as visitor, animal, staff, so the order comes from
// the kind and not from the list.
TEST_F(ZooTick, LeavingUnitsGoTheirOwnWay) {
    p.add(1, UnitKind::staff).departing = true; // a keeper
    test::FakeUnit& zebra = p.add(2, UnitKind::animal);
    zebra.departing = true;
    zebra.price = 900;
    test::FakeUnit& guest = p.add(3, UnitKind::visitor);
    guest.departing = true;
    guest.satisfaction = 80;
    guest.spending = 40;
    p.firm_stats.mean_spending = 10;
    p.firm_stats.spending_count = 2;
    p.zoo.remove_leaving_units();
    // The animal's price is booked here, so its removal books no sale of it.
    std::vector<std::string> want = {"remove 3 refund", "to cash 900", "expense 9 900", "remove 2", "dismiss 1"};
    EXPECT_EQ(p.log, want);
    EXPECT_EQ(p.firm_stats.departed, 1);
    EXPECT_FLOAT_EQ(p.firm_stats.satisfaction_sum, 80);
    EXPECT_FLOAT_EQ(p.firm_stats.mean_spending, 20); // (2 × 10 + 40) / 3
    EXPECT_EQ(p.firm_stats.spending_count, 3);
    // The group's count started at 0, so its mean is just this guest's: (0 × 0 + 40) / 1.
    EXPECT_FLOAT_EQ(p.group_stats.mean_spending, 40);
    EXPECT_EQ(p.zoo.list(list_units).count, 0);
}

TEST_F(ZooTick, ClosingRefundsEachAdmissionOnce) {
    for (uint16_t id = 1; id <= 3; ++id) {
        test::FakeUnit& v = p.add(id, UnitKind::visitor);
        v.admission = 10.0f * id;
        v.spending = 50;
    }
    p.add(9, UnitKind::animal);
    p.zoo.close();
    EXPECT_EQ(p.zoo.open_flag, 0);
    int refunds = 0;
    // Finding the prefix at position 0 picks out the refund lines. The total shows that nobody is
    // paid twice, which the search for the three amounts below would not notice.
    for (const std::string& line : p.log) refunds += line.rfind("income 1 ", 0) == 0;
    EXPECT_EQ(refunds, 3);
    for (const char* line : {"income 1 -10", "income 1 -20", "income 1 -30"})
        EXPECT_NE(std::find(p.log.begin(), p.log.end(), line), p.log.end()) << line;
    EXPECT_EQ(p.zoo.list(list_visitors).count, 0);
    EXPECT_EQ(p.zoo.list(list_animals).count, 1);
    // Their spending was lowered by the admission before it was counted.
    EXPECT_FLOAT_EQ(p.firm_stats.mean_spending, (40.0f + 30.0f + 20.0f) / 3.0f);

    p.log.clear();
    p.zoo.close(); // an empty park: only the flag
    EXPECT_TRUE(p.log.empty());
    p.zoo.open();
    EXPECT_EQ(p.zoo.open_flag, 1);
}

TEST_F(ZooTick, ResearchBoxWaitsForTheReport) {
    use_display_preset(0);
    p.research_ready = true;
    p.report_showing = true;
    p.zoo.process();
    EXPECT_TRUE(p.boxes.empty());
    p.report_showing = false;
    p.zoo.process();
    // The news was not lost while the report was up: the next tick asks again and opens the box.
    ASSERT_EQ(p.boxes.size(), 1u);
    const ResearchBox& b = p.boxes[0];
    EXPECT_EQ(b.left, 206);
    EXPECT_EQ(b.top, 200);
    EXPECT_EQ(b.right, 593);
    EXPECT_EQ(b.bottom, 399);
    EXPECT_STREQ(b.style, "default");
    EXPECT_STREQ(b.sound, "I_POSIT");
    EXPECT_EQ(b.buttons, 1);
    EXPECT_EQ(b.news.kind, 1);
    EXPECT_EQ(b.news.researcher, 12);
    // The open box keeps a second one away.
    p.zoo.process();
    EXPECT_EQ(p.boxes.size(), 1u);
}

TEST_F(ZooTick, MoodWatchShowsOnlyChanges) {
    test::FakeUnit& first = p.add(1, UnitKind::animal);
    test::FakeUnit& second = p.add(2, UnitKind::animal);
    test::FakeUnit& third = p.add(3, UnitKind::animal);
    third.in_scene = false;
    { AnimalMoodWatch unchanged(p.zoo); }
    EXPECT_TRUE(p.log.empty());
    {
        // The watch must be created before the moods change and end before the log is read, hence
        // the block. The icons come in the order 2, 1 because the animals are walked from the
        // last.
        AnimalMoodWatch watch(p.zoo);
        first.happiness = 60;
        second.happiness = 40;
        third.happiness = 90; // not in the scene
    }
    std::vector<std::string> want = {"ICON_UNHAPPY 2", "ICON_HAPPY 1"};
    EXPECT_EQ(p.log, want);
}

// An item that counts its per-tick steps.
struct SteppedItem : Item {
    void process() override { ++steps; }
    int steps = 0;
};

TEST_F(ZooTick, EachTickStepsEveryGroundItem) {
    auto* ground = new SteppedItem;
    auto* other = new SteppedItem;
    const uint32_t ground_id = item_array.add(ground), other_id = item_array.add(other);
    p.zoo.list(list_ground_items).add(&ground_id);
    p.zoo.list(list_other_items).add(&other_id);
    p.zoo.process();
    p.zoo.process();
    EXPECT_EQ(ground->steps, 2);
    EXPECT_EQ(other->steps, 0); // items that are not on the ground have no step of their own
    // The item array is global, so it is emptied for the next test, and only after the step counts
    // have been read.
    item_array.clear();
}

// Id 5 is listed but no unit answers to it. The tick, the start of the day, the watch and the
// closing must pass over it, and closing leaves it in the list.
TEST(ZooTickWithoutHooks, EverythingIsNeutral) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 8, 8));
    uint16_t id = 5;
    zoo.list(list_units).add(&id);
    zoo.list(list_visitors).add(&id);
    zoo.process();
    zoo.start_of_day();
    { AnimalMoodWatch watch(zoo); }
    zoo.close();
    EXPECT_EQ(zoo.open_flag, 0);
    EXPECT_EQ(zoo.list(list_units).count, 1);
}

} // namespace
