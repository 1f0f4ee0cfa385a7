// The strolling visitor: which task an item offers whom, the usable items and the interest of a block,
// the stop test of a sightseeing walk, the group's choice of tasks, the facility draw and the road scan.
#include "data/living/model_human_res.h"
#include "data/living/order_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_game_side.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_constants.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int catalogue_size = 300;

class Stroll : public testing::Test {
protected:
    void SetUp() override {
        visitor_stroll_tuning = VisitorStrollTuning();
        visitor_stroll_tuning.loaded = true;
        visitor_stroll_tuning.shop_least_desire = 20;
        visitor_stroll_tuning.item_base = 5;
        visitor_stroll_tuning.facility_reach[0] = 8;
        visitor_stroll_tuning.facility_reach[1] = 16;
    }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        visitor_stroll_tuning = VisitorStrollTuning();
    }
    Zoo& zoo() { return park.people.small.zoo; }
    // An item of that item type (catalogue entry = item type) at (x, z), footprint 1 × 1.
    Item* place(int item_type, int x, int z) {
        if (item_res.get_item_info(item_type)->item_type != item_type)
            catalogue.item(item_type, "THING", 5, static_cast<uint16_t>(item_type), 1, 1);
        Item* it = zoo().add_item(static_cast<int16_t>(item_type), 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return it;
    }

    test::VisitorPark park;
    test::ItemCatalogueBuilder catalogue{catalogue_size, catalogue_size, 1};
};

// ---- the task an item offers ----------------------------------------------------------------------------

struct ItemTaskCase {
    const char* name;
    int item_type;
    std::function<void(UVisitor&)> visitor; // the traits of the visitor asking
    uint32_t with_visitor;
    uint32_t without_visitor; // the hot-area analyser's question
};

void adult(UVisitor& v) { v.age_group = 'A'; }
void child(UVisitor& v) { v.age_group = 'K'; }
void senior(UVisitor& v) { v.age_group = 'S'; }

const ItemTaskCase item_task_cases[] = {
    {"AnAtmForAnAdult", 60, adult, 472, 472},
    {"NoAtmForAChild", 60, child, 0, 472},
    {"TheRideForAChild", 67, child, 491, 491},
    {"NoRideForAnAdult", 67, adult, 0, 491},
    {"NoDonationBoxForAChild", 253, child, 0, 497},
    {"ADonationBoxForAnAdult", 253, adult, 497, 497},
    {"NoArcadeForASenior", 257, senior, 0, 500},
    {"AnArcadeForAChild", 257, child, 500, 500},
    {"AShopForTheEagerShopper", 65, [](UVisitor& v) { v.shopping_desire = 30; }, 471, 471},
    {"NoShopBelowTheLeastDesire", 65, [](UVisitor& v) { v.shopping_desire = 10; }, 0, 471},
    {"TheBinForLitter", 69, [](UVisitor& v) { v.visitor_flags |= UVisitor::flag_has_litter; }, 473, 473},
    {"NoBinWithoutLitter", 69, adult, 0, 473},
    {"SwimwearForOneWithout", 104, adult, 492, 492},
    {"NoSwimwearForOneWithIt", 104, [](UVisitor& v) { v.has_swimwear = 1; }, 0, 492},
    {"NoScubaGearTwice", 105, [](UVisitor& v) { v.has_scuba_gear = 1; }, 0, 493},
    {"TheLockerRoomWithScubaGear", 254, [](UVisitor& v) { v.has_scuba_gear = 1; }, 495, 495},
    {"NoLockerRoomWithNothingToChange", 254, adult, 0, 495},
    {"TheOceanDomeInSwimwear", 269, [](UVisitor& v) { v.in_swimwear = 1; }, 516, 516},
    {"NoOceanDomeDressed", 269, adult, 0, 516},
    {"NoSecondBalloon", 262, [](UVisitor& v) { v.has_balloon = 1; }, 0, 509},
    {"InformationWhileKeen", 106,
     [](UVisitor& v) {
         v.init_visiting_desire = 100;
         v.visiting_desire = 80;
     },
     486, 486},
    {"InformationOnlyOnce", 106,
     [](UVisitor& v) {
         v.init_visiting_desire = 100;
         v.visiting_desire = 80;
         v.visitor_flags |= UVisitor::flag_used_information;
     },
     0, 486},
    {"NoInformationWhenTired", 106,
     [](UVisitor& v) {
         v.init_visiting_desire = 100;
         v.visiting_desire = 40;
     },
     0, 486},
    {"LostAndFoundWhenTired", 107,
     [](UVisitor& v) {
         v.init_visiting_desire = 100;
         v.visiting_desire = 40;
     },
     487, 487},
    {"NoLostAndFoundWhileKeen", 107,
     [](UVisitor& v) {
         v.init_visiting_desire = 100;
         v.visiting_desire = 80;
     },
     0, 487},
    {"AMachineToBreakAskedByTheAnalyser", 58, adult, 0, 488},
    {"ABinocularTowerNeedsAnimals", 259, adult, 0, 0},
    {"AnUnconditionalRow", 116, child, 483, 483},
    {"AnItemTypeNoVisitorUses", 7, adult, 0, 0},
};

