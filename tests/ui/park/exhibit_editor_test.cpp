// The exhibit editor's toolbar over the demo park with the game's own panels and sprites: what each tool
// and opening puts the park view into, the brush's cell counts and costs, the grid buttons, the strip's
// paging and keys, the fence tab's entries and modes, and the save and load page over design files in the
// park's exhibit folders, a damaged one among them.
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/input/input.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_array.h"
#include "game/exhibit/cage_file_record.h"
#include "platform/fs.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/ui_game.h"
#include "ui/park/park_panels.h"
#include "view/modes/exhibit_modes.h"
#include "view/modes/remove_mode.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using P = TerrainEditorPanel;

class ExhibitEditor : public test::UiGame {
protected:
    void TearDown() override {
        if (terrain_editor.is_open) terrain_editor.close();
        input.key_code = 0;
        input.key_value = 0;
        UiGame::TearDown();
    }
    // Drawn, pressed and let go over the button, as a player's click.
    static void click(const Button& b) {
        terrain_editor.run_draw();
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        terrain_editor.run_detect(0);
        terrain_editor.run_draw();
        test::release_left(x, y);
        terrain_editor.run_detect(0);
        test::hold_mouse(BUTTON_LEFT, 2, 2, false);
    }
    static Button& button(P::ButtonId id) { return terrain_editor.buttons[id]; }
    static std::vector<P::ButtonId> pressed_tools() {
        std::vector<P::ButtonId> out;
        for (int i = P::salt_tool; i <= P::smooth_tool; ++i)
            if (terrain_editor.buttons[i].pressed) out.push_back(P::ButtonId(i));
        return out;
    }
};

struct ToolCase {
    const char* name;
    int32_t open_mode; // the open's mode argument (entry -1)
    P::ButtonId tool;  // then chosen; salt_tool with open_mode 3 and fresh with 2 are the opening's own
    int8_t view_mode;
    uint8_t salt, fresh, raise, default_height;
    bool shapes_shown, smoothing_shown;
};

class ExhibitEditorTools : public ExhibitEditor, public ::testing::WithParamInterface<ToolCase> {};

// Each tool presses itself alone and puts the park view into its mode with the brush flags the modes read;
// the controls a mode has no use for are hidden.
TEST_P(ExhibitEditorTools, PutTheParkViewIntoTheirMode) {
    const ToolCase& c = GetParam();
    terrain_editor.open(-1, uint16_t(c.open_mode));
    EXPECT_EQ(terrain_editor.current_tab, 0);
    if (c.open_mode == 1) {
        terrain_editor.select_tool(P::lower_tool); // the water and raise flags cleared
        terrain_editor.select_tool(c.tool);
    }
    terrain_editor.update_brush_controls();
    EXPECT_EQ(zoo_view.mode, c.view_mode);
    EXPECT_EQ(pressed_tools(), std::vector<P::ButtonId>{c.tool});
    EXPECT_EQ(terrain_brush.salt_water_tool, c.salt);
    EXPECT_EQ(terrain_brush.fresh_water_tool, c.fresh);
    EXPECT_EQ(terrain_brush.raise_tool, c.raise);
    EXPECT_EQ(terrain_brush.default_height_tool, c.default_height);
    EXPECT_EQ(bool(button(P::round_button).visible), c.shapes_shown);
    EXPECT_EQ(bool(terrain_editor.bars[P::size_bar].visible), c.shapes_shown);
    EXPECT_EQ(bool(terrain_editor.bars[P::smooth_bar].visible), c.smoothing_shown);
}

