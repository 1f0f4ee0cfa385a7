// Advice: entries from their rows, the highest true condition, the ten arguments, the wish-list entries,
// the housed rule, the bubble filter, no-text mode and the sort.
#include "data/game_play_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/expression_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A unit whose answers the test sets.
struct Unit : AdviceUnit {
    // By default this is a male animal of subspecies 1 with land model 1, in a cage where nothing
    // is lacking. A test changes just the answers it is about.
    int kind = advice_animal;
    std::string name = "Stripes";
    char sex = 'M';
    // The slots hold subspecies numbers, which supply text arguments five and six; 0 stands for no
    // relation and leaves the argument empty.
    int sub = 1, model = 1, slots[2] = {0, 0}, human = 0;
    bool cage = true, tank = false;
    int tank_type = 0;
    // A comfort of 50 is low enough for terrain wishes, which still appear at 80 and are gone at
    // 80.5.
    float water_share = 100, height_range = 0, comfort = 50;
    std::vector<int> lacking_items, lacking_terrains;

    int advice_kind() const override { return kind; }
    const char* display_name() const override { return name.c_str(); }
    char gender() const override { return sex; }
    // Conditions are evaluated against this pointer. The rows in these tests use the constants 0
    // and 1 as conditions, so their results don't depend on the unit behind it.
    const void* expression_context() const override { return this; }
    int subspecies() const override { return sub; }
    int species_model() const override { return model; }
    int relation_slot(int k) const override { return slots[k]; }
    int human_type() const override { return human; }
    bool in_cage() const override { return cage; }
    bool in_tank() const override { return tank; }
    int tank_kind() const override { return tank_type; }
    // The same share is returned whatever the argument, so a test sets one number for all
    // questions about water.
    float cage_water_share(int) const override { return water_share; }
    float cage_height_range() const override { return height_range; }
    // Item types are listed by their catalogue number. With the list empty nothing is lacking, and
    // a LikeItem entry then has no item to wish for.
    bool enclosure_lacks_item_type(int t) const override {
        return std::find(lacking_items.begin(), lacking_items.end(), t) != lacking_items.end();
    }
    bool enclosure_lacks_terrain(int t) const override {
        return std::find(lacking_terrains.begin(), lacking_terrains.end(), t) != lacking_terrains.end();
    }
    float terrain_comfort() const override { return comfort; }
};

