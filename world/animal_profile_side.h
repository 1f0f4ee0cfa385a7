#pragma once
// What shows, the hot-area grid, the toy shops and the zoo read of an animal's standing (animals/): its
// subspecies, age, training and rating, the item it is assigned to, its price, mood and reputation, its own
// merchandise, and the message of its death of old age. Until the animals install their answers, an
// animal is worth nothing and nobody's favourite.
#include "engine/service.h"

#include <cstdint>

class UAnimal;
class UnitBody;

class AnimalProfileSide {
public:
    virtual ~AnimalProfileSide() = default;
    // The subspecies index (0 none), age in years, training (0..100) and rating.
    virtual uint16_t animal_subspecies(const UAnimal& animal);
    virtual float animal_age(const UAnimal& animal);
    virtual float animal_training(const UAnimal& animal);
    virtual float animal_rating(const UAnimal& animal);
    // The item the animal is assigned to; 0 none.
    virtual uint32_t animal_assigned_item(const UAnimal& animal);
    // The message text of its death of old age in a theater, built from the theater's name; null: no text.
    virtual const char* old_age_death_text(const UAnimal& animal, const char* theater_name);
    // The price of the animal's subspecies, its happiness and its reputation.
    virtual float subspecies_price(const UnitBody* animal);
    virtual float happiness(const UnitBody* animal);
    virtual float reputation(const UnitBody* animal);
    // The own-merchandise flag: its stuffed toy is sold in the park's toy shops.
    virtual bool own_merchandise(const UnitBody* animal);
    // One of its stuffed toys was sold: its sales fame rises one step.
    virtual void credit_toy_sale(UAnimal& animal);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline AnimalProfileSide& animal_profile_side() { return ServiceSlot<AnimalProfileSide>::get(); }
inline void install_animal_profile_side(AnimalProfileSide* side) { ServiceSlot<AnimalProfileSide>::install(side); }
