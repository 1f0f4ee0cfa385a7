// The unit step of the park view's pre-render on a small zoo of fixture units: which actor a unit gets
// (sector, kind, callback, fade-in only the first time), the units inside items that are shown or left,
// props and effects following their unit between sectors, dead effects dropped; the carried items of a
// serving figure; and the hungry bubble's picture chosen by the animal's diet.
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/model_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/image_fixtures.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/view/view_fixture.h"
#include "view/zoo_view.h"
#include "world/crown.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

namespace {

// Runs ZooView's pre-render passes by hand on a small fixture zoo and checks what they leave on
// units, items, crowns and effects. The UnitStep fixture first fills the item catalogue, then
// builds the zoo and makes it the shown one. Its tests then place units or items by cell, call a
// pass, and read back the actor, its sector and the flags, often changing one thing and calling
// the pass again. Passes and callbacks read global tables and clocks, so what a test sets there
// has to be put back before the next test. HungryBubble needs no zoo: it fills only the bubble and
// species tables and calls the picture choice directly.
enum Info : int16_t { shelter = 1, seal_pool, ride, bench, info_count = bench };

class UnitStep : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The catalogue size is info_count, which equals bench (4). An enumerator added after
        // bench needs info_count moved to it, or its item falls outside the range declared here.
        test::ItemCatalogueBuilder catalogue(320, info_count, item_type_ground);
        // The four items differ only in index, name and type number, so the different treatment of
        // units inside them in UnitInside cannot come from their other values.
        for (auto [k, name, type] : {std::tuple{shelter, "SHELTER_A", 51},
                                     {seal_pool, "SEAL_POOL", 272},
                                     {ride, "RIDE_A", 258},
                                     {bench, "BENCH_A", 10}})
            catalogue.item(k, name, 5, static_cast<uint16_t>(type), 1, 1);
        park = std::make_unique<test::SmallZoo>(72, 72);
        drawing = &drawing_of(park->zoo);
        zoo_view.zoo_id = park->index; // shown without views
    }
    void TearDown() override {
        // Items go before the zoo and its units. A test that links a unit or figure to an item
        // therefore cuts that link itself before it ends.
        item_array.clear();
        park.reset();
        item_res.deinit();
        model_res.deinit(); // after the actors that show its models
        model_species_res.deinit();
        reset_crown_models();
        // The view is global and outlives the fixture, so it must not keep the index of a zoo that
        // is already destroyed.
        zoo_view.zoo_id = 0;
        ViewFixture::TearDown();
    }

    Item& add(int16_t info, int x, int z) { return add_item(park->zoo, info, 0, x, z); }
    // Expected sectors come from the drawing's own lookup, so the tests depend on cells and not on
    // how the map is divided into sectors.
    Sector* cell_sector(int x, int z) const { return drawing->actor_sector_at(x, z); }

    std::unique_ptr<test::SmallZoo> park;
    ZooDrawing* drawing = nullptr;
};

// One unit class and the sector expected for it: with water_sector set, the drawing's single water
// sector wherever the unit stands, otherwise the sector of its cell.
struct UnitMakerCase {
    const char* name;
    UnitClass cls;
    bool water_sector;
};

class UnitMaker : public UnitStep, public ::testing::WithParamInterface<UnitMakerCase> {};

