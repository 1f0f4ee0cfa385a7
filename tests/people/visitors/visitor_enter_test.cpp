// A new group's way into the park: its leader pays for every member, walks in from outside the park, and
// waits and gives up when it cannot.
#include "people/visitors/visitor.h"

#include "tests/support/engine/installed.h"
#include "tests/support/people/visitor_fixtures.h"
#include "world/economy_side.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t task_leave_zoo = 462;

// Books as lines: "firm income 1 36", "group admitted 3 at 12".
class GateBooks : public ZooAccounts {
public:
    GateBooks(std::vector<std::string>& log, const char* who) : log(log), who(who) {}
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override {
        log.push_back(who + " income " + std::to_string(category) + " " + std::to_string(int(amount)));
    }
    void count_admissions(float fee, int count) override {
        log.push_back(who + " admitted " + std::to_string(count) + " at " + std::to_string(int(fee)));
    }
    std::vector<std::string>& log;
    std::string who;
};

class GateFirm : public ZooFirm {
public:
    explicit GateFirm(std::vector<std::string>& log) : books(log, "firm"), group_books(log, "group") {}
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override { books.add_income(category, amount); }
    void count_admissions(float fee, int count) override { books.count_admissions(fee, count); }
    float admission_fee() const override { return 12; }
    ZooAccounts* group() override { return &group_books; }
    GateBooks books, group_books;
};

class GateEconomy : public EconomySide {
public:
    explicit GateEconomy(ZooFirm& f) : only(f) {}
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &only : nullptr; }

private:
    ZooFirm& only;
};

class EnteringTheZoo : public testing::Test {
protected:
    void SetUp() override { park.people.small.zoo.firm_id = 1; }
    void TearDown() override { world_frame_game_ms = 0; }

    // Runs the leader's task a tick at a time (no order is ever queued here).
    void ticks(UVisitor& v, int n) {
        for (int k = 0; k < n; ++k) v.process_task();
    }

    test::VisitorPark park;
    std::vector<std::string> books;
    GateFirm firm{books};
    GateEconomy economy{firm};
    test::Installed<EconomySide> economy_scope{economy};
};

TEST_F(EnteringTheZoo, TheLeaderPaysForTheWholeGroupAndIsInOnceInside) {
    UVisitor& leader = park.add_visitor(2, 5);
    park.add_visitor(3, 5, 'F', &leader);
    park.add_visitor(4, 5, 'M', &leader);
    ASSERT_EQ(leader.task.task, UVisitor::task_enter_zoo);
    ticks(leader, 10);
    EXPECT_EQ(books, (std::vector<std::string>{"firm admitted 3 at 12", "firm income 1 36", "group admitted 3 at 12",
                                               "group income 1 36"}));
    EXPECT_FLOAT_EQ(leader.admission_paid, 36);
    // Standing inside the park already, it has nothing to walk: the task ends and the visitor is in.
    EXPECT_EQ(leader.task.task, 0u);
    EXPECT_EQ(leader.in_park, 1);
}

TEST_F(EnteringTheZoo, WithoutAnEntranceTheLeaderWaitsOutsideAndThenGivesUp) {
    park.people.small.zoo.cell(2, 5)->set_flag(cell_outside_area, true);
    UVisitor& leader = park.add_visitor(2, 5);
    ticks(leader, 4); // start, pay, the walk that finds no entrance
    EXPECT_EQ(leader.task.task, UVisitor::task_enter_zoo);
    EXPECT_GE(leader.task.parameter, 5000); // the wait drawn in milliseconds
    EXPECT_LE(leader.task.parameter, 15000);
    world_frame_game_ms = 4000;
    ticks(leader, 1);
    EXPECT_EQ(leader.task.task, UVisitor::task_enter_zoo); // still waiting
    world_frame_game_ms = 12000;
    ticks(leader, 2);
    EXPECT_EQ(leader.task.task, task_leave_zoo);
    EXPECT_EQ(leader.saved_task_count, 1); // the way in kept underneath
    EXPECT_EQ(leader.in_park, 0);
}

TEST_F(EnteringTheZoo, WithoutAFirmNothingIsBookedAndTheGroupStillComesIn) {
    park.people.small.zoo.firm_id = 0;
    UVisitor& leader = park.add_visitor(2, 5);
    park.add_visitor(3, 5, 'F', &leader);
    ticks(leader, 10);
    EXPECT_TRUE(books.empty());
    EXPECT_FLOAT_EQ(leader.admission_paid, 0);
    EXPECT_FLOAT_EQ(leader.money_spent, 0);
    EXPECT_EQ(leader.task.task, 0u);
    EXPECT_EQ(leader.in_park, 1);
}

} // namespace
