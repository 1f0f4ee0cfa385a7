/*
 * Finds a route for a rectangular footprint over a zoo's cells, one axis step at a time, taking
 * open nodes by steps so far plus an estimate of the steps left. Call init, then set_filter, then
 * find_path, which alters some cells for the search and puts them back afterwards. The nodes stay
 * in the pool with links to their parents, and retrieve turns that chain into waypoints. One
 * shared object holds all this, so the next search replaces the result.
 */
#include "world/routes/path_finder.h"

#include "data/living/model_species_res.h"
#include "engine/direction.h"
#include "engine/error_reporter.h"
#include "engine/game_app_side.h"
#include "engine/misc.h"
#include "world/park/zoo.h"
#include "world/unit_body.h"
#include "world/unit_side.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

PathFinder path_finder;

namespace {

// Counted in expanded nodes: input is polled after the first 400 and then after each further 500.
constexpr int first_poll = 400;
constexpr int poll_interval = 500;

// Directions 0, 2, 4, 6: z - 1, x + 1, z + 1, x - 1.
constexpr int step_x[8] = {0, 0, 1, 0, 0, 0, -1, 0};
constexpr int step_z[8] = {-1, 0, 0, 0, 1, 0, 0, 0};

// Misc::chebyshev_distance, inlined into the search loop.
int steps_apart(int x1, int z1, int x2, int z2) { return std::max(std::abs(x1 - x2), std::abs(z1 - z2)); }

// Expects a single axis step; two equal cells would come out as direction 6.
int direction_of(int dx, int dz) {
    if (dz < 0) return 0;
    if (dz > 0) return 4;
    return dx > 0 ? 2 : 6;
}

} // namespace

// Set-up

void PathFinder::init() {
    // Resets every member, the filter included, so set_filter has to come after init.
    deinit();
    pool.assign(pool_size, PathNode{});
    buckets.assign(bucket_count, nullptr);
    stack.assign(stack_size, nullptr);
    save.assign(save_size, 0);
    fit_visit_map(map_side, map_side);
    generation = 0;
}

void PathFinder::deinit() { *this = PathFinder(); }

void PathFinder::fit_visit_map(int w, int d) {
    // Rows as wide as the zoo, so that a search's cells lie close together in memory. The storage only grows
    // (searches alternating between zoos of different sizes do not reallocate); a change of shape clears it.
    const int stride = std::max(w, 1), rows = std::max(d, 1);
    if (stride == visit_stride && rows == visit_rows) return;
    const size_t cells = static_cast<size_t>(stride) * static_cast<size_t>(rows);
    if (visit_map.size() < cells) visit_map.resize(cells);
    // Generation 0 needs zeroed cells, or old stamps would pass for nodes of the new search.
    // Storage beyond the new shape may keep old stamps; it is cleared when a later shape takes it
    // in.
    std::fill(visit_map.begin(), visit_map.begin() + static_cast<std::ptrdiff_t>(cells), 0u);
    visit_stride = stride;
    visit_rows = rows;
    generation = 0;
    node_count = 0; // no entry of the old map is valid any more
}

void PathFinder::set_filter(uint16_t w, uint16_t d, int32_t m, int32_t random_flag, int16_t area, PathStopTest stop) {
    width = w;
    depth = d;
    mode = m;
    randomise = random_flag;
    area_id = area;
    stop_test = stop;
    // Reads mode, so it must follow the assignment above.
    set_rule_masks();
    // The two test bits win over the class. Marine and amphibious searches end up at test_default,
    // which can weigh water depth against the unit's body.
    switch (m & path_mode::test_mask) {
    case path_mode::test_not_blocked: test_kind = test_kind_not_blocked; break;
    case path_mode::test_road: test_kind = test_kind_road; break;
    default:
        switch (m & path_mode::class_mask) {
        case path_mode::class_human: test_kind = test_kind_human; break;
        case path_mode::class_animal: test_kind = test_kind_animal; break;
        case path_mode::class_animal2: test_kind = test_kind_animal2; break;
        default: test_kind = test_kind_default; break;
        }
        break;
    }
}

UnitBody* PathFinder::current_unit() const { return unit_ref.unit(); }

// Cell tests

