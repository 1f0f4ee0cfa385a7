// Faults seen in the running demo park, each checked over a demo day on the game's own clock: the
// dolphins swim about their tank and eat its fish, and the fish the specialist pours; the brown bear eats
// its meat, a portion a meal.
#include "animals/animal.h"
#include "animals/species/bear.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "tests/support/game/demo_game.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test {
namespace {

std::vector<UAnimal*> demo_fault_animals(const Zoo& zoo) {
    std::vector<UAnimal*> animals;
    const DynArray& ids = zoo.list(list_animals);
    for (int32_t k = 1; k <= ids.count; ++k)
        if (auto* a = dynamic_cast<UAnimal*>(unit_array.get(static_cast<int32_t>(ids.id_at(k))))) animals.push_back(a);
    return animals;
}

// The portions of the items of a record name lying on cells that pass the test, with their ids.
template <class Where>
int demo_fault_portions(Zoo& zoo, const char* name, Where&& where, std::vector<uint32_t>* ids = nullptr) {
    int portions = 0;
    for (int32_t k = 1; k <= zoo.item_count(1); ++k)
        if (const Item* it = zoo.item(k, 1);
            it && it->info() && std::string(it->info()->name) == name && where(*zoo.cell(it->x, it->y))) {
            portions += it->portions;
            if (ids) ids->push_back(it->id);
        }
    return portions;
}

// A fish lying where the test looks: the plain fish of the map and the ones the specialist pours (named by
// kind and size), with what tells it from a later item given its id once it is eaten up and gone.
struct DemoFaultFish {
    uint32_t id;
    std::string name;
    int16_t x, y;
    int portions;
};

template <class Where>
std::vector<DemoFaultFish> demo_fault_fish(Zoo& zoo, Where&& where) {
    std::vector<DemoFaultFish> fish;
    for (int32_t k = 1; k <= zoo.item_count(1); ++k) {
        const Item* it = zoo.item(k, 1);
        if (!it || !it->info() || !where(*zoo.cell(it->x, it->y))) continue;
        const std::string name = it->info()->name;
        if (name == "FISH" || name.rfind("FISH_", 0) == 0) fish.push_back({it->id, name, it->x, it->y, it->portions});
    }
    return fish;
}

// The portions gone between two looks: a fish's portions only fall, so a fish under the same id with
// another name, another place or more portions is a new one, and the old one was eaten up.
int demo_fault_portions_taken(const std::vector<DemoFaultFish>& before, const std::vector<DemoFaultFish>& after) {
    int taken = 0;
    for (const DemoFaultFish& b : before) {
        const auto same = std::find_if(after.begin(), after.end(), [&](const DemoFaultFish& a) {
            return a.id == b.id && a.name == b.name && a.x == b.x && a.y == b.y && a.portions <= b.portions;
        });
        taken += b.portions - (same == after.end() ? 0 : same->portions);
    }
    return taken;
}

// A meal sets the hunger to 0; on the running clock it may have risen a little again by the pass's end.
bool demo_fault_ate(float before, float after) { return before >= 20.0f && after < before / 2; }

class DemoFaults : public DemoDay {};

TEST_F(DemoFaults, TheDolphinsSwimAboutAndEatTheFishInTheirTank) {
    const uint16_t dolphin = species_res.find_subspecies("DOLPHIN");
    std::vector<UAnimal*> dolphins;
    for (UAnimal* a : demo_fault_animals(*zoo))
        if (a->subspecies() == dolphin) dolphins.push_back(a);
    ASSERT_EQ(dolphins.size(), 2u);
    const uint16_t tank = dolphins[0]->cell_tank_id();
    ASSERT_NE(tank, 0);
    const auto in_tank = [&](const ZooCell& c) { return c.tank_id() == tank; };
    std::vector<DemoFaultFish> fish = demo_fault_fish(*zoo, in_tank);
    ASSERT_FALSE(fish.empty());
    int taken = 0; // portions gone from the fish, the ones the specialist pours on the way too

    // Every swimmer of the tank may eat the fish.
    std::vector<UAnimal*> eaters;
    for (UAnimal* a : demo_fault_animals(*zoo))
        if (a->cell_tank_id() == tank) eaters.push_back(a);
    for (UAnimal* d : dolphins) d->block.hungry_level = 90.0f;
    std::vector<int> meals(eaters.size());
    std::vector<std::set<std::pair<int, int>>> cells(dolphins.size());
    for (int pass = 0; pass < passes_per_day / 2; ++pass) {
        std::vector<float> hungry;
        for (const UAnimal* a : eaters) hungry.push_back(a->block.hungry_level);
        run(1);
        std::vector<DemoFaultFish> now = demo_fault_fish(*zoo, in_tank);
        taken += demo_fault_portions_taken(fish, now);
        fish = std::move(now);
        for (size_t k = 0; k < eaters.size(); ++k) meals[k] += demo_fault_ate(hungry[k], eaters[k]->block.hungry_level);
        for (size_t k = 0; k < dolphins.size(); ++k) cells[k].insert({dolphins[k]->cell_x, dolphins[k]->cell_z});
    }
    int eaten = 0;
    for (size_t k = 0; k < eaters.size(); ++k) eaten += meals[k];
    for (size_t k = 0; k < dolphins.size(); ++k) {
        const UAnimal& d = *dolphins[k];
        EXPECT_GE(cells[k].size(), 2u) << "dolphin " << d.id << " never left its cell (seed " << test_seed() << ")";
        EXPECT_TRUE(d.block.animal_flags & UAnimal::flag_has_eaten) << "dolphin " << d.id << " never ate";
        EXPECT_EQ(d.cell_tank_id(), tank);
    }
    EXPECT_EQ(taken, eaten) << "each meal takes one portion of fish";
}

// The brown bear, kept hungry, eats the meat in its enclosure through both its meals (at the meat, or picked
// up and carried off): each meal takes one portion, the picked-up piece as it is bitten off.
TEST_F(DemoFaults, TheBearEatsItsMeatAPortionAMeal) {
    UBear* bear = nullptr;
    for (UAnimal* a : demo_fault_animals(*zoo))
        if (!bear && a->subspecies() == species_res.find_subspecies("BEAR")) bear = dynamic_cast<UBear*>(a);
    ASSERT_NE(bear, nullptr);
    const Cage* home = bear->get_cage();
    ASSERT_NE(home, nullptr);
    const auto in_cage = [&](const ZooCell& c) { return c.cage_id() == home->id; };
    const int meat_before = demo_fault_portions(*zoo, "MEAT_CHUNK", in_cage);
    ASSERT_GT(meat_before, 2);

    constexpr uint32_t animal_eat = 5, bear_eat = 64;
    // Sated at the start, so that each meal counted is one the test set, not one the bear chose itself.
    bear->block.hungry_level = 0;
    std::set<uint32_t> ways;
    int meals = 0;
    for (int pass = 0; pass < passes_per_day && meals < 2; ++pass) {
        // Hungry again once a meal is over, sent the way it has not eaten yet (a bear hungry from the start
        // takes a way of its own choosing first).
        if (bear->block.hungry_level < 20 && bear->task.task != animal_eat && bear->task.task != bear_eat) {
            bear->block.hungry_level = 90;
            bear->stop_task(0);
            bear->set_task(ways.count(bear_eat) ? animal_eat : bear_eat, 0);
        }
        const uint32_t task = bear->task.task;
        const float hungry = bear->block.hungry_level;
        run(1);
        if (demo_fault_ate(hungry, bear->block.hungry_level)) {
            ++meals;
            ways.insert(task);
            const int meat = demo_fault_portions(*zoo, "MEAT_CHUNK", in_cage);
            EXPECT_EQ(meat_before - meat, meals) << "after meal " << meals << " in task " << task;
        }
    }
    EXPECT_EQ(meals, 2) << "seed " << test_seed();
    EXPECT_EQ(ways, (std::set<uint32_t>{animal_eat, bear_eat}));
    EXPECT_EQ(bear->carrying_food, 0);
    EXPECT_EQ(bear->get_cage(), home);
}

// Once the map's fish are eaten the specialist pours fish into the tank, and the dolphins eat them: the
// poured fish are meals with their servings, and the tank's food count falls as they are eaten, so that the
// specialist comes back with more.
TEST_F(DemoFaults, TheDolphinsEatTheFishTheSpecialistPours) {
    const uint16_t dolphin = species_res.find_subspecies("DOLPHIN");
    std::vector<UAnimal*> dolphins;
    for (UAnimal* a : demo_fault_animals(*zoo))
        if (a->subspecies() == dolphin) dolphins.push_back(a);
    ASSERT_EQ(dolphins.size(), 2u);
    Tank* tank = zoo->tanks.get(dolphins[0]->cell_tank_id());
    ASSERT_NE(tank, nullptr);
    const auto in_tank = [&](const ZooCell& c) { return c.tank_id() == tank->id; };
    // The map's own fish taken away: the tank waits for the specialist.
    std::vector<uint32_t> map_fish;
    demo_fault_portions(*zoo, "FISH", in_tank, &map_fish);
    for (uint32_t id : map_fish) zoo->remove_item(item_array.item(id), false, false, false);
    const auto poured = [&](std::vector<uint32_t>* ids = nullptr) {
        int portions = 0;
        for (const char* name : {"FISH_1_L", "FISH_2_L", "FISH_3_L", "FISH_1_S", "FISH_2_S", "FISH_3_S"})
            portions += demo_fault_portions(*zoo, name, in_tank, ids);
        return portions;
    };
    ASSERT_GE(run_until(
                  passes_per_day, [&] { return tank->food_count > 0; }, "the specialist's pour"),
              0);
    std::vector<uint32_t> fish;
    const int portions_poured = poured(&fish);
    ASSERT_FALSE(fish.empty());
    EXPECT_EQ(portions_poured, static_cast<int>(fish.size()) * item_constants.food_servings)
        << "every poured fish comes with its servings";
    const int16_t count_poured = tank->food_count;
    ASSERT_GE(run_until(
                  passes_per_day, [&] { return poured() < portions_poured; }, "a dolphin's meal of poured fish"),
              0);
    EXPECT_LT(tank->food_count, count_poured) << "a meal from the water lowers the tank's food count";
}

} // namespace
} // namespace test
