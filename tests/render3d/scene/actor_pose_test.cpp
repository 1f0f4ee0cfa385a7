// Actors in motion: actions started by name with cross-fades from the last pose, skeletal and baked
// poses on the actor's clock, the shadow caster's pose, the head-turn hooks, the bone box and morphs.
#include "engine/app_globals.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/model3d.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/morph.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/screen_side.h"
#include "render3d/transform_frame.h"
#include "tests/support/engine/installed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr Quaternion turn_none{0, 0, 0, 1};

void name_action(AnimAction& a, const char* name, uint32_t mode, float start, float end) {
    std::memset(a.name, 0, sizeof a.name);
    std::strncpy(a.name, name, sizeof a.name - 1);
    a.mode = mode;
    a.start = start;
    a.end = end;
}

// Two bones: bone 0 slides along x (0 to 10 in IDLE, 10 to 30 in WALK), bone 1 stays at y = 5. SPIN is a
// baked action of 300 ms; STILL one without length.
void build_template(AnimTemplate& t) {
    t.actions.resize(4);
    name_action(t.actions[0], "IDLE", 0, 0.0f, 1000.0f);
    name_action(t.actions[1], "SPIN", 1, 0.0f, 300.0f);
    name_action(t.actions[2], "STILL", 1, 0.0f, 0.0f);
    name_action(t.actions[3], "WALK", 0, 1000.0f, 2000.0f);
    t.action_order = {0, 1, 2, 3}; // sorted by name
    t.action_count = 4;
    t.track_count = 2;
    t.tracks.resize(2);
    t.tracks[0].keys = {
        {0.0f, turn_none, {0, 0, 0}}, {1000.0f, turn_none, {10, 0, 0}}, {2000.0f, turn_none, {30, 0, 0}}};
    t.tracks[1].keys = {{0.0f, turn_none, {0, 5, 0}}};
    t.state = AnimTemplate::loaded;
    std::strcpy(t.name, "SLIDER");
}

enum : uint16_t { idle = 1, spin = 2, still = 3, walk = 4 };

class ActorPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        mesh.create(4, 2, 1, 2);
        mesh.set_triangle(0, 0, 0, 1, 2);
        mesh.set_triangle(1, 0, 0, 2, 3);
        handle.first_mesh = &mesh;
        handle.bounding_radius = 2.0f;
        build_template(anim);
        app_game_time_ms = 0;
        app_real_time_ms = 0;
    }
    void TearDown() override {
        actor_list.destroy_all();
        handle.first_mesh = nullptr;
    }
    Actor* create(uint32_t kind, ActorOwnerRecord* record = nullptr) {
        ActorCreateInfo info;
        info.model = &handle;
        info.kind = kind;
        info.owner_record = record;
        return actor_list.create_actor(info);
    }
    static float bone_x(const Actor* a, int bone = 0) { return a->mesh->frames[bone].local.m[3][0]; }
    static plane* pose(Actor* a) {
        TransformFrame* unused = nullptr;
        return a->update_pose(0, unused);
    }

    plane mesh{VERTEX_STANDARD, 1};
    ModelHandle handle;
    AnimTemplate anim;
};

TEST_F(ActorPoseTest, AnActionPosesTheSkeletonOnTheKindsClock) {
    Actor* game = create(9);
    Actor* real = create(4);
    app_game_time_ms = 5000;
    app_real_time_ms = 200;
    game->set_action(&anim, "idle", 5000, 0, 0, 0.0f);
    real->set_action(&anim, "IDLE", 200, 0, 0, 0.0f);
    EXPECT_EQ(game->action_index, idle);
    app_game_time_ms = 5500; // the real clock stands still
    EXPECT_EQ(pose(game), game->mesh);
    pose(real);
    EXPECT_FLOAT_EQ(bone_x(game), 5.0f);
    EXPECT_FLOAT_EQ(bone_x(real), 0.0f);
    EXPECT_EQ(game->pose_valid, 1);
    EXPECT_EQ(game->pose_time, 5500u);
    // Past its end a one-shot action holds its last pose; a looping one starts again.
    app_game_time_ms = 7300;
    pose(game);
    EXPECT_FLOAT_EQ(bone_x(game), 10.0f);
    game->set_action(&anim, "idle", 5000, 1, 0, 0.0f);
    pose(game);
    EXPECT_FLOAT_EQ(bone_x(game), 3.0f);
}

