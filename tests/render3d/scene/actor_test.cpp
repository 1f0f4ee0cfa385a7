// Actors: the kind table (clocks, distance classes, display rules), creation and destruction through the
// actor list with their owner records, attachment to a parent, placement, the colour and distance fades
// and translucency, and the first-pass visibility test.
#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/billboard.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/render_order.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/screen_side.h"
#include "render3d/textures/surface.h"
#include "render3d/transform_frame.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/engine/installed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A two-material quad standing in for a loaded model's first detail mesh.
class ModelFixture {
public:
    // Builds a quad of four vertices and two triangles, one triangle per material, so that tests
    // can tell a change to the first material from a change to both. The mesh has a single frame,
    // and the radius of 2 is set by hand because no model file is loaded.
    ModelFixture() {
        mesh.create(4, 2, 2, 1);
        mesh.set_triangle(0, 0, 0, 1, 2);
        mesh.set_triangle(1, 1, 0, 2, 3);
        handle.first_mesh = &mesh;
        handle.bounding_radius = 2.0f;
    }
    // The mesh is a member of this fixture, so the handle must let go of it first. Members are
    // destroyed in reverse order, which means the handle's destructor runs while the mesh still
    // exists.
    ~ModelFixture() { handle.first_mesh = nullptr; }
    plane mesh{VERTEX_STANDARD, 1};
    ModelHandle handle;
};

// Base for tests that need no device. Its actors belong to the global actor list, not to the test,
// and they point into the model member below.
class ActorTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the model outlives its actors. Locals of
    // a test body are gone by then, which is why tests with local owner records destroy the actors
    // concerned themselves.
    void TearDown() override { actor_list.destroy_all(); }
    // A null handle means the fixture's own model, and a null sector leaves the actor outside any
    // sector. The result is owned by the actor list and must be released through it.
    Actor* create(uint32_t kind, int8_t fade = 0, ActorOwnerRecord* record = nullptr, Sector* sector = nullptr,
                  ModelHandle* handle = nullptr) {
        ActorCreateInfo info;
        info.model = handle ? handle : &model.handle;
        info.kind = kind;
        info.fade = fade;
        info.owner_record = record;
        info.sector = sector;
        return actor_list.create_actor(info);
    }
    ModelFixture model;
};

// ---- The kind table ----

struct KindRow {
    const char* name;
    uint32_t kind;
    uint32_t clock; // 1000 real, 50 game, 0 none
    int32_t distance_class;
    bool distance_fade;
};

void PrintTo(const KindRow& r, std::ostream* out) { *out << r.name; }

class ActorKinds : public ActorTest, public ::testing::WithParamInterface<KindRow> {};

TEST_P(ActorKinds, ClockDistanceClassAndFadeFollowTheKind) {
    const KindRow& r = GetParam();
    // The two clocks get different values, so the number returned by now() tells which one the
    // kind reads. An answer of 0 means neither.
    app_real_time_ms = 1000;
    app_game_time_ms = 50;
    Actor* a = create(r.kind);
    EXPECT_EQ(a->now(), r.clock);
    EXPECT_EQ(a->distance_class(), r.distance_class);
    EXPECT_EQ(actor_kind_rule(r.kind).distance_fade != 0, r.distance_fade);
}

