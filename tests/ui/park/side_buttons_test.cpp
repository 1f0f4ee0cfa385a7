// The side buttons of the bottom-docked panels over the game's own sprite tables on the null device: which
// face a click reports, which stays pressed, which panel the face opens through the panel table, and which
// faces scenario 1 disables.
#include "engine/display_preset.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "ui/park/side_buttons.h"
#include "view/view_panels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Clicks the side buttons and records which panels they ask for. RecordingPanels is installed as
// the global panel table, so side.open() ends as an Opened record in a list instead of a real
// window. The fixture brings up device, textures, overlay and sprites in that order on the null
// backend and takes them down in reverse. The tests call init() for a trio and its own face first,
// since it sets up the buttons that drawing, clicking and enabling work on.
struct Opened {
    ViewPanel panel;
    int32_t argument;
    bool operator==(const Opened&) const = default;
};

class RecordingPanels : public ViewPanels {
public:
    void open(ViewPanel panel, int32_t argument) override { opened.push_back({panel, argument}); }
    // Calls are kept in order, so an extra or repeated open fails the comparison as much as a
    // missing one.
    std::vector<Opened> opened;
};

class SideButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(test::game_data_dir()) / "RESOURCE/INTERFAC.SET";
        fs::create_directories(fs::path(dir.path()) / "RESOURCE");
        fs::copy_file(from, fs::path(dir.path()) / "RESOURCE/INTERFAC.SET");
        // Device settings changed by another test are put back here, and again in TearDown for the
        // tests that follow.
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        use_display_preset(0);
        // The order matters: textures need the device, and the overlay and sprites need both.
        device_object.init();
        texture_manager.init();
        overlay_2d.init();
        // Only these two sets are loaded. The visitor window's own set is not, which is why the
        // tests don't require init() to succeed for the visitors trio.
        test::load_sprite_sets({{&commonis_sprites, "COMMONIS"}, {&vpanel2_sprites, "VPANEL2"}});
        install_view_panels(&panels);
    }
    void TearDown() override {
        // The buttons go first, while the sprite sets and textures they were made from still
        // exist.
        side.reset();
        // The panel table is a member of this fixture, so the global pointer to it must be dropped
        // before the fixture is destroyed.
        install_view_panels(nullptr);
        commonis_sprites.free();
        vpanel2_sprites.free();
        overlay_2d.deinit();
        texture_manager.deinit();
        device_object.deinit();
        use_display_preset(1);
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }

    // A frame: the buttons drawn, then a press on the face's centre; the face the trio reports.
    int click(int face) {
        // The button is first let go in a far corner, so the press that follows counts as a new
        // one. The draw comes before the press, as in a real frame.
        test::hold_mouse(BUTTON_LEFT, 1, 1, false);
        side.draw();
        const Button& b = side.buttons[face];
        test::press_left((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
        return side.detect();
    }
    std::array<int, 3> pressed() const {
        return {side.buttons[0].pressed, side.buttons[1].pressed, side.buttons[2].pressed};
    }

    // Declared first, so destroyed last: the temporary directory outlives the members after it.
    test::TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
    RecordingPanels panels;
    SideButtons side;
};

TEST_F(SideButtonsTest, StandAtTheBottomFrameWithTheOwnFacePressed) {
    // The positions below hold for preset 0 only, so it is chosen here even though SetUp has done
    // so.
    use_display_preset(0);
    ASSERT_TRUE(side.init(SideButtons::animals, SideButtons::enrichment_face));
    const int32_t xs[] = {125, 133, 145}, ys[] = {368, 412, 455};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(side.buttons[i].x1, xs[i]) << i;
        EXPECT_EQ(side.buttons[i].y1, ys[i]) << i;
        EXPECT_EQ(side.buttons[i].hit_shape, 2) << i;
    }
    // The enrichment face is the third button, so only the last value is 1.
    EXPECT_EQ(pressed(), (std::array<int, 3>{0, 0, 1}));
    EXPECT_STREQ(side.buttons[0].help_key, "TerrainE");
    EXPECT_STREQ(side.buttons[1].help_key, "BAdopt");
    side.reset();
    use_display_preset(1);
    // The complaint face's pictures are the visitor window's own set.
    side.init(SideButtons::visitors, SideButtons::catalogue_face);
    EXPECT_EQ(side.buttons[0].y1, 536);
    // The spacing is the same in both presets: 455 - 368 = 87 rows from the first face to the
    // third. Only the start moves, from 368 to 536.
    EXPECT_EQ(side.buttons[2].y1, 536 + 87);
}

// One click: the trio and the window's own face, the scenario in force, the face pressed, and what
// must come of it. For a disabled face, reported is S::none and opened is empty.
struct ClickCase {
    const char* name;
    SideButtons::Trio trio;
    int own;
    int clicked;
    uint16_t scenario;
    int reported;               // the face detect gives
    std::array<int, 3> pressed; // after the click
    std::vector<Opened> opened; // by the owner's open of the reported face, when not its own
};

class SideButtonClicks : public SideButtonsTest, public ::testing::WithParamInterface<ClickCase> {};

