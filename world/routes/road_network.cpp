/*
 * Keeps a graph of straight road strips in step with the road tiles as they are laid and removed.
 * A cell leads to its tile and the tile's node field to its strip, and each edit starts from that
 * lookup. Laying a tile cuts the strips it touches from the side and extends or joins those it
 * continues; removing one shortens, splits or deletes its strip and then joins neighbours that no
 * longer meet a crossing. Both edits finish by rewriting the tiles' node fields and the nodes'
 * areas, so the next lookup depends on that last step.
 */
#include "world/routes/road_network.h"

#include "world/park/zoo_grid.h"
#include "world/routes/road_tile.h"

#include <algorithm>
#include <cstring>

namespace {

bool horizontal(int side) { return side == road_right || side == road_left; }

// The node's range across a neighbour on `side`: rows for a side neighbour, columns for one above or below.
int16_t& cross_lo(RoadNode& n, int side) { return horizontal(side) ? n.z1 : n.x1; }
int16_t& cross_hi(RoadNode& n, int side) { return horizontal(side) ? n.z2 : n.x2; }

// Writes both directions at once. The old partners of a and b are not told, so a caller that moves
// a link must overwrite or clear what they still hold.
void set_link(RoadNode* a, int side, RoadNode* b) {
    a->link[side] = b;
    if (b) b->link[road_opposite(side)] = a;
}

} // namespace

RoadNode* RoadNetwork::create_node() {
    RoadNode* n = new RoadNode;
    uint32_t id = nodes.add(n);
    // The list already owns the node here, so removing the slot also deletes the object.
    if (id == 0 || id > max_id) {
        nodes.remove(id);
        return nullptr;
    }
    n->id = static_cast<uint16_t>(id);
    return n;
}

RoadNode* RoadNetwork::make_node(CellRect area) {
    RoadNode* n = create_node();
    n->x1 = static_cast<int16_t>(area.x1);
    n->z1 = static_cast<int16_t>(area.z1);
    n->x2 = static_cast<int16_t>(area.x2);
    n->z2 = static_cast<int16_t>(area.z2);
    return n;
}

RoadNode* RoadNetwork::tile_node(int x, int z) const {
    if (!zoo) return nullptr;
    const ZooCell* c = grid_of(zoo)->cell(x, z);
    const RoadTile* t = c ? grid_of(zoo)->road_tiles.tile(c->road_tile_id()) : nullptr;
    RoadNode* n = t ? nodes.get(t->node) : nullptr;
    // The range test rejects a node id left over in a tile whose node has since been cut back or
    // whose slot now holds another strip.
    return n && x >= n->x1 && x <= n->x2 && z >= n->z1 && z <= n->z2 ? n : nullptr;
}

RoadNode* RoadNetwork::node_at(int x, int z) const { return tile_node(x, z); }

void RoadNetwork::relink_tiles() {
    if (!zoo) return;
    for (int32_t k = 1; k <= nodes.slot_count(); ++k) {
        RoadNode* n = nodes.get(static_cast<uint32_t>(k));
        if (!n) continue;
        // Tiles are 4 by 4 cells with origins on multiples of 4, so stepping by 4 from the node's
        // corner meets each tile once.
        for (int x = n->x1; x <= n->x2; x += 4)
            for (int z = n->z1; z <= n->z2; z += 4) {
                const ZooCell* c = grid_of(zoo)->cell(x, z);
                if (RoadTile* t = c ? grid_of(zoo)->road_tiles.tile(c->road_tile_id()) : nullptr) t->node = n->id;
            }
    }
}

void RoadNetwork::classify_nodes() {
    if (!zoo) return;
    for (int32_t k = 1; k <= nodes.slot_count(); ++k) {
        RoadNode* n = nodes.get(static_cast<uint32_t>(k));
        if (!n) continue;
        bool inside = false, outside = false;
        for (int x = n->x1; x <= n->x2; x += 4)
            for (int z = n->z1; z <= n->z2; z += 4) {
                const ZooCell* c = grid_of(zoo)->cell(x, z);
                const RoadTile* t = c ? grid_of(zoo)->road_tiles.tile(c->road_tile_id()) : nullptr;
                // A cell without a tile counts as inside.
                uint8_t a = t ? t->area : RoadTile::area_inside;
                if (a == RoadTile::area_mixed) inside = outside = true;
                else if (a == RoadTile::area_outside) outside = true;
                else inside = true;
            }
        // One mixed tile, or an inside and an outside tile together, makes the whole strip mixed.
        n->area = inside && outside ? RoadTile::area_mixed : outside ? RoadTile::area_outside : RoadTile::area_inside;
    }
}

