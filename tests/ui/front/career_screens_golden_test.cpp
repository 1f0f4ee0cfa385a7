// The career flow's character creation (its head shown) and player selection over the demo park on Mesa's
// GL at both screen sizes, drawn by the application's frame from the game's own sprites, fonts, texts and
// the player's model. Each frame, reduced by four, is compared with its committed reference in
// tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image
// (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/career/award_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/career/player_profile.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "render3d/mesh/material.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/textures/texture.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/front/character_creation_panel.h"
#include "ui/front/character_select_panel.h"
#include "ui/front/main_menu.h"
#include "ui/front/scenario_panel.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// One row of the parameter table at the end. The name serves twice, as the suffix of the gtest
// case and as the stem of the .ppm files, so renaming a case also changes which reference it is
// compared with.
struct CareerFrameCase {
    const char* name;
    uint32_t width, height;
    // Handed to scenario_panel.open. The test compares it with ScenarioPanel::creation_step, and a
    // value that differs takes the player selection path.
    int16_t step;
};

// Paired by index with career_set_names: SetUp loads set k under name k and takes its count from
// this array alone. A set added here needs its name at the same position below, or the loop reads
// past the names.
SpriteSet* const career_sets[] = {&scenario_sprites, &scenbg1_sprites,  &scenbg2_sprites,
                                  &scenfgin_sprites, &creachar_sprites, &charselp_sprites,
                                  &commonis_sprites, &animgood_sprites, &awardres_sprites};
const char* const career_set_names[] = {"SCENARIO", "SCENBG1",  "SCENBG2",  "SCENFGIN", "CREACHAR",
                                        "CHARSELP", "COMMONIS", "ANIMGOOD", "AWARDRES"};

// Adds the interface, texts, fonts, sprites, human types and player profiles to the park fixture
// for each case, and takes them down again so that the next case, perhaps at another screen size,
// starts afresh.
class CareerFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<CareerFrameCase> {
protected:
    void SetUp() override {
        // The size is set before the base set-up runs, so that whatever it builds from these
        // globals has the case's size.
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        // A skip or fatal failure in the base set-up only leaves that function, so it has to be
        // checked here. Returning early leaves started false, which tells TearDown that there is
        // nothing of this class to release.
        if (IsSkipped() || HasFatalFailure()) return;
        install_ui();
        load_game_texts();
        make_game_fonts();
        // The sprite sets are loaded while INTERFAC is the selected resource set. It is closed
        // before STD is selected for the human types and head models.
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (size_t k = 0; k < std::size(career_sets); ++k) career_sets[k]->load(career_set_names[k]);
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        // The player's human types name the head's model records.
        if (human_res.count() == 0) {
            // Loaded only when the table is empty, and the flag records it, so that TearDown
            // releases the types only if this fixture brought them in.
            human_res.init();
            loaded_human_types = true;
        }
        if (!model_human_res.loaded) model_human_res.init();
        resource_set_list.close_set();
        player_profile_array.init(true);
        started = true;
    }
    void TearDown() override {
        if (started) {
            // The casts give the braced list a single element type, which the range loop needs. A
            // failed assertion can end the test before all three panels are set up, hence the
            // check on each.
            for (Panel* p : {static_cast<Panel*>(&scenario_panel), static_cast<Panel*>(&character_select_panel),
                             static_cast<Panel*>(&character_creation_panel)})
                if (p->initialised) p->deinit();
            player_profile_array.clear();
            player_profile.init();
            model_human_res.deinit();
            // The park's staff came with the human types.
            unit_array.clear();
            if (loaded_human_types) human_res.deinit();
            for (SpriteSet* set : career_sets) set->free();
            free_game_fonts();
            free_game_texts();
            text_pool::free_all();
            uninstall_ui();
        }
        // Runs even when started is false, because gtest calls TearDown after a skipped or failed
        // SetUp too.
        ParkFrameGl::TearDown();
    }
    // Set as the last step of SetUp, so true means that everything TearDown releases has been
    // through its set-up.
    bool started = false;
    bool loaded_human_types = false;
};

