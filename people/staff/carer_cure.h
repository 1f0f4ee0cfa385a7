#pragma once
// What the keeper's and the specialist's cures share: the link between the curer and its animal, the
// animal's disease research, the places beside the animal, the treatment box and the treatment time.
#include <cstdint>

class Item;
class Unit;

namespace carer_cure {

constexpr uint32_t animal_task_cured = 27;
// The animal's cure steps the curers watch or set.
constexpr uint32_t animal_waits = 87, animal_cure = 90, animal_finished = 92;
constexpr uint16_t item_type_treatment_box = 172;
constexpr int16_t cond_sick = 7, cond_koala_riding_adult_sick = 13, cond_koala_on_tree_sick = 15;

// The curer's partner while it is an animal that names the curer as its partner back; null otherwise.
Unit* linked_animal(const Unit& curer);
// The animal's disease is none or fully researched by the curer's firm.
bool disease_researched(const Unit& curer, Unit& animal);
// A free place for the curer beside the animal, facing it, drawn among the free sides; false when none.
bool pick_side(Unit& curer, const Unit& animal, int& x, int& z, int& facing);
// The treatment box the animal is inside while it has room for the curer; null otherwise.
Item* box_with_room(const Unit& animal);
// The treatment in game milliseconds: 14 s without skill down to 2 s at full skill.
int32_t treatment_ms(float cure_skill);
// Runs the treatment timer down by the tick; true once it has run out.
bool treatment_over(int32_t& left_ms);

} // namespace carer_cure
