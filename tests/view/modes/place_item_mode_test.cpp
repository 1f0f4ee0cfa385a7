// The item placement mode driven through its input and drawing steps over a small park: turning by drag
// and key, placing on a click with its price and undo, the door chosen by the fence under the mouse, boat
// lakes on multiples of 8, and the red footprint of a refused place.
#include "render3d/scene/plane.h"
#include "tests/view/modes/park_edit_fixture.h"
#include "view/modes/place_item_mode.h"
#include "view/modes/tool_draw.h"
#include "view/modes/view_modes.h"
#include "world/items/item.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::ParkEdit;

// Tests enter the mode with start, rest the mouse over a cell with aim, send a click, drag or key,
// and let a step act on it. Results are read from the shared modes of zoo_view, from the park's
// items and from the ledger of bookings.
class PlaceItem : public ParkEdit {
protected:
    void start(int16_t record) {
        // The mode is entered before the record and orientation are written, so the test's values
        // stand whatever entering the mode does to these fields.
        zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
        zoo_view.modes().place_item_type = record;
        zoo_view.modes().place_orientation = 0;
    }
    // The mouse rests over the cell for one drawn frame, so the preview stands there.
    void aim(int x, int z) {
        hover(x, z);
        step(true);
    }
    // Colour bytes (blue, green, red, alpha) of the tools' mesh's first vertex.
    std::vector<int> first_colour() {
        plane& mesh = *zoo_view.tools().dynamic_mesh();
        // An empty mesh gives an empty vector, so a colour comparison fails instead of reading a
        // vertex that is not there.
        if (mesh.get_vertex_count() == 0) return {};
        uint32_t stride = 0;
        auto* base = static_cast<const uint8_t*>(mesh.get_vertices(&stride));
        // Copying with memcpy makes no demand on the alignment of the vertex buffer. The first
        // vertex sits at offset 0, so the stride is fetched but not needed.
        UnlitVertex v;
        std::memcpy(&v, base, sizeof v);
        uint8_t b[4];
        std::memcpy(b, &v.colour, 4);
        return {b[0], b[1], b[2], b[3]};
    }
};

// One row of input and what must follow it: the orientation, the number of benches and the mode
// after the last step. The input runs once the preview already stands at (8, 8).
struct PlaceSession {
    const char* name;
    std::function<void(PlaceItem&)> input;
    int16_t orientation;
    int placed;
    int8_t mode;
};

class PlaceSessions : public PlaceItem, public ::testing::WithParamInterface<PlaceSession> {};

TEST_P(PlaceSessions, FollowTheInput) {
    const PlaceSession& s = GetParam();
    start(test::edit_bench);
    aim(8, 8);
    s.input(*this);
    // The tutorial row sets fields and sends no input of its own, so this step is what makes the
    // mode act on them.
    step();
    EXPECT_EQ(zoo_view.mode, s.mode);
    EXPECT_EQ(zoo_view.modes().place_orientation, s.orientation);
    EXPECT_EQ(int(items_of(test::edit_bench).size()), s.placed);
    EXPECT_EQ(zoo_view.modes().undo != nullptr, s.placed > 0);
}

