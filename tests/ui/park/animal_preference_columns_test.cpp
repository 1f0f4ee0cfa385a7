// The animal panel's preference columns worked out from a subspecies record (no catalogue loaded: no item
// type has a category, no terrain class and no companion exists): the right column's groups by the kind of
// animal, the fixed header numbers, which presses act by scenario and tutorial, the picker's heights and
// the value bar's width.
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "ui/park/animals/animal_panel.h"
#include "ui/park/animals/animal_preference_tab.h"
#include "ui/park/animals/animal_theater_picker.h"
#include "ui/park/news/note_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SubspeciesInfo plain_kind() {
    SubspeciesInfo s{};
    s.index = 1;
    s.max_age = 20.0f;
    return s;
}

// A column as "h<pref>" for headers, "t" for text lines by kind, "." for gaps.
std::string shape(const std::vector<PreferenceEntry>& column) {
    std::string out;
    for (const PreferenceEntry& e : column) {
        switch (e.kind) {
        case PreferenceEntry::header: out += "h" + std::to_string(e.pref) + " "; break;
        case PreferenceEntry::fence: out += "fence "; break;
        case PreferenceEntry::water_share: out += "share "; break;
        case PreferenceEntry::water_depth: out += "depth" + std::to_string(e.depth_text) + " "; break;
        case PreferenceEntry::none: out += ". "; break;
        default: out += "t "; break;
        }
    }
    return out;
}

struct ColumnCase {
    const char* name;
    bool marine, amphibious;
    uint16_t fence;
    float depth;
    const char* right;
};

class RightColumn : public ::testing::TestWithParam<ColumnCase> {};

