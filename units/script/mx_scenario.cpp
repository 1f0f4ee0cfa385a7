// The scenario goals' and awards' variables: the player's zoos as a whole (animals, exhibits, staff,
// stations, ratings, research), the group's money and counters by month, and the photo collection.
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/game_side.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "units/park_figures_side.h"
#include "units/script/math_expression.h"
#include "units/script/park_variables.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_field.h"
#include "units/unit.h"
#include "world/economy_side.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Ids that resolve_name stores in a node and evaluate_token switches on. Each id is its position
// in scenario_names plus 2, so a new entry must go at the same place in both lists. The s_ ids
// answer without arguments, while the f_ ids take one to seven. The s_reputation_ ids must also
// stay consecutive, because evaluate_token does arithmetic on them.
enum : uint16_t {
    s_animals = 2,
    s_animals_land,
    s_animals_marine,
    s_animals_amphibian,
    s_types,
    s_types_land,
    s_types_marine,
    s_types_amphibian,
    s_died,
    s_stars,
    s_staff,
    s_cages,
    s_tanks,
    s_exhibits,
    s_open_trains,
    s_open_boats,
    s_released,
    s_visitors,
    s_happiness,
    s_rating,
    s_manager_skill,
    s_worker_skill,
    s_keeper_skill,
    s_marine_skill,
    s_variety,
    s_satisfaction,
    s_hygiene,
    s_awareness,
    s_spending,
    s_facility_variety,
    s_loan,
    s_revenue,
    s_profit,
    s_comfort,
    s_min_comfort,
    s_reputation_advertising,
    s_reputation_sale,
    s_reputation_performance,
    s_reputation_sighting,
    s_max_train,
    s_max_boat,
    s_visitors_month,
    s_visitors_so_far,
    s_boat_rides,
    s_train_rides,
    s_max_health,
    s_education_complete,
    s_enrichment_complete,
    s_items_built,
    s_researched_animals,
    s_researched_cures,
    s_researched_education,
    s_researched_items,
    s_show_animals,
    f_released = 56,
    s_donations,
    f_has_photo,
    f_animal_count,
    f_born,
    f_sold_count,
    f_sold_price,
    f_item_count,
    f_staff_count,
    f_exhibit_count,
    f_item_profit,
    f_item_revenue,
    f_in_show,
    f_research,
    f_exhibits_with,
    f_min_comfort_of,
    f_stars_anyone,
    f_in_show_anyone,
};

// Indexed by id minus s_animals: "avg_zoo_rating" stands at index 19 and so gets id 21, which is
// s_rating. The order matters as much as the spelling.
constexpr const char* scenario_names[] = {
    "total_animal_count",
    "total_animal_count_land",
    "total_animal_count_marine",
    "total_animal_count_amphibian",
    "total_animal_type_count",
    "total_animal_type_count_land",
    "total_animal_type_count_marine",
    "total_animal_type_count_amphibian",
    "total_animal_died_count",
    "total_star_animal_count",
    "total_staff_count",
    "total_cage_count",
    "total_tank_count",
    "total_exhibit_count",
    "total_open_train_station_count",
    "total_open_boat_station_count",
    "total_animal_released_count",
    "current_visitor_count",
    "avg_animal_happiness",
    "avg_zoo_rating",
    "avg_manager_skill",
    "avg_worker_skill",
    "avg_zkeeper_skill",
    "avg_marines_skill",
    "avg_variety_rating",
    "so_far_visitor_satis",
    "avg_hygiene_level",
    "avg_awareness",
    "avg_visitor_spending",
    "facility_variety_rating",
    "total_loan",
    "monthly_revenue",
    "monthly_profit",
    "avg_animal_comfort",
    "min_animal_comfort",
    "avg_animal_reputation_by_advertising",
    "avg_animal_reputation_by_sale",
    "avg_animal_reputation_by_performance",
    "avg_animal_reputation_by_see_animal",
    "max_train_station_length",
    "max_boat_station_length",
    "visitor_count_this_month",
    "visitor_count_so_far",
    "boat_station_used_count_so_far",
    "train_station_used_count_so_far",
    "max_animal_health",
    "is_all_education_research_complete",
    "is_all_enrichment_research_complete",
    "is_all_avail_and_researchable_items_built",
    "researched_animal_count",
    "researched_cure_count",
    "researched_education_count",
    "researched_visitor_item_count",
    "animal_count_in_animal_show",
    "animal_released_count",
    "total_donation_collected",
    "has_photo",
    "animal_count",
    "animal_born_count",
    "animal_sold_count",
    "animal_sold_price",
    "item_count",
    "staff_count",
    "exhibit_count",
    "total_monthly_itemsale_profit",
    "total_monthly_itemsale_revenue",
    "has_animal_in_animal_show",
    "research_progress",
    "exhibit_count_with_animals",
    "min_comfort_of_animals",
    "total_star_animal_count_anyone",
    "has_animal_in_animal_show_anyone",
};
// Compares lengths only. Two names swapped within the table would still compile and would silently
// read each other's figures.
static_assert(sizeof(scenario_names) / sizeof(scenario_names[0]) == f_in_show_anyone - s_animals + 1);