void PathFinder::set_rule_masks() {
    rule_mask = 0;
    rule_want = 0;
    switch (mode & path_mode::area_mask) {
    case path_mode::outside_only:
        rule_mask |= cell_outside_area;
        rule_want |= cell_outside_area;
        break;
    case path_mode::inside_only: rule_mask |= cell_outside_area; break;
    default: break;
    }
    // This flag goes into the mask but not into the wanted value, so it must be absent. With
    // outside_only as well, a cell passes only if it has the outside flag and lacks the road edge
    // flag.
    if (mode & path_mode::no_road_edge) rule_mask |= cell_road_edge;
}

bool PathFinder::common_rules(const ZooCell& c) const {
    return c.cage_id() == area_id && (c.flags() & rule_mask) == rule_want;
}

// Twice the body height, cut to a whole number: 1.7 gives 3. Without a unit the limit is 0.
int PathFinder::body_limit(const UnitBody* unit) const {
    return unit ? static_cast<int>(2.0f * unit->body_height()) : 0;
}

// The cell is used without a null check, so callers must pass coordinates inside the map.
bool PathFinder::test_default(int x, int z, const UnitBody* unit) const {
    const ZooCell& c = *zoo->cell(x, z);
    if (!common_rules(c)) return false;
    if (c.kind() != cell_free && c.kind() != cell_walkable) return false;
    switch (mode & path_mode::class_mask) {
    case path_mode::class_human: return c.human_passable();
    case path_mode::class_animal: return c.has_flag(cell_animal_passable) && c.water_kind() != water_pool;
    case path_mode::class_animal2: return c.has_flag(cell_animal_passable2) && c.water_kind() != water_pool;
    // Only pool cells count, and the water must be deeper than the body limit, not just equal to
    // it. Without a unit, depth is not asked.
    case path_mode::class_marine: {
        if (c.water_kind() != water_pool) return false;
        if (!unit) return true;
        float water = Zoo::level_to_height(c.water_level()) - static_cast<float>(c.ground_level() - zoo_level_offset);
        return water > static_cast<float>(body_limit(unit));
    }
    // Deep enough water of any kind is passable by itself; shallow water and dry land need the
    // animal flag.
    case path_mode::class_amphibious:
        if (unit && c.water_kind() != water_none) {
            float water =
                Zoo::level_to_height(c.water_level()) - static_cast<float>(c.ground_level() - zoo_level_offset);
            if (water > static_cast<float>(body_limit(unit))) return true;
        }
        return c.has_flag(cell_animal_passable);
    default: return true;
    }
}

// Looser than test_default: any kind but blocked will do, animals are not kept out of pools, and a
// class without a case of its own, amphibious included, passes.
bool PathFinder::test_not_blocked(int x, int z, const UnitBody* unit) const {
    const ZooCell& c = *zoo->cell(x, z);
    if (!common_rules(c)) return false;
    if (c.kind() == cell_blocked) return false;
    switch (mode & path_mode::class_mask) {
    case path_mode::class_human: return c.human_passable();
    case path_mode::class_animal: return c.has_flag(cell_animal_passable);
    case path_mode::class_animal2: return c.has_flag(cell_animal_passable2);
    case path_mode::class_marine: {
        if (c.water_kind() != water_pool) return false;
        if (!unit) return true;
        // The depth is taken from the lowest corner of the cell here, while test_default uses its
        // ground level.
        float water = Zoo::level_to_height(c.water_level()) - zoo->min_corner_height({x, z, x, z});
        return water > static_cast<float>(body_limit(unit));
    }
    default: return true;
    }
}

// The class bits play no part in this test; a road tile id and the common rules decide.
bool PathFinder::test_road(int x, int z, const UnitBody*) const {
    const ZooCell& c = *zoo->cell(x, z);
    if (!common_rules(c)) return false;
    return (c.kind() == cell_free || c.kind() == cell_walkable) && c.road_tile_id() != 0;
}

