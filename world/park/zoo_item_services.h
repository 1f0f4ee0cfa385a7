#pragma once
// What the map keeps on the firm that runs a park and its accounts, and what an item brought onto the map.
// The firm is found through the economy (world/economy_side.h).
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
    virtual void add_income(int category, float amount) = 0;
    // An animal sold: one more of the subspecies sold (adults and young apart) and the proceeds added.
    virtual void count_animal_sale(int, bool, float) {}
    // A sale taken back by the editor's undo: one fewer of the subspecies sold and the proceeds taken off.
    virtual void take_back_animal_sale(int, bool, float) {}
    // Visitors admitted: count more of them at the fee each.
    virtual void count_admissions(float, int) {}
};

// What the map keeps on the firm that runs a park. The game's firm implements the accounts.
class ZooFirm : public ZooAccounts {
public:
    static constexpr int max_gates = 4;
    static constexpr uint8_t state_items_changed = 0x60;
    static constexpr uint8_t state_cages_changed = 0x40;
    static constexpr uint8_t state_gates_changed = 0x80;
    // The happiness, reputation and animal-count ratings computed again.
    static constexpr uint8_t state_ratings_changed = 0x07;

    // The firm's group, null when it has none.
    virtual ZooAccounts* group() = 0;
    // A visitor left the park with that satisfaction.
    virtual void record_departure_satisfaction(float) {}
    // Ratings 0..100 that draw visitors: the overall rating, the awareness of the park, the admission
    // fee's rating and the complaint level; 0 until the game's firm answers.
    virtual float calc_rating() { return 0; }
    virtual float visitor_awareness() const { return 0; }
    virtual float fee_rating() { return 0; }
    virtual float complaint_level() const { return 0; }
    // The admission fee of one visitor.
    virtual float admission_fee() const { return 0; }

    uint32_t entrance_item = 0;
    uint32_t gate_items[max_gates] = {};
    uint8_t gate_count = 0;
    uint8_t state = 0;
};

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
