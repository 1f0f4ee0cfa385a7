// The short idles reach their orders and end; sitting and rolling leave deep water first; the pose faces a
// diagonal; a panda sits by its activeness; the colour change draws a new colour and the fade steps to it;
// a mother and her young meet and play together.
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "render3d/scene/actor.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/render3d/plain_meshes.h"
#include "tests/support/world/order_fixtures.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t walk_around = 7, walk_to_other = 542;

// Answers as_UPanda with itself, so code that asks whether an animal is a panda takes the panda's
// path without the full panda class.
class IdlePanda : public UAnimal {
public:
    IdlePanda() : UAnimal(species_class(29)) {}
    UAnimal* as_UPanda() override { return this; }
};

// Has the form of an entry in unit_makers.species, so the panda test can have species 29 built as
// an IdlePanda.
Unit* make_idle_panda() { return new IdlePanda(); }

class AnimalIdle : public ::testing::Test {
protected:
    AnimalIdle() {
        zebras = world.subspecies("Zebra", 5);
        model = world.model(zebras, 'F', 'A', {1, 1, 1});
        // Each order gets one sub-order with a very long play time, so the tests end orders
        // through finish_order and not by waiting.
        for (const char* name :
             {"ORDER_CLEAN", "ORDER_ROAR", "ORDER_IDLE_YAWN", "ORDER_IDLE_STAND_LOOK_AROUND", "ORDER_SIT", "ORDER_ROLL",
              "ORDER_OR_C", "ORDER_ANIMAL_PLAY_WITH_CHILD", "ORDER_ANIMAL_PLAY_WITH_MOTHER"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    ~AnimalIdle() override {
        // The orders, the animations and the frame time are globals; clearing them keeps one
        // test's content out of the next.
        order_res.deinit();
        animation_res.deinit();
        world_frame_game_ms = 0;
    }
    UAnimal& zebra(int x, int z, char age = 'A') {
        // Adults share the fixture's female model; any other age gets a new male model on each
        // call.
        return world.add(world.record(age == 'A' ? model : world.model(zebras, 'M', age, {1, 1, 1})), x, z);
    }
    // A pond 50 deep over cells x 1..2, z 1..2 of the cage.
    void pond() {
        // The ground drops to -50 while the water surface below is set at height 0, which makes
        // the depth 50.
        world.park.heights(1, 1, 2, 2, -50.0f);
        for (int x = 1; x <= 2; ++x)
            for (int z = 1; z <= 2; ++z) {
                ZooCell* c = world.park.zoo.cell(x, z);
                c->set_water_kind(water_pond);
                c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0.0f)));
            }
    }
    // One order as it was queued: its name ("UNIT" and the built-in id for a built-in order) and p4.
    static std::pair<std::string, int> queued(const UAnimal& a) {
        const auto& o = a.orders[0];
        // A built-in order has no definition, and its values then lie in unit_order instead of
        // order. The caller must make sure that an order is queued.
        if (o.order.definition) return {o.order.definition->name, o.order.para1};
        return {"UNIT" + std::to_string(o.unit_order.id), o.unit_order.para1};
    }
    // Runs the task to its end, every order and sub-task succeeding; the orders played, in turn.
    static std::vector<std::pair<std::string, int>> run(UAnimal& a, uint32_t t, int32_t parameter) {
        std::vector<std::pair<std::string, int>> played;
        a.set_task(t, parameter);
        // The limit of 30 ticks keeps a task that never ends from hanging the test; callers check
        // afterwards that the task is 0.
        for (int tick = 0; tick < 30 && a.task.task; ++tick) {
            // Another task number means that t has started a sub-task. It is noted by number and
            // ended as a success instead of being played out, which lets t go on.
            if (a.task.task != t) {
                played.push_back({"task" + std::to_string(a.task.task), 0});
                a.end_task(1);
                continue;
            }
            a.process_task();
            if (a.order_count > 0) {
                played.push_back(queued(a));
                test::AnimalWorld::finish_order(a, 1);
            }
        }
        return played;
    }

    // Declared before the world, so the task catalogue is built first and destroyed last.
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t zebras = 0, model = 0;
};

// A task with its parameter and the full list of orders and sub-tasks it must play, in turn.
struct IdleCase {
    const char* name;
    uint32_t task;
    int32_t parameter;
    std::vector<std::pair<std::string, int>> played;
};

class IdleOrders : public AnimalIdle, public ::testing::WithParamInterface<IdleCase> {};

