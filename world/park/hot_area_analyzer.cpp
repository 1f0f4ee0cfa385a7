/*
 * Scores the map in blocks of 4 × 4 cells by the facilities and animals found from the road tiles,
 * and keeps the positions of the best-scoring blocks. init sizes the grid to the map; process then
 * walks the road tiles a limited amount per call, analyse rescoring a tile's block and rank
 * rebuilding the levels whenever the walk wraps round. The blocks, their entry lists and the
 * levels' position lists are raw arrays owned by the analyzer and released by deinit. Saving
 * writes all of it; loading fills a second analyzer, which take moves over once the whole record
 * has been read.
 */
#include "world/park/hot_area_analyzer.h"

#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/dyn_array.h"
#include "engine/files/file.h"
#include "engine/files/file_pieces.h"
#include "platform/byte_stream.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/attractions/education_center.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/routes/road_tile.h"
#include "world/visitor_side.h"
#include "world/zoo_list.h"

#include <cstring>
#include <utility>
#include <vector>

HotAreaConstants hot_area_constants;

// Reads the two base scores on first use and keeps them; later changes to the resource go unseen
// while loaded stays set.
const HotAreaConstants& hot_area_settings() {
    HotAreaConstants& c = hot_area_constants;
    if (!c.loaded) {
        c.facility_base = game_play_res.get_float("UVISITOR", "HotBsHLI");
        c.animal_base = game_play_res.get_float("UVISITOR", "HotBsHLA");
        c.loaded = true;
    }
    return c;
}

namespace {

constexpr int entry_disk_size = 6;
constexpr int position_disk_size = 4;

// Grows the array by a fixed step when full: count 8, capacity 8 and grow 8 give room for 16. A
// null list with capacity 0 is a valid start. The value must not refer to an element of the list,
// because the old array is deleted before the value is copied in.
template <class T>
void append(T*& list, int32_t& count, int32_t& capacity, int32_t grow, const T& value) {
    if (count >= capacity) {
        T* bigger = new T[static_cast<size_t>(capacity + grow)];
        for (int32_t k = 0; k < count; ++k) bigger[k] = list[k];
        delete[] list;
        list = bigger;
        capacity += grow;
    }
    list[count++] = value;
}

// DynArray positions run from 1 to count; the direction of the search does not affect the answer.
bool holds(const DynArray& list, uint32_t id) {
    for (int32_t k = list.count; k >= 1; --k)
        if (list.id_at(k) == id) return true;
    return false;
}

// Tanks of type 0 or of the three types named here add no animals to a block.
bool viewing_tank_type(uint16_t type) {
    return type != 0 && type != item_type_tank_wall2 && type != item_type_tank_wall2_part &&
           type != item_type_water_level_piece2;
}

// Rounds up, so a part block at the edge counts: 8 cells give 2 blocks, 9 give 3. Zero cells would
// give 1, which is why init and read turn away sizes below 1 first.
int16_t blocks_along(int cells) { return static_cast<int16_t>((cells - 1) / 4 + 1); }

} // namespace

// May be called again, as the old grid is released first. For a map without size the grid stays
// null and process returns at once.
void HotAreaAnalyzer::init(const ZooGrid& zoo) {
    deinit();
    zoo_id = zoo.zoo_id;
    if (zoo.width < 1 || zoo.depth < 1) return;
    blocks_across = blocks_along(zoo.width);
    blocks_down = blocks_along(zoo.depth);
    cell_count = static_cast<int32_t>(blocks_across) * blocks_down;
    cells = new HotCell[static_cast<size_t>(cell_count)]();
    cursor = 0;
}

// Works on an empty analyzer too, and leaves zoo_id as it is. The entry lists go before the block
// array, which holds the only pointers to them.
void HotAreaAnalyzer::deinit() {
    for (int32_t k = 0; cells && k < cell_count; ++k) {
        delete[] cells[k].facilities;
        delete[] cells[k].animals;
    }
    delete[] cells;
    cells = nullptr;
    cell_count = 0;
    blocks_across = blocks_down = 0;
    for (HotLevel& l : levels) {
        delete[] l.positions;
        l = HotLevel();
    }
    level_count = 0;
    cursor = 0;
}

