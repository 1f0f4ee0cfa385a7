#pragma once
// What the park world asks of the folders above it, one table per service: the units (with the animals
// and people), the firm, the park view with its panels, and the application. Each table is filled by its
// owner at start-up. Until then every entry is null and the world answers as if nothing were there: no
// unit is known, no money moves, nothing is shown.
#include <cstdint>

class DynArray;
class Sector;
class Item;
class UAnimal;
class UHuman;
class Unit;
class View3D;
class Zoo;
class ZooFirm;
struct Actor;
struct Goods;
class WorldObject;
struct SpeciesModelInfo;
class ZooUndo;

enum class UnitKind : uint8_t { other, staff, animal, visitor };

// The units (their runtime, the animals and the people).
struct UnitHooks {
    Unit* (*get)(uint16_t id) = nullptr; // by id; null when there is none
    // A unit's id and serial; with them a stored reference reads as none once its unit is gone.
    void (*identify)(const Unit* unit, uint16_t& id, uint32_t& serial) = nullptr;
    Unit* (*find)(uint16_t id, uint32_t serial) = nullptr;
    UnitKind (*kind)(const Unit* unit) = nullptr;
    void (*tick)(Unit* unit) = nullptr;
    bool (*leaving)(const Unit* unit) = nullptr; // bit 1 of the state byte
    void (*set_leaving)(Unit* unit) = nullptr;
    void (*stop_task)(Unit* unit) = nullptr;
    float (*body_height)(const Unit* unit) = nullptr;
    const SpeciesModelInfo* (*species_model)(const Unit* unit) = nullptr; // null for all but animals
    float (*subspecies_price)(const Unit* animal) = nullptr;
    // Visitors.
    float (*admission)(const Unit* visitor) = nullptr;
    float (*spending)(const Unit* visitor) = nullptr;
    void (*set_spending)(Unit* visitor, float total) = nullptr;
    float (*satisfaction)(const Unit* visitor) = nullptr;
    // The cells a visitor stands on: first cell and size; false when it stands nowhere.
    bool (*visitor_cells)(const Unit* visitor, int& x, int& z, int& width, int& depth) = nullptr;
    // Animals' mood.
    float (*happiness)(const Unit* animal) = nullptr;
    bool (*has_scene_model)(const Unit* unit) = nullptr;
    void (*show_thought_icon)(Unit* unit, const char* icon) = nullptr;
    // Takes a unit out of the zoo, its lists, cage or tank and the panels; refund books the refunds.
    void (*remove_unit)(Zoo& zoo, Unit* unit, bool refund) = nullptr;
    // True when an animal that this region and water depth concern stands in the rectangle.
    bool (*animals_in_rect)(const Zoo& zoo, int x1, int z1, int x2, int z2, float depth, uint16_t tank, uint16_t cage,
                            const Unit* ignore) = nullptr;
    // Rides and service figures: a rider told its ride is over; the balloon colour (1..3) a visitor is given.
    void (*ride_finished)(Unit* visitor) = nullptr;
    void (*set_balloon)(Unit* visitor, int kind) = nullptr;
    // Thought bubbles: where the unit stands (x, y and its height); its actor's bone 1 (x, y) and the height
    // the actor keeps, false without an actor; the id of the item it is inside (0 none); its zoo; and
    // dropping its bubble (the unit removes it from the bubble list and forgets the slot).
    void (*position)(const Unit* unit, float& x, float& y, float& z) = nullptr;
    bool (*actor_head)(const Unit* unit, float& x, float& y, float& height) = nullptr;
    uint32_t (*inside_item)(const Unit* unit) = nullptr;
    Zoo* (*zoo)(const Unit* unit) = nullptr;
    void (*clear_thought_bubble)(Unit* unit) = nullptr;

