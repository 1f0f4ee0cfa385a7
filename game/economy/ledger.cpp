/*
 * Keeps running statistics for an owner of zoos: amounts by category, visitors, rides, goods and
 * animal trade. Bookings add to the current month; close_month then saves the finished month,
 * rolls the histories and clears what starts afresh, and close_year moves the yearly amounts on.
 * Categories below ledger_first_expense are income, the rest expense. The goods and animal tables
 * must be allocated before they count anything, since additions outside a table are dropped. Each
 * read part must take its fields in the order the matching write part puts them out.
 */
#include "game/economy/ledger.h"

#include "data/park/goods_res.h"
#include "game/shell/game_clock.h"
#include "platform/byte_stream.h"

#include <algorithm>

namespace {

// A table pointer read as a presence flag: present gives a zeroed table of n entries, absent none.
template <class T>
void read_table(ByteReader& in, std::vector<T>& table, size_t n) {
    // Only the flag is read here; the entries start at zero and their contents must come from
    // elsewhere. An absent table stays empty, and add_at then ignores it.
    table.clear();
    if (in.u32() != 0) table.assign(n, T{});
}

// One entry more than the catalogue, because goods types start at 1 and index 0 stays unused: 40
// goods give 41 entries, the last at index 40.
size_t goods_entries() { return static_cast<size_t>(std::max<int>(goods_res.count(), 0)) + 1; }

template <class T>
void add_at(std::vector<T>& table, int k, T x) {
    if (k >= 1 && static_cast<size_t>(k) < table.size()) table[static_cast<size_t>(k)] += x;
}

} // namespace

void write_presence(ByteWriter& out, bool present) { out.u32(present ? 1 : 0); }

// Slides from the previous figure to the current one as the day passes. At minute 360 of 1440,
// with 8 now and 4 before, the result is (8 x 360 + 4 x 1080) / 1440 = 5. On the first day there
// is nothing to blend with, so the current figure stands alone.
float Ledger::blend_day(float now, float before) {
    if (game_clock.day <= game_clock.start_day) return now;
    const float t = game_clock.minutes;
    return (now * t + before * (GameClock::minutes_per_day - t)) / GameClock::minutes_per_day;
}

float Ledger::income_part(const float* amounts) {
    float sum = 0;
    for (int c = 0; c < ledger_first_expense; ++c) sum += amounts[c];
    return sum;
}

float Ledger::expense_part(const float* amounts) {
    float sum = 0;
    for (int c = ledger_first_expense; c < ledger_category_count; ++c) sum += amounts[c];
    return sum;
}

float Ledger::day_blended_income() const { return blend_day(month_income(), last_month_income()); }
float Ledger::day_blended_expense() const { return blend_day(month_expense(), last_month_expense()); }

float Ledger::category_months(int c, int n) const {
    if (n <= 0 || c < 0 || c >= ledger_category_count) return 0.0f;
    n = std::min(n, MonthHistory::now);
    float sum = 0;
    // Closed months only: n = 3 adds entries -3, -2 and -1 and leaves out the current month.
    for (int k = -n; k <= -1; ++k) sum += categories[c].at(k);
    return sum;
}

float Ledger::income_months(int n) const {
    float sum = 0;
    for (int c = 0; c < ledger_first_expense; ++c) sum += category_months(c, n);
    return sum;
}

float Ledger::expense_months(int n) const {
    float sum = 0;
    for (int c = ledger_first_expense; c < ledger_category_count; ++c) sum += category_months(c, n);
    return sum;
}

// The running month's mean lives in departures until close_month copies it into the history, so n
// = 0 is answered from there.
float Ledger::departed_spending_at(int n) const { return n == 0 ? departures.mean_spending : departed_spending.at(n); }

void Ledger::add_admissions(float fee, int count) {
    admitted.current() = static_cast<uint16_t>(admitted.current() + count);
    admitted_total += static_cast<uint32_t>(count);
    admission_revenue.current() += static_cast<float>(count) * fee;
}

void Ledger::add_ride(int kind, float fare) {
    if (kind == 0) {
        train_fares.current() += fare;
        ++train_rides.current();
    } else if (kind == 1) {
        boat_fares.current() += fare;
        ++boat_rides.current();
    }
}

