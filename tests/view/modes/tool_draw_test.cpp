// The tools' drawings in the park scene's dynamic mesh: vertices, records and materials against values
// worked out by hand, the mesh's limits, and the frame emptying the mesh.
#include "render3d/geometry.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/view/view_fixture.h"
#include "view/modes/tool_draw.h"
#include "view/zoo_view.h"
#include "world/rides/train_system.h"
#include "world/routes/path_curve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The four channels all differ, so a swapped order shows in the bytes.
constexpr Colour orange = {255, 128, 0, 200};

// The tools write into the park scene's overlay mesh, and the helpers read vertices back and count
// the records. Expected heights follow from the sloping ground: corner (3, 5) lies at 35 and
// corner (16, 16) at 176, before the lift a drawing adds.
class ToolDrawing : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        add_terrains();
        zoo_view.init();
        zoo = &add_zoo(16, 16);
        zoo_view.set_zoo(1);
        // Corner heights that tell the corners apart: 10 x + z.
        for (int x = 0; x <= 16; ++x)
            for (int z = 0; z <= 16; ++z) zoo->corner(x, z)->height = float(10 * x + z);
    }
    void TearDown() override {
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        // The curve test changes these global constants.
        train_constants = TrainConstants();
        ViewFixture::TearDown();
    }
    plane& mesh() { return *zoo_view.park_scene()->overlay_mesh; }
    // Copies one vertex out of the raw buffer, stepping by the stride the mesh reports rather than
    // by the size of UnlitVertex. The index is not checked, so it must be below the vertex count.
    UnlitVertex vertex(int32_t i) {
        uint32_t stride = 0;
        auto* base = static_cast<const uint8_t*>(mesh().get_vertices(&stride));
        UnlitVertex v;
        std::memcpy(&v, base + size_t(i) * stride, sizeof v);
        return v;
    }
    // Lines and triangles share one list with three indices to a record, so the type of each
    // record has to be asked; 2 marks a line.
    int lines() {
        int n = 0;
        for (int32_t i = 0; i < mesh().get_triangle_count(); ++i)
            if (plane::primitive_type(mesh().get_triangles() + i * 3) == 2) ++n;
        return n;
    }
    int triangles() { return mesh().get_triangle_count() - lines(); }

    Zoo* zoo = nullptr;
};

TEST_F(ToolDrawing, ALineIsTwoLiftedVerticesInBlueGreenRedAlphaOrder) {
    ASSERT_TRUE(zoo_view.tools().draw_line({10.0f, 20.0f, 5.0f}, {40.0f, 50.0f, 7.0f}, orange));
    ASSERT_EQ(mesh().get_vertex_count(), 2);
    EXPECT_EQ(lines(), 1);
    const UnlitVertex a = vertex(0), b = vertex(1);
    EXPECT_FLOAT_EQ(a.position.x, 10.0f);
    EXPECT_FLOAT_EQ(a.position.y, 20.0f);
    // Position z holds the height, and a line is lifted by 2: 5 becomes 7 and 7 becomes 9.
    EXPECT_FLOAT_EQ(a.position.z, 7.0f);
    EXPECT_FLOAT_EQ(b.position.z, 9.0f);
    uint8_t bytes[4];
    // The colour is one packed value, so its bytes are copied out to check their order in memory.
    std::memcpy(bytes, &a.colour, 4);
    EXPECT_EQ(bytes[0], 0);   // blue
    EXPECT_EQ(bytes[1], 128); // green
    EXPECT_EQ(bytes[2], 255); // red
    EXPECT_EQ(bytes[3], 200);
    ASSERT_EQ(mesh().material_count(), 1);
    EXPECT_EQ(mesh().materials[0].blend_mode, 6u);
    EXPECT_EQ(mesh().materials[0].pass, 1u);
}

