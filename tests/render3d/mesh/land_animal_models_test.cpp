// The demo's land animals' models: every action their animation groups play stays inside the model's bounds
// and moves something, and the poses that matter lift or lower the body, the head, the neck or the trunk as
// each species does.
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/morph.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/sky_box.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/d3d_values.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/closed_mesh.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/render3d/model_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace d3d;
using namespace test::model_content_names;

// Every action the panda's, the tiger's and the rhinoceros's animation groups play stays inside its bounds and moves
// something (the tiger's lying is held still but for its tail); sitting and lying bring the panda's back down, roaring
// lifts the tiger's head.
TEST_F(ModelContent, ThePandasTheTigersAndTheRhinosActionsStayInsideTheirBounds) {
    ASSERT_TRUE(model->load(model_case("panda")));
    expect_actions_inside_bounds(*model, {"TURN_LEFT", "TURN_RIGHT", "PICK_UP", "SIT_DOWN", "SIT_EAT", "SIT_UP", "ROLL",
                                          "LIE_DOWN", "LIE", "GET_UP", "LIE_EAT"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 4.0f);
    auto tiger = std::make_unique<Model>();
    ASSERT_TRUE(tiger->load(model_case("tiger")));
    expect_actions_inside_bounds(*tiger, {"RUN", "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN", "LIE", "GET_UP", "LIE_YAWN",
                                          "LIE_LICK", "ROAR", "YAWN", "SLEEP", "SWIM", "HEAD_DOWN", "EAT", "HEAD_UP"});
    EXPECT_GT(top_of(*tiger, "IDLE") - top_of(*tiger, "SLEEP"), 8.0f);
    EXPECT_GT(top_of(*tiger, "ROAR", 800.0f) - top_of(*tiger, "IDLE"), 2.0f);
    auto rhino = std::make_unique<Model>();
    ASSERT_TRUE(rhino->load(model_case("rhino")));
    expect_actions_inside_bounds(*rhino, {"RUN", "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN", "LIE", "GET_UP", "HEAD_DOWN",
                                          "GRAZE", "HEAD_UP", "STOMP", "ROLL", "FIGHT"});
    EXPECT_GT(top_of(*rhino, "IDLE") - top_of(*rhino, "LIE"), 8.0f);
}

// Every action the gorilla's animation group plays stays inside its bounds and moves something; sitting,
// lying and riding hold still. Sitting and lying bring it down: the top of the head sinks; rearing up to beat
// its chest lifts it.
TEST_F(ModelContent, TheGorillasActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("gorilla")));
    expect_actions_inside_bounds(*model, {"RUN",        "TURN_LEFT",  "TURN_RIGHT",  "SIT_DOWN", "SIT",      "SIT_UP",
                                          "SIT_HEAD_L", "SIT_HEAD_R", "SIT_SCRATCH", "HEAD_L",   "HEAD_R",   "SCRATCH",
                                          "ROAR",       "HOOT",       "JUMP",        "GROOM1",   "GROOM2",   "FIGHT1",
                                          "FIGHT2",     "FEED",       "SUCKLE",      "CARRY",    "PUT_DOWN", "RIDE",
                                          "CLIMB_ON",   "CLIMB_OFF",  "STEAL",       "THROW",    "POUND",    "SWING",
                                          "LIE_DOWN",   "SLEEP",      "GET_UP",      "DIE"},
                                 {"SIT", "SLEEP", "RIDE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "SLEEP"), 8.0f);
    EXPECT_GT(top_of(*model, "ROAR", 900.0f) - top_of(*model, "IDLE"), 2.0f);
}

// Every action the hippo's animation group plays stays inside its bounds and moves something; the baby's
// ride is held still. Lying, the barrel of its body sinks by more than 4 units.
TEST_F(ModelContent, TheHipposActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("hippo")));
    expect_actions_inside_bounds(
        *model,
        {"RUN",      "TURN_LEFT",  "TURN_RIGHT", "LIE_DOWN",   "LIE",    "GET_UP", "HEAD_DOWN", "GRAZE",  "HEAD_UP",
         "ROLL",     "PLAY_FIGHT", "YAWN",       "MOUTH_OPEN", "TUSK_L", "TUSK_R", "FEED",      "SUCKLE", "CARRY",
         "PUT_DOWN", "RIDE",       "CLIMB_ON",   "CLIMB_OFF",  "SWIM",   "NUDGE",  "DIE"},
        {"LIE", "RIDE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 4.0f);
}

// Every action the camel's animation group plays (lying down and getting up, looking about, pushing a log,
// running) stays inside its bounds and moves something.
TEST_F(ModelContent, TheCamelsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("camel")));
    expect_actions_inside_bounds(*model,
                                 {"RUN", "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN", "LIE", "GET_UP", "LIE_LOOK",
                                  "LOOK_AROUND", "PUSH_START", "PUSH", "PUSH_END"},
                                 {"LIE"});
    // Lying, the body rests low: the highest point of the hump sinks by more than 10 units.
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 10.0f);
}

