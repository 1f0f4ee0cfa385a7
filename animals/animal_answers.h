#pragma once
// The animals' answers to the park world: an animal by unit id and whether one stands in a rectangle; and
// an animal as the advice reads it.
#include "data/media/advice_res.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"

#include <string>

class AnimalAnswers : public AnimalSide {
public:
    UAnimal* animal(uint16_t unit) override;
    UnitBody* animal_body(uint16_t unit) override;
    // An animal of the zoo (not `ignore`) whose footprint meets the rectangle, standing in that cage and
    // tank when they are given (not 0) and, for a depth above 0, no deeper than it.
    bool animals_in_rect(const Zoo& zoo, CellRect area, float depth, uint16_t tank, uint16_t cage,
                         const UnitBody* ignore) override;
};

// The animals' standing as shows, shops, the hot-area grid and the firm read it.
class AnimalProfileAnswers : public AnimalProfileSide {
public:
    uint16_t animal_subspecies(const UAnimal& animal) override;
    float animal_age(const UAnimal& animal) override;
    float animal_training(const UAnimal& animal) override;
    float animal_rating(const UAnimal& animal) override;
    // The item the animal is inside (a show, a shelter, a crate); 0 none.
    uint32_t animal_assigned_item(const UAnimal& animal) override;
    // "<name> of <theater>" (the name alone without a theater name), valid until the next call.
    const char* old_age_death_text(const UAnimal& animal, const char* theater_name) override;
    // The subspecies' price; 0 for a unit that is no animal.
    float subspecies_price(const UnitBody* animal) override;
    // Its toy is on sale while its goods are listed.
    bool own_merchandise(const UnitBody* animal) override;
    void credit_toy_sale(UAnimal& animal) override;
    // Happiness and reputation; 0 for a unit that is no animal.
    float happiness(const UnitBody* animal) override;
    float reputation(const UnitBody* animal) override;

private:
    std::string death_text;
};

// An animal as the advice reads it: its kind, name, gender, subspecies and model row, and whether it stands
// in an enclosure or a tank; the conditions read the animal.
class AnimalAdvice : public AdviceUnit {
public:
    explicit AnimalAdvice(const UAnimal& a);
    int advice_kind() const override { return advice_animal; }
    // Read when first asked: the thought-balloon counts ask many animals for no name.
    const char* display_name() const override;
    char gender() const override;
    const void* expression_context() const override;
    int subspecies() const override;
    int species_model() const override;
    bool in_cage() const override;
    bool in_tank() const override;

private:
    const UAnimal& animal;
    AdviceNameOnce name;
};
