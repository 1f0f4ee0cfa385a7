// The designer's looking tools: the scattering tuner and its constants file, the light show's circling
// lights and the normal display's length keys and lines.
#include "engine/app_globals.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/view/modes/construction_fixture.h"
#include "view/modes/look_modes.h"
#include "view/modes/tool_draw.h"
#include "view/modes/view_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Each test enters one mode, sets keys, arrows or the mouse, runs frames or a single mode step,
// and then reads the values, the lights or the line mesh that the mode changed. Time comes from a
// variable that the tests set, so the lights stand wherever a chosen moment puts them. The tuner's
// numbers are reached as a flat row of floats, whose order differs from the order of the tuner's
// own list. The teardown sets the input, the frame time and the selection back, because each test
// counts on starting from zero.
constexpr uint16_t arrow_up = 0x4800, arrow_down = 0x5000;

// The milliseconds that the replaced clock reports; they stand still until a test changes them.
uint32_t look_test_now = 0;
uint32_t look_test_clock() { return look_test_now; }

class LookModesTest : public test::ConstructionFixture {
protected:
    void SetUp() override {
        ConstructionFixture::SetUp();
        make_park(20, 12);
        clock.ms = &look_test_clock;
        platform::set_clock_source(&clock);
    }
    void TearDown() override {
        // The source lives inside this fixture, so it is taken out before the fixture goes.
        platform::set_clock_source(nullptr);
        input.arrows = 0;
        input.held_key_value = 0;
        app_last_frame_ms = 0;
        // The wrap test takes for granted that the selection starts at 0.
        zoo_view.modes().look_modes().scatter_selection = 0;
        ConstructionFixture::TearDown();
    }
    void key(uint16_t value) {
        input.key_value = value;
        input.key_press_count = 1;
        frame();
    }
    // The parameters are read as an array of floats, which holds only while the struct is laid out
    // as plain floats without gaps. The tests use the indices up to 23.
    float& value(int record_index) { return reinterpret_cast<float*>(&zoo_view.scattering)[record_index]; }

    platform::ClockSource clock;
};

TEST_F(LookModesTest, TheTunerSelectionWrapsBothWays) {
    zoo_view.set_mode(ZOOVIEW_MODE_SCATTERING_TUNER, 1);
    // The list has eleven entries, 0 to 10, so one step up from 0 lands on 10 and one step down
    // from 10 lands on 0.
    key(arrow_up);
    EXPECT_EQ(zoo_view.modes().look_modes().scatter_selection, 10);
    key(arrow_down);
    EXPECT_EQ(zoo_view.modes().look_modes().scatter_selection, 0);
    key(arrow_down);
    EXPECT_EQ(zoo_view.modes().look_modes().scatter_selection, 1);
}

TEST_F(LookModesTest, HeldArrowsChangeTheSelectedValueByAQuarterASecondWithinItsBounds) {
    // The selection is the place in the tuner's list and the record is the float it changes.
    // Selections 0 to 4 stand for floats 19 to 23, 5 to 7 for 15 to 17, and 8 to 10 for 12 to 14.
    // In the arrows, bit 0x2 raises the value and bit 0x1 lowers it.
    struct Row {
        int selection, record;
        float start;
        uint16_t arrows;
        float after_two_seconds;
    } rows[] = {
        {0, 19, 0.25f, 0x2, 0.75f},  // Rayleigh up by 0.5
        {0, 19, 0.75f, 0x2, 1.0f},   // held at the top
        {1, 20, 0.3f, 0x1, 0.0f},    // Mie down to 0 and no lower
        {5, 15, 0.5f, 0x3, 0.5f},    // both arrows cancel
        {8, 12, 0.0f, 0x1, -0.5f},   // a direction goes below 0
        {10, 14, -0.8f, 0x1, -1.0f}, // but not below -1
    };
    zoo_view.set_mode(ZOOVIEW_MODE_SCATTERING_TUNER, 1);
    for (const Row& r : rows) {
        zoo_view.modes().look_modes().scatter_selection = static_cast<int16_t>(r.selection);
        value(r.record) = r.start;
        input.arrows = r.arrows;
        // Fifty frames of 40 ms make two seconds, which is a change of 0.5. From 0.75 that would
        // give 1.25, so the value stops at 1, and from -0.8 it would give -1.3, so it stops at -1.
        app_last_frame_ms = 40;
        for (int i = 0; i < 50; ++i) frame();
        // The change is a sum of fifty float steps, so a small tolerance is needed.
        EXPECT_NEAR(value(r.record), r.after_two_seconds, 1e-4f) << r.selection << " from " << r.start;
    }
    // One long frame cannot push a value out of range either.
    zoo_view.modes().look_modes().scatter_selection = 3;
    input.arrows = 0x2;
    // One frame of 100 seconds would add 25, so the limit has to be applied after the step and not
    // just tested before it.
    app_last_frame_ms = 100000;
    frame();
    EXPECT_EQ(value(22), 1.0f);
}

