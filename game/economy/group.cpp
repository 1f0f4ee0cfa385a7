/*
 * Moves a company group's money and keeps its statistics in step. Cash, property and loan sit in
 * three accounts, and movements go through add_asset, which also updates the asset total and the
 * capped cash history. Income and expenses are booked in the inherited ledger as well, while loans
 * bypass it, so borrowed money does not count as income. Interest builds up each half hour and is
 * booked when the month closes.
 */
#include "game/economy/group.h"

#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/shell/game_clock.h"
#include "platform/byte_stream.h"

#include <algorithm>

GroupArray group_array;

namespace {

constexpr float debug_cash = 100000.0f;

} // namespace

void Group::init(float cash, uint8_t unlimited) {
    // Set before add_asset, which reads the flag to decide whether cash is pinned to the ceiling.
    unlimited_cash = unlimited;
    add_asset(0, cash);
    allocate_tables();
    toys_for_new_animals = 0;
}

void Group::release() {
    free_tables();
    blocks.clear();
    has_blocks = false;
    block_count = 0;
    block_capacity = 0;
    firm_ids.clear();
}

void Group::add_firm(uint16_t firm_id) { firm_ids.push_back(firm_id); }

Firm* Group::firm(int i) const {
    return i >= 1 && i <= firm_count() ? firm_array.get(firm_ids[static_cast<size_t>(i) - 1]) : nullptr;
}

// The loan counts twice: against the base and against the result. With cash 50,000, property
// 30,000, loan 20,000, an asset base of 0 and a multiplier of 0.5, the base is 60,000 and the
// credit 30,000 - 20,000 = 10,000. Borrowing that raises cash and loan alike, so the base stays
// 60,000 and the credit falls to 0.
float Group::credit_available() const {
    const GroupConstants& k = group_constants;
    float base = accounts[0] + accounts[1] + k.credit_asset_base - accounts[2];
    if (base <= 0.0f) base = 0.0f;
    return std::max(base * k.credit_multiplier - accounts[2], 0.0f);
}

// The divisor turns a yearly percentage into a monthly fraction, 12 months times 100. A loan of
// 12,000 at rate 10 costs 100 a month.
float Group::monthly_interest() const { return accounts[2] * game_clock.loan_rate / 1200.0f; }

float Group::borrow(float amount) {
    if (amount <= 0.0f) return 0.0f;
    amount = std::min(amount, credit_available());
    add_asset(0, amount);
    add_asset(2, amount);
    loan_history.current() += amount;
    return amount;
}

float Group::repay(float amount) {
    if (amount <= 0.0f || cash() <= 0.0f) return 0.0f;
    // Limited by the cash too, so repaying cannot push cash below zero; without a loan the amount
    // becomes 0 and nothing moves.
    amount = std::min({amount, cash(), loan()});
    add_asset(0, -amount);
    add_asset(2, -amount);
    loan_history.current() -= amount;
    return amount;
}

void Group::add_income(int category, float amount) {
    if (amount == 0.0f) return;
    add_asset(0, amount);
    net_cash_history.current() += amount;
    operating_net_history.current() += amount;
    book(income_history, category, amount);
}

void Group::add_expense(int category, float amount) {
    if (amount == 0.0f) return;
    add_asset(0, -amount);
    net_cash_history.current() -= amount;
    operating_net_history.current() -= amount;
    book(expense_history, category, amount);
}

void Group::add_asset(int account, float amount) {
    if (amount == 0.0f || account < 0 || account > 2) return;
    accounts[account] += amount;
    if (account < 2) asset_total.current() += amount;
    if (account != 0) return;
    capped_cash.current() = std::min(capped_cash.current() + amount, cash_ceiling);
    // Unlimited cash is restored right after each movement: spending 500 leaves 999,500 for a
    // moment, then 1,000,000 again. The net cash histories kept by the callers still show the 500.
    if (unlimited_cash && accounts[0] != cash_ceiling) {
        accounts[0] = cash_ceiling;
        asset_total.current() = cash_ceiling;
    }
}

// Without unlimited cash, a move of 800 from cash to property leaves the asset total where it
// began, since both accounts count towards it.
void Group::move_asset(int from, int to, float amount) {
    add_asset(from, -amount);
    add_asset(to, amount);
}

float Group::projected_month_expense() const {
    float sum = this_month[ledger_goods_cost] + this_month[ledger_running_costs] + this_month[ledger_building] +
                this_month[ledger_written_off] + this_month[ledger_other];
    for (int i = 1; i <= firm_count(); ++i)
        if (const Firm* f = firm(i)) sum += f->monthly_wages() + f->advertising_spend + f->maintenance_due();
    return sum;
}

float Group::day_blended_visitor_spending() const {
    return blend_day(departures.mean_spending, departed_spending.at(-1));
}

void Group::share_rating(int series) {
    if (series < 0 || series >= rating_series_count) return;
    float sum = 0;
    int n = 0;
    for (int i = 1; i <= firm_count(); ++i)
        if (const Firm* f = firm(i)) {
            sum += f->ratings[series].current();
            ++n;
        }
    // Ids that find no firm are left out of the divisor too: ratings 60 and 80 give 70 even when a
    // third id leads nowhere.
    ratings[series].current() = n ? sum / static_cast<float>(n) : 0.0f;
}

