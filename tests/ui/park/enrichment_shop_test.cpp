// The enrichment shop over a small item catalogue: the tabs shelters are left out of, the strip's looks and
// selection, its scrolling by key and by tab, the picks handed to item placement, and the info area's
// liked-by view, description view and prices.
#include "engine/text/game_text.h"
#include "tests/ui/park/build_panel_fixture.h"
#include "ui/park/build/enrichment_shop.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using test::Placement;
using Shop = AnimalEnrichmentPanel;

class EnrichmentShop : public test::BuildPanelFixture {
protected:
    void SetUp() override {
        BuildPanelFixture::SetUp();
        ASSERT_EQ(shop.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        shop.deinit();
        BuildPanelFixture::TearDown();
    }
    // A scenario record of that level (first variant) and type as the running scenario; level 0 the free
    // game.
    void run_scenario(uint16_t level, int32_t type) {
        game.scenario_level = level;
        if (level == 0) return;
        scenario_res.scenarios.resize(size_t(level - 1) * 3 + 1);
        ScenarioInfo& s = scenario_res.scenarios.back();
        s.number = 1;
        s.level = uint8_t(level);
        s.type = type;
        game.scenario_variant = 1;
    }
    std::vector<std::pair<int16_t, uint16_t>> entries() const {
        std::vector<std::pair<int16_t, uint16_t>> out;
        for (const Button& b : shop.strip.entries)
            out.emplace_back(EntryStrip::record_of(b), EntryStrip::variant_of(b));
        return out;
    }

    Shop shop;
};

// Each tab offers the researched enrichment items of its category, one entry per texture, and opening
// leaves the park view in its default mode with the first entry selected.
TEST_F(EnrichmentShop, TabsOfferTheirCategory) {
    const std::pair<int, std::vector<std::pair<int16_t, uint16_t>>> cases[] = {
        {Shop::shelter_tab, {{test::hut, 0}}},
        {Shop::toy_tab, {{test::ball, 0}, {test::ball, 1}, {test::ball, 2}}},
        {Shop::enhancement_tab, {{test::salt_lick, 0}}},
        {Shop::flora_tab, {{test::climb_tree, 0}}},
        {Shop::rock_tab, {{test::rock_pile, 0}}},
    };
    for (const auto& [tab, expected] : cases) {
        zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
        shop.select_tab(tab);
        shop.open();
        EXPECT_EQ(entries(), expected) << tab;
        EXPECT_EQ(shop.strip.selected, 1) << tab;
        EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT) << tab;
        shop.close();
    }
}

struct ShelterCase {
    const char* name;
    uint16_t level;
    int32_t type;
    bool offered;
};

class ShelterTab : public EnrichmentShop, public ::testing::WithParamInterface<ShelterCase> {};

// Marine scenarios and scenario 6 offer no shelters: the tab is disabled and opening moves to the toys;
// a shelter asked for by name still shows the shelter tab.
TEST_P(ShelterTab, OfferedOnlyOnLand) {
    const ShelterCase& c = GetParam();
    run_scenario(c.level, c.type);
    shop.select_tab(Shop::shelter_tab);
    shop.open();
    EXPECT_EQ(shop.tabs[Shop::shelter_tab].enabled != 0, c.offered);
    EXPECT_EQ(shop.tab, c.offered ? Shop::shelter_tab : Shop::toy_tab);
    shop.close();

    shop.open_category(test::hut);
    EXPECT_EQ(shop.tab, Shop::shelter_tab);
    EXPECT_EQ(shop.tabs[Shop::shelter_tab].enabled != 0, c.offered);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ShelterTab,
                         ::testing::Values(ShelterCase{"FreeGame", 0, 0, true}, ShelterCase{"Land", 3, 2, true},
                                           ShelterCase{"Marine", 3, 3, false}, ShelterCase{"ScenarioSix", 6, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An item asked for by name selects the last of its looks.
TEST_F(EnrichmentShop, OpenCategorySelectsTheLastLook) {
    shop.select_tab(Shop::rock_tab);
    shop.open_category(test::ball);
    EXPECT_EQ(shop.tab, Shop::toy_tab);
    EXPECT_EQ(shop.strip.selected, 3);
    EXPECT_EQ(EntryStrip::variant_of(shop.strip.entry(3)), 2);
    EXPECT_TRUE(shop.strip.entry(3).pressed);
    EXPECT_FALSE(shop.strip.entry(1).pressed);
}

// A pick hands the look to item placement; "[" on the first and "]" on the last keep the selection but
// hand it over again; tutorials switch the keys off; the keys never count as consumed.
TEST_F(EnrichmentShop, PicksAndKeysStartPlacement) {
    shop.select_tab(Shop::toy_tab);
    shop.open();
    click(shop, shop.strip.entry(2));
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_PLACE_ITEM, 0, test::ball, 1}));
    EXPECT_EQ(shop.strip.selected, 2);

    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    EXPECT_FALSE(key(shop, ']'));
    EXPECT_FALSE(key(shop, ']'));
    EXPECT_EQ(shop.strip.selected, 3);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    key(shop, ']');
    EXPECT_EQ(shop.strip.selected, 3);
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_PLACE_ITEM, 0, test::ball, 2}));

    panels.number = 1;
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    key(shop, '[');
    EXPECT_EQ(shop.strip.selected, 3);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

