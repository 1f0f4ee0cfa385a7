#pragma once
// What the park world asks of the folders above it, one table per service: the firm, the park view with
// its panels, and the application. Each table is filled by its owner at start-up. Until then every entry
// is null and the world answers as if nothing were there: no money moves, nothing is shown.
#include <cstdint>

class Sector;
class Item;
class Unit;
class View3D;
class Zoo;
class ZooFirm;
struct Actor;
struct Goods;
class WorldObject;
class ZooUndo;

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