void Group::half_hourly() {
    // One half hour's share of the month's interest. With 30 accrual days a month holds 43,200
    // minutes, so each call adds 30 / 43,200 = 1/1440 of it. A changed loan or rate affects only
    // later calls.
    accrued_interest += monthly_interest() * 30.0f / (static_cast<float>(accrual_days_per_month()) * 1440.0f);
}

void Group::monthly() {
    close_month();
    loan_history.roll(true);
    capped_cash.roll(true);
    net_cash_history.roll(false);
    operating_net_history.roll(false);
    // Booked after the histories have rolled, so the interest falls into the new month's figures.
    // It is cleared next so that it is not charged twice.
    if (accrued_interest > 0.0f) add_expense(ledger_other, accrued_interest);
    accrued_interest = 0.0f;
}

void Group::yearly() { close_year(); }

// The order and width of the fields must match load_image, as the record carries no field names.
void Group::write_image(ByteWriter& out) const {
    out.u16(id);
    out.u8(unlimited_cash);
    write_ratings_part(out);
    loan_history.write(out);
    write_statistics_part(out);
    for (uint16_t s : bred_locked) out.u16(s);
    out.i16(bred_locked_count);
    for (uint16_t s : happy_exhibits) out.u16(s);
    out.i8(happy_exhibit_count);
    for (const auto& text : unlocked_names)
        for (char c : text) out.u8(static_cast<uint8_t>(c));
    out.i16(unlocked_name_count);
    write_presence(out, has_blocks);
    out.i16(block_count);
    out.i16(block_capacity);
    net_cash_history.write(out);
    operating_net_history.write(out);
    write_totals_part(out);
    for (float a : accounts) out.f32(a);
    capped_cash.write(out);
    out.f32(accrued_interest);
    out.u8(toys_for_new_animals);
}

bool Group::read_image(ByteReader& in, uint16_t slot) { return read_fitting_image(in, slot, *this); }

bool Group::image_fits(uint16_t slot) const {
    return id == slot && bred_locked_count >= 0 && bred_locked_count <= bred_locked_room && happy_exhibit_count >= 0 &&
           happy_exhibit_count <= happy_exhibit_room && unlocked_name_count >= 0 &&
           unlocked_name_count <= unlocked_name_room && block_count >= 0 && block_capacity >= 0 &&
           block_count <= block_capacity && (has_blocks || block_capacity == 0);
}

void Group::load_image(ByteReader& in) {
    id = in.u16();
    unlimited_cash = in.u8();
    read_ratings_part(in);
    loan_history.read(in);
    read_statistics_part(in);
    for (uint16_t& s : bred_locked) s = in.u16();
    bred_locked_count = in.i16();
    for (uint16_t& s : happy_exhibits) s = in.u16();
    happy_exhibit_count = in.i8();
    for (auto& text : unlocked_names) {
        for (char& c : text) c = static_cast<char>(in.u8());
        // Forces a terminator, so a name filling its whole row still ends inside it.
        text[unlocked_name_size - 1] = 0;
    }
    unlocked_name_count = in.i16();
    has_blocks = in.u32() != 0;
    block_count = in.i16();
    block_capacity = in.i16();
    // The capacity comes straight from the record and image_fits can judge it only once it is
    // loaded, so a negative value is taken as 0 here.
    blocks.assign(has_blocks ? static_cast<size_t>(std::max<int16_t>(block_capacity, 0)) * block_size : 0, 0);
    net_cash_history.read(in);
    operating_net_history.read(in);
    read_totals_part(in);
    for (float& a : accounts) a = in.f32();
    capped_cash.read(in);
    accrued_interest = in.f32();
    toys_for_new_animals = in.u8();
}

uint16_t GroupArray::add(float cash) {
    auto* group = new Group;
    // The exact comparison works because a float holds whole numbers of this size exactly, so
    // 1,000,000 and 1,000,001 stay distinct.
    const bool unlimited = cash == Group::unlimited_request;
    group->init(unlimited ? Group::cash_ceiling : cash, unlimited ? 1 : 0);
    group->id = static_cast<uint16_t>(groups.add(group));
    return group->id;
}

void GroupArray::half_hourly() {
    for (int32_t k = groups.slot_count(); k >= 1; --k)
        if (Group* g = groups.get(static_cast<uint32_t>(k))) g->half_hourly();
}

void GroupArray::monthly() {
    for (int32_t k = groups.slot_count(); k >= 1; --k)
        if (Group* g = groups.get(static_cast<uint32_t>(k))) g->monthly();
}

void GroupArray::yearly() {
    for (int32_t k = groups.slot_count(); k >= 1; --k)
        if (Group* g = groups.get(static_cast<uint32_t>(k))) g->yearly();
}

void create_company_groups(float player_cash, float rival_cash) {
    // Added first so that it gets id 1 in an empty list; debug_add_cash looks for its group there.
    group_array.add(player_cash);
    group_array.add(rival_cash);
}

void debug_add_cash() {
    if (Group* g = group_array.get(1)) g->add_asset(0, debug_cash);
}
