// A firm's ratings, each computed only when one of its inputs changed (its dirty bit), unless the park
// view holds it at a value.
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "game/app/park_view_shell.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/zoo_animals.h"
#include "world/animal_profile_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/unit_body.h"
#include "world/unit_side.h"

#include <algorithm>
#include <vector>

namespace {

// The part of every visitor's awareness that no firm earns.
constexpr float global_awareness = 0.0f;

// Fills `value` and answers true only when the park view holds the series. Each getter asks this
// before its dirty bit, so a held value hides the cache without changing it, and the bit stays as
// it was for when the hold ends.
bool held(int series, float& value) { return park_view_shell().rating_override(series, value); }

// a / b, 0 when b is 0.
float ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

float percent(float x) { return std::clamp(x, 0.0f, 100.0f); }

// A type the catalogue does not return is not rated. Callers test this before they use the type as
// an index into their tables.
bool rated_type(int item_type) {
    const ItemType* t = item_res.get_item_type(item_type);
    return t && (t->flags & item_type_facility);
}

// The mean of a cached figure over the group's firms; 0 without firms.
template <class T>
double mean_over_firms(const Group& g, T Firm::*cache) {
    // Empty entries of the group's list are skipped and not counted in the divisor: caches of 40
    // and 60 beside one empty entry give 50.
    double sum = 0;
    int n = 0;
    for (int i = 1; i <= g.firm_count(); ++i)
        if (const Firm* f = g.firm(i)) {
            sum += static_cast<double>(f->*cache);
            ++n;
        }
    return n ? sum / n : 0.0;
}

// Land and water subspecies: a subspecies is of the water when its model lives in the sea or on both.
bool water_model(const SpeciesModelInfo* m) { return m && (m->marine || m->amphibious); }

} // namespace

// The cache is written first because the group's mean reads the caches of all its firms, this one
// included. `series` must be the series that belongs to `cache`, since the same index picks the
// running month in both the firm's and the group's history. A `bit` of 0 clears nothing, which
// suits figures without a dirty bit.
float Firm::store_rating(float Firm::*cache, int series, uint8_t& bits, uint8_t bit, float value) {
    this->*cache = value;
    ratings[series].current() = value;
    bits = static_cast<uint8_t>(bits & ~bit);
    if (Group* g = group()) g->ratings[series].current() = static_cast<float>(mean_over_firms(*g, cache));
    return value;
}

// Same order of steps as store_rating, for the histories that hold 16-bit counts. The group's mean
// loses its fraction: firms with 3 and 4 give 3. `Count` is deduced from both the cache and the
// value, so callers cast the value to the cache's exact type.
template <class Count>
Count Firm::store_count(Count Firm::*cache, MonthCountHistory Ledger::*history, uint8_t& bits, uint8_t bit,
                        Count value) {
    this->*cache = value;
    (this->*history).current() = static_cast<uint16_t>(value);
    bits = static_cast<uint8_t>(bits & ~bit);
    if (Group* g = group()) (g->*history).current() = static_cast<uint16_t>(mean_over_firms(*g, cache));
    return value;
}

// A weighted mean of the seven sub-ratings. The calls come first because each one may refresh its
// own cache and histories. Held sub-ratings enter the sum, so they also reach the stored overall
// rating.
float Firm::calc_rating() {
    const FirmConstants& k = firm_constants;
    const float a = animal_happiness_rating(), r = reputation_rating(), v = variety_rating();
    const float f = facility_variety_rating(), d = decor_rating(), h = hygiene_rating(), s = satisfaction();
    fee_rating();
    animal_count_stat();
    staff_count_stat();
    opinion_count_stat();
    // With `rating_scale` at 1 this is the plain sum of the weights, so seven sub-ratings of 50
    // give 50. A total of 0 makes the rating 0 through ratio().
    const float total = (k.satisfaction_weight + k.hygiene_weight + k.decor_weight + k.facility_variety_weight +
                         k.variety_weight + k.reputation_weight + k.animal_weight) *
                        k.rating_scale;
    const float sum = k.satisfaction_weight * s + k.hygiene_weight * h + k.decor_weight * d +
                      k.facility_variety_weight * f + k.variety_weight * v + k.reputation_weight * r +
                      k.animal_weight * a;
    // The overall rating has no dirty bit, so store_rating gets an empty byte to work on and
    // `state` stays untouched.
    uint8_t no_bits = 0;
    return store_rating(&Firm::rating_cache, rating_overall, no_bits, 0, percent(ratio(sum, total)));
}

