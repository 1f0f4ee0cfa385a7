#pragma once
// An exhibit design: a copy of one enclosure (a land cage or a tank) in the coordinates of its own
// rectangle: corner heights and terrains, the cells' membership and water, and the items standing in it.
// Animals and people are not part of a design.
//
/// The design owns its corner, cell and item buffers and every item name.
#include <cstdint>
#include <memory>

class Cage;
class ExhibitPlaceUndo;
class FenceEditUndo;
class Tank;
class Zoo;

// One corner of a design: height in world units and the 1-based terrain id.
struct ExhibitCorner {
    float height = 0;
    uint8_t terrain = 0;
};

// One cell of a design: membership (1 in the enclosure, 255 touching it, 0 else), water kind and level.
struct ExhibitCell {
    static constexpr uint8_t inside = 1;
    static constexpr uint8_t ring = 255;

    uint8_t code = 0;
    uint16_t water_kind = 0;
    uint16_t water_level = 0;
};

// One item of a design, its first cell counted from the design's origin.
struct ExhibitItemEntry {
    std::unique_ptr<char[]> name; // the item's own name, null when it has none
    int16_t info_index = 0;
    uint8_t orientation = 0;
    int16_t x = 0;
    int16_t z = 0;
    int16_t texture_variant = 0;
    float elevation = 0;
    float damage = 0;
};

class CageData {
public:
    // Land designs (kind 0 or 1), an aquarium taken from a walled tank (2) or from any other tank (3).
    static constexpr uint8_t kind_land = 0;
    static constexpr uint8_t kind_land_flagged = 1;
    static constexpr uint8_t kind_aquarium = 2;
    static constexpr uint8_t kind_water = 3;

    CageData() = default;
    ~CageData() { clear(); }
    CageData(const CageData&) = delete;
    CageData& operator=(const CageData&) = delete;

    // Frees the buffers and names; width, depth and item count become 0.
    void clear();
    // Clears, then copies the enclosure; the caller sets the kind first.
    void capture_cage(const Cage& cage);
    void capture_tank(const Tank& tank);

    // Record addresses without a bounds test: corners 0..width × 0..depth, cells below width × depth,
    // items 1..item_count.
    ExhibitCorner* corner(int u, int v) const { return corners.get() + (static_cast<int64_t>(width) + 1) * v + u; }
    ExhibitCell* cell(int u, int v) const { return cells.get() + static_cast<int64_t>(width) * v + u; }
    ExhibitItemEntry* item_entry(int32_t i) const { return items.get() + (i - 1); }

    // Builds the design into the zoo with its first corner at (x0, z0), turned by r eighths (0, 2, 4 or 6).
    // Without a record it only tests the site (the first failure shows its message); with one it builds
    // without testing, books the money and fills the record. The total cost, or -1 when a test fails or r
    // is not a quarter turn. Items still needing research are left out. Land designs (kinds 0 and 1) take
    // place_land, water designs place_water, which also makes a kind-2 design's tank.
    float place_land(Zoo& zoo, int16_t x0, int16_t z0, int8_t r, ExhibitPlaceUndo* undo) const;
    float place_water(Zoo& zoo, int16_t x0, int16_t z0, int8_t r, FenceEditUndo* undo) const;
    // A click of the placement tool: the test of the design's kind and, when it passes, the placement
    // with a new undo record handed to the park view as its one undo step. The cost, or -1 (nothing built).
    float build(Zoo& zoo, int16_t x0, int16_t z0, int8_t r) const;

    // The entry's item is not fully researched by the zoo's firm (forbidden research included).
    bool item_needs_research(const Zoo& zoo, int32_t i) const;

    std::unique_ptr<ExhibitCorner[]> corners;
    std::unique_ptr<ExhibitCell[]> cells;
    int16_t width = 0;
    int16_t depth = 0;
    std::unique_ptr<ExhibitItemEntry[]> items;
    int32_t item_count = 0;
    uint8_t kind = kind_land;
    int16_t water_value = 0;
    uint16_t wall_type = 0;
};
