// The demo game's park-view settings and pictures: the starting camera and its tuning, the clip planes and
// the fog the view reads, and the atlas pages of the ground with their sprite tables.
#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/sprite_set.h"
#include "platform/fs.h"
#include "render3d/scene/view3d.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/data/null_drawing.h"
#include "tests/support/platform/test_env.h"
#include "view/drawing/park_meshes.h"
#include "view/drawing/terrain_mesh.h"
#include "view/park_camera.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ViewContent, TheViewStartsFromTheDemoCamera) {
    test::GameDataRoot root;
    test::NullDrawing drawing;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    zoo_view.init();
    // About 35 degrees down onto the entrance, from the south-east (the eye at larger x and z).
    EXPECT_NEAR(zoo_view.def_cam->pitch, 35.0f * 3.14159265f / 180.0f, 0.02f);
    CameraEye eye = Camera::from_orbit(*zoo_view.def_cam);
    EXPECT_GT(eye.eye.x, eye.look_at.x);
    EXPECT_GT(eye.eye.y, eye.look_at.y);
    EXPECT_GT(zoo_view.view->perspective_far, zoo_view.view->near_plane);
    EXPECT_EQ(game_play_res.get_int("VIEW3D", "FOGENABL"), 1);
    EXPECT_GT(zoo_view.first_person_draw_dist, 0.0f);
    zoo_view.deinit();
    game_play_res.release();
}

TEST(ViewContent, TheCameraScrollsAboutAScreenASecondWithinItsLimits) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    const CameraMouseTuning& mouse = mouse_tuning();
    const CameraLimitTuning& limits = limit_tuning();
    const float distance = game_play_res.get_float("DEF_CAM", "cam_dist");
    // Edge scrolling held for a second at the starting distance: 49 steps of 0.000017 per ms and speed unit.
    const float speed =
        std::pow(distance, mouse.edge_distance) * mouse.edge_factor * std::pow(1000.0f, mouse.edge_accel) +
        mouse.edge_term;
    const float per_second = 49.0f * 1000.0f * speed * 0.000017f;
    const float screen_width = 2.0f * distance * limits.fov_tangent;
    EXPECT_GT(per_second, 0.5f * screen_width);
    EXPECT_LT(per_second, 2.0f * screen_width);
    // It starts gently: the first frame moves less than a tenth of that second's way.
    EXPECT_LT(49.0f * 30.0f * (std::pow(distance, mouse.edge_distance) * mouse.edge_factor + mouse.edge_term) *
                  0.000017f,
              0.1f * per_second);
    EXPECT_NEAR(limits.min_pitch, 15.0f * 0.01745329f, 1e-4f);
    EXPECT_NEAR(limits.max_pitch, 80.0f * 0.01745329f, 1e-4f);
    EXPECT_LT(limits.min_distance, distance);
    EXPECT_GT(limits.max_distance, distance);
    camera_mouse_tuning = CameraMouseTuning();
    camera_limit_tuning = CameraLimitTuning();
    game_play_res.release();
}

TEST(ViewContent, TheFenceTrackAndWaterReflectionHaveTheirPictures) {
    test::GameDataRoot root;
    char fence[park_mesh_name_size], track[park_mesh_name_size];
    ItemInfo wood{};
    std::strcpy(wood.name, "WOOD_1"); // the demo's fence section
    fence_texture_name(wood, 0, fence);
    track_texture_name("RAIL_STATION", track); // the station's model
    for (std::string f : {std::string("ITEMS\\") + fence, std::string("ITEMS\\") + track, std::string("ITEMS\\GLASS_I"),
                          std::string("WATER\\spheremap")})
        EXPECT_TRUE(Misc::file_exists(("TEXTURE\\" + f + ".DDS").c_str())) << f;
}

TEST(ViewContent, TheGroundPathsCausticsAndSunHaveTheirPictures) {
    test::GameDataRoot root;
    std::vector<std::string> files = {"TERRAIN\\RoadAll", "TERRAIN\\DirtRoad", "TERRAIN\\Dirty", "SKY\\sun01"};
    for (int k = 1; k <= 4; ++k) files.push_back("TERRAIN\\MASK" + std::to_string(k));
    for (int k = 1; k <= 3; ++k) files.push_back("TERRAIN\\Dirty" + std::to_string(k));
    for (const char* light : {"caustf", "caustv"})
        for (int k = 0; k < 32; ++k)
            files.push_back(std::string("WATER\\") + light + (k < 10 ? "0" : "") + std::to_string(k));
    for (const std::string& f : files) EXPECT_TRUE(Misc::file_exists(("TEXTURE\\" + f + ".DDS").c_str())) << f;
}

