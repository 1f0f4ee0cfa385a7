// Taking items away: the removal and move tests with their messages, deletion with each kind's clean-up
// and money, and the area-delete tool.
#include "tests/world/zoo_map_fixture.h"

#include "tests/support/world/fake_units.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/fence.h"
#include "world/items/item_constants.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::ZooMap;

// The values run from 1 in the same order as the rows of the catalogue built in SetUp, since an
// item is added by its place there. A new entry needs its row at the same place in both: bench = 1
// is the first row, pool = 16 the last.
enum Entry : int16_t {
    bench = 1,
    perch,
    animal_box,
    station,
    pillar,
    lake,
    post,
    gate,
    stair,
    glass,
    glass_part,
    feeder,
    food,
    pier,
    level_piece,
    pool,
};

// The park view's message line, tutorial and scenario level, and the panels told of removed items.
class RemovalView : public test::CostRecordingView {
public:
    using CostRecordingView::CostRecordingView;
    // Nothing is drawn: the ids are kept in order, so a test can check the last text or that no
    // text was asked for.
    void show_message(int32_t id) override { messages.push_back(id); }
    // The values are read at the time of the call, so a rule row can still change them while it
    // sets up its items.
    void tutorial_state(int& number, int& step) override { number = tutorial, step = tutorial_step; }
    int scenario_level() override { return level; }
    // Keeps the order in which items go. The station test and the area-delete test depend on that
    // order, not just on which ids appear.
    void item_removed_panels(uint32_t id, uint16_t) override { removed.push_back(id); }

    std::vector<int32_t> messages;
    std::vector<uint32_t> removed;
    int tutorial = 0, tutorial_step = 0, level = 0;
};

// Common ground for the tests here: a small catalogue, a recording view and fake units on top of
// the ZooMap park. The rule, box, money, settle and point tests derive from it to add their
// parameter rows.
class ZooRemoval : public ZooMap {
protected:
    // The catalogue and the entries' extra data are filled in before the base class sets up the
    // park, so items added later find complete entries.
    void SetUp() override {
        // The two numbers after the type are the footprint in cells along x and z, and the last
        // one is the price: a bench covers 2 x 1 cells and costs 150. Several tests work with
        // these figures, and with the post lacking item_player_delete, so changing a row changes
        // their expected results.
        test::build_item_catalogue({
            {"PARK_BENCH", 2, 3, 2, 1, item_player_delete, 0, 150.0f},
            {"PERCH", 6, 20, 1, 1, item_player_delete, 0, 40.0f},
            {"ANIMAL_BOX", 6, item_type_water_free, 2, 2, 0, 0, 100.0f},
            {"RAIL_STATION", 21, item_type_train_station, 3, 4, 0, 0, 500.0f},
            {"RAIL_PILLAR", 21, item_type_train_track_point, 1, 1, 0, 0, 20.0f},
            {"LAKE", 60, item_type_boat_lake, 8, 8, item_player_delete, 0, 400.0f},
            {"WOOD_P", item_class_fence, item_type_fence_post, 1, 1},
            {"WOOD_GATE", item_class_fence, item_type_fence_door, 3, 1},
            {"TANK_STAIR", item_class_tank, item_type_tank_stair, 1, 1},
            {"GLASS_4", item_class_tank, item_type_tank_wall, 4, 1, 0, 1, 30.0f},
            {"GLASS_PART", item_class_tank, item_type_tank_wall_part, 1, 1, 0, 1},
            {"FEEDER", item_class_feeding_station, item_type_feeding_station, 1, 1},
            {"HAY", 6, 21, 1, 1},
            {"PIER", 61, item_type_pier, 3, 9, item_player_delete, 0, 50.0f},
            {"LEVEL_PIECE", item_class_tank, item_type_water_level_piece, 1, 1},
            {"SEAL_POOL", 6, item_type_water_attraction, 2, 2, item_player_delete},
        });
        // Gives the perch a slot to be used. The tests that call set_occupant(1, 7, true) on a
        // perch rely on it.
        test::set_interact_groups(info(perch), {{{"USE_SIT", 0, 0}}});
        info(station).max_inside_count = 24;
        info(lake).max_inside_count = 8;
        // Room for one animal, which the box-move test needs for its add_inside to succeed.
        info(animal_box).max_inside_count = 1;
        ZooMap::SetUp();
        // item_constants is shared by the whole test program and the money rows overwrite
        // write_off, so the value is saved here and put back in TearDown.
        write_off = item_constants.write_off;
    }
    void TearDown() override {
        item_constants.write_off = write_off;
        ZooMap::TearDown();
    }

    // Takes the orientation last so that it can be left out; Zoo::add_item wants it before the
    // cell.
    Item* add(int16_t e, int x, int z, uint8_t orientation = 0) {
        return zoo.add_item(e, orientation, x, z, false, false);
    }
    // 0 means that no message was shown, which is why the tables use text 0 for that case.
    int32_t last_message() const { return rview.messages.empty() ? 0 : rview.messages.back(); }

    // A station at (10, 10) with three points, in track order.
    TrainStation& station_with_points(std::vector<TrainTrackPoint*>& points) {
        TrainStation& s = *add(station, 10, 10)->as_train_station();
        // The station itself is the first anchor, so the first point opens the track. Each later
        // point is inserted after the one before it, which gives the track the order in which the
        // points are made.
        const Item* after = &s;
        for (int k = 0; k < 3; ++k) {
            // The points stand at x 20, 23 and 26, all different, so zr_track can tell their order
            // from x alone.
            TrainTrackPoint* p = add(pillar, 20 + 3 * k, 20)->as_train_track_point();
            s.insert_point(*p, after);
            after = p;
            points.push_back(p);
        }
        return s;
    }