struct PhotoName {
    const char* name;
    // A single bit, handed to the expression as a float constant and turned back into an integer
    // for has_photo. Powers of two this small are exact in a float.
    uint32_t mask;
};

constexpr PhotoName photo_names[] = {
    {"photo_1_african_elephant", 1},
    {"photo_1_giraffe_eating", 2},
    {"photo_2_hippo", 4},
    {"photo_1_red_kangaroo", 8},
    {"photo_1_gorilla_carrying_a_baby_on_its_back", 16},
    {"photo_1_african_lion_roaring", 32},
    {"photo_1_mandrill_scratching", 64},
    {"photo_1_ostrich_sleeping", 128},
    {"photo_12_emperor_penguins_with_1_running", 256},
    {"photo_1_white_rhino", 512},
    {"photo_1_cheetah_drinking_water", 1024},
    {"photo_1_polar_bear_standing_and_looking_around", 2048},
};

struct NamedValue {
    const char* name;
    float value;
};

// The values must agree with how evaluate_token reads its arguments: genders are compared with
// animal_gender() as character codes ('M' is 77, 'F' is 70) and 0 switches that test off, ages are
// read as zero or non-zero, and the RESEARCH_ numbers are the kinds passed to research_progress,
// which has no kind 3.
constexpr NamedValue plain_constants[] = {
    {"GENDER_MALE", 'M'}, {"GENDER_FEMALE", 'F'},    {"GENDER_ANY", 0},
    {"AGE_TYPE_BABY", 0}, {"AGE_TYPE_ADULT", 1},     {"RESEARCH_ANIMAL", 0},
    {"RESEARCH_CURE", 1}, {"RESEARCH_EDUCATION", 2}, {"RESEARCH_ITEM", 4},
};

// The index a typed name looks up after its prefix, 0 when the catalogue does not know it.
int typed_index(const char* name) {
    // Pairs a prefix with the catalogue search that receives the rest of the name, so "SUBSPEC_X"
    // asks the species catalogue for "X".
    struct Prefix {
        const char* text;
        std::function<int(const char*)> find;
    };
    const Prefix prefixes[] = {
        {"ITEM_", [](const char* s) { return static_cast<int>(item_res.find_item_type(s)); }},
        {"SUBSPEC_", [](const char* s) { return static_cast<int>(species_res.find_subspecies(s)); }},
        {"HUMAN_", [](const char* s) { return static_cast<int>(human_res.find_human_type(s)); }},
        {"EDUCATION_", [](const char* s) { return static_cast<int>(education_res.find(s)); }},
        {"DISEASE_", [](const char* s) { return static_cast<int>(disease_res.find_disease(s)); }},
    };
    for (const Prefix& p : prefixes) {
        const size_t n = std::strlen(p.text);
        if (std::strncmp(name, p.text, n) == 0) {
            const int index = p.find(name + n);
            // Only indices from 1 up count as found, which leaves 0 free to mean an unknown name.
            // The caller then goes on to its other lookups instead of storing a constant.
            if (index >= 1) return index;
        }
    }
    return 0;
}

// The zoos of the player's company.
bool counted(const Zoo* zoo) { return zoo && zoo->group_id == 1; }

// Most figures here are limited to the player's company by passing through this walk. Zoo numbers
// run from 1 to count inclusive, and empty places are skipped by the null test in counted.
template <class F>
void for_each_counted_zoo(F f) {
    for (int32_t k = 1; k <= zoo_list.count(); ++k)
        if (Zoo* zoo = zoo_list.zoo(k); counted(zoo)) f(*zoo);
}

// Positions in a zoo's id list also start at 1. An id that no longer leads to a unit is passed
// over, so callbacks always get a live reference.
template <class F>
void for_each_unit(ZooIdList list, F f) {
    for_each_counted_zoo([&](Zoo& zoo) {
        for (int k = 1; k <= zoo.id_lists[list].count; ++k)
            if (Unit* u = unit_of(zoo.unit_at(list, k))) f(*u);
    });
}

// Show animals are included here. A figure that must leave them out has to test mx_is_show_animal
// itself.
template <class F>
void for_each_animal(F f) {
    for_each_unit(list_animals, [&](Unit& u) {
        if (u.is_animal()) f(u);
    });
}

// Gives 0 for an empty group instead of dividing by zero, so an average over no animals, staff or
// zoos reads as 0.
float mean(float sum, int n) { return n > 0 ? sum / static_cast<float>(n) : 0.0f; }

// A region holding animals: the zoo and the cage or tank id.
using Region = std::pair<const Zoo*, uint16_t>;

// Sets, so that many animals in one region count it once. The first pair backs the separate cage
// and tank totals; the second pair is filtered so that adding the two sizes does not count one
// amphibian exhibit twice.
struct Exhibits {
    std::set<Region> cages, tanks, exhibit_cages, exhibit_tanks;
};

