#pragma once
// The park view's default mode and hot keys on a small park of fixture units and catalogue items: the
// panels record what they are asked (open, close, a unit shown, a page), the question box records its
// questions, and hits are made from actors that name an item or a unit, as the picking gives them.
//     DefaultModeFixture: panels.opened = {animal_panel}; double_click(actor_of(item)); panels.log
#include "data/park/item_codes.h"
#include "engine/input/input.h"
#include "engine/text/text_res.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/view/view_fixture.h"
#include "units/unit_array.h"
#include "view/exhibit_editor_side.h"
#include "view/info_centre_side.h"
#include "view/modes/default_mode.h"
#include "view/modes/move_mode.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace test {

// The names of the panels the default mode and the hot keys reach; others by number.
inline std::string panel_name(ViewPanel p) {
    switch (p) {
    case item_detail_panel: return "item_detail";
    case report_panel: return "report";
    case report_management_panel: return "report_management";
    case animal_panel: return "animal";
    case staff_panel: return "staff";
    case visitor_panel2: return "visitor";
    case option_menu: return "option_menu";
    case popup_box: return "popup";
    case adopt_animal_panel: return "adopt";
    case save_load_panel: return "save_load";
    case terrain_editor: return "terrain_editor";
    case message_panel: return "messages";
    case career_panel: return "career";
    case mini_map: return "mini_map";
    default: return std::to_string(p);
    }
}

// The panels and the information centre: open flags kept as a set; every call logged as "open <panel>
// <argument>", "close <panel>", "unit <panel> <id> <index>", "page <page> <report>".
class LoggingPanels : public ViewPanels, public InfoCentreSide, public TutorialSide {
public:
    bool is_open(ViewPanel p) override { return opened.count(p) != 0; }
    void close(ViewPanel p) override {
        if (opened.erase(p)) log.push_back("close " + panel_name(p));
    }
    void open(ViewPanel p, int32_t argument) override {
        opened.insert(p);
        log.push_back("open " + panel_name(p) + " " + std::to_string(argument));
    }
    int32_t shown_value(ViewPanel p) override {
        const auto it = values.find(p);
        return is_open(p) && it != values.end() ? it->second : 0;
    }
    void show_unit(ViewPanel p, const PanelUnit& unit) override {
        opened.insert(p);
        log.push_back("unit " + panel_name(p) + " " + std::to_string(unit.unit_id) + " " + std::to_string(unit.index));
        units.push_back(unit);
        names.push_back(unit.name ? unit.name : "");
    }
    void tutorial_state(int& number, int& step) override { number = tutorial, step = tutorial_step; }
    void report_state(int16_t& page, int16_t& report, bool& is_locked) override {
        page = report_page, report = report_number, is_locked = locked;
    }
    void show_report_page(int16_t page, int16_t report) override {
        opened.insert(report_panel);
        log.push_back("page " + std::to_string(page) + " " + std::to_string(report));
    }
    bool save_load_enabled(bool) override { return save_load_on; }

    std::string joined() const {
        std::string all;
        for (const std::string& line : log) all += (all.empty() ? "" : "; ") + line;
        return all;
    }

    std::set<ViewPanel> opened;
    std::map<ViewPanel, int32_t> values;
    std::vector<std::string> log;
    std::vector<PanelUnit> units;
    std::vector<std::string> names;
    int tutorial = 0, tutorial_step = 0;
    int16_t report_page = 0, report_number = 0;
    bool locked = false;
    bool save_load_on = true;
};

// The editor's grid buttons, logged into the panels' log.
class LoggingEditor : public ExhibitEditorSide {
public:
    explicit LoggingEditor(LoggingPanels& panels_) : panels(panels_) {}
    void set_grid_buttons(bool on) override { panels.log.push_back(on ? "grid on" : "grid off"); }
    LoggingPanels& panels;
};

// The questions asked: text, layout, icon and whether an answer handler came with it.
class RecordingQuestions : public QuestionBox {
public:
    struct Asked {
        std::string text;
        QuestionAnswer answer;
        uint8_t layout;
        std::string icon;
    };
    void show(const char* text, QuestionAnswer answer, uint8_t layout, const char* icon) override {
        asked.push_back({text ? text : "", answer, layout, icon ? icon : ""});
    }
    std::vector<Asked> asked;
};

