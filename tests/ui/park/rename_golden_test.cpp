// The rename box over the demo park on Mesa's GL at 800 x 600, drawn by the application's frame: the box at
// rest on one of the park's animals with its name in the field and the animal names' drop-down open. The
// frame, halved, is compared with its committed reference image in tests/ui/data/, which is only rewritten on
// purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frame).
#include "animals/species/camel.h"
#include "data/living/name_table_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/rename_panel.h"
#include "ui/ui_install.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class RenameFrame : public test::ParkFrameGl {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->load(t.table);
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        animal_name_res.init();
        resource_set_list.close_set();
        install_ui();
        // The game holds the common page for the whole run, and reads the name length from its rules.
        common_page = texture_manager.load("COMMONIN", 1);
        saved_maxdname = unit_maxdname;
        unit_maxdname = 20;
    }
    void TearDown() override {
        if (app_started) {
            if (rename_panel.initialised) rename_panel.deinit();
            if (common_page) texture_manager.release(common_page);
            unit_maxdname = saved_maxdname;
            uninstall_ui();
            animal_name_res.deinit();
            unit_array.clear(); // the demo park's residents
            for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->free();
        }
        ParkFrameGl::TearDown();
    }
    Texture* common_page = nullptr;
    int16_t saved_maxdname = 0;
};

TEST_F(RenameFrame, AnAnimalsBoxWithItsSuggestions) {
    misc.set_seed(2468);
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    auto* animal = new UCamel;
    ASSERT_NE(unit_array.add(animal), 0);
    animal->set_name("Sandy");
    ASSERT_GT(animal_name_res.count, 6) << "the game's animal names fill the drop-down";
    ASSERT_EQ(rename_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    rename_panel.open_for(RenamePanel::animal_subject, uint16_t(animal->id));
    ASSERT_TRUE(rename_panel.is_open);
    rename_panel.fill_dropdown();
    rename_panel.dropdown_open = 1;
    test::Image image;
    // The box slides in from the right and comes to rest.
    for (int k = 0; k < 8; ++k) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms + uint32_t(k) * 250;
        park_view_shell().tick();
        game_app.draw_frame();
    }
    EXPECT_EQ(rename_panel.slide_state, 0);
    EXPECT_EQ(rename_panel.x1, (800 - RenamePanel::box_width) / 2);
    ASSERT_TRUE(test::read_back(device_object.device, image));
    ASSERT_EQ(image.width, 800u);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + "rename_box.ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 2), "tests/ui/data/rename_box.ppm"));
}

} // namespace