    // The view and the units are declared before the scopes that install them. Members are built
    // in this order and destroyed in reverse, so the scopes end while the objects they refer to
    // still exist.
    RemovalView rview{costs};
    test::Installed<ParkViewSide> rview_scope{rview};
    test::FakeUnits units;
    test::InstalledUnits units_scope{units};
    float write_off = 0;
};

// One row per rule: what the row sets up, whether it asks for a move, and the text shown (0: allowed).
struct RuleRow {
    const char* name;
    // Builds the scene and returns the item to be tested, which need not be the one that causes
    // the refusal: a row may block a gate and return the post beside it.
    std::function<Item*(ZooRemoval&, RemovalView&, Zoo&)> make;
    bool for_move;
    int32_t text;
};

class ZooRemovalRules : public ZooRemoval, public ::testing::WithParamInterface<RuleRow> {};

// The view starts without messages for each row, so the last message comes from this one check. A
// text of 0 stands both for "allowed" and for "nothing shown".
TEST_P(ZooRemovalRules, FirstFailingRuleShowsItsText) {
    Item* item = GetParam().make(*this, rview, zoo);
    ASSERT_NE(item, nullptr);
    const bool allowed = zoo.can_remove_item(item, GetParam().for_move);
    EXPECT_EQ(allowed, GetParam().text == 0);
    EXPECT_EQ(last_message(), GetParam().text);
    // The rows set inside_count by hand, with no unit behind it, so the counts are cleared before
    // the fixture is torn down. Slots count from 1 and may be empty.
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (Item* it = item_array.item(static_cast<uint32_t>(k))) it->inside_count = 0;
}

// A free function because the rows' lambdas stand outside the fixture and cannot call its
// protected add.
Item* add_at(Zoo& zoo, int16_t e, int x, int z, uint8_t orientation = 0) {
    return zoo.add_item(e, orientation, x, z, false, false);
}

// Most rows break one rule on an otherwise removable item, and some are counterparts that differ
// in one detail and pass. Where the same scene appears twice, as with the animal box, the for_move
// flag alone makes the difference.
INSTANTIATE_TEST_SUITE_P(
    Rules, ZooRemovalRules,
    ::testing::Values(RuleRow{"plain", [](ZooRemoval&, RemovalView&, Zoo& z) { return add_at(z, bench, 5, 5); }, false,
                              0},
                      RuleRow{"slot_in_use",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  // The bench of the other rows has no use slot set up, so a perch
                                  // is used here. The occupied slot is reported with its own text,
                                  // 24, apart from the 25 for units inside.
                                  Item* it = add_at(z, perch, 5, 5);
                                  it->set_occupant(1, 7, true);
                                  return it;
                              },
                              false, 24},
                      RuleRow{"units_inside",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  Item* it = add_at(z, bench, 5, 5);
                                  it->inside_count = 1;
                                  return it;
                              },
                              false, 25},
                      RuleRow{"box_with_animal_moves",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  // An animal inside does not hold the box back when it is to be
                                  // moved; the next row asks for deletion with the same scene and
                                  // is refused.
                                  Item* it = add_at(z, animal_box, 5, 5);
                                  it->inside_count = 1;
                                  return it;
                              },
                              true, 0},
                      RuleRow{"box_with_animal_deleted",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  Item* it = add_at(z, animal_box, 5, 5);
                                  it->inside_count = 1;
                                  return it;
                              },
                              false, 25},
                      RuleRow{"lake_in_level_15",
                              [](ZooRemoval&, RemovalView& v, Zoo& z) {
                                  v.level = 15;
                                  return add_at(z, lake, 16, 16);
                              },
                              false, 109},
                      RuleRow{"tutorial_4_outside_target",
                              [](ZooRemoval&, RemovalView& v, Zoo& z) {
                                  // Step 10 refuses a bench at this place, while the next row
                                  // shows the same bench may go in step 9. The restriction
                                  // therefore belongs to the step, not to the whole tutorial.
                                  v.tutorial = 4, v.tutorial_step = 10;
                                  return add_at(z, bench, 5, 5);
                              },
                              false, 100},
                      RuleRow{"tutorial_4_other_step",
                              [](ZooRemoval&, RemovalView& v, Zoo& z) {
                                  v.tutorial = 4, v.tutorial_step = 9;
                                  return add_at(z, bench, 5, 5);
                              },
                              false, 0},
                      RuleRow{"tutorial_6_not_a_tank_piece",
                              [](ZooRemoval&, RemovalView& v, Zoo& z) {
                                  v.tutorial = 6, v.tutorial_step = 4;
                                  return add_at(z, bench, 5, 5);
                              },
                              false, 116},
                      RuleRow{"outside_area",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  Item* it = add_at(z, bench, 5, 5);
                                  // The bench stands on cells 5 and 6, and the flag is on the
                                  // second one. A check of the item's own cell alone would miss
                                  // it.
                                  z.cell(6, 5)->set_flag(cell_outside_area, true);
                                  return it;
                              },
                              false, 106},
                      RuleRow{"station_open",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  TrainStation* s = add_at(z, station, 10, 10)->as_train_station();
                                  s->station_flags |= TrainStation::flag_open;
                                  return static_cast<Item*>(s);
                              },
                              false, 26},
                      RuleRow{"point_of_station_with_riders",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  TrainStation* s = add_at(z, station, 10, 10)->as_train_station();
                                  TrainTrackPoint* p = add_at(z, pillar, 20, 20)->as_train_track_point();
                                  s->insert_point(*p, s);
                                  // The rider is counted at the station, not at the point, so the
                                  // refusal has to come through the link made by insert_point.
                                  s->inside_count = 1;
                                  return static_cast<Item*>(p);
                              },
                              false, 27},
                      RuleRow{"lake_open",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  BoatLake* l = add_at(z, lake, 16, 16)->as_boat_lake();
                                  l->flags |= BoatLake::flag_open;
                                  return static_cast<Item*>(l);
                              },
                              false, 73},
                      RuleRow{"post_beside_blocked_gate",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  // The gate covers x 11 to 13. Widened by one cell at both ends
                                  // it spans 10 to 14 and so takes in the post at 10, and a gate
                                  // in use then holds the post too.
                                  add_at(z, gate, 11, 10)->inside_count = 1;
                                  return add_at(z, post, 10, 10);
                              },
                              false, 28},
                      RuleRow{"post_beside_gate_far_away",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  add_at(z, gate, 12, 10)->inside_count = 1; // widened: 11..15, not the post
                                  return add_at(z, post, 10, 10);
                              },
                              false, 0},
                      RuleRow{"tank_part_beside_used_stair",
                              [](ZooRemoval&, RemovalView&, Zoo& z) {
                                  // The stair and the tank part share cell (10, 10). The part
                                  // itself is unused; the count on the stair is what refuses it.
                                  add_at(z, stair, 10, 10)->inside_count = 1;
                                  return add_at(z, glass_part, 10, 10);
                              },
                              false, 28}),
    [](const ::testing::TestParamInfo<RuleRow>& p) { return std::string(p.param.name); });