    // Units by id: a world-object event (with its arguments), freeing the interaction point held on an
    // item, dropping the unit's reference to an item it occupies, and an animal forgetting its region and
    // looking it up again.
    void (*unit_event)(uint16_t unit, uint32_t event, const void* args) = nullptr;
    void (*release_interact_point)(uint16_t unit, Item& item) = nullptr;
    void (*leave_item)(uint16_t unit, Item& item) = nullptr;
    void (*region_changed)(uint16_t unit) = nullptr;
    // Keepers and marine specialists of the park drop an exhibit marker from their work areas.
    void (*drop_work_area)(Zoo& zoo, Item& marker) = nullptr;

    // Animals and humans by unit id; null when there is none or the unit is of another kind.
    UAnimal* (*animal)(uint16_t unit) = nullptr;
    UHuman* (*human)(uint16_t unit) = nullptr;
    // What cages and tanks read of an animal: its current cell and footprint (cells, inclusive), the tank
    // at its own position, whether it swims, its height, its food value and whether it is hungry.
    void (*animal_cell)(const UAnimal& animal, int& x, int& z) = nullptr;
    void (*animal_footprint)(const UAnimal& animal, int& x1, int& z1, int& x2, int& z2) = nullptr;
    uint16_t (*animal_tank)(const UAnimal& animal) = nullptr;
    bool (*animal_in_water)(const UAnimal& animal) = nullptr;
    float (*animal_height)(const UAnimal& animal) = nullptr;
    void (*set_animal_height)(UAnimal& animal, float height) = nullptr;
    float (*food_value)(const UAnimal& animal) = nullptr;
    // Food value below which an animal is hungry enough to be fed (cages).
    float (*hunger_threshold)() = nullptr;
    bool (*animal_hungry)(const UAnimal& animal) = nullptr; // (tanks)
    // Marks the animal for a water-hygiene comfort update.
    void (*mark_water_comfort)(UAnimal& animal) = nullptr;
    // The animal's own-merchandise flag: its stuffed toy is sold in the park's toy shops.
    bool (*own_merchandise)(const Unit* animal) = nullptr;

    // Animals in shows and in the hot-area grid: the subspecies index (0 none), age in years, training
    // (0..100), rating, the item it is assigned to (0 none) and the message text of its death of old age
    // in a theater, built from the theater's name (null: no text).
    uint16_t (*animal_subspecies)(const UAnimal& animal) = nullptr;
    float (*animal_age)(const UAnimal& animal) = nullptr;
    float (*animal_training)(const UAnimal& animal) = nullptr;
    float (*animal_rating)(const UAnimal& animal) = nullptr;
    uint32_t (*animal_assigned_item)(const UAnimal& animal) = nullptr;
    const char* (*old_age_death_text)(const UAnimal& animal, const char* theater_name) = nullptr;
    // The animal a visitor watches (0 none).
    uint16_t (*watched_animal)(const Unit* visitor) = nullptr;
    // Visitors' view of facilities: appends the ids (u32) of the items around the 4 × 4 block of cell
    // (x, z) to the list; the visitor task that would use an item (0 none).
    void (*collect_nearby_items)(Zoo& zoo, int x, int z, DynArray& list, int flag) = nullptr;
    uint32_t (*item_task)(const Item& item) = nullptr;
    // Touring boats: the item id of the boat lake whose boats the unit waits for or rides (0 none).
    uint32_t (*waiting_boat_lake)(const Unit* unit) = nullptr;
    uint32_t (*riding_boat_lake)(const Unit* unit) = nullptr;
    // Rides (trains and boats): the item id of the train station whose train the unit rides (0 none;
    // unset, a seated unit counts as riding); the ride's result told to the unit's task (1 seated or set
    // down, 0 cancelled); its models taken out of the scene; the unit as a world object, to hang it on a
    // vehicle or boat; a visitor's group, leader included (fills at most `room`, returns the group's size;
    // unset, the visitor alone); the game time its riding task seated it.
    uint32_t (*riding_train_station)(const Unit* unit) = nullptr;
    void (*notify_task)(Unit* unit, int result) = nullptr;
    void (*remove_from_scene)(Unit* unit, bool fade) = nullptr;
    WorldObject* (*world_object)(Unit* unit) = nullptr;
    int (*group_members)(Unit* visitor, Unit** members, int room) = nullptr;
    uint32_t (*boarding_time)(const Unit* unit) = nullptr;
    // The item id of the train station whose train the unit waits for (0 none); a visitor's group leader
    // (the visitor itself for a leader; unset or null, the visitor leads itself).
    uint32_t (*waiting_train_station)(const Unit* unit) = nullptr;
    Unit* (*group_leader)(const Unit* visitor) = nullptr;
};
extern UnitHooks unit_hooks;