// A held drag turns toward its longer axis: (8, 8) to (8, 12) is 4 cells along z and gives 2,
// while (8, 8) to (3, 9) is 5 cells toward minus x against 1 along z and gives 4. The short press
// covers the same cells as the long drag and differs in its hold, 0 against 1000, so the time
// decides whether it turns.
INSTANTIATE_TEST_SUITE_P(
    Place, PlaceSessions,
    ::testing::Values(PlaceSession{"ClickPlaces", [](PlaceItem& t) { t.click(8, 8); }, 0, 1, ZOOVIEW_MODE_PLACE_ITEM},
                      PlaceSession{"LongDragTurnsWithoutPlacing", [](PlaceItem& t) { t.hold(8, 8, 8, 12, 1000); }, 2, 0,
                                   ZOOVIEW_MODE_PLACE_ITEM},
                      PlaceSession{"DragTowardMinusX", [](PlaceItem& t) { t.hold(8, 8, 3, 9, 1000); }, 4, 0,
                                   ZOOVIEW_MODE_PLACE_ITEM},
                      PlaceSession{"ShortPressDoesNotTurn", [](PlaceItem& t) { t.hold(8, 8, 8, 12, 0); }, 0, 0,
                                   ZOOVIEW_MODE_PLACE_ITEM},
                      PlaceSession{"ApostropheTurns", [](PlaceItem& t) { t.key(0x27); }, 2, 0, ZOOVIEW_MODE_PLACE_ITEM},
                      PlaceSession{"SecondTutorialsStepForcesATurn",
                                   [](PlaceItem& t) {
                                       t.panels.tutorial = 2;
                                       t.panels.tutorial_step = 8;
                                   },
                                   2, 0, ZOOVIEW_MODE_PLACE_ITEM},
                      PlaceSession{"RightClickLeaves", [](PlaceItem& t) { t.click(8, 8, BUTTON_RIGHT); }, 0, 0,
                                   ZOOVIEW_MODE_DEFAULT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaceItem, APlacedBenchIsChargedAndItsUndoRefundsThePrice) {
    start(test::edit_bench);
    zoo_view.modes().place_variant = 1;
    item_res.get_item_info(test::edit_bench)->add_texture_variant("RED");
    aim(8, 8);
    click(8, 8);
    // The step is called directly for its result: the id of the item it placed, or 0 when it
    // placed nothing.
    const uint32_t id = zoo_view.modes().place_item_mode().place_item_step();
    ASSERT_NE(id, 0u);
    const Item& bench = *item_array.item(id);
    EXPECT_EQ(bench.x, 8);
    // An item keeps its second cell coordinate in y; its z is the height, as the tank life test
    // reads it.
    EXPECT_EQ(bench.y, 8);
    EXPECT_EQ(bench.texture_variant, 1);
    // The price of 30 moves from account 0 to account 1 for the firm and again for the group. The
    // undo must book the same two moves in reverse.
    EXPECT_EQ(bookings(), (std::vector<std::string>{"firm move 0 1 30", "group move 0 1 30"}));
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 2);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ITEM) << "the mode stays for the next one";

    ledger.clear();
    zoo_view.modes().undo->undo();
    EXPECT_TRUE(items_of(test::edit_bench).empty());
    EXPECT_EQ(bookings(), (std::vector<std::string>{"firm move 1 0 30", "group move 1 0 30"}));
}

TEST_F(PlaceItem, ARefusedPlaceDrawsRedAndPlacesNothing) {
    start(test::edit_bench);
    aim(8, 8);
    EXPECT_EQ(first_colour(), (std::vector<int>{0, 255, 0, 255})) << "green over free ground";
    // Bit 0 of cursor_flags goes with the colour: set while the place is allowed, clear once it is
    // refused.
    EXPECT_EQ(zoo_view.modes().cursor_flags & 1, 1);

    zoo->add_item(test::edit_statue, 0, 9, 8, false, false); // under the bench's second cell
    // The green vertices have to go first, because first_colour reads the front of the mesh and
    // could still find them there.
    zoo_view.tools().empty_dynamic_mesh();
    aim(8, 8);
    EXPECT_EQ(first_colour(), (std::vector<int>{0, 0, 255, 255})) << "red";
    EXPECT_EQ(zoo_view.modes().cursor_flags & 1, 0);
    click(8, 8);
    step();
    EXPECT_TRUE(items_of(test::edit_bench).empty());
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_TRUE(ledger.empty());
}

TEST_F(PlaceItem, WithoutTheCashNothingIsPlacedOrRecorded) {
    // 10 is less than the bench's price of 30 and the ground at (8, 8) is free, so it is the money
    // that stops this place.
    economy.cash = 10.0f;
    start(test::edit_bench);
    aim(8, 8);
    click(8, 8);
    step();
    EXPECT_TRUE(items_of(test::edit_bench).empty());
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_TRUE(ledger.empty());
}

TEST_F(PlaceItem, ABoatLakeStandsOnlyOnMultiplesOfEight) {
    struct Row {
        int x, z;
        int16_t px, pz;
    };
    start(test::edit_lake);
    // Both coordinates round down to a multiple of 8, not to the nearest one: 13 gives 8, 7 gives
    // 0, 15 gives 8 and 17 gives 16.
    for (Row r : {Row{13, 11, 8, 8}, Row{7, 15, 0, 8}, Row{17, 3, 16, 0}}) {
        aim(r.x, r.z);
        EXPECT_EQ(zoo_view.modes().place_item_mode().place_x, r.px) << r.x << "," << r.z;
        EXPECT_EQ(zoo_view.modes().place_item_mode().place_z, r.pz) << r.x << "," << r.z;
        EXPECT_EQ(zoo_view.modes().place_item_mode().place_height, 0.0f);
    }
}

