// Scenes and sectors: the split tree over the sectors' boxes, the visible walk and its near-to-far order,
// the actor links of sectors and scenes, and the getters' ranges.
#include "engine/app_globals.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The box is a cube standing on z = 0 with (x, y) as its lowest corner. Its centre lies half a
// size further on, so box_at(0, 0) is centred at (5, 5, 5); the split tests below rely on that
// offset.
Box box_at(float x, float y, float size = 10.0f) { return {{x, y, 0}, {x + size, y + size, size}}; }

Sector* add(Scene& scene, const Box& box, int16_t key = 0) {
    Sector* s = scene.add_sector();
    s->init(box, key);
    return s;
}

// Collects the sectors under a node by recursion: a node with a sector ends the descent, and a
// null node gives an empty set. Returning a set lets the tests compare membership without fixing
// the order of leaves inside a subtree.
std::set<const Sector*> leaves(const SplitNode* n) {
    if (!n) return {};
    if (n->sector) return {n->sector};
    std::set<const Sector*> l = leaves(n->left), r = leaves(n->right);
    l.insert(r.begin(), r.end());
    return l;
}

TEST(SceneTree, OneSectorIsOneLeaf) {
    Scene scene;
    Sector* s = add(scene, box_at(0, 0));
    const SplitNode* root = scene.split_tree();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(scene.tree.size(), 1u);
    EXPECT_EQ(root->sector, s);
    EXPECT_EQ(s->tree_leaf, root);
    EXPECT_EQ(root->left, nullptr);
    // Adding a sector discards the tree and the leaf link.
    add(scene, box_at(20, 0));
    EXPECT_EQ(s->tree_leaf, nullptr);
    EXPECT_EQ(scene.split_tree()->sector, nullptr);
    // Two leaves need one inner node above them. A tree in which each inner node has two children
    // holds 2n - 1 nodes for n sectors, here 2 * 2 - 1 = 3.
    EXPECT_EQ(scene.tree.size(), 3u);
}

TEST(SceneTree, SectorsSharingOneCentreAreHalved) {
    Scene scene;
    // Five equal boxes share the centre (5, 5, 5), so no plane can part them by position. The list
    // has to be halved by count instead, 5 into 2 and 3, or the splitting would never end. The
    // full tree then has 2 * 5 - 1 = 9 nodes.
    for (int i = 0; i < 5; ++i) add(scene, box_at(0, 0));
    const SplitNode* root = scene.split_tree();
    ASSERT_EQ(scene.tree.size(), 9u);
    EXPECT_EQ(leaves(root->left).size(), 2u);
    EXPECT_EQ(leaves(root->right).size(), 3u);
    EXPECT_EQ(root->left->parent, root);
}

TEST(SceneTree, TheLongestSpreadOfCentresIsSplitAtItsMiddle) {
    Scene scene;
    // Centres along y from 5 to 65, all at x 5.
    Sector* s[4];
    // The boxes start at y = 60, 40, 20 and 0, so the centres are 65, 45, 25 and 5. The split
    // falls at (5 + 65) / 2 = 35, and the lower centres, s[2] and s[3], go left.
    for (int i = 0; i < 4; ++i) s[i] = add(scene, box_at(0, float(60 - 20 * i)));
    const SplitNode* root = scene.split_tree();
    EXPECT_EQ(root->axis, 1);
    EXPECT_FLOAT_EQ(root->split.y, 35.0f);
    EXPECT_EQ(leaves(root->left), (std::set<const Sector*>{s[2], s[3]}));
    EXPECT_EQ(leaves(root->right), (std::set<const Sector*>{s[0], s[1]}));
    // The node's bounds enclose whole boxes, not just centres: s[0] reaches from 60 to 70.
    EXPECT_FLOAT_EQ(root->bounds.max.y, 70.0f);
    EXPECT_EQ(leaves(root).size(), 4u);
}