// Every action the elephant's animation group plays stays inside its bounds and moves something. Its trunk
// is a chain: the tip ("Box06", where a prop hangs and the spray leaves) and the lower trunk ("Object03",
// where bathing water leaves) are bones of their own; the tip rises high above its rest when the trunk is
// raised and sinks to the ground to feed; the ears flap out from the head.
TEST_F(ModelContent, TheElephantsActionsStayInsideItsBoundsAndMoveItsTrunk) {
    ASSERT_TRUE(model->load(model_case("elephant")));
    expect_actions_inside_bounds(
        *model, {"RUN",         "TURN_LEFT",  "TURN_RIGHT",  "TRUNK_DOWN",  "TRUNK_FEED",   "TRUNK_UP",  "GRAZE",
                 "DOZE",        "EAR_FLAP",   "TRUNK_N_EAR", "FLAP_RAISE",  "SPLASH_START", "SPLASH",    "SPLASH_END",
                 "TOUCH_START", "TOUCH",      "TOUCH_END",   "SHOVE_START", "SHOVE",        "SHOVE_END", "STROKE_START",
                 "STROKE",      "STROKE_END", "SWING",       "PICK_REACH",  "PICK_GRIP",    "PICK_LIFT", "PICK_DROP",
                 "SPRAY_START", "SPRAY",      "SPRAY_END",   "DIE"});
    const int32_t tip = model->bones.find_bone(10), lower = model->bones.find_bone(11);
    ASSERT_NE(tip, bone_none);
    ASSERT_NE(lower, bone_none);
    auto tip_height = [&](const char* action, float t) {
        model->pose(action, t);
        return model->mesh->get_frame(tip).world_matrix().m[3][2];
    };
    const float rest = tip_height("IDLE", 0.0f);
    EXPECT_GT(tip_height("FLAP_RAISE", 1000.0f) - rest, 25.0f);
    EXPECT_GT(tip_height("SPRAY", 0.0f) - rest, 15.0f);
    EXPECT_LT(tip_height("TRUNK_DOWN", 800.0f), rest + 1.0f);
}

// Every action the giraffe's animation group plays stays inside its bounds and moves something; browsing
// lifts its head above its rest and grazing brings it near the ground.
TEST_F(ModelContent, TheGiraffesActionsStayInsideItsBoundsAndMoveItsNeck) {
    ASSERT_TRUE(model->load(model_case("giraffe")));
    expect_actions_inside_bounds(
        *model, {"RUN",    "TURN_LEFT",  "TURN_RIGHT",       "HEAD_DOWN",  "GRAZE",          "HEAD_UP", "BROWSE",
                 "FAN",    "KICK",       "NECK_SWING_START", "NECK_SWING", "NECK_SWING_END", "NURSE",   "SUCKLE_START",
                 "SUCKLE", "SUCKLE_END", "NECK_MOVE",        "JUMP",       "LOOK_AROUND",    "DOZE",    "DIE"});
    EXPECT_GT(top_of(*model, "BROWSE", 1000.0f) - top_of(*model, "IDLE"), 3.0f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "GRAZE"), 30.0f);
}

