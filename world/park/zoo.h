#pragma once
// The park map: a grid of cells, the height corners between them, 8 × 8-cell blocks that index the placed
// items, and the id lists of what stands in the park. The zoo owns its grid, blocks and road-tile list; the
// id lists own nothing (items and units belong to their global lists).
#include "engine/dyn_array.h"
#include "world/cell_rect.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_settings.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/road_network.h"
#include "world/routes/road_tile.h"

#include <cstdint>
#include <vector>

class Billboard;
class BoatLake;
class ExhibitMarker;
class FenceDoor;
class Shop;
class Tank;
class TankStair;
class TrainStation;
class UAnimal;
class UMarineSpec;
class UStaff;
class UVisitor;
class UZooKeeper;
class WalkableItem;
class WaterAttraction;
class CarSystem;
class Decor;
class ByteReader;
class ByteWriter;
class File;
class CloudLayer;
class EnvironmentSystem;
class HotAreaAnalyzer;
class ItemEditUndo;
class TankEditUndo;
class Scene;
class Item;
class UnitBody;
struct ItemInfo;
class ZooFirm;
struct ItemCell;
struct WaterSurface;
struct Flock;
struct Plane;

// What reading saved parks repaired: corner terrain ids and road types the running catalogues do not have.
struct ZooRepairs {
    int terrains = 0;
    int road_types = 0;
};

class Zoo : public ZooGrid {
public:
    static constexpr int buffer_bytes = 288;
    // The fixed part of the save record, and its size in files of the older layout.
    static constexpr uint32_t image_size = 248;
    static constexpr uint32_t older_image_size = 232;

    Zoo();
    ~Zoo();
    Zoo(const Zoo&) = delete;
    Zoo& operator=(const Zoo&) = delete;

    // Allocates and resets the grid for a map of width × depth cells. Refuses (false, zoo left empty) a
    // size outside 1..max_side. The name is the file part of map_source without its extension.
    bool init(const char* map_source, uint16_t group, int width, int depth);
    // Releases the grid, blocks, lists and buffers; the zoo can be initialised again.
    void deinit();

    // The save record (zoo_records.cpp): the fixed part, the grid, the blocks, the analyser, the cage, tank
    // and road-tile lists, the saved id lists, the weather, the traffic and the two tables. Reading refuses
    // a zoo that is not the slot's, a grid the world does not accept or the file cannot hold, and blocks
    // not made for the grid before it allocates; it repairs terrain ids and road types the catalogues do
    // not have (counted in repairs), rebuilds the road network and the scene and leaves the lists the game
    // refills (water surfaces, flocks) empty. 0 at the first failure.
    int write_record(File& file) const;
    int read_record(File& file, uint16_t slot, bool older_layout, ZooRepairs& repairs);

    // Field writers over a cell rectangle (clipped to the map), x outer, z inner.
    void set_cell_kind(CellRect area, uint8_t kind);
    void set_water_level(CellRect area, int level);
    // Writes the water kind (two bits). A cell of a terrain tank that loses its tank water (new kind not
    // pool) leaves the tank; with make_surface, pool water gets its drawn surface at the height of the
    // zoo's water surface covering it at `level`, -20 without one. Kind none also clears the water level.
    void set_water_kind(CellRect area, uint8_t kind, int make_surface, int level);
    void set_fence_flag(CellRect area, int value) { set_flag_rect(area, cell_fence, value); }
    void set_wall_footprint_flag(CellRect area, int value) { set_flag_rect(area, cell_wall_footprint, value); }
    void set_cage_barrier_flag(CellRect area, int value) { set_flag_rect(area, cell_cage_barrier, value); }
    void set_class37_flag(CellRect area, int value) { set_flag_rect(area, cell_arch_footprint, value); }
    void set_type_flag1(CellRect area, int value) { set_flag_rect(area, cell_type_flag1, value); }
    void set_type_flag2(CellRect area, int value) { set_flag_rect(area, cell_type_flag2, value); }
    void set_corner_lock(CellRect area, int value, int clip_x1, int clip_z1, int clip_x2, int clip_z2);
    bool can_set_corner_lock(int, int, int, int) const { return true; }
    void flag_unit_cells(CellRect area, int occupied, uint16_t tank);

