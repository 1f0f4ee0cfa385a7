// Items to stand on: the collision copy of the walkable model placed, turned and raised with the item, the
// height of its surface under a point, and the demo boardwalk.
#include "world/items/walkable_item.h"

#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/textures/texture_manager.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/render3d/plain_meshes.h"
#include "world/items/item_array.h"
#include "world/items/item_factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int16_t ramp_info = 1, bare_info = 2;
constexpr float untouched = -12345.0f;

// A 1 x 2 item whose walkable model is a ramp over its footprint: 32 wide (x), 64 long (y), rising from 0
// at y = -32 to 32 at y = +32, so that every heading gives other heights.
class WalkableItems : public ::testing::Test {
protected:
    void SetUp() override {
        model_res.init_records(1);
        const Vec3 corners[4] = {{-16, -32, 0}, {16, -32, 0}, {16, 32, 32}, {-16, 32, 32}};
        auto* handle = new ModelHandle;
        handle->create_from_mesh(test::quad(corners, {0, -0.7071f, 0.7071f}, 0xFFA08060, 0), nullptr);
        model_res.get(1)->engine_model = handle;

        const test::ItemCatalogueBuilder catalogue(200, 2);
        for (int16_t i : {ramp_info, bare_info}) catalogue.item(i, "", 0, item_type_path_piece, 1, 2);
        item_res.get_item_info(ramp_info)->walkable_model = 1;
    }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        model_res.deinit();
    }

    WalkableItem& place(int16_t info, uint8_t orientation, float height) {
        Item* it = item_array.item(item_array.add(0, info, orientation, 4, 4));
        EXPECT_NE(it, nullptr);
        WalkableItem& w = *it->as_walkable_item();
        w.z = height;
        w.reseat(); // no map: the height stays, the mesh follows it
        return w;
    }
};

TEST_F(WalkableItems, NoMeshBeforeTheFirstReseat) {
    WalkableItem fresh;
    EXPECT_EQ(fresh.collision_mesh(), nullptr);
    float h = untouched;
    EXPECT_FALSE(fresh.height_at(0.0f, 0.0f, h));
    EXPECT_EQ(h, untouched);
}

TEST_F(WalkableItems, RecordWithoutAWalkableModelMakesNoMesh) {
    Item* it = item_array.item(item_array.add(0, bare_info, 0, 4, 4));
    EXPECT_EQ(item_kind_for(*it->info()), ItemKind::plain);
    WalkableItem own;
    own.set_up(0, bare_info, 0, 4, 4);
    EXPECT_EQ(own.collision_mesh(), nullptr);
}

struct ProbeCase {
    const char* label;
    uint8_t orientation;
    float x, y;
};

class WalkableProbe : public WalkableItems, public ::testing::WithParamInterface<ProbeCase> {};

