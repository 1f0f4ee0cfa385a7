// The demo's swimmers' models: the dolphin's, the orca's, the sharks', the manta's, the penguin's, the sea
// lion's, the turtle's and the walrus's actions stay inside their bounds and move, with the shapes and lifts
// that tell them apart.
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

// The dolphin's fish snap and its death roll move it and, like its gentle rest at the surface, stay inside its
// bounds.
TEST_F(ModelContent, TheDolphinsSnapAndFloatStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[13]));
    expect_actions_inside_bounds(*model, {"SNAP", "FLOAT", "DIE"}, {"FLOAT"});
}

// Every show trick, the pair plays and the play of mother and calf stay inside the dolphin's bounds and move.
TEST_F(ModelContent, TheDolphinsTricksAndPlaysStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[13]));
    expect_actions_inside_bounds(*model,
                                 {"AERIAL_SCAN", "BACK_DIVE",   "BELLY_FLOP", "BREACH",          "FLUKE_LIFT",
                                  "FLUKE_WAVE",  "HALF_BREACH", "ROLL",       "SPY_HOP_START",   "SPY_HOP_LOOP",
                                  "SPY_HOP_END", "TAIL_LOB",    "TAIL_TRASH", "PECTORAL_WAVE",   "PLAY_FIGHT1",
                                  "PLAY_FIGHT2", "FIGHT1",      "FIGHT2",     "PLAY_WITH_CHILD", "PLAY_WITH_MOTHER"});
    // Upright in the spy hop, the beak rises well above the back's height at rest.
    EXPECT_GT(top_of(*model, "SPY_HOP_LOOP") - top_of(*model, "IDLE"), 10.0f);
}

// The orca: its seventeen tricks, the play fight and the play of mother and calf stay inside its bounds and
// move; its fin stands tall over its back, where the dolphin's is a low curve.
TEST_F(ModelContent, TheOrcasTricksAndPlaysStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("orca")));
    expect_actions_inside_bounds(*model,
                                 {"AERIAL_SCAN",
                                  "BACK_DIVE",
                                  "BELLY_FLOP",
                                  "BREACH",
                                  "CART_WHEEL",
                                  "FLUKE_LIFT",
                                  "FLUKE_WAVE",
                                  "HALF_BREACH",
                                  "INVERT_PECTORAL_SLAP",
                                  "INVERT_TAIL_LOB",
                                  "PORPOISING",
                                  "SPY_HOP_START",
                                  "SPY_HOP_LOOP",
                                  "SPY_HOP_END",
                                  "TAIL_LOB",
                                  "TAIL_TRASH",
                                  "PECTORAL_WAVE",
                                  "DORSAL_FIN_SLAP",
                                  "ROLL",
                                  "PLAY_FIGHT1",
                                  "PLAY_FIGHT2",
                                  "PLAY_WITH_CHILD",
                                  "PLAY_WITH_MOTHER",
                                  "SNAP",
                                  "FLOAT"},
                                 {"FLOAT"});
    const float orca_top = top_of(*model, "IDLE");
    auto dolphin = std::make_unique<Model>();
    ASSERT_TRUE(dolphin->load(model_cases[13]));
    const float dolphin_top = top_of(*dolphin, "IDLE");
    EXPECT_GT(orca_top, 2.4f * dolphin_top + 10.0f) << "the fin is no taller than a dolphin's, scaled";
}

// The hammerhead's and the manta's tricks stay inside their bounds and move; the shark's breach lifts its
// hammer above its resting height and the manta's wings beat up and down as it swims.
TEST_F(ModelContent, TheSharksAndTheMantasTricksStayInsideTheirBounds) {
    ASSERT_TRUE(model->load(model_case("hshark")));
    expect_actions_inside_bounds(*model, {"AERIAL_SCAN", "ATTACK", "BREACH", "ROLL", "TAIL_SLAP", "PLAY_FIGHT1",
                                          "PLAY_FIGHT2", "SNAP", "SEARCH", "TURN_LEFT", "TURN_RIGHT"});
    EXPECT_GT(top_of(*model, "BREACH", 500.0f) - top_of(*model, "IDLE"), 10.0f);
    auto manta = std::make_unique<Model>();
    ASSERT_TRUE(manta->load(model_case("mantaray")));
    expect_actions_inside_bounds(*manta, {"BREACH_HEAD", "BREACH_FLIP", "BREACH_TAIL", "HALF_ROLL", "ROLL_RETURN",
                                          "TURN_AROUND", "SNAP", "JET", "TURN_LEFT", "TURN_RIGHT"});
    EXPECT_GT(top_of(*manta, "WALK", 300.0f) - top_of(*manta, "WALK", 900.0f), 8.0f);
}

