// Birds in a live scene: the flock's actors made in a bird sector spanning the park in the band over its
// highest ground, placed where their members fly, wearing plumage variants that exist, gone when hidden
// and made again in the same band when shown.
#include "data/game_play_res.h"
#include "data/media/model_res.h"
#include "engine/config_options.h"
#include "engine/misc.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/scene.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/textures/texture_fixture.h"
#include "tests/support/platform/image_fixtures.h"
#include "tests/support/render3d/plain_meshes.h"
#include "tests/support/world/flock_fixtures.h"
#include "tests/support/world/mesh_models.h"
#include "world/nature/flock_list.h"
#include "world/nature/flock_member.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Follows a flock of birds through a live scene, from its first actors to hiding and showing
// again. The fixture prepares textures, a script, a plain box as the bird model and a zoo with one
// raised corner. Once the flock is added and processed it has a sector and an actor for each
// member; set_shown(false) takes both away, and set_shown(true) followed by process_flocks brings
// them back.
class BirdScene : public test::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        // A fatal failure inside a helper ends only that helper, so the wrapper is needed to stop
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(start_textures({"Plume", "Plume2"}, 0x80)); // no "Plume3"
        test::write_flock_scripts(dir, {{"BIRDS", "TYPE BIRD\r\nNUMFLOCK 1\r\nNUMENTITY 12\r\n"}});
        test::load_flock_gameplay(dir, 4, {});

        plane* body = test::box({-4, -2, -1}, {4, 2, 1}, 0x806040, 1);
        plume = texture_manager.load("Plume", 1);
        body->materials[0].set_texture(0, plume);
        const float sphere[4] = {0, 0, 0, 5};
        test::install_mesh_model("BIRD1", 1, body, sphere);

        zoo = zoo_list.add(nullptr, 1, 16, 16);
        ASSERT_NE(zoo, nullptr);
        // Corner (3, 3) lies within the area 2 to 4 that the test asks for, so the band is
        // measured from 40.
        zoo->corner(3, 3)->height = 40.0f; // the highest ground under the box
        // A fixed seed makes the draws from misc repeat, so the set of plumes expected below does
        // not change between runs.
        misc.set_seed(9);
        config_flocks_enabled = 1;
    }
    void TearDown() override {
        // The flock's actors and sector belong to the scene, so the flocks go before the scene is
        // closed.
        flock_list.clear();
        zoo_list.clear();
        scene.deinit();
        game_play_res.release();
        model_res.deinit();
        // The texture loaded in SetUp is given back while the manager is still running.
        texture_manager.release(plume);
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }

    Scene scene;
    Zoo* zoo = nullptr;
    Texture* plume = nullptr;
};

TEST_F(BirdScene, ActorsFlyInTheBandWearPlumesThatExistAndComeBackAfterHiding) {
    Flock& f = *zoo->flock(zoo->add_flock({2, 2, 4, 4}, 100.0f, "BIRDS", &scene));
    ASSERT_EQ(f.kind, Flock::bird);
    ASSERT_EQ(f.member_count, 12);
    zoo->process_flocks();

    ASSERT_NE(f.sector, nullptr);
    EXPECT_EQ(f.sector->key, Flock::bird_sector_id);
    EXPECT_EQ(f.sector->bounds.min.z, 40.0f + Flock::bird_band_low);
    EXPECT_EQ(f.sector->bounds.max.z, 40.0f + Flock::bird_band_high);
    EXPECT_EQ(f.sector->bounds.max.x, 15 * 32.0f);
    EXPECT_EQ(f.sector->bounds.max.y, 15 * 32.0f);

    std::set<std::string> plumes;
    for (const FlockMember* m : f.members) {
        ASSERT_NE(m->actor, nullptr);
        EXPECT_EQ(m->actor->sector, f.sector);
        EXPECT_EQ(m->actor->kind, Flock::actor_kind);
        Vec3 p = m->actor->get_position();
        // The positions must match exactly: the actor takes over the member's position as it is,
        // with no offset or rounding.
        EXPECT_EQ(p.x, m->position.x);
        EXPECT_EQ(p.y, m->position.y);
        EXPECT_EQ(p.z, m->position.z);
        ASSERT_NE(m->actor->mesh->materials[0].textures[0], nullptr);
        plumes.insert(m->actor->mesh->materials[0].textures[0]->name);
    }
    EXPECT_EQ(plumes, (std::set<std::string>{"Plume", "Plume2"})); // a missing variant keeps the plume
    // The variants are put on the meshes of the actors. The shared model must keep its own plume,
    // or one bird's change would show on others made from it.
    EXPECT_STREQ(model_res.records[0].engine_model->lod_mesh(0)->materials[0].textures[0]->name, "Plume");

    // The count is taken before hiding, to show that the sector leaves the scene and is not merely
    // forgotten by the flock.
    int sectors = scene.sector_count();
    f.set_shown(false);
    EXPECT_EQ(f.sector, nullptr);
    EXPECT_EQ(scene.sector_count(), sectors - 1);
    for (const FlockMember* m : f.members) EXPECT_EQ(m->actor, nullptr);

    f.set_shown(true);
    zoo->process_flocks();
    ASSERT_NE(f.sector, nullptr);
    // The new band is again measured from the ground at 40, so hiding and showing does not shift
    // it.
    EXPECT_EQ(f.sector->bounds.min.z, 40.0f + Flock::bird_band_low);
    EXPECT_EQ(f.sector->bounds.max.z, 40.0f + Flock::bird_band_high);
    for (const FlockMember* m : f.members) EXPECT_NE(m->actor, nullptr);
}

} // namespace
