// A unit's upkeep in the scene: the advice bubble it shows and hides every 16 ticks, the splashes of a unit
// moving through shallow water, and what leaves the scene with its models.
#include "data/expression_service.h"
#include "data/living/animation_res.h"
#include "data/living/bounding_sphere_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/geometry.h"
#include "render3d/scene/actor.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/head_model.h"
#include "units/tasks/task_table.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/thought_bubble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;
using test::HeadModel;

// A condition that reads a flag of the test.
class FlagCondition : public Condition {
public:
    // The condition keeps a reference, not a copy, so a test turns an advice entry on or off by
    // assigning to its flag. The flag has to outlive the condition, which TearDown sees to by
    // emptying the advice table while the fixture still exists.
    explicit FlagCondition(const bool& f) : flag(f) {}
    double evaluate_for(const void*) override { return flag ? 1.0 : 0.0; }
    double evaluate_for_pair(const void*, const void*) override { return 0.0; }
    double evaluate_flag(uint8_t) override { return 0.0; }

private:
    const bool& flag;
};

constexpr int16_t shelter_info = 1;

// The fixture fills a small advice table whose conditions are plain flags, and tick() runs a
// unit's upkeep on a frame and at a time when its bubble is tested. A test sets flags, ticks, and
// reads the entry and condition the unit chose along with the number of bubbles in the global
// list.
class UnitBubbles : public ::testing::Test {
protected:
    void SetUp() override {
        misc.set_seed(3);
        tbubble_constants = TBubbleConstants{};
        tbubble_constants.pause = 1000;
        // The clock starts well above zero, beyond the longest pause of 1000 + 39 * 1000 = 40000
        // ms, so times can be set back from it without wrapping below zero.
        app_game_time_ms = 100000;
        app_frame_counter = 0;
        // 1: animals, priority 2, conditions 1 and 2; 2: animals, priority 5, condition 1; 3: visitors;
        // 4: staff; 5: the shelter's sleep advice.
        advice_res.table.reset(5);
        entry(1, advice_animal, 0, 2, {&hungry, &starving});
        entry(2, advice_animal, 0, 5, {&thirsty});
        entry(3, advice_visitor, 0, 9, {&always});
        entry(4, advice_staff, 0, 9, {&always});
        // This entry's condition holds all the time and its priority is the highest for animals,
        // so the sub-kind alone keeps it from being shown to an animal outside the shelter.
        entry(5, advice_animal, advice_shelter_sleep, 9, {&always});

        const test::ItemCatalogueBuilder catalogue(320, 1, item_type_ground);
        catalogue.item(shelter_info, "HUT", 6, 100, 2, 2);
        item_res.get_item_info(shelter_info)->min_ground_height = -1000.0f;
        item_res.get_item_info(shelter_info)->max_ground_height = 1000.0f;
        // Four places are enough for the two units the shelter test puts inside.
        item_res.get_item_info(shelter_info)->max_inside_count = 4;
    }
    void TearDown() override {
        // The actor is declared after the park and is therefore destroyed before it. The units let
        // go of it here, so none holds a dead pointer while the park is taken down.
        for (FixtureUnit* u : with_actor) u->actor = nullptr;
        thought_bubble_list.clear();
        item_array.clear();
        item_res.deinit();
        advice_res.deinit();
        tbubble_constants = TBubbleConstants{};
    }
    void entry(int i, int kind, int sub_kind, uint8_t priority, std::initializer_list<const bool*> flags) {
        AdviceEntry& e = *advice_res.table.get(i);
        e.kind = kind;
        e.sub_kind = sub_kind;
        e.priority = priority;
        e.bubble = 1;
        int k = 0;
        // The array is filled from index 0, while the unit reports conditions from one: for entry
        // 1, hungry sits at index 0 and is condition 1, starving is condition 2.
        for (const bool* f : flags) e.conditions[k++] = std::make_unique<FlagCondition>(*f);
        e.condition_count = static_cast<uint8_t>(k);
    }
    // A unit whose actor was drawn in the last frame.
    FixtureUnit& drawn_unit(UnitClass cls) {
        FixtureUnit& u = park.add_unit(cls, 3, 3);
        // One actor serves the units made here. Being visible is what lets a unit show ordinary
        // advice, as the shelter test shows from the other side.
        drawn.visible = 1;
        u.actor = &drawn;
        with_actor.push_back(&u);
        return u;
    }
    // The ticks on which the unit is tested, each far past its pause.
    void tick(Unit& u) {
        app_game_time_ms += 100000;
        // The unit's turn comes when the low four bits of the frame counter equal those of its id.
        // For id 5 the counter becomes 37, which ends in the same bits 0101; the 32 changes a
        // higher bit and does not matter.
        app_frame_counter = static_cast<uint32_t>(u.id) ^ 32u;
        u.post_process();
    }
    int bubbles() const {
        int n = 0;
        // Slots are numbered from 1, and an empty one gives null, which adds nothing to the count.
        for (int32_t k = 1; k <= thought_bubble_list.slot_count(); ++k)
            n += thought_bubble_list.get(static_cast<uint32_t>(k)) != nullptr;
        return n;
    }

