#pragma once
// The class of a unit as one value per behaviour class, in the order of the classes' kind casts: the human
// classes, then the animal base and one value per species number. A class answers the queries of its own
// value and of its bases (a zoo keeper is a worker, a staff member and a human). The typed casts to the
// classes live with the classes.
#include <cstdint>

enum class UnitClass : uint8_t {
    none, // a unit of no behaviour class
    human,
    visitor,
    staff,
    manager,
    curator,
    vet,
    visitor_service,
    education_director,
    facility_manager,
    worker,
    zoo_keeper,
    marine_specialist,
    tour_guide,
    maintenance_worker,
    groundskeeper,
    player_zoo_keeper,
    player_marine_specialist,
    animal,
    // animal + n: the class of species number n (1..49)
};

constexpr int unit_species_count = 49;
constexpr int walrus_species = 47;

// The class of species number n (1..49), none outside.
constexpr UnitClass species_class(int n) {
    return n >= 1 && n <= unit_species_count ? static_cast<UnitClass>(static_cast<int>(UnitClass::animal) + n)
                                             : UnitClass::none;
}

namespace unit_class {

constexpr bool within(UnitClass c, UnitClass first, UnitClass last) {
    return static_cast<uint8_t>(c) >= static_cast<uint8_t>(first) &&
           static_cast<uint8_t>(c) <= static_cast<uint8_t>(last);
}
constexpr bool is_human(UnitClass c) { return within(c, UnitClass::human, UnitClass::player_marine_specialist); }
constexpr bool is_visitor(UnitClass c) { return c == UnitClass::visitor; }
constexpr bool is_staff(UnitClass c) { return within(c, UnitClass::staff, UnitClass::player_marine_specialist); }
constexpr bool is_manager(UnitClass c) { return within(c, UnitClass::manager, UnitClass::facility_manager); }
constexpr bool is_worker(UnitClass c) { return within(c, UnitClass::worker, UnitClass::player_marine_specialist); }
// The player's keeper and specialist are a zoo keeper and a marine specialist of their own.
constexpr bool is_zoo_keeper(UnitClass c) { return c == UnitClass::zoo_keeper || c == UnitClass::player_zoo_keeper; }
constexpr bool is_marine_specialist(UnitClass c) {
    return c == UnitClass::marine_specialist || c == UnitClass::player_marine_specialist;
}
constexpr bool is_animal(UnitClass c) { return static_cast<uint8_t>(c) >= static_cast<uint8_t>(UnitClass::animal); }
// The species number of a species class (1..49), 0 for the animal base and every other class.
constexpr int species(UnitClass c) {
    int n = static_cast<int>(c) - static_cast<int>(UnitClass::animal);
    return n >= 1 && n <= unit_species_count ? n : 0;
}

// Species 18 and 34 are one behaviour class, the panther's.
constexpr int panther_species = 18;
constexpr int panther_species2 = 34;

// Whether a unit of class c is a `base`: the class itself or one deriving from it. none stands for the unit
// base, which every unit is.
constexpr bool is_a(UnitClass c, UnitClass base) {
    switch (base) {
    case UnitClass::none: return true;
    case UnitClass::human: return is_human(c);
    case UnitClass::staff: return is_staff(c);
    case UnitClass::manager: return is_manager(c);
    case UnitClass::worker: return is_worker(c);
    case UnitClass::zoo_keeper: return is_zoo_keeper(c);
    case UnitClass::marine_specialist: return is_marine_specialist(c);
    case UnitClass::animal: return is_animal(c);
    default: break;
    }
    if (species(base) == panther_species) return species(c) == panther_species || species(c) == panther_species2;
    return c == base;
}

} // namespace unit_class
