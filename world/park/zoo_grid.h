#pragma once
// The park map as most of the game reads it: the grid of cells, the height corners between them, the 8 × 8-cell
// blocks that index the placed items, the id lists of what stands in the park and the lookups over them. The
// zoo (world/park/zoo.h) is a map with the park's operations; code that only reads the map includes this
// header and reaches a zoo's grid through grid_of().
#include "engine/dyn_array.h"
#include "world/cell_rect.h"
#include "world/park/zoo_block.h"
#include "world/park/zoo_cell.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/road_network.h"
#include "world/routes/road_tile.h"

#include <cstdint>
#include <vector>

class BoatLake;
class ExhibitMarker;
class FenceDoor;
class HotAreaAnalyzer;
class Item;
class Shop;
class TankStair;
class TrainStation;
class UAnimal;
class UMarineSpec;
class UStaff;
class UnitBody;
class UVisitor;
class UZooKeeper;
class WalkableItem;
class WaterAttraction;
class Zoo;
class ZooFirm;
struct Plane;

// The zoo's id lists, in their fixed order.
enum ZooIdList : int {
    list_ground_items, // every item whose item type has flag bit 0
    list_items_66,     // item-type code 66
    list_boat_lakes,
    list_water_attractions,
    list_exhibit_markers,
    list_fence_doors,
    list_tank_stairs,
    list_animal_use_items, // items with interaction groups
    list_items_117,
    list_items_61,
    list_shops,
    list_items_108,
    list_train_stations,
    list_fences,      // item-type class 5
    list_tank_pieces, // item-type class 41
    list_walkable_items,
    list_units, // u16 unit ids from here on, except where noted
    list_staff,
    list_animals,
    list_water_surfaces, // rebuilt, not saved
    list_other_items,    // u32: every item whose item type has flag bit 0 clear
    list_decor,          // u32
    list_flocks,         // rebuilt, not saved
    list_visitors,
    zoo_id_list_count
};

class ZooGrid {
public:
    static constexpr int max_side = 2048; // largest width or depth a map may have
    static constexpr int name_size = 33;

