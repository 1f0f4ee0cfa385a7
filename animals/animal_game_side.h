#pragma once
// What the animals ask of the game shell (game/): the model row of an animal record and giving a record to
// an animal, the first group's animal-goods option with the listing of an animal's goods in the shops, and
// the clock's pace, the resale weights and the front-end screens. Until the game installs its answers, a record names
// no model and gives nothing, no goods are listed and the clock stands.
#include "engine/service.h"

#include <cstdint>

class AnimalRecord;
class UAnimal;
class Zoo;

// What a sold animal is worth: the weights of its rating and its health score, the health score of each
// health code (1..7) and the share of the resale value a very sick animal still fetches.
struct AnimalResaleWeights {
    float rating_weight = 0;
    float health_weight = 0;
    float health_scores[8] = {};
    float very_sick_share = 0;
};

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
    // The economy's resale weights; all 0 until the game answers.
    virtual AnimalResaleWeights resale_weights() { return {}; }
    // Whether one of the front-end screens that run over a live zoo is open (the main menu, the demo
    // screen, the free-game set-up or the scenario panel); while one is, no animal starts a death task.
    virtual bool front_end_open() { return false; }
    // A newborn of a model row at a cell of the zoo, its record made for today from its two parents; null
    // when none could be made.
    virtual UAnimal* add_young(Zoo&, int /*model_row*/, int /*x*/, int /*z*/, UAnimal& /*father*/,
                               UAnimal& /*mother*/) {
        return nullptr;
    }
    // A birth in the young's zoo: the subspecies' price as an asset and a birth counted on the firm and its
    // group, a locked subspecies on the group's bred list in scenario play, and the birth message naming the
    // father, the mother and the young.
    virtual void book_birth(UAnimal& /*young*/, UAnimal& /*father*/, UAnimal& /*mother*/) {}
    // One more death of a young or an adult animal on the counters of the animal's firm and its group.
    virtual void count_death(UAnimal&, bool /*young*/) {}
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline AnimalGameSide& animal_game_side() { return ServiceSlot<AnimalGameSide>::get(); }
inline void install_animal_game_side(AnimalGameSide* side) { ServiceSlot<AnimalGameSide>::install(side); }
