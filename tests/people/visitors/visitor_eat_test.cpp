// Buying food and drink: each stand plays its order and hands over its own food or drink with its number
// of bites or sips; the purchase is logged with the stand's and the goods' enjoyment; the visitor carries it
// to a seat nearby or walks off; a stand without the goods on offer sells nothing.
#include "people/visitors/visitor.h"

#include "data/living/order_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The economy's goods as the visitors see them: what is on offer by category and the purchases made.
struct FakeShops : VisitorShopSide {
    bool offers(const Item&, int category) override { return category == offered || offered == 0; }
    float buy_goods(Item& shop, int category, UVisitor*) override {
        bought.push_back(std::to_string(shop.id) + " " + std::to_string(category));
        return 3.0f;
    }
    int offered = 0; // 0: every category
    std::vector<std::string> bought;
};

struct StandCase {
    uint16_t stand_type;
    uint32_t task;
    const char* order;
    uint16_t carried;
    int32_t amount;
};

// SnackD 2.9, BurgerD 3, I_CreamD 4, PopcornD 5, PizzaD 6, HotdogD 7, SDrinkD 8, JuiceD 9, CoffeeD 10.
const StandCase stand_cases[] = {
    {58, 465, "ORDER_USE_SNACK_MACHINE", 212, 2},        {95, 465, "ORDER_VISITOR_STDSVR_SNACKSTA", 212, 2},
    {97, 465, "ORDER_VISITOR_STDSVR_BURGERST", 218, 3},  {99, 465, "ORDER_VISITOR_STDSVR_ICREAMST", 214, 4},
    {100, 465, "ORDER_VISITOR_STDSVR_PCORNSTA", 222, 5}, {101, 465, "ORDER_VISITOR_STDSVR_PIZZASTA", 216, 6},
    {102, 465, "ORDER_VISITOR_STDSVR_HOTDOGST", 220, 7}, {59, 466, "ORDER_USE_VENDING_MACHINE", 228, 8},
    {96, 466, "ORDER_VISITOR_STDSVR_DRINKSTA", 228, 8},  {98, 466, "ORDER_VISITOR_STDSVR_FJUICEST", 226, 9},
    {103, 466, "ORDER_VISITOR_STDSVR_CAFE", 224, 10},
};

constexpr int16_t bench_info = 12, gift_shop_info = 13;

