#pragma once
// The company group that owns zoos and holds the money (`Group`), and the list of every group
// (`group_array`). A group's cash pays every expense of its firms and takes every income; it alone borrows
// and repays. Beside the money it keeps the same statistics as a firm for all its zoos together and the
// means of its firms' ratings. A group made with 1,000,001 has unlimited cash: it stays at 1,000,000.
//
/// group_array owns its groups; a group owns its tables and its firm list, not the firms.
#include "engine/slot_list.h"
#include "game/economy/ledger.h"
#include "world/park/zoo_item_services.h"

#include <cstdint>
#include <vector>

class ByteReader;
class ByteWriter;
class File;
class Firm;

class Group : public ZooAccounts, public Ledger {
public:
    static constexpr uint32_t image_size = 19754;
    static constexpr float unlimited_request = 1000001.0f; // the starting cash that asks for unlimited cash
    static constexpr float cash_ceiling = 1000000.0f;      // the unlimited cash and the capped cash history's top
    static constexpr int bred_locked_room = 10;
    static constexpr int happy_exhibit_room = 71;
    static constexpr int unlocked_name_room = 3;
    static constexpr int unlocked_name_size = 33;
    static constexpr int block_size = 1024;

    Group() = default;
    ~Group() override { release(); }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // The starting cash on account 0 (cash, asset total and capped cash follow), zeroed tables.
    void init(float cash, uint8_t unlimited);
    void release();

    void add_firm(uint16_t firm_id);
    // The firm of the i-th id (1-based); null when none has it.
    Firm* firm(int i) const;
    int firm_count() const { return static_cast<int>(firm_ids.size()); }

    // Accounts: 0 cash, 1 property, 2 loan.
    float cash() const { return accounts[0]; }
    float loan() const { return accounts[2]; }
    float liquid_assets() const { return accounts[0] + accounts[1]; }
    // What may still be borrowed: (cash + property + CLimAsBa - loan, at least 0) x CLimMult - loan, at
    // least 0.
    float credit_available() const;
    // A month's interest on the loan at the clock's rate.
    float monthly_interest() const;
    // Borrows up to the credit available, repays up to the cash and the loan; each returns the sum moved.
    float borrow(float amount);
    float repay(float amount);

    // Bookings move the cash. The world passes a transfer as (from, to).
    void add_income(int category, float amount) override;
    void add_expense(int category, float amount) override;
    void add_asset(int account, float amount);
    void move_asset(int from, int to, float amount) override;
    void count_animal_sale(int subspecies, bool adult, float proceeds) override {
        count_sale(subspecies, adult, proceeds, 1);
    }
    void take_back_animal_sale(int subspecies, bool adult, float proceeds) override {
        count_sale(subspecies, adult, -proceeds, -1);
    }
    void count_admissions(float fee, int count) override { add_admissions(fee, count); }

    float net_cash_flow(int n) const { return net_cash_history.at(n); }
    // The group's own goods, running, building, write-off and other costs of this month, plus each firm's
    // wages, accrued advertising and maintenance.
    float projected_month_expense() const;
    // The departed visitors' mean spending, blended over the last 1440 game minutes.
    float day_blended_visitor_spending() const;
    // The group's entry of a rating series becomes the mean of its firms' current entries.
    void share_rating(int series);

    // The clock's steps: interest accrued each half hour; the month's close (amounts, histories, goods,
    // the month's interest booked); the year's close.
    void half_hourly();
    void monthly();
    void yearly();

    // The save record: the image, the tables, the block array and the firm list; reading refuses a record
    // that is not the slot's.
    int write(File& file) const;
    int read(File& file, uint16_t slot);

    // The group's fixed record of image_size bytes, written and read as the firm's is. A record whose id is
    // not the slot, or whose career lists or block array count past their room, is refused and the group is
    // left as it was.
    void write_image(ByteWriter& out) const;
    bool read_image(ByteReader& in, uint16_t slot);

    uint16_t id = 0;
    uint8_t unlimited_cash = 0;
    MonthHistory loan_history; // borrowing adds, repaying subtracts; carried
    uint16_t bred_locked[bred_locked_room] = {};
    int16_t bred_locked_count = 0;
    uint16_t happy_exhibits[happy_exhibit_room] = {};
    int8_t happy_exhibit_count = 0;
    char unlocked_names[unlocked_name_room][unlocked_name_size] = {};
    int16_t unlocked_name_count = 0;
    bool has_blocks = false;     // the block array: saved and freed, never filled
    std::vector<uint8_t> blocks; // capacity x block_size bytes
    int16_t block_count = 0;
    int16_t block_capacity = 0;
    MonthHistory net_cash_history;
    MonthHistory operating_net_history; // kept like the net cash flow
    float accounts[3] = {};
    MonthHistory capped_cash; // account 0, never above the ceiling
    float accrued_interest = 0;
    uint8_t toys_for_new_animals = 0;
    std::vector<uint16_t> firm_ids;

private:
    template <class Record>
    friend bool read_fitting_image(ByteReader& in, uint16_t slot, Record& target);
    void load_image(ByteReader& in);
    bool image_fits(uint16_t slot) const;
};

class GroupArray {
public:
    // A new group with that starting cash (1,000,001: unlimited cash); returns its id, its slot (freed
    // slots first).
    uint16_t add(float cash);
    void remove(uint16_t id) { groups.remove(id); }
    // Frees every group, the last first.
    void clear() { groups.clear(); }
    Group* get(uint32_t id) const { return groups.get(id); }
    int32_t slot_count() const { return groups.slot_count(); }

    // The list record of every group; reading replaces the list (emptied when refused).
    int write(File& file) const;
    int read(File& file);

    // Each group's step, the last first.
    void half_hourly();
    void monthly();
    void yearly();

private:
    SlotList<Group> groups{1};
};

extern GroupArray group_array;

// The two groups of a new game, the player's first: ids 1 and 2 in the list the cleared game emptied. The
// game's start paths call it with the cash of each.
void create_company_groups(float player_cash, float rival_cash);
// The debug key "C": 100,000 more cash for the first group, nothing without one.
void debug_add_cash();