// The default test for the common classes, as test_default answers it for them.
template <PathFinder::CellTestKind kind>
inline bool PathFinder::passes(int x, int z, const UnitBody* unit) const {
    if constexpr (kind == test_kind_default) return test_default(x, z, unit);
    else if constexpr (kind == test_kind_not_blocked) return test_not_blocked(x, z, unit);
    else if constexpr (kind == test_kind_road) return test_road(x, z, unit);
    else {
        // Indexes the cells row by row with no bounds check, relying on the edge checks in
        // expand_by. The answers must stay the same as test_default's for these classes.
        const ZooCell& c = zoo->cells[static_cast<int64_t>(zoo_width) * z + x];
        if (!common_rules(c) || (c.kind() != cell_free && c.kind() != cell_walkable)) return false;
        if constexpr (kind == test_kind_human) return c.human_passable();
        else if constexpr (kind == test_kind_animal)
            return c.has_flag(cell_animal_passable) && c.water_kind() != water_pool;
        else return c.has_flag(cell_animal_passable2) && c.water_kind() != water_pool;
    }
}

// Searching

int PathFinder::heuristic(int x, int z) const { return std::abs(to_x - x) + std::abs(to_z - z); }

// Node i of the current search is stamped generation + i + 1. With generation 100 and 5 nodes,
// stamps 101 to 105 are valid and 103 means pool[2]; others count as unvisited, so old stamps need
// no clearing.
PathNode* PathFinder::visited(int x, int z) {
    uint32_t v = visit(x, z);
    if (v <= generation || v - generation > static_cast<uint32_t>(node_count)) return nullptr;
    return &pool[v - generation - 1];
}

// Reads the same stamps as visited but checks the bounds first, and gives null off the map.
const PathNode* PathFinder::node_at(int x, int z) const {
    if (x < 0 || z < 0 || x >= visit_stride || z >= visit_rows) return nullptr;
    uint32_t v = visit_map[static_cast<size_t>(z) * visit_stride + x];
    if (v <= generation || v - generation > static_cast<uint32_t>(node_count)) return nullptr;
    return &pool[v - generation - 1];
}

void PathFinder::begin_search() {
    // Moves past every stamp of the last search, so node_count must still hold that search's count
    // here and is zeroed only below.
    generation += static_cast<uint32_t>(node_count);
    if (generation >= generation_limit) {
        std::fill(visit_map.begin(), visit_map.end(), 0u);
        generation = 0;
    }
    node_count = 0;
    // Only buckets that were filled are emptied. low_bucket cannot serve for this because it moves
    // up as nodes are taken, hence the separate used range.
    if (used_low <= used_high) std::fill(buckets.begin() + used_low, buckets.begin() + used_high + 1, nullptr);
    used_low = bucket_count;
    used_high = -1;
    low_bucket = bucket_count;
    high_bucket = -1;
    closed_list = nullptr;
    final_node = nullptr;
    least_h_count = 0;
    least_h_node = nullptr;
    stack_count = 0;
    overflow = false;
    expanded = 0;
    improved_open = 0;
}

inline PathNode* PathFinder::new_node(int x, int z, int g, PathNode* parent) {
    // A full pool ends the search: the null travels through relax and expand_by as a failure, with
    // overflow set.
    if (node_count >= pool_size) {
        overflow = true;
        return nullptr;
    }
    PathNode* n = &pool[static_cast<size_t>(node_count++)];
    // The children are read only up to their count, which starts at 0.
    n->g = static_cast<int16_t>(g);
    n->parent = parent;
    n->h = heuristic(x, z);
    n->f = n->g + n->h;
    n->x = static_cast<int16_t>(x);
    n->z = static_cast<int16_t>(z);
    n->tag = 0;
    n->flags = 0;
    n->next = nullptr;
    // node_count has already been raised, so the first node gets generation + 1 and no node gets
    // the stamp that reads as unvisited.
    visit(x, z) = generation + static_cast<uint32_t>(node_count);
    // Tracks the smallest estimate and how many nodes share it, so closest_node can skip its scan
    // when there is just one.
    if (least_h_count == 0 || n->h < least_h) {
        least_h = n->h;
        least_h_count = 1;
        least_h_node = n;
    } else if (n->h == least_h) {
        ++least_h_count;
    }
    insert_open(n);
    return n;
}

