// Visitor groups arriving at a park: the target recomputed once a period from the roads, the ratings and
// the extra groups, one group a tick while the park holds fewer, the group sizes drawn by their weights.
#include "data/game_side.h"
#include "tests/support/engine/installed.h"
#include "tests/support/world/fake_units.h"
#include "world/economy_side.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/rides/car_system.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class RatedFirm : public ZooFirm {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int, float) override {}
    ZooAccounts* group() override { return nullptr; }
    float calc_rating() override { return rating; }
    float visitor_awareness() const override { return awareness; }
    float fee_rating() override { return fee; }
    float complaint_level() const override { return complaints; }
    float rating = 0, awareness = 0, fee = 0, complaints = 0;
};

class RatedEconomy : public EconomySide {
public:
    explicit RatedEconomy(ZooFirm& f) : only(f) {}
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &only : nullptr; }

private:
    ZooFirm& only;
};

class ArrivalClock : public GameSide {
public:
    float minute_of_day() override { return minute; }
    bool main_menu_open() override { return menu; }
    float minute = 0;
    bool menu = false;
};

// Each group arriving is logged by its size and counted as one group of the zoo.
class ArrivingUnits : public test::FakeUnits {
public:
    uint16_t spawn_visitor_group(Zoo& zoo, int size) override {
        sizes.push_back(size);
        ++zoo.visitor_count;
        return static_cast<uint16_t>(sizes.size());
    }
    std::vector<int> sizes;
};

// A 40 × 40 park with a border of 8 (1024 inner cells, room for 12 possible road tiles) and its firm; a
// period of 30 minutes, 10 inner cells per group, the road factor between 0.25 and full at a ratio of 0.5,
// the overall rating weighing 1, and 5 groups behind the main menu.
class Arrivals : public testing::Test {
protected:
    void SetUp() override {
        zoo_settings.border_size = 8;
        VisitorArrivalSettings& s = visitor_arrival_settings;
        s.period = 30;
        s.cells_per_visitor = 10;
        s.min_road_factor = 0.25f;
        s.max_road_ratio = 0.5f;
        s.rating_weight = 1;
        s.rain_factor = s.snow_factor = 0.5f;
        s.menu_target = 5;
        zoo.firm_id = 1;
        zoo.open_flag = 1;
    }
    void TearDown() override { zoo_list.clear(); }

    // The tiles of a road across the inner area (x 8 on), z from 8 on, `count` tiles long.
    void inner_roads(int count) {
        for (int k = 0; k < count; ++k) ASSERT_NE(zoo.set_road(8 + 4 * k, 8, 1), 0);
    }

    Zoo& zoo = *zoo_list.add(nullptr, 1, 40, 40);
    RatedFirm firm;
    RatedEconomy economy{firm};
    ArrivalClock clock;
    ArrivingUnits units;
    test::Installed<EconomySide> economy_scope{economy};
    test::Installed<GameSide> clock_scope{clock};
    test::InstalledUnits units_scope{units};
};

TEST_F(Arrivals, AClosedParkNeitherCountsNorLetsIn) {
    zoo.open_flag = 0;
    clock.minute = 600;
    zoo.visitor_arrivals();
    clock.menu = true;
    zoo.visitor_arrivals();
    EXPECT_EQ(zoo.visitor_target, 0);
    EXPECT_TRUE(units.sizes.empty());
}

struct TargetCase {
    const char* name;
    int inner_tiles, outside_tiles;
    float rating;
    int8_t extra;
    int16_t target;
};

class ArrivalTargets : public Arrivals, public testing::WithParamInterface<TargetCase> {};

TEST_P(ArrivalTargets, TheTargetFollowsRoadsRatingsAndExtraGroups) {
    const TargetCase& c = GetParam();
    inner_roads(c.inner_tiles);
    for (int k = 0; k < c.outside_tiles; ++k) {
        zoo.cell(4 * k, 36)->set_flag(cell_outside_area, true); // a tile's first cell decides
        ASSERT_NE(zoo.set_road(4 * k, 36, 1), 0);
    }
    firm.rating = c.rating;
    zoo.extra_visitors = c.extra;
    clock.minute = 30;
    zoo.visitor_arrivals();
    EXPECT_EQ(zoo.visitor_target, c.target);
    EXPECT_EQ(zoo.last_target_time, 30);
}

