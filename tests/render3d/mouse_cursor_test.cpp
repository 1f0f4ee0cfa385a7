// The hardware mouse cursor: shapes from the cursor files, the hot spot kept on screen, transparency,
// hiding, the system cursor's display count and what is refused of bad files and numbers.
#include "engine/input/input.h"
#include "platform/byte_stream.h"
#include "platform/d3d/device_cursor.h"
#include "platform/dialog.h"
#include "render3d/mouse_cursor.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/render3d/cursor_fixtures.h"
#include "tools/cursor_writer.h"

#include <gtest/gtest.h>

namespace {

using namespace test;

// Shape 3 is wider and taller than the surface; its last column and row are 'x'.
std::string big_picture() {
    // Rows 0 to 32 are 39 'o' and one 'x', row 33 is 40 'x', so the picture is 40 by 34. Cut to 32
    // by 32 it holds nothing but 'o', which is how the clipping test tells a cut from a shift.
    std::string rows;
    for (int y = 0; y < 34; ++y) rows += (y == 33 ? std::string(40, 'x') : std::string(39, 'o') + "x") + "\n";
    return rows;
}

// Four shapes, numbered from 1 in this order. '.' has no colour line because it stands for the
// transparent index 255. BAR's hot spot (5, 6) lies outside its 3 by 1 picture, so its placement
// cannot be confused with DOT's. Tests depend on these sizes, hot spots and indices.
const std::string fixture_source = "colour # 3\ncolour o 200\ncolour x 9\n"
                                   "shape DOT 1 1\n#.\n.o\n\n"
                                   "shape BAR 5 6\n###\n\n"
                                   "shape BIG 0 0\n" +
                                   big_picture() +
                                   "\n"
                                   "shape LOST 0 0\no\n";

// The system cursor's display count, unchanged by asking.
int system_cursor_count() {
    // Showing raises the count by one and returns the new value, so a count of 0 comes back as 1
    // and the subtraction restores 0. The hiding call then takes the raise back; without it each
    // query would shift the count it measures.
    int count = platform::show_system_cursor(true) - 1;
    platform::show_system_cursor(false);
    return count;
}

d3d::DeviceCursor device_cursor() {
    d3d::DeviceCursor c;
    EXPECT_TRUE(d3d::device_cursor(device_object.device, c));
    return c;
}

// Gives a test a folder with a video record and, through start(), a device and a cursor opened on
// the fixture shapes. Tests that need other files or a changed device make the same three steps
// themselves, in the same order.
class MouseCursorTest : public DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", video_record(800, 600, 60));
    }
    void TearDown() override {
        // One test points the input at the global cursor. The pointer is cleared before the cursor
        // is closed, so nothing of it carries over into the next test.
        input.cursor = nullptr;
        mouse_cursor.deinit();
        DeviceObjectFixture::TearDown();
    }
    void start(const std::string& source = fixture_source) {
        // The files must be in the folder before init reads the shapes, and the device must exist
        // before the cursor is opened on it.
        write_cursor_files(dir, source);
        ASSERT_TRUE(device_object.init());
        mouse_cursor.init(1);
    }
};

TEST_F(MouseCursorTest, TheGameShapesLoadFromTheGameFolder) {
    copy_game_cursor_files(dir);
    ASSERT_TRUE(device_object.init());
    mouse_cursor.init(1);
    ASSERT_EQ(mouse_cursor.shape_count, 15);
    for (int n = 1; n <= 15; ++n) {
        const MouseCursor::Shape& s = mouse_cursor.shapes[n - 1];
        ASSERT_NE(s.image, nullptr) << "shape " << n;
        // An image starts with its width and height as two 16-bit numbers; the pixels follow from
        // byte 4, one palette index per byte.
        ByteReader r(s.image, 4);
        int w = r.u16(), h = r.u16();
        EXPECT_TRUE(w >= 8 && w <= 32 && h >= 8 && h <= 32) << "shape " << n;
        EXPECT_TRUE(s.hot_x < w && s.hot_y < h) << "shape " << n;
        // The pixel under the hot spot of the arrow is its tip.
        if (n == 1) {
            // Byte 4 is the first pixel, the top left one, and 255 would mean it is transparent.
            EXPECT_NE(s.image[4], 255);
        }
    }
}