// Takes map cells, not block indices, and gives null off the grid. With 10 blocks across, cell
// (13, 6) is in block (3, 1), index 1 * 10 + 3 = 13. Negative values are refused before dividing,
// as -3 / 4 is 0 and would pass for the first block.
HotCell* HotAreaAnalyzer::cell(int x, int z) const {
    if (!cells || x < 0 || z < 0) return nullptr;
    int bx = x / 4, bz = z / 4;
    if (bx >= blocks_across || bz >= blocks_down) return nullptr;
    return cells + (static_cast<int64_t>(bz) * blocks_across + bx);
}

// Continues from the cursor left by the last call and handles at least one slot. With a budget of
// 20, work would go 1, 7, 13, 19, 25 and the call would end after four full tiles.
void HotAreaAnalyzer::process() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo || !cells) return;
    int work = 1;
    for (;;) {
        int next = cursor + 1;
        // Ranking waits for the wrap, when the walk has passed the last slot, so the levels are
        // not rebuilt after each tile.
        if (next > grid_of(zoo)->road_tiles.slot_count()) {
            next = 1;
            rank();
        }
        cursor = static_cast<int16_t>(next < 1 ? 1 : next); // a slot list never holds more than 0x7FFF
        bool full = false;
        if (const RoadTile* tile = grid_of(zoo)->road_tiles.tile(static_cast<uint32_t>(cursor))) {
            analyse(*zoo, *tile);
            full = tile->area != RoadTile::area_outside;
        }
        // An empty slot or a tile outside the area costs 1; other tiles cost 6, since analyse
        // collects items and searches every cage and tank for them.
        work += full ? 6 : 1;
        if (work > work_budget) break;
    }
}

// Replaces whatever the block held with what this tile finds. A tile outside the area ends with
// empty lists and score 0, so rank passes its block over.
void HotAreaAnalyzer::analyse(Zoo& zoo, const RoadTile& tile) {
    HotCell* c = cell(tile.x, tile.z);
    if (!c) return;
    const ZooGrid& grid = *grid_of(&zoo);
    c->time = app_real_time_ms;
    // Only the counts are reset; the arrays and their capacities stay for append to fill again.
    c->facility_count = c->animal_count = 0;
    if (tile.area != RoadTile::area_outside) {
        {
            SCRATCH_LIST_GUARD();
            visitor_side().collect_nearby_items(zoo, tile.x, tile.z, scratch_list, 1);
            const bool no_animals = grid.list(list_animals).count == 0;
            for (int32_t n = scratch_list.count; n >= 1; --n) {
                Item* it = item_array.item(scratch_list.id_at(n));
                const ItemInfo* info = it ? it->info() : nullptr;
                if (!info) continue;
                const ZooCell* origin = grid.cell(it->x, it->y);
                // An item whose origin cell lies in a cage is not counted as a facility.
                if (origin && origin->cage_id() != 0) continue;
                if (visitor_side().item_task(*it) == 0) continue;
                if (info->item_type == item_type_needs_animals && no_animals) continue;
                // With a base of 10, experience 5 and a theatre score of 3, the entry scores 18.
                float score = hot_area_settings().facility_base + info->experience;
                if (AnimalTheater* t = it->as_animal_theater()) score += t->score();
                if (EducationCenter* e = it->as_education_center()) score += e->score();
                append(c->facilities, c->facility_count, c->facility_capacity, entry_grow,
                       HotEntry{info->item_type, score});
            }
        }
        auto add_animals = [&](const DynArray& animals) {
            for (int32_t n = animals.count; n >= 1; --n) {
                const UAnimal* a = animal_side().animal(static_cast<uint16_t>(animals.id_at(n)));
                if (!a) continue;
                uint32_t assigned = animal_profile_side().animal_assigned_item(*a);
                // An animal assigned to an animal theatre adds nothing here; the theatre counts
                // through its own score among the facilities.
                if (assigned) {
                    const Item* it = item_array.item(assigned);
                    const ItemInfo* info = it ? it->info() : nullptr;
                    if (info && info->item_type == item_type_animal_theater) continue;
                }
                uint16_t subspecies = animal_profile_side().animal_subspecies(*a);
                float rating = animal_profile_side().animal_rating(*a);
                // Each animal gets its own entry, also within one subspecies. A rating of 3 with a
                // base of 10 scores 22.
                append(c->animals, c->animal_count, c->animal_capacity, entry_grow,
                       HotEntry{subspecies, rating * 4.0f + hot_area_settings().animal_base});
            }
        };
        // A cage or tank counts when its road list holds this tile's id, masked the same way in
        // both loops.
        for (int32_t id = grid.cages.slot_count(); id >= 1; --id)
            if (const Cage* cage = grid.cages.get(id); cage && holds(cage->roads_v, tile.id & RoadTile::max_id))
                add_animals(cage->animals);
        for (int32_t id = grid.tanks.slot_count(); id >= 1; --id)
            if (const Tank* tank = grid.tanks.get(static_cast<uint32_t>(id));
                tank && viewing_tank_type(tank->item_type()) &&
                holds(tank->lists[Tank::list_roads_v], tile.id & RoadTile::max_id))
                add_animals(tank->lists[Tank::list_animals]);
    }
    float sum = 0;
    for (int32_t n = 0; n < c->facility_count; ++n) sum += c->facilities[n].score;
    for (int32_t n = 0; n < c->animal_count; ++n) sum += c->animals[n].score;
    c->score = sum;
}

