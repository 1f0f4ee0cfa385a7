#pragma once
// The firm that runs one zoo (`Firm`) and the list of every firm (`firm_array`). Every zoo has one firm,
// made with the zoo, and every firm belongs to the group that owns the zoo and holds the money: the firm's
// ledger only records, while its group's cash moves. The firm keeps its name, fee, rating caches,
// advertising, statistics, its message and opinion ids and the research notices waiting to be announced.
//
/// firm_array owns its firms; a firm owns its tables and id lists, not the records they name.
#include "data/living/opinion_res.h"
#include "engine/slot_list.h"
#include "game/economy/group.h"
#include "game/economy/ledger.h"
#include "game/economy/staff_applicant.h"
#include "world/park/zoo_item_services.h"

#include <cstdint>
#include <vector>

class ByteReader;
class ByteWriter;
class File;
class Unit;
class Zoo;
struct MessageRecord;

// A completed research topic waiting to be announced: the manager, the research slot and the kind of box.
struct ResearchNotice {
    uint16_t unit = 0;
    uint16_t slot = 0;
    uint8_t flag = 0;
};

class Firm : public ZooFirm, public OpinionFirm, public Ledger {
public:
    static constexpr uint32_t image_size = 17844;
    static constexpr int name_size = 65;
    static constexpr int max_notices = 20;
    static constexpr int research_free = 101;
    static constexpr int first_staff_type = 2; // the human types with applicant lists
    static constexpr int staff_types = 10;
    // Dirty bits: byte A is the world's `state`, byte B is dirty_b.
    static constexpr uint8_t new_firm_dirty_a = 0xF7;
    static constexpr uint8_t dirty_happiness = 0x01;
    static constexpr uint8_t dirty_reputation = 0x02;
    static constexpr uint8_t dirty_animal_count = 0x04;
    static constexpr uint8_t dirty_staff_count = 0x08;
    static constexpr uint8_t dirty_variety = 0x10;
    static constexpr uint8_t dirty_facility_variety = 0x20;
    static constexpr uint8_t dirty_decor = 0x40;
    static constexpr uint8_t dirty_hygiene = 0x80;
    static constexpr uint8_t dirty_fee = 0x01;
    static constexpr uint8_t dirty_opinions = 0x02;

    Firm() = default;
    ~Firm() override { release(); }
    Firm(const Firm&) = delete;
    Firm& operator=(const Firm&) = delete;

    // A new firm of the zoo: the name (cut to 64 characters), the clock's date as its founding date, the
    // standard fee, every cached figure dirty, zeroed advertising budgets and tables.
    void init(int16_t zoo, const char* firm_name, uint8_t unlimited);
    // Frees the tables and the id lists (the records they name stay).
    void release();
    void set_name(const char* text);
    // The zoo list's entry and the group list's entry of the firm's indices; null outside them.
    Zoo* zoo() const;
    Group* group() override;
    Group* group() const;
    // The budget of advertising medium m (1..the media count); null outside.
    float* advertising_budget(int m);

    // Bookings. Accounts: 0 cash equivalent, 1 property. The world passes a transfer as (from, to).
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
    float admission_fee() const override { return fee; }

    float profit(int n) const { return income(n) - expense(n); }
    // The zoo's staff wages (only those above 0), the maintenance of one month and the month's expected
    // expense (this month's goods, running costs, building, write-offs and other costs, plus wages,
    // accrued advertising and maintenance).
    float monthly_wages() const;
    float maintenance_due() const;
    float projected_month_expense() const;

    // Ratings 0..100. Each getter answers the park view's held value when there is one; otherwise it
    // recomputes while its dirty bit is set, keeping the value in its cache and its history's running
    // month, and the group's history gets the mean of its firms' caches. The overall rating is computed
    // on every call from the seven sub-ratings (the fee and the counts are refreshed beside them).
    float calc_rating() override;
    float animal_happiness_rating();
    float reputation_rating();
    float variety_rating();
    float facility_variety_rating();
    float decor_rating();
    float hygiene_rating();
    float fee_rating() override;
    float satisfaction() const;
    float complaint_level() const override;
    // The complaint level rises by the amount, up to 100.
    void add_complaint(float amount);
    // A visitor left with that satisfaction: blended into the departed visitors' satisfaction.
    void record_departure_satisfaction(float satisfaction) override;
    float visitor_awareness() const override;
    // The animals outside the show stage, the staff members and the opinions held.
    int32_t animal_count_stat();
    int32_t staff_count_stat();
    float opinion_count_stat();

