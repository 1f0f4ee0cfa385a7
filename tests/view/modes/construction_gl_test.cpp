// The construction tools over the demo park on Mesa's GL, driven through their input steps: a box of
// wooden fence dragged on free grass closes a new cage, and a paved path run dragged east from the main path
// joins it; both change the drawn frame.
#include "data/park/item_codes.h"
#include "data/park/road_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/modes/build_modes.h"
#include "view/modes/lake_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace test {
namespace {

class ConstructionGl : public ParkFrameGl {
protected:
    void TearDown() override {
        input.held[BUTTON_LEFT] = 0;
        input.mouse_event = 0;
        input.event_kind = 0;
        if (app_started) zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        ParkFrameGl::TearDown();
    }
    // Looking down on the cell from above.
    void look_at_cell(int x, int z) {
        Camera camera = zoo_view.view->current_camera;
        camera.centre = {32.0f * float(x), 32.0f * float(z), 0.0f};
        camera.distance = 700.0f;
        camera.pitch = 1.1f;
        zoo_view.view->set_camera(camera);
        zoo_view.back_view->set_camera(camera);
    }
    bool screen_of(int x, int z, int32_t& sx, int32_t& sy) {
        const float h = zoo->corner(x, z)->height;
        return zoo_view.view->project({32.0f * float(x) + 16.0f, 32.0f * float(z) + 16.0f, h}, sx, sy, nullptr);
    }
    // The input step of the mode with this frame's event, then the event is spent.
    void step() {
        zoo_view.run_mode_step(false);
        input.mouse_event = 0;
        input.event_kind = 0;
    }
    // Pressed over one cell, moved to the other and released there, a frame each.
    void drag(int x0, int z0, int x1, int z1) {
        int32_t px = 0, py = 0, sx = 0, sy = 0;
        ASSERT_TRUE(screen_of(x0, z0, px, py));
        ASSERT_TRUE(screen_of(x1, z1, sx, sy));
        input.mouse_x = px, input.mouse_y = py;
        input.held[BUTTON_LEFT] = 1;
        input.buttons[BUTTON_LEFT] = {px, py, 0, 0, 1, Misc::time_ms(), 0};
        input.mouse_event = 1, input.event_kind = BUTTON_LEFT;
        step();
        input.mouse_x = sx, input.mouse_y = sy;
        step();
        input.held[BUTTON_LEFT] = 0;
        input.buttons[BUTTON_LEFT].release_x = sx, input.buttons[BUTTON_LEFT].release_y = sy;
        input.mouse_event = 1, input.event_kind = BUTTON_LEFT + 5;
        step();
    }
    // Free, dry, flat grass inside the park with nothing on it.
    bool free_rect(int x1, int z1, int x2, int z2) const {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) {
                const ZooCell* c = zoo->cell(x, z);
                if (!c || c->kind() != cell_free || (c->flags() & ~(cell_animal_passable | cell_animal_passable2)) ||
                    zoo->road_type(*c) || c->water_kind() || c->tank_id() || c->cage_id() ||
                    zoo->corner(x, z)->height != 0.0f)
                    return false;
            }
        return true;
    }
    static int changed_pixels(const Image& a, const Image& b) {
        int n = 0;
        for (uint32_t y = 0; y < a.height; ++y)
            for (uint32_t x = 0; x < a.width; ++x) {
                const uint32_t p = a.at(x, y), q = b.at(x, y);
                int d = 0;
                for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
                n += d > 40;
            }
        return n;
    }

    Zoo* zoo = nullptr;
};

