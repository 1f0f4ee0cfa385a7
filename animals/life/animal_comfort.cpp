/*
 * Rates how well an enclosure suits an animal, one component at a time, and blends the components
 * into a weighted mean. Each component first looks at its dirty bit: when clear it hands back the
 * value stored in the animal's block, when set it works the value out again. The component
 * functions leave the bits alone; get_comfort clears them together after it has gathered the
 * values. Most components start from enclosure_of, which decides whether a cage or a tank is
 * judged. Some also leave details behind, such as the lacking items and terrains or the rival
 * pair.
 */
#include "animals/animal.h"

#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One bit per component in block.comfort_dirty. Whoever changes something a component depends on
// must have its bit set, or the stored value goes on being returned.
enum ComfortBit : uint8_t {
    bit_items = 1u << 0,
    bit_terrain = 1u << 1,
    bit_stiffness = 1u << 2,
    bit_space = 1u << 3,
    bit_hygiene = 1u << 4,
    bit_water = 1u << 5, // water ratio and water depth
    bit_compatibility = 1u << 6,
    bit_privacy = 1u << 7,
};

constexpr uint16_t show_stage_type = 92;
constexpr uint16_t droppings_type = 63;

// The animal's enclosure: the cage of a land model; the tank under a sea model; for an amphibious model its
// cage, else the tank under it unless that is a cage's natural water (`pond` tells it stood on such).
struct AnimalEnclosure {
    Cage* cage = nullptr;
    Tank* tank = nullptr;
    bool water = false; // a sea or amphibious model
    bool amphibious = false;
    bool pond = false;

    bool none() const { return !cage && !tank; }
    // The cage comes first whenever one is set, here and in the other members, so the tank only
    // matters without a cage.
    int32_t cells() const { return cage ? cage->cell_count : tank ? tank->cell_count : 0; }
    // The k-th animal (1-based, from the enclosure's list); null when it is gone.
    UAnimal* animal(int32_t k) const { return cage ? cage->animal(k) : tank ? tank->animal(k) : nullptr; }
    int32_t animal_count() const {
        return cage ? cage->animals.count : tank ? tank->lists[Tank::list_animals].count : 0;
    }
    bool holds_cell(const Zoo& zoo, int x, int z) const {
        const ZooCell* c = grid_of(&zoo)->cell(x, z);
        if (!c) return false;
        // Compares ids cell by cell, because an enclosure need not fill its bounding rectangle.
        return cage ? c->cage_id() == cage->id : tank && c->tank_id() == tank->id;
    }
};

AnimalEnclosure enclosure_of(const UAnimal& a) {
    AnimalEnclosure e;
    e.amphibious = a.is_amphibious();
    e.water = e.amphibious || a.is_marine();
    if (!e.water) {
        e.cage = a.get_cage();
        return e;
    }
    if (e.amphibious) e.cage = a.get_cage();
    if (!e.cage) {
        e.tank = a.get_tank(-1, -1);
        // A tank with reserved_byte set is a cage's natural water. It is dropped for an amphibious
        // animal, which leaves none() true and only `pond` to tell why.
        if (e.tank && e.amphibious && e.tank->reserved_byte) {
            e.tank = nullptr;
            e.pond = true;
        }
    }
    return e;
}

// An animal counts as in a show when the item it is inside is a show stage; an id with no item or
// no record behind it gives false.
bool in_show(const Unit& u) {
    const Item* it = u.inside_item ? item_array.item(u.inside_item) : nullptr;
    const ItemInfo* info = it ? it->info() : nullptr;
    return info && info->item_type == show_stage_type;
}

int32_t animals_outside_shows(const AnimalEnclosure& e) {
    int32_t n = 0;
    // The list can hold ids whose animal is gone, so its count is only an upper bound and each
    // entry is checked for null.
    for (int32_t k = e.animal_count(); k >= 1; --k)
        if (const UAnimal* a = e.animal(k); a && !in_show(*a)) ++n;
    return n;
}

