#pragma once
// The information centre's pages over the demo park and its residents on Mesa's GL: the sets a test names
// read from the interface set, the interface installed, and a frame of the application with every centre
// page's tick first. Taken down with the pages, the residents, the firms and groups and the sets.
//     class MyFrame : public test::CentreResidentsFrame { ... set_up_centre({{&infocen_sprites, "INFOCEN"}}); };
#include "engine/files/resource_set_list.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "gx2d/sprite_set.h"
#include "tests/support/ui/centre_state.h"
#include "tests/view/residents_frame_fixture.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace test {

class CentreResidentsFrame : public ResidentsFrameGl {
protected:
    static constexpr GamePanel panels[] = {GamePanel::report_panel,        GamePanel::report_goal_panel,
                                           GamePanel::report_list_panel,   GamePanel::report_management_panel,
                                           GamePanel::report_report_panel, GamePanel::report_research_panel};

    // After ResidentsFrameGl::SetUp: the sets loaded, the interface installed.
    void set_up_centre(std::initializer_list<std::pair<SpriteSet*, const char*>> wanted) {
        sets.assign(wanted);
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto [set, name] : sets) set->load(name);
        resource_set_list.close_set();
        install_ui();
    }
    // Before ResidentsFrameGl::TearDown.
    void tear_down_centre() {
        for (GamePanel p : panels)
            if (roster_panel(p)->initialised) roster_panel(p)->deinit();
        forget_centre_state();
        uninstall_ui();
        unit_array.clear(); // the units a test made and the map's residents, before their zoo goes
        firm_array.clear();
        group_array.clear();
        for (auto [set, name] : sets) set->free();
    }
    // The demo park shown with its group and firm the first of their lists, as in a game, and the centre's
    // pages set up closed.
    Zoo* show_centre_park() {
        Zoo* zoo = show_demo_park();
        if (!zoo) return nullptr;
        firm_array.clear();
        group_array.clear();
        zoo->group_id = group_array.add(48250.0f);
        if (!firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo")) return nullptr;
        for (GamePanel p : panels)
            if (roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0) != 1) return nullptr;
        return zoo;
    }
    bool frame(Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        for (GamePanel p : panels) roster_panel(p)->run_process();
        game_app.draw_frame();
        return read_back(device_object.device, out);
    }

    std::vector<std::pair<SpriteSet*, const char*>> sets;
};

} // namespace test