    // Items and regions.
    int32_t count_items_of_kind(int item_class, int item_type, int entry, int which) const;
    int32_t count_items_of_kind_near(int item_class, int item_type, int entry, int which, CellRect area,
                                     int max_distance) const;
    // While the units tick, the counts above are kept from one question to the next (registering or
    // unregistering an item forgets them); counts_kept() tells whether they are.
    void keep_item_counts(bool on);
    bool counts_kept() const { return keeping_counts; }
    // Shops (list_shops) with at least one goods line of that goods category, each counted once (the
    // economy knows the goods lines).
    int32_t count_shops_with_goods_category(int category) const;
    int is_cell_passable_for_model(const ZooCell& c, uint16_t subspecies, char variant) const;

    // Flocks (zoo_flocks.cpp), kept by id in list_flocks; k is a place in that list.
    int16_t add_flock(CellRect area, float height, const char* script, Scene* in_scene);
    // The place of a flock of the kind whose box stands in the rectangle, 0 when none.
    int32_t find_flock(CellRect area, int16_t kind) const;
    Flock* flock(int32_t k) const;
    void remove_flock(int32_t k);
    void flocks_recal_z(CellRect area);
    // Steps every flock of under 50 members whose box the park's main view does not see as outside.
    void process_flocks();

    // Cage and tank regions (zoo_regions.cpp). Both recalculations re-find every region of the map,
    // keeping the record of a region that survives; tanks are re-filled and sought within the rectangle
    // only, and out_rects (may be null) receives the bounds of the tanks removed.
    void recal_all_cages();
    void recal_all_tanks(CellRect area, std::vector<CellRect>* out_rects);
    // Region fills from a seed cell writing tank_id (0 clears the region's ids); the terrain fill only
    // crosses an edge with a corner below the seed's water.
    void fill_walled_tank(int x, int z, uint16_t tank_id);
    void fill_terrain_tank(int x, int z, uint16_t tank_id);
    // Drops the merged fence and wall mesh so that the next terrain draw rebuilds it.
    void reset_fence_mesh();
    // The cages' part of an item's placement and removal (without a full cage recalculation).
    void cages_after_item_added(const Item& item);
    void cages_after_item_removed(const Item& item);
    // The tanks' part: tanks under a facility or tank-side item recollect their nearby items; every tank
    // drops a removed item from its nearby items and its walls.
    void tanks_after_item_added(const Item& item);
    void tanks_after_item_removed(Item& item);
    // A road tile that goes leaves the road lists of every cage and tank.
    void drop_road_from_regions(uint16_t road_tile_id);

    // Header.
    int16_t entry_rect[4] = {}; // x1, z1, x2, z2 where arriving visitors appear
    uint8_t open_flag = 0;
    float last_target_time = 0;
    int16_t visitor_target = 0;
    int16_t visitor_count = 0;
    // The money visitors gave at the donation boxes, whole units; then the departed visitors, the hours of
    // their visits and the average (whole hours, 0..99999). The record closes with these four, in this order.
    int32_t donation_total = 0;
    int32_t departed_visitors = 0, total_visit_hours = 0, average_visit_hours = 0;
    int8_t extra_visitors = 0;
    uint8_t* buffer_a = nullptr;
    uint32_t count_a = 0;
    uint8_t* buffer_b = nullptr;
    uint32_t count_b = 0;
    uint16_t three_values[3] = {};