TEST_F(ZooRemoval, PostStopsTestingAfterFourRemovableDoors) {
    // Four gates around the post, each touching it at its widened end; a fifth, blocked, is listed first
    // and so scanned last.
    Item* blocked = add(gate, 11, 10);
    // First in the list, this gate is reached last, because the doors are scanned from the end of
    // the list to its start.
    blocked->inside_count = 1;
    add(gate, 11, 10);
    add(gate, 7, 10);
    // Orientation 2 turns the gate along z: it covers z 11 to 13, widened 10 to 14, and meets the
    // post at z 10. The gate at z 7 covers 7 to 9 and, widened, also reaches 10.
    add(gate, 10, 11, 2);
    add(gate, 10, 7, 2);
    Item* p = add(post, 10, 10);
    // Allowed although a blocked gate touches the post: four removable doors have been met by
    // then, and the scan ends before the fifth.
    EXPECT_TRUE(zoo.can_remove_item(p, false));
    EXPECT_EQ(last_message(), 0);

    blocked->inside_count = 0;
    // The last door in the list is the first to be scanned, so blocking it is noticed before the
    // four are full. Together the two halves pin down both the direction of the scan and its
    // limit.
    zoo.fence_door(zoo.list(list_fence_doors).count)->inside_count = 1; // the first scanned
    EXPECT_FALSE(zoo.can_remove_item(p, false));
    EXPECT_EQ(last_message(), 28);
    zoo.fence_door(zoo.list(list_fence_doors).count)->inside_count = 0;
}

TEST_F(ZooRemoval, MoveToItsOwnPlaceIsAlwaysAllowed) {
    Item* b = add(bench, 5, 5);
    b->inside_count = 1; // would refuse any real move
    // The same orientation and cell count as no move at all, and this is decided before the
    // removal rules are asked: the count of 1 neither refuses it nor shows a text.
    EXPECT_TRUE(zoo.can_move_item(*b, 0, 5, 5));
    EXPECT_TRUE(rview.messages.empty());
    // One cell further on it is a real move, and the bench falls under the usual rule with text
    // 25.
    EXPECT_FALSE(zoo.can_move_item(*b, 0, 6, 5));
    EXPECT_EQ(last_message(), 25);
    b->inside_count = 0;
}

TEST_F(ZooRemoval, TankPieceStaysWhileAPartOfItsTankIsInUse) {
    Tank* tank = zoo.tanks.create(zoo.zoo_id);
    ASSERT_NE(tank, nullptr);
    Item* piece = add(level_piece, 10, 10);
    // The piece is not entered in the tank's lists. The tank id on the cell below it is the link
    // the test sets up between the two.
    zoo.cell(10, 10)->set_tank_id(tank->id);
    Item* part_item = add(perch, 12, 12);
    TankPart part;
    part.item_id = part_item->id;
    tank->add_part(part);
    // The part is in the tank but unused, so the piece may move. This shows that the refusal below
    // comes from the occupant, not from the part being there.
    EXPECT_TRUE(zoo.can_move_item(*piece, 0, 11, 10));
    part_item->set_occupant(1, 7, true);
    EXPECT_FALSE(zoo.can_move_item(*piece, 0, 11, 10));
    EXPECT_TRUE(rview.messages.empty());               // refused without a message
    EXPECT_TRUE(zoo.can_move_item(*piece, 0, 10, 10)); // its own place
}