// The footprint's centre is (144, 160) for headings 0 and 4 (cells 4, 4..5) and (160, 144) for 2 and 6
// (cells 4..5, 4). A world point maps back into the model by the opposite turn about that centre.
TEST_P(WalkableProbe, HitsTheTurnedSurfaceAtItsHeightAndMissesBesideIt) {
    const ProbeCase& c = GetParam();
    WalkableItem& w = place(ramp_info, c.orientation, 50.0f);
    const bool along_y = c.orientation == 0 || c.orientation == 4;
    const float cx = along_y ? 144.0f : 160.0f, cy = along_y ? 160.0f : 144.0f;
    const double turn = -c.orientation * 3.14159265358979 / 4.0;
    const double lx = std::cos(turn) * (c.x - cx) - std::sin(turn) * (c.y - cy);
    const double ly = std::sin(turn) * (c.x - cx) + std::cos(turn) * (c.y - cy);
    const bool inside = std::fabs(lx) < 16.0 && std::fabs(ly) < 32.0;

    float h = untouched;
    EXPECT_EQ(w.height_at(c.x, c.y, h), inside);
    if (inside) EXPECT_NEAR(h, 50.0 + (ly + 32.0) / 2.0, 1e-3);
    else EXPECT_EQ(h, untouched);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalkableProbe,
    ::testing::Values(ProbeCase{"Heading0Low", 0, 144.0f, 140.0f}, ProbeCase{"Heading0High", 0, 150.0f, 185.0f},
                      ProbeCase{"Heading0Beside", 0, 180.0f, 150.0f}, ProbeCase{"Heading4Low", 4, 144.0f, 140.0f},
                      ProbeCase{"Heading4High", 4, 150.0f, 185.0f}, ProbeCase{"Heading4Past", 4, 144.0f, 200.0f},
                      ProbeCase{"Heading2Left", 2, 140.0f, 150.0f}, ProbeCase{"Heading2Right", 2, 185.0f, 140.0f},
                      ProbeCase{"Heading2Beside", 2, 150.0f, 180.0f}, ProbeCase{"Heading6Left", 6, 140.0f, 150.0f},
                      ProbeCase{"Heading6Right", 6, 185.0f, 140.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(WalkableItems, MeshFollowsTheItemsHeightAndGoesWithItsRelease) {
    WalkableItem& w = place(ramp_info, 0, 0.0f);
    float h = 0.0f;
    ASSERT_TRUE(w.height_at(144.0f, 160.0f, h));
    EXPECT_NEAR(h, 16.0f, 1e-3);
    w.z = 100.0f;
    w.reseat();
    ASSERT_TRUE(w.height_at(144.0f, 160.0f, h));
    EXPECT_NEAR(h, 116.0f, 1e-3);
    w.release();
    EXPECT_EQ(w.collision_mesh(), nullptr);
    EXPECT_FALSE(w.height_at(144.0f, 160.0f, h));
    w.release(); // twice is harmless
}

TEST_F(WalkableItems, LoadedItemGetsItsMeshBackWhenAdded) {
    WalkableItem loaded;
    loaded.info_index = ramp_info;
    loaded.x = 4, loaded.y = 4, loaded.x2 = 4, loaded.y2 = 5;
    loaded.z = 10.0f;
    loaded.after_add();
    float h = 0.0f;
    ASSERT_TRUE(loaded.height_at(144.0f, 160.0f, h));
    EXPECT_NEAR(h, 26.0f, 1e-3);
}

// The demo boardwalk: its record names the deck's surface model, and units stand on the deck at 12.
// The model's textures are loaded with it, so the null device and the texture manager run.
class DemoBoardwalk : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        root = std::make_unique<test::GameDataRoot>();
        texture_manager.init();
    }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        model_res.deinit();
        texture_manager.deinit();
        root.reset();
        DeviceObjectFixture::TearDown();
    }
    std::unique_ptr<test::GameDataRoot> root;
};

TEST_F(DemoBoardwalk, UnitsStandOnItsDeck) {
    // The catalogue knows the deck's surface model (the rest of MODEL\ is not needed here).
    model_res.add_file("MODEL\\ITEM\\", "BOARDWALK_W", 0);
    model_res.sort();
    test::with_std_set([] { item_res.init(); });
    const int16_t info = static_cast<int16_t>(item_res.find_item_info("BOARDWALK"));
    ASSERT_GT(info, 0);
    EXPECT_EQ(item_res.get_item_info(info)->walkable_model, 1);
    EXPECT_EQ(item_kind_for(*item_res.get_item_info(info)), ItemKind::walkable_item);
    Item* it = item_array.item(item_array.add(0, info, 2, 3, 3)); // cells 3..4 by 3
    ASSERT_NE(it->as_walkable_item(), nullptr);
    float h = 0.0f;
    EXPECT_TRUE(it->as_walkable_item()->height_at(150.0f, 110.0f, h));
    EXPECT_NEAR(h, 12.0f, 1e-3);
    EXPECT_FALSE(it->as_walkable_item()->height_at(150.0f, 140.0f, h));
}

} // namespace