class DefaultModeFixture : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The camera's limits and speeds, for the look at a visitor and the input step.
        load_gameplay(
            default_view3d,
            {{"MOUSELIM", "{MOUSELIM}\r\n[scoffset] 64.0\r\n[min_vdir] 15.0\r\n[max_vdir] 80.0\r\n"
                          "[minCamDs] 100.0\r\n[maxCamDs] 2000.0\r\n[boundEye] 0\r\n[perspfld] 0.75\r\n"},
             {"MOUSEVAR",
              "{MOUSEVAR}\r\n[moveTime] 100\r\n[decelPer] 0.5\r\n[sc-lr-mf] 100.0\r\n[sc-ed-mf] 2.0\r\n"
              "[sc-lr-mt] 0.0\r\n[sc-ed-mt] 10.0\r\n[sc-lr-ap] 0.0\r\n[sc-ed-ap] 0.5\r\n[sc-lr-dp] 0.0\r\n"
              "[sc-ed-dp] 1.0\r\n[zm-mw-mf] 1.0\r\n[zm-sd-mf] 0.5\r\n[rt-xh-mf] 1.0\r\n[rt-yv-mf] 0.01\r\n"}});
        zoo_view.init();
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
        park = std::make_unique<SmallZoo>(24, 24);
        zoo_view.zoo_id = static_cast<int16_t>(park->index);
        zoo_view.mode = ZOOVIEW_MODE_DEFAULT;
        clear_input();
    }
    void TearDown() override {
        clear_input();
        zoo_view.modes().set_undo(nullptr, 0);
        zoo_view.modes().default_mode().confirm_unit_id = 0;
        zoo_view.modes().default_mode().confirm_unit_stamp = 0;
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        zoo_view.modes().move_mode().move_kind = zoo_view.modes().move_mode().move_picked = 0;
        actors.clear();
        item_array.clear();
        park.reset();
        item_res.deinit();
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        ViewFixture::TearDown();
    }

public:
    static void clear_input() {
        input.modifiers = input.event_modifiers = 0;
        input.mouse_event = 0;
        input.event_kind = 0;
        input.key_code = 0;
        input.key_value = 0;
        input.key_press_count = 0;
        for (MouseButtonRecord& b : input.buttons) b = {};
    }
    // The modifier groups held this frame.
    static void hold(uint16_t modifiers) { input.modifiers = input.event_modifiers = modifiers; }
    // This frame's key event: the key code and the value the input step gives it under the modifiers.
    static void key(int32_t code) {
        input.key_code = code;
        input.key_value = Input::match_key(static_cast<uint32_t>(code), input.event_modifiers, 0, 0xE200);
        input.key_press_count = 1;
    }

protected:
    // This frame's mouse event: a left double click, or a single short click, at the view's origin.
    static void double_click() {
        input.mouse_event = 1;
        input.event_kind = 1;
        input.buttons[BUTTON_LEFT] = {10, 10, 0, 0, 2, 1000, 0};
    }
    static void click() {
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT + 5;
        input.buttons[BUTTON_LEFT] = {10, 10, 10, 10, 1, 1000, 1050};
    }
    // Runs the handler over a hit (at the press point and under the mouse alike), as the mode step runs it.
    void run(const PickResult& hit) {
        zoo_view.modes().in_mode_step = 1;
        zoo_view.modes().default_mode().run_default(hit, hit);
        zoo_view.modes().in_mode_step = 0;
    }

    // A hit on an actor of that kind owned by the record.
    PickResult actor_hit(uint32_t kind, ActorOwnerRecord& owner) {
        actors.push_back(std::make_unique<Actor>());
        Actor& a = *actors.back();
        a.kind = kind;
        a.owner_record = &owner;
        PickResult r;
        r.mesh = &ground;
        r.actor = &a;
        return r;
    }
    PickResult item_hit(Item& item) { return actor_hit(3, item); }
    PickResult unit_hit(Unit& unit) { return actor_hit(7, unit); }
    // A hit on a scene mesh at a world point: the merged fence mesh or the ground.
    PickResult mesh_hit(plane& mesh, float x, float z, float height) {
        PickResult r;
        r.mesh = &mesh;
        r.x = x, r.z = z, r.height = height;
        return r;
    }
    Item& place(int16_t info, int x, int z) { return add_item(park->zoo, info, 0, x, z); }
    FixtureUnit& unit(UnitClass cls, int x, int z) {
        FixtureUnit& u = park->add_unit(cls, x, z);
        u.created_ms = 7000u + static_cast<uint32_t>(u.id);
        return u;
    }

    std::unique_ptr<SmallZoo> park;
    LoggingPanels panels;
    Installed<ViewPanels> panels_scope{panels};
    LoggingEditor editor{panels};
    Installed<ExhibitEditorSide> editor_scope{editor};
    Installed<InfoCentreSide> centre_scope{panels};
    Installed<TutorialSide> tutorial_scope{panels};
    RecordingQuestions questions;
    Installed<QuestionBox> questions_scope{questions};
    ViewParkSide park_side;
    Installed<ParkViewSide> park_side_scope{park_side};
    plane ground{VERTEX_STANDARD, 0};
    plane fences{VERTEX_STANDARD, 0};
    std::vector<std::unique_ptr<Actor>> actors;
};

} // namespace test