// Both bears roar with the muzzle raised; drinking they bring it down near the ground, lap there and raise it
// back to where it stands. The muzzle is the vertex furthest forward at rest.
static void expect_bear_head_actions(Model& model) {
    model.pose("IDLE", 0.0f);
    int32_t muzzle = 0;
    for (int32_t i = 1; i < model.mesh->get_vertex_count(); ++i)
        if (model.position(i).x > model.position(muzzle).x) muzzle = i;
    auto height = [&](const char* action, float time) {
        model.pose(action, time);
        return model.position(muzzle).z;
    };
    const float rest = height("IDLE", 0.0f);
    EXPECT_GT(height("ROAR", 1000.0f) - rest, 4.0f);
    EXPECT_LT(height("HEAD_DOWN", 990.0f), rest - 8.0f);
    EXPECT_LT(height("LAP", 500.0f), rest - 8.0f);
    EXPECT_NEAR(height("HEAD_DOWN", 990.0f), height("HEAD_UP", 0.0f), 0.5f);
    EXPECT_NEAR(height("HEAD_UP", 990.0f), rest, 0.5f);
}

// Every action of the brown bear's orders stays inside its bounds and moves something; lying, the body rests
// low, and rearing against a tree lifts the head well above its standing height.
TEST_F(ModelContent, TheBearsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("bear")));
    expect_actions_inside_bounds(*model, {"IDLE",       "WALK",   "RUN",         "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN",
                                          "LIE",        "GET_UP", "SCRATCH_EAR", "PLAY_TOE",  "ROLL",       "SCARED",
                                          "SWING_HEAD", "DIG",    "CLAW",        "BITE",      "FISH",       "PICK_UP",
                                          "EAT",        "ROAR",   "HEAD_DOWN",   "LAP",       "HEAD_UP"},
                                 {"LIE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 6.0f);
    EXPECT_GT(top_of(*model, "CLAW", 700.0f) - top_of(*model, "IDLE"), 6.0f);
    expect_bear_head_actions(*model);
}

// Every action of the kangaroo's animation group stays inside its bounds and moves something; lying, it rests
// low, and a hop lifts it off the ground.
TEST_F(ModelContent, TheKangaroosActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("kangaroo")));
    expect_actions_inside_bounds(*model, {"IDLE",         "WALK",        "TURN_LEFT", "TURN_RIGHT", "SLEEP_DOWN",
                                          "SLEEPING",     "SLEEP_UP",    "HEAD_DOWN", "GRAZE",      "HEAD_UP",
                                          "DRINK",        "LOOK_AROUND", "PEER",      "DIE",        "SCRATCH_STOMACH",
                                          "SCRATCH_BACK", "DIG",         "LICK",      "FIGHT1",     "FIGHT2",
                                          "FEED_CHILD",   "DRINK_MILK",  "BALL",      "BALL_JOEY"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "SLEEP_DOWN", 1900.0f), 3.0f);
    EXPECT_GT(top_of(*model, "WALK", 400.0f) - top_of(*model, "IDLE"), 3.0f);
    // Sitting it settles a little but stays upright, well above its lying height, and its feet stay on the
    // ground.
    const float sitting = top_of(*model, "SIT");
    EXPECT_GT(top_of(*model, "IDLE") - sitting, 1.0f);
    EXPECT_GT(sitting - top_of(*model, "SLEEPING"), 3.0f);
    EXPECT_NEAR(bottom_of(*model, "SIT"), bottom_of(*model, "IDLE"), 1.0f);
}

// Every action of the crocodile's animation group stays inside its bounds and moves something (lying on the
// bottom only a little); it lies low, and dying rolls it onto its side.
TEST_F(ModelContent, TheCrocodilesActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("crocodile")));
    expect_actions_inside_bounds(*model, {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "SWIM", "FLOAT", "LIE",
                                          "SLEEP_DOWN", "SLEEPING", "SLEEP_UP", "HEAD_DOWN", "EAT", "HEAD_UP", "DRINK",
                                          "PICK_UP", "FIGHT_A", "FIGHT_B", "DIE"});
    EXPECT_LT(top_of(*model, "IDLE"), 12.0f);
    EXPECT_GT(top_of(*model, "DIE", 1900.0f) - top_of(*model, "IDLE"), 2.0f);
}

