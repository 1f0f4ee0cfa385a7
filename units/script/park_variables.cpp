/*
 * Answers small questions about animals, items and roads for script conditions. Model flags and
 * item types are followed through chained lookups that give false or 0 when a step finds nothing,
 * and the companion counts build on the show-animal and relation answers. Nothing is stored
 * between calls; each answer is read afresh from the zoo grid, the unit and item arrays or the
 * resource tables.
 */
#include "units/script/park_variables.h"

#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <cmath>

namespace {

const SpeciesModelInfo* model_of(const Unit& unit) {
    return unit.is_animal() ? model_species_res.get(unit.species_model()) : nullptr;
}

} // namespace

bool mx_is_marine(const Unit& unit) {
    const SpeciesModelInfo* m = model_of(unit);
    return m && m->marine;
}

bool mx_is_amphibian(const Unit& unit) {
    const SpeciesModelInfo* m = model_of(unit);
    return m && m->amphibious;
}

int mx_item_type(uint32_t item_id) {
    const Item* item = item_id ? item_array.item(item_id) : nullptr;
    const ItemInfo* info = item ? item->info() : nullptr;
    return info ? info->item_type : 0;
}

bool mx_is_show_animal(const Unit& unit) {
    return unit.is_animal() && mx_item_type(unit.inside_item) == show_item_type;
}

uint32_t mx_relation(int a, int b) {
    const uint32_t* cell = species_res.get_relation(a, b);
    return cell ? *cell : 0;
}

CompanionCounts mx_companions(const Unit& animal, const Cage* cage, const Tank* tank) {
    CompanionCounts counts;
    const Zoo* zoo = animal.zoo();
    if (!zoo || (!cage && !tank) || !animal.is_animal()) return counts;
    const int n = grid_of(zoo)->id_lists[list_animals].count;
    for (int k = 1; k <= n; ++k) {
        const Unit* other = unit_of(grid_of(zoo)->unit_at(list_animals, k));
        if (!other || other == &animal || !other->is_animal() || mx_is_show_animal(*other)) continue;
        // A given cage wins: when both are passed, only the cage is compared and the tank is
        // ignored.
        if (cage ? other->get_cage() != cage : other->get_tank(-1, -1) != tank) continue;
        if (other->subspecies() == animal.subspecies()) {
            ++counts.same_subspecies;
            if (other->animal_gender() != animal.animal_gender()) ++counts.opposite_sex;
            continue;
        }
        const uint32_t r = mx_relation(animal.subspecies(), other->subspecies());
        if (r == relation_dont_like || r == relation_kill || r == relation_kill_by) ++counts.incompatible;
    }
    // The animal itself, skipped in the loop, is added here, so an animal alone gets 1 while the
    // early return leaves 0.
    ++counts.same_subspecies;
    return counts;
}

Unit* mx_unit_of(float id) {
    const double whole = std::trunc(static_cast<double>(id));
    // The negated test also rejects NaN, for which both comparisons are false. 0.9 truncates to 0
    // and gives null; 3.7 asks for unit 3.
    if (!(whole >= 1 && whole <= unit_array.count())) return nullptr;
    return unit_array.get(static_cast<int32_t>(whole));
}

int mx_road_count(const Zoo& zoo, bool dirty_only) {
    int n = 0;
    for (int32_t k = 1; k <= grid_of(&zoo)->road_tiles.slot_count(); ++k) {
        const RoadTile* t = grid_of(&zoo)->road_tiles.tile(static_cast<uint32_t>(k));
        if (t && (!dirty_only || t->is_dirty())) ++n;
    }
    return n;
}
