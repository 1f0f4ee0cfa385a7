// The road finder: searches over the road strips, the mode tests, and the waypoint route.
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "world/park/zoo.h"
#include "world/routes/road_finder.h"
#include "world/routes/road_network.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <vector>

namespace {

// Searches the shared road_finder over a 64 by 64 zoo whose tiles each test lays for itself, and
// compares the outcome with the road network. A test lays tiles, calls find_path and then takes
// the waypoints from retrieve; plan joins the two calls. A search leaves its trail in the parent
// fields of the nodes, so strips has to read it before the next search replaces it. reachable
// walks the links on its own and serves as the reference for whether a search should succeed.
class RoadFinderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zoo.init(nullptr, 1, 64, 64)); }
    void TearDown() override {
        // The fixture owns the waypoint buffer: retrieve gets its address and capacity on each
        // call, and it is released once here.
        engine_free(route);
        road_finder.deinit();
    }

    void lay(int x, int z) { ASSERT_NE(zoo.set_road(x, z, 1), 0); }
    void outside(int x1, int z1, int x2, int z2) {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) zoo.cell(x, z)->set_flag(cell_outside_area, true);
    }
    // A row from x 0 to 16 at z 8 with a tile below its middle: the middle tile is a junction strip.
    void tee() {
        // Tiles are 4 cells wide, so the row covers x 0 to 19. The tile at 8,12 cuts it into 0 to
        // 7, 8 to 11 and 12 to 19.
        for (int x = 0; x <= 16; x += 4) lay(x, 8);
        lay(8, 12);
    }
    // The result of find_path is dropped because retrieve returns null after a failed search, so
    // callers test the pointer.
    RouteEntry* plan(int fx, int fz, int tx, int tz, int mode, int32_t& count, int32_t& length) {
        road_finder.find_path(zoo, fx, fz, tx, tz, mode);
        return road_finder.retrieve(&count, &length, &route, &capacity);
    }
    // The strips of the route found, target first.
    std::vector<uint16_t> strips(int fx, int fz, int tx, int tz) const {
        const RoadNode* s = zoo.road_network.node_at(fx, fz);
        std::vector<uint16_t> out;
        // The walk stops by comparing with the start strip, so a parent left in the start by an
        // earlier search is not followed.
        for (const RoadNode* n = zoo.road_network.node_at(tx, tz); n; n = n == s ? nullptr : n->parent)
            out.push_back(n->id);
        return out;
    }
    static bool passes(const RoadNode& n, int mode) {
        // A strip whose area is neither 0 nor 1 is closed to both restricted modes.
        return mode == 16 ? n.area == 1 : mode == 32 ? n.area == 0 : true;
    }
    bool reachable(int fx, int fz, int tx, int tz, int mode) const {
        const RoadNode* s = zoo.road_network.node_at(fx, fz);
        const RoadNode* g = zoo.road_network.node_at(tx, tz);
        if (!s) return false;
        // This comes before any mode test: the start strip is exempt, so a walk within it succeeds
        // in every mode.
        if (s == g) return true;
        std::set<const RoadNode*> seen{s};
        std::deque<const RoadNode*> todo{s};
        while (!todo.empty()) {
            const RoadNode* n = todo.front();
            todo.pop_front();
            if (n == g) return true;
            // The mode is tested on each strip entered, the target included. Only a first insert
            // queues a strip, so loops in the road cannot keep the walk going.
            for (const RoadNode* m : n->link)
                if (m && passes(*m, mode) && seen.insert(m).second) todo.push_back(m);
        }
        return false;
    }

    Zoo zoo;
    RouteEntry* route = nullptr;
    int16_t capacity = 0;
};

TEST_F(RoadFinderTest, OneCellAwayGivesTargetThenStart) {
    tee();
    int32_t count = -1, length = -1;
    RouteEntry* r = plan(1, 9, 2, 10, 0, count, length);
    ASSERT_NE(r, nullptr);
    // count is the index of the last waypoint, not the number of them: 1 means r[0] and r[1] are
    // filled.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r[0].x, 2);
    EXPECT_EQ(r[0].z, 10);
    EXPECT_EQ(r[1].x, 1);
    EXPECT_EQ(r[1].z, 9);
    // One step in x and one in z, plus the first cell, give 3.
    EXPECT_EQ(length, 3);
    EXPECT_EQ(capacity, RoadFinder::route_grow_step);
}