// base = 1024 / 10 = 102.4 groups; 6 inner tiles of 12 possible are a ratio of 0.5, the full road factor.
const TargetCase target_cases[] = {
    {"full_roads", 6, 0, 100, 0, 102},
    {"half_the_roads_needed", 3, 0, 100, 0, 51},
    {"roads_outside_only_give_the_floor_factor", 0, 6, 100, 0, 25}, // 0.25 × 102.4
    {"never_below_two", 6, 0, 1, 0, 2},
    {"extra_groups_come_on_top", 6, 0, 0, 3, 5},
};

INSTANTIATE_TEST_SUITE_P(Targets, ArrivalTargets, testing::ValuesIn(target_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Arrivals, WithoutAFirmOnlyTheExtraGroupsCome) {
    zoo.firm_id = 2;
    zoo.extra_visitors = 3;
    clock.minute = 30;
    zoo.visitor_arrivals();
    EXPECT_EQ(zoo.visitor_target, 3);
}

TEST_F(Arrivals, OneGroupATickUntilTheTargetAndNoneBetweenCounts) {
    inner_roads(6);
    firm.rating = 3; // 3 × 102.4 × 0.01: a target of 3
    clock.minute = 10;
    zoo.visitor_arrivals(); // before the first period is over
    EXPECT_TRUE(units.sizes.empty());
    EXPECT_EQ(zoo.visitor_target, 0);
    clock.minute = 30;
    for (int tick = 0; tick < 3; ++tick) zoo.visitor_arrivals();
    EXPECT_EQ(zoo.visitor_target, 3);
    EXPECT_EQ(units.sizes.size(), 1u); // the count came once; the next two ticks were inside the period
    clock.minute = 60;
    for (int tick = 0; tick < 5; ++tick) {
        zoo.visitor_arrivals();
        clock.minute += 30;
    }
    EXPECT_EQ(zoo.visitor_count, 3);
    EXPECT_EQ(units.sizes.size(), 3u);
    EXPECT_EQ(zoo.last_target_time, 180); // at the target the count still runs
}

TEST_F(Arrivals, BehindTheMainMenuTheMenuTargetCountsEveryTick) {
    clock.menu = true;
    clock.minute = 1; // no period applies
    for (int tick = 0; tick < 8; ++tick) zoo.visitor_arrivals();
    EXPECT_EQ(zoo.visitor_target, 5);
    EXPECT_EQ(zoo.visitor_count, 5);
    EXPECT_EQ(units.sizes.size(), 5u);
}

TEST_F(Arrivals, TheParksTickLetsTheGroupsIn) {
    clock.menu = true;
    zoo.process();
    zoo.process();
    EXPECT_EQ(units.sizes.size(), 2u);
}

TEST_F(Arrivals, TrafficWithoutAWaitingBusKeepsVisitorsOut) {
    clock.menu = true;
    zoo.car_system = new CarSystem; // no bus stream laid: no bus ever waits
    zoo.visitor_arrivals();
    EXPECT_EQ(zoo.visitor_target, 5);
    EXPECT_TRUE(units.sizes.empty());
}

TEST_F(Arrivals, AnInnerAreaTooSmallForARoadTileGivesTheFloorFactor) {
    zoo_settings.border_size = 32; // 8 × 8 inner cells: not one possible tile
    inner_roads(2);
    firm.rating = 1000;
    clock.minute = 30;
    zoo.visitor_arrivals();
    // 64 / 10 = 6.4 groups at the floor factor 0.25, times a rating of 1000 × 0.01.
    EXPECT_EQ(zoo.visitor_target, 16);
}

struct SizeCase {
    const char* name;
    float weights[4];
    std::set<int> sizes;
};

class GroupSizes : public Arrivals, public testing::WithParamInterface<SizeCase> {};

TEST_P(GroupSizes, SizesFollowTheWeightsAndTheRestGoesAlone) {
    const SizeCase& c = GetParam();
    for (int k = 0; k < 4; ++k) visitor_arrival_settings.party_weights[k] = c.weights[k];
    std::set<int> drawn;
    for (int n = 0; n < 200; ++n) drawn.insert(Zoo::draw_visitor_group_size());
    EXPECT_EQ(drawn, c.sizes);
}

const SizeCase size_cases[] = {
    {"no_weights_all_alone", {0, 0, 0, 0}, {1}},
    {"all_fours", {0, 0, 0, 100}, {4}},
    {"half_threes_the_rest_alone", {0, 0, 50, 0}, {1, 3}},
    {"every_size", {25, 25, 25, 25}, {1, 2, 3, 4}},
};

INSTANTIATE_TEST_SUITE_P(Weights, GroupSizes, testing::ValuesIn(size_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
