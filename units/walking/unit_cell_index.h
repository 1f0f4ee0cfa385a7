#pragma once
// The units of the park whose units are ticking, found by the cells they stand on: a bucket per cell,
// holding the units whose first cell it is. A query gives the units whose footprints overlap a
// rectangle in the order of the park's unit list from last to first, as a walk over that list would meet
// them, so that whatever a caller does with them happens in the same order.
//
// The index is built from the park's unit list as the park's units start to tick and dropped when they are
// done; between the two it follows every unit that enters or leaves the list and every change of cell.
// Outside a tick (or for another park) it is not ready and callers walk the list.
#include "world/cell_rect.h"

#include <cstdint>
#include <deque>
#include <vector>

class Unit;
class Zoo;

class UnitCellIndex {
public:
    // Built from the park's unit list, in its order.
    void build(const Zoo& zoo);
    // Not ready any more.
    void drop();
    bool ready_for(uint16_t zoo_id) const { return ready && zoo == zoo_id; }

    // A unit entering the list after the others; one leaving it; one that took another cell or size.
    void add(const Unit& unit);
    void remove(int32_t id);
    void move(const Unit& unit);

    // The units (by the unit list) whose footprints overlap the rectangle, the list's last first, as they
    // stood when asked; the list lives as long as the query, and queries may nest.
    class Query {
    public:
        Query(UnitCellIndex& index, const CellRect& rect);
        ~Query() { --index.depth; }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        const std::vector<Unit*>& units() const { return *found; }

    private:
        UnitCellIndex& index;
        const std::vector<Unit*>* found;
    };

private:
    // A unit's place, by unit id: the units of a bucket are chained through `next` and `prev` (-1 ends).
    struct Entry {
        int16_t x = 0, z = 0, size = 0;
        uint32_t order = 0;  // position in the unit list; later ones higher
        int32_t bucket = -1; // -1: not in the index
        int32_t next = -1, prev = -1;
    };
    struct Found {
        uint32_t order;
        uint16_t id;
    };

    // The bucket of a footprint's first cell: single cells in the first half of the buckets, larger
    // footprints in the second, so that a query widens its search by the largest footprint only there.
    int bucket_of(int x, int z) const;
    int bucket_for(int x, int z, int size) const;
    void clear_entries();
    void scan(int first, int last, const CellRect& rect);
    void insert(const Unit& unit, uint32_t order);
    void erase(uint16_t id);
    void collect(const CellRect& rect, std::vector<Unit*>& out);

    bool ready = false;
    uint16_t zoo = 0;
    int buckets_x = 0, buckets_z = 0;
    int16_t largest = 1;     // the largest footprint in the index
    size_t single_count = 0; // buckets of single cells; as many again for the larger ones
    uint32_t next_order = 0;
    std::vector<int32_t> heads; // by bucket: the first unit's id, -1 none
    std::vector<Entry> entries; // by unit id
    std::vector<Found> found;
    std::deque<std::vector<Unit*>> results; // by depth of nested queries; kept in place as it grows
    size_t depth = 0;
};