TEST_F(ActorPoseTest, AnActionThatStartsLaterShowsItsFirstPose) {
    Actor* a = create(9);
    app_game_time_ms = 100;
    a->set_action(&anim, "walk", 900, 0, 0, 0.0f);
    pose(a);
    EXPECT_FLOAT_EQ(bone_x(a), 10.0f);
}

TEST_F(ActorPoseTest, TheSameRequestKeepsTheCrossFadeAndANewOneOnARecentPoseRestartsIt) {
    Actor* a = create(9);
    a->set_action(&anim, "idle", 0, 0, 0, 0.0f);
    app_game_time_ms = 500;
    pose(a);
    ASSERT_FLOAT_EQ(bone_x(a), 5.0f);

    a->set_action(&anim, "walk", 500, 0, 1, 200.0f);
    EXPECT_EQ(a->blend_state, 1);
    EXPECT_FLOAT_EQ(a->blend_ms, 200.0f);
    EXPECT_FLOAT_EQ(a->blend_poses[0].position.x, 5.0f);
    app_game_time_ms = 600;
    pose(a);
    const float faded = bone_x(a);
    EXPECT_GT(faded, 5.0f);
    EXPECT_LT(faded, 12.0f); // the walk alone would be at 12

    a->set_action(&anim, "walk", 500, 0, 1, 200.0f);
    EXPECT_EQ(a->blend_state, 1);
    EXPECT_FLOAT_EQ(a->blend_poses[0].position.x, 5.0f); // kept, not saved again

    a->set_action(&anim, "walk", 600, 0, 1, 200.0f);
    EXPECT_EQ(a->blend_state, 1);
    EXPECT_FLOAT_EQ(a->blend_poses[0].position.x, faded); // saved from the pose shown

    // A pose older than the fade: no cross-fade.
    a->set_action(&anim, "idle", 5000, 0, 1, 200.0f);
    EXPECT_EQ(a->blend_state, 0);
}

TEST_F(ActorPoseTest, TheFadeIsNeverLongerThanTheAction) {
    Actor* a = create(9);
    a->set_action(&anim, "idle", 0, 0, 0, 0.0f);
    pose(a);
    a->set_action(&anim, "spin", 100, 0, 1, 5000.0f);
    EXPECT_FLOAT_EQ(a->blend_ms, 300.0f);
}

struct BakedRow {
    const char* name;
    const char* action;
    uint32_t elapsed;
    uint32_t loop;
    int32_t frame;
};
void PrintTo(const BakedRow& r, std::ostream* out) { *out << r.name; }

class ActorBaked : public ActorPoseTest, public ::testing::WithParamInterface<BakedRow> {};

TEST_P(ActorBaked, TheFrameFollowsTheElapsedTime) {
    const BakedRow& r = GetParam();
    for (uint16_t action : {spin, still}) {
        std::vector<plane*> frames;
        for (int i = 0; i < 4; ++i) {
            auto* f = new plane(VERTEX_STANDARD, 1);
            f->create(3, 1, 1, 1);
            f->set_triangle(0, 0, 0, 1, 2);
            frames.push_back(f);
        }
        handle.set_baked_frames(action, frames);
    }
    Actor* a = create(9);
    a->set_action(&anim, r.action, 1000, r.loop, 0, 0.0f);
    EXPECT_TRUE(a->in_baked_action());
    app_game_time_ms = 1000 + r.elapsed;
    TransformFrame* over = nullptr;
    plane* shown = a->update_pose(0, over);
    EXPECT_EQ(shown, handle.baked_frame(a->action_index, r.frame));
    EXPECT_EQ(over, a->get_frame());
    EXPECT_EQ(a->pose_valid, 1); // the skeleton still follows the frame
}

