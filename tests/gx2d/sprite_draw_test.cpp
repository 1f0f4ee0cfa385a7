// Image drawing: sprites found in any case, the texture's edges, rotations, part rectangles, stretching,
// nine-piece frames, outlines, textures nobody holds, and the scaling between the design space and layouts.
#include "gx2d/sprite_draw.h"

#include "engine/display_preset.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/sprite_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// These tests call the drawing functions and then read back the quads collected in the overlay
// batch, so they check screen rectangles and texels without showing anything. The set-up loads one
// 64 x 64 texture, writes two sprite tables that refer to it and loads them as sets. A sprite is
// looked up by name in its set, and its texture by name among those held. The batch is emptied
// before each table row, so that the quads found belong to that row. The scaling tests at the end
// need no texture and work on rectangles alone.
class SpriteDrawing : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_plain_texture(dir, "SHEET", 64, 64);
        sheet = texture_manager.load("SHEET", 1);
        ASSERT_NE(sheet, nullptr);
        // Each row gives the sprite's name, its texture, the four edges, the rotation and the size
        // on the screen. Turned covers 40 x 20 texels but has a size of 20 x 40, because its
        // rotation of 1 is a quarter turn. Loose names a texture that is not loaded.
        test::write_sprite_tables(dir, {{"TILES", "Whole | SHEET | -1 | -1 | -1 | -1 | 0 | 64 | 64\n"
                                                  "Turned | SHEET | 10 | 20 | 49 | 39 | 1 | 20 | 40\n"
                                                  "Loose | NOBODY | 0 | 0 | 7 | 7 | 0 | 8 | 8\n"},
                                        {"FRAME", frame_rows()}});
        test::load_sprite_sets({{&tiles, "TILES"}, {&frame, "FRAME"}});
    }
    void TearDown() override {
        tiles.free();
        frame.free();
        // The pointer is null if the set-up stopped at its check, since the teardown runs even
        // then.
        if (sheet) texture_manager.release(sheet);
        OverlayBench::TearDown();
    }
    // Box0..Box8, each 10 x 10 on the screen, corners 0, 2, 6, 8.
    static std::string frame_rows() {
        std::string rows;
        // All nine pieces show the same texels, so the frame tests tell them apart by place and
        // order only.
        for (int k = 0; k < 9; ++k) rows += "Box" + std::to_string(k) + " | SHEET | 0 | 0 | 9 | 9 | 0 | 10 | 10\n";
        return rows;
    }
    std::vector<test::BatchQuad> drawn() { return test::batch_quads(sheet); }

    Texture* sheet = nullptr;
    SpriteSet tiles, frame;
};

// Corners run from the top left clockwise. The colour is not compared, which is why the tables can
// hold 0 for it.
void expect_quad(const test::BatchQuad& got, const test::BatchQuad& want) {
    EXPECT_EQ(got.x1, want.x1);
    EXPECT_EQ(got.y1, want.y1);
    EXPECT_EQ(got.x2, want.x2);
    EXPECT_EQ(got.y2, want.y2);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(got.tx[k], want.tx[k]) << "corner " << k;
        EXPECT_EQ(got.ty[k], want.ty[k]) << "corner " << k;
    }
}

