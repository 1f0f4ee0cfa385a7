#pragma once
// A 24 × 24 park shown by the view on the null device for the placing, removing and moving modes: a
// small catalogue (a bench, two fence families with their doors, a boat lake, a tank's glass and water-level piece, a
// track point), one firm whose bookings are logged, the floating amounts and refusals recorded, and scripted mouse and
// key frames.
#include "data/media/model_res.h"
#include "data/park/item_codes.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/render3d/plain_meshes.h"
#include "tests/support/world/mesh_models.h"
#include "tests/view/view_fixture.h"
#include "tests/world/zoo_map_fixture.h"
#include "view/adoption_side.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/economy_side.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test {

enum EditInfo : int16_t {
    edit_bench = 1,
    edit_post,
    edit_fence_1,
    edit_fence_3,
    edit_door_3,
    edit_iron_post,
    edit_iron_fence_3,
    edit_iron_door_3,
    edit_lake,
    edit_statue,
    edit_glass,
    edit_track_point,
    edit_level_piece,
    edit_stair,
    edit_coral,
};

constexpr uint8_t edit_flags = item_player_add | item_player_adjust | item_player_delete;

// One firm (id 1) with a logged ledger and cash enough; every item researched.
class EditEconomy : public EconomySide {
public:
    explicit EditEconomy(ZooFirm& firm) : only(firm) {}
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &only : nullptr; }
    float group_cash(const Zoo&) override { return cash; }
    float research_progress(const Zoo&, int, int) override { return 100.0f; }
    float cash = 100000.0f;

private:
    ZooFirm& only;
};

// The view's own answers with the refusals and the floating amounts recorded.
class EditParkSide : public ViewParkSide {
public:
    void show_message(int32_t id) override {
        messages.push_back(id);
        ViewParkSide::show_message(id);
    }
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t, float) override {
        costs.push_back({area.x1, area.z1, area.x2, area.z2, amount, colour});
    }
    std::vector<int32_t> messages;
    std::vector<ShownCost> costs;
};

// The question box: the questions asked (OK and cancel), answered by the test.
class EditQuestions : public QuestionBox {
public:
    void show(const char* text, QuestionAnswer answer, uint8_t layout, const char* icon) override {
        questions.push_back(text);
        sprites.push_back(icon);
        layouts.push_back(layout);
        handler = answer;
    }
    std::vector<std::string> questions, sprites;
    std::vector<uint8_t> layouts;
    QuestionAnswer handler = nullptr;
};

// The panels the edit modes look at and open again.
class EditPanels : public ViewPanels, public TutorialSide {
public:
    void tutorial_state(int& number, int& step) override { number = tutorial, step = tutorial_step; }
    bool is_open(ViewPanel panel) override { return std::find(open.begin(), open.end(), panel) != open.end(); }
    void open_again(ViewPanel panel) override { opened_again.push_back(panel); }
    std::vector<ViewPanel> open, opened_again;
    int tutorial = 0, tutorial_step = 0;
};

// The adoption panel's answer: opening it again is logged with the panels'.
class EditAdoption : public AdoptionSide {
public:
    explicit EditAdoption(EditPanels& p) : panels(p) {}
    void open_again() override { panels.opened_again.push_back(adopt_animal_panel); }
    EditPanels& panels;
};