// Every action of the lion's animation group stays inside its bounds and moves something; lying brings its back
// down, clawing the post it rears up, and ahead of the forelegs the mane makes it wider than the tiger's head.
TEST_F(ModelContent, TheLionsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("lion")));
    expect_actions_inside_bounds(*model, {"IDLE",     "WALK",     "RUN",       "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN",
                                          "LIE",      "GET_UP",   "LIE_YAWN",  "LIE_LICK",  "ROAR",       "YAWN",
                                          "SLEEP",    "SWIM",     "HEAD_DOWN", "EAT",       "HEAD_UP",    "LIE_SHAKE",
                                          "SCRATCH1", "SCRATCH2", "SCRATCH3",  "SHAKE",     "GROOM",      "GROOMED",
                                          "RUB",      "PLAY1",    "PLAY2",     "FEED",      "SUCKLE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 6.0f);
    EXPECT_GT(top_of(*model, "SCRATCH2") - top_of(*model, "IDLE"), 2.0f);
    auto head_width = [](Model& m) {
        m.pose("IDLE", 0.0f);
        float y = 0.0f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i)
            if (m.position(i).x > 14.0f) y = std::max(y, std::abs(m.position(i).y));
        return y;
    };
    auto tiger = std::make_unique<Model>();
    ASSERT_TRUE(tiger->load(model_case("tiger")));
    EXPECT_GT(head_width(*model), head_width(*tiger) + 1.5f);
}

// Every action of the leopard's and the cheetah's animation groups stays inside its bounds and moves something;
// lying brings the back down. Both are slighter than the maned lion at the head and trail a longer
// tail, and the cheetah is the slenderest of the three.
TEST_F(ModelContent, TheLeopardsAndTheCheetahsActionsStayInsideTheirBounds) {
    // The widest point ahead of the forelegs (the head, or the lion's mane), the body's half width and the
    // tail's reach behind.
    struct Shape {
        float head = 0.0f, body = 0.0f, tail = 0.0f;
    };
    auto shape_of = [](Model& m) {
        m.pose("IDLE", 0.0f);
        Shape s;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) {
            const Vec3 p = m.position(i);
            if (p.x > 14.0f) s.head = std::max(s.head, std::abs(p.y));
            if (std::abs(p.x) < 4.0f && p.z > 14.0f) s.body = std::max(s.body, std::abs(p.y));
            s.tail = std::min(s.tail, p.x);
        }
        return s;
    };
    Model lion;
    ASSERT_TRUE(lion.load(model_case("lion")));
    const Shape maned = shape_of(lion);
    Shape shapes[2];
    int k = 0;
    for (const char* name : {"leopard", "cheetah"}) {
        SCOPED_TRACE(name);
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(model_case(name)));
        expect_actions_inside_bounds(
            *model, {"IDLE",     "WALK",     "RUN",      "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN",  "LIE",       "GET_UP",
                     "LIE_YAWN", "LIE_LICK", "ROAR",     "YAWN",      "SLEEP",      "SWIM",      "HEAD_DOWN", "EAT",
                     "HEAD_UP",  "SCRATCH1", "SCRATCH2", "SCRATCH3",  "GROOM",      "GROOMED",   "RUB",       "PLAY1",
                     "PLAY2",    "FEED",     "SUCKLE",   "WRAP_TAIL", "DIG",        "SIT_DOWN",  "SIT",       "SIT_UP",
                     "LOOK",     "STRETCH",  "PICK_UP",  "PUT_DOWN",  "PAW_TAIL",   "FLICK_TAIL"});
        EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 6.0f);
        shapes[k++] = shape_of(*model);
    }
    for (const Shape& s : shapes) {
        EXPECT_LT(s.head + 1.5f, maned.head);
        EXPECT_LT(s.tail + 2.0f, maned.tail);
    }
    EXPECT_LT(shapes[1].body + 0.4f, shapes[0].body);
}

