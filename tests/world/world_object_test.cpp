// World objects: event names, fades on removal, particle scripts and where their particles sit.
#include "data/media/particle_emitter_res.h"
#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "tests/support/platform/test_env.h"
#include "world/park/lists/fade_out_list.h"
#include "world/park/zoo.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct EventIdCase {
    const char* label;
    const char* name;
    int16_t id;
};

class WorldObjectEventId : public ::testing::TestWithParam<EventIdCase> {};

// The lookup turns an event name from text into the number that send_event takes, with 0 standing
// for no event.
TEST_P(WorldObjectEventId, MatchesWithoutRegardToCase) {
    EXPECT_EQ(WorldObject::event_id(GetParam().name), GetParam().id);
}

// The prefix case shows that the whole name must match, since GO_EVENT_START is the beginning of a
// known name. Empty and null names give 0 like unknown ones.
INSTANTIATE_TEST_SUITE_P(Names, WorldObjectEventId,
                         ::testing::Values(EventIdCase{"Upper", "GO_EVENT_RECALC_Z", 1},
                                           EventIdCase{"Lower", "go_event_start_rain", 9},
                                           EventIdCase{"Mixed", "Go_Event_Stop_Rain", 3},
                                           EventIdCase{"Unknown", "GO_EVENT_FLOOD", 0},
                                           EventIdCase{"Prefix", "GO_EVENT_START", 0}, EventIdCase{"Empty", "", 0},
                                           EventIdCase{"Null", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// An object that remembers what reached its event handler.
struct Recorder : WorldObject {
    int32_t handle_event(uint32_t event, const void* args) override {
        last_event = event;
        // Only this event is known to carry RecalcZArgs, so the pointer is cast for no other
        // event. The arguments are copied because they belong to the caller.
        if (event == go_event_recalc_z) rect = *static_cast<const RecalcZArgs*>(args);
        // A value other than the base handler's 0, so the test can tell that the result came from
        // this override.
        return 7;
    }
    uint32_t last_event = 0;
    RecalcZArgs rect{};
};

TEST(WorldObjectEvents, SendPassesIdAndArgumentsToTheHandler) {
    Recorder r;
    RecalcZArgs rect{1, 2, 3, 4};
    EXPECT_EQ(r.send_event(go_event_recalc_z, &rect), 7);
    EXPECT_EQ(r.last_event, uint32_t(go_event_recalc_z));
    // The last of the four numbers arrives only if the whole structure was passed through.
    EXPECT_EQ(r.rect.y2, 4);
    WorldObject plain;
    // An object without its own handler answers 0, here for an event sent without arguments.
    EXPECT_EQ(plain.send_event(go_event_lightning), 0);
}

TEST(WorldObjectState, SetActiveSetsBit8AndClearsBit9) {
    WorldObject o;
    // Bits 9 and 0 are set. Afterwards bit 8 has replaced bit 9 and bit 0 is still there, so the
    // call must leave the other bits alone.
    o.state = 0x0201;
    o.set_active();
    EXPECT_EQ(o.state, 0x0101);
}

// Removing the model: item types 53 to 55 and decor class 1 never fade while their display option is off.
struct FadeCase {
    const char* label;
    // Decides which question the object is asked: 3 goes with the item type and 17 with the decor
    // class, while other kinds ignore both.
    uint32_t kind;
    uint16_t type; // item type, or decor class
    uint8_t group_a, group_b, decor;
    // What the caller asks for, as opposed to `fades`, which is what should happen.
    bool fade;
    bool fades;
};

// An object that answers as an item of class 31 and as a decor object, both of the case's type.
struct TypedObject : WorldObject {
    // It answers both questions with the same number, so only the actor's kind can decide which
    // display option applies.
    explicit TypedObject(uint16_t t) : type(t) {}
    bool item_record(uint16_t& cls, uint16_t& item_type) const override {
        cls = 31;
        item_type = type;
        return true;
    }
    bool decor_class(uint16_t& cls) const override {
        cls = type;
        return true;
    }
    uint16_t type;
};

class WorldObjectFade : public ::testing::TestWithParam<FadeCase> {
protected:
    void TearDown() override {
        // The fade list is emptied before the actors it points to are destroyed, and the three
        // options go back to on for the tests that follow.
        fade_out_list.clear();
        actor_list.destroy_all();
        config_item_group_a = config_item_group_b = config_decor_class_one = 1;
    }
};

TEST_P(WorldObjectFade, FadesUnlessTheOptionHidesIt) {
    const FadeCase& c = GetParam();
    config_item_group_a = c.group_a;
    config_item_group_b = c.group_b;
    config_decor_class_one = c.decor;
    TypedObject o(c.type);
    ActorCreateInfo info;
    info.owner_record = &o;
    info.kind = c.kind;
    Actor* a = actor_list.create_actor(info);
    // Creating an actor with an owner record also sets the owner's own pointer, which
    // release_model needs to find it.
    ASSERT_EQ(o.actor, a);
    o.release_model(c.fade);
    // The object lets go of its actor in both outcomes; the cases differ in whether the actor
    // lives on in the fade list or is destroyed at once.
    EXPECT_EQ(o.actor, nullptr);
    EXPECT_EQ(fade_out_list.holds(a), c.fades);
    EXPECT_EQ(actor_list.live_count(), c.fades ? 1 : 0);
    if (c.fades) {
        // A fading actor is on its way to alpha 0 and no longer points back to its owner, which
        // may be gone before the fade ends, as `o` is here.
        EXPECT_EQ(a->fade_ms, FadeOutList::fade_ms);
        EXPECT_EQ(a->fade_to.a, 0);
        EXPECT_EQ(a->owner_record, nullptr);
    }
}

// Type 53 follows the second option and types 54 and 55 the first. With the first off and the
// second on, 53 still fades but 54 vanishes at once. The kind 7 case carries type 53 with all
// options off and fades all the same, because the item options apply only to items.
INSTANTIATE_TEST_SUITE_P(Types, WorldObjectFade,
                         ::testing::Values(FadeCase{"Type53SecondOff", 3, 53, 1, 0, 1, true, false},
                                           FadeCase{"Type53SecondOn", 3, 53, 1, 1, 1, true, true},
                                           FadeCase{"Type53FirstOff", 3, 53, 0, 1, 1, true, true},
                                           FadeCase{"Type54FirstOff", 3, 54, 0, 1, 1, true, false},
                                           FadeCase{"Type54SecondOff", 3, 54, 1, 0, 1, true, true},
                                           FadeCase{"Type55FirstOff", 3, 55, 0, 1, 1, true, false},
                                           FadeCase{"Type55AllOn", 3, 55, 1, 1, 1, true, true},
                                           FadeCase{"OtherTypeAllOff", 3, 12, 0, 0, 0, true, true},
                                           FadeCase{"NoFadeAsked", 3, 12, 1, 1, 1, false, false},
                                           FadeCase{"DecorClass1Off", 17, 1, 1, 1, 0, true, false},
                                           FadeCase{"DecorClass1On", 17, 1, 1, 1, 1, true, true},
                                           FadeCase{"DecorClass2Off", 17, 2, 1, 1, 0, true, true},
                                           FadeCase{"UnitKindTypeCode53", 7, 53, 0, 0, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WorldObjectRelease, WithoutActorOnlyTheEffectActorGoes) {
    WorldObject o;
    auto* e = new ParticleEmitter;
    ActorCreateInfo info;
    info.kind = 16;
    // No owner record is given, so the link from the emitter to its actor has to be set by hand.
    e->actor = actor_list.create_actor(info);
    o.emitter = e;
    // Although a fade is asked for, the effect's actor is destroyed at once and doesn't enter the
    // fade list. The emitter itself stays, which is why it can still be read below.
    o.release_model(true);
    EXPECT_EQ(e->actor, nullptr);
    EXPECT_EQ(actor_list.live_count(), 0);
    EXPECT_EQ(fade_out_list.count(), 0);
}

TEST(WorldObjectRelease, DestructorDestroysTheActorAtOnce) {
    {
        // The inner scope makes the destructor run before the counts are checked. Unlike
        // release_model with a fade, it leaves nothing behind in the fade list.
        WorldObject o;
        ActorCreateInfo info;
        info.owner_record = &o;
        info.kind = 3;
        actor_list.create_actor(info);
    }
    EXPECT_EQ(actor_list.live_count(), 0);
    EXPECT_EQ(fade_out_list.count(), 0);
}

// The demo scripts of RESOURCE\PSCRIPT.RES; the splash's template is given a point of its own.
class WorldObjectParticles : public ::testing::Test {
protected:
    void SetUp() override {
        particle_emitter_res.init();
        // The position found counts from 1, so 0 means that the script isn't in the catalogue.
        int32_t k = particle_emitter_res.find("WATERSPLASH", true);
        ASSERT_NE(k, 0);
        ParticleEmitter* t = particle_emitter_res.entry(k)->emitter;
        ASSERT_NE(t, nullptr);
        // Three different numbers let the start test see that an object takes its offset from the
        // template.
        t->position[0] = 1.0f;
        t->position[1] = 2.0f;
        t->position[2] = 3.0f;
    }
    void TearDown() override {
        particle_emitter_res.deinit();
        zoo_list.clear();
        // These frame times are globals that the advance test changes, so they go back to zero
        // here.
        app_last_frame_ms = 0;
        world_frame_game_ms = 0;
    }
    test::GameDataRoot data;
};

struct StartCase {
    const char* label;
    // False takes the script file away after SetUp has loaded the catalogue.
    bool file;
    const char* name;
    // Asks only whether the script could start; nothing may be created then, even when the answer
    // is yes.
    bool check_only;
    bool result;
    bool created;
};

class WorldObjectParticleStart : public WorldObjectParticles, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WorldObjectParticleStart, StartsOnlyAKnownScriptAndNotWhenChecking) {
    const StartCase& c = GetParam();
    std::unique_ptr<test::TempGameDir> no_file;
    // A start needs more than a catalogue entry: with the file gone it fails, both for real and
    // when only checking.
    if (!c.file) no_file = std::make_unique<test::TempGameDir>(); // the catalogue stays, the file goes
    WorldObject o;
    EXPECT_EQ(o.start_particle_script(c.name, 2, 1, c.check_only), c.result);
    EXPECT_EQ(o.emitter != nullptr, c.created);
    EXPECT_EQ(o.emitter_model != nullptr, c.created);
    // The stored name is the one the caller passed, in its own letter case. This comparison is
    // exact, so WaterSplash must not turn into the catalogue's spelling.
    EXPECT_STREQ(o.particle_script, c.created ? c.name : "");
    if (c.created) {
        const ParticleEmitter& e = *o.emitter;
        // The third coordinate of the template's position, as changed in SetUp.
        EXPECT_EQ(o.particle_offset[2], 3.0f);
        EXPECT_EQ(o.particle_place.attach_mode, 2);
        EXPECT_EQ(e.attach_mode, 2);
        EXPECT_EQ(e.game_time, 1);
        EXPECT_EQ(e.active, 1);
        EXPECT_EQ(e.src_blend, 5);
        EXPECT_EQ(e.dest_blend, 2);
        EXPECT_STREQ(e.name, c.name);
        EXPECT_EQ(e.sequence_count(), 1); // shared from the template
        // The sequences belong to the template, so this emitter must not free them.
        EXPECT_EQ(e.owns_sequences, 0u);
    }
}

// Checking a known script returns true but creates nothing, and that is the only case where
// `result` and `created` differ.
INSTANTIATE_TEST_SUITE_P(Cases, WorldObjectParticleStart,
                         ::testing::Values(StartCase{"Starts", true, "WATERSPLASH", false, true, true},
                                           StartCase{"AnyCase", true, "WaterSplash", false, true, true},
                                           StartCase{"CheckOnly", true, "WATERSPLASH", true, true, false},
                                           StartCase{"NoScriptFile", false, "WATERSPLASH", false, false, false},
                                           StartCase{"NoScriptFileCheck", false, "WATERSPLASH", true, false, false},
                                           StartCase{"Unknown", true, "FOG", false, false, false},
                                           StartCase{"UnknownCheck", true, "FOG", true, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(WorldObjectParticles, EmptyCatalogueMeansNoEffect) {
    // TearDown calls deinit again after this, so it has to accept an already empty catalogue.
    particle_emitter_res.deinit();
    WorldObject o;
    EXPECT_FALSE(o.start_particle_script("WATERSPLASH", 0, 0, true));
}

TEST_F(WorldObjectParticles, ReleaseEffectsFreesBothAndLeavesTheTemplate) {
    WorldObject o;
    ASSERT_TRUE(o.start_particle_script("WATERSPLASH", 0, 0, false));
    // Starting a second script on the same object must give up the first emitter and its model
    // before new ones take their place.
    ASSERT_TRUE(o.start_particle_script("TRAINSMOKE", 0, 0, false)); // a restart replaces the first
    o.release_effects();
    EXPECT_EQ(o.emitter, nullptr);
    EXPECT_EQ(o.emitter_model, nullptr);
    ParticleEmitter* t = particle_emitter_res.entry(particle_emitter_res.find("TRAINSMOKE", false))->emitter;
    // No users are left on the template, and its one sequence is still there, so freeing the
    // object's emitter neither leaked a use nor took the shared data with it.
    EXPECT_EQ(t->users, 0u);
    EXPECT_EQ(t->sequence_count(), 1);
}

TEST_F(WorldObjectParticles, AdvanceUsesGameOrRealTime) {
    // The two clocks differ by a factor of three, so an emitter that follows the wrong one misses
    // its expected count by far more than the tolerance of 1.
    app_last_frame_ms = 40;
    world_frame_game_ms = 120;
    WorldObject real, game;
    // The third argument chooses the clock, 0 for real time and 1 for game time.
    ASSERT_TRUE(real.start_particle_script("WATERSPLASH", 0, 0, false));
    ASSERT_TRUE(game.start_particle_script("WATERSPLASH", 0, 1, false));
    real.emitter->actor = actor_list.create_actor(ActorCreateInfo{});
    game.emitter->actor = actor_list.create_actor(ActorCreateInfo{});
    real.advance_particles(nullptr);
    game.advance_particles(nullptr);
    // 120 drops a second: about 5 in 40 ms of real time, about 14 in 120 ms of game time.
    EXPECT_NEAR(real.emitter->live_particles(), 5, 1);
    EXPECT_NEAR(game.emitter->live_particles(), 14, 1);
}

// Where a world-space effect's point sits over water, dry land, off the map and without a zoo.
struct HeightCase {
    const char* label;
    // Zoo 0 stands for no zoo at all, which differs from a point outside the map of zoo 1.
    uint16_t zoo;
    float x, y;
    float height; // NaN: the point's own height
};

class WorldObjectWaterHeight : public WorldObjectParticles, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(WorldObjectWaterHeight, PointTakesTheWaterSurface) {
    const HeightCase& c = GetParam();
    Zoo* z = zoo_list.add(nullptr, 1, 8, 8);
    ASSERT_NE(z, nullptr);
    // The pond covers cells 2 to 3 in both directions on a map of 8 by 8 cells. Its kind and its
    // level are set separately for the same rectangle.
    z->set_water_kind({2, 2, 3, 3}, water_pond, 0, 960);
    z->set_water_level({2, 2, 3, 3}, 960);
    WorldObject o;
    // Attach mode 0 leaves the effect in world space, where it takes the water height without
    // needing the script's flag.
    ASSERT_TRUE(o.start_particle_script("WATERSPLASH", 0, 0, false));
    o.particle_place.zoo = c.zoo;
    o.particle_offset[0] = c.x;
    o.particle_offset[1] = c.y;
    o.particle_offset[2] = 77.0f;
    o.place_particles();
    // NaN compares unequal even to itself, so it can mark the case that keeps the point's own
    // height of 77.
    float expect = std::isnan(c.height) ? 77.0f : c.height;
    EXPECT_FLOAT_EQ(o.particle_place.current[2], expect);
    EXPECT_FLOAT_EQ(o.particle_place.current[0], c.x);
    // Placing again moves the last current point into the previous one, so the height found first
    // must now appear there.
    o.place_particles();
    EXPECT_FLOAT_EQ(o.particle_place.previous[2], expect);
}

// With cells 32 units wide, (70, 100) falls in cell (2, 3) of the pond and (10, 10) in the dry
// cell (0, 0). Dry cells and points past either edge give 0, and only a missing zoo leaves the
// height alone.
INSTANTIATE_TEST_SUITE_P(Cells, WorldObjectWaterHeight,
                         ::testing::Values(HeightCase{"Water", 1, 70.0f, 100.0f, Zoo::level_to_height(960)},
                                           HeightCase{"Dry", 1, 10.0f, 10.0f, 0.0f},
                                           HeightCase{"OffTheMap", 1, 5000.0f, 10.0f, 0.0f},
                                           HeightCase{"NegativeOffTheMap", 1, -40.0f, 10.0f, 0.0f},
                                           HeightCase{"NoZoo", 0, 70.0f, 100.0f, NAN}),
                         [](const auto& info) { return std::string(info.param.label); });

// An attached effect that follows the water (its script's flag) sits on the surface under its point.
TEST_F(WorldObjectParticles, AttachedWaterFollowerTakesTheSurface) {
    Zoo* z = zoo_list.add(nullptr, 1, 8, 8);
    ASSERT_NE(z, nullptr);
    z->set_water_kind({2, 2, 3, 3}, water_pond, 0, 960);
    z->set_water_level({2, 2, 3, 3}, 960);
    // The flag is set on the template before the start, because the emitter takes its copy at that
    // moment, as the check after the start confirms.
    particle_emitter_res.entry(particle_emitter_res.find("WATERSPLASH", false))->emitter->need_on_water = 1;
    WorldObject o;
    // Attach mode 2 fixes the effect to its object, so here it is the flag that brings in the
    // water surface.
    ASSERT_TRUE(o.start_particle_script("WATERSPLASH", 2, 0, false));
    EXPECT_EQ(o.emitter->need_on_water, 1);
    o.particle_place.zoo = 1;
    o.particle_offset[0] = 70.0f;
    o.particle_offset[1] = 100.0f;
    o.particle_offset[2] = 77.0f;
    o.place_particles();
    EXPECT_FLOAT_EQ(o.particle_place.current[2], Zoo::level_to_height(960));
    o.particle_offset[0] = 10.0f; // a dry cell
    o.place_particles();
    EXPECT_FLOAT_EQ(o.particle_place.current[2], 0.0f);
    // Current and previous now differ: the point dropped to the dry cell's 0 while the previous
    // one still holds the pond's surface.
    EXPECT_FLOAT_EQ(o.particle_place.previous[2], Zoo::level_to_height(960));
}

TEST(WorldObjectAttach, StoresTheValuesUnchanged) {
    // The owner is declared first and so is destroyed last, which means the attached object can't
    // outlive it.
    WorldObject owner, o;
    const float off[3] = {1, 2, 3}, rot[3] = {0.5f, 0, -1};
    o.attach_to(&owner, 3, off, rot);
    EXPECT_EQ(o.attach_owner(), &owner);
    EXPECT_EQ(o.attach_flags, 3u);
    EXPECT_EQ(o.start_position[1], 2.0f);
    EXPECT_EQ(o.start_rotation[2], -1.0f);
    // A null owner detaches the object, and the offset and rotation may then be null too.
    o.attach_to(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(o.attach_owner(), nullptr);
}

} // namespace
