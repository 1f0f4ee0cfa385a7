/*
 * Runs the shared path_finder over small zoos, mostly drawn as text, and checks routes, expansion
 * order, budgets, entry rules and the restoring of cell kinds. A test usually initialises the
 * finder through FinderGuard, draws a zoo, sets the filter, searches and then retrieves the route.
 * The filter, the nodes and the visit marks stay in the finder between searches, so a later search
 * in the same test meets what the earlier one left; several tests depend on that. Random grids are
 * compared with a plain breadth-first search, and a used finder with a freshly initialised one.
 */
#include "world/routes/path_finder.h"

#include "data/living/model_species_res.h"
#include "engine/direction.h"
#include "engine/error_reporter.h"
#include "engine/game_app_side.h"
#include "engine/misc.h"
#include "tests/support/engine/installed.h"
#include "tests/support/world/fake_units.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// A zoo drawn as text, one string per row of z: '.' free, '#' blocked, 'u' a unit's cell, 'w' walkable.
void draw(Zoo& zoo, const std::vector<std::string>& rows) {
    // The first row sets the width, so the rows have to be equally long. A failed ASSERT leaves
    // only this function, not the test that called it.
    ASSERT_TRUE(zoo.init(nullptr, 1, static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    for (size_t z = 0; z < rows.size(); ++z)
        for (size_t x = 0; x < rows[z].size(); ++x) {
            ZooCell* c = zoo.cell(static_cast<int>(x), static_cast<int>(z));
            // A character without a case of its own leaves the cell as init made it.
            switch (rows[z][x]) {
            case '#': c->set_kind(cell_blocked); break;
            case 'u': c->set_kind(cell_free_unit); break;
            case 'w': c->set_kind(cell_walkable); break;
            default: break;
            }
        }
}

// Ties the global finder's init and deinit to a scope, so deinit also runs when a failed ASSERT
// leaves the test early.
struct FinderGuard {
    FinderGuard() { path_finder.init(); }
    ~FinderGuard() { path_finder.deinit(); }
};

// A copy of one search's outcome that outlives the finder's state. The entries run backwards, from
// the end of the route to the start.
struct Route {
    uint8_t found = 0;
    // count is the index of the last entry, so there are count + 1 entries; length counts cells
    // with both ends, so ten steps give 11. The -1 shows up if retrieve leaves a value unwritten.
    int32_t count = -1, length = -1;
    std::vector<RouteEntry> entries;
};

// Searches and retrieves in one call, with the common arguments first and the target rectangle
// last, unlike find_path. The heading stays null and the flag that lifts the start's footprint
// stays 0; tests of those two call find_path directly.
Route run(Zoo& zoo, int fx, int fz, int tx, int tz, int budget = 0, int reach = 0, UnitBody* unit = nullptr,
          uint8_t clear_target = 0, int tx1 = 0, int tz1 = 0, int tx2 = 0, int tz2 = 0) {
    Route r;
    r.found =
        path_finder.find_path(zoo, fx, fz, tx, tz, tx1, tz1, tx2, tz2, 0, clear_target, budget, reach, nullptr, unit);
    // With no buffer and capacity 0, retrieve has to allocate one, which then belongs to this
    // function.
    RouteEntry* buffer = nullptr;
    int16_t capacity = 0;
    RouteEntry* out = path_finder.retrieve(&r.count, &r.length, &buffer, &capacity);
    // Copies before the buffer is freed, because out points into it. The + 1 takes in the start,
    // which count leaves out. Without a route, out is null and the entries stay empty.
    if (out) r.entries.assign(out, out + r.count + 1);
    engine_free(buffer);
    return r;
}

// Outlives the single test, so a test has to clear it before its search.
std::vector<std::pair<int, int>> expansion_order;
// Serves as the finder's stop test but answers false, so it logs the nodes in the order they are
// taken without ending the search.
bool record_expansion(const Zoo&, int x1, int z1, int, int) {
    expansion_order.emplace_back(x1, z1);
    return false;
}

// Search cases on small drawn maps.
struct SearchCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<std::string> rows;
    // Footprint size, start, target and reach, all in cells.
    int width, depth, fx, fz, tx, tz, reach;
    uint8_t found;
    int count, length;             // of the retrieved route
    std::vector<RouteEntry> route; // empty: not checked
};

class PathSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PathSearch, FindsAndRetrieves) {
    const SearchCase& c = GetParam();
    FinderGuard guard;
    Zoo zoo;
    draw(zoo, c.rows);
    // The arguments are footprint width and depth, mode word, random choice among equals, the cage
    // to allow and the stop test. Zeros and null leave the default entry rules alone in force.
    path_finder.set_filter(static_cast<uint16_t>(c.width), static_cast<uint16_t>(c.depth), 0, 0, 0, nullptr);
    Route r = run(zoo, c.fx, c.fz, c.tx, c.tz, 0, c.reach);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.length, c.length);
    // Cases with several equally short routes give no entries, and then only count and length are
    // compared.
    if (!c.route.empty()) {
        ASSERT_EQ(r.entries.size(), c.route.size());
        for (size_t i = 0; i < c.route.size(); ++i) {
            EXPECT_EQ(r.entries[i].x, c.route[i].x) << i;
            EXPECT_EQ(r.entries[i].z, c.route[i].z) << i;
            EXPECT_EQ(r.entries[i].tag, c.route[i].tag) << i;
        }
    }
}