TEST_F(RoadFinderTest, TargetOffTheNetworkFails) {
    tee();
    EXPECT_FALSE(road_finder.find_path(zoo, 1, 9, 30, 30, 0));
    // Starting from -1 shows that retrieve writes both zeros even when it has no route.
    int32_t count = -1, length = -1;
    EXPECT_EQ(road_finder.retrieve(&count, &length, &route, &capacity), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(road_finder.find_path(zoo, 30, 30, 1, 9, 0)); // start off the roads
}

TEST_F(RoadFinderTest, InsideModeNeverEntersAnOutsideStrip) {
    outside(8, 8, 11, 11); // the junction lies outside the park
    tee();
    ASSERT_EQ(zoo.road_network.node_at(9, 9)->area, 1);
    EXPECT_TRUE(road_finder.find_path(zoo, 1, 9, 18, 9, 0));
    EXPECT_FALSE(road_finder.find_path(zoo, 1, 9, 18, 9, road_mode::inside_only));
    // The strip at 18,9 lies inside, so it may not be entered. The next search also starts inside
    // but succeeds, since only its target, the outside junction, is entered.
    EXPECT_FALSE(road_finder.find_path(zoo, 1, 9, 18, 9, road_mode::outside_only));
    EXPECT_TRUE(road_finder.find_path(zoo, 1, 9, 9, 9, road_mode::outside_only));
}

TEST_F(RoadFinderTest, RouteRunsFromTargetToStartOverTheRoad) {
    for (int x = 0; x <= 40; x += 4) lay(x, 8);
    for (int z = 12; z <= 40; z += 4) lay(40, z);
    lay(36, 40);
    // This tile touches the column from the side and makes 40,24 a junction strip that the route
    // has to cross.
    lay(44, 24);
    int32_t count = 0, length = 0;
    RouteEntry* r = plan(1, 9, 36, 42, 0, count, length);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(count, 2);
    EXPECT_EQ(r[0].x, 37); // moved off the strip's edge column
    EXPECT_EQ(r[0].z, 42);
    EXPECT_EQ(r[count].x, 1);
    EXPECT_EQ(r[count].z, 9);
    int32_t cells = 0;
    for (int32_t k = 0; k <= count; ++k) {
        EXPECT_NE(zoo.road_network.node_at(r[k].x, r[k].z), nullptr) << "waypoint " << k << " off the road";
        if (k) cells += std::abs(r[k].x - r[k - 1].x) + std::abs(r[k].z - r[k - 1].z);
    }
    EXPECT_EQ(length, cells + 1);
}

// A walk along one strip stays on it, even when an earlier search reached that strip from another.
TEST_F(RoadFinderTest, AWalkWithinOneStripKeepsToIt) {
    for (int x = 0; x <= 40; x += 4) lay(x, 8);
    for (int z = 12; z <= 40; z += 4) lay(40, z);
    lay(36, 40);
    int32_t count = 0, length = 0;
    ASSERT_NE(plan(37, 42, 1, 9, 0, count, length), nullptr); // the row is reached from the column
    const RoadNode* row = zoo.road_network.node_at(2, 9);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(zoo.road_network.node_at(20, 10), row);
    RouteEntry* r = plan(2, 9, 20, 10, 0, count, length);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(count, 1);
    for (int32_t k = 0; k <= count; ++k)
        EXPECT_EQ(zoo.road_network.node_at(r[k].x, r[k].z), row) << "waypoint " << k << " off the strip";
    EXPECT_LE(length, 18 + 1 + 1 + 2); // the straight walk, its first cell and a step in from each edge
}

TEST_F(RoadFinderTest, SuccessMatchesAStripSearchAndPlansCrossTheSameStrips) {
    std::mt19937 rng(124);
    outside(0, 0, 63, 11);
    outside(0, 0, 11, 63);
    // These 260 draws fall on 16 by 16 positions, so some repeat and set_road is then called on a
    // tile already there.
    for (int k = 0; k < 260; ++k) {
        int x = static_cast<int>(rng() % 16) * 4, z = static_cast<int>(rng() % 16) * 4;
        zoo.set_road(x, z, 1);
    }
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z)
            if (zoo.road_network.node_at(x, z)) cells.emplace_back(x, z);
    ASSERT_GT(cells.size(), 100u);
    int found = 0;
    for (int q = 0; q < 300; ++q) {
        auto [fx, fz] = cells[rng() % cells.size()];
        auto [tx, tz] = cells[rng() % cells.size()];
        int mode = q % 3 == 0 ? 0 : q % 3 == 1 ? 16 : 32;
        bool ok = road_finder.find_path(zoo, fx, fz, tx, tz, mode);
        ASSERT_EQ(ok, reachable(fx, fz, tx, tz, mode))
            << fx << "," << fz << " to " << tx << "," << tz << " mode " << mode;
        if (!ok) continue;
        ++found;
        std::vector<uint16_t> first = strips(fx, fz, tx, tz);
        int32_t count, length;
        // The second search runs under another seed, 17 against 2 when q is 2, so a choice of
        // strips that hung on misc's random numbers could show up as a different list.
        misc.set_seed(static_cast<uint32_t>(q));
        ASSERT_NE(road_finder.retrieve(&count, &length, &route, &capacity), nullptr);
        misc.set_seed(static_cast<uint32_t>(q * 7 + 3));
        ASSERT_TRUE(road_finder.find_path(zoo, fx, fz, tx, tz, mode));
        EXPECT_EQ(strips(fx, fz, tx, tz), first);
    }
    // Guards against a run in which nearly every search fails and the strip comparison is hardly
    // exercised.
    EXPECT_GT(found, 20);
}

} // namespace
