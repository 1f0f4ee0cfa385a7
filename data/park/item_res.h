#pragma once
// The catalogue of everything that can be placed in a park: item classes (ITEMCLAS), item types (ITEMTYPE)
// and items (ITEM plus their sections of RESOURCE\ITEM.RES). Loaded once at start-up and read-only after
// that; item_res owns every record. Records are addressed by 1-based index; 0 means none.
#include "data/catalogue_table.h"
#include "data/park/item_codes.h"
#include "data/park/walk_graph.h"

#include <cstdint>
#include <string>

class DynArray;
class ModelHandle;
class TextReader;

struct ItemClass {
    uint16_t index = 0;
    std::string name;      // up to 8 characters, the look-up key
    std::string title;     // converted to Windows-1252
    std::string menu_code; // compared by the build menus with their category codes
};

// Item-type flag bits.
enum ItemTypeFlag : uint8_t {
    item_type_ground = 1u << 0,
    item_type_facility = 1u << 1,
    item_type_cell_flag2 = 1u << 2,
    item_type_breakage_mask = 7u << 3, // 0 none, 1 darken, 2 delete
};

struct ItemType {
    uint16_t item_class = 0;
    uint16_t index = 0;
    std::string name;
    std::string title;
    uint8_t weight = 0; // chance weight among the visitors' opinion topics
    std::string menu_code;
    float average_price = 0; // of its items
    int32_t item_count = 0;
    uint8_t flags = 0;

    uint8_t breakage() const { return (flags >> 3) & 7; }
};

// One point where a unit stands to use an item, offsets at orientation 0.
struct InteractPoint {
    char name[33];
    int16_t x;
    int16_t z;
    uint8_t size;
    uint8_t direction; // 0 N, 1 NE, 2 E, ... 7 NW
    uint8_t free_for_overlap;
};

struct InteractGroup {
    InteractPoint* points;
    int16_t count;
};

struct StandardServer {
    float x, y, z;
    uint8_t direction;
    char model_name[17];
};

// A cell offset within the footprint at orientation 0 (the third value stays 0).
struct ItemCell {
    float x, z, unused;
};

struct ItemCellList {
    uint8_t given;
    int16_t count;
    float level;     // target height of a dig list, water level of a water list
    ItemCell* cells; // `count` cells (zeroed until the ranges fill them), or null when count is 0
};

// Flag bits of ItemInfo::flags.
enum ItemFlag : uint8_t {
    item_player_add = 1u << 0,
    item_player_adjust = 1u << 1,
    item_player_delete = 1u << 2,
    item_interface_show = 1u << 3,
    item_walk_on = 1u << 4,
    item_solid_fence = 1u << 5,
    item_tank_wall = 1u << 6,
    item_cage_barrier = 1u << 7,
};

// Flag bits of ItemInfo::more_flags.
enum ItemMoreFlag : uint8_t {
    item_height_range_known = 1u << 0,
    item_add_in_water = 1u << 1,
    item_only_in_water = 1u << 2,
    item_enrichment = 1u << 3, // offered by the enrichment shop
};

// The catalogue record of one placeable item. Records live in item_res, which clears them; one is never
// copied, because it owns its description, point groups, cell lists and names.
struct ItemInfo {
    static constexpr int max_groups = 8;
    static constexpr int max_show_animals = 10;
    static constexpr int max_footprint = 99;    // widest and deepest footprint (two table digits)
    static constexpr int max_list_cells = 4096; // most cells of a dig, water or passable list

    uint16_t item_class;
    uint16_t item_type;
    uint16_t index;
    uint16_t model;
    char name[33];
    char display_name[65];
    char interface_name[7];
    char flock_script[21];
    char* description;
    int16_t width;
    int16_t height; // cells along z (the depth of the footprint)
    float min_water_depth;
    uint8_t tank_flag;
    // A block standing in a tank that swimmers cannot pass: its box rises this far above the item's height.
    uint8_t raised = 0;
    float raised_height = 0.0f;
    float min_ground_height;
    float max_ground_height;
    float slope_limit;
    float experience;
    float price;
    float resale_deduction;
    float use_fee;
    uint8_t decoration;
    uint8_t air_resistance;
    uint8_t water_resistance;
    uint8_t physical_resistance;
    float research_speed;
    float research_min_cost;
    float research_max_cost;
    uint8_t flags;
    uint8_t more_flags;
    float model_min_z;
    float model_max_z;
    char particle_effect[33];
    float particle_on_time;
    float particle_off_time;
    char (*texture_variants)[33];
    uint16_t texture_variant_count;
    StandardServer* standard_server;
    InteractGroup groups[max_groups];
    int16_t group_count;
    uint16_t max_distance;
    uint8_t max_inside_count;
    float lamp_light_pos[3];
    uint16_t walkable_model;
    ItemCellList dig_list;
    ItemCellList water_list;
    ItemCellList passable_list;
    uint8_t show_animals_given;
    int16_t show_animal_count;
    char* show_animals[max_show_animals];
    uint8_t show_ball_given;
    char* show_ball;
    uint8_t* location_flags; // width × height bytes, or null
    WalkGraph walk_graph;    // empty unless built in code

