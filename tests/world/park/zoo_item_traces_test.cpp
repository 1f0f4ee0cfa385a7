// Items joining and leaving the map: cell kinds, flags, dug ground, item water, show props, lists, the
// firm's entrance and gates, and the money.
#include "tests/world/zoo_map_fixture.h"

#include "tests/support/world/fake_units.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test::ItemRow;
using test::ZooMap;

// The values are one-based positions in the catalogue list that SetUp builds: bench = 1 is the
// first row and ball = 13 is the thirteenth. A new entry has to go at the same place in both
// lists, or the entries after it name the wrong records.
enum Entry : int16_t {
    bench = 1,  // blocking ground item
    paving,     // walk-on
    tank_piece, // class 41 with the tank flag
    rest_room,  // dug foundation
    fountain,   // item water
    bridge,     // blocking with passable points
    long_arch,
    small_arch,
    stair,
    stage, // a show with two props and a ball
    dolphin,
    seal,
    ball,
    entrance,
    gate,
    fence,
    marker,
};

class ZooItemTraces : public ZooMap {
protected:
    // The catalogue comes first because info() hands out records from it for editing. The
    // fixture's own SetUp runs last, once those records are complete.
    void SetUp() override {
        // The two numbers after the class and type are the footprint, width along x and then depth
        // along z. PARK_BENCH is class 2, type 3, 2 × 1 cells, and its closing 150 is the price
        // that the money tests expect.
        test::build_item_catalogue({
            {"PARK_BENCH", 2, 3, 2, 1, 0, 0, 150.0f},
            {"PAVE_1", 1, 4, 1, 1, item_walk_on},
            {"GLASS_4", item_class_tank, 193, 4, 1, 0, 1},
            {"REST_ROOM", 6, 9, 3, 2},
            {"FOUNTAIN", 6, 10, 3, 3},
            {"BRIDGE", 6, 11, 2, 4},
            {"ARCHES1_2X16", item_class_arch, 12, 2, 16},
            {"ARCHES_GATE", item_class_arch, 12, 3, 3},
            {"TANK_STAIR", item_class_tank, 208, 1, 1},
            {"DOLPHIN_STAGE", 6, 92, 4, 4},
            {"DOLPHIN_1", 6, 297, 1, 1},
            {"SEAL_1", 6, 298, 1, 1},
            {"DANCE_BALL", 6, 306, 1, 1},
            {"ZOO_ENTRANCE", item_class_arch, 56, 4, 2},
            {"TICKET_GATE", 6, 57, 1, 1},
            {"WOOD_1", item_class_fence, 42, 1, 1, item_cage_barrier},
            {"EXHIBIT_SIGN", 6, 52, 1, 1},
        });
        // Cell lists hold offsets from the item's corner, followed by a depth or level. The six
        // offsets cover the whole 3 × 2 foundation, so at 10,10 all cells from 10,10 to 12,11 are
        // dug by 6.
        test::set_cells(info(rest_room).dig_list, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, 6.0f);
        test::set_cells(info(fountain).water_list, {{1, 1}, {1, 2}}, 10.0f);
        test::set_cells(info(bridge).passable_list, {{0, 1}, {1, 1}, {0, 2}, {1, 2}}, 0.0f);
        // The names here are not exact catalogue names: DOLPHIN has to find DOLPHIN_1, SEAL has to
        // find SEAL_1, and DOLPHIN_DANCE_BALL has to find DANCE_BALL.
        // ShowStageBringsItsPropsAndBall checks the records these lead to.
        ItemInfo& show = info(stage);
        show.show_animals_given = 1;
        show.show_animal_count = 2;
        show.show_animals[0] = test::owned_text("DOLPHIN");
        show.show_animals[1] = test::owned_text("SEAL");
        show.show_ball_given = 1;
        show.show_ball = test::owned_text("DOLPHIN_DANCE_BALL");
        ZooMap::SetUp();
    }

    // Takes the entry and the place first and turns them into add_item's order, where the
    // orientation comes before x and z. Payment is off by default, so a test sees bookings from
    // adding an item only when it asks for them.
    Item* add(int16_t e, int x, int z, uint8_t orientation = 0, bool pay = false) {
        return zoo.add_item(e, orientation, x, z, pay, false);
    }
};

struct RoundTrip {
    const char* name;
    int16_t entry;
    uint8_t orientation;
};

class ZooItemRoundTrip : public ZooItemTraces, public ::testing::WithParamInterface<RoundTrip> {};

// Compares the whole map before and after. The check in the middle keeps the test from passing for
// an item that never marked a cell, and the counts at the end catch leftovers that a map snapshot
// need not show.
TEST_P(ZooItemRoundTrip, AddThenRemoveLeavesTheMapAsItWas) {
    const RoundTrip& row = GetParam();
    std::vector<uint8_t> before = snapshot();
    Item* it = add(row.entry, 10, 10, row.orientation);
    ASSERT_NE(it, nullptr);
    EXPECT_NE(snapshot(), before) << "the item left no trace";
    zoo.remove_item(it, false, false, false);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(zoo.item_count(0) + zoo.item_count(1), 0);
    EXPECT_EQ(zoo.list(list_water_surfaces).count, 0);
    // Item ids start at 1, so the loop runs up to and including slot_count(). Walking the slots
    // also finds props or a ball that a removed stage left behind.
    for (int32_t id = 1; id <= item_array.slot_count(); ++id)
        EXPECT_EQ(item_array.item(static_cast<uint32_t>(id)), nullptr);
}

