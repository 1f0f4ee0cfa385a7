#pragma once
// Grid route planning for units: a best-first search over footprint positions (the footprint's lowest x and
// z cell) with a fixed node pool, an open list of buckets by estimate, and a visit map that is invalidated by
// raising a generation number instead of being cleared. Which cells may be entered is chosen per search by a
// mode word. One global object, `path_finder`; everything runs on the main thread.
#include "world/unit_ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Direction;
class UnitBody;
class Zoo;

// 64 bytes: a node fills one cache line.
struct alignas(64) PathNode {
    int32_t f;     // g + h, the open-list key
    int32_t h;     // Manhattan distance to the target
    int16_t g;     // steps from the start
    int16_t x, z;  // footprint corner
    int16_t tag;   // path_tag_target on the node where the target was reached
    uint8_t flags; // bit 0 closed; bits 2-7 the number of children
    PathNode* parent;
    PathNode* next; // open bucket or closed list
    // A node is expanded once and a grid step has four neighbours, so four slots hold every child: indices
    // into the search's node pool.
    uint32_t children[4];

    int child_count() const { return flags >> 2; }
    bool closed() const { return (flags & 1) != 0; }
};
static_assert(sizeof(PathNode) == 64);

// One entry of a route, the target end first.
struct RouteEntry {
    uint16_t x, z;
    int16_t tag;
};

constexpr int16_t path_tag_target = -999;

// Parts of the mode word.
namespace path_mode {
constexpr int32_t test_mask = 0xF; // 0 (and 3..15) default test, 1 not blocked, 2 road
constexpr int32_t test_not_blocked = 1;
constexpr int32_t test_road = 2;
constexpr int32_t area_mask = 0xF0;
constexpr int32_t outside_only = 0x10; // only cells with the outside-area bit
constexpr int32_t inside_only = 0x20;  // only cells without it
constexpr int32_t no_road_edge = 0x100;
constexpr int32_t class_mask = 0xFF0000;
constexpr int32_t class_human = 0x10000;
constexpr int32_t class_animal = 0x20000;
constexpr int32_t class_animal2 = 0x40000;
constexpr int32_t class_marine = 0x100000;
constexpr int32_t class_amphibious = 0x200000;
} // namespace path_mode

// Stops a search early when it holds for a footprint (x1, z1)..(x2, z2).
using PathStopTest = bool (*)(const Zoo& zoo, int x1, int z1, int x2, int z2);

class PathFinder {
public:
    static constexpr int pool_size = 90000;
    static constexpr int bucket_count = 1121;
    static constexpr int sorted_bucket = 1120; // every f from 1120 up, sorted
    static constexpr int map_side = 560;       // the visit map holds this many rows of 560 from the start
    static constexpr int stack_size = 30000;
    static constexpr int save_size = 900;
    static constexpr int default_budget = 8000;
    static constexpr uint32_t generation_limit = 0x7FFE9F70;

    // Allocates the working storage and clears the visit map / frees everything (back to the start state).
    void init();
    void deinit();
    bool initialised() const { return !save.empty(); }

    void set_filter(uint16_t width, uint16_t depth, int32_t mode, int32_t randomise, int16_t area_id,
                    PathStopTest stop);

    // One search from footprint position (from_x, from_z) towards (to_x, to_z); 1 when the target was
    // reached within `reach` and the goal check passed. A budget below 1 means 8000 expansions. Every cell
    // kind the search changes is restored before it returns.
    uint8_t find_path(Zoo& zoo, int32_t from_x, int32_t from_z, int32_t to_x, int32_t to_z, int32_t target_x1,
                      int32_t target_z1, int32_t target_x2, int32_t target_z2, uint8_t lift_own_footprint,
                      uint8_t clear_target, int32_t budget, int32_t reach, const Direction* heading, UnitBody* unit);

    // The last search's route, straightened, into the caller's buffer (grown with engine_realloc when too
    // small). Null with count and length 0 for no route or a single node, and for a route longer than an
    // i16 capacity can hold.
    RouteEntry* retrieve(int32_t* count, int32_t* length, RouteEntry** route, int16_t* capacity);

