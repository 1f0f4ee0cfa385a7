// Walking in Harbour Park: a zebra-sized animal crosses the paddock at the zebra's own walking speed, tick
// by tick, without ever leaving it, and stops on its target cell; a keeper enters the paddock through its
// wooden door; a visitor walks in from the gate, and no item stands in the way on the paths; a grown lion
// can drink on either side of its trough.
#include "data/living/animation_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_map_layout.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace test {
namespace {

constexpr uint32_t tick_ms = 50;

class HarbourWalk : public ::testing::Test {
protected:
    void SetUp() override {
        load_demo_map_data();
        load_unit_constants();
        path_finder.init();
        world_frame_game_ms = tick_ms;
        app_game_time_ms = 100000;
        ZooFileRecord* rec = zoo_file_array.find("HARBOUR");
        ASSERT_NE(rec, nullptr);
        harbour = add_map_zoo(rec, rec->group_id, rec->width, rec->depth, true);
        ASSERT_NE(harbour, nullptr);
        units.emplace(*harbour);
    }
    void TearDown() override {
        units.reset();
        path_finder.deinit();
        clear_unit_constants();
        free_demo_map_data();
    }
    // Every cell of the size-2 footprint at (x, z) lies in the cage.
    bool inside(uint16_t cage, int x, int z) const {
        for (int cx = x; cx <= x + 1; ++cx)
            for (int cz = z; cz <= z + 1; ++cz)
                if (const ZooCell* c = harbour->cell(cx, cz); !c || c->cage_id() != cage) return false;
        return true;
    }

    // No item takes a cell of the size-2 footprint at (x, z).
    bool free_cells(int x, int z) const {
        for (int cx = x; cx <= x + 1; ++cx)
            for (int cz = z; cz <= z + 1; ++cz)
                if (const ZooCell* c = harbour->cell(cx, cz);
                    !c || (c->kind() != cell_free && c->kind() != cell_walkable))
                    return false;
        return true;
    }

    // The water troughs standing in the cage.
    std::vector<const Item*> troughs_in(uint16_t cage) const {
        std::vector<const Item*> out;
        for (int32_t k = harbour->item_count(1); k >= 1; --k)
            if (const Item* it = harbour->item(k, 1); it && it->info() &&
                                                      std::string(it->info()->name) == "WATER_TROUGH" &&
                                                      harbour->cell(it->x, it->y)->cage_id() == cage)
                out.push_back(it);
        return out;
    }