// Width and height of a DDS file of the game folder; 0 when it cannot be read.
std::pair<uint32_t, uint32_t> dds_size(const std::string& game_path) {
    uint8_t head[20] = {};
    uint32_t got = 0;
    int f = platform::fs_open_read(game_path.c_str());
    if (f < 0) return {0, 0};
    platform::fs_read(f, head, sizeof head, &got);
    platform::fs_close(f);
    if (got != sizeof head || std::memcmp(head, "DDS ", 4) != 0) return {0, 0};
    auto le = [&](int at) {
        return uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 |
               uint32_t(head[at + 3]) << 24;
    };
    return {le(16), le(12)};
}

class GroundAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        test::with_std_set([] {
            terrain_res.init();
            road_res.init();
        });
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        terrain_a_sprites.load("TERRAINA");
        terrain_b_sprites.load("TERRAINB");
        road_sprites.load("ROADALL");
        dirt_sprites.load("DIRTROAD");
        mask_sprites.load("MASKALL");
        resource_set_list.close_set();
        resource_set_list.deinit();
    }
    void TearDown() override {
        road_sprites.free();
        dirt_sprites.free();
        mask_sprites.free();
        terrain_a_sprites.free();
        terrain_b_sprites.free();
        road_res.deinit();
        terrain_res.deinit();
    }
    // The sprite is a 256-texel cell (a 248-texel picture in its border) on a page of that size.
    static void expect_cell_on_page(const SpriteEntry* e, const char* name, uint32_t page) {
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(dds_size(std::string("TEXTURE\\TERRAIN\\") + e->texture_name + ".DDS"), std::pair(page, page))
            << name << " on " << e->texture_name;
        EXPECT_EQ(e->right - e->left + 1, 256) << name;
        EXPECT_EQ(e->bottom - e->top + 1, 256) << name;
        EXPECT_EQ(e->left % 256, 0) << name;
        EXPECT_EQ(e->top % 256, 0) << name;
        EXPECT_LE(e->right, page - 1) << name;
        EXPECT_LE(e->bottom, page - 1) << name;
    }
    test::GameDataRoot root;
};

TEST_F(GroundAtlas, EveryTerrainHasItsTileOnA1024Page) {
    ASSERT_GT(terrain_res.terrain_count(), 0);
    for (int i = 1; i <= terrain_res.terrain_count(); ++i) {
        TerrainInfo& t = *terrain_res.get_terrain(i);
        EXPECT_NE(t.tile_name[0], 0) << t.code;
        expect_cell_on_page(t.get_sprite(), t.code, 1024);
        // An even size value starts every repeat on a cell's edge, so a cell's coordinates stay in its tile.
        EXPECT_EQ(t.span_x % 2, 0) << t.code;
        EXPECT_EQ(t.span_y % 2, 0) << t.code;
    }
}

TEST_F(GroundAtlas, EveryRoadMaskAndWornPatchHasItsSprite) {
    ASSERT_GT(road_res.count(), 0);
    for (int i = 1; i <= road_res.count(); ++i)
        expect_cell_on_page(road_sprites.find(road_res.get(i)->code), road_res.get(i)->code, 1024);
    for (const char* name : {"MASK1", "MASK2", "MASK3", "MASK4"})
        expect_cell_on_page(mask_sprites.find(name), name, 512);
    for (const char* name : {"Dirty", "Dirty1", "Dirty2", "Dirty3"})
        expect_cell_on_page(dirt_sprites.find(name), name, 512);
}

} // namespace

namespace {

// The removal question and the questions that name an animal or a staff member are worded in the basic
// text table, the names passed as its two arguments; the question's icon is on the interface's icon page.
TEST(ViewContent, TheQuestionsAndTheirIconAreInTheGame) {
    test::GameDataRoot root;
    ASSERT_TRUE(t_basic.load("RESOURCE\\T_BASIC.TXR"));
    EXPECT_STRNE(t_basic.get_in_section("ZOOVIEW", 3), "");
    for (int number : {1, 2}) {
        const std::string text = t_basic.get_in_section("ZOOVIEW", number, "First", "%s%n");
        EXPECT_NE(text.find("First"), std::string::npos) << number;
        EXPECT_NE(text.find("%s%n"), std::string::npos) << number << ": a name is shown as it is, never as a format";
    }
    t_basic.free();

    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("INTERFAC"));
    SpriteSet icons;
    icons.load("ICONS");
    resource_set_list.close_set();
    resource_set_list.deinit();
    const SpriteEntry* question = icons.find("i_que");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dds_size(std::string("TEXTURE\\ICONS\\") + question->texture_name + ".DDS"), std::pair(256u, 256u));
}

} // namespace
