// Tank pieces on a tank's rim: placing one with its part record, and the record following the piece when it
// moves within its tank, into the tank beside it or off both.
#include "data/park/item_codes.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/tank_edit_undo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int16_t glass = 1; // a 1 × 2 tank piece at orientation 0

// Two tanks side by side: A over cells (4..9, 4..9), B over (10..15, 4..9).
class TankParts : public test::ZooMap {
protected:
    // The catalogue holds a single entry, which the tests place as item code `glass`. The two
    // tanks are made after the base SetUp, since they need the fixture's zoo.
    void SetUp() override {
        test::build_item_catalogue({{"GLASS_1", item_class_tank, item_type_tank_wall, 1, 2}});
        test::ZooMap::SetUp();
        a = make_tank({4, 4, 9, 9});
        b = make_tank({10, 4, 15, 9});
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }

    // Makes a tank by hand, without the tank tool. The rectangle is inclusive and is written
    // twice: as the bounds in the record and as the tank id in each covered cell. Both must agree,
    // because lookups by position start from the cell. It adds no part records and no water, and
    // returns null if no tank could be created.
    Tank* make_tank(CellRect r) {
        Tank* t = zoo.tanks.create(zoo.zoo_id);
        if (!t) return nullptr;
        t->x1 = static_cast<int16_t>(r.x1), t->z1 = static_cast<int16_t>(r.z1);
        t->x2 = static_cast<int16_t>(r.x2), t->z2 = static_cast<int16_t>(r.z2);
        for (int x = r.x1; x <= r.x2; ++x)
            for (int z = r.z1; z <= r.z2; ++z) zoo.cell(x, z)->set_tank_id(t->id);
        return t;
    }

    // Copies the tank's part records out in list order, so a test can compare them after the tank
    // itself has changed.
    static std::vector<TankPart> parts(const Tank& t) {
        std::vector<TankPart> out;
        // Part numbers start at 1, so the loop runs up to and including count. A number for which
        // part() answers false is left out.
        for (int32_t k = 1; k <= t.lists[Tank::list_parts].count; ++k) {
            TankPart p;
            if (t.part(k, p)) out.push_back(p);
        }
        return out;
    }

    // Adds up both item lists. Comparing the sum before and after a refused placement shows that
    // no item was left behind in either.
    int32_t item_total() const { return zoo.item_count(0) + zoo.item_count(1); }

    Tank* a = nullptr;
    Tank* b = nullptr;
};

TEST_F(TankParts, PieceOnTheRimGetsItsRecordInThatTankAndInTheUndoRecord) {
    ItemEditUndo undo(zoo.zoo_id, false);
    // Cell (12, 4) lies on B's first row, within its x range 10..15, so the record belongs in B
    // and A must stay empty.
    Item* piece = zoo.add_tank_part(glass, 3, 2, 12, 4, &undo);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->texture_variant, 3);
    EXPECT_EQ(undo.placed_count(), 1);
    EXPECT_TRUE(parts(*a).empty());
    const std::vector<TankPart> in_b = parts(*b);
    ASSERT_EQ(in_b.size(), 1u);
    EXPECT_EQ(in_b[0].item_id, piece->id);
    EXPECT_EQ(in_b[0].value, static_cast<uint16_t>(glass));
    EXPECT_EQ(in_b[0].orientation, 2);
    EXPECT_EQ(in_b[0].x, 12);
    EXPECT_EQ(in_b[0].z, 4);
    EXPECT_EQ(in_b[0].texture_variant(), 3);
}

TEST_F(TankParts, PieceWithoutATankUnderItsRimIsNotPlaced) {
    ItemEditUndo undo(zoo.zoo_id, false);
    const int32_t before = item_total();
    // Cell (30, 30) lies in neither tank. The refusal has to come without side effects: no item,
    // no entry in the undo record and no part record.
    EXPECT_EQ(zoo.add_tank_part(glass, 1, 0, 30, 30, &undo), nullptr);
    EXPECT_EQ(item_total(), before);
    EXPECT_EQ(undo.placed_count(), 0);
    EXPECT_TRUE(parts(*a).empty());
    EXPECT_TRUE(parts(*b).empty());
}

// A piece at (4, 5) in tank A beside a second piece at (4, 8) that stays where it is.
struct MoveCase {
    const char* name;
    uint8_t orientation;
    int x, z;
    char holder; // the tank holding the moved piece's record afterwards: 'a' or 'b'
    int x_after, z_after;
    uint8_t orientation_after;
};

