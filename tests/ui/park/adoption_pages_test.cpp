// The adoption panel's species pages and the distribution box worked out from a subspecies record: the
// attribute bars (capped, no red below the minimum), the life-span word at its marks, the preference view's
// icons and lines by the kind of animal, the world map's sprite set, and the habitat strip.
#include "data/catalogue_constants.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "ui/park/animals/animal_distribution_box.h"
#include "ui/park/animals/preference_view.h"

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

struct BarCase {
    const char* name;
    uint8_t low, high;
    int16_t green, red_end;
};

class AttributeBars : public ::testing::TestWithParam<BarCase> {};

// Strength (row 2): green for the minimum, red on to the maximum, the whole bar within 26 pixels.
TEST_P(AttributeBars, FillGreenToTheMinimumAndRedToTheMaximum) {
    const BarCase& c = GetParam();
    SubspeciesInfo s = plain_kind();
    s.min_strength = c.low;
    s.max_strength = c.high;
    const std::vector<AttributeRow> rows = attribute_rows(s);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1].label, 4);
    EXPECT_EQ(rows[1].green, c.green);
    EXPECT_EQ(rows[1].red_end, c.red_end);
    EXPECT_LE(rows[1].red_end, attribute_bar_pixels);
    EXPECT_EQ(rows[1].low, c.low);
    EXPECT_EQ(rows[1].high, c.high);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttributeBars,
                         ::testing::Values(BarCase{"HalfToThreeQuarters", 50, 75, 13, 19},
                                           BarCase{"NothingToAll", 0, 100, 0, 26},
                                           BarCase{"AllCappedAt26", 100, 200, 26, 26},
                                           BarCase{"SpreadCappedAt26", 90, 250, 23, 26},
                                           BarCase{"MaximumBelowMinimumHasNoRed", 60, 20, 15, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AttributeRows, RarityIsOneGreenValueAndTheLabelsRunThreeToEightThenTen) {
    SubspeciesInfo s = plain_kind();
    s.rarity = 250;
    const std::vector<AttributeRow> rows = attribute_rows(s);
    EXPECT_TRUE(rows[0].single);
    EXPECT_EQ(rows[0].green, 26);
    EXPECT_EQ(rows[0].red_end, 26);
    const int16_t labels[7] = {3, 4, 5, 6, 7, 8, 10};
    for (int r = 0; r < 7; ++r) EXPECT_EQ(rows[size_t(r)].label, labels[r]) << r;
    EXPECT_FALSE(rows[6].bar);
}

struct LifeCase {
    float age;
    int16_t text;
};

class LifeSpan : public ::testing::TestWithParam<LifeCase> {};

// A maximum age on a mark takes the lower class.
TEST_P(LifeSpan, TakesTheClassOfTheFirstMarkNotBelowIt) {
    const float marks[3] = {10.0f, 20.0f, 30.0f};
    EXPECT_EQ(life_span_text(GetParam().age, marks), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, LifeSpan,
                         ::testing::Values(LifeCase{5.0f, 75}, LifeCase{10.0f, 75}, LifeCase{10.5f, 76},
                                           LifeCase{20.0f, 76}, LifeCase{30.0f, 77}, LifeCase{30.5f, 78}));

SpeciesModelInfo model_of(bool marine, bool amphibious) {
    SpeciesModelInfo m;
    m.marine = marine ? 1 : 0;
    m.amphibious = amphibious ? 1 : 0;
    return m;
}

std::vector<int16_t> headers(const PreferenceView& v) {
    std::vector<int16_t> out;
    for (const PreferenceLine& l : v.lines)
        if (l.kind == PreferenceLine::header_line) out.push_back(l.pref);
    return out;
}

struct KindCase {
    const char* name;
    bool marine, amphibious;
    std::vector<int16_t> headers; // "PREF" numbers
    bool terrain_icon;
    int16_t water_prefix; // the water share header's text before "PREF" 9, 0 none
};

class PreferenceKinds : public ::testing::TestWithParam<KindCase> {};

// With nothing liked, no terrain and no companions only the water or the depth group shows, by the kind of
// animal; a land animal alone has the terrain icon.
TEST_P(PreferenceKinds, ShowTheWaterOrDepthGroupByTheKindOfAnimal) {
    const KindCase& c = GetParam();
    SubspeciesInfo s = plain_kind();
    s.best_water_percentage = 37.9f;
    s.like_depth[2] = 300.0f;
    PreferenceView v;
    v.build(s, model_of(c.marine, c.amphibious));
    EXPECT_EQ(headers(v), c.headers);
    EXPECT_EQ(v.terrain_shown, c.terrain_icon);
    EXPECT_EQ(v.icons[PreferenceView::terrain_icon].sprite != nullptr, c.terrain_icon);
    int16_t prefix = 0, depth = 0;
    std::string share;
    for (size_t i = 0; i < v.lines.size(); ++i) {
        if (v.lines[i].pref == 9) {
            prefix = v.lines[i].prefix;
            share = v.lines[i + 1].text;
        }
        if (v.lines[i].water_depth) depth = v.lines[i].water_depth;
    }
    EXPECT_EQ(prefix, c.water_prefix);
    EXPECT_EQ(share, c.water_prefix ? "37%" : "");
    EXPECT_EQ(depth, c.marine || c.amphibious ? 3 : 0); // 300 lies below 450
    // Each group is its header, its line and an empty line.
    EXPECT_EQ(v.lines.size(), 3 * c.headers.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, PreferenceKinds,
                         ::testing::Values(KindCase{"Land", false, false, {9}, true, 179},
                                           KindCase{"Amphibious", false, true, {9, 13}, false, 180},
                                           KindCase{"Marine", true, false, {13}, false, 0},
                                           KindCase{"MarineAndAmphibious", true, true, {13}, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IconCase {
    const char* name;
    uint8_t companion, shyness;
    uint16_t space;
    const char* group;
    int16_t group_body;
    const char* privacy;
    int16_t privacy_body;
    const char* space_sprite;
    int16_t space_body;
};

class PreferenceIcons : public ::testing::TestWithParam<IconCase> {};

// A negative best group size (a byte past 127) shows no group icon but keeps its title; the privacy classes
// have texts of their own, apart from the space classes'.
TEST_P(PreferenceIcons, TakeTheirClassFromTheRecord) {
    const IconCase& c = GetParam();
    SubspeciesInfo s = plain_kind();
    s.best_companion = c.companion;
    s.shyness = c.shyness;
    s.best_space = c.space;
    PreferenceView v;
    v.build(s, model_of(false, false));
    const PreferenceIcon& group = v.icons[PreferenceView::group_icon];
    EXPECT_EQ(group.title, 12);
    EXPECT_STREQ(group.sprite ? group.sprite : "", c.group);
    EXPECT_EQ(group.body, c.group_body);
    EXPECT_STREQ(v.icons[PreferenceView::privacy_icon].sprite, c.privacy);
    EXPECT_EQ(v.icons[PreferenceView::privacy_icon].body, c.privacy_body);
    EXPECT_STREQ(v.icons[PreferenceView::space_icon].sprite, c.space_sprite);
    EXPECT_EQ(v.icons[PreferenceView::space_icon].body, c.space_body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceIcons,
    ::testing::Values(IconCase{"Solitary", 0, 33, 125, "pf_sol", 57, "priv_mil", 152, "pf_sp_sm", 55},
                      IconCase{"SmallGroup", 4, 34, 126, "pf_sgrp", 58, "priv_med", 153, "pf_sp_me", 50},
                      IconCase{"LargeGroup", 5, 66, 250, "pf_lgrp", 59, "priv_med", 153, "pf_sp_me", 50},
                      IconCase{"NegativeGroup", 255, 67, 251, "", 0, "priv_ser", 154, "pf_sp_lg", 56}),
    [](const auto& info) { return std::string(info.param.name); });

struct MapCase {
    const char* name;
    bool water;
    const char* set;
};

class MapSets : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapSets, FollowTheFirstLetterAndTheWater) {
    EXPECT_STREQ(AnimalDistributionBox::map_set(GetParam().name, GetParam().water), GetParam().set);
}

INSTANTIATE_TEST_SUITE_P(Cases, MapSets,
                         ::testing::Values(MapCase{"LION", false, "DISTRIB1"}, MapCase{"MANDRILL", false, "DISTRIB2"},
                                           MapCase{"ZEBRA", false, "DISTRIB2"}, MapCase{"NARWHAL", true, "DISTRIB3"},
                                           MapCase{"ORCA", true, "DISTRIB4"}, MapCase{"EMPEPENG", true, "DISTRIB1"},
                                           MapCase{"EMPEPENG", false, "DISTRIB1"}, MapCase{"AAA", true, "DISTRIB3"}));

class SpeciesRecords : public ::testing::Test {
protected:
    void SetUp() override { species_res.subspecies.reset(2); }
    void TearDown() override { species_res.deinit(); }
};

TEST_F(SpeciesRecords, TheHabitatStripShowsTheSetFlagsInOrder) {
    const char* icons[11] = {};
    EXPECT_EQ(AnimalDistributionBox::habitat_icons(1, icons), 0); // no habitat: the empty strip
    SubspeciesInfo& s = *species_res.get_subspecies(2);
    s.habitat[0] = 0x81; // arid, temperate
    s.habitat[1] = 0x05; // tropic, wet
    ASSERT_EQ(AnimalDistributionBox::habitat_icons(2, icons), 4);
    EXPECT_STREQ(icons[0], "H_arid");
    EXPECT_STREQ(icons[1], "H_temp");
    EXPECT_STREQ(icons[2], "H_tropic");
    EXPECT_STREQ(icons[3], "H_wet");
    EXPECT_EQ(AnimalDistributionBox::habitat_icons(9, icons), 0); // no such subspecies
}

TEST_F(SpeciesRecords, TheLikedItemsGradeStandsOnALineOfItsOwn) {
    // Two toys and a shelter: the toys' header, name and grade lines, then the shelters' names only.
    item_res.types.reset(3);
    item_res.get_item_type(1)->menu_code = "TOY";
    item_res.get_item_type(1)->title = "Ball";
    item_res.get_item_type(2)->menu_code = "TOY";
    item_res.get_item_type(2)->title = "Tyre";
    item_res.get_item_type(3)->title = "Cave";
    SubspeciesInfo s = plain_kind();
    s.liked_items[0] = {uint16_t(1 << 1), 25.0f, 0.0f};
    s.liked_items[1] = {uint16_t(2 << 1), 10.0f, 0.0f};
    s.liked_item_count = 2;
    s.shelters[0] = 3;
    s.shelter_count = 1;
    PreferenceView v;
    v.build(s, model_of(true, false));
    using K = PreferenceLine;
    const std::vector<K::Kind> kinds = {K::header_line, K::text_line,   K::grade_line,  K::text_line,
                                        K::grade_line,  K::blank_line,  K::header_line, K::text_line,
                                        K::blank_line,  K::header_line, K::text_line,   K::blank_line};
    ASSERT_EQ(v.lines.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(v.lines[i].kind, kinds[i]) << i;
    EXPECT_EQ(v.lines[0].pref, 3); // TOY is the third category
    EXPECT_EQ(v.lines[1].text, "Ball");
    EXPECT_STREQ(v.lines[2].sprite, "serious");
    EXPECT_STREQ(v.lines[4].sprite, "mild");
    EXPECT_EQ(v.lines[6].pref, 5);
    EXPECT_EQ(v.lines[7].text, "Cave");
    EXPECT_EQ(v.lines[9].pref, 13);
    item_res.deinit();
}

} // namespace
