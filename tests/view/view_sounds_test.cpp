// What the park view tells the sound manager of its actors' owners (units, the train, boats) and of the
// camera its listener follows.
#include "view/view_sounds.h"

#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/sound/audio_system.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/view/view_fixture.h"
#include "view/zoo_view.h"
#include "world/rides/boat.h"
#include "world/rides/train_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Base fixture for the sound tests: a small zoo to hold units, and the object that describes
// actors to the sound manager. Tests build an actor by hand, point it at an owner, and compare the
// state that describe() fills in.
class ViewSounds : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        park = std::make_unique<test::SmallZoo>(16, 16);
    }
    void TearDown() override {
        // The zoo goes before the species table is emptied and before the base clears the zoo
        // list.
        park.reset();
        species_res.deinit();
        // The game clock is global, so a time set by one test would carry over into the next.
        app_game_time_ms = 0;
        ViewFixture::TearDown();
    }
    // An actor of the kind shown for the owner.
    static std::unique_ptr<Actor> actor_of(ActorOwnerRecord* owner, uint32_t kind) {
        auto a = std::make_unique<Actor>();
        a->owner_record = owner;
        a->kind = kind;
        return a;
    }

    // Held by pointer so that it can be made after the base SetUp and dropped before the base
    // TearDown.
    std::unique_ptr<test::SmallZoo> park;
    ViewActorSounds sounds;
};

