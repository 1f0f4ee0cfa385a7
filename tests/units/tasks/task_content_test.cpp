// The demo task data in the built game folder: the task lists of the zebra, the dolphin and every human
// type, the descriptions of the tasks they name, and the TASK constants.
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/biome_res.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a new fixture object, so the whole built catalogue is loaded into the global
// resource objects before every test and taken out again after it.
class DemoTasks : public testing::Test {
protected:
    DemoTasks() {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        catalogue_constants.init();
        // Takes its values from the group TASK of the game-play pack, so game_play_res has to be
        // open by now.
        load_task_constants();
        test::with_std_set([] {
            item_res.init();
            biome_res.init();
            terrain_res.init();
            mix_terrain_res.init();
            species_res.init();
            human_res.init();
            // Task lists find their owners by name among the subspecies and human types. Loaded
            // before those two, every list would be left with owner 0.
            task_res.init();
            task_desc_res.init();
        });
    }
    // Runs in the reverse order of the constructor, so that a resource goes before the ones it was
    // built on.
    ~DemoTasks() override {
        task_desc_res.clear();
        task_res.clear();
        human_res.deinit();
        species_res.deinit();
        mix_terrain_res.deinit();
        terrain_res.deinit();
        biome_res.deinit();
        item_res.deinit();
        catalogue_constants.deinit();
        game_play_res.release();
    }

    // Every entry names a task of the catalogue with a description, and can be drawn.
    template <class List>
    void expect_whole(const List& list, const std::string& owner) {
        // An empty list would slip through the loop below without one check.
        EXPECT_GT(list.count(), 0) << owner;
        for (const auto& e : list.entries) {
            EXPECT_NE(e.task, 0) << owner << " entry " << e.index;
            // An entry without a frequency weighs 0 and can never be drawn.
            EXPECT_NE(e.frequency, nullptr) << owner << " entry " << e.index;
            // An empty description is stored as one blank, so a blank in front marks a task the
            // table leaves without text.
            EXPECT_NE(task_desc_res.text(e.task)[0], ' ') << owner << " task " << e.task;
        }
    }

    // Members are built before the constructor's body runs, so the game folder and the task names
    // stand ready for the init calls.
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
};

TEST_F(DemoTasks, TheZebraTheDolphinAndEveryHumanTypeHaveAWholeList) {
    for (const char* name : {"ZEBRA", "DOLPHIN"}) {
        const AnimalTaskList* list = task_res.find_task_list(species_res.find_subspecies(name));
        ASSERT_NE(list, nullptr) << name;
        expect_whole(*list, name);
        EXPECT_NE(list->find_task(unit_task::animal_sleep), nullptr) << name;
        EXPECT_GT(list->find_task(unit_task::animal_sleep)->viewing_value(), 0.0f) << name;
    }
    // Stops the test on a different count, since the loop below asks for types 1 to 13 by number.
    ASSERT_EQ(human_res.types.count(), 13);
    for (uint16_t type = 1; type <= 13; ++type) {
        const HumanTaskList* list = task_res.find_human_task_list(type);
        ASSERT_NE(list, nullptr) << type;
        expect_whole(*list, human_res.types.get(type)->name);
    }
    // Owner 0 means the list's name matches no subspecies. This looks at all lists of the pack,
    // not just the two animals above.
    for (const AnimalTaskList& list : task_res.animal_lists) EXPECT_NE(list.owner, 0) << list.index;
    for (const HumanTaskList& list : task_res.human_lists) EXPECT_NE(list.owner, 0) << list.index;
}

TEST_F(DemoTasks, DescriptionsCoverTheWholeCatalogue) {
    // Record 0 stands for no task, so the table holds one row more than there are tasks and
    // task_count is the last valid index.
    ASSERT_EQ(task_desc_res.records.size(), static_cast<size_t>(task_count + 1));
    EXPECT_STREQ(task_desc_res.text(unit_task::animal_sleep), "Sleeping");
    EXPECT_STREQ(task_desc_res.text(task_count), "Catching an escaped animal");
}

TEST_F(DemoTasks, EveryTaskConstantIsThere) {
    EXPECT_GT(task_constants.eat, 0.0f);
    // The levels lie a third and two thirds of the way from EAT to 100, so this holds only while
    // EAT is below 100.
    EXPECT_GT(task_constants.eat_level3, task_constants.eat_level2);
    EXPECT_GT(task_constants.drink, 0.0f);
    EXPECT_GT(task_constants.visitor_rest[2], task_constants.visitor_rest[0]);
}

} // namespace
