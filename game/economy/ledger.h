#pragma once
// The bookkeeping a firm and its group share: the amounts of twelve ledger categories for this month, this
// year, last month and last year, 120 months of history for the ledger, the ratings and the park's
// statistics, and the per-goods and per-subspecies tables. A firm keeps the figures of its own zoo, its
// group the same figures for all its zoos together; each adds what is its own (the group its money).
#include "game/economy/month_history.h"
#include "platform/byte_stream.h"
#include "world/economy_side.h"

#include <cstdint>
#include <vector>

class File;

// Ledger categories: 0..2 income, 3..11 expense.
enum LedgerCategory : int {
    ledger_sales = 0,      // visitors' payments at shops, stands and rides; goods sales
    ledger_admissions = 1, // admission fees and touring fares; refunds as negative income
    ledger_donations = 2,
    ledger_goods_cost = 3,
    ledger_wages = 4,
    ledger_running_costs = 5,
    ledger_research = 6,
    ledger_advertising = 7,
    ledger_maintenance = 8,
    ledger_written_off = 9, // value lost when items and animals go; never in this month's amounts
    ledger_building = 10,
    ledger_other = 11, // loan interest, animal shows, unit orders
    ledger_category_count = 12,
    ledger_first_expense = 3,
};

// The rating histories, in record order (a group keeps the means of its firms').
enum RatingSeries : int {
    rating_overall,
    rating_happiness,
    rating_reputation,
    rating_variety,
    rating_facility_variety,
    rating_decor,
    rating_hygiene,
    rating_fee,
    rating_profit, // written only by a scenario's history
    rating_satisfaction,
    rating_complaints,
    rating_reserved,
    rating_series_count,
};

class Ledger {
public:
    static constexpr int subspecies_room = 72; // per-subspecies tables, indexed by subspecies 1..71

    // This month's, last month's, this year's and last year's income (categories 0..2) and expense
    // (3..11).
    float month_income() const { return income_part(this_month); }
    float month_expense() const { return expense_part(this_month); }
    float last_month_income() const { return income_part(last_month); }
    float last_month_expense() const { return expense_part(last_month); }
    float year_income() const { return income_part(this_year); }
    float year_expense() const { return expense_part(this_year); }
    float last_year_income() const { return income_part(last_year); }
    float last_year_expense() const { return expense_part(last_year); }
    // The income or expense of the last 1440 game minutes: this month's and last month's blended by the
    // minutes of the running day; this month's alone until the clock is past its start date.
    float day_blended_income() const;
    float day_blended_expense() const;
    // The history entry 119 + n, n from -119 to 0.
    float income(int n) const { return income_history.at(n); }
    float expense(int n) const { return expense_history.at(n); }
    // A category's amount; 0 for a category outside 0..11.
    float month_category(int c) const { return amount(this_month, c); }
    float year_category(int c) const { return amount(this_year, c); }
    float last_month_category(int c) const { return amount(last_month, c); }
    float last_year_category(int c) const { return amount(last_year, c); }
    // The sum of category c over the n completed months before the running one (n up to 119; 0 for n <= 0).
    float category_months(int c, int n) const;
    float income_months(int n) const;
    float expense_months(int n) const;
    // The departed visitors' mean spending of month 119 + n (the running month's is kept in departures).
    float departed_spending_at(int n) const;

    // Statistics beside the ledger.
    void add_admissions(float fee, int count);
    // kind 0 the touring train, 1 the touring boat.
    void add_ride(int kind, float fare);
    void add_goods_sale(int goods_type, float price, float profit);
    // The per-subspecies tables: a subspecies outside them is counted nowhere. count is +1, or -1 when
    // the editing tools' undo takes a sale back.
    void count_birth(int subspecies);
    void count_sale(int subspecies, bool adult, float proceeds, int count);

