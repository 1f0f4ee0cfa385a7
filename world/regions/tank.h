#pragma once
// Tanks: the bodies of pool water of a park. The region recalculation finds them and writes a tank's id
// into every cell of its region; a tank is a walled aquarium (glass walls and stairs of one catalogue
// look) or a pond dug into the terrain. The tank caches what units and panels ask of it (extent, heights,
// depth, counts, terrain, water dirt, its animals and humans, the roads and viewing items around it) and
// rebuilds a walled tank's walls, stairs and glass water surfaces. Each zoo owns a list of its tanks; a
// tank's id is its slot in that list.
#include "engine/dyn_array.h"
#include "engine/slot_list.h"

#include <cstdint>

class File;
class Item;
class Zoo;
class UAnimal;
class UHuman;
class UnitBody;
struct Actor;
struct RoadTile;

enum TankKind : uint8_t {
    tank_walled = 0,       // an aquarium whose rim is wall items
    tank_terrain_low = 1,  // a pond whose highest ground is at most 0
    tank_terrain_high = 2, // a pond whose highest ground is above 0
};

// One stair of a walled tank: 13 bytes in the parts list and on disk.
struct TankPart {
    static constexpr uint32_t disk_size = 13;

    uint32_t item_id = 0; // 0 while the stair has no item
    uint16_t value = 0;
    uint8_t orientation = 0; // 0, 2, 4 or 6
    int16_t x = 0;
    int16_t z = 0;
    uint8_t extra[2] = {};

    // A piece's record: value is its catalogue index and the two extra bytes its texture variant.
    uint16_t texture_variant() const { return static_cast<uint16_t>(extra[0] | extra[1] << 8); }
    void set_texture_variant(uint16_t v) {
        extra[0] = static_cast<uint8_t>(v & 0xFF);
        extra[1] = static_cast<uint8_t>(v >> 8);
    }
};

class Tank {
public:
    static constexpr uint32_t header_size = 81;
    static constexpr int32_t terrain_counter_count = 42;
    static constexpr int16_t empty_low = 9999; // x1 and z1 of an empty bounding box
    static constexpr float unset_min_height = 10000.0f;
    static constexpr float unset_max_height = -9999.0f;
    static constexpr uint16_t max_id = 0x7FFF; // cells keep tank ids in 15 bits

    // The eight lists in their stored order.
    enum ListIndex : int {
        list_animals,        // u16 unit ids
        list_roads_v,        // u16 road-tile ids, roads from which the tank is seen
        list_roads_l,        // u16 road-tile ids
        list_nearby_items,   // u32 item ids: facilities and tank-flagged items beside the tank
        list_wall_items,     // u32 item ids: the tank's own walls, glass, tops and stairs
        list_water_surfaces, // u32 ids of the zoo's water surfaces (the glass panes)
        list_parts,          // 13-byte TankPart records, one per stair
        list_humans,         // u16 unit ids of the humans inside
        list_count
    };

    Tank();
    ~Tank();
    Tank(const Tank&) = delete;
    Tank& operator=(const Tank&) = delete;

    // Stores the zoo, allocates the 42 zeroed terrain counters and sets the starting values.
    void init(uint16_t zoo);
    // Frees the counters, drops the tank's glass surfaces and, for a walled tank, redraws the water.
    void deinit();
    // A new tank in the zoo's tank list, initialised; null when the zoo does not exist or the list is full.
    static Tank* create(uint16_t zoo);

    Zoo* zoo() const;

    // Queries.
    UAnimal* animal(int64_t k);       // null (and the entry dropped) when the unit no longer exists
    UnitBody* animal_unit(int64_t k); // the same animal's body
    UHuman* human(int64_t k) const;   // null out of range or for a unit that no longer exists
    Item* item(int64_t k) const;      // k-th wall item
    int32_t find_item(const Item* item) const;
    Item* nearby_item(int64_t k) const;
    int32_t find_nearby_item(const Item* item) const;
    bool part(int64_t k, TankPart& out) const;
    void set_part(int64_t k, const TankPart& p);
    int32_t find_part_at(int x, int z) const;
    RoadTile* road_v(int64_t k) const;
    RoadTile* road_l(int64_t k) const;
    uint16_t item_type() const;
    float fill_percent() const;
    int16_t water_height() const;
    uint16_t water_level() const;
    void depths(float& mean, float& depth) const;
    uint16_t cage_id() const;
    bool has_hungry_animal() const;
    int32_t count_viewing_items() const;
    // The counter of a terrain group (1..42); null outside.
    uint32_t* terrain_counter(int group) const;
    bool in_tank(int x, int z) const; // the cell carries this tank's id (false off the map)
    bool is_wall_cell(int x, int z) const;