void Ledger::add_goods_sale(int goods_type, float price, float profit) {
    // Also refuses every type while the tables are freed, since goods_sold is then empty.
    if (goods_type < 1 || static_cast<size_t>(goods_type) >= goods_sold.size()) return;
    ++goods_sold[static_cast<size_t>(goods_type)].current();
    add_at(goods_revenue, goods_type, price);
    add_at(goods_profit, goods_type, profit);
}

void Ledger::count_birth(int subspecies) { add_at(births, subspecies, 1u); }

void Ledger::count_sale(int subspecies, bool adult, float proceeds, int count) {
    add_at(adult ? adult_proceeds : young_proceeds, subspecies, proceeds);
    // A count of -1 takes a sale back: as an unsigned value it is 4,294,967,295, and adding that
    // wraps round to one less.
    add_at(adult ? adults_sold : young_sold, subspecies, static_cast<uint32_t>(count));
}

void Ledger::book(MonthHistory& total, int c, float x) {
    // An unknown category is refused before the total changes, so the total and the categories
    // stay in agreement.
    if (c < 0 || c >= ledger_category_count) return;
    total.current() += x;
    if (c != ledger_written_off) this_month[c] += x;
    this_year[c] += x;
    categories[c].current() += x;
    const float income_now = income_history.current();
    // Must follow the updates above, as it reads them. Costs booked as other are added back:
    // income 1,000 and expenses 600, of which 100 are other, give (100 + 1,000 - 600) / 1,000 =
    // 0.5. Without income the ratio is 0, which avoids dividing by zero.
    profit_ratio.current() =
        income_now != 0.0f
            ? (this_month[ledger_other] + this_month[ledger_written_off] + income_now - expense_history.current()) /
                  income_now
            : 0.0f;
}

// The goods catalogue must be loaded first, as its count sets the size of the goods tables.
// Calling this again wipes what they hold.
void Ledger::allocate_tables() {
    const size_t g = goods_entries();
    goods_sold.assign(g, MonthCountHistory{});
    for (std::vector<float>* t : {&goods_revenue, &goods_profit, &goods_last_revenue, &goods_last_profit})
        t->assign(g, 0.0f);
    births.assign(subspecies_room, 0);
    adult_proceeds.assign(subspecies_room, 0.0f);
    young_proceeds.assign(subspecies_room, 0.0f);
    adults_sold.assign(subspecies_room, 0);
    young_sold.assign(subspecies_room, 0);
}

void Ledger::free_tables() {
    goods_sold.clear();
    for (std::vector<float>* t : {&goods_revenue, &goods_profit, &goods_last_revenue, &goods_last_profit}) t->clear();
    births.clear();
    adult_proceeds.clear();
    young_proceeds.clear();
    adults_sold.clear();
    young_sold.clear();
}

void Ledger::close_month() {
    std::copy(std::begin(this_month), std::end(this_month), last_month);
    std::fill(std::begin(this_month), std::end(this_month), 0.0f);

    // Standing levels roll with true, so their value carries on into the new month.
    for (MonthHistory& r : ratings) r.roll(true);
    asset_total.roll(true);
    animal_counts.roll(true);
    staff_counts.roll(true);
    opinion_counts.roll(true);

    // Copied in before the roll, while the current entry still belongs to the finished month;
    // departures can then restart from zero.
    departed_spending.current() = departures.mean_spending;
    departed_count.current() = departures.spending_count;
    departures.mean_spending = 0;
    departures.spending_count = 0;
    // Figures that belong to one month alone roll with false and are not carried.
    for (MonthHistory* h : {&profit_ratio, &departed_spending, &admission_revenue, &train_fares, &boat_fares,
                            &income_history, &expense_history})
        h->roll(false);
    departed_count.roll(false);
    for (MonthCountHistory* h : {&admitted, &train_rides, &boat_rides}) h->roll(false);
    for (MonthCountHistory& h : goods_sold) h.roll(false);
    for (MonthHistory& h : categories) h.roll(false);

    // Taken before the fills below, which would otherwise wipe the finished month's goods figures.
    goods_last_revenue = goods_revenue;
    goods_last_profit = goods_profit;
    std::fill(goods_revenue.begin(), goods_revenue.end(), 0.0f);
    std::fill(goods_profit.begin(), goods_profit.end(), 0.0f);
}