inline void PathFinder::insert_open(PathNode* n) {
    const int32_t bucket = std::min(n->f, static_cast<int32_t>(sorted_bucket));
    used_low = std::min(used_low, bucket);
    used_high = std::max(used_high, bucket);
    // Each f below sorted_bucket has its own bucket with the newest node first, so no sorting is
    // needed there and ties go to the latest node.
    if (n->f < sorted_bucket) {
        n->next = buckets[n->f];
        buckets[n->f] = n;
        low_bucket = std::min(low_bucket, n->f);
        high_bucket = std::max(high_bucket, n->f);
        return;
    }
    // Larger values share the last bucket, kept in rising order of f; a new node goes ahead of its
    // equals, as in the other buckets.
    PathNode** link = &buckets[sorted_bucket];
    while (*link && (*link)->f < n->f) link = &(*link)->next;
    n->next = *link;
    *link = n;
    low_bucket = std::min(low_bucket, static_cast<int32_t>(sorted_bucket));
    high_bucket = sorted_bucket;
}

inline PathNode* PathFinder::take_best() {
    for (int k = low_bucket; k <= high_bucket; ++k) {
        PathNode** link = &buckets[k];
        if (!*link) continue;
        // Now and then the second or third node of the bucket is taken instead of the first, which
        // varies the routes between equal choices.
        if (randomise) {
            PathNode* first = *link;
            if (first->next && misc.random(200) == 0) link = &first->next;
            else if (first->next && first->next->next && misc.random(300) == 0) link = &first->next->next;
        }
        PathNode* n = *link;
        *link = n->next;
        n->next = nullptr;
        // The buckets below k were found empty, so the next scan can start here; insert_open
        // lowers the mark again when a better node arrives.
        low_bucket = buckets[k] ? k : k + 1;
        return n;
    }
    low_bucket = high_bucket + 1;
    return nullptr;
}

// Carries a shorter step count down to the nodes reached through this one, with an explicit stack
// instead of recursion. If a node drops from 9 steps to 6, a child at 10 becomes 7. An open node
// stays in the bucket it was first put in, even though its f falls.
bool PathFinder::propagate(PathNode* node) {
    stack_count = 0;
    PathNode* n = node;
    for (;;) {
        for (int i = 0; i < n->child_count(); ++i) {
            PathNode* c = &pool[n->children[i]];
            // Children already as near are skipped. Since a node is pushed only when its count
            // falls, the loop ends even where child links form a ring.
            if (c->g <= n->g + 1) continue;
            c->g = static_cast<int16_t>(n->g + 1);
            c->f = c->h + c->g;
            c->parent = n;
            if (stack_count >= stack_size) {
                overflow = true;
                return false;
            }
            stack[static_cast<size_t>(stack_count++)] = c;
        }
        if (stack_count == 0) return true;
        n = stack[static_cast<size_t>(--stack_count)];
    }
}

inline bool PathFinder::relax(PathNode* node, int nx, int nz, PathNode* existing) {
    // The step back to the parent is never tried: expand_by leaves out the direction it came from.
    int g = node->g + 1;
    if (g > INT16_MAX) { // the step count would not fit a node
        overflow = true;
        return false;
    }
    PathNode* n = existing;
    if (!n) {
        n = new_node(nx, nz, g, node);
        if (!n) return false;
    }
    // Existing neighbours are linked as children even when not improved, so a later gain of this
    // node can reach them. The count sits above the two low flag bits: adding a third child to a
    // closed node with flags 9 gives 13.
    int count = node->child_count();
    if (count < static_cast<int>(std::size(node->children))) {
        node->children[count] = static_cast<uint32_t>(n - pool.data());
        node->flags = static_cast<uint8_t>((node->flags & 3) | ((count + 1) << 2));
    }
    if (existing && g < existing->g) {
        existing->parent = node;
        existing->g = static_cast<int16_t>(g);
        existing->f = existing->h + g;
        // Only a closed node can have children, since links are made while expanding, so an open
        // one needs no further update.
        if (existing->closed()) return propagate(existing);
        ++improved_open;
    }
    return true;
}

