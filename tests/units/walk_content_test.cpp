// The demo animals of the built game folder walk and turn at the speeds of their own animations.
#include "data/animation_res.h"
#include "tests/support/test_env.h"
#include "tests/support/unit_fixtures.h"
#include "units/action_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The members are built before the constructor body runs and destroyed after the destructor body,
// so root and park exist for as long as animation_res is loaded.
class DemoWalkSpeeds : public testing::Test {
protected:
    DemoWalkSpeeds() { animation_res.init(); }
    ~DemoWalkSpeeds() override { animation_res.deinit(); }

    test::GameDataRoot root;
    test::SmallZoo park{8, 8};
};

struct DemoSpeedCase {
    const char* group;
    const char* condition; // null: none
    float per_second;      // world units walked
    float steps;           // heading steps turned
};

TEST_F(DemoWalkSpeeds, TheZebraAndTheDolphinMoveAtTheirAnimationsSpeeds) {
    const DemoSpeedCase cases[] = {
        {"AGZebra", nullptr, 48.0f, 192.0f},
        {"AGZebra", "COND_SICK", 29.0f, 192.0f},
        {"AGDolph", "COND_SWIM", 96.0f, 256.0f},
    };
    for (const DemoSpeedCase& c : cases) {
        const std::string label = std::string(c.group) + " " + (c.condition ? c.condition : "");
        // Every row uses the same species. The group and condition set below make the rows differ,
        // so the dolphin row measures the dolphin's animations on this same kind of unit.
        test::FixtureUnit& u = park.add_unit(species_class(49), 2, 2);
        u.animation_group = animation_res.find_group(c.group);
        ASSERT_GT(u.animation_group, 0) << label;
        // Index 0 stands for no condition, which is how the first zebra row asks for the plain
        // walk.
        u.condition = c.condition ? animation_res.find_condition_index(c.condition) : 0;
        // With 1000 as the argument the result compares directly with per_second: sickness cuts
        // the zebra's walk from 48 to 29 but leaves its turning at 192.
        EXPECT_FLOAT_EQ(u.walk_distance(1000), c.per_second) << label;
        EXPECT_FLOAT_EQ(u.turn_amount(1000), c.steps) << label;
        for (uint16_t kind : {action_kind::turn_left, action_kind::turn_right}) {
            const AnimationMapping* m =
                animation_res.find_mapping(u.animation_group, kind, u.condition, u.get_condition2());
            ASSERT_NE(m, nullptr) << label;
            // A mapping that is merely found is not enough: its action must be the one asked for,
            // so a substitute for another action fails here.
            EXPECT_EQ(m->action, kind) << label;
            EXPECT_STREQ(m->anim_name, kind == action_kind::turn_left ? "TURN_LEFT" : "TURN_RIGHT") << label;
        }
    }
}

} // namespace
