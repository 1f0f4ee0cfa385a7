// The visitor opinions' variables: goods on offer and in the catalogue, facilities in the zoo and near the
// visitor, the fee constants taken when parsed, the visitor's needs and the animal an opinion is about.
#include "data/game_side.h"
#include "data/park/goods_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/park_figures_side.h"
#include "units/script/math_expression.h"
#include "world/economy_side.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_lake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace {

using test::FixtureUnit;
using test::SmallZoo;

// Goods entries kept by id, research progress by (kind, index) as the test sets it (0 otherwise).
class GoodsEconomy : public EconomySide {
public:
    // The id is the size after the entry is added, so ids run from 1 and goods() can turn one back
    // into a position by taking 1 off.
    Goods* add_goods(uint32_t shop, int16_t type, uint16_t animal) override {
        Goods& g = entries.emplace_back();
        g.id = static_cast<uint16_t>(entries.size());
        g.shop_item = shop;
        g.goods_type = type;
        g.animal = animal;
        return &g;
    }
    // Id 0 and ids past the last entry give null.
    Goods* goods(uint16_t id) override { return id >= 1 && id <= entries.size() ? &entries[id - 1u] : nullptr; }
    float research_progress(const Zoo&, int kind, int index) override {
        auto it = research.find({kind, index});
        return it == research.end() ? 0.0f : it->second;
    }
    // A deque, because adding at its end leaves existing entries where they are; the pointers
    // handed out by add_goods would not survive a growing vector.
    std::deque<Goods> entries;
    std::map<std::pair<int, int>, float> research;
};

class Figures : public ParkFiguresSide {
public:
    // Reads the member at the moment of the call, so a test can change the fee between parsing and
    // evaluating.
    float fee_constant(FeeConstant which) override { return which == FeeConstant::min_fee ? min_fee : 0.0f; }
    float firm_figure(const Zoo&, FirmFigure f) override { return f == FirmFigure::admission_fee ? 25.0f : 0.0f; }
    float min_fee = 0;
};

class Scenario : public GameSide {
public:
    uint16_t scenario_level() override { return level; }
    uint16_t level = 0;
};

// Numbered from 1 in the order of the rows given to build_item_catalogue below. The two lists must
// stay in step.
enum Entry : int16_t { telephone = 1, food_stand, gift_shop, sign, drink_machine, lake };
constexpr int16_t food_stand_type = 20, gift_shop_type = 21;
// These numbers follow the order of the goods rows in the constructor: 1 and 2 are food, 3 a
// drink, 4 a gift.
enum GoodsRecord : int { burger = 1, fries, cola, cap };

// Gives a visitor a zoo with a small item and goods catalogue to hold opinions about. The sides
// are declared before the park so that they outlive it, and the items are cleared between the two,
// because clearing them still calls on the economy.
class ZooVariables : public testing::Test {
protected:
    ZooVariables() {
        test::build_item_catalogue({
            {"PHONE", 6, 114, 1, 1},
            {"FOOD_STAND", item_class_shop, food_stand_type, 1, 1},
            {"GIFT_SHOP", item_class_shop, gift_shop_type, 1, 1},
            {"SIGN", 6, 128, 1, 1},
            {"DRINK_MACHINE", 6, 59, 1, 1},
            {"LAKE", 60, item_type_boat_lake, 8, 8},
        });
        item_res.get_item_info(lake)->max_inside_count = 8;
        goods_res.goods.reset(4);
        const struct {
            int16_t type;
            uint8_t kind;
            float research;
        } rows[] = {{food_stand_type, goods_food, 0},
                    {food_stand_type, goods_food, 5},
                    {food_stand_type, goods_drink, 0},
                    {gift_shop_type, goods_gift, 5}};
        // The goods table counts from 1 and the rows array from 0, hence k - 1.
        for (int k = 1; k <= 4; ++k) {
            GoodsInfo& g = *goods_res.get_goods(k);
            g.index = static_cast<int16_t>(k);
            g.item_type = rows[k - 1].type;
            g.kind = rows[k - 1].kind;
            g.research_speed = rows[k - 1].research;
        }
        // Kind 3 is the goods' research. Everything starts out fully researched, and a test lowers
        // what it wants held back.
        for (int g : {burger, fries, cola, cap}) economy.research[{3, g}] = 100;
    }
    ~ZooVariables() override {
        item_res.deinit();
        goods_res.goods.clear();
    }