// Walks the animals rather than the regions, so a cage or tank without a non-show animal never
// appears. The zoo is part of the key because ids are numbered within each zoo, and two zoos can
// both have a cage 3.
Exhibits collect_exhibits() {
    Exhibits e;
    for_each_animal([&](Unit& u) {
        if (mx_is_show_animal(u)) return;
        const Cage* cage = u.get_cage();
        const Tank* tank = u.get_tank(-1, -1);
        const Zoo* zoo = u.zoo();
        if (cage) e.cages.insert({zoo, cage->id});
        // An amphibian's tank counts only when the animal has a cage as well. With cage 3 and tank
        // 5, it adds one to the cages and one to the tanks.
        if (tank && (!mx_is_amphibian(u) || cage)) e.tanks.insert({zoo, tank->id});
        // For the exhibit total, an amphibian is represented by its cage alone and a marine animal
        // by its tank alone. The amphibian with cage 3 and tank 5 therefore makes one exhibit, not
        // two.
        if (cage && !mx_is_marine(u)) e.exhibit_cages.insert({zoo, cage->id});
        if (tank && !mx_is_amphibian(u)) e.exhibit_tanks.insert({zoo, tank->id});
    });
    return e;
}

// Distinct subspecies among the animals passing the test; the flags are sized from the catalogue.
template <class Test>
int distinct_subspecies(Test test) {
    // One extra flag because the highest subspecies number equals the count; a negative count is
    // treated as 0.
    std::vector<bool> seen(static_cast<size_t>(std::max<int>(species_res.subspecies_count(), 0)) + 1, false);
    int n = 0;
    for_each_animal([&](Unit& u) {
        const uint16_t s = u.subspecies();
        // The range test has to come before seen[s] is read, since a subspecies number beyond the
        // catalogue would index past the flags.
        if (!test(u) || s >= seen.size() || seen[s]) return;
        seen[s] = true;
        ++n;
    });
    return n;
}

template <class Test>
int count_animals(Test test) {
    int n = 0;
    for_each_animal([&](Unit& u) { n += test(u) ? 1 : 0; });
    return n;
}

// With skip_shows set, show animals affect neither the sum nor the divisor. Happiness and comfort
// use it that way; the reputation averages keep the show animals in.
float mean_over_animals(bool skip_shows, const std::function<float(Unit&)>& value) {
    float sum = 0;
    int n = 0;
    for_each_animal([&](Unit& u) {
        if (skip_shows && mx_is_show_animal(u)) return;
        sum += value(u);
        ++n;
    });
    return mean(sum, n);
}

// The divisor is the number of staff passing the test, not the whole staff. Having nobody of the
// wanted job gives 0, the same as having only unskilled people.
float mean_skill(const std::function<bool(const Unit&)>& test) {
    float sum = 0;
    int n = 0;
    for_each_unit(list_staff, [&](Unit& u) {
        if (!u.is_staff() || !test(u)) return;
        sum += u.unit_variable(UnitVariable::skill);
        ++n;
    });
    return mean(sum, n);
}

// Every counted zoo weighs the same whatever its size: ratings of 40 and 80 give 60 even if one
// zoo has far more visitors.
float mean_firm_figure(FirmFigure f) {
    float sum = 0;
    int n = 0;
    for_each_counted_zoo([&](Zoo& zoo) {
        sum += park_figures_side().firm_figure(zoo, f);
        ++n;
    });
    return mean(sum, n);
}

float mean_rating() {
    float sum = 0;
    int n = 0;
    for_each_counted_zoo([&](Zoo& zoo) {
        sum += economy_side().firm_rating(zoo);
        ++n;
    });
    return mean(sum, n);
}

// The least comfort, from 100, of the animals passing the test; 0 when none does.
float least_comfort(const std::function<bool(Unit&)>& test) {
    // The starting value is also a ceiling, so a comfort above 100 would still report 100.
    float least = 100;
    // Tells "no animal passed" apart from "all are at 100". Without it, a player with no animals
    // would meet any minimum comfort goal.
    bool any = false;
    for_each_animal([&](Unit& u) {
        if (mx_is_show_animal(u) || !test(u)) return;
        least = std::min(least, u.task_field(TaskField::comfort));
        any = true;
    });
    return any ? least : 0.0f;
}

// The stations of the counted zoos.
template <class F>
void for_each_station(F f) {
    // The callback gets exactly one non-null pointer per call, a train station or a boat lake, and
    // must test which one before using it.
    for_each_counted_zoo([&](Zoo& zoo) {
        for (int32_t k = 1; k <= zoo.id_lists[list_train_stations].count; ++k)
            if (const TrainStation* s = zoo.train_station(k)) f(s, nullptr);
        for (int32_t k = 1; k <= zoo.id_lists[list_boat_lakes].count; ++k)
            if (const BoatLake* b = zoo.boat_lake(k)) f(nullptr, b);
    });
}

// Goes through zoo_list directly and does not ask counted, so zoos of other groups contribute too.
// The released and donation totals rely on this.
float sum_over_all_zoos(ZooFigure figure, int k) {
    float sum = 0;
    for (int32_t z = 1; z <= zoo_list.count(); ++z)
        if (const Zoo* zoo = zoo_list.zoo(z)) sum += park_figures_side().zoo_figure(*zoo, figure, k);
    return sum;
}