TEST_F(ViewSounds, TheTrainAndBoatsSoundWhileTheyMove) {
    TrainSystem train;
    TrainVehicle engine;
    engine.train = &train;
    Boat boat;
    struct Row {
        const char* name;
        ActorOwnerRecord* owner;
        bool running;
        ActorSoundState::Owner kind;
        bool moving;
    } rows[] = {
        {"StandingTrain", &engine, false, ActorSoundState::Owner::train_vehicle, false},
        {"RunningTrain", &engine, true, ActorSoundState::Owner::train_vehicle, true},
        {"DockedBoat", &boat, false, ActorSoundState::Owner::boat, false},
        {"BoatUnderWay", &boat, true, ActorSoundState::Owner::boat, true},
        {"NoOwner", nullptr, true, ActorSoundState::Owner::other, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both vehicles get the row's flag, so the answer depends on which of them owns the actor.
        train.running = r.running ? 1 : 0;
        boat.departed = r.running ? 1 : 0;
        // The kind is the same in each row; only the owner tells the cases apart.
        auto actor = actor_of(r.owner, 11);
        ActorSoundState st;
        // Starts as the opposite of the expected answer, so describe() has to write it. For
        // NoOwner it starts true and must come back false.
        st.vehicle_moving = !r.moving;
        sounds.describe(actor.get(), st);
        EXPECT_EQ(st.owner, r.kind);
        EXPECT_EQ(st.vehicle_moving, r.moving);
        EXPECT_FALSE(sounds.is_unit_actor(actor.get()));
    }
    ActorSoundState st;
    // A null actor is accepted and counts as having no known owner.
    sounds.describe(nullptr, st);
    EXPECT_EQ(st.owner, ActorSoundState::Owner::other);
}

TEST_F(ViewSounds, AnAnimalTellsItsActionTaskAndCallName) {
    species_res.species.reset(2);
    std::strcpy(species_res.get_species(2)->name, "ZEBRA");
    species_res.subspecies.reset(3);
    // The name is found in two steps: the unit's subspecies 3 points to species 2, which is called
    // ZEBRA.
    species_res.get_subspecies(3)->species = 2;
    test::FixtureUnit& zebra = park->add_unit(species_class(3), 4, 4);
    zebra.subspecies_index = 3;
    zebra.gender = 'F';
    zebra.adult = true;
    zebra.condition = 4;
    zebra.animation_group = 12;
    zebra.action.kind = 1; // walking
    zebra.task.task = 539;

    AnimTemplate walk;
    walk.actions.push_back(AnimAction{"IDLE", 0, 0.0f, 500.0f});
    walk.actions.push_back(AnimAction{"WALK", 0, 500.0f, 1300.0f});
    walk.action_count = 2;
    auto actor = actor_of(&zebra, 7);
    ActorSoundState st;
    sounds.describe(actor.get(), st);
    EXPECT_EQ(st.owner, ActorSoundState::Owner::unit);
    EXPECT_FALSE(st.has_animation) << "no animation yet";

    actor->anim_template = &walk;
    actor->anim_index = 1;
    // Action indices count from 1, so 2 picks WALK: 1300 - 500 gives the length 800. IDLE would
    // have given 500.
    actor->action_index = 2;
    actor->action_start = 4000;
    // The clock stands 250 ms into the action. The state carries the start and the clock
    // separately, not their difference.
    app_game_time_ms = 4250;
    sounds.describe(actor.get(), st);
    EXPECT_TRUE(sounds.is_unit_actor(actor.get()));
    EXPECT_TRUE(st.has_animation);
    EXPECT_EQ(st.action_length, 800);
    EXPECT_EQ(st.action_start, 4000u);
    EXPECT_EQ(st.clock_ms, 4250u) << "a unit's actor runs on the game clock";
    EXPECT_EQ(st.group, 12);
    EXPECT_EQ(st.action, 1);
    EXPECT_EQ(st.condition, 4);
    EXPECT_EQ(st.task, 539);
    EXPECT_TRUE(st.is_animal);
    EXPECT_FALSE(st.is_visitor);
    EXPECT_STREQ(st.species_name, "ZEBRA");
    EXPECT_EQ(st.subspecies_id, 3);
    EXPECT_EQ(st.animal_gender, 'F');
    EXPECT_EQ(st.adult, 1);
    // The template is a local that the actor does not own, so it is detached before the actor is
    // destroyed.
    actor->anim_template = nullptr;
}

TEST_F(ViewSounds, AVisitorIsNoAnimal) {
    test::FixtureUnit& visitor = park->add_unit(UnitClass::visitor, 4, 4);
    auto actor = actor_of(&visitor, 7);
    ActorSoundState st;
    // Leftover text from an earlier answer; a visitor has no species, so describe() must blank it.
    std::strcpy(st.species_name, "LEFT");
    sounds.describe(actor.get(), st);
    EXPECT_EQ(st.owner, ActorSoundState::Owner::unit);
    EXPECT_TRUE(st.is_visitor);
    EXPECT_FALSE(st.is_animal);
    EXPECT_STREQ(st.species_name, "") << "every answer starts afresh";
}

TEST_F(ViewSounds, TheListenerFollowsTheMainViewsCamera) {
    ViewListener listener;
    ListenerCamera camera;
    // The test swaps the global view's pointer for its own, so the old one is kept to be put back.
    View3D* saved = zoo_view.view;
    zoo_view.view = nullptr;
    EXPECT_FALSE(listener.current_camera(camera));
    auto view = std::make_unique<View3D>();
    // Each value is different, so a mix-up between two camera fields would show.
    view->current_camera.centre = {100.0f, 200.0f, 30.0f};
    view->current_camera.yaw = 0.5f;
    view->current_camera.pitch = 0.7f;
    view->current_camera.distance = 900.0f;
    zoo_view.view = view.get();
    ASSERT_TRUE(listener.current_camera(camera));
    EXPECT_FLOAT_EQ(camera.centre[0], 100.0f);
    EXPECT_FLOAT_EQ(camera.centre[1], 200.0f);
    EXPECT_FLOAT_EQ(camera.centre[2], 30.0f);
    EXPECT_FLOAT_EQ(camera.yaw, 0.5f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.7f);
    EXPECT_FLOAT_EQ(camera.distance, 900.0f);
    // Put back before the local view is freed at the end of the test; otherwise zoo_view would
    // keep a dangling pointer.
    zoo_view.view = saved;
}

} // namespace
