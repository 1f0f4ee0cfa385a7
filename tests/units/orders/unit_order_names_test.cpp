// The built-in unit orders by name, and the catalogues' look-up of them.
#include "data/living/order_desc_res.h"
#include "data/living/order_res.h"
#include "units/orders/unit_order_names.h"
#include "units/units_install.h"

#include "tests/data/catalogue_fixture.h"
#include "tests/support/units/expression_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Checks the built-in order names in both directions, then the same look-up through
// unit_script_side(), which finds a name after install_units() and answers 0 for it once
// uninstall_units() has run. Last it loads the demo's order descriptions, whose entries are
// fetched by the ids that find_unit_order() gives.
TEST(UnitOrderNames, FoundInAnyCase) {
    EXPECT_EQ(find_unit_order("UNIT_ORDER_IDLE"), 1);
    EXPECT_EQ(find_unit_order("unit_order_move"), 3);
    EXPECT_EQ(find_unit_order("UNIT_ORDER_EAT"), 41);
    // The last id equals the count, so the loop below can walk 1 to unit_order_count, and 0 stays
    // free to mean not found.
    EXPECT_EQ(find_unit_order("UNIT_ORDER_MS_FORWARD"), unit_order_count);
    EXPECT_EQ(find_unit_order("UNIT_ORDER_KOALA_SLEEP"), 0); // a data order's name
    EXPECT_EQ(find_unit_order(nullptr), 0);
    // Two ids sharing a name would fail here, as one name can resolve to one id only.
    for (int id = 1; id <= unit_order_count; ++id) EXPECT_EQ(find_unit_order(unit_order_name(id)), id);
    EXPECT_STREQ(unit_order_name(0), "");
}

TEST(UnitOrderNames, InstalledForTheCatalogues) {
    install_units();
    EXPECT_EQ(unit_script_side().unit_order("UNIT_ORDER_SEE_ANIMAL"), 32);
    uninstall_units();
    EXPECT_EQ(unit_script_side().unit_order("UNIT_ORDER_SEE_ANIMAL"), 0);
}

TEST(UnitOrderNames, DemoDescriptionsNameBuiltInOrders) {
    test::GameDataRoot root;
    UnitScriptsInstalled scripts;
    test::with_std_set([] { order_desc_res.init(); });
    EXPECT_STREQ(order_desc_res.find(find_unit_order("UNIT_ORDER_MOVE"), 1)->text(), "Walking");
    EXPECT_STREQ(order_desc_res.find(find_unit_order("UNIT_ORDER_EAT"), 1)->text(), "Looking for food");
    EXPECT_EQ(order_desc_res.find(0, 1), nullptr); // every demo name is a built-in order
    order_desc_res.deinit();
}

} // namespace