// These actors have no owner record, so kinds whose class depends on the owner show their
// fallback. Kind 12, for example, is class 1 here but class 0 in display_rows, where an owner
// answers for the bubble. Kind 30 stands for a number without a rule of its own: it has no clock,
// yet it still gets class 1 and the distance fade.
const KindRow kind_rows[] = {
    {"Car", 0, 50, 1, false},
    {"Environment", 1, 1000, 1, false},
    {"NeverPosed", 2, 1000, 1, false},
    {"Item", 3, 50, 1, true},
    {"SetupPreview", 4, 1000, 1, true},
    {"AttachedObject", 5, 50, 0, true},
    {"Unit", 7, 50, 0, true},
    {"ThoughtBubbleWithoutUnit", 12, 50, 1, true},
    {"FaceWidgetHead", 14, 1000, 1, false},
    {"ReportPreview", 15, 1000, 1, false},
    {"ParticleEffectAlone", 16, 50, 1, false},
    {"Decor", 17, 50, 1, true},
    {"GameTimePreview", 18, 50, 1, false},
    {"FarWorldObject", 23, 50, 2, true},
    {"UnknownKind", 30, 0, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ActorKinds, ::testing::ValuesIn(kind_rows),
                         [](const ::testing::TestParamInfo<KindRow>& info) { return info.param.name; });

// ---- Display rules, with the owner's answers ----

struct Answers {
    // With these defaults the owner answers no to each question, which is what the rows with empty
    // braces get.
    bool item = false, decor = false, bubble = false, menu_open = false;
    uint16_t item_class = 0, item_type = 0, decor_class = 0;
    // Tested for non-zero only: it decides whether the bubble has a unit at all, and the value
    // itself goes nowhere.
    int32_t unit = 0;
    int8_t priority = 0;
    int unit_kind = 0;
};

// The bubble's unit: its kind picks the bubble setting.
struct AnsweringUnit : ActorOwnerRecord {
    int bubble_kind() const override { return kind; }
    int kind = 0;
};

// An owner that answers as the row says.
struct AnsweringOwner : ActorOwnerRecord {
    // The row's answers are copied, and the unit kind is handed on to the embedded unit, since the
    // bubble rule asks the unit and not the bubble for it.
    explicit AnsweringOwner(const Answers& a) : answers(a) { unit.kind = a.unit_kind; }
    // The outputs are written even when the answer is false, so a caller has to go by the return
    // value and not by the class and type.
    bool item_record(uint16_t& c, uint16_t& t) const override {
        c = answers.item_class;
        t = answers.item_type;
        return answers.item;
    }
    bool decor_class(uint16_t& c) const override {
        c = answers.decor_class;
        return answers.decor;
    }
    // The unit handed out is a member of this owner, so the pointer is good for as long as the
    // owner lives. It is null when the row names no unit.
    bool bubble(ActorOwnerRecord*& u, int8_t& priority) override {
        u = answers.unit ? &unit : nullptr;
        priority = answers.priority;
        return answers.bubble;
    }
    Answers answers;
    AnsweringUnit unit;
};

// Stands in for the screens, so that a row can open a menu scene without building one.
struct MenuScreens : ScreenSide {
    bool menu_scene_open() const override { return open; }
    bool open = false;
};

struct DisplayRow {
    const char* name;
    uint32_t kind;
    Answers park;
    // A plain function pointer, so the lambdas in the table can't capture anything; they write the
    // global settings directly. Null means the row changes no setting.
    void (*settings)();
    const char* effect_name; // kind 16
    bool drawn;
    int32_t distance_class;
};

void PrintTo(const DisplayRow& r, std::ostream* out) { *out << r.name; }

class ActorDisplay : public ActorTest, public ::testing::WithParamInterface<DisplayRow> {};

// The owner, the screens and the emitter are locals created before the actor. The actor keeps
// pointers to the owner and the emitter, so it is destroyed by hand at the end of the body instead
// of being left to TearDown.
TEST_P(ActorDisplay, TheKindsRuleDecides) {
    const DisplayRow& r = GetParam();
    AnsweringOwner owner(r.park);
    MenuScreens screens;
    screens.open = r.park.menu_open;
    test::Installed<ScreenSide> scope(screens);
    if (r.settings) r.settings();
    ParticleEmitter emitter;
    Actor* a = create(r.kind, 0, &owner);
    if (r.effect_name) {
        emitter.set_name(r.effect_name);
        // The effect's name is reached through the source object when the rule is asked, so
        // linking the emitter after creation is early enough.
        a->source_object = &emitter;
    }
    EXPECT_EQ(a->may_draw(), r.drawn);
    EXPECT_EQ(a->distance_class(), r.distance_class);
    // Clearing the flag must win over the kind's rule, so this is checked for each row, including
    // those that were drawn a moment ago.
    a->shown = 0;
    EXPECT_FALSE(a->may_draw());
    actor_list.destroy_actor(a); // before its owner goes
}

Answers item(uint16_t item_class, uint16_t type) {
    Answers a;
    a.item = true;
    a.item_class = item_class;
    a.item_type = type;
    return a;
}
// The unit value only has to be non-zero for the owner to hand out its unit. The kind then picks
// the setting: 1 goes by config_animal_bubbles, 2 by config_visitor_bubbles.
Answers bubble(int unit_kind, int8_t priority, bool menu_open = false) {
    Answers a;
    a.bubble = true;
    a.unit = 4;
    a.unit_kind = unit_kind;
    a.priority = priority;
    a.menu_open = menu_open;
    return a;
}
Answers decor(uint16_t decor_class) {
    Answers a;
    a.decor = true;
    a.decor_class = decor_class;
    return a;
}

// A bubble's priority must be above the setting, not equal to it: at setting 2, priority 2 is
// hidden and 3 is drawn. Setting 0 hides even priority 9, setting 3 lets even -5 through, and an
// open menu scene hides the bubble whatever its priority. The rain row shows that quotes, blanks
// and letter case in an effect name don't matter. Hidden rows still expect a distance class,
// because the class doesn't depend on whether the actor may be drawn.
const DisplayRow display_rows[] = {
    {"ItemGroupAShown", 3, item(1, 55), [] { config_item_group_a = 1; }, nullptr, true, 1},
    {"ItemGroupAHidden", 3, item(1, 54), [] { config_item_group_a = 0; }, nullptr, false, 1},
    {"ItemGroupBHidden", 3, item(1, 53), [] { config_item_group_b = 0; }, nullptr, false, 1},
    {"OtherItemWithGroupsOff", 3, item(37, 10), [] { config_item_group_a = config_item_group_b = 0; }, nullptr, true,
     2},
    {"ItemTypeNinetyFourIsFar", 3, item(2, 94), nullptr, nullptr, true, 2},
    {"BubbleUnderAMenuScene", 12, bubble(1, 9, true), nullptr, nullptr, false, 0},
    {"AnimalBubblesOff", 12, bubble(1, 9), [] { config_animal_bubbles = 0; }, nullptr, false, 0},
    {"AnimalBubbleAtTheSetting", 12, bubble(1, 2), [] { config_animal_bubbles = 2; }, nullptr, false, 0},
    {"AnimalBubbleAboveTheSetting", 12, bubble(1, 3), [] { config_animal_bubbles = 2; }, nullptr, true, 0},
    {"VisitorBubbleAtSettingOne", 12, bubble(2, 1), [] { config_visitor_bubbles = 1; }, nullptr, false, 0},
    {"EveryBubbleAtSettingThree", 12, bubble(2, -5), [] { config_visitor_bubbles = 3; }, nullptr, true, 0},
    {"EffectsOff", 16, {}, [] { config_particle_effects = 0; }, "SMOKE", false, 1},
    {"HappyIconWithEffectsOff", 16, {}, [] { config_particle_effects = 0; }, "ICON_HAPPY", true, 1},
    {"RainWithEffectsOff", 16, {}, [] { config_particle_effects = 0; }, "\" Rain \"", true, 1},
    {"EffectsOn", 16, {}, nullptr, "SMOKE", true, 1},
    {"DecorClassOneHidden", 17, decor(1), [] { config_decor_class_one = 0; }, nullptr, false, 1},
    {"DecorClassFourShownAndFar", 17, decor(4), [] { config_decor_class_one = 0; }, nullptr, true, 2},
};

// The row names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ActorDisplay, ::testing::ValuesIn(display_rows),
                         [](const ::testing::TestParamInfo<DisplayRow>& info) { return info.param.name; });