template <PathFinder::CellTestKind kind>
bool PathFinder::expand_by(PathNode* node, const Direction* heading) {
    int order[4];
    int n_dirs;
    // Past the start, the order is straight on, then the two turns; the way back is left out.
    if (node->parent) {
        int d = direction_of(node->x - node->parent->x, node->z - node->parent->z);
        order[0] = d;
        order[1] = (d + 2) & 7;
        order[2] = (d + 6) & 7;
        n_dirs = 3;
    } else {
        int d;
        if (heading) {
            d = (heading->get_axis_octant() + 2) & 7;
        } else {
            // With no heading, the start tries the axis nearer the target first: an offset of (5,
            // 2) gives direction 2, and (1, -6) gives 0.
            int dx = to_x - from_x, dz = to_z - from_z;
            if (dx >= dz) d = dx < -dz ? 0 : 2;
            else d = dx < -dz ? 6 : 4;
        }
        order[0] = d;
        order[1] = (d + 2) & 7;
        order[2] = (d + 6) & 7;
        order[3] = (d + 4) & 7;
        n_dirs = 4;
    }
    const UnitBody* unit = current_unit_ptr;
    // Runs backwards so that the preferred direction is inserted last; as buckets hand out the
    // newest first, it wins among nodes of equal f.
    for (int i = n_dirs - 1; i >= 0; --i) {
        int dir = order[i];
        int x = node->x, z = node->z;
        switch (dir) {
        case 0:
            if (z - 1 < 0) continue;
            break;
        case 2:
            // A node's position is the low corner of its footprint, so the far edge counts here.
            // In a zoo 100 cells wide, a footprint of 2 at x = 98 cannot move further.
            if (x + width >= zoo_width) continue;
            break;
        case 4:
            if (z + depth >= zoo_depth) continue;
            break;
        default:
            if (x - 1 < 0) continue;
            break;
        }
        int nx = x + step_x[dir], nz = z + step_z[dir];
        PathNode* existing = visited(nx, nz);
        // A position that already has a node needs no second test.
        if (!existing) {
            bool pass = true;
            if (width == 1 && depth == 1) {
                pass = passes<kind>(nx, nz, unit); // the one cell entered
            } else {
                // Only the strip newly entered is tested. A 2 by 3 footprint at (10, 20) moving to
                // x + 1 tests x = 12 for z from 20 to 22.
                switch (dir) {
                case 0:
                    for (int cx = x; pass && cx < x + width; ++cx) pass = passes<kind>(cx, z - 1, unit);
                    break;
                case 2:
                    for (int cz = z; pass && cz < z + depth; ++cz) pass = passes<kind>(x + width, cz, unit);
                    break;
                case 4:
                    for (int cx = x; pass && cx < x + width; ++cx) pass = passes<kind>(cx, z + depth, unit);
                    break;
                default:
                    for (int cz = z; pass && cz < z + depth; ++cz) pass = passes<kind>(x - 1, cz, unit);
                    break;
                }
            }
            // The refusal is not recorded, so the position can still be entered from another side,
            // where a different strip is tested.
            if (!pass) continue;
        }
        if (!relax(node, nx, nz, existing)) return false;
    }
    return true;
}

// Restricts only marine and amphibious units that start inside a tank: the goal must lie in that
// same tank. Others, and searches without a unit, are accepted.
bool PathFinder::goal_accepts(const PathNode* node, UnitBody* unit, bool& refuse) const {
    refuse = false;
    if (!unit) return true;
    const SpeciesModelInfo* m = unit->species_model_info();
    if (!m || (!m->marine && !m->amphibious)) return true;
    uint16_t start_tank = zoo->cell(from_x, from_z)->tank_id();
    if (start_tank == 0) return true;
    if (!m->marine) { // amphibious: any terrain tank will do
        uint8_t kind = 0;
        if (zoo_tank_kind(*zoo, start_tank, kind) && kind != tank_walled) return true;
    }
    // The tank is read at the middle cell of the footprint: width 3 at x = 10 looks at x = 11.
    const ZooCell* centre = zoo->cell(node->x + width / 2, node->z + depth / 2);
    if (centre && centre->tank_id() == start_tank) return true;
    refuse = true;
    return false;
}

uint8_t PathFinder::search(int32_t budget, int32_t reach, const Direction* heading, UnitBody* unit) {
    // The test is fixed for a search: each kind gets its own loop with the test inlined.
    switch (test_kind) {
    case test_kind_human: return search_by<test_kind_human>(budget, reach, heading, unit);
    case test_kind_animal: return search_by<test_kind_animal>(budget, reach, heading, unit);
    case test_kind_animal2: return search_by<test_kind_animal2>(budget, reach, heading, unit);
    case test_kind_not_blocked: return search_by<test_kind_not_blocked>(budget, reach, heading, unit);
    case test_kind_road: return search_by<test_kind_road>(budget, reach, heading, unit);
    default: return search_by<test_kind_default>(budget, reach, heading, unit);
    }
}