class VisitorEat : public testing::Test {
protected:
    void SetUp() override {
        misc.set_seed(11);
        uvisitor_snackd = 2.9f;
        uvisitor_burgerd = 3;
        uvisitor_i_creamd = 4;
        uvisitor_popcornd = 5;
        uvisitor_pizzad = 6;
        uvisitor_hotdogd = 7;
        uvisitor_sdrinkd = 8;
        uvisitor_juiced = 9;
        uvisitor_coffeed = 10;
        int16_t k = 1;
        for (const StandCase& c : stand_cases) {
            ItemInfo& info = catalogue.item(k++, "STAND", item_class_shop, c.stand_type, 1, 1);
            test::set_interact_groups(info, {{{"USE_ITEMSALE", 0, 1, 1, 4}}});
            test::add_order(c.order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
        }
        test::set_interact_groups(catalogue.item(bench_info, "BENCH", 5, 66, 2, 1), {{{"USE_RESTING", 0, 1, 1, 4}}});
        ItemInfo& gifts = catalogue.item(gift_shop_info, "GIFTS", item_class_shop, 104, 1, 1);
        gifts.max_inside_count = 4;
        test::set_interact_groups(gifts, {{{"USE_ITEMSALE", 0, 1, 1, 4}}});
    }
    void TearDown() override {
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
        for (float* f : {&uvisitor_snackd, &uvisitor_burgerd, &uvisitor_i_creamd, &uvisitor_popcornd, &uvisitor_pizzad,
                         &uvisitor_hotdogd, &uvisitor_sdrinkd, &uvisitor_juiced, &uvisitor_coffeed})
            *f = 0;
    }

    // A stand of catalogue entry k with one goods line.
    Shop& stand(int16_t k, int x, int z) {
        Item* it = park.people.small.zoo.add_item(k, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        Shop* shop = it ? it->as_shop() : nullptr;
        EXPECT_NE(shop, nullptr);
        shop->add_id(1);
        return *shop;
    }
    static std::string first_order(const Unit& u) {
        if (u.order_count == 0) return "";
        const OrderQueueEntry& e = u.orders[0];
        if (e.kind == OrderQueueEntry::built_in_order) return "built-in";
        return e.order.definition ? e.order.definition->name : "?";
    }
    static void finish_order(Unit& u, int result) {
        u.clear_orders();
        u.report_order_result(result);
    }

    const test::ItemCatalogueBuilder catalogue{320, 13, item_type_ground};
    test::VisitorPark park;
    FakeShops shops;
    test::Installed<VisitorShopSide> shops_scope{shops};
};

TEST_F(VisitorEat, EachStandPlaysItsOrderAndHandsOverItsFoodOrDrink) {
    int16_t k = 1;
    for (const StandCase& c : stand_cases) {
        SCOPED_TRACE(c.order);
        const int x = 2 * k;
        Shop& s = stand(k++, x, 2);
        UVisitor& v = park.add_visitor(x, 4);
        v.food_left = v.drink_left = 0;
        const float before = v.exp_point;
        v.set_task(c.task, static_cast<int32_t>(s.id));
        v.process_task();
        v.process_task();
        EXPECT_EQ(first_order(v), c.order);
        EXPECT_EQ(s.occupant(1), static_cast<uint16_t>(v.id));
        finish_order(v, 1);
        EXPECT_EQ(s.use_count, 1);
        EXPECT_EQ(s.occupant(1), 0);
        ASSERT_EQ(v.activity_log_count(), 1);
        // The stand's enjoyment and the goods' together.
        EXPECT_FLOAT_EQ(v.activity_log[0].value, v.exp_point - before + 3.0f);
        EXPECT_EQ(shops.bought.back(), std::to_string(s.id) + (c.task == 465 ? " 1" : " 2"));
        v.process_task(); // carried away: no seat nearby, a walk
        EXPECT_EQ(first_order(v), "built-in");
        const bool food = c.task == 465;
        EXPECT_EQ(food ? v.food_type : v.drink_type, c.carried);
        EXPECT_EQ(food ? v.food_left : v.drink_left, c.amount);
        EXPECT_EQ(food ? v.drink_left : v.food_left, 0);
        finish_order(v, 1);
        v.process_task();
        EXPECT_EQ(v.task.task, 0u);
    }
}

TEST_F(VisitorEat, ABurgerBoughtNearABenchIsEatenSittingThere) {
    Shop& s = stand(3, 10, 10); // the burger stand
    Item* seat = park.people.small.zoo.add_item(bench_info, 0, 13, 12, false, false);
    ASSERT_NE(seat, nullptr);
    UVisitor& v = park.add_visitor(10, 12);
    v.set_task(465, static_cast<int32_t>(s.id));
    v.process_task();
    v.process_task();
    finish_order(v, 1);
    v.process_task();
    EXPECT_EQ(v.task.task, UVisitor::task_rest);
    EXPECT_EQ(v.task.parameter, static_cast<int32_t>(seat->id));
    EXPECT_EQ(v.food_type, 218);
    EXPECT_EQ(v.food_left, 3);
}

TEST_F(VisitorEat, NothingOnOfferOrTheWrongStandSellsNothing) {
    struct Case {
        int offered;   // the category on offer
        int16_t stand; // catalogue entry
        uint32_t task;
    };
    const Case cases[] = {
        {2, 3, 465}, // drinks only at a burger stand
        {1, 9, 465}, // food wanted at a drink stand
        {3, 8, 466}, // gifts only at a vending machine
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stand);
        shops.offered = c.offered;
        x += 3;
        Shop& s = stand(c.stand, x, 2);
        UVisitor& v = park.add_visitor(x, 4);
        v.set_task(c.task, static_cast<int32_t>(s.id));
        for (int k = 0; k < 4; ++k) v.process_task();
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.order_count, 0);
        EXPECT_EQ(s.use_count, 0);
        EXPECT_EQ(v.activity_log_count(), 0);
    }
    EXPECT_TRUE(shops.bought.empty());
}

// Shopping: inside a gift shop with gifts on offer the visitor stays 20 to 40 minutes from the task's start,
// buys gifts and logs the shop's and the gifts' enjoyment, paying no fee; without gifts on offer it never
// goes in.
TEST_F(VisitorEat, AGiftShopIsVisitedOnlyWithGiftsOnOffer) {
    for (int offered : {3, 1}) {
        SCOPED_TRACE(offered);
        shops.offered = offered;
        shops.bought.clear();
        Shop& s = stand(gift_shop_info, 4 * offered, 2);
        UVisitor& v = park.add_visitor(4 * offered, 5);
        const float before = v.exp_point;
        park.clock.minute = 600;
        v.set_task(471, static_cast<int32_t>(s.id));
        for (int k = 0; k < 8 && v.task.task != 0; ++k) {
            v.process_task();
            if (v.order_count > 0) finish_order(v, 1);
            if (v.inside_item) park.clock.minute = 641; // past the longest stay
        }
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.inside_item, 0u);
        if (offered == 3) {
            EXPECT_EQ(s.use_count, 1);
            EXPECT_EQ(shops.bought, (std::vector<std::string>{std::to_string(s.id) + " 3"}));
            ASSERT_EQ(v.activity_log_count(), 1);
            EXPECT_FLOAT_EQ(v.activity_log[0].value, v.exp_point - before + 3.0f);
        } else {
            EXPECT_EQ(s.use_count, 0);
            EXPECT_TRUE(shops.bought.empty());
            EXPECT_EQ(v.activity_log_count(), 0);
        }
        EXPECT_EQ(v.money_spent, 0.0f); // the goods are the payment, booked by the economy
    }
}

} // namespace
