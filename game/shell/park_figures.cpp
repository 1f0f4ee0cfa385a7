/*
 * Answers questions about the running game with plain numbers read from the economy, clock and
 * photo globals. install_park_figures registers the one static object, whose virtual methods then
 * serve the callers until uninstall_park_figures registers null. Group, subspecies and goods
 * figures all come from the first existing group. A missing firm, group or table entry reads as 0,
 * so a 0 does not prove that the thing asked about exists.
 */
#include "game/shell/park_figures.h"

#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/media/photo.h"
#include "game/media/photo_collection.h"
#include "game/shell/game_clock.h"
#include "world/park/zoo.h"

#include <vector>

namespace {

GameParkFigures park_figures;

// Entry k of a table; 0 outside it.
template <class T>
float table_entry(const std::vector<T>& table, int k) {
    // The sign is tested before the cast, because a negative k would become a huge size_t. In a
    // table of 5 entries, k 4 reads the last and k 5 gives 0.
    return k >= 0 && static_cast<size_t>(k) < table.size() ? static_cast<float>(table[static_cast<size_t>(k)]) : 0.0f;
}

} // namespace

Group* GameParkFigures::player_group() {
    // Slots count from 1 and may be empty, so the first group need not be in slot 1.
    for (int32_t k = 1; k <= group_array.slot_count(); ++k)
        if (Group* g = group_array.get(static_cast<uint32_t>(k))) return g;
    return nullptr;
}

float GameParkFigures::zoo_figure(const Zoo& zoo, ZooFigure figure, int) {
    return figure == ZooFigure::donations ? static_cast<float>(zoo.donation_total) : 0.0f;
}

float GameParkFigures::firm_figure(const Zoo& zoo, FirmFigure figure) {
    Firm* firm = firm_array.get(zoo.firm_id);
    if (!firm) return 0;
    switch (figure) {
    case FirmFigure::variety_rating: return firm->variety_rating();
    case FirmFigure::admission_fee: return firm->fee;
    case FirmFigure::hygiene_rating: return firm->hygiene_rating();
    case FirmFigure::visitor_awareness: return firm->visitor_awareness();
    case FirmFigure::satisfaction: return firm->satisfaction();
    }
    return 0;
}

float GameParkFigures::group_figure(GroupFigure figure, int month) {
    const Group* g = player_group();
    if (!g) return 0;
    // Any negative month means the last one, and 0 or more the current one. Loan, deaths, firm
    // satisfaction and the totals so far ignore it.
    const bool last = month < 0;
    switch (figure) {
    case GroupFigure::visitor_spending: return last ? g->departed_spending.at(-1) : g->departures.mean_spending;
    case GroupFigure::facility_variety: return g->ratings[rating_facility_variety].at(last ? -1 : 0);
    case GroupFigure::income: return last ? g->last_month_income() : g->month_income();
    case GroupFigure::expense: return last ? g->last_month_expense() : g->month_expense();
    case GroupFigure::visitor_count: return g->admitted.at(last ? -1 : 0);
    case GroupFigure::loan: return g->loan();
    case GroupFigure::visitors_so_far: return static_cast<float>(g->admitted_total);
    case GroupFigure::boat_rides_so_far: return static_cast<float>(g->boat_rides_total);
    case GroupFigure::train_rides_so_far: return static_cast<float>(g->train_rides_total);
    case GroupFigure::animal_deaths: return static_cast<float>(g->adult_deaths) + static_cast<float>(g->young_deaths);
    case GroupFigure::firm_satisfaction: {
        float sum = 0;
        int n = 0;
        for (int i = 1; i <= g->firm_count(); ++i)
            if (const Firm* f = g->firm(i)) {
                sum += f->satisfaction();
                ++n;
            }
        // Missing firms are left out of the divisor: 60 and 80 beside one gap give 140 / 2 = 70.
        // With no firm at all the result is 0 and nothing is divided.
        return n ? sum / static_cast<float>(n) : 0.0f;
    }
    }
    return 0;
}

// True until the clock's day number passes the starting day.
bool GameParkFigures::first_month() { return game_clock.day <= game_clock.start_day; }

float GameParkFigures::subspecies_figure(SubspeciesFigure figure, int k) {
    const Group* g = player_group();
    if (!g) return 0;
    switch (figure) {
    case SubspeciesFigure::births: return table_entry(g->births, k);
    case SubspeciesFigure::adults_sold: return table_entry(g->adults_sold, k);
    case SubspeciesFigure::young_sold: return table_entry(g->young_sold, k);
    case SubspeciesFigure::adult_proceeds: return table_entry(g->adult_proceeds, k);
    case SubspeciesFigure::young_proceeds: return table_entry(g->young_proceeds, k);
    }
    return 0;
}

float GameParkFigures::goods_figure(GoodsFigure figure, int goods, int month) {
    const Group* g = player_group();
    if (!g) return 0;
    const bool last = month < 0;
    if (figure == GoodsFigure::profit) return table_entry(last ? g->goods_last_profit : g->goods_profit, goods);
    // Every figure other than profit ends up here and reads revenue.
    return table_entry(last ? g->goods_last_revenue : g->goods_revenue, goods);
}

float GameParkFigures::fee_constant(FeeConstant which) {
    switch (which) {
    case FeeConstant::min_fee: return firm_constants.min_fee;
    case FeeConstant::standard_fee: return firm_constants.standard_fee;
    case FeeConstant::max_fee: return firm_constants.max_fee;
    }
    return 0;
}

bool GameParkFigures::has_photo(uint32_t mask) {
    // Photos count from 1, and the first one with a matching flag settles the answer.
    for (int64_t i = 1; i <= photo_collection.count(); ++i)
        if (const Photo* p = photo_collection.photo(i); p && p->has_flag(mask)) return true;
    return false;
}

// The registered object is static, so the pointer stays valid while the program runs.
void install_park_figures() { install_park_figures_side(&park_figures); }
void uninstall_park_figures() { install_park_figures_side(nullptr); }