float Firm::animal_happiness_rating() {
    float value = 0;
    if (held(rating_happiness, value)) return value;
    if (!(state & dirty_happiness)) return happiness_cache;
    const ZooAnimals animals(zoo());
    // This return bypasses store_rating: the dirty bit stays set, so the next call looks for
    // animals again, and the histories keep what they had.
    if (animals.all.empty()) return happiness_cache = 0.0f;
    float sum = 0;
    // Animals on the show stage are left out of both the sum and the divisor. If all of them are
    // on stage, ratio() gives 0.
    for (const UnitBody* u : animals.off_stage) sum += animal_profile_side().happiness(u);
    value = ratio(sum, static_cast<float>(animals.off_stage.size()));
    return store_rating(&Firm::happiness_cache, rating_happiness, state, dirty_happiness, percent(value));
}

// The mean reputation of the animals outside the show stage. A zoo without such animals stores 0
// and clears the bit.
float Firm::reputation_rating() {
    float value = 0;
    if (held(rating_reputation, value)) return value;
    if (!(state & dirty_reputation)) return reputation_cache;
    const ZooAnimals animals(zoo());
    float sum = 0;
    for (const UnitBody* u : animals.off_stage) sum += animal_profile_side().reputation(u);
    value = ratio(sum, static_cast<float>(animals.off_stage.size()));
    return store_rating(&Firm::reputation_cache, rating_reputation, state, dirty_reputation, value);
}

// Adds three parts: the share of the game's land subspecies that the zoo keeps, the same for
// water, and a bonus for the sheer number of animals.
float Firm::variety_rating() {
    float value = 0;
    if (held(rating_variety, value)) return value;
    if (!(state & dirty_variety)) return variety_cache;
    const FirmConstants& k = firm_constants;
    int land = 0, water = 0;
    // Counts what could be kept at all. Subspecies that research_progress reports as not in this
    // game (-2) are left out, while those still awaiting research count. A subspecies without a
    // model counts as land.
    for (int s = 1; s <= species_res.subspecies_count(); ++s) {
        if (research_progress(0, s) == -2.0f) continue;
        if (water_model(model_species_res.get(model_species_res.find_model(s, 'M', 'A')))) ++water;
        else ++land;
    }
    const ZooAnimals animals(zoo());
    // Each subspecies counts once however many animals of it live here. Numbers outside the array
    // are skipped before it is read or written.
    bool seen[subspecies_room] = {};
    int land_kept = 0, water_kept = 0;
    for (const UnitBody* u : animals.all) {
        const SpeciesModelInfo* m = u->species_model_info();
        if (!m || m->subspecies < 1 || m->subspecies >= subspecies_room || seen[m->subspecies]) continue;
        seen[m->subspecies] = true;
        ++(water_model(m) ? water_kept : land_kept);
    }
    // Land and water weigh as much as their share of the available subspecies. With 30 land and 10
    // water, land gets 0.75 of `land_variety` and water 0.25 of `water_variety`. Without any
    // subspecies both weights are 0.
    const auto kinds = static_cast<float>(land + water);
    const float land_weight = ratio(static_cast<float>(land), kinds) * k.land_variety;
    const float water_weight = ratio(static_cast<float>(water), kinds) * k.water_variety;
    const float water_part =
        water == 0
            ? 0.0f
            : std::min(static_cast<float>(water_kept) / static_cast<float>(water) * water_weight, k.land_variety);
    const float land_part =
        land == 0 ? 0.0f
                  : std::min(static_cast<float>(land_kept) / static_cast<float>(land) * land_weight, k.water_variety);
    // Every animal counts here, repeats of a subspecies and those on stage included, up to the
    // cap.
    const float number_part =
        std::min(static_cast<float>(animals.all.size()) * k.animal_number_factor, k.animal_number_cap);
    return store_rating(&Firm::variety_cache, rating_variety, state, dirty_variety,
                        percent(number_part + land_part + water_part));
}

