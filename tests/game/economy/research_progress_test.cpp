/*
 * Checks how a firm answers for a research topic: a percentage while managers work on it, or a
 * marker for free, unavailable or not being researched. The fixture fills the global resource
 * tables, adds one zoo and one firm, and each test then changes one influence: player unlocks, a
 * scenario's lists, manager slots, the front end or the park view. Managers reach the firm through
 * the zoo's staff list, so a test hires them before it asks. The counting tests build on the same
 * answers. As all this state is global, teardown empties it between tests.
 */
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/living/disease_res.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_codes.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_data.h"
#include "game/interface_side.h"
#include "game/shell/game.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/fake_units.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <cstring>

namespace {

enum Kind { subspecies = 0, disease = 1, education = 2, goods = 3, item = 4 };
// Progress itself runs from 0 to 100, so the markers lie outside it: 101 sorts with the complete
// topics in a test for at least 100, while -1 and -2 fall below any real progress.
constexpr float free_topic = 101.0f, not_here = -2.0f, nobody = -1.0f;

// Reports the front end as showing for as long as it is installed. Tests install it through a
// scoped object, so the override ends with the test body.
class FrontEnd : public InterfaceSide {
public:
    bool front_end_open() override { return open; }
    bool open = true;
};

// A park view whose research switch is on, installed in the same scoped way as FrontEnd.
class AllResearch : public ParkViewShell {
public:
    bool all_research() override { return true; }
};

// Subspecies 1 free, 2 needing research, 3 locked, 4 needing research but researched in this game; an
// education topic and a disease of each kind; goods 1 a food needing research from level 3, 2 a free food,
// 3 a drink needing research; items: a shop variant, its pattern and a variant without one, a pattern naming
// itself, a fence post and a shop needing research.
class Research : public test::Economy {
protected:
    void SetUp() override {
        test::Economy::SetUp();
        species_res.subspecies.reset(4);
        name_subspecies(1, "LION", 0.0f, 0);
        name_subspecies(2, "TIGER", 5.0f, 0);
        name_subspecies(3, "SNOWCAT", 5.0f, 1);
        name_subspecies(4, "OKAPI", 5.0f, 0);
        // Subspecies 4 has a research amount of 5, so only this entry makes it free. The list
        // takes the id by address, hence the named variable.
        const uint16_t researched = 4;
        game.researched_species.add(&researched);

        disease_res.table.reset(2);
        // Entry 1 keeps the amount that reset gives it and serves as the free topic; entry 2 is
        // the one that needs research. Education below follows the same pattern.
        disease_res.table.get(2)->research_speed = 3.0f;
        education_res.programmes.reset(2);
        education_res.programmes.get(2)->research_speed = 3.0f;
        goods_res.goods.reset(3);
        set_goods(1, goods_food, 3, 5.0f);
        set_goods(2, goods_food, 0, 0.0f);
        set_goods(3, goods_drink, 0, 5.0f);

        // The part of the name before the underscore ties a variant to its pattern: WOOD_X1 has no
        // amount of its own but answers -1, because WOOD_P1 needs research. IRON_X1 finds no
        // IRON_P1 and falls back on its own data, which gives 101.
        test::ItemCatalogueBuilder items(50, 7);
        items.item(1, "WOOD_P1", item_class_fence, 10, 1, 1).research_speed = 5.0f;
        items.item(2, "WOOD_X1", item_class_fence, 10, 1, 1); // shares the pattern's research
        items.item(3, "IRON_X1", item_class_fence, 10, 1, 1); // no IRON_P1
        // The pattern looked up for this item is the item itself, so the lookup has to end there
        // and use its amount of 5.
        items.item(4, "GOLD_P1", item_class_fence, 10, 1, 1).research_speed = 5.0f;
        items.item(5, "POST_X1", item_class_fence, item_type_fence_post, 1, 1);
        items.item(6, "FOOD_STAND", 1, 11, 2, 2).research_speed = 5.0f;
        items.item(7, "GIFT_SHOP", 1, 12, 2, 2);

        group_array.add(1000.0f);
        zoo = zoo_list.add(nullptr, 1, 8, 8);
        firm = firm_array.add(1, "Park");
    }
    // Runs before the fixture's members are destroyed, so the fake units are still installed while
    // the zoo list is cleared. Anything a test sets in a global, such as the unlocks or the
    // scenario level, must be reset here or the next test inherits it.
    void TearDown() override {
        test::Economy::TearDown();
        zoo_list.clear();
        species_res.deinit();
        disease_res.deinit();
        education_res.deinit();
        goods_res.deinit();
        item_res.deinit();
        scenario_res.deinit();
        player_data.clear();
        game.researched_species.clear(1);
        game.scenario_level = game.scenario_variant = 0;
        game.scenario_result = 0;
    }