void RoadNetwork::rebuild() {
    clear();
    if (!zoo) return;
    const RoadTileList& tiles = grid_of(zoo)->road_tiles;
    // The node fields are zeroed in a pass of their own, so that while tiles are added one by one,
    // a neighbour not yet added reads as having no node.
    for (int32_t k = 1; k <= tiles.slot_count(); ++k)
        if (RoadTile* t = tiles.tile(static_cast<uint32_t>(k))) t->node = 0;
    for (int32_t k = 1; k <= tiles.slot_count(); ++k)
        if (RoadTile* t = tiles.tile(static_cast<uint32_t>(k))) add_tile(*t);
}

// Adding

// The neighbour m on `side` of the new tile at (tx, tz); n is the node that will hold the tile.
void RoadNetwork::handle_neighbour(int side, RoadNode* m, int tx, int tz, RoadNode*& n, bool cross_neighbours) {
    // The axis across the side: for a neighbour to the right or left, before and after are up and
    // down and c is the tile's first row.
    const int before = horizontal(side) ? road_up : road_left;
    const int after = horizontal(side) ? road_down : road_right;
    const int c = horizontal(side) ? tz : tx;
    auto make_n = [&] {
        if (!n) n = make_node({tx, tz, tx + 3, tz + 3});
    };
    // The copy has the neighbour's cells but no links; each branch below sets the links it needs.
    auto copy_of = [&](int lo, int hi) {
        RoadNode* p = make_node({m->x1, m->z1, m->x2, m->z2});
        cross_lo(*p, side) = static_cast<int16_t>(lo);
        cross_hi(*p, side) = static_cast<int16_t>(hi);
        return p;
    };

    int lo = cross_lo(*m, side), hi = cross_hi(*m, side);
    // The neighbour runs past the tile, so the part facing it must become a node of its own. With
    // c = 8 and a column over rows 0 to 15, first gets 0-7, middle 8-11 and m keeps 12-15.
    if (lo != c || hi != c + 3) {
        make_n();
        RoadNode* middle = copy_of(c, c + 3);
        if (lo < c && hi > c + 3) {
            RoadNode* first = copy_of(lo, c - 1);
            // The outer link is handed to first before m's own before link is overwritten by the
            // link to middle.
            set_link(first, before, m->link[before]);
            set_link(first, after, middle);
            set_link(middle, after, m);
            cross_lo(*m, side) = static_cast<int16_t>(c + 4);
        } else if (lo < c) {
            // The tile faces the far end of m, so middle takes over m's after link and m keeps the
            // cells before c.
            set_link(middle, after, m->link[after]);
            set_link(middle, before, m);
            cross_hi(*m, side) = static_cast<int16_t>(c - 1);
        } else {
            set_link(middle, before, m->link[before]);
            set_link(middle, after, m);
            cross_lo(*m, side) = static_cast<int16_t>(c + 4);
        }
        set_link(n, side, middle);
        return;
    }
    // Exact match in width. A tile with neighbours on the other axis, or a neighbour that is
    // itself a crossing, must stay a separate node, so the two are only linked.
    if (cross_neighbours || m->link[before] || m->link[after]) {
        make_n();
        set_link(n, side, m);
    } else if (!n) {
        // The tile simply continues m, which grows over it and becomes n; its link at the far end
        // stays valid.
        m->x1 = static_cast<int16_t>(std::min<int>(m->x1, tx));
        m->z1 = static_cast<int16_t>(std::min<int>(m->z1, tz));
        m->x2 = static_cast<int16_t>(std::max<int>(m->x2, tx + 3));
        m->z2 = static_cast<int16_t>(std::max<int>(m->z2, tz + 3));
        n = m;
    } else {
        // The opposite side has already given n, so the new tile closes a gap. Strips over columns
        // 0-3 and 8-15 with a tile at 4 end as one strip 0-15: the right one grew to 4-15 first
        // and now takes in the left one with its far link.
        n->x1 = std::min(n->x1, m->x1);
        n->z1 = std::min(n->z1, m->z1);
        n->x2 = std::max(n->x2, m->x2);
        n->z2 = std::max(n->z2, m->z2);
        set_link(n, side, m->link[side]);
        delete_node(m->id);
    }
}