class ItemTask : public Stroll, public testing::WithParamInterface<ItemTaskCase> {};

TEST_P(ItemTask, TheRowAndTheVisitorsTraitsDecide) {
    const ItemTaskCase& c = GetParam();
    Item* it = place(c.item_type, 12, 12);
    UVisitor& v = park.add_visitor(2, 5);
    v.task = TaskRecord();
    v.age_group = 'A';
    v.has_swimwear = v.has_scuba_gear = v.in_swimwear = v.has_balloon = 0;
    c.visitor(v);
    EXPECT_EQ(UVisitor::get_item_task(*it, &v), c.with_visitor);
    EXPECT_EQ(UVisitor::get_item_task(*it, nullptr), c.without_visitor);
    // A broken item is offered to nobody.
    it->damage = 100;
    EXPECT_EQ(UVisitor::get_item_task(*it, &v), 0u);
    EXPECT_EQ(UVisitor::get_item_task(*it, nullptr), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, ItemTask, testing::ValuesIn(item_task_cases),
                         [](const testing::TestParamInfo<ItemTaskCase>& i) { return std::string(i.param.name); });

// The touring train's station and the boat lake offer their ride only while they run.
TEST_F(Stroll, TheTouringTrainAndBoatsAreOfferedOnlyWhileOpen) {
    struct Case {
        int item_type;
        uint32_t task;
    };
    int x = 4;
    for (const Case& c : {Case{90, 543}, Case{93, 544}}) {
        Item* it = place(c.item_type, x, 12);
        x += 4;
        ASSERT_NE(it, nullptr);
        TrainStation* station = it->as_train_station();
        BoatLake* lake = it->as_boat_lake();
        ASSERT_TRUE(c.item_type == 90 ? station != nullptr : lake != nullptr) << c.item_type;
        uint8_t& flags = station ? station->station_flags : lake->flags;
        UVisitor& v = park.add_visitor(2, 5);
        v.task = TaskRecord();
        for (const bool open : {false, true}) {
            flags = !open ? 0 : station ? TrainStation::flag_open : BoatLake::flag_open;
            EXPECT_EQ(UVisitor::get_item_task(*it, &v), open ? c.task : 0u) << c.item_type << " open " << open;
            EXPECT_EQ(UVisitor::get_item_task(*it, nullptr), c.task) << c.item_type;
        }
        flags = 0;
    }
    item_array.clear();
    water_surface_list.clear(); // the lake's water, which the park's list keeps
}

// ---- misbehaving ---------------------------------------------------------------------------------------

struct VandalCase {
    const char* name;
    float variety;                   // the firm's variety rating: the chance is (rating + 10) / 200
    uint8_t model_flag;              // only visitors of such looks misbehave
    bool guard_post;                 // a security post 3 cells from the visitor
    float damage;                    // of the machine
    int expected_low, expected_high; // offers in 1000 asks
};

const VandalCase vandal_cases[] = {
    {"AHighRatingTemptsHalf", 90, 1, false, 0, 430, 570}, {"ALowRatingTemptsFew", 0, 1, false, 0, 30, 80},
    {"OnlySomeLooksMisbehave", 90, 0, false, 0, 0, 0},    {"APostNearByDeters", 90, 1, true, 0, 0, 0},
    {"AWornMachineIsLeftAlone", 90, 1, false, 75, 0, 0},
};

class Vandal : public Stroll, public testing::WithParamInterface<VandalCase> {};

TEST_P(Vandal, TheChanceTheLookAndTheGuardsDecide) {
    const VandalCase& c = GetParam();
    visitor_stroll_tuning.break_least_wear = 30;
    visitor_stroll_tuning.break_guard_reach = 5;
    park.game.variety = c.variety;
    model_human_res.records.reset(1);
    model_human_res.get(1)->flag = c.model_flag;
    Item* machine = place(58, 12, 12);
    machine->damage = c.damage;
    if (c.guard_post) place(112, 13, 5);
    UVisitor& v = park.add_visitor(10, 5);
    v.task = TaskRecord();
    v.appearance.model = 1;
    misc.set_seed(21);
    int offers = 0;
    for (int k = 0; k < 1000; ++k) offers += UVisitor::get_item_task(*machine, &v) == 488;
    model_human_res.records.clear();
    EXPECT_GE(offers, c.expected_low);
    EXPECT_LE(offers, c.expected_high);
}

INSTANTIATE_TEST_SUITE_P(Rows, Vandal, testing::ValuesIn(vandal_cases),
                         [](const testing::TestParamInfo<VandalCase>& i) { return std::string(i.param.name); });

// ---- buying ----------------------------------------------------------------------------------------------

// A shop's goods lines; each sale is logged by line id and paid at the line's base price.
struct Counter : test::VisitorGame {
    std::vector<ShopGoodsLine> lines;
    std::map<uint16_t, int> sold;
    std::vector<ShopGoodsLine> shop_goods(const Item&) override { return lines; }
    float sell_goods(uint16_t goods) override {
        ++sold[goods];
        for (const ShopGoodsLine& l : lines)
            if (l.goods == goods) return l.base_price;
        return 0;
    }
};

// Line id, category, on sale, research factor, popularity, price.
ShopGoodsLine line(uint16_t id, int category, bool on_sale, float research, float popularity, float price) {
    ShopGoodsLine l;
    l.goods = id;
    l.category = category;
    l.on_sale = on_sale;
    l.research_factor = research;
    l.popularity = popularity;
    l.base_price = price;
    return l;
}

struct BuyCase {
    const char* name;
    std::vector<ShopGoodsLine> lines;
    int category;
    bool with_visitor;
    float desire;
    std::map<uint16_t, int> sold_low, sold_high; // sales per line in 100 purchases
};

const BuyCase buy_cases[] = {
    {"OnlyOfferedResearchedGoodsOfTheCategory",
     {line(1, 1, true, 100, 0, 3), line(2, 1, false, 100, 0, 3), line(3, 2, true, 100, 0, 3),
      line(4, 1, true, 50, 0, 3)},
     1,
     true,
     0,
     {{1, 100}},
     {{1, 100}}},
    {"PopularGoodsSellMore",
     {line(1, 2, true, 100, 0, 2), line(2, 2, true, 100, 3, 2)},
     2,
     true,
     0,
     {{1, 10}, {2, 70}},
     {{1, 30}, {2, 90}}},
    {"NothingOffered", {line(1, 1, false, 100, 0, 3)}, 1, true, 0, {}, {}},
    {"GiftsWithoutADesireBuyNothing", {line(1, 3, true, 100, 0, 5)}, 3, true, 0, {}, {}},
    {"WithoutAVisitorOneGiftIsSold", {line(1, 3, true, 100, 0, 5)}, 3, false, 0, {{1, 100}}, {{1, 100}}},
};

class Buying : public Stroll, public testing::WithParamInterface<BuyCase> {};

TEST_P(Buying, WhatSellsAndWhatIsPaid) {
    const BuyCase& c = GetParam();
    Counter counter;
    counter.lines = c.lines;
    test::Installed<VisitorGameSide> scope{counter};
    visitor_stroll_tuning.budget_per_desire = 20;
    visitor_stroll_tuning.dear_goods_factor = 3;
    visitor_stroll_tuning.most_desire_left = 40;
    Item* shop = place(65, 12, 12);
    UVisitor& v = park.add_visitor(2, 5);
    misc.set_seed(4);
    float paid = 0;
    for (int k = 0; k < 100; ++k) {
        v.shopping_desire = c.desire;
        v.money_spent = 0;
        const float enjoyed = UVisitor::buy_goods(*shop, c.category, c.with_visitor ? &v : nullptr);
        if (!c.with_visitor) {
            EXPECT_FLOAT_EQ(enjoyed, 0);
        }
        paid += v.money_spent;
        if (c.category == 3 && c.with_visitor) {
            EXPECT_FLOAT_EQ(v.shopping_desire, c.desire);
        }
    }
    for (const auto& [id, n] : counter.sold) {
        const auto low = c.sold_low.find(id);
        const auto high = c.sold_high.find(id);
        ASSERT_NE(high, c.sold_high.end()) << "line " << id << " sold";
        EXPECT_GE(n, low == c.sold_low.end() ? 0 : low->second) << id;
        EXPECT_LE(n, high->second) << id;
    }
    for (const auto& [id, n] : c.sold_low) EXPECT_GE(counter.sold[id], n) << id;
    // The visitor pays what was sold; without a visitor nobody does.
    float expected = 0;
    if (c.with_visitor)
        for (const auto& [id, n] : counter.sold)
            for (const ShopGoodsLine& l : c.lines)
                if (l.goods == id) expected += static_cast<float>(n) * l.base_price;
    EXPECT_FLOAT_EQ(paid, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Buying, testing::ValuesIn(buy_cases),
                         [](const testing::TestParamInfo<BuyCase>& i) { return std::string(i.param.name); });

TEST_F(Stroll, ARoundOfGiftsSpendsTheBudgetAndRedrawsALargeRest) {
    Counter counter;
    counter.lines = {line(1, 3, true, 100, 0, 10), line(2, 3, true, 100, 0, 30), line(3, 3, true, 100, 0, 20)};
    test::Installed<VisitorGameSide> scope{counter};
    visitor_stroll_tuning.budget_per_desire = 20;
    visitor_stroll_tuning.dear_goods_factor = 1; // the dearest is always bought when affordable
    visitor_stroll_tuning.most_desire_left = 40;
    Item* shop = place(65, 12, 12);
    UVisitor& v = park.add_visitor(2, 5);
    misc.set_seed(6);
    // A budget of 20 × 2 = 40: the 30 goes (30 < 40), then nothing below 10 is left for the 20 or the 10.
    v.shopping_desire = 2;
    v.money_spent = 0;
    UVisitor::buy_goods(*shop, 3, &v);
    EXPECT_EQ(counter.sold[2], 1);
    EXPECT_EQ(counter.sold[3], 0);
    EXPECT_FLOAT_EQ(v.money_spent, 30);
    EXPECT_FLOAT_EQ(v.shopping_desire, 0.5f); // the 10 left of the budget
    // A budget far above the goods: the rest would leave a desire above the most, so it is redrawn below it.
    v.shopping_desire = 1000;
    UVisitor::buy_goods(*shop, 3, &v);
    EXPECT_LE(v.shopping_desire, 40);
    EXPECT_GE(v.shopping_desire, 0);
}

// ---- the items of a block -------------------------------------------------------------------------------

TEST_F(Stroll, AnItemCountsForABlockOnlyWhereAUsePointLies) {
    // Map items, 1 × 1: a use point on the item's own cell, one beside it to the east, or a free one.
    test::set_interact_groups(catalogue.item(116, "MAP", 5, 116, 1, 1), {{{"USE_A", 0, 0}}});
    test::set_interact_groups(catalogue.item(114, "PHONE", 5, 114, 1, 1), {{{"USE_A", 1, 0}}});
    test::set_interact_groups(catalogue.item(109, "SCOPE", 5, 109, 1, 1), {{{"USE_A", 0, 0}}});
    catalogue.item(109, "SCOPE", 5, 109, 1, 1).groups[0].points[0].free_for_overlap = 1;
    Item* inside = zoo().add_item(116, 0, 9, 9, false, false);       // block (8, 8), its point too
    Item* reaching = zoo().add_item(114, 0, 7, 9, false, false);     // in the margin, its point at (8, 9)
    Item* margin_only = zoo().add_item(116, 0, 7, 10, false, false); // in the margin, its point too
    Item* free_point = zoo().add_item(109, 0, 10, 10, false, false);
    ASSERT_TRUE(inside && reaching && margin_only && free_point);

    DynArray list;
    list.init(sizeof(uint32_t), 8, 8);
    UVisitor::collect_nearby_items(zoo(), 10, 11, list, 1);
    std::vector<uint32_t> ids;
    for (int32_t n = 1; n <= list.count; ++n) ids.push_back(list.id_at(n));
    std::sort(ids.begin(), ids.end());
    std::vector<uint32_t> expected{inside->id, reaching->id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);

    // A block off the map has nothing.
    UVisitor::collect_nearby_items(zoo(), -1, 4, list, 1);
    EXPECT_EQ(list.count, 0);
    UVisitor::collect_nearby_items(zoo(), 4, zoo().depth + 2, list, 1);
    EXPECT_EQ(list.count, 0);
    list.free();
}

// ---- interest and the stop test -------------------------------------------------------------------------

class StrollBlocks : public Stroll {
protected:
    void TearDown() override {
        // The entries below are the test's own: the grid must not free them.
        HotAreaAnalyzer& h = *zoo().hot_areas;
        for (int32_t k = 0; k < h.cell_count; ++k) {
            h.cells[k].facilities = nullptr;
            h.cells[k].facility_count = h.cells[k].facility_capacity = 0;
            h.cells[k].animals = nullptr;
            h.cells[k].animal_count = h.cells[k].animal_capacity = 0;
        }
        Stroll::TearDown();
    }
    HotCell& block(int x, int z) { return *zoo().hot_areas->cell(x, z); }

    HotEntry entries[2] = {{116, 8}, {114, 4}};
    HotEntry animal_entries[1] = {{21, 6}};
};

TEST_F(StrollBlocks, WhatTheVisitorHasSeenOftenCountsLess) {
    HotCell& c = block(8, 8);
    c.score = 18;
    c.facilities = entries;
    c.facility_count = 2;
    c.animals = animal_entries;
    c.animal_count = 1;
    UVisitor& v = park.add_visitor(2, 5);
    EXPECT_FLOAT_EQ(v.area_interest(9, 10), 18); // no sightings: the block's own total
    catalogue.item(116, "MAP", 5, 116, 1, 1);
    v.add_sighting(483, 0, 116, 3); // the map kind used three times
    v.add_sighting(470, 21, 0, 1);  // the subspecies seen once
    EXPECT_FLOAT_EQ(v.area_interest(9, 10), 8.0f / 4 + 4 + 6.0f / 2);
    EXPECT_FLOAT_EQ(v.area_interest(-1, 10), 0);
    EXPECT_FLOAT_EQ(v.area_interest(4, zoo().depth + 4), 0);
}

TEST_F(StrollBlocks, TheStopTestActsOnEnteringABlockWithSomethingToUse) {
    test::set_interact_groups(catalogue.item(116, "MAP", 5, 116, 1, 1), {{{"USE_A", 0, 0}}});
    Item* map = zoo().add_item(116, 0, 9, 9, false, false);
    ASSERT_NE(map, nullptr);
    HotCell& c = block(8, 8);
    c.score = 8;
    c.facilities = entries;
    c.facility_count = 1;
    UVisitor& v = park.add_visitor(2, 5);
    v.age_group = 'A';

    // Within one block: nothing.
    v.prev_cell_x = 9;
    v.prev_cell_z = 8;
    EXPECT_EQ(v.choose_attraction(10, 8), 0);
    // A cell another visitor is heading for: nothing.
    v.prev_cell_x = 7;
    zoo().cell(8, 8)->set_flag(cell_visitor_reserved, true);
    EXPECT_EQ(v.choose_attraction(8, 8), 0);
    zoo().cell(8, 8)->set_flag(cell_visitor_reserved, false);
    // A new block without entries: nothing.
    EXPECT_EQ(v.choose_attraction(4, 8), 0);
    // The first cell of the block with the map: the map is picked.
    EXPECT_EQ(v.choose_attraction(8, 8), 2);
    EXPECT_EQ(v.attraction_item, static_cast<int32_t>(map->id));
    EXPECT_EQ(v.attraction_animal, 0);
    // The map behind an exhibit's fence is not for visitors.
    v.attraction_item = 0;
    zoo().cell(9, 9)->set_cage_id(3);
    EXPECT_EQ(v.choose_attraction(8, 8), 0);
    EXPECT_EQ(v.attraction_item, 0);
}

TEST_F(StrollBlocks, LitterMakesTheBinAlmostSure) {
    test::set_interact_groups(catalogue.item(116, "MAP", 5, 116, 1, 1), {{{"USE_A", 0, 0}}});
    test::set_interact_groups(catalogue.item(69, "BIN", 5, 69, 1, 1), {{{"USE_A", 0, 0}}});
    Item* bin = zoo().add_item(69, 0, 9, 9, false, false);
    ASSERT_NE(zoo().add_item(116, 0, 10, 10, false, false), nullptr);
    HotCell& c = block(8, 8);
    c.facilities = entries;
    c.facility_count = 1;
    UVisitor& v = park.add_visitor(2, 5);
    v.visitor_flags |= UVisitor::flag_has_litter;
    misc.set_seed(5);
    int bins = 0;
    for (int k = 0; k < 200; ++k) {
        v.prev_cell_x = 4;
        ASSERT_EQ(v.choose_attraction(8, 8), 2);
        bins += v.attraction_item == static_cast<int32_t>(bin->id);
    }
    EXPECT_GE(bins, 195);
}

// Two animals of an exhibit as the park answers for them: unit ids 501 (subspecies 21) and 502 (22).
struct ExhibitAnimals : AnimalSide, AnimalProfileSide {
    char bodies[2] = {};
    UAnimal* animal(uint16_t id) override {
        return id == 501 || id == 502 ? reinterpret_cast<UAnimal*>(&bodies[id - 501]) : nullptr;
    }
    int of(const UAnimal& a) const { return reinterpret_cast<const char*>(&a) - bodies; }
    uint16_t animal_subspecies(const UAnimal& a) override { return static_cast<uint16_t>(21 + of(a)); }
    float animal_rating(const UAnimal&) override { return 10; }
};

TEST_F(StrollBlocks, AnAnimalSeenFromTheRoadIsPickedAndASeenKindLessOften) {
    ExhibitAnimals animals;
    test::Installed<AnimalSide> a_scope{animals};
    test::Installed<AnimalProfileSide> p_scope{animals};
    visitor_stroll_tuning.animal_base = 10;
    Cage* cage = zoo().cages.create(1);
    ASSERT_NE(cage, nullptr);
    const uint16_t seen_from = park.people.road_a, other = park.people.road_b;
    cage->roads_v.add(&seen_from);
    for (uint16_t id : {uint16_t(501), uint16_t(502)}) cage->animals.add(&id);
    HotCell& c = block(0, 4);
    c.animals = animal_entries;
    c.animal_count = 1;
    UVisitor& v = park.add_visitor(10, 5);
    v.task = TaskRecord();
    // Weights 50 and 50, then 50 / 4 for the first kind once it has been seen three times.
    auto draw = [&] {
        std::map<int32_t, int> picks;
        misc.set_seed(9);
        for (int k = 0; k < 1000; ++k) {
            v.prev_cell_x = 8;
            EXPECT_EQ(v.choose_attraction(1, 5), 2);
            EXPECT_EQ(v.attraction_item, 0);
            ++picks[v.attraction_animal];
        }
        return picks;
    };
    std::map<int32_t, int> even = draw();
    EXPECT_NEAR(even[501], 500, 60);
    EXPECT_EQ(even[501] + even[502], 1000);
    v.add_sighting(470, 21, 0, 3);
    std::map<int32_t, int> less = draw();
    EXPECT_NEAR(less[501], 200, 50); // 12.5 against 50

    // Where it is watched from: only while it holds animals and only from its own road.
    EXPECT_TRUE(v.is_viewing_spot(seen_from, static_cast<uint16_t>(cage->id), 0));
    EXPECT_FALSE(v.is_viewing_spot(other, static_cast<uint16_t>(cage->id), 0));
    cage->animals.clear(0);
    EXPECT_FALSE(v.is_viewing_spot(seen_from, static_cast<uint16_t>(cage->id), 0));
    EXPECT_FALSE(v.is_viewing_spot(seen_from, 0, 0));
}

// ---- the group, the facility draw, the scan -------------------------------------------------------------

TEST_F(Stroll, OnlyTheLeaderChoosesTheOthersFollowIt) {
    park.people.task_list(1, "task_code UNIT_TASK_VISITOR_MAIN\npriority 1\nfrequency 1\n");
    UVisitor& leader = park.add_visitor(2, 5);
    UVisitor& a = park.add_visitor(3, 5, 'F', &leader);
    UVisitor& b = park.add_visitor(4, 5, 'M', &leader);
    for (UVisitor* v : {&leader, &a, &b}) {
        v->set_task(0, 0);
        v->select_task();
    }
    EXPECT_EQ(leader.task.task, UVisitor::task_main);
    EXPECT_EQ(a.task.task, UVisitor::task_follow_leader);
    EXPECT_EQ(b.task.task, UVisitor::task_follow_leader);
    // A visitor with a task keeps it.
    a.select_task();
    EXPECT_EQ(a.task.task, UVisitor::task_follow_leader);
}

TEST_F(Stroll, TheNearerRestRoomIsChosenFourTimesAsOften) {
    // Rest rooms 1 and 3 cells away (a neighbour is 1): distances 2 and 4, weights 1/4 and 1/16.
    test::set_interact_groups(catalogue.item(61, "WC", 5, 61, 1, 1), {{{"USE_A", 0, 0}}});
    UVisitor& v = park.add_visitor(10, 5);
    Item* near = zoo().add_item(61, 0, 11, 5, false, false);
    Item* far = zoo().add_item(61, 0, 10, 8, false, false);
    ASSERT_TRUE(near && far);
    for (int t = 0; t < 3; ++t) task_constants.visitor_pee[t] = 10.0f * static_cast<float>(t + 1);
    v.natural_call_level = 35; // urgency 2
    misc.set_seed(3);
    std::map<uint32_t, int> chosen;
    for (int k = 0; k < 1000; ++k) {
        v.task = TaskRecord();
        v.task.task = UVisitor::task_main;
        v.task.state = 1446;
        v.clear_orders();
        v.main_needs();
        ++chosen[static_cast<uint32_t>(v.task.parameter)];
        EXPECT_EQ(v.task.counter, 2); // a rest room
    }
    for (float& t : task_constants.visitor_pee) t = 0;
    EXPECT_EQ(chosen[near->id] + chosen[far->id], 1000);
    EXPECT_NEAR(chosen[near->id], 800, 50);
}

// A hungry or thirsty visitor beside a stand: the stand's goods lines, from the last to the first, decide
// whether it serves the need and whether as food (kind 0) or drink (kind 1).
struct StandCase {
    const char* name;
    std::vector<ShopGoodsLine> lines;
    bool hungry, thirsty;
    int kind; // -1: the stand is no candidate
};

const StandCase stand_cases[] = {
    {"FoodOnSaleFeedsTheHungry", {line(1, 1, true, 101, 0, 3)}, true, false, 0},
    {"FoodNotOnSaleDoesNot", {line(1, 1, false, 101, 0, 3)}, true, false, -1},
    {"FoodStillInResearchDoesNot", {line(1, 1, true, 99, 0, 3)}, true, false, -1},
    {"DrinkDoesNotFeedTheHungry", {line(1, 2, true, 101, 0, 3)}, true, false, -1},
    {"DrinkOnSaleServesTheThirsty", {line(1, 2, true, 101, 0, 3)}, false, true, 1},
    {"TheLastLineDecidesForBothNeeds", {line(1, 1, true, 101, 0, 3), line(2, 2, true, 101, 0, 3)}, true, true, 1},
};

class StandNeeds : public Stroll, public testing::WithParamInterface<StandCase> {};

TEST_P(StandNeeds, TheGoodsOnSaleDecide) {
    const StandCase& c = GetParam();
    Counter counter;
    counter.lines = c.lines;
    test::Installed<VisitorGameSide> scope{counter};
    test::set_interact_groups(catalogue.item(95, "STAND", item_class_shop, 95, 1, 1), {{{"USE_ITEMSALE", 0, 0}}});
    UVisitor& v = park.add_visitor(10, 5);
    Item* stand = zoo().add_item(95, 0, 11, 5, false, false);
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(stand->as_shop(), nullptr);
    for (int t = 0; t < 3; ++t) task_constants.visitor_eat[t] = task_constants.visitor_drink[t] = 10.0f * (t + 1);
    v.hungry_level = c.hungry ? 35 : 0;
    v.thirsty_level = c.thirsty ? 35 : 0;
    v.natural_call_level = v.tired_level = 0;
    v.task = TaskRecord();
    v.task.task = UVisitor::task_main;
    v.task.state = 1446;
    v.main_needs();
    for (int t = 0; t < 3; ++t) task_constants.visitor_eat[t] = task_constants.visitor_drink[t] = 0;
    if (c.kind < 0) {
        EXPECT_NE(v.task.parameter, static_cast<int32_t>(stand->id));
        EXPECT_EQ(v.order_count, 0);
    } else {
        EXPECT_EQ(v.task.parameter, static_cast<int32_t>(stand->id));
        EXPECT_EQ(v.task.counter, c.kind);
        EXPECT_EQ(v.order_count, 1) << "the walk to the stand";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StandNeeds, testing::ValuesIn(stand_cases),
                         [](const testing::TestParamInfo<StandCase>& i) { return std::string(i.param.name); });

TEST_F(Stroll, WithNothingToSeeTheVisitorWandersWaitsIdlesAndEnds) {
    UVisitor& v = park.add_visitor(2, 5);
    v.hungry_level = v.thirsty_level = v.natural_call_level = v.tired_level = 0; // no need felt
    v.set_task(UVisitor::task_main, 0);
    std::vector<uint32_t> steps;
    for (int k = 0; k < 12 && v.order_count == 0; ++k) {
        v.process_task();
        steps.push_back(v.task.state);
    }
    // Start; four first impressions; no need; no target without hot areas; a wander walk on the roads.
    EXPECT_EQ(steps, (std::vector<uint32_t>{1445, 1445, 1445, 1445, 1445, 1446, 1448, 1450, 1452, 1452}));
    ASSERT_EQ(v.order_count, 1);
    const ZooCell* goal = zoo().cell(v.orders[0].unit_order.x, v.orders[0].unit_order.z);
    ASSERT_NE(goal, nullptr);
    EXPECT_NE(goal->road_tile_id(), 0);
    EXPECT_TRUE(goal->has_flag(cell_visitor_reserved));
    // The walk is over: a wait of 2 to 10 seconds.
    v.clear_orders();
    v.notify_task(1);
    EXPECT_EQ(v.task.state, 1453u);
    EXPECT_GE(v.task.parameter, 2000);
    EXPECT_LE(v.task.parameter, 10000);
    world_frame_game_ms = 10000;
    v.process_task();
    world_frame_game_ms = 0;
    EXPECT_EQ(v.task.state, 1454u);
    // The idle animation, played or not, and the task ends.
    for (int k = 0; k < 4 && v.task.task == UVisitor::task_main; ++k) {
        v.clear_orders();
        v.process_task();
        if (v.order_count) v.notify_task(1);
    }
    EXPECT_EQ(v.task.task, 0u);
}

// Beside a tank wall an idling visitor knocks on it, facing the first wall cell of its four neighbours (in the
// order -x, -z, +z, +x); with no wall beside it, or at the map's edge, it does not.
TEST_F(Stroll, AnIdlingVisitorKnocksOnTheTankWallBesideIt) {
    test::add_order("ORDER_VISITOR_SI_KNOCK", {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    struct Side {
        int dx, dz;
    };
    struct Case {
        const char* name;
        int cx, cz;
        std::vector<Side> walls;
        int octant; // -1: no knock
    };
    const Case cases[] = {
        {"WallAtMinusX", 10, 10, {{-1, 0}}, 4},
        {"WallAtMinusZ", 10, 10, {{0, -1}}, 6},
        {"WallAtPlusZ", 10, 10, {{0, 1}}, 2},
        {"WallAtPlusX", 10, 10, {{1, 0}}, 0},
        {"TheFirstOfTwoWalls", 10, 10, {{1, 0}, {0, 1}}, 2},
        {"ADiagonalWallIsNoNeighbour", 10, 10, {{1, 1}}, -1},
        {"NoWall", 10, 10, {}, -1},
        {"AtTheMapsEdge", 0, 10, {{1, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Side& w : c.walls) zoo().cell(c.cx + w.dx, c.cz + w.dz)->set_flag(cell_wall_footprint, true);
        UVisitor& v = park.add_visitor(c.cx, c.cz);
        v.clear_orders();
        v.heading.set_octant(1);
        EXPECT_EQ(v.knock_on_tank_wall(c.cx, c.cz), c.octant >= 0);
        EXPECT_EQ(v.is_data_order_queued("ORDER_VISITOR_SI_KNOCK", 1), c.octant >= 0);
        EXPECT_EQ(v.heading.get_octant(), c.octant >= 0 ? c.octant : 1);
        for (const Side& w : c.walls) zoo().cell(c.cx + w.dx, c.cz + w.dz)->set_flag(cell_wall_footprint, false);
    }
    order_res.deinit();
}

TEST_F(Stroll, AtMostFourBucketsKeptByFallingInterest) {
    UVisitor& v = park.add_visitor(2, 5);
    // Interest per tile, in scan order.
    const float scanned[] = {3, 7, 3, 1, 9, 5, 7, 2, 4};
    for (int k = 0; k < 9; ++k) v.add_to_buckets(static_cast<int16_t>(4 * k), 8, scanned[k]);
    ASSERT_EQ(v.sight_bucket_count, 4);
    const float kept[] = {9, 7, 5, 4};
    const int counts[] = {1, 2, 1, 1};
    for (int b = 0; b < 4; ++b) {
        const SightBucket& bucket = v.sight_buckets[b];
        EXPECT_EQ(bucket.count, counts[b]) << b;
        ASSERT_EQ(bucket.entries.size(), static_cast<size_t>(counts[b])) << b;
        for (const SightTarget& t : bucket.entries) {
            EXPECT_FLOAT_EQ(t.interest, kept[b]);
            EXPECT_EQ(t.active, 1);
        }
        EXPECT_LE(bucket.count, bucket.capacity);
        EXPECT_LE(bucket.capacity, UVisitor::max_bucket_entries);
    }
    EXPECT_FALSE(v.sight_buckets[UVisitor::bucket_slots - 1].present); // the spare slot holds nothing
    // The end of the main behaviour frees them.
    v.end_main();
    EXPECT_EQ(v.sight_bucket_count, 0);
    EXPECT_TRUE(v.sight_buckets[0].entries.empty());
}

TEST_F(Stroll, TheScanOfAThousandRoadTilesTakesTwentyFiveTicksAtForty) {
    // The park's two road tiles and 998 more.
    for (int k = 0; k < 998; ++k) ASSERT_NE(zoo().road_tiles.create(1, 0, 8, 1), 0);
    ASSERT_EQ(zoo().road_tiles.slot_count(), 1000);
    UVisitor& v = park.add_visitor(2, 5);
    const int16_t own_id = v.id;
    for (int16_t id : {int16_t(64), int16_t(79)}) {
        v.id = id; // 40 and 55 tiles a tick
        v.road_tile_scan = 1;
        v.task = TaskRecord();
        v.task.task = UVisitor::task_main;
        v.task.state = 1449;
        int ticks = 0;
        while (v.road_tile_scan <= 1000 && ticks < 100) {
            v.main_scan();
            ++ticks;
        }
        EXPECT_EQ(ticks, id == 64 ? 25 : 19) << id;
    }
    v.id = own_id;
}

} // namespace