class TankPartMoves : public TankParts, public ::testing::WithParamInterface<MoveCase> {
protected:
    // The two pieces get different texture variants, 2 and 1, so that a record mixed up with the
    // other piece's shows in the checks.
    void SetUp() override {
        TankParts::SetUp();
        moved = zoo.add_tank_part(glass, 2, 0, 4, 5, nullptr);
        kept = zoo.add_tank_part(glass, 1, 0, 4, 8, nullptr);
        ASSERT_NE(moved, nullptr);
        ASSERT_NE(kept, nullptr);
        // Enters the piece among A's wall items, so that expect_records can also check that this
        // membership changes tank together with the record.
        a->add_wall_item(moved->id);
    }

    // Checks the state after a move from both sides: the holder has the record with the new place,
    // the other tank has neither record nor item, and the second piece is untouched.
    void expect_records(const MoveCase& c) {
        Tank& holder = c.holder == 'a' ? *a : *b;
        Tank& other = c.holder == 'a' ? *b : *a;
        // Searches by item id, not by position, since the position is what the move changes. The
        // comma expression copies the record into `out` and then returns true.
        auto record_of = [](const Tank& t, uint32_t id, TankPart& out) {
            for (const TankPart& p : parts(t))
                if (p.item_id == id) return out = p, true;
            return false;
        };
        TankPart p, unused;
        ASSERT_TRUE(record_of(holder, moved->id, p));
        EXPECT_FALSE(record_of(other, moved->id, unused));
        EXPECT_EQ(p.x, c.x_after);
        EXPECT_EQ(p.z, c.z_after);
        EXPECT_EQ(p.orientation, c.orientation_after);
        EXPECT_EQ(p.texture_variant(), 2);
        EXPECT_EQ(p.value, static_cast<uint16_t>(glass));
        // Two pieces give two records over both tanks, so a record that was copied instead of
        // moved, or lost, is noticed here.
        EXPECT_EQ(parts(holder).size() + parts(other).size(), 2u);
        EXPECT_NE(holder.find_item(moved), 0); // the piece belongs to the tank holding its record
        EXPECT_EQ(other.find_item(moved), 0);

        TankPart k;
        ASSERT_TRUE(record_of(*a, kept->id, k)); // the piece that stayed keeps its record as it was
        EXPECT_EQ(k.x, 4);
        EXPECT_EQ(k.z, 8);
        EXPECT_EQ(k.texture_variant(), 1);
    }

    Item* moved = nullptr;
    Item* kept = nullptr;
};

// Calls the record update alone with the piece's new place. The next test runs the same cases
// through move_item, and both ways must leave the same records.
TEST_P(TankPartMoves, RecordFollowsThePiece) {
    const MoveCase& c = GetParam();
    zoo.update_tank_part_record(*moved, c.orientation, c.x, c.z);
    expect_records(c);
}

TEST_P(TankPartMoves, MovingThePieceTakesItsRecordAlong) {
    const MoveCase& c = GetParam();
    zoo.move_item(moved, c.orientation, c.x, c.z, false);
    EXPECT_EQ(moved->x, c.x);
    // An item's y is its second map coordinate, the one that cells and part records call z.
    EXPECT_EQ(moved->y, c.z);
    expect_records(c);
}