// Expected routes run from the end back to the start. In AroundAWall the four straight runs of 2
// steps make count 4 and length 8 + 1 = 9. In StartWithinReach the target is 2 away along x and 1
// along z: the sum, 3, is over the reach of 2, yet the start already counts as arrived and the
// route is empty. TwoByTwoBlocked cannot leave its start, which gives 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathSearch,
    ::testing::Values(
        SearchCase{"StartWithinReach", {"......", "......"}, 1, 1, 0, 0, 2, 1, 2, 1, 0, 0, {}},
        SearchCase{
            "TenStepsAlongX", {"............"}, 1, 1, 0, 0, 10, 0, 0, 1, 1, 11, {{10, 0, path_tag_target}, {0, 0, 0}}},
        SearchCase{"AroundAWall",
                   {".#...", ".#.#.", "...#."},
                   1,
                   1,
                   0,
                   0,
                   4,
                   0,
                   0,
                   1,
                   4,
                   9,
                   {{4, 0, path_tag_target}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}},
        // Walled off: the route leads to the closest node reached, not marked as the target.
        SearchCase{"UnreachableGivesClosest",
                   {"...#.", "...#.", "...#."},
                   1,
                   1,
                   0,
                   1,
                   4,
                   1,
                   0,
                   0,
                   1,
                   3,
                   {{2, 1, 0}, {0, 1, 0}}},
        // The target walled in on every side: of the cells nearest to it the one the shortest route reaches
        // is taken, not the far side of the wall.
        SearchCase{"UnreachableTieGoesToTheShortestRoute",
                   {".......", "...###.", "...#.#.", "...###.", "......."},
                   1,
                   1,
                   0,
                   2,
                   4,
                   2,
                   0,
                   0,
                   1,
                   3,
                   {{2, 2, 0}, {0, 2, 0}}},
        // Reach 1 stops one cell short.
        SearchCase{"ReachStopsShort", {"........"}, 1, 1, 0, 0, 7, 0, 1, 1, 1, 7, {{6, 0, path_tag_target}, {0, 0, 0}}},
        // A 2 × 2 unit needs a corridor two cells wide.
        SearchCase{"TwoByTwoNeedsRoom", {"......", "...#..", "......", "......"}, 2, 2, 0, 0, 4, 0, 0, 1, 4, 9, {}},
        SearchCase{"TwoByTwoBlocked", {"..#...", "......"}, 2, 2, 0, 0, 4, 0, 0, 0, 0, 0, {}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(PathFinder, RouteKeepsOnlyTurns) {
    FinderGuard guard;
    Zoo zoo;
    draw(zoo, {".#...", ".#.#.", "...#."});
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    Route r = run(zoo, 0, 0, 4, 0);
    ASSERT_EQ(r.found, 1);
    // Every kept entry is a turn: consecutive segments change direction.
    for (size_t i = 1; i + 1 < r.entries.size(); ++i) {
        // Steps run along one axis, so one difference of each pair is 0. From (4, 0) to (2, 0) to
        // (2, 2) the pairs are (-2, 0) and (0, 2): the zeros change places, which marks a turn.
        // Two runs on the same axis would have them in the same place and fail.
        int ax = r.entries[i].x - r.entries[i - 1].x, az = r.entries[i].z - r.entries[i - 1].z;
        int bx = r.entries[i + 1].x - r.entries[i].x, bz = r.entries[i + 1].z - r.entries[i].z;
        EXPECT_FALSE((ax == 0) == (bx == 0) && (az == 0) == (bz == 0)) << i;
    }
    EXPECT_EQ(r.length, 9);
}

TEST(PathFinder, StraightOnIsTakenFirstAmongEqualEstimates) {
    FinderGuard guard;
    Zoo zoo;
    // On an open map a step towards the target adds 1 to the count and takes 1 from the estimate:
    // (1, 0) has 1 + 5, (2, 0) has 2 + 4. With all of them at 6, only the order within the bucket
    // decides what comes next.
    draw(zoo, {".....", ".....", ".....", ".....", "....."});
    expansion_order.clear();
    path_finder.set_filter(1, 1, 0, 0, 0, record_expansion);
    ASSERT_EQ(run(zoo, 0, 0, 3, 3).found, 1);
    // All first candidates have f 6; the last linked (straight on) leaves its bucket first.
    // The start is asked once before the loop and once when it is taken.
    ASSERT_GE(expansion_order.size(), 7u);
    std::vector<std::pair<int, int>> first(expansion_order.begin(), expansion_order.begin() + 7);
    std::vector<std::pair<int, int>> want = {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
    EXPECT_EQ(first, want);
}

// The start's first candidates in their bucket: the first entry of its row is linked last and taken first.
struct HeadingCase {
    const char* name;
    int heading; // -1: none, the row turns towards the target
    // The first cell taken after the start, which is the third call recorded.
    std::pair<int, int> first_sideways;
};

class PathStartRow : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(PathStartRow, FollowsHeadingOrTarget) {
    FinderGuard guard;
    Zoo zoo;
    draw(zoo, {".....", ".....", ".....", ".....", "....."});
    zoo.cell(2, 1)->set_kind(cell_blocked); // no shortcut: three candidates of f 4 share a bucket
    expansion_order.clear();
    path_finder.set_filter(1, 1, 0, 0, 0, record_expansion);
    // Without a heading the value 0 is only a filler, since find_path then gets a null pointer
    // instead.
    Direction heading(static_cast<uint8_t>(GetParam().heading < 0 ? 0 : GetParam().heading));
    path_finder.find_path(zoo, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, GetParam().heading < 0 ? nullptr : &heading,
                          nullptr);
    // Entries 0 and 1 are both the start, asked before the loop and again when taken, so entry 2
    // is the first candidate.
    ASSERT_GE(expansion_order.size(), 3u);
    EXPECT_EQ(expansion_order[2], GetParam().first_sideways);
}

// A full turn is 256, so an octant is 32 and 64 is octant two. Octants zero, two and four lead to
// the neighbours at +x, +z and -x. Octant six and the target both point to (2, 1), which is
// blocked, so the next candidate, (3, 2), comes first.
INSTANTIATE_TEST_SUITE_P(
    Rows, PathStartRow,
    ::testing::Values(HeadingCase{"TowardsTarget", -1, {3, 2}}, HeadingCase{"HeadingOctantZero", 0, {3, 2}},
                      HeadingCase{"HeadingOctantTwo", 64, {2, 3}}, HeadingCase{"HeadingOctantFour", 128, {1, 2}},
                      HeadingCase{"HeadingOctantSix", 192, {3, 2}}),
    [](const ::testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

struct BudgetCase {
    const char* name;
    // The budget handed to find_path and the number of nodes it should then have expanded.
    int budget, expansions;
};

class PathBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(PathBudget, CountsExpansions) {
    FinderGuard guard;
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 120, 120));
    // The rectangle is x1, z1, x2, z2 with both ends included. It spans the full depth, so the
    // search can only fill the 110 × 120 = 13 200 cells on its own side.
    zoo.set_cell_kind({110, 0, 110, 119}, cell_blocked); // the target lies behind a wall
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(run(zoo, 0, 0, 115, 60, GetParam().budget).found, 0);
    EXPECT_EQ(path_finder.expansions(), GetParam().expansions);
}

// A budget of 0 or less stands for 8000. With 20 000 the search ends by running out of cells, at
// 13 200, and not by its budget.
INSTANTIATE_TEST_SUITE_P(Budgets, PathBudget,
                         ::testing::Values(BudgetCase{"Zero", 0, 8000}, BudgetCase{"Negative", -3, 8000},
                                           BudgetCase{"Ten", 10, 10}, BudgetCase{"Large", 20000, 110 * 120}),
                         [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

// The application, counting its input polls.
struct CountingApp : GameAppSide {
    void poll_input() override { ++polls; }
    int polls = 0;
};

TEST(PathFinder, PollsInputDuringLongSearches) {
    FinderGuard guard;
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 120, 120));
    zoo.set_cell_kind({110, 0, 110, 119}, cell_blocked);
    CountingApp app;
    // Declared after app, so the scope ends while app still exists.
    test::Installed<GameAppSide> app_scope(app);
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(run(zoo, 0, 0, 115, 60, 20000).found, 0);
    // After 400 expansions and then every 500: 400, 900, ..., 12 900 of 13 200.
    ASSERT_EQ(path_finder.expansions(), 110 * 120);
    // From 400 to 12 900 there are 12 500 / 500 = 25 intervals, hence 26 polls; the next would
    // come at 13 400, beyond the last expansion.
    EXPECT_EQ(app.polls, 26);

    app.polls = 0;
    // One expansion short of the first poll.
    run(zoo, 0, 0, 115, 60, 399);
    EXPECT_EQ(app.polls, 0);
}

TEST(PathFinder, TwoByTwoTestsOnlyTheNewColumn) {
    FinderGuard guard;
    Zoo zoo;
    // The unit's own cells are occupied; moving to x + 1 must look only at column x + 2.
    draw(zoo, {"uu....", "uu...."});
    path_finder.set_filter(2, 2, 0, 0, 0, nullptr);
    Route r = run(zoo, 0, 0, 4, 0);
    EXPECT_EQ(r.found, 1);
    // Four steps along x and the start. Testing the whole footprint at x = 1 would meet the unit's
    // own cells in column 1 and find no route.
    EXPECT_EQ(r.length, 5);

    // The zoo is as deep as the unit, so there is no way round and the blocked lower cell of
    // column 2 stops it.
    zoo.cell(2, 1)->set_kind(cell_blocked); // one cell of the new column fails the whole step
    EXPECT_EQ(run(zoo, 0, 0, 4, 0).found, 0);
}

TEST(PathFinder, LiftedFootprintIsOccupiedAgainAfterwards) {
    FinderGuard guard;
    Zoo zoo;
    draw(zoo, {"w.....", "......"});
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    // The tenth argument, here 1, lifts the unit's footprint off the map for the search.
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr, nullptr), 1);
    // The start was drawn without a unit, so this kind is not the one from before the call: the
    // footprint is marked as occupied whatever it was, and the walkable part of the kind is kept.
    EXPECT_EQ(zoo.cell(0, 0)->kind(), cell_walkable_unit);
}

TEST(PathFinder, ClearTargetRestoresKinds) {
    FinderGuard guard;
    Zoo zoo;
    // The rectangle (3, 1) to (4, 2) mixes blocked, walkable and unit cells, so putting one single
    // kind back afterwards would not pass.
    draw(zoo, {"......", "...#w.", "...u#.", "......"});
    std::vector<uint8_t> before;
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 6; ++x) before.push_back(zoo.cell(x, z)->kind());
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    // The target (3, 2) lies in a blocked rectangle; clearing it lets the search reach it.
    EXPECT_EQ(run(zoo, 0, 0, 3, 2, 0, 0, nullptr, 0, 3, 1, 4, 2).found, 0);
    // The same search with clear_target set. The rectangle's cells count as free while it runs and
    // must have their own kinds again when it returns.
    EXPECT_EQ(run(zoo, 0, 0, 3, 2, 0, 0, nullptr, 1, 3, 1, 4, 2).found, 1);
    std::vector<uint8_t> after;
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 6; ++x) after.push_back(zoo.cell(x, z)->kind());
    EXPECT_EQ(after, before);
}

