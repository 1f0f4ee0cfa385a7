// The Komodo dragon: each item task takes the nearest usable item of its cage (not a broken one, not one
// whose point it cannot occupy), reserves its point and plays the task's order there; lying down never in
// deep water; the special idle ends with its order's result.
#include "tests/animals/outback_fixture.h"

#include "animals/species/species_steps.h"
#include "units/orders/unit_order_names.h"

#include <array>
#include <string>
#include <vector>

namespace komodo_test {

using outback_fixture::Outback;

// The four item kinds, one catalogue record each, with the point each task looks for beside the item.
struct KomodoItem {
    uint32_t task;
    uint16_t item_type;
    const char* point;
    const char* order;
};
const KomodoItem komodo_items[] = {
    {komodo_task::lie_on_sunbathing_rock, 146, "USE_SUNBROCK_KDRAGON_START", "UNIT_ORDER_KDRAGON_CLIMB_SB_ROCK"},
    {komodo_task::lie_on_hollow_log, 152, "KDRAGON_LIE_HOLLOW_LOG", "UNIT_ORDER_KDRAGON_CLIMB_HOLLOW_LOG"},
    {komodo_task::lie_head_on_rock, 36, "KDRAGON_HEAD_ON_LOG", "UNIT_ORDER_KDRAGON_HEAD_ON_ROCK"},
    {komodo_task::climb_on_rock, 32, "KDRAGON_CLIMB_ROCK", "UNIT_ORDER_KDRAGON_CLIMB_ROCK"},
};

class Komodo : public Outback {
protected:
    Komodo() {
        test::ItemCatalogueBuilder items(320, 4, item_type_ground);
        int k = 1;
        for (const KomodoItem& i : komodo_items) {
            ItemInfo& info = items.item(k++, "ROCK", 2, i.item_type, 1, 1);
            test::set_interact_groups(info, {{{i.point, 0, 1}}});
        }
        any_height(4);
        orders({"ORDER_KOMODO_DRAGON_IDLE_SP"});
    }
    static std::string order_called(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id)) : order_name(a);
    }
};

// Hollow logs around a dragon at (1, 1): where each stands, its wear, and which one is taken (-1 none).
constexpr int log_record = 2;
struct NearestCase {
    const char* name;
    std::vector<std::array<int, 2>> cells;
    std::vector<float> damage;
    int blocked_point; // a log whose point cell another animal holds (-1 none)
    int taken;
};
const NearestCase nearest_cases[] = {
    {"nearer_of_two", {{4, 3}, {2, 2}}, {0, 0}, -1, 1},
    {"nearer_of_two_placed_first", {{2, 2}, {4, 3}}, {0, 0}, -1, 0},
    {"broken_one_passed_over", {{2, 2}, {4, 3}}, {100.0f, 0}, -1, 1},
    {"worn_one_still_used", {{2, 2}, {4, 3}}, {99.9f, 0}, -1, 0},
    {"point_taken_passed_over", {{2, 2}, {4, 3}}, {0, 0}, 0, 1},
    {"outside_the_cage", {{10, 9}}, {0}, -1, -1},
};

class KomodoNearest : public Komodo, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(KomodoNearest, TakesTheNearestUsableLog) {
    const NearestCase& c = GetParam();
    std::vector<Item*> placed;
    for (size_t k = 0; k < c.cells.size(); ++k) {
        Item& it = put(log_record, c.cells[k][0], c.cells[k][1]);
        it.damage = c.damage[k];
        placed.push_back(&it);
    }
    if (c.blocked_point >= 0) {
        const auto& at = c.cells[static_cast<size_t>(c.blocked_point)];
        komodo(at[0], at[1] + 1);
    }
    UKomodo& a = komodo(1, 1);
    a.set_task(komodo_task::lie_on_hollow_log, 3);
    a.process_task();
    a.process_task();
    if (c.taken < 0) {
        EXPECT_EQ(a.order_count, 0);
        EXPECT_EQ(a.task.state, 647u);
        return;
    }
    const Item& want = *placed[static_cast<size_t>(c.taken)];
    ASSERT_EQ(order_called(a), "UNIT_ORDER_KDRAGON_CLIMB_HOLLOW_LOG");
    EXPECT_EQ(a.orders[0].unit_order.item, want.id);
    EXPECT_EQ(a.orders[0].unit_order.para1, 3);
    ASSERT_EQ(a.reservation_count, 1);
    EXPECT_EQ(a.reservations[0].item, want.id);
    a.set_task(0, 0);
    EXPECT_EQ(a.reservation_count, 0) << "the end releases the point";
}

INSTANTIATE_TEST_SUITE_P(Table, KomodoNearest, ::testing::ValuesIn(nearest_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each item task looks only at its own kind of item, however near the others stand.
TEST_F(Komodo, EachItemTaskUsesItsOwnKind) {
    std::vector<Item*> placed;
    const int cells[4][2] = {{4, 4}, {2, 2}, {4, 2}, {2, 4}};
    for (int k = 0; k < 4; ++k) placed.push_back(&put(k + 1, cells[k][0], cells[k][1]));
    UKomodo& a = komodo(3, 3);
    for (size_t k = 0; k < 4; ++k) {
        a.set_task(komodo_items[k].task, 0);
        a.process_task();
        a.process_task();
        ASSERT_EQ(order_called(a), komodo_items[k].order) << k;
        EXPECT_EQ(a.orders[0].unit_order.item, placed[k]->id) << k;
        a.set_task(0, 0);
    }
}

// Lying down plays where it stands, never in deep water.
TEST_F(Komodo, LiesDownOutOfDeepWaterOnly) {
    pond(1, 1, 2, 2, -50.0f);
    for (const int x : {4, 1}) {
        UKomodo& a = komodo(x, x);
        a.set_task(komodo_task::lie_down, 2);
        a.process_task();
        a.process_task();
        if (x == 1) {
            EXPECT_EQ(a.order_count, 0);
            EXPECT_EQ(a.task.state, 650u);
        } else {
            EXPECT_EQ(order_called(a), "UNIT_ORDER_KDRAGON_LIE");
            EXPECT_EQ(a.orders[0].unit_order.para1, 2);
        }
    }
}

// The special idle is one order whose result ends the task.
TEST_F(Komodo, TheSpecialIdleEndsWithItsOrder) {
    for (int result : {1, 0}) {
        UKomodo& a = komodo(2, 2);
        start_probed(a, komodo_task::idle_special);
        a.process_task();
        ASSERT_EQ(order_called(a), "ORDER_KOMODO_DRAGON_IDLE_SP");
        test::AnimalWorld::finish_order(a, result);
        EXPECT_EQ(probe_result, result);
        a.set_task(0, 0);
    }
}

} // namespace komodo_test