// Advice draws on several global catalogues, so SetUp fills small versions of them first. A test
// then changes the unit or the species, calls load() for the advice rows, and reads the outcome
// through collect(), which returns the finished and sorted lines.
class Advice : public ::testing::Test {
protected:
    void SetUp() override {
        species_res.subspecies.reset(2);
        SubspeciesInfo* zebra = species_res.get_subspecies(1);
        std::strcpy(zebra->name, "ZEBRA");
        std::strcpy(zebra->title, "Plains Zebra");
        // The fraction matters: argument nine prints it cut to 20, while a water share of 20 still
        // counts as too low because it is compared with 20.6.
        zebra->best_water_percentage = 20.6f;
        // The second subspecies exists to be named through a relation slot.
        std::strcpy(species_res.get_subspecies(2)->title, "Giraffe");
        // Item types 1-3 of class 1 (plants), 4 of class 2 (toys).
        const test::ItemCatalogueBuilder catalogue(4, 0);
        const char* titles[] = {"Acacia", "Baobab", "Palm", "Ball"};
        for (int i = 1; i <= 4; ++i) {
            catalogue.type(i).title = titles[i - 1];
            catalogue.type(i).item_class = i < 4 ? 1 : 2;
        }
        // Terrains 1 (class 1 "Grass") and 2 (class 2 "Sand").
        terrain_res.classes.reset(2);
        std::strcpy(terrain_res.classes.get(1)->display_name, "Grass");
        std::strcpy(terrain_res.classes.get(2)->display_name, "Sand");
        terrain_res.terrains.resize(2);
        // Terrain numbers count from 1 but the vector from 0, so terrain 1 is element 0. The texts
        // show the name of the terrain's class, not of the terrain.
        terrain_res.terrains[0].terrain_class = 1;
        terrain_res.terrains[1].terrain_class = 2;
        model_species_res.init_records(3); // 1 land, 2 marine, 3 amphibious
        model_species_res.get(2)->marine = 1;
        model_species_res.get(3)->amphibious = 1;
        // These two limits divide the ground height for argument ten: up to 10 gives 1, up to 20
        // gives 2, and above that 3.
        dir.write("RESOURCE/GAMEPLAY.RES",
                  test::pack_image({{"UANIMAL", test::crlf("{UANIMAL}\n[StifLvlL]10.0\n[StifLvlH]20.0\n")}}));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    }
    void TearDown() override {
        // The advice goes first, then the catalogues in the reverse of the order SetUp filled
        // them. They are globals, so whatever stayed would be seen by the next test.
        advice_res.deinit();
        game_play_res.release();
        model_species_res.deinit();
        terrain_res.deinit();
        item_res.deinit();
        species_res.deinit();
    }
    // Called after SetUp has filled the other catalogues. A row's bubble name is turned into a
    // category number during this init(), so tests that use bubbles fill that catalogue
    // beforehand.
    void load(const std::vector<test::TableRow>& rows) {
        test::write_std_set(dir, {{"ADVICE", test::table_image(advice_columns, rows)}});
        test::with_std_set([] { advice_res.init(); });
    }
    static test::TableRow row(const std::string& kind, const std::string& text, const std::string& priority = "1",
                              std::map<std::string, std::string> more = {}) {
        test::TableRow r = {{"KIND", kind}, {"TEXT1", text}, {"PRIORITY", priority}};
        // Assignment replaces, so an entry in more can override the kind, text or priority given
        // above as well as add columns.
        for (auto& [k, v] : more) r[k] = v;
        return r;
    }
    // A bubble of 0 means no filter. With no_text the lines are still found and ordered, but their
    // texts stay empty.
    std::vector<AdviceLine> collect(const Unit& unit, int bubble = 0, bool no_text = false) {
        std::vector<AdviceLine> list;
        advice_res.collect_advice(list, unit, bubble, no_text);
        return list;
    }
    // As members, the script support and the directory are constructed before SetUp and destroyed
    // after TearDown, so they are there both while rows are loaded and while the advice is
    // released.
    UnitScriptsInstalled expressions;
    test::TempGameDir dir;
    Unit zebra;
};

TEST_F(Advice, RowsBecomeEntries) {
    // The second row spells its kind and subkind in lower case. Unlike bubble names, these must
    // match exactly; the row is kept as an entry but both values become 0.
    load({row("ANIMAL", "Give %1s ", "5",
              {{"SUBKIND", "LikeItem"}, {"TEXT2", "more room."}, {"COND1", "1"}, {"COND3", "1"}}),
          row("visitor", "x", "1", {{"SUBKIND", "likeitem"}})});
    const AdviceEntry* e = advice_res.get(1);
    EXPECT_EQ(e->kind, advice_animal);
    EXPECT_EQ(e->sub_kind, advice_like_item);
    EXPECT_EQ(e->priority, 5);
    EXPECT_EQ(e->text, "Give %1smore room."); // each part without trailing blanks
    EXPECT_EQ(e->condition_count, 1);         // a blank condition ends the list
    EXPECT_EQ(advice_res.get(2)->kind, 0);
    EXPECT_EQ(advice_res.get(2)->sub_kind, 0);
    EXPECT_EQ(advice_res.find_by_sub_kind(advice_like_item), e);
    // A sub kind that no entry has gives null, so callers must check the result.
    EXPECT_EQ(advice_res.find_by_sub_kind(advice_very_tired), nullptr);
}

struct LevelCase {
    const char* name;
    const char *c1, *c2, *c3;
    int level;
};

class AdviceLevels : public Advice, public ::testing::WithParamInterface<LevelCase> {};

// The level is the zero-based position of the last condition that is true. With 1, 0, 1 it is 2:
// the false one in the middle does not end the search. When none is true the level is -1 and the
// entry gives no line.
TEST_P(AdviceLevels, HighestTrueCondition) {
    load(
        {row("ANIMAL", "Hungry", "1", {{"COND1", GetParam().c1}, {"COND2", GetParam().c2}, {"COND3", GetParam().c3}})});
    EXPECT_EQ(advice_res.highest_true_condition(*advice_res.get(1), &zebra), GetParam().level);
    std::vector<AdviceLine> list = collect(zebra);
    if (GetParam().level < 0) {
        EXPECT_TRUE(list.empty());
    } else {
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].level, GetParam().level);
    }
}