// The own face stays pressed and opens nothing; another face is reported released and opens its panel with
// its argument; a face scenario 1 disables takes no click.
TEST_P(SideButtonClicks, ReportTheFaceAndOpenItsPanel) {
    const ClickCase& c = GetParam();
    // The complaint face's pictures are the visitor window's own set, not drawn yet.
    const bool all = side.init(c.trio, c.own);
    if (c.trio == SideButtons::animals) {
        ASSERT_TRUE(all);
    }
    // Enabling follows init and comes before the click, so a face the scenario turns off is
    // already off when it is pressed.
    side.enable_for_scenario(c.scenario);
    const int face = click(c.clicked);
    EXPECT_EQ(face, c.reported);
    // detect() only reports the face; opening its panel is a separate call, made here as an owner
    // would. There is nothing to open for no face or for the window's own.
    if (face != SideButtons::none && face != side.own_face) side.open(face);
    // The pressed look stays with the own face. In ExhibitFromAdoption the exhibit face is
    // clicked, yet the result is {0, 1, 0}, with adoption still pressed.
    EXPECT_EQ(pressed(), c.pressed);
    EXPECT_EQ(panels.opened, c.opened);
}

using S = SideButtons;
// The two rows for scenario 1 belong together: the exhibit face is dead there while adoption still
// opens its panel, so the scenario must not turn off the whole trio.
INSTANTIATE_TEST_SUITE_P(
    Cases, SideButtonClicks,
    ::testing::Values(
        ClickCase{
            "OwnFaceStaysPressed", S::animals, S::adoption_face, S::adoption_face, 0, S::adoption_face, {0, 1, 0}, {}},
        ClickCase{"ExhibitFromAdoption",
                  S::animals,
                  S::adoption_face,
                  S::exhibit_face,
                  0,
                  S::exhibit_face,
                  {0, 1, 0},
                  {{terrain_editor, 0}}},
        ClickCase{"EnrichmentFromExhibit",
                  S::animals,
                  S::exhibit_face,
                  S::enrichment_face,
                  21,
                  S::enrichment_face,
                  {1, 0, 0},
                  {{animal_enrichment_panel, 0}}},
        ClickCase{"AdoptionFromEnrichment",
                  S::animals,
                  S::enrichment_face,
                  S::adoption_face,
                  0,
                  S::adoption_face,
                  {0, 0, 1},
                  {{adopt_animal_panel, 0}}},
        ClickCase{"ExhibitOffInScenarioOne", S::animals, S::adoption_face, S::exhibit_face, 1, S::none, {0, 1, 0}, {}},
        ClickCase{"AdoptionOnInScenarioOne",
                  S::animals,
                  S::enrichment_face,
                  S::adoption_face,
                  1,
                  S::adoption_face,
                  {0, 0, 1},
                  {{adopt_animal_panel, 0}}},
        ClickCase{"VisitorList",
                  S::visitors,
                  S::catalogue_face,
                  S::visitor_list_face,
                  0,
                  S::visitor_list_face,
                  {0, 0, 1},
                  {{visitor_panel2, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One trio in one scenario. The two arrays run in button order and go together: a face that is off
// has a help key saying so, and one that is on has an empty string.
struct ScenarioCase {
    const char* name;
    SideButtons::Trio trio;
    uint16_t scenario;
    std::array<int, 3> enabled;
    std::array<const char*, 3> disabled_help;
};

class SideButtonScenarios : public SideButtonsTest, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(SideButtonScenarios, EnableTheFacesByScenario) {
    const ScenarioCase& c = GetParam();
    const bool all = side.init(c.trio, 0);
    if (c.trio == SideButtons::animals) {
        ASSERT_TRUE(all);
    }
    // Scenario 1 is applied first, so the rows for scenarios 21 and 0 start with faces turned off
    // and must turn them on again and clear their help keys. For the rows of scenario 1, the
    // second call shows that repeating it changes nothing.
    side.enable_for_scenario(1);
    side.enable_for_scenario(c.scenario);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(side.buttons[i].enabled, c.enabled[size_t(i)]) << i;
        EXPECT_STREQ(side.buttons[i].disabled_help_key, c.disabled_help[size_t(i)]) << i;
    }
}

// Scenario 1 turns off the first and third animal faces but only the third visitor face, so the
// choice depends on the trio as well as on the scenario.
INSTANTIATE_TEST_SUITE_P(
    Cases, SideButtonScenarios,
    ::testing::Values(ScenarioCase{"AnimalsInScenarioOne", S::animals, 1, {0, 1, 0}, {"TerrainD", "", "BEnrichD"}},
                      ScenarioCase{"AnimalsInScenarioTwentyOne", S::animals, 21, {1, 1, 1}, {"", "", ""}},
                      ScenarioCase{"VisitorsInScenarioOne", S::visitors, 1, {1, 1, 0}, {"", "", "BAddViID"}},
                      ScenarioCase{"VisitorsInAFreeGame", S::visitors, 0, {1, 1, 1}, {"", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