// allowed and text are independent here: a move may be allowed and still show a text, as the rows
// with 168 do. This differs from RuleRow, where a text means a refusal.
struct BoxMove {
    const char* name;
    bool swims;
    bool target_tank; // the target cells carry a tank id
    bool target_cage; // ... a cage id
    bool allowed;
    int32_t text;
};

class ZooBoxMoves : public ZooRemoval, public ::testing::WithParamInterface<BoxMove> {};

TEST_P(ZooBoxMoves, AnimalInsideDecides) {
    const BoxMove& row = GetParam();
    // The box holds just the unit's id, so the animal must be known to the fake units under the
    // same number, 9. Its in_water value decides which targets suit it.
    units.add(9, UnitKind::animal).in_water = row.swims;
    Item* box = add(animal_box, 5, 5);
    ASSERT_TRUE(box->add_inside(9));
    // These are the four cells a 2 x 2 box covers at (20, 20). All of them are marked, so the
    // outcome does not depend on which cell is looked at.
    for (int x = 20; x <= 21; ++x)
        for (int z = 20; z <= 21; ++z) {
            if (row.target_tank) zoo.cell(x, z)->set_tank_id(3);
            if (row.target_cage) zoo.cell(x, z)->set_cage_id(2);
        }
    EXPECT_EQ(zoo.can_move_item(*box, 0, 20, 20), row.allowed);
    EXPECT_EQ(last_message(), row.text);
    // The animal is taken out again so that the box is empty when the park is torn down.
    box->remove_inside(9);
}

// The first row marks the target as both tank and cage: for a land animal the tank decides, and
// the move is refused. Leaving the cages, or the water for a swimmer, is allowed but brings up
// text 168.
INSTANTIATE_TEST_SUITE_P(Moves, ZooBoxMoves,
                         ::testing::Values(BoxMove{"land_animal_into_tank", false, true, true, false, 152},
                                           BoxMove{"land_animal_outside_cages", false, false, false, true, 168},
                                           BoxMove{"land_animal_into_cage", false, false, true, true, 0},
                                           BoxMove{"swimmer_into_tank", true, true, false, true, 0},
                                           BoxMove{"swimmer_on_dry_land", true, false, false, true, 168}),
                         [](const ::testing::TestParamInfo<BoxMove>& p) { return std::string(p.param.name); });

TEST_F(ZooRemoval, FeederWithFoodStaysInItsCage) {
    // Two cages lie on the row z 5, cage 1 at x 0 to 9 and cage 2 at x 20 to 29. The feeder starts
    // in cage 1 at x 3.
    for (int x = 0; x <= 9; ++x) zoo.cell(x, 5)->set_cage_id(1);
    for (int x = 20; x <= 29; ++x) zoo.cell(x, 5)->set_cage_id(2);
    FeedingStation* f = add(feeder, 3, 5)->as_feeding_station();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(zoo.can_move_item(*f, 0, 25, 5)); // empty: anywhere
    // The station stores the food by item id; the next check makes sure that the id leads to a
    // living item, without which the feeder would count as empty.
    f->food[0] = add(food, 3, 6)->id;
    ASSERT_NE(f->food_item(0), nullptr);
    EXPECT_TRUE(zoo.can_move_item(*f, 0, 7, 5)); // within its cage
    // x 25 lies in cage 2. The same target was accepted while the feeder was empty, so the food
    // makes the difference.
    EXPECT_FALSE(zoo.can_move_item(*f, 0, 25, 5));
    EXPECT_EQ(last_message(), 127);
}

// The four rows fit cost = 150 - 30 * (1 + (write_off - 1) * damage / 100). Half worn with a
// write-off of 2 that is 150 - 30 * 1.5 = 105; fully worn without a write-off the deduction
// disappears and the cost is the full 150.
struct MoneyRow {
    const char* name;
    float write_off;
    float damage;
    float cost; // price 150, resale deduction 30
};

class ZooDeleteMoney : public ZooRemoval, public ::testing::WithParamInterface<MoneyRow> {};

TEST_P(ZooDeleteMoney, RefundAndCostAreBookedShownAndRecorded) {
    const MoneyRow& row = GetParam();
    item_constants.write_off = row.write_off;
    Item* b = add(bench, 5, 5);
    b->damage = row.damage;
    // The id is kept because the item is gone after the deletion and b must not be used any more.
    const uint32_t id = b->id;
    ItemEditUndo undo(zoo.zoo_id, false);
    // The record starts with 10 already in it, so the later check for 160 shows that the deletion
    // adds its 150 instead of overwriting.
    undo.cost.set_asset_move(1, 0, 10.0f, 0);
    ParkEditor(zoo).delete_item(b, &undo, true);

    EXPECT_EQ(item_array.item(id), nullptr);
    EXPECT_EQ(undo.removed_count(), 1);
    ASSERT_EQ(bookings.size(), 4u);
    // A booking is either the move of the full price between accounts 1 and 0, or the row's cost
    // under category 9; the loop holds every booking to one of the two.
    for (const test::Booking& k : bookings) {
        if (k.what == "move") {
            EXPECT_EQ(k.a, 1);
            EXPECT_EQ(k.b, 0);
            EXPECT_FLOAT_EQ(k.amount, 150.0f);
        } else {
            EXPECT_EQ(k.a, 9);
            EXPECT_FLOAT_EQ(k.amount, row.cost);
        }
    }
    ASSERT_EQ(costs.size(), 1u);
    // The amount shown is the price less the cost: 30 for the undamaged bench, 0 for the worn one
    // without write-off. The cells 5 to 6 checked next are the bench's width.
    EXPECT_FLOAT_EQ(costs[0].amount, 150.0f - row.cost);
    EXPECT_EQ(costs[0].x1, 5);
    EXPECT_EQ(costs[0].x2, 6);
    // Undone, the sale goes back: the price from cash into the items' value (the record held 10 already).
    EXPECT_EQ(undo.cost.expense_category, 0u);
    EXPECT_EQ(undo.cost.to_account, 1u);
    EXPECT_EQ(undo.cost.from_account, 0u);
    EXPECT_FLOAT_EQ(undo.cost.amount, 160.0f);
    // The category 9 part has a record of its own, because cost is taken up by the move between
    // the accounts.
    EXPECT_EQ(undo.second_cost.expense_category, 9u);
    EXPECT_FLOAT_EQ(undo.second_cost.amount, row.cost);
}

