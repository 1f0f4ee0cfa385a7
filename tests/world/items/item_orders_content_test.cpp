// The demo stands' vendor orders in the built game folder: a sale puts the stand's snack or drink in the
// vendor's hand and takes it away again; a theft is a scene the vendor plays to its end; the binocular
// stand's return to rest forgets its viewer's height.
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"

#include <gtest/gtest.h>

namespace {

struct SaleCase {
    const char* name;
    const char* order;
    const char* handed;
};

class DemoVendorOrders : public ::testing::TestWithParam<SaleCase> {
protected:
    void SetUp() override {
        test::with_std_set([] {
            item_res.init();
            order_res.init();
        });
    }
    void TearDown() override {
        item_array.clear();
        order_res.deinit();
        item_res.deinit();
        app_game_time_ms = 0;
    }
    static void tick(Item& it, uint32_t ms) {
        app_game_time_ms += ms;
        it.process();
    }
    test::GameDataRoot root;
};

TEST_P(DemoVendorOrders, TheVendorHandsOverTheStandsItem) {
    const int16_t vendor = static_cast<int16_t>(item_res.find_item_info("VENDOR_CAP"));
    ASSERT_GT(vendor, 0);
    Prop* figure = item_array.item(item_array.add(0, vendor, 0, 0, 0))->as_prop();
    ASSERT_NE(figure, nullptr);
    ASSERT_EQ(figure->start_order(GetParam().order, 0, -1, 0), 1);
    EXPECT_EQ(figure->start_order("ORDER_STDSVR_DRINKSTA", 0, -1, 0), 0); // a sale is not broken off
    tick(*figure, 800);
    tick(*figure, 1200);
    ASSERT_EQ(figure->holds_a, 1);
    const Item* held = item_array.item(figure->held_a);
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ(held->info()->name, GetParam().handed);
    tick(*figure, 1000);
    EXPECT_EQ(figure->holds_a, 0);
    tick(*figure, 600);
    EXPECT_EQ(figure->order_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Stands, DemoVendorOrders,
                         ::testing::Values(SaleCase{"Snack", "ORDER_STDSVR_SNACKSTA", "SNACK_BAG"},
                                           SaleCase{"Drink", "ORDER_STDSVR_DRINKSTA", "SODA_CUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scene a thief's theft starts at the stand (each step as long as its animation; the demo vendor has
// none, so a step a tick), not broken off by a sale.
TEST_F(DemoVendorOrders, ATheftIsPlayedToItsEnd) {
    const int16_t vendor = static_cast<int16_t>(item_res.find_item_info("VENDOR_CAP"));
    ASSERT_GT(vendor, 0);
    Prop* figure = item_array.item(item_array.add(0, vendor, 0, 0, 0))->as_prop();
    ASSERT_NE(figure, nullptr);
    const OrderDef* steal = order_res.get(order_res.find_order("ORDER_STDSVR_STEAL"));
    ASSERT_NE(steal, nullptr);
    EXPECT_EQ(steal->sub_orders.size(), 3u);
    ASSERT_EQ(figure->start_order("ORDER_STDSVR_STEAL", 0, -1, 0), 1);
    EXPECT_EQ(figure->start_order("ORDER_STDSVR_SNACKSTA", 0, -1, 0), 0);
    for (int t = 0; t < 10 && figure->order_count > 0; ++t) tick(*figure, 100);
    EXPECT_EQ(figure->order_count, 0);
}

// The binocular stand's return to its resting height, played on any item: once played, the figure's variant
// (the viewer's height it was adjusted to) is back to 0.
TEST_F(DemoVendorOrders, TheStandsReturnToItsRestingHeightClearsTheViewersVariant) {
    const OrderDef* unadjust = order_res.get(order_res.find_order("ORDER_BSTAND_UNADJUST"));
    ASSERT_NE(unadjust, nullptr);
    ASSERT_EQ(unadjust->sub_orders.size(), 1u);
    EXPECT_STREQ(unadjust->sub_orders[0].name, "BSTAND_UNADJUST");
    const int16_t vendor = static_cast<int16_t>(item_res.find_item_info("VENDOR_CAP"));
    ASSERT_GT(vendor, 0);
    Item* stand = item_array.item(item_array.add(0, vendor, 0, 0, 0));
    stand->figure_variant = 3;
    ASSERT_EQ(stand->start_order("ORDER_BSTAND_UNADJUST", 0, -1, 0), 1);
    for (int t = 0; t < 30 && stand->order_count > 0; ++t) tick(*stand, 100);
    EXPECT_EQ(stand->order_count, 0);
    EXPECT_EQ(stand->figure_variant, 0);
}

} // namespace
