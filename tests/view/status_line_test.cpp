// The park view's status line: the hint of each mode, a tool's text shown for one frame, and the refused
// tank fill whose reason stays; the demo game words every hint.
#include "data/park/item_res.h"
#include "engine/text/game_text.h"
#include "tests/support/platform/test_env.h"
#include "tests/view/view_fixture.h"
#include "view/modes/build_modes.h"
#include "view/modes/move_mode.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/remove_mode.h"
#include "view/modes/tank_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One row of the hint table: the tool settings to make, the mode to enter and the hint number that
// status_hint() must then give. A hint of 0 means the mode has no hint.
struct HintCase {
    const char* name;
    int8_t mode;
    // Called without a null check, so a row that needs no settings passes nothing() rather than a
    // null pointer.
    void (*set_up)();
    int32_t hint;
};

// Each setter changes one field of the global view state and leaves the rest at the values
// TearDown restores. A setter that writes another field needs a matching reset there, or its
// setting carries over into later cases.
void nothing() {}
void fresh_water() { terrain_brush.fresh_water_tool = 1; }
void raise() { terrain_brush.raise_tool = 1; }
void default_height() { terrain_brush.default_height_tool = 1; }
void road() { zoo_view.modes().build_modes().path_road_type = 1; }
void remove_paths() { zoo_view.modes().remove_mode().remove_kind = 1; }
// The sign picks the hint: 1 gives 164, -1 gives 137, and 0, the value TearDown restores, gives
// the plain removal hint 22.
void remove_plants() { zoo_view.modes().remove_mode().remove_kind = -1; }
void move_keeper() { zoo_view.modes().move_mode().move_kind = 2; }
void moved_unit() { zoo_view.modes().move_mode().move_unit_id = 4; }
void moved_item() { zoo_view.modes().move_mode().move_item_id = 9; }
void round_fence() { terrain_brush.fence_shape = 2; }
void square_fence() { terrain_brush.fence_shape = 1; }
void profile_animal() { zoo_view.modes().place_unit_modes().animal_from_profile = 1; }

class ModeHints : public ::testing::TestWithParam<HintCase> {
protected:
    // The brush and the view are globals that outlive a test, so every field the setters write
    // goes back to its default here. Assigning a new TerrainBrush covers the water, raise,
    // default-height and fence settings at once.
    void TearDown() override {
        terrain_brush = TerrainBrush();
        zoo_view.mode = 0;
        zoo_view.modes().build_modes().path_road_type = 0;
        zoo_view.modes().remove_mode().remove_kind = 0;
        zoo_view.modes().move_mode().move_kind = 0;
        zoo_view.modes().move_mode().move_unit_id = 0;
        zoo_view.modes().move_mode().move_item_id = 0;
        zoo_view.modes().place_unit_modes().animal_from_profile = 0;
        zoo_view.modes().place_item_type = 0;
    }
};

// The mode is assigned directly and status_hint() is asked for the number alone, so these cases
// load no text table and draw nothing.
TEST_P(ModeHints, FollowTheToolsSettings) {
    const HintCase& c = GetParam();
    c.set_up();
    zoo_view.mode = c.mode;
    EXPECT_EQ(zoo_view.modes().status_hint(), c.hint);
}