// A month figure: the last closed month with the flag, else the running month (the money figures an
// estimate blending the last month into the running one over the day).
float month_figure(GroupFigure f, bool last_month, bool estimate) {
    // Month -1 is the last closed one and 0 the running one. Without a group there are no books to
    // read, and the figure is 0.
    ParkFiguresSide& side = park_figures_side();
    if (!side.has_group()) return 0;
    if (last_month) return side.group_figure(f, -1);
    const float running = side.group_figure(f, 0);
    // In the first month there is no closed month to blend with, so the running figure is returned
    // as it stands.
    if (!estimate || side.first_month()) return running;
    const float m = game_side().minute_of_day();
    // The weight moves from the last month to the running one as the 1440 minutes of the day pass.
    // At minute 360, with 2000 last month and 400 so far, the result is (2000 * 1080 + 400 * 360)
    // / 1440 = 1600; at minute 0 it is last month's 2000.
    return (side.group_figure(f, -1) * (1440.0f - m) + running * m) / 1440.0f;
}

float group_figure(GroupFigure f) {
    return park_figures_side().has_group() ? park_figures_side().group_figure(f, 0) : 0;
}

// The best research progress over the counted zoos, 100 as soon as one reaches it, at least 0.
float best_progress(int kind, const std::vector<int>& ids) {
    // Starting at 0 hides negative progress codes, and it is also the answer when the id list is
    // empty.
    float best = 0;
    bool done = false;
    for_each_counted_zoo([&](Zoo& zoo) {
        for (int id : ids) {
            // A return here leaves only the current zoo's callback; the walk itself goes on. The
            // flag is what makes the remaining zoos finish at once.
            if (done) return;
            const float p = economy_side().research_progress(zoo, kind, id);
            if (p >= 100) done = true;
            best = std::max(best, p);
        }
    });
    return done ? 100.0f : best;
}

// For kinds 0 to 2 the id is the topic itself. For kind 4 it is an item type, while progress is
// kept per item record, so all records of that type are gathered and the most advanced one
// decides. Any other kind gives 0.
float research_progress(int kind, int id) {
    if (kind >= 0 && kind <= 2) return best_progress(kind, {id});
    if (kind != 4) return 0;
    std::vector<int> records;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (const ItemInfo* info = item_res.get_item_info(k); info && info->item_type == id) records.push_back(k);
    return best_progress(4, records);
}

// An unknown type has no flags, so callers can test a bit without checking that the type exists.
uint8_t item_type_flags(int type) {
    const ItemType* t = item_res.get_item_type(type);
    return t ? t->flags : 0;
}

// Topics of a kind researched to exactly 100 in at least one counted zoo.
int researched_count(int kind, int count, const std::function<bool(int)>& wanted) {
    int n = 0;
    for (int k = 1; k <= count; ++k) {
        if (!wanted(k)) continue;
        bool found = false;
        // Once found is true the progress is no longer queried for the remaining zoos. The match
        // is exact, so special codes other than 100 do not count as researched.
        for_each_counted_zoo([&](Zoo& zoo) { found = found || economy_side().research_progress(zoo, kind, k) == 100; });
        n += found ? 1 : 0;
    }
    return n;
}

// Every topic wanted finished, not needed or forbidden in every counted zoo.
float all_complete(int kind, int count, const std::function<bool(int)>& wanted) {
    for (int k = 1; k <= count; ++k) {
        if (!wanted(k)) continue;
        bool open = false;
        for_each_counted_zoo([&](Zoo& zoo) {
            const float p = economy_side().research_progress(zoo, kind, k);
            // A value of -2, or one of 100 and above, lets the topic pass; 0, 99 or any other
            // value below 100 keeps it open. One counted zoo with an open topic is enough to make
            // the whole answer 0.
            open = open || (p != -2 && p < 100);
        });
        if (open) return 0;
    }
    return 1;
}