// ---- Creation, owner records and the list ----

struct Owner : ActorOwnerRecord {};
// A non-null as_unit() is what marks a parent record as a unit.
struct CarryingUnit : ActorOwnerRecord {
    void* as_unit() override { return this; }
};

// Checks both directions of each link. Creation writes the actor into the owner record and into
// the sector; destruction has to undo both, or the owner and the sector would be left pointing at
// freed memory.
TEST_F(ActorTest, CreationLinksTheOwnerAndTheSectorAndDestroyClearsTheBackLink) {
    Scene scene;
    Sector* sector = scene.add_sector();
    sector->init({{0, 0, 0}, {10, 10, 10}}, 0);
    Owner owner;
    Actor* a = create(9, 0, &owner, sector);
    EXPECT_EQ(owner.actor, a);
    EXPECT_EQ(a->owner, &owner);
    EXPECT_EQ(a->sector, sector);
    // No scene was passed in: the actor takes it from its sector.
    EXPECT_EQ(a->scene, &scene);
    EXPECT_EQ(actor_list.get(a->id), a);
    ASSERT_NE(a->mesh, nullptr);
    EXPECT_EQ(a->mesh->owner, a);
    EXPECT_EQ(a->mesh->owner_kind, uint32_t(plane::owner_actor));
    // The mesh's root frame hangs under the actor's own frame, so moving the actor moves the mesh
    // without touching its bones.
    EXPECT_EQ(a->mesh->frames[0].parent, a->get_frame());
    EXPECT_EQ(a->untinted, 1);
    EXPECT_EQ(a->casts_shadow, 1);
    // Saved now because the actor is gone after the next call. Ids are reused, as the last check
    // shows, so an id kept past its actor's destruction may later name a different actor.
    const uint32_t id = a->id;
    actor_list.destroy_actor(a);
    EXPECT_EQ(owner.actor, nullptr);
    EXPECT_EQ(sector->get_oldest_actor(), nullptr);
    EXPECT_EQ(actor_list.get(id), nullptr);
    // The slot is handed out again.
    EXPECT_EQ(create(9)->id, id);
}