TEST_F(ToolDrawing, EqualMaterialsAreSharedAndAQuadAddsItsOwn) {
    zoo_view.tools().draw_line({0, 0, 0}, {1, 1, 0}, orange);
    zoo_view.tools().draw_line({0, 0, 0}, {2, 2, 0}, orange);
    EXPECT_EQ(mesh().material_count(), 1);
    zoo_view.tools().draw_ground_quad(32, 32, 64, 64, orange, nullptr, -1, -1, -1, -1);
    ASSERT_EQ(mesh().material_count(), 2);
    EXPECT_EQ(mesh().materials[1].pass, 2u);
    zoo_view.tools().draw_line({0, 0, 0}, {3, 3, 0}, orange);
    // The same orange line needs a new material now that the quad's has come between: a material
    // is shared with the latest one, not with an equal one further back.
    EXPECT_EQ(mesh().material_count(), 3);
}

struct GridCase {
    const char* name;
    int16_t x1, z1, x2, z2;
    // all_lines adds the lines between the cells to the outline; ring_only then leaves out those
    // inside the ring.
    uint8_t all_lines, ring_only;
    int lines;
};

class CellGrids : public ToolDrawing, public ::testing::WithParamInterface<GridCase> {};

TEST_P(CellGrids, DrawTheirLines) {
    const GridCase& c = GetParam();
    ASSERT_TRUE(zoo_view.tools().draw_cell_grid(c.x1, c.z1, c.x2, c.z2, orange, c.all_lines, c.ring_only));
    EXPECT_EQ(lines(), c.lines);
    // Lines do not share vertices, even where they meet at a corner.
    EXPECT_EQ(mesh().get_vertex_count(), 2 * c.lines);
}