// Compares what the scenario offers with what stands in the counted zoos, considering only types
// with the facility flag. Playing without a scenario level, a scenario that cannot be found and a
// scenario listing nothing all answer 1.
float all_items_built() {
    const uint16_t level = game_side().scenario_level();
    if (level == 0) return 1;
    const ScenarioInfo* s = scenario_res.get_scenario(level, game_side().scenario_variant());
    if (!s) return 1;
    // The scenario lists either single item records or whole item types. is_record tells which
    // numbering value belongs to, because the same number can occur in both.
    struct Entry {
        int value;
        bool is_record;
        bool marked = false;
    };
    std::vector<Entry> entries;
    for (uint16_t v : s->items) entries.push_back({v, true});
    for (uint16_t v : s->research_items) entries.push_back({v, true});
    for (uint16_t v : s->item_types) entries.push_back({v, false});
    for (uint16_t v : s->research_item_types) entries.push_back({v, false});
    if (entries.empty()) return 1;
    // Brings both sorts of entry down to an item type so that the facility flag can be tested in
    // one way.
    auto type_of = [](const Entry& e) {
        const ItemInfo* info = e.is_record ? item_res.get_item_info(e.value) : nullptr;
        return e.is_record ? (info ? info->item_type : 0) : e.value;
    };
    size_t wanted = 0;
    // Entries that are not facilities must stay out of the target, since the walk below skips such
    // items and could never mark them.
    for (const Entry& e : entries) wanted += (item_type_flags(type_of(e)) & item_type_facility) ? 1 : 0;
    size_t marked = 0;
    for (int32_t id = item_array.slot_count(); id >= 1; --id) {
        const Item* item = item_array.item(static_cast<uint32_t>(id));
        const ItemInfo* info = item ? item->info() : nullptr;
        // An item in an empty zoo place is dropped too, because counted accepts a null zoo.
        if (!info || !counted(zoo_list.zoo(item->zoo_id)) || !(item_type_flags(info->item_type) & item_type_facility))
            continue;
        for (Entry& e : entries) {
            // An entry is marked once, so five copies of a building do not raise the tally five
            // times. There is no break after a match: one building can satisfy its own record
            // entry as well as an entry for its type.
            if (e.marked || e.value != (e.is_record ? item->info_index : info->item_type)) continue;
            e.marked = true;
            if (++marked >= wanted) return 1;
        }
    }
    return 0;
}

// The trained animals of the show stages of the counted zoos, not retired, until the visitor says stop.
void for_each_show_animal(const std::function<bool(Unit&)>& visit) {
    for (int32_t id = item_array.slot_count(); id >= 1; --id) {
        Item* item = item_array.item(static_cast<uint32_t>(id));
        AnimalTheater* theater = item ? item->as_animal_theater() : nullptr;
        if (!theater || !counted(zoo_list.zoo(item->zoo_id))) continue;
        for (int32_t k = 1; k <= theater->inside_count; ++k) {
            Unit* u = mx_unit_of(theater->inside_unit(k));
            // A retired index of -1 means the animal is not on the theater's retired list; any
            // other value excludes it.
            if (!u || !u->is_animal() || theater->retired_index(u->id) != -1) continue;
            // Animals still in training are inside the theater too, but count only from a level of
            // 100.
            if (u->unit_variable(UnitVariable::training_level) < 100) continue;
            if (!visit(*u)) return;
        }
    }
}

// Cages (else tanks) whose animals outside the shows hold every non-zero subspecies asked for.
float exhibits_with(const float* a) {
    struct Marks {
        bool set[7];
    };
    auto fresh = [&] {
        Marks m;
        // An unused argument is 0 and starts out satisfied. For 12, 30 and five zeros, only the
        // first two marks remain to be earned.
        for (int i = 0; i < 7; ++i) m.set[i] = a[i] == 0;
        return m;
    };
    std::map<Region, Marks> cages, tanks;
    for_each_counted_zoo([&](Zoo& zoo) {
        for (int32_t k = 1; k <= zoo.cages.slot_count(); ++k)
            if (zoo.cages.get(k)) cages.emplace(Region{&zoo, static_cast<uint16_t>(k)}, fresh());
        for (int32_t k = 1; k <= zoo.tanks.slot_count(); ++k)
            if (zoo.tanks.get(static_cast<uint32_t>(k))) tanks.emplace(Region{&zoo, static_cast<uint16_t>(k)}, fresh());
    });
    for_each_animal([&](Unit& u) {
        if (mx_is_show_animal(u)) return;
        auto mark = [&](std::map<Region, Marks>& regions, uint16_t id) {
            auto it = regions.find({u.zoo(), id});
            // Regions are looked up and never added here, so only those listed from the zoos' own
            // slots can be marked.
            if (it == regions.end()) return;
            // All seven places are compared, so one animal fills every place that names its
            // subspecies.
            for (int i = 0; i < 7; ++i)
                if (a[i] == static_cast<float>(u.subspecies())) it->second.set[i] = true;
        };
        if (const Cage* c = u.get_cage()) mark(cages, c->id);
        if (const Tank* t = u.get_tank(-1, -1)) mark(tanks, t->id);
    });
    auto complete = [](const std::map<Region, Marks>& regions) {
        int n = 0;
        for (const auto& [region, m] : regions) n += std::all_of(m.set, m.set + 7, [](bool b) { return b; }) ? 1 : 0;
        return n;
    };
    const int in_cages = complete(cages);
    // Tanks matter only when no cage qualifies; the two counts are not added. Two cages and three
    // tanks give 2, no cages and three tanks give 3.
    return static_cast<float>(in_cages ? in_cages : complete(tanks));
}

// Cages whose animals outside the shows are all of the subspecies, at least one.
float exhibit_count(int subspecies) {
    std::map<Region, bool> only;
    for_each_animal([&](Unit& u) {
        const Cage* c = u.get_cage();
        if (!c || mx_is_show_animal(u)) return;
        // emplace leaves an existing entry alone, so the true is only a start value for the first
        // animal met in a cage.
        auto [it, added] = only.emplace(Region{u.zoo(), c->id}, true);
        // Once false, a cage stays false. Asked for subspecies 7, a cage holding 7, 9 and 7 goes
        // true, false, false, and is not counted whatever the order of the animals.
        it->second = it->second && u.subspecies() == subspecies;
    });
    return static_cast<float>(std::count_if(only.begin(), only.end(), [](const auto& e) { return e.second; }));
}