    // Grid access: null outside the map (cells 0..width-1, corners 0..width).
    ZooCell* cell(int x, int z) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
                       static_cast<unsigned>(z) < static_cast<unsigned>(depth)
                   ? cells + (static_cast<int64_t>(width) * z + x)
                   : nullptr;
    }
    ZooCorner* corner(int x, int z) const {
        return x >= 0 && x <= width && z >= 0 && z <= depth && corners
                   ? corners + (static_cast<int64_t>(width + 1) * z + x)
                   : nullptr;
    }
    // The block holding cell (x, z), the coordinates first clamped onto the map; null without a map.
    ZooBlock* block_at(int x, int z) const;
    int64_t inner_area() const;
    // Clips the rectangle to the map; false when no cell of it is on the map.
    bool clip(CellRect& area) const;

    // Heights over the cells x1..x2, z1..z2 (corners x1..x2+1, z1..z2+1 that lie on the map).
    float min_corner_height(CellRect area) const;
    float max_corner_height(CellRect area) const;
    float avg_corner_height(CellRect area) const;
    float cell_top_height(int x, int z) const; // highest of the cell's four corners
    static float level_to_height(int level);
    static int height_to_level(float height);
    float min_water_depth(CellRect area) const;
    // The highest ground height (level less 960) over the cells of the rectangle, starting from its first
    // cell (an empty rectangle gives that cell's); cells off the map count as the lowest ground.
    float max_ground_height(CellRect area) const;
    // The water over a cell: its water height less the cell's highest corner, at least 0; 0 without water
    // (level 1409) and off the map.
    float water_depth(int x, int z) const;
    // The ground under world point (x, z) (zoo_ground.cpp): the plane (a, b, c, d) over (x, z, height) of
    // the cell triangle holding the point, a point off the map taking the nearest cell; the exact height
    // there; the pitch and roll of a thing with that heading standing on the plane.
    Plane terrain_plane(float x, float z) const;
    float ground_height(float x, float z) const;
    static void slope_angles(const Plane& plane, float heading, float& pitch, float& roll);
    float ground_height_and_slope(float x, float z, float heading, float& pitch, float& roll) const;

    // Items and units of the id lists.
    Item* item(int64_t k, int which) const;
    int32_t item_count(int which) const { return id_lists[which ? list_ground_items : list_other_items].count; }
    DynArray& list(ZooIdList which) { return id_lists[which]; }
    const DynArray& list(ZooIdList which) const { return id_lists[which]; }
    UnitBody* unit_at(ZooIdList which, int32_t k) const; // k-th unit (1-based) of a u16 unit list, null when none

    // The k-th (1-based) item of a kind list, cast to its kind where the list has one; null for k outside
    // the list, an id that resolves to no item and an item not of the kind. Constant work, no allocation.
    Item* type66_item(int32_t k) const;
    BoatLake* boat_lake(int32_t k) const;
    WaterAttraction* item_group258(int32_t k) const;
    ExhibitMarker* item52(int32_t k) const;
    FenceDoor* fence_door(int32_t k) const;
    TankStair* item208(int32_t k) const;
    Item* animal_use_item(int32_t k) const;
    Item* type117_item(int32_t k) const;
    Item* type61_item(int32_t k) const;
    Shop* shop(int32_t k) const;
    Item* type108_item(int32_t k) const;
    TrainStation* train_station(int32_t k) const;
    Item* fence(int32_t k) const;
    Item* class41_item(int32_t k) const;
    WalkableItem* water_item(int32_t k) const;
    // The k-th unit of a unit list, asked of the units by id; null for k outside the list, a unit gone or
    // one of another class. The visitor list compares k with its count taken as a signed 16-bit number.
    UnitBody* unit(int16_t k) const;
    UStaff* staff_member(int16_t k) const;
    UAnimal* animal(int16_t k) const;
    UVisitor* visitor(int16_t k) const;
    // The avatar as the player's keeper or marine specialist; null without an avatar or of the other kind.
    UZooKeeper* player_keeper() const;
    UMarineSpec* player_marine_specialist() const;
    // Appends (as Item pointers) the items of the chosen list whose footprint overlaps the rectangle.
    void collect_items_in_rect(DynArray& out, CellRect area, int which) const;
    // The same items as a list, in the zoo's order.
    std::vector<Item*> items_in_rect(CellRect area, int which) const;
    uint16_t road_type(const ZooCell& c) const;
    int is_road_rect(CellRect area) const;
    // The cage whose id the cell carries; null off the map, outside cages or for an id naming no cage.
    Cage* cage_at(int x, int z) const;
    // The tank whose id the cell carries; null off the map, outside tanks or for an id naming no tank.
    Tank* tank_at(int x, int z) const;
    ZooFirm* firm() const;       // null without a firm
    Item* entrance_item() const; // the item the firm keeps as its entrance, null when none

    char name[name_size] = {}; // the map's file name without its extension
    uint16_t zoo_id = 0;
    uint16_t group_id = 0;
    uint16_t firm_id = 0;
    uint16_t avatar_unit_id = 0;
    uint8_t outside_terrain = 0; // bits 0-5 terrain id
    ZooCell* cells = nullptr;
    ZooCorner* corners = nullptr;
    int16_t width = 0;
    int16_t depth = 0;
    ZooBlock* blocks = nullptr;
    uint16_t blocks_across = 0;
    uint16_t blocks_down = 0;
    DynArray id_lists[zoo_id_list_count];
    RoadTileList road_tiles;
    RoadNetwork road_network; // the road tiles as strips
    CageList cages;
    TankList tanks;
    // The visitors' view of the blocks' attraction, made with the grid and ticked first by the zoo (owned by
    // the zoo).
    HotAreaAnalyzer* hot_areas = nullptr;
};

// The grid of a zoo; null for null.
ZooGrid* grid_of(Zoo* zoo);
const ZooGrid* grid_of(const Zoo* zoo);