INSTANTIATE_TEST_SUITE_P(Money, ZooDeleteMoney,
                         ::testing::Values(MoneyRow{"undamaged", 2.0f, 0.0f, 120.0f},
                                           MoneyRow{"worn_out_no_write_off", 0.0f, 100.0f, 150.0f},
                                           MoneyRow{"worn_out_write_off_2", 2.0f, 100.0f, 90.0f},
                                           MoneyRow{"half_worn", 2.0f, 50.0f, 105.0f}),
                         [](const ::testing::TestParamInfo<MoneyRow>& p) { return std::string(p.param.name); });

// Undoing a removal puts the items back last removed first; from the first water attraction put back on,
// each item's ground is recalculated, so a cell under a later bench that holds water loses its stale
// passability. Before any attraction comes back nothing is recalculated.
struct SettleRow {
    const char* name;
    std::vector<Entry> removed; // in the order of removal
    bool bench_cell_passable;
};

class ZooUndoSettle : public ZooRemoval, public ::testing::WithParamInterface<SettleRow> {};

TEST_P(ZooUndoSettle, FromTheFirstWaterAttractionOnTheGroundIsRecalculated) {
    const SettleRow& row = GetParam();
    std::vector<Item*> items;
    // The pool stands at x 10, well clear of the cell at (4, 4) that the test watches, so its own
    // return does not touch that cell.
    for (Entry e : row.removed) items.push_back(add(e, e == pool ? 10 : 4, 4));
    ItemEditUndo undo(zoo.zoo_id, false);
    for (Item* it : items) ParkEditor(zoo).delete_item(it, &undo, false);
    ASSERT_EQ(undo.removed_count(), static_cast<int32_t>(row.removed.size()));
    ZooCell& under_bench = *zoo.cell(4, 4);
    // Changed after the deletions and by hand, so the cell is now both wet and passable. The
    // contradiction lasts until something recalculates the cell, which makes the passability a
    // marker for that.
    under_bench.set_water_level(900); // wet ground the bench's cell was not recalculated for
    under_bench.set_human_passable(true);
    undo.undo();
    int benches = 0;
    // The returned bench may be in either of the park's two item lists, so both are searched.
    // Finding exactly one also rules out that the cell stayed passable because no bench came back.
    for (int which : {0, 1})
        for (int32_t k = 1; k <= zoo.item_count(which); ++k)
            if (const Item* it = zoo.item(k, which); it && it->info_index == bench) ++benches;
    EXPECT_EQ(benches, 1) << "the bench is back";
    EXPECT_EQ(under_bench.human_passable(), row.bench_cell_passable);
}

// The lists are in removal order and the return runs backwards. With {bench, pool} the pool comes
// back first and the bench's ground is recalculated, so the cell is no longer passable; with
// {pool, bench} the bench returns before any attraction and the cell keeps its value.
INSTANTIATE_TEST_SUITE_P(Rows, ZooUndoSettle,
                         ::testing::Values(SettleRow{"BenchAlone", {bench}, true},
                                           SettleRow{"BenchAfterThePool", {bench, pool}, false},
                                           SettleRow{"BenchBeforeThePool", {pool, bench}, true}),
                         [](const ::testing::TestParamInfo<SettleRow>& p) { return std::string(p.param.name); });

// The last argument of delete_item switches off more than the display: with false, nothing is
// booked and the undo record gets no amount either.
TEST_F(ZooRemoval, DeletingWithoutShowingCostsBooksNothing) {
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_item(add(bench, 5, 5), &undo, false);
    EXPECT_TRUE(bookings.empty());
    EXPECT_TRUE(costs.empty());
    EXPECT_FLOAT_EQ(undo.cost.amount, 0.0f);
}