    // Tick, day, opening and closing; the fence door and tank stair placement tests (messages on the park
    // view's message line; an item's whole test is the PlacementCheck).
    void process();
    void remove_leaving_units();
    void start_of_day();
    void open();
    void close();
    bool can_place_fence_door(const ItemInfo& info, int orientation, int x, int z, bool charge,
                              const Item* ignore_item);
    bool can_place_tank_stair(const ItemInfo& info, int orientation, int x, int z, bool charge,
                              const Item* ignore_item);
    // The drag tools' tests (zoo_item_runs.cpp). A run of 1 × 1 pieces from (xa, za) to (xb, zb): shape 0 an
    // L (along x at za, then along z at xb), 1 the rectangle's outline, 2 a straight line when the cells
    // share a row or column, else the outline. A tank rectangle: walls around it (cut 0) or the rectangle cut
    // out of a walled tank. Both leave the cells' flood bits clear.
    bool can_place_item_run(const ItemInfo& info, int xa, int za, int xb, int zb, int shape, int variant,
                            bool check_money);
    bool can_build_tank_rect(const ItemInfo& info, int xa, int za, int xb, int zb, bool cut, bool check_money);
    // Relabels the 4-connected cells of a width × depth grid reached from (x, z) whose value is neither 0
    // nor `label` (an explicit stack, so a large region cannot exhaust the call stack).
    void label_region(uint16_t* grid, int x, int z, uint16_t label) const;
    // The visitor groups beyond the target: the group count less the target and less the groups already
    // leaving the zoo (a group counted once, by its leader); 0 at or below the target.
    int32_t too_many_visitors() const;
    // Once per tick while the zoo is open (zoo_arrivals.cpp): the target of visitor groups recomputed once
    // a period (every tick behind the main menu), and one group let in at the entrance while the zoo holds
    // fewer and, with traffic, a vehicle waits at the stop.
    void visitor_arrivals();
    // The target from the inner area, the roads inside the park, the firm's ratings and the weather: at
    // least 2 plus the extra groups; the extra groups alone without a firm.
    int16_t compute_visitor_target();
    // A group size of 1 to 4 drawn by the party weights; the share they leave below 100 gives 1.
    static int draw_visitor_group_size();
    // Items on the map, recalculation after terrain changes, water surfaces and roads
    // (zoo_items.cpp, zoo_recal.cpp).
    // A new item of catalogue entry info at cell (x, z) with every trace on the map; pay books its price.
    Item* add_item(int16_t info, uint8_t orientation, int x, int z, bool pay, bool recal_cages);
    // Takes every trace off the map and deletes the item; refund books the sale.
    void remove_item(Item* item, bool refund, bool recal_cages, bool fade);
    void register_item(Item* item);
    void unregister_item(Item* item);
    // Area points are in the footprint's own frame; (x, z) is the placement cell and w, d the placed
    // footprint's width and depth less one.
    void dig_item_area(int x, int z, int orientation, int w, int d, int count, const ItemCell* points, float depth,
                       bool remove);
    void add_item_water(int x, int z, int orientation, int w, int d, int count, const ItemCell* points, float height,
                        uint32_t item_id, bool remove);
    void set_item_passable_points(int x, int z, int orientation, int w, int d, int count, const ItemCell* points,
                                  bool remove);
    // Puts an item's own dug ground and water back over its place where they were taken away (the move
    // tool lifts them while the item is carried); ground still dug and water still listed for the item are
    // left alone, so a second call changes nothing.
    void restore_item_ground(const Item& item);
    uint32_t add_show_prop(int x, int z, int orientation, int w, int d, const char* name); // 0: none
    uint32_t add_show_ball(int x, int z, int orientation, int w, int d, const char* name); // 0: none
    // mode 1 block, -1 walkable, 0 clear; an item passed brings its arch or tank-stair rule.
    void set_item_cell_kind(CellRect area, int mode, const Item* item);
    // Whether the item may be taken away now (for_move: to be put down elsewhere); the first rule that
    // fails shows its reason on the message line (zoo_remove.cpp).
    bool can_remove_item(const Item* item, bool for_move) const;
    // Whether the item may be picked up and put down at (x, z) with that orientation; all three negative
    // only picks it up. Two outcomes show a warning and still allow the move.
    bool can_move_item(const Item& item, int orientation, int x, int z);
    // Picks the item up and puts it down at (x, z) turned to the orientation, keeping the item: its cell marks,
    // dug ground, own water, show props (made again, with new ids) and blocks go with it, the units inside
    // follow, and the cages and tanks look again at what stands near them. The same place only makes its
    // models again; a fence door moves as the park editor moves it, a tank piece keeps its part record.
    void move_item(Item* item, int orientation, int x, int z, bool fade);
    // Boat lakes (zoo_boat_lakes.cpp). A route square of a lake must lie on the map, inside the park, clear
    // of items and of every lake's route tiles; a refusal shows its reason.
    bool can_place_route_tile(uint16_t lake_id, CellRect area);
    // The own tests of a boat lake (item type 93: the cash, no road under it, its entry and exit squares on
    // the map) and of a pier (item type 94: the cash, no other pier, beside a straight route tile with no tile
    // across the channel, on free cells); a refusal shows its reason.
    bool can_place_boat_lake(const ItemInfo& info, int orientation, int x, int z, bool charge, const Item* ignore_item);
    bool can_place_dock(const ItemInfo& info, int orientation, int x, int z, bool charge);
    // A pier (item type 94) placed beside a route tile and listed in the docks of that tile's lake. The undo
    // record (may be null) takes the pier and, when paid for, its price as an item expense to give back.
    Item* add_boat_lake_dock(int16_t info, uint8_t orientation, int x, int z, bool pay, ItemEditUndo* undo = nullptr);
    // Tank pieces (zoo_tank_parts.cpp). A piece put on the rim of the tank under its footprint, with its
    // part record; null, and nothing placed, without a tank under the rim.
    Item* add_tank_part(int16_t info, uint16_t variant, uint8_t orientation, int x, int z, ItemEditUndo* undo);
    // The part record of a piece about to move to (x, z) at this orientation: rewritten within its tank,
    // handed to the other tank when it moves into one. Nothing changes unless both places are on a tank.
    void update_tank_part_record(Item& item, uint8_t orientation, int x, int z);
    // Whether the player may delete the tank: no tutorial running (but the tank step of the sixth) and every
    // piece of its part records removable; a refusal shows its reason.
    int can_remove_tank(const Tank& tank);
    // The tank tool over a rectangle (corners in either order). Enlarging (extend) takes the tank of the
    // first tank cell in the rectangle, 0 when there is none or it is dissolved. Building over one live tank
    // grows it keeping its look and variant; over none or several it makes a new tank that takes in the
    // others' part records and cells, with the look of the first live one found. The walls are built anew:
    // the cost of the cells walled for the first time. The undo record (may be null) takes the cells, the
    // tank and the tanks merged away as they were.
    float build_tank(uint16_t look, uint16_t variant, int ax, int az, int bx, int bz, bool extend,
                     TankEditUndo* undo = nullptr);
    // A pier leaving the zoo leaves the docks of every lake; other items change nothing.
    void leave_boat_lakes(const Item& item);
    // The player's deletion of an item: a pier also leaves its lake's docks; the sale is refunded.
    void delete_item(Item* item, bool fade);

