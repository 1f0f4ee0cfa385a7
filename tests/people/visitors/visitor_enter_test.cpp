// A new group's way into the park: its leader walks in from outside the park and, once in, pays for every
// member; it waits and gives up, having paid nothing, when it cannot get in.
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
    ticks(leader, 4); // start, the walk that finds no entrance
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
    // Turned back at the gate, the group has paid nothing.
    EXPECT_TRUE(books.empty());
    EXPECT_FLOAT_EQ(leader.admission_paid, 0);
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

// A walk in that fails with someone of another group or a staff member within two cells waits its turn
// (1 to 3 s) instead of counting as a failed walk, up to twelve times; a failure with the way clear, or
// beside its own group, counts.
TEST_F(EnteringTheZoo, AWalkTheCrowdStopsWaitsItsTurnInsteadOfCounting) {
    const struct {
        const char* who;
        int dx;     // where the other one stands, 0 for nobody
        bool own;   // of the leader's group
        bool staff; // a staff member
        int fails;
        int counted, waits;
    } cases[] = {
        {"nobody", 0, false, false, 1, 1, 0},
        {"another group beside", 1, false, false, 1, 0, 1},
        {"another group two cells off", 2, false, false, 1, 0, 1},
        {"another group three cells off", 3, false, false, 1, 1, 0},
        {"its own member beside", 1, true, false, 1, 1, 0},
        {"a staff member beside", 1, false, true, 1, 0, 1},
        {"another group for ever", 1, false, false, 14, 2, 12},
    };
    int z = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        park.people.small.zoo.cell(2, z)->set_flag(cell_outside_area, true);
        UVisitor& leader = park.add_visitor(2, z);
        if (c.dx && c.staff) park.people.add_person(9, 2 + c.dx, z);
        else if (c.dx) park.add_visitor(2 + c.dx, z, 'F', c.own ? &leader : nullptr);
        ticks(leader, 1); // start: now walking in
        for (int k = 0; k < c.fails; ++k) {
            leader.task.parameter = 0;
            leader.enter_zoo_finished(0); // the walk's order failed
        }
        EXPECT_EQ(leader.task.task, UVisitor::task_enter_zoo);
        EXPECT_EQ(leader.task.counter, c.counted);
        EXPECT_EQ(int(leader.task.value), c.waits);
        if (c.waits && c.counted == 0) {
            EXPECT_GE(leader.task.parameter, 1000);
            EXPECT_LE(leader.task.parameter, 3000);
        }
        z += 3; // rows three cells apart
    }
}

} // namespace
