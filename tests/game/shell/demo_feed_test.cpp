// Harbour Park's animals kept fed and watered: over three game days, from a few seeds, no animal of the demo
// dies of hunger or thirst, although the lists of its land animals carry those deaths.
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "game/economy/firm.h"
#include "tests/support/game/demo_game.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace test {
namespace {

constexpr uint32_t feed_die_hungry = 15, feed_die_thirsty = 16;

std::vector<UAnimal*> feed_animals(const Zoo& zoo) {
    std::vector<UAnimal*> animals;
    const DynArray& ids = zoo.list(list_animals);
    for (int32_t k = 1; k <= ids.count; ++k)
        if (auto* a = dynamic_cast<UAnimal*>(unit_array.get(static_cast<int32_t>(ids.id_at(k))))) animals.push_back(a);
    return animals;
}

std::string feed_name(const UAnimal& a) {
    const SubspeciesInfo* sub = species_res.get_subspecies(a.block.subspecies);
    return (sub ? std::string(sub->name) : "?") + " " + std::to_string(a.id);
}

class DemoFedAndWatered : public DemoGame, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        if (HasFatalFailure()) return;
        drop_traffic();
        misc.set_seed(GetParam());
    }
};

TEST_P(DemoFedAndWatered, NoAnimalDiesOfHungerOrThirstOverThreeDays) {
    // The deaths stand on the lists of the demo's land animals (the test would see them die).
    std::set<std::string> hunger_listed, thirst_listed;
    const std::vector<UAnimal*> animals = feed_animals(*zoo);
    for (const UAnimal* a : animals)
        if (const AnimalTaskList* list = task_res.find_task_list(static_cast<uint16_t>(a->block.subspecies))) {
            const std::string name = species_res.get_subspecies(a->block.subspecies)->name;
            if (list->find_task(feed_die_hungry)) hunger_listed.insert(name);
            if (list->find_task(feed_die_thirsty)) thirst_listed.insert(name);
        }
    EXPECT_EQ(hunger_listed, (std::set<std::string>{"BEAR", "CAMEL", "ELEPHANT", "GIRAFFE", "GORILLA", "HIPPO", "LION",
                                                    "PANDA", "TIGER", "ZEBRA"}));
    EXPECT_EQ(thirst_listed, (std::set<std::string>{"BEAR", "CAMEL", "GIRAFFE", "LION", "PANDA", "TIGER"}));

    const Firm* firm = firm_array.get(zoo->firm_id);
    ASSERT_NE(firm, nullptr);
    const uint32_t deaths_before = firm->adult_deaths + firm->young_deaths;
    std::vector<std::string> starved;
    for (int pass = 0; pass < 3 * passes_per_day; ++pass) {
        run(1);
        for (const UAnimal* a : feed_animals(*zoo))
            if (a->task.task == feed_die_hungry || a->task.task == feed_die_thirsty)
                starved.push_back(feed_name(*a) + (a->task.task == feed_die_hungry ? " of hunger" : " of thirst") +
                                  " at pass " + std::to_string(pass));
        if (!starved.empty()) break;
    }
    EXPECT_TRUE(starved.empty()) << starved.front();
    EXPECT_EQ(firm->adult_deaths + firm->young_deaths, deaths_before);
    // Every animal the map placed is still in the park.
    const std::vector<UAnimal*> now = feed_animals(*zoo);
    for (const UAnimal* a : animals) EXPECT_NE(std::find(now.begin(), now.end(), a), now.end()) << feed_name(*a);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoFedAndWatered, ::testing::Values(1u, 2u, 3u, 4u));

} // namespace
} // namespace test
