#pragma once
// The walk graph of an item: a small directed graph of points over a placed object along which a unit
// walks. A walker stands on a node or part-way along an edge; the movement code asks the graph of the item
// it uses for edges, their lengths and the shortest route to a node or to a point on another edge. The
// catalogue record owns its graph; the catalogue loader leaves it empty.
#include "engine/math3d.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// An edge's record: two values the movement code keeps with it, then its length.
struct WalkEdge {
    float values[2];
    float length;
};

// Where a walker stands on a graph: two flag bytes, the nodes of its edge and the distance walked along it.
struct WalkerState {
    uint8_t flags[2];
    int32_t from;
    int32_t to;
    float travelled;
};

class WalkGraph {
public:
    // One outgoing edge of a node: its target and the record (records may be shared by two directions).
    struct Link {
        int32_t target;
        const WalkEdge* record;
    };
    struct Node {
        int32_t value;
        std::vector<Link> links;
    };

    static constexpr float unreached = 999999.0f;

    // Building (the graph owns its records). add_node returns the new node's index; add_edge returns the
    // record of a → b, null when a node does not exist; add_two_way gives both directions one record.
    int32_t add_node(int32_t value);
    const WalkEdge* add_edge(int32_t a, int32_t b, float length);
    const WalkEdge* add_two_way(int32_t a, int32_t b, float length);
    void clear();

    int32_t node_count() const { return static_cast<int32_t>(nodes.size()); }
    const Node* node(int32_t k) const {
        return k >= 0 && k < node_count() ? &nodes[static_cast<std::size_t>(k)] : nullptr;
    }

    // The record of a → b (the first link of a that targets b); null when a has no edge to b.
    const WalkEdge* edge(int32_t a, int32_t b) const;
    // What is left of a → b after t has been walked; `unreached` when no edge joins them.
    float remaining(int32_t a, int32_t b, float t) const;
    // The route from a walker on a → b at distance t from a to node d (c = -1) or to the point at distance u
    // from c along c → d. `out` receives the nodes from the end of the walker's edge where the route leaves
    // it to the last node before the goal (or to d); empty when the goal cannot be reached or a node lies
    // outside the graph.
    std::vector<int32_t>& shortest_path(std::vector<int32_t>& out, int32_t a, int32_t b, float t, int32_t c, int32_t d,
                                        float u) const;

    static void reset_walker(WalkerState& walker);

private:
    std::vector<Node> nodes;
    std::deque<WalkEdge> records; // stable addresses for the links
};

// A point given relative to an item's footprint at orientation 0, in map units (32 per cell), placed for the
// item's corner cell (cx, cy), its width w and depth h and its orientation (0, 2, 4 or 6); z is kept.
void footprint_point(Vec3& out, const Vec3& p, int cx, int cy, int w, int h, int orientation);
// A vector turned by an orientation: 2 a quarter, 4 a half, 6 three quarters; other values leave it.
void rotate_by_orientation(Vec3& out, float x, float y, float z, int orientation);
