// The species the demo park has no animals of, each in a home that fits it in a park of the test's own: the
// koala in a fenced enclosure with a water trough, the sea animals in glass tanks with their food. Started
// hungry and thirsty, each lives a game day as the game runs it: it eats (and the koala drinks) within
// bounds, sleeps through part of the night, and stays at home.
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "game/shell/game.h"
#include "tests/support/game/demo_game.h"
#include "tests/support/game/demo_residents.h"
#include "tools/zoo_map_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {
namespace {

// A glass tank over x1..x2, z1..z2: its basin, sea bed and water, food of the kind given, and its stair on
// the west side.
std::string tank(int x1, int z1, int x2, int z2, const char* food) {
    const std::string r =
        std::to_string(x1) + " " + std::to_string(z1) + " " + std::to_string(x2) + " " + std::to_string(z2);
    std::string t = "terrain Seabed " + std::to_string(x1) + " " + std::to_string(z1) + " " + std::to_string(x2 + 1) +
                    " " + std::to_string(z2 + 1) + "\n";
    t += "height -64 " + std::to_string(x1 + 1) + " " + std::to_string(z1 + 1) + " " + std::to_string(x2) + " " +
         std::to_string(z2) + "\n";
    t += "water pool -16 " + r + "\n";
    for (int k = 0; k < 4; ++k)
        t += std::string("item ") + food + " " + std::to_string(x1 + 3 + (k % 2) * 5) + " " +
             std::to_string(z1 + 3 + (k / 2) * 5) + "\n";
    t += "tank GLASS_C 0 " + r + " anchor=" + std::to_string(x1) + "," + std::to_string(z1) + " stair=6," +
         std::to_string(x1) + "," + std::to_string((z1 + z2) / 2) + "\n";
    return t;
}

// A wooden fence round x1..x2, z1..z2.
std::string fence(int x1, int z1, int x2, int z2) {
    std::string t;
    for (int x = x1; x <= x2; ++x)
        t += "item WOOD_1 " + std::to_string(x) + " " + std::to_string(z1) + "\nitem WOOD_1 " + std::to_string(x) +
             " " + std::to_string(z2) + "\n";
    for (int z = z1 + 1; z < z2; ++z)
        t += "item WOOD_1 " + std::to_string(x1) + " " + std::to_string(z) + " o=2\nitem WOOD_1 " + std::to_string(x2) +
             " " + std::to_string(z) + " o=2\n";
    return t;
}

// The park: the peaceful sea mammals share the big tank, the open-ocean fish another, the reef fish a third
// (a shark or a moray would eat them), the moray and the octopus a tank each; the koala its enclosure.
std::string species_park() {
    std::string t = "size 64 48\ngroup 1\nmap_terrain Grass\nentry 28 44 35 46\nvisitors 0\nterrain Grass\n";
    t += tank(1, 1, 14, 12, "FISH");
    t += tank(17, 1, 30, 12, "FISH");
    t += tank(33, 1, 42, 10, "FISH");
    t += tank(45, 1, 54, 10, "FISH");
    t += tank(1, 16, 10, 25, "FISH");
    t += fence(20, 20, 30, 30) + "item WATER_TROUGH 22 22\n";
    t += "animal NARWHAL F 6 4 age=3500 heading=2\nanimal MANATEE F 8 9 age=3000 heading=2\n"
         "animal DUGONG M 11 5 age=4000 heading=6\n";
    t += "animal BSHARK F 21 4 age=2800 heading=2\nanimal OARFISH M 25 9 age=2200 heading=2\n"
         "animal SUNFISH F 27 5 age=3500 heading=6\n";
    t += "animal CANTH F 36 4 age=600 heading=2\nanimal REEFFISH M 39 7 age=1100 heading=6\n";
    t += "animal EEL F 49 5 age=2200 heading=2\n";
    t += "animal OCTOPUS F 5 20 age=600 heading=2\n";
    t += "animal KOALA F 25 25 age=1100 heading=2\n";
    return t;
}

class SpeciesParkDay : public DemoGame {
protected:
    // The map is in the game folder before the game lists its maps.
    void SetUp() override {
        tools::ZooMapSource source;
        std::string error;
        ASSERT_TRUE(tools::parse_zoo_map(species_park(), source, error)) << error;
        const std::vector<uint8_t> bytes = tools::write_zoo_map(source, 26);
        dir.write("ZOO/SPECIES.ZOO", std::string(bytes.begin(), bytes.end()));
        DemoGame::SetUp();
    }
    void start_park() override {
        FreeGameSettings settings;
        settings.cash = 1000000;
        settings.species_share = 100;
        settings.map_file = "SPECIES";
        settings.keep_map_units = true;
        GameRequest request;
        request.settings = &settings;
        ASSERT_TRUE(game.start_game(request));
    }
};

// What an animal did in the day.
struct AnimalDay {
    UAnimal* animal = nullptr;
    uint16_t home_cage = 0, home_tank = 0;
    int meals = 0, drinks = 0, sleeping_passes = 0;
    bool left_home = false;
};

TEST_F(SpeciesParkDay, EachNewSpeciesEatsDrinksAndSleepsInItsHome) {
    const char* codes[] = {"KOALA",    "BSHARK",  "CANTH",   "DUGONG",  "EEL",    "OCTOPUS",
                           "REEFFISH", "MANATEE", "NARWHAL", "OARFISH", "SUNFISH"};
    constexpr uint32_t sleep_task = 1;
    std::vector<AnimalDay> days;
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        const uint16_t sub = species_res.find_subspecies(code);
        ASSERT_GT(sub, 0);
        UAnimal* found = nullptr;
        for (Unit* u : listed(*zoo, list_animals))
            if (u->subspecies() == sub) found = dynamic_cast<UAnimal*>(u);
        ASSERT_NE(found, nullptr) << "the map's animal was not placed";
        AnimalDay d;
        d.animal = found;
        d.home_cage = found->cell_cage_id();
        d.home_tank = found->cell_tank_id();
        // The koala in its enclosure, every sea animal in the water of a tank.
        if (std::string(code) == "KOALA") {
            EXPECT_NE(d.home_cage, 0);
            EXPECT_EQ(d.home_tank, 0);
        } else {
            EXPECT_NE(d.home_tank, 0);
            EXPECT_TRUE(found->is_marine());
        }
        found->block.hungry_level = 80.0f;
        found->block.thirsty_level = 80.0f;
        days.push_back(d);
    }
    const uint16_t koala = species_res.find_subspecies("KOALA");