bool RoadNetwork::add_tile(RoadTile& tile) {
    // At most five nodes are made for one tile.
    if (static_cast<uint32_t>(nodes.slot_count()) + 5 > max_id) return false;
    tile.node = 0;
    const int tx = tile.x, tz = tile.z;
    // All four neighbours are looked up before any change, because the node fields in the tiles
    // are stale until relink_tiles runs.
    RoadNode* nb[4] = {tile_node(tx + 4, tz), tile_node(tx, tz + 4), tile_node(tx - 4, tz), tile_node(tx, tz - 4)};
    RoadNode* n = nullptr;
    for (int side = road_right; side <= road_up; ++side) {
        if (!nb[side]) continue;
        bool cross = horizontal(side) ? nb[road_down] || nb[road_up] : nb[road_right] || nb[road_left];
        handle_neighbour(side, nb[side], tx, tz, n, cross);
    }
    if (!n) n = make_node({tx, tz, tx + 3, tz + 3});
    tile.node = n->id;
    // Cuts and joins move tiles between nodes, so the fields are rewritten over the whole network,
    // not just for this tile.
    relink_tiles();
    classify_nodes();
    return true;
}

// Removing

void RoadNetwork::absorb(RoadNode* a, int side) {
    // The caller makes sure b has no links across the strip: only its far link is carried over,
    // and others would point at a deleted node.
    RoadNode* b = a->link[side];
    a->x1 = std::min(a->x1, b->x1);
    a->z1 = std::min(a->z1, b->z1);
    a->x2 = std::max(a->x2, b->x2);
    a->z2 = std::max(a->z2, b->z2);
    set_link(a, side, b->link[side]);
    delete_node(b->id);
}

// A node that lost a link along one axis and has none left on it takes in its free neighbours on the other.
void RoadNetwork::remerge(RoadNode* a, bool lost_horizontal) {
    const int s1 = lost_horizontal ? road_down : road_right, s2 = lost_horizontal ? road_up : road_left;
    const int o1 = lost_horizontal ? road_right : road_down, o2 = lost_horizontal ? road_left : road_up;
    // A link left on the lost axis means the node is still a corner or crossing and must stay
    // separate.
    if (a->link[o1] || a->link[o2]) return;
    for (int side : {s1, s2}) {
        RoadNode* b = a->link[side];
        if (b && !b->link[o1] && !b->link[o2]) absorb(a, side);
    }
}

void RoadNetwork::remove_tile(RoadTile& tile) {
    const int tx = tile.x, tz = tile.z;
    // The node is found through tile.node, so this must come before the field is zeroed.
    RoadNode* n = tile_node(tx, tz);
    tile.node = 0;
    if (!n) return;
    if (n->x1 == tx && n->z1 == tz && n->x2 == tx + 3 && n->z2 == tz + 3) {
        RoadNode* former[4];
        for (int side = road_right; side <= road_up; ++side) {
            former[side] = n->link[side];
            // Links are cut on all four sides before any joining, because remerge decides by the
            // links that remain.
            if (former[side]) former[side]->link[road_opposite(side)] = nullptr;
        }
        for (int side = road_right; side <= road_up; ++side)
            if (former[side] && !former[side]->link[side]) remerge(former[side], horizontal(side));
        delete_node(n->id);
    } else {
        // The strip is longer than one tile here, so it has one clear direction and links only at
        // its two ends.
        const bool column = n->is_column();
        const int before = column ? road_up : road_left, after = column ? road_down : road_right;
        const int t = column ? tz : tx;
        int16_t& lo = column ? n->z1 : n->x1;
        int16_t& hi = column ? n->z2 : n->x2;
        auto cut = [&](int side) {
            RoadNode* p = n->link[side];
            if (!p) return;
            p->link[road_opposite(side)] = nullptr;
            n->link[side] = nullptr;
            // With a further link on the same axis, p is still held by it and cannot be joined
            // across.
            if (!p->link[side]) remerge(p, !column);
        };
        if (t == lo) {
            cut(before);
            lo = static_cast<int16_t>(lo + 4);
        } else if (t + 3 == hi) {
            cut(after);
            hi = static_cast<int16_t>(hi - 4);
        } else {
            // A tile in the middle splits the strip. Removing column 4 from a row over 0-11 leaves
            // n with 0-3 and gives rest 8-11 along with the after link.
            RoadNode* rest = make_node({n->x1, n->z1, n->x2, n->z2});
            (column ? rest->z1 : rest->x1) = static_cast<int16_t>(t + 4);
            set_link(rest, after, n->link[after]);
            n->link[after] = nullptr;
            hi = static_cast<int16_t>(t - 1);
        }
    }
    relink_tiles();
    classify_nodes();
}

// Road views of cages and tanks

void road_views_after_tile_laid(Zoo& zoo) {
    const ZooGrid& grid = *grid_of(&zoo);
    for (int32_t id = 1; id <= grid.cages.slot_count(); ++id)
        if (Cage* cage = grid.cages.get(id)) cage->recal_road_views(grid);
}
