#pragma once
// The game's answers to the animals: the model of a stored animal and giving it to a new animal, the first
// group's option of selling every new animal as a stuffed toy, the toy's goods line in the toy shops, the
// clock's pace and the resale weights.
#include "animals/animal_game_side.h"

class AnimalGameAnswers : public AnimalGameSide {
public:
    uint16_t record_model(const AnimalRecord& record) override;
    void apply_record(const AnimalRecord& record, UAnimal& animal) override;
    bool animal_goods_option() override;
    // One enabled toy line keyed by the animal's unit id in every toy shop of its zoo that has none, and
    // every such line taken out of the shops and the goods list again.
    void list_goods(UAnimal& animal) override;
    void unlist_goods(UAnimal& animal) override;
    float minutes_per_ms() override;
    AnimalResaleWeights resale_weights() override;
    bool front_end_open() override;
    // A record generated for the model row from the parents, born today, and the animal made from it.
    UAnimal* add_young(Zoo& zoo, int model_row, int x, int z, UAnimal& father, UAnimal& mother) override;
    void book_birth(UAnimal& young, UAnimal& father, UAnimal& mother) override;
    // The young or adult deaths of the animal's firm and of the firm's group.
    void count_death(UAnimal& animal, bool young) override;
};

void install_animal_game_answers();
void uninstall_animal_game_answers();