// Running statistics of departed visitors, kept by the firm and by its group.
struct VisitorStatistics {
    int32_t departed = 0;
    float satisfaction_sum = 0;
    float mean_spending = 0;
    int32_t spending_count = 0;
};

// A finished research project waiting to be announced.
struct ResearchNews {
    uint8_t kind = 0; // picks the box's answer handler
    uint16_t researcher = 0;
    uint16_t entry = 0;
};

// The firm that runs a zoo, its group and the game shell.
struct FirmHooks {
    ZooFirm* (*firm)(uint16_t firm_id) = nullptr;     // null when there is none
    void (*dismiss)(Zoo& zoo, Unit* staff) = nullptr; // also takes the member out of the zoo
    float (*group_cash)(const Zoo& zoo) = nullptr;
    // which 0 the firm's, 1 the group's; null when there is no firm.
    VisitorStatistics* (*visitor_statistics)(const Zoo& zoo, int which) = nullptr;
    bool (*research_to_announce)(const Zoo& zoo, ResearchNews& news) = nullptr;
    // The game's running scenario: level (0 in a free game) and variant.
    void (*scenario)(uint16_t& level, uint16_t& variant) = nullptr;
    // Research progress (0..100, 101 needing none) of the zoo's firm for a kind and index (3 goods).
    float (*research_progress)(const Zoo& zoo, int kind, int index) = nullptr;
    // The economy's goods entries: a new one for a shop item (goods type, animal unit id; null when none
    // could be made) and an entry by id (null when none has it).
    Goods* (*add_goods)(uint32_t shop_item, int16_t goods_type, uint16_t animal) = nullptr;
    Goods* (*goods)(uint16_t id) = nullptr;
};
extern FirmHooks firm_hooks;

// The research-complete box the zoo asks the interface to open.
struct ResearchBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    const char* style = "default";
    int buttons = 1;
    ResearchNews news; // kind picks one of the two answer handlers
    const char* sound = "I_POSIT";
};

// Colour bytes of a floating amount: red, green, blue, alpha.
struct CostColour {
    uint8_t r, g, b, a;
};

// The park view, its message line and the interface's panels.
struct ParkViewHooks {
    bool (*popup_showing)() = nullptr;
    bool (*end_of_month_report_showing)() = nullptr;
    bool (*scenario_panel_showing)() = nullptr;
    void (*open_research_box)(const ResearchBox& box) = nullptr;
    // The running tutorial (number 1..6, 0 none) and its step.
    void (*tutorial_state)(int& number, int& step) = nullptr;
    // The tutorial's target rectangle 1 or 2; false when it has none.
    bool (*tutorial_target)(int which, int& x1, int& z1, int& x2, int& z2) = nullptr;
    // Shows interface text `t_inter_id` (of t_inter) on the message line; callers that only count places
    // switch the output off.
    void (*show_message)(int32_t t_inter_id) = nullptr;
    bool (*placement_switch)() = nullptr; // the global placement switch
    // The 3D view of the park: the zoo it shows, its main view and the terrain sector of a zoo's cell.
    Zoo* (*shown_zoo)() = nullptr;
    View3D* (*main_view)() = nullptr;
    Sector* (*terrain_sector)(Zoo& zoo, int x, int y) = nullptr;

