#pragma once
// How attractive each 4 × 4-cell block of a park is for visitors: the usable facilities around it and the
// animals seen from it, each with a score, summed per block; and the four best score levels with the
// blocks that reach them. A few road tiles are analysed per tick. Each zoo owns one analyser, which owns
// its grid, the cells' entry lists and the levels' position lists.
#include <cstdint>

class File;
class Zoo;
class ZooGrid;
struct RoadTile;

// The constants of the group "UVISITOR" the analyser scores with, read on first use.
struct HotAreaConstants {
    bool loaded = false;
    float facility_base = 0; // HotBsHLI
    float animal_base = 0;   // HotBsHLA
};
extern HotAreaConstants hot_area_constants;
const HotAreaConstants& hot_area_settings();

// A facility (its item type) or an animal (its subspecies) and its score; 6 bytes on disk.
struct HotEntry {
    uint16_t kind = 0;
    float score = 0;
};

// One block: 32 bytes on disk.
struct HotCell {
    static constexpr int disk_size = 32;
    uint32_t time = 0;
    float score = 0;
    HotEntry* facilities = nullptr;
    int32_t facility_count = 0;
    int32_t facility_capacity = 0;
    HotEntry* animals = nullptr;
    int32_t animal_count = 0;
    int32_t animal_capacity = 0;
};

struct HotPosition {
    int16_t x = 0, z = 0; // the block's origin cell
};

// A top score level and the blocks that reach it; 16 bytes in the header.
struct HotLevel {
    float score = 0;
    HotPosition* positions = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
};

class HotAreaAnalyzer {
public:
    static constexpr int header_size = 100;
    static constexpr int max_levels = 4;
    static constexpr int level_slots = 5;
    static constexpr int work_budget = 33;
    static constexpr int entry_grow = 8;
    static constexpr int position_grow = 128;
    static constexpr int32_t max_entries = 0x10000; // more than any block collects

    HotAreaAnalyzer() = default;
    ~HotAreaAnalyzer() { deinit(); }
    HotAreaAnalyzer(const HotAreaAnalyzer&) = delete;
    HotAreaAnalyzer& operator=(const HotAreaAnalyzer&) = delete;

    // Takes the zoo's id and allocates a zeroed grid for its map.
    void init(const ZooGrid& zoo);
    // Frees the grid, the cells' lists and the levels' positions.
    void deinit();

    // The block holding cell (x, z); null off the grid.
    HotCell* cell(int x, int z) const;
    // One pass: road-tile slots from the cursor on until the work budget is spent; a wrap of the cursor
    // ranks the blocks.
    void process();
    // Scores the block at a road tile's origin.
    void analyse(Zoo& zoo, const RoadTile& tile);
    // Rebuilds the top levels from the block scores.
    void rank();

    // The header, the grid, each cell's lists, the levels' positions.
    int write(File& file) const;
    // Replaces everything with the file's record for this zoo; 0 (analyser left empty) for a grid other
    // than the zoo's blocks, a level count outside 0..4, counts above capacities or lists the file
    // cannot hold.
    int read(File& file, const ZooGrid& zoo);

    uint16_t zoo_id = 0;
    HotCell* cells = nullptr;
    int32_t cell_count = 0;
    int16_t blocks_across = 0;
    int16_t blocks_down = 0;
    HotLevel levels[level_slots];
    int32_t level_count = 0;
    int16_t cursor = 0;

private:
    // Takes over another analyser's grid and levels, leaving it empty.
    void take(HotAreaAnalyzer& other);
};
