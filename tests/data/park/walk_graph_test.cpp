// Walk graphs: routes to nodes and to points on edges, checked case by case and against all-pairs
// distances on random graphs; the footprint point and orientation helpers.
#include "data/park/item_res.h"
#include "data/park/walk_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A one-way link from a to b; the way back needs a row of its own.
struct EdgeRow {
    int32_t a, b;
    float length;
};

// The walker stands on edge a → b, t along it from a. The goal lies u along edge c → d, or is node
// d itself when c is -1. The route lists the nodes to pass in order, starting with whichever end
// of the walker's edge it leaves by; an empty route means there is none.
struct RouteCase {
    const char* name;
    int32_t nodes;
    std::vector<EdgeRow> edges;
    int32_t a, b;
    float t;
    int32_t c, d;
    float u;
    std::vector<int32_t> route;
};

// Nodes are given the values 0, 10, 20 and so on, while edges and routes use indexes 0, 1, 2, so a
// route made of node values by mistake would not match.
WalkGraph build(int32_t nodes, const std::vector<EdgeRow>& edges) {
    WalkGraph g;
    for (int32_t k = 0; k < nodes; ++k) g.add_node(k * 10);
    for (const EdgeRow& e : edges) g.add_edge(e.a, e.b, e.length);
    return g;
}

class WalkGraphRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(WalkGraphRoutes, FindsTheRoute) {
    const RouteCase& c = GetParam();
    WalkGraph g = build(c.nodes, c.edges);
    // Filled beforehand to show that the call replaces the contents, even when the result is an
    // empty route.
    std::vector<int32_t> out{42, 43}; // whatever was there goes
    g.shortest_path(out, c.a, c.b, c.t, c.c, c.d, c.u);
    EXPECT_EQ(out, c.route);
}

