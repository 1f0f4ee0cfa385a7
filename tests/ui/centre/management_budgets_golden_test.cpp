// The management page's budgets over the demo park and its residents on Mesa's GL, drawn by the
// application's frame at 800 x 600: the staff training with the first worker by name chosen, the media
// budgets with the animals' total, and the animal adverts with a zebra chosen. Each frame, reduced by four,
// is compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "data/media/media_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "gx2d/sprite_set.h"
#include "people/staff/staff.h"
#include "tests/support/ui/centre_state.h"
#include "tests/ui/centre/centre_residents_fixture.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Picks the set-up path in the test: show_media and show_animals share the budget branch, and
// show_animals then goes through a second stage that chooses an animal.
enum Shown { show_training, show_media, show_animals };

// The name serves twice, as the gtest case name and as the stem of the reference image and of any
// full frame written out, so renaming a case means renaming its image too.
struct BudgetFrameCase {
    const char* name;
    Shown shown;
};

class BudgetFrame : public test::CentreResidentsFrame, public ::testing::WithParamInterface<BudgetFrameCase> {
protected:
    void SetUp() override {
        // The size is set before the base SetUp runs, and the test later insists on a frame 800
        // wide.
        video_width = 800;
        video_height = 600;
        ResidentsFrameGl::SetUp();
        if (IsSkipped() || !residents_ready) return;
        resource_set_list.select(resource_set_list.find("STD"));
        media_res.init();
        resource_set_list.close_set();
        set_up_centre(
            {{&infocen_sprites, "INFOCEN"}, {&repomana_sprites, "REPOMANA"}, {&animgood_sprites, "ANIMGOOD"}});
    }
    void TearDown() override {
        // gtest runs TearDown even when SetUp skipped or returned early, so the same flag guards
        // the release. The steps undo SetUp in reverse order.
        if (residents_ready) {
            tear_down_centre();
            media_res.deinit();
        }
        ResidentsFrameGl::TearDown();
    }
};

TEST_P(BudgetFrame, MatchesItsReference) {
    if (!residents_ready) GTEST_SKIP() << "no GL";
    const BudgetFrameCase& c = GetParam();
    // Seeded before the park is set up, so that whatever draws on this generator comes out alike
    // in each run; a pixel comparison needs that.
    misc.set_seed(2468);
    Zoo* zoo = show_centre_park();
    ASSERT_NE(zoo, nullptr);
    Firm* firm = firm_array.get(zoo->firm_id);
    ASSERT_NE(firm, nullptr);

    ReportManagementPanel& m = report_management_panel;
    report_panel.open();
    ASSERT_TRUE(m.is_open);
    test::Image image;
    if (c.shown == show_training) {
        const struct {
            int type;
            const char* name;
        } hired[] = {{2, "Maya Keel"}, {3, "Jonas Reef"}, {4, "Ada Moss"}, {9, "Theo Trail"}, {2, "Lena Fern"}};
        // Budgets climb 0, 20, 40, 60, 80 in hiring order. Ada Moss, first by name but hired
        // third, therefore has a training budget of 40 and a salary of 78.
        int x = 20;
        float budget = 0;
        for (const auto& h : hired) {
            UWorker* w = as_UWorker(zoo_add_staff(*zoo, x, 20, h.type, 'F', nullptr));
            ASSERT_NE(w, nullptr) << h.name;
            w->set_name(h.name);
            w->training_budget = budget;
            w->morale = 70.0f, w->diligence = 55.0f, w->salary = 38.0f + budget;
            // skill_field can answer null, in which case the worker keeps the skills it was hired
            // with.
            if (float* skill = w->skill_field(StaffSkill::cleaning)) *skill = 65.0f;
            budget += 20.0f;
            x += 2;
        }
        m.section = ReportManagementPanel::training_section;
    } else {
        // Media count from 1 and the budgets grow with the square, 50, 200, 450 and so on, so that
        // no two media show the same amount.
        for (int k = 1; k <= media_res.count; ++k) *firm->advertising_budget(k) = 50.0f * float(k * k);
        // Names of their own: the name tables are not read here.
        static const char* const names[] = {"Pip",  "Juno", "Rufus", "Kiri", "Moss", "Tansy", "Otto",
                                            "Wren", "Bea",  "Hugo",  "Lark", "Nia",  "Sol",   "Tova"};
        // Counts the animals found rather than the list places, so an empty place uses up no name.
        int n = 0;
        for (int16_t k = 1; k <= zoo->list(list_animals).count; ++k)
            if (UAnimal* a = zoo->animal(k)) {
                // The fifteenth animal becomes "Pip II"; from the twenty-ninth on the "II" names
                // repeat.
                a->set_name((std::string(names[n % 14]) + (n >= 14 ? " II" : "")).c_str());
                // Budgets cycle through 0, 30, 60 and 90. The increment sits here because the name
                // above needs the old n.
                a->block.advertising_budget = float((n++ % 4) * 30);
            }
        m.section = ReportManagementPanel::advertising_section;
        m.load_media_budgets();
    }
    if (c.shown == show_animals) {
        m.animal_view = 1;
        // Drawn for its effect on the panel only: the search below needs the rows in place, and
        // this image is overwritten later.
        ASSERT_TRUE(frame(image));
        const uint16_t zebra = species_res.find_subspecies("ZEBRA");
        m.selected_animal = 0; // the first tick chose the first row
        // A selected_animal of 0 means none chosen, so the loop ends at the first zebra.
        for (size_t i = 0; i < m.animal_rows.size() && m.selected_animal == 0; ++i) {
            UAnimal* a = ReportManagementPanel::row_animal(*m.animal_rows[i]);
            if (!a || a->subspecies() != zebra) continue;
            // The selected row counts from 1 while i counts from 0; the selected animal is held by
            // its id.
            m.selected_animal_row = int16_t(i + 1);
            m.selected_animal = int16_t(a->id);
            a->block.advertising_level = 60.0f, a->block.sales_fame = 25.0f, a->block.performance_fame = 80.0f;
            a->block.sighting_fame = 45.0f, a->block.training_potential = 35.0f;
            m.list_bar.set_position(int32_t(i) < ReportManagementPanel::visible_rows ? 0 : int32_t(i) - 8);
        }
        ASSERT_NE(m.selected_animal, 0) << "a zebra in the demo park";
    }

    // Both calls fill the same image, so only the second frame is compared; the first lets the
    // panel take in the state set above.
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    // Written before the comparison, so a failing case still leaves its full frame. The prefix is
    // joined without a separator: "out/" gives "out/management_media_800.ppm".
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, BudgetFrame,
                         ::testing::Values(BudgetFrameCase{"management_training_800", show_training},
                                           BudgetFrameCase{"management_media_800", show_media},
                                           BudgetFrameCase{"management_animal_adverts_800", show_animals}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