template <PathFinder::CellTestKind kind>
uint8_t PathFinder::search_by(int32_t budget, int32_t reach, const Direction* heading, UnitBody* unit) {
    if (budget < 1) budget = default_budget;
    PathNode* start = new_node(from_x, from_z, 0, nullptr);
    low_bucket = high_bucket;

    // Already near enough counts as found, but the node has no parent, so retrieve returns null
    // for it.
    if (Misc::chebyshev_distance(from_x, from_z, to_x, to_z) <= reach) {
        final_node = start;
        return 1;
    }
    if (stop_test && stop_test(*zoo, from_x, from_z, from_x + width - 1, from_z + depth - 1)) {
        final_node = start;
        return 0;
    }
    // The estimate is 0 only when start and target are the same cell, so the target is known to be
    // on the map, as test_default requires.
    if (start->h == 0 && !test_default(to_x, to_z, nullptr)) return 0;

    int poll = first_poll;
    while (budget > 0) {
        PathNode* node = take_best();
        // The open list is empty, so all that can be reached has been searched.
        if (!node) return 0;
        node->flags |= 1;
        // The node has just left its bucket, so its next link is free to chain the closed list.
        node->next = closed_list;
        closed_list = node;

        // Reach is measured with diagonals as one step although movement is along the axes, so a
        // reach of 1 accepts a diagonal neighbour.
        if (steps_apart(node->x, node->z, to_x, to_z) <= reach) {
            bool refuse = false;
            // A refused goal ends the whole search; no other cell within reach is tried.
            if (!goal_accepts(node, unit, refuse)) return 0;
            final_node = node;
            node->tag = path_tag_target;
            return 1;
        }
        // The result is 0, but final_node is set, so retrieve gives the route to this very node.
        // The other failures leave it null, and retrieve falls back on closest_node.
        if (stop_test && stop_test(*zoo, node->x, node->z, node->x + width - 1, node->z + depth - 1)) {
            final_node = node;
            return 0;
        }
        if (!expand_by<kind>(node, node->parent ? nullptr : heading)) return 0;
        ++expanded;
        if (--poll == 0) {
            game_app_side().poll_input();
            poll = poll_interval;
        }
        --budget;
    }
    return 0;
}

uint8_t PathFinder::find_path(Zoo& z, int32_t fx, int32_t fz, int32_t tx, int32_t tz, int32_t target_x1,
                              int32_t target_z1, int32_t target_x2, int32_t target_z2, uint8_t lift_own_footprint,
                              uint8_t clear_target, int32_t budget, int32_t reach, const Direction* heading,
                              UnitBody* unit) {
    if (!initialised() || !z.cells) return 0;
    zoo = &z;
    zoo_width = z.width;
    zoo_depth = z.depth;
    from_x = fx;
    from_z = fz;
    to_x = tx;
    to_z = tz;
    fit_visit_map(zoo_width, zoo_depth);
    begin_search();
    if (unit) {
        unit_ref = UnitRef::of(unit);
    }
    // Without a unit, the cell tests use the one remembered from an earlier search, if unit_ref
    // still finds it. The goal check gets the plain argument and then applies no tank rule.
    current_unit_ptr = unit ? unit : current_unit();
    // A start off the map has no cells to stand on.
    if (!z.cell(fx, fz) || !z.cell(fx + width - 1, fz + depth - 1)) return 0;

    int fx2 = fx + width - 1, fz2 = fz + depth - 1;
    // Undone after the search with the same rectangle, so no return may be added in between.
    if (lift_own_footprint) z.flag_unit_cells({fx, fz, fx2, fz2}, 0, 0);

    int saved = 0;
    bool refused = false;
    // The target's cells are made free so the search can enter them. All kinds are saved first and
    // changed in a second pass, so a target too big for the save buffer is refused before any cell
    // is touched. The unit's own start cells are left alone.
    if (clear_target) {
        for (int cz = target_z1; cz <= target_z2 && !refused; ++cz)
            for (int cx = target_x1; cx <= target_x2; ++cx) {
                if (!z.cell(cx, cz) || (cx >= fx && cx <= fx2 && cz >= fz && cz <= fz2)) continue;
                if (saved == save_size) {
                    refused = true;
                    break;
                }
                save[static_cast<size_t>(saved++)] = z.cell(cx, cz)->kind();
            }
        if (!refused) {
            for (int cz = target_z1; cz <= target_z2; ++cz)
                for (int cx = target_x1; cx <= target_x2; ++cx)
                    if (z.cell(cx, cz) && !(cx >= fx && cx <= fx2 && cz >= fz && cz <= fz2))
                        z.cell(cx, cz)->set_kind(cell_free);
        } else {
            saved = 0; // nothing was changed
        }
    }

    uint8_t found = refused ? 0 : search(budget, reach, heading, unit);

    if (lift_own_footprint) z.flag_unit_cells({fx, fz, fx2, fz2}, 1, 0);
    // Must visit the cells in the same order and with the same exclusions as the saving loop,
    // since the saved kinds are matched by position alone.
    if (saved) {
        int k = 0;
        for (int cz = target_z1; cz <= target_z2; ++cz)
            for (int cx = target_x1; cx <= target_x2; ++cx)
                if (z.cell(cx, cz) && !(cx >= fx && cx <= fx2 && cz >= fz && cz <= fz2))
                    z.cell(cx, cz)->set_kind(static_cast<uint8_t>(save[static_cast<size_t>(k++)]));
    }
    // The plain pointer is dropped because the unit may be gone by the next search; unit_ref
    // stays.
    current_unit_ptr = nullptr;
    return found;
}

