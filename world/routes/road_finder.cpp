/*
 * Runs a best-first search over the strips of a road network, then turns the chain of strips found
 * into a line of cells. The costs, parents and list links of a search live in the network's own
 * nodes, and a generation number in each node tells whether they belong to the current search.
 * find_path leaves the end cells, the start strip and the final strip behind for retrieve, which
 * therefore answers for the last search and must be called before the next one.
 */
#include "world/routes/road_finder.h"

#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "world/park/zoo_grid.h"
#include "world/routes/road_network.h"

#include <climits>
#include <cstdlib>

RoadFinder road_finder;

namespace {

uint32_t generation_of(const RoadNode& n) { return (n.state & RoadNode::generation_mask) >> 1; }
int child_count(const RoadNode& n) { return static_cast<int>(n.state >> RoadNode::child_shift); }
// Two bits hold 0 to 3; a count of 4 would be stored as 0.
void set_child_count(RoadNode& n, int k) {
    n.state = (n.state & ~(3u << RoadNode::child_shift)) | (static_cast<uint32_t>(k & 3) << RoadNode::child_shift);
}
// Costs are kept in 16 bits; very long walks stop growing instead of wrapping round.
int16_t cost(int32_t g) { return static_cast<int16_t>(g > INT16_MAX ? INT16_MAX : g); }

} // namespace

// Serves as the estimate and, in relax, as the price of leaving a strip: from a strip with g 5 and
// gap 12 a neighbour gets g 17, and its own gap of 7 makes f 24.
int32_t RoadFinder::distance(const RoadNode& n) const {
    return Misc::rect_gap(n.x1, n.z1, n.x2, n.z2, to_x, to_z, to_x, to_z);
}

bool RoadFinder::passes(const RoadNode& n) const {
    if (mode == road_mode::outside_only) return n.area == RoadTile::area_outside;
    if (mode == road_mode::inside_only) return n.area == RoadTile::area_inside;
    return true;
}

void RoadFinder::insert_open(RoadNode* n) {
    // The child count shares this word and is kept, so whoever starts a node afresh must reset it.
    n->state = (n->state & ~(RoadNode::generation_mask | RoadNode::state_closed)) | (generation << 1);
    // The scan stops at the first entry that is not cheaper, so a newcomer goes ahead of its
    // equals: 8 put into 5, 8, 9 lands right after the 5.
    RoadNode* at = open_head;
    while (at && at->f < n->f) at = at->next;
    n->next = at;
    n->prev = at ? at->prev : open_tail;
    if (n->prev) n->prev->next = n;
    else open_head = n;
    if (at) at->prev = n;
    else open_tail = n;
}

void RoadFinder::propagate(RoadNode* n) {
    n->stack_next = nullptr;
    stack = n;
    while (stack) {
        RoadNode* x = stack;
        stack = x->stack_next;
        int32_t g = x->g + distance(*x);
        for (int k = child_count(*x) - 1; k >= 0; --k) {
            RoadNode* c = x->children[k];
            // Only a strictly lower cost is passed on, which lets the walk end even where strips
            // form a loop.
            if (!c || g >= c->g) continue;
            c->g = cost(g);
            c->parent = x;
            c->f = c->h + c->g;
            c->stack_next = stack;
            stack = c;
        }
    }
}

void RoadFinder::relax(RoadNode* m, RoadNode* p) {
    if (m == p->parent) return;
    int32_t g = p->g + distance(*p);
    // An older stamp means the cost, parent and children are leftovers, so they are overwritten
    // without being compared.
    if (generation_of(*m) != generation) {
        m->g = cost(g);
        m->h = distance(*m);
        m->f = m->g + m->h;
        set_child_count(*m, 0);
        m->parent = p;
        insert_open(m);
        return;
    }
    int k = child_count(*p);
    p->children[k] = m;
    set_child_count(*p, k + 1);
    if (g >= m->g) return;
    m->parent = p;
    m->g = cost(g);
    m->f = m->h + m->g;
    // A closed strip has already handed its old cost to its neighbours, so the saving must be
    // carried on to its recorded children.
    if (m->state & RoadNode::state_closed) propagate(m);
}

