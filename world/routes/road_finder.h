#pragma once
// Long walks along roads: a best-first search over the zoo's road strips instead of its cells, and a short
// list of waypoints on the road for the route found (random crossing points, so walkers spread out).
#include "world/routes/path_finder.h"

#include <cstdint>

class RoadNetwork;
struct RoadNode;
class Zoo;

namespace road_mode {
constexpr int32_t outside_only = 16; // only strips wholly in the outside area
constexpr int32_t inside_only = 32;  // only strips wholly inside the park
} // namespace road_mode

class RoadFinder {
public:
    static constexpr uint32_t generation_limit = 0x1FFFFFFF;
    static constexpr int16_t route_grow_step = 16;

    void init() {}
    // Forgets the last search (its network may be gone).
    void deinit() { *this = RoadFinder(); }

    // True when the strip under the target was reached from the strip under the start (or both are one).
    bool find_path(Zoo& zoo, int from_x, int from_z, int to_x, int to_z, int32_t mode);
    // The last search's waypoints, the target first, into the caller's buffer (grown by 16 entries at a
    // time). After a failed search: count 0, length 0, null.
    RouteEntry* retrieve(int32_t* count, int32_t* length, RouteEntry** route, int16_t* capacity);

    uint32_t generation = 0;

private:
    int32_t distance(const RoadNode& n) const;
    bool passes(const RoadNode& n) const;
    void insert_open(RoadNode* n);
    void relax(RoadNode* m, RoadNode* p);
    void propagate(RoadNode* n);

    RoadNetwork* network = nullptr;
    int16_t from_x = 0, from_z = 0, to_x = 0, to_z = 0;
    int32_t mode = 0;
    RoadNode* start = nullptr;
    RoadNode* goal = nullptr;
    RoadNode* final_node = nullptr;
    RoadNode* open_head = nullptr;
    RoadNode* open_tail = nullptr;
    RoadNode* stack = nullptr;
};

extern RoadFinder road_finder;
