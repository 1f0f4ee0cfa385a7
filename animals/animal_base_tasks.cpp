// What the generic tasks of the unit base ask of an animal.
#include "animals/animal.h"

namespace {

constexpr uint8_t animal_chase_running = 1u << 2;
constexpr uint8_t animal_chase_slow = 1u << 3;

} // namespace

// Both marks are cleared before one is set, so switching on leaves running set and slow clear.
void UAnimal::set_chase_marks(bool on) {
    block.animal_flags &= static_cast<uint8_t>(~(animal_chase_running | animal_chase_slow));
    if (on) block.animal_flags |= animal_chase_running;
}

bool UAnimal::fight_levels(float levels[3]) const {
    levels[0] = block.angry_level;
    levels[1] = block.injured_level;
    levels[2] = block.scared_level;
    return true;
}

// The order matches fight_levels: anger, injury, fear. Each value goes through animal_percent
// before it is stored.
void UAnimal::set_fight_levels(const float levels[3]) {
    block.angry_level = animal_percent(levels[0]);
    block.injured_level = animal_percent(levels[1]);
    block.scared_level = animal_percent(levels[2]);
}