TEST_F(PlaceItem, TheCatalogueAndTheTurnWrapAround) {
    struct Row {
        int16_t record, orientation;
        int16_t want_record, want_orientation;
    };
    start(test::edit_bench);
    // The orientation wraps modulo 8, so 8 becomes 0 and -2 becomes 6. Records count from 1: one
    // past the catalogue's end goes to 1, and 0 goes to the last.
    for (Row r : {Row{100, 8, 1, 0}, Row{0, -2, -1, 6}}) {
        zoo_view.modes().place_item_type = r.record;
        zoo_view.modes().place_orientation = r.orientation;
        step();
        // -1: the catalogue's last record.
        EXPECT_EQ(zoo_view.modes().place_item_type, r.want_record < 0 ? item_res.items.count() : r.want_record);
        EXPECT_EQ(zoo_view.modes().place_orientation, r.want_orientation);
    }
}

// Lays a fence before the test body runs. The height ranges are set before the merged mesh is
// made, so the mesh can take them up, and the ledger is cleared last so that laying the fence
// leaves no bookings behind.
class PlaceDoor : public PlaceItem {
protected:
    void SetUp() override {
        PlaceItem::SetUp();
        // A wooden line along x at z 10: posts at 4, 8 and 12 with three-cell pieces between them, their
        // walls 40 high in the merged mesh.
        for (int16_t k : {test::edit_fence_1, test::edit_fence_3}) {
            ItemInfo& info = *item_res.get_item_info(k);
            info.more_flags |= item_height_range_known;
            info.model_min_z = 0.0f;
            info.model_max_z = 40.0f;
        }
        ParkEditor(*zoo).build_fence(test::edit_post, 3, 4, 10, 12, 10, 0, 0, nullptr, true);
        drawing_of(*zoo).reset_fence_mesh();
        drawing_of(*zoo).build_fence_mesh();
        ledger.clear();
    }
};

TEST_F(PlaceDoor, TheFenceUnderTheMouseChoosesTheDoorOfItsStyle) {
    start(test::edit_iron_door_3);
    // Cell (6, 10) lies in the piece on cells 5 to 7, between the posts at 4 and 8, so a
    // three-cell door fits there.
    aim(6, 10);
    step();
    EXPECT_EQ(zoo_view.modes().place_item_type, test::edit_door_3) << "the wooden door for the wooden fence";
    // This is the 3 given to build_fence in SetUp; start sets no variant itself.
    EXPECT_EQ(zoo_view.modes().place_variant, 3) << "the fence's variant";
}

TEST_F(PlaceDoor, ADoorReplacesThePieceAndItsUndoPutsThePieceBackRefundingNothing) {
    start(test::edit_door_3);
    aim(6, 10);
    click(6, 10);
    const uint32_t id = zoo_view.modes().place_item_mode().place_item_step();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(item_array.item(id)->info_index, test::edit_door_3);
    EXPECT_EQ(items_of(test::edit_door_3).size(), 1u);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    // Counted with the door in place. The undo must bring back exactly one three-cell piece, so
    // the later count is this one plus 1.
    const size_t pieces_with_door = items_of(test::edit_fence_3).size();

    ledger.clear();
    zoo_view.modes().undo->undo();
    EXPECT_TRUE(items_of(test::edit_door_3).empty());
    EXPECT_EQ(items_of(test::edit_fence_3).size(), pieces_with_door + 1);
    EXPECT_EQ(bookings(), std::vector<std::string>{}) << "a door's undo moves no money";
}

} // namespace

