// The animal panel on the demo park's zebra on Mesa's GL at 800 x 600, drawn by the application's frame: its
// properties, preferences and consultant tabs, and the show picker over the page. Each frame, reduced by
// four, is compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "data/media/advice_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "gx2d/sprite_set.h"
#include "tests/view/residents_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The name serves twice: as the test's suffix and as the base name of its reference image, so
// renaming a case means renaming its .ppm too.
struct AnimalPanelCase {
    const char* name;
    uint8_t tab;
    bool picker;
};

class AnimalPanelFrame : public test::ResidentsFrameGl, public ::testing::WithParamInterface<AnimalPanelCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ResidentsFrameGl::SetUp();
        // Without residents_ready none of the loads below run, and the test body skips itself on
        // the same flag.
        if (IsSkipped() || !residents_ready) return;
        resource_set_list.select(resource_set_list.find("STD"));
        advice_res.init(); // the consultant's lines
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        // The sprite tables are loaded while INTERFAC is the selected set, so this loop has to
        // stay between select and close_set.
        for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->load(t.table);
        resource_set_list.close_set();
        load_game_texts();
        install_ui();
    }
    void TearDown() override {
        if (residents_ready) {
            // A failed ASSERT leaves the test body early, so the panel may be uninitialised,
            // initialised but closed, or open when this runs.
            if (animal_panel.initialised) {
                if (animal_panel.is_open) animal_panel.close();
                animal_panel.deinit();
            }
            // The panel is a global that outlives the case, so its page, tabs and selection are
            // put back for the next one.
            animal_panel.page = AnimalPanel::no_animal_page;
            animal_panel.info_tab = animal_panel.previous_info_tab = AnimalPanel::properties_tab;
            animal_panel.selected_animal = animal_panel.selected_index = 0;
            uninstall_ui();
            unit_array.clear(); // the map's residents, before their zoo goes
            item_array.clear();
            firm_array.clear();
            group_array.clear();
            free_game_texts();
            advice_res.deinit();
            for (const InterfaceSpriteTable& t : interface_sprite_tables) t.set->free();
        }
        ResidentsFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        // Both clocks are pinned to one constant before the tick, so whatever reads them sees the
        // same time in each run.
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(AnimalPanelFrame, MatchesItsReference) {
    if (!residents_ready) GTEST_SKIP() << "no GL";
    const AnimalPanelCase& c = GetParam();
    // Seeded before the park is built, so that random draws made while building it repeat from run
    // to run.
    misc.set_seed(2468);
    Zoo* zoo = show_demo_park_with_firm();
    ASSERT_NE(zoo, nullptr);

    const uint16_t zebra_code = species_res.find_subspecies("ZEBRA");
    int16_t index = 0;
    UAnimal* zebra = nullptr;
    // List positions count from 1. The loop ends at the first zebra and index keeps its position:
    // found at 3, index stays 3 although k moves on to 4.
    for (int16_t k = 1; k <= zoo->list(list_animals).count && !zebra; ++k)
        if (UAnimal* a = zoo->animal(k); a && a->subspecies() == zebra_code) zebra = a, index = k;
    ASSERT_NE(zebra, nullptr) << "a zebra in the demo park";
    zebra->set_name("Juno");

    ASSERT_EQ(animal_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    animal_panel.show_animal(int16_t(zebra->id), index, int8_t(c.tab), "Juno");
    animal_panel.run_process();
    ASSERT_TRUE(animal_panel.is_open);
    if (c.picker) {
        animal_panel.picker.open();
        ASSERT_FALSE(animal_panel.picker.rows.empty()) << "the demo park's animal show";
    }

    test::Image image;
    // Both calls fill the same image, so only the second frame is compared, after two ticks at an
    // unchanged time.
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    // Written before the comparison, so the full frame is there to look at even when the match
    // fails. The compared image is 800 / 4 = 200 pixels wide.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

// The picker case keeps the properties tab beneath it. GoogleTest accepts only unique names of
// letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(
    Frames, AnimalPanelFrame,
    ::testing::Values(AnimalPanelCase{"animal_properties_800", AnimalPanel::properties_tab, false},
                      AnimalPanelCase{"animal_preferences_800", AnimalPanel::preferences_tab, false},
                      AnimalPanelCase{"animal_consultant_800", AnimalPanel::consultant_tab, false},
                      AnimalPanelCase{"animal_show_picker_800", AnimalPanel::properties_tab, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