    bool hungry = false, starving = false, thirsty = false, always = true;
    test::SmallZoo park{12, 12};
    Actor drawn;
    std::vector<FixtureUnit*> with_actor;
};

TEST_F(UnitBubbles, TheHighestPriorityEntryWhoseLastTrueConditionHoldsIsShown) {
    FixtureUnit& u = drawn_unit(UnitClass::animal);
    tick(u);
    EXPECT_EQ(u.advice_entry, 0) << "no condition holds";

    // Both conditions of entry 1 hold now, while entry 2 still waits for thirsty, so the choice is
    // between the two conditions of one entry.
    hungry = starving = true;
    tick(u);
    ASSERT_EQ(u.advice_entry, 1);
    EXPECT_EQ(u.advice_condition, 2) << "the conditions are tried from the last";
    const ThoughtBubble* b = thought_bubble_list.get(u.bubble_slot);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->advice, 1);
    EXPECT_EQ(b->icon, 2);
    EXPECT_EQ(b->unit, static_cast<uint16_t>(u.id));

    // Its picking condition no longer holds: hidden at the next test, then the higher entry wins.
    starving = false;
    thirsty = true;
    // hungry is still true, so entry 1 could hold by its condition 1. The bubble goes all the
    // same, because it is tied to condition 2, which picked it. Hiding takes this whole test; the
    // new choice, priority 5 over 2, waits for the next one.
    tick(u);
    EXPECT_EQ(u.advice_entry, 0);
    EXPECT_EQ(bubbles(), 0);
    tick(u);
    EXPECT_EQ(u.advice_entry, 2);
    EXPECT_EQ(bubbles(), 1);
}

TEST_F(UnitBubbles, OnlyEveryTheSixteenthTickAndAfterThePause) {
    FixtureUnit& u = drawn_unit(UnitClass::animal);
    thirsty = true;
    app_game_time_ms += 100000;
    // The 7 changes the low four bits, so they no longer match the id and this frame belongs to
    // other units.
    app_frame_counter = static_cast<uint32_t>(u.id) ^ 7u;
    u.post_process();
    EXPECT_EQ(u.advice_entry, 0) << "not this unit's tick";
    // The unit's pause: TimeDisa + (id mod 40) s past the last bubble.
    u.advice_time_ms = app_game_time_ms - 1000 - static_cast<uint32_t>(u.id % 40) * 1000;
    // Flipping bit 4 leaves the low four bits matching, so this is the unit's frame. The counter
    // stays as it is for the second call, and the clock alone makes the difference.
    app_frame_counter = static_cast<uint32_t>(u.id) ^ 16u;
    u.post_process();
    EXPECT_EQ(u.advice_entry, 0) << "the pause is not over";
    app_game_time_ms += 1;
    u.post_process();
    EXPECT_EQ(u.advice_entry, 2);
}

struct KindRow {
    const char* name;
    UnitClass cls;
    int stray_kind; // a kind given to entry 2, 0 leaves it
    int16_t shown;  // the entry shown
};

class UnitBubbleKinds : public UnitBubbles, public ::testing::WithParamInterface<KindRow> {};

