// The visitor facility catalogue on its large structures tab and the enrichment shop on the animal hut's
// liked-by list, over the demo park on Mesa's GL at 800 x 600, drawn by the application's frame. Each frame,
// halved, is compared with its committed reference image in tests/ui/data/, which is only rewritten on
// purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/files/resource_set_list.h"
#include "game/economy/firm.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Draws one build panel per case and compares the picture with a stored one. The fixture loads the
// sprites and species the panels draw from and installs the UI. The test then shows the park, adds
// a firm under the zoo's id, opens the panel chosen by the case and renders. Teardown releases the
// same globals, since they outlive a single case.
struct BuildPanelCase {
    // Serves as both the test's name suffix and the reference image's file stem, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    bool shop;
};

class BuildPanelFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<BuildPanelCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        // A skip in the base only returns from the base, so this returns too. TearDown still runs
        // after a skip.
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto [set, table] : {std::pair{&commonis_sprites, "COMMONIS"}, std::pair{&stafhire_sprites, "STAFHIRE"},
                                  std::pair{&vitem_sprites, "VITEM"}, std::pair{&enrich_sprites, "ENRICH"},
                                  std::pair{&vpanel2_sprites, "VPANEL2"}})
            set->load(table);
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        // A case initialises just one of the two panels, or neither if an assertion stops it
        // early, so each is asked first.
        for (Panel* p : {static_cast<Panel*>(&add_item_visitor_panel), static_cast<Panel*>(&animal_enrichment_panel)})
            if (p->initialised) p->deinit();
        uninstall_ui();
        species_res.deinit();
        firm_array.clear();
        for (SpriteSet* s : {&commonis_sprites, &stafhire_sprites, &vitem_sprites, &enrich_sprites, &vpanel2_sprites})
            s->free();
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        // Both clocks are pinned to one value so that anything timed by them looks the same in
        // each frame and run.
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(BuildPanelFrame, MatchesItsReference) {
    const BuildPanelCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    Firm* firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    if (c.shop) {
        ASSERT_EQ(animal_enrichment_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        const uint16_t hut = item_res.find_item_info("ANIMAL_HUT");
        ASSERT_NE(hut, 0);
        animal_enrichment_panel.open_category(hut);
        // The count includes the heading line: an item nobody likes gives 1, so more than 1 means
        // at least one name is listed.
        ASSERT_GT(animal_enrichment_panel.count_admirers(animal_enrichment_panel.strip.entry(1)), 1);
    } else {
        ASSERT_EQ(add_item_visitor_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        add_item_visitor_panel.set_tab(AddItemVisitorPanel::large_structures_tab);
        add_item_visitor_panel.open();
        ASSERT_GT(add_item_visitor_panel.strip.count(), 6);
    }

    test::Image image;
    ASSERT_TRUE(frame(image));
    // The first frame requests textures that are only in by the second, which overwrites it and is
    // the one compared.
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    // Written before the comparison, so a mismatch still leaves the full frame. The prefix is
    // joined as is: "out/" gives out/shop_liked_by.ppm.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");

    EXPECT_TRUE(test::matches_golden(test::reduced(image, 2), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, BuildPanelFrame,
                         ::testing::Values(BuildPanelCase{"catalogue_structures", false},
                                           BuildPanelCase{"shop_liked_by", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
