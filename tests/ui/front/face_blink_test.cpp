// The face widget's eyes and head on a fake clock: the blink's open and closed spells, a fast head turn
// closing the eyes until the next tick, and the head kept still outside the scenario selection screen;
// the head's textures by eyes and gender, its picture by stars, and the screens with a shadow floor.
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "ui/front/character_creation_panel.h"
#include "ui/front/face_widget.h"
#include "ui/front/scenario_panel.h"
#include "ui/front/scenario_path_panel.h"

#include <gtest/gtest.h>

namespace {

class FaceBlink : public ::testing::Test {
protected:
    void SetUp() override {
        misc.set_seed(2468);
        app_real_time_ms = 1000;
        app_last_frame_ms = 0;
    }
    void TearDown() override {
        app_real_time_ms = 0;
        app_last_frame_ms = 0;
        input = Input{};
    }
    FaceWidget face;
};

TEST_F(FaceBlink, EyesCloseForAMomentAndStayOpenForSeconds) {
    for (int cycle = 0; cycle < 20; ++cycle) {
        face.process();
        ASSERT_EQ(face.eyes_closed, 1);
        const uint32_t closed_for = face.next_blink - app_real_time_ms;
        EXPECT_GE(closed_for, 50u);
        EXPECT_LE(closed_for, 300u);
        app_real_time_ms = face.next_blink;
        face.process();
        EXPECT_EQ(face.eyes_closed, 1) << "the spell ends once its time has passed";
        app_real_time_ms += 1;
        face.process();
        ASSERT_EQ(face.eyes_closed, 0);
        const uint32_t open_for = face.next_blink - app_real_time_ms;
        EXPECT_GE(open_for, 3000u);
        EXPECT_LE(open_for, 7000u);
        app_real_time_ms = face.next_blink + 1;
    }
}

TEST_F(FaceBlink, FastTurnClosesTheEyesUntilTheNextTick) {
    face.process();
    app_real_time_ms = face.next_blink + 1;
    face.process();
    ASSERT_EQ(face.eyes_closed, 0);
    app_last_frame_ms = 100;
    face.set_head_angles(0.1f, 0.1f); // 2 radians a second: slow enough
    EXPECT_EQ(face.eyes_closed, 0);
    face.set_head_angles(0.25f, 0.2f); // 2.5 radians a second
    EXPECT_EQ(face.eyes_closed, 0);
    face.set_head_angles(0.5f, 0.3f); // 3.5 radians a second
    EXPECT_EQ(face.eyes_closed, 1);
    EXPECT_EQ(face.next_blink, 0u);
    app_real_time_ms += 16;
    face.process();
    EXPECT_EQ(face.eyes_closed, 0) << "they reopen on the next tick";
    EXPECT_GE(face.next_blink, app_real_time_ms + 3000);
    EXPECT_LE(face.next_blink, app_real_time_ms + 7000);
}

TEST_F(FaceBlink, HeadKeepsStillOutsideTheScenarioSelection) {
    ASSERT_FALSE(scenario_path_panel.is_open);
    face.is_open = 1;
    input.mouse_x = 10;
    input.mouse_y = 590;
    face.process();
    EXPECT_EQ(face.head_yaw, 0.0f);
    EXPECT_EQ(face.head_roll, 0.0f);
    face.is_open = 0;
}

TEST(FaceTurn, TurnsTowardTheMouseWithinItsLimits) {
    float yaw = 1, roll = 1;
    FaceWidget::head_angles_toward(700, 200, 700, 200, 400, 300, yaw, roll);
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_EQ(roll, 0.0f);
    // Far away the turn nears its limits: 35 degrees of yaw, 25 of roll.
    FaceWidget::head_angles_toward(100000, 100000, 700, 200, 400, 300, yaw, roll);
    EXPECT_NEAR(yaw, 0.61086524f * 1.5707964f, 0.01f);
    EXPECT_NEAR(roll, 0.43633232f * 1.5707964f, 0.01f);
    // The anchor on the screen's middle line: no division by nothing.
    FaceWidget::head_angles_toward(400, 200, 400, 200, 400, 300, yaw, roll);
    EXPECT_EQ(yaw, 0.0f);
}

// Only a name ending in "head" (open) or "head2" (closed) shows eyes, in any letter case; names too short
// for either ending are passed over.
TEST(FaceEyes, TextureNamesTellOpenFromClosedEyes) {
    struct Row {
        const char* name;
        int eyes;
    } rows[] = {{"MaleHead", 0},      {"MaleHead2", 1}, {"Female_head", 0}, {"FEMALE_HEAD2", 1},
                {"KeeperManHead", 0}, {"head", 0},      {"ead", -1},        {"ead2", -1},
                {"Head3", -1},        {"MaleBody", -1}, {"", -1},           {nullptr, -1}};
    for (const Row& r : rows) EXPECT_EQ(FaceWidget::eyes_of_texture(r.name), r.eyes) << (r.name ? r.name : "null");
}

TEST(FaceEyes, ClosedEyesAppendATwoToTheGendersHead) {
    struct Row {
        uint8_t gender;
        bool closed;
        const char* texture;
    } rows[] = {
        {'M', false, "MaleHead"}, {'M', true, "MaleHead2"}, {'F', false, "Female_head"}, {'F', true, "Female_head2"}};
    for (const Row& r : rows) {
        EXPECT_STREQ(FaceWidget::eye_texture(r.gender, r.closed), r.texture);
        EXPECT_EQ(FaceWidget::eyes_of_texture(r.texture), r.closed ? 1 : 0) << "the swap finds its own texture again";
    }
}

// The head picture follows the reputation stars within the record's pictures; a record without head
// pictures keeps the model's own.
TEST(FaceHead, PictureByStarsWithinTheRecordsHeads) {
    struct Row {
        int stars, variants, picture;
    } rows[] = {{5, 3, 3}, {1, 3, 1}, {0, 3, 1}, {2, 3, 2}, {4, 1, 1}, {3, 0, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(FaceWidget::head_variant(r.stars, r.variants), r.picture) << r.stars << " stars, " << r.variants;
}

// The floor under the head is wanted on the character creation and scenario selection screens and on the
// career flow's stars and final grade pages, nowhere else.
TEST(FaceHead, ShadowFloorOnlyOnItsFourScreens) {
    struct Row {
        bool creation, selection, flow;
        int16_t step;
        bool floor;
    } rows[] = {{false, false, false, 0, false},
                {true, false, true, ScenarioPanel::creation_step, true},
                {false, true, true, ScenarioPanel::selection_step, true},
                {false, false, true, ScenarioPanel::reputation_page_step, true},
                {false, false, true, ScenarioPanel::final_grade_step, true},
                {false, false, true, ScenarioPanel::player_step, false},
                {false, false, true, ScenarioPanel::awards_page_step, false},
                {false, false, false, ScenarioPanel::final_grade_step, false}};
    for (const Row& r : rows) {
        character_creation_panel.is_open = r.creation;
        scenario_path_panel.is_open = r.selection;
        scenario_panel.is_open = r.flow;
        scenario_panel.step = r.step;
        EXPECT_EQ(FaceWidget::shadow_floor_wanted(), r.floor) << "step " << r.step;
    }
    character_creation_panel.is_open = scenario_path_panel.is_open = scenario_panel.is_open = 0;
    scenario_panel.step = 0;
}

} // namespace
