#pragma once
// What the park world asks of the folders above it: the units, the firm, the park view with its panels and
// the application. Each table is filled by its owner at start-up. Until then every entry is null and the
// world answers as if nothing were there: no unit is known, no money moves, nothing is shown.
#include <cstdint>

class Unit;
class WorldObject;
class Zoo;
struct Actor;
struct SpeciesModelInfo;

enum class UnitKind : uint8_t { other, staff, animal, visitor };

// The units (their runtime, the animals and the people).
struct UnitHooks {
    Unit* (*get)(uint16_t id) = nullptr; // by id; null when there is none
    Zoo* (*zoo)(Unit* unit) = nullptr;   // the unit's own zoo query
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
    bool (*animals_in_rect)(const Zoo& zoo, int x1, int z1, int x2, int z2, float depth, uint16_t tank,
                            uint16_t cage, const Unit* ignore) = nullptr;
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
    void (*dismiss)(Zoo& zoo, Unit* staff) = nullptr; // also takes the member out of the zoo
    float (*group_cash)(const Zoo& zoo) = nullptr;
    void (*assets_to_cash)(const Zoo& zoo, float amount) = nullptr;
    // Books on the firm and on the zoo's group; a refund is a negative income.
    void (*book_expense)(const Zoo& zoo, int category, float amount) = nullptr;
    void (*book_income)(const Zoo& zoo, int category, float amount) = nullptr;
    // which 0 the firm's, 1 the group's; null when there is no firm.
    VisitorStatistics* (*visitor_statistics)(const Zoo& zoo, int which) = nullptr;
    bool (*research_to_announce)(const Zoo& zoo, ResearchNews& news) = nullptr;
};
extern FirmHooks firm_hooks;

// The research-complete box the zoo asks the interface to open.
struct ResearchBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    const char* style = "default";
    int buttons = 1;
    ResearchNews news;        // kind picks one of the two answer handlers
    const char* sound = "I_POSIT";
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
    bool (*placement_switch)() = nullptr;             // the global placement switch
    // A new actor for a world object in the park's scene (cars, decor); null when none could be made.
    Actor* (*create_actor_for)(WorldObject& object) = nullptr;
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