// Where the new place touches no tank, as at (30, 30), the record stays in A with its old place
// (4, 5), although move_item does move the piece itself. In "half_onto_the_tank_beside" the target
// is B's corner cell (10, 9), and touching B there is enough to take the record over.
INSTANTIATE_TEST_SUITE_P(Moves, TankPartMoves,
                         ::testing::Values(MoveCase{"within_its_tank", 2, 9, 6, 'a', 9, 6, 2},
                                           MoveCase{"into_the_tank_beside", 0, 15, 5, 'b', 15, 5, 0},
                                           MoveCase{"half_onto_the_tank_beside", 0, 10, 9, 'b', 10, 9, 0},
                                           MoveCase{"onto_dry_ground", 0, 30, 30, 'a', 4, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The park view's message line and tutorial, for the removal test.
struct TankRemovalView : ParkViewSide {
    // Keeps the message ids in order. The removal test looks at the last one and reads an empty
    // list as 0.
    void show_message(int32_t id) override { shown.push_back(id); }
    // Answers with the tutorial number and step that the test case set, which lets a case pretend
    // that a tutorial is running.
    void tutorial_state(int& n, int& s) override {
        n = tutorial;
        s = step;
    }
    std::vector<int32_t> shown;
    int tutorial = 0, step = 0;
};

struct RemovalCase {
    const char* name;
    int tutorial, step;
    bool piece_in_use;
    int expected;
    int32_t last_message; // 0 none
};

class TankRemoval : public TankParts, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(TankRemoval, RefusesWithItsReason) {
    const RemovalCase& c = GetParam();
    TankRemovalView line;
    test::Installed<ParkViewSide> line_scope(line);
    // Both pieces stand in tank A, at x 4 and x 9, so A has two part records to look through.
    Item* first = zoo.add_tank_part(glass, 1, 0, 4, 5, nullptr);
    Item* last = zoo.add_tank_part(glass, 1, 0, 9, 5, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    if (c.piece_in_use) first->inside_count = 1; // any record, not only the last one, is tested
    line.tutorial = c.tutorial, line.step = c.step;
    EXPECT_EQ(zoo.can_remove_tank(*a), c.expected);
    EXPECT_EQ(line.shown.empty() ? 0 : line.shown.back(), c.last_message);
    // Clears the count again, so the piece is not left occupied when the fixture is torn down.
    first->inside_count = 0;
}

// A refusal returns 0 and shows one message per reason, 116 for the tutorial and 113 for the piece
// in use. The free tank returns 1 and shows nothing.
INSTANTIATE_TEST_SUITE_P(Cases, TankRemoval,
                         ::testing::Values(RemovalCase{"free", 0, 0, false, 1, 0},
                                           RemovalCase{"tutorial_running", 2, 1, false, 0, 116},
                                           RemovalCase{"piece_in_use", 0, 0, true, 0, 113}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tank tool over the two tanks: A (look 7, variant 2) with a part record at (4, 4), B (look 8, variant 3)
// with one at (10, 4), each holding water apart from the other.
struct BuildCase {
    const char* name;
    CellRect area;
    bool a_dissolved;
    bool is_a, a_stays, b_stays; // the result is tank A; A and B are still there
    uint16_t look, variant;
    size_t parts;
};

class TankBuild : public TankParts, public ::testing::WithParamInterface<BuildCase> {
protected:
    // Gives each tank its own look, variant and one part record, so the result of a build shows
    // whose values were taken. The records are added directly, with no item placed for them.
    void SetUp() override {
        TankParts::SetUp();
        a->look = 7, a->variant = 2;
        b->look = 8, b->variant = 3;
        TankPart pa, pb;
        pa.x = 4, pa.z = 4, pa.value = 1;
        pb.x = 10, pb.z = 4, pb.value = 1;
        a->add_part(pa);
        b->add_part(pb);
        // The pools stop at x 8 and start again at x 11. Columns 9 and 10 stay dry, which keeps
        // the two bodies of water apart until a build joins them. The level is height 16 above the
        // zero level.
        for (CellRect r : {CellRect{4, 4, 8, 9}, CellRect{11, 4, 15, 9}}) {
            zoo.set_water_kind(r, water_pool, 0, 0);
            zoo.set_water_level(r, zoo_level_offset + 16);
        }
    }
};

TEST_P(TankBuild, MergesOrEnlargesWithTheRightLookAndRecords) {
    const BuildCase& c = GetParam();
    a->dissolved = c.a_dissolved ? 1 : 0;
    const uint16_t a_id = a->id, b_id = b->id;
    // The corners are passed the wrong way round, the far one first, so build_tank has to order
    // them itself. Look 40 and variant 9 are what the tool asks for.
    zoo.build_tank(40, 9, c.area.x2, c.area.z2, c.area.x1, c.area.z1, false);
    // The resulting tank is found through a cell of the built area, because a merge replaces both
    // tanks and its id is not known beforehand.
    const uint16_t id = zoo.cell(c.area.x1, c.area.z1)->tank_id();
    Tank* t = zoo.tanks.get(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(id == a_id, c.is_a);
    EXPECT_EQ(zoo.tanks.get(a_id) != nullptr, c.a_stays);
    EXPECT_EQ(zoo.tanks.get(b_id) != nullptr, c.b_stays);
    EXPECT_EQ(t->look, c.look);
    EXPECT_EQ(t->variant, c.variant);
    EXPECT_EQ(parts(*t).size(), c.parts);
    const CellRect box{t->x1, t->z1, t->x2, t->z2};
    EXPECT_TRUE(box.contains(c.area));
    // With both tanks gone, the new one must cover their old rectangles too. Building over (8..11,
    // 8..11) still has to give a box around (4..15, 4..9).
    if (!c.a_stays && !c.b_stays) {
        EXPECT_TRUE(box.contains(CellRect{4, 4, 15, 9}));
    }
    for (int x = c.area.x1; x <= c.area.x2; ++x)
        for (int z = c.area.z1; z <= c.area.z2; ++z) {
            EXPECT_EQ(zoo.cell(x, z)->tank_id(), id) << x << ", " << z;
            EXPECT_EQ(zoo.cell(x, z)->water_kind(), water_pool) << x << ", " << z;
        }
}

// The look comes from the first tank met that is not dissolved: 7 from A, or 8 from B when A is
// dissolved. A single live tank is enlarged in place and keeps its id. Only where no live tank is
// touched does the requested 40 and 9 apply. Part records are carried over even from a dissolved
// tank, hence 1 in "over_one_dissolved".
INSTANTIATE_TEST_SUITE_P(
    Cases, TankBuild,
    ::testing::Values(BuildCase{"over_both", {4, 4, 15, 9}, false, false, false, false, 7, 2, 2},
                      BuildCase{"over_both_first_dissolved", {4, 4, 15, 9}, true, false, false, false, 8, 3, 2},
                      BuildCase{"over_a_corner_of_both", {8, 8, 11, 11}, false, false, false, false, 7, 2, 2},
                      BuildCase{"over_one", {2, 2, 5, 5}, false, true, true, true, 7, 2, 1},
                      BuildCase{"over_one_dissolved", {2, 2, 5, 5}, true, false, false, true, 40, 9, 1},
                      BuildCase{"over_none", {20, 20, 22, 22}, false, false, true, true, 40, 9, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A tank built over both merges them; undoing it makes both again, each with its own look and its stair's
// record back where it was.
TEST_F(TankBuild, UndoingAMergeBringsBothTanksBackWithTheirStairs) {
    TankEditUndo undo(zoo.zoo_id, false);
    zoo.build_tank(40, 9, 15, 9, 4, 4, false, &undo);
    ASSERT_EQ(zoo.tanks.used_count(), 1);
    undo.undo();
    ASSERT_EQ(zoo.tanks.used_count(), 2);
    const struct {
        int x, z;
        uint16_t look;
    } back[] = {{4, 4, 7}, {11, 4, 8}};
    // The tanks are looked up through their cells, since the merge removed the old ones and the
    // restored ids are not part of the promise. B is probed at (11, 4), while its part record sits
    // at (10, 4).
    for (const auto& b : back) {
        const Tank* t = zoo.tanks.get(zoo.cell(b.x, b.z)->tank_id());
        ASSERT_NE(t, nullptr) << b.x;
        EXPECT_EQ(t->look, b.look);
        const std::vector<TankPart> stairs = parts(*t);
        ASSERT_EQ(stairs.size(), 1u) << b.x;
        EXPECT_EQ(stairs[0].x, b.look == 7 ? 4 : 10);
        EXPECT_EQ(stairs[0].z, 4);
    }
}

TEST_F(TankBuild, EnlargingNeedsALiveTankAndRewallsIt) {
    const std::vector<uint8_t> before = snapshot();
    // No tank lies under the rectangle. With the last argument true the tool may only enlarge, so
    // it returns 0 and makes no new tank.
    EXPECT_EQ(zoo.build_tank(40, 9, 20, 20, 22, 22, true), 0.0f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(zoo.tanks.used_count(), 2);

    a->dissolved = 1;
    // The rectangle starts in dissolved A and also reaches into live B, yet the build is refused
    // and the map stays as it was.
    EXPECT_EQ(zoo.build_tank(41, 9, 5, 5, 12, 12, true), 0.0f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(a->look, 7);

    // A live tank: the rectangle is cleared for its new walls and the tank takes the new look.
    a->dissolved = 0;
    const uint16_t a_id = a->id;
    // Puts pool water just below A, whose last row is z 9. The rectangle (9, 9..12) touches A at
    // its corner and covers this cell, so the water shows whether the area was cleared.
    zoo.cell(9, 10)->set_water_kind(water_pool);
    zoo.build_tank(40, 9, 9, 9, 9, 12, true);
    ASSERT_NE(zoo.tanks.get(a_id), nullptr);
    // Unlike an ordinary build over one live tank, which keeps the look 7, enlarging takes the
    // requested one.
    EXPECT_EQ(zoo.tanks.get(a_id)->look, 40);
    EXPECT_EQ(zoo.cell(9, 10)->water_kind(), water_none);
    EXPECT_EQ(b->look, 8);
}

} // namespace
