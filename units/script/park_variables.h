#pragma once
// What the advice, opinion, response and goal conditions share: truth values, the animal kinds of a
// unit's species model (sea animal, amphibious), show animals, and the companion counts of an animal's
// cage, tank or exhibit.
#include <cstdint>

class Cage;
class Tank;
class Unit;
class Zoo;

constexpr int show_item_type = 92;

inline float mx_truth(bool b) { return b ? 1.0f : 0.0f; }

// The model flags of an animal; false for a unit that is no animal or whose model row is unknown.
bool mx_is_marine(const Unit& unit);
bool mx_is_amphibian(const Unit& unit);
// An animal inside an animal show stage.
bool mx_is_show_animal(const Unit& unit);
// The item type of an item, 0 for none.
int mx_item_type(uint32_t item_id);

// The companions of an animal in a region (a cage or a tank; show animals skipped): the animals whose
// subspecies it does not like, kills or is killed by, those of its own subspecies (itself included) and
// those of them of the other sex.
struct CompanionCounts {
    int incompatible = 0;
    int same_subspecies = 0;
    int opposite_sex = 0;
};
CompanionCounts mx_companions(const Unit& animal, const Cage* cage, const Tank* tank);

// The subspecies relation of a to b (0 outside the table).
uint32_t mx_relation(int a, int b);

// The zoo's road tiles, only the dirty ones when asked.
int mx_road_count(const Zoo& zoo, bool dirty_only);

// The unit of an id held in a float (truncated toward zero); null outside the unit array or a free slot.
Unit* mx_unit_of(float id);
