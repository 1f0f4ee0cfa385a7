// What the advice, opinion, response and goal conditions read of an animal.
#include "animals/animal.h"
#include "animals/life/food_reach.h"
#include "units/script/unit_variable.h"

// Happiness and the comforts are worked out afresh on each read, while fames, training, mother and
// disease come straight from the stored block. Everything leaves as a float, so yes-or-no answers
// become 1 or 0.
float UAnimal::unit_variable(UnitVariable v) {
    switch (v) {
    case UnitVariable::happiness: return get_happiness();
    case UnitVariable::comfort_cage_hygiene: return calc_hygiene_comfort();
    case UnitVariable::comfort_tank_hygiene:
        // The hygiene parts are worked out together; the tank's is kept beside the cage's.
        calc_hygiene_comfort();
        // Read only after the call above, otherwise this would be the figure left by an earlier
        // calculation.
        return block.comfort_tank_hygiene;
    case UnitVariable::comfort_space: return calc_space_comfort();
    case UnitVariable::comfort_water_ratio: return calc_water_ratio_comfort();
    case UnitVariable::comfort_water_depth: return calc_water_depth_comfort(nullptr);
    case UnitVariable::comfort_isolation: return calc_privacy_comfort();
    case UnitVariable::comfort_stiffness: return calc_stiffness_comfort();
    case UnitVariable::is_star: return is_star() ? 1.0f : 0.0f;
    case UnitVariable::reputation_advertising: return block.advertising_level;
    case UnitVariable::reputation_sale: return block.sales_fame;
    case UnitVariable::reputation_performance: return block.performance_fame;
    case UnitVariable::reputation_sighting: return block.sighting_fame;
    case UnitVariable::training_level: return block.training_level;
    case UnitVariable::mother: return block.mother_id;
    case UnitVariable::disease: return block.disease;
    // Only out_of_reach counts as 1; every other result of food_reach gives 0.
    case UnitVariable::food_out_of_reach: return food_reach(*this) == FoodReach::out_of_reach ? 1.0f : 0.0f;
    // A variable not listed here reads as 0, which a condition can't tell from a real zero.
    default: return 0;
    }
}
