#pragma once
// Flocks of ambient animals (butterflies about a spot, birds over the park), one global list; a flock's id
// is its 1-based place in the list. A flock is made from a script of RESOURCE\FLOCK.RES over an area of a
// zoo; here are its box and its groups (members, steering and actors join with the flock members).
#include <cstdint>
#include <vector>

struct Flock {
    static constexpr int16_t butterfly = 0;
    static constexpr int16_t bird = 1;

    int16_t id = 0;
    int16_t kind = 0;
    int16_t zoo_id = 0;
    int16_t width = 0, height = 0; // box in cells (butterflies)
    int16_t num_flock = 0;         // groups made at creation
    int16_t num_entity = 0;        // members a group
    int16_t group_count = 0;
    int32_t member_count = 0;
    float min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;

    // One more group of `members` members.
    void add_group(int16_t members);
    // The box's cells overlap the cell rectangle.
    bool stands_in(int x1, int y1, int x2, int y2) const;
};

class FlockList {
public:
    FlockList() = default;
    ~FlockList() { clear(); }
    FlockList(const FlockList&) = delete;
    FlockList& operator=(const FlockList&) = delete;

    // A flock of the script over the zoo's cells x1..x2, y1..y2 (clamped to the map), `height` its band;
    // NUMFLOCK groups of NUMENTITY members. A script missing from FLOCK.RES is fatal. Returns the id.
    int16_t add(int16_t zoo, int x1, int y1, int x2, int y2, float height, const char* script);
    Flock* flock(int32_t id) const;
    void remove(int32_t id);
    void clear();
    int32_t count() const { return static_cast<int32_t>(flocks.size()); }

private:
    std::vector<Flock*> flocks;
};

extern FlockList flock_list;

// Whether an item of the type code joins a butterfly flock at its cell (or starts one): not the paths,
// benches and the like (2, 9 to 12, 24 to 31).
bool flock_joins_neighbour(int item_type);