TEST(PathFinder, ClearTargetOverTheSaveBufferFailsUnchanged) {
    FinderGuard guard;
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 40, 40));
    zoo.set_cell_kind({5, 5, 35, 35}, cell_blocked); // 961 cells
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    // 31 × 31 = 961 cells are more than can be saved, so the call must fail before it changes any
    // of them.
    EXPECT_EQ(run(zoo, 0, 0, 20, 20, 0, 0, nullptr, 1, 5, 5, 35, 35).found, 0);
    for (int z = 5; z <= 35; ++z)
        for (int x = 5; x <= 35; ++x) ASSERT_EQ(zoo.cell(x, z)->kind(), cell_blocked);
    // 900 cells are still accepted.
    EXPECT_EQ(run(zoo, 0, 0, 20, 20, 0, 0, nullptr, 1, 5, 5, 34, 34).found, 1);
    // Checks all 961 cells again, so the row and column outside the cleared rectangle are covered
    // as well.
    for (int z = 5; z <= 35; ++z)
        for (int x = 5; x <= 35; ++x) ASSERT_EQ(zoo.cell(x, z)->kind(), cell_blocked);
}

TEST(PathFinder, GenerationWrapClearsTheMap) {
    FinderGuard guard;
    Zoo zoo;
    draw(zoo, {".#......", ".#.##.#.", "...#...."});
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    Route fresh = run(zoo, 0, 0, 7, 0);
    // Serves as the step by which the generation advances and as the reference for the search
    // after the wrap.
    int32_t fresh_nodes = path_finder.nodes_used();

    // The next search stays just under the limit and marks cells with values near it; the one after wraps.
    path_finder.generation = PathFinder::generation_limit - 1 - static_cast<uint32_t>(fresh_nodes);
    run(zoo, 0, 0, 7, 0);
    // With n nodes per search, limit - 1 - n plus n gives limit - 1, the largest value that does
    // not wrap yet.
    EXPECT_EQ(path_finder.generation, PathFinder::generation_limit - 1);
    Route after = run(zoo, 0, 0, 7, 0);
    // Another n nodes would pass the limit, so the generation starts again at 0.
    EXPECT_EQ(path_finder.generation, 0u);
    // Marks near the limit left in the map would look newer than generation 0 and pass for nodes
    // of this search; equal node counts and routes show that they are gone.
    EXPECT_EQ(path_finder.nodes_used(), fresh_nodes);
    EXPECT_EQ(after.found, fresh.found);
    EXPECT_EQ(after.length, fresh.length);
    ASSERT_EQ(after.entries.size(), fresh.entries.size());
    for (size_t i = 0; i < after.entries.size(); ++i) {
        EXPECT_EQ(after.entries[i].x, fresh.entries[i].x);
        EXPECT_EQ(after.entries[i].z, fresh.entries[i].z);
    }
}

TEST(PathFinder, ZooWiderThanTheDefaultMap) {
    FinderGuard guard;
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 700, 4));
    // Leaves one gap, at z = 3, so the route has to go down to the last row and return.
    zoo.set_cell_kind({600, 0, 600, 2}, cell_blocked);
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    Route r = run(zoo, 0, 0, 690, 0, 2000);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.length, 697); // 690 along x and 3 down and back up
    // A following small search is not confused by the larger map's entries.
    Zoo small;
    draw(small, {"....", "...."});
    // Three steps along x, one along z and the start.
    EXPECT_EQ(run(small, 0, 0, 3, 1).length, 5);
}