    ItemInfo() = default;
    ~ItemInfo() { clear(); }
    ItemInfo(const ItemInfo&) = delete;
    ItemInfo& operator=(const ItemInfo&) = delete;

    void set_defaults();
    // Frees everything the record owns (the group count stays).
    void clear();

    // Footprint along x and z for an orientation; 2 and 6 swap them.
    int16_t get_width(int orientation) const;
    int16_t get_height(int orientation) const;
    // The engine model of the item's model record, null without one.
    ModelHandle* get_model();
    // Lowest and highest vertex height of the model, computed once; either output may be null.
    void get_height_range(float* min_out, float* max_out);
    void add_texture_variant(const char* variant);

    // Reads one ITEM.RES section into the record (keys without regard to case; unknown tokens skipped).
    // Counts and group numbers that do not fit the record are fatal, naming the section.
    void read_script(TextReader& reader, const char* entry_name);
    // Point `point` (1-based) of group `group` (1-based) placed for the item's corner at (x, z) and the
    // orientation; false (out untouched) for a group or point the item does not have.
    bool get_interact_point(InteractPoint* out, int group, int point, int x, int z, int orientation) const;
    // Builds the cell-flag map from the picture named by the script, read through the texture manager:
    // no map when the picture is missing or not 32-bit.
    void load_location_flags(const char* texture_name);
    // The cell-flag map from 32-bit pixels (top row first, `pitch` pixels a row): a cell is 1 where the
    // pixel read from the right-hand edge is not white. False when the picture is smaller than the item.
    bool set_location_flags(const uint32_t* pixels, int picture_width, int picture_height, int pitch);
};

class ItemRes {
public:
    ItemRes() = default;
    ~ItemRes();
    ItemRes(const ItemRes&) = delete;
    ItemRes& operator=(const ItemRes&) = delete;

    // Loads the three tables of the selected resource set and RESOURCE\ITEM.RES, then derives prices, flags
    // and counts. A table that lacks one of the declared columns is fatal, naming the table and the column.
    void init();
    void deinit();

    uint16_t find_item_class(const char* name) const { return classes.find(name); }
    uint16_t find_item_type(const char* name) const { return types.find(name); }
    uint16_t find_item_info(const char* name) const { return items.find(name); }
    // Records by 1-based index; null outside 1..count.
    ItemClass* get_item_class(int i) const { return classes.get(i); }
    ItemType* get_item_type(int i) const { return types.get(i); }
    ItemInfo* get_item_info(int i) const { return items.get(i); }
    // Appends (as ItemInfo pointers) every item of the item type, in index order.
    void collect_item_infos(int item_type, DynArray& list) const;
    // A random item of the item type, null when it has none.
    ItemInfo* random_item_info(int item_type) const;
    bool needs_research(int i) const;

    uint8_t loaded = 0;
    CatalogueTable<ItemClass> classes;
    CatalogueTable<ItemType> types;
    CatalogueTable<ItemInfo> items;
    int16_t size_counts[3] = {};   // plants (class 4) by the size digit before the last '-' of their name
    int16_t lake_plant_count = 0;  // variants of the lake plant (item type 53) that lake dressing picks from
    int16_t shore_plant_count = 0; // variants of the shore plant (item type 54)
    int16_t widest_fence = 0;
    int16_t widest_tank_wall = 0;

private:
    void load_items();
    void add_face_textures();
    void add_user_textures();
    void count_types();
    void derive_fences();
    void derive_tank_pieces();
    ItemInfo& sibling(const ItemInfo& info, char replacement) const;
    ItemInfo& named(const char* name, const ItemInfo& asked_by) const;
};

extern ItemRes item_res;

// The columns of the three tables (the loader's context is the ItemRes being loaded: class and type names
// are looked up in it).
extern const TableColumns<ItemClass> item_class_columns;
extern const TableColumns<ItemType> item_type_columns;
extern const TableColumns<ItemInfo> item_info_columns;