    GameDataRoot root;
    Zoo* harbour = nullptr;
    std::optional<SmallZoo> units;
};

TEST_F(HarbourWalk, AZebraCrossesThePaddockAndStaysInIt) {
    const uint16_t paddock = harbour->cell(24, 20)->cage_id();
    ASSERT_NE(paddock, 0);
    constexpr int from_x = 24, from_z = 20, to_x = 30, to_z = 30;
    ASSERT_TRUE(inside(paddock, from_x, from_z));
    ASSERT_TRUE(inside(paddock, to_x, to_z));

    FixtureUnit& zebra = units->add_unit(UnitClass::animal, from_x, from_z, 2);
    zebra.animation_group = animation_res.find_group("AGZebra");
    ASSERT_GT(zebra.animation_group, 0);
    const float speed = zebra.walk.walk_distance(1000);
    EXPECT_FLOAT_EQ(speed, 48.0f); // world units a second

    zebra.walk.move_to(to_x, to_z, 1, -999);
    int result = 0, ticks = 0, moving_ticks = 0;
    float walked = 0;
    while (result == 0 && ticks < 4000) {
        ++ticks;
        app_game_time_ms += tick_ms;
        const float old_x = zebra.x, old_z = zebra.z;
        const uint16_t kind = zebra.action.kind;
        result = zebra.step_action();
        // A turn or a wait inside the walk resumes it, as the move order does.
        if (result == 1 &&
            (kind == action_kind::turn_left || kind == action_kind::turn_right || kind == action_kind::wait) &&
            zebra.walk.goal_count > 0) {
            zebra.walk.move_to(zebra.action.x, zebra.action.z, 0, -999);
            result = 0;
        }
        const float step = std::hypot(zebra.x - old_x, zebra.z - old_z);
        if (step > 0) ++moving_ticks;
        walked += step;
        ASSERT_TRUE(inside(paddock, zebra.cell_x, zebra.cell_z))
            << "tick " << ticks << " at " << zebra.cell_x << ", " << zebra.cell_z;
        // Never faster than the zebra's walk.
        ASSERT_LE(step, speed * tick_ms * 0.001f + 0.01f) << "tick " << ticks;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(zebra.cell_x, to_x);
    EXPECT_EQ(zebra.cell_z, to_z);
    EXPECT_EQ(zebra.action.kind, action_kind::idle);
    // The way across is at least the straight line, walked over many ticks.
    const float straight = std::hypot(static_cast<float>(to_x - from_x), static_cast<float>(to_z - from_z)) * 32.0f;
    EXPECT_GE(walked + 0.5f, straight);
    EXPECT_GE(moving_ticks, static_cast<int>(straight / (speed * tick_ms * 0.001f)));
}

TEST_F(HarbourWalk, AKeeperEntersThePaddockThroughItsDoor) {
    const uint16_t paddock = harbour->cell(25, 23)->cage_id();
    ASSERT_NE(paddock, 0);
    ASSERT_EQ(harbour->cell(36, 26)->cage_id(), 0);
    FixtureUnit& keeper = units->add_unit(UnitClass::zoo_keeper, 36, 26);
    keeper.walk.move_to(25, 23, 1, -999);
    int result = 0, ticks = 0;
    bool passed_door = false;
    while (result == 0 && ticks < 4000) {
        ++ticks;
        app_game_time_ms += tick_ms;
        const uint16_t kind = keeper.action.kind;
        passed_door = passed_door || kind == action_kind::pass_door1 || kind == action_kind::pass_door2;
        result = keeper.step_action();
        if (result == 1 && (kind == action_kind::turn_left || kind == action_kind::turn_right) &&
            keeper.walk.goal_count > 0) {
            keeper.walk.move_to(keeper.action.x, keeper.action.z, 0, -999);
            result = 0;
        }
    }
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(passed_door);
    EXPECT_EQ(keeper.cell_x, 25);
    EXPECT_EQ(keeper.cell_z, 23);
    EXPECT_EQ(keeper.reservation_count, 0);
}

// Walkers keep to a path's inner cells: a route along the roads crosses from strip to strip on them, and the
// search that replaces it once the way is shut keeps off the cells at a path's edge. An item standing on those
// inner cells stops every walker on the path; the turnstile behind the gate once did, for everyone coming in.
TEST_F(HarbourWalk, NoItemStandsOnTheInnerCellsOfThePaths) {
    std::string blocked;
    int inner = 0;
    for (int z = 0; z < harbour->depth; ++z)
        for (int x = 0; x < harbour->width; ++x) {
            const ZooCell* c = harbour->cell(x, z);
            if (!c || c->road_tile_id() == 0 || c->has_flag(cell_road_edge)) continue;
            ++inner;
            if (c->kind() == cell_blocked || c->kind() == cell_blocked_second) {
                blocked += ' ';
                blocked += std::to_string(x);
                blocked += ',';
                blocked += std::to_string(z);
            }
        }
    EXPECT_GT(inner, 100) << "the park has its paths";
    EXPECT_EQ(blocked, "") << "blocked inner path cells:" << blocked;
}

// Whoever comes in at the gate walks up the main path on the road route without meeting anything in its way.
TEST_F(HarbourWalk, AVisitorWalksFromTheGateUpTheMainPathWithoutStopping) {
    constexpr int from_x = 45, from_z = 89, to_x = 46, to_z = 60;
    FixtureUnit& visitor = units->add_unit(UnitClass::visitor, from_x, from_z);
    visitor.walk.move_to(to_x, to_z, 1, -999);
    int result = 0, ticks = 0, waits = 0;
    while (result == 0 && ticks < 4000) {
        ++ticks;
        app_game_time_ms += tick_ms;
        const uint16_t kind = visitor.action.kind;
        waits += kind == action_kind::wait;
        result = visitor.step_action();
        if (result == 1 && (kind == action_kind::turn_left || kind == action_kind::turn_right) &&
            visitor.walk.goal_count > 0) {
            visitor.walk.move_to(visitor.action.x, visitor.action.z, 0, -999);
            result = 0;
        }
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(visitor.cell_x, to_x);
    EXPECT_EQ(visitor.cell_z, to_z);
    EXPECT_EQ(waits, 0) << "ticks spent blocked on the way";
}

// A water trough has a drinking place on each long side. A grown lion (two cells) whose trough stood one cell
// from the fence had the place on the other side only, and when a lioness lay down on it the lion died of
// thirst beside the water. The pride's trough keeps a two-cell place inside the enclosure on both sides.
TEST_F(HarbourWalk, ThePridesTroughHasAGrownLionsPlaceOnBothSides) {
    const uint16_t pride = harbour->cell(57, 70)->cage_id();
    ASSERT_NE(pride, 0);
    const std::vector<const Item*> troughs = troughs_in(pride);
    EXPECT_EQ(troughs.size(), 1u);
    for (const Item* it : troughs) {
        const ItemInfo* info = it->info();
        int sides = 0;
        for (int g = 1; g <= std::min<int>(info->group_count, ItemInfo::max_groups); ++g) {
            bool fits = false;
            for (int p = 1; p <= info->groups[g - 1].count && !fits; ++p) {
                InteractPoint pt;
                fits = info->get_interact_point(&pt, g, p, it->x, it->y, it->orientation) && pt.size == 2 &&
                       std::string(pt.name) == "USE_ANIMAL_DRINK" && inside(pride, pt.x, pt.z) &&
                       free_cells(pt.x, pt.z);
            }
            sides += fits;
        }
        EXPECT_EQ(sides, 2) << "trough at " << it->x << "," << it->y;
    }
}

// A lion walking to the trough's far side goes round one of its ends. With the trough one cell from the west
// fence only its east end let a grown lion by, and a lioness lying there kept the others from that side for
// hours while they walked there and failed. Both ends leave a grown lion's way past the trough.
TEST_F(HarbourWalk, AGrownLionWalksRoundEitherEndOfThePridesTrough) {
    const uint16_t pride = harbour->cell(57, 70)->cage_id();
    ASSERT_NE(pride, 0);
    const std::vector<const Item*> troughs = troughs_in(pride);
    EXPECT_EQ(troughs.size(), 1u);
    for (const Item* it : troughs) {
        // The trough is two cells along x and one along z; a grown lion passing an end stands across its row.
        const int west = it->x - 2, east = it->x + 2, row = it->y - 1;
        EXPECT_TRUE(inside(pride, west, row) && free_cells(west, row)) << "west end of " << it->x << "," << it->y;
        EXPECT_TRUE(inside(pride, east, row) && free_cells(east, row)) << "east end of " << it->x << "," << it->y;
    }
}

} // namespace
} // namespace test