    WaterSurface* add_water_surface(CellRect area, uint8_t kind, int level, int16_t tank, uint8_t flag);
    // Removes the k-th (1-based) of the zoo's surfaces; the tank owning it lets it go.
    void remove_water_surface(int64_t k);
    int32_t water_surface_index(uint32_t id) const; // 0 when the zoo has no surface of that id
    WaterSurface* water_surface(int64_t k) const;
    int32_t find_water_surface(CellRect area, uint8_t kind, int level, int16_t tank) const;
    void remove_water_surfaces(CellRect area, uint8_t kind, int level);
    // Appends to out each water level of the rectangle's cells (x outer, z inner) other than the no-water
    // level that out does not hold yet; returns out's size.
    int32_t collect_water_levels(CellRect area, std::vector<uint16_t>& out) const;
    void rebuild_water_surfaces(CellRect area);
    void release_water_surfaces(); // every surface of the zoo, from the list and the zoo

    // Lays (type > 0), changes or removes (0) the road tile holding cell (x, z); returns its id.
    uint16_t set_road(int x, int z, uint16_t type);
    bool can_place_road(CellRect area, uint16_t type, int charge, int quiet) const;
    // Whether a person of the human type may stand on the rectangle, the reason on the message line when
    // not. standing_on (null for a new person) holds the cells the person being moved covers now, which
    // are not tested.
    bool can_place_human(int human_type, CellRect area, const CellRect* standing_on) const;
    // While the lake-dressing switch is on, dresses the lakes over the rectangle (zoo_dressing.cpp): lilies
    // in open lake water, reeds or grasses on dry cells beside a lake, a wave on each free stretch of shore.
    void dress_lakes(CellRect area);
    // The park view's display settings applied again to the zoo's scene, its sectors' static meshes, their
    // actors and the scene's lights (the main menu opening or closing, the options changing).
    void refresh_scene_settings();
    // Up to `count` food items named after the food ("<base>_<1..3>_L", or "_S" for the two smaller tries;
    // the full name when the catalogue lacks them) on random cells of the rectangle, their heights between
    // floor and top by food kind (zoo_tank_food.cpp); the tank's food count then rises by count / 2 when it
    // is below that and at least one item went in. Each item gives up after 300 failed spots.
    void scatter_food(const char* name, CellRect area, float floor, float top, int count, Tank* tank);

