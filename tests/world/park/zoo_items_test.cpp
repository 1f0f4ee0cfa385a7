// The map's item index: id lists, 8 × 8 blocks, counts and area queries, and road cells.
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace {

class ZooItems : public ::testing::Test {
protected:
    void SetUp() override {
        // Type 1 ground item of class 5, type 2 other item of class 6, type 3 ground item of class 6.
        test::make_catalogue({{5, item_type_ground}, {6, 0}, {6, item_type_ground}},
                             {{5, 1, 1, 1}, {6, 2, 1, 1}, {6, 3, 3, 2}, {5, 1, 2, 1}});
        ASSERT_TRUE(zoo.init(nullptr, 1, 40, 24));
        zoo.zoo_id = 1;
    }
    void TearDown() override {
        zoo.deinit();
        item_array.clear();
        item_res.deinit();
    }

    // Registers an item the way placement does: its list and every block its footprint touches.
    Item* place(int16_t info, int16_t x, int16_t y, uint8_t orientation = 0) {
        Item* it = new Item;
        it->set_up(zoo.zoo_id, info, orientation, x, y);
        uint32_t id = item_array.add(it);
        zoo.list(it->is_ground_item() ? list_ground_items : list_other_items).add(&id);
        for (int bz = it->y & ~7; bz <= it->y2; bz += 8)
            for (int bx = it->x & ~7; bx <= it->x2; bx += 8) zoo.block_at(bx, bz)->add(it);
        return it;
    }

    std::vector<Item*> collect(int x1, int z1, int x2, int z2, int which) {
        DynArray out;
        out.init(sizeof(Item*), 8, 0);
        zoo.collect_items_in_rect(out, {x1, z1, x2, z2}, which);
        std::vector<Item*> v(static_cast<size_t>(out.count));
        for (int32_t k = 1; k <= out.count; ++k) std::memcpy(&v[static_cast<size_t>(k - 1)], out.get(k), sizeof(Item*));
        out.free();
        return v;
    }

    Zoo zoo;
};

TEST_F(ZooItems, FootprintFollowsOrientation) {
    Item* a = place(3, 10, 4, 0);
    Item* b = place(3, 10, 4, 2);
    EXPECT_EQ(a->x2, 12);
    EXPECT_EQ(a->y2, 5);
    EXPECT_EQ(b->x2, 11);
    EXPECT_EQ(b->y2, 6);
}

TEST_F(ZooItems, ListsByGroundFlag) {
    Item* fence = place(1, 1, 1);
    Item* sign = place(2, 2, 2);
    Item* stand = place(3, 5, 5);
    EXPECT_EQ(zoo.item_count(1), 2);
    EXPECT_EQ(zoo.item_count(0), 1);
    EXPECT_EQ(zoo.item(1, 1), fence);
    EXPECT_EQ(zoo.item(2, 1), stand);
    EXPECT_EQ(zoo.item(1, 0), sign);
    EXPECT_EQ(zoo.item(0, 1), nullptr);
    EXPECT_EQ(zoo.item(3, 1), nullptr);
    EXPECT_EQ(zoo.item(-1, 0), nullptr);
    // An id that no longer resolves gives null.
    item_array.remove(stand->id);
    EXPECT_EQ(zoo.item(2, 1), nullptr);
}

// Shops sell by goods category: shop 1 sells categories 2 and 5 (two lines of 5), shop 2 sells 5, shop 3
// nothing.
class FakeGoods : public EconomySide {
public:
    bool shop_sells_category(const Item& shop, int category) override {
        for (const auto& [id, c] : lines)
            if (id == shop.id && c == category) return true;
        return false;
    }
    std::vector<std::pair<uint32_t, int>> lines;
};

TEST_F(ZooItems, ShopsWithAGoodsCategory) {
    Item* shops[3];
    for (int k = 0; k < 3; ++k) {
        shops[k] = place(2, static_cast<int16_t>(2 + 3 * k), 2);
        zoo.list(list_shops).add(&shops[k]->id);
    }
    Item* other = place(2, 20, 20); // sells 2 but is not in the shop list
    FakeGoods goods;
    goods.lines = {{shops[0]->id, 2}, {shops[0]->id, 5}, {shops[0]->id, 5}, {shops[1]->id, 5}, {other->id, 2}};
    EXPECT_EQ(zoo.count_shops_with_goods_category(5), 0); // nobody to ask yet
    test::Installed<EconomySide> economy_scope{goods};
    struct Case {
        int category, shops;
    } cases[] = {{5, 2}, {2, 1}, {1, 0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(zoo.count_shops_with_goods_category(c.category), c.shops) << c.category;
    // A shop whose id no longer resolves is not counted.
    item_array.remove(shops[1]->id);
    EXPECT_EQ(zoo.count_shops_with_goods_category(5), 1);
}

TEST_F(ZooItems, CountsByKind) {
    place(1, 0, 0); // class 5, type 1, entry 1
    place(1, 3, 0);
    place(4, 6, 0);  // class 5, type 1, entry 4
    place(3, 9, 0);  // class 6, type 3, entry 3
    place(2, 12, 0); // other list
    struct Case {
        int item_class, item_type, entry, which, expected;
    } cases[] = {
        {0, 0, 0, 1, 4},  {-1, -1, -1, 0, 1}, {5, 0, 0, 1, 3}, {0, 1, 0, 1, 3}, {0, 0, 4, 1, 1},
        {5, 1, 1, 1, 2},  {6, 1, 0, 1, 0},    {6, 0, 0, 0, 1}, {0, 3, 3, 1, 1}, {0, 0, 2, 1, 0},
        {-1, 1, 0, 1, 0}, {0, 1, -4, 1, 0}, // a negative key beside a positive one must match too
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoo.count_items_of_kind(c.item_class, c.item_type, c.entry, c.which), c.expected)
            << c.item_class << "/" << c.item_type << "/" << c.entry << "/" << c.which;
}

// While the counts are kept, every answer matches a plain count of the items registered at that moment:
// items registered and unregistered between questions, more kinds asked than are kept.
TEST_F(ZooItems, KeptCountsFollowRegisteredItems) {
    struct Kind {
        int item_class, item_type, entry;
        bool ground;
    };
    const Kind kinds[5] = {{}, {5, 1, 1, true}, {6, 2, 2, false}, {6, 3, 3, true}, {5, 1, 4, true}};
    struct Key {
        int item_class, item_type, entry, which;
    };
    // Keys drawn from these: more kinds than the counts kept, negative keys among them.
    const int classes[] = {-1, 0, 5, 6}, types[] = {0, 1, 3}, entries[] = {-4, 0, 4};
    auto plain = [&](const std::vector<Item*>& live, const Key& k) {
        int n = 0;
        for (const Item* it : live) {
            const Kind& kind = kinds[it->info_index];
            if (kind.ground != (k.which != 0)) continue;
            if (k.item_class < 1 && k.item_type < 1 && k.entry < 1) ++n;
            else if ((k.item_class == 0 || k.item_class == kind.item_class) &&
                     (k.item_type == 0 || k.item_type == kind.item_type) && (k.entry == 0 || k.entry == kind.entry))
                ++n;
        }
        return n;
    };
    std::vector<Item*> live;
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    zoo.keep_item_counts(true);
    EXPECT_TRUE(zoo.counts_kept());
    for (int step = 0; step < 6000; ++step) {
        const uint32_t op = next(40);
        if (op < 2) {
            Item* it = new Item;
            it->set_up(zoo.zoo_id, static_cast<int16_t>(1 + next(4)), 0, static_cast<int16_t>(next(36)),
                       static_cast<int16_t>(next(20)));
            item_array.add(it);
            zoo.register_item(it);
            live.push_back(it);
        } else if (op < 4 && !live.empty()) {
            const size_t k = next(static_cast<uint32_t>(live.size()));
            zoo.unregister_item(live[k]);
            item_array.remove(live[k]->id);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            const Key k{classes[next(4)], types[next(3)], entries[next(3)], static_cast<int>(next(2))};
            ASSERT_EQ(zoo.count_items_of_kind(k.item_class, k.item_type, k.entry, k.which), plain(live, k))
                << "step " << step << ": " << k.item_class << "/" << k.item_type << "/" << k.entry << "/" << k.which;
        }
    }
    zoo.keep_item_counts(false);
    EXPECT_FALSE(zoo.counts_kept());
}

TEST_F(ZooItems, CountsNearARectangle) {
    place(1, 0, 0);
    place(1, 10, 0);
    place(4, 20, 0); // cells 20..21
    EXPECT_EQ(zoo.count_items_of_kind_near(5, 0, 0, 1, {12, 0, 12, 0}, 2), 1);
    EXPECT_EQ(zoo.count_items_of_kind_near(5, 0, 0, 1, {12, 0, 12, 0}, 8), 2);
    EXPECT_EQ(zoo.count_items_of_kind_near(5, 0, 0, 1, {12, 0, 12, 0}, 12), 3);
    EXPECT_EQ(zoo.count_items_of_kind_near(0, 0, 4, 1, {23, 0, 23, 0}, 2), 1);
    EXPECT_EQ(zoo.count_items_of_kind_near(0, 0, 4, 1, {23, 0, 23, 0}, 1), 0);
    EXPECT_EQ(zoo.count_items_of_kind_near(-1, -1, -1, 1, {12, 0, 12, 0}, 12), 3);
    EXPECT_EQ(zoo.count_items_of_kind_near(-5, 1, 0, 1, {12, 0, 12, 0}, 12), 0);
}

TEST_F(ZooItems, BlocksHoldItemsByKind) {
    Item* stand = place(3, 6, 6); // cells 6..8 x 6..7: blocks (0,0) and (1,0)
    Item* sign = place(2, 7, 7);
    ZooBlock* b0 = zoo.block_at(0, 0);
    ZooBlock* b1 = zoo.block_at(8, 0);
    EXPECT_EQ(b0->count(1), 1);
    EXPECT_EQ(b0->count(0), 1);
    EXPECT_EQ(b1->count(1), 1);
    EXPECT_EQ(b1->count(0), 0);
    EXPECT_EQ(b1->item(1, 1), stand);
    EXPECT_EQ(b0->item(1, 0), sign);
    EXPECT_EQ(b0->item(2, 0), nullptr);
    b0->remove(stand);
    EXPECT_EQ(b0->count(1), 0);
    EXPECT_EQ(b0->count(0), 1);
    b0->remove(stand); // not there any more: nothing happens
    EXPECT_EQ(b0->count(0), 1);
}

TEST_F(ZooItems, CollectInRectangleFindsEachItemOnce) {
    Item* wide = place(3, 6, 6); // spans blocks 0 and 1
    Item* far = place(3, 30, 20);
    Item* fence = place(1, 15, 7);
    Item* sign = place(2, 7, 6);

    std::vector<Item*> got = collect(0, 0, 16, 8, 1);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(std::count(got.begin(), got.end(), wide), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), fence), 1);

    EXPECT_EQ(collect(8, 7, 8, 7, 1), std::vector<Item*>{wide});   // overlap in one cell
    EXPECT_EQ(collect(9, 5, 14, 5, 1), std::vector<Item*>{});      // touches blocks, not footprints
    EXPECT_EQ(collect(0, 0, 39, 23, 0), std::vector<Item*>{sign}); // the other list
    EXPECT_EQ(collect(-50, -50, 100, 100, 1).size(), 3u);          // clipped to the map
    EXPECT_EQ(collect(29, 19, 29, 19, 1), std::vector<Item*>{});
    EXPECT_EQ(collect(32, 21, 32, 21, 1), std::vector<Item*>{far});
    EXPECT_EQ(collect(50, 50, 60, 60, 1), std::vector<Item*>{}); // wholly off the map
}

TEST_F(ZooItems, CollectAppendsWithoutRepeating) {
    Item* wide = place(3, 6, 6);
    DynArray out;
    out.init(sizeof(Item*), 8, 0);
    out.add(&wide);
    zoo.collect_items_in_rect(out, {0, 0, 20, 20}, 1);
    EXPECT_EQ(out.count, 1);
    out.free();
}

TEST_F(ZooItems, RoadRectangles) {
    uint16_t paved = zoo.road_tiles.create(1, 0, 0, 3);
    uint16_t bare = zoo.road_tiles.create(1, 4, 0, 0); // a tile of road type 0
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 8; ++x) zoo.cell(x, z)->set_road_tile_id(x < 4 ? paved : bare);
    zoo.cell(0, 5)->set_road_tile_id(77); // an id the list does not hold

    EXPECT_EQ(zoo.road_type(*zoo.cell(1, 1)), 3);
    EXPECT_EQ(zoo.road_type(*zoo.cell(5, 1)), 0);
    EXPECT_EQ(zoo.road_type(*zoo.cell(0, 5)), 0);
    EXPECT_EQ(zoo.is_road_rect({0, 0, 3, 3}), 1);
    EXPECT_EQ(zoo.is_road_rect({0, 0, 4, 3}), 0);
    EXPECT_EQ(zoo.is_road_rect({0, 0, 3, 4}), 0);
    EXPECT_EQ(zoo.is_road_rect({3, 3, 2, 2}), 1);  // empty
    EXPECT_EQ(zoo.is_road_rect({-1, 0, 0, 0}), 0); // off the map is no road

    zoo.road_tiles.remove(paved);
    EXPECT_EQ(zoo.is_road_rect({0, 0, 3, 3}), 0);
    EXPECT_EQ(zoo.road_tiles.create(1, 8, 0, 2), paved); // the freed slot is handed out again
}

} // namespace
