// The lists page on the demo park: the ranking's order, threshold and shared places, the star list with its
// honours and ordinals, the tabs and the chosen row, the thought balloons' counts, diet rules, levels and
// help keys (also through the park view's balloon help), and the animal preview's distance and lifetime.
#include "animals/animal.h"
#include "animals/animal_answers.h"
#include "data/living/species_res.h"
#include "data/media/advice_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "gx2d/help_text.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_answers.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/centre_panels.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "view/modes/default_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/thought_bubble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the one global lists page against the live demo park. The tests write strengths, fame and
// needs straight into the units, open the page on a list kind, and call process() once for each
// tick that the page needs to rebuild rows, choose a row or recount needs. The results are read
// back from the page's public fields and, for the balloons, compared with a second count made
// directly from the units. Since the page, the report panel and the view are globals that outlive
// a test, the fixture sets them up and puts them back around each one.
ReportListPanel& page() { return report_list_panel; }

// Keeps the park's animals in zoo list order, so a test can address them by index. The pointers do
// not follow removals: a test that removes an animal must stop using its entry or drop it from the
// vector.
class ListsPage : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with a zoo that may not have been set up.
        if (HasFatalFailure()) return;
        zoo_view.zoo_id = zoo->zoo_id;
        report_panel.report_firm = zoo->firm_id;
        // The zoo's lists count from 1 and an entry may yield no animal, so the loop runs to count
        // inclusive and skips nulls.
        for (int16_t k = 1; k <= zoo->list(list_animals).count; ++k)
            if (UAnimal* a = zoo->animal(k)) animals.push_back(a);
        // The ranking cases use animals[0] to animals[4] without a further check of the size.
        ASSERT_GE(animals.size(), 5u) << "the demo park's animals";
        // Every animal starts below the ranking threshold of 50 and without fame, so the ones a
        // test leaves alone cannot disturb its places. A leftover strength of 80, for example,
        // would push the two animals at 70 from place 2 to place 3.
        for (UAnimal* a : animals) {
            a->block.strength = a->block.fierceness = 0.0f;
            a->block.activeness = a->block.playfulness = 0;
            a->block.sighting_fame = a->block.sales_fame = a->block.performance_fame = 0.0f;
            a->block.advertising_level = 0.0f;
        }
    }
    // Runs even when SetUp failed, hence the test of is_open. The page is closed first, while the
    // base fixture's game still exists, and its tab, rows and criterion are then reset so the next
    // test doesn't inherit a choice.
    void TearDown() override {
        if (page().is_open) page().close();
        page().list_kind = 1;
        page().star_row = page().ranking_row = page().selected_unit = 0;
        page().current_criterion = 0;
        page().criterion_list_open = 0;
        report_panel.report_firm = 0;
        UiGame::TearDown();
    }
    // Opens the page before choosing the tab. Choosing the star or ranking tab leaves no row
    // chosen; the first row is taken only by the next process(), which callers must run themselves
    // before they look at the selection.
    void open_page(int16_t kind) {
        page().open();
        page().select_kind(kind);
    }
    // A star: reputation at its top.
    static void make_star(UAnimal& a) {
        // The fame set below counts on this factor being positive. ASSERT_GT returns only from
        // this helper, so the calling test carries on after a failure here.
        ASSERT_GT(uanimal_repseeaw, 0.0f);
        a.block.sighting_fame = 1.0e9f;
    }
    // Gives "-" where no help area lies, which keeps a missing area apart from an area whose key
    // is the empty string.
    static std::string help_key_at(int x, int y) {
        const HelpText::Area* area = help_text.area_at(x, y);
        return area ? area->key : "-";
    }
    std::vector<UAnimal*> animals;
};

struct RankCase {
    const char* name;
    int criterion; // 1 strength, 2 fierceness, 4 activity, 5 playfulness
};

class Ranking : public ListsPage, public ::testing::WithParamInterface<RankCase> {
protected:
    // Writes the field behind the criterion under test. Activity and playfulness are stored as
    // bytes, so the cast drops any fraction; a criterion without its own case here would land in
    // playfulness.
    void set(UAnimal& a, float v) const {
        switch (GetParam().criterion) {
        case 1: a.block.strength = v; break;
        case 2: a.block.fierceness = v; break;
        case 4: a.block.activeness = uint8_t(v); break;
        default: a.block.playfulness = uint8_t(v); break;
        }
    }
};

