// The demo animals of the built game folder sleep with animations of their own: the zebra lies down,
// sleeps and gets up; the dolphin floats asleep at the surface.
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "engine/app_globals.h"
#include "render3d/mesh/bone_name_res.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t task = 5;
constexpr uint32_t tick_ms = 100;

// An action the unit played and how long it played, in game milliseconds.
struct Played {
    uint16_t kind;
    uint32_t ms;
};

class DemoSleep : public testing::Test {
protected:
    DemoSleep() {
        animation_res.init();
        model_species_res.init_records(2);
        model_species_res.get(marine_row)->marine = 1;
        app_game_time_ms = 100000;
        world_frame_game_ms = tick_ms;
    }
    ~DemoSleep() override {
        model_species_res.deinit();
        animation_res.deinit();
        bone_name_res.deinit(); // the animations' bones
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }

    // An animal of the group (and condition) given the sleep order where it stands, rested already.
    test::FixtureUnit& sleeper(const char* group, const char* condition, uint16_t model_row, int32_t mode) {
        test::FixtureUnit& u = park.add_unit(species_class(49), 2, 2);
        u.animation_group = animation_res.find_group(group);
        u.condition = condition ? animation_res.find_condition_index(condition) : 0;
        u.species_model_row = model_row;
        u.set_task(task, mode);
        EXPECT_EQ(u.set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, -999), 1);
        return u;
    }
    // The actions played until the order ends, each checked to play its own animation of its own name.
    static std::vector<Played> sleep(test::FixtureUnit& u) {
        std::vector<Played> out{{u.action.kind, 0}};
        for (int t = 0; t < 400 && u.order_count > 0; ++t) {
            app_game_time_ms += tick_ms;
            u.process_action();
            out.back().ms += tick_ms;
            if (u.action.kind != out.back().kind) out.push_back({u.action.kind, 0});
        }
        EXPECT_EQ(u.order_count, 0);
        return out;
    }
    static void expect_own_animation(test::FixtureUnit& u, uint16_t kind, const char* name) {
        const AnimationMapping* m = animation_res.find_mapping(u.animation_group, kind, u.condition, 0);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->action, kind) << name;
        EXPECT_STREQ(m->anim_name, name);
    }

    static constexpr uint16_t marine_row = 2;
    test::GameDataRoot root;
    test::SmallZoo park{8, 8};
    test::RecordingTasks tasks{task};
};

TEST_F(DemoSleep, TheZebraLiesDownSleepsAndGetsUpOverItsAnimations) {
    test::FixtureUnit& zebra = sleeper("AGZebra", nullptr, 0, 0);
    ASSERT_GT(zebra.animation_group, 0);
    const struct {
        uint16_t kind;
        const char* name;
        uint32_t ms; // the animation's length
    } steps[] = {{9, "SLEEP_DOWN", 1600}, {11, "SLEEPING", 2000}, {8, "SLEEP_UP", 1600}};
    for (const auto& s : steps) expect_own_animation(zebra, s.kind, s.name);
    const std::vector<Played> played = sleep(zebra);
    ASSERT_EQ(played.size(), 4u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(played[k].kind, steps[k].kind);
        EXPECT_GE(played[k].ms, steps[k].ms) << steps[k].name;
        EXPECT_LT(played[k].ms, steps[k].ms + 2 * tick_ms) << steps[k].name;
    }
    EXPECT_EQ(played[3].kind, action_kind::idle);
}

// A dolphin whose sleep task floats it (parameter 3) idles, rises to the surface, floats and dips again.
TEST_F(DemoSleep, TheDolphinFloatsAsleepAtTheSurface) {
    test::FixtureUnit& dolphin = sleeper("AGDolph", "COND_SWIM", marine_row, 3);
    ASSERT_GT(dolphin.animation_group, 0);
    dolphin.in_water = 1;
    EXPECT_TRUE(dolphin.asleep);
    const struct {
        uint16_t kind;
        const char* name;
    } steps[] = {{1103, "IDLE_TO_FLOAT"}, {1104, "FLOAT"}, {1105, "FLOAT_TO_IDLE"}};
    for (const auto& s : steps) expect_own_animation(dolphin, s.kind, s.name);
    const std::vector<Played> played = sleep(dolphin);
    ASSERT_EQ(played.size(), 5u);
    EXPECT_EQ(played[0].kind, action_kind::idle);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(played[k + 1].kind, steps[k].kind);
        EXPECT_GE(played[k + 1].ms, 1000u) << steps[k].name;
    }
    EXPECT_FALSE(dolphin.asleep);
}

} // namespace