TEST_F(ActorTest, ActorsOfARemovedSectorStayInTheListWithoutSectorOrScene) {
    Scene scene;
    Sector* sector = scene.add_sector();
    sector->init({{0, 0, 0}, {10, 10, 10}}, 0);
    Actor* a = create(7, 0, nullptr, sector);
    Actor* b = create(7, 0, nullptr, sector);
    // Removing the sector must not destroy its actors. It has to clear their sector and scene
    // pointers, since b is still alive when the local scene goes and is destroyed only in
    // TearDown.
    scene.remove_sector(sector);
    for (Actor* x : {a, b}) {
        EXPECT_EQ(actor_list.get(x->id), x);
        EXPECT_EQ(x->sector, nullptr);
        EXPECT_EQ(x->scene, nullptr);
    }
    actor_list.destroy_actor(a); // unlinked already: nothing to leave
    EXPECT_EQ(actor_list.live_count(), 1);
}

// An owner with an emitter ends up with two actors: its own, and a kind 16 actor that draws the
// particles. While the effect actor lives, the emitter works on that actor's mesh; destroying it
// gives the emitter the model's mesh again, so the emitter never keeps a freed one. Both actors
// are destroyed in the body because the effect model, the emitter and the owner are locals.
TEST_F(ActorTest, AParticleEmitterGetsAnEffectActorAndItsOwnMeshBackAfterward) {
    ModelFixture effect_model;
    ParticleEmitter emitter;
    Owner owner;
    owner.emitter = &emitter;
    owner.emitter_model = &effect_model.handle;
    Scene scene;
    Actor* a = create(3, 0, &owner);
    scene.add_actor(a);
    ASSERT_NE(emitter.actor, nullptr);
    Actor* effect = emitter.actor;
    EXPECT_EQ(effect->kind, 16u);
    EXPECT_EQ(effect->model_source, uint32_t(Actor::source_particles));
    EXPECT_EQ(emitter.mesh, effect->mesh);
    EXPECT_EQ(owner.actor, a);
    EXPECT_EQ(actor_list.live_count(), 2);
    actor_list.destroy_actor(effect);
    EXPECT_EQ(emitter.mesh, &effect_model.mesh);
    EXPECT_EQ(emitter.actor, nullptr);
    EXPECT_EQ(owner.actor, a); // the first actor keeps the back link
    actor_list.destroy_actor(a);
    EXPECT_EQ(scene.actor_count(), 0);
}

