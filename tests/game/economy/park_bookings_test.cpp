// The world's bookings on a park made as a new game makes it: the two groups, a zoo with its firm, and
// the economy installed, so that buying, placing, removing and the refunds move real money.
#include "game/economy/economy_constants.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "tests/game/zoomap/map_fixture.h"
#include "tests/support/world/fake_units.h"
#include "world/items/item.h"

namespace {

// Runs the world's own calls on a zoo and compares the firm's books with the group's after each
// step. The pointers are taken in SetUp and belong to the global arrays and lists, not to the
// fixture.
class ParkBookings : public test::MapPark {
protected:
    void SetUp() override {
        test::MapPark::SetUp();
        item_res.get_item_info(test::map_bench)->price = 400.0f;
        item_res.get_item_info(test::map_bench)->resale_deduction = 100.0f;
        item_res.get_item_info(test::map_bench)->flags |= 1; // pays maintenance
        item_res.get_item_info(test::map_flower)->price = 60.0f;
        economy_constants.item_maintenance = 0.02f;
        // The groups have to exist before the zoo, whose firm joins group 1. The assertions that
        // follow stop a test before it could use a null pointer.
        create_company_groups(30000.0f, 1000000.0f);
        zoo = add_map_zoo(nullptr, 1, 16, 16, false);
        ASSERT_NE(zoo, nullptr);
        firm = firm_array.get(zoo->firm_id);
        ASSERT_NE(firm, nullptr);
        group = firm->group();
        ASSERT_EQ(group, group_array.get(1));
    }
    void TearDown() override {
        test::MapPark::TearDown();
        clear_economy();
    }

    // The group's money as it must stand: the starting cash less what was spent, plus what came back.
    void expect_money(float cash, float property) {
        // Property must match on firm and group. Cash is compared on the group alone, because the
        // firm's account 0 starts from zero and follows a different course.
        EXPECT_FLOAT_EQ(group->cash(), cash);
        EXPECT_FLOAT_EQ(group->accounts[1], property);
        EXPECT_FLOAT_EQ(group->asset_total.current(), cash + property);
        EXPECT_FLOAT_EQ(firm->accounts[1], property);
    }

    GameEconomy economy;
    // Declared after the economy it refers to. Members are destroyed in reverse order, so the
    // scope ends while that object still exists.
    test::Installed<EconomySide> economy_scope{economy};
    Zoo* zoo = nullptr;
    Firm* firm = nullptr;
    Group* group = nullptr;
};

TEST_F(ParkBookings, TheNewZoosFirmIsTheDummyZooOfTheFirstGroup) {
    EXPECT_STREQ(firm->name, "Dummy Zoo");
    EXPECT_EQ(zoo->firm(), firm);
    ASSERT_EQ(group->firm_count(), 1);
    // Firms are numbered from 1 within their group.
    EXPECT_EQ(group->firm(1), firm);
    EXPECT_EQ(group_array.get(2)->firm_count(), 0);
}

TEST_F(ParkBookings, BuyingPlacingAndRemovingItemsMoveCashAndProperty) {
    float cash = 30000.0f, property = 0.0f;
    // The fifth argument decides whether the item is paid for. The bench and the first flower pass
    // true, and the second flower passes false and leaves the money untouched.
    Item* bench = zoo->add_item(test::map_bench, 0, 3, 3, true, false);
    ASSERT_NE(bench, nullptr);
    cash -= 400.0f;
    property += 400.0f;
    expect_money(cash, property);
    Item* flower = zoo->add_item(test::map_flower, 0, 8, 8, true, false);
    ASSERT_NE(flower, nullptr);
    cash -= 60.0f;
    property += 60.0f;
    expect_money(cash, property);
    Item* free_flower = zoo->add_item(test::map_flower, 0, 10, 10, false, false);
    ASSERT_NE(free_flower, nullptr);
    expect_money(cash, property);
    // The bench gives 400 * 0.02 = 8. The flowers lack the maintenance flag and add nothing.
    EXPECT_FLOAT_EQ(firm->maintenance_due(), 400.0f * 0.02f) << "only the bench pays maintenance";

    // Read while the bench is still in place, so that the checks after the removal work with a
    // saved number.
    const float bench_back = bench->removal_cost();
    zoo->remove_item(bench, true, false, false);
    cash += bench_back;
    // Property falls by the full price although only part of it returns as cash. The group gets
    // 400 moved back and then pays the difference as a write-off, which nets to exactly the
    // refund.
    property -= 400.0f;
    expect_money(cash, property);
    EXPECT_FLOAT_EQ(group->year_category(ledger_written_off), 400.0f - bench_back);
    EXPECT_FLOAT_EQ(firm->year_category(ledger_written_off), 400.0f - bench_back);
    EXPECT_FLOAT_EQ(group->month_category(ledger_written_off), 0.0f);
    // The firm's account 0 went down by 400 and 60 and got the full 400 back. The write-off is an
    // expense, which does not touch a firm's accounts, so only the flower's 60 remains.
    EXPECT_FLOAT_EQ(firm->accounts[0], -60.0f) << "the firm's cash equivalent follows, the group's cash alone pays";
}

TEST_F(ParkBookings, TheWorldsRefundsAreBookedOnFirmAndGroupAndOnlyTheGroupsCashMoves) {
    test::FakeUnits units;
    test::InstalledUnits units_scope(units);
    // Puts the unit in the list of all units and in the list of its kind, as the world's code
    // walks these lists to find whom to refund.
    auto add_unit = [&](uint16_t id, UnitKind kind) -> test::FakeUnit& {
        zoo->list(list_units).add(&id);
        zoo->list(kind == UnitKind::animal ? list_animals : list_visitors).add(&id);
        return units.add(id, kind);
    };
    add_unit(1, UnitKind::visitor).admission = 12.0f;
    add_unit(2, UnitKind::visitor).admission = 8.0f;
    test::FakeUnit& seal = add_unit(3, UnitKind::animal);
    seal.price = 900.0f;
    // Only the seal is marked as departing, so the first call takes it alone and leaves both
    // visitors for the closing of the zoo.
    seal.departing = true;

    zoo->remove_leaving_units();
    // The animal's price goes back to the firm's cash account and is written off on firm and group.
    EXPECT_FLOAT_EQ(firm->accounts[1], -900.0f);
    EXPECT_FLOAT_EQ(firm->accounts[0], 900.0f);
    EXPECT_FLOAT_EQ(firm->year_category(ledger_written_off), 900.0f);
    EXPECT_FLOAT_EQ(group->year_category(ledger_written_off), 900.0f);
    EXPECT_FLOAT_EQ(group->cash(), 30000.0f - 900.0f);

    // Closing pays back both admissions, 12 + 8 = 20. The refund is booked as negative income in
    // the admissions category, not as an expense, so the month's figure drops below zero.
    zoo->close();
    EXPECT_FLOAT_EQ(firm->month_category(ledger_admissions), -20.0f);
    EXPECT_FLOAT_EQ(group->month_category(ledger_admissions), -20.0f);
    EXPECT_FLOAT_EQ(group->cash(), 30000.0f - 900.0f - 20.0f);
    EXPECT_FLOAT_EQ(firm->accounts[0], 900.0f) << "the firm's ledger only records";
}

} // namespace
