#pragma once
// Units for the show and hot-area tests: visitors, staff and animals kept by id in a table, reached
// through the unit hooks, and a park built on ZooMap with a theater, an education centre and a stand.
// Removals and posted messages are recorded.
#include "data/education_res.h"
#include "data/game_side.h"
#include "data/species_res.h"
#include "engine/misc.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/items/animal_theater.h"
#include "world/items/education_center.h"
#include "world/items/item_constants.h"
#include "world/world_object.h"

#include <map>
#include <string>
#include <vector>

namespace test {

struct FakeShowUnit {
    UnitKind kind = UnitKind::other;
    uint16_t subspecies = 1;
    float age = 1.0f;
    float training = 0.0f;
    float rating = 0.0f;
    uint32_t assigned_item = 0;
    uint16_t watched = 0; // visitors
};

struct PostedMessage {
    int type;
    uint16_t unit;
    uint16_t firm;
    std::string text;
};

// The game's message log, recording what is posted.
class PostedMessages : public GameSide {
public:
    explicit PostedMessages(std::vector<PostedMessage>& log) : log(log) {}
    void post_message(int type, uint16_t unit, uint16_t firm, const char* text) override {
        log.push_back({type, unit, firm, text ? text : ""});
    }

private:
    std::vector<PostedMessage>& log;
};

class ShowPark : public ZooMap {
protected:
    static constexpr int16_t theater_info = 1, centre_info = 2, stand_info = 3, bench_info = 4, lookout_info = 5,
                             glass_tank_info = 6, floor_piece_info = 7;
    static constexpr float max_age = 20.0f; // old at 16

    static inline ShowPark* current = nullptr;

    void SetUp() override {
        ZooMap::SetUp();
        current = this;
        build_item_catalogue({{"ANIMAL_SHOW", 6, 92, 4, 4, 0, 0, 9000.0f},
                              {"EDUCATION_CENTRE", 6, 127, 3, 3, 0, 0, 6000.0f},
                              {"FOOD_STAND", 31, 1, 2, 2, 0, 0, 1500.0f},
                              {"PARK_BENCH", 2, 3, 2, 1, 0, 0, 150.0f},
                              {"SEA_LOOKOUT", 6, 259, 1, 1, 0, 0, 400.0f},
                              {"GLASS_C", 41, 193, 1, 1, 0, 0, 200.0f},
                              {"TANK_FLOOR", 41, 294, 1, 1, 0, 0, 50.0f}});
        info(lookout_info).experience = 4.0f;
        std::strcpy(info(theater_info).display_name, "Animal Show");
        info(theater_info).max_inside_count = 40;
        info(theater_info).experience = 7.0f;
        std::strcpy(info(centre_info).display_name, "Education Centre");
        info(centre_info).experience = 5.0f;
        info(stand_info).experience = 3.0f;

        species_res.subspecies.reset(2);
        for (int k = 1; k <= 2; ++k) species_res.get_subspecies(k)->max_age = max_age;
        species_res.get_subspecies(1)->price = 2000.0f;
        species_res.get_subspecies(2)->price = 5000.0f;

        education_res.programmes.reset(2);
        education_res.get_programme(1)->enjoyment = 5;
        education_res.get_programme(2)->enjoyment = 8;

        item_constants.theater_animals = 10.0f;
        item_constants.theater_rating = 0.5f;
        item_constants.education_animals = 4.0f;
        item_constants.education_rating = 2.0f;
        item_constants.living_cost = 1.5f;
        misc.set_seed(12345);
        world_game_minute = 0;
        install_hooks();
    }
    void TearDown() override {
        current = nullptr;
        ZooMap::TearDown();
        species_res.deinit();
        education_res.deinit();
        item_constants = ItemConstants();
        world_game_minute = 0;
    }

    static FakeShowUnit* find(uint16_t id) {
        auto f = current->units.find(id);
        return f == current->units.end() ? nullptr : &f->second;
    }
    static const FakeShowUnit& of(const UAnimal& a) { return *reinterpret_cast<const FakeShowUnit*>(&a); }

    void install_hooks() {
        unit_hooks.get = [](uint16_t id) { return reinterpret_cast<Unit*>(find(id)); };
        unit_hooks.kind = [](const Unit* u) { return reinterpret_cast<const FakeShowUnit*>(u)->kind; };
        unit_hooks.animal = [](uint16_t id) {
            FakeShowUnit* u = find(id);
            return u && u->kind == UnitKind::animal ? reinterpret_cast<UAnimal*>(u) : nullptr;
        };
        unit_hooks.animal_subspecies = [](const UAnimal& a) { return of(a).subspecies; };
        unit_hooks.animal_age = [](const UAnimal& a) { return of(a).age; };
        unit_hooks.animal_training = [](const UAnimal& a) { return of(a).training; };
        unit_hooks.animal_rating = [](const UAnimal& a) { return of(a).rating; };
        unit_hooks.animal_assigned_item = [](const UAnimal& a) { return of(a).assigned_item; };
        unit_hooks.old_age_death_text = [](const UAnimal&, const char* theater) {
            current->death_text = std::string("Old Stripes died peacefully at ") + theater;
            return current->death_text.c_str();
        };
        unit_hooks.watched_animal = [](const Unit* v) { return reinterpret_cast<const FakeShowUnit*>(v)->watched; };
        unit_hooks.subspecies_price = [](const Unit* u) {
            return species_res.get_subspecies(reinterpret_cast<const FakeShowUnit*>(u)->subspecies)->price;
        };
        unit_hooks.remove_unit = [](Zoo&, Unit* u, bool refund) {
            for (auto it = current->units.begin(); it != current->units.end(); ++it)
                if (&it->second == reinterpret_cast<FakeShowUnit*>(u)) {
                    current->removed.push_back({it->first, refund});
                    current->units.erase(it);
                    return;
                }
        };
    }

    uint16_t add_unit(uint16_t id, FakeShowUnit u) {
        units[id] = u;
        return id;
    }
    uint16_t animal(uint16_t id, float training, float rating, float age = 5.0f, uint16_t subspecies = 1) {
        FakeShowUnit u;
        u.kind = UnitKind::animal;
        u.training = training;
        u.rating = rating;
        u.age = age;
        u.subspecies = subspecies;
        return add_unit(id, u);
    }
    uint16_t visitor(uint16_t id, uint16_t watched = 0) {
        FakeShowUnit u;
        u.kind = UnitKind::visitor;
        u.watched = watched;
        return add_unit(id, u);
    }

    AnimalTheater& place_theater(int x = 4, int z = 4) {
        Item* it = zoo.add_item(theater_info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it->as_animal_theater();
    }
    EducationCenter& place_centre(int x = 12, int z = 4) {
        Item* it = zoo.add_item(centre_info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it->as_education_center();
    }

    struct Removal {
        uint16_t id;
        bool refund;
    };
    std::map<uint16_t, FakeShowUnit> units;
    std::vector<Removal> removed;
    std::vector<PostedMessage> messages;
    PostedMessages message_log{messages};
    Installed<GameSide> message_scope{message_log};
    std::string death_text;
};

} // namespace test