// The start position is an offset from the parent: with the parent at (10, 20, 0) and an offset of
// 1 in x, the child lands at (11, 20). An unknown bone number must not leave the child unattached,
// so it hangs under frame 0.
TEST_F(ActorTest, AnAttachedActorFollowsItsParentAndAMissingBoneFallsBackToFrameZero) {
    Owner parent_owner;
    Actor* parent = create(9, 0, &parent_owner);
    Owner child_owner;
    child_owner.parent = &parent_owner;
    child_owner.bone = 5; // the parent's model has no such bone
    child_owner.start_position[0] = 1.0f;
    Actor* child = create(5, 0, &child_owner);
    EXPECT_EQ(child->get_frame()->parent, &parent->mesh->frames[0]);
    parent->set_position(10, 20, 0);
    Vec3 p = matrix_get_translation(child->get_frame()->world_matrix());
    EXPECT_FLOAT_EQ(p.x, 11.0f);
    EXPECT_FLOAT_EQ(p.y, 20.0f);
    // Destroying the parent first leaves the child's frame a root, not hanging under freed frames.
    actor_list.destroy_actor(parent);
    EXPECT_EQ(child->get_frame()->parent, nullptr);
    actor_list.destroy_actor(child);
}

// The same kind without such a parent is class 1, as the kind table shows. The parent's record is
// enough for this; the unit needs no actor of its own.
TEST_F(ActorTest, ItemsCarriedByAUnitTakeDistanceClassZero) {
    CarryingUnit unit;
    Owner item;
    item.parent = &unit;
    Actor* a = create(3, 0, &item);
    EXPECT_EQ(a->distance_class(), 0);
    actor_list.destroy_actor(a); // before its owner goes
}

TEST_F(ActorTest, ABillboardActorSitsAtTheBillboardAndFreesItsModelAndBillboard) {
    // Allocated on the heap because the actor takes over the handle, and likewise the billboard
    // below, and frees both when it is destroyed.
    auto* handle = new ModelHandle;
    handle->first_mesh = &model.mesh;
    handle->bounding_radius = 3.0f;
    Actor* a = create(1, 0, nullptr, nullptr, handle);
    auto* billboard = new Billboard;
    billboard->position = {100, 50, 20};
    // The source kind tells the actor how to read source_object, so the two are set together. Both
    // the position used for the sphere and the clean-up depend on it.
    a->model_source = Actor::source_billboard;
    a->source_object = billboard;
    a->set_position(7, 7, 7); // the billboard's position counts, not the frame's
    Sphere s = a->get_bounding_sphere(true);
    EXPECT_EQ(s.centre.x, 100.0f);
    EXPECT_EQ(s.centre.z, 20.0f);
    EXPECT_EQ(s.radius, 3.0f);
    actor_list.destroy_actor(a); // the sanitizer build reports either left behind
}

TEST_F(ActorTest, ScaleMultipliesTheAxesButNotThePosition) {
    Actor* a = create(9);
    a->set_position(3, 4, 5);
    // The scale is a plain field. It is set before the rotation, and the axes are checked after
    // that call has rewritten them.
    a->scale = 2.0f;
    a->set_rotation(0.5f, 0.0f, 0.0f);
    const Matrix44& m = a->get_frame()->local;
    for (int row = 0; row < 3; ++row) {
        // Rows 0 to 2 of the matrix are the axes and row 3 is the translation, so the scale must
        // show in the first three alone.
        Vec3 axis{m.m[row][0], m.m[row][1], m.m[row][2]};
        EXPECT_NEAR(length(axis), 2.0f, 1e-5f) << "row " << row;
    }
    Vec3 t = a->get_position();
    EXPECT_EQ(t.x, 3.0f);
    EXPECT_EQ(t.z, 5.0f);
    // The model's radius of 2 times the scale of 2.
    EXPECT_FLOAT_EQ(a->get_bounding_sphere(false).radius, 4.0f);
}