// The mandrill plays every action of the gorilla's skeleton inside its bounds (sitting and sleeping held
// nearly still). Lower than the gorilla at the shoulders, its long muzzle reaches further ahead and its
// short tail sticks up behind the hips.
TEST_F(ModelContent, TheMandrillsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("mandrill")));
    expect_actions_inside_bounds(*model, {"IDLE",   "WALK",    "RUN",        "TURN_LEFT",  "TURN_RIGHT",  "SIT_DOWN",
                                          "SIT",    "SIT_UP",  "SIT_HEAD_L", "SIT_HEAD_R", "SIT_SCRATCH", "HEAD_L",
                                          "HEAD_R", "SCRATCH", "JUMP",       "FEED",       "SUCKLE",      "STEAL",
                                          "THROW",  "POUND",   "LIE_DOWN",   "SLEEP",      "GET_UP",      "DIE"},
                                 {"SIT", "SLEEP"});
    struct Shape {
        float shoulders = -1e9f, snout = -1e9f, tail_top = -1e9f;
    };
    auto shape_of = [](Model& m) {
        m.pose("IDLE", 0.0f);
        Shape s;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) {
            const Vec3 p = m.position(i);
            if (p.x > 0.0f && p.x < 11.0f) s.shoulders = std::max(s.shoulders, p.z);
            s.snout = std::max(s.snout, p.x);
            if (p.x < -9.0f) s.tail_top = std::max(s.tail_top, p.z);
        }
        return s;
    };
    Model gorilla;
    ASSERT_TRUE(gorilla.load(model_case("gorilla")));
    const Shape ape = shape_of(gorilla), monkey = shape_of(*model);
    EXPECT_LT(monkey.shoulders + 1.0f, ape.shoulders);
    EXPECT_GT(monkey.snout, ape.snout + 1.5f);
    EXPECT_GT(monkey.tail_top, ape.tail_top + 2.0f);
}

// The anteater plays the lion's actions and its own inside its bounds (riding held nearly still); a baby's
// climb ends lying flat. Its snout reaches far ahead of the lion's head, and its tail is a tall plume.
TEST_F(ModelContent, TheAnteatersActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("anteater")));
    expect_actions_inside_bounds(*model, {"IDLE",    "WALK",     "RUN",      "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN",
                                          "LIE",     "GET_UP",   "SLEEP",    "SWIM",      "HEAD_DOWN",  "EAT",
                                          "HEAD_UP", "SCRATCH1", "SCRATCH2", "SCRATCH3",  "GROOMED",    "FEED",
                                          "SUCKLE",  "CROUCH",   "CLIMB_ON", "CLIMB_OFF", "RIDE",       "LICK"},
                                 {"RIDE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "CLIMB_ON", 1150.0f), 4.0f);
    auto reach = [](Model& m, float& ahead, float& plume) {
        m.pose("IDLE", 0.0f);
        float low = 1e9f, high = -1e9f;
        ahead = -1e9f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) {
            const Vec3 p = m.position(i);
            ahead = std::max(ahead, p.x);
            if (p.x < -20.0f) low = std::min(low, p.z), high = std::max(high, p.z);
        }
        plume = high > low ? high - low : 0.0f;
    };
    Model lion;
    ASSERT_TRUE(lion.load(model_case("lion")));
    float lion_ahead = 0.0f, lion_plume = 0.0f, ahead = 0.0f, plume = 0.0f;
    reach(lion, lion_ahead, lion_plume);
    reach(*model, ahead, plume);
    EXPECT_GT(ahead, lion_ahead + 3.0f);
    EXPECT_GT(plume, lion_plume + 4.0f);
}

// The Komodo dragon plays the crocodile's actions and its own inside its bounds (lying on the bottom held nearly
// still); it stands higher than the crocodile and its blunt head reaches less far ahead, for all its tongue.
TEST_F(ModelContent, TheKomodoDragonsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("komodo")));
    expect_actions_inside_bounds(*model,
                                 {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "SWIM", "LIE", "SLEEP_DOWN", "SLEEPING",
                                  "SLEEP_UP", "HEAD_DOWN", "EAT", "HEAD_UP", "DRINK", "PICK_UP", "DIE", "TONGUE",
                                  "LOOK", "CLIMB"},
                                 {"LIE", "TONGUE"});
    EXPECT_GT(top_of(*model, "CLIMB", 1150.0f) - top_of(*model, "IDLE"), 1.0f);
    auto ahead_of = [](Model& m) {
        m.pose("IDLE", 0.0f);
        float x = -1e9f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) x = std::max(x, m.position(i).x);
        return x;
    };
    Model crocodile;
    ASSERT_TRUE(crocodile.load(model_case("crocodile")));
    EXPECT_GT(top_of(*model, "IDLE"), top_of(crocodile, "IDLE") + 1.0f);
    EXPECT_LT(ahead_of(*model), ahead_of(crocodile) - 1.5f);
}