    // The visitor is "this"; the subject, the animal an opinion is about, is "other" and may be
    // left out.
    double eval(const std::string& text, const Unit* subject = nullptr) {
        MXZoo e;
        e.parse(text.c_str());
        return e.evaluate_for_pair(&visitor, subject);
    }
    Item* add(int16_t entry, int x, int z) { return park.zoo.add_item(entry, 0, x, z, false, false); }

    GoodsEconomy economy;
    test::Installed<EconomySide> economy_scope{economy};
    Figures figures;
    test::Installed<ParkFiguresSide> figures_scope{figures};
    Scenario scenario;
    test::Installed<GameSide> scenario_scope{scenario};
    // The items and the lakes' water go once the zoo has gone, while the economy still takes the goods back.
    struct ItemsCleared {
        ~ItemsCleared() {
            item_array.clear();
            water_surface_list.clear();
        }
    } items_cleared;
    SmallZoo park{32, 32};
    // Initialised from the park, so it has to be declared after it. The cell (10, 10) is the
    // centre for the distances in the telephone test.
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 10, 10);
};

// The argument is a reach in cells around the visitor, cut to a whole number: 0.9 acts as 0 and
// finds 1 telephone, 2.9 acts as 2 and finds 3. The larger of the two axis distances decides, so
// (12, 8) is 2 away and (13, 13) is 3. Without an argument the whole zoo is counted.
TEST_F(ZooVariables, TelephonesInTheZooAndNearTheVisitor) {
    add(telephone, 10, 10); // under the visitor
    add(telephone, 11, 10); // the next column
    add(telephone, 12, 8);  // two columns away
    add(telephone, 13, 13); // three away
    // One cell from the visitor, yet EXHIBIT_SIGN_COUNT(5) is 0: that name works only without an
    // argument.
    add(sign, 10, 11);
    const struct {
        const char* text;
        double value;
    } rows[] = {
        {"TELEPHONE_COUNT", 4},       {"TELEPHONE_COUNT(0)", 1},    {"TELEPHONE_COUNT(0.9)", 1},
        {"TELEPHONE_COUNT(1)", 2},    {"TELEPHONE_COUNT(2.9)", 3},  {"TELEPHONE_COUNT(3)", 4},
        {"EXHIBIT_SIGN_COUNT", 1},    {"EXHIBIT_SIGN_COUNT(5)", 0}, {"DRINK_VENDING_MACHINE_COUNT(5)", 0},
        {"TELEPHONE_COUNT(1, 2)", 0}, {"ATM_COUNT == 0", 1},
    };
    for (const auto& r : rows) EXPECT_EQ(eval(r.text), r.value) << r.text;
}

TEST_F(ZooVariables, GoodsOnOfferCountEachTypeOnceWhenResearched) {
    // Set before the stand is built, so the fries start out not on sale.
    economy.research[{3, fries}] = 60;
    Item* stand = add(food_stand, 4, 4); // burger, fries (not yet on sale) and cola
    ASSERT_NE(stand, nullptr);
    Shop* shop = stand->as_shop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->id_count(), 3);
    // Burger alone. The cola is a drink, and the fries are held back.
    EXPECT_EQ(eval("AVAIL_FOOD_TYPE_COUNT"), 1);
    for (Goods& g : economy.entries) g.researched = 1; // fries on sale, its research still below 100
    EXPECT_EQ(eval("AVAIL_FOOD_TYPE_COUNT"), 1);
    // Both conditions now hold for the fries: the entry is marked as researched and the progress
    // has reached 100.
    economy.research[{3, fries}] = 100;
    EXPECT_EQ(eval("AVAIL_FOOD_TYPE_COUNT"), 2);
    // A fourth entry with its own id but the same goods type as the first.
    Goods* twice = economy.add_goods(stand->id, burger, 0);
    twice->researched = 1;
    shop->add_goods(*twice);
    EXPECT_EQ(eval("AVAIL_FOOD_TYPE_COUNT"), 2); // burger sold twice counts once
    // Cola gives 1 * 10. No gift shop has been built, so the gifts add 0 although the catalogue
    // has a cap.
    EXPECT_EQ(eval("AVAIL_DRINK_TYPE_COUNT * 10 + AVAIL_GIFT_TYPE_COUNT"), 10);
}