// Checks the state of the scene first and the picture last, so a missing head, floor or eye
// texture is reported by name and not just as differing pixels.
TEST_P(CareerFrame, MatchesItsReference) {
    const CareerFrameCase& c = GetParam();
    ASSERT_NE(show_demo_park(), nullptr);
    for (Panel* p : {static_cast<Panel*>(&character_creation_panel), static_cast<Panel*>(&character_select_panel),
                     static_cast<Panel*>(&scenario_panel)})
        ASSERT_EQ(p->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    main_menu.tutorial_path = 0;
    if (c.step == ScenarioPanel::creation_step) {
        character_creation_panel.reset();
        character_creation_panel.change_row(0, 1, false);
        character_creation_panel.change_row(1, 1, true);
    } else {
        // Two players, the first a marine specialist with its career started.
        player_profile_array.create("Marina Costa");
        player_profile_array.create("Sam Keeper");
        // Skill 1 is not assigned and keeps the value that create gave it.
        if (PlayerProfile* p = player_profile_array.get(1)) {
            p->character = 'M';
            p->gender = 'F';
            p->skills[0] = 60.0f;
            p->skills[2] = 40.0f;
            p->skills[3] = 80.0f;
            p->cash = 12500.0f;
            p->write();
        }
    }
    // Opened only after the character or the profiles are prepared, so the flow starts from the
    // finished data.
    scenario_panel.open(c.step);
    test::Image image;
    for (int frame = 0; frame < 2; ++frame) {
        // Both clocks are put back to the same fixed time before each of the two frames, so what
        // they drive does not depend on how fast the machine runs.
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
    }
    ASSERT_TRUE(scenario_panel.is_drawn) << "the frame drew the flow";
    const bool creation = c.step == ScenarioPanel::creation_step;
    const FaceWidget& face = creation ? character_creation_panel.face : character_select_panel.face;
    ASSERT_TRUE(face.has_head());
    ASSERT_NE(face.sector, nullptr);
    if (creation) EXPECT_NE(face.sector->mesh, nullptr) << "the head's shadow falls on a floor";
    else EXPECT_EQ(face.sector->mesh, nullptr) << "no floor on the player selection";
    // The head of the shown player's gender (a man is created, the selection shows a woman), fully lit by
    // the ambient light with no highlight.
    const plane* head = face.head_owner->actor ? face.head_owner->actor->mesh : nullptr;
    ASSERT_NE(head, nullptr);
    // Stays -1 unless a material carries an eye texture, which the check after the loop turns into
    // a failure.
    int eyes = -1;
    for (const Material& m : head->materials) {
        // Both start at values other than the expected ones (0 against 0xFFFFFFFF, 1 against 0),
        // so a conversion that wrote nothing would fail the checks.
        uint32_t ambient = 0, specular = 1;
        m.ambient.to_argb(ambient);
        m.specular.to_argb(specular);
        EXPECT_EQ(ambient, 0xFFFFFFFFu);
        EXPECT_EQ(specular, 0u);
        EXPECT_EQ(m.power, 0.0f);
        // A negative result marks a texture that is not a pair of eyes, and a material may have no
        // texture at all. For a real one the name is rebuilt from gender and eye state: on the
        // creation screen a result of 1 must match eye_texture('M', true), and a result of 0
        // eye_texture('M', false).
        if (m.textures[0] && FaceWidget::eyes_of_texture(m.textures[0]->name) >= 0) {
            eyes = FaceWidget::eyes_of_texture(m.textures[0]->name);
            EXPECT_STREQ(m.textures[0]->name, FaceWidget::eye_texture(creation ? 'M' : 'F', eyes == 1));
        }
    }
    EXPECT_GE(eyes, 0) << "the head shows its eyes";
    ASSERT_TRUE(test::read_back(device_object.device, image));
    ASSERT_EQ(image.width, c.width);
    // Written before the comparison, so the full frame is there to look at even when the case
    // fails. The prefix is joined on without a separator: "out_" gives out_career_players_800.ppm.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
    if (character_select_panel.is_open) character_select_panel.close();
    scenario_panel.close();
}

// Both steps run at both sizes. The lambda names the cases after their rows, as in
// Frames/CareerFrame.MatchesItsReference/career_creation_800; gtest requires these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, CareerFrame,
                         ::testing::Values(CareerFrameCase{"career_creation_800", 800, 600, 0},
                                           CareerFrameCase{"career_creation_1024", 1024, 768, 0},
                                           CareerFrameCase{"career_players_800", 800, 600, 1},
                                           CareerFrameCase{"career_players_1024", 1024, 768, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
