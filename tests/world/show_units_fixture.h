/*
 * Gives each show test a small zoo with filled global tables, fake units to put in it and a log of
 * posted messages. SetUp builds on the ZooMap base: it fills the catalogue, species, programme and
 * constant tables with simple numbers, fixes the random seed and sets the clock to zero. Tests
 * then add animals and visitors by id, place buildings by position, and read back what was posted.
 * Because the tables are globals, TearDown empties or resets them so that the next test starts
 * from the same state.
 */
#pragma once
// Units for the show and hot-area tests: visitors, staff and animals of the shared fake units, and a park
// built on ZooMap with a theater, an education centre and a stand. Posted messages are recorded.
#include "data/career/education_res.h"
#include "data/game_side.h"
#include "data/living/species_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "tests/support/world/fake_units.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/attractions/education_center.h"
#include "world/items/item_constants.h"
#include "world/world_object.h"

#include <string>
#include <vector>

namespace test {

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
        // A null text is stored as an empty string, because building a std::string from a null
        // pointer is undefined.
        log.push_back({type, unit, firm, text ? text : ""});
    }

private:
    std::vector<PostedMessage>& log;
};

// The units of the show tests: a death of old age reads as the text a unit builds from the theater's name;
// visitors see the items in `nearby` from every block and would use all but `no_task_item`.
class ShowUnits : public FakeUnits {
public:
    const char* old_age_death_text(const UAnimal&, const char* theater) override {
        // The text is kept in a member because the caller gets a raw pointer, which stays valid
        // only until the next call rebuilds the string.
        death_text = std::string("Old Stripes died peacefully at ") + theater;
        return death_text.c_str();
    }
    void collect_nearby_items(Zoo&, int, int, DynArray& list, int flag) override {
        EXPECT_EQ(flag, 1);
        for (uint32_t id : nearby) list.add(&id);
    }
    // With `no_task_item` left at 0, an item with a nonzero id gets task 17. Setting it to an
    // item's id leaves that item with no task.
    uint32_t item_task(const Item& it) override { return it.id == no_task_item ? 0 : 17; }

    std::string death_text;
    std::vector<uint32_t> nearby;
    uint32_t no_task_item = 0;
};

class ShowPark : public ZooMap {
protected:
    // These are one-based positions in the catalogue built by SetUp, so the constants and the
    // catalogue entries must stay in the same order.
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
        // The two subspecies share a maximum age but differ in price, so a result based on price
        // shows which one was used.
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
        // A fixed seed makes the random draws repeat from run to run.
        misc.set_seed(12345);
        world_game_minute = 0;
    }
    void TearDown() override {
        current = nullptr;
        ZooMap::TearDown();
        species_res.deinit();
        education_res.deinit();
        item_constants = ItemConstants();
        world_game_minute = 0;
    }

    FakeUnit* find(uint16_t id) { return units.at(id); }
    uint16_t animal(uint16_t id, float training, float rating, float age = 5.0f, uint16_t subspecies = 1) {
        FakeUnit& u = units.add(id, UnitKind::animal);
        u.training = training;
        u.rating = rating;
        u.age = age;
        u.subspecies = subspecies;
        // The price is copied from the subspecies table, so SetUp must have run and `subspecies`
        // must be 1 or 2, giving 2000 or 5000.
        u.price = species_res.get_subspecies(subspecies)->price;
        return id;
    }
    uint16_t visitor(uint16_t id, uint16_t watched = 0) {
        units.add(id, UnitKind::visitor).watched = watched;
        return id;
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

    ShowUnits units;
    // Members are destroyed in reverse order, so each installer and the message log must be
    // declared after the object it refers to.
    InstalledUnits installed_units{units};
    std::vector<PostedMessage> messages;
    PostedMessages message_log{messages};
    Installed<GameSide> message_scope{message_log};
};

} // namespace test
