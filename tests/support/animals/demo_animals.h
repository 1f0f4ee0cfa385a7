#pragma once
// The demo's animals in the test world: the built game folder, the task catalogue and the animal world, with
// the demo's animal content loaded last; and a check of the demo's orders against an animation group.
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace test {

class DemoAnimals : public ::testing::Test {
protected:
    GameDataRoot root;
    BuiltTaskCatalogue catalogue;
    AnimalWorld world;
    // Loaded last, after the game folder and the world; unloaded first.
    DemoAnimalContent content;
};

// Every sub-order of the orders plays an action of the group other than its IDLE (in the condition given: a
// swimmer's actions are mapped for COND_SWIM).
void expect_own_actions(const char* group_name, std::initializer_list<const char*> orders, int condition = 0);

} // namespace test
