// What the sound manager hears of the park's actors: a unit's actor by kind, the action the unit shows, its
// task and kind, a train running or stopped and a boat under way or moored; after the units' shut-down it
// hears nothing again.
#include "units/unit_sounds.h"

#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "engine/sound/sound_services.h"
#include "render3d/scene/actor.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/units_install.h"
#include "world/rides/boat.h"
#include "world/rides/train_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::FixtureUnit;

TEST(UnitActorSounds, AUnitsActorTellsItsKindAndTask) {
    FixtureUnit visitor(UnitClass::visitor);
    visitor.task.task = 539;
    Actor actor;
    actor.owner_record = &visitor;
    UnitActorSounds sounds;
    EXPECT_FALSE(sounds.is_unit_actor(&actor)) << "a unit's actor is of kind 7";
    actor.kind = 7;
    ASSERT_TRUE(sounds.is_unit_actor(&actor));
    ActorSoundState st;
    sounds.describe(&actor, st);
    EXPECT_EQ(st.owner, ActorSoundState::Owner::unit);
    EXPECT_TRUE(st.is_visitor);
    EXPECT_FALSE(st.is_animal);
    EXPECT_EQ(st.task, 539);
    EXPECT_STREQ(st.species_name, "");
    EXPECT_FALSE(st.has_animation); // no animation template
    Actor loose;
    loose.kind = 7;
    EXPECT_FALSE(sounds.is_unit_actor(&loose));
    sounds.describe(&loose, st);
    EXPECT_EQ(st.owner, ActorSoundState::Owner::other);
}

struct ShownCase {
    const char* name;
    bool data_order;
    bool mapping;
    int16_t shown;
};

class ShownAction : public ::testing::TestWithParam<ShownCase> {};

// The step of a running data order wins over the animation mapping, which wins over the action played.
TEST_P(ShownAction, OrderStepThenMappingThenAction) {
    const ShownCase& c = GetParam();
    FixtureUnit u(UnitClass::animal);
    u.action.kind = 5;
    AnimationMapping mapping;
    mapping.action = 7;
    if (c.mapping) u.action_mapping = &mapping;
    OrderDef def;
    def.sub_orders.resize(1);
    def.sub_orders[0].action = 9;
    if (c.data_order) {
        u.orders[0].kind = OrderQueueEntry::data_order;
        u.orders[0].order.definition = &def;
        u.orders[0].order.sub_order = 1;
        u.order_count = 1;
    }
    EXPECT_EQ(UnitActorSounds::shown_action(u), c.shown);
    u.order_count = 0;
    u.action_mapping = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Table, ShownAction,
                         ::testing::Values(ShownCase{"played", false, false, 5}, ShownCase{"mapped", false, true, 7},
                                           ShownCase{"ordered", true, true, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tour train is heard while it runs, a boat while it is under way.
TEST(UnitActorSounds, RidesAreHeardWhileTheyMove) {
    TrainSystem train;
    TrainVehicle engine;
    engine.train = &train;
    Boat boat;
    Actor on_rails, on_water;
    on_rails.owner_record = &engine;
    on_water.owner_record = &boat;
    UnitActorSounds sounds;
    ActorSoundState st;
    for (uint8_t moving : {0, 1}) {
        train.running = moving;
        boat.departed = moving;
        sounds.describe(&on_rails, st);
        EXPECT_EQ(st.owner, ActorSoundState::Owner::train_vehicle);
        EXPECT_EQ(st.vehicle_moving, moving != 0);
        sounds.describe(&on_water, st);
        EXPECT_EQ(st.owner, ActorSoundState::Owner::boat);
        EXPECT_EQ(st.vehicle_moving, moving != 0);
    }
    engine.train = nullptr;
}

// The units' start-up lets the sound manager hear them; their shut-down leaves it deaf again.
TEST(UnitActorSounds, HeardFromTheUnitsStartUpToTheirShutDown) {
    FixtureUnit u(UnitClass::visitor);
    Actor actor;
    actor.kind = 7;
    actor.owner_record = &u;
    install_units();
    EXPECT_TRUE(actor_sounds().is_unit_actor(&actor));
    uninstall_units();
    EXPECT_FALSE(actor_sounds().is_unit_actor(&actor));
}

} // namespace
