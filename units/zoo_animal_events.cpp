// What an animal's event does to the visitors of its zoo.
#include "data/living/species_res.h"
#include "units/tasks/task_field.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/park/zoo_grid.h"

#include <algorithm>

namespace {
// Passes an animal's event on to the visitors in the given zoo's list as changes to their interest
// and, for kind 0, also to their shopping desire and enjoyment. Calls that name no animal, carry
// another kind or find no visitors end before the loop.
constexpr uint32_t animal_event_enjoy_task = 7;
} // namespace

void zoo_announce_animal_event(Zoo& zoo, int kind, uint16_t unit_id) {
    Unit* animal = unit_array.get(unit_id);
    if (!animal || !unit_class::is_animal(animal->unit_class()) || grid_of(&zoo)->list(list_visitors).count == 0)
        return;
    if (kind != 0 && kind != 1 && kind != 2) return;
    const SubspeciesInfo* info = species_res.get_subspecies(animal->subspecies());
    // The signed byte makes a stored 255 count as -1; a subspecies without info gives 0, which
    // leaves just the uvisitor_da part of the interest change.
    const float rarity = info ? static_cast<float>(static_cast<int8_t>(info->rarity)) : 0.0f;
    for (int32_t k = grid_of(&zoo)->list(list_visitors).count; k >= 1; --k) {
        Unit* v = unit_of(grid_of(&zoo)->unit_at(list_visitors, k));
        if (!v || v == animal) continue;
        if (kind == 0) {
            v->change_animal_interest(rarity * uvisitor_dh_inc, uvisitor_da_inc);
            const float desire = v->task_field(TaskField::shopping_desire) + uvisitor_sd_inc;
            v->set_shopping_desire(std::clamp(desire, 0.0f, 100.0f));
            v->add_animal_enjoyment(*animal, animal_event_enjoy_task);
        } else {
            v->change_animal_interest(-rarity * uvisitor_dh_dec, -uvisitor_da_dec);
        }
    }
}