// Thirteen looks at 1024 x 768: seven columns, six shown, so the strip bar's maximum is 1; stepping from
// the twelfth to the thirteenth scrolls one column on, showing looks 3 to 13; a tab click starts over.
TEST_F(EnrichmentShop, ThirteenLooksScrollByKey) {
    item_res.get_item_info(test::ball)->texture_variant_count = 12;
    shop.select_tab(Shop::toy_tab);
    shop.open();
    ASSERT_EQ(shop.strip.count(), 13);
    EXPECT_EQ(shop.strip_bar.range, 1);
    EXPECT_EQ(shop.strip_bar.position, 0);
    for (int i = 0; i < 11; ++i) key(shop, ']');
    EXPECT_EQ(shop.strip.selected, 12);
    EXPECT_EQ(shop.strip.first, 1);
    key(shop, ']');
    EXPECT_EQ(shop.strip.selected, 13);
    EXPECT_EQ(shop.strip_bar.position, 1);
    EXPECT_EQ(shop.strip.first, 3);
    EXPECT_EQ(shop.strip.last_shown(shop.visible_entries()), 13);
    EXPECT_EQ(shop.strip.entry(3).x1, EntryStrip::grid_x);

    click(shop, shop.tabs[Shop::toy_tab]);
    EXPECT_EQ(shop.strip_bar.position, 0);
    EXPECT_EQ(shop.strip.first, 1);
    EXPECT_EQ(shop.strip.selected, 1);
}

// Opening on the last of thirteen looks brings it into view.
TEST_F(EnrichmentShop, RebuildShowsTheSelection) {
    item_res.get_item_info(test::ball)->texture_variant_count = 12;
    shop.open_category(test::ball);
    EXPECT_EQ(shop.strip.selected, 13);
    EXPECT_EQ(shop.strip_bar.position, 1);
    EXPECT_EQ(shop.strip.first, 3);
}

// Ten subspecies like the toy (one names it twice, one only as a shelter): eleven lines, a bar maximum of
// 5; position 1 shows the header and the first six names, position 5 names 4 to 10.
TEST_F(EnrichmentShop, LikedByListScrolls) {
    dir.write("RESOURCE/T_ANIMAL.TXR", "Animal texts\r\n1\r\n# id|section|number|text\r\n69|TXT|0|Liked by:\r\n");
    ASSERT_NE(t_animal.load("RESOURCE\\T_ANIMAL.TXR"), 0);
    std::vector<Likes> likes(12, Likes{{test::toy_type}, {}});
    likes[3].items = {test::toy_type, test::toy_type};
    likes[10] = Likes{{}, {test::toy_type}};
    likes[11] = Likes{{test::rock_type}, {}};
    make_subspecies(likes);
    shop.select_tab(Shop::toy_tab);
    shop.open();
    EXPECT_EQ(shop.count_admirers(shop.strip.entry(1)), 11);
    EXPECT_TRUE(shop.liked_view());
    EXPECT_EQ(shop.info_bar.range, 5);
    EXPECT_EQ(shop.info_bar.position, 1);
    EXPECT_EQ(shop.liked_rows(), (std::vector<std::string>{"Liked by:", "S1", "S2", "S3", "S4", "S5", "S6"}));
    shop.info_bar.set_position(5);
    EXPECT_EQ(shop.liked_rows(), (std::vector<std::string>{"S4", "S5", "S6", "S7", "S8", "S9", "S10"}));
    t_animal.free();
}