TEST_P(UnitMaker, ChoosesSectorKindCallbackAndFadesInOnlyTheFirstActor) {
    const UnitMakerCase& c = GetParam();
    test::FixtureUnit& unit = park->add_unit(c.cls, 40, 3, 2);
    // The pass reads this bit to decide on the fade. With it clear the new actor gets a nonzero
    // fade_ms, and the pass then sets the bit.
    unit.flags &= static_cast<uint8_t>(~Unit::flag_actor_built); // never had an actor
    zoo_view.pre_render_unit();
    Actor* actor = unit.actor;
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->kind, 7u);
    EXPECT_EQ(actor->on_frame, &ZooView::unit_actor_callback);
    // A footprint of two cells: the sector of the cell under its first corner.
    EXPECT_EQ(actor->sector, c.water_sector ? drawing->water_sector : cell_sector(40, 3));
    EXPECT_NE(actor->fade_ms, 0u);
    EXPECT_NE(unit.flags & Unit::flag_actor_built, 0);
    zoo_view.pre_render_unit();
    EXPECT_EQ(unit.actor, actor) << "a second pass makes nothing";

    // Takes the actor away so that the next pass must make another. The test leaves
    // flag_actor_built as the first pass set it, and the zero fade expected below depends on that.
    unit.release_model(false);
    zoo_view.pre_render_unit();
    ASSERT_NE(unit.actor, nullptr);
    EXPECT_EQ(unit.actor->fade_ms, 0u) << "a unit that had an actor shows its next one at once";
}