INSTANTIATE_TEST_SUITE_P(Conditions, AdviceLevels,
                         ::testing::Values(LevelCase{"FirstAndThird", "1", "0", "1", 2},
                                           LevelCase{"OnlyFirst", "1", "0", "0", 0},
                                           LevelCase{"OnlySecond", "0", "1", "0", 1},
                                           LevelCase{"None", "0", "0", "0", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Advice, TenArgumentsOfAnAnimal) {
    load({row("ANIMAL", "%1s %2?{he|she} %4s [%5s|%6s|%7d] %8d %9d %10d", "1", {{"COND1", "1"}})});
    // Relation slot 0 names subspecies 2 and slot 1 stays 0, so one argument is filled and its
    // neighbour is left empty.
    zebra.slots[0] = 2;
    zebra.water_share = 20; // below 20.6
    zebra.height_range = 15;
    std::vector<AdviceLine> list = collect(zebra);
    ASSERT_EQ(list.size(), 1u);
    // From the left: the name; "he" for gender M; the title of subspecies 1; Giraffe from slot 0,
    // nothing from slot 1, and 0 for argument seven; 1 because the water share 20 is below 20.6;
    // 20 as the wanted share without its fraction; and 2 because height 15 lies between the limits
    // 10 and 20.
    EXPECT_STREQ(list[0].text, "Stripes he Plains Zebra [Giraffe||0] 1 20 2");
}

struct HeightCase {
    float range;
    bool in_cage;
    int expected;
};

class AdviceHeight : public Advice, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(AdviceHeight, ArgumentTenByGroundHeight) {
    load({row("ANIMAL", "%10d", "1", {{"COND1", "1"}})});
    zebra.height_range = GetParam().range;
    zebra.cage = GetParam().in_cage;
    std::vector<AdviceLine> list = collect(zebra);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::string(list[0].text), std::to_string(GetParam().expected));
}

// Both limits belong to the lower level: 10.0 is still 1 and 20.0 still 2, while half a unit more
// moves up. Outside a cage the height is ignored, so 30.0 gives 1.
INSTANTIATE_TEST_SUITE_P(Levels, AdviceHeight,
                         ::testing::Values(HeightCase{10.0f, true, 1}, HeightCase{10.5f, true, 2},
                                           HeightCase{20.0f, true, 2}, HeightCase{20.5f, true, 3},
                                           HeightCase{30.0f, false, 1}));

TEST_F(Advice, TextsAreFormatsAndNamesOnlyArguments) {
    load({row("ANIMAL", "Look at %1s.", "1", {{"COND1", "1"}})});
    // A name made of format signs has to come out letter for letter. If the finished text were
    // formatted a second time, the %1s inside the name would be expanded again.
    zebra.name = "%s%n%1s";
    std::vector<AdviceLine> list = collect(zebra);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, "Look at %s%n%1s.");
}

TEST_F(Advice, ResultsAreCutAt512) {
    load({row("ANIMAL", "%1s", "1", {{"COND1", "1"}})});
    // The name alone is longer than a line can hold, so the text must be cut while it is being
    // filled in.
    zebra.name = std::string(600, 'z');
    std::vector<AdviceLine> list = collect(zebra);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_LE(std::strlen(list[0].text), AdviceLine::text_max);
}