// The distinct walled and pond tanks on the cells of a cage, each with its cells in the cage.
std::vector<std::pair<Tank*, int32_t>> tanks_in_cage(const Zoo& zoo, const Cage& cage) {
    std::vector<std::pair<Tank*, int32_t>> found;
    for (int x = cage.x1; x <= cage.x2; ++x)
        for (int z = cage.z1; z <= cage.z2; ++z) {
            const ZooCell* c = grid_of(&zoo)->cell(x, z);
            // The rectangle around the cage may cover cells of other cages or of none, so the cage
            // id decides.
            if (!c || c->cage_id() != cage.id || !c->tank_id()) continue;
            Tank* t = grid_of(&zoo)->tanks.get(c->tank_id());
            if (!t) continue;
            auto at = std::find_if(found.begin(), found.end(), [t](const auto& p) { return p.first == t; });
            // A pond lying on six cells of the cage ends up as one entry with the count 6, which
            // the depth calculation later uses as its weight.
            if (at == found.end()) found.emplace_back(t, 1);
            else ++at->second;
        }
    return found;
}

// The droppings of a cage as a hygiene value: 100 without any.
float droppings_value(const Zoo& zoo, const Cage& cage) {
    int d = 0;
    const CellRect box{cage.x1, cage.z1, cage.x2, cage.z2};
    for (int which : {list_ground_items, list_other_items}) {
        const DynArray& list = grid_of(&zoo)->list(static_cast<ZooIdList>(which));
        for (int32_t k = 1; k <= list.count; ++k) {
            const Item* it = item_array.item(list.id_at(k));
            const ItemInfo* info = it ? it->info() : nullptr;
            // The rectangle test is a quick first sieve; the cell's cage id below then rules out
            // droppings that lie in the rectangle but outside the cage.
            if (!info || info->item_type != droppings_type || !box.contains(it->x, it->y)) continue;
            const ZooCell* c = grid_of(&zoo)->cell(it->x, it->y);
            if (c && c->cage_id() == cage.id) ++d;
        }
    }
    // Falls in a straight line and stops at 0: with a multiplier of 5, three droppings would give
    // 85 and twenty or more give 0.
    return d == 0 ? 100.0f : std::max(0.0f, 100.0f - static_cast<float>(d) * uanimal_cfhygmul);
}

// Sorts a height range into level 1, 2 or 3. The lower limit itself still belongs to level 1 and
// the upper one to level 2.
int stiffness_level(float x) { return x <= uanimal_stiflvll ? 1 : x > uanimal_stiflvlh ? 3 : 2; }

} // namespace

// Stretches the part of the scale above the bias over the whole of it: with a bias of 20, a value
// of 60 becomes (60 - 20) / 80 * 100 = 50. A bias of 100 or more is handled apart, since the
// division would fail at 100; then only a full value counts.
float UAnimal::comfort_bias(float value, float bias) {
    if (bias >= 100.0f) return value >= 100.0f ? 100.0f : 0.0f;
    return animal_percent((value - bias) / (100.0f - bias) * 100.0f);
}

float UAnimal::calc_items_comfort() {
    if (!(block.comfort_dirty & bit_items)) return block.comfort_items;
    // Cleared before the early returns below, so an animal with no enclosure or no subspecies
    // record is left with 0 and no list from an earlier run.
    block.comfort_items = 0;
    lacking_items.reset();
    const AnimalEnclosure e = enclosure_of(*this);
    const Zoo* park = zoo();
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    if (e.none() || !park || !own) return 0.0f;
    const int n = std::min<int>(own->liked_item_count, SubspeciesInfo::max_liked_items);
    if (n == 0) return block.comfort_items = 100.0f;
    int count[SubspeciesInfo::max_liked_items] = {}, sharers[SubspeciesInfo::max_liked_items] = {};
    for (int which : {list_ground_items, list_other_items}) {
        // A land animal is judged on the ground items alone. This relies on the ground list coming
        // first in the loop.
        if (which == list_other_items && !e.water) break;
        const DynArray& list = grid_of(park)->list(static_cast<ZooIdList>(which));
        for (int32_t k = 1; k <= list.count; ++k) {
            const Item* it = item_array.item(list.id_at(k));
            const ItemInfo* info = it ? it->info() : nullptr;
            if (!info || !e.holds_cell(*park, it->x, it->y)) continue;
            for (int j = 0; j < n; ++j) count[j] += own->liked_items[j].item_type() == info->item_type;
        }
    }
    for (int32_t k = e.animal_count(); k >= 1; --k) {
        const UAnimal* a = e.animal(k);
        // Animals away in a show do not add to the demand. The animal itself is not skipped here,
        // so it counts as a sharer too unless it is in a show.
        const SubspeciesInfo* other = a && !in_show(*a) ? species_res.get_subspecies(a->block.subspecies) : nullptr;
        if (!other) continue;
        for (int j = 0; j < n; ++j) sharers[j] += other->find_like_item(own->liked_items[j].item_type()) != 0;
    }
    std::vector<uint16_t> lacking;
    float sum = 0;
    for (int j = n - 1; j >= 0; --j) {
        const LikedItem& liked = own->liked_items[j];
        if (liked.amount == 0) continue; // no requirement
        // `amount` says how many sharing animals, or how many cells, one item serves: six sharers
        // at an amount of 3 need 2 items, and 200 cells at an amount of 50 need 4.
        const float need = static_cast<float>(liked.by_count() ? sharers[j] : e.cells()) / liked.amount;
        // With no sharers the need is 0; the item is then passed over, which avoids a division by
        // zero below and adds none of its weight.
        if (need == 0 || !std::isfinite(need)) continue;
        if (static_cast<float>(count[j]) < need) lacking.push_back(liked.item_type());
        // Extra items earn nothing beyond the full weight: 1 item where 4 are needed brings a
        // quarter of it, 6 where 4 are needed bring all of it.
        sum += std::min(1.0f, static_cast<float>(count[j]) / need) * liked.weight;
    }
    // The list is set only when something is missing, so an unset list means that nothing was
    // found lacking.
    if (!lacking.empty()) lacking_items = std::move(lacking);
    return block.comfort_items = comfort_bias(std::min(sum, 100.0f), uanimal_comfbiaa);
}