// An item nobody likes opens in the description view with its compare button disabled; the next item
// somebody likes enables it again.
TEST_F(EnrichmentShop, NobodyLikesShowsTheDescription) {
    make_subspecies({Likes{{test::toy_type}, {}}});
    shop.select_tab(Shop::enhancement_tab);
    shop.open();
    EXPECT_EQ(shop.count_admirers(shop.strip.entry(1)), 1);
    EXPECT_FALSE(shop.liked_view());
    EXPECT_TRUE(shop.compare_buttons[Shop::enhancement_tab].visible);
    EXPECT_FALSE(shop.compare_buttons[Shop::enhancement_tab].enabled);
    EXPECT_FALSE(shop.describe_buttons[Shop::enhancement_tab].visible);
    EXPECT_EQ(shop.info_bar.range, 1);
    EXPECT_TRUE(shop.liked_rows().empty());

    click(shop, shop.tabs[Shop::toy_tab]);
    EXPECT_TRUE(shop.compare_buttons[Shop::enhancement_tab].enabled);
    EXPECT_TRUE(shop.liked_view()) << "the toy tab keeps its own view";
}

// The compare and describe buttons switch the tab's view.
TEST_F(EnrichmentShop, ViewButtonsSwitch) {
    make_subspecies({Likes{{test::toy_type}, {}}});
    shop.select_tab(Shop::toy_tab);
    shop.open();
    ASSERT_TRUE(shop.liked_view());
    click(shop, shop.describe_buttons[Shop::toy_tab]);
    EXPECT_FALSE(shop.liked_view());
    click(shop, shop.compare_buttons[Shop::toy_tab]);
    EXPECT_TRUE(shop.liked_view());
    EXPECT_EQ(shop.info_bar.range, 1);
}

// Prices reach the text rounded half away from zero as 32-bit numbers: 1234.5 is 1235, 40000 stays whole.
TEST_F(EnrichmentShop, PricesRoundedWhole) {
    dir.write("RESOURCE/T_ANIMAL.TXR", "Animal texts\r\n1\r\n# id|section|number|text\r\n70|TXT|0|%1,4d\r\n");
    ASSERT_NE(t_animal.load("RESOURCE\\T_ANIMAL.TXR"), 0);
    EXPECT_STREQ(entry_price_text(70, 1234.5f), "1235");
    EXPECT_STREQ(entry_price_text(70, 40000.0f), "40000");
    t_animal.free();
}

// The exhibit editor's and the adoption panel's faces close the shop and open their panel; in scenario 1
// the exhibit editor's and the shop's faces are drawn disabled.
TEST_F(EnrichmentShop, SideButtonsSwitchFaces) {
    shop.select_tab(Shop::toy_tab);
    shop.open();
    shop.run_draw();
    EXPECT_TRUE(shop.side.buttons[SideButtons::enrichment_face].pressed);
    click(shop, shop.side.buttons[SideButtons::adoption_face]);
    EXPECT_FALSE(shop.is_open);
    ASSERT_EQ(panels.opened.size(), 1u);
    EXPECT_EQ(panels.opened[0], std::make_pair(adopt_animal_panel, int32_t(0)));

    game.scenario_level = 1;
    shop.open();
    shop.run_draw();
    EXPECT_FALSE(shop.side.buttons[SideButtons::exhibit_face].enabled);
    EXPECT_FALSE(shop.side.buttons[SideButtons::enrichment_face].enabled);
    EXPECT_TRUE(shop.side.buttons[SideButtons::adoption_face].enabled);
}

// Closing drops the placement.
TEST_F(EnrichmentShop, CloseEndsThePlacement) {
    shop.select_tab(Shop::rock_tab);
    shop.open();
    click(shop, shop.strip.entry(1));
    ASSERT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ITEM);
    shop.close();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_FALSE(shop.is_open);
}

// The tabs stand above the frame, inside the panel's area.
TEST_F(EnrichmentShop, TabsLieInsideThePanel) { expect_tabs_inside(shop, shop.tabs); }

} // namespace