class ParkEdit : public ViewFixture {
public:
    void SetUp() override {
        ViewFixture::SetUp();
        load_gameplay(default_view3d, {{"UVISITOR", crlf("{UVISITOR}\n[SEANMDIS] 2\n[VUPROADH] 64.0\n"
                                                         "[VLOROADH] 64.0\n[UPROADH] 32.0\n[LOROADH] 32.0\n")},
                                       {"TRAIN", crlf("{TRAIN}\n[StpExtrZ] 10.0\n[MinExtrZ] 0.0\n[MaxExtrZ] 25.0\n")}});
        add_terrains();
        build_item_catalogue({
            {"BENCH", 10, 100, 2, 1, edit_flags, 0, 30.0f},
            {"WOOD_P", item_class_fence, item_type_fence_post, 1, 1, edit_flags, 0, 5.0f},
            {"WOOD_1", item_class_fence, item_type_fence, 1, 1, edit_flags, 0, 10.0f},
            {"WOOD_3", item_class_fence, item_type_fence, 3, 1, edit_flags, 0, 30.0f},
            {"WOOD_D", item_class_fence, item_type_fence_door, 3, 1, edit_flags, 0, 50.0f},
            {"IRON_P", item_class_fence, item_type_fence_post, 1, 1, edit_flags, 0, 7.0f},
            {"IRON_3", item_class_fence, item_type_fence, 3, 1, edit_flags, 0, 21.0f},
            {"IRON_D", item_class_fence, item_type_fence_door, 3, 1, edit_flags, 0, 60.0f},
            {"LAKE", 60, item_type_boat_lake, 8, 8, edit_flags, 0, 500.0f},
            {"STATUE", 10, 101, 1, 1, item_player_add, 0, 40.0f},
            {"GLASS_1", item_class_tank, item_type_tank_wall, 1, 1, edit_flags, 0, 15.0f},
            {"TRACK_PT", 21, item_type_train_track_point, 1, 1, edit_flags, 0, 5.0f},
            {"LEVEL_1", item_class_tank, item_type_water_level_piece, 1, 1, edit_flags, 0, 15.0f},
            {"TANK_STAIR", item_class_tank, item_type_tank_stair, 1, 1, edit_flags, 0, 25.0f},
            {"CORAL", 10, item_type_tank_life, 1, 1, edit_flags, 0, 12.0f},
        });
        item_res.widest_fence = 3;
        // The bench and the statue wear a box 20 high, so that a ray finds their actors.
        const float sphere[4] = {0, 0, 10, 30};
        install_mesh_model("BOX", 0, box({-16, -16, 0}, {16, 16, 20}, 0x806040, 1), sphere);
        item_res.get_item_info(edit_bench)->model = 1;
        item_res.get_item_info(edit_statue)->model = 1;
        item_res.get_item_info(edit_glass)->model = 1;
        item_res.get_item_info(edit_track_point)->model = 1;
        item_res.get_item_info(edit_level_piece)->model = 1;
        for (int16_t k = edit_post; k <= edit_iron_door_3; ++k) {
            ItemInfo* fence = item_res.get_item_info(k);
            ASSERT_NE(fence, nullptr);
            std::snprintf(fence->interface_name, 7, "AFEN");
        }

        zoo_view.init();
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
        zoo = &add_zoo(24, 24);
        zoo->firm_id = 1;
        zoo_view.set_zoo(1);
        Camera c = zoo_view.view->current_camera;
        c.centre = {384.0f, 384.0f, 0.0f};
        c.distance = 1100.0f;
        c.pitch = 1.2f;
        zoo_view.view->set_camera(c);
        drawing_of(*zoo).draw_terrain(0);
        clear_frame();
    }
    void TearDown() override {
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        zoo_view.modes().set_undo(nullptr, 0);
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        zoo_list.clear();
        item_array.clear();
        item_res.deinit();
        model_res.deinit();
        clear_frame();
        ViewFixture::TearDown();
    }