float UAnimal::calc_terrain_comfort() {
    if (!(block.comfort_dirty & bit_terrain)) return block.comfort_terrain;
    block.comfort_terrain = 0;
    lacking_terrains.reset();
    const AnimalEnclosure e = enclosure_of(*this);
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    const float cells = static_cast<float>(e.cells());
    float sum = 0;
    if (!e.none() && own && cells > 0) {
        std::vector<uint16_t> lacking;
        const int n = std::min<int>(own->liked_terrain_count, SubspeciesInfo::max_liked_terrains);
        for (int j = n - 1; j >= 0; --j) {
            const LikedTerrain& liked = own->liked_terrains[j];
            const auto group = static_cast<int16_t>(liked.terrain);
            const uint32_t* counter = e.cage ? e.cage->terrain_counter(group) : e.tank->terrain_counter(group);
            const float have = counter ? static_cast<float>(*counter) : 0.0f;
            const float want = cells * liked.share;
            if (want == 0) continue;
            // The counter runs in quarter cells, hence the 0.25. The difference is taken both
            // ways, so a terrain more than 0.05 over its share is listed as well as one that falls
            // short.
            if (have == 0 || std::fabs(liked.share - have * 0.25f / cells) > 0.05f) lacking.push_back(liked.terrain);
            // In 100 cells with a share of 0.5, a counter of 160 means 40 cells where 50 are
            // wanted, so 0.8 * 50 = 40 points are added. A surplus costs nothing here.
            sum += std::min(1.0f, have * 0.25f / want) * liked.share * 100.0f;
        }
        if (!lacking.empty()) lacking_terrains = std::move(lacking);
    }
    return block.comfort_terrain = comfort_bias(std::min(sum, 100.0f), uanimal_comfbiab);
}

float UAnimal::calc_stiffness_comfort() {
    if (!(block.comfort_dirty & bit_stiffness)) return block.comfort_stiffness;
    const Cage* cage = get_cage();
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    float c = 0;
    if (cage && own)
        c = 100.0f -
            static_cast<float>(std::abs(stiffness_level(own->best_stiffness) - stiffness_level(cage->height_range()))) *
                50.0f;
    return block.comfort_stiffness = comfort_bias(c, uanimal_comfbiac);
}

