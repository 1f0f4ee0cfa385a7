// The 2D overlay: the batch it builds (positions, texture coordinates, materials, limits) on the null
// device, and on Mesa's GL the pixels its batch lights over a frame.
#include "engine/display_preset.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <vector>

using namespace d3d;

namespace {

// Mirrors the vertex layout of the batch, whose storage is read through this type: position,
// colour and one pair of texture coordinates. It must change together with the format the overlay
// uses.
struct Vertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};

// Components run red, green, blue, alpha, while the vertex holds them packed with alpha on top:
// red becomes 0xFFFF0000.
constexpr Colour white = {255, 255, 255, 255};
constexpr Colour red = {255, 0, 0, 255};

class OverlayBatch : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        use_display_preset(0);
        ASSERT_TRUE(device_object.init());
        // The surfaces can be attached once the device exists, and the overlay is opened last;
        // TearDown closes it first.
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        texture_manager.init();
        overlay_2d.init();
    }
    void TearDown() override {
        // Closing the overlay first lets go of the texture references its materials hold, before
        // the tests' own are released. GoogleTest also runs TearDown after a skipped SetUp, so
        // these calls must cope with an init that never took place.
        overlay_2d.deinit();
        for (Texture* t : textures) texture_manager.release(t);
        texture_manager.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        DeviceObjectFixture::TearDown();
    }
    Texture* texture(uint32_t width, uint32_t height) {
        Texture2D* t = texture_manager.new_texture2d();
        EXPECT_TRUE(t->create(width, height, 1, 7));
        // The list keeps the test's own reference, which TearDown releases; tests must not release
        // these textures themselves.
        textures.push_back(t);
        return t;
    }
    plane& batch() { return *overlay_2d.batch(); }
    // Fills the batch off the screen up to that many vertices (quads, then points).
    void fill_to(int32_t vertices) {
        while (batch().get_vertex_count() + 4 <= vertices) ASSERT_EQ(overlay_2d.draw_quad(-9, -9, -8, -8, white), 1);
        while (batch().get_vertex_count() < vertices) ASSERT_EQ(overlay_2d.draw_point(-9, -9, white), 1);
    }
    const Vertex& vertex(int32_t i) { return static_cast<const Vertex*>(batch().get_vertices())[i]; }

    std::vector<Texture*> textures;
};

TEST_F(OverlayBatch, AOnePixelRectangleCoversThatPixelsSquare) {
    // Right and bottom are inclusive, so equal edges mean one pixel. Pixel centres lie on whole
    // coordinates, hence the half pixel on either side, and the origin is the centre of the 800 by
    // 600 screen: the left edge is 9.5 - 400 = -390.5. Vertex 0 is the top left corner and vertex
    // 2 the bottom right.
    ASSERT_EQ(overlay_2d.draw_quad(10, 20, 10, 20, red), 1);
    ASSERT_EQ(batch().get_vertex_count(), 4);
    const float hw = 400.0f, hh = 300.0f;
    EXPECT_FLOAT_EQ(vertex(0).x, 9.5f - hw);
    EXPECT_FLOAT_EQ(vertex(0).y, 19.5f - hh);
    EXPECT_FLOAT_EQ(vertex(2).x, 10.5f - hw);
    EXPECT_FLOAT_EQ(vertex(2).y, 20.5f - hh);
    EXPECT_EQ(vertex(1).diffuse, 0xFFFF0000u);
    // Two triangles: (0, 3, 1) and (1, 3, 2).
    const uint16_t* r = batch().get_triangles();
    EXPECT_EQ((std::vector<uint16_t>{r[0], r[1], r[2], r[3], r[4], r[5]}), (std::vector<uint16_t>{0, 3, 1, 1, 3, 2}));
}

struct UvCase {
    const char* name;
    int32_t left, top, right, bottom, rotation;
    float u0, v0; // vertex 0
    // Vertices 0 and 2 are opposite corners, so together they show both the source rectangle and
    // the turn.
    float u2, v2; // vertex 2
};

class OverlayUv : public OverlayBatch, public ::testing::WithParamInterface<UvCase> {};

