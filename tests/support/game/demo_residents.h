#pragma once
// Harbour Park's residents: the map's animals and staff loaded into the park (DemoResidents) or started as the
// game runs the demo (DemoResidentDay), and the lookups the residents' tests share.
#include "animals/animal.h"
#include "tests/support/game/demo_game.h"
#include "tests/support/platform/test_env.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// The map's residents: its animals, the young among them, and every unit with the staff.
constexpr int demo_animals = 38, demo_young = 7, demo_staff = 8, demo_units = demo_animals + demo_staff;

// The units of one of the zoo's lists.
std::vector<Unit*> listed(const Zoo& zoo, ZooIdList which);

// The listed animals that the class query answers for, in list order, as that class.
template <class T = UAnimal>
std::vector<T*> animals_of_class(const Zoo& zoo, UAnimal* (UAnimal::*is_of_class)()) {
    std::vector<T*> found;
    for (Unit* u : listed(zoo, list_animals))
        if (auto* a = dynamic_cast<UAnimal*>(u); a && (a->*is_of_class)()) found.push_back(static_cast<T*>(a));
    return found;
}

// The last listed animal of the class, or null.
template <class T = UAnimal>
T* animal_of_class(const Zoo& zoo, UAnimal* (UAnimal::*is_of_class)()) {
    const std::vector<T*> found = animals_of_class<T>(zoo, is_of_class);
    return found.empty() ? nullptr : found.back();
}

// The map's own animals still in the zoo's list. The troops breed as the park ticks (gorillas are in season
// all year) and a newborn is no animal of the map, so a birth neither hides an animal that left nor counts
// as one.
int map_animals_listed(const Zoo& zoo);

// Every one of the animals is still in the zoo's list (a birth adds to the list, which is no leaving). One that
// left is gone from memory: the message names its place in the list, never reads the unit.
void expect_none_left(const Zoo& zoo, const std::vector<Unit*>& animals);

// The data order the unit plays, empty when none of the data's is first in its queue.
std::string data_order_playing(const Unit& u);

// The map's residents loaded into the park with the catalogues they need, the units' answers installed.
class DemoResidents : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    GameDataRoot root;
};

// The residents as the game runs them: the demo started as ./run starts it, the game clock stepped with the
// park in the main loop's passes, and a seed of the test's own.
class DemoResidentDay : public DemoDay {};

} // namespace test
