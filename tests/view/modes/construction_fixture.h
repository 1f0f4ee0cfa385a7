#pragma once
// A small park under the park view for the construction tools, driven frame by frame through the input
// record: a flat 16 × 16 map, a firm that records its bookings, the view's answers with the floating
// amounts and refusals recorded, and a camera looking down on the middle of the park.
#include "engine/input/input.h"
#include "engine/misc.h"
#include "render3d/scene/view3d.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/view/view_fixture.h"
#include "tests/world/zoo_map_fixture.h"
#include "view/modes/tool_draw.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace test {

// Every item researched, one firm, the group's cash as the test sets it.
class BuildEconomy : public OneFirmEconomy {
public:
    using OneFirmEconomy::OneFirmEconomy;
    float research_progress(const Zoo&, int, int) override { return 100.0f; }
    float group_cash(const Zoo&) override { return cash; }
    float cash = 1.0e9f;
};

// The view's own answers with the floating amounts and the refusals recorded.
class BuildParkSide : public ViewParkSide {
public:
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t, float) override {
        costs.push_back({area.x1, area.z1, area.x2, area.z2, amount, colour});
    }
    void show_message(int32_t id) override {
        messages.push_back(id);
        ViewParkSide::show_message(id);
    }
    std::vector<ShownCost> costs;
    std::vector<int32_t> messages;
};

// Panels with screen rectangles a test opens.
class BuildPanels : public ViewPanels {
public:
    struct Rect {
        int x1, y1, x2, y2;
        bool open;
    };
    bool is_open(ViewPanel panel) override { return rects[panel].open; }
    bool panel_rect(ViewPanel panel, int& x1, int& y1, int& x2, int& y2) override {
        const Rect& r = rects[panel];
        if (r.x2 < r.x1) return false;
        x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
        return true;
    }
    Rect rects[view_panel_count] = {};
    BuildPanels() {
        for (Rect& r : rects) r = {0, 0, -1, -1, false};
    }
};

class ConstructionFixture : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        load_gameplay(default_view3d, {{"UVISITOR", crlf("{UVISITOR}\n[SEANMDIS] 2\n[VUPROADH] 64.0\n"
                                                         "[VLOROADH] 64.0\n[UPROADH] 32.0\n[LOROADH] 32.0\n")},
                                       {"ECONCOST", crlf("{ECONCOST}\n[ADDPATH] 25.0\n[BOATTRAC] 40.0\n")},
                                       {"TRAIN", crlf("{TRAIN}\n[StpExtrZ] 10.0\n[MinExtrZ] 0.0\n[MaxExtrZ] 25.0\n")}});
        add_terrains();
        zoo_slope_limits = ZooSlopeLimits{16.0f, 24.0f};
        cage_view_settings = CageViewSettings{true, 2, 64.0f, 64.0f, 32.0f, 32.0f};
    }
    // The catalogue is built by the test before the park.
    void make_park(int width = 16, int depth = 16) {
        zoo_view.init();
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
        zoo = &add_zoo(width, depth);
        zoo->firm_id = 1;
        zoo->recal_is_unit_passable({0, 0, zoo->width - 1, zoo->depth - 1});
        zoo_view.set_zoo(1);
        Camera c = zoo_view.view->current_camera;
        c.centre = {16.0f * float(width), 16.0f * float(depth), 0.0f};
        c.distance = 900.0f * float(std::max(width, depth)) / 16.0f;
        c.pitch = 0.9f;
        zoo_view.view->set_camera(c);
        drawing_of(*zoo).draw_terrain(0);
    }
    void TearDown() override {
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        zoo_view.modes().set_undo(nullptr, 0);
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        input.held[BUTTON_LEFT] = input.held[BUTTON_RIGHT] = 0;
        input.modifiers = 0;
        zoo_list.clear();
        item_array.clear();
        clear_item_map_parts();
        item_res.deinit();
        zoo_slope_limits = ZooSlopeLimits();
        ViewFixture::TearDown();
    }

    void screen_of(int x, int z, int32_t& sx, int32_t& sy) {
        ASSERT_TRUE(zoo_view.view->project({32.0f * x + 16.0f, 32.0f * z + 16.0f, 0.0f}, sx, sy, nullptr));
    }
    void mouse_at(int x, int z) {
        int32_t sx = 0, sy = 0;
        screen_of(x, z, sx, sy);
        input.mouse_x = sx, input.mouse_y = sy;
    }
    // One frame: the mode's input step, then its drawing step; this frame's event is spent.
    void frame() {
        zoo_view.run_mode_step(false);
        input.mouse_event = 0;
        input.event_kind = 0;
        input.key_value = 0;
        input.key_press_count = 0;
        zoo_view.run_mode_step(true);
        zoo_view.tools().empty_dynamic_mesh();
    }
    // The left button goes down over a cell and stays down for a frame.
    void press(int x, int z) {
        mouse_at(x, z);
        input.held[BUTTON_LEFT] = 1;
        input.buttons[BUTTON_LEFT] = {input.mouse_x, input.mouse_y, 0, 0, 1, Misc::time_ms(), 0};
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT;
        frame();
    }
    void move(int x, int z) {
        mouse_at(x, z);
        frame();
    }
    void release(int x, int z) {
        mouse_at(x, z);
        input.held[BUTTON_LEFT] = 0;
        MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        left.release_x = input.mouse_x, left.release_y = input.mouse_y;
        left.release_time = left.press_time + 50;
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT + 5;
        frame();
    }
    // A drag from one cell to another, released there.
    void drag(int x0, int z0, int x1, int z1) {
        press(x0, z0);
        move(x1, z1);
        release(x1, z1);
    }
    void right_click(int x, int z) {
        mouse_at(x, z);
        input.buttons[BUTTON_RIGHT] = {input.mouse_x, input.mouse_y, input.mouse_x, input.mouse_y, 1, 1000, 1050};
        input.mouse_event = 1;
        input.event_kind = BUTTON_RIGHT + 5;
        frame();
    }
    float expenses(int category) const {
        float sum = 0.0f;
        for (const Booking& b : bookings)
            if (b.who == "firm" && b.what == "expense" && b.a == category) sum += b.amount;
        return sum;
    }
    float group_expenses(int category) const {
        float sum = 0.0f;
        for (const Booking& b : bookings)
            if (b.who == "group" && b.what == "expense" && b.a == category) sum += b.amount;
        return sum;
    }

    Zoo* zoo = nullptr;
    std::vector<Booking> bookings;
    RecordingFirm firm{bookings};
    BuildEconomy economy{firm};
    Installed<EconomySide> economy_scope{economy};
    BuildParkSide park_side;
    Installed<ParkViewSide> park_side_scope{park_side};
    BuildPanels panels;
    Installed<ViewPanels> panels_scope{panels};
};

} // namespace test
