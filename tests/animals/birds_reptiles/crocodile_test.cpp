// The crocodile: its conditions, its height held at the floating height or following the bottom (thirst
// stilled below it, the animation chosen again as it crosses it from within its range), the switch between
// floating and lying on the bottom at its rate, the meal carried off in its jaws, the fight whose leader plays
// the first part, and its one byte of its own.
#include "tests/animals/outback_fixture.h"

#include "animals/species/species_steps.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "engine/files/file.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/action_kinds.h"
#include "units/unit_array.h"
#include "world/world_object.h"

#include <memory>
#include <string>

namespace crocodile_test {

using outback_fixture::Outback;

// The food lying in the cage and the jaw prop.
constexpr int food_record = 1, prop_record = 2;
constexpr uint16_t food_type = 190;

class Crocodile : public Outback {
protected:
    Crocodile() {
        test::ItemCatalogueBuilder items(320, 2, item_type_ground);
        ItemInfo& food = items.item(food_record, "MEAT", item_class_feeder, food_type, 1, 1);
        test::set_interact_groups(food, {{{"USE_ANIMAL_EAT", 1, 0}}});
        items.item(prop_record, "JAWMEAT", 2, UCrocodile::jaw_prop_type, 1, 1);
        any_height(2);
        SubspeciesInfo& s = *species_res.get_subspecies(crocodiles);
        s.foods[0] = {food_type, 3};
        s.food_count = 1;
        orders({"ORDER_CROCO_PICK_UP_FOOD", "ORDER_CROCO_EAT", "ORDER_CROCO_FIGHT_WITH_OTHER1",
                "ORDER_CROCO_FIGHT_WITH_OTHER2"});
        world_frame_game_ms = 0;
    }
    ~Crocodile() override { world_frame_game_ms = 0; }
};

// The conditions: food in its jaws whatever the water; swimming at or below the floating height over deep
// water only; otherwise the animal's own (0 for a healthy, contented one).
struct ConditionCase {
    const char* name;
    bool prop;
    float height;
    bool deep;
    int16_t condition;
};
const ConditionCase condition_cases[] = {
    {"food_in_its_jaws_while_swimming", true, -30.0f, true, 16},
    {"at_the_floating_height_in_deep_water", false, -27.0f, true, 22},
    {"below_it_in_deep_water", false, -40.0f, true, 22},
    {"just_above_it", false, -26.9f, true, 0},
    {"at_it_over_no_deep_water", false, -27.0f, false, 0},
};

class CrocodileCondition : public Crocodile, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(CrocodileCondition, ReportsItsCondition) {
    const ConditionCase& c = GetParam();
    if (c.deep) pond(1, 1, 2, 2, -50.0f);
    UCrocodile& a = crocodile(1, 1);
    if (c.prop) a.attach_prop(prop_record, 32, 0);
    a.height = c.height;
    EXPECT_EQ(a.get_condition(), c.condition);
}

INSTANTIATE_TEST_SUITE_P(Table, CrocodileCondition, ::testing::ValuesIn(condition_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The height update: a floating crocodile is held at -27 over a deeper bottom and follows a bottom above it;
// one lying on the bottom follows it; at or below -27 its thirst is stilled.
struct HeightCase {
    const char* name;
    bool floating;
    float ground;
    float height;
    bool thirst_stilled;
};
const HeightCase height_cases[] = {
    {"floating_over_deep_bottom", true, -50.0f, -27.0f, true},
    {"floating_over_shallow_bottom", true, -10.0f, -10.0f, false},
    {"on_the_bottom", false, -50.0f, -50.0f, true},
    {"on_land", false, 0.0f, 0.0f, false},
};

class CrocodileHeight : public Crocodile, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(CrocodileHeight, HeldAtTheFloatingHeightOrOnTheBottom) {
    const HeightCase& c = GetParam();
    world.park.heights(1, 1, 2, 2, c.ground);
    UCrocodile& a = crocodile(1, 1);
    a.is_floating = c.floating ? 1 : 0;
    a.block.thirsty_level = 40;
    a.update_height();
    EXPECT_NEAR(a.height, c.height, 0.01f);
    EXPECT_EQ(a.block.thirsty_level, c.thirst_stilled ? 0.0f : 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, CrocodileHeight, ::testing::ValuesIn(height_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Crossing -27 picks the animation of its current action again with its new condition, once; from a height
// outside -40..448 it does not.
class CrocodileAnimation : public Crocodile {
protected:
    CrocodileAnimation() {
        model_res.init_records(1);
        model_res.records[0].index = 1;
        model_res.records[0].kind = 1;
        model_res.records[0].anim_group = 1;
        model_species_res.get(crocodile_adult)->model = 1;
        AnimationGroup g;
        g.index = 1;
        for (int16_t condition : {int16_t{0}, UCrocodile::condition_swim}) {
            AnimationMapping m;
            m.group = 1;
            m.position = static_cast<int16_t>(g.mappings.size() + 1);
            m.action = action_kind::idle;
            m.condition = condition;
            g.mappings.push_back(m);
        }
        animation_res.groups.push_back(g);
    }
    ~CrocodileAnimation() override { model_res.deinit(); }
    static int16_t shown(const UCrocodile& a) { return a.action_mapping ? a.action_mapping->condition : -1; }
};

TEST_F(CrocodileAnimation, CrossingTheFloatingHeightPicksTheAnimationAgain) {
    pond(1, 1, 2, 2, -50.0f);
    UCrocodile& a = crocodile(1, 1);
    a.action.kind = action_kind::idle;
    // One height update moves it from `from` to the bottom at `to`; the animation shown before is none, so
    // that a choice made shows.
    const struct {
        float from, to;
        int16_t shown; // the condition of the animation chosen, -1 none chosen
    } rows[] = {{-26.0f, -28.0f, 22}, {-28.0f, -26.0f, 0},  {-28.0f, -29.0f, -1}, {-10.0f, -20.0f, -1},
                {-40.0f, -26.0f, 0},  {-41.0f, -26.0f, -1}, {448.0f, -30.0f, 22}, {449.0f, -30.0f, -1}};
    for (const auto& r : rows) {
        a.action_mapping = nullptr;
        a.height = r.from;
        world.park.heights(1, 1, 2, 2, r.to);
        a.update_height();
        ASSERT_NEAR(a.height, r.to, 0.01f);
        EXPECT_EQ(shown(a), r.shown) << r.from << " to " << r.to;
    }
}

// Task 91 rises from the bottom at 0.002 a millisecond until it floats at -27, or sinks from -27 to the
// bottom; one at exactly -27 that does not float floats at once; out of deep water the task fails and
// leaves the flag alone.
struct FloatCase {
    const char* name;
    bool deep;
    bool floating;
    float height;
    int ticks; // ticks of 1000 game ms until it reports (0: fails at once)
    bool floats_after;
    float height_after;
};
const FloatCase float_cases[] = {
    {"rises_from_the_bottom", true, false, -50.0f, 12, true, -27.0f},
    {"sinks_to_the_bottom", true, true, -27.0f, 12, false, -50.0f},
    {"at_exactly_minus_27_floats_at_once", true, false, -27.0f, 1, true, -27.0f},
    {"on_land_fails", false, false, 0.0f, 0, false, 0.0f},
    {"floating_on_land_fails", false, true, 0.0f, 0, true, 0.0f},
};

class CrocodileFloat : public Crocodile, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(CrocodileFloat, FloatsOrSinksAtItsRate) {
    const FloatCase& c = GetParam();
    if (c.deep) pond(1, 1, 2, 2, -50.0f);
    UCrocodile& a = crocodile(1, 1);
    a.is_floating = c.floating ? 1 : 0;
    a.height = c.height;
    world_frame_game_ms = 1000;
    a.set_task(crocodile_task::float_or_sink, 0);
    a.process_task();
    ASSERT_EQ(a.task.state, 328u);
    int ticks = 0;
    while (a.task.state == 328u && ticks < 100) {
        a.process_task();
        ++ticks;
        if (a.task.state == 328u && c.ticks > 0) {
            EXPECT_NEAR(a.height, c.height + (c.floating ? -2.0f : 2.0f) * static_cast<float>(ticks), 0.01f);
        }
    }
    EXPECT_EQ(ticks, c.ticks == 0 ? 1 : c.ticks);
    EXPECT_EQ(a.task.state, 329u);
    EXPECT_EQ(a.is_floating, c.floats_after ? 1 : 0);
    EXPECT_NEAR(a.height, c.height_after, 0.01f);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, CrocodileFloat, ::testing::ValuesIn(float_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The meal: it picks up the food (one portion taken), carries it off in its jaws to dry ground and eats it
// there; a failed carry drops the prop and it eats where it stands; with no prop record it carries nothing
// and still eats; with no food the walk chance decides.
struct EatCase {
    const char* name;
    bool prop_record_there;
    bool carry_fails;
};
const EatCase eat_cases[] = {
    {"carried_off_and_eaten", true, false},
    {"carry_fails_eats_in_place", true, true},
    {"no_prop_record_still_eats", false, false},
};

class CrocodileEat : public Crocodile, public ::testing::WithParamInterface<EatCase> {};

TEST_P(CrocodileEat, CarriesItsFoodOffInItsJaws) {
    const EatCase& c = GetParam();
    if (!c.prop_record_there) item_res.items.get(prop_record)->item_type = 1;
    pond(4, 1, 5, 5, -50.0f);
    Item& food = put(food_record, 2, 3);
    food.portions = 2;
    UCrocodile& a = crocodile(1, 1);
    a.block.hungry_level = 80;
    a.set_task(crocodile_task::eat, 0);
    a.process_task();
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_CROCO_PICK_UP_FOOD");
    EXPECT_EQ(data_order(a).item, food.id);
    ASSERT_EQ(a.reservation_count, 1);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(food.portions, 1);
    EXPECT_EQ(a.reservation_count, 0);
    EXPECT_EQ(a.prop_count, c.prop_record_there ? 1 : 0);
    if (c.prop_record_there) {
        EXPECT_EQ(a.get_condition(), UCrocodile::condition_carrying_food);
    }
    ASSERT_EQ(a.task.state, 319u);
    a.process_task();
    ASSERT_TRUE(built_in(a)) << "the carry is a walk";
    const UnitOrder& walk = a.orders[0].unit_order;
    EXPECT_LT(walk.x, 4) << "never into the deep water";
    test::AnimalWorld::finish_order(a, c.carry_fails ? 0 : 1);
    EXPECT_EQ(a.prop_count, c.prop_record_there && !c.carry_fails ? 1 : 0);
    ASSERT_EQ(a.task.state, 320u);
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_CROCO_EAT");
    EXPECT_GE(data_order(a).para1, 2);
    EXPECT_LE(data_order(a).para1, 4);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
    EXPECT_TRUE(a.block.animal_flags & UAnimal::flag_has_eaten);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.prop_count, 0) << "the end lets the prop go";
}

INSTANTIATE_TEST_SUITE_P(Table, CrocodileEat, ::testing::ValuesIn(eat_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Crocodile, WithoutFoodItWalksByTheChance) {
    for (const float chance : {0.0f, 100.0f}) {
        unit_fwalkcha = chance;
        UCrocodile& a = crocodile(1, 1);
        a.set_task(crocodile_task::eat, 0);
        a.process_task();
        a.process_task();
        if (chance == 0.0f) {
            EXPECT_EQ(a.task.state, 322u);
        } else {
            EXPECT_EQ(a.task.state, 321u);
            a.process_task();
            EXPECT_EQ(a.task.task, 7u) << "the walk around on top of the meal";
            EXPECT_EQ(a.saved_task_count, 1);
        }
        a.end_all_tasks();
        a.set_task(0, 0);
    }
}

// The fight's acting step: the crocodile that led the meeting plays the first part whichever of the two
// issues the orders, each order naming the other crocodile.
TEST_F(Crocodile, TheMeetingsLeaderPlaysTheFirstPart) {
    for (const int issuer_led : {1, 2}) {
        UCrocodile& a = crocodile(1, 1);
        UCrocodile& b = crocodile(3, 3);
        pair(a, b, crocodile_task::fight_with_other, crocodile_task::fight_with_other);
        a.task.state = b.task.state = 325;
        a.task.parameter = issuer_led;
        b.task.parameter = 3 - issuer_led;
        a.process_task();
        const char* first = "ORDER_CROCO_FIGHT_WITH_OTHER1";
        const char* second = "ORDER_CROCO_FIGHT_WITH_OTHER2";
        EXPECT_EQ(running(a), issuer_led == 1 ? first : second);
        EXPECT_EQ(running(b), issuer_led == 1 ? second : first);
        EXPECT_EQ(data_order(a).para1, data_order(b).para1);
        EXPECT_GE(data_order(a).para1, 1);
        EXPECT_LE(data_order(a).para1, 3);
        EXPECT_EQ(data_order(a).para2, b.id);
        EXPECT_EQ(data_order(b).para2, a.id);
        a.set_task(0, 0);
        b.set_task(0, 0);
    }
}

// The meeting's answer names the leader; a partner gone ends the fight.
TEST_F(Crocodile, TheMeetingsAnswerIsKeptAndALostPartnerEndsTheFight) {
    UCrocodile& a = crocodile(1, 1);
    UCrocodile& b = crocodile(3, 3);
    pair(a, b, crocodile_task::fight_with_other, crocodile_task::fight_with_other);
    a.task.state = 324;
    a.notify_task(2);
    EXPECT_EQ(a.task.state, 325u);
    EXPECT_EQ(a.task.parameter, 2);
    b.set_partner(nullptr);
    a.process_task();
    EXPECT_EQ(a.task.state, 326u);
}

// Its own record is the one floating byte.
TEST_F(Crocodile, ItsRecordIsTheFloatingByte) {
    test::TempGameDir dir;
    UCrocodile& a = crocodile(1, 1);
    a.is_floating = 1;
    {
        File file;
        ASSERT_TRUE(file.create("C.SAV", 0, 1));
        ASSERT_TRUE(a.write(file));
    }
    const std::string bytes = dir.read("C.SAV");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), std::string("\x01\x00\x01", 3));
    EXPECT_EQ(UAnimal::species_piece_size(UCrocodile::factory_id), UCrocodile::record_size);
    File in;
    ASSERT_TRUE(in.open("C.SAV", 0, 1));
    std::unique_ptr<Unit> back(create_unit(0, crocodiles));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->read(in));
    EXPECT_EQ(dynamic_cast<UCrocodile&>(*back).is_floating, 1);
}

} // namespace crocodile_test