TEST_F(ZooRemoval, TankPieceTakesTheWholeTankAndItsWater) {
    Tank* tank = zoo.tanks.create(zoo.zoo_id);
    ASSERT_NE(tank, nullptr);
    tank->x1 = 10, tank->z1 = 10, tank->x2 = 15, tank->z2 = 15;
    std::vector<uint32_t> pieces;
    for (int k = 0; k < 3; ++k) {
        // The three panes stand at z 10, 12 and 14. Deleting the middle one shows that neighbours
        // on both sides go with it.
        Item* it = add(glass, 10, 10 + 2 * k);
        // The tank learns of its walls through their ids; this list is what ties the other two
        // panes to the one being deleted.
        tank->add_wall_item(it->id);
        pieces.push_back(it->id);
    }
    Item* bystander = add(bench, 30, 30);
    for (int x = 10; x <= 15; ++x)
        for (int z = 10; z <= 15; ++z) {
            zoo.cell(x, z)->set_tank_id(tank->id);
            zoo.cell(x, z)->set_water_kind(water_pool);
            zoo.cell(x, z)->set_water_level(900);
        }
    // One cell beyond the tank's corner at (15, 15) and without a tank id, so it catches clearing
    // that reaches too far.
    zoo.cell(16, 16)->set_water_kind(water_pool); // another body of water stays
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_item(item_array.item(pieces[1]), &undo, true);

    for (uint32_t id : pieces) EXPECT_EQ(item_array.item(id), nullptr);
    // Deleting one piece records all three as removed, so an undo has the whole set to put back.
    EXPECT_EQ(undo.removed_count(), 3);
    EXPECT_NE(item_array.item(bystander->id), nullptr);
    for (int x = 10; x <= 15; ++x)
        for (int z = 10; z <= 15; ++z) {
            EXPECT_EQ(zoo.cell(x, z)->tank_id(), 0) << x << "," << z;
            EXPECT_EQ(zoo.cell(x, z)->water_kind(), water_none) << x << "," << z;
        }
    EXPECT_EQ(zoo.cell(16, 16)->water_kind(), water_pool);
    EXPECT_FLOAT_EQ(costs.at(0).amount, 0.0f); // tank pieces move no money
}

// Used for deleting a point and again for undoing it. linked_point is the place before point, so
// the first point has the station as its neighbour.
struct PointRow {
    const char* name;
    int point;        // 0-based place in the track
    int linked_point; // -1: the station
};

class ZooDeletePoint : public ZooRemoval, public ::testing::WithParamInterface<PointRow> {};

TEST_P(ZooDeletePoint, LinksTheUndoToTheStationAndThePointBefore) {
    std::vector<TrainTrackPoint*> points;
    TrainStation& s = station_with_points(points);
    // Both ids are read before the deletion, as the point cannot be asked afterwards. The
    // neighbour's id is what the undo needs to find the place in the track again.
    const uint32_t before = GetParam().linked_point < 0 ? s.id : points[GetParam().linked_point]->id;
    const uint32_t gone = points[GetParam().point]->id;
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_item(points[GetParam().point], &undo, true);
    EXPECT_EQ(undo.station_id, s.id);
    EXPECT_EQ(undo.track_point_id, before);
    EXPECT_EQ(item_array.item(gone), nullptr);
    EXPECT_EQ(s.track_point_count(), 2);
    // The price of one pillar.
    EXPECT_FLOAT_EQ(undo.cost.amount, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Points, ZooDeletePoint,
                         ::testing::Values(PointRow{"first", 0, -1}, PointRow{"second", 1, 0}, PointRow{"last", 2, 1}),
                         [](const ::testing::TestParamInfo<PointRow>& p) { return std::string(p.param.name); });

TEST_F(ZooRemoval, StationGoesWithItsTrack) {
    std::vector<TrainTrackPoint*> points;
    TrainStation& s = station_with_points(points);
    // ids[0] is the station and ids[1] to ids[3] are the points in track order; the checks below
    // depend on this layout.
    std::vector<uint32_t> ids{s.id};
    for (TrainTrackPoint* p : points) ids.push_back(p->id);
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_item(&s, &undo, true);
    for (uint32_t id : ids) EXPECT_EQ(item_array.item(id), nullptr);
    EXPECT_EQ(undo.station_id, ids[0]);
    // With the station itself gone there is no neighbouring point to remember, so this stays 0,
    // unlike in the deletion of a single point.
    EXPECT_EQ(undo.track_point_id, 0u);
    EXPECT_EQ(undo.removed_count(), 4);
    // The points first, last to first, then the station.
    EXPECT_EQ(rview.removed, (std::vector<uint32_t>{ids[3], ids[2], ids[1], ids[0]}));
    // The station at 500 and three points at 20 each.
    EXPECT_FLOAT_EQ(undo.cost.amount, 560.0f);
}

TEST_F(ZooRemoval, BoatLakeLosesItsWater) {
    Item* l = add(lake, 16, 16);
    // A copy of the rectangle, because the lake is deleted before its cells are checked: 8 x 8
    // cells from (16, 16).
    const CellRect area = l->footprint();
    zoo.set_water_kind(area, water_pond, 0, 0);
    zoo.set_water_level(area, zoo_default_water_level);
    // Deleting works without an undo record as well; the water must go all the same.
    ParkEditor(zoo).delete_item(l, nullptr, true);
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            EXPECT_EQ(zoo.cell(x, z)->water_kind(), water_none);
            EXPECT_EQ(zoo.cell(x, z)->water_level(), zoo_no_water_level);
        }
    EXPECT_EQ(zoo.list(list_boat_lakes).count, 0);
}

