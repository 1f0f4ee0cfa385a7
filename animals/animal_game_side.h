#pragma once
// What the animals ask of the game shell (game/): the model row of an animal record and giving a record to
// an animal, the first group's animal-goods option with the listing of an animal's goods in the shops, and
// the clock's pace. Until the game installs its answers, a record names no model and gives nothing, no goods
// are listed and the clock stands.
#include "engine/service.h"

#include <cstdint>

class AnimalRecord;
class UAnimal;

class AnimalGameSide {
public:
    virtual ~AnimalGameSide() = default;
    // The model row of the record; 0 none.
    virtual uint16_t record_model(const AnimalRecord&) { return 0; }
    // Copies the record into the animal and links it with its parents and children.
    virtual void apply_record(const AnimalRecord&, UAnimal&) {}
    // The first group's animal-goods option.
    virtual bool animal_goods_option() { return false; }
    // Adds the animal's goods entry to every goods shop of its zoo that has none, and takes it out again.
    virtual void list_goods(UAnimal&) {}
    virtual void unlist_goods(UAnimal&) {}
    // The game clock's game minutes per real millisecond.
    virtual float minutes_per_ms() { return 0.0f; }
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline AnimalGameSide& animal_game_side() { return ServiceSlot<AnimalGameSide>::get(); }
inline void install_animal_game_side(AnimalGameSide* side) { ServiceSlot<AnimalGameSide>::install(side); }
