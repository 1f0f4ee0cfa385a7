// The demo's kangaroos, crocodiles and orcas live their life cycle with the demo content: out of their breeding
// season the rules between units never pair a male and a female for mating; in season they pair them, both play
// the mating order through and lose their wish to mate, and a birth makes a young one of the subspecies that
// gets up with its own newborn order.
#include "animals/animal.h"
#include "animals/animal_task_states.h"

#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "render3d/mesh/bone_name_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LifeCycleCase {
    const char* subspecies;
    const char* group; // its animation group
    int season_month, off_season_month;
    int male_x, male_z, female_x, female_z; // the cage's cells for land animals, the wide tank's for swimmers
};

std::ostream& operator<<(std::ostream& os, const LifeCycleCase& c) { return os << c.subspecies; }

const LifeCycleCase life_cycle_cases[] = {
    {"KANGAROO", "AGKanga", 10, 5, 1, 1, 3, 3},
    {"CROCODIL", "AGCroc", 12, 6, 1, 1, 3, 3},
    // The mother (the later of the two) has room for the calf on the side away from the bull.
    {"ORCA", "AGOrca", 5, 12, 28, 24, 24, 24},
};

class DemoLifeCycle : public ::testing::TestWithParam<LifeCycleCase> {
protected:
    DemoLifeCycle() {
        // The one model of the subspecies' rows, grown and young, with its animation group, so that the orders
        // play their actions for their length (the model table itself is not read).
        sub = species_res.find_subspecies(GetParam().subspecies);
        model_res.init_records(1);
        model_res.records[0].index = 1;
        model_res.records[0].kind = 1;
        model_res.records[0].anim_group = animation_res.find_group(GetParam().group);
        for (char gender : {'M', 'F'})
            for (char age : {'A', 'B'})
                if (SpeciesModelInfo* row = model_species_res.get(model_species_res.find_model(sub, gender, age)))
                    row->model = 1;
        // A tank wide enough for a pair of orcas and their calf (the world's own is 6 cells square).
        world.park.heights(16, 16, 31, 31, -100.0f);
        Tank& wide = *world.park.zoo.tanks.get(world.park.tank(16, 16, 31, 31));
        world.park.water(16, 16, 31, 31, 0.0f);
        wide.cell_count = wide.tank_water_cells = 256;
        misc.set_seed(2469);
        app_game_time_ms = 100000;
        respond_res.init();
    }
    ~DemoLifeCycle() override {
        respond_res.deinit();
        bone_name_res.deinit(); // the bones of the animations the animals played
        model_res.deinit();
        app_game_time_ms = 0;
    }
    UAnimal& grown(char gender, int x, int z) {
        const int row = model_species_res.find_model(sub, gender, 'A');
        EXPECT_GT(row, 0);
        UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), x, z);
        a.block.birth_date = calendar.day_number(1990, 1, 1);
        return a;
    }

    // The rules between units name tasks and read conditions through the units' script answers.
    UnitScriptsInstalled scripts;
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{40, 40};
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
    uint16_t sub = 0;
};

TEST_P(DemoLifeCycle, APairMatesOnlyInSeasonAndItsYoungIsBorn) {
    const LifeCycleCase& c = GetParam();
    ASSERT_GT(sub, 0);
    UAnimal& male = grown('M', c.male_x, c.male_z);
    UAnimal& female = grown('F', c.female_x, c.female_z);
    world.clock.minute = 600;

    world.clock.day = static_cast<uint32_t>(calendar.day_number(2002, c.off_season_month, 10));
    male.block.mating_desire = female.block.mating_desire = 100;
    EXPECT_FALSE(test::AnimalWorld::rule_starts(male, female, animal_task::mate)) << "paired out of season";

    world.clock.day = static_cast<uint32_t>(calendar.day_number(2002, c.season_month, 10));
    const std::vector<UAnimal*> pair{&male, &female};
    // After a mating a birth is one draw in two.
    for (int attempt = 0; attempt < 8 && world.game.births.empty(); ++attempt) {
        SCOPED_TRACE(attempt);
        male.block.mating_desire = female.block.mating_desire = 100;
        ASSERT_TRUE(test::AnimalWorld::rule_starts(male, female, animal_task::mate));
        ASSERT_EQ(female.task.task, animal_task::mate);
        bool mated = false;
        for (int frame = 0;
             frame < 2000 && (male.task.task == animal_task::mate || female.task.task == animal_task::mate); ++frame) {
            test::AnimalWorld::walk_free_frame(pair);
            mated = mated || (test::AnimalWorld::order_name(male) == "ORDER_MATE" &&
                              test::AnimalWorld::order_name(female) == "ORDER_MATE");
        }
        EXPECT_TRUE(mated);
        EXPECT_NE(male.task.task, animal_task::mate);
        EXPECT_EQ(male.block.mating_desire, 0.0f);
        EXPECT_EQ(female.block.mating_desire, 0.0f);
    }
    ASSERT_EQ(world.game.births.size(), 1u);
    auto* young = dynamic_cast<UAnimal*>(unit_array.get(static_cast<int16_t>(world.game.births[0].young)));
    ASSERT_NE(young, nullptr);
    EXPECT_EQ(young->subspecies(), sub);
    EXPECT_EQ(model_species_res.get(young->block.model)->variant, 'B');
    EXPECT_EQ(young->task.task, animal_task::new_born);
    bool stood = false;
    for (int frame = 0; frame < 400 && young->task.task == animal_task::new_born; ++frame) {
        test::AnimalWorld::walk_free_frame({young});
        stood = stood || test::AnimalWorld::order_name(*young) == "ORDER_NEW_BORN";
    }
    EXPECT_TRUE(stood);
    EXPECT_NE(young->task.task, animal_task::new_born);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoLifeCycle, ::testing::ValuesIn(life_cycle_cases),
                         [](const auto& info) { return std::string(info.param.subspecies); });

} // namespace