TEST_F(LookModesTest, TheDumpWritesElevenLinesUnderUserdata) {
    // The dump does not make the folder itself; the next test shows that it fails without one.
    std::filesystem::create_directories(dir.path() + "/USERDATA");
    ScatteringParams& p = zoo_view.scattering;
    float* v = reinterpret_cast<float*>(&p);
    for (int i = 0; i < 24; ++i) v[i] = 0.0f;
    // The values are chosen for their rounding to two places: 0.125 is an exact tie and is written
    // as 0.12, 0.004 becomes 0.00 and 0.994 becomes 0.99.
    v[19] = 0.5f, v[20] = 0.125f, v[21] = 1.0f, v[22] = 0.333f, v[23] = 0.02f;
    v[15] = 1.0f, v[16] = 0.9f, v[17] = 0.004f, v[12] = -0.25f, v[13] = 0.0f, v[14] = 0.994f;
    zoo_view.set_mode(ZOOVIEW_MODE_SCATTERING_TUNER, 1);
    key('1');
    const std::string expected = "Rayleigh : 0.50\r\nMie : 0.12\r\nInscattering : 1.00\r\nG : 0.33\r\n"
                                 "DistanceModifier : 0.02\r\nRed : 1.00\r\nGreen : 0.90\r\nBlue : 0.00\r\n"
                                 "DirectionX : -0.25\r\nDirectionY : 0.00\r\nDirectionZ : 0.99\r\n";
    EXPECT_EQ(dir.read("USERDATA/scattering_constant.txt"), expected);
    // A second dump replaces the file.
    v[19] = 0.0f;
    key('1');
    // The first line is 17 characters long with its line end. Finding the new value there shows
    // that the file was written afresh and not added to.
    EXPECT_EQ(dir.read("USERDATA/scattering_constant.txt").substr(0, 17), "Rayleigh : 0.00\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/scattering_constant.txt"));
}

TEST_F(LookModesTest, AFailedDumpIsReportedOnTheStatusLine) {
    // No USERDATA folder: the write fails and the game goes on.
    zoo_view.set_mode(ZOOVIEW_MODE_SCATTERING_TUNER, 1);
    input.key_value = '1';
    input.key_press_count = 1;
    // The step is run directly instead of through a frame, and the test clears the key itself
    // afterwards.
    zoo_view.run_mode_step(false);
    input.key_value = 0;
    EXPECT_STREQ(zoo_view.modes().status_text, "Error creating file USERDATA\\scattering_constant.txt");
}

TEST_F(LookModesTest, TheLightShowCirclesFourColouredLightsOverTheMap) {
    Scene* scene = zoo_view.park_scene();
    ASSERT_NE(scene, nullptr);
    zoo_view.set_mode(ZOOVIEW_MODE_LIGHT_SHOW, 1);
    frame();
    // The scene may hold other lights that are switched off, so just the enabled ones are
    // gathered, in scene order. The colours below are matched by that order.
    std::vector<Light*> on;
    for (int32_t i = 0; i < scene->light_count(); ++i)
        if (Light* l = scene->get_light(i); l && l->enabled) on.push_back(l);
    ASSERT_EQ(on.size(), 4u);
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(on[i]->kind, Light::point);
        EXPECT_EQ(on[i]->range, 200.0f); // 10 × the larger side
        EXPECT_EQ(on[i]->colour.r, colours[i][0]);
        EXPECT_EQ(on[i]->colour.g, colours[i][1]);
        EXPECT_EQ(on[i]->colour.b, colours[i][2]);
    }
    // W = 21 × 32, D = 13 × 32: every light stays inside the disc of radius W round the centre, between the
    // heights -1 and 99, and moves with the clock.
    const float w = 21 * 32.0f, d = 13 * 32.0f;
    // The bounds alone would also pass for lights that stand still, so one light's x is remembered
    // and must differ at least once.
    float first_x = on[1]->position[0];
    bool moved = false;
    // The moments reach from one second up to just under the limit of a 32-bit millisecond count,
    // where a loss of precision in the angles would show.
    for (uint32_t t : {1000u, 77777u, 1234567u, 40000000u, 4294967000u}) {
        look_test_now = t;
        frame();
        for (Light* l : on) {
            // Positions 0 and 1 are the level coordinates and 2 is the height. The centre is (336,
            // 208), half of 672 × 416.
            const float dx = l->position[0] - w * 0.5f, dz = l->position[1] - d * 0.5f;
            EXPECT_LE(std::sqrt(dx * dx + dz * dz), w + 0.01f) << t;
            EXPECT_GE(l->position[2], -1.0f - 1e-3f);
            EXPECT_LE(l->position[2], 99.0f + 1e-3f);
        }
        if (on[1]->position[0] != first_x) moved = true;
    }
    EXPECT_TRUE(moved);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    // Leaving the mode must give the lights back, so none of the scene's lights may still be a
    // point light.
    for (int32_t i = 0; i < scene->light_count(); ++i) EXPECT_NE(scene->get_light(i)->kind, Light::point);
}

