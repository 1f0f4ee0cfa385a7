// World objects answer their actors' questions themselves: with nothing installed by the test, an item's
// record decides its display, distance and shadow, a decor object's type its display and distance, a
// "BALSAM" item is drawn before other translucent items, and an actor of a catalogue model that lists
// morphs gets them.
#include "data/data_install.h"
#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "engine/config_options.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item.h"
#include "world/nature/decor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Makes actors whose owner is a plain Item or Decor and asks them whether they may be drawn, how
// far, with what shadow and in what order. Each answer goes from the actor to its owner_record,
// from there to a catalogue number, and from that to the record which decides. The first fixture
// fills small catalogues by hand and shares one simple mesh among its actors, while the second
// loads the game's own data for a model with morphs. Both need a working device before models or
// actors are made, and destroy the actors before anything those refer to.
constexpr int16_t grouped_item = 1, large_item = 2, balsam_item = 3, plain_item = 4;
constexpr uint16_t balsam_type = 5;

// Items: type 54 of class 1 (the first display group), class 37 (a large class: far, no shadow), a
// "BALSAM" and a plain item of class 1. Decor types 1 (waves, kind 1) and 2 (roads, kind 4).
void make_catalogues() {
    // The sizes must cover the highest type used below, 54, and the four item entries.
    const test::ItemCatalogueBuilder catalogue(60, 4);
    catalogue.type(balsam_type).name = "BALSAM";
    auto set = [&](int i, uint16_t item_class, uint16_t type) { catalogue.item(i, "", item_class, type, 1, 1); };
    set(grouped_item, 1, 54);
    set(large_item, 37, 10);
    set(balsam_item, 1, balsam_type);
    set(plain_item, 1, 11);
    // Type numbers count from 1 and the vector from 0, so decor type 1 lies in records[0]. The
    // count is kept by hand and has to match the vector's size.
    decor_res.records.assign(2, DecorInfo());
    decor_res.records[0].index = 1;
    decor_res.records[0].kind = decor_water_wave;
    decor_res.records[1].index = 2;
    decor_res.records[1].kind = decor_road;
    decor_res.count = 2;
}

class OwnerAnswers : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        view.init();
        // The corners are inclusive: 799 and 599 are the last pixels of the 800 by 600 mode
        // written above.
        view.set_viewport(&screen_surface, &depth_surface, 0, 0, 799, 599);
        view.set_scene(&scene);
        view.set_camera(Camera()); // at the origin looking along +x
        mesh.create(4, 2, 1, 1);
        // Four vertices and two triangles that share the edge from 0 to 2 make one quad.
        mesh.set_triangle(0, 0, 0, 1, 2);
        mesh.set_triangle(1, 0, 0, 2, 3);
        handle.first_mesh = &mesh;
        handle.bounding_radius = 2.0f;
        make_catalogues();
    }
    void TearDown() override {
        // Actors go first, since they were made on the handle and may stand in a sector of the
        // scene.
        actor_list.destroy_all();
        scene.deinit();
        view.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        // The mesh is a fixture member and not the handle's to free, so the handle lets go of it
        // before it is destroyed.
        handle.first_mesh = nullptr;
        item_res.deinit();
        decor_res.records.clear();
        decor_res.count = 0;
        // Tests switch these global options off; 1 is the state the others expect.
        config_item_group_a = config_decor_class_one = 1;
        DeviceObjectFixture::TearDown();
    }
    // The owner_record is what ties the actor to its item or decor. The tests pass kind 3 for
    // items and 17 for decor, and a sector only where shadows are drawn.
    Actor* actor_of(WorldObject& object, uint32_t kind, Sector* sector = nullptr) {
        ActorCreateInfo info;
        info.model = &handle;
        info.owner_record = &object;
        info.kind = kind;
        info.sector = sector;
        return actor_list.create_actor(info);
    }

    Surface screen_surface, depth_surface;
    Scene scene;
    View3D view;
    plane mesh{VERTEX_STANDARD, 1};
    ModelHandle handle;
};

