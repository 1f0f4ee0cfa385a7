// Undoing a terrain stroke and a road edit: the ground, water and road types as they were before the edit,
// the refund booked on the firm and its group, and the floating text's rules.
#include "world/park/edit/ground_undo.h"

#include "tests/world/zoo_map_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Every cell's road type, water kind and level and every corner's height and flag byte, as text.
std::string gu_ground(const Zoo& zoo) {
    std::string out;
    for (int z = 0; z < zoo.depth; ++z)
        for (int x = 0; x < zoo.width; ++x) {
            const ZooCell& c = *zoo.cell(x, z);
            out += std::to_string(zoo.road_type(c)) + "/" + std::to_string(c.water_kind()) + "/" +
                   std::to_string(c.water_level()) + " ";
        }
    for (int z = 0; z <= zoo.depth; ++z)
        for (int x = 0; x <= zoo.width; ++x) {
            const ZooCorner& c = *zoo.corner(x, z);
            out += std::to_string(c.height) + ":" + std::to_string(c.flags) + " ";
        }
    return out;
}

void gu_raise(Zoo& zoo, int x, int z, float by, uint8_t terrain) {
    ZooCorner& c = *zoo.corner(x, z);
    c.height += by;
    c.flags = static_cast<uint8_t>((c.flags & ~ZooCorner::terrain_mask) | terrain);
}

// Roads laid before any row's record: type 2 at tile (8, 8), type 5 at tile (20, 20).
void gu_lay_roads(Zoo& zoo) {
    zoo.set_road(8, 8, 2);
    zoo.set_road(20, 20, 5);
}

struct GroundCase {
    const char* name;
    void (*prepare)(Zoo&); // the park before the edit, beside the roads
    // Makes the record and then edits the park as the tool would.
    std::unique_ptr<ZooUndo> (*edit)(Zoo&);
};

void gu_nothing(Zoo&) {}

const GroundCase ground_cases[] = {
    {"TerrainHeightsTerrainIdsAndWater", gu_nothing,
     [](Zoo& zoo) -> std::unique_ptr<ZooUndo> {
         auto r = std::make_unique<TerrainHeightUndo>(zoo);
         gu_raise(zoo, 5, 5, 3.0f, 7);
         gu_raise(zoo, 40, 40, -2.0f, 1); // the map's last corner
         zoo.set_water_kind({4, 4, 6, 6}, water_pond, 0, 0);
         zoo.set_water_level({4, 4, 6, 6}, 1000);
         r->set_rect({4, 4, 6, 6});
         return r;
     }},
    {"TerrainDrainedWaterComesBackWithItsLevel",
     [](Zoo& zoo) {
         zoo.set_water_kind({10, 10, 12, 12}, water_pond, 0, 0);
         zoo.set_water_level({10, 10, 12, 12}, 1100);
         zoo.set_water_kind({30, 2, 30, 2}, water_pool, 0, 0);
         zoo.set_water_level({30, 2, 30, 2}, 990);
     },
     [](Zoo& zoo) -> std::unique_ptr<ZooUndo> {
         auto r = std::make_unique<TerrainHeightUndo>(zoo);
         zoo.set_water_kind({10, 10, 12, 12}, water_none, 0, 0);
         zoo.set_water_level({10, 10, 12, 12}, zoo_no_water_level);
         zoo.set_water_level({30, 2, 30, 2}, 700);
         return r;
     }},
    {"RoadLaidRetypedAndRemoved", gu_nothing,
     [](Zoo& zoo) -> std::unique_ptr<ZooUndo> {
         auto r = std::make_unique<RoadEditUndo>(zoo.zoo_id);
         r->add_tile(13, 8, 0); // a new tile
         zoo.set_road(13, 8, 3);
         r->add_tile(9, 9, 2); // retyped
         zoo.set_road(9, 9, 4);
         r->add_tile(21, 22, 5); // removed
         zoo.set_road(21, 22, 0);
         return r;
     }},
    {"RoadTileChangedTwiceGetsItsOldestType", gu_nothing,
     [](Zoo& zoo) -> std::unique_ptr<ZooUndo> {
         auto r = std::make_unique<RoadEditUndo>(zoo.zoo_id);
         r->add_tile(8, 8, 2);
         zoo.set_road(8, 8, 4);
         r->add_tile(11, 11, 4); // the same tile through another cell
         zoo.set_road(11, 11, 0);
         r->add_tile(0, 36, 0);
         zoo.set_road(0, 36, 1);
         r->add_tile(1, 37, 1);
         zoo.set_road(1, 37, 6);
         return r;
     }},
};

class GroundUndo : public test::ZooMap, public testing::WithParamInterface<GroundCase> {};