// The subspecies arrives as an expression value and is cut towards zero, so 12.9 reads subspecies
// 12.
float subspecies_figure(SubspeciesFigure f, float k) {
    return park_figures_side().has_group() ? park_figures_side().subspecies_figure(f, static_cast<int>(std::trunc(k)))
                                           : 0;
}

// The books are kept per goods entry, while the goal names an item type, so the figures of all
// goods sold by that type are added. No blending with the last month takes place here.
float goods_month_figure(GoodsFigure f, int item_type, bool last_month) {
    if (!park_figures_side().has_group()) return 0;
    float sum = 0;
    for (int k = 1; k <= goods_res.count(); ++k)
        if (const GoodsInfo* g = goods_res.get_goods(k); g && g->item_type == item_type)
            sum += park_figures_side().goods_figure(f, k, last_month ? -1 : 0);
    return sum;
}

// Land is what remains after the other two tests, so an animal that is neither marine nor
// amphibian falls here.
bool is_land(const Unit& u) { return !mx_is_marine(u) && !mx_is_amphibian(u); }

} // namespace

// The flag must be stored before the base class runs, because evaluate_token reads it while the
// tree is being worked out. Non-zero makes the monthly figures use the last closed month.
double MXScenario::evaluate(uint8_t flag) {
    context_flag = flag;
    return MathExpression::evaluate();
}

// Tries the sources in a fixed order and takes the first match. Variables get an id and return
// true, to be worked out at each evaluation; the constants found here are stored at once and
// return false. What none of the tables knows goes to the base class.
bool MXScenario::resolve_name(ExpressionNode& node, const ExpressionToken& token) {
    if (token.kind != ExpressionToken::name || !token.text) return MathExpression::resolve_name(node, token);
    const char* name = token.text;
    for (uint16_t k = 0; k <= f_in_show_anyone - s_animals; ++k)
        if (std::strcmp(scenario_names[k], name) == 0) {
            node.set_id(static_cast<uint16_t>(s_animals + k));
            return true;
        }
    for (const PhotoName& p : photo_names)
        if (std::strcmp(p.name, name) == 0) {
            node.set_constant(static_cast<float>(p.mask));
            return false;
        }
    for (const NamedValue& c : plain_constants)
        if (std::strcmp(c.name, name) == 0) {
            node.set_constant(c.value);
            return false;
        }
    // A known prefix with an unknown rest gives 0 and falls through to the later lookups.
    if (const int index = typed_index(name)) {
        node.set_constant(static_cast<float>(index));
        return false;
    }
    // Only the first four characters are compared, so longer names beginning with NULL become 0 as
    // well. That is the value the seven-argument functions treat as an unused place.
    if (std::strncmp(name, "NULL", 4) == 0) {
        node.set_constant(0);
        return false;
    }
    if (const int health = find_health_code(name); health > 0) {
        node.set_constant(static_cast<float>(health));
        return false;
    }
    return MathExpression::resolve_name(node, token);
}

