#pragma once
// A small park for the animal tests, built through the real world code: 16 × 12 cells with one cage and one
// tank, subspecies and model rows made to order, a clock the test moves, and the game shell's side of the
// animals (records given to animals, the animal-goods option, goods listings counted). The animals' own
// start-up is installed for the life of the object.
//     test::AnimalWorld world;
//     uint16_t zebra = world.subspecies("Zebra", 5);
//     uint16_t model = world.model(zebra, 'M', 'A', {2, 1, 2});
//     UAnimal& a = world.add(world.record(model), 2, 2);
//
//     cage 1    x 1..5,   z 1..5
//     tank 1    x 8..13,  z 1..6   ground -100, pool water at 0
#include "animals/animal_game_side.h"
#include "data/game_side.h"
#include "game/career/animal_record.h"
#include "tests/support/installed.h"
#include "tests/support/unit_fixtures.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>

class UAnimal;

namespace test {

// The game clock at a calendar day and a minute of the day, both moved by the test.
class AnimalClock : public GameSide {
public:
    uint32_t day = 0;
    float minute = 0;
    uint32_t clock_date() override { return day; }
    float minute_of_day() override { return minute; }
};

// The game shell's side: a record gives its model and state, the first group's goods option, and a count of
// the goods listed and taken out per unit id.
class AnimalWorldGame : public AnimalGameSide {
public:
    uint16_t record_model(const AnimalRecord& record) override { return record.model; }
    void apply_record(const AnimalRecord& record, UAnimal& animal) override;
    bool animal_goods_option() override { return goods_option; }
    void list_goods(UAnimal& animal) override;
    void unlist_goods(UAnimal& animal) override;

    bool goods_option = false;
    std::array<int, 64> listed{};
    std::array<int, 64> unlisted{};
};

class AnimalWorld {
public:
    AnimalWorld();
    ~AnimalWorld();
    AnimalWorld(const AnimalWorld&) = delete;
    AnimalWorld& operator=(const AnimalWorld&) = delete;

    // A new subspecies record of a species number; its index.
    uint16_t subspecies(const char* title, int species);
    // A new model row of a subspecies, gender and age letter ('A' adult, 'B' baby) with its sizes in cells
    // (length, width, height); its row.
    uint16_t model(uint16_t subspecies, char gender, char age, std::array<int16_t, 3> sizes);
    // A record of a model row with a healthy adult's values (kept alive by the world).
    AnimalRecord& record(uint16_t model);
    // A new animal from a record through the factory, placed at cell (x, z) and listed in the zoo.
    UAnimal& add(const AnimalRecord& record, int x, int z, int facing = 0);

    SmallZoo park{16, 12};
    uint16_t cage = 0;
    uint16_t tank = 0;
    AnimalClock clock;
    AnimalWorldGame game;

private:
    struct Started {
        Started();
        ~Started();
    } started;
    Installed<GameSide> clock_scope{clock};
    Installed<AnimalGameSide> game_scope{game};
    std::deque<AnimalRecord> records;
};

} // namespace test
