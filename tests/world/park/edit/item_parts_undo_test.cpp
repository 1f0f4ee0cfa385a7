// The undo record of a boat lake's route: the route put back slot for slot whatever was laid or removed
// since, the channel cut again, the removed piers placed again through the pier test, and the two costs.
#include "world/park/edit/item_parts_undo.h"

#include "data/park/item_codes.h"
#include "engine/misc.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/rides/boat_lake.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// These tests take an undo record of a boat lake's route, change the route, and compare the lake
// after the undo with what it was. ItemPartsUndo copies the route when it is constructed, so each
// test lays its starting route first and makes its later edits after that. The fixture places one
// lake on demand and prints its route as text, which makes empty slots visible. Money is checked
// through the fixture's recorded bookings and floating texts. The two numbers are catalogue
// indexes and must follow the order of the list in SetUp.
constexpr int16_t undo_lake_info = 1, undo_pier_info = 2;

class RouteUndo : public test::ZooMap {
protected:
    void SetUp() override {
        test::build_item_catalogue(
            {{"LAKE", 60, item_type_boat_lake, 8, 8, 0, 0, 400.0f}, {"PIER", 61, item_type_pier, 3, 1, 0, 0, 50.0f}});
        info(undo_lake_info).max_inside_count = 8;
        test::ZooMap::SetUp();
        // A fixed seed keeps whatever the lake draws at random the same from run to run.
        misc.set_seed(777);
    }

    // A lake at (16, 16) facing -z.
    BoatLake& lake() {
        // Placed on the first call and reused afterwards, so every call within a test gives the
        // same lake.
        if (!placed) {
            Item* it = zoo.add_item(undo_lake_info, 0, 16, 16, false, false);
            placed = it ? it->as_boat_lake() : nullptr;
            EXPECT_NE(placed, nullptr);
        }
        return *placed;
    }
    // Slot by slot, "x,z" of a tile or "-" for an empty slot.
    static std::string layout(const BoatLake& l) {
        std::string out;
        // Tile ids start at 1 and equal the slot number. The count takes in empty slots, so a gap
        // in the middle prints as "-" and the tiles behind it keep their places.
        for (int32_t k = 1; k <= l.route_tile_count(false); ++k) {
            const BoatRouteTile* t = l.route_tile(static_cast<uint32_t>(k));
            if (!out.empty()) out += ' ';
            out += t ? std::to_string(t->x) + "," + std::to_string(t->z) : "-";
        }
        return out;
    }
    bool water_at(int x, int z) const { return zoo.cell(x, z)->water_kind() == water_pond; }

    BoatLake* placed = nullptr;
};

// The route round the lake's west side: start (16, 8), (8, 8), (8, 16), (8, 24), end (16, 24).
void lay_u(BoatLake& l) {
    l.add_route_run({16, 8, 16, 8}, false);
    // The run goes down the column first and then along the row: (8, 8), (8, 16), (8, 24), (16,
    // 24). With the start tile these fill slots 1 to 5.
    l.add_route_run({8, 8, 16, 24}, false);
}
constexpr const char* u_layout = "16,8 8,8 8,16 8,24 16,24";

struct UndoCase {
    const char* name;
    void (*before)(BoatLake&); // the route when the record is taken
    void (*since)(BoatLake&);  // the edits after it
    bool open;                 // the lake is opened before the undo
    const char* layout;        // after the undo
    bool complete;
    bool water; // the channel under tile (8, 16): cell (12, 20)
};

class Undo : public RouteUndo, public testing::WithParamInterface<UndoCase> {};

TEST_P(Undo, PutsTheRouteBackSlotForSlot) {
    const UndoCase& c = GetParam();
    BoatLake& l = lake();
    c.before(l);
    // The channel is cut before the record is taken, so a row that removes nothing already has
    // water at (12, 20).
    l.carve_channel();
    ItemPartsUndo record(l);
    c.since(l);
    if (c.open) {
        ASSERT_TRUE(l.can_open());
        l.open();
    }
    record.undo();
    EXPECT_EQ(layout(l), c.layout);
    EXPECT_EQ(l.route_complete, c.complete);
    EXPECT_EQ(water_at(12, 20), c.water);
    EXPECT_FALSE(l.is_open());
    // Every restored tile is back under its old id in its own slot.
    for (int32_t k = 1; k <= l.route_tile_count(false); ++k)
        if (const BoatRouteTile* t = l.route_tile(static_cast<uint32_t>(k))) {
            EXPECT_EQ(t->id, k);
            EXPECT_EQ(l.route_tile_at(t->x, t->z), t);
        }
}

