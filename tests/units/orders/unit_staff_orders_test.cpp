// The staff's work orders: the tranquilliser's range and hit chance, the shots on foot and from the car,
// getting into and out of the car, putting food down and filling a feeding station, repairs with the
// toolbox, and sweeping up droppings, litter and dirty roads.
#include "tests/units/orders/work_orders_fixture.h"

#include "world/routes/road_tile.h"

#include <algorithm>
#include <optional>

namespace {

using test::FixtureUnit;
namespace work_item = test::work_item;
using Actions = std::vector<uint16_t>;

// The action kinds are compared as plain numbers, so the sequences expected below pin the
// numbering as well as the order of the actions. An order that has run its course leaves the unit
// in idle, which is why the expected lists close with it.
constexpr uint16_t idle = action_kind::idle;
constexpr uint16_t add_food1 = 337, add_food2 = 338, add_food3 = 339, add_food_penguin = 340, anteater1 = 341,
                   anteater2 = 342, anteater3 = 343, anteater4 = 344;
constexpr uint16_t on_car_l1 = 345, on_car_l2 = 346, on_car_r1 = 347, on_car_r2 = 348, off_car_l1 = 349,
                   off_car_l2 = 350, off_car_r1 = 351, off_car_r2 = 352;
constexpr uint16_t shoot_on_car = 353, gun_up1 = 354, gun_up2 = 355, gun_down1 = 356, gun_down2 = 357, shoot1 = 358,
                   shoot2 = 359, shoot3 = 360;
constexpr uint16_t rubbish1 = 375, rubbish2 = 376, sweep1 = 377, sweep2 = 378, sweep3 = 379;

constexpr UnitClass keeper = UnitClass::zoo_keeper;
constexpr UnitClass specialist = UnitClass::marine_specialist;
constexpr UnitClass animal = species_class(49);

// The whole log after a single order that was carried out once. Comparing the full list, not just
// its last line, also catches an order that reports its end twice.
const std::vector<std::string> finished{"1: finished 5 1"};

class StaffOrders : public test::WorkOrders {
protected:
    void SetUp() override {
        WorkOrders::SetUp();
        // The first value holds at subdue skill 0 and the second at 100, with a straight line
        // between: a keeper of skill 50 reaches 5 + 0.5 * 10 = 10 cells. With both chances at 1 a
        // shot in range hits whatever the skill, so tests that need misses set their own chances.
        uworker_zkcmintd = 5, uworker_zkcmaxtd = 15, uworker_zkcmintc = 1, uworker_zkcmaxtc = 1;
        // The specialist's span is shorter, 4 to 8, so at equal skill a distance can be in range
        // for a keeper and too far for a specialist.
        uworker_mscmintd = 4, uworker_mscmaxtd = 8, uworker_mscmintc = 1, uworker_mscmaxtc = 1;
        // Four different gains, so that a wrong one shows up in the sums: 2 goes to subdue, 3 to
        // animal care, 4 to technical and 5 to cleaning.
        uworker_wsupazsd = 2, uworker_wsupazac = 3, uworker_wsupamtc = 4, uworker_wsupagcl = 5;
    }
    // No item of that record under the id any more (a new prop may have taken the id).
    static bool gone(uint32_t id, int16_t info) {
        // A null check alone would not do: an id can be handed out again, for instance to a prop
        // attached in the same step that removed the item. An id taken over by another item of the
        // same record would still count as not gone.
        const Item* it = item_array.item(id);
        return !it || it->info_index != info;
    }
    // The actions without the turns.
    static Actions without_turns(Actions seen) {
        // Works on its own copy and keeps the order of what is left, so {turn_left, shoot1, idle}
        // becomes {shoot1, idle}. Equal kinds that were parted by a turn are not merged and end up
        // side by side.
        seen.erase(
            std::remove_if(seen.begin(), seen.end(),
                           [](uint16_t k) { return k == action_kind::turn_left || k == action_kind::turn_right; }),
            seen.end());
        return seen;
    }
};

// The tranquilliser

struct AimCase {
    const char* name;
    UnitClass cls;
    float skill;
    // Empty means that the unit has no limit of range, which is not the same as a range of 0.
    std::optional<float> range;
    // The expected share of hits, from 0 to 1, not the outcome of a single shot.
    float chance;
};

class TranquilizerAim : public StaffOrders, public ::testing::WithParamInterface<AimCase> {};

// The range and the first shots' hit chance follow the subdue skill; a unit that is neither a keeper nor a
// specialist shoots at any range and always hits.
TEST_P(TranquilizerAim, RangeAndHitChanceFollowTheSkill) {
    const AimCase& c = GetParam();
    // Replaces the certain hits of SetUp, so that the skill decides: a keeper of skill 50 hits
    // with 0.2 + 0.5 * 0.6 = 0.5, a specialist of the same skill with 0.1 + 0.5 * 0.4 = 0.3.
    uworker_zkcmintc = 0.2f, uworker_zkcmaxtc = 0.8f;
    uworker_mscmintc = 0.1f, uworker_mscmaxtc = 0.5f;
    FixtureUnit& u = person(c.cls, 4, 4);
    u.skills[StaffSkill::subdue] = c.skill;
    const std::optional<float> range = u.tranquilizer_range();
    // Has to be an ASSERT: it stops the test before the expected range is read below from an
    // optional that may be empty.
    ASSERT_EQ(range.has_value(), c.range.has_value());
    if (range) {
        EXPECT_FLOAT_EQ(*range, *c.range);
    }
    // With 4000 draws at a chance of 0.5 the measured share has a standard deviation of about
    // 0.008, so the tolerance of 0.03 leaves nearly four of them and still tells 0.2, 0.3, 0.5 and
    // 0.8 apart.
    constexpr int shots = 4000;
    int hits = 0;
    for (int k = 0; k < shots; ++k) {
        // The fifth shot hits whatever the skill, so the count goes back to 0 before each draw;
        // otherwise forced hits could mix into the measured share.
        u.shots = 0;
        hits += u.tranquilizer_hit();
    }
    EXPECT_NEAR(static_cast<float>(hits) / shots, c.chance, 0.03f);
}

// The player's keeper shares the keeper's constants, hence the same 10 and 0.5 at skill 50. The
// groundskeeper has the same skill of 50, which has no influence on it: no range and a chance of
// 1.
INSTANTIATE_TEST_SUITE_P(Skills, TranquilizerAim,
                         testing::Values(AimCase{"KeeperUnskilled", keeper, 0, 5.0f, 0.2f},
                                         AimCase{"KeeperHalf", keeper, 50, 10.0f, 0.5f},
                                         AimCase{"KeeperMaster", keeper, 100, 15.0f, 0.8f},
                                         AimCase{"PlayerKeeper", UnitClass::player_zoo_keeper, 50, 10.0f, 0.5f},
                                         AimCase{"SpecialistHalf", specialist, 50, 6.0f, 0.3f},
                                         AimCase{"Groundskeeper", UnitClass::groundskeeper, 50, std::nullopt, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaffOrders, TheFifthShotHitsWhateverTheSkill) {
    // A chance of -1 at both ends stays -1 at every skill between them, below anything a draw can
    // give. The hit at the end can then come from the count of shots alone.
    uworker_zkcmintc = uworker_zkcmaxtc = -1; // no draw ever hits
    FixtureUnit& k = person(keeper, 4, 4);
    // Three cells away, within the 5 that a keeper of skill 0 reaches, so the range cannot be what
    // spoils the first shots.
    FixtureUnit& a = park.add_unit(animal, 7, 4);
    ASSERT_EQ(k.set_order("UNIT_ORDER_TRANQUILIZE_ANIMAL", 0, 0, 0, static_cast<uint16_t>(a.id), -1, 0, 0, none), 1);
    EXPECT_EQ(without_turns(play(k)), (Actions{shoot1, shoot2, shoot3, idle}));
    // The list of actions is the same as for a hit with the first shot, so this count is what
    // shows the four misses before the hit.
    EXPECT_EQ(k.shots, 5);
    EXPECT_EQ(a.task.task, tranquilized_task);
    EXPECT_EQ(tasks.log.back(), "1: finished 5 1");
}

// The defaults describe the plain success: an unskilled shooter on foot, a free and willing
// animal, a hit and a gain of 2. A case names its fields only as far as it departs from that, but
// must fill in those that come before.
struct ShotCase {
    const char* name;
    UnitClass shooter;
    int animal_x; // the animal stands at (animal_x, 4), the shooter at (4, 4) facing it
    // Decides the reach as well as the starting point of the gain: 0 gives a keeper 5 cells, 90
    // gives it 14.
    float skill = 0;
    bool in_car = false;
    bool caged = false;
    bool refuses = false; // the animal refuses to be tranquillised
    Actions actions{shoot1, shoot2, shoot3, idle};
    // A shot without effect still plays its full sequence, so the actions cannot show the
    // difference and this flag has to.
    bool tranquilized = true;
    float skill_after = 2; // WSUPAZSD 2 added
};

class Shots : public StaffOrders, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(Shots, TranquilizeWhenInRangeAndOutsideEveryCage) {
    const ShotCase& c = GetParam();
    FixtureUnit& s = person(c.shooter, 4, 4);
    // The animal stands toward larger x, which is octant 0. Starting at octant 2 forces a turn
    // before the shot, and the check of the heading below proves that it was made.
    s.heading.set_octant(2); // turns toward the animal first
    s.skills[StaffSkill::subdue] = c.skill;
    // The second car prop in slots 8 is enough to make the unit count as sitting in its car; its
    // cell and size stay those of a person on foot.
    if (c.in_car) s.attach_prop(work_item::car_prop2, 8, 0);
    // For an animal at (7, 4) the cage runs from (6, 3) to (8, 5), so the shooter at (4, 4) is
    // outside while the distance of 3 is still in range. What prevents the effect is the cage, not
    // the reach.
    if (c.caged) park.cage(c.animal_x - 1, 3, c.animal_x + 1, 5);
    FixtureUnit& a = park.add_unit(animal, c.animal_x, 4);
    if (c.refuses) a.refused_tasks.insert(tranquilized_task);
    ASSERT_EQ(s.set_order("UNIT_ORDER_TRANQUILIZE_ANIMAL", 0, 0, 0, static_cast<uint16_t>(a.id), -1, 0, 0, none), 1);
    EXPECT_EQ(without_turns(play(s)), c.actions);
    EXPECT_EQ(s.heading.get_octant(), 0);
    // Compares two truth values, so a case that expects no effect fails just as surely when the
    // animal is tranquillised after all.
    EXPECT_EQ(a.task.task == tranquilized_task, c.tranquilized);
    EXPECT_FLOAT_EQ(s.skills[StaffSkill::subdue], c.skill_after);
    EXPECT_EQ(tasks.log.back(), "1: finished 5 1");
}

// The animal's x less 4 is the distance. At 12 it is 8 cells, too far for the 5 of skill 0 but
// within the 5 + 0.9 * 10 = 14 of skill 90. At 9 it is 5, beyond the specialist's 4. The gain
// stops at 100: 99.5 + 2 does not become 101.5. The visitor hits across 16 cells and keeps its
// skill at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shots,
    testing::Values(
        ShotCase{"KeeperOnFoot", keeper, 7},
        ShotCase{"KeeperFromTheCar", keeper, 7, 0, true, false, false, {shoot_on_car, idle}},
        ShotCase{"SpecialistFromTheCar", specialist, 7, 0, true, false, false, {shoot_on_car, idle}},
        ShotCase{"AnimalInACage", keeper, 7, 0, false, true, false, {shoot1, shoot2, shoot3, idle}, false, 0},
        ShotCase{"OutOfRange", keeper, 12, 0, false, false, false, {shoot1, shoot2, shoot3, idle}, false, 0},
        ShotCase{
            "InRangeOfASkilledKeeper", keeper, 12, 90, false, false, false, {shoot1, shoot2, shoot3, idle}, true, 92},
        ShotCase{"SkillCappedAt100", keeper, 7, 99.5f, false, false, false, {shoot1, shoot2, shoot3, idle}, true, 100},
        ShotCase{"SpecialistOutOfItsShorterRange",
                 specialist,
                 9,
                 0,
                 false,
                 false,
                 false,
                 {shoot1, shoot2, shoot3, idle},
                 false,
                 0},
        ShotCase{"PlayerKeeperGainsNoSkill",
                 UnitClass::player_zoo_keeper,
                 7,
                 0,
                 false,
                 false,
                 false,
                 {shoot1, shoot2, shoot3, idle},
                 true,
                 0},
        ShotCase{"AnimalRefuses", keeper, 7, 0, false, false, true, {shoot1, shoot2, shoot3, idle}, false, 0},
        // Any other unit shoots at any range and always hits, but learns nothing.
        ShotCase{"Visitor", UnitClass::visitor, 20, 0, false, false, false, {shoot1, shoot2, shoot3, idle}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// No animal to face: the order ends as the idle it started in completes.
TEST_F(StaffOrders, AGoneAnimalEndsTheShootingWithoutAShot) {
    FixtureUnit& k = person(keeper, 4, 4);
    ASSERT_EQ(k.set_order("UNIT_ORDER_TRANQUILIZE_ANIMAL", 0, 0, 0, 77, -1, 0, 0, none), 1);
    // Compared with the turns left in, so a keeper that started turning toward nothing would fail
    // here too.
    EXPECT_EQ(play(k), (Actions{idle, idle}));
    EXPECT_EQ(k.shots, 0);
    EXPECT_EQ(tasks.log, finished);
}

// The gun

TEST_F(StaffOrders, TheGunIsTakenAndPutAway) {
    FixtureUnit& k = person(keeper, 4, 4);
    ASSERT_EQ(k.set_order("UNIT_ORDER_CARRY_GUN", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(play(k), (Actions{gun_up1, gun_up2, idle}));
    EXPECT_EQ(props(k), (std::vector<int16_t>{work_item::gun}));
    // The gun takes slots 2, the same value that the first car prop has in the rides below.
    EXPECT_EQ(k.props[0].slots, 2);
    ASSERT_EQ(k.set_order("UNIT_ORDER_UNCARRY_GUN", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(play(k), (Actions{gun_down1, gun_down2, idle}));
    EXPECT_EQ(k.prop_count, 0);
    // Both orders run on the same keeper and the log keeps growing, so two equal lines mean that
    // each order finished exactly once.
    EXPECT_EQ(tasks.log, (std::vector<std::string>{"1: finished 5 1", "1: finished 5 1"}));
}

// The car

struct CarCase {
    const char* name;
    uint8_t orientation;
    // The car's cell and heading together decide the side on which the keeper gets in. The cases
    // keep the keeper at (8, 8) and move and turn the car around it.
    int car_x, car_z; // the keeper stands at (8, 8)
    Actions on, off;
};

class CarRides : public StaffOrders, public ::testing::WithParamInterface<CarCase> {};

// The keeper gets in on the side it stands: it takes the car's place, size and heading, the car and its
// placeholder go; getting out puts a placeholder down for the while and leaves the footprint as it is.
TEST_P(CarRides, InAndOutOnTheSideTheKeeperStands) {
    const CarCase& c = GetParam();
    FixtureUnit& k = person(keeper, 8, 8);
    Item& car = item(work_item::car, c.car_x, c.car_z, c.orientation);
    const uint32_t car_id = car.id;
    // The placeholder lies on the cell next to the keeper. Its id is kept, not the item, because
    // the ride removes the item.
    const uint32_t spot = item(work_item::placeholder, 8, 9).id;
    k.parked_car = car_id;
    k.car_placeholder = spot;
    // The order has no field for a second item id, so the placeholder's 32 bits travel in two
    // halves: the upper 16 in the first parameter, the lower 16 in the second. An id of 0x00010002
    // goes out as 1 and 2. The cast to a signed type keeps the bits, even if the number then reads
    // as negative.
    ASSERT_EQ(k.set_order("UNIT_ORDER_CARRY_CAR", 0, 0, car_id, static_cast<uint16_t>(spot >> 16),
                          static_cast<int16_t>(spot & 0xFFFF), 0, 0, none),
              1);
    EXPECT_EQ(play(k), c.on);
    EXPECT_EQ(k.size, 2);
    EXPECT_EQ(k.cell_x, c.car_x);
    EXPECT_EQ(k.cell_z, c.car_z);
    EXPECT_EQ(k.heading.get_octant(), c.orientation);
    // The two car props are created during the ride and may be given the freed ids, so the record
    // is checked along with the id.
    EXPECT_TRUE(gone(car_id, work_item::car));
    EXPECT_TRUE(gone(spot, work_item::placeholder));
    EXPECT_EQ(k.parked_car, 0u);
    EXPECT_EQ(k.car_placeholder, 0u);
    EXPECT_EQ(props(k), (std::vector<int16_t>{work_item::car_prop1, work_item::car_prop2}));
    EXPECT_EQ(k.props[0].slots, 2);
    EXPECT_EQ(k.props[1].slots, 8);
    for (int p = 0; p < k.prop_count; ++p)
        EXPECT_TRUE(item_array.item(k.props[p].item)->item_flags & Item::flag_carried);
    EXPECT_TRUE(k.flags & Unit::flag_actor_built);

    // Parked again where it stands (the capture task places the parked car).
    const uint32_t parked = item(work_item::car, c.car_x, c.car_z, c.orientation).id;
    // Getting in moved the keeper onto the car's cell. Putting it back at (8, 8) restores the side
    // it got in from, so a case expects the same side letter in both of its lists.
    k.cell_x = 8, k.cell_z = 8;
    ASSERT_EQ(k.set_order("UNIT_ORDER_UNCARRY_CAR", 0, 0, parked, 0, -1, 0, 0, none), 1);
    std::vector<uint32_t> spots;
    Actions seen{k.action.kind};
    // Driven by hand, because the placeholder exists only while the keeper is getting out and has
    // to be watched tick by tick. The limit of 100 ticks turns an order that hangs into a failed
    // check, not an endless loop.
    for (int t = 0; t < 100 && k.order_count > 0; ++t) {
        app_game_time_ms += tick_ms;
        k.process_action();
        if (seen.back() != k.action.kind) seen.push_back(k.action.kind);
        // Notes a placeholder's id when it first appears, not on each tick that it stays. One
        // entry at the end therefore means that exactly one was put down.
        if (k.car_placeholder && (spots.empty() || spots.back() != k.car_placeholder))
            spots.push_back(k.car_placeholder);
    }
    EXPECT_EQ(seen, c.off);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(k.car_placeholder, 0u);
    EXPECT_TRUE(gone(spots[0], work_item::placeholder));
    EXPECT_TRUE(gone(parked, work_item::car));
    EXPECT_EQ(k.prop_count, 0);
    EXPECT_EQ(k.size, 2);
}

// Octant 0 looks toward larger x, 2 toward larger z, 4 and 6 the opposite ways. With a car facing
// 0, a keeper at the larger z is on its left, at the smaller z on its right. The other headings
// turn this picture: a car facing 2 at x 10 has the keeper at x 8 on its left as well.
INSTANTIATE_TEST_SUITE_P(
    Sides, CarRides,
    testing::Values(CarCase{"Facing0CarAbove", 0, 8, 5, {on_car_l1, on_car_l2, idle}, {off_car_l1, off_car_l2, idle}},
                    CarCase{"Facing0CarBelow", 0, 8, 10, {on_car_r1, on_car_r2, idle}, {off_car_r1, off_car_r2, idle}},
                    CarCase{"Facing2CarRight", 2, 10, 8, {on_car_l1, on_car_l2, idle}, {off_car_l1, off_car_l2, idle}},
                    CarCase{"Facing4CarBelow", 4, 8, 10, {on_car_l1, on_car_l2, idle}, {off_car_l1, off_car_l2, idle}},
                    CarCase{"Facing6CarLeft", 6, 5, 8, {on_car_l1, on_car_l2, idle}, {off_car_l1, off_car_l2, idle}}),
    [](const auto& info) { return std::string(info.param.name); });

// The keeper's old footprint is cleared at its own size: a rock beside it keeps its cell kind.
TEST_F(StaffOrders, GettingInClearsOnlyTheKeepersOwnCells) {
    // The keeper covers one cell on foot and takes over size 2 with the car. Clearing the old
    // place with the new size would also wipe (9, 8), (8, 9) and (9, 9), so rocks stand on two of
    // these.
    FixtureUnit& k = person(keeper, 8, 8);
    const uint32_t car = item(work_item::car, 8, 5).id;
    item(work_item::rock, 9, 8);
    item(work_item::rock, 8, 9);
    // Read before the ride, so that the test relies on the cell staying the same and not on a
    // particular kind.
    const uint8_t rock_kind = park.zoo.cell(9, 8)->kind();
    ASSERT_EQ(k.set_order("UNIT_ORDER_CARRY_CAR", 0, 0, car, 0, 0, 0, 0, none), 1);
    play(k);
    EXPECT_EQ(k.size, 2);
    EXPECT_EQ(park.zoo.cell(8, 8)->kind(), cell_free);
    EXPECT_EQ(park.zoo.cell(9, 8)->kind(), rock_kind);
    EXPECT_EQ(park.zoo.cell(8, 9)->kind(), rock_kind);
    EXPECT_EQ(park.zoo.cell(9, 9)->kind(), cell_free);
}

// A car that is gone before the keeper gets in: no side, no action; the order ends as the current action
// completes and the keeper stays as it was.
TEST_F(StaffOrders, AGoneCarIsNeitherEnteredNorLeft) {
    FixtureUnit& k = person(keeper, 8, 8);
    const uint32_t car = item(work_item::car, 8, 5).id;
    park.zoo.remove_item(item_array.item(car), false, false, false);
    // The same keeper takes both orders in turn. That works because the first one must leave no
    // trace, which the checks in the loop establish before the second starts.
    for (const char* order : {"UNIT_ORDER_CARRY_CAR", "UNIT_ORDER_UNCARRY_CAR"}) {
        ASSERT_EQ(k.set_order(order, 0, 0, car, 0, -1, 0, 0, none), 1);
        EXPECT_EQ(play(k), (Actions{idle, idle}));
        EXPECT_EQ(k.size, 1);
        EXPECT_EQ(k.cell_x, 8);
        EXPECT_EQ(k.prop_count, 0);
    }
}

// A car gone between the two steps of getting in: the props are taken but the keeper keeps its place.
TEST_F(StaffOrders, ACarGoneWhileGettingInLeavesTheKeeperWhereItIs) {
    FixtureUnit& k = person(keeper, 8, 8);
    const uint32_t car = item(work_item::car, 8, 5).id;
    ASSERT_EQ(k.set_order("UNIT_ORDER_CARRY_CAR", 0, 0, car, 0, 0, 0, 0, none), 1);
    // Stops as soon as the second step begins, the moment at which the car has been checked for
    // the side but not yet taken over. Removing it earlier would lead to the case above.
    for (int t = 0; t < 100 && k.action.kind != on_car_l2; ++t) {
        app_game_time_ms += tick_ms;
        k.process_action();
    }
    park.zoo.remove_item(item_array.item(car), false, false, false);
    // The list opens with the action already in progress, so it starts at the second step.
    EXPECT_EQ(play(k), (Actions{on_car_l2, idle}));
    EXPECT_EQ(k.size, 1);
    EXPECT_EQ(k.cell_x, 8);
    EXPECT_EQ(k.cell_z, 8);
    EXPECT_EQ(k.prop_count, 2);
}

// Feeding

struct FoodCase {
    const char* name;
    int16_t food;
    Actions seen; // 1 marks where the food is put down
};

class FoodDown : public StaffOrders, public ::testing::WithParamInterface<FoodCase> {};

TEST_P(FoodDown, FoodIsPutDownOnceAtItsMoment) {
    const FoodCase& c = GetParam();
    FixtureUnit& k = person(keeper, 4, 4);
    ASSERT_EQ(k.set_order("UNIT_ORDER_ADD_FOOD", 0, 0, 0, static_cast<uint16_t>(c.food), -1, 0, 0, none), 1);
    Actions seen;
    // The food mark goes in before the action, so food that lands in the tick of a change of
    // action stands ahead of the new action: {add_food1, 1, add_food2}. If two pieces came down in
    // one tick there would be a single mark, but the comparison of the whole work list below would
    // show them.
    auto note = [&](size_t& food_seen) {
        if (k.work.size() != food_seen) seen.push_back(1), food_seen = k.work.size();
        if (seen.empty() || seen.back() != k.action.kind) seen.push_back(k.action.kind);
    };
    size_t food_seen = 0;
    // Called once before the first tick, because penguin food is already put down while the order
    // is being set. Its list starts with the mark for that reason.
    note(food_seen);
    for (int t = 0; t < 200 && k.order_count > 0; ++t) {
        app_game_time_ms += tick_ms;
        k.process_action();
        note(food_seen);
    }
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(k.work, (std::vector<std::string>{"food " + std::to_string(c.food)}));
    EXPECT_EQ(k.prop_count, 0);
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(Foods, FoodDown,
                         testing::Values(FoodCase{"Penguins", work_item::penguin_food, {1, add_food_penguin, idle}},
                                         FoodCase{"Anteaters",
                                                  work_item::anteater_food,
                                                  {anteater1, anteater2, 1, anteater3, anteater4, idle}},
                                         FoodCase{"Hay", work_item::hay, {add_food1, 1, add_food2, add_food3, idle}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaffOrders, TheAnteaterFoodIsCarriedInABucket) {
    FixtureUnit& k = person(keeper, 4, 4);
    ASSERT_EQ(k.set_order("UNIT_ORDER_ADD_FOOD", 0, 0, 0, work_item::anteater_food, -1, 0, 0, none), 1);
    // Halts in the middle of the sequence: the bucket is gone again by the time the order ends, as
    // the test above checks.
    for (int t = 0; t < 100 && k.action.kind != anteater2; ++t) {
        app_game_time_ms += tick_ms;
        k.process_action();
    }
    EXPECT_EQ(props(k), (std::vector<int16_t>{work_item::food_prop}));
}

struct StationCase {
    const char* name;
    // A value of -1 stands for a station without a food list; it is filled in the same way as with
    // hay.
    int16_t first_food;
    Actions seen; // 1 marks the filling
};

class StationFill : public StaffOrders, public ::testing::WithParamInterface<StationCase> {};

// Standing at its point (no walk), the keeper turns to the point's octant and fills the station: penguin
// fish at once, other food after ADD_FOOD1.
TEST_P(StationFill, TheStationIsFilledOnce) {
    const StationCase& c = GetParam();
    FixtureUnit& k = person(keeper, 4, 4);
    k.first_food = c.first_food;
    // A plain bench will do as the station, since the fixture just writes down the id that is
    // filled. It stands far from the keeper, so a walk toward it would show up in the actions.
    const uint32_t station = item(work_item::plain_bench, 10, 10).id;
    ASSERT_EQ(k.set_order("UNIT_ORDER_ADD_FOOD_TO_SHELTER", 0, 0, 0, 0, 2, 0, 0, none), 1);
    // The station's id is written into the queued order, not passed to set_order, and this has to
    // happen before the first tick, as the filling follows right after the turn.
    k.orders[0].unit_order.item = station;
    Actions seen{k.action.kind};
    size_t filled = 0;
    for (int t = 0; t < 200 && k.order_count > 0; ++t) {
        app_game_time_ms += tick_ms;
        k.process_action();
        if (k.work.size() != filled) seen.push_back(1), filled = k.work.size();
        if (seen.back() != k.action.kind) seen.push_back(k.action.kind);
    }
    EXPECT_EQ(without_turns(seen), c.seen);
    EXPECT_EQ(k.heading.get_octant(), 2);
    EXPECT_EQ(k.work, (std::vector<std::string>{"fill " + std::to_string(station)}));
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(Foods, StationFill,
                         testing::Values(StationCase{"Fish", work_item::penguin_food, {1, add_food_penguin, idle}},
                                         StationCase{"Hay", work_item::hay, {add_food1, 1, add_food2, add_food3, idle}},
                                         StationCase{"NoFoodList", -1, {add_food1, 1, add_food2, add_food3, idle}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Repairs

struct RepairCase {
    const char* name;
    int16_t item;   // 0: an item that was sold meanwhile
    // The sequence is seven consecutive numbers, 361 to 367 for the fence and 368 to 374 for the
    // bench, so the first one fixes the rest.
    uint16_t first; // the sequence's first action
    float gain;
    bool elsewhere = false; // the item lies in another zoo
    uint16_t length = 0;    // the order's repair length
};

class Repairs : public StaffOrders, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(Repairs, SevenStepsWithTheToolboxDownAndBackAndTheWorkRepeatedForTheLength) {
    const RepairCase& c = GetParam();
    FixtureUnit& w = person(UnitClass::maintenance_worker, 4, 4);
    w.toolbox = work_item::toolbox;
    w.tool = work_item::tool;
    w.attach_prop(work_item::toolbox, 2, 0);
    // An id that belongs to no item here, kept for the case of the item sold before the repair.
    uint32_t target = 999;
    if (c.item) {
        Item& it = item(c.item, 5, 4);
        it.set_damage(60);
        target = it.id;
        // The item still exists under its id, so only the comparison of the zoo can keep it from
        // being repaired.
        if (c.elsewhere) it.zoo_id = static_cast<uint16_t>(park.index + 1);
    }
    ASSERT_EQ(w.set_order("UNIT_ORDER_REPAIR_ITEM", 0, 0, target, c.length, -1, 0, 0, none), 1);
    // The third and fourth steps play in turn, as many times as the length asks, at least once each.
    Actions expected{c.first, static_cast<uint16_t>(c.first + 1)};
    // Counts in twos with a floor of 2: a length of 0 or 2 gives one pair of steps, 3 gives two
    // because k reaches 2, and 6 gives three.
    for (int k = 0; k < std::max<int>(c.length, 2); k += 2)
        expected.insert(expected.end(), {static_cast<uint16_t>(c.first + 2), static_cast<uint16_t>(c.first + 3)});
    for (uint16_t k = 4; k < 7; ++k) expected.push_back(static_cast<uint16_t>(c.first + k));
    expected.push_back(idle);
    std::vector<int16_t> tool_in_hand;
    Actions seen{w.action.kind};
    for (int t = 0; t < 400 && w.order_count > 0; ++t) {
        app_game_time_ms += tick_ms;
        w.process_action();
        if (seen.back() != w.action.kind) {
            seen.push_back(w.action.kind);
            // Caught as the third step starts, when the toolbox is on the ground and the tool
            // alone must be in hand. With repeats, the last round is the one that stays.
            if (w.action.kind == c.first + 2) tool_in_hand = props(w);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(tool_in_hand, (std::vector<int16_t>{work_item::tool}));
    EXPECT_EQ(w.work, (std::vector<std::string>{"toolbox down", "toolbox back"}));
    EXPECT_EQ(w.prop_count, 0); // the fixture's take_toolbox only records
    EXPECT_FLOAT_EQ(w.skills[StaffSkill::technical], c.gain);
    if (c.item) {
        EXPECT_FLOAT_EQ(item_array.item(target)->damage, c.elsewhere ? 60 : 0);
        // The item goes back to its own zoo before the fixture is taken down.
        item_array.item(target)->zoo_id = park.index;
    }
    EXPECT_EQ(tasks.log, finished);
}

// With the item sold, the worker goes through the bench's sequence but repairs and learns nothing.
// The same holds for an item of another zoo, whose damage must still be 60 afterwards.
INSTANTIATE_TEST_SUITE_P(Items, Repairs,
                         testing::Values(RepairCase{"Fence", work_item::fence, 361, 4},
                                         RepairCase{"Bench", work_item::bench, 368, 4},
                                         RepairCase{"SoldMeanwhile", 0, 368, 0},
                                         RepairCase{"InAnotherZoo", work_item::bench, 368, 0, true},
                                         RepairCase{"ShortestLength", work_item::bench, 368, 4, false, 2},
                                         RepairCase{"LongFence", work_item::fence, 361, 4, false, 6},
                                         RepairCase{"OddLengthRoundsUp", work_item::bench, 368, 4, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sweeping and picking up

struct CleanCase {
    const char* name;
    const char* order;
    UnitClass worker;
    int16_t item;
    bool removed;
    StaffSkill skill;
    Actions actions;
};

class Cleaning : public StaffOrders, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(Cleaning, EachOrderTakesOnlyItsOwnKindOfMess) {
    const CleanCase& c = GetParam();
    FixtureUnit& w = person(c.worker, 4, 4);
    const uint32_t mess = item(c.item, 5, 4).id;
    ASSERT_EQ(w.set_order(c.order, 0, 0, mess, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(play(w), c.actions);
    EXPECT_EQ(gone(mess, c.item), c.removed);
    // The gain depends on mess that was really removed, not on the sweep having been played. The
    // player's keeper removes it too but learns nothing.
    const bool learns = c.removed && c.worker != UnitClass::player_zoo_keeper;
    EXPECT_FLOAT_EQ(w.skills[c.skill], learns ? (c.skill == StaffSkill::animal_care ? 3.0f : 5.0f) : 0.0f);
    EXPECT_EQ(tasks.log, finished);
}

const Actions sweeping{sweep1, sweep2, sweep3, idle};
const Actions picking{rubbish1, rubbish2, idle};

// The same item is given to different orders on purpose: droppings go with PICK_UP_C but stay
// under both rubbish orders, and litter the other way round. The actions are equal whether or not
// something is removed.
INSTANTIATE_TEST_SUITE_P(
    Messes, Cleaning,
    testing::Values(CleanCase{"KeeperSweepsDroppings", "UNIT_ORDER_PICK_UP_C", keeper, work_item::droppings, true,
                              StaffSkill::animal_care, sweeping},
                    CleanCase{"KeeperLeavesLitter", "UNIT_ORDER_PICK_UP_C", keeper, work_item::litter, false,
                              StaffSkill::animal_care, sweeping},
                    CleanCase{"PlayerKeeperLearnsNothing", "UNIT_ORDER_PICK_UP_C", UnitClass::player_zoo_keeper,
                              work_item::droppings, true, StaffSkill::animal_care, sweeping},
                    CleanCase{"GroundskeeperPicksUpLitter", "UNIT_ORDER_PICK_UP_RUBBISH", UnitClass::groundskeeper,
                              work_item::litter, true, StaffSkill::cleaning, picking},
                    CleanCase{"GroundskeeperLeavesDroppings", "UNIT_ORDER_PICK_UP_RUBBISH", UnitClass::groundskeeper,
                              work_item::droppings, false, StaffSkill::cleaning, picking},
                    CleanCase{"GroundskeeperSweepsLitter", "UNIT_ORDER_WASH_RUBBISH", UnitClass::groundskeeper,
                              work_item::litter, true, StaffSkill::cleaning, sweeping},
                    CleanCase{"GroundskeeperSweepsNoDroppings", "UNIT_ORDER_WASH_RUBBISH", UnitClass::groundskeeper,
                              work_item::droppings, false, StaffSkill::cleaning, sweeping}),
    [](const auto& info) { return std::string(info.param.name); });

// Litter of another zoo, or gone meanwhile, is left alone; the sweep still plays to its end.
TEST_F(StaffOrders, LitterElsewhereIsLeftAlone) {
    FixtureUnit& w = person(UnitClass::groundskeeper, 4, 4);
    Item& litter = item(work_item::litter, 5, 4);
    litter.zoo_id = static_cast<uint16_t>(park.index + 1);
    ASSERT_EQ(w.set_order("UNIT_ORDER_WASH_RUBBISH", 0, 0, litter.id, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(play(w), sweeping);
    // The reference to the litter stays usable below because the item was left in place.
    EXPECT_NE(item_array.item(litter.id), nullptr);
    ASSERT_EQ(w.set_order("UNIT_ORDER_PICK_UP_RUBBISH", 0, 0, 4242, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(play(w), picking);
    EXPECT_FLOAT_EQ(w.skills[StaffSkill::cleaning], 0);
    litter.zoo_id = park.index;
}

TEST_F(StaffOrders, ADirtyRoadTileIsSweptClean) {
    FixtureUnit& w = person(UnitClass::groundskeeper, 4, 4);
    const uint16_t tile = park.road(8, 8);
    park.zoo.road_tiles.tile(tile)->set_dirty(park.zoo, true);
    // The tile's number goes in the second parameter, where other orders carry an octant or -1.
    ASSERT_EQ(w.set_order("UNIT_ORDER_WASH_ROAD", 0, 0, 0, 0, static_cast<int16_t>(tile), 0, 0, none), 1);
    EXPECT_EQ(play(w), sweeping);
    EXPECT_FALSE(park.zoo.road_tiles.tile(tile)->is_dirty());
    EXPECT_FLOAT_EQ(w.skills[StaffSkill::cleaning], 5);
    // A tile that is not there: nothing to clean, nothing learnt.
    ASSERT_EQ(w.set_order("UNIT_ORDER_WASH_ROAD", 0, 0, 0, 0, 99, 0, 0, none), 1);
    EXPECT_EQ(play(w), sweeping);
    // Still 5 and not 10: the second sweep played in full but added nothing.
    EXPECT_FLOAT_EQ(w.skills[StaffSkill::cleaning], 5);
}

} // namespace
