/*
 * Turns an animal's stored needs and fames into the percentages and money figures the zoo works
 * with. Reputation blends four stored levels, the rating joins it to the species' rarity, and the
 * resale deduction weighs that rating with health. Other methods raise the stored fames, and
 * update_advertising buys advertising level against the group's cash. Sales, performance and
 * advertising gains also set a bit in the owning firm's state.
 */
#include "animals/animal.h"

#include "animals/animal_game_side.h"
#include "data/living/species_res.h"
#include "render3d/scene/actor.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t firm_animals_changed = 0x02;
constexpr int advertising_expense = 7;
constexpr float hours_a_day = 0.041666668f;

// Null when the animal is in no zoo, so callers test the result before using it.
ZooFirm* firm_of(const UAnimal& animal) {
    const Zoo* park = animal.zoo();
    return park ? economy_side().firm(grid_of(park)->firm_id) : nullptr;
}

void mark_firm(const UAnimal& animal) {
    if (ZooFirm* firm = firm_of(animal)) firm->state |= firm_animals_changed;
}

// Raises a fame by a step while it is below 100.
float raise(float& fame, float step) {
    if (fame < 100.0f) fame = animal_percent(fame + step);
    return fame;
}

} // namespace

// Starts from comfort and subtracts a penalty for poor health and for each need above its own
// threshold; a need at or below the threshold costs nothing. With threshold 60 and weight 0.5,
// hunger 80 takes off 10. A fraction of comfort acts as the floor under the penalties.
float UAnimal::get_happiness() {
    const float c = get_comfort();
    auto past = [](float level, float point, float weight) { return std::max(0.0f, level - point) * weight; };
    const float heal = block.health == 1 || block.health == 2 ? 0.0f : uanimal_happheal;
    const float thirst =
        is_marine() || is_amphibious() ? 0.0f : past(block.thirsty_level, uanimal_happthib, uanimal_happthir);
    const float h = c - heal - past(block.hungry_level, uanimal_happhunb, uanimal_happhung) - thirst -
                    past(block.angry_level, uanimal_happangb, uanimal_happangr) -
                    past(block.scared_level, uanimal_happscab, uanimal_happscar) -
                    past(block.injured_level, uanimal_happinjb, uanimal_happinju);
    const float floor = uanimal_happdeno != 0 ? c / uanimal_happdeno : 0.0f;
    return animal_percent(std::max(animal_percent(floor), std::min(h, 100.0f)));
}

float UAnimal::get_reputation() const {
    const int t = block.training_potential != 0 ? 1 : 0;
    return animal_percent(uanimal_repseeaw * block.sighting_fame + uanimal_repadv[t] * block.advertising_level +
                          uanimal_repsal[t] * block.sales_fame + uanimal_repper[t] * block.performance_fame);
}

float UAnimal::get_rating() const {
    const SubspeciesInfo* info = species_res.get_subspecies(block.subspecies);
    if (!info || uanimal_ratiscal == 0) return 0.0f;
    const float r = (static_cast<float>(info->rarity) * uanimal_ratirari + get_reputation() * uanimal_ratirepu) /
                    uanimal_ratiscal * uanimal_ratiboun;
    // Species with flag bit 0 set may rate up to 100, the others up to uanimal_ratiboun. The upper
    // limit is held at zero or more because std::clamp needs it not to be below the lower one.
    const float bound = (info->flags & 1) ? 100.0f : uanimal_ratiboun;
    return std::isnan(r) ? 0.0f : std::clamp(r, 0.0f, std::max(0.0f, bound));
}

float UAnimal::get_resale_deduction() const {
    const SubspeciesInfo* info = species_res.get_subspecies(block.subspecies);
    if (!info) return 0.0f;
    const AnimalResaleWeights k = animal_game_side().resale_weights();
    const float h = block.health >= 1 && block.health <= 7 ? k.health_scores[block.health] : 0.0f;
    const float w = get_rating() * k.rating_weight + k.health_weight * h;
    // Blends two losses by w, a percentage. With price 1000, resale value 600, share 0.5 and w 50
    // this gives 0.01 * (400 * 50 + 700 * 50) = 550.
    return 0.01f * ((info->price - info->resale_value) * w +
                    (info->price - k.very_sick_share * info->resale_value) * (100.0f - w));
}

float UAnimal::add_sales_fame(int count) {
    if (block.sales_fame >= 100.0f) return block.sales_fame;
    raise(block.sales_fame, static_cast<float>(count) * uanimal_repuitsa);
    mark_firm(*this);
    return block.sales_fame;
}

float UAnimal::add_performance_fame(int count) {
    if (block.performance_fame >= 100.0f) return block.performance_fame;
    raise(block.performance_fame, static_cast<float>(count) * uanimal_repuperf);
    mark_firm(*this);
    return block.performance_fame;
}

float UAnimal::add_sighting_fame(float amount) {
    const float step = uanimal_repseean * amount;
    // The visitors' delight floats over the animal in green with the animal icon, even once its fame is full.
    if (actor)
        park_view_side().show_cost(CellRect::sized(cell_x, cell_z, size, size), std::max(1.0f, step * 10.0f),
                                   CostColour{0, 255, 0, 255}, 1, actor->get_position().z);
    return raise(block.sighting_fame, step);
}

float UAnimal::update_advertising() {
    const float budget = block.advertising_budget, old = block.advertising_level;
    // The negated comparisons also turn away a NaN budget or level.
    if (!(budget > 0) || !(old < 100.0f)) return old;
    const float gain = budget / uanimal_maxadver * uanimal_advespec;
    if (!(gain > 0) || std::isinf(gain)) return old;
    const float level = std::min(100.0f, old + gain);
    // Only the part of the gain that fits below 100 is paid for. From 95 with a gain of 10, half
    // the budget counts, so a budget of 240 costs 240 * 0.5 / 24 = 5.
    const float cost = (level - old) / gain * budget * hours_a_day;
    const Zoo* park = zoo();
    // Cash is tested before the level is stored, so a step the group can't afford changes nothing.
    if (!park || !(economy_side().group_cash(*park) >= cost)) return old;
    block.advertising_level = level;
    ZooFirm* firm = economy_side().firm(grid_of(park)->firm_id);
    if (firm && cost > 0) {
        firm->add_expense(advertising_expense, cost);
        if (ZooAccounts* group = firm->group()) group->add_expense(advertising_expense, cost);
    }
    if (firm && level != old) firm->state |= firm_animals_changed;
    return level;
}