// Every action of the penguin stays inside its bounds and moves (its sleep is held still); lying, sliding and
// swimming lay it flat, and calling raises its bill above its standing height.
TEST_F(ModelContent, ThePenguinsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("penguin")));
    expect_actions_inside_bounds(*model, {"RUN",
                                          "TURN_LEFT",
                                          "TURN_RIGHT",
                                          "SWIM",
                                          "FLOAT",
                                          "DIVE",
                                          "LOOK_AROUND",
                                          "LICK_FLIPPER1",
                                          "LICK_FLIPPER2",
                                          "LICK_FLIPPER3",
                                          "SWING_HEAD1",
                                          "SWING_HEAD2",
                                          "SWING_HEAD3",
                                          "SWING_FLIPPER1",
                                          "SWING_FLIPPER2",
                                          "SWING_FLIPPER3",
                                          "ASK_FEED",
                                          "ASKED_FEED",
                                          "LIE_DOWN",
                                          "LIE",
                                          "SLIDE",
                                          "LIE_UP",
                                          "HEAD_DOWN",
                                          "EAT",
                                          "HEAD_UP",
                                          "SLEEP_DOWN",
                                          "SLEEP_UP",
                                          "HOP",
                                          "DIE"});
    const float standing = top_of(*model, "IDLE");
    for (const char* lying : {"LIE", "SLIDE", "SWIM"})
        EXPECT_LT(top_of(*model, lying, 200.0f), standing * 0.6f) << lying;
    EXPECT_GT(top_of(*model, "SWING_HEAD2", 1000.0f), standing) << "the bill raised to the sky";
}

// Every action of the sea lion stays inside its bounds and moves; swimming lays it flat, barking raises its
// head.
TEST_F(ModelContent, TheSeaLionsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("sealion")));
    expect_actions_inside_bounds(*model, {"RUN",
                                          "TURN_LEFT",
                                          "TURN_RIGHT",
                                          "SWIM",
                                          "FLOAT",
                                          "DIVE",
                                          "ROLL",
                                          "SLEEP_START",
                                          "SLEEP_END",
                                          "SCRATCH_START",
                                          "SCRATCH",
                                          "SCRATCH_END",
                                          "ROLL_LAND_START",
                                          "ROLL_LAND",
                                          "ROLL_LAND_END",
                                          "SNIFF_START",
                                          "SNIFF",
                                          "SNIFF_END",
                                          "BARK",
                                          "LUNGE_1",
                                          "LUNGE_2",
                                          "PLAY_FIGHT",
                                          "LIE_DOWN",
                                          "GET_UP",
                                          "HEAD_DOWN",
                                          "EAT",
                                          "HEAD_UP",
                                          "DIE"});
    const float standing = top_of(*model, "IDLE");
    EXPECT_LT(top_of(*model, "SWIM", 200.0f), standing - 6.0f);
    EXPECT_GT(top_of(*model, "BARK", 300.0f), standing);
}

// Every action of the sea turtle stays inside its bounds and moves (its sleep is held still); breathing
// lifts its head above the shell, the roll turns the shell over.
TEST_F(ModelContent, TheTurtlesActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("turtle")));
    expect_actions_inside_bounds(*model, {"RUN", "TURN_LEFT", "TURN_RIGHT", "SWIM", "FLOAT", "BREATHE", "ROLL",
                                          "SLEEP_START", "SLEEP_END", "HEAD_DOWN", "EAT", "HEAD_UP", "DIE"});
    const float resting = top_of(*model, "IDLE");
    EXPECT_GT(top_of(*model, "BREATHE", 1000.0f), resting + 2.0f);
    EXPECT_GT(top_of(*model, "ROLL", 500.0f), resting + 4.0f) << "on its side the flippers stand up";
}

// Every action of the walrus stays inside its bounds and moves; its tusks hang below its chin and the tusk
// fight jabs them down.
TEST_F(ModelContent, TheWalrussActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("walrus")));
    expect_actions_inside_bounds(*model, {"RUN",           "TURN_LEFT", "TURN_RIGHT",  "SWIM",       "FLOAT",
                                          "DIVE",          "ROLL",      "RUB_START",   "RUB",        "RUB_END",
                                          "SCRATCH_START", "SCRATCH",   "SCRATCH_END", "TUSK_FIGHT", "LIE_DOWN",
                                          "GET_UP",        "HEAD_DOWN", "EAT",         "HEAD_UP",    "DIE"});
    EXPECT_GT(top_of(*model, "TUSK_FIGHT", 400.0f), top_of(*model, "IDLE") + 2.0f) << "it rears up";
}

} // namespace