    for (int pass = 0; pass < passes_per_day; ++pass) {
        std::vector<float> hungry, thirsty;
        for (const AnimalDay& d : days) {
            hungry.push_back(d.animal->block.hungry_level);
            thirsty.push_back(d.animal->block.thirsty_level);
        }
        run(1);
        for (size_t k = 0; k < days.size(); ++k) {
            AnimalDay& d = days[k];
            const UAnimal& a = *d.animal;
            // A meal or a drink takes the level down at once; the day only ever raises it slowly.
            if (a.block.hungry_level < hungry[k] - 10.0f) ++d.meals;
            if (a.block.thirsty_level < thirsty[k] - 10.0f) ++d.drinks;
            if (a.task.task == sleep_task) ++d.sleeping_passes;
            if (d.home_tank && a.cell_tank_id() != d.home_tank) d.left_home = true;
            if (d.home_cage && a.cell_cage_id() != d.home_cage && a.cell_cage_id() != 0) d.left_home = true;
        }
    }
    for (const AnimalDay& d : days) {
        const std::string name = species_res.get_subspecies(d.animal->subspecies())->name;
        SCOPED_TRACE(name);
        EXPECT_GE(d.meals, 1) << "never ate";
        EXPECT_LE(d.meals, 12) << "ate without end";
        if (d.animal->subspecies() == koala) {
            EXPECT_GE(d.drinks, 1) << "never drank";
            EXPECT_LE(d.drinks, 8) << "drank without end";
        }
        EXPECT_GE(d.sleeping_passes, 2 * passes_per_hour) << "slept less than two hours";
        EXPECT_LE(d.sleeping_passes, 22 * passes_per_hour) << "slept all day";
        EXPECT_FALSE(d.left_home);
    }
}

} // namespace
} // namespace test