float UAnimal::calc_space_comfort() {
    if (!(block.comfort_dirty & bit_space)) return block.comfort_space;
    const AnimalEnclosure e = enclosure_of(*this);
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    const int32_t n = e.none() ? 0 : animals_outside_shows(e);
    // Covers an enclosure whose animals are all away in shows, and keeps the division below from
    // dividing by zero.
    if (!own || n < 1) return block.comfort_space = 0.0f;
    const float per = static_cast<float>(e.cells()) / static_cast<float>(n);
    const float best = static_cast<float>(own->best_space);
    if (!e.water) {
        // Only a shortage counts: 300 cells for 10 animals give 30 each, so a best space of 40
        // lacks 10, while more room than wanted costs nothing.
        const float lack = std::max(0.0f, best - per);
        return block.comfort_space = comfort_bias(100.0f - std::min(100.0f, lack * uanimal_cfcszmul), uanimal_comfbiad);
    }
    // In water each further animal lowers the space wanted per head, but never below half of it. A
    // lone animal keeps the factor 1.
    const float factor = std::max(0.5f, 1.0f - static_cast<float>(n - 1) * uanimal_maresize);
    return block.comfort_space =
               animal_percent(100.0f - std::min(100.0f, std::max(0.0f, best * factor - per) * uanimal_cftszmul));
}

float UAnimal::calc_hygiene_comfort() {
    // The stored value to return depends on the model: the tank value for sea and amphibious
    // animals, the droppings value for land ones.
    if (!(block.comfort_dirty & bit_hygiene))
        return is_marine() || is_amphibious() ? block.comfort_tank_hygiene : block.comfort_hygiene;
    const AnimalEnclosure e = enclosure_of(*this);
    const Zoo* park = zoo();
    if (!e.water) {
        block.comfort_hygiene = e.cage && park ? droppings_value(*park, *e.cage) : 0.0f;
        block.comfort_tank_hygiene = 100.0f;
        return block.comfort_hygiene = comfort_bias(block.comfort_hygiene, uanimal_comfbiae);
    }
    if (e.cage && park) {
        block.comfort_hygiene = droppings_value(*park, *e.cage);
        float dirt = 0;
        for (const auto& [tank, cells] : tanks_in_cage(*park, *e.cage)) dirt += tank->dirt;
        // The dirt of every tank on the cage's cells is added up, however few cells a tank has
        // there, so several dirty ponds weigh more than one.
        block.comfort_tank_hygiene = std::max(0.0f, 100.0f - uanimal_cfthgmul * dirt);
    } else if (e.tank) {
        block.comfort_hygiene = 100.0f;
        block.comfort_tank_hygiene = std::max(0.0f, 100.0f - uanimal_cfthgmul * e.tank->dirt);
    } else {
        block.comfort_hygiene = block.comfort_tank_hygiene = 0.0f;
    }
    block.comfort_hygiene = animal_percent(block.comfort_hygiene);
    block.comfort_tank_hygiene = animal_percent(block.comfort_tank_hygiene);
    // Adds up what both values fall short of 100: 80 for droppings and 70 for water give 50. This
    // must come after both were brought into range, as it overwrites the tank value.
    if (e.amphibious)
        block.comfort_tank_hygiene = animal_percent(block.comfort_hygiene + block.comfort_tank_hygiene - 100.0f);
    return block.comfort_tank_hygiene;
}

float UAnimal::calc_water_ratio_comfort() {
    if (!(block.comfort_dirty & bit_water)) return block.comfort_water_ratio;
    const AnimalEnclosure e = enclosure_of(*this);
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    // An amphibious animal standing in a cage's natural water without having a cage itself gets a
    // plain 0, with no bias applied.
    if (e.pond || !own) return block.comfort_water_ratio = 0.0f;
    float f = 0;
    if (!e.none()) {
        const float p = e.cage ? e.cage->cell_percentage(e.water ? 2 : 1) : e.tank->fill_percent();
        // Too much water costs as much as too little: with 30 wanted, both 10 and 50 give 80
        // before the bias.
        f = 100.0f - std::fabs(own->best_water_percentage - p);
    }
    return block.comfort_water_ratio = comfort_bias(f, uanimal_comfbiaf);
}