void Ledger::close_year() {
    std::copy(std::begin(this_year), std::end(this_year), last_year);
    std::fill(std::begin(this_year), std::end(this_year), 0.0f);
}

void Ledger::write_ratings_part(ByteWriter& out) const {
    for (const MonthHistory& r : ratings) r.write(out);
    asset_total.write(out);
    profit_ratio.write(out);
    // During the month this history's current entry lags behind, since departures holds the
    // running mean. A copy is patched for writing, which leaves the live history as it was.
    MonthHistory spending = departed_spending;
    spending.current() = departures.mean_spending;
    spending.write(out);
    MonthTally count = departed_count;
    count.current() = departures.spending_count;
    count.write(out);
}

void Ledger::read_ratings_part(ByteReader& in) {
    for (MonthHistory& r : ratings) r.read(in);
    asset_total.read(in);
    profit_ratio.read(in);
    departed_spending.read(in);
    departed_count.read(in);
    // Hands the current entries back to departures, so the month's mean and count go on from where
    // they were saved.
    departures.mean_spending = departed_spending.current();
    departures.spending_count = departed_count.current();
}

void Ledger::write_statistics_part(ByteWriter& out) const {
    for (const MonthHistory& h : categories) h.write(out);
    admission_revenue.write(out);
    admitted.write(out);
    animal_counts.write(out);
    staff_counts.write(out);
    opinion_counts.write(out);
    train_fares.write(out);
    boat_fares.write(out);
    train_rides.write(out);
    boat_rides.write(out);
    // The tables go out here as presence flags only; read_table turns each flag back into a zeroed
    // or an empty table.
    write_presence(out, !goods_sold.empty());
    for (const std::vector<float>* t : {&goods_revenue, &goods_profit, &goods_last_revenue, &goods_last_profit})
        write_presence(out, !t->empty());
    out.u32(admitted_total);
    out.u32(boat_rides_total);
    out.u32(train_rides_total);
    out.f32(departures.satisfaction_sum);
    out.u32(static_cast<uint32_t>(departures.departed));
    write_presence(out, !births.empty());
    write_presence(out, !adult_proceeds.empty());
    write_presence(out, !young_proceeds.empty());
    write_presence(out, !adults_sold.empty());
    write_presence(out, !young_sold.empty());
    out.u32(adult_deaths);
    out.u32(young_deaths);
}

void Ledger::read_statistics_part(ByteReader& in) {
    for (MonthHistory& h : categories) h.read(in);
    admission_revenue.read(in);
    admitted.read(in);
    animal_counts.read(in);
    staff_counts.read(in);
    opinion_counts.read(in);
    train_fares.read(in);
    boat_fares.read(in);
    train_rides.read(in);
    boat_rides.read(in);
    const size_t g = goods_entries();
    read_table(in, goods_sold, g);
    for (std::vector<float>* t : {&goods_revenue, &goods_profit, &goods_last_revenue, &goods_last_profit})
        read_table(in, *t, g);
    admitted_total = in.u32();
    boat_rides_total = in.u32();
    train_rides_total = in.u32();
    departures.satisfaction_sum = in.f32();
    departures.departed = static_cast<int32_t>(in.u32());
    read_table(in, births, subspecies_room);
    read_table(in, adult_proceeds, subspecies_room);
    read_table(in, young_proceeds, subspecies_room);
    read_table(in, adults_sold, subspecies_room);
    read_table(in, young_sold, subspecies_room);
    adult_deaths = in.u32();
    young_deaths = in.u32();
}

void Ledger::write_totals_part(ByteWriter& out) const {
    income_history.write(out);
    expense_history.write(out);
    // this_year comes before last_month in the record, and read_totals_part walks the arrays in
    // the same order.
    for (const float* amounts : {this_month, this_year, last_month, last_year})
        for (int c = 0; c < ledger_category_count; ++c) out.f32(amounts[c]);
}

void Ledger::read_totals_part(ByteReader& in) {
    income_history.read(in);
    expense_history.read(in);
    for (float* amounts : {this_month, this_year, last_month, last_year})
        for (int c = 0; c < ledger_category_count; ++c) amounts[c] = in.f32();
}
