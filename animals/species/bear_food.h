#pragma once
// The food a carnivore carries off: the places in its cage where it may pick up food it likes, each with the
// weight of that food in its subspecies' FOOD list, and the weighted draw among them.
#include <cstdint>
#include <vector>

class Item;
class UAnimal;

struct FoodCandidate {
    Item* item;    // the feeding station or the food item
    int16_t group; // 1-based
    int16_t point; // 1-based, in the group
    int weight;    // above 0
};

// The free "USE_ANIMAL_EAT" points of the animal's size, with room for its footprint, at the food of its
// cage (of no cage: on cells outside every cage): the feeding stations' slots first, and only when none
// offers a place the food items (item class 15). Food with none left or of weight 0 or below is left out.
std::vector<FoodCandidate> cage_food_candidates(UAnimal& animal);
// A candidate drawn by weight (1 .. total, walked from the last); null when there is none.
const FoodCandidate* draw_food(const std::vector<FoodCandidate>& candidates);