bool RoadFinder::find_path(Zoo& zoo, int fx, int fz, int tx, int tz, int32_t search_mode) {
    network = &grid_of(&zoo)->road_network;
    from_x = static_cast<int16_t>(fx);
    from_z = static_cast<int16_t>(fz);
    to_x = static_cast<int16_t>(tx);
    to_z = static_cast<int16_t>(tz);
    mode = search_mode;
    final_node = nullptr;
    // A search that stopped at its goal can leave entries in the list.
    open_head = open_tail = nullptr;
    stack = nullptr;

    start = network->node_at(fx, fz);
    if (!start) return false;
    // A null goal matches no strip, so the search runs until the open list is empty and returns
    // false.
    goal = network->node_at(tx, tz);
    if (start == goal) {
        // The route is this one strip: no parent left over from an earlier search may lead it elsewhere.
        start->parent = nullptr;
        final_node = start;
        return true;
    }
    // Before numbers are reused, every stamp is wiped to 0, or a node from long ago could pass for
    // one already seen.
    if (++generation >= generation_limit) {
        generation = 1;
        for (int32_t k = 1; k <= network->slot_count(); ++k)
            if (RoadNode* n = network->node(static_cast<uint32_t>(k))) n->state &= ~RoadNode::generation_mask;
    }
    start->g = 0;
    start->h = distance(*start);
    start->f = start->h;
    set_child_count(*start, 0);
    start->parent = nullptr;
    insert_open(start);

    while (RoadNode* n = open_head) {
        open_head = n->next;
        if (open_head) open_head->prev = nullptr;
        else open_tail = nullptr;
        n->state |= RoadNode::state_closed;
        // The goal is tested when taken from the list, not when first reached, so a cheaper way
        // found meanwhile still counts.
        if (n == goal) {
            final_node = n;
            return true;
        }
        for (int side = road_right; side <= road_up; ++side) {
            RoadNode* m = n->link[side];
            // The mode is tested on neighbours only; the start strip may break it.
            if (m && passes(*m)) relax(m, n);
        }
    }
    return false;
}

RouteEntry* RoadFinder::retrieve(int32_t* count, int32_t* length, RouteEntry** route, int16_t* capacity) {
    *count = 0;
    *length = 0;
    if (!start || !final_node) return nullptr;

    int32_t n = 0;
    bool full = false;
    auto push = [&](int x, int z) {
        if (full) return;
        if (n >= *capacity || !*route) {
            // Growing further would overflow the 16-bit capacity; later pushes then do nothing and
            // the caller gets null.
            if (*capacity > INT16_MAX - route_grow_step) {
                full = true;
                return;
            }
            int16_t grown = static_cast<int16_t>(*route ? *capacity + route_grow_step : route_grow_step);
            *route = static_cast<RouteEntry*>(engine_realloc(*route, sizeof(RouteEntry) * static_cast<size_t>(grown)));
            *capacity = grown;
        }
        (*route)[n++] = RouteEntry{static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0};
    };
    auto on_edge = [](const RoadNode& r, int x, int z) { return x == r.x1 || x == r.x2 || z == r.z1 || z == r.z2; };
    // Moves a cell off the strip's border: with x1 10 and x2 14, x 10 becomes 11.
    auto into_inner = [](const RoadNode& r, int& x, int& z) {
        x = Misc::clamp(x, r.x1 + 1, r.x2 - 1);
        z = Misc::clamp(z, r.z1 + 1, r.z2 - 1);
    };

    if (std::abs(from_x - to_x) < 2 && std::abs(from_z - to_z) < 2) {
        push(to_x, to_z);
        push(from_x, from_z);
    } else {
        int sx = from_x, sz = from_z;
        if (on_edge(*start, sx, sz)) into_inner(*start, sx, sz);
        int lx = to_x, lz = to_z;
        if (on_edge(*final_node, lx, lz)) into_inner(*final_node, lx, lz);
        push(lx, lz);
        for (const RoadNode* node = final_node; node->parent; node = node->parent) {
            const RoadNode& p = *node->parent;
            // The crossing point lies one cell inside the start strip's edge facing the next
            // strip: x2 8 before a strip at x1 9 gives x 7.
            if (&p == start) {
                if (p.x2 < node->x1) lx = p.x2 - 1;
                else if (p.x1 > node->x2) lx = p.x1 + 1;
                else if (p.z2 < node->z1) lz = p.z2 - 1;
                else lz = p.z1 + 1;
            } else if (p.x1 == node->x1) {
                // Strips with the same x1 are joined along z, so x is kept and z is drawn from the
                // inner cells.
                lz = misc.random_range(p.z1 + 1, p.z2 - 1);
            } else {
                lx = misc.random_range(p.x1 + 1, p.x2 - 1);
            }
            push(lx, lz);
        }
        // A leg that is neither straight nor exactly diagonal gets one corner: (10,4) to (13,9)
        // goes through (10,9) or (13,4).
        if (lx != sx && lz != sz && std::abs(sx - lx) != std::abs(sz - lz)) {
            if (misc.random(2) == 0) push(lx, sz);
            else push(sx, lz);
        }
        const RouteEntry& last = (*route)[n - 1];
        if (last.x != sx || last.z != sz) push(sx, sz);
        push(from_x, from_z);
    }
    if (full) return nullptr;
    // A diagonal counts both axes. Entries (10,4), (10,9), (13,9) give count 2 and length 5 + 3 +
    // 1 = 9.
    int32_t cells = 0;
    for (int32_t k = 1; k < n; ++k)
        cells += std::abs((*route)[k].x - (*route)[k - 1].x) + std::abs((*route)[k].z - (*route)[k - 1].z);
    *count = n - 1;
    *length = cells + 1;
    return *route;
}
