// A scenario's past: for each history month the player's parks book admissions, ride fares and shop sales
// for visitors drawn between the scenario's bounds and owe their staff a whole month's salary, then the
// month rolls over silently; at the end the recorded ratings are roughened. The same level always draws the same past,
// and the generator goes on where it was.
#include "data/career/scenario_res.h"
#include "engine/misc.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/economy/ledger.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/unit_game_answers.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor.h"
#include "world/items/shop.h"
#include "world/park/zoo_grid.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

constexpr int player_group = 1;
constexpr int rated_series = 11; // overall .. complaints
constexpr int scaled_series = 8; // overall .. fee: the recorded value roughened
constexpr int ride_kind_boat = 1;
constexpr int ride_kind_train = 0;
constexpr int income_admissions = 1;

// The scenario block of the zoo's map; null when none names it.
const ScenarioZoo* block_of(const ScenarioInfo& info, const ZooGrid& zoo) {
    for (int i = 0; i < info.zoo_count; ++i) {
        const char* file = info.zoos[i].zoo_file;
        const char* dot = std::strchr(file, '.');
        const size_t len = dot ? static_cast<size_t>(dot - file) : std::strlen(file);
        if (std::strlen(zoo.name) == len && ::strncasecmp(file, zoo.name, len) == 0) return &info.zoos[i];
    }
    return nullptr;
}

bool has_visitors(const ScenarioZoo& block) {
    return block.visitors_begin[0] > 0 || block.visitors_begin[1] > 0 || block.visitors_end[0] > 0 ||
           block.visitors_end[1] > 0;
}

// One month of the zoo's visitors: admissions, then S riders of every boat lake and train station, S rounds
// of sales in every shop; the staff are owed the whole month's salary, which the roll-over pays.
void book_month(ZooGrid& zoo, Firm& firm, Group& group, const ScenarioZoo& block, int m, int months) {
    // A history of one month has only its first month.
    const float t = months > 1 ? static_cast<float>(m) / static_cast<float>(months - 1) : 0.0f;
    const int32_t e = misc.random_range(block.visitors_end[0], block.visitors_end[1]);
    const int32_t s = misc.random_range(block.visitors_begin[0], block.visitors_begin[1]);
    const int32_t visitors = static_cast<int32_t>(static_cast<float>(s) * (1 - t) + static_cast<float>(e) * t);
    const int32_t served = misc.random_range(visitors / 5, visitors * 4 / 5);
    const float fee = firm.fee;
    firm.add_admissions(fee, visitors);
    firm.add_income(income_admissions, fee * static_cast<float>(visitors));
    group.add_admissions(fee, visitors);
    group.add_income(income_admissions, fee * static_cast<float>(visitors));
    if (served > 0) {
        for (int32_t k = zoo.id_lists[list_boat_lakes].count; k >= 1; --k)
            if (BoatLake* lake = zoo.boat_lake(k))
                book_ride_income(firm, &group, ride_kind_boat, static_cast<float>(served) * lake->admission);
        for (int32_t k = zoo.id_lists[list_train_stations].count; k >= 1; --k)
            if (TrainStation* station = zoo.train_station(k))
                book_ride_income(firm, &group, ride_kind_train, static_cast<float>(served) * station->admission);
    }
    for (int32_t k = zoo.id_lists[list_shops].count; k >= 1; --k)
        if (Shop* shop = zoo.shop(k))
            for (int32_t n = 0; n < served; ++n)
                for (int category = 1; category <= 3; ++category) UVisitor::buy_goods(*shop, category, nullptr);
    for (int16_t k = static_cast<int16_t>(zoo.id_lists[list_staff].count); k >= 1; --k)
        if (UStaff* member = zoo.staff_member(k)) member->salary_owed = member->salary;
}

float& entry(Ledger& ledger, int series, int j) { return ledger.ratings[series].values[j]; }

// The recorded ratings of the history's months, oldest first, roughened; the group's become the means.
void roughen_ratings(const ScenarioInfo& info, int months) {
    Group* group = group_array.get(player_group);
    if (!group || group->firm_count() == 0) return;
    for (int j = 119 - months; j <= 117; ++j) {
        for (int r = 0; r < rated_series; ++r) entry(*group, r, j) = 0;
        for (int f = group->firm_count(); f >= 1; --f) {
            Firm* firm = group->firm(f);
            if (!firm) continue;
            const ZooGrid* zoo = grid_of(firm->zoo());
            const ScenarioZoo* block = zoo ? block_of(info, *zoo) : nullptr;
            if (block && has_visitors(*block)) {
                const float x = firm->profit(j - 119);
                for (int r = 0; r < scaled_series; ++r)
                    entry(*firm, r, j) = std::clamp(entry(*firm, r, j) * misc.random_float(0.8f, 1.2f), 0.0f, 100.0f);
                const float v = static_cast<float>((std::atan(x * 0.01) / M_PI + 0.5) * 100.0);
                for (int r = scaled_series; r < rated_series; ++r)
                    entry(*firm, r, j) = std::clamp(v * misc.random_float(0.8f, 1.2f), 0.0f, 100.0f);
            }
            for (int r = 0; r < rated_series; ++r) entry(*group, r, j) += entry(*firm, r, j);
        }
        for (int r = 0; r < rated_series; ++r) entry(*group, r, j) /= static_cast<float>(group->firm_count());
    }
}

} // namespace

void Game::sim_history(int index) {
    const ScenarioInfo* info = scenario_res.scenario_at(index - 1);
    const int months = info ? info->simulated_months : 0;
    progress_step("Game::sim_history()");
    const uint32_t seed = misc.get_seed();
    misc.set_seed(scenario_level);
    for (int m = 0; m < months; ++m) {
        for (int z = zoo_list.count(); z >= 1; --z) {
            ZooGrid* zoo = zoo_list.grid(z);
            Firm* firm = zoo ? firm_array.get(zoo->firm_id) : nullptr;
            Group* group = firm ? firm->group() : nullptr;
            const ScenarioZoo* block = zoo ? block_of(*info, *zoo) : nullptr;
            if (!group || group != group_array.get(player_group) || !block) continue;
            book_month(*zoo, *firm, *group, *block, m, months);
        }
        game_clock.next_month(true);
    }
    if (info && months >= 2) roughen_ratings(*info, months);
    misc.set_seed(seed);
    progress_step("");
}