    // Updates.
    void add_animal(uint16_t unit);
    void remove_animal(uint16_t unit);
    void add_human(uint16_t unit);
    void remove_human(uint16_t unit);
    // A tank piece taken in or let go keeps the tank's id, or 0.
    void add_wall_item(uint32_t item_id);
    void remove_wall_item(Item* item);
    void add_part(const TankPart& p);
    void remove_part(const Item* item);
    void add_water_surface(uint32_t id);
    void remove_water_surface(uint32_t id);
    void remove_nearby_item(Item* item);

    void count_terrain();
    void collect_animals();
    void recal_road_views();
    void collect_nearby_items();
    int32_t recal_mean_depth();
    void recal_heights();
    void rebuild_glass();
    // Replaces the look and variant (when non-zero) and builds the walls and stairs anew; the cost of
    // the cells walled for the first time.
    float change_type(uint16_t new_look, uint16_t new_variant);
    // Builds one ring of walls from a cell of the tank; the cost of the newly walled cells.
    float build_walls(int x, int z, bool inner);
    // The next corner of a ring walked from (x, z) in a direction (0 +x, 2 +z, 4 -x, 6 -z): the point and
    // the orientation code of the corner piece there.
    void find_edge(int x, int z, int direction, int& out_x, int& out_z, int& code) const;
    void update_water_state(float elapsed);

    // Save record: the header, the counters when present, the eight lists.
    int write(File& file) const;
    // Fails (0) for a header the file does not hold, a counter count other than 42, flagged counters
    // missing, parts that are not 13 bytes or a list the file cannot hold. The humans inside are
    // emptied (the running game refills them).
    int read(File& file);

    // Header, in stored order.
    uint16_t id = 0;
    uint16_t zoo_id = 0;
    uint16_t look = 0; // catalogue index of the corner piece, 0 none
    uint16_t variant = 0;
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    float min_height = 0;
    float max_height = 0;
    float mean_depth = 0;
    float surface_height = 0;
    int16_t anchor_x = 0, anchor_z = 0;
    uint8_t kind = tank_walled;
    float water_depth = 0;
    float depth_setting1 = 0;
    float depth_setting2 = 0;
    int32_t cell_count = 0;
    int32_t tank_water_cells = 0;
    uint32_t* counters = nullptr; // terrain_counter_count entries, or null
    int32_t counter_count = 0;
    uint8_t reserved_byte = 0;
    float dirt = 0;
    // Food the specialists scattered that the animals have not yet found (kept while the park runs).
    int16_t food_count = 0;
    // Live food the tank's sea animals hunt when no food item is to be had (kept while the park runs).
    int16_t live_food = 0;
    // Food items a keeper put down in the water outside every cage. The header has no byte for it: it is kept
    // while the park runs and recounted whenever the tanks are (also after a load).
    uint8_t feeding_count = 0;
    uint8_t reserved[11] = {}; // bit 0 of the third byte is cleared by change_type
    // Set once the player deleted the tank's pieces; the tank then only waits for the recalculation.
    uint8_t dissolved = 0;

    DynArray lists[list_count];

private:
    void free_counters();
    void drop_water_surfaces(Zoo& z);
    void place_segment_run(Zoo& z, const char* prefix, int from_x, int from_z, int dx, int dz, int cells,
                           uint8_t orientation, float& cost);
    uint32_t place_piece(Zoo& z, uint16_t info, uint8_t orientation, int x, int cell_z);
};

// The zoo's tanks: a slot list of owned tanks whose slot is the tank's id.
class TankList {
public:
    TankList();
    ~TankList();
    TankList(const TankList&) = delete;
    TankList& operator=(const TankList&) = delete;

    // A new tank of the zoo in the first free slot, initialised; null when its id would not fit the cells.
    Tank* create(uint16_t zoo);
    // Null for 0, an id past the list or a free slot.
    Tank* get(uint32_t id) const;
    // De-initialises and destroys the tank; its slot is handed out again.
    void remove(uint32_t id);
    // Removes every tank, the highest id first.
    void clear();
    int32_t slot_count() const { return tanks.slot_count(); }
    int32_t used_count() const { return tanks.used_count(); }
    // The tank whose wall items hold the item (searched from the highest id), else 0.
    uint16_t find_by_wall_item(const Item* item) const;

    // The list as an object list record: slot count, a presence byte and record per slot, the free list.
    int write(File& file) const;
    // Reads into an empty list for the zoo; 0 on any failure (the list is left empty).
    int read(File& file, uint16_t zoo);

private:
    SlotList<Tank> tanks{10};
};

// The kind of a zoo's tank for the map's water writes; false when the zoo has no tank of that id.
bool zoo_tank_kind(const Zoo& zoo, uint16_t tank_id, uint8_t& kind);
