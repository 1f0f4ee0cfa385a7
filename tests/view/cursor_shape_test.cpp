// The cursor's shape over the park view: by mode and the tools' cursor flags, and in the default mode by
// the cell under the mouse, looked at every 10th frame.
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "render3d/mouse_cursor.h"
#include "render3d/scene/view3d.h"
#include "tests/support/render3d/cursor_fixtures.h"
#include "tests/view/view_fixture.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Both answers come from fields the test sets, so a test can open a panel or put the mouse over
// the panels without building any user interface.
class HoverPanels : public ViewPanels {
public:
    bool is_open(ViewPanel panel) override { return open.count(panel) != 0; }
    bool mouse_over_panels() override { return over; }
    std::set<ViewPanel> open;
    bool over = false;
};

class CursorShape : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        test::copy_game_cursor_files(dir);
        mouse_cursor.init(1);
        // The highest shape the table below expects is 15, so fewer loaded shapes stop the test
        // here instead of giving misleading mismatches.
        ASSERT_GE(mouse_cursor.shape_count, 15);
        zoo_view.init();
    }
    void TearDown() override {
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        app_frame_counter = 0;
        input.mouse_x = input.mouse_y = 0;
        ViewFixture::TearDown();
    }
    // Starts from shape 1 and runs a single update, so a result of 1 means either that the arrow
    // was chosen or that the update left the shape alone. The mode goes back to 0 afterwards, but
    // the cursor flags stay as given.
    int shape_for(int8_t mode, uint8_t flags) {
        zoo_view.mode = mode;
        zoo_view.modes().cursor_flags = flags;
        mouse_cursor.set_shape(1);
        zoo_view.update_cursor();
        zoo_view.mode = 0;
        return mouse_cursor.shape;
    }
    HoverPanels panels;
    // Declared after panels because it refers to it: members are destroyed in reverse order, so
    // the installation ends while panels still exists.
    test::Installed<ViewPanels> installed_panels{panels};
};

struct ShapeCase {
    const char* name;
    int8_t mode;
    uint8_t flags;
    int shape;
};

class CursorShapes : public CursorShape, public ::testing::WithParamInterface<ShapeCase> {};

// The flags matter per mode: 4 gives the terrain brushes their own shape and 0 the arrow, 1 turns
// the placing shape from 6 to 3, and 2 turns the animal shape from 15 to 12.
TEST_P(CursorShapes, FollowTheModeAndTheToolsFlags) {
    EXPECT_EQ(shape_for(GetParam().mode, GetParam().flags), GetParam().shape);
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorShapes,
                         ::testing::Values(ShapeCase{"height_brush_on_ground", ZOOVIEW_MODE_TERRAIN_HEIGHT, 4, 7},
                                           ShapeCase{"height_brush_off_ground", ZOOVIEW_MODE_TERRAIN_HEIGHT, 0, 1},
                                           ShapeCase{"flatten_not_held", ZOOVIEW_MODE_FLATTEN, 4, 10},
                                           ShapeCase{"flatten_off_ground", ZOOVIEW_MODE_FLATTEN, 0, 1},
                                           ShapeCase{"smooth", ZOOVIEW_MODE_TERRAIN_SMOOTH, 4, 9},
                                           ShapeCase{"texture", ZOOVIEW_MODE_TERRAIN_TEXTURE, 4, 8},
                                           ShapeCase{"path_without_a_road_type", ZOOVIEW_MODE_PATH, 0, 5},
                                           ShapeCase{"place_where_it_fits", ZOOVIEW_MODE_PLACE_ITEM, 1, 3},
                                           ShapeCase{"place_where_it_does_not", ZOOVIEW_MODE_TRACK, 0, 6},
                                           ShapeCase{"remove", ZOOVIEW_MODE_REMOVE_AREA, 0, 5},
                                           ShapeCase{"move_over_nobody", ZOOVIEW_MODE_MOVE, 0, 4},
                                           ShapeCase{"fence", ZOOVIEW_MODE_WALL, 0, 3},
                                           ShapeCase{"animal_may_stand", ZOOVIEW_MODE_PLACE_STAFF, 2, 12},
                                           ShapeCase{"animal_may_not_stand", ZOOVIEW_MODE_PLACE_ANIMAL, 0, 15},
                                           ShapeCase{"no_tool", int8_t(17), 0, 14},
                                           ShapeCase{"designer", ZOOVIEW_MODE_TEXTURE_SWAP, 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CursorShape, AFrontEndScreenShowsTheArrow) {
    panels.open.insert(main_menu);
    EXPECT_EQ(shape_for(ZOOVIEW_MODE_FENCE, 0), 1);
}

TEST_F(CursorShape, TheDefaultModeLooksAtTheCellEveryTenthFrame) {
    add_terrains();
    Zoo& zoo = add_zoo(16, 16);
    zoo_view.set_zoo(1);
    zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
    Camera c = zoo_view.view->current_camera;
    c.centre = {256.0f, 256.0f, 0.0f};
    c.distance = 900.0f;
    c.pitch = 0.9f;
    zoo_view.view->set_camera(c);
    // Sixteen cells have seventeen corners a side, hence the inclusive bounds. Flat ground at
    // height 0 puts the point projected below on the surface.
    for (int x = 0; x <= 16; ++x)
        for (int z = 0; z <= 16; ++z) zoo.corner(x, z)->height = 0.0f;
    zoo.cell(7, 7)->set_cage_id(1);
    drawing_of(zoo).draw_terrain(0);
    int32_t vx = 0, vy = 0;
    // The centre of cell (7, 7) is 7 * 32 + 16 = 240 on both axes; its screen position becomes the
    // mouse position.
    ASSERT_TRUE(zoo_view.view->project({7 * 32 + 16.0f, 7 * 32 + 16.0f, 0.0f}, vx, vy, nullptr));
    input.mouse_x = vx;
    input.mouse_y = vy;

    app_frame_counter = 20;
    EXPECT_EQ(shape_for(ZOOVIEW_MODE_DEFAULT, 0), 2);
    // Between the tenth frames the shape stays.
    app_frame_counter = 21;
    // Calls update_cursor directly, since shape_for would first put the shape back to 1 and hide
    // whether 5 was kept.
    mouse_cursor.set_shape(5);
    zoo_view.update_cursor();
    EXPECT_EQ(mouse_cursor.shape, 5);
    // A tenth frame again, so that the last check really looks at the cell; on frame 21 it would
    // get 1 from shape_for's starting value alone.
    app_frame_counter = 30;
    panels.over = true;
    EXPECT_EQ(shape_for(ZOOVIEW_MODE_EXHIBIT_CAPTURE, 0), 1);
    panels.over = false;
    // The cage id from above is still set, so the flag alone turns the earlier 2 into 1.
    zoo.cell(7, 7)->set_flag(0x1000, true);
    EXPECT_EQ(shape_for(ZOOVIEW_MODE_DEFAULT, 0), 1);
}

} // namespace