INSTANTIATE_TEST_SUITE_P(Tools, ExhibitEditorTools,
                         ::testing::Values(ToolCase{"OpenedOnFreshWater", 2, P::fresh_tool, 6, 0, 1, 0, 0, true, true},
                                           ToolCase{"OpenedOnSaltWater", 3, P::salt_tool, 30, 1, 0, 0, 0, false, false},
                                           ToolCase{"Raise", 1, P::raise_tool, 6, 0, 0, 1, 0, true, true},
                                           ToolCase{"Lower", 1, P::lower_tool, 6, 0, 0, 0, 0, true, true},
                                           ToolCase{"Snap", 1, P::snap_tool, 4, 0, 0, 0, 0, true, false},
                                           ToolCase{"DefaultHeight", 1, P::default_tool, 4, 0, 0, 0, 1, true, false},
                                           ToolCase{"Smooth", 1, P::smooth_tool, 5, 0, 0, 0, 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening with (0, 0) keeps the tab shown when the toolbar last closed; the fence tab starts at rest.
TEST_F(ExhibitEditor, OpeningWithNothingKeepsTheLastTab) {
    terrain_editor.open(-1, 2);
    terrain_editor.select_tab(2);
    terrain_editor.close();
    EXPECT_FALSE(terrain_editor.is_open);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    terrain_editor.open(0, 0);
    EXPECT_EQ(terrain_editor.current_tab, 2);
    EXPECT_TRUE(terrain_editor.tabs[2].pressed);
    EXPECT_GT(terrain_editor.strip_count(), 0) << "the fence strip is built";
    EXPECT_NE(terrain_editor.fence_of(terrain_editor.strip_selection), nullptr);
}

// The round brush counts cells from its table, the square one (2n + 1)²; the terrain part widens by the
// smoothing.
TEST_F(ExhibitEditor, TheStrokeCountsTheBrushesCells) {
    struct Case {
        uint8_t shape;
        int32_t size, smoothing, terrain_cells, texture_cells;
    } cases[] = {{P::round_brush, 6, 2, 317, 113}, {P::square_brush, 6, 2, 441, 169}, {P::round_brush, 1, 0, 5, 5}};
    terrain_editor.open(-1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size * 10 + c.shape);
        terrain_brush.shape = c.shape;
        terrain_editor.bars[P::size_bar].set_position(c.size);
        terrain_editor.bars[P::smooth_bar].set_position(c.smoothing);
        int32_t terrain = 0, texture = 0;
        terrain_editor.stroke_cells(terrain, texture);
        EXPECT_EQ(terrain, c.terrain_cells);
        EXPECT_EQ(texture, c.texture_cells);
    }
}

// The cost is the terrain part at the terrain rate plus the texture part at the texture rate; smoothing
// costs its cells at the terrain rate, never below 1.
TEST_F(ExhibitEditor, TheStrokeCostUsesBothRatesAndSmoothingAtLeastOne) {
    const EconomyConstants saved = economy_constants;
    economy_constants.terrain_cost = 2.0f;
    economy_constants.terrain_paint_cost = 0.5f;
    terrain_editor.open(-1, 1);
    terrain_editor.select_tool(P::raise_tool);
    terrain_brush.shape = P::round_brush;
    terrain_editor.bars[P::size_bar].set_position(6);
    terrain_editor.bars[P::smooth_bar].set_position(2);
    EXPECT_FLOAT_EQ(terrain_editor.stroke_cost(), 317 * 2.0f + 113 * 0.5f);
    terrain_editor.select_tool(P::smooth_tool);
    EXPECT_FLOAT_EQ(terrain_editor.stroke_cost(), 113 * 2.0f);
    economy_constants.terrain_cost = 0.001f;
    EXPECT_FLOAT_EQ(terrain_editor.stroke_cost(), 1.0f);
    economy_constants = saved;
}

// The grid buttons: on shows the grid and frees the three checks; H keeps S, A releases both others; the
// park view's "g" key turns the grid off again and the buttons follow.
TEST_F(ExhibitEditor, TheGridButtonsAndTheGridKey) {
    terrain_editor.open(-1, 1);
    EXPECT_TRUE(button(P::grid_on).visible);
    EXPECT_FALSE(button(P::grid_a).enabled);
    click(button(P::grid_on));
    EXPECT_EQ(zoo_view.view_flags & 2, 2);
    EXPECT_TRUE(button(P::grid_off).visible);
    EXPECT_FALSE(button(P::grid_on).visible);
    click(button(P::grid_s));
    click(button(P::grid_h));
    EXPECT_TRUE(button(P::grid_s).pressed);
    EXPECT_TRUE(button(P::grid_h).pressed);
    EXPECT_EQ(terrain_brush.grid_checks[1], 1);
    EXPECT_EQ(terrain_brush.grid_checks[2], 1);
    click(button(P::grid_a));
    EXPECT_TRUE(button(P::grid_a).pressed);
    EXPECT_FALSE(button(P::grid_s).pressed);
    EXPECT_FALSE(button(P::grid_h).pressed);

    input.key_code = 'g';
    input.key_value = 'g';
    zoo_view.modes().hot_keys();
    input.key_code = input.key_value = 0;
    EXPECT_EQ(zoo_view.view_flags & 2, 0);
    EXPECT_TRUE(button(P::grid_on).visible);
    EXPECT_FALSE(button(P::grid_off).visible);
    EXPECT_FALSE(button(P::grid_a).enabled);
}

// Strip tests over a terrain table of their own: records with the editor's flag and without.
class ExhibitEditorStrip : public ExhibitEditor {
protected:
    void SetUp() override {
        ExhibitEditor::SetUp();
        saved = terrain_res.terrains;
    }
    void TearDown() override {
        terrain_editor.clear_strip();
        terrain_res.terrains = saved;
        ExhibitEditor::TearDown();
    }
    // n records offered in the editor (classes n..1, so that sorting shows) and one of class 1 not.
    static void offer_textures(int n) {
        terrain_res.terrains.clear();
        for (int i = 1; i <= n + 1; ++i) {
            TerrainInfo t;
            t.index = uint8_t(i);
            t.terrain_class = uint16_t(i <= n ? n + 1 - i : 1);
            std::snprintf(t.name, sizeof t.name, "T%02d", i);
            std::snprintf(t.display_name, sizeof t.display_name, "Ground %d", i);
            t.flags = i <= n ? terrain_in_panel : 0;
            terrain_res.terrains.push_back(t);
        }
    }
    std::vector<TerrainInfo> saved;
};

TEST_F(ExhibitEditorStrip, TwentyFiveTexturesPageSevenColumnsOnTheWideScreen) {
    ASSERT_EQ(terrain_editor.layout_index, 1);
    terrain_editor.open(-1, 1);
    offer_textures(25);
    terrain_editor.select_tab(1);
    terrain_editor.build_texture_strip(-1);
    ASSERT_EQ(terrain_editor.strip_count(), 25) << "the record without the editor's flag is left out";
    EXPECT_EQ(terrain_editor.texture_of(1)->terrain_class, 1) << "sorted by terrain class";
    EXPECT_EQ(terrain_editor.bars[P::strip_bar].range, 7);
    terrain_editor.scroll_strip_to(7);
    EXPECT_EQ(terrain_editor.strip_first, 15);
    EXPECT_EQ(terrain_editor.page_end(), 25);

    // '[' on the first entry of a page scrolls one column back; ']' on the last entry stays.
    terrain_editor.strip_selection = 3;
    terrain_editor.bars[P::strip_bar].set_position(1);
    terrain_editor.strip_first = 3;
    terrain_editor.step_strip(-1);
    EXPECT_EQ(terrain_editor.strip_selection, 2);
    EXPECT_EQ(terrain_editor.strip_first, 1);
    terrain_editor.strip_selection = 25;
    terrain_editor.step_strip(1);
    EXPECT_EQ(terrain_editor.strip_selection, 25);
}

// A click on a texture releases the smoothing tool and paints with that texture.
TEST_F(ExhibitEditorStrip, ATextureClickReleasesSmoothingAndPaints) {
    terrain_editor.open(-1, 1);
    offer_textures(4);
    terrain_editor.select_tool(P::smooth_tool);
    terrain_editor.select_tab(1);
    terrain_editor.build_texture_strip(-1);
    terrain_editor.run_draw();
    const Button& third = *terrain_editor.strip_entry(3);
    test::press_left(third.x1 + 10, third.y1 + 10);
    ASSERT_TRUE(terrain_editor.detect_texture_strip());
    EXPECT_FALSE(button(P::smooth_tool).pressed);
    EXPECT_EQ(terrain_editor.strip_selection, 3);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_TERRAIN_TEXTURE);
    EXPECT_EQ(zoo_view.modes().terrain_modes().terrain_tool_item, terrain_editor.texture_of(3)->index);
    EXPECT_EQ(terrain_editor.last_texture_value, terrain_editor.texture_of(3)->index);
}

// Without a texture offered the strip is empty: nothing is selected and the keys and clicks do nothing.
TEST_F(ExhibitEditorStrip, AnEmptyStripIgnoresKeysAndClicks) {
    terrain_editor.open(-1, 1);
    offer_textures(0);
    terrain_editor.select_tab(1);
    terrain_editor.build_texture_strip(-1);
    EXPECT_EQ(terrain_editor.strip_count(), 0);
    EXPECT_EQ(terrain_editor.strip_selection, 0);
    terrain_editor.step_strip(1);
    terrain_editor.step_strip(-1);
    EXPECT_EQ(terrain_editor.strip_selection, 0);
    test::press_left(460, terrain_editor.y1 + 40);
    EXPECT_FALSE(terrain_editor.detect_texture_strip());
    terrain_editor.run_draw(); // no preview, cost or title to draw
}

// The fence tab over the demo catalogue.
class ExhibitEditorFences : public ExhibitEditor {
protected:
    static int32_t entry_named(const char* name) {
        for (int32_t i = 1; i <= terrain_editor.strip_count(); ++i)
            if (std::strcmp(terrain_editor.fence_of(i)->name, name) == 0) return i;
        return 0;
    }
};

TEST_F(ExhibitEditorFences, StrengthFillsTheBarUpToItsWidth) {
    const struct { int32_t strength, fill; } cases[] = {{150, 26}, {100, 26}, {50, 13}, {3, 0}, {0, 0}, {-20, 0}};
    for (const auto& c : cases) EXPECT_EQ(P::strength_fill(c.strength), c.fill) << c.strength;
}

TEST_F(ExhibitEditorFences, EachColourVariantIsAnEntryOfTheSameItem) {
    const uint16_t wood = item_res.find_item_info("WOOD_1");
    ASSERT_NE(wood, 0);
    ItemInfo& info = *item_res.get_item_info(wood);
    const uint16_t kept = info.texture_variant_count;
    info.texture_variant_count = 2;
    terrain_editor.open(-1, 1);
    terrain_editor.select_tab(2);
    terrain_editor.build_fence_strip(wood);
    std::vector<intptr_t> variants;
    for (int32_t i = 1; i <= terrain_editor.strip_count(); ++i)
        if (terrain_editor.strip_entry(i)->user_value == wood)
            variants.push_back(reinterpret_cast<intptr_t>(terrain_editor.strip_entry(i)->user_data));
    info.texture_variant_count = kept;
    EXPECT_EQ(variants, (std::vector<intptr_t>{0, 1, 2}));
    EXPECT_EQ(terrain_editor.fence_of(terrain_editor.strip_selection)->index, wood) << "the wanted fence is chosen";
    EXPECT_EQ(entry_named("WOOD_2"), 0) << "one entry per fence type";
}

// A fence entry starts fence drawing, a tank part the tank walls; their gates are the fence's "D" piece and
// the tank's stair; the removal button starts the editor's own removal.
TEST_F(ExhibitEditorFences, EntriesGatesAndRemovalChooseTheirModes) {
    terrain_editor.open(-1, 1);
    click(terrain_editor.tabs[2]);
    ASSERT_EQ(terrain_editor.current_tab, 2);
    const int32_t wood = entry_named("WOOD_1"), glass = entry_named("GLASS_C");
    ASSERT_NE(wood, 0);
    ASSERT_NE(glass, 0);
    const std::pair<int32_t, int8_t> picks[] = {{wood, ZOOVIEW_MODE_FENCE}, {glass, ZOOVIEW_MODE_WALL}};
    for (const auto& [entry, mode] : picks) {
        terrain_editor.scroll_strip_to((entry - 1) / 2);
        click(*terrain_editor.strip_entry(entry));
        EXPECT_EQ(zoo_view.mode, mode);
        EXPECT_EQ(zoo_view.modes().place_item_type, terrain_editor.fence_of(entry)->index);
        EXPECT_EQ(terrain_editor.fence_selection, entry);
        click(button(P::gate_button));
        EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ITEM);
        const ItemInfo* gate = item_res.get_item_info(zoo_view.modes().place_item_type);
        ASSERT_NE(gate, nullptr);
        EXPECT_STREQ(gate->name, mode == ZOOVIEW_MODE_FENCE ? "WOOD_D" : "TANK_STAIR");
    }
    terrain_editor.run_draw();
    EXPECT_FALSE(button(P::style0_button).visible) << "a tank part has no drawing styles";
    click(button(P::removal_button));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_REMOVE);
    EXPECT_EQ(zoo_view.modes().remove_mode().remove_kind, 1);
}