    void recal_everything_after_adjust_z(CellRect area, bool repopulate, bool terrain_only);
    void recal_is_unit_passable(CellRect area);
    void recal_is_human_passable(CellRect area);
    void recal_is_animal_passable(CellRect area);
    void recal_ground_height(CellRect area);
    void recal_is_outside_area();
    void recal_is_road_edge(CellRect area);
    bool recal_path(CellRect area); // true when a road was removed
    void remove_flagged_items();
    // Removes every decor of the zoo that is leaving, with a fading model.
    void remove_flagged_decor();
    // Decor (world/decor_zoo.cpp): a new decor of decor type `type` (or of model `model` for type 0) at cell
    // (x, z); kind-1 decor marks its cell as a decor obstacle. remove_decor takes the k-th (1-based) of the
    // zoo's decor out, its model fading when asked.
    Decor* add_decor(int16_t type, int16_t model, int x, int z, const float position[3], float heading);
    void remove_decor(int64_t k, bool fade);
    Decor* decor(int64_t k) const; // null outside 1..count
    int32_t decor_count() const { return id_lists[list_decor].count; }
    // A lake cell with two or three of its corners under water.
    bool is_shore_cell(int x, int z) const;
    // Where a shore plant may stand: dry under its footprint, with ground under the water line within one cell
    // around it. The dressing plants only there, and a recalculation takes away a plant that no longer is.
    bool is_shore_plant_ground(CellRect foot) const;
    // Lays the traffic along the road decor once the park has an entrance; nothing when it has traffic.
    void create_car_system();
    // Visitors arrive only while a vehicle waits at the bus stop, when the zoo has traffic.
    bool arrivals_allowed() const;
    CarSystem* car_system = nullptr; // owned
    // Deletes the traffic and the zoo's decor (no fading).
    void release_decor_and_traffic();
    // The park's 3D side (world/environment_system.cpp): its park and sky scenes (the park view's), its
    // weather and sky, its two cloud layers (the second is drawn) and the sun billboard the park view
    // places (borrowed). Creating releases what was there; deinit releases them.
    bool create_environment(Scene* park_scene, Scene* sky, const char* weather_name);
    void release_environment();
    Scene* scene = nullptr;
    Scene* sky_scene = nullptr;
    EnvironmentSystem* environment = nullptr;
    CloudLayer* cloud_layers[2] = {};
    Billboard* sun = nullptr;
    // Animals the player sold and released here, by subspecies number and in all (the goals read them).
    struct AnimalDepartures {
        std::vector<int32_t> by_subspecies;
        int32_t total = 0;
        // One more of that subspecies (a number below 0 counts in the total only).
        void count(int subspecies);
        int32_t of(int subspecies) const;
    };
    AnimalDepartures sold, released;

private:
    struct KeptItemCount {
        int item_class, item_type, entry, which;
        int32_t count;
    };
    static constexpr int kept_count_slots = 32;
    bool keeping_counts = false;
    mutable int kept_count_used = 0, kept_count_next = 0; // slots filled; the next one to reuse when full
    mutable KeptItemCount kept_counts[kept_count_slots] = {};
    // Drops the kept counts the item is counted in, as it enters or leaves the lists.
    void forget_kept_counts(const Item& item);

    bool can_cut_tank_rect(CellRect area);
    bool can_grow_tank_rect(CellRect area);
    void set_flag_rect(CellRect area, uint16_t flag, int value);
    // A dressing item at (x, z) with a random even orientation when the placement test allows it.
    bool place_dressing(uint16_t info_index, int x, int z);
    void init_lists();
};
