// The removal mode driven through its input steps over a small park: a double click sells the item under
// the mouse, a single click does nothing, the removal kinds filter what goes, and a dragged rectangle
// sells what lies wholly inside it (fence posts only with all their pieces) with one booking and one record.
#include "engine/text/game_text.h"
#include "game/undo/unit_undo.h"
#include "render3d/scene/plane.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/view/modes/park_edit_fixture.h"
#include "units/unit_array.h"
#include "view/modes/remove_mode.h"
#include "view/modes/tool_draw.h"
#include "view/modes/view_modes.h"
#include "world/items/item.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/edit/tank_edit_undo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test::ParkEdit;

// `start` enters the mode with a kind, the mouse helpers give the input and `step` lets the mode
// act on it. In the rows below, kind -1 takes items, track points and tanks by double click but
// nothing by rectangle; 0 takes items, 1 fences and 2 track points.
class RemoveModeTest : public ParkEdit {
public:
    void start(int8_t kind) {
        zoo_view.set_mode(ZOOVIEW_MODE_REMOVE, 1);
        // The kind is written after the mode is entered, so nothing that entering sets can replace
        // it.
        zoo_view.modes().remove_mode().remove_kind = kind;
    }
    // A dragged rectangle from one cell to another: press, hold, release.
    void drag(int x1, int z1, int x2, int z2) {
        // Each input gets a step of its own, so that the mode meets press, hold and release in
        // turn and not just the last of them.
        press(x1, z1);
        step();
        hold(x1, z1, x2, z2, 300);
        step();
        release(x1, z1, x2, z2);
        step();
    }
    Item* bench = nullptr;
};

// `input` is a function so that a row can choose both the gesture and the cell. `removed` alone
// decides whether a record, bookings and a floating amount are expected.
struct SingleCase {
    const char* name;
    int8_t kind;
    int16_t record;
    std::function<void(RemoveModeTest&)> input;
    bool removed;
};

class RemoveSingle : public RemoveModeTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(RemoveSingle, FollowsTheClicksAndTheKind) {
    const SingleCase& c = GetParam();
    ASSERT_NE(zoo->add_item(c.record, 0, 8, 8, false, false), nullptr);
    make_actors();
    start(c.kind);
    c.input(*this);
    step();
    EXPECT_EQ(items_of(c.record).empty(), c.removed);
    EXPECT_EQ(zoo_view.modes().undo != nullptr, c.removed);
    // The checks below read the record and `costs[0]`, which are expected only after a sale, so a
    // kept item ends here.
    if (!c.removed) {
        EXPECT_EQ(bookings(), std::vector<std::string>{}) << "a failed removal books nothing";
        return;
    }
    // Fence removals carry the same tag 3, while the records of tank edits carry 14.
    EXPECT_EQ(zoo_view.modes().undo->tag, 3);
    // Sold: the price back to cash, what the item has lost of it as an expense; the 6 left floats in green.
    EXPECT_EQ(bookings(), (std::vector<std::string>{"firm move 1 0 30", "firm expense 9 0 24", "group move 1 0 30",
                                                    "group expense 9 0 24"}));
    ASSERT_EQ(park_side.costs.size(), 1u);
    EXPECT_FLOAT_EQ(park_side.costs[0].amount, 6.0f);
    EXPECT_EQ(park_side.costs[0].colour.g, 255);
}