// The animal list counts the subspecies whose strength the fence holds and that need no water: with nine
// of them the list bar scrolls over four positions.
TEST_F(ExhibitEditorFences, NineHoldableAnimalsGiveAListOfRangeFour) {
    std::vector<uint8_t> strengths;
    int holdable = 0;
    for (int i = 1; i <= species_res.subspecies_count(); ++i) {
        SubspeciesInfo& s = *species_res.get_subspecies(i);
        strengths.push_back(s.max_strength);
        const SpeciesModelInfo* m = model_species_res.get(model_species_res.find_model(i, 'M', 'A'));
        const bool dry = !s.reserved() && (!m || (!m->marine && !m->amphibious));
        s.max_strength = dry && holdable < 9 ? 0 : 127;
        holdable += dry && holdable < 9 ? 1 : 0;
    }
    ASSERT_EQ(holdable, 9);
    const uint16_t wood = item_res.find_item_info("WOOD_1");
    ItemInfo& info = *item_res.get_item_info(wood);
    const uint8_t kept = info.physical_resistance;
    info.physical_resistance = 100;
    terrain_editor.open(-1, 1);
    terrain_editor.select_tab(2);
    terrain_editor.build_fence_strip(wood);
    terrain_editor.set_fence_bars(terrain_editor.strip_selection);
    EXPECT_EQ(P::holding_count(info), 9);
    EXPECT_EQ(terrain_editor.bars[P::fence_list_bar].range, 4);
    info.physical_resistance = kept;
    for (int i = 1; i <= species_res.subspecies_count(); ++i)
        species_res.get_subspecies(i)->max_strength = strengths[size_t(i - 1)];
}