INSTANTIATE_TEST_SUITE_P(Classes, UnitMaker,
                         ::testing::Values(UnitMakerCase{"Visitor", UnitClass::visitor, false},
                                           UnitMakerCase{"LandAnimal", species_class(3), false},
                                           UnitMakerCase{"Walrus", species_class(walrus_species), true},
                                           UnitMakerCase{"TasklessAquatic", species_class(19), true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The order of the passes matters here. While the carrier has no actor, the unit pass skips the
// unit and leaves its built flag clear. Once pre_render_item has made the carrier's actor, the
// same unit pass succeeds.
TEST_F(UnitStep, AUnitHangingOnAParentWithoutActorGetsNone) {
    test::FixtureUnit& unit = park->add_unit(UnitClass::visitor, 5, 5);
    unit.flags &= static_cast<uint8_t>(~Unit::flag_actor_built);
    Item& carrier = add(bench, 5, 5);
    unit.parent = &carrier;
    zoo_view.pre_render_unit();
    EXPECT_EQ(unit.actor, nullptr);
    EXPECT_EQ(unit.flags & Unit::flag_actor_built, 0);
    zoo_view.pre_render_item();
    zoo_view.pre_render_unit();
    ASSERT_NE(unit.actor, nullptr);
    EXPECT_EQ(unit.actor->sector, carrier.actor->sector) << "a unit with a parent stays in its parent's sector";
    // The carrier is destroyed before the unit in TearDown, so the unit must not still point to
    // it.
    unit.parent = nullptr;
}

// What a unit inside an item should get. The hidden field counts only when drawn is true: it then
// chooses between the drawing's hidden sector and the sector of the unit's cell.
struct InsideCase {
    const char* name;
    Info inside;
    bool drawn;
    bool hidden;
};

class UnitInside : public UnitStep, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(UnitInside, OnlySheltersAndShowPoolsShowTheirUnits) {
    const InsideCase& c = GetParam();
    test::FixtureUnit& unit = park->add_unit(UnitClass::visitor, 50, 50);
    unit.inside_item = add(c.inside, 50, 50).id;
    zoo_view.pre_render_unit();
    // A fatal check, because the sector test below reads through the actor whenever one is
    // expected.
    ASSERT_EQ(unit.actor != nullptr, c.drawn);
    if (c.drawn) {
        EXPECT_EQ(unit.actor->sector, c.hidden ? drawing->hidden_sector : cell_sector(50, 50));
    }
}

// A unit in the shelter still gets an actor, but in the hidden sector; one in the seal pool stands
// in its cell's sector; one in the other ride gets no actor.
INSTANTIATE_TEST_SUITE_P(Items, UnitInside,
                         ::testing::Values(InsideCase{"Shelter", shelter, true, true},
                                           InsideCase{"SealPool", seal_pool, true, false},
                                           InsideCase{"OtherRide", ride, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitStep, PropsAndEffectsFollowTheUnitIntoTheSectorOfItsCell) {
    test::FixtureUnit& unit = park->add_unit(UnitClass::visitor, 3, 3);
    Item& prop = add(bench, 3, 3);
    unit.props[0] = AttachedProp{1, prop.id};
    // The count has to match the filled slots, since it tells how many entries of props are in
    // use.
    unit.prop_count = 1;
    zoo_view.pre_render_unit();
    ASSERT_NE(unit.actor, nullptr);
    // No item pass has run in this test, so the prop's actor was made by the unit pass itself.
    ASSERT_NE(prop.actor, nullptr);
    EXPECT_EQ(prop.actor->sector, unit.actor->sector);

    // Walked into the far corner of the map: another sector.
    unit.x = 60 * 32.0f + 16.0f;
    // Cells are 32 units wide, so 60 * 32 + 16 = 1936 is the middle of cell 60.
    unit.z = 60 * 32.0f + 16.0f;
    zoo_view.pre_render_unit();
    Sector* far = cell_sector(60, 60);
    // Guards the test itself: if both cells shared a sector, the checks below would pass without
    // any move between sectors.
    ASSERT_NE(far, cell_sector(3, 3));
    EXPECT_EQ(unit.actor->sector, far);
    EXPECT_EQ(prop.actor->sector, far);
    const Vec3 p = unit.actor->get_position();
    EXPECT_FLOAT_EQ(p.x, unit.x);
    // Actor positions keep height in z, so the unit's ground coordinate z appears as the
    // position's y.
    EXPECT_FLOAT_EQ(p.y, unit.z);
    // Unhooks the prop before TearDown clears the items, which happens while the unit still
    // exists.
    unit.prop_count = 0;
}

// An animal under water shows the caustic frame of the game clock (a frame every 100 ms, 32 in a loop) on
// its materials of pass 1; the frame is looked up again only when the clock moved on to another one.
TEST_F(UnitStep, AnAnimalUnderWaterShowsTheCausticFrameOfTheClock) {
    test::Bytes texels(4 * 4 * 3, 0xFF);
    // The frame number is padded to two digits, giving caustv00 to caustv31, the names looked up
    // by the callback.
    for (int k = 0; k < 32; ++k)
        dir.write("TEXTURE/WATER/caustv" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".TGA",
                  test::tga_file(2, 4, 4, 24, 0, texels));
    test::FixtureUnit& unit = park->add_unit(species_class(3), 10, 10);
    zoo_view.pre_render_unit();
    Actor* actor = unit.actor;
    ASSERT_NE(actor, nullptr);
    actor->mesh = new plane(VERTEX_STANDARD, 0); // the actor owns it
    actor->mesh->add_materials(2);
    // Only material 0 belongs to the pass the callback is asked for; material 1 is the control
    // that must stay untouched.
    actor->mesh->materials[0].pass = 1;
    actor->mesh->materials[1].pass = 0;
    auto holder = std::make_unique<View3D>();
    View3D& view = *holder;
    // The game clock is shared by the whole test program, so its value is kept here and put back
    // at the end.
    const uint32_t saved_time = app_game_time_ms;
    // Gives the name of the texture in a material's second stage, or an empty string when the
    // stage holds none.
    auto stage1 = [&](int m) {
        const Texture* t = actor->mesh->materials[m].textures[1];
        return std::string(t ? t->name : "");
    };

    app_game_time_ms = 550;
    ZooView::unit_actor_callback(actor, view, 1);
    EXPECT_EQ(stage1(0), "") << "a mesh above water takes no light";
    actor->mesh->set_undersea(true, Vec3{0.0f, 0.0f, 0.0f});
    ZooView::unit_actor_callback(actor, view, 0);
    EXPECT_EQ(stage1(0), "") << "only the pass that draws the unit";

    // The frame is the clock divided by 100, modulo 32: 599 still gives 5, 600 gives 6, 3199 gives
    // 31, and 3200 gives 32, which wraps to 0. The rows sit on both sides of each step.
    const struct {
        uint32_t ms;
        const char* shown;
    } rows[] = {{550, "caustv05"}, {599, "caustv05"}, {600, "caustv06"}, {3199, "caustv31"}, {3200, "caustv00"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ms);
        app_game_time_ms = r.ms;
        // Cleared before the call so that the bit tested below can only come from this call.
        actor->mesh->changed = 0;
        const Texture* before = actor->mesh->materials[0].textures[1];
        ZooView::unit_actor_callback(actor, view, 1);
        EXPECT_EQ(stage1(0), r.shown);
        EXPECT_EQ(stage1(1), "") << "a material of another pass keeps its stage";
        // Compares pointers, so the check works both ways: at 550 the stage was empty and the mesh
        // must be marked changed, while at 599 the frame is the same and it must stay unmarked.
        const bool swapped = actor->mesh->materials[0].textures[1] != before;
        EXPECT_EQ((actor->mesh->changed & plane::changed_materials) != 0, swapped);
    }
    // A frame let go stays cached for the next turn of the loop, and the manager's stamp is back.
    EXPECT_EQ(texture_manager.initial_age, 1);
    for (int k = 0; k < 100; ++k) texture_manager.purge(2);
    for (const char* gone : {"caustv05", "caustv06", "caustv31"})
        EXPECT_NE(texture_manager.find(gone), nullptr) << gone;
    app_game_time_ms = saved_time;
}

// An animal's actor stands at its place moved by its species model's offset, turned with the animal; a
// zero offset and a person leave it at the unit's place.
TEST_F(UnitStep, AnAnimalStandsMovedByItsModelsOffsetTurnedWithIt) {
    model_species_res.init_records(2);
    // Row 2 gets 12 along the heading and 5 upwards. Row 1 is left as init_records made it, and
    // the first case relies on its offset being zero.
    model_species_res.get(2)->values[0] = 12.0f;
    model_species_res.get(2)->values[2] = 5.0f;
    struct Row {
        const char* name;
        bool animal;
        uint16_t model_row;
        float heading;
        float along, up; // the offset along the heading and upwards
    } rows[] = {{"NoOffset", true, 1, 0.0f, 0.0f, 0.0f},
                {"Offset", true, 2, 0.0f, 12.0f, 5.0f},
                {"OffsetTurned", true, 2, 1.5707964f, 12.0f, 5.0f},
                {"APersonKeepsItsPlace", false, 2, 0.0f, 0.0f, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new unit is made for each row, because an existing one would bring along the actor
        // from the row before.
        test::FixtureUnit& unit = park->add_unit(r.animal ? species_class(3) : UnitClass::visitor, 10, 10);
        unit.species_model_row = r.model_row;
        unit.heading.set_radian(r.heading);
        zoo_view.pre_render_unit();
        ASSERT_NE(unit.actor, nullptr);
        const Vec3 at = unit.actor->get_position();
        const float dx = at.x - unit.x, dz = at.y - unit.z;
        // The length of the ground shift does not depend on the heading, so one expected value
        // serves the turned and the unturned animal. The direction is checked only at heading 0,
        // where the whole shift must lie along x.
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), r.along, 1e-3f);
        EXPECT_NEAR(at.z - unit.height, r.up, 1e-3f);
        if (r.heading == 0.0f) {
            EXPECT_NEAR(dx, r.along, 1e-3f);
        }
    }
}

// A star animal's crown: made once in its animal's sector (the crown model of its footprint), following it
// into another sector, and hanging 50 over its highest bone, turning with the game clock.
TEST_F(UnitStep, AStarsCrownHangsOverItAndFollowsItBetweenSectors) {
    model_res.init_records(2);
    std::snprintf(model_res.records[0].name, sizeof model_res.records[0].name, "crown");
    std::snprintf(model_res.records[1].name, sizeof model_res.records[1].name, "crown2x2");
    for (int k = 0; k < 2; ++k) model_res.records[k].engine_model = new ModelHandle;
    model_res.static_count = 2;
    // Called once the records are in place, so that crown models are looked up in this test's
    // table and not kept from an earlier one. TearDown calls it again after emptying the table.
    reset_crown_models();

    // The footprint of 2 is what makes the pass take the second record, crown2x2, instead of
    // crown.
    test::FixtureUnit& animal = park->add_unit(species_class(3), 3, 3, 2);
    auto* crown = new Crown(static_cast<int16_t>(animal.id));
    crown->attach_to(&animal, 7, nullptr, nullptr);
    animal.attached = crown; // the animal owns it
    zoo_view.pre_render_unit();
    ASSERT_NE(animal.actor, nullptr);
    Actor* shown = crown->actor;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->kind, 20u);
    EXPECT_EQ(shown->on_frame, &ZooView::crown_actor_callback);
    EXPECT_EQ(shown->sector, animal.actor->sector);
    EXPECT_EQ(shown->model, model_res.records[1].engine_model) << "the crown of a two-cell footprint";
    zoo_view.pre_render_unit();
    EXPECT_EQ(crown->actor, shown) << "made once";

    animal.x = 60 * 32.0f + 16.0f;
    animal.z = 60 * 32.0f + 16.0f;
    zoo_view.pre_render_unit();
    ASSERT_NE(animal.actor->sector, cell_sector(3, 3));
    EXPECT_EQ(shown->sector, animal.actor->sector);

    // The top of the box is at 30, and with the 50 of clearance the crown must end up at 80.
    animal.actor->bone_box = Box{{0.0f, 0.0f, 10.0f}, {5.0f, 5.0f, 30.0f}};
    auto view = std::make_unique<View3D>();
    const uint32_t saved_time = app_game_time_ms;
    // The yaw follows the clock at 1 per 1000 ms, so 1500 ms gives the 1.5 expected below.
    app_game_time_ms = 1500;
    ZooView::crown_actor_callback(shown, *view, 0);
    EXPECT_NE(shown->get_position().z, 80.0f) << "only in pass 1";
    ZooView::crown_actor_callback(shown, *view, 1);
    const Vec3 at = shown->get_position(), below = animal.actor->get_position();
    EXPECT_FLOAT_EQ(at.x, below.x);
    EXPECT_FLOAT_EQ(at.y, below.y);
    EXPECT_FLOAT_EQ(at.z, 80.0f);
    EXPECT_FLOAT_EQ(shown->yaw, 1.5f);
    app_game_time_ms = saved_time;

    // A crown whose animal is gone makes nothing.
    Crown stray(999);
    EXPECT_EQ(zoo_view.create_crown_actor(stray), nullptr);
}

TEST_F(UnitStep, AnEffectWhoseParticlesDiedIsDroppedAndTheOthersCloseUp) {
    test::FixtureUnit& unit = park->add_unit(UnitClass::visitor, 3, 3);
    auto* spent = new WorldObject;
    spent->emitter = new ParticleEmitter; // no sequence, no particle: finished
    // With no emitter at all this object does not count as finished, so it must survive the pass.
    auto* running = new WorldObject;
    unit.effects[0] = UnitEffect{spent, 0};
    unit.effects[1] = UnitEffect{running, 0};
    unit.effect_count = 2;
    zoo_view.pre_render_unit();
    // The count drops from 2 to 1, the survivor moves from slot 1 to slot 0, and the slot it
    // leaves is set to null, so the used entries stay at the front without gaps.
    ASSERT_EQ(unit.effect_count, 1);
    EXPECT_EQ(unit.effects[0].object, running);
    EXPECT_EQ(unit.effects[1].object, nullptr);
}

TEST_F(UnitStep, ASeverFiguresCarriedItemsGetTheirActorsInItsSector) {
    Item& stand = add(bench, 20, 20);
    auto* figure = new Prop;
    figure->set_up(park->index, bench, 0, 20, 20);
    // The figure is reached only through the stand it serves at; it is not added to the zoo as an
    // item of its own.
    stand.server = figure;
    Item& cup = add(bench, 21, 20);
    Item& cone = add(bench, 22, 20);
    figure->held_a = cup.id;
    figure->holds_a = 1;
    figure->held_b = cone.id; // not held: the flag is clear
    // One call must make both actors, the figure's and the carried cup's, since the cup is placed
    // in the sector of the figure's actor.
    zoo_view.pre_render_item_carried_item();
    ASSERT_NE(figure->actor, nullptr);
    ASSERT_NE(cup.actor, nullptr);
    EXPECT_EQ(cup.actor->sector, figure->actor->sector);
    EXPECT_EQ(cone.actor, nullptr);
    // Ends the hold before TearDown destroys the cup that held_a still names.
    figure->holds_a = 0;
}

// ---- The hungry bubble ----

class HungryBubble : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: entry k gets index k + 1, and those are the numbers that the
        // constants meat to thirsty stand for.
        const char* names[] = {"TB-A-HUNGRY-MEAT", "TB-A-HUNGRY-FISH", "TB-A-HUNGRY-VEGE", "TB-A-HUNGRY-ANT",
                               "TB-A-THIRSTY"};
        thought_bubble_res.categories = std::make_unique<BubbleCategory[]>(5);
        thought_bubble_res.category_count = 5;
        for (int k = 0; k < 5; ++k) {
            thought_bubble_res.categories[k].index = static_cast<uint8_t>(k + 1);
            std::strcpy(thought_bubble_res.categories[k].name, names[k]);
        }
        // The table must reach past the highest subspecies used in the cases, which is 14.
        species_res.subspecies.reset(20);
    }
    void TearDown() override {
        thought_bubble_res.deinit();
        species_res.deinit();
        app_real_time_ms = 0;
    }
    // Replaces a subspecies' food list. Only the count is reset, so older entries beyond it stay
    // in the array but no longer count.
    void diet(int subspecies, std::initializer_list<uint16_t> foods) {
        SubspeciesInfo* info = species_res.get_subspecies(subspecies);
        info->food_count = 0;
        for (uint16_t type : foods) info->foods[info->food_count++] = FoodEntry{type, 1};
    }
    static constexpr int meat = 1, fish = 2, vege = 3, ant = 4, thirsty = 5;
};

TEST_F(HungryBubble, ThePictureFollowsTheDietAndTheClockChoosesBetweenTwo) {
    // A row gives a diet and the picture due at each clock parity. A single kind of food gives the
    // same picture at both, a mixed one alternates. Type 158 wins outright although 279 alone
    // would give fish, an empty diet falls back to meat, and subspecies 14 gets vegetables
    // although 161 alone gives meat in the first row.
    struct Case {
        const char* name;
        std::initializer_list<uint16_t> foods;
        int subspecies;
        int even, odd; // the picture at an even and at an odd clock
    } cases[] = {
        {"meat only", {161, 162}, 1, meat, meat},
        {"fish only", {279}, 2, fish, fish},
        {"fish and vegetables", {283, 159}, 3, fish, vege},
        {"meat and vegetables", {166, 160}, 4, meat, vege},
        {"vegetables only", {163}, 5, vege, vege},
        {"insects end the scan", {158, 279}, 6, ant, ant},
        {"empty diet", {}, 7, meat, meat},
        {"vegetable eater by subspecies", {161}, 14, vege, vege},
    };
    test::FixtureUnit animal(species_class(3));
    // Kept fixed and even for all rows, so that only the clock's parity changes between the two
    // checks.
    animal.id = 4; // low byte even
    for (const Case& c : cases) {
        diet(c.subspecies, c.foods);
        animal.subspecies_index = static_cast<uint16_t>(c.subspecies);
        app_real_time_ms = 1000;
        // The meat category is passed in for every row as the general hungry bubble; the result
        // comes from the diet, as when a vegetables-only animal turns 1 into 3.
        EXPECT_EQ(ZooView::hungry_bubble_category(meat, &animal), c.even) << c.name;
        app_real_time_ms = 1001;
        EXPECT_EQ(ZooView::hungry_bubble_category(meat, &animal), c.odd) << c.name;
    }
    // Any other bubble, and a bubble of no animal, keep their own picture.
    EXPECT_EQ(ZooView::hungry_bubble_category(thirsty, &animal), thirsty);
    EXPECT_EQ(ZooView::hungry_bubble_category(meat, nullptr), meat);
}

} // namespace