TEST_F(ActorTest, MovingTheActorForcesANewPose) {
    Actor* a = create(9);
    // Any non-zero stamp would do. A stamp of 0 marks the pose as out of date, so a moved actor is
    // posed again even if its clock stands still.
    a->mesh_pose_time = a->shadow_pose_time = 500;
    a->set_position(0, 0, 0); // unchanged: nothing happens
    EXPECT_EQ(a->mesh_pose_time, 500u);
    a->set_position(1, 0, 0);
    EXPECT_EQ(a->mesh_pose_time, 0u);
    EXPECT_EQ(a->shadow_pose_time, 0u);
}

// ---- Fades and translucency ----

class ActorViewTest : public test::DeviceObjectFixture {
protected:
    // The video settings file has to exist before the device starts. If there is no device, the
    // skip leaves out the test body but TearDown still runs, so the deinit calls there must cope
    // with a view and surfaces that were never set up.
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        if (!device_object.init()) GTEST_SKIP() << "no device";
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        view.init();
        // The right and bottom edges are inclusive: 0 to 799 and 0 to 599 cover the whole 800 by
        // 600 screen.
        view.set_viewport(&screen_surface, &depth_surface, 0, 0, 799, 599);
        view.set_scene(&scene);
        view.set_camera(Camera()); // at the origin looking along +x
    }
    // Actors go first, while the scene they are linked to still exists. The base class comes last
    // because the view and the surfaces use its device.
    void TearDown() override {
        actor_list.destroy_all();
        view.deinit();
        scene.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        DeviceObjectFixture::TearDown();
    }
    // Puts the actor straight into the scene without a sector, which is enough for the fade and
    // visibility tests.
    Actor* create(uint32_t kind, int8_t fade = 0) {
        ActorCreateInfo info;
        info.model = &model.handle;
        info.kind = kind;
        info.fade = fade;
        info.scene = &scene;
        return actor_list.create_actor(info);
    }
    // Reads the colour that reached the mesh, as opposed to the actor's own colour field.
    uint8_t alpha(const Actor* a) { return a->mesh->get_colour().a; }

    ModelFixture model;
    Scene scene;
    View3D view;
};

// Kind 7 runs on the game clock, but its fade must not, or a unit placed during a pause would stay
// invisible. Alpha is the elapsed share of 255, rounded down: 750 of 1500 ms gives 127.5 and so
// 127, and 1499 ms gives 254. From 1500 ms on it stays at 255 and the actor is opaque again. One
// actor goes through the steps, so they must stay in rising order.
TEST_F(ActorViewTest, AFadeInTakesFifteenHundredMillisecondsOfRealTimeWhileTheGameIsPaused) {
    app_real_time_ms = 10000;
    app_game_time_ms = 777; // paused: it never moves
    Actor* a = create(7, 1);
    const struct {
        uint32_t at;
        uint8_t alpha;
        uint32_t translucency;
    } steps[] = {{0, 0, 1}, {750, 127, 1}, {1499, 254, 1}, {1500, 255, 0}, {3000, 255, 0}};
    for (const auto& s : steps) {
        app_real_time_ms = 10000 + s.at;
        a->pre_draw(view, 1);
        EXPECT_EQ(a->colour.a, s.alpha) << "at " << s.at << " ms";
        EXPECT_EQ(a->translucency, s.translucency) << "at " << s.at << " ms";
    }
    EXPECT_EQ(a->untinted, 1);
    EXPECT_EQ(a->mesh->materials[0].pass, 1u); // the model's materials are back
}

// Unlike a fade-in, a finished fade-out leaves the actor translucent with alpha 0, because going
// back to the model's materials would make it visible again.
TEST_F(ActorViewTest, AFadeOutEndsTranslucentAndAZeroLengthFadeTakesItsTargetAtOnce) {
    app_real_time_ms = 0;
    Actor* a = create(9, -1);
    app_real_time_ms = 1500;
    a->pre_draw(view, 1);
    EXPECT_EQ(alpha(a), 0);
    EXPECT_EQ(a->translucency, 1u);
    EXPECT_EQ(a->untinted, 0);
    // With length 0 the target colour is in place as soon as this call returns, before any
    // drawing.
    a->start_colour_fade({255, 255, 255, 255}, {255, 0, 0, 128}, 0);
    EXPECT_EQ(a->colour.g, 0);
    a->pre_draw(view, 1); // nothing left to fade: no division by the zero length
    EXPECT_EQ(a->colour.a, 128);
}