// Values 90, 70, 70, 50 and just under 50: places 1, 2, 2, 4 and none; the rows best first.
TEST_P(Ranking, PlacesFromFiftyUpWithSharedPlaces) {
    // The byte criteria cannot hold 49.9, so for them the value just under the threshold is 49.
    const bool whole = GetParam().criterion >= 4;
    const float values[] = {90.0f, 70.0f, 70.0f, 50.0f, whole ? 49.0f : 49.9f};
    for (size_t i = 0; i < 5; ++i) set(*animals[i], values[i]);
    // A place is one more than the number of animals with a higher value. Both 70s have only the
    // 90 above them and share place 2; the 50 has three above it and takes place 4, leaving place
    // 3 empty; a value under 50 gives -1.
    const int expected[] = {1, 2, 2, 4, -1};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(animal_criterion_rank(int16_t(animals[i]->id), GetParam().criterion), expected[i]) << i;

    page().current_criterion = uint8_t(GetParam().criterion);
    open_page(ReportListPanel::ranking_kind);
    page().process();
    // At least five rows are expected although only four animals have a place, so the list also
    // holds animals below the threshold.
    ASSERT_GE(page().ranking_rows.size(), 5u);
    // Only rows 0 and 3 are checked, because the two animals at 70 are ordered by name and this
    // test doesn't set their names.
    EXPECT_EQ(page().ranking_rows[0]->value, animals[0]->id);
    EXPECT_EQ(page().ranking_rows[3]->value, animals[3]->id);
    // Chosen rows count from 1, with 0 for none, while the row vectors count from 0: row 1 is
    // ranking_rows[0].
    EXPECT_EQ(page().ranking_row, 1) << "the next tick chooses the first row";
    EXPECT_EQ(page().selected_unit, animals[0]->id);
    EXPECT_TRUE(page().has_ranked_animal());
    EXPECT_EQ(page().criterion_options.size(), 5u);
    // An option carries its criterion plus one, and the criterion in use is not offered. With
    // strength (1) chosen, no option may have the value 2.
    for (const auto& option : page().criterion_options) EXPECT_NE(option->value, GetParam().criterion + 1);
}