    // The screen pixel over the middle of a cell.
    void screen_of(int x, int z, int32_t& sx, int32_t& sy) {
        ASSERT_TRUE(zoo_view.view->project({32.0f * x + 16.0f, 32.0f * z + 16.0f, 0.0f}, sx, sy, nullptr));
    }
    // The mouse over the cell with no button event.
    void hover(int x, int z) {
        int32_t sx = 0, sy = 0;
        screen_of(x, z, sx, sy);
        input.mouse_x = sx, input.mouse_y = sy;
    }
    // This frame's event: a button released over the cell after a short press.
    void click(int x, int z, int button = BUTTON_LEFT) {
        hover(x, z);
        input.mouse_event = 1;
        input.event_kind = button + 5;
        input.buttons[button] = {input.mouse_x, input.mouse_y, input.mouse_x, input.mouse_y, 1, 1000, 1050};
    }
    // This frame's event: the second press of a double click over the cell.
    void double_click(int x, int z) {
        hover(x, z);
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT;
        input.held[BUTTON_LEFT] = 1;
        input.buttons[BUTTON_LEFT] = {input.mouse_x, input.mouse_y, 0, 0, 2, 1100, 0};
    }
    // This frame's event: the left button pressed over the cell.
    void press(int x, int z) {
        hover(x, z);
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT;
        input.held[BUTTON_LEFT] = 1;
        input.buttons[BUTTON_LEFT] = {input.mouse_x, input.mouse_y, 0, 0, 1, Misc::time_ms(), 0};
    }
    // The left button held for some time since it went down over one cell, the mouse now over another.
    void hold(int from_x, int from_z, int to_x, int to_z, uint32_t held_ms) {
        int32_t px = 0, py = 0;
        screen_of(from_x, from_z, px, py);
        hover(to_x, to_z);
        input.held[BUTTON_LEFT] = 1;
        input.buttons[BUTTON_LEFT] = {px, py, 0, 0, 1, Misc::time_ms() - held_ms, 0};
    }
    // This frame's event: the left button released over the cell after a drag from another.
    void release(int from_x, int from_z, int to_x, int to_z) {
        int32_t px = 0, py = 0;
        screen_of(from_x, from_z, px, py);
        hover(to_x, to_z);
        input.held[BUTTON_LEFT] = 0;
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT + 5;
        input.buttons[BUTTON_LEFT] = {px, py, input.mouse_x, input.mouse_y, 1, 1000, 3000};
    }
    void key(uint16_t value) {
        input.key_value = value;
        input.key_press_count = 1;
    }
    // One input step (and drawing step) of the mode, the frame's events used up.
    void step(bool render = false) {
        zoo_view.run_mode_step(render);
        input.mouse_event = 0;
        input.event_kind = 0;
        input.key_value = 0;
        input.key_press_count = 0;
    }
    static void clear_frame() {
        input.mouse_event = 0;
        input.event_kind = 0;
        input.key_value = 0;
        input.key_press_count = 0;
        input.held[BUTTON_LEFT] = input.held[BUTTON_RIGHT] = 0;
    }
    // A walled tank over cells 6..9 × 6..9 with pool water at `level` on every cell, its rim carrying the
    // wall mark the tank's recalculation reads, and one piece of the record on its rim at (6, 6) joined to
    // its walls; the corners 8..9 × 8..9 lowered to `floor`.
    Tank* make_tank(int16_t piece_record, float floor, uint16_t level, float water_depth, Item** piece_out) {
        Tank* tank = zoo->tanks.create(zoo->zoo_id);
        if (!tank) return nullptr;
        tank->x1 = tank->z1 = 6;
        tank->x2 = tank->z2 = 9;
        for (int x = 8; x <= 9; ++x)
            for (int z = 8; z <= 9; ++z) zoo->corner(x, z)->height = floor;
        for (int x = 6; x <= 9; ++x)
            for (int z = 6; z <= 9; ++z) {
                ZooCell& c = *zoo->cell(x, z);
                c.set_tank_id(tank->id);
                c.set_water_kind(2);
                c.set_water_level(level);
            }
        for (int k = 6; k <= 9; ++k)
            for (CellRect r : {CellRect{k, 6, k, 6}, CellRect{k, 9, k, 9}, CellRect{6, k, 6, k}, CellRect{9, k, 9, k}})
                zoo->set_wall_footprint_flag(r, 1);
        tank->min_height = floor;
        tank->max_height = 0.0f;
        tank->water_depth = water_depth;
        Item* piece = zoo->add_item(piece_record, 0, 6, 6, false, false);
        if (!piece) return nullptr;
        tank->add_wall_item(piece->id);
        if (piece_out) *piece_out = piece;
        make_actors();
        return tank;
    }
    // The items' actors, as the pre-render makes them before a frame, and seen as a drawn frame sees them.
    void make_actors() {
        zoo_view.pre_render_item();
        for (int which = 0; which <= 1; ++which)
            for (int32_t k = 1; k <= zoo->item_count(which); ++k)
                if (Item* it = zoo->item(k, which); it && it->actor) it->actor->visible = 1;
    }
    int items_standing() const { return zoo->item_count(0) + zoo->item_count(1); }
    // The items standing of a catalogue record.
    std::vector<Item*> items_of(int16_t info) const {
        std::vector<Item*> out;
        for (int which = 0; which <= 1; ++which)
            for (int32_t k = 1; k <= zoo->item_count(which); ++k)
                if (Item* it = zoo->item(k, which); it && it->info_index == info) out.push_back(it);
        return out;
    }
    // The bookings that move money, as "who what a b amount" lines.
    std::vector<std::string> bookings() const {
        std::vector<std::string> out;
        for (const Booking& b : ledger) {
            if (b.amount == 0.0f) continue; // moves nothing
            char line[96];
            std::snprintf(line, sizeof line, "%s %s %d %d %.0f", b.who.c_str(), b.what.c_str(), b.a, b.b,
                          double(b.amount));
            out.push_back(line);
        }
        return out;
    }

    Zoo* zoo = nullptr;
    std::vector<Booking> ledger;
    RecordingFirm firm{ledger};
    EditEconomy economy{firm};
    Installed<EconomySide> economy_scope{economy};
    EditParkSide park_side;
    Installed<ParkViewSide> park_side_scope{park_side};
    EditPanels panels;
    Installed<ViewPanels> panels_scope{panels};
    Installed<TutorialSide> tutorial_scope{panels};
    EditAdoption adoption{panels};
    Installed<AdoptionSide> adoption_scope{adoption};
    EditQuestions questions;
    Installed<QuestionBox> questions_scope{questions};
};

} // namespace test
