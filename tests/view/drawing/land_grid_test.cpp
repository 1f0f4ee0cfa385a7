// The land grid: one quad per cell of a block in a sector of its own, coloured and marked by the grid mode
// or the terrain editor's check boxes, fading out toward the shown radius; the park view builds the grids
// of the blocks near the camera and releases the others.
#include "view/drawing/land_grid.h"

#include "render3d/camera.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/view/view_fixture.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/nature/dynamic_grass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Builds grids straight on the blocks of a 40 by 36 cell zoo. Tests change cells, mode or brush
// first and call update afterwards, because the mesh takes its heights, colours and marks from the
// state at that moment.
class LandGrid : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        load_gameplay(default_view3d, {{"UVISITOR", "{UVISITOR}\r\n[SteaSSMD] 3.0\r\n"}});
        add_terrains();
        // Blocks are 32 cells a side, so this size gives four: a full one, two cut short on one
        // side, and the corner block of 8 by 4 cells.
        zoo = &add_zoo(40, 36);
        d = &drawing_of(*zoo);
        for (int x = 0; x < 40; ++x)
            for (int z = 0; z < 36; ++z) {
                // Each cell starts passable in all three ways, so a mark in a test comes from what
                // that test changes and not from the starting state.
                ZooCell* c = zoo->cell(x, z);
                c->set_human_passable(true);
                c->set_flag(cell_animal_passable | cell_animal_passable2, true);
            }
    }
    void TearDown() override {
        // The mode bits and the brush are globals; left set, they would change the marks in the
        // next test.
        zoo_view.view_flags2 = 0;
        terrain_brush = TerrainBrush{};
        ViewFixture::TearDown();
    }
    // The mode sits above bit 0, so mode 6 is stored as 12 and bit 0 stays clear.
    void set_mode(int m) { zoo_view.view_flags2 = static_cast<uint8_t>(m * 2); }
    // Updates the first block seen from straight above cell (0, 0) with a radius covering the whole block.
    void update(TerrainBlock& b) { update_land_grid(b, items, {0.0f, 0.0f, 0.0f}, 100000.0f); }
    // Needs a built grid: the mesh pointer is null before the first update and after a release.
    static const UnlitVertex& vertex(const TerrainBlock& b, int i) {
        return static_cast<const UnlitVertex*>(b.grid_mesh->get_vertices())[i];
    }
    // The first vertex of cell (x, z) of the block.
    static int cell_vertex(const TerrainBlock& b, int x, int z) {
        // Four vertices per cell, with x as the outer loop. In the corner block (x from 32, z
        // 32..35) cell (39, 35) starts at 4 * (7 * 4 + 3) = 124, so its last vertex is 127 of
        // 0..127.
        return 4 * ((x - b.x1) * (b.z2 - b.z1 + 1) + (z - b.z1));
    }
    // A mark shows in the texture coordinates: the first vertex of a marked cell has u at 0.5.
    static bool marked(const TerrainBlock& b, int x, int z) { return vertex(b, cell_vertex(b, x, z)).u == 0.5f; }
    static uint32_t colour(const TerrainBlock& b, int x, int z) { return vertex(b, cell_vertex(b, x, z)).colour; }
    bool in_scene(const Sector* s) const {
        // Scene sectors are numbered from 1, so the loop includes sector_count itself.
        for (int32_t n = 1; n <= d->scene->sector_count(); ++n)
            if (d->scene->get_sector(n) == s) return true;
        return false;
    }

    Zoo* zoo = nullptr;
    ZooDrawing* d = nullptr;
    // Empty unless a test fills it. The update may reorder it, so a test must not count on the
    // order it put in.
    std::vector<Item*> items;
};