// A quarter turn goes counter-clockwise: the top left of the screen shows (49, 20), the sprite's
// top right corner. Adding the caller's turn makes a half turn, so the drawing is 40 x 20 again
// and starts from (49, 39). Part edges count from the sprite before it is turned: left 5 and right
// 14 on a sprite starting at 10 are texels 15 to 24. Right and bottom are screen positions, not
// sizes, so 5 to 204 is 200 pixels wide.
TEST_F(SpriteDrawing, ASpriteDrawsItsRectangleTurnedCutAndStretched) {
    struct Case {
        const char* name;
        int32_t x, y;
        const char* sprite;
        int32_t part[4]; // left, top, right, bottom
        int32_t rotation, right, bottom;
        test::BatchQuad quad; // the screen rectangle and the texels its four corners show
    } cases[] = {
        {"the whole texture, its edges not given, found in any case",
         10,
         20,
         "WHOLE",
         {-1, -1, -1, -1},
         0,
         -1,
         -1,
         {10, 20, 73, 83, 0, {0, 63, 63, 0}, {0, 0, 63, 63}}},
        {"a quarter turn draws 40 x 20 as 20 wide and 40 high",
         100,
         100,
         "turned",
         {-1, -1, -1, -1},
         0,
         -1,
         -1,
         {100, 100, 119, 139, 0, {49, 49, 10, 10}, {20, 39, 39, 20}}},
        {"the caller's quarter turn adds to the sprite's",
         100,
         100,
         "Turned",
         {-1, -1, -1, -1},
         1,
         -1,
         -1,
         {100, 100, 139, 119, 0, {49, 10, 10, 49}, {39, 39, 20, 20}}},
        {"a part rectangle counts from the sprite's left and top",
         0,
         0,
         "Whole",
         {10, 65535, 19, -1},
         0,
         -1,
         -1,
         {0, 0, 9, 63, 0, {10, 19, 19, 10}, {0, 0, 63, 63}}},
        {"a part rectangle of a turned sprite",
         0,
         0,
         "Turned",
         {5, 2, 14, 11},
         0,
         -1,
         -1,
         {0, 0, 9, 9, 0, {24, 24, 15, 15}, {22, 31, 31, 22}}},
        {"right and bottom stretch it",
         5,
         6,
         "Whole",
         {-1, -1, -1, -1},
         0,
         204,
         105,
         {5, 6, 204, 105, 0, {0, 63, 63, 0}, {0, 0, 63, 63}}},
        {"right and bottom of 65535 are not given",
         5,
         6,
         "Whole",
         {-1, -1, -1, -1},
         0,
         65535,
         65535,
         {5, 6, 68, 69, 0, {0, 63, 63, 0}, {0, 0, 63, 63}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay_2d.reset_batch();
        ASSERT_EQ(draw_sprite(c.x, c.y, c.sprite, &tiles, 0xFF00FF00u, 0, 0, 0, c.part[0], c.part[1], c.part[2],
                              c.part[3], c.rotation, c.right, c.bottom),
                  1);
        const std::vector<test::BatchQuad> q = drawn();
        // The check has to stop the test here, because the next lines read the first quad.
        ASSERT_EQ(q.size(), 1u);
        expect_quad(q[0], c.quad);
        EXPECT_EQ(q[0].colour, 0xFF00FF00u);
    }
}

// Each kind of drawing has to return 0 and leave the batch empty, rather than add a quad without a
// texture. Names must match in full apart from case, so Whol does not find Whole.
TEST_F(SpriteDrawing, NothingIsDrawnWithoutSetSpriteOrHeldTexture) {
    SpriteSet never_loaded;
    struct Case {
        const char* name;
        const char* sprite;
        const SpriteSet* set;
    } cases[] = {
        {"no set", "Whole", nullptr},
        {"a set never loaded", "Whole", &never_loaded},
        {"no name", nullptr, &tiles},
        {"a name the set lacks", "Whol", &tiles},
        {"a texture nobody holds", "Loose", &tiles},
    };
    for (const Case& c : cases) {
        overlay_2d.reset_batch();
        EXPECT_EQ(draw_sprite(0, 0, c.sprite, c.set), 0) << c.name;
        EXPECT_EQ(draw_sprite_quad(0, 0, 9, 0, 9, 9, 0, 9, c.sprite, c.set), 0) << c.name;
        // The name is a prefix here, to which the piece number is added. The tiles set has no such
        // numbered sprites, so the frame fails there for want of pieces, even in the row about the
        // texture.
        EXPECT_EQ(draw_frame(0, 0, 99, 99, c.sprite, c.set), 0) << c.name;
        EXPECT_TRUE(drawn().empty()) << c.name;
    }
    EXPECT_EQ(draw_texture(0, 0, nullptr), 0);
}

// Two limits of the lookup by name are shown. A texture name of exactly 32 characters leaves no
// room for an end mark in its field and still has to be found. A folder in a table's texture name
// is dropped before the search, so such a row finds only textures held under the bare name.
TEST_F(SpriteDrawing, ASpritesTextureIsLookedUpByItsBareNameCutAtItsField) {
    // A held texture whose name holds a folder, and one whose name fills the 32 characters of the field.
    const std::string full(32, 'T');
    test::write_plain_texture(dir, full, 8, 8);
    Texture* long_named = texture_manager.load(full.c_str(), 1);
    ASSERT_NE(long_named, nullptr);
    Texture* foldered = texture_manager.load("SHEET", 1);
    test::write_plain_texture(dir, "OTHER", 8, 8);
    Texture* other = texture_manager.load("OTHER", 1);
    ASSERT_NE(other, nullptr);
    // After this, no held texture is called plain OTHER. The manager still finds the texture by
    // its full name, but the sprite, which asks for the bare name, draws nothing.
    other->set_name("UI\\OTHER");
    ASSERT_EQ(texture_manager.find("UI\\OTHER"), other);
    SpriteSet names;
    test::write_sprite_tables(dir, {{"NAMES", "Full | " + full + " | 0 | 0 | -1 | -1 | 0 | 8 | 8\n" +
                                                  "Pathed | UI\\OTHER | 0 | 0 | -1 | -1 | 0 | 8 | 8\n"}});
    test::load_sprite_sets({{&names, "NAMES"}});
    EXPECT_EQ(draw_sprite(0, 0, "Full", &names), 1);
    EXPECT_EQ(draw_sprite(0, 0, "Pathed", &names), 0);
    names.free();
    texture_manager.release(other);
    texture_manager.release(foldered);
    texture_manager.release(long_named);
}

// Without a right and bottom, the size comes from the source, both ends included: texels 8 to 23
// and 4 to 11 are 16 x 8 pixels, so the quad ends at 30 + 15 = 45 and 40 + 7 = 47. A quarter turn
// swaps the two sizes and gives 8 x 16. Edges not given fall back to the texture's own, one by
// one: 56 with no right edge runs to 63.
TEST_F(SpriteDrawing, ATextureRectangleDrawsAtItsSourceSize) {
    struct Case {
        const char* name;
        int32_t src[4];
        int32_t rotation, right, bottom;
        test::BatchQuad quad;
    } cases[] = {
        {"edges not given as -1", {-1, -1, -1, -1}, 0, -1, -1, {30, 40, 93, 103, 0, {0, 63, 63, 0}, {0, 0, 63, 63}}},
        {"edges not given as 65535",
         {65535, 65535, 65535, 65535},
         0,
         -1,
         -1,
         {30, 40, 93, 103, 0, {0, 63, 63, 0}, {0, 0, 63, 63}}},
        {"a source rectangle", {8, 4, 23, 11}, 0, -1, -1, {30, 40, 45, 47, 0, {8, 23, 23, 8}, {4, 4, 11, 11}}},
        {"turned", {8, 4, 23, 11}, 1, -1, -1, {30, 40, 37, 55, 0, {23, 23, 8, 8}, {4, 11, 11, 4}}},
        {"from its left to the texture's right",
         {56, 60, 65535, -1},
         0,
         -1,
         -1,
         {30, 40, 37, 43, 0, {56, 63, 63, 56}, {60, 60, 63, 63}}},
        {"stretched", {-1, -1, -1, -1}, 0, 129, 49, {30, 40, 129, 49, 0, {0, 63, 63, 0}, {0, 0, 63, 63}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay_2d.reset_batch();
        ASSERT_EQ(draw_texture(30, 40, sheet, 0xFFFFFFFFu, 0, 0, 0, c.src[0], c.src[1], c.src[2], c.src[3], c.rotation,
                               c.right, c.bottom),
                  1);
        const std::vector<test::BatchQuad> q = drawn();
        ASSERT_EQ(q.size(), 1u);
        expect_quad(q[0], c.quad);
    }
}

// Corners keep their 10 x 10 size, and edges and centre fill what is left. A box of 20 leaves
// nothing between them, so five pieces are skipped rather than drawn with their ends crossed; a
// box of 21 leaves a single pixel, from 10 to 10. The pieces come row by row, from the top left.
TEST_F(SpriteDrawing, AFrameFillsTheGapsBetweenItsCorners) {
    struct Case {
        const char* name;
        Rect2D box;
        std::vector<Rect2D> pieces; // in piece order
    } cases[] = {
        {"corners only: edges and centre empty",
         {0, 0, 19, 19},
         {{0, 0, 9, 9}, {10, 0, 19, 9}, {0, 10, 9, 19}, {10, 10, 19, 19}}},
        {"all nine",
         {100, 200, 199, 249},
         {{100, 200, 109, 209},
          {110, 200, 189, 209},
          {190, 200, 199, 209},
          {100, 210, 109, 239},
          {110, 210, 189, 239},
          {190, 210, 199, 239},
          {100, 240, 109, 249},
          {110, 240, 189, 249},
          {190, 240, 199, 249}}},
        {"one pixel of edges",
         {0, 0, 20, 20},
         {{0, 0, 9, 9},
          {10, 0, 10, 9},
          {11, 0, 20, 9},
          {0, 10, 9, 10},
          {10, 10, 10, 10},
          {11, 10, 20, 10},
          {0, 11, 9, 20},
          {10, 11, 10, 20},
          {11, 11, 20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay_2d.reset_batch();
        // The result is the number of pieces drawn, so 4 is a full success for the smallest box.
        EXPECT_EQ(draw_frame(c.box.x1, c.box.y1, c.box.x2, c.box.y2, "box", &frame), int32_t(c.pieces.size()));
        const std::vector<test::BatchQuad> q = drawn();
        ASSERT_EQ(q.size(), c.pieces.size());
        for (size_t k = 0; k < q.size(); ++k) {
            EXPECT_EQ(q[k].x1, c.pieces[k].x1) << k;
            EXPECT_EQ(q[k].y1, c.pieces[k].y1) << k;
            EXPECT_EQ(q[k].x2, c.pieces[k].x2) << k;
            EXPECT_EQ(q[k].y2, c.pieces[k].y2) << k;
        }
    }
    // With no prefix there is no piece to look up, even in a good set.
    EXPECT_EQ(draw_frame(0, 0, 99, 99, nullptr, &frame), 0);
}

// The bars follow each other round the box, each 18 x 2 and stopping short of the next one's
// corner. The top bar ends at 27 because the right bar owns 28 and 29. Every corner thus belongs
// to one bar, and a translucent colour would not be blended twice there.
TEST_F(SpriteDrawing, AnOutlineIsFourBarsThatDoNotOverlap) {
    ASSERT_EQ(draw_outline(10, 10, 29, 29, 0xFFFF0000u, 2), 1);
    const std::vector<test::BatchQuad> q = drawn();
    const Rect2D bars[] = {{10, 10, 27, 11}, {10, 12, 11, 29}, {12, 28, 29, 29}, {28, 10, 29, 27}};
    ASSERT_EQ(q.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(q[k].x1, bars[k].x1) << k;
        EXPECT_EQ(q[k].y1, bars[k].y1) << k;
        EXPECT_EQ(q[k].x2, bars[k].x2) << k;
        EXPECT_EQ(q[k].y2, bars[k].y2) << k;
        EXPECT_EQ(q[k].colour, 0xFFFF0000u) << k;
    }
}

// The caller's four corners need not form a rectangle and go round from the top left. They alone
// set the shape, so only the texels are checked. Corners 0 and 2 lie opposite each other, which is
// enough to tell the turn: Turned starts at (49, 20), as it does when drawn as a plain sprite.
TEST_F(SpriteDrawing, ASpriteQuadShowsTheSpriteFromItsFirstCornerTurnedByItsRotation) {
    const int32_t corners[8] = {10, 10, 90, 20, 80, 70, 5, 60};
    struct Case {
        const char* sprite;
        int32_t tx0, ty0, tx2, ty2;
    } cases[] = {{"Whole", 0, 0, 63, 63}, {"Turned", 49, 20, 10, 39}};
    for (const Case& c : cases) {
        overlay_2d.reset_batch();
        ASSERT_EQ(draw_sprite_quad(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], corners[6],
                                   corners[7], c.sprite, &tiles),
                  1)
            << c.sprite;
        const std::vector<test::BatchQuad> q = drawn();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].tx[0], c.tx0) << c.sprite;
        EXPECT_EQ(q[0].ty[0], c.ty0) << c.sprite;
        EXPECT_EQ(q[0].tx[2], c.tx2) << c.sprite;
        EXPECT_EQ(q[0].ty[2], c.ty2) << c.sprite;
    }
}

struct ScaleCase {
    const char* name;
    int layout;
    Rect2D from, to;
};

// The corner and the size are each multiplied and rounded, and the end is the new corner plus the
// new size less one. For 2 to 3 at 1.25 the corner is 2.5, rounded to 3, and the size of 2 also
// becomes 3, so it ends at 5. Scaling the far edge instead, 4 x 1.25 = 5 less one, would end at 4.
TEST(SpriteScaling, FromTheDesignSpaceTheCornerAndTheSizeScaleApart) {
    const ScaleCase cases[] = {
        {"800 x 600", 0, {100, 100, 199, 149}, {125, 125, 249, 187}},
        {"1024 x 768", 1, {100, 100, 199, 149}, {160, 160, 319, 239}},
        {"halves round away from zero", 0, {2, 2, 3, 3}, {3, 3, 5, 5}},
        {"negative halves too", 0, {-2, -2, -1, -1}, {-3, -3, -1, -1}},
    };
    for (const ScaleCase& c : cases) {
        use_display_preset(c.layout);
        float sx = 0, sy = 0;
        const Rect2D r = scale_from_design(c.from, 640, 480, &sx, &sy);
        EXPECT_EQ(r.x1, c.to.x1) << c.name;
        EXPECT_EQ(r.y1, c.to.y1) << c.name;
        EXPECT_EQ(r.x2, c.to.x2) << c.name;
        EXPECT_EQ(r.y2, c.to.y2) << c.name;
        // The factors are handed back as well: 800 / 640 = 1.25 and 1024 / 640 = 1.6, the same for
        // the height on both layouts.
        EXPECT_FLOAT_EQ(sx, c.layout ? 1.6f : 1.25f) << c.name;
        EXPECT_FLOAT_EQ(sy, c.layout ? 1.6f : 1.25f) << c.name;
    }
    // There is no fixture to do it here, so the test itself puts layout 1 back for those that
    // follow.
    use_display_preset(1);
}

// The factor is the current layout's size over the other's. From 800 to 1024 it is 1.28, so 100
// becomes 128 and the height of 50 becomes 64, ending at 191. The other way it is 0.78125: corner
// and width both round to 78, giving 78 to 155, and the height becomes 39.
TEST(SpriteScaling, ARectangleOfOneLayoutMovesToTheOther) {
    struct Case {
        const char* name;
        int current, from_layout;
        bool accepted;
        Rect2D to;
    } cases[] = {
        {"0 on 0: unchanged", 0, 0, true, {100, 100, 199, 149}},
        {"1 on 1: unchanged", 1, 1, true, {100, 100, 199, 149}},
        {"0 on 1", 1, 0, true, {128, 128, 255, 191}},
        {"1 on 0", 0, 1, true, {78, 78, 155, 116}},
        {"layout 2 refused", 0, 2, false, {100, 100, 199, 149}},
        {"layout -1 refused", 1, -1, false, {100, 100, 199, 149}},
    };
    for (const Case& c : cases) {
        use_display_preset(c.current);
        // Built anew for each row, because the rectangle is changed in place. When the layout is
        // refused it has to come back untouched, so a caller that ignores the result still holds
        // its old values.
        Rect2D r{100, 100, 199, 149};
        EXPECT_EQ(scale_from_layout(r, c.from_layout), c.accepted) << c.name;
        EXPECT_EQ(r.x1, c.to.x1) << c.name;
        EXPECT_EQ(r.y1, c.to.y1) << c.name;
        EXPECT_EQ(r.x2, c.to.x2) << c.name;
        EXPECT_EQ(r.y2, c.to.y2) << c.name;
    }
    use_display_preset(1);
}

} // namespace
