// The career sheet over the demo park on Mesa's GL at 800 x 600, drawn by the application's frame: the sheet
// of a three-star keeper with its cash page, and with its animals page listing eight stored animals. Each
// frame, halved, is compared with its committed reference image in tests/ui/data/, which is only rewritten on
// purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/career/scenario_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Renders the career sheet through the application's own frame and compares the pixels, once for
// each page named here. The fixture loads the sprite and species tables, then copies the globals
// the test is about to change. The test body seeds the random numbers, shows the park, fills the
// profile through make_profile(), sets the sheet up, opens it with one page and draws. TearDown()
// closes the sheet before it puts the globals back and frees the tables.
enum class Shown { cash, animals };

struct CareerSheetFrameCase {
    const char* name;
    Shown shown;
};

class CareerSheetFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<CareerSheetFrameCase> {
protected:
    void SetUp() override {
        // Set before the base set-up runs; the test later checks that the frame read back is 800
        // wide.
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        // A skip in the base set-up only returns from that function, so this one has to stop by
        // itself. TearDown() still runs after a skip.
        if (IsSkipped()) return;
        // Each group of tables is loaded while its resource set is selected, and the set is closed
        // before the next one is chosen.
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->load(t.table);
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        model_species_res.init();
        resource_set_list.close_set();
        install_ui();
        saved_profile.copy_from(player_profile);
        saved_constants = player_constants;
        saved_levels = scenario_res.level_count_minus_6;
        saved_limit = firm_constants.max_animal_records;
    }
    void TearDown() override {
        // The saved copies are filled only at the end of SetUp(). Copying them back after an early
        // return would put unset values into the globals.
        if (app_started) {
            if (career_panel.initialised) {
                if (career_panel.is_open) career_panel.close();
                career_panel.deinit();
            }
            player_profile.copy_from(saved_profile);
            player_constants = saved_constants;
            scenario_res.level_count_minus_6 = int16_t(saved_levels);
            firm_constants.max_animal_records = saved_limit;
            game.game_kind = 0;
            game.scenario_level = 0;
            uninstall_ui();
            model_species_res.deinit();
            species_res.deinit();
            firm_array.clear();
            unit_array.clear(); // the demo park's residents
            for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->free();
        }
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        // Both clocks are pinned to one fixed time, so whatever is drawn by the clock looks the
        // same in each frame and each run.
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
    // A three-star keeper with award money and eight animals of the demo's first subspecies in store.
    static void make_profile() {
        player_profile.clear();
        player_profile.set_name("Robin Marsh");
        player_profile.gender = 'F';
        player_profile.cash = 12500;
        // Awards weigh nothing here, so the three awards added at the end do not shift the rank;
        // it rests on 5 completed scenarios against 10.
        player_constants.reputation_scenarios = 1.0f;
        player_constants.reputation_awards = 0.0f;
        scenario_res.level_count_minus_6 = 10;
        player_profile.completed_count = 5;
        firm_constants.max_animal_records = 40;
        const char* names[8] = {"Pebble", "Marlin", "Coral", "Drift", "Skipper", "Nori", "Tide", "Brook"};
        for (int i = 0; i < 8; ++i) {
            AnimalRecord r;
            // Models 1 and 2 alternate with the gender: i = 0 gives model 1 and 'M', i = 1 gives
            // model 2 and 'F'. Without a model the record falls back to 1 and 1.
            const SpeciesModelInfo* m = model_species_res.get(1 + i % 2);
            r.model = m ? m->index : 1;
            r.subspecies = m ? uint16_t(m->subspecies) : 1;
            r.gender = i % 2 ? 'F' : 'M';
            r.set_name(names[i]);
            player_profile.animals.add_copy(r);
        }
        player_profile.awards.resize(3);
    }

    PlayerProfile saved_profile;
    PlayerConstants saved_constants;
    int saved_levels = 0;
    uint16_t saved_limit = 0;
};

TEST_P(CareerSheetFrame, MatchesItsReference) {
    const CareerSheetFrameCase& c = GetParam();
    // Seeded before the park is shown, so that random choices made from here on repeat in each
    // run.
    misc.set_seed(2468);
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    ASSERT_NE(firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo"), nullptr);
    make_profile();
    game.game_kind = 1;
    game.scenario_level = 8;
    ASSERT_EQ(career_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    career_panel.open();
    ASSERT_TRUE(career_panel.is_open);
    const auto tab = c.shown == Shown::cash ? CareerPanel::cash_tab : CareerPanel::animals_tab;
    career_panel.select_tab(tab);
    // The page is opened directly and not by a click, so the tab's pressed state is set by hand.
    career_panel.buttons[tab].pressed = 1;
    if (c.shown == Shown::cash) {
        career_panel.cash_page.transfer_amount = 3000;
        career_panel.cash_page.open();
    } else {
        career_panel.animals_page.open();
    }

    test::Image image;
    ASSERT_TRUE(frame(image));
    // The second frame overwrites the first in the image, so the one compared is of a sheet that
    // has already been drawn once.
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    // Written before the comparison, so the full frame is there to look at when the comparison
    // fails.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");

    EXPECT_TRUE(test::matches_golden(test::reduced(image, 2), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, CareerSheetFrame,
                         ::testing::Values(CareerSheetFrameCase{"career_cash_page", Shown::cash},
                                           CareerSheetFrameCase{"career_animals_page", Shown::animals}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