float UAnimal::calc_water_depth_comfort(float* depth) {
    // Shares its dirty bit with the water ratio. The caller's depth is filled in on this path too,
    // from the value kept by the last calculation.
    if (!(block.comfort_dirty & bit_water)) {
        if (depth) *depth = block.water_depth;
        return block.comfort_water_depth;
    }
    const AnimalEnclosure e = enclosure_of(*this);
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    const Zoo* park = zoo();
    float t = 0;
    bool has_tank = false;
    if (e.water && e.cage && park) {
        double sum = 0;
        int64_t cells = 0;
        for (const auto& [tank, n] : tanks_in_cage(*park, *e.cage)) {
            // The mean is brought up to date before it is read. Tanks then weigh by their cells in
            // the cage: 10 cells at depth 2 and 30 at depth 4 give 3.5.
            tank->recal_mean_depth();
            sum += static_cast<double>(tank->mean_depth) * n;
            cells += n;
        }
        has_tank = cells > 0;
        t = has_tank ? static_cast<float>(sum / static_cast<double>(cells)) : 0.0f;
    } else if (e.tank) {
        has_tank = true;
        t = e.tank->mean_depth;
    }
    float i = 0;
    if (has_tank && own) {
        const float min = own->like_depth[0], best = uanimal_watdepth * own->like_depth[2];
        if (t < min) i = 0;
        else if (t <= best && best > min) i = (t - min) / (best - min) * 100.0f;
        else i = 100.0f;
    }
    block.water_depth = t;
    if (depth) *depth = t;
    return block.comfort_water_depth = animal_percent(i);
}

void UAnimal::count_cage_mates(uint16_t pair[2], MateCounts& counts) {
    pair[0] = pair[1] = 0;
    // With no cage only the pair is cleared and `counts` stays as it was passed in, so the caller
    // has to start it off itself.
    if (Cage* cage = get_cage()) count_mates(cage, nullptr, pair, counts);
}

void UAnimal::count_tank_mates(uint16_t pair[2], MateCounts& counts) {
    pair[0] = pair[1] = 0;
    if (Tank* tank = get_tank(-1, -1)) count_mates(nullptr, tank, pair, counts);
}

void UAnimal::count_mates(Cage* cage, Tank* tank, uint16_t pair[2], MateCounts& counts) {
    counts = MateCounts{};
    AnimalEnclosure e;
    e.cage = cage;
    e.tank = tank;
    bool fatal = false; // a KILL or KILL_BY pair was met: only those are remembered
    // Keeps two different subspecies, with 0 marking a free slot. The first one stays while later
    // ones replace the second: meeting A, B, C leaves A and C.
    auto remember = [pair](uint16_t s) {
        if (!pair[0]) pair[0] = s;
        else if (s != pair[0]) pair[1] = s;
    };
    for (int32_t k = e.animal_count(); k >= 1; --k) {
        const UAnimal* other = e.animal(k);
        if (!other || other == this || in_show(*other)) continue;
        const uint16_t s = static_cast<uint16_t>(other->block.subspecies);
        // The other animal's subspecies is the first key and this animal's the second. The order
        // matters, since a kill and a killed-by relation are counted and charged separately.
        const uint32_t* cell = species_res.get_relation(s, block.subspecies);
        const uint32_t r = cell ? *cell : relation_none;
        if (r == relation_dont_like) {
            ++counts.dislike;
            if (!fatal) remember(s);
        } else if (r == relation_kill || r == relation_kill_by) {
            ++(r == relation_kill ? counts.kill : counts.killed_by);
            // The first deadly relation throws out the disliked subspecies remembered so far; from
            // then on dislikes are still counted but no longer remembered.
            if (!fatal) pair[0] = pair[1] = 0;
            fatal = true;
            remember(s);
        } else if (r != relation_ok && r != relation_na) {
            return; // a pair the table does not list ends the count
        }
        if (s == block.subspecies) {
            ++counts.same;
            if (other->block.gender != block.gender) ++counts.other_gender;
        }
    }
    // Adds the animal itself, which the loop skips. A count that ended early goes without it.
    ++counts.same;
}

float UAnimal::calc_compatibility_comfort() {
    if (!(block.comfort_dirty & bit_compatibility)) return block.comfort_compatibility;
    const AnimalEnclosure e = enclosure_of(*this);
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    if (e.none() || !own) return block.comfort_compatibility = 0.0f;
    MateCounts c;
    uint16_t pair[2] = {};
    count_mates(e.cage, e.tank, pair, c);
    // Kept in the block, so the subspecies behind a poor value can be read later without counting
    // again.
    block.rival_pair[0] = pair[0];
    block.rival_pair[1] = pair[1];
    const float relation = std::max(0.0f, 100.0f - (static_cast<float>(c.dislike) * uanimal_cfcpdlul +
                                                    static_cast<float>(c.kill) * uanimal_cfcpkmul +
                                                    static_cast<float>(c.killed_by) * uanimal_cfcpkbul));
    const float best = static_cast<float>(own->best_companion);
    // With a best company of 4, three of its own subspecies, itself included, give 75; more than
    // four still give 100.
    const float company = best > 0      ? std::min(1.0f, static_cast<float>(c.same) / best) * 100.0f
                          : c.same == 0 ? 100.0f
                                        : 0.0f;
    const float partner = c.other_gender > 0 ? 100.0f : 0.0f;
    const float weights = uanimal_cfcpwei1 + uanimal_cfcpwei2 + uanimal_cfcpwei3;
    // The weights need not add up to any fixed sum, as the result is divided by their total; if
    // they total 0 the value is 100.
    const float g =
        weights != 0 ? (uanimal_cfcpwei1 * relation + uanimal_cfcpwei2 * company + uanimal_cfcpwei3 * partner) / weights
                     : 100.0f;
    return block.comfort_compatibility = comfort_bias(g, uanimal_comfbiag);
}