// The route

PathNode* PathFinder::closest_node() const {
    if (node_count == 0) return nullptr;
    // The estimate ranks first; the steps only part nodes of the same estimate.
    if (least_h_count == 1) return least_h_node;
    // Starts from the first node and goes through both the open and closed lists. An estimate of 4
    // after 9 steps beats 5 after 2, and 4 after 7 steps beats both.
    PathNode* best = const_cast<PathNode*>(&pool[0]);
    auto consider = [&best](PathNode* n) {
        if (n->h < best->h || (n->h == best->h && n->g < best->g)) best = n;
    };
    for (int k = std::max(low_bucket, 0); k <= high_bucket; ++k)
        for (PathNode* n = buckets[k]; n; n = n->next) consider(n);
    for (PathNode* n = closed_list; n; n = n->next) consider(n);
    return best;
}

RouteEntry* PathFinder::retrieve(int32_t* count, int32_t* length, RouteEntry** route, int16_t* capacity) {
    *count = 0;
    *length = 0;
    // After a failed search this gives a partial route towards the target. If the best node is the
    // start itself, there is no route.
    if (!final_node) final_node = closest_node();
    if (!final_node || !final_node->parent) return nullptr;

    // A node stays when the step into it differs from the step out of it (the ends always stay).
    auto kept = [](const PathNode* n, const PathNode* child) {
        if (!child || !n->parent) return true;
        return n->x - child->x != n->parent->x - n->x || n->z - child->z != n->parent->z - n->z;
    };
    // Counts the waypoints first, so that the buffer is grown at most once.
    int32_t entries = 0;
    const PathNode* child = nullptr;
    for (const PathNode* n = final_node; n; child = n, n = n->parent)
        if (kept(n, child)) ++entries;
    // The capacity is a 16-bit value and could not hold more.
    if (entries > INT16_MAX) return nullptr;

    // The caller's buffer is used again if large enough; otherwise it is resized and the caller's
    // pointer and capacity are updated.
    if (entries > *capacity || !*route) {
        *capacity = static_cast<int16_t>(entries);
        *route = static_cast<RouteEntry*>(engine_realloc(*route, sizeof(RouteEntry) * static_cast<size_t>(entries)));
    }
    RouteEntry* out = *route;
    int32_t k = 0, cells = 0;
    const PathNode* last = nullptr;
    child = nullptr;
    // Entries run from the goal back to the start. A route from (2, 2) through (5, 2) to (5, 4)
    // gives (5, 4), (5, 2), (2, 2): count is 2, one less than the entries, and length is 2 + 3 + 1
    // = 6 cells with the start included.
    for (const PathNode* n = final_node; n; child = n, n = n->parent) {
        if (!kept(n, child)) continue;
        out[k++] = RouteEntry{static_cast<uint16_t>(n->x), static_cast<uint16_t>(n->z), n->tag};
        if (last) cells += Misc::chebyshev_distance(last->x, last->z, n->x, n->z);
        last = n;
    }
    *count = entries - 1;
    *length = cells + 1;
    return out;
}
