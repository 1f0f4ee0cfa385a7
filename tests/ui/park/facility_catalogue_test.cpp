// The visitor facility catalogue over a small item catalogue: the entries each tab lists, what a pick
// hands to the park view, the tutorial's hold on the mode, the "[" / "]" keys, the delete-path button and
// the rebuild after research.
#include "tests/ui/park/build_panel_fixture.h"
#include "ui/park/build/facility_catalogue.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using test::Placement;
using Entries = std::vector<std::pair<int16_t, uint16_t>>; // (record or road type, variant)

class FacilityCatalogue : public test::BuildPanelFixture {
protected:
    void SetUp() override {
        BuildPanelFixture::SetUp();
        ASSERT_EQ(catalogue.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        catalogue.deinit();
        BuildPanelFixture::TearDown();
    }
    Entries entries() const {
        Entries out;
        for (const Button& b : catalogue.strip.entries)
            out.emplace_back(EntryStrip::record_of(b), EntryStrip::variant_of(b));
        return out;
    }
    void show_tab(int tab) {
        catalogue.set_tab(tab);
        catalogue.open();
        catalogue.run_draw();
    }
    void pick(int i) { click(catalogue, catalogue.strip.entry(i)); }

    AddItemVisitorPanel catalogue;
};

struct TabCase {
    const char* name;
    int tab;
    Entries entries;
};

class CatalogueTabs : public FacilityCatalogue, public ::testing::WithParamInterface<TabCase> {};

// Each tab lists its own category only: shown in the menus and researched, one entry per texture, by item
// type then price; the fence tab only the posts of code HFEN; the path tab every road type.
TEST_P(CatalogueTabs, ListsTheTabsEntries) {
    show_tab(GetParam().tab);
    EXPECT_EQ(entries(), GetParam().entries);
    EXPECT_EQ(catalogue.strip.selected, GetParam().entries.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, CatalogueTabs,
    ::testing::Values(TabCase{"Paths", AddItemVisitorPanel::paths_tab, {{1, 0}, {2, 0}}},
                      TabCase{"FloraThreeTexturesFourEntries",
                              AddItemVisitorPanel::flora_tab,
                              {{test::oak, 0}, {test::oak, 1}, {test::oak, 2}, {test::oak, 3}, {test::climb_tree, 0}}},
                      TabCase{"FencesOnlyHfen", AddItemVisitorPanel::fences_tab, {{test::wood_post, 0}}},
                      TabCase{"SmallByTypeThenPrice",
                              AddItemVisitorPanel::small_objects_tab,
                              {{test::bin, 0}, {test::bench, 0}, {test::lamp, 0}}},
                      TabCase{"Large", AddItemVisitorPanel::large_structures_tab, {{test::stand, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening selects entry 1 but leaves the park view in its default mode until an entry is clicked.
TEST_F(FacilityCatalogue, OpeningLeavesTheDefaultMode) {
    zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
    show_tab(AddItemVisitorPanel::flora_tab);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(catalogue.strip.selected, 1);
    EXPECT_TRUE(catalogue.strip.entry(1).pressed);
}

struct PickCase {
    const char* name;
    int tab;
    int entry;
    Placement placement;
};

class CataloguePicks : public FacilityCatalogue, public ::testing::WithParamInterface<PickCase> {};

// A pick hands the entry to the tab's placement mode: paths by road type, fences to the fence mode, the
// rest to item placement with the record and its texture.
TEST_P(CataloguePicks, HandsTheEntryToItsMode) {
    const PickCase& c = GetParam();
    show_tab(c.tab);
    pick(c.entry);
    EXPECT_EQ(placement(), c.placement);
    EXPECT_EQ(catalogue.strip.selected, c.entry);
    EXPECT_TRUE(catalogue.strip.entry(c.entry).pressed);
    EXPECT_FALSE(catalogue.strip.entry(c.entry == 1 ? 2 : 1).pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, CataloguePicks,
    ::testing::Values(
        PickCase{"Path", AddItemVisitorPanel::paths_tab, 2, {ZOOVIEW_MODE_PATH, 2, 0, 0}},
        PickCase{"FloraVariant", AddItemVisitorPanel::flora_tab, 3, {ZOOVIEW_MODE_PLACE_ITEM, 0, test::oak, 2}},
        PickCase{"Small", AddItemVisitorPanel::small_objects_tab, 2, {ZOOVIEW_MODE_PLACE_ITEM, 0, test::bench, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fence tab's single post goes to the fence mode.
TEST_F(FacilityCatalogue, FencePickStartsTheFenceMode) {
    show_tab(AddItemVisitorPanel::fences_tab);
    pick(1);
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_FENCE, 0, test::wood_post, 0}));
}

// While the fifth tutorial waits at its tenth step a pick or the delete-path button changes the selection
// or the button only.
TEST_F(FacilityCatalogue, TutorialStepHoldsTheMode) {
    panels.number = 5, panels.step = 10;
    show_tab(AddItemVisitorPanel::paths_tab);
    pick(2);
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_DEFAULT, 0, 0, 0}));
    EXPECT_EQ(catalogue.strip.selected, 2);
    click(catalogue, catalogue.delete_path_button);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);

    panels.step = 9;
    pick(1);
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_PATH, 1, 0, 0}));
}

// "[" and "]" move the selection; they hand it over only while the tab's mode already runs, and never
// during a tutorial or on an empty tab.
TEST_F(FacilityCatalogue, BracketKeysFollowTheRunningMode) {
    show_tab(AddItemVisitorPanel::flora_tab);
    EXPECT_TRUE(key(catalogue, ']'));
    EXPECT_EQ(catalogue.strip.selected, 2);
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_DEFAULT, 0, 0, 0})) << "no placement runs yet";

    pick(2);
    EXPECT_TRUE(key(catalogue, ']'));
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_PLACE_ITEM, 0, test::oak, 2}));
    EXPECT_TRUE(key(catalogue, '['));
    EXPECT_TRUE(key(catalogue, '['));
    EXPECT_TRUE(key(catalogue, '['));
    EXPECT_EQ(catalogue.strip.selected, 1) << "clamped at the first entry";
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_PLACE_ITEM, 0, test::oak, 0}));

    panels.number = 2;
    EXPECT_FALSE(key(catalogue, ']'));
    EXPECT_EQ(catalogue.strip.selected, 1);
}