TEST_F(ZooRemoval, PierGivesTheChannelBackAndLeavesItsLake) {
    BoatLake* l = add(lake, 24, 24)->as_boat_lake();
    ASSERT_NE(l->route_tile(l->add_route_tile(8, 16)), nullptr);
    Item* p = add(pier, 6, 19); // beside the tile: 6..8 x 19..27
    l->add_dock(*p);
    // A road runs down the pier's middle column, x 7, over z 21 to 25. It is there to show that
    // the pier's removal takes it away again.
    for (int z = 21; z <= 25; ++z) zoo.set_road(7, z, 1);
    ASSERT_NE(zoo.cell(7, 23)->road_tile_id(), 0);
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_item(p, &undo, true);

    EXPECT_EQ(l->dock_count(), 0);
    EXPECT_EQ(undo.removed_count(), 1);
    // The same five cells must end up as pond water at the default level, with no road left. Cell
    // (7, 20), also under the pier, stays dry, which marks the end of the channel.
    for (int z = 21; z <= 25; ++z) {
        EXPECT_EQ(zoo.cell(7, z)->water_kind(), water_pond) << z;
        EXPECT_EQ(zoo.cell(7, z)->water_level(), zoo_default_water_level) << z;
        EXPECT_EQ(zoo.cell(7, z)->road_tile_id(), 0) << z;
    }
    EXPECT_EQ(zoo.cell(7, 20)->water_kind(), water_none);
    EXPECT_FLOAT_EQ(undo.cost.amount, 50.0f);
}

TEST_F(ZooRemoval, AreaDeleteTakesBoatLakesLast) {
    Item* l = add(lake, 16, 16);
    const uint32_t lake_id = l->id;
    // This bench stands inside the lake's 16 to 23 square, so it has to be taken before the lake
    // that lies under it.
    const uint32_t on_lake = add(bench, 18, 18)->id;
    const uint32_t beside = add(bench, 26, 16)->id;
    // It covers x 30 to 31 at z 30, and an item partly outside the rectangle is left alone.
    const uint32_t outside = add(bench, 30, 30)->id; // reaches past the rectangle
    const uint32_t pinned = add(post, 27, 20)->id;   // not deletable by the player
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_items_in_rect({14, 14, 30, 29}, &undo, 0);
    ASSERT_EQ(rview.removed.size(), 3u);
    // Only the lake's place is fixed. The order of the two benches is left open, so they are
    // merely looked for below.
    EXPECT_EQ(rview.removed.back(), lake_id);
    EXPECT_NE(std::find(rview.removed.begin(), rview.removed.end(), on_lake), rview.removed.end());
    EXPECT_NE(std::find(rview.removed.begin(), rview.removed.end(), beside), rview.removed.end());
    EXPECT_NE(item_array.item(outside), nullptr);
    EXPECT_NE(item_array.item(pinned), nullptr);
    // The tool itself books nothing here, but the undo record is filled: 700 is two benches at 150
    // and the lake at 400.
    EXPECT_TRUE(bookings.empty());
    EXPECT_FLOAT_EQ(undo.cost.amount, 700.0f);
    // The same deduction of a fifth as for a single sale: 30 of each bench's 150 and 80 of the
    // lake's 400, which gives 560.
    EXPECT_FLOAT_EQ(undo.second_cost.amount, 2 * 120.0f + 400.0f - 80.0f);
}

TEST_F(ZooRemoval, AreaDeleteSkipsWhatMayNotGo) {
    Item* held = add(bench, 5, 5);
    // The area tool obeys the removal rules item by item: this bench is passed over and its text,
    // 25, is shown.
    held->inside_count = 1;
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_items_in_rect({0, 0, 10, 10}, &undo, 0);
    EXPECT_NE(item_array.item(held->id), nullptr);
    EXPECT_EQ(last_message(), 25);
    held->inside_count = 0;
    // The pier covers x 2 to 4 and z 0 to 8, so it lies wholly inside the rectangle and beside the
    // bench.
    const uint32_t dock = add(pier, 2, 0)->id;
    // The bench is free to go by now, so it is the last argument, the choice of kind, that saves
    // it this time. With 0, as in the calls before, no kind was singled out.
    ParkEditor(zoo).delete_items_in_rect({0, 0, 10, 10}, &undo, 3); // piers only
    EXPECT_NE(item_array.item(held->id), nullptr);
    EXPECT_EQ(item_array.item(dock), nullptr);
    // The same record served both calls, and it holds the pier's 50 alone: the bench skipped twice
    // has added nothing.
    EXPECT_FLOAT_EQ(undo.cost.amount, 50.0f);
}

} // namespace