// The deer plays the zebra's actions and its own inside its bounds; a leap lifts it clear of the ground and
// licking a leg brings its head low. It is slimmer than the zebra.
TEST_F(ModelContent, TheDeersActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("deer")));
    expect_actions_inside_bounds(*model,
                                 {"IDLE",          "WALK",       "TURN_LEFT", "TURN_RIGHT", "SLEEP_DOWN", "SLEEPING",
                                  "SLEEP_SPECIAL", "SLEEP_UP",   "HEAD_DOWN", "GRAZE",      "HEAD_UP",    "DRINK",
                                  "LOOK_AROUND",   "DIE",        "LICK_FOAL", "LICKED",     "KICK",       "RUB",
                                  "EARS_TURN",     "SHAKE_HEAD", "LEAP",      "LICK_LEG",   "LICK_BODY",  "BUTT"},
                                 {"SLEEPING"});
    EXPECT_GT(bottom_of(*model, "LEAP", 600.0f), bottom_of(*model, "IDLE") + 5.0f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LICK_LEG", 800.0f), 8.0f);
    auto body_width = [](Model& m) {
        m.pose("IDLE", 0.0f);
        float y = 0.0f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i)
            if (std::abs(m.position(i).x) < 5.0f && m.position(i).z > 18.0f) y = std::max(y, std::abs(m.position(i).y));
        return y;
    };
    Model zebra;
    ASSERT_TRUE(zebra.load(model_case("zebra")));
    EXPECT_LT(body_width(*model) + 1.0f, body_width(zebra));
}

// The ostrich plays every action of its own skeleton inside its bounds (sitting and sleeping held nearly
// still); it stands tall on its long neck, sitting brings it down, and keeping cool spreads its wings.
TEST_F(ModelContent, TheOstrichsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("ostrich")));
    expect_actions_inside_bounds(*model, {"IDLE",  "WALK",    "RUN",     "TURN_LEFT", "TURN_RIGHT", "SIT_DOWN",
                                          "SIT",   "SIT_UP",  "SLEEP",   "REST_DOWN", "REST_UP",    "HEAD_DOWN",
                                          "PECK",  "HEAD_UP", "DRINK",   "LOOK",      "COOL",       "WARM",
                                          "BATHE", "FLAP",    "DISPLAY", "DIE"},
                                 {"SIT", "SLEEP"});
    EXPECT_GT(top_of(*model, "IDLE"), 38.0f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "SIT", 0.0f), 10.0f);
    auto span = [](Model& m, const char* action, float time) {
        m.pose(action, time);
        float y = 0.0f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) y = std::max(y, std::abs(m.position(i).y));
        return y;
    };
    EXPECT_GT(span(*model, "COOL", 1000.0f), span(*model, "IDLE", 0.0f) + 3.0f);
}

// The polar bear plays the brown bear's actions and its own on ice: sliding flat, lying on its back, shaking
// its head and drinking; sliding it lies lower than standing.
TEST_F(ModelContent, ThePolarBearsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("polar_bear")));
    expect_actions_inside_bounds(
        *model,
        {"IDLE",     "WALK",  "RUN",     "TURN_LEFT",  "TURN_RIGHT", "LIE_DOWN", "LIE",       "GET_UP", "SCRATCH_EAR",
         "PLAY_TOE", "ROLL",  "SCARED",  "SWING_HEAD", "DIG",        "CLAW",     "BITE",      "FISH",   "PICK_UP",
         "EAT",      "SLIDE", "ON_BACK", "SHAKE_HEAD", "DRINK",      "ROAR",     "HEAD_DOWN", "LAP",    "HEAD_UP"},
        {"LIE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "SLIDE", 900.0f), 6.0f);
    expect_bear_head_actions(*model);
}

// The zebra's looking about and its death stay inside its bounds; dead, it lies low.
TEST_F(ModelContent, TheZebrasLookAndDeathStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[12]));
    expect_actions_inside_bounds(*model, {"LOOK_AROUND", "DIE"}, {});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "DIE", 1900.0f), 8.0f);
}

// The zebra's eating and drinking actions stay inside its bounds and bring its head down: the highest
// point of the model (the ears) sinks by more than 8 units.
TEST_F(ModelContent, TheZebrasEatingAndDrinkingStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[12]));
    expect_actions_inside_bounds(*model, {"HEAD_DOWN", "GRAZE", "DRINK", "HEAD_UP"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "GRAZE"), 8.0f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "DRINK"), 8.0f);
}