TEST_F(ZooVariables, BoatRoutesCountOnceComplete) {
    Item* item = add(lake, 16, 16);
    ASSERT_NE(item, nullptr);
    BoatLake& boats = *item->as_boat_lake();
    // The call returns how many points it added. A single starting point is no route yet, so the
    // track count stays 0.
    ASSERT_EQ(boats.add_route_run({16, 8, 16, 8}, false), 1);
    EXPECT_FALSE(boats.route_is_complete());
    EXPECT_EQ(eval("BOAT_TRACK_COUNT + BRIDGE_COUNT"), 0);
    // Round the west side of the lake: start (16, 8), (8, 8), (8, 16), (8, 24), end (16, 24).
    ASSERT_EQ(boats.add_route_run({8, 8, 16, 24}, false), 4);
    ASSERT_TRUE(boats.route_is_complete());
    // The starting point and the four added after it.
    EXPECT_EQ(eval("BOAT_TRACK_COUNT"), 5);
}

TEST_F(ZooVariables, GoodsOfTheCatalogueInAFreeGameAndInAScenario) {
    // Burger and fries; the cola in the same stand is of the drink kind.
    EXPECT_EQ(eval("TOTAL_FOOD_TYPE_COUNT"), 2); // fries needs research, counted in a free game
    EXPECT_EQ(eval("TOTAL_GIFT_TYPE_COUNT"), 1);
    // Drops the goods with a research speed above 0: the fries leave 1 food, and the cap leaves no
    // gift.
    scenario.level = 3; // a scenario the catalogue does not have: only what needs no research
    EXPECT_EQ(eval("TOTAL_FOOD_TYPE_COUNT"), 1);
    EXPECT_EQ(eval("TOTAL_GIFT_TYPE_COUNT"), 0);
}

TEST_F(ZooVariables, FeeConstantKeepsItsValueFromWhenItWasParsed) {
    figures.min_fee = 5;
    MXZoo e;
    // The minimum fee is taken here as 5, so the right side stays 5 * 4 = 20 whatever the member
    // becomes later.
    e.parse("ADMISSION_FEE > MIN_ADMISSION_FEE * 4");
    figures.min_fee = 10;
    EXPECT_EQ(e.evaluate_for_pair(&visitor, nullptr), 1); // 25 > 20
    // A fresh parse takes the new fee: 25 > 10 * 4 is false.
    EXPECT_EQ(eval("ADMISSION_FEE > MIN_ADMISSION_FEE * 4"), 0);
}

TEST_F(ZooVariables, TheVisitorAndTheAnimalTheOpinionIsAbout) {
    // The needs are read from the visitor's task fields: 70 > 60 and 3 < 5 make both halves true.
    visitor.fields = {{TaskField::hunger, 70}, {TaskField::exp_point, 3}};
    EXPECT_EQ(eval("hungry_level > 60 && exp_point < 5"), 1);
    FixtureUnit& zebra = park.add_unit(species_class(49), 3, 3);
    zebra.variables[UnitVariable::happiness] = 12;
    EXPECT_EQ(eval("ANIMAL_HAPPINESS", &zebra), 12);
    // The subject must be an animal; a person in its place reads 0, just like no subject at all.
    EXPECT_EQ(eval("ANIMAL_HAPPINESS", &visitor), 0); // no animal
    EXPECT_EQ(eval("ANIMAL_HAPPINESS"), 0);
    EXPECT_EQ(eval("RIDING_TRAIN_TRACK_LENGTH + RIDING_BOAT_TRACK_LENGTH"), 0); // on no ride
    EXPECT_EQ(eval("UNIT_VISITOR_COUNT"), 1);
    // The area is the whole 32 by 32 park in cells, with nothing built on it.
    EXPECT_EQ(eval("ZOO_AREA"), 32 * 32);
    MXZoo no_visitor;
    no_visitor.parse("UNIT_VISITOR_COUNT + TELEPHONE_COUNT(3) + 1");
    // With no visitor the zoo's variables read 0 too, and only the literal 1 remains.
    EXPECT_EQ(no_visitor.evaluate_for_pair(nullptr, nullptr), 1);
}

} // namespace