TEST_F(Advice, KindTextAndBubbleFilter) {
    // The bubble names are the thought-bubble catalogue's: FOOD is its category 3, PLAY its category 5.
    thought_bubble_res.categories = std::make_unique<BubbleCategory[]>(5);
    // The array counts from 0 and the categories from 1, so FOOD at index 2 is category 3, the
    // number passed to collect() below.
    const char* const names[] = {"SLEEP", "DRINK", "FOOD", "WASH", "PLAY"};
    for (int i = 0; i < 5; ++i) std::strcpy(thought_bubble_res.categories[i].name, names[i]);
    thought_bubble_res.category_count = 5;
    load({row("ANIMAL", "Food", "1", {{"COND1", "1"}, {"BUBBLE", "FOOD"}}),
          row("ANIMAL", "Play", "1", {{"COND1", "1"}, {"BUBBLE", "PLAY"}}),
          row("ANIMAL", "Plain", "1", {{"COND1", "1"}}), row("ANIMAL", "", "1", {{"COND1", "1"}}),
          row("VISITOR", "Visitor", "1", {{"COND1", "1"}})});
    // The catalogue can go before the advice is collected: load() has already replaced the bubble
    // names with category numbers, and the filter compares those.
    thought_bubble_res.deinit();
    EXPECT_EQ(collect(zebra).size(), 3u); // all but the empty text and the visitor's
    // A filter also drops entries that have no bubble at all, so "Plain" is missing here although
    // it is an animal's entry and its condition holds.
    std::vector<AdviceLine> food = collect(zebra, 3);
    ASSERT_EQ(food.size(), 1u);
    EXPECT_EQ(food[0].entry, 1);
}

TEST_F(Advice, SortedByPriorityThenTextAnyCase) {
    // The highest priority leads, so "zoo" with 9 comes before texts that precede it in the
    // alphabet. The three with priority 1 are then ordered by text, ignoring case.
    load({row("ANIMAL", "banana", "1", {{"COND1", "1"}}), row("ANIMAL", "Apple", "1", {{"COND1", "1"}}),
          row("ANIMAL", "zoo", "9", {{"COND1", "1"}}), row("ANIMAL", "cherry", "1", {{"COND1", "1"}})});
    std::vector<AdviceLine> list = collect(zebra);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[0].text, "zoo");
    EXPECT_STREQ(list[1].text, "Apple");
    EXPECT_STREQ(list[2].text, "banana");
    EXPECT_STREQ(list[3].text, "cherry");

    std::vector<AdviceLine> bare = collect(zebra, 0, true);
    ASSERT_EQ(bare.size(), 4u);
    // With texts left out, priority alone decides: entry 3 has the 9, and the other three are
    // tied. Their order below holds only if the sort keeps equal lines as they were visited.
    EXPECT_EQ(bare[0].entry, 3);
    for (const AdviceLine& l : bare) EXPECT_STREQ(l.text, "");
    // Equal texts keep the visiting order, last entry first.
    EXPECT_EQ(bare[1].entry, 4);
    EXPECT_EQ(bare[2].entry, 2);
    EXPECT_EQ(bare[3].entry, 1);
}

TEST_F(Advice, LikeItemListsEachClassTwice) {
    load({row("ANIMAL", "%1s wants a %3s.", "2", {{"SUBKIND", "LikeItem"}})});
    SubspeciesInfo* z = species_res.get_subspecies(1);
    z->liked_item_count = 4;
    // The item type sits above the lowest bit, so type n is stored as n * 2 with that bit clear:
    // 2, 4, 6 and 8 are types 1 to 4.
    for (int i = 0; i < 4; ++i) z->liked_items[i].type_and_count = uint16_t((i + 1) * 2);
    zebra.lacking_items = {1, 2, 3, 4};
    std::vector<AdviceLine> list = collect(zebra);
    // All four items are liked and lacking, but a class gives at most two lines. Acacia and Baobab
    // use up class 1, Palm is its third and is dropped, and Ball is the first of class 2.
    // Priorities are equal, so the lines come in text order, which puts Ball between the two
    // plants.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0].text, "Stripes wants a Acacia.");
    EXPECT_STREQ(list[1].text, "Stripes wants a Ball.");
    EXPECT_STREQ(list[2].text, "Stripes wants a Baobab.");
    // The row has no conditions, yet it gives lines: a wish-list entry depends on what is lacking,
    // and its lines carry level 0.
    for (const AdviceLine& l : list) EXPECT_EQ(l.level, 0);
}

TEST_F(Advice, LikeTerrainTail) {
    load({row("ANIMAL", "%1s would like more ground:", "2", {{"SUBKIND", "LikeTxtu"}})});
    SubspeciesInfo* z = species_res.get_subspecies(1);
    z->liked_terrain_count = 2;
    // A terrain number with its wanted share as a fraction: 0.4 is printed as 40%.
    z->liked_terrains[0] = {1, 0.4f};
    z->liked_terrains[1] = {2, 0.6f};
    zebra.lacking_terrains = {1, 2};
    std::vector<AdviceLine> list = collect(zebra);
    // Unlike items, which take a line apiece, all lacking terrains are joined to the end of a
    // single line.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, "Stripes would like more ground: 40% Grass,  60% Sand.");
    // Just above the limit of 80 the wish disappears, although both terrains are still lacking.
    zebra.comfort = 80.5f;
    EXPECT_TRUE(collect(zebra).empty());
}