    // The map's drawing: redraw a cell rectangle (parts 1 geometry, 2 textures, 4 the further layer),
    // rebuild its drawn water, the drawn object of one of the zoo's water surfaces and the water colour
    // (0xAARRGGBB) for a tank's dirt level.
    void (*invalidate_area)(Zoo& zoo, int x1, int z1, int x2, int z2, int parts, int refresh_items) = nullptr;
    void (*update_water)(Zoo& zoo, int x1, int z1, int x2, int z2, int force) = nullptr;
    Actor* (*water_surface_actor)(Zoo& zoo, uint32_t id) = nullptr;
    uint32_t (*dirt_colour)(float dirt) = nullptr;
    // Leaves the item-highlight mode when it highlights this item.
    void (*clear_highlight_of)(const Item& item) = nullptr;
    // Panels: a floating amount over a cell rectangle; closing or refreshing the panels showing an item
    // that goes (item detail, rename, the show panel of a stage); the staff panel's exhibit assignment.
    void (*show_cost)(int x1, int z1, int x2, int z2, float amount, CostColour colour) = nullptr;
    void (*item_removed_panels)(uint32_t item_id, uint16_t item_type) = nullptr;
    void (*assign_exhibit)() = nullptr;
    // The drawn water surface over cell (x, z) stands at that height.
    void (*set_water_surface_height)(Zoo& zoo, int x, int z, float height) = nullptr;
    // Drops the zoo's merged fence and wall mesh; the next terrain draw rebuilds it.
    void (*reset_fence_mesh)(Zoo& zoo) = nullptr;
    // The item's height changed: its actor is placed again at the new height.
    void (*place_item_actor)(Item& item) = nullptr;
    // A new actor for a world object in the park's scene (cars, decor); null when none could be made.
    Actor* (*create_actor_for)(WorldObject& object) = nullptr;
    // Posts a game message of a message type for a firm about a unit (0 none). The text is shown as it
    // is, never read as a format.
    void (*post_message)(int type, uint16_t unit, uint16_t firm, const char* text) = nullptr;
    // The running tutorial step's smallest tank extents (x2 - x1 and z2 - z1); false when it sets none.
    bool (*tutorial_min_tank_extent)(int& width, int& depth) = nullptr;
    // Drops the zoo's merged train-track mesh; the next draw rebuilds it.
    void (*reset_track_mesh)(Zoo& zoo) = nullptr;
    // The terrain drawing's edit of a cell rectangle (three further arguments); returns its cost.
    float (*edit_terrain_rect)(Zoo& zoo, int x1, int z1, int x2, int z2, int a, int b, int c) = nullptr;
    // Makes the record the view's one undo (the view owns it from then on). Unset, the caller deletes it.
    void (*set_undo)(ZooUndo* record, int kind) = nullptr;
};
extern ParkViewHooks park_view_hooks;

// Placement tests of the zoo's own item kinds (docks, boat lakes), each showing its own message.
class Item;
struct ItemInfo;
struct ZooPlacementHooks {
    bool (*can_place_item_94)(Zoo& zoo, const ItemInfo& info, int orientation, int x, int z, bool charge,
                              const Item* ignore) = nullptr;
    bool (*can_place_boat_lake)(Zoo& zoo, const ItemInfo& info, int orientation, int x, int z, bool charge,
                                const Item* ignore) = nullptr;
    // The first cells of a boat lake's start and end route tiles (8 × 8 cells each); false for none.
    bool (*boat_lake_ends)(const Item& lake, int& start_x, int& start_z, int& end_x, int& end_z) = nullptr;
};
extern ZooPlacementHooks zoo_placement_hooks;

// The zoo's systems that later join its tick and its day: the items' order processing and the environment
// system's daily update.
struct ZooSystemHooks {
    void (*process_item)(Item& item) = nullptr;
    void (*environment_daily)(Zoo& zoo) = nullptr;
};
extern ZooSystemHooks zoo_system_hooks;

// The application's input poll during long searches. It must only pump window messages and queue input;
// no game code may run from it.
extern void (*poll_input_hook)();