    // The assertion leaves only this helper, not the calling test, and it needs a void return
    // type. A flags value of 1 marks the subspecies as locked.
    static void name_subspecies(int s, const char* name, float research, uint8_t flags) {
        SubspeciesInfo* entry = species_res.get_subspecies(s);
        ASSERT_NE(entry, nullptr);
        SubspeciesInfo& info = *entry;
        std::strncpy(info.name, name, sizeof info.name - 1);
        info.research_speed = research;
        info.flags = flags;
    }
    // The record is used without a null check, so g must lie within the 1 to 3 that SetUp
    // reserved.
    static void set_goods(int g, uint8_t kind, uint8_t min_level, float research) {
        GoodsInfo& info = *goods_res.get_goods(g);
        info.kind = kind;
        info.min_level = min_level;
        info.research_speed = research;
    }
    // A scenario of level 2 running (variant 1) with these lists.
    ScenarioInfo& run_scenario() {
        // Level 2 with variant 1 selects record 3, so the table must be long enough to hold it.
        // Resize before taking the reference, since growing the table could move the records.
        scenario_res.scenarios.resize(6);
        ScenarioInfo& s = scenario_res.scenarios[3];
        s.level = 2;
        game.scenario_level = 2;
        game.scenario_variant = 1;
        return s;
    }
    // A manager of the zoo with research slots.
    test::FakeUnit& manager(uint16_t id, std::vector<ManagerResearchSlot> slots) {
        // A slot lists kind, id, percentage and whether it is active. Registering the unit is not
        // enough: without the staff list entry below, the firm would not find this manager.
        test::FakeUnit& u = units.add(id, UnitKind::staff);
        u.research = std::move(slots);
        zoo->list(list_staff).add(&id);
        return u;
    }
    float answer(int kind, int id) const { return firm->research_progress(kind, id); }