// The save and load page over design files of the park's folders.
class ExhibitPage : public ExhibitEditor {
protected:
    void SetUp() override {
        ExhibitEditor::SetUp();
        unlock_every_exhibit();
        for (int32_t i = 1; i <= cage_file_array.count(); ++i)
            if (std::strstr(cage_file_array.get(i)->path, "ZEBRA")) zebra = cage_file_array.get(i)->path;
    }
    // A copy of the zebra design among the player's own; a damaged one loses the last quarter of its body.
    void own_copy(const char* stem, bool damaged = false) {
        namespace fs = std::filesystem;
        const fs::path from = platform::fs_host_path(zebra.c_str());
        const fs::path to = platform::fs_host_path((std::string("EXHIBIT\\") + stem + ".XBT").c_str());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        if (damaged) fs::resize_file(to, fs::file_size(to) * 3 / 4);
    }
    static int32_t row_of(const char* stem) {
        for (size_t k = 0; k < save_load_exhibit_panel.rows.size(); ++k)
            if (const CageFileRecord* r = cage_file_array.get(save_load_exhibit_panel.rows[k]->user_value))
                if (std::strstr(r->path, stem)) return int32_t(k);
        return -1;
    }
    std::string zebra;
};

TEST_F(ExhibitPage, SavingListsOnlyTheNewRowAndTheOwnDesigns) {
    ASSERT_FALSE(zebra.empty()) << "the zebra's design ships";
    terrain_editor.open_save_tab();
    EXPECT_TRUE(save_load_exhibit_panel.is_open);
    ASSERT_EQ(save_load_exhibit_panel.rows.size(), 1u) << "no own designs: the new row alone";
    EXPECT_EQ(save_load_exhibit_panel.list_bar.range, 1);

    for (const char* stem : {"OWN1", "OWN2", "OWN3", "OWN4", "OWN5", "OWN6"}) own_copy(stem);
    cage_file_array.init();
    save_load_exhibit_panel.fill_list(0);
    EXPECT_EQ(save_load_exhibit_panel.rows.size(), 7u);
    EXPECT_EQ(save_load_exhibit_panel.list_bar.range, 3);
    EXPECT_EQ(row_of("ZEBRA"), -1) << "designs that came with the park are never saved over";

    // OK on the new row starts the capture with no file to overwrite and closes the toolbar.
    save_load_exhibit_panel.select_row(0);
    EXPECT_FALSE(save_load_exhibit_panel.delete_button.enabled);
    save_load_exhibit_panel.act_on_selection();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_EXHIBIT_CAPTURE);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_file, nullptr);
    EXPECT_FALSE(terrain_editor.is_open);
    EXPECT_FALSE(save_load_exhibit_panel.is_open);
}