// Undoing a deletion: the track back in its order, and the lake with its route and pier.
namespace {

// The station's points as their cells' x, in track order.
std::vector<int> zr_track(const TrainStation& s) {
    // Track points count from 1. A place without a point is left out, so a gap shows up as a
    // shorter list in the comparison.
    std::vector<int> out;
    for (int32_t k = 1; k <= s.track_point_count(); ++k)
        if (const TrainTrackPoint* p = s.track_point(k)) out.push_back(p->x);
    return out;
}

// Looks the station up afresh through both item lists, because a reference from before the
// deletion cannot be used afterwards. Returns the first one found, or null if there is none.
const TrainStation* zr_only_station(const Zoo& zoo) {
    for (int32_t k = 1; k <= zoo.item_count(0); ++k)
        if (Item* it = zoo.item(k, 0); it && it->as_train_station()) return it->as_train_station();
    for (int32_t k = 1; k <= zoo.item_count(1); ++k)
        if (Item* it = zoo.item(k, 1); it && it->as_train_station()) return it->as_train_station();
    return nullptr;
}

class ZooUndoPoint : public ZooRemoval, public ::testing::WithParamInterface<PointRow> {};

TEST_P(ZooUndoPoint, PutsTheRemovedPointBackAfterItsNeighbour) {
    std::vector<TrainTrackPoint*> points;
    TrainStation& s = station_with_points(points);
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_item(points[GetParam().point], &undo, true);
    // The deletion made bookings too. They are cleared so that the last check sees those of the
    // undo alone.
    bookings.clear();
    undo.undo();
    // The station was not deleted, so s is still valid here. A point put back at the end of the
    // track instead of after its neighbour would give 23, 26, 20 for the first row.
    EXPECT_EQ(zr_track(s), (std::vector<int>{20, 23, 26}));
    EXPECT_FALSE(bookings.empty()); // the point came back: its money too
}

INSTANTIATE_TEST_SUITE_P(Points, ZooUndoPoint,
                         ::testing::Values(PointRow{"first", 0, -1}, PointRow{"second", 1, 0}, PointRow{"last", 2, 1}),
                         [](const ::testing::TestParamInfo<PointRow>& p) { return std::string(p.param.name); });

TEST_F(ZooRemoval, UndoneStationComesBackWithItsWholeTrackInOrder) {
    std::vector<TrainTrackPoint*> points;
    TrainStation& s = station_with_points(points);
    ItemEditUndo undo(zoo.zoo_id, false);
    ParkEditor(zoo).delete_item(&s, &undo, true);
    // The points went last to first and then the station, so the undo meets the station first and
    // then the points from the first to the last, each after what it hangs on.
    undo.undo();
    const TrainStation* again = zr_only_station(zoo);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(zr_track(*again), (std::vector<int>{20, 23, 26}));
}

TEST_F(ZooRemoval, UndoneLakeComesBackWithItsRouteAndPier) {
    // The route round the lake's west side; the pier beside its straight tile at (8, 16).
    BoatLake* l = add(lake, 16, 16)->as_boat_lake();
    l->add_route_run({16, 8, 16, 8}, false);
    // Route tiles lie 8 cells apart. After the single tile at (16, 8) this run adds (8, 8), (8,
    // 16), (8, 24) and (16, 24), which makes five, with (8, 16) as the third.
    l->add_route_run({8, 8, 16, 24}, false);
    ASSERT_EQ(l->route_tile_count(false), 5);
    ASSERT_TRUE(zoo.can_place_dock(info(pier), 0, 6, 19, false));
    zoo.add_boat_lake_dock(pier, 0, 6, 19, false);
    ASSERT_EQ(l->dock_count(), 1);
    ItemEditUndo undo(zoo.zoo_id, false);
    // The pier is removed before the lake, so the undo brings the lake and its route back first
    // and the pier finds a lake to join.
    ParkEditor(zoo).delete_item(l->dock(1), &undo, true);
    ParkEditor(zoo).delete_item(l, &undo, true);
    ASSERT_EQ(zoo.list(list_boat_lakes).count, 0);
    // The lake's basin is levelled and made editable meanwhile, so that a lake may stand there again.
    for (int64_t i = 0; i < static_cast<int64_t>(zoo.width + 1) * (zoo.depth + 1); ++i) {
        zoo.corners[i].height = 0.0f;
        zoo.corners[i].flags = static_cast<uint8_t>((zoo.corners[i].flags | ZooCorner::editable) & ~ZooCorner::locked);
    }

    undo.undo();
    // On failure the view's messages are printed, since a refused placement leaves its reason
    // there.
    ASSERT_EQ(zoo.list(list_boat_lakes).count, 1) << testing::PrintToString(rview.messages);
    BoatLake* again = nullptr;
    for (int which : {0, 1})
        for (int32_t k = 1; k <= zoo.item_count(which) && !again; ++k)
            if (Item* it = zoo.item(k, which)) again = it->as_boat_lake();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->route_tile_count(false), 5);
    EXPECT_TRUE(again->route_complete);
    ASSERT_NE(again->route_tile(3), nullptr);
    // The third tile is the straight one beside the pier; finding it at the same place shows that
    // the order of the route was kept as well as its length.
    EXPECT_EQ(again->route_tile(3)->x, 8);
    EXPECT_EQ(again->route_tile(3)->z, 16);
    EXPECT_EQ(again->dock_count(), 1) << testing::PrintToString(rview.messages);
}

// A placement whose item may no longer go (or was replaced) moves no money back.
TEST_F(ZooRemoval, UndoThatRestoresNothingBooksNothing) {
    Item* b = add(bench, 5, 5);
    ItemEditUndo undo(zoo.zoo_id, false);
    // Recorded as placed, so undoing means taking the bench away, the reverse of the deletions
    // above.
    undo.add_placed_item(*b);
    // The money that would go back with the item. It must stay unbooked when the item cannot be
    // removed, or the player would be repaid for a bench that is still there.
    undo.cost.set_asset_move(0, 1, 150.0f, 0xFF00FF00u);
    b->inside_count = 1; // someone sits on it: it may not go
    undo.undo();
    // Compares with the old pointer as well as the id, so the bench must be the very same object
    // and not a new one in its place.
    EXPECT_EQ(item_array.item(b->id), b);
    EXPECT_TRUE(bookings.empty());
    b->inside_count = 0;
}

} // namespace
