#pragma once
// Flocks of ambient animals (butterflies about a spot, birds over the park), one global list; a flock's id
// is its 1-based slot in the list and stays while it lives. A flock is made from a script of
// RESOURCE\FLOCK.RES over an area of a zoo; it holds groups of members that steer as a swarm inside its box
// and draws them as animated actors while it is shown.
#include "engine/slot_list.h"

#include <cstdint>
#include <vector>

class FlockMember;
class Scene;
class Sector;

// One group of a flock: its members are linked through their next and previous links.
struct FlockGroup {
    int16_t flock_id = 0;
    uint32_t group_id = 0; // its 1-based place in the flock's group list when it was made
    uint32_t member_count = 0;
    FlockMember* first = nullptr;
};

struct Flock {
    static constexpr int16_t butterfly = 0;
    static constexpr int16_t bird = 1;
    static constexpr float bird_band_low = 320.0f; // the bird band over the highest ground
    static constexpr float bird_band_high = 480.0f;
    static constexpr int16_t bird_sector_id = 160;
    static constexpr uint32_t actor_kind = 19;
    static constexpr int max_stepped_members = 50; // flocks this large are never stepped

    Flock() = default;
    ~Flock();
    Flock(const Flock&) = delete;
    Flock& operator=(const Flock&) = delete;

    int16_t id = 0;
    int16_t kind = 0;
    int16_t zoo_id = 0;
    Scene* scene = nullptr;
    Sector* sector = nullptr; // butterflies: the terrain sector under them (borrowed); birds: their own
    uint8_t shown = 0;
    // Steering constants of the kind's GAMEPLAY.RES section.
    float max_speed = 0, urgency_low = 0, urgency_high = 0, max_acceleration = 0, cruise_speed = 0;
    float keep_away = 0, separate = 0, def_range = 0;
    uint8_t use_truth = 0, react_enemy = 0;
    int16_t width = 0, height = 0; // box in cells (butterflies)
    int16_t num_flock = 0;         // groups made at creation
    int16_t num_entity = 0;        // members a group
    int16_t group_count = 0;
    int32_t member_count = 0;
    float min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;
    std::vector<FlockMember*> members; // owned
    std::vector<FlockGroup*> groups;   // owned

    // One more group of `members` members; beyond FLOCK MAXFLOCK groups the count rises but no group is made.
    void add_group(int16_t members);
    // Takes group k (1-based) and its members out, once the count is back under MAXFLOCK.
    void remove_group(int32_t k);
    void set_shown(bool on);
    // Actors for the members (when shown), then one steering step of every group.
    void process();
    // The ground of the cell rectangle changed: the box follows it where they overlap.
    void terrain_changed(int x1, int y1, int x2, int y2);
    // The box's cells overlap the cell rectangle.
    bool stands_in(int x1, int y1, int x2, int y2) const;

private:
    void make_actors();
    void release_members();
};

class FlockList {
public:
    FlockList() = default;
    ~FlockList() { clear(); }
    FlockList(const FlockList&) = delete;
    FlockList& operator=(const FlockList&) = delete;

    // A flock of the script over the zoo's cells x1..x2, y1..y2 (clamped to the map), `height` its band,
    // in the scene; NUMFLOCK groups of NUMENTITY members, shown by the flock option. A script missing from
    // FLOCK.RES is fatal. Returns the id.
    int16_t add(int16_t zoo, int x1, int y1, int x2, int y2, float height, const char* script, Scene* scene = nullptr);
    Flock* flock(int32_t id) const { return id >= 1 ? flocks.get(static_cast<uint32_t>(id)) : nullptr; }
    void remove(int32_t id);
    // Every flock, the last first.
    void clear() { flocks.clear(); }
    // The flocks alive.
    int32_t count() const;
    int32_t slot_count() const { return flocks.slot_count(); }

private:
    SlotList<Flock> flocks{30};
};

extern FlockList flock_list;
// The animated model every flock's new actors take (rolled again each step); 0 none.
extern uint16_t flock_model;

// Whether an item of the type code joins a butterfly flock at its cell (or starts one): not the paths,
// benches and the like (2, 9 to 12, 24 to 31).
bool flock_joins_neighbour(int item_type);