// The orientations are even numbers, one step of 2 for each quarter turn. The last argument turns
// the row's name into the test's suffix, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Items, ZooItemRoundTrip,
                         ::testing::Values(RoundTrip{"blocking", bench, 0}, RoundTrip{"blocking_turned", bench, 2},
                                           RoundTrip{"walk_on", paving, 0}, RoundTrip{"tank_flagged", tank_piece, 0},
                                           RoundTrip{"dug", rest_room, 0}, RoundTrip{"dug_turned", rest_room, 6},
                                           RoundTrip{"item_water", fountain, 0},
                                           RoundTrip{"passable_points", bridge, 4},
                                           RoundTrip{"long_arch", long_arch, 0},
                                           RoundTrip{"long_arch_turned", long_arch, 2},
                                           RoundTrip{"small_arch", small_arch, 0}, RoundTrip{"tank_stair", stair, 0},
                                           RoundTrip{"tank_stair_turned", stair, 2}, RoundTrip{"show", stage, 0},
                                           RoundTrip{"fence", fence, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bench is 2 cells wide, so a covers x 5..6 and b covers x 6..7, and only x 6 is shared. That
// cell takes the kind for a second blocker, while x 7 stays blocked by b after a has gone.
TEST_F(ZooItemTraces, TwoBlockersShareACell) {
    Item* a = add(bench, 5, 5);
    Item* b = add(bench, 6, 5);
    EXPECT_EQ(kind(5, 5), cell_blocked);
    EXPECT_EQ(kind(6, 5), cell_blocked_second);
    zoo.remove_item(a, false, false, false);
    EXPECT_EQ(kind(5, 5), cell_free);
    EXPECT_EQ(kind(6, 5), cell_free); // removing one frees the cell
    EXPECT_EQ(kind(7, 5), cell_blocked);
    zoo.remove_item(b, false, false, false);
}

// The unit's mark is part of the cell kind, so a walk-on item has to change free-with-unit into
// walkable-with-unit and back again. Writing the plain kinds instead would lose the unit that
// still stands there.
TEST_F(ZooItemTraces, AUnitKeepsItsCellUnderAWalkableItem) {
    zoo.flag_unit_cells({8, 8, 8, 8}, 1, 0);
    ASSERT_EQ(kind(8, 8), cell_free_unit);
    Item* p = add(paving, 8, 8);
    EXPECT_EQ(kind(8, 8), cell_walkable_unit);
    zoo.remove_item(p, false, false, false);
    EXPECT_EQ(kind(8, 8), cell_free_unit);
}

// Blocks are 8 cells wide, so a bench on x 7..8 lies in the blocks that start at 0 and at 8 and is
// entered in both. Collecting over both blocks must still give one pointer.
TEST_F(ZooItemTraces, AnItemAcrossTwoBlocksIsListedInBothAndCollectedOnce) {
    Item* b = add(bench, 7, 3); // cells 7 and 8
    EXPECT_EQ(zoo.block_at(0, 0)->count(1), 1);
    EXPECT_EQ(zoo.block_at(8, 0)->count(1), 1);
    DynArray out;
    // The array holds item pointers, not items, and its storage is released by hand with free()
    // below.
    out.init(sizeof(Item*), 4, 0);
    zoo.collect_items_in_rect(out, {0, 0, 15, 7}, 1);
    EXPECT_EQ(out.count, 1);
    out.free();
    zoo.remove_item(b, false, false, false);
    EXPECT_EQ(zoo.block_at(0, 0)->count(1), 0);
    EXPECT_EQ(zoo.block_at(8, 0)->count(1), 0);
}

// The record decides which list an item joins and which flags its cells get. The fence also
// carries the cage barrier flag from its catalogue row, and the tank piece is 4 × 1, so 11,10 is
// its second cell.
TEST_F(ZooItemTraces, KindListsFollowTheRecord) {
    Item* f = add(fence, 2, 2);
    Item* m = add(marker, 4, 4);
    Item* t = add(tank_piece, 10, 10);
    EXPECT_EQ(zoo.list(list_fences).count, 1);
    EXPECT_EQ(zoo.list(list_exhibit_markers).count, 1);
    EXPECT_EQ(zoo.list(list_tank_pieces).count, 1);
    EXPECT_TRUE(zoo.cell(2, 2)->has_flag(cell_fence));
    EXPECT_TRUE(zoo.cell(2, 2)->has_flag(cell_cage_barrier));
    EXPECT_TRUE(zoo.cell(11, 10)->has_flag(cell_wall_footprint));
    zoo.remove_item(f, false, false, false);
    zoo.remove_item(m, false, false, false);
    zoo.remove_item(t, false, false, false);
    EXPECT_EQ(zoo.list(list_fences).count + zoo.list(list_exhibit_markers).count + zoo.list(list_tank_pieces).count, 0);
}

// The firm keeps ids, with 0 for an empty place. When the first of two gates goes, the second
// moves down to index 0 and index 1 is cleared, so the list has no gaps.
TEST_F(ZooItemTraces, EntranceAndGatesAreKeptOnTheFirm) {
    Item* e = add(entrance, 20, 0);
    EXPECT_EQ(firm.entrance_item, e->id);
    EXPECT_EQ(zoo.entrance_item(), e);
    Item* g1 = add(gate, 20, 4);
    Item* g2 = add(gate, 22, 4);
    ASSERT_EQ(firm.gate_count, 2);
    EXPECT_EQ(firm.gate_items[0], g1->id);
    EXPECT_EQ(firm.gate_items[1], g2->id);
    // The id is read before any gate goes. It is then compared with the firm's list and used to
    // look the second gate up again for the last removal.
    uint32_t second = g2->id;
    zoo.remove_item(g1, false, false, false);
    ASSERT_EQ(firm.gate_count, 1);
    EXPECT_EQ(firm.gate_items[0], second);
    EXPECT_EQ(firm.gate_items[1], 0u);
    zoo.remove_item(e, false, false, false);
    EXPECT_EQ(firm.entrance_item, 0u);
    EXPECT_EQ(zoo.entrance_item(), nullptr);
    zoo.remove_item(item_array.item(second), false, false, false);
}

// The firm has room for four gates. The fifth still becomes an item on the map but gets no place
// in the list, and removing it must leave the four listed ones alone.
TEST_F(ZooItemTraces, AFifthGateIsNotListed) {
    std::vector<Item*> gates;
    for (int k = 0; k < 5; ++k) gates.push_back(add(gate, 2 + 2 * k, 2));
    EXPECT_EQ(firm.gate_count, ZooFirm::max_gates);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(firm.gate_items[k], gates[static_cast<size_t>(k)]->id);
    zoo.remove_item(gates[4], false, false, false);
    EXPECT_EQ(firm.gate_count, ZooFirm::max_gates);
    // Going backwards removes the last listed gate each time, so the count falls from 4 to 0
    // without any gate having to move down.
    for (int k = 3; k >= 0; --k) zoo.remove_item(gates[static_cast<size_t>(k)], false, false, false);
    EXPECT_EQ(firm.gate_count, 0);
}

// The foundation is levelled to its highest corner less the depth: 8 - 6 = 2 at all 4 × 3 corners
// of the 3 × 2 footprint. Removal raises that level by 6, so the whole area ends at 8 and the
// bump's old surroundings do not come back.
TEST_F(ZooItemTraces, DigAreaLevelsTheFoundationAndComesBack) {
    zoo.corner(12, 11)->height = 8.0f; // a bump inside the footprint
    Item* r = add(rest_room, 10, 10);
    for (int x = 10; x <= 13; ++x)
        for (int z = 10; z <= 12; ++z) EXPECT_FLOAT_EQ(zoo.corner(x, z)->height, 2.0f) << x << "," << z;
    EXPECT_TRUE(zoo.cell(11, 11)->has_flag(cell_levelled));
    zoo.remove_item(r, false, false, false);
    // The lowest corner plus the depth comes back everywhere.
    EXPECT_FLOAT_EQ(zoo.corner(12, 11)->height, 8.0f);
    EXPECT_FLOAT_EQ(zoo.corner(10, 10)->height, 8.0f);
    EXPECT_FALSE(zoo.cell(11, 11)->has_flag(cell_levelled));
}

// The move tool lifts an item's dug ground and water while it is carried; restoring puts back only what was
// lifted, so ground is never dug twice and water never gets a second surface.
TEST_F(ZooItemTraces, RestoringAnItemsGroundPutsBackOnlyWhatWasLifted) {
    struct Row {
        const char* name;
        int16_t entry;
        bool lifted;
    } rows[] = {{"DugAndLifted", rest_room, true},
                {"DugInPlace", rest_room, false},
                {"WaterLifted", fountain, true},
                {"WaterInPlace", fountain, false}};
    // Takes the place of the fixture's snapshot inside this test. It records the heights, water
    // levels and levelled flags of an area that reaches past both footprints, plus the number of
    // water surfaces, so a second surface shows even where the level is the same.
    auto snapshot = [this] {
        std::vector<float> v;
        for (int x = 8; x <= 15; ++x)
            for (int z = 8; z <= 15; ++z) {
                v.push_back(zoo.corner(x, z)->height);
                v.push_back(float(zoo.cell(x, z)->water_level()));
                v.push_back(float(zoo.cell(x, z)->has_flag(cell_levelled)));
            }
        v.push_back(float(zoo.list(list_water_surfaces).count));
        return v;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one map, and removing a dug item leaves its whole footprint at 8. Setting
        // the corner again gives each row a highest corner of 8, so a dug row always ends at level
        // 2.
        zoo.corner(12, 11)->height = 8.0f; // a bump inside the footprint
        Item* item = add(r.entry, 10, 10);
        ASSERT_NE(item, nullptr);
        const std::vector<float> placed = snapshot();
        // Lifts the ground and water by hand, leaving the item itself in place. Rows that skip
        // this step check that restoring does nothing when nothing was lifted.
        if (r.lifted) {
            const ItemInfo* i = item->info();
            // x2 and y2 are the last cells covered, so these spans are one less than the cell
            // counts: a 3 × 2 rest room gives 2 and 1.
            const int w = item->x2 - item->x, d = item->y2 - item->y;
            // The negated level raises the ground by as much as placing the item dug it, from 2
            // back to 8 for the rest room.
            if (i->dig_list.given)
                zoo.dig_item_area(item->x, item->y, item->orientation, w, d, i->dig_list.count, i->dig_list.cells,
                                  -i->dig_list.level, true);
            // The level keeps its sign here, unlike in the dig call. The closing true is what
            // makes the call take the item's water away.
            if (i->water_list.given)
                zoo.add_item_water(item->x, item->y, item->orientation, w, d, i->water_list.count, i->water_list.cells,
                                   i->water_list.level, item->id, true);
            EXPECT_NE(snapshot(), placed);
        }
        zoo.restore_item_ground(*item);
        EXPECT_EQ(snapshot(), placed);
        zoo.restore_item_ground(*item);
        EXPECT_EQ(snapshot(), placed) << "a second call changes nothing";
        // The next row builds on the same cells, so the item has to go first.
        zoo.remove_item(item, false, false, false);
    }
}

TEST_F(ZooItemTraces, ItemWaterOnASlopeStandsOnTheHighestCorner) {
    // The corner heights rise along x as 0, 4, 8 and 12, so the 3 × 3 footprint has its highest
    // corners at x 13.
    for (int x = 10; x <= 13; ++x)
        for (int z = 10; z <= 13; ++z) zoo.corner(x, z)->height = static_cast<float>(4 * (x - 10));
    Item* f = add(fountain, 10, 10);
    // Highest footprint corner 12, plus 10.
    const ZooCell* c = zoo.cell(11, 11);
    // A cell stores its level with zoo_level_offset added, while a water surface keeps the plain
    // height, so 12 + 10 shows as offset + 22 here and as 22 below.
    EXPECT_EQ(c->water_level(), zoo_level_offset + 22);
    EXPECT_EQ(c->water_kind(), water_pool);
    EXPECT_TRUE(c->has_flag(cell_item_water));
    EXPECT_FALSE(c->human_passable());
    // The corner cell lies in the footprint but not in the fountain's water list, so it stays dry.
    EXPECT_EQ(zoo.cell(10, 10)->water_level(), zoo_no_water_level);
    // The item's own surface, and the flat surface of the pond its water makes, linked to that tank.
    ASSERT_EQ(zoo.list(list_water_surfaces).count, 2);
    EXPECT_EQ(zoo.water_surface(1)->height, 22);
    EXPECT_EQ(zoo.water_surface(1)->kind, water_pool);
    const Tank* pond = zoo.tanks.get(c->tank_id());
    ASSERT_NE(pond, nullptr);
    EXPECT_EQ(zoo.water_surface(2)->tank, pond->id);
    EXPECT_EQ(pond->lists[Tank::list_water_surfaces].count, 1);
    // Removing the fountain has to take its pond with it, including the tank and both surfaces. A
    // tank left over would refer to water that no longer exists.
    zoo.remove_item(f, false, false, false);
    EXPECT_EQ(zoo.cell(11, 11)->water_level(), zoo_no_water_level);
    EXPECT_EQ(zoo.tanks.used_count(), 0);
    EXPECT_EQ(zoo.list(list_water_surfaces).count, 0);
    EXPECT_EQ(water_surface_list.get(1), nullptr);
}

// Two rows at each end are blocked, z 2..3 and 16..17. The twelve rows between, z 4..15, stay free
// to walk through.
TEST_F(ZooItemTraces, LongArchBlocksItsEndRows) {
    Item* a = add(long_arch, 4, 2); // 2 × 16: z 2..17
    for (int z = 2; z <= 17; ++z) {
        uint8_t want = z <= 3 || z >= 16 ? cell_blocked : cell_free;
        EXPECT_EQ(kind(4, z), want) << z;
        EXPECT_EQ(kind(5, z), want) << z;
    }
    zoo.remove_item(a, false, false, false);
    for (int z = 2; z <= 17; ++z) EXPECT_EQ(kind(4, z), cell_free);
}

// The arch covers 4..6 both ways, and the pillars checked stand at two opposite corners. The free
// cells under it still carry the footprint flag, so the cell kind alone does not tell whether an
// arch is above.
TEST_F(ZooItemTraces, SmallArchBlocksOnlyItsPillars) {
    Item* a = add(small_arch, 4, 4);
    EXPECT_EQ(kind(4, 4), cell_blocked);
    EXPECT_EQ(kind(6, 6), cell_blocked);
    EXPECT_EQ(kind(5, 5), cell_free);
    EXPECT_EQ(kind(6, 4), cell_free);
    EXPECT_TRUE(zoo.cell(5, 5)->has_flag(cell_arch_footprint));
    zoo.remove_item(a, false, false, false);
}

// The record says 1 × 1, but the stair also blocks the three cells next to its own. The
// orientation picks the side: 0 goes up in z, 2 down in x, 4 down in z and 6 up in x. With
// orientation 2 at 10,10 the blocked cells are x 7..10.
TEST_F(ZooItemTraces, TankStairCoversThreeCellsOnItsSide) {
    struct Row {
        uint8_t orientation;
        int x1, z1, x2, z2;
    };
    for (Row r : {Row{0, 10, 10, 10, 13}, Row{2, 7, 10, 10, 10}, Row{4, 10, 7, 10, 10}, Row{6, 10, 10, 13, 10}}) {
        Item* s = add(stair, 10, 10, r.orientation);
        // The longest reach is 3 cells from 10, so scanning 6..14 also checks one row of free
        // cells beyond it on all sides.
        for (int x = 6; x <= 14; ++x)
            for (int z = 6; z <= 14; ++z) {
                bool inside = x >= r.x1 && x <= r.x2 && z >= r.z1 && z <= r.z2;
                EXPECT_EQ(kind(x, z), inside ? cell_blocked : cell_free) << int(r.orientation) << " " << x << "," << z;
            }
        EXPECT_FALSE(zoo.cell(10, 10)->has_flag(cell_wall_footprint)); // stairs are no wall
        zoo.remove_item(s, false, false, false);
    }
}

TEST_F(ZooItemTraces, ShowStageBringsItsPropsAndBall) {
    Item* s = add(stage, 10, 10, 2);
    ItemMapParts* parts = item_map_parts(s->id, false);
    ASSERT_NE(parts, nullptr);
    Item* d = item_array.item(parts->props[0]);
    Item* seal_prop = item_array.item(parts->props[1]);
    Item* b = item_array.item(parts->ball);
    ASSERT_TRUE(d && seal_prop && b);
    EXPECT_EQ(d->info_index, dolphin);
    EXPECT_EQ(seal_prop->info_index, seal);
    EXPECT_EQ(b->info_index, ball);
    EXPECT_EQ(d->x, 11); // the middle of a 4 × 4 footprint: W / 2 = 1
    EXPECT_EQ(d->y, 11);
    EXPECT_EQ(d->orientation, 2);
    // The stage, its two props and the ball are all counted as items.
    EXPECT_EQ(zoo.item_count(1), 4);
    // A prop that went on its own is skipped when the stage goes.
    uint32_t seal_id = seal_prop->id;
    zoo.unregister_item(seal_prop);
    item_array.remove(seal_id);
    zoo.remove_item(s, false, false, false);
    EXPECT_EQ(zoo.item_count(1), 0);
    for (int32_t id = 1; id <= item_array.slot_count(); ++id)
        EXPECT_EQ(item_array.item(static_cast<uint32_t>(id)), nullptr);
    EXPECT_TRUE(item_map_parts_empty());
}

// Seven names are given and one of them is unknown, so six could become props, yet only four are
// made. The removal at the end checks that the names left out cause no trouble and that no item
// stays behind.
TEST_F(ZooItemTraces, AStageMakesNoMorePropsThanItKeeps) {
    ItemInfo& show = info(stage);
    show.show_animal_count = 7;
    const char* names[] = {"WALRUS", "DOLPHIN", "SEAL", "DOLPHIN", "SEAL", "DOLPHIN", "SEAL"};
    // Starts at 2 because SetUp has already filled the first two names. The first of those is then
    // spoiled in place.
    for (int k = 2; k < 7; ++k) show.show_animals[k] = test::owned_text(names[k]);
    show.show_animals[0][0] = 'X'; // "XOLPHIN" is no prop
    Item* s = add(stage, 10, 10);
    // Four props (the unknown name makes none), the ball and the stage.
    EXPECT_EQ(zoo.item_count(1), 6);
    zoo.remove_item(s, false, false, false);
    EXPECT_EQ(zoo.item_count(1), 0);
    for (int32_t id = 1; id <= item_array.slot_count(); ++id)
        EXPECT_EQ(item_array.item(static_cast<uint32_t>(id)), nullptr);
}

// Removing the stage takes four items out of the list while the sweep is going through it. The
// bench added after the stage shows that the sweep still reaches later items when the list shrinks
// by more than one, and the unmarked bench shows that it spares the others.
TEST_F(ZooItemTraces, CondemnedStageGoesWithItsPropsInOneSweep) {
    Item* first = add(bench, 2, 2);
    Item* s = add(stage, 10, 10);
    Item* last = add(bench, 20, 20);
    s->item_flags |= Item::flag_condemned;
    last->item_flags |= Item::flag_condemned;
    zoo.remove_flagged_items();
    EXPECT_EQ(zoo.item_count(1), 1);
    EXPECT_EQ(zoo.item(1, 1), first);
}

// Follows one bench through purchase and sale. Buying moves its price from account 0 to 1, books
// it for the group and shows it in red. Selling moves money back from 1 to 0, books the lost part
// as an expense and shows the refund in green.
TEST_F(ZooItemTraces, PriceMovedAndShownRedRefundShownGreen) {
    Item* b = add(bench, 3, 3, 0, true);
    ASSERT_EQ(bookings.size(), 2u);
    EXPECT_EQ(bookings[0].who, "firm");
    EXPECT_EQ(bookings[0].what, "move");
    EXPECT_EQ(bookings[0].a, 0);
    EXPECT_EQ(bookings[0].b, 1);
    EXPECT_FLOAT_EQ(bookings[0].amount, 150.0f);
    EXPECT_EQ(bookings[1].who, "group");
    ASSERT_EQ(costs.size(), 1u);
    EXPECT_FLOAT_EQ(costs[0].amount, 150.0f);
    EXPECT_EQ(costs[0].colour.r, 255);
    EXPECT_EQ(costs[0].colour.g, 0);
    EXPECT_EQ(costs[0].colour.a, 255);
    // The shown cost carries the bench's area: 2 cells from x 3 end at x 4.
    EXPECT_EQ(costs[0].x2, 4);

    bookings.clear();
    // Damage is cleared so that the sale value is the full 150 - 30 = 120.
    b->damage = 0.0f;
    // The value is read before the removal, since the bench is gone afterwards. The expense is
    // then 150 - 120 = 30.
    float sale = b->removal_cost(); // 150 - 30
    zoo.remove_item(b, true, false, false);
    ASSERT_EQ(bookings.size(), 4u);
    EXPECT_EQ(bookings[0].what, "move");
    EXPECT_EQ(bookings[0].a, 1);
    EXPECT_EQ(bookings[0].b, 0);
    EXPECT_EQ(bookings[1].what, "expense");
    EXPECT_EQ(bookings[1].a, 9);
    EXPECT_FLOAT_EQ(bookings[1].amount, 150.0f - sale);
    EXPECT_EQ(bookings[2].who, "group");
    // The bookings were cleared between the two halves but the shown costs were not, so the refund
    // is the second entry.
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_FLOAT_EQ(costs[1].amount, sale);
    EXPECT_EQ(costs[1].colour.r, 0);
    EXPECT_EQ(costs[1].colour.g, 255);
}

// The firm and the group are booked separately: without a group the firm's booking remains, and
// without a firm neither is made.
TEST_F(ZooItemTraces, NoFirmOrNoGroupBooksNothingThere) {
    firm.has_group = false;
    Item* b = add(bench, 3, 3, 0, true);
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(bookings[0].who, "firm");
    zoo.remove_item(b, false, false, false);
    bookings.clear();
    zoo.firm_id = 2; // no such firm
    b = add(bench, 3, 3, 0, true);
    EXPECT_TRUE(bookings.empty());
    // The cost is shown even when there is no firm to book it. The two entries come from the two
    // paid additions, as the unpaid removal between them shows nothing.
    EXPECT_EQ(costs.size(), 2u);
    zoo.remove_item(b, true, false, false);
    EXPECT_TRUE(bookings.empty());
}

TEST_F(ZooItemTraces, FacilityMarksTheFirmState) {
    // Type 3 is the bench's type. The flag sits on the type rather than on the item, so it has to
    // be set before the bench is added.
    item_res.types.get(3)->flags |= item_type_facility;
    Item* b = add(bench, 3, 3);
    EXPECT_EQ(firm.state & ZooFirm::state_items_changed, ZooFirm::state_items_changed);
    EXPECT_TRUE(zoo.cell(3, 3)->has_flag(cell_type_flag1));
    EXPECT_EQ(zoo_items_changed, 1);
    zoo.remove_item(b, false, false, false);
    EXPECT_FALSE(zoo.cell(3, 3)->has_flag(cell_type_flag1));
}

// Removal must let go of everyone who holds on to the item: the occupant is released first, then
// the units inside leave. Otherwise they would keep pointing at an item that no longer exists.
TEST_F(ZooItemTraces, RemovalReleasesUsersAndUnitsInside) {
    test::FakeUnits units;
    test::InstalledUnits installed(units);
    // Both limits are set before the bench is added. The group count puts it on the list of items
    // that animals use, and the inside count leaves room for the two units below.
    info(bench).group_count = 1;
    info(bench).max_inside_count = 3;
    for (uint16_t u : {7, 8, 9}) zoo.list(list_units).add(&u);
    Item* b = add(bench, 3, 3);
    EXPECT_EQ(zoo.list(list_animal_use_items).count, 1);
    b->set_occupant(1, 7, true);
    ASSERT_TRUE(b->add_inside(9));
    ASSERT_TRUE(b->add_inside(8));
    // A bench in use is refused by can_remove_item, but remove_item goes ahead without asking it.
    // A caller that wants the refusal has to check first.
    EXPECT_FALSE(zoo.can_remove_item(b, false));
    zoo.remove_item(b, false, false, false);
    // Unit 9 went in before unit 8, yet 8 leaves first. The comparison fixes this order as well as
    // the names.
    std::vector<std::string> want = {"release 7", "leave 8", "leave 9"};
    EXPECT_EQ(units.log, want);
    EXPECT_EQ(zoo.list(list_animal_use_items).count, 0);
}

TEST_F(ZooItemTraces, AreaPointsOffTheMapAreSkipped) {
    // The second offset lands on 39,40, one row past the last z of 39. The first lands on 38,37,
    // so the same list has one point that must be dug and one that must be skipped.
    test::set_cells(info(bridge).dig_list, {{0, 0}, {1, 3}}, 4.0f);
    test::set_cells(info(bridge).water_list, {{1, 3}}, 4.0f);
    Item* b = add(bridge, 38, 37); // 2 × 4: cells x 38..39, z 37..40
    // The ground here was at 0, so a depth of 4 gives -4, and removal brings it back to 0.
    EXPECT_FLOAT_EQ(zoo.corner(38, 37)->height, -4.0f);
    EXPECT_EQ(zoo.block_at(39, 39)->count(1), 1);
    zoo.remove_item(b, false, false, false);
    EXPECT_FLOAT_EQ(zoo.corner(38, 37)->height, 0.0f);
    EXPECT_EQ(zoo.block_at(39, 39)->count(1), 0);
}

// Both adding and removing an item can change which region an animal is in, so each change makes
// all listed animals look again. The log is not cleared between the two, which is why the pair
// appears twice.
TEST_F(ZooItemTraces, AnimalsLookUpTheirRegionAfterAChange) {
    test::FakeUnits units;
    test::InstalledUnits installed(units);
    for (uint16_t u : {3, 4}) {
        units.add(u, UnitKind::animal);
        zoo.list(list_animals).add(&u);
    }
    Item* b = add(bench, 3, 3);
    EXPECT_EQ(units.log, (std::vector<std::string>{"region 3", "region 4"}));
    zoo.remove_item(b, false, false, false);
    EXPECT_EQ(units.log, (std::vector<std::string>{"region 3", "region 4", "region 3", "region 4"}));
}

// Moving an item leaves the map, its blocks and its water surfaces as adding it at the new place would.
struct MoveCase {
    const char* name;
    int16_t entry;
    uint8_t from_orientation;
    int to_x, to_z;
    uint8_t to_orientation;
};

class ZooItemMove : public ZooItemTraces, public ::testing::WithParamInterface<MoveCase> {
protected:
    // The cells and corners, then each block's two item counts, then the water surfaces.
    std::vector<uint8_t> state() const {
        // One item and its parts are on the map at a time, so the counts fit in a byte. The step
        // of 8 visits each block once.
        std::vector<uint8_t> out = snapshot();
        for (int bz = 0; bz < zoo.depth; bz += 8)
            for (int bx = 0; bx < zoo.width; bx += 8) {
                out.push_back(static_cast<uint8_t>(zoo.block_at(bx, bz)->count(0)));
                out.push_back(static_cast<uint8_t>(zoo.block_at(bx, bz)->count(1)));
            }
        out.push_back(static_cast<uint8_t>(zoo.list(list_water_surfaces).count));
        return out;
    }
};

// Builds the expected result with a real item at the target, removes it, and then moves another
// item there from 10,10. The comparison relies on removal leaving no trace, which ZooItemRoundTrip
// checks.
TEST_P(ZooItemMove, EndsAsIfAddedAtTheNewPlace) {
    const MoveCase& c = GetParam();
    Item* fresh = add(c.entry, c.to_x, c.to_z, c.to_orientation);
    ASSERT_NE(fresh, nullptr);
    const std::vector<uint8_t> wanted = state();
    const CellRect wanted_area = fresh->footprint();
    zoo.remove_item(fresh, false, false, false);

    Item* it = add(c.entry, 10, 10, c.from_orientation);
    ASSERT_NE(it, nullptr);
    const uint32_t id = it->id;
    zoo.move_item(it, c.to_orientation, c.to_x, c.to_z, true);
    EXPECT_EQ(item_array.item(id), it) << "the item was made again";
    EXPECT_EQ(it->orientation, c.to_orientation);
    EXPECT_EQ(it->footprint(), wanted_area);
    EXPECT_EQ(state(), wanted);
}

// Two cases overlap their old place. The turned rest room goes from x 10..12, z 10..11 to x
// 10..11, z 10..12, and the fountain shifts by one cell. They fail if the old traces are cleared
// after the new ones are laid.
INSTANTIATE_TEST_SUITE_P(
    Items, ZooItemMove,
    ::testing::Values(MoveCase{"blocking", bench, 0, 24, 3, 0}, MoveCase{"blocking_turned", bench, 0, 24, 3, 2},
                      MoveCase{"walk_on", paving, 0, 24, 3, 0}, MoveCase{"tank_flagged", tank_piece, 0, 24, 3, 0},
                      MoveCase{"dug", rest_room, 0, 24, 3, 6},
                      MoveCase{"dug_turned_over_its_old_place", rest_room, 0, 10, 10, 2},
                      MoveCase{"item_water", fountain, 0, 24, 3, 0},
                      MoveCase{"item_water_one_cell_along", fountain, 0, 11, 10, 0},
                      MoveCase{"passable_points", bridge, 4, 24, 3, 2}, MoveCase{"long_arch", long_arch, 0, 24, 3, 2},
                      MoveCase{"tank_stair", stair, 0, 24, 3, 2}, MoveCase{"show", stage, 0, 24, 3, 6},
                      MoveCase{"fence", fence, 0, 24, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZooItemTraces, AMoveToTheSamePlaceKeepsEverything) {
    Item* s = add(stage, 10, 10, 2);
    // Copied by value, because a pointer into the stage's parts would show whatever the move wrote
    // there and the comparison would prove nothing.
    const ItemMapParts parts = *item_map_parts(s->id, false);
    const std::vector<uint8_t> before = snapshot();
    zoo.move_item(s, 2, 10, 10, true);
    EXPECT_EQ(snapshot(), before);
    const ItemMapParts* after = item_map_parts(s->id, false);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->props[0], parts.props[0]);
    EXPECT_EQ(after->props[1], parts.props[1]);
    EXPECT_EQ(after->ball, parts.ball);
}

// The quarter turn makes 3 × 2 into 2 × 3 around the same first cell, so the last cell goes from
// 12,11 to 11,12.
TEST_F(ZooItemTraces, ATurnInPlaceSwapsTheFootprint) {
    Item* r = add(rest_room, 10, 10); // 3 × 2
    zoo.move_item(r, 2, 10, 10, false);
    EXPECT_EQ(r->footprint(), (CellRect{10, 10, 11, 12}));
}

TEST_F(ZooItemTraces, AMovedStageMakesNewPropsAtItsNewPlace) {
    Item* s = add(stage, 10, 10, 2);
    zoo.move_item(s, 2, 20, 20, true);
    const ItemMapParts* parts = item_map_parts(s->id, false);
    ASSERT_NE(parts, nullptr);
    // The old place, 10..13 both ways, lies wholly inside one 8 × 8 block, so that block's two
    // counts are enough to find a forgotten prop.
    EXPECT_EQ(zoo.block_at(10, 10)->count(0) + zoo.block_at(10, 10)->count(1), 0) << "something stayed behind";
    Item* d = item_array.item(parts->props[0]);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(item_array.item(parts->props[1]), nullptr);
    EXPECT_NE(item_array.item(parts->ball), nullptr);
    EXPECT_EQ(d->x, 21);
    EXPECT_EQ(d->y, 21);
    EXPECT_EQ(zoo.item_count(1), 4);
}

// Units that note where a moved item put them.
struct PlacedUnits : test::FakeUnits {
    // Logs the call and also stands the unit at the given cell, so its position agrees with where
    // the item put it.
    void place_in_moved_item(test::FakeUnit& unit, int x, int z, int orientation) override {
        log.push_back("place " + std::to_string(unit.id) + " " + std::to_string(x) + "," + std::to_string(z) + " " +
                      std::to_string(orientation));
        unit.stand(x, z);
    }
};

TEST_F(ZooItemTraces, AnAnimalInsideMovesToTheNewCageAndTank) {
    PlacedUnits units;
    test::InstalledUnits installed(units);
    info(bench).max_inside_count = 2;
    Cage& old_cage = *zoo.cages.create(zoo.zoo_id);
    Cage& new_cage = *zoo.cages.create(zoo.zoo_id);
    Tank& new_tank = *zoo.tanks.create(zoo.zoo_id);
    // The two areas do not touch. The bench starts in the old cage at 3,3 and ends at 22,21, where
    // the cells belong to both the new cage and the new tank.
    for (int x = 0; x < 8; ++x)
        for (int z = 0; z < 8; ++z) zoo.cell(x, z)->set_cage_id(old_cage.id);
    for (int x = 20; x < 28; ++x)
        for (int z = 20; z < 28; ++z) {
            zoo.cell(x, z)->set_cage_id(new_cage.id);
            zoo.cell(x, z)->set_tank_id(static_cast<uint16_t>(new_tank.id));
        }
    const uint16_t animal = 9, keeper = 5;
    units.add(animal, UnitKind::animal).stand(3, 3);
    units.add(keeper, UnitKind::staff).stand(4, 3);
    // Only the animal is entered in the old cage. The keeper shares the bench but must not turn up
    // in the new cage's animals, so the count there has to be 1.
    old_cage.animals.add(&animal);
    Item* b = add(bench, 3, 3);
    ASSERT_TRUE(b->add_inside(animal));
    ASSERT_TRUE(b->add_inside(keeper));
    // Adding the bench has already written to the log, and the check below needs the move's
    // entries to come first.
    units.log.clear();

    zoo.move_item(b, 2, 22, 21, true);
    // Only the first two entries are compared, since other calls may be logged once the units are
    // placed. The units come in the order they went in, 9 and then 5.
    const std::vector<std::string> placed = {units.log.begin(), units.log.begin() + 2};
    EXPECT_EQ(placed, (std::vector<std::string>{"place 9 22,21 2", "place 5 22,21 2"}));
    EXPECT_EQ(old_cage.animals.count, 0);
    ASSERT_EQ(new_cage.animals.count, 1);
    EXPECT_EQ(new_cage.animal_id(1), animal);
    ASSERT_EQ(new_tank.lists[Tank::list_animals].count, 1);
    EXPECT_EQ(b->inside_count, 2);
}

} // namespace