// Without liked terrains or companions: a land animal shows its fence (lines 0, 1, a gap) and its water
// share; an amphibious one its share and depth; a marine one only its depth, from line 0.
TEST_P(RightColumn, ShowsTheGroupsOfItsKindOfAnimal) {
    const ColumnCase& c = GetParam();
    SubspeciesInfo s = plain_kind();
    s.fence = c.fence;
    s.best_water_percentage = 30.0f;
    s.like_depth[2] = c.depth;
    SpeciesModelInfo m{};
    m.marine = c.marine;
    m.amphibious = c.amphibious;
    PreferenceColumns columns;
    columns.build(s, m);
    EXPECT_EQ(shape(columns.right), c.right);
    EXPECT_TRUE(columns.left.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RightColumn,
                         ::testing::Values(ColumnCase{"land_with_fence", false, false, 3, 0, "h6 fence . h9 share "},
                                           ColumnCase{"land_without_fence", false, false, 0, 0, "h9 share "},
                                           ColumnCase{"amphibious", false, true, 3, 200, "h9 share . h13 depth2 "},
                                           ColumnCase{"marine_deep", true, false, 3, 700, "h13 depth5 "},
                                           ColumnCase{"marine_shallow", true, false, 0, 149, "h13 depth1 "}),
                         [](const auto& info) { return std::string(info.param.name); });

// The water share's header carries the land or amphibious word before "PREF" 9.
TEST(PreferenceColumns, TheWaterHeaderNamesTheKindOfAnimal) {
    SubspeciesInfo s = plain_kind();
    SpeciesModelInfo m{};
    PreferenceColumns columns;
    columns.build(s, m);
    ASSERT_FALSE(columns.right.empty());
    EXPECT_EQ(columns.right[0].prefix, 179);
    m.amphibious = 1;
    columns.build(s, m);
    EXPECT_EQ(columns.right[0].prefix, 180);
}

struct GateCase {
    const char* name;
    PreferenceEntry::Kind kind;
    uint16_t item_type;
    uint16_t scenario;
    int tutorial;
    bool tab, note;
};

class ShortcutGates : public ::testing::TestWithParam<GateCase> {};

// Outside scenario 1 and tutorials every shortcut line acts; in scenario 1 and during tutorials none does,
// but the tutorial's own item (232 on the tab during tutorial 6, 7 on the note during tutorial 4).
TEST_P(ShortcutGates, LetThePressesActByScenarioAndTutorial) {
    const GateCase& c = GetParam();
    PreferenceEntry e;
    e.kind = c.kind;
    e.item_type = c.item_type;
    EXPECT_EQ(shortcut_allowed(e, tab_gate, c.scenario, c.tutorial), c.tab);
    EXPECT_EQ(shortcut_allowed(e, note_gate, c.scenario, c.tutorial), c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShortcutGates,
    ::testing::Values(GateCase{"item_free_game", PreferenceEntry::liked_item, 40, 0, 0, true, true},
                      GateCase{"terrain_free_game", PreferenceEntry::terrain, 0, 0, 0, true, true},
                      GateCase{"share_scenario_5", PreferenceEntry::water_share, 0, 5, 0, true, true},
                      GateCase{"fence_never", PreferenceEntry::fence, 0, 0, 0, false, false},
                      GateCase{"companion_never", PreferenceEntry::companion, 0, 0, 0, false, false},
                      GateCase{"item_scenario_1", PreferenceEntry::liked_item, 40, 1, 0, false, false},
                      GateCase{"tutorial_6_its_item", PreferenceEntry::liked_item, 232, 0, 6, true, false},
                      GateCase{"tutorial_6_other_item", PreferenceEntry::liked_item, 40, 0, 6, false, false},
                      GateCase{"tutorial_6_terrain", PreferenceEntry::terrain, 0, 0, 6, false, false},
                      GateCase{"tutorial_4_its_item", PreferenceEntry::liked_item, 7, 0, 4, false, true},
                      GateCase{"tutorial_2_item", PreferenceEntry::liked_item, 7, 0, 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The picker is 28 pixels higher per show up to four, then stays.
struct PortraitCase {
    const char* model;
    char variant, gender;
    int subspecies;
    const char* name;
};

class NotePortrait : public ::testing::TestWithParam<PortraitCase> {};

// The preference note's small portrait: cut to 8 characters, a shorter young model's name loses its last
// letter, and three subspecies tell their genders apart.
TEST_P(NotePortrait, NamesTheModelsSmallPortrait) {
    const PortraitCase& c = GetParam();
    EXPECT_EQ(NotePanel::portrait_name(c.model, c.variant, c.gender, c.subspecies), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotePortrait,
    ::testing::Values(PortraitCase{"zebra", 'A', 'M', 1, "_zebra"}, PortraitCase{"elephant", 'A', 'F', 1, "_elephan"},
                      PortraitCase{"giraffeb", 'B', 'M', 1, "_giraffe"}, PortraitCase{"lionb", 'B', 'M', 1, "_lion"},
                      PortraitCase{"gorilla", 'A', 'M', 10, "_gorillM"},
                      PortraitCase{"peacock", 'A', 'F', 10, "_peacocF"}, PortraitCase{"koala", 'A', 'M', 10, "_koalaM"},
                      PortraitCase{"pandab", 'B', 'F', 22, "_pandaF"}, PortraitCase{"pandab", 'B', 'M', 22, "_panda"},
                      PortraitCase{"lionb", 'B', 'F', 11, "_lionF"}, PortraitCase{"lion", 'A', 'F', 11, "_lion"}),
    [](const auto& info) { return std::string(info.param.name + 1) + "_" + std::to_string(info.index); });

TEST(AnimalTheaterPickerSize, GrowsWithItsRowsUpToFour) {
    const int heights[] = {93, 121, 149, 177, 177, 177};
    for (int rows = 1; rows <= 6; ++rows) EXPECT_EQ(AnimalTheaterPicker::height_for(rows), heights[rows - 1]) << rows;
}

// The value bar is 26 pixels full; values past 100 stay full, 0 shows the track only.
TEST(AnimalValueBar, FillsTwentySixPixelsAtAHundred) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {4, 1}, {50, 13}, {99, 25}, {100, 26}, {250, 26}, {-5, 0}};
    for (const auto& [value, pixels] : cases) EXPECT_EQ(AnimalPanel::bar_width(value), pixels) << value;
}

// The health word by the health state; a state the animal cannot have has none.
TEST(AnimalHealthWord, FollowsTheHealthState) {
    const int16_t words[] = {0, 31, 31, 164, 164, 167, 166, 165, 0};
    for (int h = 0; h <= 8; ++h) EXPECT_EQ(AnimalPanel::health_text(h), words[h]) << h;
}

} // namespace