// The last argument names each case after its criterion, so a failure shows "strength" rather than
// an index. Such names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Ranking,
                         ::testing::Values(RankCase{"strength", 1}, RankCase{"fierceness", 2}, RankCase{"activity", 4},
                                           RankCase{"playfulness", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListsPage, EqualValuesOrderByNameWithoutRegardToCase) {
    animals[0]->set_name("bear");
    animals[1]->set_name("Ape");
    animals[2]->set_name("ape");
    animals[3]->set_name("Cat");
    page().current_criterion = 1;
    // All the others stay at 10, which puts the four named animals at 60 in the first four rows
    // and leaves their order to the names alone.
    for (UAnimal* a : animals) a->block.strength = 10.0f;
    for (size_t i = 0; i < 4; ++i) animals[i]->block.strength = 60.0f;
    open_page(ReportListPanel::ranking_kind);
    page().process();
    std::vector<std::string> names;
    for (size_t i = 0; i < 4; ++i) names.push_back(unit_array.get(page().ranking_rows[i]->value)->display_name());
    // "Ape" and "ape" are equal once case is folded, so either may come first and both are
    // compared folded. Sorting by plain character codes would put "Cat" ahead of "ape" and "bear".
    EXPECT_EQ(compare_names_folded(names[0], "ape"), 0);
    EXPECT_EQ(compare_names_folded(names[1], "APE"), 0);
    EXPECT_EQ(names[2], "bear");
    EXPECT_EQ(names[3], "Cat");
    EXPECT_LT(compare_names_folded("ape", "Bear"), 0);
    EXPECT_GT(compare_names_folded("Bear", "ape"), 0);
}

// SetUp has left every strength at 0, so nobody reaches 50. Unlike the star list, which chooses
// its first row whenever it has one, the ranking must then leave row and unit at 0 after a tick.
TEST_F(ListsPage, AZooBelowFiftyRanksNobodyAndChoosesNothing) {
    page().current_criterion = 1;
    open_page(ReportListPanel::ranking_kind);
    page().process();
    EXPECT_FALSE(page().has_ranked_animal());
    EXPECT_EQ(page().ranking_row, 0);
    EXPECT_EQ(page().selected_unit, 0);
}

// The ordinal of a place as the honours write it.
TEST_F(ListsPage, OrdinalsOfPlaces) {
    // The selector follows the last digit, except that 11, 12 and 13 share selector 4: 21 gives 1
    // as 1 does, 11 gives 4, and 20 gives 0. The text is then looked up with both the rank and its
    // selector.
    const struct {
        int rank, selector;
        const char* text;
    } cases[] = {{1, 1, "1st"},   {2, 2, "2nd"},   {3, 3, "3rd"},   {11, 4, "11th"},
                 {12, 4, "12th"}, {13, 4, "13th"}, {21, 1, "21st"}, {20, 0, "20th"}};
    TextRes basic;
    ASSERT_NE(basic.load("RESOURCE\\T_BASIC.TXR"), 0);
    for (const auto& c : cases) {
        EXPECT_EQ(ordinal_selector(c.rank), c.selector) << c.rank;
        EXPECT_STREQ(basic.get_in_section("SUFFIX", 1, c.rank, ordinal_selector(c.rank)), c.text);
    }
    basic.free();
}

TEST_F(ListsPage, StarListListsStarsByNameAndChoosesTheFirstOnTheNextTick) {
    // The names run against the list order, so animals[3] coming before animals[1] shows that the
    // rows are sorted by name.
    animals[1]->set_name("zebra star");
    animals[3]->set_name("Antelope star");
    make_star(*animals[1]);
    make_star(*animals[3]);
    open_page(ReportListPanel::star_kind);
    page().process();
    ASSERT_EQ(page().star_rows.size(), 2u);
    EXPECT_EQ(page().star_rows[0]->value, animals[3]->id);
    EXPECT_EQ(page().star_rows[1]->value, animals[1]->id);
    EXPECT_EQ(page().star_row, 1);
    EXPECT_EQ(page().selected_unit, animals[3]->id);

    // Its honours: reputation 100 ranks first (shared with the other star).
    EXPECT_EQ(animal_criterion_rank(int16_t(animals[3]->id), 3), 1);
    // SetUp zeroed the strength, so a star without a place in this criterion gets -1.
    EXPECT_EQ(animal_criterion_rank(int16_t(animals[3]->id), 1), -1);

    // No longer a star: it leaves the list and the chosen row now names the other.
    animals[3]->block.sighting_fame = 0.0f;
    // The choice is held by row number: row 1 stays chosen, and the tick reads the unit again from
    // whatever now stands in it.
    page().process();
    ASSERT_EQ(page().star_rows.size(), 1u);
    EXPECT_EQ(page().selected_unit, animals[1]->id);
}

TEST_F(ListsPage, TabsStartTheirListsUnchosenAndTheBalloonsKeepTheChoice) {
    make_star(*animals[0]);
    open_page(ReportListPanel::star_kind);
    page().process();
    ASSERT_EQ(page().selected_unit, animals[0]->id);
    page().select_kind(ReportListPanel::balloon_kind);
    EXPECT_EQ(page().selected_unit, animals[0]->id);
    // Going back to a list tab clears its row and the unit. Both are checked before process(),
    // since that tick chooses row 1 again.
    page().select_kind(ReportListPanel::star_kind);
    EXPECT_EQ(page().star_row, 0);
    EXPECT_EQ(page().selected_unit, 0);
    page().process();
    EXPECT_EQ(page().star_row, 1);
}

TEST_F(ListsPage, HelpKeysOfNeedCodes) {
    // Codes 1 to 11 with a key belong to animals and 13 to 17 to visitors. The codes between them
    // without help give an empty string, not null, and so do 0, 18 and 19 at the ends.
    const struct {
        int code;
        const char* key;
    } cases[] = {{0, ""},          {1, "TbAMeat"},   {2, "TbAGreen"},  {3, "TbAAnt"},    {4, ""},
                 {5, "TbAWater"},  {6, "TbAUpSet"},  {7, "TbASick"},   {8, ""},          {9, ""},
                 {10, ""},         {11, "TbAMate"},  {12, ""},         {13, "TbVHungy"}, {14, "TbVWashR"},
                 {15, "TbVThrty"}, {16, "TbVTired"}, {17, "TbVUpset"}, {18, ""},         {19, ""}};
    for (const auto& c : cases) EXPECT_STREQ(thought_balloon_help_key(c.code), c.key) << c.code;
    EXPECT_STREQ(thought_balloon_help_key(4), "");
    EXPECT_STREQ(thought_balloon_help_key(13), "TbVHungy");
}

TEST_F(ListsPage, NeedLevelsAreClampedFractions) {
    UAnimal& a = *animals[0];
    // Levels are hundredths held within 0 and 1: 150 gives 1, -20 gives 0 and 40 gives 0.4. A code
    // that has no level for this kind of unit, such as 13 on an animal, gives 0.5.
    a.block.hungry_level = 150.0f;
    a.block.thirsty_level = -20.0f;
    a.block.mating_desire = 40.0f;
    a.block.health = 4;
    EXPECT_FLOAT_EQ(need_level(true, a, 1), 1.0f);
    EXPECT_FLOAT_EQ(need_level(true, a, 5), 0.0f);
    EXPECT_FLOAT_EQ(need_level(true, a, 11), 0.4f);
    EXPECT_FLOAT_EQ(need_level(true, a, 7), 0.5f);
    EXPECT_FLOAT_EQ(need_level(true, a, 13), 0.5f) << "a visitor's code on an animal";
    EXPECT_FLOAT_EQ(need_level(true, a, 4), 0.5f);
}

// Diet rules over chosen food lists: which hungry animal counts as meat (1), green (2) or insect (3) eater.
TEST_F(ListsPage, DietRules) {
    SubspeciesInfo* sub = species_res.get_subspecies(animals[0]->block.subspecies);
    ASSERT_NE(sub, nullptr);
    const int s = animals[0]->block.subspecies;
    // Subspecies 1 and 14 have fixed answers whatever their food lists hold, so the food cases
    // need another one; those two are checked at the end.
    ASSERT_NE(s, 1);
    ASSERT_NE(s, 14);
    // The cases overwrite the shared species table, so the record is copied first and put back
    // after the loop. The loop uses only EXPECT checks, which don't return early and skip that
    // step.
    const SubspeciesInfo kept = *sub;
    const struct {
        const char* name;
        std::vector<uint16_t> foods;
        bool meat, green, insects;
    } cases[] = {
        {"omnivore", {159, 161}, true, false, false}, {"herbivore", {160, 163}, false, true, false},
        {"insect eater", {283}, true, false, false},  {"stop item first", {158, 161}, false, false, false},
        {"nothing known", {7}, false, false, false},
    };
    for (const auto& c : cases) {
        sub->food_count = uint8_t(c.foods.size());
        for (size_t i = 0; i < c.foods.size(); ++i) sub->foods[i].item_type = c.foods[i];
        // The food list is read in order: in {158, 161} the first item ends the search, so the 161
        // behind it counts for nothing. Item 283 makes an ordinary subspecies count under code 1,
        // never under 3.
        EXPECT_EQ(diet_counts(s, 1), c.meat || c.insects) << c.name;
        EXPECT_EQ(diet_counts(s, 2), c.green) << c.name;
        EXPECT_FALSE(diet_counts(s, 3)) << c.name;
    }
    *sub = kept;
    EXPECT_TRUE(diet_counts(1, 3));
    EXPECT_FALSE(diet_counts(1, 1));
    EXPECT_FALSE(diet_counts(1, 2));
    if (species_res.get_subspecies(14)) {
        EXPECT_TRUE(diet_counts(14, 2));
        EXPECT_FALSE(diet_counts(14, 1));
    }
}

// Three ticks count each of the three shown rows once; a chosen need is counted every tick with its units.
TEST_F(ListsPage, BalloonCountsFollowTheUnits) {
    std::vector<UVisitor*> visitors;
    for (int i = 0; i < 4; ++i) {
        UVisitor* v = as_UVisitor(zoo_add_visitor(*zoo, 45, 55 + i, i % 2 ? 'M' : 'F', nullptr, nullptr));
        ASSERT_NE(v, nullptr);
    }
    // Visitors are gathered from the whole unit array, not just the four added, because the hunger
    // of any others must be zeroed too.
    for (int32_t id = 1; id <= unit_array.count(); ++id)
        if (UVisitor* v = as_UVisitor(unit_array.get(id))) visitors.push_back(v);
    ASSERT_GE(visitors.size(), 4u);
    for (UVisitor* v : visitors) v->hungry_level = 0.0f;
    for (size_t i = 0; i < 3; ++i) visitors[i]->hungry_level = 95.0f;
    open_page(ReportListPanel::balloon_kind);
    for (int t = 0; t < 3; ++t) page().process();
    const auto& codes = page().visitor_column.need_codes;
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 13);
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), 18) == codes.end());
    // The three numbers are counts by advice level, so their sum is the number of units that feel
    // the need.
    const auto n = page().need_counts_of(13);
    EXPECT_GE(n[0] + n[1] + n[2], 3);

    page().select_visitor_need(13);
    page().process();
    const auto& units = page().visitor_column.units;
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(std::find(units.begin(), units.end(), visitors[i]->id), units.end()) << i;
    // Neighbours may compare equal, since two visitors can bear the same name.
    for (size_t i = 1; i < units.size(); ++i) EXPECT_LE(compare_units_by_name(units[i - 1], units[i]), 0);
    const auto again = page().need_counts_of(13);
    // Each listed unit is counted at exactly one level, so the sum must equal the length of the
    // list.
    EXPECT_EQ(again[0] + again[1] + again[2], int(units.size()));

    const auto& animal_codes = page().animal_column.need_codes;
    for (int16_t hidden : {4, 8, 9, 10, 12})
        EXPECT_TRUE(std::find(animal_codes.begin(), animal_codes.end(), hidden) == animal_codes.end()) << hidden;
}