// thirsty makes entry 2 the animal's choice, and the visitor's entry 3 holds by itself. The keeper
// gets nothing although entry 4 is for staff and its condition holds. With kind 7 in entry 2 the
// visitor misses entry 3 too, as the search does not get that far.
TEST_P(UnitBubbleKinds, EntriesApplyToTheirKindOfUnit) {
    const KindRow& r = GetParam();
    thirsty = true;
    if (r.stray_kind) advice_res.table.get(2)->kind = r.stray_kind;
    FixtureUnit& u = drawn_unit(r.cls);
    tick(u);
    EXPECT_EQ(u.advice_entry, r.shown);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnitBubbleKinds,
                         ::testing::Values(KindRow{"AnAnimalTakesAnimalAdvice", UnitClass::animal, 0, 2},
                                           KindRow{"AVisitorTakesVisitorAdvice", UnitClass::visitor, 0, 3},
                                           KindRow{"AKeeperTakesNone", UnitClass::zoo_keeper, 0, 0},
                                           // A kind of no unit ends the search before the later entries.
                                           KindRow{"AnUnknownKindEndsTheSearch", UnitClass::visitor, 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShelterRow {
    const char* name;
    uint32_t task;
    int32_t parameter;
    // When set, the other animal in the same shelter already has a bubble, and the tested one then
    // stays without.
    bool other_shows;
    int16_t shown;
};

class UnitShelterBubbles : public UnitBubbles, public ::testing::WithParamInterface<ShelterRow> {};

// A unit without an actor shows nothing, except the sleep advice while it lives inside its shelter.
TEST_P(UnitShelterBubbles, AUnitWithoutAnActorOnlyShowsTheShelterSleepAdvice) {
    const ShelterRow& r = GetParam();
    // Entries 1 and 2 would both hold for an animal with an actor, so a result of 0 below means
    // that ordinary advice was held back and not merely that no condition was true.
    hungry = thirsty = true;
    Item* hut = item_array.item(item_array.add(park.index, shelter_info, 0, 6, 6));
    ASSERT_NE(hut, nullptr);
    FixtureUnit& u = park.add_unit(UnitClass::animal, 3, 3);
    FixtureUnit& other = park.add_unit(UnitClass::animal, 8, 3);
    // A row without a task leaves both animals outside. For the others the stay is set on both
    // sides, in the item's list and in the unit, as entering would leave it.
    if (r.task) {
        ASSERT_TRUE(hut->add_inside(static_cast<uint16_t>(u.id)));
        ASSERT_TRUE(hut->add_inside(static_cast<uint16_t>(other.id)));
        u.inside_item = other.inside_item = hut->id;
    }
    u.task.task = r.task;
    u.task.parameter = r.parameter;
    if (r.other_shows) other.show_thought_bubble(2, 1);
    tick(u);
    EXPECT_EQ(u.advice_entry, r.shown);
    if (r.shown) {
        EXPECT_EQ(u.advice_condition, 1);
    }
    // The animals leave the item's list before TearDown clears the items. In the row that stays
    // outside there is nothing to take out.
    hut->remove_inside(static_cast<uint16_t>(u.id));
    hut->remove_inside(static_cast<uint16_t>(other.id));
}

INSTANTIATE_TEST_SUITE_P(
    Shelter, UnitShelterBubbles,
    ::testing::Values(ShelterRow{"OutsideAnyItem", 0, -1, false, 0},
                      ShelterRow{"LivingInside", unit_task::animal_live_inside_shelter, -1, false, 5},
                      ShelterRow{"LivingInsideAskedByTheKeeper", unit_task::animal_live_inside_shelter, -2, false, 5},
                      ShelterRow{"LivingInsideForAWhile", unit_task::animal_live_inside_shelter, 30, false, 0},
                      ShelterRow{"AnotherTask", unit_task::animal_walk_around, -1, false, 0},
                      ShelterRow{"AMateShowsOne", unit_task::animal_live_inside_shelter, -1, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitBubbles, LeavingTheParkHidesTheBubble) {
    FixtureUnit& u = drawn_unit(UnitClass::visitor);
    tick(u);
    ASSERT_EQ(u.advice_entry, 3);
    // The visitor's condition still holds, so it is the task that hides the bubble at the next
    // test and keeps a new one from appearing at the one after.
    u.task.task = unit_task::visitor_leave_zoo;
    tick(u);
    EXPECT_EQ(u.advice_entry, 0);
    EXPECT_EQ(bubbles(), 0);
    tick(u);
    EXPECT_EQ(u.advice_entry, 0) << "no new bubble while it leaves";
}

TEST_F(UnitBubbles, ANewBubbleReplacesTheShownOneAndClearingDropsIt) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 3, 3);
    u.show_thought_bubble(1, 1);
    // The count of one below shows that the first bubble was taken out of the list and not just
    // forgotten by the unit.
    u.show_thought_bubble(2, 3);
    EXPECT_EQ(bubbles(), 1);
    EXPECT_EQ(thought_bubble_list.get(u.bubble_slot)->advice, 2);
    u.clear_thought_bubble();
    EXPECT_EQ(bubbles(), 0);
    EXPECT_EQ(u.bubble_slot, 0);
    EXPECT_EQ(u.advice_entry, 0);
    // A bubble read back from a save is found by its unit.
    thought_bubble_list.add(1, 1, static_cast<uint16_t>(u.id));
    // The unit now says that it shows an entry while its slot is still 0 from the clearing above.
    // Clearing therefore has to search the list by the unit's id.
    u.advice_entry = 1;
    u.clear_thought_bubble();
    EXPECT_EQ(bubbles(), 0);
}

TEST_F(UnitBubbles, LeavingTheSceneDropsEffectsAndTheBubble) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 3, 3);
    const float none[3] = {0, 0, 0};
    ASSERT_TRUE(u.add_effect("RAIN", 0, 0, -1, none, none));
    ASSERT_TRUE(u.add_effect("SNOW", 0, 0, -1, none, none));
    // Two effects and a bubble are present at once, so stopping after the first thing removed
    // would show in the counts.
    u.show_thought_bubble(1, 1);
    u.remove_from_scene(true);
    EXPECT_EQ(u.effect_count, 0);
    EXPECT_EQ(u.advice_entry, 0);
    EXPECT_EQ(bubbles(), 0);
}

struct SplashRow {
    const char* name;
    float depth; // below the surface
    bool moving;
    bool with_actor;
    bool splashes;
};

class UnitSplashes : public UnitBubbles, public ::testing::WithParamInterface<SplashRow> {};

TEST_P(UnitSplashes, OnlyAMovingUnitInShallowWaterSplashes) {
    const SplashRow& r = GetParam();
    // An empty advice table keeps bubbles out of the way, so post_process is left with the
    // splashes.
    advice_res.table.reset(0);
    park.heights(0, 0, 11, 11, -60.0f).water(0, 0, 11, 11, -16.0f);
    FixtureUnit& u = r.with_actor ? drawn_unit(UnitClass::animal) : park.add_unit(UnitClass::animal, 3, 3);
    // The surface is at -16 and the ground at -60 for all rows, so the unit's own depth under the
    // surface decides, not the depth of the water: wading puts it at -26, diving deep at -46.
    u.height = -16.0f - r.depth;
    u.moved_distance = r.moving ? 2.0f : 0.0f;
    // A splash need not come at the first call, so up to 2000 are made and the loop ends at the
    // first effect. The rows that expect none go through all of them.
    for (int k = 0; k < 2000 && u.effect_count == 0; ++k) u.post_process();
    ASSERT_EQ(u.effect_count > 0, r.splashes);
    if (!r.splashes) return;
    const std::string name = u.effects[0].object->particle_script;
    EXPECT_TRUE(name == "WATERSPLASH" || name == "SHALLOW_SMALL" || name == "SHALLOW_BIG") << name;
}

INSTANTIATE_TEST_SUITE_P(Water, UnitSplashes,
                         ::testing::Values(SplashRow{"Wading", 10.0f, true, true, true},
                                           SplashRow{"AtTheSurface", 0.0f, true, true, true},
                                           SplashRow{"DivingDeep", 30.0f, true, true, false},
                                           SplashRow{"StandingStill", 10.0f, false, true, false},
                                           SplashRow{"NotDrawn", 10.0f, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The actor's pose step turns the head bone (bone id 1) of a unit's model by its current head angles.
TEST(UnitHead, ThePoseStepTurnsTheHeadBoneByTheHeadAngles) {
    test::SmallZoo park(8, 8);
    FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 2);
    HeadModel head;
    plane& mesh = head.mesh;
    u.actor = &head.actor;
    const Matrix44 body = mesh.frames[0].local;

    // The call goes through the base type, which is how an actor knows its owner.
    ActorOwnerRecord& record = u;
    record.turn_head(mesh);
    const Matrix44 rest = Matrix44::identity();
    // The comparison is by bytes, so with all angles at zero the matrix must be exactly the
    // identity; even a negative zero would fail.
    EXPECT_EQ(std::memcmp(&mesh.frames[1].local, &rest, sizeof rest), 0) << "a head at rest";

    u.head_angles[0] = 0.2f;
    u.head_angles[1] = -0.1f;
    u.head_angles[2] = 0.5f;
    record.turn_head(mesh);
    Matrix44 turn;
    // The three head angles are yaw, pitch and roll in this order. The values differ, so a mix-up
    // of two of them changes the matrix.
    matrix_yaw_pitch_roll(turn, 0.2f, -0.1f, 0.5f);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(mesh.frames[1].local.m[r][k], turn.m[r][k], 1e-6) << r << "," << k;
    // The body's frame must come out unchanged to the byte: the turn belongs to the head bone
    // alone.
    EXPECT_EQ(std::memcmp(&mesh.frames[0].local, &body, sizeof body), 0);
    // The model is destroyed before the park, so the unit drops its actor first.
    u.actor = nullptr;
}

} // namespace

namespace {

struct BoneBoxRow {
    const char* name;
    UnitClass cls;
    bool keeps;
};

class UnitBoneBox : public ::testing::TestWithParam<BoneBoxRow> {};

TEST_P(UnitBoneBox, AnimalsAndVisitorsKeepTheirBoneBox) {
    const BoneBoxRow& r = GetParam();
    // The answer depends on the class alone, so a bare unit without park, actor or model is
    // enough.
    FixtureUnit u(r.cls);
    const ActorOwnerRecord& record = u;
    EXPECT_EQ(record.keeps_bone_box(), r.keeps);
}

INSTANTIATE_TEST_SUITE_P(Classes, UnitBoneBox,
                         ::testing::Values(BoneBoxRow{"Animal", UnitClass::animal, true},
                                           BoneBoxRow{"Visitor", UnitClass::visitor, true},
                                           BoneBoxRow{"Keeper", UnitClass::zoo_keeper, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The head a thought bubble rises over is where the actor shows the model's bone 1: its world x, y and
// height; nothing without an actor or without such a bone.
TEST(UnitHead, TheHeadIsWhereTheActorShowsBoneOne) {
    test::SmallZoo park(8, 8);
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 2, 2);
    HeadModel head;
    plane& mesh = head.mesh;
    // With the body's frame at identity, the head's own translation, held in row 3 of its matrix,
    // is also its place, and the expected values can be read off directly.
    mesh.frames[0].local = Matrix44::identity();
    mesh.frames[1].local.m[3][0] = 70.0f;
    mesh.frames[1].local.m[3][1] = 90.0f;
    mesh.frames[1].local.m[3][2] = 44.0f;
    // The local matrix was written by hand, so the frame has to be marked as changed.
    mesh.frames[1].set_dirty();
    head.actor.mesh = &mesh;

    float x = -1, y = -1, height = -1;
    EXPECT_FALSE(u.actor_head(x, y, height)) << "no actor";
    u.actor = &head.actor;
    ASSERT_TRUE(u.actor_head(x, y, height));
    EXPECT_FLOAT_EQ(x, 70.0f);
    EXPECT_FLOAT_EQ(y, 90.0f);
    EXPECT_FLOAT_EQ(height, 44.0f);
    // Giving the head's entry another id leaves the model without bone 1. The actor is still
    // there, so this is a second, separate reason for a false result.
    head.bones.storage[2].name_id = 8;
    EXPECT_FALSE(u.actor_head(x, y, height)) << "no head bone";
    u.actor = nullptr;
}

// The sphere correction of the unit's group and action, for its condition or else for condition 0.
TEST(UnitSphere, TheCorrectionOfTheUnitsGroupActionAndCondition) {
    BoundingSphereInfo exact, fallback;
    exact.group = 5, exact.action = 3, exact.condition = 22, exact.x = 1, exact.y = 2, exact.z = 3;
    exact.radius_factor = 1.5f;
    fallback.group = 5, fallback.action = 3, fallback.condition = 0, fallback.z = -4;
    fallback.radius_factor = 0.5f;
    // The row for condition 0 stands first, so a search that stopped at the first row of the right
    // group and action would return the wrong one.
    bounding_sphere_res.rows = {fallback, exact};
    FixtureUnit u(UnitClass::animal);
    u.animation_group = 5;
    u.condition = 22;
    AnimationMapping mapping{};
    mapping.action = 3;
    u.action_mapping = &mapping;
    Vec3 offset{};
    float factor = 1.0f;
    ASSERT_TRUE(u.sphere_offset(offset, factor));
    EXPECT_FLOAT_EQ(offset.x, 1.0f);
    EXPECT_FLOAT_EQ(offset.z, 3.0f);
    EXPECT_FLOAT_EQ(factor, 1.5f);
    // No row has condition 7, so the row for condition 0 applies, and both the offset and the
    // factor must come from it.
    u.condition = 7;
    ASSERT_TRUE(u.sphere_offset(offset, factor));
    EXPECT_FLOAT_EQ(offset.z, -4.0f);
    EXPECT_FLOAT_EQ(factor, 0.5f);
    // The unit points at this mapping, so the change takes effect at once. No row has action 4,
    // and the fallback covers a missing condition but not a missing action.
    mapping.action = 4;
    EXPECT_FALSE(u.sphere_offset(offset, factor));
    // The mapping is a local declared after the unit and dies before it, so the pointer is cleared
    // first.
    u.action_mapping = nullptr;
    bounding_sphere_res.deinit();
}

} // namespace