// The bench at (8, 8) goes on a double click with kind -1 or 0. The other rows change one thing
// each: the gesture, the kind, an item that may not be deleted, or a click at (12, 12) that
// misses. gtest builds its test names from `name`, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Remove, RemoveSingle,
    ::testing::Values(
        SingleCase{"DoubleClickSells", -1, test::edit_bench, [](RemoveModeTest& t) { t.double_click(8, 8); }, true},
        SingleCase{"ItemsKindSells", 0, test::edit_bench, [](RemoveModeTest& t) { t.double_click(8, 8); }, true},
        SingleCase{"SingleClickKeeps", -1, test::edit_bench, [](RemoveModeTest& t) { t.click(8, 8); }, false},
        SingleCase{"FenceKindKeepsItems", 1, test::edit_bench, [](RemoveModeTest& t) { t.double_click(8, 8); }, false},
        SingleCase{"TrackKindKeepsItems", 2, test::edit_bench, [](RemoveModeTest& t) { t.double_click(8, 8); }, false},
        SingleCase{"NotDeletableKeeps", -1, test::edit_statue, [](RemoveModeTest& t) { t.double_click(8, 8); }, false},
        SingleCase{"DoubleClickBesideKeeps", -1, test::edit_bench, [](RemoveModeTest& t) { t.double_click(12, 12); },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Sells through the mode, then calls the record directly. The bookings are compared in order, and
// the order differs from the sale: the undo books both moves first and both expenses after, where
// the sale books the firm in full and then the group.
TEST_F(RemoveModeTest, UndoingASaleTakesTheSameAmountBackInTheOtherColour) {
    zoo->add_item(test::edit_bench, 0, 8, 8, false, false);
    make_actors();
    start(-1);
    double_click(8, 8);
    step();
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    // The sale left its own amount and bookings; uncleared, they would mix with those of the undo.
    park_side.costs.clear();
    ledger.clear();
    zoo_view.modes().undo->undo();
    // The sale taken back: the price from cash into the items' value, the deduction refunded; 6 less cash.
    EXPECT_EQ(bookings(), (std::vector<std::string>{"firm move 0 1 30", "group move 0 1 30", "firm expense 9 0 -24",
                                                    "group expense 9 0 -24"}));
    ASSERT_EQ(items_of(test::edit_bench).size(), 1u);
    EXPECT_EQ(items_of(test::edit_bench)[0]->x, 8);
    ASSERT_EQ(park_side.costs.size(), 1u);
    EXPECT_FLOAT_EQ(park_side.costs[0].amount, 6.0f);
    EXPECT_EQ(park_side.costs[0].colour.r, 255) << "red: money the undo takes";
}

TEST_F(RemoveModeTest, RightClickLeavesTheMode) {
    start(-1);
    click(8, 8, BUTTON_RIGHT);
    step();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

class RemoveRect : public RemoveModeTest {
protected:
    void SetUp() override {
        RemoveModeTest::SetUp();
        // A wooden line along x at z 10: posts at 4, 8 and 12, three-cell pieces between; a bench at (6, 6).
        ParkEditor(*zoo).build_fence(test::edit_post, 0, 4, 10, 12, 10, 0, 0, nullptr, true);
        zoo->add_item(test::edit_bench, 0, 6, 6, false, false);
        // Whatever the set-up booked is dropped, so a test finds only the bookings of its removal.
        ledger.clear();
    }
    // The fence pieces standing, by first cell: "P4 F5 P8 F9 P12".
    std::string fence_line() const {
        // The outer loop runs over x, so the text follows the line and not the order of the fence
        // list. That list is counted from 1, empty entries are skipped, and a three-cell piece
        // shows once, at its first cell.
        std::string out;
        for (int x = 0; x < zoo->width; ++x)
            for (int32_t k = 1; k <= zoo->list(list_fences).count; ++k)
                if (const Item* it = zoo->fence(k); it && it->x == x && it->y == 10)
                    out += std::string(out.empty() ? "" : " ") +
                           (it->info()->item_type == item_type_fence_post ? "P" : "F") + std::to_string(x);
        return out;
    }
};

// One dragged rectangle and what it should leave. Both corner cells belong to the rectangle, and a
// `shown` of 0 means that no amount may float up.
struct RectCase {
    const char* name;
    int8_t kind;
    int x1, z1, x2, z2;
    const char* fence;
    bool bench_stays;
    std::vector<std::string> bookings;
    float shown;
};

class RemoveRects : public RemoveRect, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RemoveRects, TakeWhatLiesWhollyInside) {
    const RectCase& c = GetParam();
    start(c.kind);
    drag(c.x1, c.z1, c.x2, c.z2);
    EXPECT_EQ(fence_line(), c.fence);
    EXPECT_EQ(items_of(test::edit_bench).size(), c.bench_stays ? 1u : 0u);
    EXPECT_EQ(bookings(), c.bookings);
    // Worked out from the row's expected result: a changed fence line or a bench gone. The full
    // line is a `std::string` so that text is compared and not two pointers.
    const bool changed = c.fence != std::string("P4 F5 P8 F9 P12") || !c.bench_stays;
    EXPECT_EQ(zoo_view.modes().undo != nullptr, changed) << "a rectangle that takes nothing leaves no record";
    if (c.shown == 0.0f) {
        EXPECT_TRUE(park_side.costs.empty());
    } else {
        ASSERT_EQ(park_side.costs.size(), 1u);
        EXPECT_FLOAT_EQ(park_side.costs[0].amount, c.shown);
    }
    EXPECT_EQ(zoo_view.modes().remove_mode().remove_x1, -1) << "the corners go back after the release";
}

// The fence rows turn on which cells are covered. With x 3 to 9 the post at 4, the piece on 5 to 7
// and the post at 8 lie inside, but the piece on 9 to 11 sticks out; it stays and keeps the post
// at 8, leaving "P8 F9 P12". The bench at (6, 6) stays when the rectangle starts at x 7. Fence
// removals book nothing.
INSTANTIATE_TEST_SUITE_P(
    Remove, RemoveRects,
    ::testing::Values(RectCase{"ItemsKindSellsTheBenchOnly",
                               0,
                               3,
                               5,
                               9,
                               11,
                               "P4 F5 P8 F9 P12",
                               false,
                               {"firm move 1 0 30", "firm expense 9 0 24", "group move 1 0 30", "group expense 9 0 24"},
                               6.0f},
                      RectCase{"BenchNotWhollyInsideStays", 0, 7, 5, 9, 11, "P4 F5 P8 F9 P12", true, {}, 0.0f},
                      RectCase{"FenceKindKeepsAPostWithAPieceOutside", 1, 3, 9, 9, 11, "P8 F9 P12", true, {}, 0.0f},
                      RectCase{"FenceKindTakesTheWholeLine", 1, 2, 9, 13, 11, "", true, {}, 0.0f},
                      RectCase{"TrackKindTakesNothing", 2, 2, 5, 13, 11, "P4 F5 P8 F9 P12", true, {}, 0.0f},
                      RectCase{"SingleKindTakesNothing", -1, 2, 5, 13, 11, "P4 F5 P8 F9 P12", true, {}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoveRect, TheRectangleIsOutlinedWhileDragged) {
    start(0);
    press(3, 5);
    step();
    hold(3, 5, 9, 11, 300);
    step();
    zoo_view.tools().empty_dynamic_mesh();
    step(true);
    // From 3 to 9 and from 5 to 11 are 7 cells each way, so four sides of 7 edges with two
    // vertices each make 56.
    EXPECT_EQ(zoo_view.tools().dynamic_mesh()->get_vertex_count(), 2 * 4 * 7)
        << "the outline of 7 × 7 cells, edge by edge";
    // The kind changes in the middle of the drag: the outline goes, while the corner under the
    // mouse is still kept as (9, 11).
    zoo_view.modes().remove_mode().remove_kind = 2;
    zoo_view.tools().empty_dynamic_mesh();
    step(true);
    EXPECT_EQ(zoo_view.tools().dynamic_mesh()->get_vertex_count(), 0) << "no rectangle for track points";
    EXPECT_EQ(zoo_view.modes().remove_mode().remove_x2, 9);
    EXPECT_EQ(zoo_view.modes().remove_mode().remove_z2, 11);
}

} // namespace

namespace {

constexpr int16_t tank_glass = test::edit_glass;

// A walled tank with water 30 deep and a glass piece on its rim at (6, 6) that the mouse can find.
class RemoveTank : public RemoveModeTest {
protected:
    void SetUp() override {
        RemoveModeTest::SetUp();
        // The text table holds just the question, so the test knows the exact wording the mode has
        // to ask.
        dir.write("RESOURCE/T_BASIC.TXR", "Basic texts\r\n1\r\n# id|section|number|text\r\n"
                                          "1|ZOOVIEW|3|Remove this tank and all in it?\r\n");
        t_basic.load("RESOURCE\\T_BASIC.TXR");
        tank = make_tank(tank_glass, 0.0f, 990, 30.0f, nullptr);
        ASSERT_NE(tank, nullptr);
        tank_id = tank->id;
        start(-1);
    }
    void TearDown() override {
        t_basic.free();
        RemoveModeTest::TearDown();
    }
    Tank* tank = nullptr;
    uint16_t tank_id = 0;
};

// The double click only puts up a question with its handler; the tank goes when that handler is
// called with 1, while 0 is cancel. The test plays the answer by calling it directly.
TEST_F(RemoveTank, ADoubleClickAsksAndOnlyOkRemovesTheTank) {
    double_click(6, 6);
    step();
    ASSERT_EQ(questions.questions, std::vector<std::string>{"Remove this tank and all in it?"});
    EXPECT_EQ(questions.sprites, std::vector<std::string>{"i_que"});
    EXPECT_EQ(questions.layouts, std::vector<uint8_t>{2}) << "OK and cancel";
    EXPECT_EQ(zoo_view.modes().remove_mode().confirm_tank_id, tank_id);
    ASSERT_NE(questions.handler, nullptr);

    EXPECT_EQ(questions.handler(0), 1);
    EXPECT_EQ(items_of(tank_glass).size(), 1u) << "cancel keeps it";
    EXPECT_EQ(zoo_view.modes().undo, nullptr);

    // The id is set again by hand, so the same handler can be answered a second time, whatever the
    // cancel left in it.
    zoo_view.modes().remove_mode().confirm_tank_id = int16_t(tank_id);
    EXPECT_EQ(questions.handler(1), 1);
    EXPECT_TRUE(items_of(tank_glass).empty());
    EXPECT_EQ(zoo->cell(7, 7)->tank_id(), 0);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 14);
    EXPECT_EQ(bookings(), std::vector<std::string>{}) << "a tank's removal moves no money";
}

TEST_F(RemoveTank, AnAnswerForATankThatWentDoesNothing) {
    struct Row {
        const char* name;
        std::function<void(Tank&)> change;
    };
    // The second row stands in for a reused id: the number still finds a tank, but its far edge is
    // now 12, so it no longer matches the tank that was asked about.
    for (const Row& r : {Row{"dissolved", [](Tank& t) { t.dissolved = 1; }},
                         Row{"its id names another tank", [](Tank& t) { t.x2 = 12; }}}) {
        double_click(6, 6);
        step();
        ASSERT_NE(questions.handler, nullptr) << r.name;
        r.change(*tank); // before the answer came
        EXPECT_EQ(questions.handler(1), 1);
        EXPECT_EQ(items_of(tank_glass).size(), 1u) << r.name;
        EXPECT_EQ(zoo_view.modes().undo, nullptr) << r.name;
        // Both rows share one tank, so the flag and the edge are set back before the next
        // question.
        tank->dissolved = 0, tank->x2 = 9;
    }
}

} // namespace

namespace {

// Track points go one by one, and only by the removal kind that takes them.
TEST_F(RemoveModeTest, TrackPointsGoOnlyByTheirOwnKind) {
    struct Row {
        const char* name;
        int8_t kind;
        bool removed;
    };
    // Raised before each use, so the rows stand at x 7, 10, 13 and 16.
    int x = 4;
    for (Row r :
         {Row{"track kind", 2, true}, Row{"any", -1, true}, Row{"items kind", 0, false}, Row{"fence kind", 1, false}}) {
        x += 3; // a cell of its own: the last one's actor may still be fading out
        Item* point = zoo->add_item(test::edit_track_point, 0, x, 8, false, false);
        ASSERT_NE(point, nullptr) << r.name;
        // The id is kept because the pointer may not be read once the point is removed; the lookup
        // by id then gives null.
        const uint32_t id = point->id;
        make_actors();
        start(r.kind);
        double_click(x, 8);
        step();
        EXPECT_EQ(item_array.item(id) == nullptr, r.removed) << r.name;
        // A kept point is cleared by hand, so that the row leaves no item behind for the next one.
        if (Item* left = item_array.item(id)) zoo->remove_item(left, false, false, false);
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    }
}

} // namespace
namespace {

// An undo record that notes the water of the tank's cell when it runs.
class WaterSeen : public ZooUndo {
public:
    WaterSeen(Zoo& zoo, std::vector<std::string>& log, const char* name)
        : ZooUndo(AnimalRemovalUndo::kind_code), zoo(zoo), log(log), name(name) {}
    void undo() override {
        // The cell is read when the undo runs, not when the record is made, which is what shows
        // whether the water is already back.
        const ZooCell& c = *zoo.cell(7, 7);
        log.push_back(std::string(name) + (c.tank_id() && c.water_kind() == 2 ? " in water" : " on dry ground"));
    }
    Zoo& zoo;
    std::vector<std::string>& log;
    const char* name;
};

// The tank's animals are sold with it, each kept in the tank's record; one inside an item stays. Undo brings
// them back once the tank and its water are back, the last kept first.
TEST_F(RemoveTank, ItsAnimalsGoWithItAndComeBackWithItsUndo) {
    constexpr int species = 5;
    // Puts an animal on cell (7, 7) and enters it in the unit array, the zoo's list and the tank's
    // list. A nonzero `inside` marks it as being inside an item, which keeps it from being sold.
    auto animal = [&](uint32_t inside) {
        auto* u = new test::FixtureUnit(species_class(species));
        unit_array.add(u);
        u->place(1, 7, 7, 1, 0); // the first zoo of the list
        u->inside_item = inside;
        const auto id = uint16_t(u->id);
        zoo->list(list_animals).add(&id);
        tank->add_animal(id);
        return id;
    };
    const uint16_t swimmer = animal(0), performing = animal(99);
    double_click(6, 6);
    step();
    ASSERT_NE(questions.handler, nullptr);
    questions.handler(1);
    EXPECT_EQ(unit_array.get(swimmer), nullptr) << "sold with its tank";
    ASSERT_NE(unit_array.get(performing), nullptr);
    unit_array.get(performing)->inside_item = 0;
    auto* record = dynamic_cast<TankEditUndo*>(zoo_view.modes().undo);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->removed_animals.size(), 1u);
    EXPECT_EQ(record->removed_animals[0]->record_kind, AnimalRemovalUndo::kind_code);

    std::vector<std::string> log;
    // The real record gives way to two probes, which tell both the order they run in and the state
    // of the cell at that moment.
    record->removed_animals.clear();
    record->add_removed_animal(new WaterSeen(*zoo, log, "first"));
    record->add_removed_animal(new WaterSeen(*zoo, log, "second"));
    record->undo();
    EXPECT_EQ(log, (std::vector<std::string>{"second in water", "first in water"}));
    // The performing animal was not sold and is still in the shared unit array; emptying it keeps
    // the animal out of later tests.
    unit_array.clear();
}

TEST_F(RemoveTank, TheRemovalTakesTheWaterAndItsUndoBringsTheTankBackWithItsWaterAndGlass) {
    double_click(6, 6);
    step();
    ASSERT_NE(questions.handler, nullptr);
    questions.handler(1);
    EXPECT_EQ(zoo->cell(7, 7)->water_kind(), 0);
    EXPECT_EQ(zoo->cell(7, 7)->water_level(), 1409);
    ASSERT_NE(zoo_view.modes().undo, nullptr);

    zoo_view.modes().undo->undo();
    EXPECT_EQ(items_of(tank_glass).size(), 1u) << "the glass comes back once";
    // The id is read from the cell and the tank looked up through it, since the pointer from the
    // set-up belongs to the removed tank.
    const uint16_t id = zoo->cell(7, 7)->tank_id();
    Tank* back = zoo->tanks.get(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->lists[Tank::list_wall_items].count, 1) << "with its glass";
    EXPECT_FLOAT_EQ(back->water_depth, 30.0f);
    EXPECT_EQ(zoo->cell(7, 7)->water_kind(), 2);
    EXPECT_EQ(zoo->cell(7, 7)->water_level(), 990);
    EXPECT_EQ(zoo->cell(6, 6)->tank_id(), id);
}

} // namespace

namespace {

// The fence line's walls in the merged mesh, 200 high, so that a ray towards the cell past the line meets
// them: a double click there takes the piece and the end post only it held, no money moved.
TEST_F(RemoveRect, ADoubleClickOnTheMergedFenceTakesThePieceItHits) {
    for (int16_t k : {test::edit_fence_1, test::edit_fence_3}) {
        ItemInfo& info = *item_res.get_item_info(k);
        info.more_flags |= item_height_range_known;
        info.model_min_z = 0.0f;
        info.model_max_z = 200.0f;
    }
    // The rebuild has to follow the change of heights, or the mesh would still hold the walls as
    // they were before.
    drawing_of(*zoo).reset_fence_mesh();
    drawing_of(*zoo).build_fence_mesh();
    struct Row {
        const char* name;
        int8_t kind;
        const char* fence;
    };
    // The first row leaves the line whole for the second. At x 10 the ray meets the piece on 9 to
    // 11; the post at 12 held nothing else and goes too, while the post at 8 still holds the piece
    // on 5 to 7.
    for (Row r : {Row{"items kind keeps it", 0, "P4 F5 P8 F9 P12"}, Row{"fence kind takes it", 1, "P4 F5 P8"}}) {
        start(r.kind);
        double_click(10, 11);
        step();
        EXPECT_EQ(fence_line(), r.fence) << r.name;
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    }
    EXPECT_EQ(bookings(), std::vector<std::string>{});
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 3);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(fence_line(), "P4 F5 P8 F9 P12");
}

} // namespace