    // The clock's steps: advertising, complaints, opinion expiry and satisfaction each hour; the month's
    // close (maintenance, amounts, histories, goods, advertising booked); the year's close.
    void hourly();
    void monthly();
    void yearly();

    // Messages: a new record in the message log with the firm's id; past MAXMESS the oldest goes.
    uint16_t post_message(int type, uint16_t unit, const char* text);
    // i from 1 to the message count.
    void remove_message(int i);
    MessageRecord* message(int i) const;
    int message_count() const { return static_cast<int>(message_ids.size()); }
    int unread_message_count() const;

    // The job applicants of a staff type (2..11); null for another type.
    StaffApplicantList* applicants(int human_type);
    // The staff panel opens its hiring page: once the clock's minutes of the day are more than RSTAFINT past
    // the last renewal, every list is refreshed and the minutes kept.
    void renew_applicants(bool staff_panel_open);
    // Applicant n of a staff type (generated when the list is shorter) joins the firm's zoo at cell (x, y):
    // the unit is made with the applicant's look, takes its values, and the applicant leaves the list; every
    // other staff member of the zoo, last to first, reacts to the newcomer. Null when the type has no list,
    // n is below 1, the firm has no zoo or the unit cannot be made.
    Unit* hire_staff(int human_type, int x, int y, int n);
    // A staff member of the firm's zoo leaves it (fire_staff of the game shell); nothing for another unit.
    void fire_staff(Unit& unit, bool post_message);

    // Opinions reported to the firm (ids of the global opinion list); i from 1 to the opinion count.
    void add_opinion(uint16_t opinion_id);
    void remove_opinion(int i);
    Opinion* opinion(int i) const;
    int opinion_count() const { return static_cast<int>(opinion_ids.size()); }
    // Renewed, never to repeat in the process, whenever an opinion leaves the list or the list is replaced;
    // an append keeps it. A reader that has read the first n ids and finds the same stamp need only read
    // the ones after them.
    uint32_t opinion_rewrites() const { return opinion_stamp; }

    // As the visitors' opinions see the firm.
    uint16_t firm_id() const override { return id; }
    void report_opinion(uint16_t opinion_id, int criticism) override;
    void withdraw_opinion(uint16_t opinion_id) override;
    // Whether the zoo may use a topic of a kind (0 subspecies, 1 disease, 2 education topic, 3 goods type,
    // 4 item) and id: 101 usable without research, -2 not in this game, -1 nobody researches it, else the
    // furthest progress among the zoo's managers (100 researched). Computed on every call.
    float research_progress(int kind, int index) const override;
    // The topics of a kind answering 100, or with include_free at least 100 (goods: of one goods kind).
    int16_t count_subspecies_by_research(bool include_free) const;
    int16_t count_diseases_by_research(bool include_free) const;
    int16_t count_education_by_research(bool include_free) const;
    int16_t count_goods_by_research(bool include_free, int goods_kind) const;

    // Completed research: refused (0) past 20 notices or for a slot that is not a manager's completed one;
    // otherwise the new notice count.
    int add_research_notice(uint16_t unit, uint16_t slot, uint8_t flag);
    // The first notice whose slot is still complete; notices that are no longer are dropped. Null when none.
    ResearchNotice* next_research_notice();
    // i from 1 to the notice count.
    void remove_research_notice(int i);

    // The save record: the image, the advertising budgets, the applicant lists, the tables and the message
    // and opinion id lists; reading refuses a record that is not the slot's.
    int write(File& file) const;
    int read(File& file, uint16_t slot);