// On a tab without entries the keys and the picks find nothing to touch.
TEST_F(FacilityCatalogue, EmptyTabIgnoresKeys) {
    item_res.get_item_info(test::stand)->research_speed = 1.0f;
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
    show_tab(AddItemVisitorPanel::large_structures_tab);
    EXPECT_EQ(catalogue.strip.count(), 0);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ITEM) << "an empty list leaves the mode alone";
    EXPECT_FALSE(key(catalogue, ']'));
    EXPECT_FALSE(key(catalogue, '['));
    EXPECT_EQ(catalogue.strip.selected, 0);
}

// The delete-path button follows the park view: pressed whenever path mode runs with road type 0, also
// when another tool started it; shown on the path tab only.
TEST_F(FacilityCatalogue, DeletePathButtonFollowsThePathMode) {
    show_tab(AddItemVisitorPanel::paths_tab);
    catalogue.run_process();
    EXPECT_FALSE(catalogue.delete_path_button.pressed);
    zoo_view.set_mode(ZOOVIEW_MODE_PATH, 1);
    zoo_view.modes().build_modes().path_road_type = 0;
    catalogue.run_process();
    EXPECT_TRUE(catalogue.delete_path_button.pressed);
    zoo_view.modes().build_modes().path_road_type = 1;
    catalogue.run_process();
    EXPECT_FALSE(catalogue.delete_path_button.pressed);

    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    catalogue.run_process();
    click(catalogue, catalogue.delete_path_button);
    EXPECT_EQ(placement(), (Placement{ZOOVIEW_MODE_PATH, 0, 0, 0}));
    catalogue.run_process();
    click(catalogue, catalogue.delete_path_button);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);

    catalogue.set_tab(AddItemVisitorPanel::flora_tab);
    catalogue.run_process();
    EXPECT_FALSE(catalogue.delete_path_button.visible);
}