TEST_F(LandGrid, ABlockAtTheMapEdgeGetsAGridOfItsOwnSize) {
    ASSERT_EQ(d->blocks.size(), 4u);
    TerrainBlock& corner = d->blocks[3]; // cells 32..39 × 32..35
    // Raised before the update, since the heights are read while the grid is built. Cells (32, 32)
    // and (33, 32) share this corner, so both must show 40 + 3 = 43 there.
    zoo->corner(33, 32)->height = 40.0f;
    update(corner);
    ASSERT_NE(corner.grid_mesh, nullptr);
    ASSERT_NE(corner.grid_sector, nullptr);
    EXPECT_TRUE(in_scene(corner.grid_sector));
    EXPECT_EQ(corner.grid_sector->mesh, corner.grid_mesh);
    EXPECT_EQ(corner.grid_mesh->get_vertex_count(), 8 * 4 * 4);
    EXPECT_EQ(corner.grid_mesh->get_triangle_count(), 8 * 4 * 2);
    // x outer, z inner; heights are the corners' plus 3.
    const UnlitVertex& last = vertex(corner, cell_vertex(corner, 39, 35) + 3);
    // The far corner of the last cell lies on the map's edge, at 40 and 36 cells of 32 units.
    // Position x and y are the ground plane and z is the height.
    EXPECT_EQ(last.position.x, 40 * 32.0f);
    EXPECT_EQ(last.position.y, 36 * 32.0f);
    EXPECT_EQ(last.position.z, 3.0f);
    EXPECT_EQ(vertex(corner, cell_vertex(corner, 32, 32) + 1).position.z, 43.0f);
    EXPECT_EQ(vertex(corner, cell_vertex(corner, 33, 32)).position.z, 43.0f);
    const Material& m = corner.grid_mesh->materials[0];
    EXPECT_EQ(m.blend_mode, 6u);
    EXPECT_EQ(m.pass, 2u);
    EXPECT_EQ(m.texture_mode, 0x20000u);
}

TEST_F(LandGrid, TheDiagonalFollowsTheCellsParity) {
    TerrainBlock& b = d->blocks[0];
    build_land_grid(b);
    ASSERT_NE(b.grid_mesh, nullptr);
    // Every triangle keeps its cell's vertices; an even cell (0, 0) splits along b..b+3, an odd one (0, 1)
    // along b+1..b+2: each triangle of an even cell holds both b and b+3.
    const uint16_t* t = b.grid_mesh->get_triangles();
    // Cell (0, 0) owns vertices 0..3 and cell (0, 1) owns 4..7, so the diagonals to look for are 0
    // to 3 and 5 to 6. Both triangles of a cell contain its diagonal, which is why each count must
    // be 2.
    int even_cell_diagonals = 0, odd_cell_diagonals = 0;
    for (int32_t i = 0; i < b.grid_mesh->get_triangle_count(); ++i) {
        const uint16_t* tri = t + 3 * i;
        auto has = [&](int v) { return tri[0] == v || tri[1] == v || tri[2] == v; };
        if (has(0) && has(3)) ++even_cell_diagonals;
        if (has(5) && has(6)) ++odd_cell_diagonals;
        // Dividing a vertex index by 4 gives its cell, so equal results mean the triangle does not
        // reach into a neighbour.
        EXPECT_EQ(tri[0] / 4, tri[1] / 4);
        EXPECT_EQ(tri[0] / 4, tri[2] / 4);
    }
    EXPECT_EQ(even_cell_diagonals, 2);
    EXPECT_EQ(odd_cell_diagonals, 2);
}

// One changed cell and the look it must get. The setup runs after the mode is set and before the
// grid is built, and may also change the global brush, which TearDown puts back.
struct CellCase {
    const char* name;
    int mode;
    std::function<void(ZooCell&)> setup;
    uint32_t rgb; // 0xRRGGBB
    bool marked;
    // The texture mode expected of the whole grid's material, not of the one cell: 0x20010 in the
    // colouring modes 6, 7 and 8, and 0x20000 in the others listed here.
    uint32_t flags;
};

class LandGridCells : public LandGrid, public ::testing::WithParamInterface<CellCase> {};