    // Both point into global lists that own the objects; the zoo pointer is dead once TearDown has
    // cleared zoo_list.
    Zoo* zoo = nullptr;
    Firm* firm = nullptr;
    test::FakeUnits units;
    // Declared after units so that it is destroyed first and the fakes are uninstalled before they
    // go away.
    test::InstalledUnits scope{units};
};

struct Case {
    const char* name;
    int kind;
    int id;
    float expected;
};

// A free game without managers.
constexpr Case free_game[] = {
    {"subspecies without research amount", subspecies, 1, free_topic},
    {"subspecies needing research", subspecies, 2, nobody},
    {"locked subspecies not unlocked", subspecies, 3, not_here},
    {"subspecies researched in this game", subspecies, 4, free_topic},
    {"disease without research amount", disease, 1, free_topic},
    {"disease needing research", disease, 2, nobody},
    {"education without research amount", education, 1, free_topic},
    {"education needing research", education, 2, nobody},
    {"goods of a high level outside a scenario", goods, 1, nobody},
    {"free goods", goods, 2, free_topic},
    {"pattern item", item, 1, nobody},
    {"shop variant answers as its pattern", item, 2, nobody},
    {"variant whose pattern is missing", item, 3, free_topic},
    {"pattern naming itself", item, 4, nobody},
    {"fence post keeps its own answer", item, 5, free_topic},
    {"item needing research", item, 6, nobody},
    {"item without research amount", item, 7, free_topic},
};

// Exact float comparison is fine because the markers are returned as constants, not computed.
TEST_F(Research, AFreeGameAnswersByResearchAmountsLocksAndResearchedSpecies) {
    for (const Case& c : free_game) EXPECT_EQ(answer(c.kind, c.id), c.expected) << c.name;
}

TEST_F(Research, AnUnlockedSubspeciesAndAGrantedItemAreFree) {
    player_data.unlocked_subspecies = {3};
    // The grant covers item 6 alone; item 1 has the same research amount and still answers -1.
    player_data.granted_items = {6};
    EXPECT_EQ(answer(subspecies, 3), free_topic);
    EXPECT_EQ(answer(item, 6), free_topic);
    EXPECT_EQ(answer(item, 1), nobody) << "not granted";
}

// Scenario lists override the free-game rules: subspecies 3 is free despite its lock, and
// subspecies 4 is unavailable although researched. Goods 1 needs level 3 against the scenario's 2,
// so it answers -2, while goods 2 with level 0 passes and is free.
TEST_F(Research, AScenarioDecidesByItsListsAndGoodsLevel) {
    ScenarioInfo& s = run_scenario();
    s.subspecies = {1, 3};
    s.research_subspecies = {2};
    s.items = {6};
    s.research_items = {1};
    // Item 7 is in neither list, so its 40 percent must not show: availability is settled before
    // progress.
    manager(5, {{item, 7, 40.0f, true}});
    const Case cases[] = {
        {"free subspecies, even a locked one", subspecies, 3, free_topic},
        {"subspecies to research", subspecies, 2, nobody},
        {"subspecies not listed, even researched ones", subspecies, 4, not_here},
        {"goods above the scenario's level", goods, 1, not_here},
        {"goods within it", goods, 2, free_topic},
        {"free item", item, 6, free_topic},
        {"item to research", item, 1, nobody},
        {"variant of an item to research", item, 2, nobody},
        {"item not listed, though a manager works on it", item, 7, not_here},
    };
    for (const Case& c : cases) EXPECT_EQ(answer(c.kind, c.id), c.expected) << c.name;
}

// The answer is the maximum over matching active slots of all managers, not a sum: 30 and 70 give
// 70, and the 90 is skipped as inactive.
TEST_F(Research, TheFurthestActiveSlotAnswersAndACompleteOneAtOnce) {
    manager(5, {{subspecies, 2, 30.0f, true}, {disease, 2, 95.0f, true}});
    manager(6, {{subspecies, 2, 90.0f, false}, {subspecies, 2, 70.0f, true}});
    EXPECT_EQ(answer(subspecies, 2), 70.0f) << "the inactive slot and the other kind do not count";
    EXPECT_EQ(answer(disease, 2), 95.0f);
    manager(7, {{subspecies, 2, 100.0f, true}});
    EXPECT_EQ(answer(subspecies, 2), 100.0f);
    manager(8, {{subspecies, 2, 120.0f, true}});
    EXPECT_EQ(answer(subspecies, 2), 100.0f) << "complete is 100 however far past it";
}

// The front end is considered before locks, so even locked subspecies 3 becomes free. A nonzero
// scenario result switches this off and subspecies 2 falls back to -1.
TEST_F(Research, TheFrontEndWhileTheGameRunsMakesEverythingFree) {
    FrontEnd screens;
    test::Installed<InterfaceSide> shown(screens);
    EXPECT_EQ(answer(subspecies, 2), free_topic);
    EXPECT_EQ(answer(subspecies, 3), free_topic);
    game.scenario_result = 1;
    EXPECT_EQ(answer(subspecies, 2), nobody) << "a finished game answers as usual";
}

// The switch only lifts topics that would need research to 100. Item 2 gets there through its
// pattern, while 101 and -2 pass through unchanged.
TEST_F(Research, TheViewsAllResearchSwitchCompletesWhatNeedsResearch) {
    AllResearch view;
    test::Installed<ParkViewShell> shown(view);
    EXPECT_EQ(answer(subspecies, 2), 100.0f);
    EXPECT_EQ(answer(item, 2), 100.0f);
    EXPECT_EQ(answer(subspecies, 1), free_topic) << "free stays free";
    EXPECT_EQ(answer(subspecies, 3), not_here) << "unavailable stays unavailable";
}

// With false, a topic counts at exactly complete, so subspecies 2 at 100 counts but 1 and 4 at 101
// do not. With true those two join it, giving 3; locked subspecies 3 stays out. Goods are also
// filtered by kind, and no gift exists in the table.
TEST_F(Research, CountsTakeCompleteTopicsAndWithFreeOnesTheFreeToo) {
    manager(5, {{subspecies, 2, 100.0f, true}, {goods, 3, 100.0f, true}, {disease, 2, 50.0f, true}});
    EXPECT_EQ(firm->count_subspecies_by_research(false), 1);
    EXPECT_EQ(firm->count_subspecies_by_research(true), 3) << "1 free, 2 researched, 4 researched in this game";
    EXPECT_EQ(firm->count_diseases_by_research(false), 0);
    EXPECT_EQ(firm->count_diseases_by_research(true), 1);
    EXPECT_EQ(firm->count_education_by_research(true), 1);
    EXPECT_EQ(firm->count_goods_by_research(false, goods_food), 0);
    EXPECT_EQ(firm->count_goods_by_research(true, goods_food), 1);
    EXPECT_EQ(firm->count_goods_by_research(false, goods_drink), 1);
    EXPECT_EQ(firm->count_goods_by_research(true, goods_gift), 0);
}

// A reserved number of the subspecies table holds no animal: nothing to research or keep, and it counts
// for nothing, though it has no research amount.
TEST_F(Research, AReservedSubspeciesIsNoTopic) {
    // Without the flag this entry would answer 101, as its amount is zero, and the count below
    // would be 2.
    species_res.get_subspecies(1)->flags |= SubspeciesInfo::reserved_flag;
    EXPECT_EQ(answer(subspecies, 1), not_here);
    EXPECT_EQ(firm->count_subspecies_by_research(true), 1) << "only 4, researched in this game";
}

} // namespace