// Research finishing rebuilds the open tab only, keeping the selected record selected.
TEST_F(FacilityCatalogue, ResearchRebuildsTheOpenTab) {
    item_res.get_item_info(test::fern)->research_speed = 0.0f;
    catalogue.rebuild_list();
    EXPECT_EQ(catalogue.strip.count(), 0) << "a closed catalogue builds nothing";

    item_res.get_item_info(test::fern)->research_speed = 1.0f;
    show_tab(AddItemVisitorPanel::flora_tab);
    pick(4);
    item_res.get_item_info(test::fern)->research_speed = 0.0f;
    catalogue.rebuild_list();
    EXPECT_EQ(
        entries(),
        (Entries{
            {test::fern, 0}, {test::oak, 0}, {test::oak, 1}, {test::oak, 2}, {test::oak, 3}, {test::climb_tree, 0}}));
    EXPECT_EQ(catalogue.strip.selected, 5) << "the oak's last entry";
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

// A tab click shows that tab's list from its start.
TEST_F(FacilityCatalogue, TabClickRebuilds) {
    show_tab(AddItemVisitorPanel::paths_tab);
    click(catalogue, catalogue.tabs[AddItemVisitorPanel::small_objects_tab]);
    EXPECT_EQ(catalogue.tab, AddItemVisitorPanel::small_objects_tab);
    EXPECT_EQ(entries(), (Entries{{test::bin, 0}, {test::bench, 0}, {test::lamp, 0}}));
    for (int k = 0; k < AddItemVisitorPanel::tab_count; ++k)
        EXPECT_EQ(catalogue.tabs[k].pressed != 0, k == AddItemVisitorPanel::small_objects_tab) << k;
}

// Closing returns the park view to its default mode.
TEST_F(FacilityCatalogue, CloseEndsThePlacement) {
    show_tab(AddItemVisitorPanel::small_objects_tab);
    pick(1);
    ASSERT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ITEM);
    click(catalogue, catalogue.close_button);
    EXPECT_FALSE(catalogue.is_open);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

// The visitor window's faces close the catalogue and open the visitor window on its visitor list or its
// complaint list; the catalogue's own face stays pressed and keeps it open.
TEST_F(FacilityCatalogue, SideButtonsOpenTheVisitorWindow) {
    show_tab(AddItemVisitorPanel::small_objects_tab);
    click(catalogue, catalogue.side.buttons[SideButtons::catalogue_face]);
    EXPECT_TRUE(catalogue.is_open);
    EXPECT_TRUE(catalogue.side.buttons[SideButtons::catalogue_face].pressed);
    EXPECT_TRUE(panels.opened.empty());

    pick(1);
    click(catalogue, catalogue.side.buttons[SideButtons::complaints_face]);
    EXPECT_FALSE(catalogue.is_open);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    ASSERT_EQ(panels.opened.size(), 1u);
    EXPECT_EQ(panels.opened[0], std::make_pair(visitor_panel2, int32_t(1)));
}

// In scenario 1 the catalogue's own face is drawn disabled.
TEST_F(FacilityCatalogue, ScenarioOneDisablesTheCatalogueFace) {
    game.scenario_level = 1;
    show_tab(AddItemVisitorPanel::paths_tab);
    EXPECT_FALSE(catalogue.side.buttons[SideButtons::catalogue_face].enabled);
    EXPECT_TRUE(catalogue.side.buttons[SideButtons::visitor_list_face].enabled);
}

// The entries sit two to a column from the strip's first shown entry; the bar scrolls by columns.
TEST_F(FacilityCatalogue, EntriesFillColumnsOfTwo) {
    show_tab(AddItemVisitorPanel::flora_tab);
    const int32_t top = catalogue.frame_y() + 28;
    const int32_t expected[5][2] = {{434, top}, {434, top + 71}, {505, top}, {505, top + 71}, {576, top}};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(catalogue.strip.entry(i).x1, expected[i - 1][0]) << i;
        EXPECT_EQ(catalogue.strip.entry(i).y1, expected[i - 1][1]) << i;
        EXPECT_EQ(catalogue.strip.entry(i).x2, expected[i - 1][0] + 69) << i;
    }
    EXPECT_EQ(catalogue.entry_bar.range, 0) << "three columns fit";
}

// The tabs stand above the frame, inside the panel's area.
TEST_F(FacilityCatalogue, TabsLieInsideThePanel) { expect_tabs_inside(catalogue, catalogue.tabs); }

} // namespace