// The position given to move() is that of the hot spot, and the rectangle is derived from it. DOT
// with hot spot (1, 1) at (100, 200) starts at (99, 199). BAR with (5, 6) starts at (95, 194), and
// being 3 by 1 it ends at (97, 194), since right and bottom are inclusive. The device keeps (100,
// 200) throughout.
TEST_F(MouseCursorTest, AShapeChangeKeepsTheHotSpotOnScreen) {
    start();
    mouse_cursor.set_shape(1);
    mouse_cursor.move(100, 200);
    EXPECT_EQ(mouse_cursor.left, 99);
    EXPECT_EQ(mouse_cursor.top, 199);
    mouse_cursor.set_shape(2);
    EXPECT_EQ(mouse_cursor.left, 95);
    EXPECT_EQ(mouse_cursor.top, 194);
    EXPECT_EQ(mouse_cursor.right, 97);
    EXPECT_EQ(mouse_cursor.bottom, 194);
    d3d::DeviceCursor c = device_cursor();
    EXPECT_EQ(c.x, 100);
    EXPECT_EQ(c.y, 200);
    EXPECT_EQ(c.hot_x, 5u);
    EXPECT_EQ(c.hot_y, 6u);
    EXPECT_TRUE(c.shown);
}

TEST_F(MouseCursorTest, IndexTwoFiftyFiveIsTransparentInTheDeviceImage) {
    start();
    mouse_cursor.set_shape(1);
    d3d::DeviceCursor c = device_cursor();
    ASSERT_EQ(c.width, 32u);
    ASSERT_EQ(c.height, 32u);
    // The device image is 32 pixels wide, so index 32 is the start of the second row. DOT's "#."
    // lands on 0 and 1 and its ".o" on 32 and 33.
    EXPECT_EQ(c.pixels[0], fixture_palette_argb(3));
    EXPECT_EQ(c.pixels[1] >> 24, 0u); // '.'
    EXPECT_EQ(c.pixels[32] >> 24, 0u);
    EXPECT_EQ(c.pixels[33], fixture_palette_argb(200));
    EXPECT_EQ(c.pixels[2] >> 24, 0u); // outside the image
    // A smaller shape after a larger one leaves nothing of the larger behind.
    mouse_cursor.set_shape(3);
    // BIG has just filled the whole surface with 'o'. BAR covers pixels 0 to 2 of the first row,
    // so pixel 3 and the start of the second row show whether the rest was cleared.
    mouse_cursor.set_shape(2);
    c = device_cursor();
    EXPECT_EQ(c.pixels[3] >> 24, 0u);
    EXPECT_EQ(c.pixels[32] >> 24, 0u);
}

TEST_F(MouseCursorTest, AHiddenSelectionShowsNothingUntilMoveHidesTheDeviceCursor) {
    start();
    mouse_cursor.set_shape(1);
    mouse_cursor.move(50, 60);
    ASSERT_TRUE(device_cursor().shown);
    input.cursor = &mouse_cursor;
    input.mouse_x = 70;
    input.mouse_y = 80;
    // Hiding sets a state but leaves the device alone: the cursor stays shown at (50, 60) through
    // the shape change, and the next move() is what takes it off the screen.
    mouse_cursor.set_hidden(true);
    mouse_cursor.set_shape(2);
    d3d::DeviceCursor c = device_cursor();
    EXPECT_EQ(c.hot_x, 5u); // the image is handed over
    EXPECT_EQ(c.x, 50);     // but not placed
    EXPECT_TRUE(c.shown);
    mouse_cursor.move(70, 80);
    EXPECT_FALSE(device_cursor().shown);
    // The input shows it again at the mouse.
    input.show_cursor();
    EXPECT_EQ(mouse_cursor.hidden, 0);
    c = device_cursor();
    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.x, 70);
    EXPECT_EQ(c.y, 80);
    input.hide_cursor();
    EXPECT_EQ(mouse_cursor.hidden, 1);
    EXPECT_FALSE(device_cursor().shown);
}