// A need counted apart: each unit of the code's side asked for all its advice lines of the code, the first
// of them counted at its level (a hungry animal only when its diet fits the code).
std::array<int16_t, 3> count_apart(int16_t code, bool animals, std::vector<int16_t>* units = nullptr) {
    std::array<int16_t, 3> n = {0, 0, 0};
    std::vector<AdviceLine> lines;
    // Green and insect hunger in animals are asked for as plain hunger, code 1, and separated
    // afterwards by diet. For code 2, a hungry animal is counted only if diet_counts(subspecies,
    // 2) holds.
    const int32_t asked = animals && (code == 2 || code == 3) ? 1 : code;
    for (int32_t id = 1; id <= unit_array.count(); ++id) {
        Unit* u = unit_array.get(id);
        // Freed ids give null. Everything that is not an animal belongs to the visitors' side,
        // which is why staff are asked below as well.
        if (!u || u->is_animal() != animals) continue;
        if (u->is_animal()) advice_res.collect_advice(lines, AnimalAdvice(static_cast<UAnimal&>(*u)), asked, true);
        else if (UVisitor* v = as_UVisitor(u)) advice_res.collect_advice(lines, VisitorAdvice(*v), asked, true);
        else if (UStaff* st = as_UStaff(u)) advice_res.collect_advice(lines, StaffAdvice(*st), asked, true);
        if (lines.empty() || (animals && asked == 1 && !diet_counts(u->subspecies(), code))) continue;
        ++n[lines[0].level];
        // Ids are added in ascending order while the page lists by name, so callers sort both
        // before comparing.
        if (units) units->push_back(int16_t(id));
    }
    return n;
}