TEST_P(LandGridCells, ColourAndMarkFollowTheMode) {
    const CellCase& c = GetParam();
    set_mode(c.mode);
    c.setup(*zoo->cell(4, 5));
    TerrainBlock& b = d->blocks[0];
    update(b);
    // The top byte 0xB0 is 176, the unfaded alpha; the huge radius used by update keeps this cell
    // out of the fading part.
    EXPECT_EQ(colour(b, 4, 5), 0xB0000000u | c.rgb);
    EXPECT_EQ(marked(b, 4, 5), c.marked);
    EXPECT_EQ(b.grid_mesh->materials[0].texture_mode, c.flags);
    // The neighbour keeps the plain look of an ordinary cell.
    EXPECT_FALSE(marked(b, 4, 6));
}

// Modes 1 to 4 mark cells and leave them white, while modes 6 to 8 colour them without a mark. The
// editor's boxes take over the marks in either group but leave the texture mode to the grid mode.
const CellCase cell_cases[] = {
    {"NotHumanPassableIsMarkedInMode1", 1, [](ZooCell& c) { c.set_human_passable(false); }, 0xFFFFFF, true, 0x20000},
    {"PassableIsPlainInMode1", 1, [](ZooCell&) {}, 0xFFFFFF, false, 0x20000},
    {"PassabilityBit0ClearInMode2", 2, [](ZooCell& c) { c.set_flag(cell_animal_passable, false); }, 0xFFFFFF, true,
     0x20000},
    {"PassabilityBit0ClearIsPlainInMode3", 3, [](ZooCell& c) { c.set_flag(cell_animal_passable, false); }, 0xFFFFFF,
     false, 0x20000},
    {"PassabilityBit1ClearInMode3", 3, [](ZooCell& c) { c.set_flag(cell_animal_passable2, false); }, 0xFFFFFF, true,
     0x20000},
    {"OutsideAreaInMode4", 4, [](ZooCell& c) { c.set_flag(cell_outside_area, true); }, 0xFFFFFF, true, 0x20000},
    {"CellKind3IsRedInMode6", 6, [](ZooCell& c) { c.set_kind(3); }, 0xFF4444, false, 0x20010},
    {"CellKind6InMode6", 6, [](ZooCell& c) { c.set_kind(6); }, 0x88FFCC, false, 0x20010},
    {"NotPassableIsNotMarkedInMode6", 6, [](ZooCell& c) { c.set_human_passable(false); }, 0xFFFFFF, false, 0x20010},
    {"WaterKind0WithALevelIsBlueInMode7", 7, [](ZooCell& c) { c.set_water_level(40); }, 0x0000FF, false, 0x20010},
    {"WaterKind0WithoutWaterIsWhiteInMode7", 7, [](ZooCell&) {}, 0xFFFFFF, false, 0x20010},
    {"WaterKind2IsRedInMode7", 7,
     [](ZooCell& c) {
         c.set_water_kind(2);
         c.set_water_level(40);
     },
     0xFF0000, false, 0x20010},
    {"CageCellIsBlackInMode8", 8,
     [](ZooCell& c) {
         // The cell has both a cage and a tank; black rather than the tank's green shows that the
         // cage is looked at first.
         c.set_cage_id(3);
         c.set_tank_id(2);
     },
     0x000000, false, 0x20010},
    {"TankCellIsGreenInMode8", 8, [](ZooCell& c) { c.set_tank_id(2); }, 0x88FF88, false, 0x20010},
    {"KindColoursOnlyInMode6", 9, [](ZooCell& c) { c.set_kind(3); }, 0xFFFFFF, false, 0x20000},
    // The terrain editor's own grid display marks by its check boxes, whatever the mode.
    {"EditorBoxesMarkInMode6", 6,
     [](ZooCell& c) {
         // Box 1 looks at the second animal passability bit. Mode 6 by itself marks nothing, so
         // the mark can come only from the box.
         terrain_brush.display = 0x04;
         terrain_brush.grid_checks[1] = 1;
         c.set_flag(cell_animal_passable2, false);
     },
     0xFFFFFF, true, 0x20010},
    {"EditorBoxUnticked", 1,
     [](ZooCell& c) {
         // Box 0 is ticked but does not look at human passability. Mode 1 would mark this cell, so
         // the missing mark shows that the boxes replace the mode's own rule.
         terrain_brush.display = 0x04;
         terrain_brush.grid_checks[0] = 1;
         c.set_human_passable(false);
     },
     0xFFFFFF, false, 0x20000},
    {"EditorThirdBox", 2,
     [](ZooCell& c) {
         // Box 2 is the one that looks at human passability; mode 2 by itself looks at an animal
         // bit, which is still set here.
         terrain_brush.display = 0x04;
         terrain_brush.grid_checks[2] = 1;
         c.set_human_passable(false);
     },
     0xFFFFFF, true, 0x20000},
};