TEST_F(OwnerAnswers, AnItemsRecordDecidesItsDisplayItsDistanceAndItsShadow) {
    Item grouped, large;
    grouped.info_index = grouped_item;
    large.info_index = large_item;
    Actor* a = actor_of(grouped, 3);
    config_item_group_a = 0;
    // The option is read when the actor is asked: the same actor is hidden with 0 and drawn again
    // with 1.
    EXPECT_FALSE(a->may_draw());
    config_item_group_a = 1;
    EXPECT_TRUE(a->may_draw());
    EXPECT_EQ(a->distance_class(), 1);
    EXPECT_EQ(actor_of(large, 3)->distance_class(), 2);

    // Both cast a prebuilt shadow, but a large class's item casts none.
    Sector* sector = scene.add_sector();
    // The camera looks along +x from the origin, so this box lies straight ahead and the caster at
    // x = 110 stands in its middle.
    sector->init({{100, -10, -10}, {120, 10, 10}}, 0);
    sector->set_enabled(1);
    Light light;
    light.set_kind(Light::directional);
    for (const auto& [object, casts] : {std::pair<Item*, bool>{&grouped, true}, {&large, false}}) {
        // The sector may hold only this pass's caster. If the grouped item's actor stayed in it,
        // the pass for the large item would report a shadow as well.
        object->release_model(false);
        Actor* caster = actor_of(*object, 3, sector);
        caster->set_position(110, 0, 0);
        caster->visible = 1;
        // The mesh is handed to the actor's mesh and not freed here. Both items get the same
        // shadow, so a different result can only come from their records.
        auto* shadow = new plane(VERTEX_STANDARD, 1);
        shadow->create(3, 1, 1, 1);
        shadow->set_triangle(0, 0, 0, 1, 2);
        caster->mesh->set_shadow_mesh(shadow);
        int32_t inside = 0;
        EXPECT_EQ(sector->draw_shadow_volumes(view, light, inside), casts) << object->info_index;
        object->release_model(false);
    }
}

TEST_F(OwnerAnswers, ADecorTypesKindDecidesItsDisplayAndItsDistance) {
    Decor wave, road;
    // A decor object stores its type number; the kind that decides is looked up in that type's
    // record.
    wave.type = 1;
    road.type = 2;
    Actor* w = actor_of(wave, 17);
    Actor* r = actor_of(road, 17);
    // Turns off waves only, so the road, of another kind, still draws.
    config_decor_class_one = 0;
    EXPECT_FALSE(w->may_draw());
    EXPECT_TRUE(r->may_draw());
    EXPECT_EQ(w->distance_class(), 1);
    EXPECT_EQ(r->distance_class(), 2);
}

TEST_F(OwnerAnswers, ABalsamItemIsDrawnBeforeADeeperItem) {
    Item balsam, plain;
    balsam.info_index = balsam_item;
    plain.info_index = plain_item;
    Actor* b = actor_of(balsam, 3);
    Actor* p = actor_of(plain, 3);
    b->depth = 1.0f;
    // By depth alone the plain item, at 50 against 1, would be drawn first. Both argument orders
    // are checked because a sort needs the two answers to be opposite.
    p->depth = 50.0f;
    EXPECT_EQ(translucency_compare(b, p), -1);
    EXPECT_EQ(translucency_compare(p, b), 1);
}

// The zebra of the game's models lists its blink.
class CatalogueMorphs : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        // Skipping leaves the test body out, but TearDown still runs, and then root is null and
        // the resources were never started.
        if (!device_object.init()) GTEST_SKIP() << "no device";
        root = std::make_unique<test::GameDataRoot>();
        texture_manager.init();
        bone_name_res.init(bone_name_seeds, bone_name_seed_count);
        install_data(); // the engine's models find their entries in the catalogues
        animation_res.init();
        model_res.init();
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, after the actors, so that nothing is closed while
        // something built on it is still there.
        actor_list.destroy_all();
        model_res.deinit();
        animation_res.deinit();
        uninstall_data();
        bone_name_res.deinit();
        texture_manager.deinit();
        root.reset();
        DeviceObjectFixture::TearDown();
    }
    std::unique_ptr<test::GameDataRoot> root;
};

TEST_F(CatalogueMorphs, AnActorOfAModelWithMorphsGetsThem) {
    ModelInfo* zebra = model_res.get(model_res.find_model("zebra", 1));
    ASSERT_NE(zebra, nullptr);
    ASSERT_EQ(zebra->morph_count(), 1);
    // No owner_record is set, so the morph can only come from the model's own catalogue entry.
    ActorCreateInfo info;
    info.model = zebra->get_model();
    ASSERT_NE(info.model, nullptr);
    info.kind = 7;
    Actor* a = actor_list.create_actor(info);
    EXPECT_EQ(a->morph_count(), 1);
}

} // namespace