// The foal plays the zebra's actions and its own (getting up newborn, bucking) on its own skeleton inside its
// bounds, and stands well below the zebra.
TEST_F(ModelContent, TheZebraFoalsActionsStayInsideItsBoundsAndItIsSmall) {
    Model adult;
    ASSERT_TRUE(adult.load(model_case("zebra")));
    const float adult_top = top_of(adult, "IDLE");
    ASSERT_TRUE(model->load(model_case("zebfoal")));
    // Drinking, the small head moves less than 2 units in the first two seconds.
    expect_actions_inside_bounds(*model,
                                 {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "HEAD_DOWN", "GRAZE", "DRINK", "HEAD_UP",
                                  "LOOK_AROUND", "DIE", "NEW_BORN", "BUCK"},
                                 {"DRINK"});
    EXPECT_LT(top_of(*model, "IDLE"), adult_top * 0.8f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "GRAZE"), 4.0f);
    // Newborn, it lies low and ends standing as tall as at rest.
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "NEW_BORN"), 4.0f);
    EXPECT_NEAR(top_of(*model, "NEW_BORN", 2950.0f), top_of(*model, "IDLE"), 0.5f);
}

// Every action of the zebra's own tasks, its mating and its idles stays inside its bounds and moves something;
// rolling in the mud it lies low, and turning its ears at lightning it swings its head out to the side.
TEST_F(ModelContent, TheZebrasOwnActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("zebra")));
    expect_actions_inside_bounds(*model, {"LICK_OTHER", "LICKED", "HEAD_ON_BACK", "LICK_FOAL", "REAR", "KICK",
                                          "MUD_ROLL", "SHAKE_START", "SHAKE", "SHAKE_HEAD", "EARS_TURN", "RUB", "MATE",
                                          "YAWN", "GROOM", "DUNG"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "MUD_ROLL", 1200.0f), 8.0f);
    auto widest = [&](float time) {
        model->pose("EARS_TURN", time);
        float y = 0.0f;
        for (int32_t i = 0; i < model->mesh->get_vertex_count(); ++i) y = std::max(y, std::fabs(model->position(i).y));
        return y;
    };
    EXPECT_GT(widest(1000.0f) - widest(0.0f), 4.0f);
}

// The life cycle's actions of the grown animals' models stay inside their bounds and move: mating, a newborn
// getting to its feet (lying low at first, standing at the end) and, where the model had none, the death.
TEST_F(ModelContent, TheLifeCycleActionsStayInsideTheirModelsBounds) {
    const struct {
        const char* model;
        bool own_death; // the model's death was there before
    } rows[] = {{"camel", false},   {"rhino", false},    {"tiger", false},   {"panda", false},  {"bear", false},
                {"lion", false},    {"giraffe", true},   {"elephant", true}, {"gorilla", true}, {"hippo", true},
                {"kangaroo", true}, {"crocodile", true}, {"orca", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(model_case(row.model)));
        expect_actions_inside_bounds(*model, {"MATE", "NEW_BORN", "DIE"});
        const float standing = top_of(*model, "IDLE");
        EXPECT_GT(standing - top_of(*model, "NEW_BORN"), 3.0f);
        EXPECT_NEAR(top_of(*model, "NEW_BORN", 2950.0f), standing, 1.0f);
        if (!row.own_death) {
            EXPECT_GT(standing - top_of(*model, "DIE", 1900.0f), 3.0f);
        }
    }
}

// The idles: the panda's plain sit, and the panting of the runners when they are tired out, its head hanging
// lower than it stands.
TEST_F(ModelContent, TheSitAndThePantStayInsideTheirModelsBounds) {
    const struct {
        const char* model;
        const char* action;
    } rows[] = {{"panda", "SIT"},         {"camel", "PANT"},   {"cheetah", "PANT"},
                {"tiger", "PANT"},        {"zebra", "PANT"},   {"zebfoal", "PANT"},
                {"kangaroo", "SIT_DOWN"}, {"kangaroo", "SIT"}, {"kangaroo", "SIT_UP"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(model_case(row.model)));
        expect_actions_inside_bounds(*model, {row.action});
    }
}

} // namespace
