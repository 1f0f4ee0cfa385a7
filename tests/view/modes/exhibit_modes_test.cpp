// The exhibit modes' own state: placing owns an empty design from entering to leaving, capturing starts
// with no file to overwrite.
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_record.h"
#include "tests/view/view_fixture.h"
#include "view/modes/exhibit_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

namespace {

// The view is a shared object, so each test gets it initialised on top of the base fixture and
// taken down in the reverse order. Without the deinit a mode or design left by one test would
// still be there for the next.
class ExhibitModesTest : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        zoo_view.init();
    }
    void TearDown() override {
        zoo_view.deinit();
        ViewFixture::TearDown();
    }
};

TEST_F(ExhibitModesTest, PlacingOwnsAFreshDesignUntilItIsLeft) {
    // Entering the mode creates the design; code that fills it can count on a non-null pointer
    // from here on.
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
    ASSERT_NE(zoo_view.modes().exhibit_modes().exhibit_design, nullptr);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_design->width, 0);
    // The panel loads a design into it; entering again starts from an empty one.
    zoo_view.modes().exhibit_modes().exhibit_design->width = 3;
    // The items array belongs to the design, and item_count has to match its length. Both are
    // filled so that a design merely reused on the next entry would show.
    zoo_view.modes().exhibit_modes().exhibit_design->items = std::make_unique<ExhibitItemEntry[]>(2);
    zoo_view.modes().exhibit_modes().exhibit_design->item_count = 2;
    zoo_view.modes().exhibit_modes().exhibit_preview_full = 1;
    // The mode is entered again while it is already current, which must still replace the design
    // and clear the preview flag.
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 0);
    ASSERT_NE(zoo_view.modes().exhibit_modes().exhibit_design, nullptr);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_design->item_count, 0);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_preview_full, 0);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_design, nullptr);
}

TEST_F(ExhibitModesTest, LeavingTheViewFreesTheDesign) {
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 1);
    zoo_view.modes().exhibit_modes().exhibit_design->items = std::make_unique<ExhibitItemEntry[]>(1);
    // Called while placing is still the current mode, so nothing but deinit can free the design.
    // TearDown calls deinit a second time, which therefore has to work on a view already taken
    // down.
    zoo_view.deinit(); // the sanitizer's leak check sees what stays
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_design, nullptr);
}

TEST_F(ExhibitModesTest, CapturingStartsWithoutAFileToOverwrite) {
    CageFileRecord chosen;
    // The record lives on the stack and the mode only points to it, so entering capture must drop
    // the pointer and not delete what it points to.
    zoo_view.modes().exhibit_modes().exhibit_file = &chosen;
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_CAPTURE, 1);
    EXPECT_EQ(zoo_view.modes().exhibit_modes().exhibit_file, nullptr);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

// A 5 × 3 design over cell (20, 20) starts at (18, 19); turned a quarter it starts at (19, 18).
TEST(ExhibitPlacementMode, DesignIsCentredOnThePickedCell) {
    // Orientation counts two per quarter turn. The origin is the cell less half the size, rounded
    // down: 20 - 5/2 = 18 and 20 - 3/2 = 19. At 2 and 6 width and depth change places, which swaps
    // the results.
    struct Row {
        uint8_t orientation;
        int16_t x0, z0;
    };
    for (Row r : {Row{0, 18, 19}, Row{2, 19, 18}, Row{4, 18, 19}, Row{6, 19, 18}}) {
        int16_t x0 = 0, z0 = 0;
        exhibit_origin(5, 3, r.orientation, 20, 20, x0, z0);
        EXPECT_EQ(x0, r.x0) << int(r.orientation);
        EXPECT_EQ(z0, r.z0) << int(r.orientation);
    }
}

// The longer of the two distances picks the direction: (-1, 4) is mostly +z and gives 2. On a tie,
// which includes no move at all, the orientation passed in stays, here 4.
TEST(ExhibitPlacementMode, DragTurnsTowardItsMainDirection) {
    struct Row {
        const char* name;
        int dx, dz;
        uint8_t orientation;
    };
    for (Row r : {Row{"+x", 5, 1, 0}, Row{"+z", -1, 4, 2}, Row{"-x", -3, 2, 4}, Row{"-z", 2, -6, 6},
                  Row{"diagonal", 3, 3, 4}, Row{"other diagonal", 2, -2, 4}, Row{"no move", 0, 0, 4}})
        EXPECT_EQ(exhibit_drag_orientation(4, 10, 10, 10 + r.dx, 10 + r.dz), r.orientation) << r.name;
}

} // namespace
