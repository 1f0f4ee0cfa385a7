// The demo flocks: the scripts, the steering sections and the models they name.
#include "data/data_install.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "tests/support/platform/test_env.h"
#include "world/nature/flock_list.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Installs the game's own data, adds one flock by the DEFAULT script and one by BIRDS, and checks
// the kinds, steering values and model names that come out. Resources are opened before the zoo
// and flocks that draw on them, and everything is cleared in the reverse order at the end.
TEST(FlockContent, ButterfliesAndBirdsWithTheirModels) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    install_data(); // the engine's models find their entries in the catalogues
    animation_res.init();
    model_res.init();
    ASSERT_NE(zoo_list.add(nullptr, 1, 32, 32), nullptr);
    const Flock& b = *flock_list.flock(flock_list.add(1, 10, 10, 10, 10, 30.0f, "DEFAULT"));
    EXPECT_EQ(b.kind, Flock::butterfly);
    EXPECT_GT(b.max_speed, 0.0f);
    EXPECT_GT(b.def_range, 0.0f);
    EXPECT_EQ(b.use_truth, 0);
    EXPECT_EQ(b.react_enemy, 1);
    EXPECT_GT(b.member_count, 0);
    const Flock& s = *flock_list.flock(flock_list.add(1, 10, 10, 10, 10, 30.0f, "BIRDS"));
    EXPECT_EQ(s.kind, Flock::bird);
    EXPECT_EQ(s.use_truth, 1);
    EXPECT_LE(s.group_count, game_play_res.get_int("FLOCK", "MAXFLOCK"));
    for (const char* section : {"BUTTERFL", "BIRD"}) {
        std::string prefix = game_play_res.text(section, "FPREFIX");
        // The text may start with blanks, which are skipped before "1" is added to form the model
        // name. With nothing but blanks, find_first_not_of gives npos and substr throws, so a
        // missing prefix fails the test.
        std::string name = prefix.substr(prefix.find_first_not_of(' ')) + "1";
        EXPECT_NE(model_res.find_model(name.c_str(), 1), 0) << name;
        EXPECT_GE(game_play_res.get_int(section, "MAXNUM"), 1);
    }
    flock_list.clear();
    zoo_list.clear();
    model_res.deinit();
    animation_res.deinit();
    uninstall_data();
    game_play_res.release();
}

} // namespace