// The counts of the three needs in view on each side against counts made apart, after the three ticks that
// visit them, and again after the units' needs changed; a chosen need lists its units, recounted each tick.
TEST_F(ListsPage, BalloonCountsMatchACountApartAsTheUnitsChange) {
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(zoo_add_visitor(*zoo, 45, 55 + i, i % 2 ? 'M' : 'F', nullptr, nullptr), nullptr);
    std::vector<UVisitor*> visitors;
    for (int32_t id = 1; id <= unit_array.count(); ++id)
        if (UVisitor* v = as_UVisitor(unit_array.get(id))) visitors.push_back(v);
    // Spreads the needs over 0 to 100 by wrapping. With step 37 the first visitor gets hunger 37,
    // thirst 111 - 100 = 11 and natural call 185 - 100 = 85; step 53 gives 53, 59 and 65.
    auto set_needs = [&](float step) {
        for (size_t i = 0; i < visitors.size(); ++i) {
            visitors[i]->hungry_level = std::fmod(step * float(i + 1), 100.0f);
            visitors[i]->thirsty_level = std::fmod(step * float(i + 3), 100.0f);
            visitors[i]->natural_call_level = std::fmod(step * float(i + 5), 100.0f);
        }
        for (size_t i = 0; i < animals.size(); ++i) {
            animals[i]->block.hungry_level = std::fmod(step * float(i + 2), 100.0f);
            animals[i]->block.thirsty_level = std::fmod(step * float(i + 4), 100.0f);
        }
    };
    open_page(ReportListPanel::balloon_kind);
    auto expect_counts_apart = [&](const char* step) {
        for (int t = 0; t < 3; ++t) page().process();
        for (bool animal_side : {false, true}) {
            const ReportListPanel::BalloonColumn& col = animal_side ? page().animal_column : page().visitor_column;
            for (int32_t k = 0; k < 3; ++k) {
                // The bar's position is the first row in view, counted from 1, so the code is at i
                // - 1. Rows beyond the end of a short list are skipped, and needs out of view are
                // not compared because these ticks don't recount them.
                const size_t i = size_t(col.need_bar.position + k);
                if (i < 1 || i > col.need_codes.size()) continue;
                const int16_t code = col.need_codes[i - 1];
                EXPECT_EQ(page().need_counts_of(code), count_apart(code, animal_side)) << step << " code " << code;
            }
        }
    };
    set_needs(37.0f);
    expect_counts_apart("first needs");
    const auto hungry = page().need_counts_of(13);
    // Two counts of zero would also match, so this makes sure there was something to count.
    EXPECT_GT(hungry[0] + hungry[1] + hungry[2], 0) << "some visitors are hungry";
    set_needs(53.0f);
    expect_counts_apart("needs changed");

    // A chosen need: its units by name, recounted on every tick.
    page().select_visitor_need(13);
    page().process();
    std::vector<int16_t> expected;
    EXPECT_EQ(page().need_counts_of(13), count_apart(13, false, &expected));
    // Sorting works on a copy; the page's own list is kept as it is for the check of its name
    // order below.
    std::vector<int16_t> listed = page().visitor_column.units;
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    const auto& units = page().visitor_column.units;
    for (size_t i = 1; i < units.size(); ++i) EXPECT_LE(compare_units_by_name(units[i - 1], units[i]), 0) << i;
    for (UVisitor* v : visitors) v->hungry_level = 0.0f;
    visitors[0]->hungry_level = 99.0f;
    page().process();
    EXPECT_EQ(page().visitor_column.units, std::vector<int16_t>{int16_t(visitors[0]->id)});
}

