#pragma once
// What the map asks of the game above it when items come and go and the ground moves: the park's firm and
// its group, the units, the park view and the panels. Their owners install the hooks; until then a park has
// no firm, no unit hears anything, nothing is redrawn and no panel is open.
#include <cstdint>
#include <vector>

class Item;
class Zoo;

// A set of accounts money is booked on (a firm or its group).
class ZooAccounts {
public:
    virtual ~ZooAccounts() = default;
    // Accounts: 0 cash, 1 assets.
    virtual void move_asset(int from, int to, float amount) = 0;
    virtual void add_expense(int category, float amount) = 0;
};

// What the map keeps on the firm that runs a park. The game's firm implements the accounts.
class ZooFirm : public ZooAccounts {
public:
    static constexpr int max_gates = 4;
    static constexpr uint8_t state_items_changed = 0x60;
    static constexpr uint8_t state_gates_changed = 0x80;

    // The firm's group, null when it has none.
    virtual ZooAccounts* group() = 0;

    uint32_t entrance_item = 0;
    uint32_t gate_items[max_gates] = {};
    uint8_t gate_count = 0;
    uint8_t state = 0;
};

// Colour bytes of a floating amount: red, green, blue, alpha.
struct CostColour {
    uint8_t r, g, b, a;
};

struct ZooItemServices {
    // The firm of a firm id, null when there is none.
    ZooFirm* (*firm)(uint16_t firm_id) = nullptr;

    // Units by id: a world-object event (with its arguments), freeing the interaction point held on an item,
    // dropping the unit's reference to an item it occupies, and an animal looking up its region again.
    void (*unit_event)(uint16_t unit, uint32_t event, const void* args) = nullptr;
    void (*release_interact_point)(uint16_t unit, Item& item) = nullptr;
    void (*leave_item)(uint16_t unit, Item& item) = nullptr;
    void (*animal_region_changed)(uint16_t unit) = nullptr;
    // Keepers and marine specialists of the park drop an exhibit marker from their work areas.
    void (*drop_work_area)(Zoo& zoo, Item& marker) = nullptr;

    // The park view: redraw a cell rectangle (parts 1 geometry, 2 textures, 4 the further layer), rebuild
    // its drawn water, and leave the item-highlight mode when it highlights this item.
    void (*invalidate_area)(Zoo& zoo, int x1, int z1, int x2, int z2, int parts, int refresh_items) = nullptr;
    void (*update_water)(Zoo& zoo, int x1, int z1, int x2, int z2, int force) = nullptr;
    void (*clear_highlight_of)(const Item& item) = nullptr;

    // Panels: a floating amount over a cell rectangle; closing or refreshing the panels showing an item
    // that goes (item detail, rename, the show panel of a stage); the staff panel's exhibit assignment.
    void (*show_cost)(int x1, int z1, int x2, int z2, float amount, CostColour colour) = nullptr;
    void (*item_removed_panels)(uint32_t item_id, uint16_t item_type) = nullptr;
    void (*assign_exhibit)() = nullptr;
};

extern ZooItemServices zoo_item_services;

// What an item brought onto the map besides its cells: the show props and ball of a show stage and the
// water surfaces of its own water, by the item's id. Kept from add_item until remove_item.
struct ItemMapParts {
    static constexpr int max_props = 5;
    uint16_t props[max_props] = {};
    uint16_t ball = 0;
    std::vector<uint16_t> water_surfaces;
};

// The parts of an item; with create, an empty record is made when it has none (else null).
ItemMapParts* item_map_parts(uint32_t item_id, bool create);
void forget_item_map_parts(uint32_t item_id);
// Forgets every record (game end, tests).
void clear_item_map_parts();
bool item_map_parts_empty();