TEST_P(OverlayUv, CornersFollowTheSourceAndRotation) {
    const UvCase& c = GetParam();
    Texture* t = texture(64, 32);
    ASSERT_EQ(overlay_2d.draw_quad(0, 0, 9, 9, white, t, 0, 0, 0, c.left, c.top, c.right, c.bottom, c.rotation), 1);
    EXPECT_FLOAT_EQ(vertex(0).u, c.u0);
    EXPECT_FLOAT_EQ(vertex(0).v, c.v0);
    EXPECT_FLOAT_EQ(vertex(2).u, c.u2);
    EXPECT_FLOAT_EQ(vertex(2).v, c.v2);
}

// The far edges stop half a texel short of the texture's end: 63.5 / 64 and 31.5 / 32. The near
// edges stay at exactly 0.
constexpr float uR = 1.0f - 0.5f / 64, vB = 1.0f - 0.5f / 32;

// A source of -1 takes the whole texture. Columns 8 to 15 are inclusive, so u runs from 8 / 64 to
// 15.5 / 64. One turn gives vertex 0 the top right of the source, one turn back the bottom left,
// and five turns equal one.
INSTANTIATE_TEST_SUITE_P(Quads, OverlayUv,
                         ::testing::Values(UvCase{"whole_texture", -1, -1, -1, -1, 0, 0, 0, uR, vB},
                                           UvCase{"source_rectangle", 8, 4, 15, 11, 0, 8.0f / 64, 4.0f / 32,
                                                  16.0f / 64 - 0.5f / 64, 12.0f / 32 - 0.5f / 32},
                                           UvCase{"turned_once", -1, -1, -1, -1, 1, uR, 0, 0, vB},
                                           UvCase{"turned_back_once", -1, -1, -1, -1, -1, 0, vB, uR, 0},
                                           UvCase{"turned_five_times", -1, -1, -1, -1, 5, uR, 0, 0, vB}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayBatch, TheCornerFormPlacesFourGivenCorners) {
    // The last four numbers are two more points, which makes (20, 12) vertex 1 instead of the
    // opposite corner of a rectangle. The half-pixel shift differs by vertex: vertex 1 gains it on
    // both axes, while vertex 2 loses it in x.
    ASSERT_EQ(overlay_2d.draw_quad(10, 10, 20, 12, white, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 30, 40, 5, 6), 1);
    EXPECT_FLOAT_EQ(vertex(1).x, 20.5f - 400);
    EXPECT_FLOAT_EQ(vertex(1).y, 12.5f - 300);
    EXPECT_FLOAT_EQ(vertex(2).x, 29.5f - 400);
    EXPECT_FLOAT_EQ(vertex(3).y, 6.5f - 300);
}

// A quad joins the last material if texture and selectors agree; the vertex colour plays no part,
// so the red quad adds none. Going from a to b and back to a makes three, since the first is no
// longer the neighbour. Keeping them apart preserves the drawing order.
TEST_F(OverlayBatch, MaterialsMergeOnlyBetweenNeighbours) {
    Texture* a = texture(16, 16);
    Texture* b = texture(16, 16);
    overlay_2d.draw_quad(0, 0, 5, 5, white, a, 1, 2, 0);
    overlay_2d.draw_quad(6, 0, 9, 5, red, a, 1, 2, 0);
    EXPECT_EQ(batch().material_count(), 1);
    overlay_2d.draw_quad(0, 0, 5, 5, white, b, 1, 2, 0);
    overlay_2d.draw_quad(0, 0, 5, 5, white, a, 1, 2, 0);
    EXPECT_EQ(batch().material_count(), 3);
    overlay_2d.draw_quad(0, 0, 5, 5, white, a, 1, 2, 1); // another filter
    ASSERT_EQ(batch().material_count(), 4);
    const Material& m = batch().materials[0];
    EXPECT_EQ(m.texture_mode, 0x10000u | 1u | 0x00u);
    // The stored filter runs opposite to the argument: 0 is kept as 1, and the 1 of the last quad
    // as 0.
    EXPECT_EQ(m.filter_mode, 1u);
    EXPECT_EQ(m.blend_mode, 4u);
    EXPECT_EQ(m.pass, 2u);
    EXPECT_EQ(batch().materials[3].filter_mode, 0u);
    // Materials 0, 2 and 3 show this texture. Emptying the batch must give those references back,
    // or the texture would outlive its last user.
    EXPECT_EQ(a->reference_count, 1 + 3); // ours and one per material that shows it
    overlay_2d.reset_batch();
    EXPECT_EQ(a->reference_count, 1);
}

TEST_F(OverlayBatch, SelectorsOutOfRangeCountAsZero) {
    Texture* t = texture(16, 16);
    // All three selectors are out of range, one of them negative, and the material is that of
    // three zeros. The blend form below stores its 22 as given.
    overlay_2d.draw_quad(0, 0, 5, 5, white, t, 9, -3, 7);
    overlay_2d.draw_quad_blend(0, 0, 5, 5, white, t, 22, 0, 0, 0, -1, -1, -1, -1, 0);
    ASSERT_EQ(batch().material_count(), 2);
    const Material& m = batch().materials[0];
    EXPECT_EQ(m.texture_mode, 0x10000u | 2u | 0x20u);
    EXPECT_EQ(m.filter_mode, 1u);
    EXPECT_EQ(batch().materials[1].blend_mode, 22u);
}

TEST_F(OverlayBatch, TheBatchRefusesItsVertexAfterTheLastAndWorksAgainAfterRender) {
    // 4096 quads fill the 16384 vertices with 8192 triangles, so the vertex limit is met before
    // the one on records. A refused draw must leave the count as it was.
    for (int i = 0; i < Overlay2D::max_vertices / 4; ++i) ASSERT_EQ(overlay_2d.draw_quad(0, 0, 1, 1, white), 1);
    EXPECT_EQ(batch().get_vertex_count(), 16384);
    EXPECT_EQ(overlay_2d.draw_point(5, 5, white), 0);
    EXPECT_EQ(overlay_2d.draw_line(0, 0, 5, 5, white, white), 0);
    EXPECT_EQ(batch().get_vertex_count(), 16384);
    overlay_2d.render();
    EXPECT_EQ(batch().get_vertex_count(), 0);
    EXPECT_EQ(overlay_2d.draw_point(5, 5, white), 1);
}

TEST_F(OverlayBatch, RecordsAreLimitedTo10922) {
    // A point takes one vertex and one record, so here the records run out first, with 10922 of
    // 16384 vertices used.
    for (int i = 0; i < 10922; ++i) ASSERT_EQ(overlay_2d.draw_point(1, 1, white), 1);
    EXPECT_EQ(overlay_2d.draw_point(1, 1, white), 0);
    EXPECT_EQ(batch().get_triangle_count(), 10922);
}

TEST_F(OverlayBatch, ALineKeepsItsEndPointWhenItIsRefused) {
    // Fills 16382 vertices: 4095 quads, then two points. The end point is added before the line
    // and takes index 16382 in the line's second colour; the one vertex left is too few for the
    // line, so the call returns 0 although the batch has grown.
    fill_to(Overlay2D::max_vertices - 2);
    // Room for the end point and one vertex: the line itself is refused.
    EXPECT_EQ(overlay_2d.draw_line(1, 2, 30, 40, white, red), 0);
    ASSERT_EQ(batch().get_vertex_count(), Overlay2D::max_vertices - 1);
    const Vertex& end = vertex(Overlay2D::max_vertices - 2);
    EXPECT_FLOAT_EQ(end.x, 30.0f - 400);
    EXPECT_FLOAT_EQ(end.y, 40.0f - 300);
    EXPECT_EQ(end.diffuse, 0xFFFF0000u);
}

TEST_F(OverlayBatch, ATextureStillLoadingIsRefused) {
    Texture2D* t = texture_manager.new_texture2d(); // no device texture yet
    EXPECT_EQ(overlay_2d.draw_quad(0, 0, 5, 5, white, t), 0);
    EXPECT_EQ(batch().get_vertex_count(), 0);
    // Not made through texture(), so TearDown does not know it and it is released here.
    texture_manager.release(t);
}

TEST_F(OverlayBatch, DeinitReturnsToTheConstructedState) {
    overlay_2d.draw_quad(0, 0, 5, 5, white);
    overlay_2d.deinit();
    EXPECT_EQ(overlay_2d.batch(), nullptr);
    EXPECT_EQ(overlay_2d.scene, nullptr);
    // Without a batch a draw reports refusal instead of failing. The fixture's batch()
    // dereferences the pointer, so it cannot be used until init() has run again.
    EXPECT_EQ(overlay_2d.draw_quad(0, 0, 5, 5, white), 0);
    overlay_2d.init();
    EXPECT_EQ(overlay_2d.draw_quad(0, 0, 5, 5, white), 1);
}

// ---- On GL ----

class OverlayPixels : public OverlayBatch {
protected:
    // Repeats the base set-up instead of calling it, because the backend must be chosen before the
    // device is made, and because a machine without OpenGL should skip these tests where the base
    // would fail them.
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        use_display_preset(0);
        d3d::set_backend(Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        texture_manager.init();
        overlay_2d.init();
    }
    // A dark blue frame with the batch drawn over it.
    void render(test::Image& image) {
        device_object.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, frame, 1.0f, 0);
        overlay_2d.render();
        ASSERT_TRUE(test::read_back(device_object.device, image));
    }
    // Pixels of the image that differ from the frame.
    static std::vector<std::pair<uint32_t, uint32_t>> lit(const test::Image& image) {
        // Collected row by row, so expected lists must be ordered by y, then x. Differences up to
        // 8 count as the frame, which allows for rounding in the read-back.
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                if (test::colour_distance(image.at(x, y), frame) > 8) out.emplace_back(x, y);
        return out;
    }
    static constexpr uint32_t frame = 0xFF102040;
};