// Units added and removed between ticks, a freed id handed to a new visitor included: the chosen needs of
// both sides (recounted every tick) list exactly the units a count made apart finds, on the very next tick.
TEST_F(ListsPage, UnitsAddedOrRemovedBetweenTicksAreCountedOnTheNextTick) {
    // Returns the visitor, so it cannot use ASSERT, which needs a void function. A failed add
    // comes back as null for the caller to check.
    auto add_hungry = [&](int z) {
        UVisitor* v = as_UVisitor(zoo_add_visitor(*zoo, 45, z, 'F', nullptr, nullptr));
        if (v) v->hungry_level = 95.0f;
        return v;
    };
    std::vector<UVisitor*> visitors;
    for (int i = 0; i < 4; ++i) {
        visitors.push_back(add_hungry(55 + i));
        ASSERT_NE(visitors.back(), nullptr);
    }
    for (UAnimal* a : animals) a->block.thirsty_level = 90.0f;
    open_page(ReportListPanel::balloon_kind);
    page().process(); // the need codes, made on the first tick
    // Choosing a need on both sides makes each recounted on every tick, so one process() after
    // each change is enough.
    page().select_visitor_need(13);
    page().select_animal_need(5);
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    int16_t freed = 0;
    // The changes run in order on the same park and build on each other: the third relies on the
    // id freed by the second.
    const Change changes[] = {
        {"none", [] {}},
        {"a hungry visitor removed",
         [&] {
             // The id is read before the removal, after which the visitor must not be touched.
             freed = visitors[1]->id;
             zoo_remove_unit(*zoo, *visitors[1], false, false);
             visitors[1] = nullptr;
         }},
        {"its id given to a new hungry visitor",
         [&] {
             UVisitor* v = add_hungry(60);
             ASSERT_NE(v, nullptr);
             // With the same id back in use, the set of ids looks as it did before the removal,
             // although the unit behind it is a new one.
             EXPECT_EQ(v->id, freed) << "the freed id is handed out again";
         }},
        {"a thirsty animal removed",
         [&] {
             zoo_remove_unit(*zoo, *animals.back(), false, false);
             animals.pop_back();
         }},
        {"two visitors added", [&] { add_hungry(61), add_hungry(62); }},
    };
    for (const Change& c : changes) {
        c.apply();
        page().process();
        for (bool animal_side : {false, true}) {
            const int16_t code = animal_side ? 5 : 13;
            std::vector<int16_t> expected;
            EXPECT_EQ(page().need_counts_of(code), count_apart(code, animal_side, &expected)) << c.name;
            std::vector<int16_t> listed = animal_side ? page().animal_column.units : page().visitor_column.units;
            std::sort(listed.begin(), listed.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(listed, expected) << c.name << (animal_side ? ", animals" : ", visitors");
            EXPECT_FALSE(expected.empty()) << c.name;
        }
    }
}

// The park view's help over a unit's balloon asks the page's keys.
TEST_F(ListsPage, BalloonHelpOverUnitsUsesTheNeedKeys) {
    UVisitor* v = as_UVisitor(zoo_add_visitor(*zoo, 45, 55, 'F', nullptr, nullptr));
    ASSERT_NE(v, nullptr);
    int entry = 0;
    // Advice entries count from 1, so 0 can stand for not found. The balloon below refers to its
    // advice by this index.
    for (int i = 1; i <= advice_res.count(); ++i)
        if (advice_res.get(i)->kind == advice_visitor && advice_res.get(i)->bubble == 13) entry = i;
    ASSERT_NE(entry, 0) << "the visitors' hunger advice";
    ThoughtBubble bubble;
    bubble.advice = uint16_t(entry);
    bubble.unit = uint16_t(v->id);
    input.mouse_x = 200, input.mouse_y = 150;
    // Cleared beforehand so that the area found at the mouse can only come from this call, and
    // again afterwards because help_text is shared.
    help_text.clear_areas();
    zoo_view.modes().default_mode().default_bubble_help(bubble);
    EXPECT_EQ(help_key_at(200, 150), "TbVHungy");
    help_text.clear_areas();
}

TEST_F(ListsPage, PreviewDistances) {
    // A small first value is raised to a least distance of 75. At 50 the letter decides, 85 for
    // 'A' and 125 for 'B', and a third value of 300 outweighs the shorter distances.
    EXPECT_FLOAT_EQ(ReportListPanel::preview_distance(20.0f, 'B', 0.0f), 75.0f);
    EXPECT_FLOAT_EQ(ReportListPanel::preview_distance(50.0f, 'A', 0.0f), 85.0f);
    EXPECT_FLOAT_EQ(ReportListPanel::preview_distance(50.0f, 'B', 0.0f), 125.0f);
    EXPECT_FLOAT_EQ(ReportListPanel::preview_distance(20.0f, 'B', 300.0f), 300.0f);
    EXPECT_FLOAT_EQ(ReportListPanel::preview_distance(90.0f, 'A', 300.0f), 300.0f);
}

TEST_F(ListsPage, PreviewFollowsTheChoiceAndGoesWithTheClose) {
    make_star(*animals[0]);
    make_star(*animals[1]);
    open_page(ReportListPanel::star_kind);
    page().process();
    ASSERT_NE(page().selected_unit, 0);
    EXPECT_EQ(page().preview_unit, page().selected_unit);
    EXPECT_NE(page().preview_object, nullptr);
    // Only the row is changed; the tick derives the unit from it and then brings the preview into
    // line.
    page().star_row = 2;
    page().process();
    EXPECT_EQ(page().preview_unit, page().selected_unit);
    EXPECT_NE(page().preview_object, nullptr);
    page().select_kind(ReportListPanel::balloon_kind);
    page().process();
    page().close();
    EXPECT_EQ(page().preview_object, nullptr);
    page().open();
    EXPECT_EQ(page().preview_object, nullptr) << "nothing until it is built again";
}

TEST_F(ListsPage, ARemovedAnimalLeavesTheListsAtOnce) {
    make_star(*animals[0]);
    open_page(ReportListPanel::star_kind);
    page().process();
    ASSERT_EQ(page().selected_unit, animals[0]->id);
    // Taken before the removal, because animals[0] must not be read afterwards.
    const int16_t id = int16_t(animals[0]->id);
    zoo_remove_unit(*zoo, *animals[0], false, false);
    ASSERT_EQ(unit_array.get(id), nullptr);
    // A single tick has to drop the row, the selection and the preview together, as all three
    // referred to the removed animal.
    page().process();
    EXPECT_TRUE(page().star_rows.empty());
    EXPECT_EQ(page().selected_unit, 0);
    EXPECT_EQ(page().preview_object, nullptr);
}

} // namespace