struct DistanceRow {
    const char* name;
    uint32_t kind;
    float distance_left;
    // Compared only in rows that expect translucency; for opaque actors the materials and the tint
    // are checked instead.
    uint8_t alpha;
    uint32_t translucency;
};

void PrintTo(const DistanceRow& r, std::ostream* out) { *out << r.name; }

class ActorDistanceFade : public ActorViewTest, public ::testing::WithParamInterface<DistanceRow> {};

// The distance left is written by hand in place of a visibility test. Alpha is its share of the
// last 64 units, rounded down: 32 of 64 gives 127, and 1 of 64 gives 3.
TEST_P(ActorDistanceFade, ActorsFadeOverTheLastSixtyFourUnits) {
    const DistanceRow& r = GetParam();
    view.set_distance_culling(1);
    Actor* a = create(r.kind);
    a->distance_left = 10.0f; // faded first, so that coming back restores the materials
    a->pre_draw(view, 1);
    a->distance_left = r.distance_left;
    a->pre_draw(view, 1);
    EXPECT_EQ(a->translucency, r.translucency);
    if (r.translucency) {
        EXPECT_EQ(alpha(a), r.alpha);
        // Looks at the second material on purpose: mode 1 makes the whole mesh translucent,
        // whereas mode 2 changes the first material alone.
        EXPECT_EQ(a->mesh->materials[1].blend_mode, 1u);
        EXPECT_EQ(a->mesh->materials[1].pass, 2u);
    } else {
        EXPECT_EQ(a->mesh->materials[1].pass, 1u);
        EXPECT_EQ(a->mesh->tinted, 0);
    }
}