// Rebuilds the levels from nothing, highest score first, with blocks of equal score sharing a
// level. Scores met in the order 5, 9, 5, 7 give the levels 9, 7 and 5, the last with two
// positions. Once a score is pushed out, the kept ones are all higher and stay so; it cannot
// return with some of its blocks missing.
void HotAreaAnalyzer::rank() {
    for (HotLevel& l : levels) {
        delete[] l.positions;
        l = HotLevel();
    }
    level_count = 0;
    if (!cells) return;
    for (int bx = 0; bx < blocks_across; ++bx)
        for (int bz = 0; bz < blocks_down; ++bz) {
            const float s = cells[static_cast<int64_t>(bz) * blocks_across + bx].score;
            // Written as a negation so that a NaN score is skipped too.
            if (!(s > 0.0f)) continue;
            int chosen = -1;
            for (int i = 0; i < level_count; ++i) {
                if (levels[i].score == s) {
                    chosen = i;
                    break;
                }
                if (levels[i].score < s) {
                    // A fifth level falls off the end; its buffer serves the new one.
                    HotLevel evicted;
                    // With room left, evicted stays default and the new level starts without a
                    // buffer.
                    if (level_count == max_levels) evicted = levels[max_levels - 1];
                    else ++level_count;
                    // Shifts from the end so no level is overwritten before it is copied. Full
                    // levels 9, 7, 5, 3 and a score of 8 become 9, 8, 7, 5, and 8 takes over the
                    // buffer of 3. The copies share their pointers until the next line replaces
                    // levels[i].
                    for (int j = level_count - 1; j > i; --j) levels[j] = levels[j - 1];
                    levels[i] = HotLevel{s, evicted.positions, evicted.capacity, 0};
                    chosen = i;
                    break;
                }
            }
            // The score is below all kept levels: it opens a new last level, or is dropped if they
            // are full.
            if (chosen < 0) {
                if (level_count >= max_levels) continue;
                chosen = level_count++;
                levels[chosen] = HotLevel{s, nullptr, 0, 0};
            }
            HotLevel& l = levels[chosen];
            // Positions are kept as map cells: block (3, 1) is stored as (12, 4).
            append(l.positions, l.count, l.capacity, position_grow,
                   HotPosition{static_cast<int16_t>(bx * 4), static_cast<int16_t>(bz * 4)});
        }
}

// Moves the arrays by pointer, so other has to let go of them before its own deinit, or they would
// be freed under this analyzer. Must not be called with itself, since the first line would free
// what is to be taken.
void HotAreaAnalyzer::take(HotAreaAnalyzer& other) {
    deinit();
    zoo_id = other.zoo_id;
    cells = other.cells;
    cell_count = other.cell_count;
    blocks_across = other.blocks_across;
    blocks_down = other.blocks_down;
    for (int i = 0; i < level_slots; ++i) levels[i] = other.levels[i];
    level_count = other.level_count;
    cursor = other.cursor;
    other.cells = nullptr;
    for (HotLevel& l : other.levels) l = HotLevel();
    other.deinit();
}

// Save record