TEST_F(ExhibitPage, LoadingReadsTheDesignFirstAndRefusesADamagedOne) {
    own_copy("BROKEN", true);
    cage_file_array.init();
    terrain_editor.open_load_tab();
    const int32_t broken = row_of("BROKEN"), shipped = row_of("ZEBRA");
    ASSERT_GE(broken, 0) << "its header still reads";
    ASSERT_GE(shipped, 0) << "loading lists the unlocked designs";

    save_load_exhibit_panel.select_row(broken);
    save_load_exhibit_panel.act_on_selection();
    EXPECT_EQ(question.asked, 1) << "the damaged design is refused with a message";
    EXPECT_NE(zoo_view.mode, ZOOVIEW_MODE_EXHIBIT_PLACE);
    EXPECT_TRUE(save_load_exhibit_panel.is_open);

    save_load_exhibit_panel.select_row(shipped);
    EXPECT_GT(save_load_exhibit_panel.exhibit_cost, 0.0f);
    save_load_exhibit_panel.act_on_selection();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_EXHIBIT_PLACE);
    const CageData* design = zoo_view.modes().exhibit_modes().exhibit_design;
    ASSERT_NE(design, nullptr);
    EXPECT_GT(design->width, 0) << "the design read is the one placed";
    EXPECT_FALSE(terrain_editor.is_open);
}

