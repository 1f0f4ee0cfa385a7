// The ticking park's units by cell: a query answers what a walk over the park's unit list from last to first
// answers, in the same order, while units come, go, move and grow; outside a tick the index is not ready.
#include "tests/support/units/unit_fixtures.h"
#include "units/unit_array.h"
#include "units/walking/unit_cell_index.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using test::FixtureUnit;

// The units of the list overlapping the rectangle, the list's last first.
std::vector<Unit*> walk_the_list(const Zoo& zoo, const CellRect& r) {
    std::vector<Unit*> out;
    const DynArray& units = zoo.list(list_units);
    for (int32_t k = units.count; k >= 1; --k) {
        Unit* u = unit_array.get(static_cast<int32_t>(units.id_at(k)));
        if (u && r.overlaps(CellRect::sized(u->cell_x, u->cell_z, u->size, u->size))) out.push_back(u);
    }
    return out;
}

class UnitCells : public ::testing::Test {
protected:
    void TearDown() override { index.drop(); }

    test::SmallZoo park{40, 36};
    UnitCellIndex& index = unit_array.cell_index;
};

TEST_F(UnitCells, QueriesAnswerAsTheListDoesWhileUnitsComeGoMoveAndGrow) {
    std::mt19937 draw(7);
    auto cell = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n + 4)) - 2; }; // a few off the map
    std::vector<Unit*> units;
    for (int k = 0; k < 60; ++k)
        units.push_back(
            &park.add_unit(k % 5 ? UnitClass::visitor : UnitClass::animal, cell(40), cell(36), k % 5 ? 1 : 1 + k % 3));
    index.build(park.zoo);
    ASSERT_TRUE(index.ready_for(park.zoo.zoo_id));
    EXPECT_FALSE(index.ready_for(static_cast<uint16_t>(park.zoo.zoo_id + 1)));

    for (int step = 0; step < 400; ++step) {
        switch (draw() % 5) {
        case 0: { // a newcomer, listed after everyone
            auto* u = new FixtureUnit(UnitClass::visitor);
            unit_array.add(u);
            u->place(park.index, cell(40), cell(36), 1, 0);
            zoo_register_unit(park.zoo, *u);
            units.push_back(u);
            break;
        }
        case 1: // one leaves the list and the array
            if (units.size() > 10) {
                const size_t k = draw() % units.size();
                Unit* u = units[k];
                zoo_unregister_unit(park.zoo, *u);
                unit_array.remove(u->id);
                units.erase(units.begin() + static_cast<std::ptrdiff_t>(k));
            }
            break;
        case 2: { // one grows where it stands
            Unit* u = units[draw() % units.size()];
            u->size = static_cast<int16_t>(1 + draw() % 5);
            u->set_cell(u->cell_x, u->cell_z);
            break;
        }
        default: // a step or a jump
            Unit* u = units[draw() % units.size()];
            if (draw() % 2) u->set_cell(u->cell_x + static_cast<int>(draw() % 3) - 1, u->cell_z + 1);
            else u->set_cell(cell(40), cell(36));
        }
        if (step % 100 == 99) index.build(park.zoo); // built again over the entries it holds
        for (int q = 0; q < 4; ++q) {
            const int x = cell(40), z = cell(36);
            const CellRect r =
                CellRect::sized(x, z, 1 + static_cast<int>(draw() % 3), 1 + static_cast<int>(draw() % 3));
            const UnitCellIndex::Query near(index, r);
            ASSERT_EQ(near.units(), walk_the_list(park.zoo, r)) << "step " << step << " at " << x << "," << z;
        }
    }
}

TEST_F(UnitCells, ABuildForAParkOfAnotherShapeForgetsTheFirstParksUnits) {
    park.add_unit(UnitClass::visitor, 39, 0);
    park.add_unit(UnitClass::animal, 5, 30, 3);
    index.build(park.zoo);
    test::SmallZoo narrow{12, 50};
    FixtureUnit& a = narrow.add_unit(UnitClass::visitor, 11, 0);
    FixtureUnit& b = narrow.add_unit(UnitClass::visitor, 0, 49);
    index.build(narrow.zoo);
    ASSERT_TRUE(index.ready_for(narrow.zoo.zoo_id));
    for (const CellRect& r : {CellRect{0, 0, 11, 49}, CellRect{11, 0, 11, 0}, CellRect{0, 45, 3, 49}})
        EXPECT_EQ(UnitCellIndex::Query(index, r).units(), walk_the_list(narrow.zoo, r)) << r.x1 << "," << r.z1;
    EXPECT_EQ(UnitCellIndex::Query(index, CellRect{0, 0, 11, 49}).units(), (std::vector<Unit*>{&b, &a}));
    index.build(park.zoo);
    const CellRect all{0, 0, 39, 35};
    EXPECT_EQ(UnitCellIndex::Query(index, all).units(), walk_the_list(park.zoo, all));
}

TEST_F(UnitCells, NestedQueriesKeepTheirOwnAnswers) {
    FixtureUnit& a = park.add_unit(UnitClass::visitor, 3, 3);
    FixtureUnit& b = park.add_unit(UnitClass::visitor, 20, 20);
    index.build(park.zoo);
    const UnitCellIndex::Query outer(index, CellRect::sized(3, 3, 1, 1));
    {
        const UnitCellIndex::Query inner(index, CellRect::sized(20, 20, 1, 1));
        EXPECT_EQ(inner.units(), std::vector<Unit*>{&b});
    }
    EXPECT_EQ(outer.units(), std::vector<Unit*>{&a});
}

TEST_F(UnitCells, IsReadyOnlyWhileTheParkTicksItsUnits) {
    constexpr uint32_t look = 5;
    test::RecordingTasks tasks({look});
    std::vector<size_t> seen; // the units a unit finds on its cell during its tick
    tasks.on_process[look] = [&](Unit& u) {
        ASSERT_TRUE(index.ready_for(park.zoo.zoo_id));
        const UnitCellIndex::Query near(index, CellRect::sized(u.cell_x, u.cell_z, 1, 1));
        seen.push_back(near.units().size());
    };
    FixtureUnit& a = park.add_unit(UnitClass::visitor, 3, 3);
    park.add_unit(UnitClass::visitor, 3, 3);
    a.task_to_select = look;
    park.tick();
    EXPECT_EQ(seen, std::vector<size_t>{2});
    EXPECT_FALSE(index.ready_for(park.zoo.zoo_id));
    // Nor does a query outside the tick find anyone: its callers walk the list then.
    const UnitCellIndex::Query near(index, CellRect::sized(3, 3, 1, 1));
    EXPECT_TRUE(near.units().empty());
}

} // namespace