INSTANTIATE_TEST_SUITE_P(Modes, LandGridCells, ::testing::ValuesIn(cell_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With radius 10 the squared radius is 100, so the fade runs from 75 to 100. At 87.5 half of that
// span is left, which gives 176 / 2 = 88; from 100 on the alpha stays 0 and does not wrap below
// it.
TEST_F(LandGrid, AlphaFadesFromThreeQuartersOfTheSquaredRadius) {
    struct Row {
        float squared_distance;
        uint8_t alpha;
    } rows[] = {{0.0f, 176}, {50.0f, 176}, {75.0f, 176}, {87.5f, 88}, {100.0f, 0}, {400.0f, 0}};
    for (const Row& r : rows) EXPECT_EQ(land_grid_fade(176, r.squared_distance, 10.0f), r.alpha) << r.squared_distance;
    EXPECT_EQ(land_grid_fade(176, 0.0f, 0.0f), 0); // no radius shows nothing

    // In the mesh: radius 64 from the eye above cell corner (0, 0).
    TerrainBlock& b = d->blocks[0];
    // The squared radius is 4096, so the fade starts at 3072. The first vertex of cell (1, 1) lies
    // at (32, 32), with a squared distance of 1024 + 1024, and keeps its full alpha.
    update_land_grid(b, items, {0.0f, 0.0f, 0.0f}, 64.0f);
    EXPECT_EQ(colour(b, 1, 1) >> 24, 176u); // 2048 = 0.5 r²
    EXPECT_EQ(colour(b, 2, 0) >> 24, 0u);   // r²
    EXPECT_EQ(colour(b, 9, 9) >> 24, 0u);
}

TEST_F(LandGrid, Mode5MarksTheCellsAwayFromTheListedItems) {
    set_mode(5);
    TerrainBlock& b = d->blocks[0];
    // With an empty list no cell is near an item, so the whole block is marked.
    update(b);
    for (int x = 0; x < 32; ++x)
        for (int z = 0; z < 32; ++z) ASSERT_TRUE(marked(b, x, z)) << x << "," << z;

    Item far_item, near_item;
    // The block covers cells 0..31, so this item is 8 cells away in x and 4 in z, too far to clear
    // a mark in it.
    far_item.x = far_item.x2 = 39;
    far_item.y = far_item.y2 = 35;
    near_item.x = 10;
    near_item.x2 = 11;
    near_item.y = near_item.y2 = 5;
    // The far item is put first on purpose: the update then has to swap the two for the order
    // checks to hold.
    items = {&far_item, &near_item};
    update(b);
    EXPECT_EQ(items[0], &near_item); // the item near the block comes to the front
    EXPECT_EQ(items[1], &far_item);
    EXPECT_FALSE(marked(b, 10, 5));
    EXPECT_FALSE(marked(b, 7, 5));  // gap 3
    // The gap is counted from the item's nearest edge on each axis: 14 - 11 = 3 in x and 8 - 5 = 3
    // in z. A gap of 4 on a single axis is enough for a mark, as (11, 9) shows.
    EXPECT_FALSE(marked(b, 14, 8)); // gap 3 both ways
    EXPECT_TRUE(marked(b, 6, 5));   // gap 4
    EXPECT_TRUE(marked(b, 11, 9));
    EXPECT_TRUE(marked(b, 31, 31));
}

TEST_F(LandGrid, ReleaseTakesTheSectorOutAndAnUpdateBuildsItAgain) {
    TerrainBlock& b = d->blocks[1];
    const int32_t sectors = d->scene->sector_count();
    update(b);
    EXPECT_EQ(d->scene->sector_count(), sectors + 1);
    release_land_grid(b);
    EXPECT_EQ(b.grid_mesh, nullptr);
    EXPECT_EQ(b.grid_sector, nullptr);
    EXPECT_EQ(d->scene->sector_count(), sectors);
    release_land_grid(b); // nothing left to release
    update(b);
    ASSERT_NE(b.grid_sector, nullptr);
    EXPECT_TRUE(in_scene(b.grid_sector));
    // The loop also updates the block that already has a grid. The total rises by 4 and not 5, so
    // an update reuses the existing sector.
    for (TerrainBlock& other : d->blocks) update(other);
    EXPECT_EQ(d->scene->sector_count(), sectors + 4);
    release_all_land_grids(*d);
    EXPECT_EQ(d->scene->sector_count(), sectors);
    for (const TerrainBlock& other : d->blocks) EXPECT_EQ(other.grid_mesh, nullptr);
    update(b); // left for the drawing's own release (the sanitizer build sees a leak)
}

// Goes through the park view instead of single blocks, so the camera and the view flags decide
// which blocks have a grid.
class LandGridView : public LandGrid {
protected:
    void SetUp() override {
        LandGrid::SetUp();
        zoo_view.init();
        zoo_view.set_zoo(1);
    }
    void TearDown() override {
        dynamic_grass.deinit();
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        // Bit 0x02 switches the grid on in this global view, so it is cleared for the tests that
        // follow.
        zoo_view.view_flags = 0;
        LandGrid::TearDown();
    }
    void look_down_at(float x, float z, float far) {
        Camera c = zoo_view.view->current_camera;
        c.centre = {x, z, 0.0f};
        c.pitch = 1.2f;
        c.distance = 300.0f;
        zoo_view.view->set_camera(c);
        // The far distance decides how much of the land counts as near, so the tests pass it
        // explicitly rather than rely on the view's setting.
        zoo_view.view->set_clip_planes(8.0f, far, far);
    }
};

TEST_F(LandGridView, OnlyTheBlocksNearTheCameraHaveGrids) {
    ASSERT_NE(zoo_view.view, nullptr);
    // Aims at the middle of the first block, 512 units along each axis; the corner block starts at
    // 1024 on both, out of the grid's reach.
    look_down_at(16 * 32.0f, 16 * 32.0f, 900.0f);
    zoo_view.draw_grid();
    EXPECT_NE(d->blocks[0].grid_mesh, nullptr);
    EXPECT_EQ(d->blocks[3].grid_mesh, nullptr);
    // The grid follows the camera: the first block's grid goes, the far corner's comes.
    look_down_at(36 * 32.0f, 34 * 32.0f, 900.0f);
    zoo_view.draw_grid();
    EXPECT_EQ(d->blocks[0].grid_mesh, nullptr);
    EXPECT_NE(d->blocks[3].grid_mesh, nullptr);
}

TEST_F(LandGridView, TheFrameReleasesTheGridsWhenTheGridIsOff) {
    look_down_at(16 * 32.0f, 16 * 32.0f, 900.0f);
    zoo_view.view_flags = 0x02;
    zoo_view.render();
    ASSERT_NE(d->blocks[0].grid_mesh, nullptr);
    // Clearing the flag releases nothing by itself; the next rendered frame does, and a single one
    // is enough.
    zoo_view.view_flags = 0;
    zoo_view.render();
    for (const TerrainBlock& b : d->blocks) EXPECT_EQ(b.grid_mesh, nullptr);
}

} // namespace
