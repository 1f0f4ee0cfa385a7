// The demo animals of the built game folder walk and turn at the speeds of their own animations; the staff
// walk at a person's pace.
#include "data/living/animation_res.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DemoWalkSpeeds : public testing::Test {
protected:
    // Members are built before the constructor's body runs, so the game data root and the park are
    // in place when the animations load. The destructor's body likewise runs before the members
    // go, so the animations are released first.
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

// Asking for 1000 ms gives the speed per second directly. The sick zebra walks at 29 units instead
// of 48 but still turns at 192 steps, so a condition can change one speed and leave the other.
TEST_F(DemoWalkSpeeds, TheZebraAndTheDolphinMoveAtTheirAnimationsSpeeds) {
    const DemoSpeedCase cases[] = {
        {"AGZebra", nullptr, 48.0f, 192.0f},
        {"AGZebra", "COND_SICK", 29.0f, 192.0f},
        {"AGDolph", "COND_SWIM", 96.0f, 256.0f},
    };
    for (const DemoSpeedCase& c : cases) {
        const std::string label = std::string(c.group) + " " + (c.condition ? c.condition : "");
        test::FixtureUnit& u = park.add_unit(species_class(49), 2, 2);
        u.animation_group = animation_res.find_group(c.group);
        // Stops the test here, because without a group the speeds below would not come from the
        // animal's own animations.
        ASSERT_GT(u.animation_group, 0) << label;
        u.condition = c.condition ? animation_res.find_condition_index(c.condition) : 0;
        EXPECT_FLOAT_EQ(u.walk.walk_distance(1000), c.per_second) << label;
        EXPECT_FLOAT_EQ(u.walk.turn_amount(1000), c.steps) << label;
        for (uint16_t kind : {action_kind::turn_left, action_kind::turn_right}) {
            const AnimationMapping* m =
                animation_res.find_mapping(u.animation_group, kind, u.condition, u.get_condition2());
            ASSERT_NE(m, nullptr) << label;
            // A mapping that is not null does not yet show that it belongs to this turn, so its
            // action and its animation name are compared too.
            EXPECT_EQ(m->action, kind) << label;
            EXPECT_STREQ(m->anim_name, kind == action_kind::turn_left ? "TURN_LEFT" : "TURN_RIGHT") << label;
        }
    }
}

// Keepers, marine specialists and managers cross a 32-unit cell within a second or so, as visitors do; a
// specialist swims slower than it walks, but not at a crawl.
TEST_F(DemoWalkSpeeds, TheStaffWalkAtAPersonsPace) {
    struct StaffCase {
        const char* group;
        UnitClass cls;
        const char* condition; // null: on land
    };
    const StaffCase cases[] = {
        {"AGKeepM", UnitClass::zoo_keeper, nullptr},
        {"AGKeepW", UnitClass::zoo_keeper, nullptr},
        {"AGMarM", UnitClass::marine_specialist, nullptr},
        {"AGMarW", UnitClass::marine_specialist, nullptr},
        {"AGMarM", UnitClass::marine_specialist, "COND_SWIM"},
        {"AGMarW", UnitClass::marine_specialist, "COND_SWIM"},
        {"AGMgrMan", UnitClass::manager, nullptr},
        {"AGMgrWom", UnitClass::manager, nullptr},
    };
    for (const StaffCase& c : cases) {
        const std::string label = std::string(c.group) + " " + (c.condition ? c.condition : "");
        // All the cases put their unit on the same cell, which does no harm here since the units
        // are only asked for their speeds and do not walk.
        test::FixtureUnit& u = park.add_unit(c.cls, 2, 2);
        u.animation_group = animation_res.find_group(c.group);
        ASSERT_GT(u.animation_group, 0) << label;
        u.condition = c.condition ? animation_res.find_condition_index(c.condition) : 0;
        const AnimationMapping* m =
            animation_res.find_mapping(u.animation_group, action_kind::walk, u.condition, u.get_condition2());
        ASSERT_NE(m, nullptr) << label;
        EXPECT_EQ(m->action, action_kind::walk) << label;
        // Tells the swimming animation from the one on land, so a specialist in the water cannot
        // pass with its walking speed.
        EXPECT_STREQ(m->anim_name, c.condition ? "SWIM" : "WALK") << label;
        const float per_second = u.walk.walk_distance(1000);
        if (c.condition) {
            EXPECT_GE(per_second, 12.0f) << label;
            EXPECT_LT(per_second, 40.0f) << label;
        } else {
            EXPECT_GE(per_second, 24.0f) << label;
            EXPECT_LE(per_second, 64.0f) << label;
        }
    }
}

} // namespace