TEST(PathFinder, ExhaustedNodePoolFailsAndRestores) {
    FinderGuard guard;
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 400, 400));
    // Shuts the target off, which leaves 390 × 400 = 156 000 cells to spread into.
    zoo.set_cell_kind({390, 0, 390, 399}, cell_blocked);
    zoo.set_cell_kind({395, 195, 397, 197}, cell_blocked);
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    // The budget of a million is far above the number of cells, so it cannot end the search before
    // the node pool does.
    Route r = run(zoo, 0, 0, 396, 196, 1000000, 0, nullptr, 1, 395, 195, 397, 197);
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(path_finder.nodes_used(), PathFinder::pool_size);
    // The target rectangle was cleared for the search, and failing for lack of nodes must still
    // put it back.
    for (int z = 195; z <= 197; ++z)
        for (int x = 395; x <= 397; ++x) EXPECT_EQ(zoo.cell(x, z)->kind(), cell_blocked);
    EXPECT_GT(r.count, 0); // still a partial route towards the closest node
}

TEST(PathFinder, RetrieveGrowsTheCallersBuffer) {
    FinderGuard guard;
    Zoo zoo;
    draw(zoo, {"....#", "..#..", "....."});
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    ASSERT_EQ(path_finder.find_path(zoo, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr), 1);
    // Room for a single entry, while a route from (0, 0) to (4, 1) needs at least one turn and so
    // three. The memory comes from engine_alloc to match the engine_free at the end.
    RouteEntry* buffer = static_cast<RouteEntry*>(engine_alloc(sizeof(RouteEntry)));
    int16_t capacity = 1;
    int32_t count = 0, length = 0;
    RouteEntry* out = path_finder.retrieve(&count, &length, &buffer, &capacity);
    ASSERT_NE(out, nullptr);
    // The caller's pointer and capacity have to follow the grown buffer, which stays the caller's
    // to free.
    EXPECT_EQ(out, buffer);
    EXPECT_EQ(capacity, count + 1);
    EXPECT_EQ(out[0].tag, path_tag_target);
    // The last entry, at index count, is the start.
    EXPECT_EQ(out[count].x, 0);
    engine_free(buffer);
}

TEST(PathFinder, UninitialisedFinderFindsNothing) {
    Zoo zoo;
    // There is no FinderGuard here on purpose: the search must give up by itself when init has not
    // run.
    draw(zoo, {"...."});
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr), 0);
    // Starts at 1 so that the 0 below can only come from retrieve.
    int32_t count = 1, length = 1;
    RouteEntry* buffer = nullptr;
    int16_t capacity = 0;
    EXPECT_EQ(path_finder.retrieve(&count, &length, &buffer, &capacity), nullptr);
    EXPECT_EQ(count, 0);
}

// Units, kept by id and serial.

// Installs the shared fake units for one test: a unit has an id, a serial, a body height and a species model.
struct PathUnits {
    // Returns the fake itself, so a test can change it later, for example take it out of the
    // world.
    test::FakeUnit& add(uint16_t id, uint32_t serial, float body_height, const SpeciesModelInfo* model) {
        test::FakeUnit& u = units.add(id, UnitKind::other);
        u.serial = serial;
        u.stature = body_height;
        u.model = model;
        return u;
    }
    test::FakeUnits units;
    // Stands after units, so it is set up once they exist and ends before they do.
    test::InstalledUnits installed{units};
};

UnitBody* as_unit(test::FakeUnit& u) { return test::FakeUnits::unit(u); }

TEST(PathFinder, RemovedUnitReadsAsNone) {
    FinderGuard guard;
    PathUnits units;
    test::FakeUnit& keeper = units.add(7, 100, 10.0f, nullptr);
    Zoo zoo;
    draw(zoo, {"...."});
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    run(zoo, 0, 0, 3, 0, 0, 0, as_unit(keeper));
    // The finder answers from the id and serial it noted for the search, so the unit is looked up
    // again at each question.
    EXPECT_EQ(path_finder.current_unit(), as_unit(keeper));
    // The unit leaves the world while the finder still has its id and serial; the answer must
    // become null and not a pointer to the departed unit.
    keeper.present = false;
    EXPECT_EQ(path_finder.current_unit(), nullptr);
    // A new unit in the same slot with a new serial is not taken for the old one.
    units.add(7, 101, 10.0f, nullptr);
    EXPECT_EQ(path_finder.current_unit(), nullptr);
}

// Mode words and movement classes: a one-row map; the start cell is never tested, the other two are
// drawn as the row says.
struct ModeCase {
    const char* name;
    // The low digit picks the cell test: 0 default, 1 not blocked, 2 road, and 5 acts like 0. 0x10
    // admits only cells outside and 0x20 only those inside, both together neither rule; 0x100
    // refuses road edges. Bits from 0x10000 up pick the movement class.
    int32_t mode;
    // The cage whose cells may be entered; cells of another cage are refused.
    int16_t area;
    // Applied to the second and the third cell alike.
    void (*setup)(ZooCell& c);
    float body_height; // < 0: no unit
    uint8_t found;
};

// Puts the ground 100 below level zero and the surface depth above it: a depth of 50 gives levels
// -100 and -50. zoo_level_offset is added so that levels below zero fit the unsigned field.
void water(ZooCell& c, int kind, int depth) {
    c.set_water_kind(static_cast<uint8_t>(kind));
    c.set_ground_level(zoo_level_offset - 100);
    c.set_water_level(static_cast<uint16_t>(zoo_level_offset - 100 + depth));
}

class PathModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PathModes, DecidesEntry) {
    const ModeCase& m = GetParam();
    FinderGuard guard;
    PathUnits units;
    // A case without a unit still adds one, of height -1, but the search below then gets a null
    // pointer.
    test::FakeUnit& swimmer = units.add(3, 1, m.body_height, nullptr);
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 3, 1));
    for (int x = 1; x < 3; ++x) m.setup(*zoo.cell(x, 0));
    // The marine test of kind 1 measures from the lowest corner.
    for (int x = 0; x <= 3; ++x) zoo.corner(x, 0)->height = zoo.corner(x, 1)->height = -100.0f;
    // Fills in the mode as third argument and the cage as fifth.
    path_finder.set_filter(1, 1, m.mode, 0, m.area, nullptr);
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr,
                                    m.body_height < 0 ? nullptr : as_unit(swimmer)),
              m.found);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PathModes,
    ::testing::Values(
        ModeCase{"DefaultFree", 0, 0, [](ZooCell&) {}, -1, 1},
        ModeCase{"DefaultWalkable", 0, 0, [](ZooCell& c) { c.set_kind(cell_walkable); }, -1, 1},
        ModeCase{"DefaultUnitCell", 0, 0, [](ZooCell& c) { c.set_kind(cell_free_unit); }, -1, 0},
        ModeCase{"DefaultBlocked", 0, 0, [](ZooCell& c) { c.set_kind(cell_blocked); }, -1, 0},
        ModeCase{"KindsAboveTwoUseDefault", 5, 0, [](ZooCell& c) { c.set_kind(cell_free_unit); }, -1, 0},
        ModeCase{"NotBlockedUnitCell", 1, 0, [](ZooCell& c) { c.set_kind(cell_free_unit); }, -1, 1},
        ModeCase{"NotBlockedBlocked", 1, 0, [](ZooCell& c) { c.set_kind(cell_blocked); }, -1, 0},
        ModeCase{"RoadWithout", 2, 0, [](ZooCell&) {}, -1, 0},
        ModeCase{"RoadWith", 2, 0, [](ZooCell& c) { c.set_road_tile_id(4); }, -1, 1},
        ModeCase{"OtherCage", 0, 0, [](ZooCell& c) { c.set_cage_id(5); }, -1, 0},
        ModeCase{"OwnCage", 0, 5, [](ZooCell& c) { c.set_cage_id(5); }, -1, 1},
        ModeCase{"OutsideOnlyRefusesInside", 0x10, 0, [](ZooCell&) {}, -1, 0},
        ModeCase{"OutsideOnlyAcceptsOutside", 0x10, 0, [](ZooCell& c) { c.set_flag(cell_outside_area, true); }, -1, 1},
        ModeCase{"InsideOnlyRefusesOutside", 0x20, 0, [](ZooCell& c) { c.set_flag(cell_outside_area, true); }, -1, 0},
        ModeCase{"BothAreaBitsNoRule", 0x30, 0, [](ZooCell& c) { c.set_flag(cell_outside_area, true); }, -1, 1},
        ModeCase{"RoadEdgeRefused", 0x100, 0, [](ZooCell& c) { c.set_flag(cell_road_edge, true); }, -1, 0},
        ModeCase{"RoadEdgeAllowed", 0, 0, [](ZooCell& c) { c.set_flag(cell_road_edge, true); }, -1, 1},
        ModeCase{"HumanNotPassable", 0x10000, 0, [](ZooCell& c) { c.set_human_passable(false); }, -1, 0},
        ModeCase{"HumanPassable", 0x10000, 0, [](ZooCell&) {}, -1, 1},
        ModeCase{"AnimalFlagClear", 0x20000, 0, [](ZooCell& c) { c.set_flag(cell_animal_passable, false); }, -1, 0},
        ModeCase{"AnimalInPool", 0x20000, 0, [](ZooCell& c) { water(c, water_pool, 500); }, -1, 0},
        ModeCase{"AnimalPoolNotBlockedTest", 0x20001, 0, [](ZooCell& c) { water(c, water_pool, 500); }, -1, 1},
        ModeCase{"SecondAnimalFlagClear", 0x40000, 0,
                 [](ZooCell& c) { c.set_flag(cell_animal_passable2, false); }, -1, 0},
        ModeCase{"MarineOnLand", 0x100000, 0, [](ZooCell&) {}, -1, 0},
        ModeCase{"MarineNoUnit", 0x100000, 0, [](ZooCell& c) { water(c, water_pool, 50); }, -1, 1},
        ModeCase{"MarineDeepEnough", 0x100000, 0, [](ZooCell& c) { water(c, water_pool, 50); }, 24.9f, 1},
        ModeCase{"MarineTooShallow", 0x100000, 0, [](ZooCell& c) { water(c, water_pool, 50); }, 25.0f, 0},
        ModeCase{"MarineKindOneFromCorners", 0x100001, 0, [](ZooCell& c) { water(c, water_pool, 50); }, 24.0f, 1},
        ModeCase{"AmphibiousSwims", 0x200000, 0,
                 [](ZooCell& c) {
                     // The flag for walking animals is cleared, so only swimming can let the unit
                     // in: 80 of water for a body of 10.
                     water(c, water_pond, 80);
                     c.set_flag(cell_animal_passable, false);
                 },
                 10.0f, 1},
        ModeCase{"AmphibiousNoUnitNeedsLand", 0x200000, 0,
                 [](ZooCell& c) {
                     // The same cell as in the case before. Without a unit there is no body height
                     // to swim with, so the cell is judged as land and its cleared flag refuses
                     // it.
                     water(c, water_pond, 80);
                     c.set_flag(cell_animal_passable, false);
                 },
                 -1, 0},
        ModeCase{"OtherClassNoRule", 0x80000, 0, [](ZooCell& c) { c.set_human_passable(false); }, -1, 1},
        // People and land animals keep the common rules of the default test.
        ModeCase{"HumanWalkable", 0x10000, 0, [](ZooCell& c) { c.set_kind(cell_walkable); }, -1, 1},
        ModeCase{"HumanUnitCell", 0x10000, 0, [](ZooCell& c) { c.set_kind(cell_walkable_unit); }, -1, 0},
        ModeCase{"HumanBlocked", 0x10000, 0, [](ZooCell& c) { c.set_kind(cell_blocked); }, -1, 0},
        ModeCase{"HumanOtherCage", 0x10000, 0, [](ZooCell& c) { c.set_cage_id(5); }, -1, 0},
        ModeCase{"HumanInsideOnlyRefusesOutside", 0x10020, 0,
                 [](ZooCell& c) { c.set_flag(cell_outside_area, true); }, -1, 0},
        ModeCase{"HumanRoadEdgeRefused", 0x10100, 0, [](ZooCell& c) { c.set_flag(cell_road_edge, true); }, -1, 0},
        ModeCase{"AnimalPasses", 0x20000, 0, [](ZooCell&) {}, -1, 1},
        ModeCase{"AnimalUnitCell", 0x20000, 0, [](ZooCell& c) { c.set_kind(cell_free_unit); }, -1, 0},
        ModeCase{"AnimalOwnCage", 0x20000, 5, [](ZooCell& c) { c.set_cage_id(5); }, -1, 1},
        ModeCase{"AnimalInPond", 0x20000, 0, [](ZooCell& c) { water(c, water_pond, 500); }, -1, 1},
        ModeCase{"SecondAnimalPasses", 0x40000, 0, [](ZooCell&) {}, -1, 1},
        ModeCase{"SecondAnimalInPool", 0x40000, 0, [](ZooCell& c) { water(c, water_pool, 500); }, -1, 0},
        ModeCase{"SecondAnimalOutsideOnlyRefusesInside", 0x40010, 0, [](ZooCell&) {}, -1, 0}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Marine animals must end in the tank they start in.
TEST(PathFinder, MarineAnimalStaysInItsTank) {
    FinderGuard guard;
    PathUnits units;
    SpeciesModelInfo dolphin_model;
    // The tank rule hangs on the species model and not on the mode word, which stays 0 in this
    // test.
    dolphin_model.marine = 1;
    test::FakeUnit& dolphin = units.add(9, 1, 5.0f, &dolphin_model);
    Zoo zoo;
    draw(zoo, {"......"});
    // Cells 0 to 2 share a tank and cells 3 to 5 have none, so target 2 lies inside and target 5
    // outside.
    for (int x = 0; x < 3; ++x) zoo.cell(x, 0)->set_tank_id(2);
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(run(zoo, 0, 0, 2, 0, 0, 0, as_unit(dolphin)).found, 1);
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, as_unit(dolphin)), 0);
    EXPECT_EQ(path_finder.result_node(), nullptr); // refused, not stopped
    // Without a unit the same search is accepted.
    EXPECT_EQ(run(zoo, 0, 0, 5, 0).found, 1);
}

