// The exhibit placement mode on Mesa's GL: the zebra's paddock from the game folder's designs, held over
// the middle of the demo park, draws its outline and item footprints over the frame in the test's colour.
#include "engine/files/resource_pack.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_record.h"
#include "platform/fs.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/modes/exhibit_modes.h"
#include "view/modes/view_modes.h"
#include "view/picking.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

int channel(uint32_t c, int shift) { return int(c >> shift & 0xFF); }

// Pure green or pure red: the preview's two colours.
bool preview_colour(uint32_t c) {
    const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
    return (g > 200 && r < 60 && b < 60) || (r > 200 && g < 60 && b < 60);
}

TEST_F(ParkFrameGl, PlacingTheZebraPaddockShowsItsPreview) {
    ASSERT_NE(show_demo_park(), nullptr);
    LongNamePack pack;
    pack.open("RESOURCE\\EXHIBIT.RES", 0);
    const uint32_t entry = pack.find("00ZEBRA");
    const uint8_t* bytes = entry ? pack.load(entry) : nullptr;
    ASSERT_NE(bytes, nullptr);
    ASSERT_TRUE(platform::fs_write_replacing("ZEBRA.XBT", bytes, pack.entry_size(entry)));
    pack.close();

    Image before;
    ASSERT_TRUE(draw(before));
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
    CageFileRecord record;
    std::snprintf(record.path, sizeof record.path, "ZEBRA.XBT");
    ASSERT_TRUE(record.load(*zoo_view.modes().exhibit_modes().exhibit_design));
    // Centred on the cell in the middle of the view.
    const View3D& view = *zoo_view.view;
    int16_t cx = 0, cz = 0;
    ASSERT_TRUE(zoo_view.picker().pick_cell((view.x0 + view.x1) / 2, (view.y0 + view.y1) / 2, cx, cz, true, nullptr));
    exhibit_origin(zoo_view.modes().exhibit_modes().exhibit_design->width,
                   zoo_view.modes().exhibit_modes().exhibit_design->depth, 0, cx, cz,
                   zoo_view.modes().exhibit_modes().exhibit_x, zoo_view.modes().exhibit_modes().exhibit_z);
    Image after;
    ASSERT_TRUE(draw(after));

    int drawn = 0, before_like = 0;
    for (uint32_t y = 0; y < after.height; ++y)
        for (uint32_t x = 0; x < after.width; ++x) {
            drawn += preview_colour(after.at(x, y)) && after.at(x, y) != before.at(x, y);
            before_like += preview_colour(before.at(x, y));
        }
    EXPECT_GT(drawn, 300) << "the paddock's outline and its 36 items";
    EXPECT_LT(before_like, drawn / 10) << "the park itself has few such pixels";
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

} // namespace
} // namespace test