// Compares the facility types standing in the zoo with those the game offers, then adds a capped
// bonus for the number of facilities.
float Firm::facility_variety_rating() {
    float value = 0;
    if (held(rating_facility_variety, value)) return value;
    if (!(state & dirty_facility_variety)) return facility_variety_cache;
    const FirmConstants& k = firm_constants;
    // Item types index these tables directly and start at 1, hence one entry more than the count.
    const auto types = static_cast<size_t>(std::max(item_res.types.count(), 0)) + 1;
    std::vector<bool> available(types), present(types);
    int available_count = 0, present_count = 0, rated_items = 0;
    for (int i = 1; i <= item_res.items.count(); ++i) {
        const ItemInfo* info = item_res.get_item_info(i);
        // A type is counted at its first usable item. An item that is not in this game leaves the
        // type open, so a later item of the same type can still make it available.
        if (!info || !rated_type(info->item_type) || available[info->item_type]) continue;
        if (research_progress(4, i) == -2.0f) continue;
        available[info->item_type] = true;
        ++available_count;
    }
    if (const Zoo* z = zoo())
        for (int k2 = 1; k2 <= z->item_count(1); ++k2) {
            const Item* item = z->item(k2, 1);
            const ItemInfo* info = item ? item->info() : nullptr;
            if (!info || !rated_type(info->item_type)) continue;
            // Every rated item feeds the number bonus, while its type is counted only the first
            // time.
            ++rated_items;
            if (!present[info->item_type]) {
                present[info->item_type] = true;
                ++present_count;
            }
        }
    // 3 types present of 12 available give 0.25. Present types are not checked against research,
    // so they can outnumber the available ones, and the share is held at 1. With nothing available
    // the share is full.
    const float share = available_count == 0
                            ? 1.0f
                            : std::min(static_cast<float>(present_count) / static_cast<float>(available_count), 1.0f);
    const float number_part =
        std::min(static_cast<float>(rated_items) * k.facility_number_factor, k.facility_number_cap);
    return store_rating(&Firm::facility_variety_cache, rating_facility_variety, state, dirty_facility_variety,
                        percent(share * k.facility_type_factor + number_part));
}

float Firm::decor_rating() {
    float value = 0;
    if (held(rating_decor, value)) return value;
    if (!(state & dirty_decor)) return decor_cache;
    const FirmConstants& k = firm_constants;
    const Zoo* z = zoo();
    int n = 0;
    float sum = 0;
    if (z)
        for (int i = 1; i <= z->item_count(1); ++i) {
            const Item* item = z->item(i, 1);
            const ItemInfo* info = item ? item->info() : nullptr;
            const ZooCell* cell = item ? z->cell(item->x, item->y) : nullptr;
            // Facilities inside a cage do not count. An item whose cell is not found is treated as
            // standing outside one.
            if (!info || !rated_type(info->item_type) || (cell && cell->cage_id() != 0)) continue;
            ++n;
            // The decoration value is read as a signed byte, so 0xFF counts as -1 and an ugly
            // facility lowers the sum.
            sum += static_cast<float>(static_cast<int8_t>(info->decoration));
        }
    // Covers a missing zoo as well, so `z` can be used below and the mean never divides by 0. The
    // dirty bit stays set, and the next call counts again.
    if (n == 0) return decor_cache = 0.0f;
    // Decoration per scaled zoo area: the same facilities give less in a larger zoo. Only the
    // upper side is capped here; a negative sum passes through and is caught by the final
    // percent().
    const float density =
        std::min(ratio(sum, static_cast<float>(z->width) * static_cast<float>(z->depth) * k.zoo_size_factor), 100.0f);
    return store_rating(&Firm::decor_cache, rating_decor, state, dirty_decor,
                        percent(sum / static_cast<float>(n) * k.decor_value_factor + density * k.decor_density_factor));
}