// The low 16 bits of the parameter reach the order: 0x00030007 gives 7 and 0x00010012 gives 0x12.
// The pose alone continues with a sub-task, number 7.
const IdleCase idle_cases[] = {
    {"clean", 21, 0, {{"ORDER_CLEAN", 0}}},
    {"roar", 22, 0, {{"ORDER_ROAR", 0}}},
    {"yawn", 23, 0, {{"ORDER_IDLE_YAWN", 0}}},
    {"look_around", 30, 0x00030007, {{"ORDER_IDLE_STAND_LOOK_AROUND", 7}}},
    {"sit", 17, 0x00010012, {{"ORDER_SIT", 0x12}}},
    {"roll", 26, 0, {{"ORDER_ROLL", 0}}},
    {"pose_facing_a_diagonal", 24, 0, {{"ORDER_OR_C", 0}, {"task7", 0}}},
};

TEST_P(IdleOrders, PlayTheirOrderOnDryGroundAndEnd) {
    UAnimal& a = zebra(3, 3);
    // Odd octants are diagonals, so the pose needs no turn first and its order comes at once.
    a.heading.set_octant(3);
    EXPECT_EQ(run(a, GetParam().task, GetParam().parameter), GetParam().played);
    EXPECT_EQ(a.task.task, 0u);
    // The sub-task must leave no saved task behind.
    EXPECT_EQ(a.saved_task_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, IdleOrders, ::testing::ValuesIn(idle_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Content without the order a task plays: the task gives up at once rather than wait for ever.
TEST_F(AnimalIdle, ATaskWhoseOrderIsMissingEndsInsteadOfWaiting) {
    // Removes the orders the fixture has just added.
    order_res.deinit();
    UAnimal& a = zebra(3, 3);
    a.heading.set_octant(1);
    for (uint32_t t : {11u, 12u, 17u, 21u, 22u, 23u, 24u, 26u, 30u}) {
        a.set_task(t, 0);
        for (int tick = 0; tick < 10 && a.task.task == t; ++tick) a.process_task();
        EXPECT_NE(a.task.task, t) << t;
        // Giving up on the task must not make the animal leave.
        EXPECT_EQ(a.flags & Unit::flag_leaving, 0) << t;
        if (a.task.task) a.end_task(1); // the pose's walk about
    }
}

// Sitting leaves deep water and never sits there; rolling leaves it and then rolls; the pose walks out
// facing a diagonal and then poses. An amphibious animal (a hippo in its pond) leaves it to sit or roll too.
TEST_F(AnimalIdle, DeepWaterIsLeftFirst) {
    pond();
    // Task 17 sits, 26 rolls and 24 poses. A null order means that the task ends after the walk
    // out with nothing played.
    const struct {
        uint32_t task;
        const char* after;
        bool amphibious;
    } rows[] = {{17, nullptr, false},
                {26, "ORDER_ROLL", false},
                {24, "ORDER_OR_C", false},
                {17, nullptr, true},
                {26, "ORDER_ROLL", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.amphibious ? "amphibious" : "land");
        // The flag belongs to the model, which all adult zebras of this fixture share, so each row
        // sets it anew.
        model_species_res.get(model)->amphibious = row.amphibious ? 1 : 0;
        UAnimal& a = zebra(1, 1);
        ASSERT_EQ(a.is_amphibious(), row.amphibious);
        // A fixed seed makes the draw of the way out repeatable.
        misc.set_seed(9);
        a.set_task(row.task, 0);
        a.process_task();
        a.process_task();
        ASSERT_EQ(a.order_count, 1) << row.task;
        ASSERT_EQ(a.orders[0].order.definition, nullptr) << row.task; // a built-in move
        const int x = a.orders[0].unit_order.x, z = a.orders[0].unit_order.z;
        // The pond covers cells 1 to 2 both ways, so the target must lie beyond 2 in x or in z.
        EXPECT_FALSE(x <= 2 && z <= 2) << row.task;
        // The pose's walk arrives facing a diagonal, the others' keep the facing.
        const int16_t facing = a.orders[0].unit_order.para2;
        // An odd octant is a diagonal; the other tasks must give no diagonal at all.
        EXPECT_EQ(facing >= 0 && facing % 2 == 1, row.task == 24) << row.task;
        // Nobody walks in this test: the animal is put on the target cell, and for the pose turned
        // as ordered, before the move is reported done. Otherwise the task would still find it in
        // deep water.
        a.set_cell_position(x, z);
        if (row.task == 24) a.heading.set_octant(a.orders[0].unit_order.para2);
        test::AnimalWorld::finish_order(a, 1);
        std::vector<std::string> after;
        // Stops as soon as the task changes, so the pose's walk about afterwards is not followed.
        for (int tick = 0; tick < 10 && a.task.task == row.task; ++tick) {
            a.process_task();
            if (a.order_count > 0) {
                after.push_back(queued(a).first);
                test::AnimalWorld::finish_order(a, 1);
            }
        }
        EXPECT_EQ(after.empty() ? std::string() : after.front(), row.after ? std::string(row.after) : std::string())
            << row.task;
    }
}

// Octant 2 lies between the diagonals 1 and 3. Over eight seeds both must be drawn, and a map of
// exactly two entries rules out any other direction.
TEST_F(AnimalIdle, APoseFacingAnAxisTurnsToADiagonalFirst) {
    UAnimal& a = zebra(3, 3);
    std::map<int, int> turned;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        misc.set_seed(seed * 0x9E3779B9u);
        a.heading.set_octant(2);
        a.set_task(24, 0);
        a.process_task();
        a.process_task();
        ASSERT_EQ(a.order_count, 1);
        ++turned[a.orders[0].unit_order.para1];
        // Drops the unfinished turn so that the next seed starts with an empty queue.
        a.clear_orders();
    }
    EXPECT_EQ(turned.size(), 2u);
    EXPECT_EQ(turned.count(1) + turned.count(3), 2u);
}

TEST_F(AnimalIdle, APandaSitsByItsActivenessUnlessItsRangeIsEmpty) {
    const uint16_t pandas = world.subspecies("Panda", 29);
    // Must be replaced before world.add creates the animal.
    unit_makers.species[29] = make_idle_panda;
    UAnimal& p = world.add(world.record(world.model(pandas, 'F', 'A', {1, 1, 1})), 3, 3);
    p.block.activeness = 5;
    SubspeciesInfo& s = *species_res.get_subspecies(pandas);
    // With activeness 5 the lengths fit 20 times its share of the range: 5 of 10 gives 10 and 5 of
    // 50 gives 2. The range 7 to 7 has no width to take a share of, so the task's own 14 is used.
    const struct {
        uint8_t min, max;
        int length;
    } rows[] = {{0, 10, 10}, {0, 50, 2}, {7, 7, 14}};
    for (const auto& row : rows) {
        s.min_activeness = row.min;
        s.max_activeness = row.max;
        p.set_task(17, 14);
        EXPECT_EQ(p.sit_length(), row.length) << int(row.max);
    }
    // Any other animal sits for the task's length.
    UAnimal& z = zebra(2, 2);
    // Only the low 16 bits are the length: 0x00050009 gives 9.
    z.set_task(17, 0x00050009);
    EXPECT_EQ(z.sit_length(), 9);
}

TEST_F(AnimalIdle, TheColourChangeDrawsADifferentColourOrFails) {
    // The parameter is the highest colour that may be drawn. With 0 the current colour is the only
    // one, so the task ends with the target unchanged; with 1 the draw can only give 1.
    const struct {
        int32_t highest;
        bool changes;
    } rows[] = {{0, false}, {1, true}, {5, true}};
    for (const auto& row : rows) {
        UAnimal& a = zebra(3, 3);
        a.block.colour_index = a.block.target_colour_index = 0;
        misc.set_seed(4);
        const auto played = run(a, 34, row.highest);
        EXPECT_TRUE(played.empty());
        EXPECT_EQ(a.task.task, 0u);
        EXPECT_EQ(a.block.target_colour_index != 0, row.changes) << row.highest;
        EXPECT_LE(a.block.target_colour_index, row.highest);
        // The task only chooses the target; the shown colour index follows later, through the
        // fade.
        EXPECT_EQ(a.block.colour_index, 0);
    }
}

TEST_F(AnimalIdle, TheFadeStepsByGameTimeAndStopsOnTheTarget) {
    UAnimal& a = zebra(3, 3);
    // Each step is the whole difference times the frame time over 5000 ms: 239 * 33 / 5000 =
    // 1.5774 for the first channel and 255 * 33 / 5000 = 1.683 for the third.
    world_frame_game_ms = 33;
    const uint8_t start[4] = {255, 255, 255, 255}, target[4] = {16, 16, 0, 255};
    uint8_t shown[3] = {255, 255, 255};
    EXPECT_FALSE(a.step_colour(shown, start, target));
    EXPECT_EQ(shown[0], 253); // 255 - 1.5774
    EXPECT_EQ(shown[2], 253); // 255 - 1.683
    EXPECT_FALSE(a.step_colour(shown, start, target));
    // The fraction is dropped at every step, so 253 - 1.5774 gives 251 and a falling channel loses
    // 2 each time.
    EXPECT_EQ(shown[0], 251);
    // Two steps were already taken above.
    int steps = 2;
    while (!a.step_colour(shown, start, target) && steps < 1000) ++steps;
    EXPECT_EQ(shown[0], 16);
    EXPECT_EQ(shown[1], 16);
    EXPECT_EQ(shown[2], 0);
    // At 2 a step the longest channel, 255 down to 0, needs about 128 steps.
    EXPECT_LT(steps, 160);

    // Rising channels stop on the target too, even one whose step rounds away to nothing.
    uint8_t rising[3] = {10, 200, 30};
    // The first channel gains 230 * 0.0066 = 1.518, cut to 1 a step. The second differs by 1, so
    // its step of 0.0066 would never move it unless the fade forced it to the target. The third is
    // already there.
    const uint8_t from[4] = {10, 200, 30, 255}, to[4] = {240, 201, 30, 255};
    bool arrived = false;
    for (int k = 0; k < 1000 && !arrived; ++k) {
        arrived = a.step_colour(rising, from, to);
        // Checked on every step, since an overshoot could be gone again by the end.
        ASSERT_LE(rising[0], 240);
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(rising[1], 201);
}

TEST_F(AnimalIdle, TheTableFadeShowsItsActorBlendedUntilItArrives) {
    UAnimal& a = zebra(3, 3);
    Actor actor;
    actor.mesh = test::box({0, 0, 0}, {1, 1, 1}, 0xFFFFFF, 1);
    // The animal only borrows this local actor.
    a.actor = &actor;
    world_frame_game_ms = 1000;
    const uint8_t table[2][4] = {{200, 0, 0, 255}, {0, 0, 200, 255}};
    uint8_t shown[3] = {200, 0, 0};
    a.block.colour_index = 0;
    a.block.target_colour_index = 9; // past the table: its last colour
    a.fade_colour(shown, table, 2);
    EXPECT_EQ(actor.translucency, 2u);
    // One second of the 5000 ms moves a fifth of the difference: 200 falls by 40 and 0 rises by
    // 40, so four more steps complete the fade.
    EXPECT_EQ(shown[0], 160);
    EXPECT_EQ(shown[2], 40);
    for (int k = 0; k < 10 && a.block.colour_index != 9; ++k) a.fade_colour(shown, table, 2);
    // On arrival the index takes the target as given, 9, though the colour came from the table's
    // last row.
    EXPECT_EQ(a.block.colour_index, 9);
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[2], 200);
    EXPECT_EQ(actor.translucency, 0u);
    // The actor goes out of scope before the world destroys the animal, so the pointer must not
    // outlive it.
    a.actor = nullptr;
}

TEST_F(AnimalIdle, AMotherAndHerYoungMeetThenPlayTogether) {
    UAnimal& mother = zebra(2, 2);
    UAnimal& young = zebra(4, 4, 'B');
    mother.set_task(37, 0);
    young.set_task(38, 0);
    mother.set_partner(&young);
    young.set_partner(&mother);
    misc.set_seed(2);
    std::vector<std::string> played[2];
    // Both advance in the same tick, because each one's task depends on how far the other has
    // come.
    for (int tick = 0; tick < 20 && (mother.task.task || young.task.task); ++tick)
        for (int k = 0; k < 2; ++k) {
            UAnimal& u = k == 0 ? mother : young;
            if (u.task.task == walk_to_other) {
                // Stands in for the walk: the one leading the meeting ends it with result 1 and
                // the other with 2.
                u.end_task(u.meeting.leader ? 1 : 2);
                continue;
            }
            u.process_task();
            if (u.order_count > 0) {
                played[k].push_back(queued(u).first);
                // The first value is drawn from 2 to 5; the second names the partner by its id.
                const int n = u.orders[0].order.para1;
                EXPECT_TRUE(n >= 2 && n <= 5) << n;
                EXPECT_EQ(u.orders[0].order.para2, (k == 0 ? young : mother).id);
                test::AnimalWorld::finish_order(u, 1);
            }
        }
    // The whole list is compared, so each plays once and only its own side of the game.
    EXPECT_EQ(played[0], std::vector<std::string>{"ORDER_ANIMAL_PLAY_WITH_CHILD"});
    EXPECT_EQ(played[1], std::vector<std::string>{"ORDER_ANIMAL_PLAY_WITH_MOTHER"});
    EXPECT_EQ(mother.task.task, 0u);
    EXPECT_EQ(young.task.task, 0u);

    // A young that left its mother ends her wait with nothing played.
    mother.set_task(37, 0);
    // The young finished its task 38 above and now has none, so the mother has nobody to wait for.
    mother.set_partner(&young);
    mother.process_task();
    mother.process_task();
    EXPECT_EQ(mother.task.state, 126u);
}

} // namespace
