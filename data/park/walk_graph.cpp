// Walk graphs: building, edge lookup and the route search with a sink node for the goal point.
#include "data/park/walk_graph.h"

// Nodes are removed only all together by clear, so an index stays valid until then.
int32_t WalkGraph::add_node(int32_t value) {
    nodes.push_back(Node{value, {}});
    return node_count() - 1;
}

const WalkEdge* WalkGraph::add_edge(int32_t a, int32_t b, float length) {
    // Both ends are checked before anything is stored, so a refused edge leaves no record behind.
    if (!node(a) || !node(b)) return nullptr;
    records.push_back(WalkEdge{{0.0f, 0.0f}, length});
    nodes[static_cast<std::size_t>(a)].links.push_back(Link{b, &records.back()});
    return &records.back();
}

const WalkEdge* WalkGraph::add_two_way(int32_t a, int32_t b, float length) {
    const WalkEdge* e = add_edge(a, b, length);
    // A non-null record proves that b exists. Both links point to the one record, so its length
    // and values are the same in either direction.
    if (e) nodes[static_cast<std::size_t>(b)].links.push_back(Link{a, e});
    return e;
}

// Record pointers returned earlier by the add and edge methods are invalid after this.
void WalkGraph::clear() {
    nodes.clear();
    nodes.shrink_to_fit();
    records.clear();
    records.shrink_to_fit();
}

const WalkEdge* WalkGraph::edge(int32_t a, int32_t b) const {
    const Node* n = node(a);
    if (!n) return nullptr;
    for (const Link& l : n->links)
        if (l.target == b) return l.record;
    return nullptr;
}

float WalkGraph::remaining(int32_t a, int32_t b, float t) const {
    const WalkEdge* e = edge(a, b);
    return e ? e->length - t : unreached;
}

// Dijkstra's search with a linear scan for the nearest node, started from both ends of the
// walker's edge at once. It relies on edge lengths not being negative. The graph is not changed;
// all working state is local.
std::vector<int32_t>& WalkGraph::shortest_path(std::vector<int32_t>& out, int32_t a, int32_t b, float t, int32_t c,
                                               int32_t d, float u) const {
    out.clear();
    const int32_t n = node_count();
    if (!node(a) || !node(b) || !node(d) || (c != -1 && !node(c))) return out;

    // Index n is the sink that stands for the goal point.
    const int32_t s = n;
    std::vector<float> distance(static_cast<std::size_t>(n) + 1, unreached);
    std::vector<int32_t> previous(static_cast<std::size_t>(n) + 1, -1);
    std::vector<uint8_t> settled(static_cast<std::size_t>(n) + 1, 0);
    // The walker can turn back to a or go on to b. On an edge of length 100 with t = 30, a starts
    // at 30 and b at 70.
    distance[static_cast<std::size_t>(a)] = t;
    distance[static_cast<std::size_t>(b)] = remaining(a, b, t);

    for (;;) {
        int32_t first = -1, k = -1;
        float best = distance[static_cast<std::size_t>(s)];
        for (int32_t i = 0; i <= n; ++i) {
            if (settled[static_cast<std::size_t>(i)]) continue;
            if (first < 0) first = i;
            if (distance[static_cast<std::size_t>(i)] < best) {
                best = distance[static_cast<std::size_t>(i)];
                k = i;
            }
        }
        if (first < 0) return out;
        // No open node is nearer than the sink, so the lowest open index is taken. The sink has
        // the highest index and comes up last; by then the remaining nodes are settled, and none
        // of them could have shortened its route.
        if (k < 0) k = first;

        if (k == s || (c == -1 && k == d)) {
            // A goal node settled without ever being reached is no route.
            if (k == d && distance[static_cast<std::size_t>(d)] >= unreached) return out;
            // Walks back along the predecessors and inserts at the front, giving start-to-goal
            // order. For a goal point it begins at the sink's predecessor, keeping the sink out of
            // the result; an unreached sink has none, so the list stays empty.
            for (int32_t v = k == s ? previous[static_cast<std::size_t>(s)] : d; v != -1;
                 v = previous[static_cast<std::size_t>(v)])
                out.insert(out.begin(), v);
            return out;
        }

        settled[static_cast<std::size_t>(k)] = 1;
        const float here = distance[static_cast<std::size_t>(k)];
        for (const Link& l : nodes[static_cast<std::size_t>(k)].links) {
            if (l.target < 0 || l.target >= n) continue;
            if (here + l.record->length < distance[static_cast<std::size_t>(l.target)]) {
                distance[static_cast<std::size_t>(l.target)] = here + l.record->length;
                previous[static_cast<std::size_t>(l.target)] = k;
            }
        }
        if (c >= 0 && (k == c || k == d)) {
            // The goal point can be entered from either end of its edge. With length 80 and u =
            // 20, arriving at c adds 20 and arriving at d adds 60.
            float cost = k == c && k != d ? u : remaining(c, d, u);
            if (here + cost < distance[static_cast<std::size_t>(s)]) {
                distance[static_cast<std::size_t>(s)] = here + cost;
                previous[static_cast<std::size_t>(s)] = k;
            }
        }
    }
}

void WalkGraph::reset_walker(WalkerState& walker) { walker = WalkerState{{0, 0}, 0, 0, 0.0f}; }

// Turns the point and then shifts it so that it stays inside the footprint, which is h cells wide
// and w deep at orientations 2 and 6. With the corner cell at 0, 0, w = 2 and h = 1, the point
// (40, 10) becomes (22, 40) at orientation 2.
void footprint_point(Vec3& out, const Vec3& p, int cx, int cy, int w, int h, int orientation) {
    constexpr float cell = 32.0f;
    float x, y;
    switch (orientation) {
    case 2:
        x = static_cast<float>(cx + h) * cell - p.y;
        y = static_cast<float>(cy) * cell + p.x;
        break;
    case 4:
        x = static_cast<float>(cx + w) * cell - p.x;
        y = static_cast<float>(cy + h) * cell - p.y;
        break;
    case 6:
        x = static_cast<float>(cx) * cell + p.y;
        y = static_cast<float>(cy + w) * cell - p.x;
        break;
    default:
        x = static_cast<float>(cx) * cell + p.x;
        y = static_cast<float>(cy) * cell + p.y;
        break;
    }
    out = Vec3{x, y, p.z};
}

// The same turn as footprint_point without the shift, for directions. (3, 1) becomes (-1, 3) at 2,
// (-3, -1) at 4 and (1, -3) at 6.
void rotate_by_orientation(Vec3& out, float x, float y, float z, int orientation) {
    switch (orientation) {
    case 2: out = Vec3{-y, x, z}; break;
    case 4: out = Vec3{-x, -y, z}; break;
    case 6: out = Vec3{y, -x, z}; break;
    default: out = Vec3{x, y, z}; break;
    }
}
