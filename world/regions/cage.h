#pragma once
// Enclosures: connected regions of enclosable ground that the zoo's cage recalculation finds on the map
// (each cell of one carries the cage's id). A cage caches what animals, visitors and panels ask about it
// again and again: bounds, the height range of its dry ground, cell counts by water, the terrain under it,
// the animals inside, the roads it is seen from and the facilities around it. Each zoo owns a CageList
// of its cages; a cage's id is its slot, reused after the cage is removed.
#include "engine/dyn_array.h"
#include "engine/slot_list.h"

#include <cstdint>
#include <memory>

class File;
class Item;
class UAnimal;
class ZooGrid;
struct RoadTile;

// The constants of the group "UVISITOR" that cages and tanks read.
struct CageViewSettings {
    bool loaded = false;                  // read once, on first use
    int32_t distance = 0;                 // SEANMDIS, cells
    float upper_view = 0, lower_view = 0; // VUPROADH, VLOROADH
    float upper_near = 0, lower_near = 0; // UPROADH, LOROADH
};
extern CageViewSettings cage_view_settings;
// The constants, read on first use (cages and tanks see roads and items alike).
const CageViewSettings& cage_view_constants();

class Cage {
public:
    static constexpr int header_size = 59;
    static constexpr int terrain_groups = 42;
    static constexpr uint8_t flag_unclaimed = 1u << 0; // not yet claimed in a recalculation
    static constexpr uint8_t flag_outside = 1u << 1;   // the region holds outside-area cells

    Cage();
    ~Cage();
    Cage(const Cage&) = delete;
    Cage& operator=(const Cage&) = delete;

    // Zoo id and 42 zeroed terrain counters; deinit frees the counters.
    void init(uint16_t zoo);
    void deinit();

    // min(max height, 448) - max(min height, -960).
    float height_range() const;
    // Percentage of the cells that are pond water (kind 1) or, for any other kind, tank water; 0 without cells.
    float cell_percentage(uint16_t kind) const;
    // The counter of a terrain group (1..42); null for any other group.
    uint32_t* terrain_counter(int16_t group) const;
    // The k-th animal (1-based); null out of range or when the unit is gone.
    UAnimal* animal(int64_t k) const;
    bool has_hungry_animal() const;
    RoadTile* road_v(const ZooGrid& zoo, int64_t k) const;
    RoadTile* road_l(const ZooGrid& zoo, int64_t k) const;
    Item* nearby_item(int64_t k) const;
    // Index (searching from the last) of the item among the nearby items; 0 when absent.
    int32_t find_nearby_item(const Item& item) const;
    uint16_t animal_id(int64_t k) const;
    uint32_t nearby_item_id(int64_t k) const;

    // The four updates.
    void count_terrain(const ZooGrid& zoo);
    void collect_animals(const ZooGrid& zoo);
    void recal_road_views(const ZooGrid& zoo);
    void collect_nearby_items(const ZooGrid& zoo);

    // First match from the last; nothing when absent.
    void remove_animal(uint16_t unit_id);
    void remove_nearby_item(const Item& item);

    // Save record: the header, the counters when present, the six lists.
    int write(File& file) const;
    // 0 for a short file, a counter count other than 42 or a list the file cannot hold.
    int read(File& file);

    uint16_t id = 0;
    uint16_t zoo_id = 0;
    uint8_t reserved[8] = {};
    uint8_t feeder_count = 0;
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    float min_height = 0, max_height = 0;
    int32_t cell_count = 0;
    int32_t pond_cells = 0;
    int32_t tank_water_cells = 0;
    std::unique_ptr<uint32_t[]> terrain_counters;
    int32_t counter_count = 0;
    uint8_t exhibit_flag = 0;
    uint8_t flags = 0;
    // Scratch of the route search across cages: the cage it was reached from and the door it came through.
    Cage* route_parent = nullptr;
    Item* route_door = nullptr;

    DynArray animals;      // u16 unit ids
    DynArray roads_v;      // u16 road-tile ids: roads from which the cage is seen
    DynArray roads_l;      // u16 road-tile ids: roads near its ground
    DynArray nearby_items; // u32 item ids of facilities around it
    DynArray list5;        // u32, unused here
    DynArray list6;        // 13-byte records, unused here
};

class CageList {
public:
    CageList();
    ~CageList();
    CageList(const CageList&) = delete;
    CageList& operator=(const CageList&) = delete;

    // A new initialised cage in the most recently freed slot (else a new one); null when its id would
    // not fit the cells' 15 bits.
    Cage* create(uint16_t zoo_id);
    // Null for 0, an id past the list or a free slot.
    Cage* get(int64_t id) const;
    void remove(int64_t id);
    // Every cage, the highest id first.
    void clear();
    int32_t slot_count() const { return cages.slot_count(); }

    int write(File& file) const;
    // Replaces the list with the file's cages; 0 (list empty) when a record fails or a cage's id is not
    // its slot.
    int read(File& file);

private:
    int read_slots(File& file);

    SlotList<Cage> cages{10};
};