// Starts from `max_hygiene` and takes off the dirt, so a firm without a zoo gets the full value.
float Firm::hygiene_rating() {
    float value = 0;
    if (held(rating_hygiene, value)) return value;
    if (!(state & dirty_hygiene)) return hygiene_cache;
    const FirmConstants& k = firm_constants;
    float dirt = 0;
    if (const Zoo* z = zoo()) {
        auto count = [&](int type) {
            const ItemType* t = item_res.get_item_type(type);
            return static_cast<float>(z->count_items_of_kind(0, type, 0, t && (t->flags & item_type_ground) ? 1 : 0));
        };
        int dirty_roads = 0;
        // Slot ids start at 1, and a slot may hold no tile, so each one is tested before its dirt
        // is asked.
        for (int32_t id = 1; id <= z->road_tiles.slot_count(); ++id)
            if (const RoadTile* tile = z->road_tiles.tile(static_cast<uint32_t>(id)); tile && tile->is_dirty())
                ++dirty_roads;
        const float weighted = count(item_type_rubbish) * k.rubbish_factor +
                               static_cast<float>(dirty_roads) * k.dirty_path_factor +
                               count(item_type_droppings) * k.droppings_factor;
        // Dirt is measured per `hygiene_area` cells: if that were 100, a weighted 20 in a 100 by
        // 100 zoo would be 20 / 100 = 0.2. The cap keeps the subtraction below from going under 0.
        dirt = std::min(ratio(weighted, static_cast<float>(z->width) * static_cast<float>(z->depth) / k.hygiene_area),
                        k.max_hygiene);
    }
    return store_rating(&Firm::hygiene_cache, rating_hygiene, state, dirty_hygiene, percent(k.max_hygiene - dirt));
}

// Places the fee on a straight line from `min_fee` (0) to `max_fee` (100): with 10 and 50, a fee
// of 20 gives 25. Its dirty bit lives in `dirty_b`, not `state`, so code that changes `fee` must
// set it there or the old rating stays.
float Firm::fee_rating() {
    float value = 0;
    if (held(rating_fee, value)) return value;
    if (!(dirty_b & dirty_fee)) return fee_rating_cache;
    const FirmConstants& k = firm_constants;
    return store_rating(&Firm::fee_rating_cache, rating_fee, dirty_b, dirty_fee,
                        percent(ratio(fee - k.min_fee, k.max_fee - k.min_fee) * 100.0f));
}

float Firm::satisfaction() const {
    float value = 0;
    return held(rating_satisfaction, value) ? value : smoothed_satisfaction;
}

float Firm::complaint_level() const {
    float value = 0;
    return held(rating_complaints, value) ? value : complaints;
}

// Adds to the firm's own level and not to complaint_level(), so a value held by the park view
// never gets into the stored one.
void Firm::add_complaint(float amount) {
    uint8_t no_bits = 0;
    store_rating(&Firm::complaints, rating_complaints, no_bits, 0, percent(complaints + amount));
}

// A running blend in which older departures fade: with a blend of 0.1, a level of 60 and a visitor
// leaving at 80 give 0.1 * 80 + 0.9 * 60 = 62.
void Firm::record_departure_satisfaction(float x) {
    const float blend = firm_constants.departed_blend;
    departed_satisfaction = percent(blend * x + (1.0f - blend) * departed_satisfaction);
    ++departures_blended;
}

float Firm::visitor_awareness() const {
    return firm_constants.awareness_own * awareness + firm_constants.awareness_global * global_awareness;
}

// The count getters do not ask the park view for a held value; the dirty bit alone decides.
int32_t Firm::animal_count_stat() {
    if (!(state & dirty_animal_count)) return animal_count_cache;
    const ZooAnimals animals(zoo());
    return store_count(&Firm::animal_count_cache, &Ledger::animal_counts, state, dirty_animal_count,
                       static_cast<int32_t>(animals.off_stage.size()));
}

int32_t Firm::staff_count_stat() {
    if (!(state & dirty_staff_count)) return staff_count_cache;
    const Zoo* z = zoo();
    return store_count(&Firm::staff_count_cache, &Ledger::staff_counts, state, dirty_staff_count,
                       static_cast<int32_t>(z ? z->list(list_staff).count : 0));
}

// The cache is a float although it holds a whole number, hence the cast. The bit is in `dirty_b`,
// and changes to the opinion list must set it for the count to follow.
float Firm::opinion_count_stat() {
    if (!(dirty_b & dirty_opinions)) return opinion_count_cache;
    return store_count(&Firm::opinion_count_cache, &Ledger::opinion_counts, dirty_b, dirty_opinions,
                       static_cast<float>(opinion_count()));
}
