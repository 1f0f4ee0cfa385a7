/*
 * Neutral answers about an animal: the getters ignore their arguments and give zero, false or
 * null, and crediting a sale does nothing. An installed side that overrides just some of them
 * inherits these for the rest.
 */
#include "world/animal_profile_side.h"

uint16_t AnimalProfileSide::animal_subspecies(const UAnimal&) { return 0; }
float AnimalProfileSide::animal_age(const UAnimal&) { return 0.0f; }
float AnimalProfileSide::animal_training(const UAnimal&) { return 0.0f; }
float AnimalProfileSide::animal_rating(const UAnimal&) { return 0.0f; }
uint32_t AnimalProfileSide::animal_assigned_item(const UAnimal&) { return 0; }
const char* AnimalProfileSide::old_age_death_text(const UAnimal&, const char*) { return nullptr; }
float AnimalProfileSide::subspecies_price(const UnitBody*) { return 0.0f; }
float AnimalProfileSide::happiness(const UnitBody*) { return 0.0f; }
float AnimalProfileSide::reputation(const UnitBody*) { return 0.0f; }
bool AnimalProfileSide::own_merchandise(const UnitBody*) { return false; }
void AnimalProfileSide::credit_toy_sale(UAnimal&) {}