    // The firm's fixed record of image_size bytes. Table pointers are written as presence flags; reading
    // allocates the tables the image names, zeroed, for the record's further pieces. A record whose id is
    // not the slot, whose zoo index is below 1, whose group is not in its list, or whose gate or notice count
    // is past its room is refused, and the firm is left as it was. Zoos are read after the firms: whether
    // each firm's zoo is listed is asked once every record is read (FirmArray::zoos_listed).
    void write_image(ByteWriter& out) const;
    bool read_image(ByteReader& in, uint16_t slot);

    uint16_t id = 0;
    int16_t zoo_index = 0;
    int16_t group_index = 0;
    uint8_t unlimited_cash = 0; // account 0 stays out of the asset total
    char name[name_size] = {};
    uint32_t founded = 0; // day number
    uint8_t reserved_97 = 0;
    uint8_t new_message = 0;
    float applicants_renewed = 0; // minutes of the day
    float rating_cache = 0;
    float happiness_cache = 0;
    float reputation_cache = 0;
    int32_t animal_count_cache = 0;
    int32_t staff_count_cache = 0;
    float variety_cache = 0;
    float facility_variety_cache = 0;
    float decor_cache = 0;
    float hygiene_cache = 0;
    float opinion_count_cache = 0;
    float fee = 0;
    float fee_rating_cache = 0;
    float departed_satisfaction = 0;
    uint8_t reserved_155 = 0;
    float complaints = 0;
    uint32_t month_word = 0; // zeroed at each month close
    std::vector<float> advertising_budgets;
    float advertising_spend = 0; // accrued this month, booked at the close
    float awareness = 0;
    uint8_t dirty_b = 0;
    uint8_t reserved_178[4] = {};
    float accounts[2] = {};
    bool applicant_table = false;
    float smoothed_satisfaction = 0;
    int32_t departures_blended = 0;
    ResearchNotice notices[max_notices] = {};
    int16_t notice_count = 0;
    std::vector<uint16_t> message_ids;
    std::vector<uint16_t> opinion_ids;
    StaffApplicantList applicant_lists[staff_types];

private:
    static uint32_t fresh_opinion_stamp();
    uint32_t opinion_stamp = fresh_opinion_stamp();
    template <class Record>
    friend bool read_fitting_image(ByteReader& in, uint16_t slot, Record& target);
    void load_image(ByteReader& in);
    bool image_fits(uint16_t slot) const;
    // Drops an opinion from the global list and from the firm.
    void drop_opinion(Opinion* o, uint16_t opinion_id);
    // The common end of a recomputation: cache, history, dirty bit and the group's mean.
    float store_rating(float Firm::*cache, int series, uint8_t& bits, uint8_t bit, float value);
    template <class Count>
    Count store_count(Count Firm::*cache, MonthCountHistory Ledger::*history, uint8_t& bits, uint8_t bit, Count value);
    // An item's answer; a shop variant follows its pattern item once.
    float item_research(int item, bool follow_pattern) const;
    float managers_research(int kind, int index) const;
    int16_t count_by_research(int kind, int count, bool include_free, int goods_kind) const;
};

class FirmArray {
public:
    // A new firm for the zoo of that index: its id is its slot (freed slots first), the zoo names it as
    // its firm and the zoo's group lists it.
    Firm* add(int16_t zoo, const char* name);
    // Takes the firm out of its group and its zoo, then frees it and its slot.
    void remove(uint16_t id);
    // Frees every firm, the last first.
    void clear() { firms.clear(); }
    Firm* get(uint32_t id) const { return firms.get(id); }
    // The firm that runs the zoo; null when none does.
    Firm* of_zoo(const Zoo& zoo) const;
    // The cash of the group of the zoo's firm; without a firm or group the cash never runs short.
    float group_cash(const Zoo& zoo) const;
    int32_t slot_count() const { return firms.slot_count(); }

    // The list record of every firm; reading replaces the list (emptied when refused).
    int write(File& file) const;
    int read(File& file);
    // Whether every firm's zoo is in the zoo list.
    bool zoos_listed() const;

    // Each firm's step, the last first.
    void hourly();
    void monthly();
    void yearly();

private:
    SlotList<Firm> firms{5};
};

extern FirmArray firm_array;