struct CountCase {
    const char* name;
    bool caps_fail; // no colour cursor reported
    // The display count expected while the cursor is open, compared as an absolute value and not
    // as a change from the count before.
    int while_open;
};

class SystemCursor : public MouseCursorTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SystemCursor, ReleaseRestoresTheDisplayCount) {
    int before = system_cursor_count();
    write_cursor_files(dir, fixture_source);
    ASSERT_TRUE(device_object.init());
    // Set after the device is made and before the cursor is opened, so that the failing capability
    // query meets the cursor's init and not the device's.
    d3d::null_device_knobs().caps_fail = GetParam().caps_fail;
    mouse_cursor.init(1);
    EXPECT_EQ(system_cursor_count(), GetParam().while_open);
    // TearDown still calls deinit() after this, so closing has to work on a cursor that was
    // already released.
    mouse_cursor.release();
    EXPECT_EQ(system_cursor_count(), before);
    EXPECT_EQ(mouse_cursor.initialised, 0);
    EXPECT_EQ(mouse_cursor.shape, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemCursor,
                         ::testing::Values(CountCase{"ColourCursorShowsTheSystemCursor", false, 1},
                                           CountCase{"NoColourCursorHidesIt", true, -1}),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(MouseCursorTest, ALargeImageIsClippedToTheSurface) {
    start();
    mouse_cursor.set_shape(3);
    // BIG is 40 by 34, and the stored size is the clipped one, not the one in the file.
    EXPECT_EQ(mouse_cursor.width, 32);
    EXPECT_EQ(mouse_cursor.height, 32);
    d3d::DeviceCursor c = device_cursor();
    ASSERT_EQ(c.pixels.size(), 32u * 32u);
    EXPECT_EQ(c.pixels[31 * 32 + 31], fixture_palette_argb(200)); // the 'x' edge lies beyond
}

TEST_F(MouseCursorTest, ImagesOutsideTheFileAreNone) {
    write_cursor_files(dir, fixture_source);
    // Shape 4's offset far past the end, shape 2's image claiming more pixels than its block holds.
    std::string table = dir.read("RESOURCE/CURSOR.RES");
    // The records start at byte 161 and take 19 bytes: one leading byte, 14 of text (name 8, hot
    // spot 3 and 3) and a 4-byte image offset. "+ 1 + 14" therefore reaches the offset field of a
    // record.
    const size_t records = 32 + 4 * 32 + 1, record_size = 19;
    // Record 3 is shape 4. The bytes are little-endian, giving 0x7FFFFF00. The length 4 is needed
    // because the text begins with a zero byte and would otherwise end up empty.
    table.replace(records + 3 * record_size + 1 + 14, 4, std::string("\x00\xFF\xFF\x7F", 4));
    dir.write("RESOURCE/CURSOR.RES", table);
    std::string images = dir.read("RESOURCE/I_CURSOR.RES");
    ByteReader r(table.data() + records + record_size + 1 + 14, 4);
    uint32_t bar = r.u32();
    // A block is a 4-byte size, then width, height and pixels, so bar + 4 is the low byte of the
    // width. DOT's block takes 4 + 4 + 4 bytes, which puts BAR's at 12. Its width goes from 3 to
    // 200 while the block still holds 3 pixels.
    images[bar + 4] = char(200);
    dir.write("RESOURCE/I_CURSOR.RES", images);
    ASSERT_TRUE(device_object.init());
    mouse_cursor.init(1);
    EXPECT_NE(mouse_cursor.shapes[0].image, nullptr);
    EXPECT_EQ(mouse_cursor.shapes[1].image, nullptr);
    EXPECT_EQ(mouse_cursor.shapes[3].image, nullptr);
    // A shape without an image can still be selected: the number is taken over, the width is 0 and
    // the device gets a fully transparent image.
    mouse_cursor.set_shape(4);
    EXPECT_EQ(mouse_cursor.shape, 4);
    EXPECT_EQ(mouse_cursor.width, 0);
    for (uint32_t p : device_cursor().pixels) ASSERT_EQ(p >> 24, 0u);
}

TEST_F(MouseCursorTest, ShapeNumbersOutsideTheTableAreIgnored) {
    start();
    mouse_cursor.set_shape(2);
    // Shapes count from 1 and the fixture has four, so 0 and 5 are the nearest numbers on either
    // side of the valid range.
    for (int n : {0, -1, 5, 99}) {
        mouse_cursor.set_shape(n);
        EXPECT_EQ(mouse_cursor.shape, 2) << n;
    }
    EXPECT_EQ(device_cursor().hot_x, 5u);
}

// ---- The writer of the cursor files ----

TEST(CursorSource, WritesTheTableAndTheImages) {
    std::string table, images, error;
    ASSERT_TRUE(tools::cursors_from_source("; two shapes\ncolour # 3\nshape ONE 12 7\n#.#\n\nshape TWO 0 0\n#\n", table,
                                           images, error))
        << error;
    // Images: at 0 a block of 4 + 3 bytes, at 11 one of 4 + 1.
    EXPECT_EQ(images, std::string("\x07\0\0\0\x03\0\x01\0\x03\xFF\x03"
                                  "\x05\0\0\0\x01\0\x01\0\x03",
                                  20));
    // The text of the first record, past the 161 bytes before the records and the record's own
    // leading byte. The second record's text follows 19 bytes later, and its offset 0x0B is the 11
    // bytes of the first block.
    const size_t first = 32 + 4 * 32 + 1 + 1;
    ASSERT_GE(table.size(), first + 19 + 18);
    EXPECT_EQ(table.substr(first, 14), "ONE      12  7");
    EXPECT_EQ(table.substr(first + 14, 4), std::string("\0\0\0\0", 4));
    EXPECT_EQ(table.substr(first + 19, 8), "TWO     ");
    EXPECT_EQ(table.substr(first + 19 + 14, 4), std::string("\x0B\0\0\0", 4));
}

struct BadSource {
    const char* name;
    const char* source;
    const char* error;
};

class CursorSourceError : public ::testing::TestWithParam<BadSource> {};

// The whole message is compared, so its wording is part of what is tested. Lines count from 1. A
// shape without a picture is reported at the line of the shape, and a source without shapes has no
// line to name.
TEST_P(CursorSourceError, NamesTheLine) {
    std::string table, images, error;
    EXPECT_FALSE(tools::cursors_from_source(GetParam().source, table, images, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CursorSourceError,
    ::testing::Values(
        BadSource{"UnknownCharacter", "colour # 3\nshape A 0 0\n#x\n", "line 3: character 'x' has no colour"},
        BadSource{"RowsDiffer", "colour # 3\nshape A 0 0\n##\n#\n", "line 4: rows of a picture differ in length"},
        BadSource{"RowOutsideAShape", "colour # 3\n#\n", "line 2: a picture row outside a shape"},
        BadSource{"LongName", "shape ABCDEFGHI 0 0\n.\n",
                  "line 1: expected: shape <name of up to 8 characters> <hot spot x> <hot spot y>"},
        BadSource{"TransparentCannotBeRedefined", "colour . 3\n",
                  "line 1: expected: colour <character> <palette index 0 to 254>"},
        BadSource{"ShapeWithoutPicture", "shape A 0 0\n", "line 1: shape A has no picture"},
        BadSource{"NoShape", "; nothing\n", "no shape"}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

} // namespace