TEST_F(ConstructionGl, AFenceBoxClosesACageAndAPathRunJoinsTheMainPath) {
    zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);

    // A 6 × 6 box of free grass anywhere in the park, clear of the fences round it.
    int bx = -1, bz = -1;
    for (int z = 2; z < 120 && bx < 0; ++z)
        for (int x = 2; x < 120 && bx < 0; ++x)
            if (free_rect(x - 2, z - 2, x + 7, z + 7)) bx = x, bz = z;
    ASSERT_GE(bx, 0) << "no free grass";
    look_at_cell(bx + 3, bz + 3);
    Image before;
    ASSERT_TRUE(draw(before));
    ASSERT_TRUE(draw(before));

    zoo_view.set_mode(ZOOVIEW_MODE_FENCE, 1);
    terrain_brush.fence_shape = 2;
    zoo_view.modes().place_item_type = int16_t(item_res.find_item_info("WOOD_P"));
    ASSERT_GT(zoo_view.modes().place_item_type, 0);
    drag(bx, bz, bx + 5, bz + 5);
    EXPECT_NE(zoo->cell(bx + 2, bz + 2)->cage_id(), 0) << "the box closes a cage";
    EXPECT_TRUE(zoo->cell(bx, bz)->has_flag(cell_fence));
    Image fenced;
    ASSERT_TRUE(draw(fenced));
    EXPECT_GT(changed_pixels(before, fenced), 200) << "the fence is drawn";
    terrain_brush.fence_shape = 0;

    // A paved run east beside the cross path (z 44..47), on tiles of free grass just north or just south of it.
    uint16_t paved = 0;
    for (const RoadType& r : road_res.types)
        if (std::strstr(r.code, "PAVED") || std::strstr(r.texture_name, "RoadAll")) paved = r.index;
    ASSERT_GT(paved, 0);
    int row = -1, run_x = -1, meets = -1;
    for (const int r : {40, 48})
        for (int x = 12; x <= 72 && run_x < 0; x += 4)
            if (free_rect(x, r, x + 11, r + 3)) row = r, run_x = x, meets = r == 40 ? r + 4 : r - 1;
    ASSERT_GE(run_x, 0) << "no free row of tiles";
    look_at_cell(run_x + 6, row + 2);
    ASSERT_TRUE(draw(before));
    zoo_view.set_mode(ZOOVIEW_MODE_PATH, 1);
    zoo_view.modes().build_modes().path_road_type = int16_t(paved);
    drag(run_x + 1, row + 1, run_x + 9, row + 2);
    for (int x = run_x; x < run_x + 12; x += 4) EXPECT_EQ(zoo->road_type(*zoo->cell(x, row)), paved) << x;
    EXPECT_EQ(zoo->road_type(*zoo->cell(run_x, meets)), paved) << "it meets the cross path";
    Image paved_frame;
    ASSERT_TRUE(draw(paved_frame));
    EXPECT_GT(changed_pixels(before, paved_frame), 200) << "the path is drawn";
}

// The demo park's pier, drawn once so that it has its actor: a click on it does nothing, a double click in
// the pier removal mode takes it away.
TEST_F(ConstructionGl, ADoubleClickRemovesThePierAClickDoesNot) {
    zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    Item* pier = nullptr;
    for (int which = 0; which <= 1 && !pier; ++which)
        for (int32_t k = 1; k <= zoo->item_count(which) && !pier; ++k)
            if (Item* it = zoo->item(k, which); it && it->info() && it->info()->item_type == item_type_pier) pier = it;
    ASSERT_NE(pier, nullptr);
    const uint32_t pier_id = pier->id;
    look_at_cell((pier->x + pier->x2 + 1) / 2, (pier->y + pier->y2 + 1) / 2);
    Image frame;
    ASSERT_TRUE(draw(frame));
    ASSERT_TRUE(draw(frame));
    int32_t sx = 0, sy = 0;
    ASSERT_TRUE(zoo_view.view->project(
        {16.0f * float(pier->x + pier->x2 + 1), 16.0f * float(pier->y + pier->y2 + 1), pier->z + 4.0f}, sx, sy,
        nullptr));
    zoo_view.set_mode(ZOOVIEW_MODE_REMOVE_AREA, 1);
    input.mouse_x = sx, input.mouse_y = sy;

    // A click: pressed and released on the spot.
    input.held[BUTTON_LEFT] = 1;
    input.buttons[BUTTON_LEFT] = {sx, sy, 0, 0, 1, Misc::time_ms(), 0};
    input.mouse_event = 1, input.event_kind = BUTTON_LEFT;
    step();
    input.held[BUTTON_LEFT] = 0;
    input.buttons[BUTTON_LEFT].release_x = sx, input.buttons[BUTTON_LEFT].release_y = sy;
    input.mouse_event = 1, input.event_kind = BUTTON_LEFT + 5;
    step();
    EXPECT_EQ(item_array.item(pier_id), pier);

    // The second press of a double click.
    input.held[BUTTON_LEFT] = 1;
    input.buttons[BUTTON_LEFT].click_count = 2;
    input.mouse_event = 1, input.event_kind = BUTTON_LEFT;
    step();
    input.held[BUTTON_LEFT] = 0;
    EXPECT_EQ(item_array.item(pier_id), nullptr) << zoo_view.modes().status_text;
    EXPECT_EQ(zoo_view.modes().lake_modes().dock_x1, -1);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 3);
}

} // namespace
} // namespace test