// The limit itself counts as opaque, so 64 doesn't fade. Kinds 14 and 0 ignore the distance and
// stay opaque at 32, where kind 9 is half transparent.
const DistanceRow distance_rows[] = {
    {"HalfwayIsHalfTransparent", 9, 32.0f, 127, 1}, {"SixtyFourIsOpaque", 9, 64.0f, 255, 0},
    {"FarInsideIsOpaque", 9, 500.0f, 255, 0},       {"NearTheEnd", 9, 1.0f, 3, 1},
    {"FaceHeadsDoNotFade", 14, 32.0f, 255, 0},      {"CarsDoNotFade", 0, 32.0f, 255, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ActorDistanceFade, ::testing::ValuesIn(distance_rows),
                         [](const ::testing::TestParamInfo<DistanceRow>& info) { return info.param.name; });

TEST_F(ActorViewTest, TranslucencyOnTheFirstMaterialOnlyAndBackToTheModel) {
    Actor* a = create(9);
    a->set_translucent(2);
    EXPECT_EQ(a->mesh->materials[0].pass, 2u);
    EXPECT_EQ(a->mesh->materials[1].pass, 1u);
    a->set_translucent(0);
    EXPECT_EQ(a->mesh->materials[0].pass, 1u);
    EXPECT_EQ(a->mesh->materials[0].blend_mode, 0u);
    EXPECT_EQ(a->mesh->changed, 0); // byte-equal to the model again
}

TEST_F(ActorViewTest, VisibleAheadNotBehindNorHiddenAndTheDistanceIsMeasured) {
    view_detail_distance = 1000;
    view.set_distance_culling(1);
    Actor* ahead = create(9);
    ahead->set_position(100, 0, 30);
    Actor* behind = create(9);
    behind->set_position(-100, 0, 0);
    Actor* hidden = create(9);
    // Straight ahead and close enough to be seen, so the cleared flag is the only reason left for
    // it to fail.
    hidden->set_position(100, 0, 0);
    hidden->shown = 0;
    EXPECT_TRUE(ahead->is_visible(view, 1));
    EXPECT_FALSE(behind->is_visible(view, 1));
    EXPECT_FALSE(hidden->is_visible(view, 1));
    EXPECT_TRUE(ahead->is_visible(view, 2)); // the first pass's answer
    // The distance is measured on the ground: the height of 30 is left out, since with it the
    // result would be about 104.4.
    EXPECT_NEAR(ahead->ground_distance, 100.0f, 1e-3f);
    EXPECT_GT(ahead->distance_left, 0.0f);
    EXPECT_FLOAT_EQ(ahead->distance_left, view.lod_margin(ahead->get_bounding_sphere(true), 0)); // class 0
    // Beyond the class's distance: not visible.
    Actor* far = create(9);
    // The extra 50 units are far more than the bounding radius of 2, so no part of the sphere
    // reaches back inside the limit.
    far->set_position(view.near_lod + 50, 0, 0);
    EXPECT_FALSE(far->is_visible(view, 1));
}

// A thought bubble is measured by its unit's sphere: it shows while its unit does.
TEST_F(ActorViewTest, AThoughtBubbleGoesByTheDistanceOfItsUnit) {
    struct Unit : ActorOwnerRecord {
    } unit;
    struct Bubble : ActorOwnerRecord {
        // Names the unit by its record; the sphere then comes from the actor linked to that
        // record, so the unit's actor has to exist before visibility is tested.
        bool bubble(ActorOwnerRecord*& u, int8_t& priority) override {
            u = of;
            priority = 3;
            return true;
        }
        ActorOwnerRecord* of = nullptr;
    } bubble;
    bubble.of = &unit;
    view_detail_distance = 1000;
    view.set_distance_culling(1);
    ActorCreateInfo info;
    info.model = &model.handle;
    info.scene = &scene;
    info.kind = 7;
    info.owner_record = &unit;
    Actor* unit_actor = actor_list.create_actor(info);
    unit_actor->set_position(100, 0, 0);
    info.kind = 12;
    info.owner_record = &bubble;
    Actor* bubble_actor = actor_list.create_actor(info);
    bubble_actor->set_position(view.near_lod + 50, 0, 0); // beyond class 0 by itself
    EXPECT_TRUE(bubble_actor->is_visible(view, 1));
    // The margin is the unit's as well, so a fade based on the distance left keeps the bubble in
    // step with its unit.
    EXPECT_FLOAT_EQ(bubble_actor->distance_left, view.lod_margin(unit_actor->get_bounding_sphere(true), 0));
    actor_list.destroy_all(); // before their owners go
}

// The expected levels fit limits that double from the given distance: 10, 20, 40 and 80. So 35
// units falls between 20 and 40 and gives level 2, and a distance equal to a limit belongs to the
// next level, as 80 shows.
TEST_F(ActorViewTest, ADetailDistanceOfTenCollectsLevelTwoAtThirtyFiveUnits) {
    Actor* a = create(9);
    // Only level 2 is given a mesh here, yet levels 1, 3 and 4 are expected below: select_lod goes
    // by distance and doesn't say whether that level has anything to draw.
    plane* level2 = a->mesh->set_lod(2, nullptr);
    level2->create(3, 1, 1, 1);
    level2->set_triangle(0, 0, 0, 1, 2);
    a->mesh->set_lod_distance(true, 10.0f);
    // No scene is rendered in this test, so the matrices must be brought up to date by hand before
    // the view is used for measuring.
    view.update_matrices();
    const struct {
        float x;
        int32_t level;
    } rows[] = {{9, 0}, {19, 1}, {35, 2}, {79, 3}, {80, 4}};
    for (const auto& r : rows) {
        a->set_position(r.x, 0, 0);
        EXPECT_EQ(a->mesh->select_lod(view), r.level) << r.x << " units";
    }
    a->set_position(35, 0, 0);
    RenderOrder order;
    order.init();
    a->draw_ordered(order, view, 1);
    // Each collected run points at the vertices it will draw, so finding level 2's array among
    // them proves which mesh was chosen. The search has to come before deinit, which ends the use
    // of the lists.
    bool level2_collected = false;
    for (int32_t i = 0; i < order.list_count(); ++i)
        for (const RenderOrder::Batch& b : order.list(i)->batches)
            for (const IndexedRun* run = b.first_indexed_run; run; run = run->next)
                level2_collected = level2_collected || run->vertex_data == level2->vertices;
    EXPECT_TRUE(level2_collected);
    order.deinit();
}

} // namespace