// Cross-check against a breadth-first search over the same footprint moves.

int bfs_distance(const Zoo& zoo, int w, int d, int fx, int fz, int tx, int tz) {
    // Repeats the finder's default entry rule, so the comparison holds only for mode 0 with no
    // cages or flags set.
    auto free_cell = [&](int x, int z) {
        uint8_t k = zoo.cell(x, z)->kind();
        return k == cell_free || k == cell_walkable;
    };
    // Tests the whole footprint at its new place, not only the newly covered cells. For a start
    // that fits, both ways allow the same moves.
    auto fits = [&](int x, int z) {
        if (x < 0 || z < 0 || x + w > zoo.width || z + d > zoo.depth) return false;
        for (int cx = x; cx < x + w; ++cx)
            for (int cz = z; cz < z + d; ++cz)
                if (!free_cell(cx, cz)) return false;
        return true;
    };
    // Holds the steps from the start and serves as the visited mark too: -1 means not reached.
    std::vector<int> dist(static_cast<size_t>(zoo.width) * zoo.depth, -1);
    std::deque<std::pair<int, int>> queue;
    // The start is entered without a test of its cells; the caller has freed them.
    dist[static_cast<size_t>(fz) * zoo.width + fx] = 0;
    queue.emplace_back(fx, fz);
    const int dx[4] = {0, 1, 0, -1}, dz[4] = {-1, 0, 1, 0};
    while (!queue.empty()) {
        auto [x, z] = queue.front();
        queue.pop_front();
        // The queue hands out cells in order of distance, so the first time the target comes up
        // its count is the shortest.
        if (x == tx && z == tz) return dist[static_cast<size_t>(z) * zoo.width + x];
        for (int i = 0; i < 4; ++i) {
            int nx = x + dx[i], nz = z + dz[i];
            // The footprint test comes first because it also checks the bounds, without which the
            // index could leave the array.
            if (!fits(nx, nz) || dist[static_cast<size_t>(nz) * zoo.width + nx] >= 0) continue;
            dist[static_cast<size_t>(nz) * zoo.width + nx] = dist[static_cast<size_t>(z) * zoo.width + x] + 1;
            queue.emplace_back(nx, nz);
        }
    }
    // The queue ran dry without meeting the target, so it cannot be reached.
    return -1;
}

// The parameter is the side of the square footprint.
class PathAgainstBfs : public ::testing::TestWithParam<int> {};