// In BackTheWayItCameWhenShorter, turning back costs 1 + 1 = 2, while going on costs 9 + 20 = 29,
// so the route starts at node 0. In GoalEdgeThroughItsStartWhenCloser, entering at node 3 costs 4
// + 1 + 2 = 7, against 4 + 9 + 4 = 17 through node 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkGraphRoutes,
    ::testing::Values(
        RouteCase{"GoalIsTheWalkersNode", 3, {{0, 1, 5}, {1, 2, 5}}, 0, 1, 0.0f, -1, 0, 0.0f, {0}},
        RouteCase{"GoalAheadAlongTheEdge", 3, {{0, 1, 5}, {1, 2, 5}}, 0, 1, 2.0f, -1, 2, 0.0f, {1, 2}},
        RouteCase{
            "BackTheWayItCameWhenShorter", 3, {{0, 1, 10}, {0, 2, 1}, {1, 2, 20}}, 0, 1, 1.0f, -1, 2, 0.0f, {0, 2}},
        // The goal edge 3 → 2 starts at a node nothing leads to; the route ends at 2 and walks back to u.
        RouteCase{"GoalEdgeReachedThroughItsEnd", 4, {{0, 1, 4}, {1, 2, 4}, {3, 2, 6}}, 0, 1, 0.0f, 3, 2, 2.0f, {1, 2}},
        RouteCase{"GoalEdgeThroughItsStartWhenCloser",
                  4,
                  {{0, 1, 4}, {1, 3, 1}, {1, 2, 9}, {3, 2, 6}},
                  0,
                  1,
                  0.0f,
                  3,
                  2,
                  2.0f,
                  {1, 3}},
        RouteCase{"UnreachableGoalPoint", 4, {{0, 1, 4}, {2, 3, 4}}, 0, 1, 0.0f, 2, 3, 1.0f, {}},
        RouteCase{"UnreachableGoalNode", 4, {{0, 1, 4}, {2, 3, 4}}, 0, 1, 0.0f, -1, 3, 0.0f, {}},
        // Two equal routes 1 → 2 → 4 and 1 → 3 → 4: node 2 is settled first and keeps node 4.
        RouteCase{"EqualRoutesKeepTheFirstSettled",
                  5,
                  {{0, 1, 1}, {1, 3, 2}, {1, 2, 2}, {3, 4, 2}, {2, 4, 2}},
                  0,
                  1,
                  1.0f,
                  -1,
                  4,
                  0.0f,
                  {1, 2, 4}},
        RouteCase{"WalkerNodeOutsideTheGraph", 3, {{0, 1, 5}}, 0, 7, 0.0f, -1, 1, 0.0f, {}},
        RouteCase{"GoalNodeOutsideTheGraph", 3, {{0, 1, 5}}, 0, 1, 0.0f, -1, -2, 0.0f, {}},
        RouteCase{"GoalEdgeStartOutsideTheGraph", 3, {{0, 1, 5}}, 0, 1, 0.0f, 9, 1, 0.0f, {}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// With two parallel links from 0 to 1, the first one added answers: 7 - 2.5 leaves 4.5. The
// returned pointers are compared after more edges have been added, so edges must not move in
// memory as the graph grows.
TEST(WalkGraph, EdgeFindsTheFirstLinkAndRemainingSubtracts) {
    WalkGraph g;
    for (int k = 0; k < 3; ++k) g.add_node(k);
    const WalkEdge* first = g.add_edge(0, 1, 7.0f);
    g.add_edge(0, 1, 3.0f);
    const WalkEdge* both = g.add_two_way(1, 2, 4.0f);
    EXPECT_EQ(g.edge(0, 1), first);
    EXPECT_FLOAT_EQ(g.remaining(0, 1, 2.5f), 4.5f);
    // add_two_way returns a link that also serves the way back from 2 to 1, whereas add_edge
    // leaves 1 to 0 unlinked.
    EXPECT_EQ(g.edge(2, 1), both);
    EXPECT_EQ(g.edge(1, 0), nullptr);
    EXPECT_EQ(g.edge(5, 0), nullptr);
    // The nodes are 0 to 2, so an edge to 3 is refused with null.
    EXPECT_EQ(g.add_edge(0, 3, 1.0f), nullptr);
}

TEST(WalkGraph, ResetWalkerClearsEveryField) {
    // Every field starts away from zero, so one that the reset forgets shows up.
    WalkerState w{{3, 4}, 5, 6, 7.5f};
    WalkGraph::reset_walker(w);
    EXPECT_EQ(w.flags[0], 0);
    EXPECT_EQ(w.flags[1], 0);
    EXPECT_EQ(w.from, 0);
    EXPECT_EQ(w.to, 0);
    EXPECT_EQ(w.travelled, 0.0f);
}

// The length a route stands for: the walk to its first node, its edges, and the walk from its last node on.
float route_length(const WalkGraph& g, const std::vector<int32_t>& route, int32_t a, int32_t b, float t, int32_t c,
                   int32_t d, float u) {
    // A route starting at a means that the walker turned back over the t already walked; otherwise
    // it went on over the rest of the edge. The route must not be empty.
    float total = route.front() == a ? t : g.remaining(a, b, t);
    for (size_t k = 1; k < route.size(); ++k) total += g.edge(route[k - 1], route[k])->length;
    // A route ending at c walks u forward to the goal point; one ending at d walks back over the
    // rest of the edge. A node goal adds nothing.
    if (c >= 0) total += route.back() == c ? u : g.remaining(c, d, u);
    return total;
}

// Compares lengths and not node lists, because several routes can be equally short. The fixed seed
// gives the same graphs on each run.
TEST(WalkGraph, RouteLengthsMatchAllPairsDistances) {
    std::mt19937 rng(1234);
    // Large but finite: adding real distances, at most 180 here, never brings an unreachable sum
    // below it, so comparing with inf is enough to spot one.
    constexpr float inf = 1e9f;
    for (int round = 0; round < 200; ++round) {
        const int n = 2 + static_cast<int>(rng() % 9);
        WalkGraph g;
        for (int k = 0; k < n; ++k) g.add_node(k);
        std::vector<std::vector<float>> dist(n, std::vector<float>(n, inf));
        std::vector<std::pair<int, int>> edges;
        for (int k = 0; k < n; ++k) dist[k][k] = 0;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                // Each ordered pair gets a link with a chance of about one in three, and at most
                // once, so the random graphs have no parallel links.
                if (a == b || rng() % 3 != 0) continue;
                const float length = static_cast<float>(1 + rng() % 20);
                g.add_edge(a, b, length);
                edges.emplace_back(a, b);
                dist[a][b] = std::min(dist[a][b], length);
            }
        // Without an edge there is nowhere to put the walker.
        if (edges.empty()) continue;
        // The Floyd-Warshall method: k, the node allowed in between, has to be the outermost loop
        // for the distances to come out right.
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) dist[i][j] = std::min(dist[i][j], dist[i][k] + dist[k][j]);

        auto [a, b] = edges[rng() % edges.size()];
        // Picks a half step from 0 to the full length, both included: a length of 5 gives 0 to 10
        // halves. Halves are exact in a float, so the sums stay exact.
        const float t = 0.5f * static_cast<float>(rng() % static_cast<unsigned>(2 * g.edge(a, b)->length + 1));
        const float back = t, ahead = g.remaining(a, b, t);

        // A node goal.
        const int d = static_cast<int>(rng() % static_cast<unsigned>(n));
        const float best = std::min(back + dist[a][d], ahead + dist[b][d]);
        std::vector<int32_t> route;
        g.shortest_path(route, a, b, t, -1, d, 0.0f);
        if (best >= inf) {
            EXPECT_TRUE(route.empty()) << "round " << round;
        } else {
            ASSERT_FALSE(route.empty()) << "round " << round;
            EXPECT_EQ(route.back(), d);
            EXPECT_FLOAT_EQ(route_length(g, route, a, b, t, -1, d, 0.0f), best) << "round " << round;
        }

        // A point on an edge.
        auto [ec, ed] = edges[rng() % edges.size()];
        const float u = 0.5f * static_cast<float>(rng() % static_cast<unsigned>(2 * g.edge(ec, ed)->length + 1));
        auto to = [&](int v) { return std::min(back + dist[a][v], ahead + dist[b][v]); };
        // The goal point is reached from either end of its edge. A goal on the walker's own edge
        // is still measured through an end node: with length 10, t 1 and u 3, the answer is 4 and
        // not 2.
        const float best_point = std::min(to(ec) + u, to(ed) + g.remaining(ec, ed, u));
        // Reuses the vector from the node goal, so leftovers from that route would spoil the
        // result.
        g.shortest_path(route, a, b, t, ec, ed, u);
        if (best_point >= inf) {
            EXPECT_TRUE(route.empty()) << "round " << round;
        } else {
            ASSERT_FALSE(route.empty()) << "round " << round;
            EXPECT_FLOAT_EQ(route_length(g, route, a, b, t, ec, ed, u), best_point) << "round " << round;
        }
    }
}