TEST_P(GroundUndo, PutsTheGroundBackAsItWasBeforeTheEdit) {
    gu_lay_roads(zoo);
    GetParam().prepare(zoo);
    const std::string before = gu_ground(zoo);
    std::unique_ptr<ZooUndo> record = GetParam().edit(zoo);
    ASSERT_NE(gu_ground(zoo), before);
    record->undo();
    EXPECT_EQ(gu_ground(zoo), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, GroundUndo, testing::ValuesIn(ground_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The money of a record, booked by its undo, and the floating text it leaves.
struct RefundCase {
    const char* name;
    bool terrain; // else a road record
    float amount;
    bool group;
    int bookings; // firm and group
    int texts;
    CellRect text_area;
};

const RefundCase refund_cases[] = {
    {"TerrainRefundOnFirmAndGroup", true, 40.0f, true, 2, 1, {4, 5, 9, 7}},
    {"TerrainShowsEvenZero", true, 0.0f, true, 2, 1, {4, 5, 9, 7}},
    {"TerrainWithoutGroupBooksTheFirmOnly", true, 40.0f, false, 1, 1, {4, 5, 9, 7}},
    {"RoadRefundOverTheTouchedCells", false, 12.5f, true, 2, 1, {6, 3, 17, 9}},
    {"RoadOfZeroShowsNothing", false, 0.0f, true, 2, 0, {}},
};

class GroundRefund : public test::ZooMap, public testing::WithParamInterface<RefundCase> {};

TEST_P(GroundRefund, BooksTheEditsMoneyBack) {
    const RefundCase& c = GetParam();
    firm.has_group = c.group;
    std::unique_ptr<ZooUndo> record;
    if (c.terrain) {
        auto r = std::make_unique<TerrainHeightUndo>(zoo);
        r->set_rect({4, 5, 9, 7});
        record = std::move(r);
    } else {
        auto r = std::make_unique<RoadEditUndo>(zoo.zoo_id);
        r->add_tile(17, 3, 0);
        zoo.set_road(17, 3, 2);
        r->add_tile(6, 9, 0);
        zoo.set_road(6, 9, 2);
        record = std::move(r);
    }
    record->cost.set_expense_refund(10, c.amount, 0xFF00FF00u);
    record->undo();

    ASSERT_EQ(static_cast<int>(bookings.size()), c.bookings);
    for (const test::Booking& b : bookings) {
        EXPECT_EQ(b.what, "expense");
        EXPECT_EQ(b.a, 10);
        EXPECT_EQ(b.amount, -c.amount);
    }
    EXPECT_EQ(bookings[0].who, "firm");
    ASSERT_EQ(static_cast<int>(costs.size()), c.texts);
    if (c.texts) {
        EXPECT_EQ((CellRect{costs[0].x1, costs[0].z1, costs[0].x2, costs[0].z2}), c.text_area);
        EXPECT_EQ(costs[0].amount, c.amount);
        EXPECT_EQ(costs[0].colour.g, 255);
        EXPECT_EQ(costs[0].colour.r, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, GroundRefund, testing::ValuesIn(refund_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A park view that holds a terrain total.
class TerrainTotalView : public test::CostRecordingView {
public:
    using CostRecordingView::CostRecordingView;
    ZooUndo* terrain_undo() override { return held; }
    ZooUndo* held = nullptr;
};

TEST_F(GroundUndo, ATerrainRefundLowersTheHeldTotalButNotItself) {
    TerrainTotalView total_view(costs);
    test::Installed<ParkViewSide> scope(total_view);
    TerrainHeightUndo total(zoo), stroke(zoo);
    total.cost.set_expense_refund(10, 100.0f, 0xFF00FF00u);
    stroke.cost.set_expense_refund(10, 30.0f, 0xFF00FF00u);
    total_view.held = &total;

    stroke.undo();
    EXPECT_EQ(total.cost.amount, 70.0f);
    total.undo(); // the held total refunds the rest and does not lower itself
    EXPECT_EQ(total.cost.amount, 70.0f);
    ASSERT_EQ(bookings.size(), 4u);
    EXPECT_EQ(bookings[0].amount + bookings[2].amount, -100.0f);
}

TEST_F(GroundUndo, ARecordOfAZooThatIsGoneOrOfAnotherSizeDoesNothing) {
    gu_lay_roads(zoo);
    TerrainHeightUndo terrain(zoo), other_zoo(zoo);
    RoadEditUndo road(zoo.zoo_id), gone_road(9);
    for (ZooUndo* r : {static_cast<ZooUndo*>(&terrain), static_cast<ZooUndo*>(&other_zoo), static_cast<ZooUndo*>(&road),
                       static_cast<ZooUndo*>(&gone_road)})
        r->cost.set_expense_refund(10, 5.0f, 0xFF00FF00u);
    other_zoo.zoo_id = 9;
    gone_road.add_tile(8, 8, 0);
    road.add_tile(8, 8, 0);
    zoo.corner(3, 3)->height += 2.0f;
    const std::string edited = gu_ground(zoo);

    other_zoo.undo();
    gone_road.undo();
    EXPECT_EQ(gu_ground(zoo), edited);
    EXPECT_TRUE(bookings.empty());
    EXPECT_TRUE(costs.empty());

    // The same map read back in another size since.
    Zoo& bigger = *zoo_list.add(nullptr, 2, 48, 40);
    TerrainHeightUndo resized(bigger);
    bigger.width = 40;
    resized.undo();
    bigger.width = 48;
    EXPECT_TRUE(bookings.empty());

    road.undo(); // the live record still works
    EXPECT_EQ(zoo.road_type(*zoo.cell(8, 8)), 0);
}

} // namespace
