// The mini map over small zoos on the null device: its placing and scale by the park's size, the picture's
// texels in each layer (mirrored left to right), the zoomed window, panning by drag, the zoom buttons'
// ends, the clicked cell, and the rebuild served once for a burst of requests.
#include "data/park/terrain_res.h"
#include "engine/display_preset.h"
#include "game/app/game_app.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "ui/camera/mini_map.h"
#include "ui/ui_install.h"
#include "view/drawing/view_drawing.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Packs an opaque ARGB colour as the picture stores it: rgb(255, 255, 0) is 0xFFFFFF00. The
// channels are not masked, so values must stay within 0..255. The alpha byte keeps even black
// apart from a texel that was not painted, which reads 0.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Runs the global mini_map on the null device in a scratch game folder. A test calls make_zoo,
// which also puts the zoo on screen, then mini_map.open, which paints the picture. After that it
// drives the panel with tick, click or the scripted mouse and reads its public fields. The panel,
// the zoo list and the terrain table are globals, so whatever a test changes in them has to be
// undone in TearDown.
class MiniMapTest : public ::testing::Test {
protected:
    // The backend is chosen before device_object.init so that the device comes up on the null
    // adapter. The sprites are loaded and the UI installed before the panel's init at the end.
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path game_dir = test::game_data_dir();
        for (const char* f : {"RESOURCE/INTERFAC.SET", "TEXTURE/INTERFACE/MINMAP.DDS"}) {
            // copy_file does not create missing folders, so the parent is made first.
            fs::create_directories((fs::path(dir.path()) / f).parent_path());
            fs::copy_file(game_dir / f, fs::path(dir.path()) / f);
        }
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        use_display_preset(1);
        device_object.init();
        texture_manager.init();
        overlay_2d.init();
        test::load_sprite_sets({{&minmap_sprites, "MINMAP"}});
        install_ui();
        // Grass (id 1) and sand (id 2).
        terrain_res.terrains.assign(2, TerrainInfo{});
        // Terrain ids count from 1 while this table counts from 0: entry 0 is the grass that
        // corners name with id 1.
        terrain_res.terrains[0].red = 86, terrain_res.terrains[0].green = 140, terrain_res.terrains[0].blue = 48;
        terrain_res.terrains[1].red = 220, terrain_res.terrains[1].green = 200, terrain_res.terrains[1].blue = 150;
        // The rebuild tests count ticks from a known start, so the clock is set back here and
        // again in TearDown.
        game_app.tick_count = 0;
        ASSERT_EQ(mini_map.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    // Undoes SetUp from the panel down to the device: the panel goes before its sprites, and the
    // textures before the device that holds them. The old backend returns once the device is
    // closed.
    void TearDown() override {
        mini_map.deinit();
        // The pan is put back by hand so that a test that dragged the map does not shift the
        // window of the next one.
        mini_map.pan_x = mini_map.pan_y = 0;
        game_app.tick_count = 0;
        zoo_view.zoo_id = 0;
        zoo_list.clear();
        terrain_res.terrains.clear();
        uninstall_ui();
        minmap_sprites.free();
        overlay_2d.deinit();
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
        // The scripted mouse outlives the test too; a button left down would reach the next test
        // as a drag in progress.
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
    }

    // A shown zoo of grass west and sand east, a road tile at (4, 4), a pond at (20..23, 10..13), a cage
    // with an animal at (40..49, 30..39), an empty one at (60..63, 30..33) and a blocked cell at (2, 2).
    Zoo& make_zoo(int w, int d) {
        // The zoo must be at least 64 cells wide and 40 deep, because the second cage reaches x 63
        // and the first one z 39. The 1500 by 40 park in the sampling test just meets this.
        Zoo* zoo = zoo_list.add("PARK", 1, w, d);
        EXPECT_NE(zoo, nullptr);
        // Corners outnumber cells by one in both directions, hence <=: a park of 150 by 100 cells
        // has 151 by 101 corners.
        for (int z = 0; z <= d; ++z)
            for (int x = 0; x <= w; ++x) {
                ZooCorner* c = zoo->corner(x, z);
                // The terrain id shares the flags byte with other bits, so just the masked part is
                // replaced. In a park 150 wide, corners 0..74 become grass and 75..150 sand.
                c->flags = uint8_t((c->flags & ~ZooCorner::terrain_mask) | (x < w / 2 ? 1 : 2));
                // Level ground gives each terrain one flat shade; the slope test then raises just
                // the corners it needs.
                c->height = 0.0f;
            }
        // The tile is one record; the 16 cells under it refer to it by id.
        const uint16_t road = zoo->road_tiles.create(zoo->zoo_id, 4, 4, 3);
        fill(*zoo, 4, 4, 7, 7, [&](ZooCell& c) { c.set_road_tile_id(road); });
        fill(*zoo, 20, 10, 23, 13, [](ZooCell& c) { c.set_water_kind(water_pond); });
        Cage* full = zoo->cages.create(zoo->zoo_id);
        const uint16_t animal = 7;
        // The list takes the id by address, hence the named variable. Having one entry is what
        // sets this cage apart from the empty one in the cages layer.
        full->animals.add(&animal);
        fill(*zoo, 40, 30, 49, 39, [&](ZooCell& c) { c.set_cage_id(full->id); });
        Cage* empty = zoo->cages.create(zoo->zoo_id);
        fill(*zoo, 60, 30, 63, 33, [&](ZooCell& c) { c.set_cage_id(empty->id); });
        zoo->cell(2, 2)->set_kind(cell_blocked);
        // The map follows the zoo that the view shows, so this has to be set before a test opens
        // the panel.
        zoo_view.zoo_id = int16_t(zoo->zoo_id);
        return *zoo;
    }
    // Both ends are inclusive: 4 to 7 covers four cells. The range is not checked against the
    // park's size.
    template <class F>
    static void fill(Zoo& zoo, int x1, int z1, int x2, int z2, F f) {
        for (int z = z1; z <= z2; ++z)
            for (int x = x1; x <= x2; ++x) f(*zoo.cell(x, z));
    }
    // The picture's texel of a cell (the picture is mirrored).
    static uint32_t texel_of(const Zoo& zoo, int cx, int cy) { return mini_map.image.at(zoo.width - 1 - cx, cy); }
    // A tick and a frame of the map without input.
    void tick() {
        // The pointer is parked far from the map with the button up, so the tick neither continues
        // a drag nor presses a button.
        test::hold_mouse(BUTTON_LEFT, 1000, 700, false);
        mini_map.run_process();
        mini_map.run_draw();
    }
    // Goes through the mouse rather than setting the panel's state, so a disabled button gets the
    // chance to refuse the click.
    void click(MiniMap::ButtonId id) {
        mini_map.run_process();
        test::click_button(mini_map, mini_map.buttons[id]);
    }

    test::TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
};

// ---- Placing ----

struct PlaceCase {
    const char* name;
    int width, depth;
    // Pixels per cell. Each row expects 200 divided by the park's longer side: 200 / 300 gives
    // 2/3, and 250 cells of depth become 166.67, cut to 166.
    float scale;
    int image_w, image_h; // screen pixels
    // For the 300 by 250 park, 200 - 166.67 leaves 33.33 pixels; half of that, cut to a whole
    // pixel, is the 16 in the table.
    int offset_x, offset_y;
    // The two sides are rounded up to a power of two independently: 300 by 250 needs a texture of
    // 512 by 256.
    int tex_w, tex_h;
};

class MiniMapPlace : public MiniMapTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(MiniMapPlace, ScalesAndCentresTheParkInTheArea) {
    const PlaceCase& c = GetParam();
    make_zoo(c.width, c.depth);
    mini_map.open();
    ASSERT_TRUE(mini_map.is_open);
    EXPECT_FLOAT_EQ(mini_map.scale, c.scale);
    // The cast drops the fraction, so the table holds 92 for 120 * 200 / 260 = 92.3.
    EXPECT_EQ(int(float(c.width) * mini_map.scale), c.image_w);
    EXPECT_EQ(int(float(c.depth) * mini_map.scale), c.image_h);
    EXPECT_EQ(mini_map.offset_x, c.offset_x);
    EXPECT_EQ(mini_map.offset_y, c.offset_y);
    ASSERT_NE(mini_map.map_texture, nullptr);
    EXPECT_EQ(int(mini_map.map_texture->width), c.tex_w);
    EXPECT_EQ(int(mini_map.map_texture->height), c.tex_h);
    // The picture keeps one texel per cell here, and may fill just part of the larger texture
    // checked above.
    EXPECT_EQ(mini_map.image.image_width, c.width);
    EXPECT_EQ(mini_map.image.image_height, c.depth);
}

// The names from the lambda become part of the test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, MiniMapPlace,
                         ::testing::Values(PlaceCase{"Wide300x250", 300, 250, 2.0f / 3.0f, 200, 166, 0, 16, 512, 256},
                                           PlaceCase{"Small150x100", 150, 100, 4.0f / 3.0f, 200, 133, 0, 0, 256, 128},
                                           PlaceCase{"Square240", 240, 240, 200.0f / 240.0f, 200, 200, 0, 0, 256, 256},
                                           PlaceCase{"Tall120x260", 120, 260, 200.0f / 260.0f, 92, 200, 0, 0, 128,
                                                     512}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST is enough, as texture_size is static and needs neither device nor panel.
TEST(MiniMapTextureSize, IsTheSmallestSideThatHoldsThePark) {
    // The pairs sit on both sides of the steps: 64 stays 64 and 65 goes to 128. The result has a
    // floor of 64 and a ceiling of 1024, so for a park of 2048 the picture has to be sampled.
    const int cases[][2] = {{1, 64},    {64, 64},   {65, 128},  {128, 128},  {129, 256},
                            {256, 256}, {257, 512}, {512, 512}, {513, 1024}, {2048, 1024}};
    for (const auto& c : cases) EXPECT_EQ(MiniMap::texture_size(c[0]), c[1]) << c[0];
}

// ---- The picture ----

struct TexelCase {
    const char* name;
    uint8_t layer;
    // The cell in the park's own coordinates; texel_of does the mirroring.
    int cx, cy;
    uint32_t colour;
};

class MiniMapTexel : public MiniMapTest, public ::testing::WithParamInterface<TexelCase> {};

// One zoo carries the features of every layer, so a row differs from the others just in the layer
// and the cell it reads. The flagged cells 89..93 in row 50 lie on plain sand, clear of the cages,
// the road and the pond.
TEST_P(MiniMapTexel, ColoursTheCellByTheLayer) {
    const TexelCase& c = GetParam();
    Zoo& zoo = make_zoo(150, 100);
    zoo.cell(89, 50)->set_flag(cell_animal_passable, false);
    zoo.cell(90, 50)->set_flag(cell_cage_barrier, true);
    zoo.cell(91, 50)->set_flag(cell_animal_passable, true);
    // Cells 92 and 93 carry one flag each, and both item layers read both cells. Mixing up the two
    // flags would therefore fail in either layer.
    zoo.cell(92, 50)->set_flag(cell_type_flag1, true);
    zoo.cell(93, 50)->set_flag(cell_type_flag2, true);
    // A slope rising east and south, turned away from the light.
    zoo.corner(101, 60)->height = 40.0f;
    // Cell (100, 60) now has two corners at 40 and its north-west corner still at 0, which tilts
    // it both ways.
    zoo.corner(100, 61)->height = 40.0f;
    // The layer is set before open, because opening paints the picture.
    mini_map.layer = c.layer;
    mini_map.open();
    EXPECT_EQ(texel_of(zoo, c.cx, c.cy), c.colour);
}

// Flat ground expects about 0.746 of the terrain's colour with the fraction dropped: sand's 220,
// 200, 150 become 164, 149, 111. The slope expects 0.4 of it: 88, 80, 60. In the other layers red
// marks a hit or a closed cell and green a free one. "Dry" reads a road cell, which shows that
// roads are not drawn in the water layer.
INSTANTIATE_TEST_SUITE_P(
    Layers, MiniMapTexel,
    ::testing::Values(TexelCase{"FlatGrass", MiniMap::layer_normal, 10, 50, rgb(64, 104, 35)},
                      TexelCase{"FlatSand", MiniMap::layer_normal, 120, 50, rgb(164, 149, 111)},
                      TexelCase{"ShadedSlope", MiniMap::layer_normal, 100, 60, rgb(88, 80, 60)},
                      TexelCase{"Blocked", MiniMap::layer_normal, 2, 2, rgb(128, 0, 0)},
                      TexelCase{"Road", MiniMap::layer_normal, 5, 6, rgb(255, 255, 0)},
                      TexelCase{"Pond", MiniMap::layer_normal, 21, 12, rgb(0, 155, 255)},
                      TexelCase{"CageWithAnimals", MiniMap::layer_cages, 45, 35, rgb(218, 87, 24)},
                      TexelCase{"EmptyCage", MiniMap::layer_cages, 61, 31, rgb(216, 164, 25)},
                      TexelCase{"Barrier", MiniMap::layer_cages, 90, 50, rgb(97, 66, 13)},
                      TexelCase{"AnimalPassable", MiniMap::layer_cages, 91, 50, rgb(81, 201, 65)},
                      TexelCase{"Closed", MiniMap::layer_cages, 89, 50, rgb(255, 0, 0)},
                      TexelCase{"VisitorItem", MiniMap::layer_visitor_items, 92, 50, rgb(255, 0, 0)},
                      TexelCase{"NoVisitorItem", MiniMap::layer_visitor_items, 93, 50, rgb(81, 201, 65)},
                      TexelCase{"AnimalItem", MiniMap::layer_animal_items, 93, 50, rgb(255, 0, 0)},
                      TexelCase{"NoAnimalItem", MiniMap::layer_animal_items, 92, 50, rgb(81, 201, 65)},
                      TexelCase{"Water", MiniMap::layer_water, 22, 11, rgb(0, 155, 255)},
                      TexelCase{"Dry", MiniMap::layer_water, 5, 6, rgb(81, 201, 65)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniMapTest, MirrorsTheParkLeftToRight) {
    Zoo& zoo = make_zoo(150, 100);
    mini_map.open();
    // The road at x 4..7 lies in texels 142..145; the west (grass) half on the right of the picture.
    EXPECT_EQ(mini_map.image.at(143, 5), rgb(255, 255, 0));
    // Without mirroring the road would show here, at its own cell numbers.
    EXPECT_NE(mini_map.image.at(5, 5), rgb(255, 255, 0));
    // Texel 149 is cell 0, since 150 - 1 - 149 = 0.
    EXPECT_EQ(mini_map.image.at(149, 50), rgb(64, 104, 35));
    EXPECT_EQ(mini_map.image.at(0, 50), rgb(164, 149, 111));
    // Nothing is written outside the park's texels.
    EXPECT_EQ(mini_map.image.at(150, 5), 0u);
    // The texture is 256 by 128, so column 150 and row 100 exist but lie past the picture; they
    // must stay 0.
    EXPECT_EQ(mini_map.image.at(5, 100), 0u);
    (void)zoo;
}

TEST_F(MiniMapTest, SamplesAParkWiderThanTheLargestTexture) {
    Zoo& zoo = make_zoo(1500, 40);
    // With 1500 cells on 1024 texels, one texel stands for about 1.46 cells. The pool is 100 cells
    // wide, about 68 texels, so the edge texel falls inside it whichever cell is sampled.
    fill(zoo, 1400, 0, 1499, 39, [](ZooCell& c) { c.set_water_kind(water_pool); });
    mini_map.open();
    EXPECT_EQ(mini_map.image.tex_width, 1024);
    EXPECT_EQ(mini_map.image.image_width, 1024);
    // The depth fits, so it is not sampled: the two directions are scaled separately.
    EXPECT_EQ(mini_map.image.image_height, 40);
    ASSERT_NE(mini_map.map_texture, nullptr);
    EXPECT_EQ(int(mini_map.map_texture->width), 1024);
    // The east pool is the left edge of the mirrored picture; the west grass its right edge.
    EXPECT_EQ(mini_map.image.at(0, 20), rgb(0, 155, 255));
    EXPECT_EQ(mini_map.image.at(1023, 20), rgb(64, 104, 35));

    // A device with a smaller limit: the picture takes the device's side.
    MiniMapImage small;
    // paint is static and takes the limit as an argument, so it fills a local image without
    // touching the panel. At 256 texels one stands for about 5.9 cells.
    MiniMap::paint(zoo, MiniMap::layer_water, small, 256);
    EXPECT_EQ(small.tex_width, 256);
    EXPECT_EQ(small.image_width, 256);
    EXPECT_EQ(small.at(0, 20), rgb(0, 155, 255));
    EXPECT_EQ(small.at(255, 20), rgb(81, 201, 65));
}

// ---- Window, zoom and pan ----

TEST_F(MiniMapTest, ZoomThreeShowsAThirdAndADragPansByCells) {
    // A side of 240 divides evenly: at level 3 the window is 240 / 3 = 80 cells wide and, centred,
    // starts at (240 - 80) / 2 = 80.
    make_zoo(240, 240);
    mini_map.open();
    tick();
    click(MiniMap::zoom_in_button);
    tick();
    click(MiniMap::zoom_in_button);
    tick();
    ASSERT_EQ(mini_map.zoom_level, 3);
    int32_t w = 0, h = 0;
    mini_map.compute_window(w, h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(mini_map.window_x, 80);
    EXPECT_EQ(mini_map.window_y, 80);

    // A drag 30 pixels to the right and 30 up moves the window 10 cells left and 10 down.
    test::press_left(100, 100);
    mini_map.run_detect(0);
    test::hold_left_at(130, 70);
    mini_map.run_detect(0);
    // The pan is the drag in pixels divided by the zoom level, 30 / 3 = 10. The drawing scale
    // plays no part; with it the result would be 30 / 2.5 = 12.
    EXPECT_EQ(mini_map.pan_x, -10);
    EXPECT_EQ(mini_map.pan_y, 10);
    mini_map.compute_window(w, h);
    // The window's x counts columns of the mirrored picture, not park cells, so a drag to the
    // right lowers it.
    EXPECT_EQ(mini_map.window_x, 70);
    EXPECT_EQ(mini_map.window_y, 90);

    // Dragged far past the corner the window stops at the map's sides.
    for (int k = 0; k < 3; ++k) {
        // Releasing and processing first ends the previous drag, so the next press starts a new
        // one.
        test::hold_mouse(BUTTON_LEFT, 130, 70, false);
        mini_map.run_process();
        test::press_left(20, 200);
        mini_map.run_detect(0);
        test::hold_left_at(206, 11);
        mini_map.run_detect(0);
    }
    mini_map.compute_window(w, h);
    // One drag adds 62 cells left and 63 down, so three go well beyond the 80 cells available on
    // either side. The window ends at 80 - 80 = 0 and 80 + 80 = 160, its last full position in
    // 240.
    EXPECT_EQ(mini_map.window_x, 0);
    EXPECT_EQ(mini_map.window_y, 160);

    // Back at level 1 the pan is gone and the window is the whole map.
    tick();
    click(MiniMap::zoom_out_button);
    tick();
    click(MiniMap::zoom_out_button);
    tick();
    EXPECT_EQ(mini_map.zoom_level, 1);
    EXPECT_EQ(mini_map.pan_x, 0);
    EXPECT_EQ(mini_map.pan_y, 0);
    mini_map.compute_window(w, h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(mini_map.window_x, 0);
    EXPECT_EQ(mini_map.window_y, 0);
}

TEST_F(MiniMapTest, TheZoomButtonsAreDisabledAtTheirEnds) {
    make_zoo(150, 100);
    mini_map.open();
    const struct {
        int level;
        bool in, out;
    } rows[] = {{1, true, false}, {2, true, true}, {3, false, true}};
    for (const auto& r : rows) {
        // The level is written directly; the tick then has to bring both buttons' enabled states
        // into line with it.
        mini_map.zoom_level = uint16_t(r.level);
        tick();
        EXPECT_EQ(mini_map.buttons[MiniMap::zoom_in_button].enabled != 0, r.in) << r.level;
        EXPECT_EQ(mini_map.buttons[MiniMap::zoom_out_button].enabled != 0, r.out) << r.level;
    }
    // A click on the disabled zoom-out button at level 1 changes nothing.
    mini_map.zoom_level = 1;
    // The loop ended at level 3 with zoom-out enabled, so a tick must disable the button before
    // the click is tried.
    tick();
    click(MiniMap::zoom_out_button);
    EXPECT_EQ(mini_map.zoom_level, 1);
}

TEST_F(MiniMapTest, ALayerButtonShowsItsLayerPressed) {
    Zoo& zoo = make_zoo(150, 100);
    mini_map.open();
    tick();
    click(MiniMap::water_button);
    tick();
    EXPECT_EQ(mini_map.layer, MiniMap::layer_water);
    EXPECT_EQ(texel_of(zoo, 5, 6), rgb(81, 201, 65));
    // The layer buttons behave as a group with one pressed at a time. The loop relies on their ids
    // being consecutive from normal_button to water_button.
    for (int i = MiniMap::normal_button; i <= MiniMap::water_button; ++i)
        EXPECT_EQ(mini_map.buttons[i].pressed, i == MiniMap::water_button ? 1 : 0) << i;
}

// A click's cell: the picture is mirrored, so the right edge is x near 0.
TEST_F(MiniMapTest, AClickNamesTheMirroredCell) {
    make_zoo(150, 100);
    mini_map.open();
    // The expected cells follow from 0.75 cells a pixel and an area starting at (8, 10). For 206
    // that is 198 * 0.75 = 148.5, cut to 148, and 150 - 148 = 2. For y 76 it is 66 * 0.75 = 49.5,
    // cut to 49.
    const struct {
        int xp, yp;
        bool inside;
        int cx, cy;
    } rows[] = {
        {206, 11, true, 2, 0},   // the top-right corner: the park's west edge
        {9, 11, true, 150, 0},   // the top-left corner: its east edge
        {108, 76, true, 75, 49}, // the middle
        {8, 50, false, 0, 0},    // on the area's edge
        {100, 209, false, 0, 0}, // below it
    };
    for (const auto& r : rows) {
        int32_t cx = -1, cy = -1;
        EXPECT_EQ(mini_map.click_cell(r.xp, r.yp, cx, cy), r.inside) << r.xp << "," << r.yp;
        if (!r.inside) continue;
        EXPECT_EQ(cx, r.cx) << r.xp << "," << r.yp;
        EXPECT_EQ(cy, r.cy) << r.xp << "," << r.yp;
    }
    // Zoomed to level 3 and panned: the window's share of the park.
    mini_map.zoom_level = 3;
    // The window is 50 cells wide and centred at 50, so a pan of -20 is within its limits and
    // moves the start to 30.
    mini_map.pan_x = -20;
    mini_map.clamp_pan();
    int32_t cx = -1, cy = -1;
    ASSERT_TRUE(mini_map.click_cell(206, 11, cx, cy));
    // At level 3 a pixel is 0.25 cells, so 198 pixels are 49 whole cells. These and the window's
    // start of 30 are both taken from the mirrored right end: 71.
    EXPECT_EQ(cx, 150 - 49 - 30);
    EXPECT_EQ(cy, 33);
}

// ---- Rebuilds ----

TEST_F(MiniMapTest, RequestsWithinFiveTicksBuildOnce) {
    Zoo& zoo = make_zoo(150, 100);
    // Starting at tick 1 keeps the opening clear of tick 5, where the pending request is expected
    // to be served.
    game_app.tick_count = 1;
    mini_map.open();
    mini_map.run_process();
    // The test compares against this count, so it does not matter how many builds opening took.
    const uint32_t opened = mini_map.build_count;
    mini_map.rebuild_requested = 1;
    zoo.cell(30, 30)->set_water_kind(water_pond);
    for (uint32_t t = 2; t <= 4; ++t) {
        game_app.tick_count = t;
        mini_map.rebuild_requested = 1;
        mini_map.run_process();
    }
    EXPECT_EQ(mini_map.build_count, opened);
    // The pond is already in the zoo but the picture is still the old one, which proves that the
    // requests were held back.
    EXPECT_NE(texel_of(zoo, 30, 30), rgb(0, 155, 255));
    game_app.tick_count = 5;
    mini_map.run_process();
    EXPECT_EQ(mini_map.build_count, opened + 1);
    EXPECT_EQ(mini_map.rebuild_requested, 0);
    EXPECT_EQ(texel_of(zoo, 30, 30), rgb(0, 155, 255));
    // Tick 10 could serve a request too, but the build at tick 5 cleared the flag, so nothing is
    // built.
    game_app.tick_count = 10;
    mini_map.run_process();
    EXPECT_EQ(mini_map.build_count, opened + 1);
}

TEST_F(MiniMapTest, TheParkAsksForARebuild) {
    Zoo& zoo = make_zoo(150, 100);
    ViewDrawingSide drawing;
    ViewParkSide park;
    // Captureless lambdas convert to plain function pointers. They share one signature, so every
    // row receives both view sides and uses what it needs.
    const struct {
        const char* name;
        void (*send)(Zoo&, ViewDrawingSide&, ViewParkSide&);
    } rows[] = {
        {"terrain stroke",
         [](Zoo& z, ViewDrawingSide& d, ViewParkSide&) {
             d.invalidate_area(z, {4, 4, 9, 9}, 3, 0);
         }},
        {"item removed", [](Zoo&, ViewDrawingSide&, ViewParkSide& p) { p.item_removed_panels(12, 3); }},
        {"unit added", [](Zoo&, ViewDrawingSide&, ViewParkSide& p) { p.unit_added(UnitKind::animal); }},
        {"unit removed", [](Zoo&, ViewDrawingSide&, ViewParkSide& p) { p.unit_removed(9, UnitKind::animal, false); }},
    };
    for (const auto& r : rows) {
        // Cleared for each row, so that a request left by the row before cannot make this one
        // pass. The map stays closed throughout; the request is recorded all the same.
        mini_map.rebuild_requested = 0;
        r.send(zoo, drawing, park);
        EXPECT_EQ(mini_map.rebuild_requested, 1) << r.name;
    }
}

TEST_F(MiniMapTest, AnotherZooOnScreenRebuildsTheMap) {
    make_zoo(150, 100);
    mini_map.open();
    // Processing at tick 5 settles what opening may have left pending, so the count taken next is
    // a steady baseline.
    game_app.tick_count = 5;
    mini_map.run_process();
    const uint32_t before = mini_map.build_count;
    Zoo* other = zoo_list.add("PARK", 1, 64, 64);
    ASSERT_NE(other, nullptr);
    // No rebuild is requested by hand: the changed id alone must make the map switch zoos and
    // repaint.
    zoo_view.zoo_id = int16_t(other->zoo_id);
    game_app.tick_count = 10;
    mini_map.run_process();
    EXPECT_EQ(mini_map.build_count, before + 1);
    EXPECT_EQ(mini_map.zoo, other);
    EXPECT_EQ(mini_map.image.image_width, 64);
}

} // namespace