TEST_F(LookModesTest, TheNormalLengthNeverReachesZero) {
    zoo_view.set_mode(ZOOVIEW_MODE_SHOW_NORMALS, 1);
    zoo_view.modes().look_modes().normal_length = 4.0f;
    input.held_key_value = '-';
    float seen[5];
    // The key is held for five frames, and each takes 1 off until the length reaches 1: 4 gives 3,
    // 2, 1 and then stays.
    for (float& s : seen) {
        frame();
        s = zoo_view.modes().look_modes().normal_length;
    }
    const float expected[5] = {3.0f, 2.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(seen[i], expected[i]) << i;
    input.held_key_value = '+';
    // With Shift the step is 10 instead of 1, so the length goes from 1 to 11.
    input.modifiers = KEYMOD_SHIFT;
    frame();
    EXPECT_EQ(zoo_view.modes().look_modes().normal_length, 11.0f);
    input.modifiers = 0;
}

TEST_F(LookModesTest, TheNormalsOfTheGroundUnderTheMouseAreDrawnAndNoneOverTheSky) {
    zoo_view.set_mode(ZOOVIEW_MODE_SHOW_NORMALS, 1);
    struct Row {
        const char* name;
        bool over_ground;
    } rows[] = {{"sky", false}, {"ground", true}};
    for (const Row& r : rows) {
        if (r.over_ground) {
            mouse_at(10, 6);
        } else {
            // This point is near the top edge of the screen, where the ray from the mouse misses
            // the ground.
            input.mouse_x = 320, input.mouse_y = 2;
        }
        zoo_view.run_mode_step(true);
        plane* lines = zoo_view.tools().dynamic_mesh();
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->get_vertex_count() > 0, r.over_ground) << r.name;
        // The lines gather in a shared mesh, so it is emptied after each row; otherwise the next
        // count would include the lines of the row before.
        zoo_view.tools().empty_dynamic_mesh();
    }
}

TEST_F(LookModesTest, NormalsAreDrawnForMeshesThatCarryThem) {
    // The mesh has three vertices, so a kind with normals gives three lines and a kind without
    // them gives none.
    struct Row {
        VertexKind kind;
        int32_t lines;
    } rows[] = {{VERTEX_STANDARD, 3}, {VERTEX_UV2, 3}, {VERTEX_UNLIT, 0}, {VERTEX_POINT, 0}};
    for (const Row& r : rows) {
        plane mesh(r.kind, 0);
        mesh.create(3, 0, 0, 1);
        // An offset of 0 means that the kind has no normal, so nothing is written for it.
        if (const VertexKindInfo* info = vertex_kind_info(r.kind); info && info->normal_offset) {
            uint32_t stride = 0;
            auto* v = static_cast<uint8_t*>(mesh.get_vertices(&stride));
            const Vec3 up{0.0f, 0.0f, 1.0f};
            // The stride and the offset depend on the kind, so each normal is copied to its place
            // by bytes.
            for (int i = 0; i < 3; ++i) std::memcpy(v + i * stride + info->normal_offset, &up, sizeof up);
        }
        EXPECT_EQ(zoo_view.modes().look_modes().draw_normals(mesh), r.lines) << int(r.kind);
        zoo_view.tools().empty_dynamic_mesh();
    }
}

} // namespace