namespace {

TEST_F(PlaceItem, AStairOverATankWallFacesIntoTheTank) {
    Tank* tank = make_tank(test::edit_glass, 0.0f, 990, 30.0f, nullptr);
    ASSERT_NE(tank, nullptr);
    start(test::edit_stair);
    aim(6, 6);
    step();
    EXPECT_EQ(zoo_view.modes().place_item_type, test::edit_stair);
    // Orientations lie on a circle of 8, so 4 is the half turn from the wall's 0.
    EXPECT_EQ(zoo_view.modes().place_orientation, 4) << "a wall turned 0 gives a stair turned 4";
    EXPECT_EQ(zoo_view.modes().place_item_mode().place_x, 6);
    EXPECT_EQ(zoo_view.modes().place_item_mode().place_z, 6);
    EXPECT_FLOAT_EQ(zoo_view.modes().place_item_mode().place_height, float(tank->water_height()) + 1.0f);
}

TEST_F(PlaceItem, AnItemTheZooRefusesToMakeKeepsTheEarlierUndo) {
    start(test::edit_bench);
    aim(14, 14);
    click(14, 14);
    ASSERT_NE(zoo_view.modes().place_item_mode().place_item_step(), 0u);
    // The pointer is kept to compare identity: a failed place must leave this very record, not a
    // new one like it.
    const ZooUndo* bench_undo = zoo_view.modes().undo;
    ASSERT_NE(bench_undo, nullptr);

    // The cells still name a tank the zoo no longer lists: the stair passes its test but is not made.
    // The stair stands mid-wall facing into the tank from outside.
    Tank* tank = make_tank(test::edit_glass, 0.0f, 990, 30.0f, nullptr);
    ASSERT_NE(tank, nullptr);
    start(test::edit_stair);
    aim(6, 6);
    step();
    // The step has already fitted the stair to the wall, so its cell and turn are overwritten
    // after it; set earlier, they could be changed back by that step.
    zoo_view.modes().place_item_mode().place_x = 7;
    zoo_view.modes().place_orientation = 0;
    zoo->tanks.remove(tank->id);
    // The bench's purchase is still in the ledger, and the check for an empty one below would fail
    // on it.
    ledger.clear();
    click(6, 6);
    EXPECT_EQ(zoo_view.modes().place_item_mode().place_item_step(), 0u);
    EXPECT_TRUE(items_of(test::edit_stair).empty());
    EXPECT_TRUE(ledger.empty());
    ASSERT_EQ(zoo_view.modes().undo, bench_undo) << "the bench's record is still the one to undo";
    zoo_view.modes().undo->undo();
    EXPECT_TRUE(items_of(test::edit_bench).empty());
}

} // namespace

namespace {

TEST_F(PlaceItem, TheUsePlacesShowInBlueBeforeTheFootprint) {
    test::set_interact_groups(*item_res.get_item_info(test::edit_bench), {{{"USE_SIT", 0, -1}}});
    start(test::edit_bench);
    aim(8, 8);
    EXPECT_EQ(first_colour(), (std::vector<int>{255, 0, 0, 255})) << "blue: the seat's place before the bench";
    // Edges are lines of 2 vertices. The use cell has 4 edges, so 8 vertices; the 2 by 1 footprint
    // has 6 cell edges round it, so 12 more, 20 together.
    EXPECT_EQ(zoo_view.tools().dynamic_mesh()->get_vertex_count(), 2 * 4 + 2 * 6)
        << "one cell's edges, then the outline";
}

} // namespace

namespace {

// Tank life stands at a random height between the water's surface less 32 and its floor plus 32.
TEST_F(PlaceItem, TankLifeTakesAHeightBetweenTheFloorAndTheSurface) {
    Tank* tank = make_tank(test::edit_glass, -100.0f, 990, 130.0f, nullptr);
    ASSERT_NE(tank, nullptr);
    ItemInfo& coral = *item_res.get_item_info(test::edit_coral);
    // The tank's floor lies at -100, so the lowest allowed ground is moved down to -200 to let the
    // coral stand on it.
    coral.min_ground_height = -200.0f;
    coral.more_flags |= item_add_in_water;
    // The low bound is -68. In a shallow tank it can lie above the high bound, so the checks below
    // take the smaller and the larger of the two.
    const float low = -100.0f + 32.0f, high = float(tank->water_height()) - 32.0f;
    start(test::edit_coral);
    std::vector<float> heights;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        misc.set_seed(seed);
        aim(8, 8);
        click(8, 8);
        const uint32_t id = zoo_view.modes().place_item_mode().place_item_step();
        ASSERT_NE(id, 0u) << seed;
        const float height = item_array.item(id)->z;
        EXPECT_GE(height, std::min(low, high)) << seed;
        EXPECT_LE(height, std::max(low, high)) << seed;
        EXPECT_EQ(height, std::trunc(height)) << "a whole number";
        heights.push_back(height);
        // Taken away again so that the next seed finds (8, 8) free.
        zoo->remove_item(item_array.item(id), false, false, false);
    }
    // With equal heights both searches return the first element, so differing iterators prove that
    // at least two heights differ.
    EXPECT_NE(std::min_element(heights.begin(), heights.end()), std::max_element(heights.begin(), heights.end()))
        << "the heights vary";
}

} // namespace
