#pragma once
// Whether an animal can get at food: an eating place counts when it lies in the animal's own area (its cage and
// tank, or only its cage for an amphibious animal in a cage) on ground it can stand and eat on. Food lying by
// the fence whose eating places are all beyond it is out of reach, however near.
#include <cstdint>

class UAnimal;
struct ItemInfo;
struct SubspeciesInfo;

// What the animal's area offers it to eat: none it eats, food within its reach, or only food out of its reach.
enum class FoodReach : uint8_t { none, in_reach, out_of_reach };

// The FOOD weight of a food (by its ITEM record) for the subspecies (a signed byte); 0 when it does not eat it.
int eat_weight(const SubspeciesInfo* sub, int16_t food);
// Whether the animal's square at (x, z) lies wholly in its area.
bool eat_square_in_area(const UAnimal& animal, int x, int z);
// Whether the animal can take the eating place at (x, z) now: its square lies in its area and has room for it.
bool eat_place_free(UAnimal& animal, int x, int z);
// Whether the animal would eat food of ITEM record `food` from an item of `info` lying at (x, z) facing o, at
// a place of its group g (of any group when 0): it eats that food and one of those places lies within its
// reach, whoever stands there now.
bool can_eat_at(const UAnimal& animal, const ItemInfo& info, int group, int x, int z, int orientation, int16_t food);
// Food left in the slots of its area's feeding stations and lying about there, as the animal finds it.
FoodReach food_reach(const UAnimal& animal);