// Plain variables are answered by the first switch and functions by the second. An id used with
// the wrong number of arguments matches neither and ends in the base class.
float MXScenario::evaluate_token(const ExpressionNode& node, const float* a) {
    if (node.kind != ExpressionNode::resolved) return MathExpression::evaluate_token(node, a);
    const uint16_t id = node.id();
    const int arity = node.arity;
    const bool last_month = context_flag != 0;
    // May be called only for i below the arity, since it reads the argument array without a check.
    auto whole = [&](int i) { return static_cast<int>(std::trunc(a[i])); };
    // f_released lies inside the id range of the plain variables but needs an argument, so it is
    // kept out and left to the second switch.
    if (arity == 0 && id >= s_animals && id <= s_donations && id != f_released) {
        switch (id) {
        case s_animals: return static_cast<float>(count_animals([](Unit&) { return true; }));
        case s_animals_land: return static_cast<float>(count_animals(is_land));
        case s_animals_marine: return static_cast<float>(count_animals(mx_is_marine));
        case s_animals_amphibian: return static_cast<float>(count_animals(mx_is_amphibian));
        case s_types: return static_cast<float>(distinct_subspecies([](Unit&) { return true; }));
        case s_types_land: return static_cast<float>(distinct_subspecies(is_land));
        case s_types_marine: return static_cast<float>(distinct_subspecies(mx_is_marine));
        case s_types_amphibian: return static_cast<float>(distinct_subspecies(mx_is_amphibian));
        case s_died: return group_figure(GroupFigure::animal_deaths);
        case s_stars:
            return static_cast<float>(
                count_animals([](Unit& u) { return u.unit_variable(UnitVariable::is_star) != 0; }));
        case s_staff: {
            int n = 0;
            for_each_unit(list_staff, [&](Unit& u) { n += u.is_staff() ? 1 : 0; });
            return static_cast<float>(n);
        }
        case s_cages: return static_cast<float>(collect_exhibits().cages.size());
        case s_tanks: return static_cast<float>(collect_exhibits().tanks.size());
        case s_exhibits: {
            const Exhibits e = collect_exhibits();
            return static_cast<float>(e.exhibit_cages.size() + e.exhibit_tanks.size());
        }
        case s_open_trains:
        case s_open_boats: {
            int n = 0;
            for_each_station([&](const TrainStation* t, const BoatLake* b) {
                // Each call carries only one of the two pointers, so the null test both protects
                // the call and filters out the other sort of station.
                n += id == s_open_trains ? (t && t->is_open()) : (b && b->is_open());
            });
            return static_cast<float>(n);
        }
        case s_released: return sum_over_all_zoos(ZooFigure::released, 0);
        case s_donations: return sum_over_all_zoos(ZooFigure::donations, 0);
        case s_visitors: {
            int n = 0;
            for_each_counted_zoo([&](Zoo& zoo) { n += zoo.id_lists[list_visitors].count; });
            return static_cast<float>(n);
        }
        case s_happiness:
            return mean_over_animals(true, [](Unit& u) { return u.unit_variable(UnitVariable::happiness); });
        case s_comfort: return mean_over_animals(true, [](Unit& u) { return u.task_field(TaskField::comfort); });
        case s_min_comfort: return least_comfort([](Unit&) { return true; });
        case s_reputation_advertising:
        case s_reputation_sale:
        case s_reputation_performance:
        case s_reputation_sighting: {
            // Adds the distance from the first reputation id to the first reputation variable;
            // performance, for example, is offset 2. The four UnitVariable entries must therefore
            // stay consecutive and in the same order as the ids.
            const auto part = static_cast<UnitVariable>(static_cast<int>(UnitVariable::reputation_advertising) +
                                                        (id - s_reputation_advertising));
            return mean_over_animals(false, [&](Unit& u) { return u.unit_variable(part); });
        }
        case s_rating: return mean_rating();
        case s_manager_skill: return mean_skill([](const Unit& u) { return u.is_manager(); });
        case s_worker_skill: return mean_skill([](const Unit& u) { return u.is_worker(); });
        case s_keeper_skill: return mean_skill([](const Unit& u) { return u.human_type() == human_zoo_keeper; });
        case s_marine_skill: return mean_skill([](const Unit& u) { return u.human_type() == human_marine_specialist; });
        case s_variety: return mean_firm_figure(FirmFigure::variety_rating);
        case s_hygiene: return mean_firm_figure(FirmFigure::hygiene_rating);
        case s_awareness: return mean_firm_figure(FirmFigure::visitor_awareness);
        case s_satisfaction: return group_figure(GroupFigure::firm_satisfaction);
        case s_spending: return month_figure(GroupFigure::visitor_spending, last_month, true);
        case s_facility_variety: return month_figure(GroupFigure::facility_variety, last_month, false);
        case s_loan: return group_figure(GroupFigure::loan);
        case s_revenue: return month_figure(GroupFigure::income, last_month, true);
        // Both halves are blended with the same weights, so the difference is a consistent
        // estimate. It goes negative when expenses exceed income.
        case s_profit:
            return month_figure(GroupFigure::income, last_month, true) -
                   month_figure(GroupFigure::expense, last_month, true);
        case s_visitors_month: return month_figure(GroupFigure::visitor_count, last_month, false);
        case s_visitors_so_far: return group_figure(GroupFigure::visitors_so_far);
        case s_boat_rides: return group_figure(GroupFigure::boat_rides_so_far);
        case s_train_rides: return group_figure(GroupFigure::train_rides_so_far);
        case s_max_train:
        case s_max_boat: {
            float best = 0;
            for_each_station([&](const TrainStation* t, const BoatLake* b) {
                if (id == s_max_train && t) best = std::max(best, t->track_length());
                if (id == s_max_boat && b) best = std::max(best, static_cast<float>(b->route_tile_count(true)));
            });
            return best;
        }
        case s_max_health: {
            // Starts at 1, which is therefore the answer when there are no animals. Show animals
            // take part as well.
            float best = 1;
            for_each_animal([&](Unit& u) { best = std::max(best, static_cast<float>(u.health_state())); });
            return best;
        }
        case s_education_complete: return all_complete(2, education_res.programmes.count(), [](int) { return true; });
        case s_enrichment_complete:
            // Walks item records, not types; a record qualifies by its own class or by a flag of
            // its type.
            return all_complete(4, item_res.items.count(), [](int k) {
                const ItemInfo* info = item_res.get_item_info(k);
                return info && (info->item_class == 5 || (item_type_flags(info->item_type) & item_type_cell_flag2));
            });
        case s_items_built: return all_items_built();
        case s_researched_animals:
            return static_cast<float>(researched_count(0, species_res.subspecies_count(), [](int) { return true; }));
        case s_researched_cures:
            return static_cast<float>(researched_count(1, disease_res.count(), [](int) { return true; }));
        case s_researched_education:
            return static_cast<float>(researched_count(2, education_res.programmes.count(), [](int) { return true; }));
        // Counts records, so two researched facilities of the same type add 2.
        case s_researched_items:
            return static_cast<float>(researched_count(4, item_res.items.count(), [](int k) {
                const ItemInfo* info = item_res.get_item_info(k);
                return info && (item_type_flags(info->item_type) & item_type_facility);
            }));
        case s_show_animals: {
            int n = 0;
            for_each_show_animal([&](Unit&) {
                ++n;
                return true;
            });
            return static_cast<float>(n);
        }
        default: return 0;
        }
    }
    switch (id) {
    case f_released:
        if (arity == 1) return sum_over_all_zoos(ZooFigure::released_of_subspecies, whole(0));
        break;
    case f_has_photo:
        if (arity == 1) return mx_truth(park_figures_side().has_photo(static_cast<uint32_t>(whole(0))));
        break;
    case f_animal_count:
        if (arity == 2 || arity == 3)
            return static_cast<float>(count_animals([&](Unit& u) {
                // Compared without truncation, unlike the functions that use whole: 12.5 matches
                // no subspecies. Arguments of 12, 70 and 1 count the adult females of subspecies
                // 12, and leaving out the third counts both ages.
                if (static_cast<float>(u.subspecies()) != a[0]) return false;
                if (a[1] != 0 && static_cast<float>(u.animal_gender()) != a[1]) return false;
                return arity < 3 || u.is_adult() == (a[2] != 0);
            }));
        break;
    case f_born:
        if (arity == 1) return subspecies_figure(SubspeciesFigure::births, a[0]);
        break;
    case f_sold_count:
    case f_sold_price: {
        // One piece of code serves both numbers and proceeds by picking the matching pair of
        // figures. With one argument, adults and young are added; with a second, non-zero selects
        // adults and zero the young, in line with the AGE_TYPE_ constants.
        const bool count = id == f_sold_count;
        const SubspeciesFigure adults = count ? SubspeciesFigure::adults_sold : SubspeciesFigure::adult_proceeds;
        const SubspeciesFigure young = count ? SubspeciesFigure::young_sold : SubspeciesFigure::young_proceeds;
        if (arity == 1) return subspecies_figure(adults, a[0]) + subspecies_figure(young, a[0]);
        if (arity == 2) return subspecies_figure(a[1] != 0 ? adults : young, a[0]);
        break;
    }
    case f_item_count:
        if (arity == 1) {
            int n = 0;
            for_each_counted_zoo([&](Zoo& zoo) {
                // Adds the counts for both values of the last argument. The result is used only
                // for a type of at least 1; otherwise the answer is 0.
                n += zoo.count_items_of_kind(0, whole(0), 0, 0) + zoo.count_items_of_kind(0, whole(0), 0, 1);
            });
            return whole(0) >= 1 ? static_cast<float>(n) : 0.0f;
        }
        break;
    case f_staff_count:
        if (arity == 1) {
            int n = 0;
            for_each_unit(list_staff, [&](Unit& u) { n += u.is_staff() && u.human_type() == a[0] ? 1 : 0; });
            return static_cast<float>(n);
        }
        break;
    case f_exhibit_count:
        if (arity == 1) return exhibit_count(whole(0));
        break;
    case f_item_profit:
    case f_item_revenue:
        if (arity == 1)
            return goods_month_figure(id == f_item_profit ? GoodsFigure::profit : GoodsFigure::revenue, whole(0),
                                      last_month);
        break;
    case f_in_show:
    case f_in_show_anyone:
        // Each name has its own fixed arity, one subspecies or four. The loop below runs over
        // arity and so serves both.
        if ((id == f_in_show && arity == 1) || (id == f_in_show_anyone && arity == 4)) {
            bool found = false;
            for_each_show_animal([&](Unit& u) {
                for (int i = 0; i < arity; ++i) found = found || static_cast<float>(u.subspecies()) == a[i];
                // Returning false on the first match ends the walk over the theaters early.
                return !found;
            });
            return mx_truth(found);
        }
        break;
    case f_research:
        if (arity == 2) return research_progress(whole(0), whole(1));
        break;
    case f_exhibits_with:
        if (arity == 7) return exhibits_with(a);
        break;
    case f_min_comfort_of:
        if (arity == 7)
            return least_comfort([&](Unit& u) {
                // Zero places are skipped, so unused arguments select nothing. If no animal
                // matches the rest, least_comfort answers 0.
                for (int i = 0; i < 7; ++i)
                    if (a[i] != 0 && static_cast<float>(u.subspecies()) == a[i]) return true;
                return false;
            });
        break;
    case f_stars_anyone:
        if (arity == 4) {
            int n = 0;
            for_each_animal([&](Unit& u) {
                if (u.unit_variable(UnitVariable::is_star) == 0) return;
                // Adds once per matching argument, so naming a subspecies twice counts its stars
                // twice.
                for (int i = 0; i < 4; ++i) n += static_cast<float>(u.subspecies()) == a[i] ? 1 : 0;
            });
            return static_cast<float>(n);
        }
        break;
    default: break;
    }
    return MathExpression::evaluate_token(node, a);
}