TEST_P(PathAgainstBfs, MatchesOnRandomGrids) {
    const int size = GetParam();
    FinderGuard guard;
    uint32_t seed = 12345u + static_cast<uint32_t>(size);
    // A fixed seed makes the grids the same on each run, so a grid number in a failure can be
    // found again. The result comes from the upper bits, since the lowest bits of such a generator
    // repeat after few draws.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int mismatches = 0;
    for (int grid = 0; grid < 300; ++grid) {
        Zoo zoo;
        // Sides run from 6 to 15 cells, and the density below from 15 to 39 percent.
        int w = 6 + static_cast<int>(next(10)), d = 6 + static_cast<int>(next(10));
        ASSERT_TRUE(zoo.init(nullptr, 1, w, d));
        int density = 15 + static_cast<int>(next(25));
        for (int z = 0; z < d; ++z)
            for (int x = 0; x < w; ++x)
                if (static_cast<int>(next(100)) < density) zoo.cell(x, z)->set_kind(cell_blocked);
        // The range stops at w - size, so the whole footprint lies inside the zoo. With w = 6 and
        // size 2, fx is 0 to 4.
        int fx = static_cast<int>(next(static_cast<uint32_t>(w - size + 1)));
        int fz = static_cast<int>(next(static_cast<uint32_t>(d - size + 1)));
        int tx = static_cast<int>(next(static_cast<uint32_t>(w - size + 1)));
        int tz = static_cast<int>(next(static_cast<uint32_t>(d - size + 1)));
        // Only the start is freed. The target may stay blocked, and then both searches have to
        // report it as out of reach.
        zoo.set_cell_kind({fx, fz, fx + size - 1, fz + size - 1}, cell_free);
        if (fx == tx && fz == tz) continue;
        int want = bfs_distance(zoo, size, size, fx, fz, tx, tz);
        path_finder.set_filter(static_cast<uint16_t>(size), static_cast<uint16_t>(size), 0, 0, 0, nullptr);
        // A search cut short by its budget, then a whole one: without the target, the route leads to the
        // node of least estimate, and of least steps among those.
        for (int budget : {1 + static_cast<int>(next(20)), 0}) {
            Route cut = run(zoo, fx, fz, tx, tz, budget);
            // A route to the target says nothing about the choice of the closest node, so it is
            // left to the checks further down.
            if (cut.found) continue;
            const PathNode* best = path_finder.result_node();
            ASSERT_NE(best, nullptr) << "grid " << grid;
            // Walks through all cells and looks at those the search made a node for, whether it
            // expanded them or only put them in its open list.
            for (int z = 0; z < d; ++z)
                for (int x = 0; x < w; ++x)
                    if (const PathNode* n = path_finder.node_at(x, z)) {
                        // Of two nodes with estimate 3, one after 5 steps wins over one after 7; a
                        // node with estimate 2 wins over both.
                        EXPECT_TRUE(n->h > best->h || (n->h == best->h && n->g >= best->g))
                            << "grid " << grid << " budget " << budget << " at " << x << "," << z;
                    }
        }
        Route r = run(zoo, fx, fz, tx, tz);
        EXPECT_EQ(r.found, want >= 0 ? 1 : 0) << "grid " << grid;
        // An open node given a shorter count keeps its bucket, which may lengthen the route (pinned below).
        if (want >= 0 && r.found && path_finder.open_improvements() > 0) {
            // The route must still be valid, and so cannot be shorter than the shortest; want
            // counts steps and length counts cells, hence the + 1.
            EXPECT_GE(r.length, want + 1) << "grid " << grid;
            continue;
        }
        if (want >= 0 && r.found && r.length != want + 1) {
            ++mismatches;
            std::string map;
            for (int z = 0; z < d; ++z) {
                for (int x = 0; x < w; ++x)
                    map += x == fx && z == fz ? 'S' : x == tx && z == tz ? 'T' : zoo.cell(x, z)->kind() ? '#' : '.';
                map += '\n';
            }
            // Does not end the test, so one run can draw the map of more than one failing grid.
            ADD_FAILURE() << "grid " << grid << ": length " << r.length << ", shortest " << want + 1 << "\n" << map;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A search leaves its open buckets, nodes and visit marks behind; the next one answers as a fresh finder does:
// the same outcome, route, expansions and nodes, whether the one before it found its target or failed.
// Zoos of other shapes in turn: the visit map's rows follow each zoo's width, so a zoo of another shape
// must not read the entries the last one left at its own row width as nodes of its search.
TEST(PathFinder, ZoosOfOtherShapesInTurnMatchAFreshFinder) {
    struct Shape {
        int w, d;
    };
    // The same number of cells in each of the first two; a wall with a gap makes every search long.
    const Shape shapes[] = {{40, 20}, {20, 40}, {40, 20}, {700, 4}, {20, 40}};
    // The wall stands in the middle column and leaves only the last row open. On 40 × 20 it is x =
    // 20 with its gap at z = 19, so the route goes down, through and back up.
    auto search = [](const Shape& s) {
        Zoo zoo;
        // EXPECT and not ASSERT, because the lambda returns a value.
        EXPECT_TRUE(zoo.init(nullptr, 1, s.w, s.d));
        zoo.set_cell_kind({s.w / 2, 0, s.w / 2, s.d - 2}, cell_blocked);
        path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
        Route r = run(zoo, 0, 0, s.w - 1, 0, 2000);
        return std::make_pair(r, path_finder.nodes_used());
    };
    FinderGuard in_turn;
    for (const Shape& s : shapes) {
        const auto [after, after_nodes] = search(s);
        // The finder is set aside with all it has kept, replaced by a new start for the comparison
        // and then put back. Without that the next shape would follow the fresh search and not the
        // chain of searches under test.
        PathFinder kept = path_finder;
        path_finder.init();
        const auto [fresh, fresh_nodes] = search(s);
        path_finder = kept;
        EXPECT_EQ(after.found, 1) << s.w << "x" << s.d;
        EXPECT_EQ(after.found, fresh.found) << s.w << "x" << s.d;
        EXPECT_EQ(after.length, fresh.length) << s.w << "x" << s.d;
        EXPECT_EQ(after_nodes, fresh_nodes) << s.w << "x" << s.d;
        ASSERT_EQ(after.entries.size(), fresh.entries.size()) << s.w << "x" << s.d;
        for (size_t k = 0; k < after.entries.size(); ++k) {
            EXPECT_EQ(after.entries[k].x, fresh.entries[k].x) << s.w << "x" << s.d << " entry " << k;
            EXPECT_EQ(after.entries[k].z, fresh.entries[k].z) << s.w << "x" << s.d << " entry " << k;
        }
    }
}

TEST(PathFinder, SearchAfterAnotherMatchesAFreshFinder) {
    uint32_t seed = 777u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // All that makes up one search, drawn beforehand so that the same one can run on two finders.
    struct Search {
        int fx, fz, tx, tz, budget, reach;
        int32_t mode;
    };
    struct Outcome {
        Route route;
        int32_t expansions, nodes;
    };
    // Sets the filter anew for each search, so the only things carried over are the finder's
    // nodes, marks and open buckets.
    auto outcome = [](Zoo& zoo, const Search& s) {
        path_finder.set_filter(1, 1, s.mode, 0, 0, nullptr);
        // Braces evaluate their items from left to right, so both counters are read after run has
        // searched. In a plain call's argument list that order would not be certain.
        Outcome o{run(zoo, s.fx, s.fz, s.tx, s.tz, s.budget, s.reach), path_finder.expansions(),
                  path_finder.nodes_used()};
        return o;
    };
    int failed = 0;
    for (int grid = 0; grid < 60; ++grid) {
        Zoo zoo;
        const int w = 8 + static_cast<int>(next(30)), d = 8 + static_cast<int>(next(30));
        ASSERT_TRUE(zoo.init(nullptr, 1, w, d));
        for (int z = 0; z < d; ++z)
            for (int x = 0; x < w; ++x) {
                // Of 100 rolls 20 give a blocked cell, 5 a unit's cell and 3 one that people may
                // not pass; 72 leave the cell as it is.
                const uint32_t roll = next(100);
                if (roll < 20) zoo.cell(x, z)->set_kind(cell_blocked);
                else if (roll < 25) zoo.cell(x, z)->set_kind(cell_free_unit);
                else if (roll < 28) zoo.cell(x, z)->set_human_passable(false);
            }
        const int32_t modes[] = {0, path_mode::class_human, path_mode::class_animal, path_mode::test_not_blocked};
        Search searches[2];
        for (Search& s : searches) {
            // Here too the braces fix the order of the draws, so a seed gives the same searches
            // with any compiler. One search in four gets a budget of 1 to 30, and the reach is 0
            // or 1.
            s = Search{static_cast<int>(next(static_cast<uint32_t>(w))),
                       static_cast<int>(next(static_cast<uint32_t>(d))),
                       static_cast<int>(next(static_cast<uint32_t>(w))),
                       static_cast<int>(next(static_cast<uint32_t>(d))),
                       next(4) == 0 ? 1 + static_cast<int>(next(30)) : 0,
                       static_cast<int>(next(2)),
                       modes[next(4)]};
            // Both starts are freed before either search runs, so the used and the fresh finder
            // see the same zoo.
            zoo.set_cell_kind({s.fx, s.fz, s.fx, s.fz}, cell_free);
        }
        Outcome after, fresh;
        {
            FinderGuard guard;
            // Only the failure of the first search is noted; its purpose is to leave its state
            // behind for the second.
            failed += outcome(zoo, searches[0]).route.found ? 0 : 1;
            after = outcome(zoo, searches[1]);
        }
        {
            // The first guard has ended by now, so this init gives the second search a finder
            // without any history.
            FinderGuard guard;
            fresh = outcome(zoo, searches[1]);
        }
        EXPECT_EQ(after.route.found, fresh.route.found) << "grid " << grid;
        EXPECT_EQ(after.route.count, fresh.route.count) << "grid " << grid;
        EXPECT_EQ(after.route.length, fresh.route.length) << "grid " << grid;
        EXPECT_EQ(after.expansions, fresh.expansions) << "grid " << grid;
        EXPECT_EQ(after.nodes, fresh.nodes) << "grid " << grid;
        // ASSERT, since the loop below indexes both lists by the same k.
        ASSERT_EQ(after.route.entries.size(), fresh.route.entries.size()) << "grid " << grid;
        for (size_t k = 0; k < after.route.entries.size(); ++k) {
            EXPECT_EQ(after.route.entries[k].x, fresh.route.entries[k].x) << "grid " << grid << " entry " << k;
            EXPECT_EQ(after.route.entries[k].z, fresh.route.entries[k].z) << "grid " << grid << " entry " << k;
            EXPECT_EQ(after.route.entries[k].tag, fresh.route.entries[k].tag) << "grid " << grid << " entry " << k;
        }
    }
    EXPECT_GT(failed, 0); // some first searches failed and left their whole open list behind
}

// The grid where that happens among the random ones: the route found is two steps longer than the shortest.
TEST(PathFinder, OpenNodeImprovedInItsBucketLengthensTheRoute) {
    FinderGuard guard;
    Zoo zoo;
    draw(zoo, {"..........", "##..#....#", "..##.#.##.", "..........", "....#.#...", "##....#...", "..#.......",
               ".........#", "...#......", "..#......."});
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    Route r = run(zoo, 1, 6, 4, 2);
    EXPECT_EQ(r.found, 1);
    // Just one node got a shorter count while it was waiting, enough to change the route.
    EXPECT_EQ(path_finder.open_improvements(), 1);
    EXPECT_EQ(bfs_distance(zoo, 1, 1, 1, 6, 4, 2) + 1, 10);
    // The shortest route has 9 steps and this one 11. On a grid a detour between the same two
    // cells adds an even number of steps, so 2 is the smallest difference there can be.
    EXPECT_EQ(r.length, 12);
}

INSTANTIATE_TEST_SUITE_P(Footprints, PathAgainstBfs, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("OneByOne") : std::string("TwoByTwo");
                         });

} // namespace

namespace {

// The first pair of coordinates is the node's own cell, so the search ends when it takes a node in
// column 3.
bool stop_at_x3(const Zoo&, int x1, int, int, int) { return x1 == 3; }
bool stop_always(const Zoo&, int, int, int, int) { return true; }

TEST(PathFinderStops, StopTestEndsTheSearchAtItsNode) {
    FinderGuard guard;
    Zoo zoo;
    draw(zoo, {"........"});
    path_finder.set_filter(1, 1, 0, 0, 0, stop_at_x3);
    Route r = run(zoo, 0, 0, 7, 0);
    EXPECT_EQ(r.found, 0);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].x, 3);
    // The route ends where the search stopped, which is not the target, so the entry lacks the
    // target tag and found stays 0. Three steps and the start make the length of 4.
    EXPECT_EQ(r.entries[0].tag, 0);
    EXPECT_EQ(r.length, 4);

    path_finder.set_filter(1, 1, 0, 0, 0, stop_always); // holds at the start: nothing to walk
    r = run(zoo, 0, 0, 7, 0);
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(r.entries.empty());
}