    MonthHistory ratings[rating_series_count];
    MonthHistory asset_total;
    MonthHistory profit_ratio;
    MonthHistory departed_spending; // the running month's entry lives in departures.mean_spending
    MonthTally departed_count;      // the running month's entry lives in departures.spending_count
    MonthHistory categories[ledger_category_count];
    MonthHistory admission_revenue;
    MonthCountHistory admitted;
    MonthCountHistory animal_counts;
    MonthCountHistory staff_counts;
    MonthCountHistory opinion_counts;
    MonthHistory train_fares;
    MonthHistory boat_fares;
    MonthCountHistory train_rides;
    MonthCountHistory boat_rides;
    // Per goods type 1..goods count (entry 0 unused); empty while not allocated.
    std::vector<MonthCountHistory> goods_sold;
    std::vector<float> goods_revenue;
    std::vector<float> goods_profit;
    std::vector<float> goods_last_revenue;
    std::vector<float> goods_last_profit;
    uint32_t admitted_total = 0;
    uint32_t boat_rides_total = 0;
    uint32_t train_rides_total = 0;
    // departed and satisfaction_sum count since founding; mean_spending and spending_count this month.
    VisitorStatistics departures;
    // Per subspecies (subspecies_room entries each); empty while not allocated.
    std::vector<uint32_t> births;
    std::vector<float> adult_proceeds;
    std::vector<float> young_proceeds;
    std::vector<uint32_t> adults_sold;
    std::vector<uint32_t> young_sold;
    uint32_t adult_deaths = 0;
    uint32_t young_deaths = 0;
    MonthHistory income_history;
    MonthHistory expense_history;
    float this_month[ledger_category_count] = {}; // the written-off category stays 0 here
    float this_year[ledger_category_count] = {};
    float last_month[ledger_category_count] = {};
    float last_year[ledger_category_count] = {};

protected:
    // This month's figure and last month's blended by the minutes of the running day; this month's alone
    // until the clock is past its start date.
    static float blend_day(float now, float before);
    // A booking of x in category c on top of the income or expense history: the category's amounts and
    // history, then the profit ratio.
    void book(MonthHistory& total, int c, float x);
    // The goods tables for the catalogue's goods types and the five per-subspecies tables, zeroed.
    void allocate_tables();
    void free_tables();
    // The close shared by firm and group: last month's amounts, every shared history rolled (ratings,
    // assets and the three counts carried, the rest started at 0), last month's goods figures.
    void close_month();
    void close_year();

    // The record's pieces in their order: ratings up to the departed count; categories up to the death
    // counters; income and expense histories with the four amount arrays. Table pointers are written as
    // presence flags, and read back as tables allocated zeroed (or freed).
    // The save pieces after a firm's or group's image: the goods history table with one history per goods
    // type, the four goods amount tables and the five per-subspecies tables, each only when allocated.
    int write_tables(File& file) const;
    int read_tables(File& file);
    void write_ratings_part(ByteWriter& out) const;
    void read_ratings_part(ByteReader& in);
    void write_statistics_part(ByteWriter& out) const;
    void read_statistics_part(ByteReader& in);
    void write_totals_part(ByteWriter& out) const;
    void read_totals_part(ByteReader& in);

private:
    static float income_part(const float* amounts);
    static float expense_part(const float* amounts);
    static float amount(const float* amounts, int c) { return c >= 0 && c < ledger_category_count ? amounts[c] : 0.0f; }
};

// A presence flag in place of a table pointer.
void write_presence(ByteWriter& out, bool present);

// Reads a fixed record image into a probe first: only an image that is whole and fits its slot is read into
// the target, which is otherwise left as it was.
template <class Record>
bool read_fitting_image(ByteReader& in, uint16_t slot, Record& target) {
    if (!in.need(Record::image_size)) return false;
    Record probe;
    const size_t start = in.position();
    probe.load_image(in);
    if (!in.ok() || in.position() - start != Record::image_size || !probe.image_fits(slot)) return false;
    in.seek(start);
    target.load_image(in);
    return true;
}