TEST(SceneLists, GettersOutsideTheirRangeGiveNull) {
    Scene scene;
    add(scene, box_at(0, 0));
    add(scene, box_at(10, 0));
    scene.add_light()->set_kind(Light::point);
    // Sector numbers start at 1, so with two sectors 0 and 3 are both out of range. Lights count
    // from 0, so a single light is number 0 and 1 is already past the end.
    EXPECT_EQ(scene.get_sector(0), nullptr);
    EXPECT_NE(scene.get_sector(2), nullptr);
    EXPECT_EQ(scene.get_sector(3), nullptr);
    EXPECT_EQ(scene.get_light(-1), nullptr);
    EXPECT_NE(scene.get_light(0), nullptr);
    EXPECT_EQ(scene.get_light(1), nullptr);
    EXPECT_EQ(scene.get_actor(0), nullptr);
    EXPECT_EQ(scene.get_actor(1), nullptr);
    // The scene's own light does not show up in a sector's list; each sector keeps its lights
    // apart.
    EXPECT_EQ(scene.get_sector(1)->get_light(0), nullptr);
}

TEST(SceneLists, AnActorAddedTwiceIsListedOnce) {
    Scene scene;
    Actor a;
    scene.add_actor(&a);
    scene.add_actor(&a);
    EXPECT_EQ(scene.actor_count(), 1);
    EXPECT_EQ(a.scene, &scene);
    // An actor added straight to the scene has a scene but no sector. One remove_actor undoes both
    // adds, because the second one left no extra entry.
    EXPECT_EQ(a.sector, nullptr);
    scene.remove_actor(&a);
    EXPECT_EQ(scene.actor_count(), 0);
    EXPECT_EQ(a.scene, nullptr);
}

TEST(SceneLists, SectorActorsAreLinkedOldestToNewestAndMoveBetweenSectors) {
    Scene scene;
    Sector* one = add(scene, box_at(0, 0));
    Sector* two = add(scene, box_at(10, 0));
    Actor a, b, c;
    for (Actor* x : {&a, &b, &c}) one->add_actor(x);
    one->add_actor(&b); // already there: nothing changes
    EXPECT_EQ(one->get_oldest_actor(), &a);
    EXPECT_EQ(Sector::newer_actor(&a), &b);
    EXPECT_EQ(Sector::newer_actor(&b), &c);
    EXPECT_EQ(one->get_newest_actor(), &c);
    // Moving b takes it out of the middle of the first sector's chain, so a and c must be joined
    // in both directions: a's newer link and c's older link are each checked.
    two->add_actor(&b);
    EXPECT_EQ(Sector::newer_actor(&a), &c);
    EXPECT_EQ(c.older, &a);
    EXPECT_EQ(b.sector, two);
    EXPECT_EQ(b.scene, &scene);
    EXPECT_EQ(two->get_oldest_actor(), &b);
    // A scene-level actor moved into a sector leaves the scene's own list.
    Actor d;
    scene.add_actor(&d);
    one->add_actor(&d);
    EXPECT_EQ(scene.actor_count(), 0);
    EXPECT_EQ(one->get_newest_actor(), &d);
    // The actors are declared after the scene and so are destroyed before it. Resetting here
    // unlinks them while they still exist, so the scene is not left with pointers to dead actors.
    scene.reset(nullptr);
}

TEST(SceneLists, RemovingASectorKeepsItsActors) {
    Scene scene;
    Sector* s = add(scene, box_at(0, 0));
    s->add_light()->set_kind(Light::ambient);
    Actor a, b;
    s->add_actor(&a);
    s->add_actor(&b);
    // The actors belong to the caller, so removal only cuts their links. They do not fall back to
    // the scene's own list either: the scene pointer is cleared along with the sector and both
    // neighbours.
    scene.remove_sector(s);
    EXPECT_EQ(scene.sector_count(), 0);
    for (Actor* x : {&a, &b}) {
        EXPECT_EQ(x->sector, nullptr);
        EXPECT_EQ(x->scene, nullptr);
        EXPECT_EQ(x->newer, nullptr);
        EXPECT_EQ(x->older, nullptr);
    }
}