struct HousedCase {
    const char* name;
    int model;
    bool cage, tank;
    int tank_kind;
    bool housed;
};

class AdviceHoused : public Advice, public ::testing::WithParamInterface<HousedCase> {};

TEST_P(AdviceHoused, WishListsOnlyForHousedAnimals) {
    load({row("ANIMAL", "wants %3s", "2", {{"SUBKIND", "LikeItem"}})});
    SubspeciesInfo* z = species_res.get_subspecies(1);
    z->liked_item_count = 1;
    // The value 2 is item type 1, the one listed as lacking, so there is a wish to report and
    // housing alone decides whether it appears.
    z->liked_items[0].type_and_count = 2;
    zebra.lacking_items = {1};
    zebra.model = GetParam().model;
    zebra.cage = GetParam().cage;
    zebra.tank = GetParam().tank;
    zebra.tank_type = GetParam().tank_kind;
    EXPECT_EQ(collect(zebra).size(), GetParam().housed ? 1u : 0u);
}

// A land animal is housed in a cage and a marine one in a tank, not the other way round. An
// amphibious one may have either, but its tank must be of kind 0; kind 1 serves the marine animal
// and not this one. With neither cage nor tank no wish is listed.
INSTANTIATE_TEST_SUITE_P(Habitats, AdviceHoused,
                         ::testing::Values(HousedCase{"LandInCage", 1, true, false, 0, true},
                                           HousedCase{"LandInTank", 1, false, true, 0, false},
                                           HousedCase{"MarineInTank", 2, false, true, 1, true},
                                           HousedCase{"MarineInCage", 2, true, false, 0, false},
                                           HousedCase{"AmphibiousInCage", 3, true, false, 0, true},
                                           HousedCase{"AmphibiousWalledTank", 3, false, true, 0, true},
                                           HousedCase{"AmphibiousOtherTank", 3, false, true, 1, false},
                                           HousedCase{"Loose", 1, false, false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The level of the first line without texts, as the thought-balloon counts read it, against the list
// itself: priorities, ties in the visiting order (last entry first), the bubble filter and wish lists.
struct FirstLineCase {
    const char* name;
    std::vector<test::TableRow> rows;
    // The category number to filter by, or 0 for all entries.
    int bubble;
    bool housed;
    float terrain_comfort;
    int level; // -1: no line
};

class AdviceFirstLine : public Advice, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(AdviceFirstLine, IsTheFirstLineOfTheList) {
    // FOOD is the thought-bubble catalogue's category 1, PLAY its category 2.
    thought_bubble_res.categories = std::make_unique<BubbleCategory[]>(2);
    std::strcpy(thought_bubble_res.categories[0].name, "FOOD");
    std::strcpy(thought_bubble_res.categories[1].name, "PLAY");
    thought_bubble_res.category_count = 2;
    // The two bubble names are needed just for this load, so the catalogue is released straight
    // afterwards.
    load(GetParam().rows);
    thought_bubble_res.deinit();
    SubspeciesInfo* z = species_res.get_subspecies(1);
    // One liked item and one liked terrain, both lacking, so a wish-list entry in any case can
    // give a line if housing and comfort allow it.
    z->liked_item_count = 1;
    z->liked_items[0].type_and_count = 2;
    z->liked_terrain_count = 1;
    z->liked_terrains[0] = {1, 1.0f};
    zebra.lacking_items = {1};
    zebra.lacking_terrains = {1};
    // Model 1 is a land animal and the unit has no tank, so the cage flag settles whether it is
    // housed.
    zebra.cage = GetParam().housed;
    zebra.comfort = GetParam().terrain_comfort;
    // Collected without texts because first_level() works that way: equal priorities are then
    // settled by visiting order and not by the alphabet.
    const std::vector<AdviceLine> list = collect(zebra, GetParam().bubble, true);
    EXPECT_EQ(list.empty() ? -1 : list[0].level, GetParam().level);
    // The direct answer has to equal the one taken from the full list, including -1 when there is
    // no line.
    EXPECT_EQ(advice_res.first_level(zebra, GetParam().bubble), GetParam().level);
    // Without a wish list among the entries, the same level from their conditions and the unit's context.
    std::vector<uint16_t> entries;
    advice_res.line_order(zebra.kind, GetParam().bubble, entries);
    // Wish lists depend on the enclosure and comfort of the unit, which conditions alone cannot
    // express. Entries that include one therefore cannot be turned into steps.
    const bool wishes = std::any_of(entries.begin(), entries.end(), [](uint16_t i) {
        const int s = advice_res.get(i)->sub_kind;
        return s == advice_like_item || s == advice_like_terrain;
    });
    // The vector starts with a leftover step on purpose. condition_steps() must clear it in both
    // outcomes, or the null condition would stay among the steps.
    std::vector<AdviceStep> steps = {{nullptr, 1}};
    EXPECT_EQ(advice_res.condition_steps(entries, steps), !wishes);
    if (wishes) {
        EXPECT_TRUE(steps.empty());
        return;
    }
    AdviceLevelBatch batch;
    const void* context = zebra.expression_context();
    // compute() takes an array of contexts and its length; the address of a single pointer serves
    // as an array of one.
    batch.compute(steps, &context, 1);
    EXPECT_EQ(batch.levels(), std::vector<int8_t>{int8_t(GetParam().level)});
}

// A free function, because the parameter lists below are built outside the fixture, where its
// protected row() cannot be reached. The text is the same "t" in these rows, so it cannot settle a
// tie.
test::TableRow advice_row(const char* priority, std::map<std::string, std::string> more) {
    test::TableRow r = {{"KIND", "ANIMAL"}, {"TEXT1", "t"}, {"PRIORITY", priority}};
    for (auto& [k, v] : more) r[k] = v;
    return r;
}

// The levels tell which entry won. In HighestPriorityFirst the entry with priority 5 has three
// true conditions and gives 2, where the other would give 0. In EqualPrioritiesTakeTheLastEntry
// the second entry is visited first and gives 0, where the first would give 1. In the wish-list
// cases 0 means the wish was taken and 1 that the search moved on to the plain entry.
INSTANTIATE_TEST_SUITE_P(
    Lines, AdviceFirstLine,
    ::testing::Values(
        FirstLineCase{"NoneHolds", {advice_row("3", {{"COND1", "0"}})}, 0, true, 90, -1},
        FirstLineCase{
            "HighestPriorityFirst",
            {advice_row("5", {{"COND1", "1"}, {"COND2", "1"}, {"COND3", "1"}}), advice_row("2", {{"COND1", "1"}})},
            0,
            true,
            90,
            2},
        FirstLineCase{"AHigherPriorityThatFailsIsPassed",
                      {advice_row("2", {{"COND1", "1"}, {"COND2", "1"}}), advice_row("7", {{"COND1", "0"}})},
                      0,
                      true,
                      90,
                      1},
        FirstLineCase{"EqualPrioritiesTakeTheLastEntry",
                      {advice_row("4", {{"COND1", "1"}, {"COND2", "1"}}), advice_row("4", {{"COND1", "1"}})},
                      0,
                      true,
                      90,
                      0},
        FirstLineCase{"BubbleFilter",
                      {advice_row("1", {{"COND1", "1"}, {"BUBBLE", "FOOD"}}),
                       advice_row("9", {{"COND1", "1"}, {"COND2", "1"}, {"BUBBLE", "PLAY"}})},
                      1,
                      true,
                      90,
                      0},
        FirstLineCase{"AnEmptyTextGivesNoLine",
                      {advice_row("1", {{"COND1", "1"}}), {{"KIND", "ANIMAL"}, {"PRIORITY", "9"}, {"COND1", "1"}}},
                      0,
                      true,
                      90,
                      0},
        FirstLineCase{
            "AnotherKindGivesNoLine", {{{"KIND", "VISITOR"}, {"TEXT1", "v"}, {"COND1", "1"}}}, 0, true, 90, -1},
        FirstLineCase{"AWishListOfAHousedAnimal",
                      {advice_row("1", {{"COND1", "1"}, {"COND2", "1"}}), advice_row("6", {{"SUBKIND", "LikeItem"}})},
                      0,
                      true,
                      90,
                      0},
        FirstLineCase{"NoWishListForALooseAnimal",
                      {advice_row("1", {{"COND1", "1"}, {"COND2", "1"}}), advice_row("6", {{"SUBKIND", "LikeItem"}})},
                      0,
                      false,
                      90,
                      1},
        FirstLineCase{"TerrainWishWhenComfortIsLow",
                      {advice_row("1", {{"COND1", "1"}, {"COND2", "1"}}), advice_row("6", {{"SUBKIND", "LikeTxtu"}})},
                      0,
                      true,
                      80,
                      0},
        FirstLineCase{"NoTerrainWishWhenComfortIsHigh",
                      {advice_row("1", {{"COND1", "1"}, {"COND2", "1"}}), advice_row("6", {{"SUBKIND", "LikeTxtu"}})},
                      0,
                      true,
                      80.5f,
                      1}),
    [](const auto& info) { return std::string(info.param.name); });

// A condition over numbers: holds for those it accepts, and counts the numbers it was asked about.
class NumberCondition : public Condition {
public:
    explicit NumberCondition(bool (*accepts)(int)) : accepts(accepts) {}
    // The context is read as a pointer to int, so this condition may be used only with contexts
    // that point to integers.
    double evaluate_for(const void* object) override {
        ++asked;
        return accepts(*static_cast<const int*>(object)) ? 1.0 : 0.0;
    }
    // The base class requires the pair and flag forms as well. They answer 0 and are left out of
    // the count, so asked covers single-object questions alone.
    double evaluate_for_pair(const void*, const void*) override { return 0; }
    double evaluate_flag(uint8_t) override { return 0; }
    int asked = 0;

private:
    bool (*accepts)(int);
};

// Many units at once: each takes the level of the first step that holds for it, and a unit with a level is
// asked no further.
TEST(AdviceBatch, EachUnitTakesItsFirstHoldingStep) {
    NumberCondition threes([](int n) { return n % 3 == 0; }), evens([](int n) { return n % 2 == 0; }),
        big([](int n) { return n > 6; });
    // The order of the steps decides, not the size of the level: 6 is divisible by three and even,
    // and takes 2 from the first step.
    const std::vector<AdviceStep> steps = {{&threes, 2}, {&evens, 0}, {&big, 1}};
    const std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<const void*> contexts;
    // The loop variable must be a reference, so that the stored addresses are those of the
    // vector's elements. The vector must then stay unchanged while the contexts are in use.
    for (const int& n : numbers) contexts.push_back(&n);
    AdviceLevelBatch batch;
    batch.compute(steps, contexts.data(), contexts.size());
    EXPECT_EQ(batch.levels(), (std::vector<int8_t>{-1, 0, 2, 0, -1, 2, 1, 0, 2, 0, 1, 2}));
    // All 12 numbers meet the first step, and 3, 6, 9 and 12 get their level there. The other 8 go
    // on to the second, where 2, 4, 8 and 10 drop out. That leaves 1, 5, 7 and 11 for the last,
    // which accepts 7 and 11; 1 and 5 end at -1.
    EXPECT_EQ(threes.asked, 12);
    EXPECT_EQ(evens.asked, 8);
    EXPECT_EQ(big.asked, 4);
    // A batch again: shorter, and without steps.
    batch.compute(steps, contexts.data() + 6, 3);
    EXPECT_EQ(batch.levels(), (std::vector<int8_t>{1, 0, 2}));
    // With no steps nothing can hold, but there is still one level per unit, each -1.
    batch.compute({}, contexts.data(), 2);
    EXPECT_EQ(batch.levels(), (std::vector<int8_t>{-1, -1}));
}

TEST_F(Advice, StaffTakeTheirHumanTypeAndVisitorsNothing) {
    load({row("VISITOR", "[%4s]%9d", "1", {{"COND1", "1"}})});
    Unit visitor;
    // The unit keeps its default subspecies 1, which has a title and a wanted water share. The
    // empty brackets and the 0 show that neither is used once the kind is a visitor.
    visitor.kind = advice_visitor;
    std::vector<AdviceLine> list = collect(visitor);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, "[]0");
}

} // namespace