    // The unit of the last search that named one; null once that unit is gone.
    UnitBody* current_unit() const;

    // Read-outs of the last search.
    int32_t nodes_used() const { return node_count; }
    const PathNode* result_node() const { return final_node; }
    const PathNode* node_at(int x, int z) const;
    int32_t expansions() const { return expanded; }
    // Open nodes given a shorter step count; they keep their bucket, so the route found may be longer than
    // the shortest.
    int32_t open_improvements() const { return improved_open; }

    // Raised by each search; the visit map is cleared when it reaches generation_limit.
    uint32_t generation = 0;

private:
    // The cell test of a search, chosen once by the mode: the default test has a kind of its own for the
    // common movement classes, so that the search loop inlines it.
    enum CellTestKind : uint8_t {
        test_kind_human,
        test_kind_animal,
        test_kind_animal2,
        test_kind_default,
        test_kind_not_blocked,
        test_kind_road,
    };

    bool common_rules(const struct ZooCell& c) const;
    void set_rule_masks();
    bool test_default(int x, int z, const UnitBody* unit) const;
    bool test_not_blocked(int x, int z, const UnitBody* unit) const;
    bool test_road(int x, int z, const UnitBody* unit) const;
    template <CellTestKind kind>
    bool passes(int x, int z, const UnitBody* unit) const;
    int body_limit(const UnitBody* unit) const;

    void begin_search();
    uint8_t search(int32_t budget, int32_t reach, const Direction* heading, UnitBody* unit);
    template <CellTestKind kind>
    uint8_t search_by(int32_t budget, int32_t reach, const Direction* heading, UnitBody* unit);
    bool goal_accepts(const PathNode* node, UnitBody* unit, bool& refuse) const;
    template <CellTestKind kind>
    bool expand_by(PathNode* node, const Direction* heading);
    bool relax(PathNode* node, int nx, int nz, PathNode* existing);
    bool propagate(PathNode* node);
    PathNode* new_node(int x, int z, int g, PathNode* parent);
    void insert_open(PathNode* node);
    PathNode* take_best();
    PathNode* closest_node() const;
    uint32_t& visit(int x, int z) { return visit_map[static_cast<size_t>(z) * visit_stride + x]; }
    PathNode* visited(int x, int z);
    int heuristic(int x, int z) const;
    void fit_visit_map(int w, int d);

    // Filter.
    uint16_t width = 1, depth = 1;
    int32_t mode = 0;
    int32_t randomise = 1;
    int32_t area_id = 0;
    // The mode's area and road-edge rules as one flags test: (flags & rule_mask) == rule_want.
    uint16_t rule_mask = 0, rule_want = 0;
    CellTestKind test_kind = test_kind_default;
    PathStopTest stop_test = nullptr;

    // The current unit, kept by id and serial.
    UnitRef unit_ref;
    const UnitBody* current_unit_ptr = nullptr; // only while a search runs

    // The search.
    Zoo* zoo = nullptr;
    int32_t zoo_width = 0, zoo_depth = 0;
    int32_t from_x = 0, from_z = 0, to_x = 0, to_z = 0;
    std::vector<PathNode> pool;
    int32_t node_count = 0;
    std::vector<uint32_t> visit_map;
    int32_t visit_stride = 0, visit_rows = 0;
    std::vector<PathNode*> buckets;
    int32_t low_bucket = 0, high_bucket = -1;
    // The buckets the last search filled, cleared by the next one.
    int32_t used_low = 0, used_high = bucket_count - 1;
    PathNode* closed_list = nullptr;
    PathNode* final_node = nullptr;
    // The least estimate among the nodes made, how many have it and the first that did.
    int32_t least_h = 0, least_h_count = 0;
    PathNode* least_h_node = nullptr;
    std::vector<PathNode*> stack;
    int32_t stack_count = 0;
    std::vector<uint16_t> save;
    bool overflow = false;
    int32_t expanded = 0;
    int32_t improved_open = 0;
};

extern PathFinder path_finder;
