// The units of the ticking park by bucket of cells.
#include "units/walking/unit_cell_index.h"

#include "units/unit.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"

#include <algorithm>

// On a map of 10 by 8 cells, (3, 2) gives 2 * 10 + 3 = 23, and (-3, 2) falls in 20.
int UnitCellIndex::bucket_of(int x, int z) const {
    // Cells off the map fall in the edge buckets: the order of cells along each axis is kept.
    return std::clamp(z, 0, buckets_z - 1) * buckets_x + std::clamp(x, 0, buckets_x - 1);
}

// On a 10 by 8 map a size 2 unit at (3, 2) goes to 23 + 80 = 103.
int UnitCellIndex::bucket_for(int x, int z, int size) const {
    const int b = bucket_of(x, z);
    return size > 1 ? b + static_cast<int>(single_count) : b;
}

void UnitCellIndex::build(const Zoo& park) {
    const ZooGrid& grid = *grid_of(&park);
    // Must come before heads changes size, since the entries still name buckets of the old layout.
    // With unchanged dimensions it is also what empties heads.
    clear_entries();
    const int bx = std::max<int>(1, grid.width), bz = std::max<int>(1, grid.depth);
    if (bx != buckets_x || bz != buckets_z) {
        buckets_x = bx;
        buckets_z = bz;
        single_count = static_cast<size_t>(bx) * bz;
        heads.assign(2 * single_count, -1);
    }
    zoo = grid.zoo_id;
    largest = 1;
    const DynArray& units = grid.list(list_units);
    // The list counts from 1. An id without a unit is passed over but still uses up its position.
    for (int32_t k = 1; k <= units.count; ++k)
        if (const Unit* u = unit_array.get(static_cast<int32_t>(units.id_at(k)))) insert(*u, static_cast<uint32_t>(k));
    next_order = static_cast<uint32_t>(units.count) + 1;
    ready = true;
}

void UnitCellIndex::drop() {
    ready = false;
    clear_entries();
}

void UnitCellIndex::clear_entries() {
    // Only the buckets someone stands in are touched: there are far more buckets than units.
    for (Entry& e : entries)
        if (e.bucket >= 0) {
            heads[static_cast<size_t>(e.bucket)] = -1;
            e.bucket = -1;
        }
}

void UnitCellIndex::insert(const Unit& unit, uint32_t order) {
    const auto id = static_cast<uint16_t>(unit.id);
    if (id >= entries.size()) entries.resize(static_cast<size_t>(id) + 1);
    // A unit listed twice keeps its last place.
    if (entries[id].bucket >= 0) erase(id);
    const int b = bucket_for(unit.cell_x, unit.cell_z, unit.size);
    int32_t& head = heads[static_cast<size_t>(b)];
    // The unit goes to the front of its bucket's chain; chain order does not matter, as collect
    // sorts by order.
    entries[id] = {unit.cell_x, unit.cell_z, unit.size, order, b, head, -1};
    if (head >= 0) entries[static_cast<size_t>(head)].prev = id;
    head = id;
    largest = std::max(largest, unit.size);
}

// The entry must be in a bucket, which the callers check. Only the bucket marks it as gone: its
// old links stay until insert overwrites them.
void UnitCellIndex::erase(uint16_t id) {
    Entry& e = entries[id];
    if (e.prev >= 0) entries[static_cast<size_t>(e.prev)].next = e.next;
    else heads[static_cast<size_t>(e.bucket)] = e.next;
    if (e.next >= 0) entries[static_cast<size_t>(e.next)].prev = e.prev;
    e.bucket = -1;
}

// The newcomer takes the highest order so far and thus comes before the others in a query's
// result.
void UnitCellIndex::add(const Unit& unit) {
    if (!ready_for(unit.zoo_index)) return;
    insert(unit, next_order++);
}

void UnitCellIndex::remove(int32_t id) {
    if (ready && id >= 0 && static_cast<size_t>(id) < entries.size() && entries[static_cast<size_t>(id)].bucket >= 0)
        erase(static_cast<uint16_t>(id));
}

void UnitCellIndex::move(const Unit& unit) {
    const auto id = static_cast<uint16_t>(unit.id);
    if (!ready || id >= entries.size() || entries[id].bucket < 0) return;
    Entry& e = entries[id];
    // This value does not shrink before the next build. One that is too large only widens the
    // search; one too small would miss units.
    largest = std::max(largest, unit.size);
    // The place is still written: cells off the map can share an edge bucket, and sizes 2 and 3
    // share the second half.
    if (bucket_for(unit.cell_x, unit.cell_z, unit.size) == e.bucket) {
        e.x = unit.cell_x;
        e.z = unit.cell_z;
        e.size = unit.size;
        return;
    }
    // Kept aside because insert overwrites the entry; a change of cell must not change the place
    // in the list.
    const uint32_t order = e.order;
    erase(id);
    insert(unit, order);
}

// Both buckets must lie in the same half. On 10 by 8 cells, bucket 103 is column 3 of row 10.
void UnitCellIndex::scan(int first, int last, const CellRect& rect) {
    // Rows of the larger footprints' half follow on from the single cells' rows.
    const int bx1 = first % buckets_x, bz1 = first / buckets_x, bx2 = last % buckets_x, bz2 = last / buckets_x;
    for (int bz = bz1; bz <= bz2; ++bz)
        for (int bx = bx1; bx <= bx2; ++bx)
            for (int32_t id = heads[static_cast<size_t>(bz * buckets_x + bx)]; id >= 0;) {
                const Entry& e = entries[static_cast<size_t>(id)];
                // Edge buckets can hold units away from the rectangle, so the footprints
                // themselves are compared.
                if (rect.overlaps(CellRect::sized(e.x, e.z, e.size, e.size)))
                    found.push_back({e.order, static_cast<uint16_t>(id)});
                id = e.next;
            }
}

UnitCellIndex::Query::Query(UnitCellIndex& owner, const CellRect& rect) : index(owner) {
    // A deque does not move its elements when it grows at the end, so the list an outer query
    // points to stays valid. Nested queries must end in reverse order, as the depth picks the
    // list.
    if (index.results.size() <= index.depth) index.results.emplace_back();
    std::vector<Unit*>& out = index.results[index.depth++];
    index.collect(rect, out);
    found = &out;
}

// Gives an empty list when not ready, so callers ask ready_for first. The found buffer is shared
// by all queries but done with before this returns.
void UnitCellIndex::collect(const CellRect& rect, std::vector<Unit*>& out) {
    out.clear();
    if (!ready) return;
    found.clear();
    // With largest 3 and a rectangle from x 10, the second scan starts at 8, as a footprint there
    // covers 8 to 10.
    const int last = bucket_of(rect.x2, rect.z2);
    scan(bucket_of(rect.x1, rect.z1), last, rect);
    // A larger footprint reaches from its first cell up to largest - 1 cells further.
    if (largest > 1)
        scan(bucket_of(rect.x1 - (largest - 1), rect.z1 - (largest - 1)) + static_cast<int>(single_count),
             last + static_cast<int>(single_count), rect);
    if (found.size() > 1)
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.order > b.order; });
    for (const Found& f : found)
        if (Unit* u = unit_array.get(f.id)) out.push_back(u);
}
