// The adoption panel over the demo park on Mesa's GL at 800 x 600, drawn by the application's frame: a zebra
// chosen on the adoption tab with its attribute page, its preference page, and its distribution map. Each
// frame, halved, is compared with its committed reference image in tests/ui/data/, which is only rewritten on
// purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/files/resource_set_list.h"
#include "game/economy/firm.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A case chooses what to draw: page and map are written into the global panel after a zebra is
// picked, and the resulting frame is compared. name is both the gtest suffix and the stem of the
// reference file, so renaming a case means renaming its .ppm too, and only letters, digits and
// underscores fit.
struct AdoptionCase {
    const char* name;
    uint8_t page; // 0 attributes, 1 preferences
    bool map;
};

class AdoptionFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<AdoptionCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it loads anything.
        if (IsSkipped()) return;
        // Loads happen between select and close_set: the sprite tables are read while INTERFAC is
        // selected, the species and model records while STD is.
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->load(t.table);
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        model_species_res.init();
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        // gtest runs TearDown after a skipped SetUp as well, so the panel is closed and released
        // only if it got as far as init.
        if (adopt_animal_panel.initialised) {
            if (adopt_animal_panel.is_open) adopt_animal_panel.close();
            adopt_animal_panel.deinit();
        }
        // The panel is a global, so the map flag, row and page of one case would otherwise carry
        // over into the next.
        adopt_animal_panel.list.flags = 0;
        adopt_animal_panel.list.selected_row = 0;
        adopt_animal_panel.page = 0;
        uninstall_ui();
        model_species_res.deinit();
        species_res.deinit();
        firm_array.clear();
        unit_array.clear(); // the demo park's residents
        for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->free();
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        // Both clocks are pinned to one fixed value before the tick, so nothing timed by them
        // differs between runs.
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
    // The first candidate row showing a zebra, 0 when none.
    static int zebra_row() {
        const auto& rows = adopt_animal_panel.list.candidates;
        for (size_t k = 0; k < rows.size(); ++k) {
            const SpeciesModelInfo* m = model_species_res.get(AdoptListPage::row_model(rows[k]));
            const SubspeciesInfo* s = m ? species_res.get_subspecies(uint16_t(m->subspecies)) : nullptr;
            // The search is case-sensitive; leaving out the first letter matches both "Zebra" and
            // "zebra". Rows count from 1, as pick_candidate is given them.
            if (s && std::strstr(s->title, "ebra")) return int(k) + 1;
        }
        return 0;
    }
};

TEST_P(AdoptionFrame, MatchesItsReference) {
    const AdoptionCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    Firm* firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    ASSERT_EQ(adopt_animal_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    adopt_animal_panel.open(false);
    ASSERT_TRUE(adopt_animal_panel.is_open);
    const int row = zebra_row();
    ASSERT_GT(row, 0) << "the demo offers zebras";
    adopt_animal_panel.list.pick_candidate(row);
    adopt_animal_panel.page = c.page;
    if (c.map) {
        // The map needs both steps: the box is opened for the shown model's subspecies, and the
        // list's flag is set.
        adopt_animal_panel.list.distribution.open(
            uint16_t(model_species_res.get(adopt_animal_panel.shown_model())->subspecies));
        adopt_animal_panel.list.flags |= AdoptListPage::map_flag;
    }

    test::Image image;
    // Two frames are drawn into the same image, and what the second call leaves there is compared.
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    // Written at full size and ahead of the comparison, so the image is there even when the
    // comparison fails.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");

    EXPECT_TRUE(test::matches_golden(test::reduced(image, 2), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, AdoptionFrame,
                         ::testing::Values(AdoptionCase{"adopt_zebra_attributes", 0, false},
                                           AdoptionCase{"adopt_zebra_preferences", 1, false},
                                           AdoptionCase{"adopt_zebra_map", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