const UndoCase undo_cases[] = {
    {"NothingChanged", lay_u, [](BoatLake&) {}, false, u_layout, true, true},
    {"ATileRemovedSinceComesBackAndItsChannelIsCut", lay_u,
     [](BoatLake& l) {
         // Slot 3 becomes empty. No record is handed over here, so the undo has to rebuild the
         // tile from the copies it took itself.
         l.remove_route_run({8, 16, 8, 16}, false, nullptr);
     },
     false, u_layout, true, true},
    {"ATileLaidPastTheCopiesGoesWithItsSlot",
     [](BoatLake& l) {
         l.add_route_run({16, 8, 16, 8}, false);
         l.add_route_run({8, 8, 8, 8}, false);
     },
     [](BoatLake& l) {
         // The record holds two slots and this tile takes a third. The expected text has no
         // trailing "-", so the slot must go along with its tile.
         l.add_route_run({8, 16, 8, 16}, false);
     },
     false, "16,8 8,8", false, false},
    {"ATileLaidInAnEmptySlotLeavesItEmpty",
     [](BoatLake& l) {
         lay_u(l);
         l.remove_route_run({8, 16, 8, 16}, false, nullptr);
     },
     [](BoatLake& l) {
         // The record copied slot 3 as empty, so the undo must take this tile out and still keep
         // the gap between slots 2 and 4.
         l.add_route_run({8, 16, 8, 16}, false);
     },
     false, "16,8 8,8 - 8,24 16,24", false, false},
    {"ARouteClearedSinceIsRebuiltWhole", lay_u, [](BoatLake& l) { l.remove_all_route_tiles(true); }, false, u_layout,
     true, true},
    {"ARecordWithNoSlotsRemovesEveryTile", [](BoatLake&) {}, lay_u, false, "", false, false},
    {"AnOpenLakeIsClosedFirst", lay_u,
     [](BoatLake& l) {
         l.add_route_run({24, 32, 24, 32}, false);
     },
     true, u_layout, true, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, Undo, testing::ValuesIn(undo_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteUndo, APierRemovedWithItsTileIsPlacedAgainAndOfTwoWantingOnePlaceTheLaterRemovedWins) {
    BoatLake& l = lake();
    lay_u(l);
    Item* pier = zoo.add_boat_lake_dock(undo_pier_info, 0, 6, 19, false);
    ASSERT_NE(pier, nullptr);
    pier->set_name("Earlier");
    ItemPartsUndo record(l);
    // Passing the record makes the removal note the pier that stood on the tile, which the undo
    // then places again.
    ASSERT_TRUE(l.remove_route_run({8, 16, 8, 16}, false, &record));
    ASSERT_EQ(record.docks.size(), 1u);
    // A second pier removed later that wants the same place.
    ItemPartsUndo::DockRecord later = record.docks[0];
    later.name = "Later";
    later.elevation = 3.5f;
    // Entries are in order of removal, so the last one counts as the latest. The undo has to try
    // it first for "Later" to get the place.
    record.docks.push_back(later);

    record.undo();
    ASSERT_EQ(l.dock_count(), 1);
    EXPECT_STREQ(l.dock(1)->display_name(), "Later");
    EXPECT_EQ(l.dock(1)->elevation, 3.5f);
    ASSERT_EQ(record.docks.size(), 1u) << "the pier that found its place taken keeps its entry";
    EXPECT_EQ(record.docks[0].name, "Earlier");
}

TEST_F(RouteUndo, BothCostsAreBookedAndOnlyADifferenceIsShown) {
    struct CostCase {
        float first, second;
        bool shown;
    };
    // The text shows first minus second: 30 - 30 shows nothing, 50 - 0 shows 50, and 20 - 45 shows
    // -25. A zero cost is still booked, hence four bookings in every row.
    const CostCase cases[] = {{30, 30, false}, {50, 0, true}, {20, 45, true}};
    const uint32_t colour = 0x11223344u;
    for (const CostCase& c : cases) {
        BoatLake& l = lake();
        ItemPartsUndo record(l);
        record.cost.set_expense_refund(1, c.first, colour);
        record.second_cost.set_expense_refund(9, c.second, UndoCost::colour_none);
        costs.clear();
        bookings.clear();
        record.undo();
        EXPECT_EQ(bookings.size(), 4u) << "each cost on the firm and on its group";
        ASSERT_EQ(costs.size(), c.shown ? 1u : 0u) << c.first << " " << c.second;
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(costs[0].amount, c.first - c.second);
        // The colour's lowest byte is red and its highest is alpha, so 0x11223344 gives 0x44 and
        // 0x11.
        EXPECT_EQ(costs[0].colour.r, 0x44);
        EXPECT_EQ(costs[0].colour.a, 0x11);
        EXPECT_EQ(costs[0].x2, zoo.width - 1);
    }
}

TEST_F(RouteUndo, AnUndoWhoseLakeIsGoneDoesNothing) {
    BoatLake& l = lake();
    lay_u(l);
    ItemPartsUndo record(l);
    record.cost.set_expense_refund(1, 50, 0);
    zoo.remove_item(&l, false, false, false);
    placed = nullptr;
    // Cleared after the removal, so that money booked by removing the lake is not taken for the
    // undo's.
    bookings.clear();
    record.undo();
    EXPECT_TRUE(bookings.empty());
    EXPECT_TRUE(costs.empty());
}

} // namespace