int HotAreaAnalyzer::write(File& file) const {
    // The record is a header of fixed size, the block heads, the entry lists and last the level
    // positions. Pointers are stored as 1 or 0 for present or not. A failed write returns 0 and
    // leaves what was already written.
    uint8_t head[header_size] = {};
    ByteWriter w(head, sizeof head);
    w.u16(zoo_id);
    w.u32(cells ? 1u : 0u);
    w.i32(cell_count);
    w.i16(blocks_across);
    w.i16(blocks_down);
    // All level slots are written, unused ones as zeros, to keep the header's size constant.
    for (int i = 0; i < level_slots; ++i) {
        const HotLevel& l = levels[i];
        const bool used = i < level_count;
        w.f32(used ? l.score : 0.0f);
        w.u32(used && l.positions ? 1u : 0u);
        w.i32(used ? l.capacity : 0);
        w.i32(used ? l.count : 0);
    }
    w.i32(level_count);
    w.i16(cursor);
    if (!file.write(head, sizeof head)) return 0;
    if (!cells) return 1;

    std::vector<uint8_t> grid(static_cast<size_t>(cell_count) * HotCell::disk_size);
    ByteWriter g(grid.data(), grid.size());
    for (int32_t k = 0; k < cell_count; ++k) {
        const HotCell& c = cells[k];
        g.u32(c.time);
        g.f32(c.score);
        g.u32(c.facilities ? 1u : 0u);
        g.i32(c.facility_count);
        g.i32(c.facility_capacity);
        g.u32(c.animals ? 1u : 0u);
        g.i32(c.animal_count);
        g.i32(c.animal_capacity);
    }
    if (!file.write(grid.data(), static_cast<uint32_t>(grid.size()))) return 0;

    std::vector<uint8_t> bytes;
    // An entry takes 6 bytes, 2 for the kind and 4 for the score, so three take 18. Only the used
    // entries are stored; spare capacity is known from the block head.
    auto write_entries = [&](const HotEntry* list, int32_t count) {
        bytes.assign(static_cast<size_t>(count) * entry_disk_size, 0);
        ByteWriter e(bytes.data(), bytes.size());
        for (int32_t n = 0; n < count; ++n) {
            e.u16(list[n].kind);
            e.f32(list[n].score);
        }
        return file.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    };
    // The lists carry no headers of their own: read finds them by this order, facilities before
    // animals, block after block.
    for (int32_t k = 0; k < cell_count; ++k) {
        const HotCell& c = cells[k];
        if (c.facilities && !write_entries(c.facilities, c.facility_count)) return 0;
        if (c.animals && !write_entries(c.animals, c.animal_count)) return 0;
    }
    for (int i = 0; i < level_count; ++i) {
        const HotLevel& l = levels[i];
        if (!l.positions) continue;
        bytes.assign(static_cast<size_t>(l.count) * position_disk_size, 0);
        ByteWriter p(bytes.data(), bytes.size());
        for (int32_t n = 0; n < l.count; ++n) {
            p.i16(l.positions[n].x);
            p.i16(l.positions[n].z);
        }
        if (!file.write(bytes.data(), static_cast<uint32_t>(bytes.size()))) return 0;
    }
    return 1;
}

namespace {

// A stored list: its presence, count and capacity must describe storage the file can fill.
bool list_fits(bool present, int32_t count, int32_t capacity, int32_t limit) {
    if (count < 0 || capacity < 0 || count > capacity || capacity > limit) return false;
    // An absent list may still claim a capacity here, which read sets to 0 for the blocks' lists.
    return present ? capacity > 0 : count == 0;
}

} // namespace

