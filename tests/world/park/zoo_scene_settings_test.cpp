// The park view's display settings applied again to every part of a zoo's scene.
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/park_drawing_side.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records which parts of a scene were given the settings.
class SettingsLog : public ParkDrawingSide {
public:
    void apply_shadow_detail(Light* light) override { lights.push_back(light); }
    void apply_scene_detail(Scene& scene) override { scenes.push_back(&scene); }
    void apply_mesh_detail(plane& mesh) override { meshes.push_back(&mesh); }
    void apply_actor_detail(Actor& actor) override { actors.push_back(&actor); }

    std::vector<Light*> lights;
    std::vector<Scene*> scenes;
    std::vector<plane*> meshes;
    std::vector<Actor*> actors;
};

class ZooSceneSettings : public test::ZooMap {};

TEST_F(ZooSceneSettings, EveryPartOfTheSceneTakesTheSettings) {
    SettingsLog log;
    // The log goes in before the zoo has a scene, so the first refresh runs with a null scene
    // pointer and must hand nothing to the log.
    install_park_drawing_side(&log);
    zoo.refresh_scene_settings();
    EXPECT_TRUE(log.scenes.empty()) << "a zoo without a scene";

    Scene scene;
    Sector* bare = scene.add_sector();
    Sector* built = scene.add_sector();
    plane mesh(VERTEX_STANDARD, 0);
    // Only this sector gets a mesh. The other one keeps a null mesh pointer, which the refresh has
    // to step over while still visiting that sector's actor.
    built->mesh = &mesh;
    Actor a, b, c;
    bare->add_actor(&a);
    built->add_actor(&b);
    built->add_actor(&c);
    Light* sun = scene.add_light();
    Light* lamp = scene.add_light();
    zoo.scene = &scene;
    zoo.refresh_scene_settings();
    // The scene is a local of this test and the zoo belongs to the fixture, so the pointer is
    // taken back before the scene goes out of scope.
    zoo.scene = nullptr;
    install_park_drawing_side(nullptr);

    EXPECT_EQ(log.scenes, std::vector<Scene*>{&scene});
    EXPECT_EQ(log.meshes, std::vector<plane*>{&mesh}) << "only a sector that has a static mesh";
    // Vectors compare in order: the first sector's actor comes first, then the second sector's two
    // in the order they were added.
    EXPECT_EQ(log.actors, (std::vector<Actor*>{&a, &b, &c}));
    EXPECT_EQ(log.lights, (std::vector<Light*>{sun, lamp}));
    // The mesh and actors were declared after the scene and so are destroyed before it. Detaching
    // them keeps the scene from holding pointers to dead objects.
    built->mesh = nullptr;
    bare->remove_actor(&a);
    built->remove_actor(&b);
    built->remove_actor(&c);
}

} // namespace