TEST(PathFinderStops, StartOnTheTargetWithNegativeReach) {
    FinderGuard guard;
    Zoo zoo;
    // Start and target are the same cell, and it holds a unit.
    draw(zoo, {"u...."});
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    // The target cell holds a unit: the search does not run.
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, nullptr, nullptr), 0);
    EXPECT_EQ(path_finder.expansions(), 0);
    // The one node is the start's own, made before the search was refused.
    EXPECT_EQ(path_finder.nodes_used(), 1);
    // With the unit gone the search does run, but no distance is as small as a reach of -1, so not
    // even the start counts as arrived.
    zoo.cell(0, 0)->set_kind(cell_free);
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, nullptr, nullptr), 0);
    EXPECT_EQ(path_finder.expansions(), 5); // every cell, none of them close enough
}

TEST(PathFinderRandom, DrawsOnlyFromBucketsWithChoices) {
    FinderGuard guard;
    Zoo zoo;
    // A corridor one cell wide: every bucket holds a single node, so nothing is drawn.
    draw(zoo, {"........", "########"});
    misc.set_seed(77);
    // The fourth argument, 1, turns on the random choice within a bucket.
    path_finder.set_filter(1, 1, 0, 1, 0, nullptr);
    EXPECT_EQ(run(zoo, 0, 0, 7, 0).found, 1);
    // Each draw moves the seed on, so an unchanged seed proves that none was made.
    EXPECT_EQ(misc.get_seed(), 77u);

    Zoo open;
    draw(open, {"......", "......", "......", "......"});
    // The filter from above still holds. On an open map many nodes share an estimate, so now there
    // are choices to draw for.
    EXPECT_EQ(run(open, 0, 0, 5, 3).found, 1);
    EXPECT_NE(misc.get_seed(), 77u);
}

// An amphibious animal may end in any terrain tank; in a walled tank it must end where it started.
TEST(PathFinderGoal, AmphibiousAnimalLeavesOnlyTerrainTanks) {
    FinderGuard guard;
    PathUnits units;
    SpeciesModelInfo otter_model;
    otter_model.amphibious = 1;
    test::FakeUnit& otter = units.add(11, 1, 5.0f, &otter_model);
    Zoo zoo;
    draw(zoo, {"......"});
    // Makes six tanks, of which only the fourth is a terrain tank, so the ids 4 and 6 used below
    // differ in kind.
    for (int k = 1; k <= 6; ++k) zoo.tanks.create(zoo.zoo_id)->kind = k == 4 ? tank_terrain_low : tank_walled;
    path_finder.set_filter(1, 1, 0, 0, 0, nullptr);
    for (int x = 0; x < 3; ++x) zoo.cell(x, 0)->set_tank_id(4); // a terrain tank
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, as_unit(otter)), 1);
    for (int x = 0; x < 3; ++x) zoo.cell(x, 0)->set_tank_id(6); // a walled tank
    // The target at x = 5 lies outside the tank. The same search was accepted from tank 4, so the
    // refusal comes from the tank's kind.
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, as_unit(otter)), 0);
    // From the walled tank a target inside it is still accepted.
    EXPECT_EQ(path_finder.find_path(zoo, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, as_unit(otter)), 1);
}

} // namespace