// This analyzer is emptied first, so a failed read returns 0 and leaves it without a grid, its
// zoo_id unchanged.
int HotAreaAnalyzer::read(File& file, const ZooGrid& zoo) {
    deinit();
    HotAreaAnalyzer in; // filled, then taken over only when the whole record reads
    uint8_t head[header_size];
    if (!file.read(head, sizeof head)) return 0;
    ByteReader r(head, sizeof head);
    in.zoo_id = r.u16();
    const bool has_grid = r.u32() != 0;
    in.cell_count = r.i32();
    in.blocks_across = r.i16();
    in.blocks_down = r.i16();
    bool level_present[level_slots];
    for (int i = 0; i < level_slots; ++i) {
        in.levels[i].score = r.f32();
        level_present[i] = r.u32() != 0;
        in.levels[i].capacity = r.i32();
        in.levels[i].count = r.i32();
    }
    in.level_count = r.i32();
    // Not range-checked here, as process sends a cursor past the last slot or below the first back
    // to 1.
    in.cursor = r.i16();
    // The level count must be checked before it is used to index the levels.
    if (!r.ok() || in.level_count < 0 || in.level_count > max_levels) return 0;
    if (has_grid) {
        // The stored grid must have exactly the size init would give this map, since cell and rank
        // compute indices from these numbers.
        if (zoo.width < 1 || zoo.depth < 1 || in.blocks_across != blocks_along(zoo.width) ||
            in.blocks_down != blocks_along(zoo.depth) ||
            in.cell_count != static_cast<int32_t>(in.blocks_across) * in.blocks_down)
            return 0;
    } else {
        in.cell_count = 0; // no grid: nothing to count
    }
    for (int i = 0; i < in.level_count; ++i) {
        HotLevel& l = in.levels[i];
        // A level lists a block at most once, but growing in steps can overshoot the number of
        // blocks by less than one step, hence the added position_grow.
        if (!list_fits(level_present[i], l.count, l.capacity, in.cell_count + position_grow)) return 0;
    }
    for (int i = in.level_count; i < level_slots; ++i) in.levels[i] = HotLevel();
    if (!has_grid) {
        if (in.level_count > 0) return 0; // levels name blocks of a grid
        take(in);
        return 1;
    }

    // Compared with the bytes left before anything is allocated, so a short file fails here and
    // not halfway through. The product is taken in 64 bits to avoid overflow.
    const uint64_t grid_bytes = static_cast<uint64_t>(in.cell_count) * HotCell::disk_size;
    if (grid_bytes > bytes_left(file)) return 0;
    std::vector<uint8_t> grid(grid_bytes);
    if (!file.read(grid.data(), static_cast<uint32_t>(grid.size()))) return 0;
    in.cells = new HotCell[static_cast<size_t>(in.cell_count)]();
    // The presence flags are kept aside because the lists themselves follow only after all block
    // heads.
    std::vector<std::pair<bool, bool>> present(static_cast<size_t>(in.cell_count));
    ByteReader g(grid.data(), grid.size());
    for (int32_t k = 0; k < in.cell_count; ++k) {
        HotCell& c = in.cells[k];
        c.time = g.u32();
        c.score = g.f32();
        present[k].first = g.u32() != 0;
        c.facility_count = g.i32();
        c.facility_capacity = g.i32();
        present[k].second = g.u32() != 0;
        c.animal_count = g.i32();
        c.animal_capacity = g.i32();
        if (!list_fits(present[k].first, c.facility_count, c.facility_capacity, max_entries) ||
            !list_fits(present[k].second, c.animal_count, c.animal_capacity, max_entries))
            return 0;
        // With no array behind it, a capacity of 8 and a count of 0 would make append skip the
        // allocation and write through null.
        if (!present[k].first) c.facility_capacity = 0;
        if (!present[k].second) c.animal_capacity = 0;
    }

    std::vector<uint8_t> bytes;
    auto read_entries = [&](HotEntry*& list, int32_t count, int32_t capacity) {
        const uint64_t n = static_cast<uint64_t>(count) * entry_disk_size;
        if (n > bytes_left(file)) return false;
        bytes.assign(n, 0);
        if (!file.read(bytes.data(), static_cast<uint32_t>(n))) return false;
        // Allocates the stored capacity, not just the count, so append can go on filling it. The
        // array is hung on the block before parsing, which keeps it owned if the parse fails.
        list = new HotEntry[static_cast<size_t>(capacity)];
        ByteReader e(bytes.data(), bytes.size());
        for (int32_t m = 0; m < count; ++m) {
            list[m].kind = e.u16();
            list[m].score = e.f32();
        }
        return e.ok();
    };
    for (int32_t k = 0; k < in.cell_count; ++k) {
        HotCell& c = in.cells[k];
        if (present[k].first && !read_entries(c.facilities, c.facility_count, c.facility_capacity)) return 0;
        if (present[k].second && !read_entries(c.animals, c.animal_count, c.animal_capacity)) return 0;
    }
    // Reads the positions in level order, passing over levels stored without a list, just as write
    // leaves them out.
    for (int i = 0; i < in.level_count; ++i) {
        HotLevel& l = in.levels[i];
        if (!level_present[i]) continue;
        const uint64_t n = static_cast<uint64_t>(l.count) * position_disk_size;
        if (n > bytes_left(file)) return 0;
        bytes.assign(n, 0);
        if (!file.read(bytes.data(), static_cast<uint32_t>(n))) return 0;
        l.positions = new HotPosition[static_cast<size_t>(l.capacity)];
        ByteReader p(bytes.data(), bytes.size());
        for (int32_t m = 0; m < l.count; ++m) {
            l.positions[m].x = p.i16();
            l.positions[m].z = p.i16();
        }
    }
    take(in);
    return 1;
}