// An n × n grid has n + 1 lines of n pieces each way: 2 * 4 * 3 = 24 for three cells and 2 * 6 * 5
// = 60 for five. The ring leaves out the 12 pieces inside the middle 3 × 3 cells, so 48 remain.
// The reversed case is put in order and cut to cells 14 to 15 by 3 to 5, whose outline is 2 * (2 +
// 3) = 10.
INSTANTIATE_TEST_SUITE_P(Cases, CellGrids,
                         ::testing::Values(GridCase{"one_cell_outline", 4, 4, 4, 4, 0, 0, 4},
                                           GridCase{"three_by_three_grid", 2, 2, 4, 4, 1, 0, 24},
                                           GridCase{"five_by_five_ring_skips_the_centre", 2, 2, 6, 6, 1, 1, 48},
                                           GridCase{"five_by_five_grid", 2, 2, 6, 6, 1, 0, 60},
                                           GridCase{"reversed_and_beyond_the_map_is_clamped", 20, 5, 14, 3, 0, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolDrawing, GridLinesTakeTheirCornersHeights) {
    zoo_view.tools().draw_cell_grid(3, 5, 3, 5, orange, 0, 0);
    // The first line runs along x from corner (3, 5) to corner (4, 5), lifted 1 by the grid and 2 as a line.
    EXPECT_FLOAT_EQ(vertex(0).position.x, 96.0f);
    // Map z goes into position y: 5 * 32 = 160.
    EXPECT_FLOAT_EQ(vertex(0).position.y, 160.0f);
    EXPECT_FLOAT_EQ(vertex(0).position.z, 35.0f + 3.0f);
    EXPECT_FLOAT_EQ(vertex(1).position.z, 45.0f + 3.0f);
}

TEST_F(ToolDrawing, AThickGridRepeatsItsLinesAcrossTheWidth) {
    ASSERT_TRUE(zoo_view.tools().draw_cell_grid_thick(3, 5, 3, 5, orange, 0, 0, 2.0f, 4.0f));
    // The offsets fit a width of 4 walked in steps of 2 from -4 / 2, with the end at +2 left out.
    // Two passes of a cell's four sides make 8 lines.
    EXPECT_EQ(lines(), 8); // offsets -2 and 0
    EXPECT_FLOAT_EQ(vertex(0).position.y, 160.0f - 2.0f);
    EXPECT_FLOAT_EQ(vertex(0).position.z, 35.0f + 3.0f); // the unmoved corner's height
    // Vertex 8 opens the second pass, after four lines of two vertices.
    EXPECT_FLOAT_EQ(vertex(8).position.y, 160.0f);
    zoo_view.tools().empty_dynamic_mesh();
    // A width of zero draws nothing but still counts as success.
    EXPECT_TRUE(zoo_view.tools().draw_cell_grid_thick(3, 5, 3, 5, orange, 0, 0, 2.0f, 0.0f));
    EXPECT_EQ(lines(), 0);
}

TEST_F(ToolDrawing, ACornerBoxRunsHalfACellOutsideItsCorners) {
    ASSERT_TRUE(zoo_view.tools().draw_corner_box(2, 2, 3, 3, orange));
    // Two passes, each two pieces of row and two of column.
    EXPECT_EQ(lines(), 8);
    // The box spans corners 2 to 3, so it runs from 2 * 32 - 16 = 48 to 3 * 32 + 16 = 112; the
    // first vertex stands at the low x and the high z.
    EXPECT_FLOAT_EQ(vertex(0).position.x, 2 * 32 - 16.0f);
    EXPECT_FLOAT_EQ(vertex(0).position.y, 4 * 32 - 16.0f);
    // 24 is the height of corner (2, 4).
    EXPECT_FLOAT_EQ(vertex(0).position.z, 24.0f + 3.0f);
}

TEST_F(ToolDrawing, ACircleLeavesOutTheChordsOffTheMap) {
    ASSERT_TRUE(zoo_view.tools().draw_circle(256.0f, 256.0f, 100.0f, orange, 100));
    EXPECT_EQ(lines(), 100);
    zoo_view.tools().empty_dynamic_mesh();
    ASSERT_TRUE(zoo_view.tools().draw_circle(20.0f, 256.0f, 100.0f, orange, 100));
    // The map begins at x = 0, so the chords to the left of it drop out. About 203 of the 360
    // degrees remain, or some 56 of the 100 chords; the bounds leave room for those that cross the
    // edge.
    EXPECT_GT(lines(), 40);
    EXPECT_LT(lines(), 70);
    zoo_view.tools().empty_dynamic_mesh();
    // A circle of no chords succeeds and adds nothing.
    EXPECT_TRUE(zoo_view.tools().draw_circle(256.0f, 256.0f, 100.0f, orange, 0));
    EXPECT_EQ(mesh().get_vertex_count(), 0);
}

TEST_F(ToolDrawing, ABrushBelowACellCoversTheCentreCellAndFadesPastItsRadius) {
    const float cx = 5 * 32 + 16.0f, cz = 6 * 32 + 16.0f;
    ASSERT_TRUE(zoo_view.tools().draw_brush_area(cx, cz, 20.0f, orange));
    ASSERT_EQ(mesh().get_vertex_count(), 4);
    EXPECT_EQ(triangles(), 2);
    // The top byte is the alpha. A corner is 16 * sqrt(2) = 22.6 from the cell's centre, so it is
    // clear at a radius of 20 and has the full 200 at 23.
    EXPECT_EQ(vertex(0).colour >> 24, 0u);               // the corners lie 22.6 away
    // An area is lifted by 1, less than the 3 of a grid line.
    EXPECT_FLOAT_EQ(vertex(3).position.z, 67.0f + 1.0f); // corner (6, 7)
    EXPECT_FLOAT_EQ(vertex(1).u, 0.0f);
    EXPECT_FLOAT_EQ(vertex(1).v, 1.0f);
    // Odd cell: (A, B, C) and (C, B, D).
    const uint16_t* t = mesh().get_triangles();
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 1);
    EXPECT_EQ(t[2], 2);
    EXPECT_EQ(t[3], 2);
    EXPECT_EQ(t[5], 3);
    zoo_view.tools().empty_dynamic_mesh();
    zoo_view.tools().draw_brush_area(cx, cz, 23.0f, orange);
    EXPECT_EQ(vertex(0).colour >> 24, 200u);
    zoo_view.tools().empty_dynamic_mesh();
    // A radius of 1.5 cells reaches one cell on every side: 3 x 3 cells.
    zoo_view.tools().draw_brush_area(cx, cz, 48.0f, orange);
    // Cells do not share vertices: 9 cells of 4 make 36.
    EXPECT_EQ(mesh().get_vertex_count(), 36);
}

TEST_F(ToolDrawing, AGroundQuadOffTheMapReadsTheBorderCorners) {
    ASSERT_TRUE(zoo_view.tools().draw_ground_quad(-100.0f, -100.0f, 700.0f, 700.0f, orange, nullptr, -1, -1, -1, -1));
    ASSERT_EQ(mesh().get_vertex_count(), 4);
    EXPECT_FLOAT_EQ(vertex(0).position.z, 0.0f + 1.0f);   // corner (0, 0)
    EXPECT_FLOAT_EQ(vertex(3).position.z, 176.0f + 1.0f); // corner (16, 16)
    // Vertex 1 is the far end along x and vertex 2 the far end along z, which the texture
    // coordinates below follow.
    EXPECT_FLOAT_EQ(vertex(1).position.z, 160.0f + 1.0f); // corner (16, 0)
    // Without a texture the coordinates run 0..1, u along z.
    EXPECT_FLOAT_EQ(vertex(1).u, 0.0f);
    EXPECT_FLOAT_EQ(vertex(1).v, 1.0f);
    EXPECT_FLOAT_EQ(vertex(2).u, 1.0f);
    EXPECT_EQ(triangles(), 2);
}

TEST_F(ToolDrawing, AShortCurveIsStillTenLines) {
    train_constants.track_width = 4.0f;
    train_constants.track_width_height = 1.0f;
    train_constants.track_subdivision = 2;
    LineCurve curve;
    curve.init({0, 0, 0}, {30, 0, 0});
    ASSERT_TRUE(zoo_view.tools().draw_curve(curve, orange));
    // 30 / 4 / 1 / 2 gives fewer than four pieces, so the minimum of ten applies.
    EXPECT_EQ(lines(), 10);
    zoo_view.tools().empty_dynamic_mesh();
    curve.init({0, 0, 0}, {160, 0, 0}); // 160 / 4 / 1 / 2 = 20 pieces
    zoo_view.tools().draw_curve(curve, orange);
    EXPECT_EQ(lines(), 20);
}

TEST_F(ToolDrawing, ACallThatWouldPassALimitAddsNothing) {
    zoo_view.tools().draw_line({0, 0, 0}, {1, 1, 0}, orange);
    // Leaves room for one vertex. A line needs two, so it is refused whole and the count stays as
    // it was.
    mesh().add_vertices(ToolDraw::tool_vertex_limit - 1 - mesh().get_vertex_count());
    EXPECT_FALSE(zoo_view.tools().draw_line({0, 0, 0}, {1, 1, 0}, orange));
    EXPECT_EQ(mesh().get_vertex_count(), ToolDraw::tool_vertex_limit - 1);
    EXPECT_FALSE(zoo_view.tools().draw_brush_area(100.0f, 100.0f, 40.0f, orange));
    zoo_view.tools().empty_dynamic_mesh();
    // Now one record is free: a line takes exactly that and reaches the limit, while a quad needs
    // two and is refused.
    mesh().add_triangles(ToolDraw::tool_triangle_limit - 1);
    EXPECT_TRUE(zoo_view.tools().draw_line({0, 0, 0}, {1, 1, 0}, orange));
    EXPECT_FALSE(zoo_view.tools().draw_ground_quad(0, 0, 32, 32, orange, nullptr, -1, -1, -1, -1));
    EXPECT_EQ(mesh().get_triangle_count(), ToolDraw::tool_triangle_limit);
}

TEST_F(ToolDrawing, NothingIsDrawnWithoutAZooAndTheFrameEmptiesTheMesh) {
    zoo_view.tools().draw_line({0, 0, 0}, {1, 1, 0}, orange);
    // Drawings last for one frame, so a tool has to draw again for the next.
    zoo_view.render();
    EXPECT_EQ(mesh().get_vertex_count(), 0);
    // With no zoo chosen the tools report failure instead of drawing.
    zoo_view.set_zoo(0);
    EXPECT_FALSE(zoo_view.tools().draw_line({0, 0, 0}, {1, 1, 0}, orange));
    EXPECT_FALSE(zoo_view.tools().draw_cell_grid(0, 0, 1, 1, orange, 0, 0));
    EXPECT_FALSE(zoo_view.tools().draw_brush_area(10, 10, 10, orange));
}

} // namespace