// A mode is listed again where a setting changes its answer: flattening gives 165 with no
// settings, but 166 once default_height() has run. The lambda turns each row's name into part of
// the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeHints,
    ::testing::Values(
        HintCase{"height_brush", ZOOVIEW_MODE_TERRAIN_HEIGHT, nothing, 174},
        HintCase{"height_brush_fresh_water", ZOOVIEW_MODE_TERRAIN_MIX, fresh_water, 156},
        HintCase{"height_brush_raise", ZOOVIEW_MODE_RIDGE_LINE, raise, 162},
        HintCase{"pond", ZOOVIEW_MODE_TERRAIN_POND, nothing, 59},
        HintCase{"flatten", ZOOVIEW_MODE_FLATTEN, nothing, 165},
        HintCase{"flatten_default_height", ZOOVIEW_MODE_FLATTEN, default_height, 166},
        HintCase{"smooth", ZOOVIEW_MODE_TERRAIN_SMOOTH, nothing, 56},
        HintCase{"texture", ZOOVIEW_MODE_TERRAIN_TEXTURE, nothing, 58},
        HintCase{"path_removal", ZOOVIEW_MODE_PATH, nothing, 70}, HintCase{"path_laying", ZOOVIEW_MODE_PATH, road, 53},
        HintCase{"place_item", ZOOVIEW_MODE_PLACE_ITEM, nothing, 1},
        HintCase{"remove", ZOOVIEW_MODE_REMOVE, nothing, 22},
        HintCase{"remove_paths", ZOOVIEW_MODE_REMOVE, remove_paths, 164},
        HintCase{"remove_plants", ZOOVIEW_MODE_REMOVE, remove_plants, 137},
        HintCase{"move_nothing_yet", ZOOVIEW_MODE_MOVE, nothing, 29},
        HintCase{"move_keepers", ZOOVIEW_MODE_MOVE, move_keeper, 93},
        HintCase{"move_a_unit", ZOOVIEW_MODE_MOVE, moved_unit, 31},
        HintCase{"move_an_item", ZOOVIEW_MODE_MOVE, moved_item, 30}, HintCase{"fence", ZOOVIEW_MODE_FENCE, nothing, 42},
        HintCase{"fence_round", ZOOVIEW_MODE_FENCE, round_fence, 150},
        HintCase{"fence_square", ZOOVIEW_MODE_FENCE, square_fence, 151},
        HintCase{"wall", ZOOVIEW_MODE_WALL, nothing, 145}, HintCase{"animal", ZOOVIEW_MODE_PLACE_ANIMAL, nothing, 34},
        HintCase{"animal_from_profile", ZOOVIEW_MODE_PLACE_ANIMAL, profile_animal, 110},
        HintCase{"staff", ZOOVIEW_MODE_PLACE_STAFF, nothing, 169},
        HintCase{"track_start", ZOOVIEW_MODE_TRACK, nothing, 21},
        HintCase{"boat_route", ZOOVIEW_MODE_BOAT_ROUTE, nothing, 51},
        HintCase{"exhibit_place", ZOOVIEW_MODE_EXHIBIT_PLACE, nothing, 75},
        HintCase{"exhibit_capture", ZOOVIEW_MODE_EXHIBIT_CAPTURE, nothing, 84},
        HintCase{"dock_removal", ZOOVIEW_MODE_REMOVE_AREA, nothing, 88},
        HintCase{"tank_fill", ZOOVIEW_MODE_TANK_FILL, nothing, 160},
        HintCase{"default_mode_has_none", ZOOVIEW_MODE_DEFAULT, nothing, 0},
        HintCase{"light_show_has_none", ZOOVIEW_MODE_LIGHT_SHOW, nothing, 0},
        HintCase{"route_removal_has_none", ZOOVIEW_MODE_BOAT_ROUTE_REMOVE, nothing, 0},
        HintCase{"performer_has_none", ZOOVIEW_MODE_RELEASE_PERFORMER, nothing, 0},
        HintCase{"designer_mode_has_none", ZOOVIEW_MODE_CELL_KIND, nothing, 0},
        HintCase{"outside_the_modes_has_none", int8_t(50), nothing, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class StatusLine : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The two rows carry the hint numbers the tests below reach: 1 for placing an item and 160
        // for filling a tank.
        dir.write("RESOURCE/T_INTER.TXR", "Park texts\r\n2\r\n# id|section|number|text\r\n"
                                          "1|TXT|0|Click to place it.\r\n"
                                          "160|TXT|0|Click in a basin.\r\n");
        t_inter.load("RESOURCE\\T_INTER.TXR");
    }
    void TearDown() override {
        t_inter.free();
        zoo_view.mode = 0;
        zoo_view.modes().tank_modes().fill_ok = 0;
        ViewFixture::TearDown();
    }
    // One frame's status-line step as the drawing step runs it, after a tool wrote `written` (or nothing).
    void frame(const char* written) {
        // set_status_text() takes effect only while this flag is set, so it is raised before the
        // write and lowered after the drawing.
        zoo_view.modes().in_mode_step = 1;
        if (written) zoo_view.modes().set_status_text(written);
        zoo_view.modes().draw_status_line();
        zoo_view.modes().in_mode_step = 0;
    }
};

// The default mode has hint 0, so the first frame has only the tool's text, which is gone after
// drawing. Placing an item has hint 1, which is in the table, yet status_text is still empty after
// that frame.
TEST_F(StatusLine, AToolsTextLastsOneFrameAndTheHintIsNotKept) {
    zoo_view.mode = ZOOVIEW_MODE_DEFAULT;
    frame("Too steep.");
    EXPECT_STREQ(zoo_view.modes().status_text, "");
    zoo_view.mode = ZOOVIEW_MODE_PLACE_ITEM;
    frame(nullptr);
    EXPECT_STREQ(zoo_view.modes().status_text, "");
    // Written outside a step, nothing reaches the line.
    zoo_view.modes().set_status_text("late");
    EXPECT_STREQ(zoo_view.modes().status_text, "");
}

// While fill_ok is 0 in this mode, drawing leaves status_text in place, so the reason survives a
// frame in which nothing is written. Setting fill_ok to 1 makes the next frame empty it.
TEST_F(StatusLine, ARefusedTankFillKeepsItsReason) {
    zoo_view.mode = ZOOVIEW_MODE_TANK_FILL;
    zoo_view.modes().tank_modes().fill_ok = 0;
    frame("The basin leaks.");
    EXPECT_STREQ(zoo_view.modes().status_text, "The basin leaks.");
    frame(nullptr);
    EXPECT_STREQ(zoo_view.modes().status_text, "The basin leaks.");
    zoo_view.modes().tank_modes().fill_ok = 1;
    frame(nullptr);
    EXPECT_STREQ(zoo_view.modes().status_text, "");
    // With nothing written the hint fills the line.
    zoo_view.modes().tank_modes().fill_ok = 0;
    // status_text is empty here, so the frame puts entry 160 into it, and the refused state keeps
    // that hint just as it kept the reason.
    frame(nullptr);
    EXPECT_STREQ(zoo_view.modes().status_text, "Click in a basin.");
    // TearDown does not reset status_text, so the kept hint is emptied here, inside a step because
    // the write would otherwise be ignored.
    zoo_view.modes().in_mode_step = 1;
    zoo_view.modes().set_status_text("");
    zoo_view.modes().in_mode_step = 0;
}

TEST(StatusLineContent, TheDemoGameWordsEveryHint) {
    test::GameDataRoot root;
    t_inter.load("RESOURCE\\T_INTER.TXR");
    // The settings stay as they are while the modes change, so each mode is asked for one hint;
    // those answering 0 have no text to look up.
    for (int8_t m = 1; m <= 30; ++m) {
        zoo_view.mode = m;
        const int32_t hint = zoo_view.modes().status_hint();
        if (!hint) continue;
        const TextRes::Entry* e = t_inter.find_entry(hint);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->id, hint);
        // Compares the first 9 characters, the length of "Park text", so an entry whose wording
        // starts that way fails even though its number is found.
        EXPECT_NE(std::strncmp(e->text, "Park text", 9), 0) << int(m) << ": " << e->text;
    }
    zoo_view.mode = 0;
    t_inter.free();
}

} // namespace