TEST(SceneLists, ResetEmptiesTheSceneAndTakesNewBounds) {
    Scene scene;
    Actor a, b;
    add(scene, box_at(0, 0))->add_actor(&a);
    scene.add_actor(&b);
    scene.add_light()->set_kind(Light::point);
    const Box bounds = {{0, 0, 0}, {100, 100, 50}};
    scene.reset(&bounds);
    EXPECT_EQ(scene.sector_count(), 0);
    EXPECT_EQ(scene.light_count(), 0);
    EXPECT_EQ(scene.actor_count(), 0);
    EXPECT_EQ(a.sector, nullptr);
    EXPECT_EQ(b.scene, nullptr);
    EXPECT_EQ(scene.bounds.max.x, 100.0f);
    // With no sectors left there is nothing to build, and the tree is null rather than an empty
    // node.
    EXPECT_EQ(scene.split_tree(), nullptr);
}

TEST(SceneLists, ASectorContainsItsGroundRectangleEdgesIncluded) {
    Sector s;
    s.init(box_at(0, 0), 0);
    // (0, 10) is a corner of the rectangle from (0, 0) to (10, 10), so this one point tests the
    // lower x edge and the upper y edge together.
    EXPECT_TRUE(s.contains_xy(0, 10));
    EXPECT_TRUE(s.contains_xy(5, 5));
    EXPECT_FALSE(s.contains_xy(10.01f, 5));
    EXPECT_FALSE(s.is_enabled()); // not in a scene
}

// ---- The visible walk with a view ----

class SceneView : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        // A skip leaves SetUp at once, yet googletest still runs TearDown, so the deinit calls
        // there can meet surfaces and a view that were never set up.
        if (!device_object.init()) GTEST_SKIP() << "no device";
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        view.init();
        // The last two numbers are the last column and row, not a size: 799 and 599 cover the
        // whole 800 by 600 buffer.
        view.set_viewport(&screen_surface, &depth_surface, 0, 0, 799, 599);
        view.set_scene(&scene);
        Camera c; // at the origin looking along +x
        view.set_camera(c);
    }
    void TearDown() override {
        // Goes against the order of set-up: the view, which points at the scene and surfaces, ends
        // first, and the device goes last with the base fixture.
        view.deinit();
        scene.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        DeviceObjectFixture::TearDown();
    }
    // A 10-unit box ahead of the camera at a distance along x.
    Sector* ahead(float x, int16_t key) { return add(scene, {{x, -5, -5}, {x + 10, 5, 5}}, key); }

    Scene scene;
    View3D view;
};

TEST_F(SceneView, VisibleSectorsGoByKeyThenNearestFirst) {
    // Sectors are added out of the expected order, so insertion order cannot pass by chance. The
    // key outranks distance: near1 at 20 is the closest of all, yet comes third, after both
    // sectors of key 0.
    Sector* far0 = ahead(300, 0);
    Sector* near1 = ahead(20, 1);
    Sector* near0 = ahead(50, 0);
    Sector* mid1 = ahead(100, 1);
    ahead(-200, 0);               // behind the camera
    ahead(60, 0)->set_enabled(0); // switched off
    scene.collect_visible(&view);
    ASSERT_EQ(scene.visible_count(), 4);
    EXPECT_EQ(scene.visible_sector(0), near0);
    EXPECT_EQ(scene.visible_sector(1), far0);
    EXPECT_EQ(scene.visible_sector(2), near1);
    EXPECT_EQ(scene.visible_sector(3), mid1);
}

TEST_F(SceneView, SectorsBeyondTheFarPlaneAreNotVisited) {
    ahead(100, 0);
    // This box is straight ahead and enabled, so only its distance, 9000 to 9010, keeps it out.
    ahead(9000, 0); // the perspective far plane is at 8193
    scene.collect_visible(&view);
    EXPECT_EQ(scene.visible_count(), 1);
}

} // namespace
