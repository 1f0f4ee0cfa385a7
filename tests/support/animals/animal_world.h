#pragma once
// A small park for the animal tests, built through the real world code: 16 × 12 cells with one cage and one
// tank, subspecies (with their relations) and model rows made to order, a clock the test moves with a
// recorder of the posted messages, an order driver, the park's firm with its group and cash, and the game
// shell's side of the animals (records given to animals, the animal-goods option, goods listings counted).
// The animals' own start-up is installed for the life of the object.
//     test::AnimalWorld world;
//     uint16_t zebra = world.subspecies("Zebra", 5);
//     uint16_t model = world.model(zebra, 'M', 'A', {2, 1, 2});
//     UAnimal& a = world.add(world.record(model), 2, 2);
//
//     cage 1    x 1..5,   z 1..5     25 cells
//     tank 1    x 8..13,  z 1..6     36 cells, ground -100, pool water at 0
#include "animals/animal_game_side.h"
#include "data/game_side.h"
#include "game/career/animal_record.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "world/economy_side.h"
#include "world/park/zoo_item_services.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class UAnimal;
class Unit;

namespace test {

class AnimalWorld;

// A game message as it was posted.
struct AnimalMessage {
    int type;
    uint16_t unit;
    uint16_t firm;
    std::string text; // "" when it had none
    std::string second = "";
};

// The game clock at a calendar day and a minute of the day, both moved by the test, the running scenario
// level, and the messages posted, in order.
class AnimalClock : public GameSide {
public:
    uint32_t day = 0;
    float minute = 0;
    uint16_t level = 0;
    std::vector<AnimalMessage> messages;
    uint32_t clock_date() override { return day; }
    float minute_of_day() override { return minute; }
    uint16_t scenario_level() override { return level; }
    void post_message(int type, uint16_t unit, uint16_t firm, const char* text) override {
        messages.push_back({type, unit, firm, text ? text : ""});
    }
    void post_message_with(int type, uint16_t unit, uint16_t firm, const char* first, const char* second) override {
        messages.push_back({type, unit, firm, first ? first : "", second ? second : ""});
    }
};

// The game shell's side: a record gives its model and state, the first group's goods option, a count of the
// goods listed and taken out per unit id, the clock's pace and the resale weights.
class AnimalWorldGame : public AnimalGameSide {
public:
    uint16_t record_model(const AnimalRecord& record) override { return record.model; }
    void apply_record(const AnimalRecord& record, UAnimal& animal) override;
    bool animal_goods_option() override { return goods_option; }
    void list_goods(UAnimal& animal) override;
    void unlist_goods(UAnimal& animal) override;
    float minutes_per_ms() override { return pace; }
    AnimalResaleWeights resale_weights() override { return resale; }
    bool front_end_open() override { return front_end; }
    void count_death(UAnimal&, bool young) override { ++(young ? young_deaths : adult_deaths); }
    // A young of the model row added to the world like any animal of the test.
    UAnimal* add_young(Zoo&, int model_row, int x, int z, UAnimal& father, UAnimal& mother) override;
    void book_birth(UAnimal& young, UAnimal& father, UAnimal& mother) override;

    bool goods_option = false;
    bool front_end = false; // a front-end screen is open
    float pace = 0;
    int young_deaths = 0, adult_deaths = 0;
    struct Birth {
        int32_t young, father, mother;
    };
    std::vector<Birth> births;
    AnimalWorld* world = nullptr;
    AnimalResaleWeights resale;
    std::array<int, 64> listed{};
    std::array<int, 64> unlisted{};
};

// Accounts that record the expenses booked on them, by ledger category.
class AnimalWorldAccounts : public ZooAccounts {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int category, float amount) override { expenses.at(static_cast<size_t>(category)) += amount; }
    void add_income(int, float) override {}
    std::array<float, 12> expenses{};
};

// The park's firm (id 1) with or without its group.
class AnimalWorldFirm : public ZooFirm {
public:
    ZooAccounts* group() override { return has_group ? &group_accounts : nullptr; }
    void move_asset(int, int, float) override {}
    void add_expense(int category, float amount) override { own.add_expense(category, amount); }
    void add_income(int, float) override {}
    bool has_group = true;
    AnimalWorldAccounts own;
    AnimalWorldAccounts group_accounts;
};

// The economy as the animals see it: the park's firm and the cash that pays for the park.
class AnimalWorldEconomy : public EconomySide {
public:
    ZooFirm* firm(uint16_t firm_id) override { return firm_id == 1 ? &park_firm : nullptr; }
    float group_cash(const Zoo&) override { return cash; }
    AnimalWorldFirm park_firm;
    float cash = 0;
};

class AnimalWorld {
public:
    // A bigger map keeps the same cage and tank in its corner.
    explicit AnimalWorld(int width = 16, int depth = 12);
    ~AnimalWorld();
    AnimalWorld(const AnimalWorld&) = delete;
    AnimalWorld& operator=(const AnimalWorld&) = delete;

    // A new subspecies record of a species number; its index. Every pair's relation starts as none.
    uint16_t subspecies(const char* title, int species);
    // The relation code of subspecies a towards b (SpeciesRelation).
    void relate(uint16_t a, uint16_t b, uint32_t code);
    // A new model row of a subspecies, gender and age letter ('A' adult, 'B' baby) with its sizes in cells
    // (length, width, height); its row.
    uint16_t model(uint16_t subspecies, char gender, char age, std::array<int16_t, 3> sizes);
    // A record of a model row with a healthy adult's values (kept alive by the world).
    AnimalRecord& record(uint16_t model);
    // A new animal from a record through the factory, placed at cell (x, z), listed in the zoo and taken into
    // the cage's and the tank's animal lists.
    UAnimal& add(const AnimalRecord& record, int x, int z, int facing = 0);
    // Ends the animal's running order as the order layer does, done (1) or failed (0): the order leaves the
    // queue and the task hears the result.
    static void finish_order(UAnimal& animal, int result);
    // One frame of the clock in a park with no paths to walk: a walk arrives at once and two animals walking
    // to meet have met; then each animal is processed, so its data orders play in time.
    static void walk_free_frame(const std::vector<UAnimal*>& animals);
    // Lets `a` meet `b` by the rules between units until `a` starts the task (other tasks the rules start are
    // dropped); false when it never does within 800 frames.
    static bool rule_starts(UAnimal& a, UAnimal& b, uint32_t task);
    // The name of the data order the unit runs, or "" when it runs none.
    static std::string order_name(const Unit& unit);

    SmallZoo park;
    uint16_t cage = 0;
    uint16_t tank = 0;
    AnimalClock clock;
    AnimalWorldGame game;
    AnimalWorldEconomy economy; // the park's firm is id 1

private:
    struct Started {
        Started();
        ~Started();
    } started;
    Installed<GameSide> clock_scope{clock};
    Installed<AnimalGameSide> game_scope{game};
    Installed<EconomySide> economy_scope{economy};
    std::deque<AnimalRecord> records;
};

} // namespace test