// Fence pieces cost their cells at their "P" item's price; a piece without one is left out and named.
TEST_F(ExhibitPage, FencePiecesCostTheirCellsAtThePostsPrice) {
    const uint16_t post = item_res.find_item_info("WOOD_P"), four = item_res.find_item_info("WOOD_4"),
                   bench = item_res.find_item_info("PARK_BENCH");
    ASSERT_TRUE(post && four && bench);
    const float kept = item_res.get_item_info(post)->price;
    item_res.get_item_info(post)->price = 5.0f;
    CageData design;
    design.item_count = 4;
    design.items = std::make_unique<ExhibitItemEntry[]>(4);
    design.items[0].info_index = int16_t(four);
    design.items[1].info_index = int16_t(four);
    design.items[2].info_index = int16_t(four); // 3 × 4 cells = 12 at 5.0
    design.items[3].info_index = int16_t(bench);
    DesignPrice price = price_design(design);
    EXPECT_FLOAT_EQ(price.cost, 60.0f + item_res.get_item_info(bench)->price);
    EXPECT_TRUE(price.unknown.empty());

    // A fence piece whose name has no "_" names no price item.
    char* name = item_res.get_item_info(four)->name;
    std::strcpy(name, "WOODFOUR");
    price = price_design(design);
    std::strcpy(name, "WOOD_4");
    item_res.get_item_info(post)->price = kept;
    EXPECT_FLOAT_EQ(price.cost, item_res.get_item_info(bench)->price);
    EXPECT_EQ(price.unknown.size(), 3u);
}

// Deleting asks first and removes only a design lying in a scanned exhibit folder.
TEST_F(ExhibitPage, DeletingAsksAndKeepsToTheExhibitFolders) {
    own_copy("GONE");
    cage_file_array.init();
    terrain_editor.open_load_tab();
    const int32_t row = row_of("GONE");
    ASSERT_GE(row, 0);
    save_load_exhibit_panel.select_row(row);
    EXPECT_TRUE(save_load_exhibit_panel.delete_button.enabled);
    CageFileRecord outside;
    std::strcpy(outside.path, "RESOURCE\\T_BASIC.TXR");
    EXPECT_FALSE(SaveLoadExhibitPanel::delete_design_file(outside));
    platform::FindEntry kept;
    EXPECT_TRUE(platform::fs_stat("RESOURCE\\T_BASIC.TXR", kept));

    EXPECT_EQ(SaveLoadExhibitPanel::confirm_delete(3), 1);
    EXPECT_GE(row_of("GONE"), 0) << "cancel keeps the file";
    EXPECT_EQ(SaveLoadExhibitPanel::confirm_delete(1), 1);
    EXPECT_EQ(row_of("GONE"), -1);
    platform::FindEntry gone;
    EXPECT_FALSE(platform::fs_stat("EXHIBIT\\GONE.XBT", gone));
}

// The design page is offered the input by the editor and again by the park view's chain: a click on its
// delete button asks once.
TEST_F(ExhibitPage, AClickOnThePageActsOnceAFrame) {
    own_copy("ONCE");
    cage_file_array.init();
    terrain_editor.open_load_tab();
    const int32_t row = row_of("ONCE");
    ASSERT_GE(row, 0);
    save_load_exhibit_panel.select_row(row);
    const Button& b = save_load_exhibit_panel.delete_button;
    ASSERT_TRUE(b.enabled);
    const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
    const auto frame = [] {
        terrain_editor.run_draw();
        save_load_exhibit_panel.run_draw();
        zoo_view.process_panels();
    };
    test::press_left(x, y);
    frame();
    test::release_left(x, y);
    frame();
    test::hold_mouse(BUTTON_LEFT, 2, 2, false);
    EXPECT_EQ(question.asked, 1);
}

} // namespace