const BakedRow baked_rows[] = {
    {"Start", "SPIN", 0, 0, 0},
    {"ThirdRoundsDown", "SPIN", 100, 0, 1},
    {"HalfRoundsUp", "SPIN", 150, 0, 2},
    {"End", "SPIN", 299, 0, 3},
    {"PastTheEndHolds", "SPIN", 400, 0, 3},
    {"PastTheEndLoops", "SPIN", 400, 1, 1},
    {"NoLengthShowsTheFirstFrame", "STILL", 250, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, ActorBaked, ::testing::ValuesIn(baked_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorPoseTest, AnActionWithoutFrameMeshesIsPosedAsASkeleton) {
    Actor* a = create(9);
    a->set_action(&anim, "spin", 0, 0, 0, 0.0f);
    EXPECT_FALSE(a->in_baked_action());
    app_game_time_ms = 150;
    TransformFrame* over = nullptr;
    EXPECT_EQ(a->update_pose(0, over), a->mesh);
    EXPECT_EQ(over, nullptr);
    EXPECT_FLOAT_EQ(bone_x(a), 1.5f);
}

// ---- The rest pose ----

// An actor whose owner has started no action: an animated model shows the first frame of its group's IDLE
// (else the group's first action) instead of vertices that were never deformed; a static model, or a group
// without a template, stays as it is.
struct RestRow {
    const char* name;
    uint16_t model_kind;
    uint32_t group;
    const char* first_name;  // the name of the fixture's IDLE (action 1)
    const char* fourth_name; // the name of the fixture's WALK (action 4, starts at 1000 ms)
    float bone0_x, bone1_y;
};
void PrintTo(const RestRow& r, std::ostream* out) { *out << r.name; }

class ActorRestPose : public ActorPoseTest, public ::testing::WithParamInterface<RestRow> {};

TEST_P(ActorRestPose, AnActorWithoutActionShowsItsModelsRestPose) {
    const RestRow& r = GetParam();
    std::strcpy(anim.actions[0].name, r.first_name);
    std::strcpy(anim.actions[3].name, r.fourth_name);
    static AnimTemplate* group_anim = nullptr;
    group_anim = &anim;
    struct GroupCatalogue : ModelCatalogue {
        AnimTemplate* group_template(uint32_t group) override { return group == 5 ? group_anim : nullptr; }
    } catalogue;
    install_model_catalogue(&catalogue);
    struct Uninstall {
        ~Uninstall() { install_model_catalogue(nullptr); }
    } uninstall;
    Model3D model;
    model.kind = r.model_kind;
    handle.model = &model;
    handle.animation_group = r.group;
    Actor* a = create(7);
    for (uint32_t t : {0u, 700u, 1500u}) { // a rest pose holds whatever the clock says
        app_game_time_ms = t;
        EXPECT_EQ(pose(a), a->mesh);
        EXPECT_FLOAT_EQ(bone_x(a), r.bone0_x) << t;
        EXPECT_FLOAT_EQ(a->mesh->frames[1].local.m[3][1], r.bone1_y) << t;
    }
    EXPECT_EQ(a->anim_template, nullptr); // the owner still sees an actor waiting for its first action
    actor_list.destroy_all();
    handle.model = nullptr;
}

const RestRow rest_rows[] = {
    {"IdleFirstFrame", 1, 5, "IDLE", "WALK", 0.0f, 5.0f},
    {"IdleFoundByNameAnywhere", 1, 5, "SWIM", "idle", 10.0f, 5.0f},
    {"NoIdleTakesTheFirstAction", 1, 5, "SWIM", "DASH", 0.0f, 5.0f},
    {"StaticModelUnposed", 0, 5, "IDLE", "WALK", 0.0f, 0.0f},
    {"GroupWithoutTemplateUnposed", 1, 6, "IDLE", "WALK", 0.0f, 0.0f},
};
INSTANTIATE_TEST_SUITE_P(Table, ActorRestPose, ::testing::ValuesIn(rest_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Head turns and the bone box ----

struct TurnLog {
    int owner = 0, face = 0;
    plane* mesh = nullptr;
    void* widget = nullptr;
};
TurnLog turns;

// A unit or a serving figure turns its own head; a face widget's head is the screens' to turn.
struct TurningOwner : ActorOwnerRecord {
    void turn_head(plane& m) override { ++turns.owner, turns.mesh = &m; }
};
struct FaceScreens : ScreenSide {
    void face_head_turn(void* widget, plane& m) override { ++turns.face, turns.mesh = &m, turns.widget = widget; }
};

struct TurnRow {
    const char* name;
    uint32_t kind;
    int owner, face;
};
void PrintTo(const TurnRow& r, std::ostream* out) { *out << r.name; }

class ActorHeadTurn : public ActorPoseTest, public ::testing::WithParamInterface<TurnRow> {};

TEST_P(ActorHeadTurn, EachPoseRunsTheKindsHook) {
    const TurnRow& r = GetParam();
    turns = TurnLog();
    TurningOwner owner;
    FaceScreens screens;
    test::Installed<ScreenSide> scope(screens);
    Actor* a = create(r.kind, &owner);
    a->set_action(&anim, "idle", 0, 1, 0, 0.0f);
    app_game_time_ms = app_real_time_ms = 100;
    pose(a);
    pose(a); // the clock has not moved: no new pose
    EXPECT_EQ(turns.owner, r.owner);
    EXPECT_EQ(turns.face, r.face);
    if (r.owner + r.face) {
        EXPECT_EQ(turns.mesh, a->mesh);
    }
    if (r.face) {
        EXPECT_EQ(turns.widget, &owner); // the actor's owner is the widget
    }
    EXPECT_EQ(a->pose_valid, r.kind == 2 ? 0 : 1); // kind 2 is never posed
    actor_list.destroy_actor(a);                   // before its owner goes
}

const TurnRow turn_rows[] = {
    {"Unit", 7, 1, 0},        {"AttachedItemObject", 5, 1, 0}, {"FaceWidget", 14, 0, 1},
    {"WorldObject", 9, 0, 0}, {"NeverPosed", 2, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, ActorHeadTurn, ::testing::ValuesIn(turn_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorPoseTest, AnimalsKeepTheBoxOfTheirBonesOtherActorsNone) {
    struct Animal : ActorOwnerRecord {
        bool keeps_bone_box() const override { return true; }
    } animal_owner, object_owner;
    Actor* animal = create(7, &animal_owner);
    Actor* object = create(9, &object_owner);
    for (Actor* a : {animal, object}) {
        a->set_position(100, 0, 0);
        a->set_action(&anim, "idle", 0, 0, 0, 0.0f);
    }
    app_game_time_ms = 500;
    pose(animal);
    pose(object);
    EXPECT_FLOAT_EQ(animal->bone_box.min.x, 100.0f);
    EXPECT_FLOAT_EQ(animal->bone_box.max.x, 105.0f);
    EXPECT_FLOAT_EQ(animal->bone_box.max.y, 5.0f);
    EXPECT_TRUE(object->bone_box.is_empty());
    actor_list.destroy_all(); // before their owners go
}

// ---- The shadow caster ----

TEST_F(ActorPoseTest, TheShadowCasterIsPosedOnItsOwnTimeStamp) {
    Actor* bare = create(9);
    TransformFrame* over = nullptr;
    EXPECT_EQ(bare->update_shadow_pose(over), nullptr); // no attached mesh: no shadow

    auto* caster = new plane(VERTEX_STANDARD, 1);
    caster->create(3, 1, 1, 0);
    caster->set_triangle(0, 0, 0, 1, 2);
    caster->use_frames(mesh.frames, mesh.frame_count);
    mesh.set_attached_mesh(caster);
    Actor* a = create(9);
    ASSERT_NE(a->mesh->get_attached_mesh(), nullptr);
    a->set_action(&anim, "idle", 0, 0, 0, 0.0f);
    app_game_time_ms = 400;
    plane* posed = a->update_shadow_pose(over);
    EXPECT_EQ(posed, a->mesh->get_attached_mesh());
    EXPECT_EQ(over, nullptr);
    EXPECT_EQ(a->shadow_pose_time, 400u);
    EXPECT_EQ(a->mesh_pose_time, 0u); // the drawn mesh keeps its own stamp
    EXPECT_FLOAT_EQ(bone_x(a), 4.0f); // the caster shares the actor mesh's bones
    a->set_position(1, 0, 0);         // a move forces a new pose
    EXPECT_EQ(a->shadow_pose_time, 0u);
    mesh.set_attached_mesh(nullptr);
}

// ---- Morphs ----

// One morph of one vertex with a single target that lifts it by 2 in z.
void build_morph(Morph& m) {
    m.loaded = 1;
    std::strcpy(m.name, "EARS");
    m.target_count = 1;
    m.targets.resize(1);
    std::strcpy(m.targets[0].name, "UP");
    m.vertex_count = 1;
    m.vertex_indices = {2};
    m.base_positions = {{1, 1, 0}};
    m.base_normals = {{0, 0, -1}};
    m.targets[0].positions = {{1, 1, 2}};
    m.targets[0].position_offsets = {{0, 0, 2}};
    m.targets[0].normals = {{0, 0, -1}};
    m.targets[0].normal_offsets = {{0, 0, 0}};
    m.shape_positions = m.targets[0].positions;
    m.shape_normals = m.targets[0].normals;
    m.current_target = 1;
}

TEST_F(ActorPoseTest, MorphsFromTheCatalogueReshapeTheActorsOwnMesh) {
    Morph source;
    build_morph(source);
    static Morph* shared = nullptr;
    shared = &source;
    struct MorphCatalogue : ModelCatalogue {
        void add_model_morphs(Actor& a, const char* name) override {
            if (std::strcmp(name, "RABBIT") == 0) a.add_morph(*shared);
        }
    } catalogue;
    install_model_catalogue(&catalogue);
    Model3D model;
    std::strcpy(model.name, "RABBIT");
    handle.model = &model;
    Actor* a = create(9);
    handle.model = nullptr;
    ASSERT_EQ(a->morph_count(), 1);
    EXPECT_TRUE(a->has_morphs()); // the instance queue draws such actors one by one
    app_game_time_ms = 10;
    plane* shown = pose(a);
    uint32_t stride = 0;
    auto* v = static_cast<const uint8_t*>(shown->get_vertices(&stride));
    float z = 0.0f;
    std::memcpy(&z, v + 2 * stride + 8, sizeof z);
    EXPECT_FLOAT_EQ(z, 2.0f);
    // The model's own mesh is untouched.
    auto* base = static_cast<const uint8_t*>(mesh.get_vertices(&stride));
    std::memcpy(&z, base + 2 * stride + 8, sizeof z);
    EXPECT_FLOAT_EQ(z, 0.0f);
    actor_list.destroy_all(); // frees the copy
    install_model_catalogue(nullptr);
}

} // namespace

namespace {

TEST_F(ActorPoseTest, AnAttachedActorHangsUnderItsParentsNamedBone) {
    Model3D model;
    model.loaded = 1; // frees the table
    model.bones = new BoneTable;
    model.bones->create(2);
    model.bones->storage[1].name_id = 40; // bone 0
    model.bones->storage[2].name_id = 41; // bone 1
    handle.model = &model;
    ActorOwnerRecord parent_record;
    ActorCreateInfo info;
    info.model = &handle;
    info.kind = 7;
    info.owner_record = &parent_record;
    Actor* parent = actor_list.create_actor(info);
    ActorOwnerRecord child_record;
    child_record.parent = &parent_record;
    child_record.bone = 41;
    info.kind = 5;
    info.owner_record = &child_record;
    Actor* child = actor_list.create_actor(info);
    EXPECT_EQ(child->get_frame()->parent, &parent->mesh->frames[1]);
    // The parent's action carries the child along with the bone.
    parent->set_action(&anim, "idle", 0, 0, 0, 0.0f);
    app_game_time_ms = 300;
    pose(parent);
    EXPECT_FLOAT_EQ(matrix_get_translation(child->get_frame()->world_matrix()).y, 5.0f);
    actor_list.destroy_all();
    handle.model = nullptr;
}

} // namespace