using Pixels = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(OverlayPixels, AOnePixelRectangleLightsExactlyThatPixel) {
    overlay_2d.draw_quad(10, 20, 10, 20, red);
    test::Image image;
    render(image);
    // Comparing the whole list also catches pixels lit anywhere else on the screen.
    EXPECT_EQ(lit(image), (Pixels{{10, 20}}));
    EXPECT_TRUE(test::pixel_near(image, 10, 20, 0xFFFF0000, 2));
}

TEST_F(OverlayPixels, ALineLightsBothEnds) {
    overlay_2d.draw_line(100, 50, 104, 50, white, white);
    test::Image image;
    render(image);
    EXPECT_EQ(lit(image), (Pixels{{100, 50}, {101, 50}, {102, 50}, {103, 50}, {104, 50}}));
}

TEST_F(OverlayPixels, ARefusedLineStillLightsItsEndPixel) {
    // The filling lies at negative coordinates off the screen, so the end point is all that can
    // light up.
    fill_to(Overlay2D::max_vertices - 2);
    EXPECT_EQ(overlay_2d.draw_line(200, 100, 220, 100, white, white), 0);
    test::Image image;
    render(image);
    EXPECT_EQ(lit(image), (Pixels{{220, 100}}));
}

TEST_F(OverlayPixels, LaterDrawsPaintOverEarlierOnesAndAlphaBlends) {
    overlay_2d.draw_quad(0, 0, 9, 9, red);
    overlay_2d.draw_quad(5, 5, 9, 9, Colour{255, 255, 255, 255});
    // Alpha 128 is 0.502, so red becomes 16 + 0.502 * (255 - 16) = 136, or 0x88; green and blue
    // follow from 0x20 and 0x40 in the same way.
    overlay_2d.draw_quad(20, 0, 29, 9, Colour{255, 255, 255, 128}); // half over the frame
    test::Image image;
    render(image);
    EXPECT_TRUE(test::pixel_near(image, 2, 2, 0xFFFF0000, 2));
    EXPECT_TRUE(test::pixel_near(image, 7, 7, 0xFFFFFFFF, 2));
    EXPECT_TRUE(test::pixel_near(image, 25, 5, 0xFF888FA0, 3));
    // The batch is empty after the render: the next frame shows nothing of it.
    render(image);
    EXPECT_TRUE(lit(image).empty());
}

TEST_F(OverlayPixels, ATriangleIsWidenedToItsOuterPixelEdges) {
    overlay_2d.draw_triangle(300, 300, 310, 300, 300, 310, white, white, white);
    test::Image image;
    render(image);
    // Corners at 299.5 and 310.5: the top row and left column are whole, the long edge runs x + y = 610.
    for (auto [x, y] : Pixels{{300, 300}, {309, 300}, {300, 309}, {304, 305}})
        EXPECT_TRUE(test::pixel_near(image, x, y, 0xFFFFFFFF, 2)) << x << "," << y;
    // The first two lie just outside the top and left edges. The others lie beyond the long edge:
    // 306 + 306 = 612 and 311 + 300 = 611, against 609 for the inner pixels (309, 300) and (304,
    // 305). Pixels whose sum is exactly 610 are on the edge and are not tested.
    for (auto [x, y] : Pixels{{299, 300}, {300, 299}, {306, 306}, {311, 300}})
        EXPECT_TRUE(test::pixel_near(image, x, y, frame, 2)) << x << "," << y;
}

} // namespace
