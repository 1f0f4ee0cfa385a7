// The lists page over the demo park and its residents on Mesa's GL, drawn by the application's frame: the
// star list with a zebra chosen and turning in the preview, the ranking by strength, and the thought
// balloons with a few hungry and thirsty visitors at 800 x 600, and the ranking at 1024 x 768. Each frame,
// reduced by four, is compared with its committed reference image in tests/ui/data/, which is only
// rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the
// full frames).
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "gx2d/sprite_set.h"
#include "people/visitors/visitor.h"
#include "tests/support/ui/centre_state.h"
#include "tests/ui/centre/centre_residents_fixture.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"
#include "world/thought_bubble.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct ListsFrameCase {
    const char* name;
    uint32_t width, height;
    int16_t kind;
};

class ListsFrame : public test::CentreResidentsFrame, public ::testing::WithParamInterface<ListsFrameCase> {
protected:
    void SetUp() override {
        video_width = GetParam().width;
        video_height = GetParam().height;
        ResidentsFrameGl::SetUp();
        if (IsSkipped() || !residents_ready) return;
        resource_set_list.select(resource_set_list.find("STD"));
        thought_bubble_res.init(3);
        advice_res.init();
        resource_set_list.close_set();
        load_game_texts();
        set_up_centre(
            {{&infocen_sprites, "INFOCEN"}, {&repolist_sprites, "REPOLIST"}, {&animgood_sprites, "ANIMGOOD"}});
    }
    void TearDown() override {
        if (residents_ready) {
            thought_bubble_list.clear(); // the visitors' balloons
            tear_down_centre();
            free_game_texts();
            text_pool::free_all();
            advice_res.deinit();
            thought_bubble_res.deinit();
        }
        ResidentsFrameGl::TearDown();
    }
};

TEST_P(ListsFrame, MatchesItsReference) {
    if (!residents_ready) GTEST_SKIP() << "no GL";
    const ListsFrameCase& c = GetParam();
    misc.set_seed(2468);
    Zoo* zoo = show_centre_park();
    ASSERT_NE(zoo, nullptr);

    // Names of their own (the name tables are not read here), values spread over the ranking's range, and
    // the first zebra and one other animal stars.
    static const char* const names[] = {"Pip",  "Juno", "Rufus", "Kiri", "Moss", "Tansy", "Otto",
                                        "Wren", "Bea",  "Hugo",  "Lark", "Nia",  "Sol",   "Tova"};
    const uint16_t zebra_kind = species_res.find_subspecies("ZEBRA");
    UAnimal* zebra = nullptr;
    int n = 0, stars = 0;
    for (int16_t k = 1; k <= zoo->list(list_animals).count; ++k) {
        UAnimal* a = zoo->animal(k);
        if (!a) continue;
        a->set_name((std::string(names[n % 14]) + (n >= 14 ? " II" : "")).c_str());
        a->block.strength = 95.0f - 4.0f * float(n);
        a->block.fierceness = float(20 + (n * 37) % 80);
        a->block.activeness = uint8_t(30 + (n * 23) % 70);
        a->block.playfulness = uint8_t(40 + (n * 11) % 60);
        if (!zebra && a->subspecies() == zebra_kind) {
            zebra = a;
            a->set_name("Amara");
            a->block.sighting_fame = 1.0e9f;
            ++stars;
        } else if (stars == 1 && n >= 3) {
            a->block.sighting_fame = 1.0e9f;
            ++stars;
        }
        ++n;
    }
    ASSERT_NE(zebra, nullptr) << "a zebra in the demo park";
    ASSERT_GE(n, 5) << "the demo park's animals";

    if (c.kind == ReportListPanel::balloon_kind) {
        const struct {
            const char* name;
            float hungry, thirsty, tired;
        } guests[] = {{"Ada Quay", 95, 20, 30}, {"Ben Marsh", 80, 90, 20}, {"Cleo Tide", 30, 96, 85}};
        int i = 0;
        for (const auto& g : guests) {
            UVisitor* v = as_UVisitor(zoo_add_visitor(*zoo, 45 + i++, 55, 'F', nullptr, nullptr));
            ASSERT_NE(v, nullptr);
            v->set_name(g.name);
            v->hungry_level = g.hungry, v->thirsty_level = g.thirsty, v->tired_level = g.tired;
        }
    }

    ReportListPanel& page = report_list_panel;
    report_panel.current_page = ReportPanel::lists_page;
    report_panel.open();
    ASSERT_TRUE(page.is_open);
    page.current_criterion = 1; // strength
    page.select_kind(c.kind);
    // Every need counted: the count moves on one need a tick.
    for (int k = 0; k < 2 * ReportListPanel::need_code_count; ++k) page.process();
    if (c.kind == ReportListPanel::star_kind) {
        ASSERT_GE(page.star_rows.size(), 2u);
        EXPECT_EQ(page.selected_unit, int16_t(zebra->id)) << "the zebra's name comes first";
    }
    if (c.kind == ReportListPanel::balloon_kind) {
        // The first need a visitor feels, with who feels it.
        for (int16_t code : page.visitor_column.need_codes)
            if (const auto n = page.need_counts_of(code); n[0] + n[1] + n[2] > 0) {
                page.select_visitor_need(code);
                break;
            }
        ASSERT_NE(page.visitor_column.selected_need, 0) << "a need the visitors feel";
    }

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, c.width);
    if (c.kind != ReportListPanel::balloon_kind) {
        EXPECT_NE(page.preview_object, nullptr) << "the chosen animal turns in the preview";
    }
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ListsFrame,
    ::testing::Values(ListsFrameCase{"lists_stars_800", 800, 600, ReportListPanel::star_kind},
                      ListsFrameCase{"lists_ranking_800", 800, 600, ReportListPanel::ranking_kind},
                      ListsFrameCase{"lists_balloons_800", 800, 600, ReportListPanel::balloon_kind},
                      ListsFrameCase{"lists_ranking_1024", 1024, 768, ReportListPanel::ranking_kind}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