float UAnimal::calc_privacy_comfort() {
    if (!(block.comfort_dirty & bit_privacy)) return block.comfort_privacy;
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    const float s = own ? static_cast<float>(own->shyness) : 0.0f;
    // An animal that is not shy keeps its stored value. In get_comfort this has no effect, because
    // the privacy share is then 0 too.
    if (s <= 0) return block.comfort_privacy;
    const AnimalEnclosure e = enclosure_of(*this);
    // Shyness blends the two constants: at 100 only uanimal_cfistomn counts, at 0 only
    // uanimal_cfistomx, and at 25 they count one quarter and three quarters.
    const float base = 100.0f + (s * uanimal_cfistomn + (100.0f - s) * uanimal_cfistomx) * 0.01f;
    float h = 0;
    if (e.cage)
        h = base - static_cast<float>(e.cage->roads_v.count) * uanimal_cfisrmul -
            static_cast<float>(e.cage->nearby_items.count) * uanimal_cfisimul;
    else if (e.tank) h = base - static_cast<float>(e.tank->count_viewing_items()) * uanimal_cfisimul;
    return block.comfort_privacy = comfort_bias(animal_percent(h), uanimal_comfbiah);
}

float UAnimal::get_comfort() {
    if (!block.comfort_dirty) return block.comfort;
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    const float shy = own ? static_cast<float>(own->shyness) : 0.0f;
    const bool amphibious = is_amphibious(), sea = !amphibious && is_marine();
    const bool in_cage = amphibious && get_cage();
    // Each component with its weight; the privacy takes the share the others leave.
    struct Part {
        float value, weight;
    };
    std::vector<Part> parts;
    parts.push_back({calc_items_comfort(), uanimal_comforta});
    parts.push_back({calc_terrain_comfort(), uanimal_comfortb});
    if (!sea && !amphibious) parts.push_back({calc_stiffness_comfort(), uanimal_comfortc});
    else if (in_cage) calc_stiffness_comfort(); // kept up to date, not counted
    parts.push_back({calc_space_comfort(), uanimal_comfortd});
    // Must run before the next statement, which reads block.comfort_hygiene directly; this call is
    // what refreshes it. An amphibious animal in a cage is rated by the droppings value, not by
    // the combined one returned here.
    const float hygiene = calc_hygiene_comfort();
    parts.push_back(
        {sea || amphibious ? (in_cage ? block.comfort_hygiene : hygiene) : block.comfort_hygiene, uanimal_comforte});
    if (!sea) parts.push_back({calc_water_ratio_comfort(), uanimal_comfortf});
    parts.push_back({calc_compatibility_comfort(), uanimal_comfortg});
    if (sea || amphibious) parts.push_back({calc_water_depth_comfort(nullptr), uanimal_comforti});
    const float privacy = calc_privacy_comfort();
    // The privacy weight grows with shyness and is put into the sum first. If the other weights
    // come to 80 and this one to 20, the shares below add up to 0.8 and privacy gets the remaining
    // 0.2.
    float sum = shy * uanimal_comforth * 0.01f;
    for (const Part& p : parts) sum += p.weight;
    float total = 0, shares = 0;
    if (sum > 0 && std::isfinite(sum)) {
        for (const Part& p : parts) {
            const float w = p.weight / sum;
            shares += w;
            total += w * p.value;
        }
        total += std::clamp(1.0f - shares, 0.0f, 1.0f) * privacy;
    }
    // Cleared only now, since each component above needs its bit to know that it must recalculate.
    // Clearing earlier would mix old values into the total.
    block.comfort_dirty = 0;
    return block.comfort = animal_percent(total);
}