// Clearing a record must empty its graph too, including a node that is linked to itself.
TEST(WalkGraph, CatalogueRecordsOwnAnEmptyGraph) {
    ItemInfo info{};
    EXPECT_EQ(info.walk_graph.node_count(), 0);
    info.walk_graph.add_node(1);
    info.walk_graph.add_two_way(0, 0, 1.0f);
    info.clear();
    EXPECT_EQ(info.walk_graph.node_count(), 0);
}

// Footprint corners of a 3 × 2 item at cell (10, 20) land on the corners of its turned footprint.
struct CornerCase {
    int orientation;
    float origin_x, origin_y; // where the local origin lands
    float far_x, far_y;       // where the local corner (3 × 32, 2 × 32) lands
};

class FootprintPoint : public ::testing::TestWithParam<CornerCase> {};

TEST_P(FootprintPoint, MapsCornersOntoThePlacedFootprint) {
    const CornerCase& c = GetParam();
    const int w = 3, h = 2, cx = 10, cy = 20;
    // Orientations 2 and 6 are quarter turns, which swap the sides: the 3 × 2 item then covers 2 ×
    // 3 cells.
    const bool turned = c.orientation == 2 || c.orientation == 6;
    const int pw = turned ? h : w, ph = turned ? w : h;
    // Sets, because a turn changes which corner lands where; this part asks only that the four
    // corners match. The origin and far corner checks below pin down the direction of the turn.
    std::set<std::pair<float, float>> expected, got;
    for (int i : {0, 1})
        for (int j : {0, 1}) {
            expected.emplace(static_cast<float>((cx + i * pw) * 32), static_cast<float>((cy + j * ph) * 32));
            Vec3 out{};
            footprint_point(out, Vec3{static_cast<float>(i * w * 32), static_cast<float>(j * h * 32), 7.0f}, cx, cy, w,
                            h, c.orientation);
            EXPECT_EQ(out.z, 7.0f);
            got.emplace(out.x, out.y);
        }
    EXPECT_EQ(got, expected);
    Vec3 o{}, f{};
    // For orientation 2 the origin lands on (384, 640). The far corner (96, 64) turns into (-64,
    // 96), which puts it on (320, 736).
    footprint_point(o, Vec3{0, 0, 0}, cx, cy, w, h, c.orientation);
    footprint_point(f, Vec3{96, 64, 0}, cx, cy, w, h, c.orientation);
    EXPECT_EQ(o.x, c.origin_x);
    EXPECT_EQ(o.y, c.origin_y);
    EXPECT_EQ(f.x, c.far_x);
    EXPECT_EQ(f.y, c.far_y);
    // An inner point turns with the item the way a vector does.
    Vec3 p{}, r{};
    footprint_point(p, Vec3{40, 16, 0}, cx, cy, w, h, c.orientation);
    rotate_by_orientation(r, 40, 16, 0, c.orientation);
    // Taking away the place where the origin landed leaves only the turn, so both helpers must
    // agree: (40, 16) becomes (-16, 40) for orientation 2.
    EXPECT_EQ(p.x - o.x, r.x);
    EXPECT_EQ(p.y - o.y, r.y);
}

INSTANTIATE_TEST_SUITE_P(Orientations, FootprintPoint,
                         ::testing::Values(CornerCase{0, 320, 640, 416, 704}, CornerCase{2, 384, 640, 320, 736},
                                           CornerCase{4, 416, 704, 320, 640}, CornerCase{6, 320, 736, 384, 640}));

TEST(RotateByOrientation, TurnsByQuarters) {
    Vec3 v{};
    rotate_by_orientation(v, 1, 2, 3, 2);
    EXPECT_EQ((std::vector<float>{v.x, v.y, v.z}), (std::vector<float>{-2, 1, 3}));
    rotate_by_orientation(v, 1, 2, 3, 4);
    EXPECT_EQ((std::vector<float>{v.x, v.y, v.z}), (std::vector<float>{-1, -2, 3}));
    rotate_by_orientation(v, 1, 2, 3, 6);
    EXPECT_EQ((std::vector<float>{v.x, v.y, v.z}), (std::vector<float>{2, -1, 3}));
    // 5 is not one of the quarter turns, and the vector comes back unchanged.
    rotate_by_orientation(v, 1, 2, 3, 5);
    EXPECT_EQ((std::vector<float>{v.x, v.y, v.z}), (std::vector<float>{1, 2, 3}));
}

} // namespace
